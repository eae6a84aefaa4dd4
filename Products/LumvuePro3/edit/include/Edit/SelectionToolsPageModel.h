// What the selection tools page keeps and decides without a window: the tool each type stands
// for (its radio, the edit view's drawing tool and option, its description), the magic wand's
// settings, and the choices remembered under "Selections".
#pragma once

#include <string>

inline constexpr const wchar_t* kSelectionsKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Selections";

inline constexpr int kSelectionToolTypes = 6;
inline constexpr int kWandThresholdMin = 0, kWandThresholdMax = 255, kWandThresholdDefault = 20;

// One tool type of the page. Types 1, 4 and 5 have no shown radio and no drawing tool.
struct SelectionToolType {
    int radioId = 0;          // the shown radio that selects it; 0 for none
    int drawingTool = 0;      // the edit view's drawing tool; 0 for none
    int descriptionId = 0;    // the description string; 0 for a blank description
};
// The type's row; an unknown type reads as one with nothing (no radio, tool or description).
SelectionToolType SelectionToolTypeOf(int type);

// The drawing tool's option: the rectangle selection's form (0 for the first radio, 1 for the
// second); 0 for every other tool.
int SelectionToolOption(int type, bool firstRectangleForm);

// The magic wand's colour type from the text chosen in its list: the first entry's text is 0,
// the second's 1, any other 2.
int WandColourTypeOfText(const std::wstring& text, const std::wstring& firstText, const std::wstring& secondText);

struct SelectionPageChoices {
    int toolType = 0;
    int wandThreshold = kWandThresholdDefault;
    int wandColourType = 0;
    bool operator==(const SelectionPageChoices&) const = default;
};

// The remembered choices; a value that is missing or out of its range keeps the default, and
// a key that cannot be opened gives all the defaults.
SelectionPageChoices ReadSelectionPageChoices();
// Written when the page closes; a failed write is silent (the page then starts with defaults).
void StoreSelectionPageChoices(const SelectionPageChoices& choices);
