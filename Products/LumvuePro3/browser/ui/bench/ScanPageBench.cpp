// The folder scan's progress page taking 10,000 item messages posted in one burst (labels, count
// and preview throttled), beside a bare handler that only counts the messages and frees their
// payloads (it takes each payload out of its event, as the page does), in the same run (goal: at
// most 1.2 times the bare handler). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/ScanProgressPage.h"
#include "BrowserUI/ScanWizard.h"
#include "Data/DirEntry.h"

namespace {

constexpr int kMessages = 10000;

std::vector<DirEntryRefCountPtr> Items() {
    std::vector<DirEntryRefCountPtr> items;
    for (int i = 0; i < kMessages; ++i) {
        FindData data{L"picture" + std::to_wstring(i) + L".jpg"};
        items.push_back(DirEntryRefCountPtr(new CDirEntry(L"/photos/folder" + std::to_wstring(i / 100) + L"/" + data.name, data)));
    }
    return items;
}

void PostBurst(wxEvtHandler* target, const std::vector<DirEntryRefCountPtr>& items) {
    for (const DirEntryRefCountPtr& item : items) {
        auto* event = new wxThreadEvent(wxEVT_THREAD, kItemUpdatedMessage);
        event->SetPayload(BrowseItemPayload(new DirEntryRefCountPtr(item)));
        wxQueueEvent(target, event);
    }
    target->ProcessPendingEvents();
}

void BM_ScanPageItemBurst(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    IBrowser browser;
    auto* wizard = new CScanWizard(nullptr, "bench");
    wizard->Settings().browser = &browser;
    LPITEMIDLIST list = GetItemIdListFromPath(L"/tmp");
    wizard->Settings().AddFolder(std::make_unique<ScanSettings::ScanFolder>(list, 0, 1));
    FreeItemIdList(list);
    auto* page = new CScanPage3(wizard, &wizard->Settings());
    CScanPage3::Services services;
    services.start = [](const CBrowseParam&, const CScanParam&, const BrowseWindow*) {};
    services.reserve = [] { return true; };
    page->SetServices(services);
    wizard->GetPageAreaSizer()->Add(page);
    wizard->Show();
    page->Show();
    SettleOnScreen(wizard);
    page->Activate();
    const std::vector<DirEntryRefCountPtr> items = Items();
    for (auto _ : state) PostBurst(page, items);
    state.counters["labels"] = page->GetLabelUpdates();
    wizard->Destroy();
    wxTheApp->ProcessIdle();
}
BENCHMARK(BM_ScanPageItemBurst)->Unit(benchmark::kMillisecond);

void BM_BareHandlerItemBurst(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(200, 100));
    int64_t counted = 0;
    frame->Bind(wxEVT_THREAD, [&](wxThreadEvent& event) {
        if (event.GetId() == kItemUpdatedMessage && event.GetPayload<BrowseItemPayload>()) ++counted;
    });
    const std::vector<DirEntryRefCountPtr> items = Items();
    for (auto _ : state) PostBurst(frame, items);
    benchmark::DoNotOptimize(counted);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
BENCHMARK(BM_BareHandlerItemBurst)->Unit(benchmark::kMillisecond);

}  // namespace
