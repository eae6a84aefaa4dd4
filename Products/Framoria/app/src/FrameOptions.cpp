/*
 * Plain calculations and routing behind the options dialog: the slider functions turn seconds,
 * positions and label texts into one another, and the hand-over passes the chosen values to one
 * frame or to a list of them.
 */
#include "FramoriaApp/FrameOptions.h"

namespace framoria {

// Integer division drops the odd seconds: 150 gives 90 / 60 + 60 = 61, which PosToDuration turns
// back into 120.
int DurationToPos(int seconds) { return seconds <= 60 ? seconds : (seconds - 60) / 60 + 60; }

int PosToDuration(int pos) { return pos <= 60 ? pos : pos * 60 - 3540; }

DurationLabel ShowDurationLabel(int pos) {
    if (pos >= 60) {
        const int minutes = pos - 59;
        return {minutes, minutes == 1 ? kOneMinuteText : kMinutesText};
    }
    return {pos, pos == 1 ? kOneSecondText : kSecondsText};
}

std::wstring PickedFolderText(const std::wstring& chosen) {
    std::wstring folder = chosen;
    if (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    return folder;
}

void HandOverOptions(const FrameOptionValues& values, BOOL timingToAll, BOOL lookToAll, IFrameOptionsTarget& self,
                     const std::vector<IFrameOptionsTarget*>& all) {
    // With a flag set, `self` gets that group only through its own place in `all`, whose pointers
    // must not be null.
    self.SetSource(values.folder, values.includeSubfolders);
    auto each = [&](BOOL toAll, auto&& apply) {
        if (!toAll) return apply(self);
        for (IFrameOptionsTarget* frame : all) apply(*frame);
    };
    each(timingToAll, [&](IFrameOptionsTarget& frame) { frame.SetTiming(values.duration, values.sequence, values.transition); });
    each(lookToAll, [&](IFrameOptionsTarget& frame) {
        frame.SetLook(values.opacity, values.sizeIndex, values.styleIndex, values.topmost);
    });
}

}  // namespace framoria
