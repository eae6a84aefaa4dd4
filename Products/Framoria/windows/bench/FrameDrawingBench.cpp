// A whole redraw of a 640 x 480 "Ebony" frame (the picture scaled into its area, five buttons, the
// border with its shadow, the premultiply) beside Cairo composing the same pieces: the picture
// scaled with CAIRO_FILTER_GOOD, buttons and border pieces painted OVER into an ARGB32 surface.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CairoFrame.h"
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

void BM_CairoComposeFrame(benchmark::State& state) {
    const bench::CairoFrame cairo(TheScene().state);
    for (auto _ : state) benchmark::DoNotOptimize(cairo.Compose(1.0));
}
BENCHMARK(BM_CairoComposeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
