// The year control in the least view on the test's own X server, over 2008 to 2011 with a count
// in one day of some months: the blocks painted in both schemes and three locales, a header
// drag previewing whole years and handing them to the frame, a Ctrl drag inside the selection
// previewing its months unselected, a double click opening the month view only for a selection
// of one month (not of two), a click on empty space emptying the selection, the year picked in
// a header's menu taking the pressed block's place, and a drag ended by a lost pointer or focus.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <wx/button.h>
#include <wx/frame.h>

#include "BrowserCalendar/CalendarLocale.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendar/CalendarYear.h"
#include "BrowserCalendarUI/CalendarMenu.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserCalendarUI/CalendarYearCtrl.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "CalendarTestFixtures.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/NumberFormat.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarYearWindowTest_cpp {
namespace {

using namespace testing_frame;
using calendar_test::At;
using calendar_test::Keep;
using calendar_test::Text;
using testing_program::Output;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarYearWindowTest";

// Rebuilds the table the frame received as a range list, so that Text can print it and one string
// compare checks both the number of ranges and their ends. An empty table gives an empty list.
CalendarRangeList Handed(const std::vector<CCalendarDateRange>& table) {
    CalendarRangeList list;
    for (const CCalendarDateRange& range : table) list.Add(FromCalendarDateRange(range));
    return list;
}

// Both ends belong to the range, down to the last second: Month(2009, 3) is 2009-03-01 00:00:00 to
// 2009-03-31 23:59:59. The day count takes the year too, so February 2008 ends on the 29th.
CalendarRange Month(int year, int month) {
    return {At(year, month, 1), At(year, month, CalDateTime::GetDaysInMonth(year, month), 23, 59, 59)};
}

// Drives the year control with real pointer and key input from xdotool and reads the result from
// the screen, from the view's selection and from what the frame was asked to browse. Input and
// painting come through the event loop, so a step that depends on an earlier one waits with
// PumpUntil first.
class CalendarYearWindow : public calendar_test::CalendarWindowHarness {
protected:
    CalendarYearWindow() : CalendarWindowHarness("calendar-year") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        // The skip leaves SetUp at once and the test's body does not run; TearDown still does.
        if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
        // One day in one month of each year has a count. Open waits for the 3 of March 2008 as the
        // sign that the counts have reached the control.
        cache_.Set(At(2008, 3, 4), 3);
        cache_.Set(At(2009, 3, 20), 1);
        cache_.Set(At(2010, 7, 1), 2);
        cache_.Set(At(2011, 12, 31), 5);
    }
    void TearDown() override {
        // Held keys are state of the X server, not of the test: a test that stops between keydown
        // and keyup would leave Ctrl or Shift down for the next one.
        Output("xdotool keyup ctrl keyup shift");
        CalendarWindowHarness::TearDown();
    }
    // The view in the year mode over 2008 to 2011, two blocks by two, 2008 first.
    void Open() {
        host_ = new wxFrame(nullptr, wxID_ANY, "calendar", wxPoint(0, 0), wxSize(470, 420));
        frame_.window = host_;
        view_ = new CCalendarView(&frame_, 1);
        ASSERT_TRUE(view_->Create(host_, wxID_ANY, &cache_));
        year_ = dynamic_cast<CCalendarYearCtrl*>(view_->GetControl(kCalendarYearCtrl));
        ASSERT_NE(year_, nullptr);
        view_->SetMode(kCalendarYearViewMode);
        host_->Show();
        ASSERT_TRUE(PumpUntil([&] { return year_->IsShownOnScreen() && year_->GetSize().y > 100; }));
        // The control has no rows until the pump has delivered this range. The scroll to the first
        // year comes after the wait for rows and for the position, so that it works on a laid out
        // grid.
        cache_.SendRange(At(2008, 1, 1), At(2011, 12, 31, 23, 59, 59));
        ASSERT_TRUE(PumpUntil([&] { return year_->GetRows() > 0 && year_->GetPositionSet() == 1; }));
        ASSERT_GE(year_->GetRows() * year_->GetColumns(), 3) << "2008 to 2010 in view";
        year_->ScrollToPosition(0);
        // The count was set on 4 March but is asked for on the 1st: the year control keeps counts
        // by month, under the month's first day.
        ASSERT_TRUE(PumpUntil([&] { return First().year == 2008 && year_->GetDateCount(At(2008, 3, 1)) == 3; }));
    }
    CalDateTime First() const {
        CalDateTime first;
        year_->GetFirstDate(&first);
        return first;
    }
    // A point inside the first rectangle whose hit is (kind, date), a few pixels in.
    wxPoint PointOf(int kind, const CalDateTime& date) {
        // Asks HitTest pixel by pixel, row by row, and answers with the middle of the rectangle of
        // the first match: left 10 and right 50 give x = 30. A month's date is its first day, a
        // header's is 1 January. The point holds for the present scroll position and size, so it
        // has to be looked up again after either changes. A date that is not in view gives (-1,
        // -1).
        const wxSize size = year_->GetClientSize();
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                CalDateTime hit;
                int k = 0;
                RECT rect{};
                year_->HitTest(&hit, x, y, &k, &rect);
                if (k == kind && hit == date) return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            }
        }
        return {-1, -1};
    }
    // xdotool takes screen coordinates, while HitTest and PointOf work in the control's own.
    std::string Screen(const wxPoint& client) const {
        const wxPoint p = year_->ClientToScreen(client);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }
    // One call can chain several actions, done in the order written. A button or key left down
    // stays down until a later call releases it, which lets a test look at the screen in the
    // middle of a drag.
    void Pointer(const std::string& actions) { Output("xdotool " + actions); }
    // Whether a month's cell shows the selection's fill on the screen, a few pixels into it.
    bool ShowsSelected(const wxImage& shot, int year, int month) {
        // Eight pixels above the middle, so that the sample meets plain fill and not the month's
        // name: a cell from y 100 to 130 is read at y 107. The colour has to match exactly.
        const wxPoint p = PointOf(kCalendarHitDay, At(year, month, 1)) - wxPoint(0, 8);
        // This is the fill of a selection in a focused control; a test that sets the selection
        // without clicking gives the control the focus first.
        const wxColour selected = year_->GetColor(CCalendarBaseCtrl::kSelectionFocused);
        // The x is checked before the pixel is read, since -1 lies outside the image. A month out
        // of view therefore counts as not selected.
        return p.x >= 0 && wxColour(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y)) == selected;
    }
    // Waits until the screen shows each month of `months` selected or not as it says.
    bool ScreenShows(const std::vector<std::pair<CalDateTime, bool>>& months, wxImage* shot) {
        // Each try takes a new picture, and all months have to agree in the same one. The last
        // picture stays in `shot`, also when the wait fails, so the caller can keep it.
        return PumpUntil([&] {
            *shot = CaptureClient(year_);
            if (!shot->IsOk()) return false;
            for (const auto& [month, selected] : months) {
                if (ShowsSelected(*shot, month.year, month.month) != selected) return false;
            }
            return true;
        });
    }

    // The frame and the cache outlive a window: a test that opens several in turn finds the
    // earlier browsed lists still here.
    calendar_test::RecordingFrame frame_{kKey};
    calendar_test::CountingCache cache_;
    // Both belong to the window tree under host_ and go with it, so after host_->Destroy() they
    // must not be used until Open has set them again.
    CCalendarView* view_ = nullptr;
    CCalendarYearCtrl* year_ = nullptr;
};

TEST_F(CalendarYearWindow, BlocksArePaintedInBothSchemesAndTheLocalesMonthNames) {
    LetToolkitFollowUiColorScheme();
    for (const calendar_test::ShotScheme& scheme : calendar_test::kShotSchemes) {
        SCOPED_TRACE(scheme.name);
        // Set before Open, so that the window is created in the scheme under test.
        ApplyUiColorScheme(scheme.scheme);
        Open();
        // The range goes straight into the view's selection, without a click, so the control is
        // told to repaint below.
        view_->GetCalendarSelection().Add(Month(2009, 3));
        year_->SetFocus();
        year_->Refresh(false);
        wxImage shot;
        // April is checked too, so a fill that covers more than the selected month fails.
        ASSERT_TRUE(ScreenShows({{At(2009, 3, 1), true}, {At(2009, 4, 1), false}}, &shot));
        Keep(shot, (std::string("calendar-year-") + scheme.name + ".png").c_str());
        host_->Destroy();
        host_ = nullptr;
        // A frame's Destroy is carried out later, from the event loop; the pump lets the old
        // window go before the next one opens.
        Pump();
    }

    struct Row {
        const char* locale;
        const wchar_t* january;
    } rows[] = {
        {"ja_JP.UTF-8", L"1月"},  // the full name
        {"zh_CN.UTF-8", L"1月"},  // the number and the name without its numeral ("一月")
        {"en_US.UTF-8", L"Jan"},
    };
    // The loop above ended in its last scheme; the locale pictures are all taken in the first.
    ApplyUiColorScheme(calendar_test::kShotSchemes[0].scheme);
    const UserLocale kept = GetUserLocale();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        const std::optional<UserLocale> locale = calendar_test::ReadLocale(row.locale);
        const std::optional<CalendarLocaleFacts> facts = CalendarLocaleFactsFor(row.locale);
        if (!locale || !facts) {
            std::printf("[  SKIPPED ] locale %s is not installed\n", row.locale);
            // Leaves out this row alone; the other locales are still tested.
            continue;
        }
        SetUserLocale(*locale);
        // The locale and its calendar facts are both in place before Open, so the view and the
        // name tables read below are of the same locale.
        PinCalendarLocaleFacts(*facts);
        Open();
        const CalendarNameTables& names = CalendarNames();
        // The label depends on the view's fonts as well as on the names, so it can be asked for
        // only once a view is open.
        EXPECT_EQ(CalendarYearMonthLabel(view_->GetFonts().GetFacts(), names.MonthNames, names.ShortMonthNames, 1),
                  row.january);
        view_->GetCalendarSelection().Add(Month(2009, 3));
        year_->SetFocus();
        year_->Refresh(false);
        wxImage shot;
        ASSERT_TRUE(ScreenShows({{At(2009, 3, 1), true}, {At(2009, 4, 1), false}}, &shot));
        Keep(shot, (std::string("calendar-year-") + row.locale + ".png").c_str());
        host_->Destroy();
        host_ = nullptr;
        Pump();
    }
    // The locale, the pinned facts and the name tables are shared by the whole process. The pin is
    // lifted before the tables are built again, so that they follow the restored locale for later
    // tests.
    SetUserLocale(kept);
    PinCalendarLocaleFacts(std::nullopt);
    BuildCalendarNameTables(ReadCalendarLocaleFacts());
}

TEST_F(CalendarYearWindow, AHeaderDragShowsAndHandsOverWholeYears) {
    Open();
    const wxPoint from = PointOf(kCalendarHitTitle, At(2008, 1, 1));
    // With two blocks to a row 2010 stands below 2008, so the pointer need not cross 2009: the
    // years between are selected by date, not by the pointer's path.
    const wxPoint to = PointOf(kCalendarHitTitle, At(2010, 1, 1));
    ASSERT_GE(from.x, 0);
    ASSERT_GE(to.x, 0);
    Pointer("mousemove " + Screen(from) + " mousedown 1");
    // The capture shows that the press was handled and the drag has begun; the move is sent after
    // that.
    ASSERT_TRUE(PumpUntil([&] { return year_->HasCapture(); }));
    Pointer("mousemove " + Screen(to));
    wxImage shot;
    ASSERT_TRUE(ScreenShows({{At(2008, 1, 1), true}, {At(2009, 6, 1), true}, {At(2010, 12, 1), true},
                             {At(2011, 1, 1), false}},
                            &shot))
        << "2008 to 2010 selected while the button is down";
    Keep(shot, "calendar-year-header-drag.png");
    // While the button is down the selection is a preview on the screen; the frame hears of it at
    // the release.
    EXPECT_TRUE(frame_.browsed.empty());
    Pointer("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 1 && !year_->HasCapture(); }));
    EXPECT_EQ(Text(Handed(frame_.browsed[0])), "[2008-01-01 00:00:00..2010-12-31 23:59:59]");
}

TEST_F(CalendarYearWindow, ACtrlDragInsideTheSelectionShowsItsMonthsUnselected) {
    Open();
    // Put in directly, so the frame has not been asked to browse anything before the drag.
    view_->GetCalendarSelection().Add({At(2009, 3, 1), At(2009, 5, 31, 23, 59, 59)});
    year_->Refresh(false);
    const wxPoint march = PointOf(kCalendarHitDay, At(2009, 3, 1));
    const wxPoint april = PointOf(kCalendarHitDay, At(2009, 4, 1));
    // Ctrl goes down before the button and comes up after it, so it is held for the press, the
    // move and the release.
    Pointer("mousemove " + Screen(march) + " keydown ctrl mousedown 1");
    ASSERT_TRUE(PumpUntil([&] { return year_->HasCapture(); }));
    Pointer("mousemove " + Screen(april));
    wxImage shot;
    // March and April, which the drag covers, lose their fill while May keeps it, all before the
    // release.
    ASSERT_TRUE(ScreenShows({{At(2009, 3, 1), false}, {At(2009, 4, 1), false}, {At(2009, 5, 1), true}}, &shot));
    Keep(shot, "calendar-year-ctrl-drag.png");
    Pointer("mouseup 1 keyup ctrl");
    ASSERT_TRUE(PumpUntil([&] { return !frame_.browsed.empty() && !year_->HasCapture(); }));
    EXPECT_EQ(Text(Handed(frame_.browsed.back())), "[2009-05-01 00:00:00..2009-05-31 23:59:59]");
}

TEST_F(CalendarYearWindow, ADoubleClickWithTwoMonthsSelectedOpensNothing) {
    Open();
    const wxPoint february = PointOf(kCalendarHitDay, At(2009, 2, 1));
    const wxPoint march = PointOf(kCalendarHitDay, At(2009, 3, 1));
    // Two months: February clicked, then March double-clicked with Shift.
    Pointer("mousemove " + Screen(february) + " click 1");
    // February has to be selected before the Shift clicks arrive, since they extend the selection
    // from it.
    ASSERT_TRUE(PumpUntil([&] { return view_->GetCalendarSelection().GetSize() == 1; }));
    // Two clicks 80 milliseconds apart count as a double click, and Shift is down for both.
    // February and March join into one range.
    Pointer("mousemove " + Screen(march) + " keydown shift click --repeat 2 --delay 80 1 keyup shift");
    ASSERT_TRUE(PumpUntil([&] {
        return !year_->HasCapture() && Text(view_->GetCalendarSelection()) ==
                                           "[2009-02-01 00:00:00..2009-03-31 23:59:59]";
    })) << Text(view_->GetCalendarSelection());
    // Nothing is expected to happen, so there is nothing to wait for: the pump handles what the
    // double click may have queued before the mode is read.
    Pump();
    EXPECT_EQ(view_->GetMode(), kCalendarYearViewMode) << "two months open nothing";
}

TEST_F(CalendarYearWindow, ADoubleClickOnTheOneSelectedMonthOpensItInTheMonthView) {
    Open();
    const wxPoint march = PointOf(kCalendarHitDay, At(2009, 3, 1));
    // The first click selects March and the second finds it as the one selected month.
    Pointer("mousemove " + Screen(march) + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(PumpUntil([&] { return view_->GetMode() == kCalendarMonthViewMode; }));
    auto* month = dynamic_cast<CCalendarMonthCtrl*>(view_->GetControl(kCalendarMonthCtrl));
    ASSERT_NE(month, nullptr);
    CalDateTime first;
    month->GetFirstDate(&first);
    const CalendarRange march2009 = Month(2009, 3);
    // The month view may begin with days before 1 March, so its first date is only required not to
    // be later.
    EXPECT_TRUE(first <= march2009.Start && month->GetRows() * month->GetColumns() > 0) << Text(first);
    EXPECT_EQ(Text(view_->GetCalendarSelection()), "[2009-03-01 00:00:00..2009-03-31 23:59:59]");
}

TEST_F(CalendarYearWindow, AClickOnEmptySpaceEmptiesTheSelection) {
    Open();
    const wxPoint march = PointOf(kCalendarHitDay, At(2009, 3, 1));
    Pointer("mousemove " + Screen(march) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 1; }));
    EXPECT_EQ(Text(Handed(frame_.browsed[0])), "[2009-03-01 00:00:00..2009-03-31 23:59:59]");
    // Below a block's month rows: inside the cell, neither header nor month.
    const wxRect cell = year_->GetCellRect(0, 0);
    // Two pixels above the cell's last row: a cell at y 0 and 180 high has its bottom at 179 and
    // is clicked at 177. The hit test below confirms that the spot is empty before the click
    // relies on it.
    const wxPoint empty(cell.x + cell.width / 2, cell.GetBottom() - 2);
    int kind = -1;
    CalDateTime hit;
    year_->HitTest(&hit, empty.x, empty.y, &kind, nullptr);
    ASSERT_EQ(kind, kCalendarHitNothing);
    Pointer("mousemove " + Screen(empty) + " click 1");
    // Emptying the selection is handed to the frame as well, as a second list without ranges.
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 2; }));
    EXPECT_TRUE(frame_.browsed[1].empty());
    EXPECT_EQ(view_->GetCalendarSelection().GetSize(), 0);
}

TEST_F(CalendarYearWindow, AYearPickedInAHeadersMenuTakesThePressedBlocksPlace) {
    Open();
    // A collection of 2008 to 2013: 2008 to 2011 in view, 2009 in the second block.
    cache_.SendRange(At(2008, 1, 1), At(2013, 12, 31, 23, 59, 59));
    ASSERT_TRUE(PumpUntil([&] { return year_->GetLatestDate().year == 2013; }));
    year_->ScrollToPosition(0);
    ASSERT_TRUE(PumpUntil([&] { return First().year == 2008; }));
    // The expected places below hold for two blocks by two only.
    ASSERT_EQ(year_->GetRows() * year_->GetColumns(), 4);
    // Taken in screen coordinates before the menu opens, because the pick scrolls the years and
    // the same point is compared at the end.
    const wxPoint header = year_->ClientToScreen(PointOf(kCalendarHitTitle, At(2009, 1, 1)));
    std::atomic<bool> done{false};
    // The pointer is driven from a second thread while this one keeps pumping events for the menu.
    // The thread touches no window: it reads the menu's watched values and runs xdotool.
    std::thread driver([&] {
        Output("xdotool mousemove " + std::to_string(header.x) + " " + std::to_string(header.y) + " mousedown 3");
        if (calendar_test::WaitOnThread([] { return CCalendarMenu::Watched().Open.load() == 1; })) {
            // Nine rows of years with the pressed one in the middle: 2011 is two rows below it.
            const CCalendarMenu::Watch& w = CCalendarMenu::Watched();
            const int row = w.RowHeight.load();
            // Counted from 0, 2009 is row 4 and 2011 is row 6; the half row more aims at its
            // middle. With rows 20 high that is 130 below the menu's top.
            Output("xdotool mousemove " + std::to_string(w.X.load() + w.Width.load() / 2) + " " +
                   std::to_string(w.Y.load() + row * 6 + row / 2));
        }
        // Outside the condition, so the button comes up even if the menu did not open. With the
        // menu open, this release picks the year.
        Output("xdotool mouseup 3");
        done = true;
    });
    // An EXPECT and not an ASSERT: leaving the test before the join would destroy a running thread
    // object, which ends the program.
    EXPECT_TRUE(PumpUntil([&] { return done.load() && CCalendarMenu::Watched().Open.load() == 0; }));
    driver.join();
    // 2011 goes to the second block, where 2009 was pressed, so the first block has to show 2010.
    ASSERT_TRUE(PumpUntil([&] { return First().year == 2010; })) << First().year;
    const wxPoint second = PointOf(kCalendarHitTitle, At(2011, 1, 1));
    EXPECT_EQ(year_->ClientToScreen(second), header) << "2011 stands where 2009 was";
}

TEST_F(CalendarYearWindow, ADragEndsAsAReleaseWhenThePointerOrTheKeyboardIsTakenAway) {
    struct Row {
        const char* what;
        bool focus;  // else the toolkit takes the pointer
    } rows[] = {{"the pointer taken by another window", false}, {"the keyboard given to another window", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The frame is shared by both rows, and each expects exactly one list.
        frame_.browsed.clear();
        Open();
        auto* other = new wxButton(host_, wxID_ANY, "other", wxPoint(0, 0), wxSize(60, 30));
        const wxPoint from = PointOf(kCalendarHitTitle, At(2008, 1, 1));
        const wxPoint to = PointOf(kCalendarHitTitle, At(2009, 1, 1));
        Pointer("mousemove " + Screen(from) + " mousedown 1");
        ASSERT_TRUE(PumpUntil([&] { return year_->HasCapture(); }));
        Pointer("mousemove " + Screen(to));
        wxImage shot;
        // December is the last month of 2009, so the preview has reached the whole year before the
        // drag is broken off.
        ASSERT_TRUE(ScreenShows({{At(2009, 12, 1), true}}, &shot)) << "the drag reached 2009";
        if (row.focus) {
            other->SetFocus();
        } else {
            // The event is made by hand, so the control still holds the capture when it arrives
            // and has to release it itself.
            wxMouseCaptureLostEvent lost(year_->GetId());
            lost.SetEventObject(year_);
            year_->GetEventHandler()->ProcessEvent(lost);
        }
        EXPECT_TRUE(PumpUntil([&] { return !year_->HasCapture(); })) << "the pointer is let go";
        // The button is still down on the X server although the drag is over; it is let up here so
        // that the next row starts with a fresh press.
        Pointer("mouseup 1");
        ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 1; }));
        // The interrupted drag hands over the years it had previewed, just as a release on 2009
        // would, and does not drop them.
        EXPECT_EQ(Text(Handed(frame_.browsed[0])), "[2008-01-01 00:00:00..2009-12-31 23:59:59]");
        host_->Destroy();
        host_ = nullptr;
        Pump();
    }
}

}  // namespace
}  // namespace CalendarYearWindowTest_cpp
