// The edit mode's filter-group types and their key words: the stable names by which menu
// commands, the group-dialog factory and the effects browser ask for a group. This table is the
// one place the key words are written; everyone else takes them from here.
#pragma once

#include <string_view>

// Types 0 to 24 are the groups the filter registry builds. Type 21 (the develop page as a group
// of the edit mode) has no key; "DEVELOP" (25) has a key and a table row but is never built.
enum FilterGroupType : int {
    kGroupColor = 0,
    kGroupSelections = 1,
    kGroupExposure = 2,
    kGroupSharpness = 3,
    kGroupNoise = 4,
    kGroupEffects = 5,
    kGroupRotate = 6,
    kGroupResize = 7,
    kGroupRedEye = 8,
    kGroupCrop = 9,
    kGroupBubbleText = 10,
    kGroupDistort = 11,
    kGroupArtistic = 12,
    kGroupEdges = 13,
    kGroupUserDefined = 14,
    kGroupEffectsColor = 15,
    kGroupLight = 16,
    kGroupNature = 17,
    kGroupPainting = 18,
    kGroupHealingBrush = 19,
    kGroupDistortCorrect = 20,
    kGroupDevelopWithoutKey = 21,
    kGroupLocalContrast = 22,
    kGroupWatermark = 23,
    kGroupBorders = 24,
    kGroupDevelop = 25,
};

// The number of groups the registry holds (types 0 to 24).
inline constexpr int kFilterGroupCount = 25;
// The types that have a table row (0 to 25).
inline constexpr int kFilterGroupTypeCount = 26;

inline constexpr const wchar_t* kFilterGroupKeys[kFilterGroupTypeCount] = {
    L"COLOR",          L"SELECTIONS", L"EXPOSURE", L"SHARPNESS", L"NOISE",          // 0-4
    L"EFFECTS",        L"ROTATE",     L"RESIZE",   L"REDEYE",    L"CROP",           // 5-9
    L"BUBBLETEXT",     L"DISTORT",    L"ARTISTIC", L"EDGES",     L"USER_DEFINED",   // 10-14
    L"EFFECTS_COLOR",  L"LIGHT",      L"NATURE",   L"PAINTING",  L"HEALING_BRUSH",  // 15-19
    L"DISTORTCORRECT", nullptr,       L"LCE",      L"WATERMARK", L"BORDERS",        // 20-24
    L"DEVELOP",                                                                     // 25
};

// The key of a type; null for 21 and for any value outside 0 to 25.
constexpr const wchar_t* TypeToKey(int type) {
    return type >= 0 && type < kFilterGroupTypeCount ? kFilterGroupKeys[type] : nullptr;
}

// The type of a key, compared with case; -1 for any other text (so also for "color").
constexpr int KeyToType(std::wstring_view key) {
    for (int type = 0; type < kFilterGroupTypeCount; ++type)
        if (kFilterGroupKeys[type] && key == kFilterGroupKeys[type]) return type;
    return -1;
}
