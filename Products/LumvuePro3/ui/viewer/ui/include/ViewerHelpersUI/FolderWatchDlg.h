// The synchronised folder's dialog: the folder (with its history) and the three choices.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "ViewerHelpers/CaptionSettings.h"
#include "ViewerHelpers/FolderWatcher.h"

class wxCheckBox;
class wxComboBox;

class CFolderWatchDlg : public wxDialog {
public:
    enum { kFolder = 3451, kShowNew = 3452, kIgnoreOpen = 3454, kSort = 3467, kBrowse = 3191 };
    static constexpr unsigned kHelpContext = 11400;

    // The history lives under HKEY_CURRENT_USER\keyPath.
    CFolderWatchDlg(CFolderWatcher& watcher, wxWindow* parent, const wchar_t* keyPath = kCaptionKeyPath);

    // The combo's folder: the edit text when nothing (or the first entry) is selected.
    std::wstring ComboFolder() const;
    wxComboBox* Combo() const { return m_combo; }
    // OK: refuses a missing folder (a message, the combo keeps the focus); otherwise takes the
    // folder and the choices over and writes the history. True when the dialog may end.
    bool Accept();

private:
    void PutFolder(const std::wstring& folder);
    void OnBrowse(wxCommandEvent& event);

    CFolderWatcher& m_watcher;
    std::wstring m_keyPath;
    wxComboBox* m_combo = nullptr;
    wxCheckBox* m_checks[3]{};
};

// Shows the dialog modally over the watcher's window; true on OK.
bool ShowFolderWatchDialog(CFolderWatcher& watcher, wxWindow* owner);
