// A whole redraw of a 640 x 480 "Ebony" frame (the picture scaled into its area, five buttons, the
// border with its shadow, the premultiply) beside Cairo composing the same pieces: the picture
// scaled with CAIRO_FILTER_GOOD, buttons and border pieces painted OVER into an ARGB32 surface.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FramoriaApp/ThemeList.h"
#include "FramoriaWindows/FrameDrawing.h"
#include "ImageLib/DIBManager.h"
#include "ThemeDecoding.h"

namespace fs = std::filesystem;
using namespace framoria;

namespace {

struct Scene {
    CThemeList themes;
    FrameDrawState state;
};

Scene& TheScene() {
    static Scene* scene = [] {
        static framoria::testing::ThemeDecoding decoding;
        if (!decoding.Start(fs::temp_directory_path() / ("framoria-draw-bench-" + std::to_string(::getpid()))))
            std::abort();
        auto* s = new Scene;
        if (!s->themes.LoadThemes(FRAMORIA_THEMES)) std::abort();
        s->state.width = 640, s->state.height = 480, s->state.opacity = 90;
        s->state.theme = s->themes.GetTheme(s->themes.FindThemeIndex(L"Ebony"));
        // A picture larger than the area, so that every redraw scales it.
        CDIBPtr photo = GetDIBManager()->CreateDIB(900, 600, 24);
        for (int y = 0; y < 600; ++y) {
            uint8_t* p = photo->GetScanLine(y);
            for (int x = 0; x < 900; ++x, p += 3) p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
        }
        s->state.current = photo;
        for (int b = 0; b < kFrameButtonCount; ++b)
            s->state.buttons[b] = {true, s->state.theme->buttons[b][kButtonNormal], {LONG(200 + b * 34), 400}};
        return s;
    }();
    return *scene;
}

void BM_ComposeFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        const ComposedFrame composed = ComposeFrame(scene.state, -1);
        benchmark::DoNotOptimize(composed.bitmap.Get());
    }
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond);

// A 32-bit straight-alpha picture as a premultiplied Cairo surface, or a 24-bit one as RGB24.
cairo_surface_t* SurfaceOf(const CDIBPtr& image) {
    const bool alpha = image->GetBitCount() == 32;
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                    image->GetWidth(), image->GetHeight());
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image->GetHeight(); ++y) {
        const uint8_t* in = image->GetScanLine(image->MemoryRowOf(y));
        uint8_t* out = data + ptrdiff_t(y) * stride;
        for (int x = 0; x < image->GetWidth(); ++x, out += 4, in += alpha ? 4 : 3) {
            const int a = alpha ? in[3] : 255;
            out[0] = uint8_t(in[0] * a / 255), out[1] = uint8_t(in[1] * a / 255), out[2] = uint8_t(in[2] * a / 255);
            out[3] = uint8_t(a);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

void BM_CairoComposeFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    const STYLERES& t = *scene.state.theme;
    const RECT area = GetPictureRect(scene.state);
    const RECT fitted = FitImageRect(area, 900, 600);
    cairo_surface_t* photo = SurfaceOf(scene.state.current);
    struct Piece {
        cairo_surface_t* surface;
        int x, y;
    };
    std::vector<Piece> pieces;
    auto add = [&](const CDIBPtr& image, int x, int y) { pieces.push_back({SurfaceOf(image), x, y}); };
    for (const FrameButtonPicture& b : scene.state.buttons) add(b.image, b.position.x, b.position.y);
    add(t.topLeft, 0, 0);
    add(t.topRight, 640 - t.topRight->GetWidth(), 0);
    add(t.bottomLeft, 0, 480 - t.bottomLeft->GetHeight());
    add(t.bottomRight, 640 - t.bottomRight->GetWidth(), 480 - t.bottomRight->GetHeight());
    for (int y = t.topLeft->GetHeight(); y < 480 - t.bottomLeft->GetHeight(); y += t.left->GetHeight()) add(t.left, 0, y);
    for (int y = t.topRight->GetHeight(); y < 480 - t.bottomRight->GetHeight(); y += t.right->GetHeight())
        add(t.right, 640 - t.right->GetWidth(), y);
    for (int x = t.topLeft->GetWidth(); x < 640 - t.topRight->GetWidth(); x += t.top->GetWidth()) add(t.top, x, 0);
    for (int x = t.bottomLeft->GetWidth(); x < 640 - t.bottomRight->GetWidth(); x += t.bottom->GetWidth())
        add(t.bottom, x, 480 - t.bottom->GetHeight());
    for (auto _ : state) {
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480);
        cairo_t* cr = cairo_create(frame);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_rectangle(cr, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top);
        cairo_clip(cr);
        cairo_translate(cr, fitted.left, fitted.top);
        cairo_scale(cr, double(fitted.right - fitted.left) / 900, double(fitted.bottom - fitted.top) / 600);
        cairo_set_source_surface(cr, photo, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        for (const Piece& piece : pieces) {
            cairo_set_source_surface(cr, piece.surface, piece.x, piece.y);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(frame);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
        cairo_surface_destroy(frame);
    }
    for (const Piece& piece : pieces) cairo_surface_destroy(piece.surface);
    cairo_surface_destroy(photo);
}
BENCHMARK(BM_CairoComposeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
