/*
 * Maps selection tool types to their table rows and options, and carries the page's last choices
 * to and from the registry. Reading starts from the defaults of SelectionPageChoices and replaces
 * only values that are present and in range, so callers always get a usable set.
 */
#include "Edit/SelectionToolsPageModel.h"

#include "Foundation/RegistryKey.h"

namespace {

constexpr SelectionToolType kToolTypes[kSelectionToolTypes] = {
    {27226, 3, 26071},   // free selection
    {0, 0, 26072},       // no tool behind it
    {27228, 2, 26073},   // rectangle selection
    {27229, 13, 26074},  // magic wand
    {0, 0, 0},
    {0, 0, 0},
};

// A remembered DWORD within [low, high]; `fallback` when missing or out of range.
int ReadRanged(RegistryKey& key, const wchar_t* name, int low, int high, int fallback) {
    DWORD value = 0;
    if (key.QueryDWORDValue(name, value) != 0) return fallback;
    // Going through LONG turns a stored 0xFFFFFFFF into -1, which a range starting at 0 then
    // rejects.
    const int number = int(static_cast<LONG>(value));
    return number < low || number > high ? fallback : number;
}

}  // namespace

// A type outside the table gives a value-initialised entry, so no index needs checking beforehand.
SelectionToolType SelectionToolTypeOf(int type) {
    return type >= 0 && type < kSelectionToolTypes ? kToolTypes[type] : SelectionToolType{};
}

int SelectionToolOption(int type, bool firstRectangleForm) { return type == 2 && !firstRectangleForm ? 1 : 0; }

// Any text that matches neither argument counts as type 2; if both arguments are equal, 0 wins.
int WandColourTypeOfText(const std::wstring& text, const std::wstring& firstText, const std::wstring& secondText) {
    return text == firstText ? 0 : text == secondText ? 1 : 2;
}

SelectionPageChoices ReadSelectionPageChoices() {
    SelectionPageChoices choices;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kSelectionsKey) != 0) return choices;
    choices.toolType = ReadRanged(key, L"ToolType", 0, kSelectionToolTypes - 1, choices.toolType);
    choices.wandThreshold = ReadRanged(key, L"MagicWandThreshold", kWandThresholdMin, kWandThresholdMax, choices.wandThreshold);
    choices.wandColourType = ReadRanged(key, L"MagicWandType", 0, 2, choices.wandColourType);
    return choices;
}

// Values are written unchecked; the ranges are enforced on reading.
void StoreSelectionPageChoices(const SelectionPageChoices& choices) {
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kSelectionsKey) != 0) return;
    key.SetDWORD(L"ToolType", DWORD(choices.toolType));
    key.SetDWORD(L"MagicWandThreshold", DWORD(choices.wandThreshold));
    key.SetDWORD(L"MagicWandType", DWORD(choices.wandColourType));
}
