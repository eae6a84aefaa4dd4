/*
 * Stores workspace profiles as sub-keys of a list key under HKEY_CURRENT_USER and turns them into
 * the list a user picks from. The default profile has two names, the key's own and the shown one,
 * and the functions translate between them in both directions. A name is checked against the
 * entries already listed, and a rename copies the key's tree before it deletes the old key. The
 * last used profile is a separate value under the application's key, which the list reads to
 * choose its selected entry.
 */
#include "Browser/WorkspaceProfiles.h"

#include <algorithm>

#include "Browser/FrameLayout.h"
#include "Data/ItemNames.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Table.h"
#include "Registry/RegistryStore.h"
#include "Win/CaseFold.h"

namespace {

bool EqualsAny(const std::wstring& name, const std::vector<std::wstring>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return win::EqualsNoCase(name, n); });
}

// How many keys deep the tree of `key` reaches (1 for a key without sub-keys), counting no
// further than `limit` + 1.
int TreeDepth(HKEY key, int limit) {
    // The recursion ends here, so a very deep tree costs no more than the limit allows. With a
    // limit of 2, a chain of two keys gives 2 and a chain of three gives 3, which the caller sees
    // as too deep.
    if (limit < 0) return 1;
    int deepest = 0;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // The call overwrites the length with the name's own, so it is set again in each round.
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY sub = nullptr;
        // A sub-key that cannot be opened is passed over and adds nothing to the depth.
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        deepest = std::max(deepest, TreeDepth(sub, limit - 1));
        RegCloseKey(sub);
        // Past the limit the answer is settled, so the remaining siblings need no visit.
        if (deepest > limit) break;
    }
    return deepest + 1;
}

}  // namespace

std::wstring WorkspaceNameString(int stringId) {
    std::wstring name = LoadResourceString(nullptr, UINT(stringId));
    // The resource string wins; the English texts below stand in when it is empty.
    if (!name.empty()) return name;
    switch (stringId) {
        case kDefaultWorkspaceString: return L"Default";
        case kCurrentWorkspaceString: return L"Current";
        case kSecondWorkspaceString: return L"Large Thumbnails";
        case kDefaultProfileShownString: return L"Default Workspace";
        default: return L"";
    }
}

ProfileNames ProfileNames::FromStrings() {
    return {WorkspaceNameString(kDefaultWorkspaceString), WorkspaceNameString(kDefaultProfileShownString),
            WorkspaceNameString(kCurrentWorkspaceString)};
}

std::vector<std::wstring> ReadSubKeyNames(const std::wstring& path) {
    RegistryKey key;
    std::vector<std::wstring> names;
    // A key that cannot be opened reads as a list without names, not as an error.
    if (key.OpenReadKey(HKEY_CURRENT_USER, path.c_str()) != ERROR_SUCCESS) return names;
    StringTable table;
    table.m_owner = 1;  // the names are copies the table frees
    key.EnumSubKeys(table);
    for (int i = 0; i < table.GetCount(); ++i)
        if (const wchar_t* name = table.GetAt(i)) names.emplace_back(name);
    return names;
}

std::wstring ReadLastProfile(const std::wstring& appKey) {
    RegistryKey key;
    std::wstring name;
    if (key.OpenReadKey(HKEY_CURRENT_USER, appKey.c_str()) == ERROR_SUCCESS) key.QueryStringValue(kLastWorkspaceValue, name);
    // At most 260 characters are taken, as the value was always read.
    if (name.size() > 260) name.resize(260);
    return name;
}

bool WriteLastProfile(const std::wstring& appKey, const std::wstring& name) {
    RegistryKey key;
    return key.OpenWriteKey(HKEY_CURRENT_USER, appKey.c_str()) == ERROR_SUCCESS &&
           key.SetString(kLastWorkspaceValue, name.c_str()) == ERROR_SUCCESS;
}

ProfileList ReadProfileList(const std::wstring& appKey, const std::wstring& listKey, const ProfileNames& names) {
    std::wstring last = ReadLastProfile(appKey);
    // The stored name may be the key's name, while the entries hold the shown one. Without this
    // step the default profile would not be found below.
    if (win::EqualsNoCase(last, names.defaultName)) last = names.shownDefault;
    // Opening creates the list's key, so that the first profile has a place to go.
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, listKey.c_str(), 0, nullptr, 0, kRegistryKeyWriteAccess, nullptr, &created,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(created);
    ProfileList list;
    bool hasDefault = false;
    for (std::wstring& name : ReadSubKeyNames(listKey)) {
        if (win::EqualsNoCase(name, names.hidden)) continue;
        if (win::EqualsNoCase(name, names.defaultName)) {
            // The default is set aside here and put in front after the sorting, whatever its shown
            // name would sort as.
            hasDefault = true;
            continue;
        }
        list.entries.push_back(std::move(name));
    }
    std::sort(list.entries.begin(), list.entries.end(),
              [](const std::wstring& a, const std::wstring& b) { return win::FoldCase(a) < win::FoldCase(b); });
    if (hasDefault) list.entries.insert(list.entries.begin(), names.shownDefault);
    if (!list.entries.empty()) {
        const auto at = std::find_if(list.entries.begin(), list.entries.end(),
                                     [&](const std::wstring& entry) { return win::EqualsNoCase(entry, last); });
        // An unknown last profile selects the first entry. With "Default Workspace", "Alpha" and
        // "beta" listed, a last name of "BETA" selects 2.
        list.selected = at == list.entries.end() ? 0 : int(at - list.entries.begin());
    }
    return list;
}

int CheckProfileName(const std::wstring& name, const std::vector<std::wstring>& taken, const ProfileNames& names) {
    if (name.empty()) return kEmptyProfileNameMessage;
    // The entries carry the shown default name, so the hidden name and the default's key name are
    // not among them and are compared separately.
    if (EqualsAny(name, taken) || win::EqualsNoCase(name, names.hidden) || win::EqualsNoCase(name, names.defaultName))
        return kTakenProfileNameMessage;
    if (!IsValidFileName(name)) return kBadProfileNameMessage;
    return 0;
}

bool IsDefaultProfileEntry(const std::wstring& entry, const ProfileNames& names) {
    return win::EqualsNoCase(entry, names.shownDefault);
}

std::wstring ProfileKeyName(const std::wstring& entry, const ProfileNames& names) {
    return IsDefaultProfileEntry(entry, names) ? names.defaultName : entry;
}

LONG CopyRegistryTree(HKEY source, HKEY destination) {
    // The depth is measured before the copy starts, so a refused tree leaves nothing half copied
    // in the destination.
    if (TreeDepth(source, kMaxRegistryTreeDepth) > kMaxRegistryTreeDepth) return ERROR_INVALID_DATA;
    // An empty sub-key name is the destination itself.
    return CopyKey(source, destination, L"");
}

LONG RenameProfile(const std::wstring& listKey, const std::wstring& from, const std::wstring& to) {
    registry::WriteBatch batch;
    HKEY source = nullptr, destination = nullptr;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, (listKey + L"\\" + from).c_str(), 0, KEY_READ, &source);
    if (result == ERROR_SUCCESS)
        result = RegCreateKeyExW(HKEY_CURRENT_USER, (listKey + L"\\" + to).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &destination, nullptr);
    if (result == ERROR_SUCCESS) result = CopyRegistryTree(source, destination);
    if (destination) RegCloseKey(destination);
    if (source) RegCloseKey(source);
    // The old key goes only after a complete copy, and after both handles are closed.
    if (result == ERROR_SUCCESS) result = DeleteKeyTree(HKEY_CURRENT_USER, (listKey + L"\\" + from).c_str());
    if (result != ERROR_SUCCESS) {
        // The first error is the one returned, and the batch is cancelled instead of ended.
        batch.Cancel();
        return result;
    }
    return LONG(batch.End());
}

LONG DeleteProfile(const std::wstring& listKey, const std::wstring& name) {
    // An empty name would leave a path that ends at the list itself and names no profile.
    if (name.empty()) return ERROR_INVALID_PARAMETER;
    return DeleteKeyTree(HKEY_CURRENT_USER, (listKey + L"\\" + name).c_str());
}
