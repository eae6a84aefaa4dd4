/*
 * Edits the list of excluded folders and two boxes that exclude whole kinds of drives. The page
 * can sit in the options dialog like any other or run alone through Run, which wraps it in a
 * dialog of its own. All data lives in m_values: the button handlers change it there and redraw
 * the list from it, while the drive boxes exchange with it through validators. The list is filled
 * when the page first shows, not when it is created.
 */
#include "OptionsDialogUI/OptionsExclusionListDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "Browser/ExclusionController.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "PageValidator.h"

COptionsExclusionListDlg::COptionsExclusionListDlg(wxWindow* parent, COptions* options, IBrowser* frame)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_parent(parent), m_values(options, frame) {}

COptionsExclusionListDlg::~COptionsExclusionListDlg() = default;

void COptionsExclusionListDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Folders excluded from the catalog");
    wxWindow* box = folders->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(box, kList, wxDefaultPosition, wxSize(330, 180), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    row->Add(m_list, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(box, kAdd, "Add..."), 0, wxEXPAND | wxBOTTOM, 5);
    buttons->Add(new wxButton(box, kRemove, "Remove"), 0, wxEXPAND | wxBOTTOM, 5);
    buttons->Add(new wxButton(box, kReset, "Reset"), 0, wxEXPAND);
    row->Add(buttons, 0, wxTOP | wxRIGHT, 5);
    folders->Add(row, 1, wxEXPAND);
    column->Add(folders, 1, wxEXPAND | wxALL, 3);
    auto* drives = new wxStaticBoxSizer(wxVERTICAL, this, "Drives");
    wxWindow* drivesBox = drives->GetStaticBox();
    // The validator ties the box to the member by address; UpdateData(true) copies box to member
    // and UpdateData(false) the other way.
    drives->Add(new wxCheckBox(drivesBox, kRemovable, "Always exclude removable drives", wxDefaultPosition,
                               wxDefaultSize, 0, IntValidator(&m_values.m_excludeRemovable)),
                0, wxLEFT | wxRIGHT | wxTOP, 5);
    drives->Add(new wxCheckBox(drivesBox, kDiscs, "Always exclude CD and DVD drives", wxDefaultPosition,
                               wxDefaultSize, 0, IntValidator(&m_values.m_excludeCD)),
                0, wxALL, 5);
    column->Add(drives, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);

    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // The flag keeps a later return to the page from filling the values again and dropping
        // edits made meanwhile.
        if (event.IsShown() && !m_filled) Fill();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kReset);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { OnDriveBox(e.GetId()); }, kRemovable);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { OnDriveBox(e.GetId()); }, kDiscs);
}

int COptionsExclusionListDlg::Run(wxWindow* parent, COptions* options, IBrowser* frame, bool* modified) {
    wxDialog dialog(parent, wxID_ANY, LoadResourceString(nullptr, kNameId), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE);
    // Made on the heap because the dialog, as parent window, destroys it.
    auto* page = new COptionsExclusionListDlg(parent, options, frame);
    page->m_dialog = &dialog;
    // A page whose window could not be made has no parent, so it is deleted here.
    if (!page->CreatePageWindow(&dialog)) {
        delete page;
        return wxID_CANCEL;
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(page, 1, wxEXPAND | wxALL, 6);
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    dialog.SetSizerAndFit(column);
    dialog.Bind(wxEVT_BUTTON, [page, &dialog](wxCommandEvent&) {
        // Saved while the dialog is still up. Cancel ends without this call.
        page->SaveOptions();
        dialog.EndModal(wxID_OK);
    }, wxID_OK);
    page->Show();  // the list is filled as the page first shows
    dialog.CentreOnScreen();
    const int answer = dialog.ShowModal();
    // Read before returning, since the page goes when the local dialog is destroyed.
    if (modified) *modified = page->GetModified() != 0;
    return answer;  // the dialog takes the page with it
}

COptionsExclusionListDlg* COptionsExclusionListDlg::InDialog(wxWindow* dialog) {
    // Works because CreatePageWindow uses the page number as window id. The cast gives null if
    // some other window has that id.
    return dialog ? dynamic_cast<COptionsExclusionListDlg*>(dialog->FindWindow(kPageNumber)) : nullptr;
}

void COptionsExclusionListDlg::Fill() {
    m_values.Fill(CExclusionListValues::ProgramDataFolder());
    m_filled = true;
    ShowList(0);
}

void COptionsExclusionListDlg::ShowList(int select) {
    m_list->Clear();
    for (const std::wstring& path : m_values.List()) m_list->Append(path);
    // A position past the end falls back to the last entry: 4 in a list of four selects 3. A
    // negative one selects nothing.
    if (m_list->GetCount() > 0 && select >= 0) m_list->SetSelection(std::min<int>(select, int(m_list->GetCount()) - 1));
    FindWindow(kRemove)->Enable(m_list->GetCount() > 0);
}

void COptionsExclusionListDlg::OnAdd() {
    wxWindow* owner = m_dialog;
    ITEMIDLIST* picked = nullptr;
    if (!BrowseForFolder(owner, LoadResourceString(nullptr, kPickerTitle).c_str(), nullptr, &picked, false)) return;
    // The picked folder's item, through the opener's data manager.
    CDataManager* manager = m_values.DataManager();
    // Without a data manager the item is empty, and it is still passed on to Add.
    const DirEntryRefCountPtr item = manager ? manager->GetDirEntryFromPidl(picked) : DirEntryRefCountPtr();
    // The id list is ours to free; it is needed only for the lookup above.
    FreeItemIdList(picked);
    // Read now, because ShowList clears the list and the selection with it.
    const int selected = m_list->GetSelection();
    const int added = m_values.Add(owner, item);
    // A negative result means nothing was added, so the list and its selection stay.
    if (added < 0) return;
    // Alone in the list, the new entry is selected; otherwise the selection stays on its folder.
    ShowList(m_values.List().size() == 1 ? 0 : -1);
    // With three folders and the second selected, the redrawn list holds four entries and position
    // 1 is selected again.
    if (m_values.List().size() > 1 && selected != wxNOT_FOUND && selected < int(m_list->GetCount()))
        m_list->SetSelection(selected);
}

void COptionsExclusionListDlg::OnRemove() {
    const int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND) return;
    wxWindow* owner = m_dialog;
    // Remove returns the position to select next, not whether it worked, so a changed size is the
    // sign of success.
    const size_t before = m_values.List().size();
    const int next = m_values.Remove(owner, selected);
    if (m_values.List().size() == before) return;  // refused: the list stays
    ShowList(next);
}

void COptionsExclusionListDlg::OnReset() {
    wxWindow* owner = m_dialog;
    if (MessageBoxIDs(nullptr, owner, kResetMessage, kNameId, MB_YESNO | MB_ICONWARNING) != IDYES) return;  // the exclamation icon
    if (!m_values.Reset(owner)) return;
    ShowList(0);
}

void COptionsExclusionListDlg::OnDriveBox(int id) {
    // Brings the click into the members first; the code below reads the new state from there.
    UpdateData(true);
    const bool removable = id == kRemovable;
    int& value = removable ? m_values.m_excludeRemovable : m_values.m_excludeCD;
    wxWindow* owner = m_dialog;
    // Only ticking a box asks a question; clearing it goes straight to SetDrivesExcluded.
    if (value) {
        const UINT message = removable ? kRemovableMessage : kDiscMessage;
        if (MessageBoxIDs(nullptr, owner, message, kNameId, MB_YESNO | MB_ICONWARNING) != IDYES) {
            // On any answer but Yes the member goes back to 0 and the transfer clears the box, and
            // the exclusion is not applied.
            value = 0;
            UpdateData(false);
            return;
        }
    }
    m_values.SetDrivesExcluded(owner, removable ? kRemovableRootKind : kDiscRootKind, value);
}

void COptionsExclusionListDlg::SaveOptions() {
    // The drive boxes must be copied into m_values before it is saved.
    UpdateData(true);
    if (m_values.Save()) SetModified(1);
}

bool RunExclusionListDialog(COptions* options, IBrowser* frame) {
    // Stays false if the page could not be created, as Run then returns without writing it.
    bool modified = false;
    COptionsExclusionListDlg::Run(nullptr, options, frame, &modified);
    return modified;
}
