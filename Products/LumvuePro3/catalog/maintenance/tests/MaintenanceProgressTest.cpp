// The progress protocol of the maintenance wizards without windows: the page's rows and bar as
// messages change them, the callbacks' release of the completion semaphore, the worker thread
// and a page that goes away while its worker still reports.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "Maintenance/MaintenanceProgress.h"

namespace {

using State = ProgressRowState;

// The user-interface thread's queue of one page, as the window's event queue holds it.
class PageQueue {
public:
    PageQueue() : link_(std::make_shared<CProgressPageLink>([this](ProgressMessage&& message) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(message));
        ++delivered_;
        arrived_.notify_all();
    })) {}
    ~PageQueue() { link_->Detach(); }
    const ProgressPageHandle& Link() const { return link_; }
    // Applies what arrived until the worker's last word; answers it.
    int RunUntilWorkerEnds(CProgressPageModel& model) {
        for (;;) {
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [&] { return !queue_.empty(); });
            const ProgressMessage message = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            if (message.id == kProgressWorkerDone || message.id == kProgressWorkerRefused) return message.id;
            model.Apply(message);
        }
    }
    void WaitForFirst() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return delivered_ > 0; });
    }
    long Delivered() {
        std::lock_guard lock(mutex_);
        return delivered_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ProgressMessage> queue_;
    long delivered_ = 0;
    ProgressPageHandle link_;
};

TEST(MaintenanceProgress, RowMessagesOfEveryRow) {
    EXPECT_EQ(ProgressRowMessage(0, State::running), 1024);
    EXPECT_EQ(ProgressRowMessage(5, State::failed), 1024 + 17);
    EXPECT_EQ(ProgressRowMessage(6, State::running), 1024 + 28);
    EXPECT_EQ(ProgressRowMessage(6, State::failed), 1024 + 30);
    EXPECT_EQ(ProgressRowMessage(7, State::done), 0);
    CProgressPageModel model;
    for (int row = 0; row < kProgressRows; ++row) {
        EXPECT_EQ(model.Apply({ProgressRowMessage(row, State::running)}), CProgressPageModel::kRowChanged) << row;
        EXPECT_EQ(model.RowAt(row).icon, kStepRunningIcon) << row;
        EXPECT_EQ(model.Apply({ProgressRowMessage(row, State::done)}), CProgressPageModel::kRowChanged) << row;
        EXPECT_EQ(model.RowAt(row).icon, kStepDoneIcon) << row;
        // The message that carries its row.
        EXPECT_EQ(model.Apply({kProgressRowFailed, row}), CProgressPageModel::kRowChanged) << row;
        EXPECT_EQ(model.RowAt(row).icon, kStepFailedIcon) << row;
    }
    EXPECT_EQ(model.Apply({kProgressRowDone, 7}), CProgressPageModel::kNothing);
}

TEST(MaintenanceProgress, BarAndStatusLine) {
    using M = CProgressPageModel;
    struct Step {
        const char* what;
        ProgressMessage message;
        unsigned changed;
        int position;
        std::wstring text;
    };
    const Step steps[] = {
        {"show the bar", {kProgressShowBar}, M::kShownChanged, 0, L""},
        {"text and position", {kProgressTextAndPosition, 0, 10, L"Packing"}, M::kTextChanged | M::kBarChanged, 10,
         L"Packing"},
        {"position 0 changes only the text", {kProgressTextAndPosition, 0, 0, L"Indexing"}, M::kTextChanged, 10,
         L"Indexing"},
        {"the shown text changes only the bar", {kProgressTextAndPosition, 0, 40, L"Indexing"}, M::kBarChanged, 40,
         L"Indexing"},
        {"the same text and position change nothing", {kProgressTextAndPosition, 0, 40, L"Indexing"}, M::kNothing, 40,
         L"Indexing"},
        {"the bar never advances backwards", {kProgressAdvanceBar, 0, 30}, M::kNothing, 40, L"Indexing"},
        {"nor to 0", {kProgressAdvanceBar, 0, 0}, M::kNothing, 40, L"Indexing"},
        {"it advances", {kProgressAdvanceBar, 0, 41}, M::kBarChanged, 41, L"Indexing"},
        {"a status text", {kProgressStatusText, 0, 0, L"Done"}, M::kTextChanged, 41, L"Done"},
        {"no text empties the line", {kProgressStatusText}, M::kTextChanged, 41, L""},
        {"shown again the bar starts over", {kProgressShowBar}, M::kBarChanged, 0, L""},
    };
    M model;
    for (const Step& step : steps) {
        EXPECT_EQ(model.Apply(step.message), step.changed) << step.what;
        EXPECT_EQ(model.BarPosition(), step.position) << step.what;
        EXPECT_EQ(model.StatusText(), step.text) << step.what;
    }
    EXPECT_TRUE(model.BarShown());
    model.Apply({kProgressHideBar});
    model.Apply({kProgressHideStatus});
    EXPECT_FALSE(model.BarShown());
    EXPECT_FALSE(model.StatusShown());
    model.Apply({kProgressSetRange, 0, 250});
    EXPECT_EQ(model.BarRange(), 250);
}

TEST(MaintenanceProgress, RowsOfEachKind) {
    struct Case {
        const char* what;
        int kind, optimize, orphans, rescan, sourceKind;
        std::vector<unsigned> labels;
    };
    const Case cases[] = {
        {"export", kExportWizard, 0, 0, 0, 0, {6122, 6103}},
        {"import", kImportWizard, 0, 0, 0, 0, {6104}},
        {"import and optimise", kImportWizard, 1, 0, 0, 0, {6104, 6114}},
        {"optimise", kOptimizeWizard, 1, 0, 0, 0, {6292, 6150, 6151, 6321}},
        {"orphans", kOptimizeWizard, 0, 1, 0, 0, {6152, 6147, 6148}},
        {"orphans and optimise", kOptimizeWizard, 1, 1, 0, 0, {6152, 6147, 6148, 6292, 6150, 6151, 6321}},
        {"convert source kind 3", kConvertWizard, 0, 0, 0, 3, {6143, 6144, 6145, 6146}},
        {"convert with everything", kConvertWizard, 1, 0, 1, 5, {6143, 6144, 6145, 6146, 6200, 6114, 6153}},
        {"convert, optimise only", kConvertWizard, 1, 0, 0, 3, {6143, 6144, 6145, 6146, 6114}},
    };
    for (const Case& c : cases) {
        MaintenanceWizardState state;
        state.kind = c.kind;
        state.optimize = c.optimize;
        state.orphans = c.orphans;
        state.rescan = c.rescan;
        state.sourceKind = c.sourceKind;
        std::map<unsigned, int> phases = {{1, 1}};
        CProgressPageModel model;
        model.LayOut(state, &phases);
        std::vector<unsigned> labels;
        for (int row = 0; row < model.ShownRows(); ++row) labels.push_back(model.RowAt(row).label);
        EXPECT_EQ(labels, c.labels) << c.what;
        for (int row = model.ShownRows(); row < kProgressRows; ++row) EXPECT_EQ(model.RowAt(row).label, 0u) << c.what;
        if (c.kind != kOptimizeWizard) continue;
        // Each label's row, and nothing of an earlier run.
        ASSERT_EQ(phases.size(), c.labels.size()) << c.what;
        for (size_t row = 0; row < c.labels.size(); ++row) EXPECT_EQ(phases[c.labels[row]], int(row)) << c.what;
    }
}

// The callbacks' contract: one release at the final report or at the first failure; a second
// release is refused by the semaphore.
TEST(MaintenanceProgress, CallbacksReleaseTheSemaphoreOnce) {
    BeginMaintenanceRun();
    MaintenanceRunState& run = MaintenanceRun();
    PageQueue page;
    PostProgressText(kReportSucceeded, 20, page.Link().get(), L"Copying", false);
    EXPECT_EQ(run.completion.WaitFor(0), 0) << "a running report releases nothing";
    PostProgressText(kReportSucceeded, 100, page.Link().get(), L"Copied", true);
    EXPECT_EQ(run.resultCode, kReportSucceeded);
    EXPECT_EQ(run.completion.Release(), 0) << "the final report released it, the second is refused";
    EXPECT_EQ(run.completion.WaitFor(0), 1);
    EXPECT_EQ(page.Delivered(), 2);

    PostProgressText(618, 0, page.Link().get(), L"", false);
    EXPECT_EQ(run.resultCode, 618);
    EXPECT_EQ(page.Delivered(), 2) << "a failure posts no text";
    EXPECT_EQ(run.completion.WaitFor(0), 1);

    // A run starts from 513 and a taken semaphore, whatever the last one left.
    run.completion.Release();
    BeginMaintenanceRun();
    EXPECT_EQ(run.resultCode, kReportSucceeded);
    EXPECT_EQ(run.completion.WaitFor(0), 0);
}

// A worker of kind 3 whose every step fails to take the catalog (618, busy): the failed rows,
// result 1, the finish page; the catalog is never released without being held.
TEST(MaintenanceProgress, AWorkerThatFailsEveryStepStillFinishes) {
    MaintenanceWizardState state;
    state.kind = kOptimizeWizard;
    state.optimize = 1;
    state.orphans = 1;
    CProgressPageModel model;
    model.LayOut(state);
    const int rows = model.ShownRows();
    int unlocked = 0;
    SetMaintenanceWorker(kOptimizeWizard, [&](MaintenanceWorkerContext& context) {
        for (int row = 0; row < rows; ++row) {
            context.page->PostRow(row, State::running);
            CMaintenanceCatalogLock lock([] { return 618; }, [&] { ++unlocked; });
            if (!lock.Held()) context.FailStep(row);
        }
        return 1;
    });
    PageQueue page;
    BeginMaintenanceRun();
    std::thread worker = StartMaintenanceWorker(
        std::make_unique<MaintenanceWorkerContext>(MaintenanceWorkerContext{page.Link(), &state}));
    EXPECT_EQ(page.RunUntilWorkerEnds(model), kProgressWorkerDone);
    worker.join();
    SetMaintenanceWorker(kOptimizeWizard, {});
    ASSERT_EQ(rows, 7);
    for (int row = 0; row < rows; ++row) EXPECT_EQ(model.RowAt(row).icon, kStepFailedIcon) << row;
    EXPECT_EQ(unlocked, 0);
    EXPECT_EQ(state.result, kMaintenanceFailed);
    EXPECT_EQ(FinishPageTexts(state.kind, state.result, false).body, 6164u);
}

// The catalog is released on every path once held, an exception's too.
TEST(MaintenanceProgress, TheCatalogLockIsReleasedOnEveryPath) {
    int unlocked = 0;
    try {
        CMaintenanceCatalogLock lock([] { return kReportSucceeded; }, [&] { ++unlocked; });
        ASSERT_TRUE(lock.Held());
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(unlocked, 1);
}

// An export that refuses to run lets the user go Back; a kind without a worker fails its run.
TEST(MaintenanceProgress, RefusedExportAndMissingWorker) {
    struct Case {
        int kind;
        int ran;
        bool registered;
        int last, result;
    };
    const Case cases[] = {
        {kExportWizard, 0, true, kProgressWorkerRefused, kMaintenanceSucceeded},
        {kImportWizard, 0, true, kProgressWorkerDone, kMaintenanceSucceeded},
        {kConvertWizard, 0, false, kProgressWorkerDone, kMaintenanceFailed},
    };
    for (const Case& c : cases) {
        if (c.registered) SetMaintenanceWorker(c.kind, [&](MaintenanceWorkerContext&) { return c.ran; });
        MaintenanceWizardState state;
        state.kind = c.kind;
        PageQueue page;
        CProgressPageModel model;
        std::thread worker = StartMaintenanceWorker(
            std::make_unique<MaintenanceWorkerContext>(MaintenanceWorkerContext{page.Link(), &state}));
        EXPECT_EQ(page.RunUntilWorkerEnds(model), c.last) << c.kind;
        worker.join();
        EXPECT_EQ(state.result, c.result) << c.kind;
        SetMaintenanceWorker(c.kind, {});
    }
}

// The page is cancelled and destroyed while its worker posts 10,000 reports: every report after
// that is dropped with its text, none reaches the dead page, and the worker is never held up.
TEST(MaintenanceProgress, ReportsAfterThePageIsGoneAreDropped) {
    constexpr int kReports = 10000;
    auto page = std::make_unique<PageQueue>();
    const ProgressPageHandle link = page->Link();
    std::atomic<long> accepted{0};
    std::thread worker([&] {
        for (int i = 0; i < kReports; ++i)
            if (link->Post({kProgressTextAndPosition, 0, i % 100 + 1, L"Report " + std::to_wstring(i)})) ++accepted;
    });
    page->WaitForFirst();
    // Cancel: the page goes while the worker still reports.
    const long before = page->Delivered();
    page.reset();
    worker.join();
    EXPECT_GE(before, 1);
    EXPECT_LE(accepted.load(), kReports);
    EXPECT_GE(accepted.load(), before);
    EXPECT_FALSE(link->Post({kProgressStatusText, 0, 0, L"late"}));
}

}  // namespace
