// A group's hover tip of four 160 x 120 thumbnails with its title, count and names rendered into
// its bitmap (body, shadow, fitted pictures, shortened texts), beside a plain wxGraphicsContext
// that draws the same four bitmaps at the same size and the same texts on a flat background.
// Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "BenchToolkit.h"
#include "ControlsUI/menus/BCMenuDraw.h"
#include "FileListUI/ThumbnailInfoTips.h"

namespace {

const std::wstring kTitle = L"/home/someone/Pictures/2024/Summer in the mountains";
const std::wstring kSecond = L"(4 items)";
const std::vector<std::wstring> kNames = {L"IMG_0001.jpg", L"IMG_0002.jpg", L"a rather long name of a picture.jpg",
                                          L"IMG_0004.jpg"};

// Built on the first call and kept for the whole run, so both benchmarks draw the same four
// bitmaps. A wxBitmap needs the toolkit running, so callers start it before the first call.
const std::vector<wxBitmap>& Thumbnails() {
    static const std::vector<wxBitmap> thumbnails = [] {
        std::vector<wxBitmap> made;
        for (int i = 0; i < 4; ++i) {
            wxImage image(160, 120);
            // The shift of 40 per picture makes the four differ. The cast wraps red past 255: at x
            // = 159 in the last picture, 159 + 120 = 279 is stored as 23. Green reaches 238 at
            // most.
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) image.SetRGB(x, y, (unsigned char)(x + 40 * i), (unsigned char)(y * 2), 90);
            made.emplace_back(image);
        }
        return made;
    }();
    return thumbnails;
}

void BM_GroupTipOfFourThumbnails_Ours(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    for (auto _ : state) {
        const wxBitmap tip = CThumbnailInfoTips::RenderGroupTip(kTitle, kSecond, Thumbnails(), kNames, 4, true);
        // A tip that failed to render ends the benchmark with an error, so an early return is not
        // timed as a fast one.
        if (!tip.IsOk()) return state.SkipWithError("nothing rendered");
        benchmark::DoNotOptimize(tip.GetWidth());
    }
}
BENCHMARK(BM_GroupTipOfFourThumbnails_Ours)->Unit(benchmark::kMillisecond);

void BM_GroupTipOfFourThumbnails_PlainGraphicsContext(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFont font = GetMenuFont();
    // The menu font may be unset; the system's interface font then stands in, so that the bold
    // face below is derived from a valid font.
    if (!font.IsOk()) font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont bold = font.Bold();
    for (auto _ : state) {
        wxBitmap bitmap(430, 140, 32);
        {
            // The block ends the context first and the DC second, which completes the drawing and
            // releases the bitmap before it is read below.
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            gc->SetBrush(wxBrush(wxColour(240, 240, 240)));
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->DrawRectangle(0, 0, 430, 140);
            gc->SetFont(bold, *wxBLACK);
            gc->DrawText(kTitle, 6, 6);
            gc->SetFont(font, *wxBLACK);
            gc->DrawText(kSecond, 300, 6);
            for (int i = 0; i < 4; ++i) {
                // Columns start at 5, 110, 215 and 320; the last picture ends at 420, inside the
                // width of 430.
                const int x = 5 + i * 105;
                // 160 x 120 scaled to 100 x 75 keeps the 4:3 shape. The picture ends at y = 107,
                // above the names at 120.
                gc->DrawBitmap(Thumbnails()[size_t(i)], x, 32, 100, 75);
                gc->DrawText(kNames[size_t(i)], x, 120);
            }
        }
        benchmark::DoNotOptimize(bitmap.GetWidth());
    }
}
BENCHMARK(BM_GroupTipOfFourThumbnails_PlainGraphicsContext)->Unit(benchmark::kMillisecond);

}  // namespace
