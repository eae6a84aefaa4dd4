/*
 * Lets the user save the settings of a run as a preset, under an old or a new name, and delete
 * presets. The dialog fills its list once from the profile manager and afterwards keeps it in step
 * by hand: an entry is added or removed after the manager's side has succeeded. Saving from the
 * menu and deleting act at once, so Cancel does not undo them; OK saves once more under the
 * selected name and closes. Without a context the list starts empty and the save and delete
 * helpers are given a null manager.
 */
#include "BatchUI/BatchProcessFinishPreset.h"

#include <cwctype>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchEngine/BatchContext.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchUI/BatchProfileSaveAsDlg.h"

namespace {

// Upper and lower case are treated alike: "Web.XML" becomes "Web", and a name shorter than four
// characters comes back unchanged.
std::wstring WithoutXml(std::wstring name) {
    if (name.size() >= 4) {
        std::wstring tail = name.substr(name.size() - 4);
        for (wchar_t& c : tail) c = wchar_t(std::towlower(wint_t(c)));
        if (tail == L".xml") name.resize(name.size() - 4);
    }
    return name;
}

}  // namespace

CBatchProcessFinishPreset::CBatchProcessFinishPreset(CBatchContext* context, wxWindow* parent)
    : wxDialog(parent, kTemplate, wxString(L"Presets")), m_context(context) {
    SetName("BatchProcessFinishPreset");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString(L"Save the settings of this run as a preset:")), 0,
             wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxChoice(this, kPresetList, wxDefaultPosition, FromDIP(wxSize(220, -1)));
    m_delete = new wxBitmapButton(this, kDeleteButton, wxArtProvider::GetBitmap(wxART_DELETE, wxART_BUTTON, wxSize(16, 16)));
    m_delete->SetToolTip(wxString(L"Delete the preset"));
    m_saveMenu = new wxBitmapButton(this, kSaveMenuButton,
                                    wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_BUTTON, wxSize(16, 16)));
    m_saveMenu->SetToolTip(wxString(L"Save the preset"));
    row->Add(m_list, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(m_delete, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, FromDIP(4));
    row->Add(m_saveMenu, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, FromDIP(4));
    top->Add(row, 0, wxEXPAND | wxALL, FromDIP(10));
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(top);
    FillList();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowSaveMenu(); }, kSaveMenuButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, kDeleteButton);
    // The handler does not skip the event, so it replaces the dialog's built-in answer to OK.
    // Cancel keeps the built-in one and saves nothing.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
}

// Appends without clearing, so it is meant to run once, from the constructor. The selection falls
// on the current profile, else on the first name, and on nothing (-1) when there are no names.
void CBatchProcessFinishPreset::FillList() {
    BatchProfileManager* manager = m_context ? m_context->GetProfileManager() : nullptr;
    std::vector<std::wstring> names;
    if (manager) manager->ListProfiles(&names);
    const CBatchProfile* current = manager ? manager->GetCurrentProfile() : nullptr;
    // The profile's own name may carry the file extension while the listed names are compared as
    // they come, so it is taken off first.
    const std::wstring currentName = current ? WithoutXml(current->GetName()) : std::wstring();
    int selected = names.empty() ? -1 : 0;
    for (size_t i = 0; i < names.size(); ++i) {
        m_list->Append(wxString(names[i]));
        if (names[i] == currentName) selected = int(i);
    }
    m_list->SetSelection(selected);
    m_delete->Enable(!names.empty());
}

std::vector<std::wstring> CBatchProcessFinishPreset::GetPresetNames() const {
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < m_list->GetCount(); ++i) names.push_back(m_list->GetString(i).ToStdWstring());
    return names;
}

int CBatchProcessFinishPreset::GetSelectedPreset() const { return m_list->GetSelection(); }
void CBatchProcessFinishPreset::SelectPreset(int index) { m_list->SetSelection(index); }
bool CBatchProcessFinishPreset::IsDeleteEnabled() const { return m_delete->IsEnabled(); }

void CBatchProcessFinishPreset::ShowSaveMenu() {
    wxMenu menu;
    menu.Append(kSaveCommand, BatchText(kSaveCommand));
    menu.Append(kSaveAsCommand, BatchText(kSaveAsCommand));
    // Closing the menu without a choice returns an id that matches neither command, and nothing
    // happens.
    const int command = m_saveMenu->GetPopupMenuSelectionFromUser(menu, wxPoint(0, m_saveMenu->GetSize().y));
    if (command == kSaveCommand) Save();
    if (command == kSaveAsCommand) SaveAs();
}

void CBatchProcessFinishPreset::Save() {
    const int selected = m_list->GetSelection();
    // With no preset selected there is no name to save under, so the user is asked for one.
    if (selected < 0) return SaveAs();
    SaveBatchPreset(this, m_context ? m_context->GetProfileManager() : nullptr,
                    m_list->GetString(unsigned(selected)).ToStdWstring());
}

void CBatchProcessFinishPreset::SaveAs() {
    CDialogBatchProcessProfileSaveAs dialog(this);
    if (dialog.ShowModal() == wxID_OK) SaveAs(dialog.GetPresetName());
}

// The names listed now go along for the check for a name already taken. On failure the list and
// the selection stay as they were.
bool CBatchProcessFinishPreset::SaveAs(const std::wstring& name) {
    if (!SaveBatchPresetAs(this, m_context ? m_context->GetProfileManager() : nullptr, GetPresetNames(), name,
                           kNameTakenMessage))
        return false;
    m_list->SetSelection(m_list->Append(wxString(name)));
    // The list held nothing to delete if this is its first entry; now it does.
    m_delete->Enable();
    return true;
}

void CBatchProcessFinishPreset::Delete() {
    const int selected = m_list->GetSelection();
    if (selected < 0) return;
    const std::wstring name = m_list->GetString(unsigned(selected)).ToStdWstring();
    // The entry leaves the list after the preset itself is gone, so a failed or declined deletion
    // changes nothing here.
    if (!DeleteBatchPreset(this, m_context ? m_context->GetProfileManager() : nullptr, name)) return;
    m_list->Delete(unsigned(selected));
    // Some preset stays selected as long as one exists, which is what Save and Accept go by.
    if (m_list->GetCount() > 0)
        m_list->SetSelection(0);
    else
        m_delete->Disable();
}

void CBatchProcessFinishPreset::Accept() {
    // A failed save has said so; the dialog closes either way.
    if (const int selected = m_list->GetSelection(); selected >= 0)
        SaveBatchPreset(this, m_context ? m_context->GetProfileManager() : nullptr,
                        m_list->GetString(unsigned(selected)).ToStdWstring());
    EndModal(wxID_OK);
}
