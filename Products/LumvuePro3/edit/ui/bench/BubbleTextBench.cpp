// The text layer's rendering, beside the peer: Cairo and Pango drawing the same text straight into
// an image surface of the layer's size, in the same run.
// - BM_BubbleTextRender_PositionOnly: a 600 x 200 plain-text layer asked for again after only its
//   position changed (a copy of the cache; goal at most 0.1 x the peer);
// - BM_BubbleTextRender_TextChanged: the same layer after its text changed, with an effect (spread)
//   and the bevel: mask, colour, effect on both, relief (goal at most 4 x the peer; resize drags
//   redraw so at every step);
// - BM_TextLayerRender: the text page's record of a three-line text with a drop shadow on a
//   2,000 x 1,500 layer at 1:1: mask, colour and the shadow's blurred shape (goal at most 3 x the
//   peer, which draws the text and a blur-free shadow copy; typing must stay live).
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include "BenchToolkit.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/BubbleText.h"
#include "Edit/BubbleTextModel.h"
#include "Edit/BubbleTextRenderer.h"
#include "EditUI/BubbleTextPainter.h"
#include "ImageLib/DIBManager.h"

namespace {

const wchar_t kCaption[] = L"Evening light over the harbour";
const char kCaptionUtf8[] = "Evening light over the harbour";
const wchar_t kThreeLines[] = L"Evening light\nover the harbour\nSeptember";
const char kThreeLinesUtf8[] = "Evening light\nover the harbour\nSeptember";

BubbleTextParams Layer600() {
    BubbleTextParams p;
    p.rect = {0, 0, 600, 200};
    p.text = kCaption;
    p.fontName = L"DejaVu Sans";
    p.fontHeight = 28;
    p.bold = 1;
    p.textColor = RGB(240, 200, 40);
    return p;
}

bool Ready(benchmark::State& state) {
    InitDIBManager();
    RegisterAllFilters();
    if (StartToolkit()) return true;
    state.SkipWithError("no display");
    return false;
}

// Pango and Cairo drawing the text centred into a new surface, as the peer of each case.
void PeerDraw(int width, int height, const char* text, int pixels, bool shadowCopy) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    if (shadowCopy) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 6, (height - h) / 2 + 4);
        pango_cairo_show_layout(cr, layout);
    }
    cairo_set_source_rgb(cr, 0.94, 0.78, 0.16);
    cairo_move_to(cr, 0, (height - h) / 2);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_BubbleTextRender_PositionOnly(benchmark::State& state) {
    if (!Ready(state)) return;
    CBubbleTextPainter painter;
    BubbleTextRenderer renderer(painter);
    BubbleTextParams p = Layer600();
    renderer.Render(p, 1, 0);
    renderer.Render(p, 0, 0);
    int step = 0;
    for (auto _ : state) {
        ++step;
        p.rect = {step % 50, 10, step % 50 + 600, 210};
        benchmark::DoNotOptimize(renderer.Render(p, 0, 0));
    }
    if (renderer.GetPaintCount() != 2) state.SkipWithError("the cache was not used");
}
BENCHMARK(BM_BubbleTextRender_PositionOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BubbleTextRender_TextChanged(benchmark::State& state) {
    if (!Ready(state)) return;
    CBubbleTextPainter painter;
    BubbleTextRenderer renderer(painter);
    BubbleTextParams p = Layer600();
    p.applyEffect = 1, p.effect = 3, p.effectSetting1 = 400, p.effectSetting2 = 400;
    p.applyBevel = 1, p.bevelThin = 4;
    int step = 0;
    for (auto _ : state) {
        p.text = std::wstring(kCaption) + (++step % 2 ? L"!" : L"?");
        benchmark::DoNotOptimize(renderer.Render(p, 1, 0));
        benchmark::DoNotOptimize(renderer.Render(p, 0, 0));
    }
}
BENCHMARK(BM_BubbleTextRender_TextChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BubbleTextRender_Peer_PangoCairo(benchmark::State& state) {
    if (!Ready(state)) return;
    // 28 points at 96 dots per inch.
    for (auto _ : state) PeerDraw(600, 200, kCaptionUtf8, 37, false);
}
BENCHMARK(BM_BubbleTextRender_Peer_PangoCairo)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TextLayerRender(benchmark::State& state) {
    if (!Ready(state)) return;
    CBubbleTextPainter painter;
    BubbleTextRenderer renderer(painter);
    BubbleTextControls c;
    c.text = kThreeLines, c.fontName = L"DejaVu Sans", c.fontSize = 72, c.bold = 1, c.applyBevel = 0;
    c.applyShadow = 1, c.shadowBlur = 12, c.rect = {0, 0, 2000, 1500};
    int step = 0;
    for (auto _ : state) {
        // Typing: each record differs in its text.
        const BubbleTextParams p = BuildBubbleTextRecord(c, std::wstring(kThreeLines) + (++step % 2 ? L"." : L""));
        const CDIBPtr mask = renderer.Render(p, 1, 0);
        benchmark::DoNotOptimize(renderer.Render(p, 0, 0));
        benchmark::DoNotOptimize(BlurredMask(mask, p.shadowBlur));
    }
}
BENCHMARK(BM_TextLayerRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextLayerRender_Peer_PangoCairoShadowCopy(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) PeerDraw(2000, 1500, kThreeLinesUtf8, 96, true);
}
BENCHMARK(BM_TextLayerRender_Peer_PangoCairoShadowCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
