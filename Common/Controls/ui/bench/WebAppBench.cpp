// From Create and Navigate of a 50 KB local page to its load, beside a bare web view loading the
// same page. Run under xvfb-run.
#include "ControlsUI/WebApp.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Times a web view from creation to the end of loading a local page, for the application's class
// and for a bare wxWebView. TheStage prepares the page and the frame once for both benchmarks. A
// pass creates a view, starts the load and lets RunUntil handle events until a callback reports
// the load; the view is then removed with the clock stopped.
class CountingWebApp : public CWebApp {
public:
    using CWebApp::CWebApp;
    void OnDownloadComplete() override { ++loaded; }
    int loaded = 0;
};

// The page and a frame to hold the views; the sandbox set before any view exists.
struct Stage {
    Stage() {
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        EnableWebSandbox();
        // The process id keeps runs at the same time from sharing a file.
        page = fs::temp_directory_path() / ("lumvue-web-bench-" + std::to_string(getpid()) + ".html");
        std::string html = "<title>Bench</title><body>";
        while (html.size() < 50 * 1024)
            html += "<p>Lumvue keeps photographs in folders and albums; <a href='#x'>a link</a> per line.</p>\n";
        // The temporary stream closes at the end of this statement, so the page is complete on
        // disk before a view loads it.
        std::ofstream(page) << html << "</body>";
        url = "file://" + page.string();
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(500, 500));
        frame->Show();
    }
    ~Stage() { fs::remove(page); }
    fs::path page;
    std::string url;
    wxFrame* frame;
};

Stage* TheStage() {
    if (!StartToolkit())
        return nullptr;
    // Built on the first call that finds a display, and destroyed at program exit, which removes
    // the page.
    static Stage stage;
    return &stage;
}

// Handles events on this thread, because the callbacks that make done() true arrive through them.
template <typename Done>
void RunUntil(Done done) {
    while (!done()) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

void BM_WebAppCreateAndLoad(benchmark::State& state) {
    Stage* stage = TheStage();
    if (!stage)
        return state.SkipWithError("no display");
    for (auto _ : state) {
        auto app = std::make_unique<CountingWebApp>(0, nullptr);
        app->Create(stage->frame, true);
        app->Navigate(wxString(stage->url).ToStdWstring());
        RunUntil([&] { return app->loaded > 0; });
        state.PauseTiming();
        app.reset();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
// Wall-clock time is used because WebKit loads pages largely in other processes, whose work this
// thread's CPU time would miss.
BENCHMARK(BM_WebAppCreateAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWebViewCreateAndLoad(benchmark::State& state) {
    Stage* stage = TheStage();
    if (!stage)
        return state.SkipWithError("no display");
    for (auto _ : state) {
        bool loaded = false;
        wxWebView* view = wxWebView::New(stage->frame, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(450, 450));
        // Bound before the load starts, so the event cannot be missed.
        view->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent&) { loaded = true; });
        view->LoadURL(stage->url);
        RunUntil([&] { return loaded; });
        state.PauseTiming();
        view->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWebViewCreateAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
