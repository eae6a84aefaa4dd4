// The automatic advance over a list stand-in: its steps, pages, waiting and read-ahead.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "FakeDocument.h"
#include "Viewer/AutoAdvance.h"

namespace AutoAdvanceTest_cpp {
namespace {
namespace {

// Plays the item list and the timer for the advance. Tests set its inputs through the public
// fields and read the recorded calls from the vectors and counters; no real timer runs, so each
// test calls the steps itself.
class FakeList : public IAutoAdvanceHost {
public:
    // Keeps a reference, so the documents must outlive the list.
    explicit FakeList(ViewerDocuments& documents) : docs(documents) {}
    AutoAdvanceSettings AdvanceSettings() const override { return settings; }
    bool StartAdvanceTimer(int periodMs) override {
        // With timerWorks false the start is refused and the timer stays unarmed, yet the
        // requested period is still recorded below.
        timerArmed = timerWorks;
        lastPeriod = periodMs;
        return timerWorks;
    }
    void StopAdvanceTimer() override { timerArmed = false; }
    int ItemCount() const override { return count; }
    int CurrentIndex() const override { return current; }
    bool IsEditMode() const override { return editMode; }
    bool IsPlugInViewShown() const override { return false; }
    bool IsShownImageDecoding() const override { return shownDecoding; }
    int PlugInViewIndex() const override { return plugInIndex; }
    void SelectPage(int page) override {
        // The cast holds because the documents these tests put into docs are FakeDocument objects.
        if (auto* shown = static_cast<FakeDocument*>(docs.m_pImage)) shown->page = page;
        // Recorded counting from one: page index 0 appears as 1.
        pagesShown.push_back(page + 1);
    }
    void ShowItemAt(int index) override {
        // Moves the index and records it, but neither changes the shown document nor reports the
        // end of the show; a test that needs that calls OnItemShown itself.
        current = index;
        itemsShown.push_back(index);
    }
    void EnsureRandomOrder() override {
        // An existing order is kept and not counted in rebuilds.
        if (order.empty()) RebuildRandomOrder();
    }
    void RebuildRandomOrder() override {
        ++rebuilds;
        order.clear();
        // Descending rather than random, so that results can be predicted: five items give 4 3 2 1
        // 0, and item 0 is at the last step.
        for (int i = count - 1; i >= 0; --i) order.push_back(i);
    }
    int RandomStepCount() const override { return int(order.size()); }
    int RandomStepOf(int index) const override {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == index) return int(i);
        // The item is not in the order, for instance before any order was built.
        return -1;
    }
    // An out-of-range step throws here, which fails the test instead of reading past the order.
    int RandomItemAt(int step) const override { return order.at(size_t(step)); }
    IViewerDocument* OpenReadAheadDocument(int index) override {
        // Every opening is recorded, so a test can tell a reused document from one opened again.
        opened.push_back(index);
        // The documents object takes ownership and a bare pointer goes back. The fake file takes
        // three decode steps.
        return docs.Adopt(std::make_unique<FakeDocument>(L"/pictures/" + std::to_wstring(index) + L".jpg", 3));
    }
    BackgroundDecodeFacts DecodeFacts(IViewerDocument&) const override { return {}; }

    ViewerDocuments& docs;
    AutoAdvanceSettings settings;
    int count = 5, current = 0, plugInIndex = -1;
    bool editMode = false, timerWorks = true, timerArmed = false, shownDecoding = false;
    int lastPeriod = 0, rebuilds = 0;
    std::vector<int> order, pagesShown, itemsShown, opened;
};

// ComputeTarget as a table: (direction, wrap) -> target, with the calls recorded.
struct Targets {
    std::map<std::pair<int, bool>, int> table;
    // The questions in the order they came; a test clears it to look at one step alone.
    std::vector<std::pair<int, bool>> asked;
    std::function<int(int, bool)> Function() {
        // The lambda holds this object's address, so Targets must outlive the advance that
        // received the function. Later changes to the table take effect at once.
        return [this](int direction, bool wrap) {
            asked.emplace_back(direction, wrap);
            const auto it = table.find({direction, wrap});
            // A pair missing from the table answers item 0, so a test must enter each pair whose
            // target matters to it.
            return it == table.end() ? 0 : it->second;
        };
    }
};

// Member order matters: each member is built from those above it and destroyed before them, so the
// advance goes first and the frame last.
struct Advance : ::testing::Test {
    FakeFrame frame;
    FinishQueue reports;
    ViewerDocuments docs{frame, reports.Sink()};
    FakeList list{docs};
    Targets targets;
    AutoAdvance advance{list, docs, targets.Function()};

    FakeDocument* Show(int pages = 1) {
        auto owned = std::make_unique<FakeDocument>(L"/pictures/shown.jpg", 2);
        // Marked as decoded before it is shown, since the read-ahead worker is not started while
        // the shown image is undecoded.
        FakeDocument* document = Decoded(owned.get());
        document->pages = pages;
        docs.SetShownDocument(docs.Adopt(std::move(owned)));
        // The documents object owns it now; the pointer is for the test to adjust the fake.
        return document;
    }
};

TEST_F(Advance, OneItemWithThreePagesCycles) {
    list.count = 1;
    Show(3);
    ASSERT_TRUE(advance.CanToggle());
    advance.Toggle();
    ASSERT_TRUE(advance.IsRunning());
    // Starting at page index 0, the four steps show pages 2, 3, 1 and 2; the third one wraps round
    // to the first page without leaving the item.
    for (int i = 0; i < 4; ++i) advance.AutoAdvanceStep();
    EXPECT_EQ(list.pagesShown, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_TRUE(list.itemsShown.empty());
    EXPECT_TRUE(list.timerArmed);
    EXPECT_EQ(list.lastPeriod, 2000);
}

// The checks build on each other: every block changes one condition from the state the block
// before it left.
TEST_F(Advance, ToggleRules) {
    list.count = 1;
    Show(1);
    EXPECT_FALSE(advance.CanToggle());  // a single one-page image
    advance.Toggle();
    EXPECT_FALSE(advance.IsRunning());
    list.count = 2;
    EXPECT_TRUE(advance.CanToggle());
    list.editMode = true;
    advance.Toggle();
    EXPECT_FALSE(advance.IsRunning());  // ignored in edit mode
    list.editMode = false;
    list.timerWorks = false;
    advance.Toggle();
    EXPECT_FALSE(advance.IsRunning());  // no timer, no start
    list.timerWorks = true;
    advance.Toggle();
    EXPECT_TRUE(advance.IsRunning());
    advance.Toggle();
    EXPECT_FALSE(advance.IsRunning());
    EXPECT_FALSE(list.timerArmed);
}

TEST_F(Advance, ForwardWithoutWrapAtTheEndReadsAheadTheOneBefore) {
    list.settings.wrap = false;
    list.current = 4;
    // The target equals the current item, so there is nothing ahead to load; the item before it,
    // 3, is expected instead.
    targets.table[{0, false}] = 4;  // stays on the last item
    Show();
    advance.StartAutoAdvance();
    EXPECT_EQ(list.opened, std::vector<int>{3});
    EXPECT_EQ(docs.m_nReadAheadIndex, 3);
    // The same without the end rule: backward at 0 takes 1.
    list.settings.sequenceMode = 1;
    list.current = 0;
    targets.table[{1, false}] = 0;
    advance.StartAutoAdvance();
    EXPECT_EQ(docs.m_nReadAheadIndex, 1);
    docs.StopBackgroundDecode();
}

TEST_F(Advance, ReadAheadSkipsThePlugInItemAndEditMode) {
    targets.table[{0, true}] = 2;
    Show();
    // The item the advance would go to is the one the plug-in view shows, so no document is opened
    // for it.
    list.plugInIndex = 2;
    advance.ReadAhead();
    EXPECT_TRUE(list.opened.empty());
    EXPECT_EQ(docs.m_pReadAheadImage, nullptr);
    list.plugInIndex = -1;
    list.editMode = true;
    advance.ReadAhead();
    EXPECT_TRUE(list.opened.empty());
    list.editMode = false;
    // With a single item there is no other item to read ahead.
    list.count = 1;
    advance.ReadAhead();
    EXPECT_TRUE(list.opened.empty());
}

// The same situation with both values of the setting. Without waiting, the step shows item 1
// although it is still being decoded; with waiting, it shows nothing and stops the timer until the
// read-ahead reports success.
TEST_F(Advance, WaitingForTheReadAhead) {
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait);
        list.settings.waitForReady = wait;
        list.current = 0;
        list.itemsShown.clear();
        targets.table[{0, true}] = 1;
        Show();
        advance.StartAutoAdvance();
        // StartAutoAdvance has already filled the read-ahead slot; the cast recovers the fake so
        // that its decoding can be held.
        auto* next = static_cast<FakeDocument*>(docs.m_pReadAheadImage);
        ASSERT_NE(next, nullptr);
        // Held mid-decode so that the step finds it still decoding.
        docs.StopBackgroundDecode();
        next->decoded = false;  // whatever the first run managed
        next->holdSteps = true;
        next->stepStarted = false;
        docs.StartBackgroundDecode();
        // Without this the step below could run before the worker has begun, and the outcome would
        // depend on thread timing.
        WaitUntilStepping(*next);
        advance.AutoAdvanceStep();
        EXPECT_EQ(advance.IsWaiting(), wait);
        EXPECT_EQ(list.itemsShown.empty(), wait);
        if (wait) {
            EXPECT_FALSE(list.timerArmed);
            advance.OnNextImageReady(false);  // a zero payload does not advance
            EXPECT_TRUE(list.itemsShown.empty());
            // The held step has to be let go before the wait for the report, which would otherwise
            // never end.
            next->Release();
            const uint64_t run = docs.Worker().CurrentRun();
            const int result = reports.WaitFor(run);
            EXPECT_EQ(result, 1);
            // The test passes the report on as the frame would: first to the documents, then to
            // the advance.
            docs.OnWorkerFinished(run);
            advance.OnNextImageReady(result != 0);
            EXPECT_FALSE(advance.IsWaiting());
            EXPECT_EQ(list.itemsShown, std::vector<int>{1});
        } else {
            // Released before the stop, because stopping joins the worker and a held step would
            // keep the join waiting.
            next->Release();
            docs.StopBackgroundDecode();
        }
        advance.StopAutoAdvance();
    }
}

// The host's timer fires once: a step that must wait starts it again, or the advance stalls.
TEST_F(Advance, PauseAndAShownImageStillDecodingKeepTheTimerArmed) {
    Show();
    targets.table[{0, true}] = 1;
    advance.StartAutoAdvance();
    // Ends the read-ahead started above, so that the steps below depend on the pause and on the
    // shown image alone.
    docs.StopBackgroundDecode();
    advance.m_bAdvancePaused = true;
    list.timerArmed = false;  // it fired
    advance.AutoAdvanceStep();
    EXPECT_TRUE(list.timerArmed);
    EXPECT_TRUE(list.itemsShown.empty());
    advance.m_bAdvancePaused = false;
    list.shownDecoding = true;
    list.timerArmed = false;
    advance.AutoAdvanceStep();
    EXPECT_TRUE(list.timerArmed);
    EXPECT_TRUE(list.itemsShown.empty());
    list.shownDecoding = false;
    advance.m_bAdvancePaused = false;
    advance.AutoAdvanceStep();
    EXPECT_EQ(list.itemsShown, std::vector<int>{1});
    EXPECT_FALSE(list.timerArmed);  // the end of the show re-arms it
    advance.OnItemShown();
    EXPECT_TRUE(list.timerArmed);
}

TEST_F(Advance, RandomOrder) {
    list.settings.sequenceMode = 2;
    Show();
    // Started at the last step of an existing order: a fresh order begins.
    list.RebuildRandomOrder();  // 4 3 2 1 0
    // Item 0 sits at step 4, the last of the order, which is the condition for starting afresh.
    list.current = 0;
    const int before = list.rebuilds;
    targets.table[{2, true}] = 3;
    advance.StartAutoAdvance();
    EXPECT_EQ(list.rebuilds, before + 1);
    docs.StopBackgroundDecode();
    // The step asks its target function with the random direction and wrap.
    targets.asked.clear();
    advance.AutoAdvanceStep();
    ASSERT_FALSE(targets.asked.empty());
    EXPECT_EQ(targets.asked.back(), std::make_pair(2, true));
    EXPECT_EQ(list.itemsShown, std::vector<int>{3});
    // Without wrap at the last step the read-ahead takes the item of the step before.
    list.settings.wrap = false;
    // The last step holds item 0 and the target is that same item, so the read-ahead is expected
    // to take item 1 from the step before.
    list.current = list.order.back();
    targets.table[{2, false}] = list.current;
    advance.ReadAhead();
    EXPECT_EQ(docs.m_nReadAheadIndex, list.order[list.order.size() - 2]);
    docs.StopBackgroundDecode();
}

TEST_F(Advance, ReadAheadStartsTheWorkerOnlyAfterTheShownImage) {
    targets.table[{0, true}] = 1;
    FakeDocument* shown = Show();
    shown->decoded = false;
    advance.ReadAhead();
    EXPECT_NE(docs.m_pReadAheadImage, nullptr);
    // The document is already opened and in its slot, but decoding it has to wait for the shown
    // image.
    EXPECT_FALSE(docs.Worker().HasThread());
    shown->decoded = true;
    advance.ReadAhead();
    EXPECT_EQ(list.opened.size(), 1u);  // the slot's document is reused
    EXPECT_TRUE(docs.Worker().HasThread());
    EXPECT_EQ(reports.WaitFor(docs.Worker().CurrentRun()), 1);
    docs.OnWorkerFinished(docs.Worker().CurrentRun());
}

}  // namespace
}  // namespace
}  // namespace AutoAdvanceTest_cpp
