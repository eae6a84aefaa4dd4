// The grid of a calendar control as a user meets it, on the test's own X server: a test month
// control painting plain cells in the least view, a drag over three days with the pointer that
// the frame receives as one range, Ctrl with the wheel changing the view, the grid bar's arrows
// moving the first date one month, and the scroll strip of both layouts in the light and the
// dark scheme.
#include <gtest/gtest.h>

#include <chrono>

#include <gtk/gtk.h>

#include <wx/frame.h>

#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/IconButton.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarGridWindowTest_cpp {
namespace {

using namespace testing_frame;
using namespace std::chrono_literals;
using calendar_test::At;
using calendar_test::ScreenAt;
using calendar_test::DistinctColours;
using calendar_test::Keep;
using calendar_test::PlainCellsCtrl;
using calendar_test::Text;
using testing_program::Output;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarGridWindowTest";

class CalendarGridWindow : public calendar_test::CalendarWindowHarness {
protected:
    CalendarGridWindow() : CalendarWindowHarness("calendar-grid") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
    }
    // The view with a month control of plain cells, laid out over 2007 and 2008.
    void Open(wxSize size, int layout) {
        calendar_test::OpenMonthView<PlainCellsCtrl>(
            host_, view_, month_, frame_, cache_,
            [&](CCalendarView* view) {
                auto* month = new PlainCellsCtrl(view, &frame_, &cache_, kCalendarMonthCtrl);
                return month->Create(view, 2) ? month : nullptr;
            },
            wxPoint(0, 0), size, layout);
    }
    CalDateTime First() const {
        CalDateTime first;
        month_->GetFirstDate(&first);
        return first;
    }
    // The pointer goes there and the control's state holds what the step asked.
    void Pointer(const std::string& actions) { Output("xdotool " + actions); }

    calendar_test::RecordingFrame frame_{kKey};
    calendar_test::AnsweringCache cache_;
    CCalendarView* view_ = nullptr;
    PlainCellsCtrl* month_ = nullptr;
};

TEST_F(CalendarGridWindow, ADragOverThreeDaysReachesTheFrameAsOneRange) {
    Open(wxSize(460, 400), 1);
    // The latest month is the last cell: its 3rd to 5th days.
    const wxPoint from = month_->PointOf(At(2008, 12, 3)), over = month_->PointOf(At(2008, 12, 4)),
                  to = month_->PointOf(At(2008, 12, 5));
    ASSERT_GE(from.x, 0);
    ASSERT_GE(to.x, 0);
    Pointer("mousemove " + ScreenAt(month_, from) + " mousedown 1");
    ASSERT_TRUE(PumpUntil([&] { return month_->HasCapture(); })) << "the press takes the pointer";
    Pointer("mousemove " + ScreenAt(month_, over));
    ASSERT_TRUE(PumpUntil([&] { return month_->GetDragEnd() == At(2008, 12, 4); }));
    Pointer("mousemove " + ScreenAt(month_, to));
    ASSERT_TRUE(PumpUntil([&] { return month_->GetDragEnd() == At(2008, 12, 5); }));
    Pointer("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return frame_.browsed.size() == 1 && !month_->HasCapture(); }));
    CalendarRangeList handed;
    for (const CCalendarDateRange& range : frame_.browsed[0]) handed.Add(FromCalendarDateRange(range));
    EXPECT_EQ(Text(handed), "[2008-12-03 00:00:00..2008-12-05 23:59:59]");
    EXPECT_EQ(frame_.flags[0], 0);
}

TEST_F(CalendarGridWindow, CtrlWithTheWheelOpensTheDayView) {
    Open(wxSize(460, 400), 1);
    const wxPoint inside = month_->PointOf(At(2008, 12, 10));
    Pointer("mousemove " + ScreenAt(month_, inside) + " keydown ctrl click 4 keyup ctrl");
    EXPECT_TRUE(PumpUntil([&] { return view_->GetMode() == kCalendarDayViewMode; }));
    view_->SetMode(kCalendarMonthViewMode);
    ASSERT_TRUE(PumpUntil([&] { return month_->IsShownOnScreen(); }));
    // Without Ctrl the wheel scrolls one month back.
    const CalDateTime first = First();
    Pointer("mousemove " + ScreenAt(month_, month_->PointOf(At(2008, 12, 10))) + " click 4");
    EXPECT_TRUE(PumpUntil([&] { return First() == CalendarAddMonths(first, -1); }));
    EXPECT_EQ(view_->GetMode(), kCalendarMonthViewMode);
}

TEST_F(CalendarGridWindow, TheBarsArrowsMoveTheFirstDateOneMonth) {
    Open(wxSize(460, 400), 1);
    wxScrollBar* bar = month_->GetGridScrollBar();
    ASSERT_TRUE(bar->IsEnabled());
    const CalDateTime first = First();
    EXPECT_EQ(bar->GetThumbPosition(), CalendarScrollPosition(kCalendarMonthCtrl, first, At(2007, 1, 1), At(2008, 12, 1)));
    const wxRect place = bar->GetRect();
    // The bar finds which arrow is under the pointer from the motion it saw, and steps on a
    // press it has seen apart from its release: each action waits until the bar saw the one
    // before.
    struct Seen {
        int x = -1, y = -1;
        int presses = 0;
    } seen;
    g_signal_connect(bar->GetHandle(), "motion-notify-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventMotion* motion, gpointer data) -> gboolean {
                         static_cast<Seen*>(data)->x = int(motion->x);
                         static_cast<Seen*>(data)->y = int(motion->y);
                         return FALSE;
                     }),
                     &seen);
    g_signal_connect(bar->GetHandle(), "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer data) -> gboolean {
                         ++static_cast<Seen*>(data)->presses;
                         return FALSE;
                     }),
                     &seen);
    // Each arrow step (GTK repeats it while the arrow is held, and the toolkit names a step
    // made with the button down a thumb move) moves the bar one unit and the first date one month.
    const int start = bar->GetThumbPosition();
    int steps = 0;
    for (wxEventType type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_THUMBTRACK}) {
        bar->Bind(wxEventTypeTag<wxScrollEvent>(type), [&](wxScrollEvent& event) {
            steps = event.GetPosition() - start;
            event.Skip();
        });
    }
    // Holds the arrow at `at` until it has stepped.
    const auto pressArrow = [&](wxPoint at) {
        seen.x = seen.y = -1;
        const int presses = seen.presses, before = steps;
        Pointer("mousemove " + ScreenAt(bar, at));
        ASSERT_TRUE(PumpUntil([&] { return seen.x == at.x && seen.y == at.y; }));
        Pointer("mousedown 1");
        ASSERT_TRUE(PumpUntil([&] { return seen.presses == presses + 1 && steps != before; }));
        Pointer("mouseup 1");
    };
    const auto barFollows = [&] {
        return bar->GetThumbPosition() == CalendarScrollPosition(kCalendarMonthCtrl, First(), At(2007, 1, 1), At(2008, 12, 1));
    };
    // The arrows sit at the bar's two ends; the first date starts at the latest page.
    pressArrow({place.width / 2, 4});
    ASSERT_LT(steps, 0);
    EXPECT_TRUE(PumpUntil([&] { return First() == CalendarAddMonths(first, steps); })) << Text(First());
    EXPECT_TRUE(PumpUntil(barFollows)) << bar->GetThumbPosition();
    const int back = steps;
    pressArrow({place.width / 2, place.height - 5});
    ASSERT_GT(steps, back);
    EXPECT_TRUE(PumpUntil([&] { return First() == CalendarAddMonths(first, std::min(steps, 0)); })) << Text(First());
    EXPECT_TRUE(PumpUntil(barFollows)) << bar->GetThumbPosition();
}

// The strip in the vertical layout (down the right edge) and the horizontal one (along the
// bottom), in the light and the dark scheme.
TEST_F(CalendarGridWindow, TheStripInBothLayoutsAndSchemes) {
    struct Scheme {
        int scheme;
        const char* name;
    } schemes[] = {{0, "light"}, {2, "dark"}};
    struct Layout {
        wxSize size;
        int layout;
        bool vertical;
        const char* name;
    } layouts[] = {{wxSize(460, 400), 1, true, "vertical"}, {wxSize(700, 300), -1, false, "horizontal"}};
    LetToolkitFollowUiColorScheme();
    for (const Scheme& scheme : schemes) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(scheme.name) + " " + layout.name);
            ApplyUiColorScheme(scheme.scheme);
            Open(layout.size, layout.layout);
            ASSERT_EQ(bool(view_->IsVerticalLayout()), layout.vertical);
            const wxRect bar = month_->GetGridScrollBar()->GetRect();
            const wxSize client = month_->GetClientSize();
            const int strip = month_->GetStripSize();
            if (layout.vertical) {
                EXPECT_EQ(bar.x, client.x - strip);
                EXPECT_EQ(bar.width, strip);
                EXPECT_GT(bar.height, bar.width);
            } else {
                EXPECT_EQ(bar.y, client.y - strip);
                EXPECT_EQ(bar.height, strip);
                EXPECT_GT(bar.width, bar.height);
            }
            const wxRect next = month_->GetButton(CCalendarBaseCtrl::kNextButton)->GetRect();
            EXPECT_EQ(next.GetBottomRight(), wxPoint(client.x - 1, client.y - 1)) << "\"N\" ends the strip";
            wxImage shot;
            EXPECT_TRUE(PumpUntil([&] {
                shot = CaptureClient(month_);
                return shot.IsOk() && DistinctColours(shot, month_->GetColor(CCalendarBaseCtrl::kGridPen)) > 100;
            }));
            Keep(shot, (std::string("calendar-strip-") + layout.name + "-" + scheme.name + ".png").c_str());
            host_->Destroy();
            host_ = nullptr;
            Pump();
        }
    }
}

}  // namespace
}  // namespace CalendarGridWindowTest_cpp
