/*
 * Holds the vignette page's logic apart from its window. A fixed table gives the numbers of each
 * operation, and choosing an operation clamps it and loads that row's default setting. The values
 * then go two ways: into the filter's numbered parameters, or into a settings text. Reading a text
 * back clamps the numbers it takes before they reach the values.
 */
#include "Edit/VignettePageModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "Develop/CommandListDocument.h"

namespace {

constexpr std::array<VignetteOperation, kVignetteOperations> kOperations{{
    {27072, 0, 0, 0, true},     // 0: a colour
    {},                         // 1
    {27082, 26912, 50, 10},     // 2
    {27071, 26936, 150, 50},    // 3
    {},                         // 4
    {27078, 26849, 1000, 300},  // 5
    {27077, 26746, 75, 9},      // 6
    {27080, 26746, 100, 40},    // 7
    {},                         // 8
    {27073, 26746, 100, 40},    // 9
    {27076, 26908, 100, 10},    // 10
    {27075, 26941, 200, 180},   // 11
    {27074, 26831, 1000, 180},  // 12
    {27079, 26850, 200, 21},    // 13
}};

// Truncates rather than rounds: 0.1239 gives 123, and 1.7 is held to 1000.
int Thousandths(double fraction) {
    // NaN would pass through the clamp and make the conversion to int undefined. An infinity also
    // ends as 0 here, not 1000.
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(int(std::trunc(std::clamp(fraction, 0.0, 1.0) * 1000)), 0, 1000);
}

}  // namespace

const VignetteOperation& VignetteOperationOf(int operation) {
    // An index outside the table answers row 0, so the reference is valid for any int.
    return kOperations[size_t(operation >= 0 && operation < kVignetteOperations ? operation : 0)];
}

// Operation 3 runs backwards: a slider at 50 sends 100, and one at 150 sends 0.
int VignetteFilterSetting(int operation, int slider) { return operation == 3 ? 150 - slider : slider; }

CVignetteParams BuildVignetteParams(const VignetteValues& v, bool hostShowsOutline) {
    CVignetteParams p;
    p.value1 = v.hPos;
    p.value2 = v.vPos;
    p.value3 = v.clear;
    p.value4 = v.transition;
    p.value5 = v.round ? 1 : 0;
    // The outline needs both the user's choice and a host that can show it.
    p.value6 = v.showOutline && hostShowsOutline ? 1 : 0;
    p.value7 = int32_t(v.colour);
    p.value8 = v.operation;
    p.value9 = v.stretch;
    p.value10 = VignetteFilterSetting(v.operation, v.setting);
    return p;
}

void SetVignetteCentre(VignetteValues& v, double x, double y) {
    v.hPos = Thousandths(x);
    v.vPos = Thousandths(y);
}

void ChooseVignetteOperation(VignetteValues& v, int operation) {
    // A number past the end becomes the last operation here, whereas the lookup alone would fall
    // back to row 0.
    v.operation = std::clamp(operation, 0, kVignetteOperations - 1);
    const VignetteOperation& row = VignetteOperationOf(v.operation);
    // A row without a setting leaves the previous value in place.
    if (row.HasSetting())
        v.setting = row.settingDefault;
}

std::wstring WriteVignetteSettings(const VignetteValues& v) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Vignette");
    doc.SetInt(L"HPos", v.hPos);
    doc.SetInt(L"VPos", v.vPos);
    doc.SetInt(L"Clear", v.clear);
    doc.SetInt(L"Transition", v.transition);
    doc.SetInt(L"Round", v.round);
    doc.SetInt(L"ShowOutline", v.showOutline);
    doc.SetInt(L"Operation", v.operation);
    doc.SetInt(L"Setting1", v.setting);
    doc.SetInt(L"Stretch", v.stretch);
    doc.SetInt(L"Color", int(v.colour));
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadVignetteSettings(const std::wstring& text, VignetteValues& v) {
    CEITCCXMLParser doc;
    // A refused text returns before the first assignment, so v keeps its values.
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    auto read = [&](const wchar_t* name, int missing, int low, int high) {
        // Starts at the fallback, which stands if GetInt sets nothing.
        int value = missing;
        doc.GetInt(name, value);
        return std::clamp(value, low, high);
    };
    // Outside input: each value is held to its control's range.
    v.hPos = read(L"HPos", 0, 0, 1000);
    v.vPos = read(L"VPos", 0, 0, 1000);
    v.clear = read(L"Clear", 0, 0, 1000);
    v.transition = read(L"Transition", 0, 0, 1000);
    // The full int range lets any non-zero number, negative ones too, count as set.
    v.round = read(L"Round", 1, INT32_MIN, INT32_MAX) ? 1 : 0;
    v.showOutline = read(L"ShowOutline", 0, INT32_MIN, INT32_MAX) ? 1 : 0;
    v.setting = read(L"Setting1", 0, 0, 1000);
    v.stretch = 0;
    ChooseVignetteOperation(v, read(L"Operation", 0, 0, kVignetteOperations - 1));
    // Keeps the 24 colour bits: -1 in the text becomes 0x00FFFFFF.
    v.colour = COLORREF(read(L"Color", 0, INT32_MIN, INT32_MAX)) & 0x00FFFFFF;
    return true;
}
