/*
 * Finds the scale step for a delay and builds its readable text, with FormatFlipDelay relying on
 * SplitFlipDelay for unit and rounding.
 */
#include "ViewerHelpers/FlipDelay.h"

#include <cstdlib>

#include "Foundation/ResourceModule.h"

// Relies on the scale ascending. 50 gives step 1 (30); 65 lies midway between 30 and 100 and gives
// step 2.
int NearestFlipDelayStep(uint32_t delay) {
    auto distance = [delay](int step) { return std::llabs(int64_t(kFlipDelayScale[step]) - int64_t(delay)); };
    for (int step = 0; step + 1 < kFlipDelaySteps; ++step)
        if (distance(step) < distance(step + 1)) return step;
    return kFlipDelaySteps - 1;
}

// The unit is chosen before rounding, so 59600 gives 60 seconds, not 1 minute.
ReadableDelay SplitFlipDelay(uint32_t delay) {
    const uint64_t d = delay;
    if (d < 1000) return {};
    if (d < 60000) return {0, (d + 500) / 1000};
    if (d < 3600000) return {1, (d + 30000) / 60000};
    if (d < 86400000) return {2, (d + 1800000) / 3600000};
    return {3, (d + 43200000) / 86400000};
}

std::wstring FormatFlipDelay(const ResourceModule* module, uint32_t delay) {
    if (delay == 0) return LoadResourceString(module, kFlipDelayNoneText);
    const ReadableDelay split = SplitFlipDelay(delay);
    if (split.unit < 0) return {};
    // 3 minutes loads text 1002 + 2 + 1 = 1005.
    std::wstring unit = LoadResourceString(module, kFlipDelayUnitTexts + 2 * split.unit + (split.count == 1 ? 0 : 1));
    if (unit.size() > 80) unit.resize(80);
    return L"(" + std::to_wstring(split.count) + L" " + unit + L")";
}
