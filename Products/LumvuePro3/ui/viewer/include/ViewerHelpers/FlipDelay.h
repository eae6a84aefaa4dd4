// The auto-advance delay of the viewer's slide show: its 37-step scale, the step nearest to a
// delay and the delay as people read it ("(3 seconds)").
#pragma once

#include <array>
#include <cstdint>
#include <string>

class ResourceModule;

inline constexpr int kFlipDelaySteps = 37;
inline constexpr std::array<uint32_t, kFlipDelaySteps> kFlipDelayScale = {
    0,       30,      100,     500,      1000,     2000,     3000,     4000,    5000,     6000,
    7000,    8000,    9000,    10000,    15000,    20000,    30000,    45000,   60000,    120000,
    180000,  240000,  300000,  360000,   420000,   480000,   540000,   600000,  1200000,  1800000,
    2400000, 3600000, 7200000, 14400000, 28800000, 86400000, 864000000};

// The text shown for a delay of 0, and the unit texts (singular, then plural) of seconds,
// minutes, hours and days.
inline constexpr unsigned kFlipDelayNoneText = 1097;
inline constexpr unsigned kFlipDelayUnitTexts = 1002;

// Walking up the scale, the first step nearer than the next one; on a tie the higher step wins.
int NearestFlipDelayStep(uint32_t delay);

// The count and unit of a delay: -1 for no text (0 ms and under a second), else 0 seconds,
// 1 minutes, 2 hours, 3 days. Computed in 64 bits, so delays near 2^32 still round.
struct ReadableDelay {
    int unit = -1;
    uint64_t count = 0;
};
ReadableDelay SplitFlipDelay(uint32_t delay);

// "(N unit)", the text of 0 ms, or nothing under a second, with texts from `module`.
std::wstring FormatFlipDelay(const ResourceModule* module, uint32_t delay);

// A stored order outside 0..2 (the old order 3) opens as 2.
inline int ClampFlipOrder(int order) { return order < 0 ? 0 : order > 2 ? 2 : order; }
