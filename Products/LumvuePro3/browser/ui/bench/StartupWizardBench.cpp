// The start-up wizard from its creation until its menu and its first page have loaded, beside a
// bare web view loading the same first page, in the same run (goal: at most 1.2 times the bare
// view). The pages are the program's own. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/frame.h>
#include <wx/webview.h>

#include "BenchToolkit.h"
#include "BrowserUI/StartupHTMLCtrl.h"
#include "BrowserUI/StartupWizardDlg.h"
#include "ControlsUI/WebBrowserHost.h"

namespace {

// Both benchmarks create their web content under one shared frame, pump events until the load is
// reported, and destroy it with the clock stopped. Stage comes first in each, since it sets
// WebKit's environment before any web view exists.
const std::filesystem::path kResources = LUMVUE_RESOURCES;

wxFrame* Stage() {
    if (!StartToolkit()) return nullptr;
    // Built on the first successful call and reused by both benchmarks. A missing display returns
    // earlier, so no null frame is stored.
    static wxFrame* frame = [] {
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        // WebKitGTK builds its sandbox with bwrap. This trial run shows whether bwrap works here;
        // only if it fails is the sandbox switched off.
        if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0)
            setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        EnableWebSandbox();
        auto* owner = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 200));
        owner->Show();
        return owner;
    }();
    return frame;
}

template <typename Done>
void RunUntil(Done done) {
    // The condition is tested before pumping, so one that already holds costs no event round.
    while (!done()) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

void BM_StartupWizardFirstPage(benchmark::State& state) {
    wxFrame* owner = Stage();
    if (!owner) return state.SkipWithError("no display");
    for (auto _ : state) {
        auto* wizard = new CStartupWizardDlg(owner, false, false, nullptr, nullptr, kResources);
        wizard->AddPanels();
        wizard->Show();
        // The panel exists only after AddPanels, and the cast relies on this index holding the
        // HTML panel.
        CStartupHTMLCtrl* page = static_cast<CStartupHTMLDlg*>(wizard->Panel(kStartupHtmlPanel))->Html();
        // Menu and page load independently and may finish in either order. The wizard is new each
        // round, so a count above zero means its own load.
        RunUntil([&] { return wizard->Menu()->LoadCount() > 0 && page->LoadCount() > 0; });
        state.PauseTiming();
        wizard->Destroy();
        // Lets the scheduled deletion finish here, so that it does not fall into the next round's
        // time.
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
// Wall-clock time, because WebKit does much of the loading in other processes, whose processor
// time is not counted here.
BENCHMARK(BM_StartupWizardFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWebViewFirstPage(benchmark::State& state) {
    wxFrame* owner = Stage();
    if (!owner) return state.SkipWithError("no display");
    const wxString url = wxString(StartupPageUrl(kResources, 1));
    for (auto _ : state) {
        bool loaded = false;
        wxWebView* view = wxWebView::New(owner, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(590, 475));
        // Bound before LoadURL, so the event of that load cannot be missed.
        view->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent&) { loaded = true; });
        view->LoadURL(url);
        RunUntil([&] { return loaded; });
        state.PauseTiming();
        view->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWebViewFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
