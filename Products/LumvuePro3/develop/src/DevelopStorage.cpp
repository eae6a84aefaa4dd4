/*
 * Keeps develop settings under the current user's registry hive, as text for presets and the last
 * used state and as a number for the auto-collapse flag. Presets get a subkey each, and listing,
 * reading and comparing them is left to the global preset functions. The last used text and the
 * flag share one key. Methods that touch the registry directly open their own key on each call, so
 * nothing is held between calls.
 */
#include "DevelopMode/DevelopStorage.h"

#include "Edit/DevelopSettingsStore.h"
#include "Foundation/RegistryKey.h"

std::vector<std::wstring> CRegistryDevelopStorage::PresetNames() { return GlobalDevelopPresetNames(); }

bool CRegistryDevelopStorage::ReadPreset(const std::wstring& name, CDevelopParams& params,
                                         DevelopGroupSelection& groups) {
    return ReadGlobalDevelopPreset(name, &params, &groups) != 0;
}

bool CRegistryDevelopStorage::WritePreset(const std::wstring& name, const std::wstring& text) {
    RegistryKey key;
    const std::wstring path = std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name;
    return key.OpenWriteKey(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS &&
           key.SetString(L"", text.c_str()) == ERROR_SUCCESS;
}

bool CRegistryDevelopStorage::IsPresetCurrent(const std::wstring& name, const CDevelopParams& current) {
    const DevelopGroupSelection every;
    return DevelopPresetMatches(kGlobalDevelopPreset, {}, name, &current, &every) != 0;
}

// Tells only that the text can be fetched; ReadLastUsed may still fail when that text does not
// parse.
bool CRegistryDevelopStorage::HasLastUsed() {
    RegistryKey key;
    std::wstring text;
    return key.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == ERROR_SUCCESS &&
           key.QueryStringValue(LastDevelopSettingsValueName().c_str(), text) == ERROR_SUCCESS;
}

bool CRegistryDevelopStorage::ReadLastUsed(CDevelopParams& params, DevelopGroupSelection& groups) {
    RegistryKey key;
    std::wstring text;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) != ERROR_SUCCESS ||
        key.QueryStringValue(LastDevelopSettingsValueName().c_str(), text) != ERROR_SUCCESS)
        return false;
    // Parsing fills local copies, so text that does not parse leaves the caller's params and
    // groups as they were.
    CDevelopParams read;
    DevelopGroupSelection held = groups;
    if (!ReadDevelopSettingsXml(text.c_str(), read, held)) return false;
    params = read, groups = held;
    return true;
}

bool CRegistryDevelopStorage::WriteLastUsed(const std::wstring& text) {
    RegistryKey key;
    return key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == ERROR_SUCCESS &&
           key.SetString(LastDevelopSettingsValueName().c_str(), text.c_str()) == ERROR_SUCCESS;
}

int CRegistryDevelopStorage::ReadAutoCollapse() {
    RegistryKey key;
    // A missing key or value counts as 1, and a stored 5 also reads back as 1.
    DWORD value = 1;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) != ERROR_SUCCESS ||
        key.QueryDWORDValue(L"AutoCollapse", value) != ERROR_SUCCESS)
        return 1;
    return value ? 1 : 0;
}

void CRegistryDevelopStorage::WriteAutoCollapse(int value) {
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == ERROR_SUCCESS)
        key.SetDWORD(L"AutoCollapse", DWORD(value));
}
