// The calendar pane: before its first showing it has no view, reports the year mode, saves
// nothing and keeps the last state given for the view; once shown it holds the calendar view
// with its month control, gives back what it shows (ranges, focused day, mode) and takes it again
// without browsing; the view's message of an update under way turns its caption.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "Browser/CalendarDays.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserUI/CalendarBar.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserNavigation/ViewFilterStore.h"
#include "Foundation/RegistryKey.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "ProgramTesting/FrameTesting.h"
#include "WindowTesting.h"

namespace CalendarBarTest_cpp {
namespace {
namespace {

// The least a pane needs for a browser: options under a key of the tests' own, and a record of
// every request to browse. An empty browsed list is how the tests show that restoring a state
// started no browsing.
struct BrowsingFrame : IBrowser {
    COptions* GetOptions() override { return &options; }
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int) override { browsed.push_back(ranges); }
    COptions options{L"Software\\Vyk Systems\\CalendarBarTest"};
    std::vector<std::vector<CCalendarDateRange>> browsed;
};

CDBDate Day(int year, int month, int day) {
    // Zeroed first, so the time of day is midnight and only the date counts.
    SYSTEMTIME st{};
    st.wYear = WORD(year), st.wMonth = WORD(month), st.wDay = WORD(day);
    return CDBDate(st);
}

// A state of the given parts: the ranges, the day in front and the mode.
CalendarViewState Showing(std::vector<CCalendarDateRange> ranges, const CDBDate& inFront, int mode,
                          int parts = CalendarViewState::kAllParts) {
    CalendarViewState state;
    state.valid = true;
    // The parts say which members count. With kModePart alone, the empty ranges and the empty date
    // passed beside the mode are to be ignored, not taken as a cleared selection.
    state.parts = parts;
    state.selection = std::move(ranges);
    state.focusedDate = inFront;
    state.mode = mode;
    return state;
}

// "YYYYMMDD hh:mm:ss" of both ends, to the second the view keeps.
std::string Ends(const CCalendarDateRange& range) {
    CDBTimestamp start, end;
    const std::string from = range.GetStartDate(start).FormatDateTime(), to = range.GetEndDate(end).FormatDateTime();
    // The date, a space and the time take 8 + 1 + 8 = 17 characters; the cut drops any fraction of
    // a second, so the end of a day compares as 23:59:59.
    return from.substr(0, 17) + " - " + to.substr(0, 17);
}

// Holds one pane in a frame that SetUp leaves hidden, so a test can work with the pane before its
// first showing and then call ShowPane. The pane is a child of host_ and goes with it; no test
// deletes pane_ itself.
class CalendarBarTest : public testing::Test {
protected:
    static void SetUpTestSuite() { testing_frame::UseStringTable(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt"); }
    void SetUp() override {
        host_ = new wxFrame(nullptr, wxID_ANY, "Calendar", wxPoint(30, 30), wxSize(300, 420));
        pane_ = new CCalendarBar(host_, &frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(pane_, 1, wxEXPAND);
        host_->SetSizer(sizer);
    }
    void TearDown() override {
        // The deletion of a top-level window is put off to the event loop. Settle lets it happen
        // while frame_, which the pane was given a pointer to, still exists.
        host_->Destroy();
        Settle(3);
    }
    void ShowPane() {
        host_->Show();
        host_->Layout();
        Settle(10);
    }
    // Null until the pane has made its view, so tests assert GetView() before they use the result.
    CCalendarBaseCtrl* Month() const { return pane_->GetView() ? pane_->GetView()->GetControl(kCalendarMonthCtrl) : nullptr; }

    BrowsingFrame frame_;
    wxFrame* host_ = nullptr;
    CCalendarBar* pane_ = nullptr;
};

TEST_F(CalendarBarTest, BeforeTheFirstShowingTheLastStateGivenWaitsForTheView) {
    // A day and a mode unlike the pane's own year mode, so a SaveState that wrote anything would
    // show.
    CalendarViewState untouched = Showing({}, Day(2020, 1, 1), kCalendarDayMode);
    EXPECT_FALSE(pane_->SaveState(untouched)) << "nothing to save before the view is made";
    EXPECT_EQ(untouched.focusedDate.FormatDate(), "20200101") << "the state is left alone";
    EXPECT_EQ(pane_->GetViewMode(), kCalendarYearMode);
    EXPECT_EQ(pane_->GetView(), nullptr);

    pane_->RestoreState(Showing({DayRange({2023, 10, 2})}, Day(2023, 10, 2), kCalendarDayMode));
    // The second state replaces the first rather than joining it: after the showing there is one
    // range, 5 November, and the month mode, with nothing left of 2 October.
    pane_->RestoreState(Showing({DayRange({2023, 11, 5})}, Day(2023, 11, 5), kCalendarMonthMode));
    EXPECT_TRUE(pane_->HasPendingState());
    // A waiting state is not reported as the selection; the ranges stay empty until the view has
    // taken it.
    EXPECT_TRUE(pane_->GetSelectedRanges().empty());

    ShowPane();
    ASSERT_NE(pane_->GetView(), nullptr);
    ASSERT_NE(dynamic_cast<CCalendarMonthCtrl*>(Month()), nullptr) << "the view's month control";
    EXPECT_FALSE(pane_->HasPendingState()) << "applied once";
    EXPECT_EQ(pane_->GetViewMode(), kCalendarMonthMode) << "the second state's";
    ASSERT_EQ(pane_->GetSelectedRanges().size(), 1u);
    EXPECT_EQ(Ends(pane_->GetSelectedRanges()[0]), "20231105 00:00:00 - 20231105 23:59:59");
    EXPECT_EQ(Month()->GetFocusDate(), CalDateTime(2023, 11, 5, 0, 0, 0));
    EXPECT_TRUE(frame_.browsed.empty());
    EXPECT_GE(pane_->GetMinSize().x, CCalendarBar::kMinWidth);
    EXPECT_GE(pane_->GetMinSize().y, CCalendarBar::kMinHeight);
}

// A frame whose view filter comes back with calendar ranges has the pane's view made with the
// pane, before any showing; without them the view waits for the first showing.
TEST(CalendarBarCreation, SavedCalendarRangesMakeTheViewAtOnce) {
    const std::filesystem::path hive =
        std::filesystem::temp_directory_path() / ("calendar-bar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(hive);
    ::setenv("LUMVUE_REGISTRY_DIR", hive.c_str(), 1);
    // Adds a real view filter to the recording frame, since the saved range count reaches the pane
    // through GetViewFilter().
    struct FilteringFrame : BrowsingFrame {
        CViewFilter* GetViewFilter() override { return &filter; }
        CViewFilter filter;
    };
    // The host is never shown in this test, so a view that exists right after construction can
    // only have been made by the constructor.
    struct Case {
        DWORD saved;
        bool madeAtOnce;
    } cases[] = {{2, true}, {0, false}};
    for (const Case& c : cases) {
        FilteringFrame frame;
        {
            OptionsPtr<CBrowserOptions> browser = frame.options.GetBrowserOptions();
            const std::wstring path = browser.Lock()->GetKeyPath();
            RegistryKey key;
            ASSERT_EQ(key.CreateWriteKey(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
            key.SetDWORD(ViewFilterStore::kRangeCount, c.saved);
        }
        // Init comes after the count is written and before the pane is made, because it picks up
        // the saved count that the pane's constructor depends on.
        frame.filter.Init(&frame, nullptr, nullptr);
        EXPECT_EQ(frame.filter.GetSavedCalDateRangesCount(), int32_t(c.saved));
        auto* host = new wxFrame(nullptr, wxID_ANY, "Calendar", wxPoint(30, 30), wxSize(300, 420));
        auto* pane = new CCalendarBar(host, &frame);
        EXPECT_EQ(pane->GetView() != nullptr, c.madeAtOnce) << c.saved << " ranges saved";
        // The host has to be gone before the end of the round, where the frame and filter its pane
        // was given are destroyed.
        host->Destroy();
        Settle(3);
    }
    registry::CloseHives();
    // With an error code the removal does not throw, so a leftover folder does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(hive, ignored);
}

TEST_F(CalendarBarTest, WhatTheViewShowsIsSavedAndTakenAgainPartByPart) {
    ShowPane();
    ASSERT_NE(pane_->GetView(), nullptr);
    // The cases run in order on one pane and each builds on the one before. The second expects the
    // ranges of the first, and the third is given the year mode but expects the expanded month
    // left by the second, so they cannot be reordered alone.
    struct Case {
        const char* what;
        CalendarViewState given;
        const char* ranges;  // the view's ranges after it, joined
        CalDateTime focus;
        int mode;
    } cases[] = {
        {"all parts", Showing({DayRange({2024, 5, 17}), DayRange({2024, 6, 1})}, Day(2024, 6, 1), kCalendarDayMode),
         "20240517 00:00:00 - 20240517 23:59:59|20240601 00:00:00 - 20240601 23:59:59|", CalDateTime(2024, 6, 1, 0, 0, 0),
         kCalendarDayMode},
        {"the mode alone leaves the ranges and the day",
         Showing({}, CDBDate(), kCalendarMonthExpandedMode, CalendarViewState::kModePart),
         "20240517 00:00:00 - 20240517 23:59:59|20240601 00:00:00 - 20240601 23:59:59|", CalDateTime(2024, 6, 1, 0, 0, 0),
         kCalendarMonthExpandedMode},
        {"the ranges alone leave the mode",
         Showing({DayRange({2022, 2, 28})}, Day(2022, 2, 28), kCalendarYearMode, CalendarViewState::kSelectionPart),
         "20220228 00:00:00 - 20220228 23:59:59|", CalDateTime(2022, 2, 28, 0, 0, 0), kCalendarMonthExpandedMode},
        {"no ranges and no day", Showing({}, CDBDate(), kCalendarMonthMode), "", CalDateTime(0, 0, 0, 12, 0, 0),
         kCalendarMonthMode},
    };
    for (const Case& c : cases) {
        pane_->RestoreState(c.given);
        std::string ranges;
        // Every range is followed by a bar, the last one too, so two ranges give two bars and no
        // ranges give an empty string.
        for (const CCalendarDateRange& range : pane_->GetSelectedRanges()) ranges += Ends(range) + "|";
        EXPECT_EQ(ranges, c.ranges) << c.what;
        // The month control is asked even when another control is in front, so it must follow the
        // focused day while hidden, as in the day mode of the first case.
        EXPECT_EQ(Month()->GetFocusDate(), c.focus) << c.what;
        EXPECT_EQ(pane_->GetViewMode(), c.mode) << c.what;
        // The expanded month and the day show their own controls; the month control stands in for
        // modes not built yet.
        const int shown = c.mode == kCalendarMonthExpandedMode ? kCalendarExpandedCtrl
                          : c.mode == kCalendarDayMode         ? kCalendarDayCtrl
                                                               : kCalendarMonthCtrl;
        EXPECT_TRUE(pane_->GetView()->GetControl(shown)->IsShown()) << c.what;
        EXPECT_EQ(Month()->IsShown(), shown == kCalendarMonthCtrl) << c.what;

        // Saved with every part, and put back into a pane of its own, it shows the same.
        CalendarViewState saved;
        ASSERT_TRUE(pane_->SaveState(saved)) << c.what;
        // What was given in part is saved whole: after the mode alone was restored, the saved
        // state still carries the ranges and the day.
        EXPECT_EQ(saved.parts, CalendarViewState::kAllParts) << c.what;
        EXPECT_EQ(saved.mode, c.mode) << c.what;
        // Day 0 stands for no focused day. The last case expects it, so its saved date must be
        // empty; the first, with day 1, must have one.
        EXPECT_EQ(saved.focusedDate.IsEmpty(), c.focus.day == 0) << c.what;
        auto* other = new CCalendarBar(host_, &frame_);
        other->RestoreState(saved);
        other->Show();
        host_->GetSizer()->Add(other, 1, wxEXPAND);
        host_->Layout();
        Settle(5);
        ASSERT_NE(other->GetView(), nullptr) << c.what;
        EXPECT_FALSE(other->HasPendingState());
        std::string again;
        for (const CCalendarDateRange& range : other->GetSelectedRanges()) again += Ends(range) + "|";
        EXPECT_EQ(again, c.ranges) << c.what;
        EXPECT_EQ(other->GetView()->GetControl(kCalendarMonthCtrl)->GetFocusDate(), c.focus) << c.what;
        EXPECT_EQ(other->GetViewMode(), c.mode) << c.what;
        // Taken out of the sizer and destroyed, so the next case again finds pane_ alone in the
        // host.
        host_->GetSizer()->Detach(other);
        other->Destroy();
        Settle(2);
    }
    EXPECT_TRUE(frame_.browsed.empty()) << "putting a state back browses nothing";
}

TEST_F(CalendarBarTest, TheCaptionSaysWhileTheCalendarUpdates) {
    ShowPane();
    ASSERT_NE(pane_->GetView(), nullptr);
    // Updating first and then finished, so the second case also proves that the caption goes back.
    struct Case {
        long updating;
        const char* caption;
    } cases[] = {{1, "Calendar (updating)"}, {0, "Calendar"}};
    for (const Case& c : cases) {
        // The kind of message travels as the event's id and the updating flag as its extra long.
        auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(ICalendarView::kClearSelectionMessage));
        event->SetExtraLong(c.updating);
        // The queue takes ownership of the event, so it is not deleted here. It is handled only
        // when the event loop runs, which is why Settle comes before the caption is read.
        wxQueueEvent(pane_, event);
        Settle(3);
        EXPECT_EQ(pane_->GetLabel(), c.caption);
    }
}

}  // namespace
}  // namespace
}  // namespace CalendarBarTest_cpp
