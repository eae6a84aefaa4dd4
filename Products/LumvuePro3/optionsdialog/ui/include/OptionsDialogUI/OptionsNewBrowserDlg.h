// The browser page of the options dialog: the tray icon and its two switches, starting at log-on,
// the program's crash handler, the full path in the title, clearing the history, starting in the
// last folder and the default folder. It also carries the colour scheme, which restore resets.
#pragma once

#include <string>

#include "OptionsDialog/BrowserPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CGlobalOptions;
class wxStaticText;

// Sets the text of `window` to the list's file-system path, or its display name when it has none
// (the namespace's Computer or Network); 0, with the text kept, when neither can be had.
int ShowItemIdListPath(wxWindow* window, LPCITEMIDLIST list);

class COptionsNewBrowserDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 126;
    static constexpr UINT kNameId = 1014;
    static constexpr UINT kPickerTitle = 1015, kFolderIcon = 306;
    static constexpr int kClearHistory = 3211, kShowTrayIcon = 3205, kRunInTray = 3206, kRunOnStartup = 3208,
                         kExceptionFilter = 3727, kFullPathInTitle = 3266, kStartInLastDir = 21888,
                         kDefaultFolder = 3203, kPickFolder = 3204;

    // `global` is the application's own group; null leaves its four switches at their defaults
    // and unsaved.
    COptionsNewBrowserDlg(COptions* options, CGlobalOptions* global);
    ~COptionsNewBrowserDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    // The commands, as the buttons run them.
    void OnPickFolder();
    void OnTrayIcon();

    CBrowserPageValues& Values() { return m_values; }
    // The scheme a save applies (the toolkit's colour update by default); tests record it.
    void SetSchemeHook(CBrowserPageValues::SchemeHook hook) { m_applyScheme = hook; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void EnableTraySwitches(bool on);
    void ShowFolder();

    CGlobalOptions* m_global;
    CBrowserPageValues m_values;
    CBrowserPageValues::SchemeHook m_applyScheme;
    wxStaticText* m_folderText = nullptr;
};
