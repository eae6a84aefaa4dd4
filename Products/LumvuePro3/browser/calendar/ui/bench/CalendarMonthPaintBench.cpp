// A full paint of the month control's 3 x 4 grid of months with counts on every day, beside the
// peer in the same run: twelve wxGenericCalendarCtrl, one per cell, in a panel of the same size,
// each repainted. Both are repainted on screen (Refresh and Update); the month control's drawing
// into a bitmap of its size is measured as well. Goal: within 1.5 x of the peer.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/panel.h>

#include "BenchToolkit.h"
#include "CalendarBenchScene.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Notify/UpdateKinds.h"

namespace {

using calendar_bench::CalendarBenchCounts;
using calendar_bench::GivenCache;

struct Scene {
    IBrowser frame;
    GivenCache cache;
    wxFrame* host = nullptr;
    CCalendarView* view = nullptr;
    CCalendarMonthCtrl* month = nullptr;
    wxFrame* peerHost = nullptr;
    wxPanel* peer = nullptr;
    Scene() {
        host = ShownFrame(wxSize(200, 200));
        view = new CCalendarView(&frame, -1);
        view->Create(host, wxID_ANY, &cache);
        month = dynamic_cast<CCalendarMonthCtrl*>(view->GetControl(kCalendarMonthCtrl));
        // Four columns and three rows of cells, the strip along the bottom, the mode box above.
        const wxSize grid(month->GetCellWidth() * 4 + 4,
                          month->GetCellHeight() * 3 + month->GetStripSize() + 4 + CCalendarView::kBarHeight);
        host->SetClientSize(grid);
        SettleOnScreen(host);
        CalendarDateRangeUT range(kUpdateCalendarCollectionRange, CalDateTime(2008, 1, 1, 0, 0, 0),
                                  CalDateTime(2008, 12, 31, 23, 59, 59));
        cache.Send(&range);
        SettleOnScreen(host);
        month->ScrollToPosition(0);
        // Every day of the year with items.
        std::vector<CDBDateCountRec> records =
            CalendarBenchCounts(CalDateTime(2008, 1, 1, 0, 0, 0), CalTimeSpan(1, 0, 0, 0), 2008);
        CalendarDateCountSetUT counts(kUpdateCalendarDayCounts, records.data(), int(records.size()));
        cache.Send(&counts);
        SettleOnScreen(host);

        peerHost = ShownFrame(month->GetClientSize());
        peer = new wxPanel(peerHost, wxID_ANY, wxPoint(0, 0), month->GetClientSize());
        for (int cell = 0; cell < 12; ++cell) {
            const wxRect r = month->GetCellRect(cell % 4, cell / 4);
            new wxGenericCalendarCtrl(peer, wxID_ANY, wxDateTime(1, wxDateTime::Month(cell), 2008), r.GetTopLeft(),
                                      r.GetSize(), wxCAL_SHOW_HOLIDAYS);
        }
        SettleOnScreen(peerHost);
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

bool Ready(benchmark::State& state, Scene* s) {
    if (s && s->month && s->month->GetRows() == 3 && s->month->GetColumns() == 4 &&
        s->month->GetDateCount(CalDateTime(2008, 12, 31, 0, 0, 0)) > 0)
        return true;
    state.SkipWithError("no display, or the grid is not 3 x 4 with its counts");
    return false;
}

void BM_MonthControlRepaint(benchmark::State& state) {
    Scene* s = TheScene();
    if (!Ready(state, s)) return;
    for (auto _ : state) {
        s->month->Refresh(false);
        s->month->wxWindow::Update();
    }
}
BENCHMARK(BM_MonthControlRepaint)->Unit(benchmark::kMicrosecond);

void BM_MonthControlDrawIntoBitmap(benchmark::State& state) {
    Scene* s = TheScene();
    if (!Ready(state, s)) return;
    wxBitmap bitmap(s->month->GetClientSize());
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        s->month->Draw(dc);
    }
}
BENCHMARK(BM_MonthControlDrawIntoBitmap)->Unit(benchmark::kMicrosecond);

void BM_PeerTwelveGenericCalendarsRepaint(benchmark::State& state) {
    Scene* s = TheScene();
    if (!Ready(state, s)) return;
    for (auto _ : state) {
        s->peer->Refresh(false);
        s->peer->Update();
    }
}
BENCHMARK(BM_PeerTwelveGenericCalendarsRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
