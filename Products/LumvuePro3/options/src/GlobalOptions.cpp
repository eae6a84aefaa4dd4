/*
 * Holds a group of integer switches and a database path and keeps them in step with the registry.
 * The constructor loads them from the current user's key, and the destructor calls SaveOnClose.
 * Loading goes through a table of names, members and defaults, while saving writes each value by
 * hand, so a new switch needs a line in both. The log-on switch follows the shell's autostart
 * entry instead, which each save creates or removes.
 */
#include "Options/GlobalOptions.h"

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Shell/Autostart.h"
#include "Shell/Folders.h"

namespace {

struct Value {
    const wchar_t* name;
    int CGlobalOptions::*member;
    // Value that Load gives the member when the key has none under this name.
    int load;
};
using G = CGlobalOptions;
const Value kValues[] = {
    {L"RunInTray", &G::m_runInTray, 0},
    {L"ShowTrayIcon", &G::m_showTrayIcon, 0},
    {L"ShowNewDeviceDlg", &G::m_showNewDeviceDlg, 1},
    {L"AutoDetectInserts", &G::m_autoDetectInserts, 1},
    {L"ShowScreenCapTips", &G::m_showScreenCapTips, 1},
    {L"VerifyFileAssocs", &G::m_verifyFileAssocs, 1},
    {L"UseExceptionFilter", &G::m_useExceptionFilter, 1},
    {L"ShowQuickStart", &G::m_showQuickStart, 1},
    {L"ShowStartupWizard", &G::m_showStartupWizard, 1},
};

}  // namespace

CGlobalOptions::CGlobalOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CGlobalOptions::~CGlobalOptions() { SaveOnClose(); }

void CGlobalOptions::Load() {
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Read(v.name, this->*v.member, v.load);
    const std::wstring data = shell::DataHome();
    m_dbPath = key.String(L"DBPath");
    // An empty or missing DBPath falls back to a path under the data folder. The next Save stores
    // that path, so later loads find it in the key.
    if (m_dbPath.empty() && !data.empty()) m_dbPath = data + L"/Vyk Systems/Catalogs/30ProBeta1/Default";
    // Save does not write this folder. A value already in the member survives another Load, unlike
    // the database path.
    if (m_savedSearchesFolder.empty() && !data.empty()) m_savedSearchesFolder = data + L"/Vyk Systems/SavedSearches";
    // The log-on entry decides; the stored RunOnStartup is never read.
    m_runOnStartup = shell::IsAutostartEnabled() ? 1 : 0;
}

void CGlobalOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"RunInTray", m_runInTray);
    key.Put(L"ShowTrayIcon", m_showTrayIcon);
    key.Put(L"ShowNewDeviceDlg", m_showNewDeviceDlg);
    key.Put(L"AutoDetectInserts", m_autoDetectInserts);
    key.Put(L"ShowScreenCapTips", m_showScreenCapTips);
    key.Put(L"VerifyFileAssocs", m_verifyFileAssocs);
    key.Put(L"RunOnStartup", m_runOnStartup);
    key.Put(L"UseExceptionFilter", m_useExceptionFilter);
    key.Put(L"DBPath", m_dbPath);
    key.Put(L"ShowQuickStart", m_showQuickStart);
    key.Put(L"ShowStartupWizard", m_showStartupWizard);
    // Load takes the switch from the autostart entry, so the entry has to be changed here for the
    // setting to last.
    if (m_runOnStartup) {
        shell::EnableAutostart(shell::ProgramPath(), {L"/tray"});
    } else {
        shell::DisableAutostart();
    }
}
