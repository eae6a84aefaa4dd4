// The import task over a fake engine that records what the worker reports: the percentage of the
// bytes, the status text before and after the first file, a stop before the start and a stop in
// the middle of a run, with the real importer over a folder of the test's own.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "Import/ImportBackgroundTask.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "ImportTestFrame.h"
#include "Win/TextCodec.h"

namespace ImportBackgroundTaskTest_cpp {
namespace {

namespace fs = std::filesystem;

// Records the worker's reports; `onProgress` runs on the worker inside the report.
class RecordingEngine : public CBackgroundEngineBase {
public:
    void OnTaskProgress(int taskId, int percent) override {
        {
            std::lock_guard guard(m_lock);
            progress.push_back(percent);
            ids.push_back(taskId);
        }
        if (onProgress) onProgress(percent);
    }
    void OnTaskStatus(int taskId, int status) override {
        std::lock_guard guard(m_lock);
        statuses.push_back(status);
        ids.push_back(taskId);
        m_changed.notify_all();
    }
    // The statuses once the worker has reported its end.
    std::vector<int> WaitForEnd() {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [&] { return !statuses.empty() && IsTaskEndStatus(statuses.back()); });
        return statuses;
    }

    std::vector<int> progress, statuses, ids;
    std::function<void(int)> onProgress;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

class Window : public IImportProgressWindow {
public:
    explicit Window(CImportSession* session) : m_session(session) {}
    CImportSession* GetSession() override { return m_session; }
    void Restore() override { ++restored; }
    int restored = 0;

private:
    CImportSession* m_session;
};

struct Ends : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        if (update->kind == kImportUpdateFinished) ++finished;
        return 1;
    }
    std::atomic<int> finished{0};
};

std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

class ImportTask : public testing::Test {
protected:
    ImportTask() {
        // The engine's workers are threads of the thread layer.
        ThreadLib::Init(0);
        char templ[] = "/tmp/lumvue-import-task-XXXXXX";
        root_ = mkdtemp(templ);
        fs::create_directories(root_ / "card");
        data_.SetImageTest([](const std::wstring& name) { return name.size() > 4 && name.ends_with(L".jpg"); });
    }
    ~ImportTask() override { fs::remove_all(root_); }

    // `count` files of the card, every one marked, into "photos".
    void Prepare(int count) {
        for (int i = 0; i < count; ++i)
            std::ofstream(root_ / "card" / ("f" + std::to_string(10 + i) + ".jpg"), std::ios::binary)
                << std::string(1000, char('a' + i));
        session_ = std::make_unique<CImportSession>(&frame_, Wide(root_ / "card").c_str(),
                                                    CImportFileListModel::Factory());
        session_->SetSourceKind(17);
        session_->SetDestinationFolder(Wide(root_ / "photos").c_str());
        auto* list = static_cast<CImportFileListModel*>(session_->GetFileListController());
        std::vector<int> all(size_t(list->GetItemCount(1)));
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        list->SetItemsChecked(all, 1);
        window_ = std::make_unique<Window>(session_.get());
        task_ = std::make_shared<CImportBackgroundTask>(&engine_, window_.get());
        session_->SetTask(task_.get());
        session_->AddObserver(&ends_);
    }
    // As the engine starts a task: the worker behind its gate, then the gate opened; the statuses.
    std::vector<int> RunTask() {
        const uint32_t thread = task_->StartThread();
        EXPECT_NE(thread, 0u);
        EXPECT_EQ(ThreadLib::GetThreadName(thread), L"Import Thread");
        EXPECT_TRUE(ThreadLib::StartThread(thread));
        std::vector<int> statuses = engine_.WaitForEnd();
        EXPECT_EQ(ThreadLib::WaitForThread(thread, 60000), 1);
        session_->RemoveObserver(&ends_);
        return statuses;
    }
    size_t Imported() const {
        size_t n = 0;
        if (fs::exists(root_ / "photos"))
            for (const auto& entry : fs::recursive_directory_iterator(root_ / "photos")) n += entry.is_regular_file();
        return n;
    }

    fs::path root_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    ImportScanFrame frame_{&data_};
    RecordingEngine engine_;
    Ends ends_;
    std::unique_ptr<CImportSession> session_;
    std::unique_ptr<Window> window_;
    std::shared_ptr<CImportBackgroundTask> task_;
};

TEST_F(ImportTask, TheBytesDoneGiveThePercentage) {
    Prepare(1);
    const struct {
        uint64_t done, total;
        int percent;
    } cases[] = {{50, 200, 25}, {0, 0, 0}, {0, 200, 0}, {1, 3, 33}, {200, 200, 100}, {1ull << 40, 1ull << 41, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        ImportProgressUT update(c.done, c.total);
        task_->Update(session_.get(), &update);
        ASSERT_FALSE(engine_.progress.empty());
        EXPECT_EQ(engine_.progress.back(), c.percent);
        EXPECT_EQ(engine_.ids.back(), task_->GetId());
        EXPECT_EQ(task_->GetProgress(), c.percent);
    }
    // Another session's notice is not this task's progress.
    CImportSession other(&frame_, L"/elsewhere");
    ImportProgressUT foreign(1, 2);
    task_->Update(&other, &foreign);
    EXPECT_EQ(engine_.progress.size(), std::size(cases));
}

TEST_F(ImportTask, ARunReportsRunningThenFinishedAndNamesTheLastFile) {
    Prepare(3);
    // String 21544 around the source path until a file has been imported.
    const std::wstring before = task_->GetText();
    EXPECT_NE(before.find(Wide(root_ / "card")), std::wstring::npos) << win::WideToUtf8(before);
    EXPECT_EQ(task_->GetDetailText(), before);
    EXPECT_EQ(task_->GetDisplayText(), before);
    EXPECT_EQ(task_->GetType(), kImportTaskType);
    EXPECT_EQ(task_->GetKind(), 0);
    EXPECT_FALSE(task_->HasItem());
    EXPECT_FALSE(task_->IsPersistent()) << "never among the engine's saved tasks";

    EXPECT_EQ(RunTask(), (std::vector<int>{kTaskStatusRunning, kTaskStatusFinished}));
    EXPECT_EQ(ends_.finished, 1);
    EXPECT_EQ(Imported(), 3u);
    ASSERT_EQ(session_->GetImportedCount(), 3);
    EXPECT_EQ(task_->GetDetailText(), session_->GetLastImportedItem()->GetDisplayName());
    EXPECT_EQ(engine_.progress.back(), 100);
    EXPECT_TRUE(task_->Activate());
    EXPECT_EQ(window_->restored, 1);
}

TEST_F(ImportTask, AStopBeforeTheStartRunsNothing) {
    Prepare(2);
    task_->GetQuitRecord()->SetQuitRequested(1);
    EXPECT_EQ(RunTask(), (std::vector<int>{kTaskStatusRunning, kTaskStatusStopped}));
    EXPECT_EQ(Imported(), 0u);
    EXPECT_EQ(ends_.finished, 0) << "no end notice";
    EXPECT_EQ(session_->IsFinished(), 0);
    EXPECT_TRUE(engine_.progress.empty());
}

TEST_F(ImportTask, AStopDuringTheRunCancelsAtTheNextNotice) {
    Prepare(6);
    // The engine's stop arrives while the worker reports its first bytes.
    engine_.onProgress = [&](int percent) {
        if (percent > 0) task_->GetQuitRecord()->SetQuitRequested(1);
    };
    EXPECT_EQ(RunTask(), (std::vector<int>{kTaskStatusRunning, kTaskStatusStopped}));
    EXPECT_EQ(session_->IsCancelled(), 1);
    EXPECT_EQ(ends_.finished, 1);
    // At most the file under way when the stop came is finished; the ones before it stay.
    EXPECT_LE(Imported(), 1u);
    EXPECT_LE(size_t(session_->GetImportedCount()), Imported());
}

TEST_F(ImportTask, APauseBeforeTheImporterExistsHoldsItsFirstFile) {
    Prepare(2);
    task_->Pause();
    const uint32_t thread = task_->StartThread();
    ASSERT_TRUE(ThreadLib::StartThread(thread));
    // Held at the gate: no file is copied until the resume, whatever the schedule.
    EXPECT_EQ(ThreadLib::WaitForThread(thread, 200), 0);
    EXPECT_EQ(Imported(), 0u);
    task_->Resume();
    EXPECT_EQ(engine_.WaitForEnd().back(), kTaskStatusFinished);
    EXPECT_EQ(ThreadLib::WaitForThread(thread, 60000), 1);
    session_->RemoveObserver(&ends_);
    EXPECT_EQ(Imported(), 2u);
}

}  // namespace
}  // namespace ImportBackgroundTaskTest_cpp
