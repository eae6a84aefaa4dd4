// The day control in the least view on the test's own X server, over 2008 with hour counts that a
// cache of the test's answers sends for the ranges asked: the days painted with their counts in
// both schemes and in the 12- and 24-hour layouts, drags over titles, half days and hours handed
// to the frame, and the left step from 06:00.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include <wx/frame.h>

#include "BrowserCalendar/CalendarDay.h"
#include "BrowserCalendarUI/CalendarDayCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/NumberFormat.h"
#include "Options/TreeOptions.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarDayWindowTest_cpp {
namespace {

using namespace testing_frame;
using calendar_test::At;
using calendar_test::Handed;
using calendar_test::ScreenAt;
using calendar_test::DistinctColours;
using calendar_test::Keep;
using calendar_test::Text;
using testing_program::Output;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarDayWindowTest";

// Answers every range of hour counts from its table, from a thread as the worker does.
class HourCountingCache : public calendar_test::AnsweringCache {
public:
    // Any kind but 2 gets false and sends nothing. For kind 2 the observers have been notified by
    // the time the call returns, even when no hour lies in the range: they then get a set of zero
    // records.
    bool RequestRange(CalDateTime start, CalDateTime end, int kind) override {
        if (kind != 2) return false;
        std::vector<CDBDateCountRec> records;
        int64_t id = 1;
        for (const auto& [hour, count] : counts) {
            // Both ends count as inside. A range of 4 March 00:00:00 to 23:59:59 takes the hours
            // 06, 07 and 18 and leaves out 5 March 00:00.
            if (hour < start || hour > end) continue;
            CDBDateCountRec record;
            FILETIME time{};
            hour.ToFileTime(time);
            record.Date.Set(time);
            // The ids run on from one hour to the next, so no asset repeats within an answer. Over
            // the whole year, 4 March 06:00 gets 1 to 3, 07:00 gets 4, 18:00 gets 5 and 6, and 5
            // March 00:00 gets 7 to 10.
            for (int i = 0; i < count; ++i) record.AssetIDs.Add(id++);
            records.push_back(record);
        }
        // The lambda holds references to locals and the set is given a pointer into records, so
        // the thread has to be joined before this function returns.
        std::thread([&] {
            CalendarDateCountSetUT set(kUpdateCalendarHourCounts, records.data(), int(records.size()));
            NotifyObservers(&set);
        }).join();
        return true;
    }
    // Keyed by the start of the hour; the map's order makes the records go out in time order. An
    // hour without an entry gets no record at all, and the control is expected to report 0 for it.
    std::map<CalDateTime, int> counts;
};

class CalendarDayWindow : public calendar_test::CalendarWindowHarness {
protected:
    CalendarDayWindow() : CalendarWindowHarness("calendar-day") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        // The skip returns from SetUp at once and the test body does not run, so the locale and
        // the counts below are left unset.
        if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
        SetUserLocale(UserLocale{});  // AM and PM designators
        cache_.counts = {{At(2008, 3, 4, 6), 3}, {At(2008, 3, 4, 7), 1}, {At(2008, 3, 4, 18), 2}, {At(2008, 3, 5, 0), 4}};
    }
    // The view in the day mode over 2008, 4 March 2008 in the first cell.
    void Open(wxSize size, bool twentyFour) {
        // The clock setting is written before the view exists, so the view is created with the
        // layout already chosen.
        WithCalendarSettings(&frame_, [&](CCalendarViewOptions& settings) { settings.m_use24HourClock = twentyFour; });
        host_ = new wxFrame(nullptr, wxID_ANY, "calendar", wxPoint(0, 0), size);
        frame_.window = host_;
        view_ = new CCalendarView(&frame_, 1);
        // The ASSERT macros return without a value, so this helper has to stay void.
        ASSERT_TRUE(view_->Create(host_, wxID_ANY, &cache_));
        day_ = dynamic_cast<CCalendarDayCtrl*>(view_->GetControl(kCalendarDayCtrl));
        ASSERT_NE(day_, nullptr);
        view_->SetMode(kCalendarDayViewMode);
        host_->Show();
        // Size and visibility arrive through the event loop. The scroll and the hit points below
        // depend on a control that has been laid out, hence the wait for a real height.
        ASSERT_TRUE(PumpUntil([&] { return day_->IsShownOnScreen() && day_->GetSize().y > 100; }));
        cache_.SendRange(At(2008, 1, 1), At(2008, 12, 31, 23, 59, 59));
        ASSERT_TRUE(PumpUntil([&] { return day_->GetRows() > 0 && day_->GetPositionSet() == 1; }));
        // The position is the number of days since the first date of the range: 31 for January, 29
        // for February in the leap year 2008 and 3 more give 63 for 4 March.
        day_->ScrollToPosition(CalDateTimeToDayNumber(At(2008, 3, 4)) - CalDateTimeToDayNumber(At(2008, 1, 1)));
        // Waits for the scroll and for the hour counts, so a test starts with both in place. The 3
        // is the table's count for 06:00.
        ASSERT_TRUE(PumpUntil([&] { return First() == At(2008, 3, 4) && day_->GetDateCount(At(2008, 3, 4, 6)) == 3; }));
    }
    CalDateTime First() const {
        CalDateTime first;
        day_->GetFirstDate(&first);
        return first;
    }
    // A negative x means that the hit is not in view. Tests check for it before using the point,
    // or use it to show that a label is absent.
    wxPoint PointOf(int kind, const CalDateTime& date) { return calendar_test::PointOfHit(day_, kind, date); }
    void Pointer(const std::string& actions) { Output("xdotool " + actions); }
    // A press at one hit, moves to the others, a release at the last; the frame's hand-over.
    CalendarRangeList DragOver(const std::vector<wxPoint>& points) {
        // One test can make several drags over the same frame, so the new hand-over is recognised
        // by growth of the list and not by a fixed size.
        const size_t before = frame_.browsed.size();
        Pointer("mousemove " + ScreenAt(day_, points.front()) + " mousedown 1");
        // The moves wait until the control holds the capture; sent earlier, they could arrive
        // before the press was handled as the start of a drag.
        EXPECT_TRUE(PumpUntil([&] { return day_->HasCapture(); }));
        // With a single point there is no move, and the press and release make a click. The list
        // must hold at least one point.
        for (size_t i = 1; i < points.size(); ++i) Pointer("mousemove " + ScreenAt(day_, points[i]));
        Pointer("mouseup 1");
        EXPECT_TRUE(PumpUntil([&] { return frame_.browsed.size() > before && !day_->HasCapture(); }));
        // Without a hand-over the result is an empty list, so the caller's comparison of the text
        // fails as well.
        return frame_.browsed.size() > before ? Handed(frame_.browsed.back()) : CalendarRangeList();
    }

    calendar_test::RecordingFrame frame_{kKey};
    HourCountingCache cache_;
    // Plain pointers into the window tree: the host deletes its children, so both are stale after
    // host_->Destroy() until the next Open sets them.
    CCalendarView* view_ = nullptr;
    CCalendarDayCtrl* day_ = nullptr;
};

TEST_F(CalendarDayWindow, DaysArePaintedWithTheirHourCountsInBothSchemesAndLayouts) {
    LetToolkitFollowUiColorScheme();
    for (const bool twentyFour : {false, true}) {
        for (const calendar_test::ShotScheme& scheme : calendar_test::kShotSchemes) {
            SCOPED_TRACE(std::string(twentyFour ? "24" : "12") + "-hour " + scheme.name);
            ApplyUiColorScheme(scheme.scheme);
            Open(wxSize(470, 420), twentyFour);
            EXPECT_EQ(day_->UsesTwentyFourHours(), twentyFour);
            // The pixel check below expects the selection colour of a focused control, so the
            // focus has to be here before the shot.
            day_->SetFocus();
            // The range goes straight into the view's selection and not through the control, so
            // the control is told to repaint.
            view_->GetCalendarSelection().Add({At(2008, 3, 4, 7), At(2008, 3, 4, 7, 59, 59)});
            day_->Refresh(false);
            // Taking 2 from a missing hit's negative x leaves it negative, so the check below
            // still catches it.
            const wxPoint seven = PointOf(kCalendarHitDay, At(2008, 3, 4, 7)) - wxPoint(2, 2);
            ASSERT_GE(seven.x, 0);
            const wxColour selected = day_->GetColor(CCalendarBaseCtrl::kSelectionFocused);
            wxImage shot;
            // Painting follows the event loop, so the shot is taken again until the colours and
            // the selected pixel are there. IsOk comes first because pixels may be read only from
            // a valid image.
            ASSERT_TRUE(PumpUntil([&] {
                shot = CaptureClient(day_);
                return shot.IsOk() && DistinctColours(shot, day_->GetColor(CCalendarBaseCtrl::kCountText)) > 10 &&
                       wxColour(shot.GetRed(seven.x, seven.y), shot.GetGreen(seven.x, seven.y),
                                shot.GetBlue(seven.x, seven.y)) == selected;
            }));
            Keep(shot, (std::string("calendar-day-") + (twentyFour ? "24h-" : "12h-") + scheme.name + ".png").c_str());
            // The labels exist only in the 12-hour layout.
            EXPECT_EQ(PointOf(kCalendarHitAmLabel, At(2008, 3, 4)).x >= 0, !twentyFour);
            // Midnight of 5 March counts for the 5th, and 08:00 on the 4th, which the table lacks,
            // reads as 0.
            EXPECT_EQ(day_->GetDateCount(At(2008, 3, 5, 0)), 4);
            EXPECT_EQ(day_->GetDateCount(At(2008, 3, 4, 8)), 0);
            // Destroying a top-level window puts off its deletion until the event loop is idle;
            // Pump lets that happen before the next pass opens a window.
            host_->Destroy();
            host_ = nullptr;
            Pump();
        }
    }
}

TEST_F(CalendarDayWindow, DragsSelectWholeDaysHalfDaysAndHours) {
    Open(wxSize(470, 420), false);
    ASSERT_GE(day_->GetRows() * day_->GetColumns(), 2) << "4 and 5 March in view";
    // All points are worked out before the first drag, so the rows count on the drags not
    // scrolling the view.
    const struct {
        const char* name;
        std::vector<wxPoint> points;
        const char* handed;
    } rows[] = {
        {"titles", {PointOf(kCalendarHitTitle, At(2008, 3, 4)), PointOf(kCalendarHitTitle, At(2008, 3, 5))},
         "[2008-03-04 00:00:00..2008-03-05 23:59:59]"},
        {"AM to PM of one day",
         {PointOf(kCalendarHitAmLabel, At(2008, 3, 4)), PointOf(kCalendarHitPmLabel, At(2008, 3, 4, 12))},
         "[2008-03-04 00:00:00..2008-03-04 23:59:59]"},
        {"PM alone", {PointOf(kCalendarHitPmLabel, At(2008, 3, 5, 12))}, "[2008-03-05 12:00:00..2008-03-05 23:59:59]"},
        {"three hours",
         {PointOf(kCalendarHitDay, At(2008, 3, 4, 5)), PointOf(kCalendarHitDay, At(2008, 3, 4, 6)),
          PointOf(kCalendarHitDay, At(2008, 3, 4, 7))},
         "[2008-03-04 05:00:00..2008-03-04 07:59:59]"},
        // An hour drag does not follow a move over a title.
        {"hour then title",
         {PointOf(kCalendarHitDay, At(2008, 3, 4, 9)), PointOf(kCalendarHitTitle, At(2008, 3, 5))},
         "[2008-03-04 09:00:00..2008-03-04 09:59:59]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const wxPoint& p : row.points) ASSERT_GE(p.x, 0);
        EXPECT_EQ(Text(DragOver(row.points)), row.handed);
        // The view's own selection must match what the frame was handed, so the two cannot drift
        // apart.
        EXPECT_EQ(Text(view_->GetCalendarSelection()), row.handed);
    }
}

// The framed title follows the pointer from one day's title to the next day's.
TEST_F(CalendarDayWindow, TheHoverFrameFollowsThePointerAcrossTitles) {
    Open(wxSize(470, 420), false);
    const wxPoint fourth = PointOf(kCalendarHitTitle, At(2008, 3, 4)), fifth = PointOf(kCalendarHitTitle, At(2008, 3, 5));
    ASSERT_GE(fourth.x, 0);
    ASSERT_GE(fifth.x, 0);
    Pointer("mousemove " + ScreenAt(day_, fourth));
    // The hover date of a title is noon of its day, not midnight. No button is down, so this is
    // hovering and not a drag.
    ASSERT_TRUE(PumpUntil([&] { return day_->GetHoverTitleDate() == At(2008, 3, 4, 12); }));
    Pointer("mousemove " + ScreenAt(day_, fifth));
    EXPECT_TRUE(PumpUntil([&] { return day_->GetHoverTitleDate() == At(2008, 3, 5, 12); }));
}

TEST_F(CalendarDayWindow, TheLeftStepFromSixGoesToMidnight) {
    Open(wxSize(470, 420), true);
    const wxPoint six = PointOf(kCalendarHitDay, At(2008, 3, 4, 6));
    ASSERT_GE(six.x, 0);
    // The click also sets the selection that StepLeft starts from.
    EXPECT_EQ(Text(DragOver({six})), "[2008-03-04 06:00:00..2008-03-04 06:59:59]");
    day_->StepLeft();
    // One step from 06:00 lands on 00:00 of the same day, not on 05:00, and the selection stays
    // one hour long.
    EXPECT_EQ(Text(view_->GetCalendarSelection()), "[2008-03-04 00:00:00..2008-03-04 00:59:59]");
}

TEST_F(CalendarDayWindow, TheViewHandsADayToTheDayControlAsTheWholeDay) {
    Open(wxSize(470, 420), false);
    // Leaving the day mode first makes the switch below a real change of control.
    view_->SetMode(kCalendarMonthViewMode);
    view_->ShowDayInDayView(At(2008, 6, 14, 15));
    view_->SwitchToDayView();
    // The 15:00 handed in is dropped and the day is selected from end to end. Nothing is pumped
    // before this check, so the selection must be set when SwitchToDayView returns.
    EXPECT_EQ(Text(view_->GetCalendarSelection()), "[2008-06-14 00:00:00..2008-06-14 23:59:59]");
    ASSERT_TRUE(PumpUntil([&] { return day_->IsShownOnScreen(); }));
    EXPECT_GE(PointOf(kCalendarHitTitle, At(2008, 6, 14)).x, 0) << "the day is in view";
}

}  // namespace
}  // namespace CalendarDayWindowTest_cpp
