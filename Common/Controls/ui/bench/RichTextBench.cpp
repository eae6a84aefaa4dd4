// Measuring and painting a message-box text (about 80 words, a 2 x 3 table, two links, one icon)
// with our drawer, beside wxHtmlDCRenderer laying out and rendering the same content as HTML.
// Run under xvfb-run.
#include "ControlsUI/richtext/PPHtmlDrawer.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/html/htmprint.h>

#include <filesystem>

namespace {

// Times the same message content through two layout engines, drawing on a 360 x 240 memory bitmap.
// Each benchmark writes the content once in the markup its engine reads, before timing starts, so
// building the string is not counted. The loop then lays the text out and draws it: CPPHtmlDrawer
// keeps one drawer for all passes, while the HTML peer makes a new renderer in each pass.
constexpr int kWidth = 360, kHeight = 240;

const wchar_t kWords[] =
    L"The import has copied the pictures of the card into the catalog. Pictures already in the catalog "
    L"were not copied again; their names are listed in the log. You can remove the pictures from the card "
    L"now, or keep them there until you have checked the copies. The folder of each picture follows the "
    L"date it was taken, and its categories come from the template you chose before the import started.";

std::wstring Icon() { return (std::filesystem::path(CONTROLS_ARTWORK) / "icons" / "3600.ico").wstring(); }

void BM_RichTextMeasurePaint(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    const std::wstring text = L"<icon file=\"" + Icon() + L"\" width=32 height=32> <b>Import finished</b><br>" +
                              kWords +
                              L"<table border=1><tr><td>Copied</td><td>128</td><td>files</td></tr>"
                              L"<tr><td>Skipped</td><td>4</td><td>files</td></tr></table>"
                              L"<a href=\"https://example.org/log\">Show the log</a> <a msg=\"again\">Import again</a>";
    wxBitmap target(kWidth, kHeight, 24);
    wxMemoryDC dc(target);
    CPPHtmlDrawer drawer;
    // Wrapping at 352 with the paint origin at 4 leaves 4 pixels free on either side of the
    // bitmap.
    drawer.SetWrapWidth(kWidth - 8);
    for (auto _ : state) {
        // Measured first, because the result is the size of the rectangle to paint.
        const wxSize size = drawer.Measure(dc, text);
        drawer.Paint(dc, wxRect(4, 4, size.x, size.y));
    }
}
BENCHMARK(BM_RichTextMeasurePaint)->Unit(benchmark::kMillisecond);

void BM_HtmlDCRenderer(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    // Same content as the drawer's text, but the picture is an img tag and the second link carries
    // its message inside href.
    const wxString html = wxString("<img src=\"") + wxString(Icon()) + "\" width=32 height=32> <b>Import finished</b><br>" +
                          wxString(kWords) +
                          "<table border=1><tr><td>Copied</td><td>128</td><td>files</td></tr>"
                          "<tr><td>Skipped</td><td>4</td><td>files</td></tr></table>"
                          "<a href=\"https://example.org/log\">Show the log</a> <a href=\"msg:again\">Import again</a>";
    wxBitmap target(kWidth, kHeight, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        wxHtmlDCRenderer renderer;
        // The DC and the size go in before the text, because SetHtmlText parses and lays out with
        // them.
        renderer.SetDC(&dc);
        renderer.SetSize(kWidth - 8, kHeight);
        renderer.SetHtmlText(html);
        renderer.Render(4, 4);
    }
}
BENCHMARK(BM_HtmlDCRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
