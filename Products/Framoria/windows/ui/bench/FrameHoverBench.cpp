// A 640 x 480 "Ebony" frame on the screen. The pointer's arrival: from the hover message to the
// layered window given its bitmap with the buttons shown, beside the frame's redraw of the same
// state alone (goal: at most 1.3 times). A fade: one transition tick to the window given its
// bitmap, beside Cairo composing the same pieces with the picture at half strength (goal: at most
// 16 ms and 1.5 times). Run under a display (xvfb-run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "CairoFrame.h"
#include "FramoriaApp/ThemeList.h"
#include "FramoriaWindowsUI/FrameWnd.h"
#include "ThemeDecoding.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct Scene {
    framoria::CThemeList themes;
    std::unique_ptr<CTFrameWnd> frame;
    fs::path fadeFolder;
};

Scene* TheScene() {
    static Scene* scene = []() -> Scene* {
        static framoria::testing::ThemeDecoding decoding;
        const fs::path root = fs::temp_directory_path() / ("framoria-hover-bench-" + std::to_string(::getpid()));
        if (!decoding.Start(root)) return nullptr;
        static int argc = 1;
        static char name[] = "FrameHoverBench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) return nullptr;
        auto* s = new Scene;
        if (!s->themes.LoadThemes(FRAMORIA_THEMES)) return nullptr;
        const std::string picture = (root / "picture.jpg").string();
        if (std::system(("convert -size 900x600 gradient:red-blue '" + picture + "'").c_str()) != 0) return nullptr;
        // The fade's two pictures, in a folder of their own.
        s->fadeFolder = root / "fade";
        fs::create_directories(s->fadeFolder);
        for (const char* name : {"a", "b"})
            if (std::system(("convert -size 900x600 plasma:fractal -seed 3 '" + (s->fadeFolder / name).string() + ".jpg'").c_str()) != 0)
                return nullptr;
        s->frame = std::make_unique<CTFrameWnd>(L"Frame1", nullptr);
        s->frame->SetTheme(s->themes.GetTheme(s->themes.FindThemeIndex(L"Ebony")));
        if (!s->frame->Create(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"Frame1", L"Lumvue Promavo 1", WS_POPUP | WS_VISIBLE, 100,
                              100, 640, 480, nullptr, nullptr, nullptr))
            return nullptr;
        s->frame->Slides().LoadImage(win::Utf8ToWide(picture));
        for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
        return s;
    }();
    return scene;
}

void BM_HoverToButtonsShown(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) return state.SkipWithError("no display, decoder or theme");
    for (auto _ : state) {
        state.PauseTiming();
        scene->frame->HideButtons(TRUE, FALSE);
        state.ResumeTiming();
        scene->frame->SendMessage(WM_MOUSEHOVER, 0, 0);
    }
}
BENCHMARK(BM_HoverToButtonsShown)->Unit(benchmark::kMillisecond);

void BM_RenderAlone(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) return state.SkipWithError("no display, decoder or theme");
    scene->frame->HideButtons(FALSE, FALSE);
    for (auto _ : state) scene->frame->Render(100);
}
BENCHMARK(BM_RenderAlone)->Unit(benchmark::kMillisecond);

// The frame over the fade's folder, its buttons hidden as while the pointer is away.
bool ReadyToFade(Scene* scene) {
    framoria::CFrameSlides& slides = scene->frame->Slides();
    if (slides.GetTransition() == framoria::kTransitionFade) return true;
    scene->frame->HideButtons(TRUE, FALSE);
    slides.StartScan(scene->fadeFolder.wstring(), FALSE);
    for (int i = 0; i < 200 && slides.GetCount() < 2; ++i) wxTheApp->Yield(true);
    if (slides.GetCount() < 2) return false;
    slides.SetTransition(framoria::kTransitionFade);
    return true;
}

void BM_FadeTickToWindow(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene || !ReadyToFade(scene)) return state.SkipWithError("no display, decoder, theme or pictures");
    framoria::CFrameSlides& slides = scene->frame->Slides();
    for (auto _ : state) {
        if (!slides.IsTransitionRunning()) {
            state.PauseTiming();
            slides.NextSlide();
            state.ResumeTiming();
        }
        slides.TransitionTick();
    }
}
BENCHMARK(BM_FadeTickToWindow)->Unit(benchmark::kMillisecond);

void BM_CairoFadeFrame(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene || !ReadyToFade(scene)) return state.SkipWithError("no display, decoder, theme or pictures");
    framoria::FrameDrawState pieces;
    pieces.width = 640, pieces.height = 480;
    pieces.theme = scene->themes.GetTheme(scene->themes.FindThemeIndex(L"Ebony"));
    pieces.current = scene->frame->Slides().GetCurrentImage();
    const framoria::bench::CairoFrame cairo(pieces);
    for (auto _ : state) benchmark::DoNotOptimize(cairo.Compose(0.5));
}
BENCHMARK(BM_CairoFadeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
