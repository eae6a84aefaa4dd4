// A paint of the year control at 1600 x 1200 with 30 years in view and a count in every month,
// into a bitmap of the control's size, beside the peer in the same run: the same cells (each
// year's header with its year and count, and its twelve months) as plain filled rectangles with
// their texts, in the same fonts, into the same bitmap. Goal: within 1.5 x of the peer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendar/CalendarYear.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserCalendarUI/CalendarYearCtrl.h"
#include "CalendarBenchScene.h"
#include "Notify/UpdateKinds.h"

namespace {

// Times the year control's painting against a plain wxDC drawing of the same cells, both into a
// bitmap of the control's client size. One scene, built on first use and shared by both
// benchmarks, holds a shown view that has been sent a range of 1990 to 2019 and a count for each
// month. Each benchmark calls Ready before its timed loop and returns if the layout or the counts
// are not there. The peer takes its cells, fonts and month names from the calendar's own code, so
// it too depends on the settled layout.
constexpr int kFirstYear = 1990, kYears = 30;

struct YearScene {
    IBrowser frame;
    calendar_bench::GivenCache cache;
    wxFrame* host = nullptr;
    CCalendarView* view = nullptr;
    CCalendarYearCtrl* year = nullptr;
    YearScene() {
        host = ShownFrame(wxSize(200, 200));
        view = new CCalendarView(&frame, -1);
        view->Create(host, wxID_ANY, &cache);
        view->SetMode(kCalendarYearViewMode);
        year = dynamic_cast<CCalendarYearCtrl*>(view->GetControl(kCalendarYearCtrl));
        host->SetClientSize(wxSize(1600, 1200));  // the view, the frame's one child, fills it
        SettleOnScreen(host);
        // The range goes out before the scroll and the counts, because its relayout is queued:
        // SettleOnScreen lets it run, so that position 0 refers to the new years.
        CalendarDateRangeUT range(kUpdateCalendarCollectionRange, CalDateTime(kFirstYear, 1, 1, 0, 0, 0),
                                  CalDateTime(kFirstYear + kYears - 1, 12, 31, 23, 59, 59));
        cache.Send(&range);
        SettleOnScreen(host);
        year->ScrollToPosition(0);
        std::vector<CDBDateCountRec> records;
        for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
            for (int m = 1; m <= 12; ++m) {
                CDBDateCountRec record;
                FILETIME time{};
                CalDateTime(y, m, 1, 0, 0, 0).ToFileTime(time);
                record.Date.Set(time);
                // One to five items a month: January gets 2, April 5, May 1, December 3, which
                // makes 35 a year. i stays below 5, so IDs cannot collide: December 1990 has
                // 1990120 to 1990122.
                for (int i = 0; i < 1 + m % 5; ++i) record.AssetIDs.Add(y * 1000 + m * 10 + i);
                records.push_back(record);
            }
        }
        // The update is built on the vector's own storage, so records must stay alive and
        // unchanged while it is sent.
        CalendarDateCountSetUT counts(kUpdateCalendarMonthCounts, records.data(), int(records.size()));
        cache.Send(&counts);
        SettleOnScreen(host);
    }
};

// The static is initialized once, so a failed toolkit start leaves null for later calls too. The
// scene is never deleted, which keeps the frame and cache whose addresses the view was given.
YearScene* TheYearScene() {
    static YearScene* scene = StartToolkit() ? new YearScene : nullptr;
    return scene;
}

// December 2019 is the last record sent, so a count there shows that the data reached the control.
// SkipWithError does not leave the calling function; callers must return on false.
bool Ready(benchmark::State& state, YearScene* s) {
    CalDateTime first;
    if (s && s->year) s->year->GetFirstDate(&first);
    if (s && s->year && s->year->GetRows() * s->year->GetColumns() >= kYears && first.year == kFirstYear &&
        s->year->GetDateCount(CalDateTime(kFirstYear + kYears - 1, 12, 1, 0, 0, 0)) > 0)
        return true;
    const std::string seen = s && s->year ? std::to_string(s->year->GetRows()) + " x " + std::to_string(s->year->GetColumns()) +
                                                ", first " + std::to_string(first.year) + ", count " +
                                                std::to_string(s->year->GetDateCount(CalDateTime(kFirstYear + kYears - 1, 12, 1, 0, 0, 0)))
                                          : std::string("no control");
    state.SkipWithError(("no display, or fewer than 30 years in view with their counts: " + seen).c_str());
    return false;
}

void BM_YearControlDrawIntoBitmap(benchmark::State& state) {
    YearScene* s = TheYearScene();
    if (!Ready(state, s)) return;
    // Allocated outside the loop, so only the DC's setup and the drawing are timed, as in the
    // peer.
    wxBitmap bitmap(s->year->GetClientSize());
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        s->year->Draw(dc);
    }
}
BENCHMARK(BM_YearControlDrawIntoBitmap)->Unit(benchmark::kMicrosecond);

void BM_PeerPlainRectanglesWithText(benchmark::State& state) {
    YearScene* s = TheYearScene();
    if (!Ready(state, s)) return;
    wxBitmap bitmap(s->year->GetClientSize());
    const CCalendarFonts& fonts = s->view->GetFonts();
    const CalendarNameTables& names = CalendarNames();
    const wxBrush header(*wxLIGHT_GREY), cell(*wxWHITE), background(*wxBLACK);
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        // Without this, DrawRectangle would also outline each box with the current pen.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(background);
        dc.DrawRectangle(wxRect(bitmap.GetSize()));
        for (int n = 0; n < kYears; ++n) {
            const int columns = s->year->GetColumns();
            // Cells fill row by row: with 6 columns, n = 13 is column 1, row 2, the year 2003.
            // Ready has already ruled out zero columns.
            const wxRect r = s->year->GetCellRect(n % columns, n / columns);
            // RECT's right and bottom are x + width and y + height, one past wxRect's GetRight and
            // GetBottom, so the subtractions below give back full sizes.
            const CalendarYearBlock b = CalendarYearBlockIn(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
            const wxRect h(b.Header.left, b.Header.top, b.Header.right - b.Header.left, b.Header.bottom - b.Header.top);
            dc.SetBrush(header);
            dc.DrawRectangle(h);
            dc.SetFont(fonts.BoldTitle);
            dc.DrawLabel(wxString::Format("%d", kFirstYear + n), h, wxALIGN_CENTER_VERTICAL);
            dc.SetFont(fonts.Bold);
            dc.DrawLabel(wxString::Format("%d", 42), h, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
            dc.SetBrush(cell);
            // The count left Bold selected; the DC keeps its font and brush, so one setting serves
            // all twelve months.
            dc.SetFont(fonts.BoldTitle);
            for (int m = 1; m <= 12; ++m) {
                const RECT c = CalendarYearMonthRect(b, m);
                const wxRect box(c.left, c.top, c.right - c.left, c.bottom - c.top);
                dc.DrawRectangle(box);
                dc.DrawLabel(wxString(names.ShortMonthNames[size_t(m - 1)]), box, wxALIGN_CENTER);
            }
        }
    }
}
BENCHMARK(BM_PeerPlainRectanglesWithText)->Unit(benchmark::kMicrosecond);

}  // namespace
