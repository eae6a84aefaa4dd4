// The selection as the controls change it, over test controls of the month, day and year kinds
// in a view of their own, with a cache that answers the next and previous dates and a frame that
// records the hand-overs: drags, Ctrl-clicks, steps, "N", a history entry and a range the frame
// took off, and the 70 ms hand-over that a burst of changes makes once. The zone is one whose
// clocks change in the fixture's March.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <wx/frame.h>

#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserNavigation/ViewFilter.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "Notify/HistoryInvoked.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarSelectionTest_cpp {
namespace {

using namespace testing_frame;
using calendar_test::At;
using calendar_test::Days;
using calendar_test::PlainCellsCtrl;
using calendar_test::Text;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarSelectionTest";

std::string Text(const std::vector<CCalendarDateRange>& table) {
    CalendarRangeList list;
    for (const CCalendarDateRange& range : table) list.Add(FromCalendarDateRange(range));
    return Text(list);
}

class CalendarSelection : public FrameHarness {
protected:
    CalendarSelection() : FrameHarness("calendar-selection") {}
    void SetUp() override {
        FrameHarness::SetUp();
        const char* zone = std::getenv("TZ");
        savedZone_ = zone ? zone : "";
        hadZone_ = zone != nullptr;
        setenv("TZ", "Europe/Berlin", 1);  // summer time began on 30 March 2008
        tzset();
        host_ = new wxFrame(nullptr, wxID_ANY, "calendar selection", wxPoint(0, 0), wxSize(420, 380));
        frame_.window = host_;
        view_ = new CCalendarView(&frame_, 1);
        ASSERT_TRUE(view_->Create(host_, wxID_ANY, &cache_));
        for (int kind : {kCalendarYearCtrl, kCalendarMonthCtrl, kCalendarDayCtrl}) {
            auto* control = new PlainCellsCtrl(view_, &frame_, &cache_, kind);
            ASSERT_TRUE(control->Create(view_, 1 + kind));
            view_->AdoptControl(control);
            controls_[size_t(kind)] = control;
        }
        view_->SetMode(kCalendarMonthViewMode);  // the settings' default is the events list
        host_->Show();
        // The shown control is laid out at its size before the tests place their grids, so
        // that no size event comes after them.
        ASSERT_TRUE(PumpUntil([&] { return Month().IsShownOnScreen() && Month().GetSize().y > 100; }));
        bool settled = false;
        host_->CallAfter([&] { settled = true; });
        ASSERT_TRUE(PumpUntil([&] { return settled; }));
        for (PlainCellsCtrl* control : controls_) {
            control->SetRange(At(2008, 1, 1), At(2008, 12, 31, 23, 59, 59));
            control->SetGrid(1, 3);
            control->ShowDate(control->GetKind() == kCalendarYearCtrl ? At(2008, 1, 1) : At(2008, 4, 1), 0);
        }
    }
    void TearDown() override {
        if (host_) host_->Destroy();
        host_ = nullptr;
        Pump();
        if (hadZone_) setenv("TZ", savedZone_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        FrameHarness::TearDown();
    }
    PlainCellsCtrl& Month() { return *controls_[kCalendarMonthCtrl]; }
    PlainCellsCtrl& Day() { return *controls_[kCalendarDayCtrl]; }
    PlainCellsCtrl& Year() { return *controls_[kCalendarYearCtrl]; }
    CalendarRangeList& Selected() { return view_->GetCalendarSelection(); }
    bool AnyTimer() {
        for (PlainCellsCtrl* c : controls_) {
            if (c->IsBrowseTimerRunning(CCalendarBaseCtrl::kBrowseTimer) ||
                c->IsBrowseTimerRunning(CCalendarBaseCtrl::kBrowseWithControlTimer)) {
                return true;
            }
        }
        return false;
    }
    // The hand-over has come and no timer is left to bring another.
    void WaitForHandOvers(size_t count) {
        ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() >= count && !AnyTimer(); }));
    }

    calendar_test::RecordingFrame frame_{kKey};
    calendar_test::AnsweringCache cache_;
    wxFrame* host_ = nullptr;
    CCalendarView* view_ = nullptr;
    std::array<PlainCellsCtrl*, 3> controls_{};
    std::string savedZone_;
    bool hadZone_ = false;
};

TEST_F(CalendarSelection, MouseSelectionsJoinSplitAndOrderTheRanges) {
    struct Row {
        const char* what;
        CalendarRangeList before;
        CalDateTime from, to;
        bool control;
        const char* after;
    } rows[] = {
        {"a drag backwards over three days", {}, At(2008, 5, 3), At(2008, 5, 1), false,
         "[2008-05-01 00:00:00..2008-05-03 23:59:59]"},
        {"Ctrl-click beside a selected day", {Days(2008, 5, 1, 1)}, At(2008, 5, 2), At(2008, 5, 2), true,
         "[2008-05-01 00:00:00..2008-05-02 23:59:59]"},
        {"Ctrl-click inside a selected week", {Days(2008, 5, 4, 10)}, At(2008, 5, 7), At(2008, 5, 7), true,
         "[2008-05-08 00:00:00..2008-05-10 23:59:59][2008-05-04 00:00:00..2008-05-06 23:59:59]"},
        {"the day the clocks change is a whole day", {}, At(2008, 3, 30), At(2008, 3, 30), false,
         "[2008-03-30 00:00:00..2008-03-30 23:59:59]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Selected() = row.before;
        Month().Drag(row.from, row.to, row.control);
        EXPECT_EQ(Text(Selected()), row.after);
        EXPECT_EQ(Month().GetDragKind(), 0);
        EXPECT_EQ(Month().GetButtonDown(), 0);
        EXPECT_EQ(Day().GetSelectionKind(), 5) << "the four controls agree on the selection's kind";
        const size_t before = frame_.browsed.size();
        WaitForHandOvers(before + 1);
        ASSERT_EQ(frame_.browsed.size(), before + 1);
        EXPECT_EQ(Text(frame_.browsed.back()), row.after);
        EXPECT_EQ(frame_.flags.back(), row.control ? 1 : 0);
    }
    // The clocks' change does not shorten the day handed over: its fields are taken as they are.
    CDBTimestamp start, end;
    frame_.browsed.back()[0].GetStartDate(start);
    frame_.browsed.back()[0].GetEndDate(end);
    const auto ticks = [](const CDBTimestamp& t) {
        const FILETIME f = t.GetFileTime();
        return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    };
    EXPECT_EQ(ticks(end) - ticks(start), 86399ull * 10000000ull);
}

TEST_F(CalendarSelection, AnUnchangedReleaseWhileTheListShowsTheDatesHandsNothingOver) {
    Month().Click(At(2008, 5, 1), false);
    WaitForHandOvers(1);
    frame_.filtering = 1;
    Month().Click(At(2008, 5, 1), false);
    EXPECT_FALSE(AnyTimer());
    frame_.filtering = 0;
    Month().Click(At(2008, 5, 1), false);
    EXPECT_TRUE(Month().IsBrowseTimerRunning(CCalendarBaseCtrl::kBrowseTimer)) << "the list shows other items";
}

// Several changes within 70 ms hand over once, the last selection; with Ctrl the flag is 1.
TEST_F(CalendarSelection, ABurstOfClicksHandsOverOnce) {
    for (bool control : {false, true}) {
        SCOPED_TRACE(control);
        Selected().RemoveAll();
        const size_t before = frame_.browsed.size();
        Month().Click(At(2008, 5, 1), control);
        Month().Click(At(2008, 5, 9), control);
        Month().Click(At(2008, 5, 20), control);
        WaitForHandOvers(before + 1);
        ASSERT_EQ(frame_.browsed.size(), before + 1);
        EXPECT_EQ(frame_.flags.back(), control ? 1 : 0);
        EXPECT_EQ(Text(frame_.browsed.back()),
                  control ? "[2008-05-01 00:00:00..2008-05-01 23:59:59][2008-05-09 00:00:00..2008-05-09 23:59:59]"
                            "[2008-05-20 00:00:00..2008-05-20 23:59:59]"
                          : "[2008-05-20 00:00:00..2008-05-20 23:59:59]");
    }
}

TEST_F(CalendarSelection, KeyboardStepsSelectTheNextUnit) {
    struct Row {
        const char* what;
        CalDateTime focus;
        void (CCalendarBaseCtrl::*step)();
        const char* selected;  // null: nothing happens
    } rows[] = {
        {"day: left from 06:00", At(2008, 5, 3, 6), &CCalendarBaseCtrl::StepLeft,
         "[2008-05-03 00:00:00..2008-05-03 00:59:59]"},
        {"day: left at the earliest first hour", At(2008, 1, 1, 0), &CCalendarBaseCtrl::StepLeft, nullptr},
        {"year: down from May", At(2008, 5, 1), &CCalendarBaseCtrl::StepDown,
         "[2008-09-01 00:00:00..2008-09-30 23:59:59]"},
    };
    PlainCellsCtrl* targets[] = {&Day(), &Day(), &Year()};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.what);
        PlainCellsCtrl& control = *targets[i];
        Selected() = {CalendarUnitRange(control.GetKind(), row.focus)};
        view_->SetFocusDate(row.focus);
        const size_t before = frame_.browsed.size();
        (control.*row.step)();
        if (!row.selected) {
            EXPECT_EQ(Text(Selected()), Text(CalendarRangeList{CalendarUnitRange(control.GetKind(), row.focus)}));
            EXPECT_FALSE(AnyTimer());
            continue;
        }
        EXPECT_EQ(Text(Selected()), row.selected);
        EXPECT_EQ(Text(Month().GetFocusDate()), Text(Selected().GetAt(0).Start)) << "the focus is the view's";
        WaitForHandOvers(before + 1);
        EXPECT_EQ(Text(frame_.browsed.back()), row.selected);
    }
}

TEST_F(CalendarSelection, NextAndPreviousDatesAskTheCacheAndSelectItsAnswer) {
    Selected().RemoveAll();
    cache_.nextAnswer = At(2008, 6, 14, 9, 30);
    Month().GoToNextDate();
    ASSERT_EQ(cache_.askedNext.size(), 1u);
    EXPECT_EQ(Text(cache_.askedNext[0]), "2008-03-31 23:59:59") << "one second before the first visible date";
    EXPECT_EQ(Text(Selected()), "[2008-06-14 00:00:00..2008-06-14 23:59:59]");
    CalDateTime first;
    Month().GetFirstDate(&first);
    EXPECT_EQ(Text(first), "2008-04-01 00:00:00") << "June is the third cell: visible already";

    cache_.nextAnswer = CalDateTime();
    Month().GoToNextDate();
    EXPECT_EQ(Text(cache_.askedNext[1]), "2008-06-14 23:59:59") << "from the focused day's last second";
    EXPECT_EQ(Text(Selected()), "[2008-06-14 00:00:00..2008-06-14 23:59:59]") << "no answer: nothing changes";

    cache_.previousAnswer = At(2008, 2, 2, 8);
    Day().GoToPreviousDate();
    EXPECT_EQ(Text(cache_.askedPrevious[0]), "2008-06-14 00:00:00");
    EXPECT_EQ(Text(Selected()), "[2008-02-02 08:00:00..2008-02-02 08:59:59]");
    Day().GetFirstDate(&first);
    EXPECT_EQ(Text(first), "2008-02-02 00:00:00") << "the day control brings the day in";
}

// The control's command table, reached as the window reaches it: the "P" and "N" buttons, the
// four step commands, and the keys that the control's accelerators turn into those commands.
TEST_F(CalendarSelection, EachCommandOfTheTableRunsItsOperation) {
    struct Row {
        const char* what;
        wxEventType type;
        int id;  // the command, or the key of a key press
        const char* selected;
    } rows[] = {
        {"step left", wxEVT_MENU, CCalendarBaseCtrl::kStepLeftCommand, "[2008-05-09 00:00:00..2008-05-09 23:59:59]"},
        {"step right", wxEVT_MENU, CCalendarBaseCtrl::kStepRightCommand, "[2008-05-11 00:00:00..2008-05-11 23:59:59]"},
        {"step up", wxEVT_MENU, CCalendarBaseCtrl::kStepUpCommand, "[2008-05-03 00:00:00..2008-05-03 23:59:59]"},
        {"step down", wxEVT_MENU, CCalendarBaseCtrl::kStepDownCommand, "[2008-05-17 00:00:00..2008-05-17 23:59:59]"},
        {"the right key", wxEVT_KEY_DOWN, WXK_RIGHT, "[2008-05-11 00:00:00..2008-05-11 23:59:59]"},
        {"the up key", wxEVT_KEY_DOWN, WXK_UP, "[2008-05-03 00:00:00..2008-05-03 23:59:59]"},
        {"the down key", wxEVT_KEY_DOWN, WXK_DOWN, "[2008-05-17 00:00:00..2008-05-17 23:59:59]"},
        {"\"P\"", wxEVT_BUTTON, 1087, "[2008-04-02 00:00:00..2008-04-02 23:59:59]"},
        {"\"N\"", wxEVT_BUTTON, 1088, "[2008-06-14 00:00:00..2008-06-14 23:59:59]"},
    };
    cache_.previousAnswer = At(2008, 4, 2, 10);
    cache_.nextAnswer = At(2008, 6, 14, 9, 30);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Selected() = {CalendarUnitRange(kCalendarMonthCtrl, At(2008, 5, 10))};
        view_->SetFocusDate(At(2008, 5, 10));
        const size_t before = frame_.browsed.size();
        if (row.type == wxEVT_KEY_DOWN) {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = row.id;
            key.SetEventObject(&Month());
            Month().GetEventHandler()->ProcessEvent(key);
        } else if (row.type == wxEVT_BUTTON) {
            // A button's click climbs from the button to the control, as a real click does.
            const auto index = row.id == 1087 ? CCalendarBaseCtrl::kPreviousButton : CCalendarBaseCtrl::kNextButton;
            wxCommandEvent click(wxEVT_BUTTON, row.id);
            click.SetEventObject(Month().GetButton(index));
            Month().GetButton(index)->GetEventHandler()->ProcessEvent(click);
        } else {
            wxCommandEvent command(wxEVT_MENU, row.id);
            command.SetEventObject(&Month());
            Month().GetEventHandler()->ProcessEvent(command);
        }
        EXPECT_EQ(Text(Selected()), row.selected);
        WaitForHandOvers(before + 1);
        EXPECT_EQ(Text(frame_.browsed.back()), row.selected);
    }
}

// A history step puts its ranges back without a hand-over; an entry with an empty end adds
// nothing for it.
TEST_F(CalendarSelection, AHistoryEntryRefillsTheSelectionAndHandsNothingOver) {
    CHistoryItem item;
    item.dateRanges.push_back(ToCalendarDateRange(Days(2008, 5, 1, 3)));
    CCalendarDateRange open = ToCalendarDateRange(Days(2008, 7, 1, 1));
    open.SetEndDate(CDBTimestamp());
    item.dateRanges.push_back(open);
    HistoryInvokedUT history(&item, nullptr, 0);
    Selected() = {Days(2001, 1, 1, 1)};
    for (PlainCellsCtrl* control : controls_) control->Update(&frame_, &history);
    EXPECT_EQ(Text(Selected()), "[2008-05-01 00:00:00..2008-05-03 23:59:59]");
    EXPECT_FALSE(AnyTimer());
}

// The frame took a range off its filter: every control takes it out of the one selection, and
// the day control alone hands the rest over, with the view's browse flag.
TEST_F(CalendarSelection, APickedRangeLeavesTheSelectionAndTheDayControlHandsOverOnce) {
    Selected() = {Days(2008, 5, 1, 10)};
    view_->SetBrowseFlag(1);
    CalendarSelDateRangesUpdatedUT picked(kUpdateCalendarDateRangePicked);
    picked.range = ToCalendarDateRange(Days(2008, 5, 4, 6));
    for (PlainCellsCtrl* control : controls_) EXPECT_EQ(control->Update(&frame_, &picked), 1);
    EXPECT_EQ(Text(Selected()), "[2008-05-07 00:00:00..2008-05-10 23:59:59][2008-05-01 00:00:00..2008-05-03 23:59:59]");
    EXPECT_TRUE(Day().IsBrowseTimerRunning(CCalendarBaseCtrl::kBrowseWithControlTimer));
    EXPECT_FALSE(Month().IsBrowseTimerRunning(CCalendarBaseCtrl::kBrowseWithControlTimer));
    WaitForHandOvers(1);
    EXPECT_EQ(frame_.browsed.size(), 1u);
    EXPECT_EQ(frame_.flags.back(), 1);
}

TEST_F(CalendarSelection, ClearingHandsTheEmptySelectionOverOnce) {
    Selected() = {Days(2008, 5, 1, 10)};
    view_->PostViewMessage(ICalendarView::kClearSelectionMessage, 0, 0);
    WaitForHandOvers(1);
    EXPECT_EQ(frame_.browsed.size(), 1u);
    EXPECT_TRUE(frame_.browsed.back().empty());
    EXPECT_EQ(Month().GetSelectionKind(), 0);
}

// A drag whose capture is taken away ends as a release: the range is taken and the capture
// is not held any more.
TEST_F(CalendarSelection, ALostCaptureEndsTheDrag) {
    ASSERT_TRUE(PumpUntil([&] { return Month().IsShownOnScreen(); }));
    Selected().RemoveAll();
    Month().PressOnly(At(2008, 5, 8));
    ASSERT_TRUE(Month().HasCapture());
    // What the toolkit sends when another window takes the pointer.
    wxMouseCaptureLostEvent lost(Month().GetId());
    lost.SetEventObject(&Month());
    Month().GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(Month().GetButtonDown(), 0);
    EXPECT_FALSE(Month().HasCapture());
    EXPECT_EQ(Text(Selected()), "[2008-05-08 00:00:00..2008-05-08 23:59:59]");
    WaitForHandOvers(1);
}

// Placing the latest date before the grid is laid out waits for the layout.
TEST_F(CalendarSelection, ShowingADateAtTheEndBeforeTheLayoutWaitsForIt) {
    Month().SetGrid(0, 0);
    Month().ShowDate(At(2008, 12, 31, 23, 59, 59), 1);
    EXPECT_EQ(Month().GetPositionSet(), 0);
    CalDateTime first;
    Month().GetFirstDate(&first);
    EXPECT_EQ(Text(first), "2008-12-01 00:00:00");
    Month().SetGrid(1, 3);
    Month().ShowDate(At(2008, 12, 31, 23, 59, 59), 1);
    EXPECT_EQ(Month().GetPositionSet(), 1);
    Month().GetFirstDate(&first);
    EXPECT_EQ(Text(first), "2008-10-01 00:00:00");
    Month().ShowDate(CalDateTime(), 1);
    EXPECT_EQ(Month().GetPositionSet(), 0) << "an unset date only asks for the next placing";
}

// A grid lower than one cell scrolls the cell by pixels through the window's own vertical bar,
// in pages of 32; a relayout keeps the offset inside the part cut off, and a tall grid has none.
TEST_F(CalendarSelection, AGridLowerThanOneCellScrollsByPixels) {
    PlainCellsCtrl& month = Month();
    const int cell = month.GetCellHeight();
    month.Relayout(300, cell - 60);
    EXPECT_EQ(month.GetRows(), 1);
    EXPECT_EQ(month.GetScrollRange(wxVERTICAL), cell);
    EXPECT_EQ(month.GetScrollThumb(wxVERTICAL), cell - 60);
    const wxRect top = month.GetCellRect(0, 0);
    const auto scroll = [&](wxEventType type) {
        wxScrollWinEvent event(type, 0, wxVERTICAL);
        event.SetEventObject(&month);
        month.GetEventHandler()->ProcessEvent(event);
    };
    scroll(wxEVT_SCROLLWIN_PAGEDOWN);
    EXPECT_EQ(month.GetVScrollOffset(), 32);
    EXPECT_EQ(month.GetCellRect(0, 0).y, top.y - 32);
    scroll(wxEVT_SCROLLWIN_PAGEDOWN);
    EXPECT_EQ(month.GetVScrollOffset(), 60) << "the bar's limit";
    month.Relayout(300, cell - 60);
    EXPECT_EQ(month.GetVScrollOffset(), 59);
    scroll(wxEVT_SCROLLWIN_TOP);
    EXPECT_EQ(month.GetVScrollOffset(), 0);
    scroll(wxEVT_SCROLLWIN_LINEDOWN);
    EXPECT_EQ(month.GetVScrollOffset(), 1);
    month.Relayout(300, cell + 10);
    EXPECT_EQ(month.GetVScrollOffset(), 0);
    EXPECT_LE(month.GetScrollRange(wxVERTICAL), month.GetScrollThumb(wxVERTICAL)) << "one page: hidden again";
}

}  // namespace
}  // namespace CalendarSelectionTest_cpp
