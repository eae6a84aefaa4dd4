/*
 * Carries the red-eye choices to and from the registry and a command text, and corrects one marked
 * rectangle of a picture. Both readers force values into the same ranges, so later code can use
 * the amount and colour index without checking them again. CorrectMarkedEye works on a cut-out of
 * the mark and pastes the outcome into a copy of the source.
 */
#include "Edit/RedEyePageModel.h"

#include <algorithm>

#include "Develop/CommandListDocument.h"
#include "Effects/RedEyeCorrection.h"
#include "Foundation/RegistryKey.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

RedEyeChoices ReadRedEyeChoices() {
    RedEyeChoices choices;
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kRedEyeKey) != 0)
        return choices;
    DWORD value = 0;
    // A value that cannot be read keeps its default. A DWORD above the int range turns negative in
    // the conversion and ends as 0.
    if (key.QueryDWORDValue(L"Amount", value) == 0)
        choices.amount = std::clamp(int(value), 0, 100);
    if (key.QueryDWORDValue(L"Color", value) == 0)
        choices.colorIndex = std::clamp(int(value), 0, kCustomEyeColour);
    // The mask keeps the three colour bytes of a COLORREF and clears the top one.
    if (key.QueryDWORDValue(L"CustomColor", value) == 0)
        choices.customColor = COLORREF(value) & 0x00FFFFFF;
    if (key.QueryDWORDValue(L"ShowOutline", value) == 0)
        choices.showOutline = value ? 1 : 0;
    return choices;
}

void StoreRedEyeChoices(const RedEyeChoices& choices) {
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kRedEyeKey) != 0)
        return;
    key.SetDWORD(L"ShowOutline", DWORD(choices.showOutline));
    key.SetDWORD(L"Amount", DWORD(choices.amount));
    key.SetDWORD(L"Color", DWORD(choices.colorIndex));
    key.SetDWORD(L"CustomColor", DWORD(choices.customColor));
}

std::wstring WriteRedEyeSettings(const RedEyeChoices& choices) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Redeye");
    doc.SetInt(L"Amount", choices.amount);
    doc.SetInt(L"Color", choices.colorIndex);
    doc.SetInt(L"ShowOutline", choices.showOutline);
    doc.SetInt(L"CustomColor", int(choices.customColor));
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadRedEyeSettings(const std::wstring& text, RedEyeChoices& choices) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    // An entry that GetInt does not fill counts as 0; the caller's earlier choice is not kept.
    int amount = 0, colour = 0, outline = 0, custom = 0;
    doc.GetInt(L"Amount", amount);
    doc.GetInt(L"Color", colour);
    doc.GetInt(L"ShowOutline", outline);
    doc.GetInt(L"CustomColor", custom);
    // Outside input: the values are held to what the controls can show.
    choices.amount = std::clamp(amount, 0, 100);
    choices.colorIndex = std::clamp(colour, 0, kCustomEyeColour);
    choices.showOutline = outline ? 1 : 0;
    choices.customColor = COLORREF(custom) & 0x00FFFFFF;
    return true;
}

bool CorrectMarkedEye(const CDIBPtr& source, const RECT& mark, const RedEyeChoices& choices, CDIBPtr& result,
                      PixelProgressFunc progress, void* context) {
    const int width = mark.right - mark.left, height = mark.bottom - mark.top;
    if (source.IsNull() || width <= 0 || height <= 0)
        return false;
    CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr area = manager->CreateDIB(width, height, source->GetBitCount());
    if (area.IsNull())
        return false;
    // The negative offset cuts out the mark: with its corner at (30, 40), source pixel (30, 40)
    // lands on (0, 0) of the area.
    PasteDIB(area, source, POINT{-mark.left, -mark.top});
    // The eye rectangle is given in the area's own coordinates, hence it starts at 0, 0.
    const CDIBPtr corrected = CorrectRedEyeDIB(area, choices.amount, RECT{0, 0, width, height}, choices.colorIndex,
                                               choices.customColor, progress, context);
    if (corrected.IsNull())
        return false;
    // Pasting into a copy leaves the source as it was, and result changes only on success.
    CDIBPtr copy = manager->CopyDIB(source);
    if (copy.IsNull())
        return false;
    PasteDIB(copy, corrected, POINT{mark.left, mark.top});
    result = copy;
    return true;
}
