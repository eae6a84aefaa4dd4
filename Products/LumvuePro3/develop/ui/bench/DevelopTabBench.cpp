// Switching the develop page's tabs Tune → Detail → Geometry → Tune with every tab's groups made
// (layout and the tab's refresh, no render: the page has no edit manager), beside a wxNotebook
// switching three pages that hold as many plain wxPanel children as the tabs hold groups.
// Goal: at most twice the notebook's time and at most 30 ms per switch. Run under xvfb-run.
// The argument: 0 the switch alone, 1 with the tab's refresh, 2 with its painting as well (the
// notebook's pages are painted too).
#include <benchmark/benchmark.h>

#include <wx/notebook.h>
#include <wx/panel.h>

#include "BenchToolkit.h"
#include "Chrome/UiColorScheme.h"
#include "DevelopModeUI/DevelopPage.h"
#include "DevelopModeUI/DevelopTabs.h"
#include "ImageLib/DIBManager.h"

namespace {

const wxSize kPage(320, 700);
constexpr int kOrder[] = {kDetailTab, kGeometryTab, kTuneTab};

void BM_TabSwitch(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    CDIBManager::CreateInstance();
    SetUiColorScheme(0);
    wxFrame* frame = ShownFrame(kPage);
    auto* page = new CDevelopPage;
    page->GetTabInfo(nullptr, nullptr);
    if (!page->CreatePage(frame)) return state.SkipWithError("no page");
    page->SetSize(0, 0, kPage.x, kPage.y);
    for (int place : {kDetailTab, kGeometryTab, kTuneTab}) page->SelectTab(place);  // every tab made
    SettleOnScreen(page);
    size_t next = 0;
    for (auto _ : state) {
        const int place = kOrder[next++ % 3];
        page->SelectTab(place);
        if (state.range(0) > 0) page->Core().CurrentTab()->Refresh();
        if (state.range(0) > 1) page->GetTabWindow(place)->Update();
    }
    delete page;
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_TabSwitch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_NotebookSwitch(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kPage);
    auto* book = new wxNotebook(frame, wxID_ANY, wxPoint(0, 0), kPage);
    // The tabs' groups: Tune's six and its histogram, Detail's two and its preview, Geometry's four.
    for (int children : {7, 3, 4}) {
        auto* tab = new wxPanel(book);
        for (int i = 0; i < children; ++i) new wxPanel(tab, wxID_ANY, wxPoint(0, 20 + 60 * i), wxSize(256, 56));
        book->AddPage(tab, wxString::Format("%d", children));
    }
    SettleOnScreen(book);
    size_t next = 0;
    for (auto _ : state) {
        const int place = kOrder[next++ % 3];
        book->SetSelection(size_t(place));
        book->GetPage(size_t(place))->Update();
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_NotebookSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
