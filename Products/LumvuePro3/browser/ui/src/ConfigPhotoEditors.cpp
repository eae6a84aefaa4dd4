#include "BrowserUI/ConfigPhotoEditors.h"

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include "Win/WidePath.h"

namespace {

constexpr int kNameEdit = 3805, kPathEdit = 3866, kBrowse = 3865;

// The name a new entry takes from its program: the file's name without its extension.
std::wstring NameOfProgram(const std::wstring& path) { return win::WideOfPath(win::PathOfWide(path).stem()); }

}  // namespace

CConfigPhotoEditors::CConfigPhotoEditors(wxWindow* parent, PhotoEditorList& list)
    : wxDialog(parent, wxID_ANY, L"Photo Editors", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      editEntry([this](PhotoEditor& editor) { return EditPhotoEditorEntry(this, editor); }),
      m_original(list),
      m_edited(list) {
    m_list = new wxListCtrl(this, kList, wxDefaultPosition, FromDIP(wxSize(420, 200)), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(L"Editor", wxLIST_FORMAT_LEFT, FromDIP(300));
    m_list->AppendColumn(L"Several Files", wxLIST_FORMAT_LEFT, FromDIP(100));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (const auto& [id, text] : {std::pair{kAdd, L"&Add..."}, std::pair{kEdit, L"&Edit..."},
                                   std::pair{kRemove, L"&Remove"}, std::pair{kSetDefault, L"Set as &Default"}})
        buttons->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    row->Add(buttons, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Fill();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddEntry(); }, kAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditEntry(); }, kEdit);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { EditEntry(); }, kList);
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             if (m_edited.Remove(FocusedRow())) Fill();
         },
         kRemove);
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             if (m_edited.EntryAt(FocusedRow())) m_edited.SetDefaultIndex(FocusedRow());
             Fill();
         },
         kSetDefault);
    // Edit, Remove and Set as Default act on a chosen entry.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_edited.EntryAt(FocusedRow()) != nullptr); }, kEdit);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_edited.EntryAt(FocusedRow()) != nullptr); }, kRemove);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_edited.EntryAt(FocusedRow()) != nullptr); },
         kSetDefault);
    Bind(wxEVT_BUTTON, &CConfigPhotoEditors::OnOK, this, wxID_OK);
    CentreOnParent();
}

void CConfigPhotoEditors::Fill() {
    const int focused = FocusedRow();
    m_list->DeleteAllItems();
    for (int i = 0; i < m_edited.GetCount(); ++i) {
        const PhotoEditor* editor = m_edited.EntryAt(i);
        // The default editor is named so, as its menu entry is the default command's.
        const std::wstring name = editor->name + (i == m_edited.DefaultIndex() ? L" (default)" : L"");
        m_list->InsertItem(i, name);
        m_list->SetItem(i, 1, editor->multipleSupport ? L"Yes" : L"");
    }
    const int row = std::min(focused, m_list->GetItemCount() - 1);
    if (row >= 0) m_list->SetItemState(row, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                                       wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
}

int CConfigPhotoEditors::FocusedRow() const {
    return m_list ? int(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

void CConfigPhotoEditors::AddEntry() {
    PhotoEditor editor;
    if (!editEntry(editor)) return;
    if (!m_edited.Add(editor)) {
        wxMessageBox(L"This program is in the list already.", GetTitle(), wxOK | wxICON_WARNING, this);
        return;
    }
    Fill();
    m_list->SetItemState(m_edited.GetCount() - 1, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                         wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
}

void CConfigPhotoEditors::EditEntry() {
    const int row = FocusedRow();
    const PhotoEditor* entry = m_edited.EntryAt(row);
    if (!entry) return;
    PhotoEditor editor = *entry;
    if (!editEntry(editor)) return;
    if (!m_edited.Replace(row, editor)) {
        wxMessageBox(L"This program is in the list already.", GetTitle(), wxOK | wxICON_WARNING, this);
        return;
    }
    Fill();
}

void CConfigPhotoEditors::OnOK(wxCommandEvent& event) {
    m_original = m_edited;
    m_original.Save();
    event.Skip();
}

bool EditPhotoEditorEntry(wxWindow* parent, PhotoEditor& editor) {
    wxDialog dialog(parent, wxID_ANY, L"Photo Editor");
    auto* name = new wxTextCtrl(&dialog, kNameEdit, editor.name, wxDefaultPosition, dialog.FromDIP(wxSize(320, -1)));
    auto* path = new wxTextCtrl(&dialog, kPathEdit, editor.path);
    auto* browse = new wxButton(&dialog, kBrowse, L"&Browse...");
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, L"&Name:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(name, 1, wxEXPAND);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, L"&Program:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(path, 1, wxEXPAND | wxRIGHT, 4);
    pathRow->Add(browse, 0);
    grid->Add(pathRow, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    sizer->Add(dialog.CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(sizer);
    browse->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        wxFileDialog chooser(&dialog, L"Choose the Editor's Program", {}, {}, L"*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (chooser.ShowModal() != wxID_OK) return;
        path->SetValue(chooser.GetPath());
        if (name->GetValue().empty()) name->SetValue(NameOfProgram(chooser.GetPath().ToStdWstring()));
    });
    // OK needs a name and a program that exists.
    dialog.Bind(wxEVT_UPDATE_UI,
                [&](wxUpdateUIEvent& e) {
                    std::error_code ignored;
                    const std::wstring program = path->GetValue().ToStdWstring();
                    e.Enable(!name->GetValue().Trim().empty() && std::filesystem::is_regular_file(win::PathOfWide(program), ignored));
                },
                wxID_OK);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK) return false;
    editor.name = name->GetValue().Trim().Trim(false).ToStdWstring();
    editor.path = path->GetValue().ToStdWstring();
    return true;
}
