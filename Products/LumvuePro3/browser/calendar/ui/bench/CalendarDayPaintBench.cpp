// A full paint of the day control's 3 x 7 grid of days with counts in every hour, beside the
// peer in the same run: the month control painting the same area (3 x 7 months with counts on
// every day). Both are measured drawing into a bitmap of the control's size and repainted on
// screen (Refresh and Update). Goal: within 1.5 x of the peer.
#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "BenchToolkit.h"
#include "CalendarBenchScene.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendarUI/CalendarDayCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Notify/UpdateKinds.h"

namespace {

using calendar_bench::CalendarBenchCounts;
using calendar_bench::GivenCache;

// One view showing the control of `mode` in a 3 x 7 grid over 2008 and 2009.
struct Pane {
    IBrowser frame;
    GivenCache cache;
    wxFrame* host = nullptr;
    CCalendarView* view = nullptr;
    CCalendarBaseCtrl* control = nullptr;
    void Open(int mode, int kind) {
        host = ShownFrame(wxSize(200, 200));
        view = new CCalendarView(&frame, -1);
        view->Create(host, wxID_ANY, &cache);
        view->SetMode(mode);
        control = view->GetControl(kind);
    }
    void Lay(wxSize grid, UpdateType* counts) {
        host->SetClientSize(grid);
        SettleOnScreen(host);
        CalendarDateRangeUT range(kUpdateCalendarCollectionRange, CalDateTime(2008, 1, 1, 0, 0, 0),
                                  CalDateTime(2009, 12, 31, 23, 59, 59));
        cache.Send(&range);
        SettleOnScreen(host);
        control->ScrollToPosition(0);
        cache.Send(counts);
        SettleOnScreen(host);
    }
};

struct Scene {
    Pane day, month;
    Scene() {
        day.Open(kCalendarDayViewMode, kCalendarDayCtrl);
        month.Open(kCalendarMonthViewMode, kCalendarMonthCtrl);
        // Seven columns and three rows of cells, the strip along the bottom, the mode box above;
        // the same for both.
        const wxSize grid(day.control->GetCellWidth() * 7 + 4,
                          day.control->GetCellHeight() * 3 + day.control->GetStripSize() + 4 + CCalendarView::kBarHeight);
        std::vector<CDBDateCountRec> hours =
            CalendarBenchCounts(CalDateTime(2008, 1, 1, 0, 0, 0), CalTimeSpan(0, 1, 0, 0), 2009);
        CalendarDateCountSetUT hourCounts(kUpdateCalendarHourCounts, hours.data(), int(hours.size()));
        day.Lay(grid, &hourCounts);
        std::vector<CDBDateCountRec> days =
            CalendarBenchCounts(CalDateTime(2008, 1, 1, 0, 0, 0), CalTimeSpan(1, 0, 0, 0), 2009);
        CalendarDateCountSetUT dayCounts(kUpdateCalendarDayCounts, days.data(), int(days.size()));
        month.Lay(grid, &dayCounts);
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

bool Ready(benchmark::State& state, Scene* s) {
    const auto laid = [](const Pane& p, CalDateTime counted) {
        return p.control && p.control->GetRows() == 3 && p.control->GetColumns() == 7 &&
               p.control->GetDateCount(counted) > 0;
    };
    if (s && laid(s->day, CalDateTime(2008, 1, 21, 23, 0, 0)) && laid(s->month, CalDateTime(2008, 1, 31, 0, 0, 0)))
        return true;
    state.SkipWithError("no display, or a grid is not 3 x 7 with its counts");
    return false;
}

void DrawIntoBitmap(benchmark::State& state, CCalendarBaseCtrl* control) {
    auto* painter = dynamic_cast<CCalendarMonthCtrl*>(control);
    wxBitmap bitmap(control->GetClientSize());
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        painter->Draw(dc);
    }
}

void Repaint(benchmark::State& state, CCalendarBaseCtrl* control) {
    for (auto _ : state) {
        control->Refresh(false);
        control->wxWindow::Update();
    }
}

void BM_DayControlDrawIntoBitmap(benchmark::State& state) {
    if (Scene* s = TheScene(); Ready(state, s)) DrawIntoBitmap(state, s->day.control);
}
BENCHMARK(BM_DayControlDrawIntoBitmap)->Unit(benchmark::kMicrosecond);

void BM_PeerMonthControlDrawIntoBitmap(benchmark::State& state) {
    if (Scene* s = TheScene(); Ready(state, s)) DrawIntoBitmap(state, s->month.control);
}
BENCHMARK(BM_PeerMonthControlDrawIntoBitmap)->Unit(benchmark::kMicrosecond);

void BM_DayControlRepaint(benchmark::State& state) {
    if (Scene* s = TheScene(); Ready(state, s)) Repaint(state, s->day.control);
}
BENCHMARK(BM_DayControlRepaint)->Unit(benchmark::kMicrosecond);

void BM_PeerMonthControlRepaint(benchmark::State& state) {
    if (Scene* s = TheScene(); Ready(state, s)) Repaint(state, s->month.control);
}
BENCHMARK(BM_PeerMonthControlRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
