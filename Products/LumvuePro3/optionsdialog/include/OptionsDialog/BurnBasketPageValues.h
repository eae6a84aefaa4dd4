// What the burn basket page of the options dialog decides without a window: how catalogued discs
// are recognised, the welcome page and the folder for a burn's files, each read and written under
// the burn basket group's lock for that one value.
#pragma once

#include <string>

class COptions;

class CBurnBasketPageValues {
public:
    // Mode 1 (the serial number), the welcome page shown, the default folder.
    CBurnBasketPageValues();

    void Load(COptions& options);
    // Writes each value that differs from its loaded copy (the folder compared exactly); a changed
    // mode also reaches the catalogued-disc code at once. How many values were written.
    int Save(COptions& options) const;
    // The constructor's values; the burn basket's viewer warning comes back at once, whatever the
    // dialog's end.
    void RestoreDefaults(COptions& options);

    int m_mode = 1;  // 0 the volume label, 1 the serial number, 2 both
    int m_showWelcomePage = 1;
    std::wstring m_folder;

private:
    int m_loadedMode = 1, m_loadedShowWelcomePage = 1;
    std::wstring m_loadedFolder;
};
