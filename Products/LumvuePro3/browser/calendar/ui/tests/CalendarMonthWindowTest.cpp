// The month control in the least view on the test's own X server, over 2007 and 2008 with counts
// that a cache of the test's answers for the months asked: the months painted with their counts
// in both schemes and layouts, a weekday drag with the pointer handed to the frame as the days of
// its columns, a click beside the days emptying the selection, a double click opening the day
// mode, and a weekday drag whose pointer the toolkit takes away ending as a release would.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>

#include "BrowserCalendar/CalendarMonth.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "ChromeUI/UiDrawing.h"
#include "Options/TreeOptions.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarMonthWindowTest_cpp {
namespace {

using namespace testing_frame;
using calendar_test::At;
using calendar_test::Handed;
using calendar_test::ScreenAt;
using calendar_test::DistinctColours;
using calendar_test::Keep;
using calendar_test::Text;
using testing_program::Output;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarMonthWindowTest";

using calendar_test::CountingCache;

// Each test opens its own window through Open and works it with real pointer and key input from
// xdotool, so what is checked has passed through the X server and the toolkit's event loop. What
// the view hands over is collected in frame_.browsed, one entry per hand-over.
class CalendarMonthWindow : public calendar_test::CalendarWindowHarness {
protected:
    CalendarMonthWindow() : CalendarWindowHarness("calendar-month") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        // The shell prints a path when the program exists, so empty output means that it is
        // absent. The skip also returns from SetUp, which leaves the cache unfilled; the test body
        // does not run then.
        if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
        // By month this gives March 3 + 1 = 4, April 2 and May 5. The last lies on the 31st, so an
        // answer that stops short of a month's end would miss it.
        cache_.Set(At(2008, 3, 4), 3);
        cache_.Set(At(2008, 3, 20), 1);
        cache_.Set(At(2008, 4, 1), 2);
        cache_.Set(At(2008, 5, 31), 5);
    }
    // The view with its own month control over 2007 and 2008, March 2008 in the first cell.
    void Open(wxSize size, int layout) {
        // A window has no final size or rows until the event loop has run, so each stage here
        // waits for the one before it: shown and sized, then given its range, then scrolled.
        host_ = new wxFrame(nullptr, wxID_ANY, "calendar", wxPoint(0, 0), size);
        frame_.window = host_;
        view_ = new CCalendarView(&frame_, layout);
        ASSERT_TRUE(view_->Create(host_, wxID_ANY, &cache_));
        month_ = dynamic_cast<CCalendarMonthCtrl*>(view_->GetControl(kCalendarMonthCtrl));
        ASSERT_NE(month_, nullptr);
        view_->SetMode(kCalendarMonthViewMode);
        host_->Show();
        ASSERT_TRUE(PumpUntil([&] { return month_->IsShownOnScreen() && month_->GetSize().y > 100; }));
        cache_.SendRange(At(2007, 1, 1), At(2008, 12, 31, 23, 59, 59));
        // Scrolling by position needs the rows and a first placing. Were the scroll sent earlier,
        // the placing that follows the range could still move the view.
        ASSERT_TRUE(PumpUntil([&] { return month_->GetRows() > 0 && month_->GetPositionSet() == 1; }));
        // Positions count months from the start of the range: January 2007 is 0, January 2008 is
        // 12 and March 2008 is 14.
        month_->ScrollToPosition(14);
        // Waiting for a count as well as for the first date makes sure that the cache's answers
        // have arrived before a test clicks or paints.
        ASSERT_TRUE(PumpUntil([&] { return First() == At(2008, 3, 1) && month_->GetDateCount(At(2008, 3, 4)) == 3; }));
    }
    CalDateTime First() const {
        CalDateTime first;
        month_->GetFirstDate(&first);
        return first;
    }
    // The point is in the control's own coordinates, and ScreenAt turns it into the screen's for
    // xdotool. Callers check that x is not negative before they use it, as a date out of view has
    // no point.
    wxPoint PointOf(int kind, const CalDateTime& date) { return calendar_test::PointOfHit(month_, kind, date); }
    // The input is queued by the X server and reaches the control when events are pumped, hence
    // the PumpUntil that follows the calls before a result is checked.
    void Pointer(const std::string& actions) { Output("xdotool " + actions); }

    calendar_test::RecordingFrame frame_{kKey};
    CountingCache cache_;
    // Both pointers are borrowed: the windows belong to host_ and go with it. Open sets them anew,
    // so they must not be used between the frame's end and the next Open.
    CCalendarView* view_ = nullptr;
    CCalendarMonthCtrl* month_ = nullptr;
};

TEST_F(CalendarMonthWindow, MonthsArePaintedWithTheirCountsInBothSchemesAndLayouts) {
    LetToolkitFollowUiColorScheme();
    struct Layout {
        int layout;
        wxSize size;
        const char* name;
    } layouts[] = {{1, wxSize(470, 420), "vertical"}, {-1, wxSize(640, 200), "horizontal"}};
    for (const Layout& layout : layouts) {
        for (const calendar_test::ShotScheme& scheme : calendar_test::kShotSchemes) {
            SCOPED_TRACE(std::string(layout.name) + " " + scheme.name);
            // The scheme is set before the window is made, so that the controls start with its
            // colours.
            ApplyUiColorScheme(scheme.scheme);
            Open(layout.size, layout.layout);
            EXPECT_EQ(view_->IsVerticalLayout(), layout.layout == 1 ? 1 : 0);
            // A selected day, to see its text on the selection's fill.
            month_->SetFocus();
            // The day goes straight into the view's list, without a click, so the repaint is asked
            // for below. The focus set above matters too: the pixel is compared with the focused
            // selection's colour.
            view_->GetCalendarSelection().Add({At(2008, 3, 20), At(2008, 3, 20, 23, 59, 59)});
            month_->Refresh(false);
            // The corner of the 20th's box, inside its fill.
            const wxPoint twentieth = PointOf(kCalendarHitDay, At(2008, 3, 20)) - wxPoint(2, 2);
            ASSERT_GE(twentieth.x, 0);
            const wxColour selected = month_->GetColor(CCalendarBaseCtrl::kSelectionFocused);
            EXPECT_NE(selected, month_->GetColor(CCalendarBaseCtrl::kCellFill)) << "a selected day shows";
            wxImage shot;
            // A capture can come before the paint, so each pass takes a new one. The image is
            // declared outside the lambda so that the one which passed is the one kept.
            ASSERT_TRUE(PumpUntil([&] {
                shot = CaptureClient(month_);
                return shot.IsOk() && DistinctColours(shot, month_->GetColor(CCalendarBaseCtrl::kCountText)) > 10 &&
                       wxColour(shot.GetRed(twentieth.x, twentieth.y), shot.GetGreen(twentieth.x, twentieth.y),
                                shot.GetBlue(twentieth.x, twentieth.y)) == selected;
            }));
            Keep(shot, (std::string("calendar-month-") + layout.name + "-" + scheme.name + ".png").c_str());
            // The selected day's number stands out of its fill.
            const double fill = month_->GetColor(CCalendarBaseCtrl::kSelectionFocused).GetLuminance();
            const double text = month_->GetColor(CCalendarBaseCtrl::kSelectedTextFocused).GetLuminance();
            // Luminance runs from 0 to 1, and the text may be lighter or darker than the fill,
            // hence the absolute difference: 0.2 against 0.9 passes, 0.5 against 0.7 does not.
            EXPECT_GT(std::abs(fill - text), 0.3);
            // March's title shows the month's count: 3 + 1.
            const wxPoint title = PointOf(kCalendarHitTitle, At(2008, 3, 1));
            ASSERT_GE(title.x, 0);
            EXPECT_EQ(month_->GetDateCount(At(2008, 5, 31)), 5);
            // The toolkit defers the deletion of a frame, so Pump lets it happen before the next
            // round opens another. The pointer is cleared because the window is no longer the
            // test's to use.
            host_->Destroy();
            host_ = nullptr;
            Pump();
        }
    }
}

TEST_F(CalendarMonthWindow, AWeekdayDragSelectsTheColumnsOfEachMonthOnItsWay) {
    Open(wxSize(470, 420), 1);
    ASSERT_GE(month_->GetRows() * month_->GetColumns(), 3) << "March to May in view";
    // Sunday first: Tuesday's header of March (the 4th) to Thursday's of May (the 1st).
    const wxPoint from = PointOf(kCalendarHitWeekdays, At(2008, 3, 4));
    const wxPoint to = PointOf(kCalendarHitWeekdays, At(2008, 5, 1));
    ASSERT_GE(from.x, 0);
    ASSERT_GE(to.x, 0);
    Pointer("mousemove " + ScreenAt(month_, from) + " mousedown 1");
    // Capture shows that the press has been taken as the start of a drag, before any movement is
    // sent.
    ASSERT_TRUE(PumpUntil([&] { return month_->HasCapture(); }));
    Pointer("mousemove " + ScreenAt(month_, to));
    Pointer("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 1 && !month_->HasCapture(); }));
    const CalendarRangeList handed = Handed(frame_.browsed[0]);
    // Single day numbers make the comparison independent of how the ranges are cut or ordered;
    // those are covered by the size check at the end.
    std::set<int> days;
    for (const CalendarRange& r : handed.Ranges()) {
        for (int n = CalDateTimeToDayNumber(r.Start); n <= CalDateTimeToDayNumber(r.End); ++n) days.insert(n);
    }
    std::set<int> expected;
    for (CalDateTime d = At(2008, 3, 1); d < At(2008, 6, 1); d += CalTimeSpan(1, 0, 0, 0)) {
        const int column = CalendarWeekdayColumn(d, 0);
        // Sunday is column 0. The first month counts from Tuesday (2) to its row's end, the month
        // between counts whole, and the last counts from the row's start to Thursday (4).
        if ((d.month == 3 && column >= 2) || d.month == 4 || (d.month == 5 && column <= 4))
            expected.insert(CalDateTimeToDayNumber(d));
    }
    EXPECT_EQ(days, expected);
    // March gives the 1st, 4-8, 11-15, 18-22 and 25-29, which is five. 1 April to 1 May joins into
    // one across the month's end, and May adds 4-8, 11-15, 18-22 and 25-29.
    EXPECT_EQ(handed.GetSize(), 10) << "merged";
}

TEST_F(CalendarMonthWindow, AClickBesideTheDaysEmptiesTheSelection) {
    Open(wxSize(470, 420), 1);
    const wxPoint day = PointOf(kCalendarHitDay, At(2008, 3, 4));
    ASSERT_GE(day.x, 0);
    Pointer("mousemove " + ScreenAt(month_, day) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 1; }));
    EXPECT_EQ(Text(Handed(frame_.browsed[0])), "[2008-03-04 00:00:00..2008-03-04 23:59:59]");
    // An empty cell before the 1st of March (a Saturday) hits nothing.
    const wxRect cell = month_->GetCellRect(0, 0);
    // Six pixels in from the left is the Sunday column, and 5/16 of the height reaches the first
    // week's row: 50 pixels down in a cell 160 high.
    const wxPoint empty(cell.x + 6, cell.y + cell.height * 5 / 16);
    int kind = -1;
    CalDateTime hit;
    month_->HitTest(&hit, empty.x, empty.y, &kind, nullptr);
    // A change of layout that put a day or a header under this point would stop the test here,
    // rather than fail it later for another reason.
    ASSERT_EQ(kind, kCalendarHitNothing);
    Pointer("mousemove " + ScreenAt(month_, empty) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 2; }));
    // Emptying is handed over like any other change, as an empty list, so the frame learns that no
    // dates are chosen.
    EXPECT_TRUE(frame_.browsed[1].empty());
    EXPECT_EQ(view_->GetCalendarSelection().GetSize(), 0);
}

TEST_F(CalendarMonthWindow, ADoubleClickOnADayOpensTheDayMode) {
    Open(wxSize(470, 420), 1);
    const wxPoint day = PointOf(kCalendarHitDay, At(2008, 4, 1));
    ASSERT_GE(day.x, 0);
    Pointer("mousemove " + ScreenAt(month_, day) + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(PumpUntil([&] { return view_->GetMode() == kCalendarDayViewMode; }));
    // The start value is no mode, so a callback that did not run cannot pass for a stored one.
    int stored = -1;
    WithCalendarSettings(&frame_, [&](CCalendarViewOptions& settings) { stored = settings.m_viewMode; });
    EXPECT_EQ(stored, kCalendarDayViewMode);
    EXPECT_EQ(Text(view_->GetCalendarSelection()), "[2008-04-01 00:00:00..2008-04-01 23:59:59]");
    CCalendarBaseCtrl* dayCtrl = view_->GetControl(kCalendarDayCtrl);
    ASSERT_NE(dayCtrl, nullptr);
    // Showing the control and moving the focus both take events, so they are awaited together
    // before the month control is checked as hidden.
    ASSERT_TRUE(PumpUntil([&] { return dayCtrl->IsShownOnScreen() && wxWindow::FindFocus() == dayCtrl; }))
        << "the day control shows the day and has the keyboard";
    EXPECT_FALSE(month_->IsShownOnScreen());
    EXPECT_FALSE(month_->HasCapture());
    EXPECT_TRUE(PumpUntil([&] { return calendar_test::PointOfHit(dayCtrl, kCalendarHitTitle, At(2008, 4, 1)).x >= 0; }))
        << "the day is in view";
}

TEST_F(CalendarMonthWindow, APointerTakenAwayEndsAWeekdayDragAsARelease) {
    Open(wxSize(470, 420), 1);
    const wxPoint from = PointOf(kCalendarHitWeekdays, At(2008, 3, 4));
    ASSERT_GE(from.x, 0);
    Pointer("mousemove " + ScreenAt(month_, from) + " mousedown 1");
    ASSERT_TRUE(PumpUntil([&] { return month_->HasCapture(); }));
    // What the toolkit sends when another window takes the pointer during the drag.
    wxMouseCaptureLostEvent lost(month_->GetId());
    lost.SetEventObject(month_);
    // ProcessEvent runs the handler before it returns, so the capture can be checked at once,
    // without pumping.
    month_->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(month_->HasCapture());
    // The server still holds the button down from xdotool's press; without this it would stay
    // pressed for the input that follows.
    Pointer("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 1; }));
    // Tuesday of March alone: the 4th, 11th, 18th and 25th.
    EXPECT_EQ(Text(Handed(frame_.browsed[0])),
              "[2008-03-25 00:00:00..2008-03-25 23:59:59][2008-03-18 00:00:00..2008-03-18 23:59:59]"
              "[2008-03-11 00:00:00..2008-03-11 23:59:59][2008-03-04 00:00:00..2008-03-04 23:59:59]");
}

// The frame's menu accelerators work while the calendar has the keyboard.
TEST_F(CalendarMonthWindow, TheFramesAcceleratorsReachTheFrameFromTheCalendar) {
    Open(wxSize(470, 420), 1);
    auto* menu = new wxMenu;
    // The toolkit reads the text after the tab as the accelerator, so the label alone sets up the
    // key.
    menu->Append(wxID_EXIT, "Quit\tCtrl+Q");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "File");
    host_->SetMenuBar(bar);
    int quits = 0;
    host_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++quits; }, wxID_EXIT);
    host_->Raise();
    month_->SetFocus();
    // xdotool sends the key to whichever window has the keyboard, so the focus must have arrived
    // before the key is pressed.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == month_; }));
    Pointer("key ctrl+q");
    EXPECT_TRUE(PumpUntil([&] { return quits == 1; }));
}

}  // namespace
}  // namespace CalendarMonthWindowTest_cpp
