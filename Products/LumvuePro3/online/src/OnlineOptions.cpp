/*
 * Loads the online client's four settings from the registry when the group is constructed and
 * writes them back when it is destroyed. In between, the setters and SetDefaults change only the
 * members.
 */
#include "Online/OnlineOptions.h"

#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "Shell/Folders.h"

COnlineOptions::COnlineOptions(const std::wstring& containerKeyPath)
    : COptionsTemplate(HKEY_CURRENT_USER, containerKeyPath + L"\\VykOnline") {
    Load();
}

// Called here and not left to the base destructor, because by then a virtual Save would no longer
// reach this class.
COnlineOptions::~COnlineOptions() { SaveOnClose(); }

std::wstring COnlineOptions::DefaultTempFolder() {
    std::wstring base = shell::DataHome();
    if (base.empty()) base = shell::HomeFolder();
    return base + L"/Vyk Systems/VykOnline";
}

void COnlineOptions::Load() {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, m_keyPath.c_str());
    std::wstring folder;
    // A stored but empty folder counts as missing, so the member gets the default path in both
    // cases.
    if (key.QueryStringValue(L"OnlineTempFolder", folder) != ERROR_SUCCESS || folder.empty())
        folder = DefaultTempFolder();
    m_tempFolder = folder;
    // A missing switch reads as 0, whereas SetDefaults turns both switches on; a new group and a
    // reset one therefore differ.
    m_pauseTransfersOnShutdown = int(key.GetDWORD(L"OnlinePauseTransfersOnShutdown", 0));
    m_resumeTransfersOnStartup = int(key.GetDWORD(L"OnlineResumeTransfersOnStartup", 0));
    m_ratingConversion = int(key.GetDWORD(L"OnlineRatingConversion", 0));
}

void COnlineOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, m_keyPath.c_str());
    key.SetString(L"OnlineTempFolder", m_tempFolder.c_str());
    key.SetDWORD(L"OnlinePauseTransfersOnShutdown", DWORD(m_pauseTransfersOnShutdown));
    key.SetDWORD(L"OnlineResumeTransfersOnStartup", DWORD(m_resumeTransfersOnStartup));
    key.SetDWORD(L"OnlineRatingConversion", DWORD(m_ratingConversion));
}

void COnlineOptions::SetDefaults() {
    m_tempFolder = DefaultTempFolder();
    m_pauseTransfersOnShutdown = 1;
    m_resumeTransfersOnStartup = 1;
    m_ratingConversion = 0;
}
