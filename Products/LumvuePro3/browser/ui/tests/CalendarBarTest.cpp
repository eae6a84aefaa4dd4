// The calendar pane: a day picked on the page in front lists that day, turning the page lists
// nothing, and its state (the picked ranges, the day in front, the mode) is saved and put back
// without browsing; a state given before the first showing waits for the view, the last one given
// winning.
#include <gtest/gtest.h>

#include <wx/calctrl.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "Browser/IBrowser.h"
#include "BrowserUI/CalendarBar.h"
#include "WindowTesting.h"

namespace CalendarBarTest_cpp {
namespace {
namespace {

struct BrowsingFrame : IBrowser {
    std::vector<std::vector<CCalendarDateRange>> browsed;
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int) override { browsed.push_back(ranges); }
};

CDBDate Day(int year, int month, int day) {
    SYSTEMTIME st{};
    st.wYear = WORD(year), st.wMonth = WORD(month), st.wDay = WORD(day);
    return CDBDate(st);
}

// A state of the selection part: the ranges and the day in front.
CalendarViewState Showing(std::vector<CCalendarDateRange> ranges, const CDBDate& inFront) {
    CalendarViewState state;
    state.valid = true;
    state.parts = CalendarViewState::kSelectionPart;
    state.selection = std::move(ranges);
    state.focusedDate = inFront;
    return state;
}

wxDateTime WxDay(int year, int month, int day) { return wxDateTime(day, wxDateTime::Month(month - 1), year); }

// "YYYYMMDD hh:mm:ss.mmm" of both ends.
std::string Ends(const CCalendarDateRange& range) {
    CDBTimestamp start, end;
    return range.GetStartDate(start).FormatDateTime() + " - " + range.GetEndDate(end).FormatDateTime();
}

class CalendarBarTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = new wxFrame(nullptr, wxID_ANY, "Calendar", wxPoint(30, 30), wxSize(260, 240));
        pane_ = new CCalendarBar(host_, &frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(pane_, 1, wxEXPAND);
        host_->SetSizer(sizer);
    }
    void TearDown() override {
        host_->Destroy();
        Settle(3);
    }
    void ShowPane() {
        host_->Show();
        host_->Layout();
        Settle(10);
    }
    // As the calendar reports a click: the day it now has in front, then the event.
    void Pick(wxEventType type, const wxDateTime& day) {
        wxCalendarCtrl* calendar = pane_->GetCalendar();
        calendar->SetDate(day);
        wxCalendarEvent event(calendar, day, type);
        calendar->GetEventHandler()->ProcessEvent(event);
    }

    BrowsingFrame frame_;
    wxFrame* host_ = nullptr;
    CCalendarBar* pane_ = nullptr;
};

TEST_F(CalendarBarTest, ADayPickedOnThePageInFrontIsListedAndTurningThePageListsNothing) {
    ShowPane();
    ASSERT_NE(pane_->GetCalendar(), nullptr);
    pane_->RestoreState(Showing({}, Day(2024, 5, 10)));
    ASSERT_TRUE(frame_.browsed.empty()) << "putting a state back browses nothing";

    struct Case {
        wxEventType type;
        wxDateTime day;
        const char* listed;  // the browsed range, or null for none
    };
    const Case cases[] = {
        {wxEVT_CALENDAR_SEL_CHANGED, WxDay(2024, 5, 17), "20240517 00:00:00.000 - 20240517 23:59:59.999"},
        {wxEVT_CALENDAR_SEL_CHANGED, WxDay(2024, 6, 17), nullptr},  // the page turned to June
        {wxEVT_CALENDAR_SEL_CHANGED, WxDay(2024, 6, 3), "20240603 00:00:00.000 - 20240603 23:59:59.999"},
        {wxEVT_CALENDAR_DOUBLECLICKED, WxDay(2024, 7, 1), "20240701 00:00:00.000 - 20240701 23:59:59.999"},
    };
    for (const Case& c : cases) {
        frame_.browsed.clear();
        Pick(c.type, c.day);
        if (!c.listed) {
            EXPECT_TRUE(frame_.browsed.empty()) << c.day.FormatISODate();
            continue;
        }
        ASSERT_EQ(frame_.browsed.size(), 1u) << c.day.FormatISODate();
        ASSERT_EQ(frame_.browsed[0].size(), 1u);
        EXPECT_EQ(Ends(frame_.browsed[0][0]), c.listed);
        ASSERT_EQ(pane_->GetSelectedRanges().size(), 1u);
        EXPECT_EQ(Ends(pane_->GetSelectedRanges()[0]), c.listed) << "the pane keeps what it listed";
    }

    CalendarViewState state;
    ASSERT_TRUE(pane_->SaveState(state));
    EXPECT_TRUE(state.valid);
    EXPECT_EQ(state.parts, CalendarViewState::kAllParts);
    EXPECT_EQ(state.mode, kCalendarMonthMode);
    EXPECT_EQ(state.focusedDate.FormatDate(), "20240701");
    ASSERT_EQ(state.selection.size(), 1u);
    EXPECT_EQ(Ends(state.selection[0]), "20240701 00:00:00.000 - 20240701 23:59:59.999");
}

TEST_F(CalendarBarTest, AStateGivenBeforeTheFirstShowingWaitsForTheViewTheLastOneWinning) {
    CalendarViewState untouched = Showing({}, Day(2020, 1, 1));
    EXPECT_FALSE(pane_->SaveState(untouched)) << "nothing to save before the view is made";
    EXPECT_EQ(untouched.focusedDate.FormatDate(), "20200101") << "the state is left alone";
    EXPECT_EQ(pane_->GetViewMode(), kCalendarYearMode);

    pane_->RestoreState(Showing({DayRange({2023, 10, 2})}, Day(2023, 10, 2)));
    pane_->RestoreState(Showing({DayRange({2023, 11, 5})}, Day(2023, 11, 5)));
    EXPECT_TRUE(pane_->HasPendingState());
    EXPECT_TRUE(pane_->GetSelectedRanges().empty());

    ShowPane();
    ASSERT_NE(pane_->GetCalendar(), nullptr);
    EXPECT_FALSE(pane_->HasPendingState()) << "applied once";
    EXPECT_EQ(pane_->GetViewMode(), kCalendarMonthMode);
    EXPECT_EQ(pane_->GetCalendar()->GetDate().FormatISODate(), "2023-11-05");
    ASSERT_EQ(pane_->GetSelectedRanges().size(), 1u);
    EXPECT_EQ(Ends(pane_->GetSelectedRanges()[0]), "20231105 00:00:00.000 - 20231105 23:59:59.999");
    EXPECT_TRUE(frame_.browsed.empty());

    // A state without the selection part (a mode alone) leaves the day and the ranges.
    CalendarViewState modeOnly;
    modeOnly.valid = true;
    modeOnly.parts = CalendarViewState::kModePart;
    modeOnly.mode = kCalendarMonthMode;
    pane_->RestoreState(modeOnly);
    EXPECT_EQ(pane_->GetCalendar()->GetDate().FormatISODate(), "2023-11-05");
    EXPECT_EQ(pane_->GetSelectedRanges().size(), 1u);
}

}  // namespace
}  // namespace
}  // namespace CalendarBarTest_cpp
