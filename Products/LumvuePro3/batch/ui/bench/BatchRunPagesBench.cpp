// The progress page must never slow the engine: 10,000 progress notifications sent from a worker
// and answered by the page, beside the same hand-over to the user-interface thread whose handler
// only answers 1. And the run log: the log viewer shown and painted with 10,000 entries, beside a
// plain report-mode wxListCtrl filled with the same five texts a row.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/wizard.h>

#include "BatchEngine/BatchContext.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchUI/BatchProcessFinishLog.h"
#include "BatchUI/BatchProcessProgress2.h"
#include "BatchWizard/BatchRunReport.h"
#include "BenchToolkit.h"
#include "FoundationUI/UiThread.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kNotifications = 10000, kEntries = 10000;

// Runs `send` on a worker while this thread serves the calls it hands over; the seconds taken.
double ServeWorker(const std::function<void()>& send) {
    std::atomic<bool> done{false};
    const Clock::time_point start = Clock::now();
    std::thread worker([&] {
        send();
        done = true;
    });
    while (!done) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::yield();
    }
    worker.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

CBatchEngineCallbackParam Progress(int i) {
    CBatchEngineCallbackParam record;
    record.SetActionId(CBatchEngineCallbackParam::ID_PROGRESS_UPDATED);
    record.SetProgressNumerator(i % 1000);
    record.SetProgressDenominator(1000);
    return record;
}

void BM_ProgressPageAnswersNotifications(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    wxWizard wizard(nullptr, wxID_ANY, "bench");
    CBatchContext context(nullptr, nullptr);
    CBatchProfile profile;
    context.GetEngine()->SetProfile(&profile);
    auto* page = new CBatchProcessProgress2(&wizard, nullptr, &context, nullptr);
    wizard.GetPageAreaSizer()->Add(page);
    for (auto _ : state)
        state.SetIterationTime(ServeWorker([&] {
            for (int i = 0; i < kNotifications; ++i) page->OnEngineNotification(Progress(i));
        }));
    delete page;
}
BENCHMARK(BM_ProgressPageAnswersNotifications)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: the same hand-over, and a handler that only answers.
void BM_HandlerThatOnlyAnswers(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    UiWaitRelease release;
    for (auto _ : state)
        state.SetIterationTime(ServeWorker([&] {
            for (int i = 0; i < kNotifications; ++i) {
                int answer = 0;
                const CBatchEngineCallbackParam record = Progress(i);
                RunOnUiThreadAndWait([&answer, record] { answer = record.GetActionId() > 0 ? 1 : 7; }, release);
                benchmark::DoNotOptimize(answer);
            }
        }));
}
BENCHMARK(BM_HandlerThatOnlyAnswers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

std::vector<CBatchOutputOption::_LogItem> Entries() {
    std::vector<CBatchOutputOption::_LogItem> entries;
    for (int i = 0; i < kEntries; ++i) {
        const std::wstring path = L"/home/someone/Pictures/trip/out/picture" + std::to_wstring(i) + L".jpg";
        entries.push_back({L"2026-12-30 17:04:05", L"Success", path, L"Output file", path});
    }
    return entries;
}

// Times `show`, which shows and paints a window over the entries, once an iteration.
void TimeShowing(benchmark::State& state,
                 const std::function<void(const std::vector<CBatchOutputOption::_LogItem>&)>& show) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const auto entries = Entries();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        show(entries);
        wxTheApp->Yield(true);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_LogViewerShowsEntries(benchmark::State& state) {
    TimeShowing(state, [](const std::vector<CBatchOutputOption::_LogItem>& entries) {
        CBatchProcessFinishLog log(nullptr);
        log.SetEntries(&entries);
        log.InitDialog();
        log.Show();
        log.Update();
    });
}
BENCHMARK(BM_LogViewerShowsEntries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: a plain report list in a frame, filled with the same five texts a row.
void BM_PlainListCtrlFilled(benchmark::State& state) {
    TimeShowing(state, [](const std::vector<CBatchOutputOption::_LogItem>& entries) {
        wxFrame frame(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxSize(740, 380));
        auto* list = new wxListCtrl(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        for (int column = 0; column < 5; ++column) list->InsertColumn(column, "Column");
        for (long row = 0; row < long(entries.size()); ++row) {
            const std::vector<std::wstring> texts = BatchLogRow(entries[size_t(row)]);
            list->InsertItem(row, wxString(texts[0]));
            for (int column = 1; column < 5; ++column) list->SetItem(row, column, wxString(texts[size_t(column)]));
        }
        frame.Show();
        frame.Update();
    });
}
BENCHMARK(BM_PlainListCtrlFilled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
