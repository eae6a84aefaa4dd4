/*
 * Edits a watcher's folder and its three choices in a modal dialog. The constructor fills the
 * controls from the watcher and the history in the registry; Browse and typing change only the
 * combo. OK runs Accept, which checks the folder before it writes to the watcher and then stores
 * the history, so Cancel leaves both as they were. The watcher is held by reference and must
 * outlive the dialog.
 */
#include "ViewerHelpersUI/FolderWatchDlg.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WxComboList.h"
#include "Win/TextCodec.h"

CFolderWatchDlg::CFolderWatchDlg(CFolderWatcher& watcher, wxWindow* parent, const wchar_t* keyPath)
    : wxDialog(parent, wxID_ANY, wxString(LoadResourceString(nullptr, 647))), m_watcher(watcher), m_keyPath(keyPath) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Folder:"), 0, wxLEFT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_combo = new wxComboBox(this, kFolder, wxString(), wxDefaultPosition, wxSize(320, -1));
    row->Add(m_combo, 1, wxRIGHT, 6);
    row->Add(new wxButton(this, kBrowse, "Browse..."));
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    const int ids[] = {kShowNew, kIgnoreOpen, kSort};
    const char* labels[] = {"Show new pictures at once", "Skip pictures still being written", "Sort by name"};
    // Same order as the ids and labels above; Accept reads m_checks by these positions, so all of
    // them must change together.
    const int values[] = {watcher.m_bShowNew, watcher.m_bIgnoreOpen, watcher.m_bSort};
    for (int i = 0; i < 3; ++i) {
        m_checks[i] = new wxCheckBox(this, ids[i], labels[i]);
        m_checks[i]->SetValue(values[i] != 0);
        column->Add(m_checks[i], 0, wxLEFT | wxTOP, 10);
    }
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    CenterWindow(this, parent);

    RegistryKey key;
    // If the key cannot be opened the list simply stays empty.
    if (key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) == 0) {
        WxComboList list(m_combo);
        key.GetComboHistory(list, CFolderWatcher::kHistoryValue);
    }
    // The watcher's own folder comes before the history, whose first entry is used only when none
    // is set.
    if (!watcher.m_szFolder.empty()) PutFolder(watcher.m_szFolder);
    else if (m_combo->GetCount() > 0) m_combo->SetSelection(0);

    Bind(wxEVT_BUTTON, &CFolderWatchDlg::OnBrowse, this, kBrowse);
    // The handler does not skip the event, so the toolkit's own OK handling does not run and a
    // refused folder keeps the dialog open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { if (Accept()) EndModal(wxID_OK); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OpenHelpTopic(kHelpContext, this); });  // F1
}

void CFolderWatchDlg::PutFolder(const std::wstring& folder) {
    // The search is case-sensitive, since two folders may differ in case alone. A folder not in
    // the list goes into the edit field without being added to it.
    const int index = m_combo->FindString(folder, true);
    if (index != wxNOT_FOUND) m_combo->SetSelection(index);
    else m_combo->SetValue(folder);
}

std::wstring CFolderWatchDlg::ComboFolder() const {
    const int selection = m_combo->GetSelection();
    // -1 (nothing selected) and 0 both read the edit field; from 1 on the list entry counts.
    std::wstring text = selection <= 0 ? m_combo->GetValue().ToStdWstring() : m_combo->GetString(selection).ToStdWstring();
    if (text.size() > CFolderWatcher::kFolderChars) text.resize(CFolderWatcher::kFolderChars);
    return text;
}

void CFolderWatchDlg::OnBrowse(wxCommandEvent&) {
    // The current folder goes in as the starting point, and the same variable brings the chosen
    // one back.
    std::wstring path = ComboFolder();
    const std::wstring title = LoadResourceString(nullptr, 648);
    if (BrowseForFolderAt(this, path, title.c_str(), false)) PutFolder(path);
}

bool CFolderWatchDlg::Accept() {
    const std::wstring folder = ComboFolder();
    std::error_code error;
    // With an error code, a path that cannot be examined counts as missing and nothing is thrown.
    if (folder.empty() || !std::filesystem::is_directory(win::WideToUtf8(folder), error)) {
        MessageBoxIDs(nullptr, this, 646, 647, MB_OK);
        m_combo->SetFocus();
        m_combo->SelectAll();
        return false;
    }
    // Reached only with an existing folder, so a refusal leaves the watcher untouched.
    m_watcher.m_szFolder = folder;
    m_watcher.m_bShowNew = m_checks[0]->GetValue();
    m_watcher.m_bIgnoreOpen = m_checks[1]->GetValue();
    m_watcher.m_bSort = m_checks[2]->GetValue();
    RegistryKey key;
    // Failing to store the history does not undo the acceptance.
    if (key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) == 0) {
        WxComboList list(m_combo);
        key.SetComboHistory(list, true, 0, CFolderWatcher::kHistoryBytes, CFolderWatcher::kHistoryValue);
    }
    return true;
}

bool ShowFolderWatchDialog(CFolderWatcher& watcher, wxWindow* owner) {
    CFolderWatchDlg dialog(watcher, owner);
    return dialog.ShowModal() == wxID_OK;
}
