// What a photo frame's options dialog decides without a window: the duration slider's positions
// and their texts, the folder the picker gives, and which frames take which of the chosen values.
#pragma once

#include <string>
#include <vector>

#include "Win/WinTypes.h"

namespace framoria {

// The duration slider: positions 1 to 60 are seconds, 61 to 74 whole minutes (74 is 15 minutes).
inline constexpr int kDurationFirstPos = 1, kDurationLastPos = 74, kDurationTicks = 5;
// The opacity slider, in percent.
inline constexpr int kOpacityFirst = 20, kOpacityLast = 100, kOpacityTicks = 10;
// The duration label's units: one second, seconds, one minute, minutes.
inline constexpr UINT kOneSecondText = 110, kSecondsText = 111, kOneMinuteText = 112, kMinutesText = 113;

// Seconds to a slider position: up to 60 seconds the position is the number; above, whole minutes
// past the first, rounded down (90 seconds shows as 1 minute at 60, 120 seconds at 61).
int DurationToPos(int seconds);
// A slider position to seconds: p × 60 − 3540 above 60.
int PosToDuration(int pos);

// The label of a slider position: the number and the text id of its unit.
struct DurationLabel {
    int number;
    UINT unitText;
};
DurationLabel ShowDurationLabel(int pos);

// The folder a picker's choice puts into the folder field: without a trailing separator, except
// the root, which stays "/" (an empty result would leave the field as it was, so the root could
// never be chosen).
std::wstring PickedFolderText(const std::wstring& chosen);

// The values a frame takes on OK.
struct FrameOptionValues {
    std::wstring folder;
    int includeSubfolders = 0;
    int duration = 10;  // seconds
    int sequence = 0;
    int transition = 0;
    int opacity = 95;
    int sizeIndex = 1;
    int styleIndex = 0;
    BOOL topmost = 0;
};

// A frame as OK changes it: its picture source, its timing and its look.
class IFrameOptionsTarget {
public:
    virtual ~IFrameOptionsTarget() = default;
    virtual void SetSource(const std::wstring& folder, int includeSubfolders) = 0;
    virtual void SetTiming(int duration, int sequence, int transition) = 0;
    virtual void SetLook(int opacity, int sizeIndex, int styleIndex, BOOL topmost) = 0;
};

// OK's hand-over: the folder and its subfolder flag to `self` only; the duration, order and
// transition to every frame of `all` with `timingToAll`, else to `self`; the opacity, size, theme
// and always-on-top likewise with `lookToAll`.
void HandOverOptions(const FrameOptionValues& values, BOOL timingToAll, BOOL lookToAll, IFrameOptionsTarget& self,
                     const std::vector<IFrameOptionsTarget*>& all);

}  // namespace framoria
