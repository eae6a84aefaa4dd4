#include "Browser/OptionsHandOver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace OptionsHandOverTest_cpp {
namespace {

using S = OptionsStep;

namespace {

bool Holds(const std::vector<S>& steps, S step) { return std::find(steps.begin(), steps.end(), step) != steps.end(); }

}  // namespace

TEST(OptionsHandOver, CancelWithoutAColumnsChangeDoesNothing) {
    EXPECT_TRUE(OptionsDialogSteps({false, 0, false, false}, false, true).empty());
    // Flags a Cancel reports still refresh only through the final rule.
    EXPECT_EQ(OptionsDialogSteps({false, kOptionsChangedThumbnailSize, false, false}, false, true), std::vector<S>{});
    EXPECT_EQ(OptionsDialogSteps({false, 0, true, false}, false, true),
              (std::vector<S>{S::kRebuildColumns, S::kNotifyColumns, S::kRefreshView}));
    EXPECT_EQ(OptionsDialogSteps({false, 0, false, true}, false, true), std::vector<S>{S::kNewListing});
}

TEST(OptionsHandOver, EachFlagOnOkHasItsEffectsInOrder) {
    struct Row {
        OptionsDialogReport report;
        bool stopped, pictures;
        std::vector<S> steps;
    };
    const std::vector<S> start{S::kRecalcLayout}, end{S::kRecalcLayout, S::kSaveAll};
    const auto with = [&](std::vector<S> middle) {
        std::vector<S> all = start;
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), end.begin(), end.end());
        return all;
    };
    const Row rows[] = {
        {{true, 0, false, false}, false, true, with({})},
        // The tray and the fatal-signal handler first, the colours at the end, then the frame's refresh.
        {{true, kOptionsChangedTray, false, false}, false, true, with({S::kRefreshTray, S::kRedoColours})},
        // A thumbnail size alone fetches the thumbnails again only where the list shows pictures.
        {{true, kOptionsChangedThumbnailSize, false, false}, false, true, with({S::kThumbnailSizeToCache, S::kRefetchThumbnails})},
        {{true, kOptionsChangedThumbnailSize, false, false}, false, false, with({S::kThumbnailSizeToCache})},
        // View or thumbnail settings: the refresh command, and the size once.
        {{true, kOptionsChangedView, false, false}, false, true, with({S::kRefreshCommand, S::kThumbnailSizeToCache})},
        {{true, kOptionsChangedThumbnailSettings | kOptionsChangedThumbnailSize, false, false}, false, false,
         with({S::kThumbnailSizeToCache, S::kRefreshCommand})},
        // The list's view settings: refreshed and drawn anew, unless the refresh command runs.
        {{true, kOptionsChangedViewSettings, false, false}, false, true, with({S::kViewSettingsRefresh, S::kResetDrawing})},
        {{true, kOptionsChangedViewSettings | kOptionsChangedView, false, false}, false, true,
         with({S::kViewSettingsRefresh, S::kRefreshCommand, S::kThumbnailSizeToCache})},
        {{true, 0, true, false}, false, true, with({S::kRebuildColumns, S::kNotifyColumns})},
        {{true, kOptionsChangedListing, false, false}, false, true, with({S::kNewListing})},
        {{true, 0, false, true}, false, false, with({S::kNewListing})},
    };
    for (const Row& row : rows) {
        std::vector<S> expected = row.steps;
        // Flags 0x40 and 0x2000 are among those that make the frame refresh at the end when
        // nothing refreshed before.
        if ((row.report.flags & kOptionsRefreshingFlags) && !Holds(expected, S::kRefreshCommand))
            expected.push_back(S::kFrameRefresh);
        EXPECT_EQ(OptionsDialogSteps(row.report, row.stopped, row.pictures), expected) << std::hex << row.report.flags;
    }
}

TEST(OptionsHandOver, AListingStoppedForTheDialogIsStartedAgainOnce) {
    for (bool ok : {true, false}) {
        const std::vector<S> steps = OptionsDialogSteps({ok, 0, false, false}, true, true);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), S::kFrameRefresh), 1) << ok;
        EXPECT_EQ(steps.back(), S::kFrameRefresh) << ok;
    }
    // A listing made anew, or the refresh command, starts it already.
    EXPECT_FALSE(Holds(OptionsDialogSteps({true, kOptionsChangedListing, false, false}, true, true), S::kFrameRefresh));
    EXPECT_FALSE(Holds(OptionsDialogSteps({false, 0, true, false}, true, true), S::kFrameRefresh));
    EXPECT_FALSE(Holds(OptionsDialogSteps({true, kOptionsChangedView, false, false}, true, true), S::kFrameRefresh));
}

TEST(OptionsHandOver, PictureStylesAreThoseAThumbnailSizeChanges) {
    for (int style : {0, 4, 5}) EXPECT_TRUE(IsPictureStyle(style)) << style;
    for (int style : {1, 2, 3}) EXPECT_FALSE(IsPictureStyle(style)) << style;
}

}  // namespace
}  // namespace OptionsHandOverTest_cpp
