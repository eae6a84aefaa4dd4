// What a photo frame's options dialog decides without a window: the duration slider both ways,
// its label, the picked folder and which frames take which values on OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FramoriaApp/FrameOptions.h"

namespace FrameOptionsTest_cpp {
namespace {

using namespace framoria;

namespace {

TEST(FrameOptions, DurationsMapToSliderPositionsAndBack) {
    struct Row {
        int seconds, pos, back;  // `back`: what the position means
    };
    // 90 seconds has no position of its own: it opens at one minute, which OK then stores.
    const Row rows[] = {{1, 1, 1},     {59, 59, 59},   {60, 60, 60},   {61, 60, 60},
                        {90, 60, 60},  {120, 61, 120}, {899, 73, 840}, {900, 74, 900}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(DurationToPos(row.seconds), row.pos);
        EXPECT_EQ(PosToDuration(DurationToPos(row.seconds)), row.back);
    }
    // Every position stands for a duration that opens at that same position.
    for (int pos = kDurationFirstPos; pos <= kDurationLastPos; ++pos) {
        SCOPED_TRACE(pos);
        const int seconds = PosToDuration(pos);
        EXPECT_EQ(seconds, pos <= 60 ? pos : (pos - 59) * 60);
        EXPECT_EQ(DurationToPos(seconds), pos);
    }
    EXPECT_EQ(PosToDuration(kDurationLastPos), 900);
}

TEST(FrameOptions, TheDurationLabelSaysSecondsOrMinutes) {
    struct Row {
        int pos, number;
        UINT unit;
    };
    const Row rows[] = {{1, 1, kOneSecondText}, {2, 2, kSecondsText}, {59, 59, kSecondsText},
                        {60, 1, kOneMinuteText}, {61, 2, kMinutesText}, {74, 15, kMinutesText}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pos);
        const DurationLabel label = ShowDurationLabel(row.pos);
        EXPECT_EQ(label.number, row.number);
        EXPECT_EQ(label.unitText, row.unit);
    }
}

TEST(FrameOptions, APickedFolderLosesItsTrailingSeparatorButTheRootStays) {
    const std::pair<std::wstring, std::wstring> rows[] = {
        {L"/home/ann/Pictures/", L"/home/ann/Pictures"}, {L"/home/ann/Pictures", L"/home/ann/Pictures"},
        {L"/", L"/"}, {L"", L""}};
    for (const auto& [chosen, field] : rows) EXPECT_EQ(PickedFolderText(chosen), field) << chosen;
}

// A frame that writes down what OK gives it.
struct RecordingFrame : IFrameOptionsTarget {
    std::vector<std::wstring> calls;
    void SetSource(const std::wstring& folder, int sub) override {
        calls.push_back(L"source " + folder + L" " + std::to_wstring(sub));
    }
    void SetTiming(int duration, int sequence, int transition) override {
        calls.push_back(L"timing " + std::to_wstring(duration) + L" " + std::to_wstring(sequence) + L" " +
                        std::to_wstring(transition));
    }
    void SetLook(int opacity, int size, int style, BOOL topmost) override {
        calls.push_back(L"look " + std::to_wstring(opacity) + L" " + std::to_wstring(size) + L" " + std::to_wstring(style) +
                        L" " + std::to_wstring(topmost));
    }
};

TEST(FrameOptions, OkHandsTheFolderToItsFrameOnlyAndTheRestAsTheBoxesSay) {
    const FrameOptionValues values{L"/photos", 1, 60, 1, 2, 40, 2, 3, TRUE};
    const std::wstring source = L"source /photos 1", timing = L"timing 60 1 2", look = L"look 40 2 3 1";
    struct Row {
        BOOL timingToAll, lookToAll;
        std::vector<std::wstring> self, other;
    };
    const Row rows[] = {
        {FALSE, FALSE, {source, timing, look}, {}},
        {TRUE, FALSE, {source, timing, look}, {timing}},
        {FALSE, TRUE, {source, timing, look}, {look}},
        {TRUE, TRUE, {source, timing, look}, {timing, look}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.timingToAll << row.lookToAll);
        RecordingFrame first, self, last;
        HandOverOptions(values, row.timingToAll, row.lookToAll, self, {&first, &self, &last});
        EXPECT_EQ(self.calls, row.self);
        EXPECT_EQ(first.calls, row.other);
        EXPECT_EQ(last.calls, row.other);
    }
}

}  // namespace
}  // namespace
}  // namespace FrameOptionsTest_cpp
