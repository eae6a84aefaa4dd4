/*
 * Keeps the crop ratios in the current user's registry, one subkey per ratio, named after it and
 * holding its Width and Height. ReadCropRatios writes the defaults when there are no subkeys and
 * then reads them back like stored ones. Storing and deleting go through the same name check. The
 * brightness outside the crop is a single value under another key, limited when it is read.
 */
#include "Edit/CropRatioStore.h"

#include <cwchar>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Table.h"

namespace {

constexpr UINT kSquareName = 27388, kFiveBySevenName = 26655;

// A backslash separates key levels, so a name with one would reach a nested key, and an empty name
// would address the parent key itself.
bool IsOneKeyName(const std::wstring& name) { return !name.empty() && name.find(L'\\') == std::wstring::npos; }

// A DWORD that a ratio may use: present and positive as the signed value it stands for.
bool ReadSide(const RegistryKey& key, const wchar_t* name, int& side) {
    DWORD value = 0;
    if (key.QueryDWORDValue(name, value) != 0)
        return false;
    // The cast brings back the sign: 0xFFFFFFFF reads as -1 and is refused.
    side = int(static_cast<LONG>(value));
    return side > 0;
}

// A name string the language library lacks still names its ratio.
std::wstring NameOr(const ResourceModule* module, UINT id, const wchar_t* fallback) {
    return LoadResourceStringOr(module, id, fallback);
}

void WriteDefaults(const ResourceModule* module) {
    for (const CropRatio& ratio : DefaultCropRatios(module))
        StoreCropRatio(ratio);
}

}  // namespace

// The names become registry key names when the defaults are written, so two entries with the same
// name would end up as one.
std::vector<CropRatio> DefaultCropRatios(const ResourceModule* module) {
    return {
        {NameOr(module, kSquareName, L"1 x 1"), 1, 1},
        {L"2 x 3", 2, 3},
        {L"3 x 5", 3, 5},
        {L"4 x 3", 4, 3},
        {L"4 x 5", 4, 5},
        {L"4 x 6", 4, 6},
        {L"5 x 7", 5, 7},
        {L"5 x 8", 5, 8},
        {L"8 x 10", 8, 10},
        {L"16 x 9", 9, 16},
        {NameOr(module, kFiveBySevenName, L"5 x 7 portrait"), 5, 7},
    };
}

std::vector<CropRatio> ReadCropRatios(const ResourceModule* module) {
    StringTable names;
    names.m_owner = 1;
    {
        RegistryKey ratios;
        if (ratios.Open(HKEY_CURRENT_USER, kCropRatiosKey) != 0)
            return {};
        ratios.EnumSubKeys(names);
    }
    // An empty list counts as a first use, so deleting the last ratio brings the defaults back on
    // the next read.
    if (names.GetCount() == 0) {
        WriteDefaults(module);
        RegistryKey ratios;
        if (ratios.OpenReadKey(HKEY_CURRENT_USER, kCropRatiosKey) != 0)
            return {};
        ratios.EnumSubKeys(names);
    }
    std::vector<CropRatio> list;
    // An entry that cannot be opened or lacks a positive side is skipped, so the list may be
    // shorter than the number of subkeys.
    for (int i = 0; i < names.GetCount(); ++i) {
        RegistryKey entry;
        if (entry.OpenReadKey(HKEY_CURRENT_USER, (std::wstring(kCropRatiosKey) + L"\\" + names.GetAt(i)).c_str()) != 0)
            continue;
        CropRatio ratio{names.GetAt(i)};
        if (ReadSide(entry, L"Width", ratio.width) && ReadSide(entry, L"Height", ratio.height))
            list.push_back(std::move(ratio));
    }
    return list;
}

// This is the form of the plain default names, so storing a custom 4 by 5 writes to the same key
// as the default "4 x 5".
std::wstring CustomCropRatioName(int width, int height) {
    return std::to_wstring(width) + L" x " + std::to_wstring(height);
}

bool StoreCropRatio(const CropRatio& ratio) {
    if (ratio.width <= 0 || ratio.height <= 0 || !IsOneKeyName(ratio.name))
        return false;
    RegistryKey entry;
    if (entry.OpenWriteKey(HKEY_CURRENT_USER, (std::wstring(kCropRatiosKey) + L"\\" + ratio.name).c_str()) != 0)
        return false;
    return entry.SetDWORD(L"Width", DWORD(ratio.width)) == 0 && entry.SetDWORD(L"Height", DWORD(ratio.height)) == 0;
}

bool DeleteCropRatio(const std::wstring& name) {
    if (!IsOneKeyName(name))
        return false;
    RegistryKey ratios;
    if (ratios.OpenWriteKey(HKEY_CURRENT_USER, kCropRatiosKey) != 0)
        return false;
    return ratios.DeleteSubKey(name.c_str()) == 0;
}

int ReadCropOutsideBrightness() {
    // The key is made on first use: only one that exists and cannot be opened reads as 0.
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kCropKey) != 0)
        return 0;
    DWORD value = 0;
    if (key.QueryDWORDValue(L"OutsideBrightness", value) != 0)
        return -40;
    // Outside input: held to the slider's range.
    const int level = int(static_cast<LONG>(value));
    // A stored 0xFFFFFFD8 is -40 and passes, -80 becomes -50 and 10 becomes 0.
    return level < -50 ? -50 : level > 0 ? 0 : level;
}

// The value is written as given and a failure is not reported. ReadCropOutsideBrightness applies
// the range.
void StoreCropOutsideBrightness(int value) {
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kCropKey) == 0)
        key.SetDWORD(L"OutsideBrightness", DWORD(static_cast<LONG>(value)));
}
