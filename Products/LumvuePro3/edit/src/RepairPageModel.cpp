/*
 * Turns repair brush choices into brush widths, a drawing tool number and a settings text, and
 * reads that text back within the permitted ranges.
 */
#include "Edit/RepairPageModel.h"

#include <algorithm>

#include "Edit/IntSettingsText.h"

// The second width is the feathering percentage of the nib: a nib of 50 with feathering 30 gives
// 15.
RepairBrushWidths RepairBrushWidthsOf(const RepairBrushChoices& choices) {
    // In integers, so that 29 % of 100 is 29 and not the 28 a product of doubles truncates to.
    return {choices.nibWidth, choices.nibWidth * choices.feathering / 100};
}

int RepairDrawingToolOf(const RepairBrushChoices& choices) { return choices.healing ? 24 : 19; }

std::wstring WriteRepairSettings(const RepairBrushChoices& choices) {
    return WriteIntSettings(L"HealingBrush", {{L"Healing", choices.healing ? 1 : 0},
                                              {L"NibWidth", choices.nibWidth},
                                              {L"FeatheringRadius", choices.feathering}});
}

bool ReadRepairSettings(const std::wstring& text, RepairBrushChoices& choices) {
    // An entry left unfilled counts as 0 and is then clamped. When reading fails, choices stays
    // unchanged.
    int healing = 0, nib = 0, feathering = 0;
    if (!ReadIntSettings(text, {{L"Healing", &healing}, {L"NibWidth", &nib}, {L"FeatheringRadius", &feathering}}))
        return false;
    choices.healing = healing ? 1 : 0;
    choices.nibWidth = std::clamp(nib, kRepairNibMin, kRepairNibMax);
    choices.feathering = std::clamp(feathering, kRepairFeatherMin, kRepairFeatherMax);
    return true;
}
