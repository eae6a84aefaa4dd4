// The pointer's arrival over a 640 x 480 "Ebony" frame showing a picture: from the hover message
// to the layered window given its bitmap with the buttons shown, beside the frame's redraw of the
// same state alone. Run under a display (xvfb-run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "FramoriaApp/ThemeList.h"
#include "FramoriaWindowsUI/FrameWnd.h"
#include "ThemeDecoding.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct Scene {
    framoria::CThemeList themes;
    std::unique_ptr<CTFrameWnd> frame;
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

}  // namespace
