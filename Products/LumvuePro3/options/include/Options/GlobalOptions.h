// Settings of the whole program: start-up and tray, devices, file associations, the
// start-up screens, the default catalog's folder, the saved searches' folder and
// starting at log-on. The application keeps the one instance on its key.
#pragma once

#include "Options/OptionsTemplate.h"

class CGlobalOptions : public COptionsTemplate {
public:
    explicit CGlobalOptions(std::wstring keyPath);
    ~CGlobalOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override {}

    void GetDBPath(std::wstring& out) const { out = m_dbPath; }
    void SetDBPath(std::wstring path) { m_dbPath = std::move(path); }
    void GetSavedSearchesFolder(std::wstring& out) const { out = m_savedSearchesFolder; }
    void SetSavedSearchesFolder(std::wstring path) { m_savedSearchesFolder = std::move(path); }

    int m_runInTray = 0;
    int m_showTrayIcon = 0;
    int m_showNewDeviceDlg = 1;
    int m_autoDetectInserts = 1;
    int m_showScreenCapTips = 1;
    int m_verifyFileAssocs = 1;
    int m_runOnStartup = 0;
    int m_useExceptionFilter = 1;
    int m_showQuickStart = 1;
    int m_showStartupWizard = 1;

private:
    std::wstring m_dbPath;
    std::wstring m_savedSearchesFolder;
};
