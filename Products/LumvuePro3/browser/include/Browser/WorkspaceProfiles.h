// Workspace profiles: the named layouts of the browser frame, one registry key each under
// HKCU\<application key>\<product>. The profile dialog lists, names, renames and deletes them;
// what is inside a profile's key belongs to the frame's chrome and is never read here.
#pragma once

#include <string>
#include <vector>

#include "Registry/Registry.h"

// The reserved names: the default profile's key (2386) and the name the list shows it under
// (11139); the frame's own current layout (2387) is never listed.
inline constexpr int kDefaultProfileShownString = 11139;
inline constexpr size_t kMaxProfileNameLength = 32;
// A registry tree is copied at most this many keys deep.
inline constexpr int kMaxRegistryTreeDepth = 64;

// A workspace name by its string (2386, 2387, 21778, 11139), with the English name when the
// bundle lacks it.
std::wstring WorkspaceNameString(int stringId);

struct ProfileNames {
    std::wstring defaultName;  // string 2386
    std::wstring shownDefault;  // string 11139
    std::wstring hidden;  // string 2387
    // From the program's strings (with English stand-ins when a bundle lacks them).
    static ProfileNames FromStrings();
};

// What the profile dialog shows when it opens.
struct ProfileList {
    // The entries in list order: the default profile first (under its shown name) when it exists,
    // then the others sorted without case.
    std::vector<std::wstring> entries;
    // The entry of the last choice, else the first one; -1 for an empty list.
    int selected = -1;
};

// The profiles under `listKey` (created when missing) and the last choice under `appKey`.
ProfileList ReadProfileList(const std::wstring& appKey, const std::wstring& listKey, const ProfileNames& names);

// The names of the sub-keys of HKCU\`path`; empty when it cannot be opened.
std::vector<std::wstring> ReadSubKeyNames(const std::wstring& path);
// "LastWorkspaceName" under the application key, and writing it (the key created when missing).
std::wstring ReadLastProfile(const std::wstring& appKey);
bool WriteLastProfile(const std::wstring& appKey, const std::wstring& name);

// The message that refuses `name` as a new profile's name, or 0 when it is accepted: 154 empty,
// 158 taken (without case) or reserved, 2992 not a file name.
int CheckProfileName(const std::wstring& name, const std::vector<std::wstring>& taken, const ProfileNames& names);
inline constexpr int kEmptyProfileNameMessage = 154, kTakenProfileNameMessage = 158, kBadProfileNameMessage = 2992;

// The key name of a list entry: the default profile's shown name stands for its key.
std::wstring ProfileKeyName(const std::wstring& entry, const ProfileNames& names);
bool IsDefaultProfileEntry(const std::wstring& entry, const ProfileNames& names);

// Copies every value of `source` into `destination` (name, type and data unchanged), then every
// sub-key, recursively. ERROR_SUCCESS or the first registry error; a tree deeper than
// kMaxRegistryTreeDepth is refused with ERROR_INVALID_DATA before anything is copied.
LONG CopyRegistryTree(HKEY source, HKEY destination);

// Renames profile `from` to `to` under `listKey`: the new key is made, the old tree copied into
// it and the old key deleted, all in one registry transaction, so that on any failure nothing has
// changed (no half-copied profile is left beside the old one).
LONG RenameProfile(const std::wstring& listKey, const std::wstring& from, const std::wstring& to);
// Deletes profile `name` under `listKey` with everything below it.
LONG DeleteProfile(const std::wstring& listKey, const std::wstring& name);
