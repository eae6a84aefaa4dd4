/*
 * Reads develop settings from registry text and from UTF-16 memory blocks. A preset read runs from
 * kind, owner and preset name to a key path, then to that key's default value, and then to the XML
 * parser. The reading functions return 1 on success and 0 otherwise, and the caller's structures
 * are assigned only after a successful parse. Preset lists come from the subkeys of the same
 * paths, so a listed name can be passed back as the preset to read.
 */
#include "Edit/DevelopSettingsStore.h"

#include <iterator>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Registry/Registry.h"
#include "Win/TextCodec.h"

namespace {

// The default value of `path` under the current user, or the named value; false when the key or
// the value is missing. The text ends at its first zero unit.
bool ReadRegistryText(const std::wstring& path, const wchar_t* value, std::wstring& text) {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, path.c_str()) != ERROR_SUCCESS) return false;
    if (key.QueryStringValue(value, text) != ERROR_SUCCESS) return false;
    text.resize(std::wstring(text.c_str()).size());
    return true;
}

// Parses into temporaries and hands the result over only when the whole text read.
int ReadInto(const std::wstring& text, CDevelopParams* settings, DevelopGroupSelection* groups) {
    if (!settings || !groups || text.empty()) return 0;
    CDevelopParams read;
    DevelopGroupSelection held = *groups;  // an older document leaves the selection as passed
    if (!ReadDevelopSettingsXml(text.c_str(), read, held)) return 0;
    *settings = read;
    *groups = held;
    return 1;
}

// An unknown kind stays an empty path instead of becoming "\preset", so ReadDevelopPreset can
// reject it with one test.
std::wstring PresetKeyPath(int kind, const std::wstring& owner, const std::wstring& preset) {
    const std::wstring key = DevelopPresetsKey(kind, owner);
    return key.empty() ? key : key + L"\\" + preset;
}

}  // namespace

// An empty result marks an unknown kind. The owner is ignored for global presets and forms the
// last path part for the tab and group kinds.
std::wstring DevelopPresetsKey(int kind, const std::wstring& owner) {
    switch (kind) {
        case kGlobalDevelopPreset: return kGlobalDevelopPresetsKey;
        case kTabDevelopPreset: return std::wstring(kTabDevelopPresetsKey) + L"\\" + owner;
        case kGroupDevelopPreset: return std::wstring(kGroupDevelopPresetsKey) + L"\\" + owner;
        default: return {};
    }
}

// The fixed fallback keeps the name from being empty, since an empty value name would address the
// key's default value instead.
std::wstring LastDevelopSettingsValueName() {
    std::wstring name = LoadResourceString(nullptr, kLastDevelopSettingsTextID);
    return name.empty() ? L"Last Used Settings" : name;
}

std::vector<uint8_t> EncodeDevelopSettingsBlock(const std::wstring& text) { return win::WideToUtf16LE(text, true); }

bool DecodeDevelopSettingsBlock(const void* block, size_t size, std::wstring& text) {
    text.clear();
    if (!block || size == 0) return false;
    // The last whole unit is the terminator, whatever the block's writer put there; an odd byte
    // after it is never read.
    const size_t units = size / 2;
    // Seven bytes hold three whole units, so four bytes are converted. A block of one to three
    // bytes gives an empty text and still counts as decoded.
    text = units > 1 ? win::Utf16LEToWide(block, (units - 1) * 2) : std::wstring();
    return true;
}

// A block that decodes to an empty text passes the first test but still returns 0, because
// ReadInto refuses empty text.
int ReadDevelopSettingsBlock(const void* block, size_t size, CDevelopParams* settings, DevelopGroupSelection* groups) {
    std::wstring text;
    if (!DecodeDevelopSettingsBlock(block, size, text)) return 0;
    return ReadInto(text, settings, groups);
}

int ReadLastDevelopSettings(CDevelopParams* settings) {
    std::wstring text;
    if (!settings || !ReadRegistryText(kDevelopSettingsKey, LastDevelopSettingsValueName().c_str(), text) ||
        text.empty())
        return 0;
    // This path has no group selection to fill, so it uses the parser for all settings instead of
    // ReadInto, with the same parse-then-assign order.
    CDevelopParams read;
    if (!ReadDevelopSettingsXmlAll(text.c_str(), read)) return 0;
    *settings = read;
    return 1;
}

int ReadDevelopPreset(int kind, const std::wstring& owner, const std::wstring& preset, CDevelopParams* settings,
                      DevelopGroupSelection* groups) {
    const std::wstring path = PresetKeyPath(kind, owner, preset);
    std::wstring text;
    if (path.empty() || !ReadRegistryText(path, L"", text)) return 0;
    return ReadInto(text, settings, groups);
}

int ReadGlobalDevelopPreset(const std::wstring& preset, CDevelopParams* settings, DevelopGroupSelection* groups) {
    return ReadDevelopPreset(kGlobalDevelopPreset, {}, preset, settings, groups);
}

int ReadTabDevelopPreset(const std::wstring& tab, const std::wstring& preset, CDevelopParams* settings,
                         DevelopGroupSelection* groups) {
    return ReadDevelopPreset(kTabDevelopPreset, tab, preset, settings, groups);
}

int ReadGroupDevelopPreset(const std::wstring& group, const std::wstring& preset, CDevelopParams* settings,
                           DevelopGroupSelection* groups) {
    return ReadDevelopPreset(kGroupDevelopPreset, group, preset, settings, groups);
}

// Applies the preset to a copy of the current settings and compares the two: a match means that
// applying it would change nothing in the groups selected by both the caller and the preset.
int DevelopPresetMatches(int kind, const std::wstring& owner, const std::wstring& preset, const CDevelopParams* current,
                         const DevelopGroupSelection* groups) {
    if (!current || !groups) return 0;
    CDevelopParams values;
    // An older preset text leaves this default selection as it is, so the caller's groups come in
    // only through the mask below.
    DevelopGroupSelection held;
    if (!ReadDevelopPreset(kind, owner, preset, &values, &held)) return 0;
    // The packed form allows a plain bitwise intersection: 0110 and 0011 share only 0010.
    const DevelopGroupSelection shared = UnpackDevelopGroups(PackDevelopGroups(*groups) & PackDevelopGroups(held));
    CDevelopParams applied(*current);
    CopyDevelopGroups(values, applied, shared);
    return applied.IsSame(*current) ? 1 : 0;
}

std::vector<std::wstring> DevelopPresetNames(int kind, const std::wstring& owner) {
    return DevelopPresetNamesUnder(DevelopPresetsKey(kind, owner));
}

// Lists the direct subkeys in the order the registry enumerates them, without sorting. An empty
// path or a key that cannot be opened gives an empty list.
std::vector<std::wstring> DevelopPresetNamesUnder(const std::wstring& path) {
    std::vector<std::wstring> names;
    HKEY presets = nullptr;
    if (path.empty() || RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &presets) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // The call replaces size with the length it found, so the full capacity has to be set
        // again for each index.
        DWORD size = DWORD(std::size(name));
        const LONG listed = RegEnumKeyExW(presets, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        // The loop header still advances the index here, so an oversized entry is skipped without
        // ending the list.
        if (listed == ERROR_MORE_DATA) continue;  // longer than a key name may be
        if (listed != ERROR_SUCCESS) break;
        names.emplace_back(name);
    }
    RegCloseKey(presets);
    return names;
}

std::vector<std::wstring> GlobalDevelopPresetNames() { return DevelopPresetNames(kGlobalDevelopPreset, {}); }
