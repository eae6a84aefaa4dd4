/*
 * Runs the manager's preview passes against a fake dialog, on a clock the tests move themselves,
 * so run times and timers are exact. A test either calls FilterView for one pass, or asks with
 * RequestPreview or UpdatePreview and then plays the timer through FilterImage. The dialog records
 * what source, area and scale it was handed, and the finished picture lands in the canvas's
 * preview. Through the dialog's duringRun hook a test acts in the middle of a run, which is how
 * aborts, waiting commands and requests for the selection are tried.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "Edit/CachedScaledImageFactory.h"
#include "Edit/PreviewStep.h"
#include "EditManagerFakes.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLibTesting/TestImages.h"
#include "Win/MulDiv.h"

namespace EditMgrPreviewTest_cpp {
namespace {
namespace {

constexpr uint32_t kVisible = FilterInfo::kRunVisiblePart, kReduced = FilterInfo::kRunReducedCopy,
                   kAdaptive = FilterInfo::kRunAdaptive, kHighQuality = FilterInfo::kRunHighQualityPass,
                   kDemosaic = FilterInfo::kRunDemosaicPass;

// A manager on the tests' clock with a picture and an open dialog of the given run flags.
struct Previewing : ManagerOverFakes {
    FakeCanvas bar;
    explicit Previewing(uint32_t runFlags, int width = 600, int height = 300, uint32_t flags = 0) {
        // The clock is shared by the whole process, so the destructor has to put the default back;
        // otherwise later tests would go on running on the fake time.
        DeltaTimer::SetClock(&FakeDialog::Clock);
        manager.SetPreviewBarView(&bar);
        manager.SetWorkingImage(testimg::Noise(width, height, 24, 3));
        // Set before the group opens, because the flags must be on the dialog when the manager
        // first sees it. The values are captured by copy, so the function stays valid after the
        // constructor's arguments are gone.
        prepare = [=](FakeDialog& made) { made.runFlags = runFlags, made.flags = flags; };
        EXPECT_EQ(manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
        // The bar starts off the screen, so requests concern the main view alone until a test
        // shows the bar.
        bar.onScreen = 0;
    }
    ~Previewing() { DeltaTimer::SetClock(nullptr); }
    void Zoom(int num, int den) { canvas.num = num, canvas.den = den; }
    // Gives 1 while the timer is set and 0 once it is killed. The fake host just records timers;
    // none fires until a test calls FilterImage.
    int Pending(int timer) const { return int(filterHost.timers.count(timer)); }
};

TEST(EditMgrPreviewTest, TheReductionFactorFollowsTheTimeOfARunAndAZoomChangeResetsIt) {
    struct Row {
        int ms, factor;
    };
    // x = 30 / t below 1/k^2 gives k; 3,000 ms is exactly 0.01, not below it.
    for (const Row& row : {Row{0, 1}, {120, 1}, {121, 2}, {500, 4}, {2999, 9}, {3000, 9}, {3001, 10}}) {
        SCOPED_TRACE(row.ms);
        Previewing bench(kVisible | kReduced | kAdaptive);
        bench.Zoom(1, 4);
        bench.dialog->runMs = row.ms;
        ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 0, 1), 1);
        EXPECT_EQ(bench.manager.GetReductionController().GetStep(), row.factor);
        if (row.factor > 1) {
            // The next pass runs on a copy divided by the factor; a new zoom starts at 1 again.
            bench.dialog->runMs = 10;
            bench.manager.FilterView(&bench.canvas, 1, 0, 1);
            // At zoom 1/4 the 600 wide picture is 150 wide, then divided by the factor with the
            // fraction dropped: 75 for 2, 37 for 4, 16 for 9.
            EXPECT_EQ(bench.dialog->lastSource.cx, 150 / row.factor);
            bench.Zoom(1, 3);
            bench.manager.FilterView(&bench.canvas, 1, 0, 1);
            EXPECT_EQ(bench.manager.GetReductionController().GetStep(), 1);
            EXPECT_EQ(bench.dialog->lastSource.cx, 200);
        }
    }
    // A failed run slower than 30 ms raises the factor by one; a quick failure leaves it.
    Previewing bench(kVisible | kReduced | kAdaptive);
    bench.Zoom(1, 4);
    bench.dialog->failRun = 1;
    bench.dialog->runMs = 31;
    // A small marker picture in the place of an earlier preview, so that a failed pass that
    // replaced or cleared it would show.
    bench.canvas.preview = testimg::Blank(2, 2, 24);
    const CDIBPtr before = bench.canvas.preview;
    EXPECT_EQ(bench.manager.FilterView(&bench.canvas, 1, 0, 1), 0);
    EXPECT_EQ(bench.manager.GetReductionController().GetStep(), 2);
    EXPECT_EQ(bench.canvas.preview.Get(), before.Get()) << "a failed run leaves the previous preview";
    // Exactly 30 ms is not slower than the limit, so the factor stays at the 2 the slow failure
    // left.
    bench.dialog->runMs = 30;
    bench.manager.FilterView(&bench.canvas, 1, 0, 1);
    EXPECT_EQ(bench.manager.GetReductionController().GetStep(), 2);
}

// The size is the zoom's size divided by the factor, with the fraction dropped: 600 x 300 at 1/3
// is 200 x 100, and over 9 it becomes 22 x 11.
TEST(EditMgrPreviewTest, ScaledSourcesHaveTheZoomsSizeOverTheFactor) {
    struct Row {
        int num, den, factor, width, height;
    };
    const Row rows[] = {{1, 3, 1, 200, 100}, {1, 3, 2, 100, 50},  {1, 3, 9, 22, 11},  {2, 3, 1, 400, 200},
                        {2, 3, 2, 200, 100}, {2, 3, 9, 44, 22},   {1, 1, 1, 600, 300}, {1, 1, 2, 300, 150},
                        {1, 1, 9, 66, 33}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.num << "/" << row.den << " factor " << row.factor);
        Previewing bench(kVisible | kReduced | kAdaptive);
        // Sets the factor by hand, so the sizes do not depend on how long a run took.
        bench.manager.ReductionController().step = row.factor;
        // The rectangle goes in with the picture's coordinates and comes back in those of the
        // copy. It has to be set up anew for each call.
        RECT rect{0, 0, 600, 300};
        const CDIBPtr copy = bench.manager.GetScaledSource(rect, row.num, row.den, 1, 0, nullptr);
        ASSERT_FALSE(copy.IsNull());
        EXPECT_EQ(copy->GetWidth(), row.width);
        EXPECT_EQ(copy->GetHeight(), row.height);
        EXPECT_EQ(rect, (RECT{0, 0, row.width, row.height})) << "the right and bottom stay within the copy";
        RECT without{0, 0, 600, 300};
        EXPECT_EQ(bench.manager.GetScaledSource(without, row.num, row.den, 0, 0, nullptr)->GetWidth(),
                  MulDiv(600, row.num, row.den))
            << "without adapting the factor is not applied";
    }
    // A part of the image maps with MulDiv and one more column and row.
    Previewing bench(kVisible | kReduced);
    // At 1/3 the left 90 becomes 30 and the top 30 becomes 10; the right 300 becomes 100 and one
    // more, the bottom 150 becomes 50 and one more. The whole picture above does not get the extra
    // column, as it would lie outside the copy.
    RECT part{90, 30, 300, 150};
    bench.manager.GetScaledSource(part, 1, 3, 0, 0, nullptr);
    EXPECT_EQ(part, (RECT{30, 10, 101, 51}));
}

// The area grows so that the run has neighbours to work with and starts on a whole cell. The rows
// agree with a margin of 3 pixels on each side, rounded outward to twice the cell and cut at the
// picture's sides: with cell 1 the left 41 goes to 38, with cell 2 it goes on to 36, the next
// multiple of 4.
TEST(EditMgrPreviewTest, AreasAlignToTwiceTheDemosaicCellWithinTheImage) {
    struct Row {
        int cell;
        RECT in, aligned;
        // Where the requested corner lies inside the aligned area, for example 41 - 38 = 3; needed
        // to cut the result back to what was asked.
        POINT offset;
    };
    // An image of 101 x 77: neither side is a multiple of the cells.
    const Row rows[] = {
        {1, {0, 0, 10, 10}, {0, 0, 14, 14}, {0, 0}},          // top left: nothing to grow into
        {1, {90, 70, 101, 77}, {86, 66, 101, 77}, {4, 4}},    // bottom right: the image's sides
        {1, {0, 70, 10, 77}, {0, 66, 14, 77}, {0, 4}},        // bottom left
        {1, {95, 0, 101, 9}, {92, 0, 101, 12}, {3, 0}},       // top right
        {1, {41, 21, 50, 30}, {38, 18, 54, 34}, {3, 3}},      // inside, odd corners
        {2, {41, 21, 50, 30}, {36, 16, 56, 36}, {5, 5}},      // inside, multiples of 4
        {2, {90, 70, 101, 77}, {84, 64, 101, 77}, {6, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "cell " << row.cell << " at " << row.in.left << "," << row.in.top);
        Previewing bench(kVisible);
        bench.manager.SetDemosaicSource([] { return 1; }, row.cell, row.cell);
        POINT offset{};
        // The height comes before the width in this call: 77 rows, 101 columns. At the far sides
        // the picture's odd size wins over the alignment.
        EXPECT_EQ(bench.manager.AlignToDemosaicGrid(row.in, 77, 101, &offset), row.aligned);
        EXPECT_EQ(offset.x, row.offset.x);
        EXPECT_EQ(offset.y, row.offset.y);
    }
}

// The grown area is for the run alone. The visible part is 39 pixels wide and high and is filtered
// with one more column and row, so the preview must be 40 x 40 and begin at (41, 21), not at the
// aligned corner (36, 16).
TEST(EditMgrPreviewTest, ADemosaicAlignedPassShowsExactlyTheRequestedArea) {
    Previewing bench(kVisible | kDemosaic);
    bench.manager.SetDemosaicSource([] { return 1; }, 2, 2);
    bench.canvas.visible = {41, 21, 80, 60};
    ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
    EXPECT_EQ(bench.dialog->lastRect, (RECT{36, 16, 84, 64})) << "the run gets the aligned area";
    // The fake filter adds 40 to the working picture by default, so the expected pixels can be
    // made without the manager. An error in the cut would shift the noise and show at once.
    const CDIBPtr expected = FakeDialog::Add(bench.manager.GetWorkingImage(), 40);
    ASSERT_EQ(bench.canvas.preview->GetWidth(), 40);
    ASSERT_EQ(bench.canvas.preview->GetHeight(), 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(testimg::Pixel(bench.canvas.preview, x, y), testimg::Pixel(expected, x + 41, y + 21));
}

// What a timer does when it fires on an idle manager and while a preview runs.
struct TimerRow {
    int timer;
    bool idleKilled;  // an idle manager kills it
    bool busyKilled;  // killed while busy (the host commands: remembered, run after the run)
    bool busyAborts;  // sets the abort request while busy
};
// While a run goes on, 1, 2 and 5 stay set and ask it to stop; 4 and 17 just stay set and wait for
// a later tick; the others are killed. On an idle manager each of them is killed when it fires.
const TimerRow kTimerRows[] = {
    {1, true, false, true},   {2, true, false, true},   {3, true, true, false},   {4, true, false, false},
    {5, true, false, true},   {6, true, true, false},   {7, true, true, false},   {8, true, true, false},
    {9, true, true, false},   {10, true, true, false},  {11, true, true, false},  {12, true, true, false},
    {13, true, true, false},  {14, true, true, false},  {15, true, true, false},  {16, true, true, false},
    {17, true, false, false}, {18, true, true, false},  {19, true, true, false},
};

TEST(EditMgrPreviewTest, EachTimerIdleAndBusy) {
    for (const TimerRow& row : kTimerRows) {
        SCOPED_TRACE(row.timer);
        {
            Previewing idle(kVisible);
            idle.filterHost.SetTimer(row.timer, 10);
            idle.manager.FilterImage(row.timer);
            EXPECT_EQ(idle.Pending(row.timer) == 0, row.idleKilled);
            EXPECT_EQ(idle.manager.GetAbortRequest(), 0);
        }
        Previewing busy(kVisible);
        // The -1 differs from the values the hook can store, so a hook that did not run isn't
        // mistaken for a killed timer or an unset abort request.
        int pendingInside = -1, abortInside = -1, runsInside = -1;
        bool fired = false;
        busy.dialog->duringRun = [&] {
            // Acts in the first run only. Without this a further run, such as one made for a
            // remembered command, would post the timer again from inside itself.
            if (std::exchange(fired, true)) return;
            busy.filterHost.SetTimer(row.timer, 10);
            busy.manager.FilterImage(row.timer);
            pendingInside = busy.Pending(row.timer);
            abortInside = busy.manager.GetAbortRequest();
            runsInside = busy.manager.TimerRuns(row.timer);
        };
        busy.manager.FilterView(&busy.canvas, 1, 1, 1);
        EXPECT_EQ(pendingInside == 0, row.busyKilled);
        EXPECT_EQ(abortInside == 1, row.busyAborts);
        // The host commands are timers 6 to 18 without 17, the geometry timer. They must neither
        // run inside the pass nor get lost when their timer is killed.
        if (row.timer >= 6 && row.timer <= 18 && row.timer != 17) {
            EXPECT_EQ(runsInside, 0) << "a host command waits for the run";
            busy.manager.FilterImage(CEditMgr::kTimerOutline);  // any later tick of the idle manager
            EXPECT_EQ(busy.manager.TimerRuns(row.timer), 1) << "and then runs once";
        }
    }
}

TEST(EditMgrPreviewTest, TheGeometryTimerWaitsForTheDevelopedImageAndTheOutlineComesBack) {
    Previewing bench(kVisible);
    // Puts the manager in the state it has while a developed image is being made, without making
    // one.
    bench.manager.SetDevelopImageReady(0);
    bench.filterHost.SetTimer(CEditMgr::kTimerGeometry, 10);
    bench.manager.FilterImage(CEditMgr::kTimerGeometry);
    EXPECT_EQ(bench.Pending(CEditMgr::kTimerGeometry), 1) << "waits while GetDevelopedImage runs";
    bench.manager.SetDevelopImageReady(1);
    bench.manager.FilterImage(CEditMgr::kTimerGeometry);
    EXPECT_EQ(bench.Pending(CEditMgr::kTimerGeometry), 0);

    bench.canvas.outline = 1;
    int outlineDuringRun = -1;
    bench.dialog->duringRun = [&] { outlineDuringRun = bench.canvas.outline; };
    bench.manager.FilterView(&bench.canvas, 1, 1, 1);
    EXPECT_EQ(outlineDuringRun, 0) << "the outline is off while the pass runs";
    // The pass does not show the outline again itself; it sets a timer for 300, and the outline
    // returns when that one fires.
    EXPECT_EQ(bench.filterHost.timers[CEditMgr::kTimerOutline], 300);
    bench.manager.FilterImage(CEditMgr::kTimerOutline);
    EXPECT_EQ(bench.canvas.outline, 1);
    EXPECT_EQ(bench.Pending(CEditMgr::kTimerOutline), 0);
}

// A timer is set when at least one shown view needs a new run, and the two flags say which. A view
// can be served from its cache only if it was filtered before with the same settings and the
// visible part lies within the filtered area. The clear option takes effect only when a run is
// needed, so a preview that can still be used does not vanish.
TEST(EditMgrPreviewTest, RequestPreviewAsksForRunsTheCachesCannotServe) {
    struct Row {
        const char* name;
        // filteredBefore counts the views that have had a pass: 0 none, 1 the main view, 2 the bar
        // as well.
        int barShown, filteredBefore, changeSettings, scroll, restart, clear;
        int timer1, mainWants, barWants, previewCleared;
    };
    const Row rows[] = {
        {"nothing filtered yet", 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
        {"main cache hit, bar hidden", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"main cache hit, restart", 0, 1, 0, 0, 1, 0, 1, 1, 0, 0},
        {"new settings", 0, 1, 1, 0, 0, 0, 1, 1, 0, 0},
        {"scrolled out of the area", 0, 1, 0, 1, 0, 0, 1, 1, 0, 0},
        {"main hit, bar shown and never filtered", 1, 1, 0, 0, 0, 0, 1, 0, 1, 0},
        {"both filtered", 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
        {"clear with new settings", 1, 2, 1, 0, 0, 1, 1, 1, 1, 1},
        {"clear while the caches serve", 1, 2, 0, 0, 0, 1, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Previewing bench(kVisible, 600, 300, FilterInfo::kPreviewBarToo);
        bench.canvas.visible = {0, 0, 200, 100};
        bench.bar.visible = {0, 0, 100, 50};
        if (row.filteredBefore >= 1) {
            ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
        }
        if (row.filteredBefore >= 2) {
            ASSERT_EQ(bench.manager.FilterView(&bench.bar, 1, 1, 1), 1);
        }
        bench.bar.onScreen = row.barShown;
        if (row.changeSettings) bench.dialog->settings = L"delta=41";
        // The earlier pass covered columns 0 to 200 or one more, and this part starts at 300, so
        // nothing of it is in the cache.
        if (row.scroll) bench.canvas.visible = {300, 100, 500, 200};
        // The passes above may have left timers behind; clearing them makes any timer found below
        // the work of this one request.
        bench.filterHost.timers.clear();
        bench.manager.RequestPreview(1, 1, row.clear, row.restart);
        EXPECT_EQ(bench.Pending(CEditMgr::kTimerPreview), row.timer1);
        if (row.timer1) {
            EXPECT_EQ(bench.manager.GetMainWantsFiltering(), row.mainWants);
            EXPECT_EQ(bench.manager.GetBarWantsFiltering(), row.barWants);
        }
        // The preview is missing for two reasons: the request cleared it, or no pass has yet made
        // one.
        EXPECT_EQ(bench.canvas.preview.IsNull(), row.previewCleared == 1 || row.filteredBefore == 0);
    }
    // Blend options changed alone: timer 5, which re-blends the kept result without a run.
    Previewing bench(kVisible);
    bench.canvas.visible = {0, 0, 200, 100};
    bench.manager.FilterView(&bench.canvas, 1, 1, 1);
    // The opacity is not part of the filter's settings, so the unblended result remains valid and
    // just the blending has to be done again. The unchanged run count with a second preview shown
    // proves that.
    bench.manager.SetOpacity(40);
    bench.filterHost.timers.clear();
    bench.manager.RequestPreview(1, 1, 0, 0);
    EXPECT_EQ(bench.Pending(CEditMgr::kTimerPreview), 0);
    EXPECT_EQ(bench.Pending(CEditMgr::kTimerBlendPreview), 1);
    const int runs = bench.dialog->runs;
    bench.manager.FilterImage(CEditMgr::kTimerBlendPreview);
    EXPECT_EQ(bench.dialog->runs, runs) << "the developed result stands in for the run";
    EXPECT_EQ(bench.canvas.previews, 2);
}

// The visible part and the dialog's settings stay the same in each row, so by those alone the
// cached preview would still serve. The change itself has to make it void.
TEST(EditMgrPreviewTest, ANewPictureOrSelectionIsFilteredAgainWhateverTheCachesSay) {
    struct Row {
        const char* name;
        std::function<void(Previewing&)> change;
    };
    const Row rows[] = {
        {"a new picture of the same size",
         [](Previewing& b) { b.manager.SetWorkingImage(testimg::Noise(600, 300, 24, 9)); }},
        {"a new selection", [](Previewing& b) {
             // The mask has the picture's size, and the flag tells the manager to take just the
             // mask from the record and leave the picture alone.
             ImageRecord record;
             record.mask = GetDIBManager()->CreateGrayDIB(600, 300);
             record.flags = ImageRecord::kMaskOnly;
             b.manager.SetImage(record);
         }},
        {"the preview cleared", [](Previewing& b) { b.manager.ClearViewOverlay(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Previewing bench(kVisible);
        bench.canvas.visible = {0, 0, 200, 100};
        ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
        row.change(bench);
        // Removes any timer the change itself may have set, so the check concerns the request that
        // follows.
        bench.filterHost.timers.clear();
        bench.manager.RequestPreview(1, 1, 0, 0);
        EXPECT_EQ(bench.Pending(CEditMgr::kTimerPreview), 1);
    }
}

TEST(EditMgrPreviewTest, TheApplyButtonFollowsTheDialogsChangesUnlessTheDialogManagesIt) {
    struct Row {
        int changes, manages, apply;
    };
    for (const Row& row : {Row{1, 0, 1}, Row{0, 0, 0}, Row{1, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << "changes " << row.changes << " manages " << row.manages);
        Previewing bench(kVisible);
        bench.dialog->changes = row.changes;
        bench.dialog->managesApply = row.manages;
        // Neither 0 nor 1, so the third row can show that the manager did not touch the button at
        // all.
        bench.filterHost.apply = -1;
        bench.manager.RequestPreview(1, 1, 0, 0);
        EXPECT_EQ(bench.filterHost.apply, row.apply);
    }
}

// A basic pass comes first and better ones follow it. The laps list the stages in order, so they
// show which were reached, which was cancelled and whether messages were pumped between them; in
// the rows with mode 2 they are not.
TEST(EditMgrPreviewTest, StagedPassesRefineAndCountTheirLaps) {
    struct Row {
        const char* name;
        uint32_t runFlags;
        int quality, failHighQuality, demosaic;
        // Compared literally, so the two spaces in the high quality names and the spaces after the
        // demosaic one count.
        std::vector<std::wstring> laps;
        int basicQuality, lastQuality;
    };
    const Row rows[] = {
        {"high quality after basic", kVisible | kHighQuality, 3, 0, 0,
         {L"Basic Quality", L"Pump Messages", L"High  Quality"}, 0, 1},
        {"cancelled in mode 1", kVisible | kHighQuality, 1, 1, 0,
         {L"Basic Quality", L"Pump Messages", L"High  Quality (CANCELLED)"}, 0, 1},
        {"cancelled in mode 2: no cancelled lap, no pumping", kVisible | kHighQuality, 2, 1, 0,
         {L"Basic Quality", L"High  Quality"}, 0, 1},
        {"demosaic pass in mode 2", kVisible | kHighQuality | kDemosaic, 2, 0, 1,
         {L"Basic Quality", L"High  Quality", L"Demosaiked   "}, 0, 1},
        {"adaptive at factor 1: no second pass", kVisible | kAdaptive, 3, 0, 0, {L"Basic Quality"}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Previewing bench(row.runFlags);
        bench.dialog->qualityMode = row.quality;
        if (row.demosaic) bench.manager.SetDemosaicSource([] { return 1; }, 1, 1);
        std::vector<int> qualities, demosaicFlags;
        bench.dialog->duringRun = [&] {
            qualities.push_back(bench.dialog->lastQuality);
            demosaicFlags.push_back(bench.manager.IsDemosaicPass());
            // Set anew in each run: the basic pass succeeds, the second one fails if the row asks
            // for it, and a later run would succeed again.
            bench.dialog->failRun = row.failHighQuality && qualities.size() == 2;
        };
        bench.manager.UpdatePreview(1);
        bench.manager.FilterImage(CEditMgr::kTimerPreview);
        EXPECT_EQ(bench.manager.GetPassLaps(), row.laps);
        ASSERT_FALSE(qualities.empty());
        EXPECT_EQ(qualities.front(), row.basicQuality);
        EXPECT_EQ(qualities.back(), row.lastQuality);
        // Asked from inside the run, since the flag describes the pass that is going on. The last
        // entry belongs to the last stage the row reached.
        EXPECT_EQ(demosaicFlags.back(), row.demosaic);
    }
}

// A setting changed in mid-run makes that run's result useless. It must be dropped and not shown,
// and the request made from inside the run must outlive it, so that the next tick filters with the
// new value.
TEST(EditMgrPreviewTest, AChangeDuringARunStopsItAndTheNextPreviewShowsTheLastSetting) {
    Previewing bench(kVisible);
    bench.dialog->duringRun = [&] {
        bench.dialog->delta = 7;  // the slider moved while the run went on
        bench.manager.UpdatePreview(0);
    };
    bench.manager.UpdatePreview(1);
    bench.manager.FilterImage(CEditMgr::kTimerPreview);
    EXPECT_TRUE(bench.canvas.preview.IsNull()) << "the stopped run shows nothing";
    EXPECT_EQ(bench.Pending(CEditMgr::kTimerPreview), 1) << "the new setting is scheduled";
    // With the hook still in place the second run would be stopped in the same way and no preview
    // would ever appear.
    bench.dialog->duringRun = nullptr;
    bench.manager.FilterImage(CEditMgr::kTimerPreview);
    ASSERT_FALSE(bench.canvas.preview.IsNull());
    EXPECT_TRUE(testimg::SamePixels(bench.canvas.preview, FakeDialog::Add(bench.manager.GetWorkingImage(), 7)));
    // The host's progress answer 0 stops a run too.
    bench.host.progressAnswer = 0;
    bench.dialog->runMs = 200;
    // New settings, so the cached preview can't serve and a run really starts for the host's
    // answer to stop.
    bench.dialog->settings = L"other";
    bench.manager.UpdatePreview(1);
    const CDIBPtr before = bench.canvas.preview;
    bench.manager.FilterImage(CEditMgr::kTimerPreview);
    EXPECT_EQ(bench.canvas.preview.Get(), before.Get());
    EXPECT_GT(bench.host.progressReports, 0);
}

TEST(EditMgrPreviewTest, APostedCommandStopsARunningPreviewAtOnce) {
    Previewing bench(kVisible);
    // Posted inside the run, the command asks it to stop. The pass returns 0 and the command
    // itself waits for the tick below.
    bench.dialog->duringRun = [&] { bench.manager.PostNext(); };
    EXPECT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 0) << "stopped at its first progress call";
    bench.dialog->duringRun = nullptr;
    bench.manager.FilterImage(CEditMgr::kTimerNext);
    EXPECT_EQ(bench.manager.TimerRuns(CEditMgr::kTimerNext), 1);
    // If the abort request stayed set after the command had run, this pass would stop at its first
    // progress call too.
    EXPECT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1) << "the flag went with the command";
}

TEST(EditMgrPreviewTest, AZoomedOutPreviewIsDrawnAtTheCopysScale) {
    Previewing bench(kVisible | kReduced);
    bench.Zoom(1, 3);
    // At 1/3 the left 60 becomes 20 and the right 600 becomes 200, the copy's full width, so the
    // run gets 180 columns.
    bench.canvas.visible = {60, 30, 600, 300};
    ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
    EXPECT_EQ(bench.dialog->lastSource.cx, 180) << "the visible part of the 200 x 100 copy";
    EXPECT_EQ(bench.dialog->lastNum, 1);
    EXPECT_EQ(bench.dialog->lastDen, 3);
    EXPECT_EQ(bench.canvas.placement, (FakeCanvas::Placement{0, 0, 1, 3}));
    bench.Zoom(2, 1);
    bench.canvas.visible = {0, 0, 300, 150};
    ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
    EXPECT_EQ(bench.dialog->lastNum, 1) << "zoomed in, the run is at 1/1";
    EXPECT_EQ(bench.canvas.placement, (FakeCanvas::Placement{1, 1, 1, 1}));
}

// A selection ellipse that reaches over the visible part's left edge.
CDIBPtr Ellipse(int width, int height) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = mask->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            const double dx = (x - 20) / 18.0, dy = (y - height / 2) / 15.0;
            row[x] = dx * dx + dy * dy <= 1 ? 255 : 0;
        }
    }
    return mask;
}

// With feathering, the mask near the visible part's edge depends on the selection beyond it, here
// on columns 2 to 11. A preview that blurred just the visible piece would differ from the commit
// along that edge, so the two are compared pixel by pixel.
TEST(EditMgrPreviewTest, APreviewThroughAFeatheredSelectionEqualsTheCommitOverTheVisiblePart) {
    struct Row {
        int mode, opacity, feather;
    };
    const RECT visible{12, 6, 56, 40};
    for (const Row& row : {Row{0, 100, 4}, Row{0, 40, 4}, Row{2, 100, 4}, Row{2, 40, 0}, Row{0, 40, 0}}) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " opacity " << row.opacity << " feather "
                                        << row.feather);
        Previewing bench(kVisible, 64, 48);
        ImageRecord record;
        record.image = bench.manager.GetWorkingImage();
        record.mask = Ellipse(64, 48);
        record.flags = ImageRecord::kMaskOnly;
        bench.manager.SetImage(record);
        bench.manager.SetBlendMode(row.mode);
        bench.manager.SetOpacity(row.opacity);
        bench.manager.SetFeatherRadius(row.feather);
        bench.canvas.visible = visible;
        // The preview has to be made first, because the commit replaces the working picture;
        // previewed afterwards, it would filter the result a second time.
        ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
        const CDIBPtr preview = bench.canvas.preview;
        ASSERT_EQ(bench.manager.ApplyFilter(1), 1);
        const CDIBPtr committed = bench.manager.GetWorkingImage();
        // The preview covers the visible part and one more column and row.
        ASSERT_EQ(preview->GetWidth(), 45);
        ASSERT_EQ(preview->GetHeight(), 35);
        int differing = 0;
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 45; ++x)
                differing += testimg::Pixel(preview, x, y) != testimg::Pixel(committed, x + 12, y + 6);
        EXPECT_EQ(differing, 0);
    }
    // Normal blending at full opacity without a selection shows the filter's result itself.
    Previewing bench(kVisible, 64, 48);
    ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
    // With nothing to blend, the canvas gets the very picture the dialog made and no copy.
    EXPECT_EQ(bench.canvas.preview.Get(), bench.dialog->lastResult.Get());
}

// One feathered mask can't fit both views: at 1/2 the copy is 32 wide, at 1/4 it is 16. Going from
// the main view to the bar and back has to make the mask anew each time, and the third pass must
// equal the first.
TEST(EditMgrPreviewTest, TheMainViewAndTheBarFeatherTheSelectionEachAtTheirOwnSize) {
    Previewing bench(kVisible | kReduced, 64, 48, FilterInfo::kPreviewBarToo);
    ImageRecord record;
    record.mask = Ellipse(64, 48);
    record.flags = ImageRecord::kMaskOnly;
    bench.manager.SetImage(record);
    bench.manager.SetFeatherRadius(4);
    bench.Zoom(1, 2);
    bench.bar.num = 1, bench.bar.den = 4, bench.bar.onScreen = 1, bench.bar.visible = {0, 0, 64, 48};
    ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
    const CDIBPtr first = bench.canvas.preview;
    EXPECT_EQ(first->GetWidth(), 32);
    ASSERT_EQ(bench.manager.FilterView(&bench.bar, 1, 1, 1), 1) << "the main view's feathered mask does not fit";
    EXPECT_EQ(bench.bar.preview->GetWidth(), 16);
    ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
    EXPECT_TRUE(testimg::SamePixels(bench.canvas.preview, first)) << "feathered again, not left unfeathered";
    EXPECT_FALSE(testimg::SamePixels(first, FakeDialog::Add(bench.manager.GetScaledImageFactory()->GetEntries().back().image, 40)))
        << "the selection limits the filter";
}

// A host whose progress display is cancelled after its first report, on a clock that moves 10 ms
// at every reading (so every progress call reports).
struct CancellingHost : FakeEditHost {
    // The first report is answered with 1, so the work goes on, and later ones with 0. That puts
    // the stop after the filter's run, in the feathering that follows.
    int StepProgress(int, int) override { return ++progressReports > 1 ? 0 : 1; }
    static int64_t Ticking() {
        FakeDialog::Advance(10);
        return FakeDialog::Clock();
    }
};

TEST(EditMgrPreviewTest, AStoppedFeatheringEndsThePassWithThePreviousPreview) {
    Previewing bench(kVisible, 64, 48);
    CancellingHost host;
    // Initialized again so that the manager reports to the cancelling host, while it keeps the
    // bench's canvas, panel and filter host.
    bench.manager.Initialize(&bench.canvas, &bench.panel, &bench.filterHost, &host, 0, nullptr);
    ImageRecord record;
    record.mask = Ellipse(64, 48);
    record.flags = ImageRecord::kMaskOnly;
    bench.manager.SetImage(record);
    bench.manager.SetFeatherRadius(3);
    bench.canvas.preview = testimg::Blank(2, 2, 24);
    const CDIBPtr before = bench.canvas.preview;
    // Switched on just for this pass and off right after it, as each reading moves the time on by
    // 10 ms and would disturb anything else that is timed.
    DeltaTimer::SetClock(&CancellingHost::Ticking);
    EXPECT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 0);
    DeltaTimer::SetClock(&FakeDialog::Clock);
    EXPECT_EQ(bench.dialog->runs, 1) << "the filter itself ran to its end";
    EXPECT_GT(host.progressReports, 1) << "the feathering was stopped";
    EXPECT_EQ(bench.canvas.preview.Get(), before.Get());
    // A half-done blur kept here could be taken for the finished mask by the next pass.
    EXPECT_EQ(bench.manager.GetFeatheredMask(), nullptr) << "nothing kept of the stopped blur";
    EXPECT_FALSE(bench.manager.IsBusy());
}

TEST(EditMgrPreviewTest, AFailedScaleIsTriedAgainByTheNextPass) {
    Previewing bench(kVisible | kReduced);
    bench.Zoom(1, 2);
    int attempts = 0;
    // The manager hands out its factory as const; the cast lets the test put in a maker that
    // counts its calls and fails each time.
    const_cast<CCachedScaledImageFactory*>(bench.manager.GetScaledImageFactory())
        ->SetMaker([&](const CDIBPtr&, int, int, int, int, int32_t* converted) {
            *converted = 0;
            ++attempts;
            return CDIBPtr();
        });
    bench.canvas.preview = testimg::Blank(2, 2, 24);
    const CDIBPtr before = bench.canvas.preview;
    EXPECT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 0);
    EXPECT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 0);
    // Two passes, two attempts: the failure isn't remembered as a cached result, so a lack that
    // was temporary does not block later previews.
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(bench.canvas.preview.Get(), before.Get());
    EXPECT_EQ(bench.manager.IsBusy(), false);
}

}  // namespace

// The previews come from averaged reduced copies once the manager keeps them: the main view and
// the bar draw reduced pictures averaged too, from the first working image on.
TEST(EditMgrPreviewTest, TheViewsDrawReducedPicturesAveragedOnceTheManagerKeepsReducedCopies) {
    // Both views are known to the manager before the first picture comes, and that picture
    // switches the averaged drawing on for the two of them.
    ManagerOverFakes bench;
    FakeCanvas bar;
    bench.manager.SetPreviewBarView(&bar);
    EXPECT_EQ(bench.canvas.scaledDrawing, 0);
    EXPECT_EQ(bar.scaledDrawing, 0);
    bench.manager.SetWorkingImage(testimg::Noise(40, 30, 24, 3));
    EXPECT_EQ(bench.canvas.scaledDrawing, 1);
    EXPECT_EQ(bar.scaledDrawing, 1);
    ASSERT_NE(bench.manager.GetScaledImageFactory(), nullptr);
}

// A page that fills the selection asks for it during its run and gets it over the very source it
// was handed: the whole picture when applied, the reduced copy of a zoomed-out preview, the visible
// part of a preview that runs on it; outside a run over the working picture. Nothing without a
// selection or with its use switched off.
TEST(EditMgrPreviewTest, TheSelectionForARunMatchesTheSourceTheRunWasHanded) {
    struct Row {
        const char* name;
        uint32_t runFlags;
        int num, den;
        RECT visible;
        bool commit;
        SIZE size;
        POINT inside, outside;  // in the run's source
    };
    const Row rows[] = {
        {"applied", kVisible, 1, 1, {12, 6, 56, 40}, true, {64, 48}, {20, 24}, {50, 24}},
        {"reduced preview", kReduced, 1, 2, {}, false, {32, 24}, {10, 12}, {25, 12}},
        {"visible part", kVisible, 1, 1, {12, 6, 56, 40}, false, {45, 35}, {8, 18}, {38, 18}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Previewing bench(row.runFlags, 64, 48);
        ImageRecord record;
        record.image = bench.manager.GetWorkingImage();
        record.mask = Ellipse(64, 48);
        record.flags = ImageRecord::kMaskOnly;
        bench.manager.SetImage(record);
        bench.Zoom(row.num, row.den);
        bench.canvas.visible = row.visible;
        CDIBPtr seen;
        SIZE source{};
        // The selection is asked for inside the run, because that is when the source is the run's;
        // the source's size is noted at the same moment for comparison.
        bench.dialog->duringRun = [&] {
            bench.manager.GetSelectionForRun(&seen);
            source = bench.dialog->lastSource;
        };
        if (row.commit)
            ASSERT_EQ(bench.manager.ApplyFilter(1), 1);
        else
            ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
        ASSERT_FALSE(seen.IsNull());
        EXPECT_EQ(seen->GetBitCount(), 8);
        EXPECT_EQ(seen->GetSize(), row.size);
        EXPECT_EQ(source, row.size) << "the size of the source the run was handed";
        EXPECT_NE(seen->GetScanLine(row.inside.y)[row.inside.x], 0);
        EXPECT_EQ(seen->GetScanLine(row.outside.y)[row.outside.x], 0);
        // Outside a run: over the working picture.
        bench.manager.GetSelectionForRun(&seen);
        ASSERT_FALSE(seen.IsNull());
        EXPECT_EQ(seen->GetSize(), (SIZE{64, 48}));
        // Its use switched off, there is none.
        bench.manager.SetUseSelection(0);
        bench.manager.GetSelectionForRun(&seen);
        EXPECT_TRUE(seen.IsNull());
    }
    Previewing bench(kVisible, 64, 48);
    // Starts with a picture in it, so the check shows that the call empties the caller's pointer
    // and does not just leave it alone.
    CDIBPtr seen = testimg::Blank(4, 4, 8);
    bench.manager.GetSelectionForRun(&seen);
    EXPECT_TRUE(seen.IsNull()) << "no selection";
}

// A host that keeps the selection itself tells of a new one: the open dialog's preview is made
// again when it read the selection, and left alone when it never did.
TEST(EditMgrPreviewTest, ANewSelectionRendersAgainOnlyADialogThatReadIt) {
    for (bool reads : {false, true}) {
        SCOPED_TRACE(reads);
        Previewing bench(kVisible, 64, 48);
        // Asking for the selection during the run is what marks the dialog as one that depends on
        // it; the answer itself is thrown away.
        if (reads) bench.dialog->duringRun = [&] {
            CDIBPtr seen;
            bench.manager.GetSelectionForRun(&seen);
        };
        ASSERT_EQ(bench.manager.FilterView(&bench.canvas, 1, 1, 1), 1);
        // Clears what the first pass set, so a preview timer found below can only come from
        // SelectionChanged.
        bench.filterHost.timers.clear();
        bench.manager.SelectionChanged();
        EXPECT_EQ(bench.Pending(CEditMgr::kTimerPreview), reads ? 1 : 0);
    }
}

}  // namespace
}  // namespace EditMgrPreviewTest_cpp
