// The appearance page's preview paint (buffer, fill, shadow, two frames) beside a plain buffered
// fill and two rectangles of the same size, same run, into the same bitmap. Goal: at most 2x.
#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "BenchToolkit.h"
#include "ThumbnailUI/DropShadow.h"
#include "OptionsDialogUI/OptionsThumbnailAppearance.h"

namespace {

const wxRect kClient(0, 0, 460, 380);
const wxRect kPlaceholder(300, 14, 110, 110);

void BM_AppearancePreviewPaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxBitmap bitmap(kClient.GetSize());
    wxMemoryDC target(bitmap);
    CDropShadow shadow;
    for (auto _ : state) PaintAppearancePreview(target, kClient, kPlaceholder, 0.75f, shadow);
}
BENCHMARK(BM_AppearancePreviewPaint)->Unit(benchmark::kMicrosecond);

void BM_PlainBufferedFillAndTwoRectangles(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxBitmap bitmap(kClient.GetSize());
    wxMemoryDC target(bitmap);
    const wxRect cell(301, 33, 110, 82);
    for (auto _ : state) {
        wxBufferedDC dc(&target, kClient.GetSize());
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(cell).Inflate(2));
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(wxRect(cell).Inflate(1));
    }
}
BENCHMARK(BM_PlainBufferedFillAndTwoRectangles)->Unit(benchmark::kMicrosecond);

}  // namespace
