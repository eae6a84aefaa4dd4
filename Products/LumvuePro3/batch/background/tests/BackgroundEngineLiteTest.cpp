// The lite engine's run: tasks one after another behind a window that hears of them only through
// posted messages, then the failures.
#include "BatchBackground/BackgroundEngineLite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "BackgroundFixture.h"
#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace BackgroundEngineLiteTest_cpp {
namespace {

using namespace bgtest;

namespace {

// The progress window as the dialog behaves: it starts the worker as it comes up and closes on
// WM_BGEL_ALL_DONE.
class Windows : public IBackgroundLiteWindows {
public:
    // The window is set before the worker starts, so that no message of the run is posted without
    // a receiver. The wait then blocks the caller of Run until the end is posted; after kPatience
    // it gives up and leaves allDone false, which the tests check before they read the messages.
    void RunProgress(CBackgroundEngineLite& engine) override {
        ++progressShown;
        engine.SetWindow(&dialog);
        engine.StartWorker();
        if (whileUp) whileUp(engine);
        allDone = dialog.WaitFor(WM_BGEL_ALL_DONE, 0, 0);
    }
    void ShowErrorLog(const std::vector<CBackgroundEngineBase::EventLog>& log) override {
        ++logShown;
        shownLog = log;
    }
    MessageLog dialog;
    // Called on the thread that runs the window, after the worker has started and before the wait
    // for the end, so a test can step in during the run.
    std::function<void(CBackgroundEngineLite&)> whileUp;
    int progressShown = 0;
    int logShown = 0;
    bool allDone = false;
    std::vector<CBackgroundEngineBase::EventLog> shownLog;
};

// What the window heard, one word per message: "+id" added, "id:status", "-id" removed, "done".
std::vector<std::string> Heard(const std::vector<BackgroundMessage>& messages) {
    // An ADDED message carries the task id in lParam, while STATUS and REMOVED carry it in wParam.
    // A STATUS with wParam 12 and lParam 4 becomes "12:4". Other messages, such as progress, are
    // skipped and so cannot upset an expected list.
    std::vector<std::string> words;
    for (const BackgroundMessage& m : messages) switch (m.message) {
            case WM_BGEL_TASK_ADDED: words.push_back("+" + std::to_string(m.lParam)); break;
            case WM_BGEL_TASK_STATUS: words.push_back(std::to_string(m.wParam) + ":" + std::to_string(m.lParam)); break;
            case WM_BGEL_TASK_REMOVED: words.push_back("-" + std::to_string(m.wParam)); break;
            case WM_BGEL_ALL_DONE: words.push_back("done"); break;
            default: break;
        }
    return words;
}

// The returned pointers keep the tasks alive after the engine has let them go, so that ids, texts
// and use counts can still be read after the run.
std::vector<std::shared_ptr<GateTask>> Queue(CBackgroundEngineLite& engine, const std::vector<bool>& results) {
    std::vector<std::shared_ptr<GateTask>> tasks;
    for (bool ok : results) {
        tasks.push_back(std::make_shared<GateTask>(&engine, kProxyTaskType, 0));
        tasks.back()->Finish(ok);  // decided before the run: each ends as soon as it starts
        EXPECT_TRUE(engine.AddTask(tasks.back()));
    }
    return tasks;
}

TEST(LiteEngine, AnEmptyQueueShowsNothing) {
    Windows windows;
    CBackgroundEngineLite engine(&windows);
    engine.Run();
    EXPECT_EQ(windows.progressShown, 0);
    EXPECT_EQ(windows.logShown, 0);
}

// Each task posts status 1 as it starts, then 4 if Work returned true or 7 if it returned false,
// and is removed before the next one starts. For {true, false, true} the second task alone ends
// with 7, and the error log has one entry.
TEST(LiteEngine, TasksRunInOrderAndFailuresAreListed) {
    Windows windows;
    CBackgroundEngineLite engine(&windows);
    const auto tasks = Queue(engine, {true, false, true});
    engine.Run();
    ASSERT_TRUE(windows.allDone);
    const std::string a = std::to_string(tasks[0]->GetId()), b = std::to_string(tasks[1]->GetId()),
                      c = std::to_string(tasks[2]->GetId());
    EXPECT_EQ(Heard(windows.dialog.Messages()),
              (std::vector<std::string>{"+" + a, "+" + b, "+" + c, a + ":1", a + ":4", "-" + a, b + ":1", b + ":7",
                                        "-" + b, c + ":1", c + ":4", "-" + c, "done"}));
    ASSERT_EQ(windows.logShown, 1);
    ASSERT_EQ(windows.shownLog.size(), 1u);
    EXPECT_EQ(windows.shownLog[0].taskText, tasks[1]->GetText());
    EXPECT_EQ(windows.shownLog[0].message, LoadResourceString(nullptr, CBackgroundEngineLite::kFailedTextId));
    EXPECT_EQ(windows.shownLog[0].displayText, tasks[1]->GetDisplayText());
    EXPECT_EQ(windows.dialog.Messages().front().item->text, tasks[0]->GetText());
}

// The runs that would never end as first designed: the window closes in each.
TEST(LiteEngine, EveryRunEndsWithAllDone) {
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "a task whose worker cannot start fails, and the next runs"
                          : "a task whose worker cannot be created fails, and the next runs");
        Windows windows;
        CBackgroundEngineLite engine(&windows);
        const auto tasks = Queue(engine, {true, true});
        std::atomic<int> broken{made ? 2 : 1};  // 2: made, then gone before its start
        static std::atomic<int>* s_broken = &broken;
        const auto previous = CBackgroundTask::SetThreadCreator([](ThreadLib::ThreadProc proc, void* data) {
            const int how = s_broken->exchange(0);
            if (how == 1) return 0u;
            const uint32_t thread = ThreadLib::CreateSuspendedThread(proc, data, 1);
            // The id is still returned after the thread is gone, so the creation looks successful
            // and the failure shows up only when the engine starts the worker.
            if (how == 2) ThreadLib::KillThread(thread);
            return thread;
        });
        engine.Run();
        // Put back before the ASSERT below, which leaves the test when it fails and would
        // otherwise leave this creator in place for the tests that follow.
        CBackgroundTask::SetThreadCreator(previous);
        ASSERT_TRUE(windows.allDone);
        const std::string a = std::to_string(tasks[0]->GetId()), b = std::to_string(tasks[1]->GetId());
        // The first task goes from added straight to 7, with no status 1, because its Work never
        // ran. The second runs as usual.
        EXPECT_EQ(Heard(windows.dialog.Messages()),
                  (std::vector<std::string>{"+" + a, "+" + b, a + ":7", "-" + a, b + ":1", b + ":4", "-" + b, "done"}));
        EXPECT_EQ(windows.shownLog.size(), 1u);
        EXPECT_EQ(tasks[0].use_count(), 1);  // the worker that never ran let it go
    }
    {
        SCOPED_TRACE("a stop ends the task that runs and starts no other");
        Windows windows;
        CBackgroundEngineLite engine(&windows);
        auto running = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        auto next = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        engine.AddTask(running);
        engine.AddTask(next);
        windows.whileUp = [&](CBackgroundEngineLite& e) {
            // Waiting for the running status makes the stop meet a task that is already under way.
            // Nothing calls Finish on it, so its Work can end only by seeing the quit flag, which
            // it polls about every 2 ms.
            ASSERT_TRUE(windows.dialog.WaitFor(WM_BGEL_TASK_STATUS, running->GetId(), kTaskStatusRunning));
            e.RequestStop();
        };
        engine.Run();
        ASSERT_TRUE(windows.allDone);
        EXPECT_EQ(running->GetStatus(), kTaskStatusStopped);
        // Status 0 is that of a task that never started. A stopped task is no failure either, so
        // the error log stays closed.
        EXPECT_EQ(next->GetStatus(), 0);
        EXPECT_EQ(windows.logShown, 0);
    }
}

// The engine is destroyed while its worker is still inside a task that ignores the quit flag for
// 500 ms. The dialog is declared outside the block because the engine may still post to it while
// it goes.
TEST(LiteEngine, GoesOnlyAfterTheTaskThatRuns) {
    std::weak_ptr<GateTask> watched;
    MessageLog dialog;
    {
        // Both methods stay empty because this test calls StartWorker itself and never Run.
        class Starter : public IBackgroundLiteWindows {
        public:
            void RunProgress(CBackgroundEngineLite&) override {}
            void ShowErrorLog(const std::vector<CBackgroundEngineBase::EventLog>&) override {}
        } windows;
        CBackgroundEngineLite engine(&windows);
        auto task = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        task->ignoreQuitFor = std::chrono::milliseconds(500);
        engine.AddTask(task);
        engine.SetWindow(&dialog);
        ASSERT_TRUE(engine.StartWorker());
        ASSERT_TRUE(dialog.WaitFor(WM_BGEL_TASK_STATUS, task->GetId(), kTaskStatusRunning));
        // The local pointer goes before the engine, being declared after it, so from then on only
        // the engine and its worker can hold the task. An expired pointer after the block shows
        // that both have let it go.
        watched = task;
    }
    EXPECT_TRUE(watched.expired());
}

TEST(LiteEngine, ItemsThatMayNotBeChangedAreNotQueued) {
    char folder[] = "/tmp/lumvue-lite-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path dir = folder;
    std::ofstream(dir / "open.jpg") << "x";
    std::ofstream(dir / "locked.jpg") << "x";
    chmod((dir / "locked.jpg").c_str(), 0444);
    // Declared before the engine, and so destroyed after it: the task accepted below is still
    // queued at the end, and its item came from this manager.
    CDataManager manager;
    Windows windows;
    CBackgroundEngineLite engine(&windows);
    const auto item = [&](const char* name) { return manager.GetDirEntry(win::Utf8ToWide((dir / name).string())); };
    // The three refusals, a null item, a read-only file and a folder, go with the three conditions
    // in CRIPGenerationTask::MayChange. The engine is never run, so the accepted file is not
    // rendered and the folder can be removed while its task still waits.
    EXPECT_FALSE(engine.QueueRipGeneration(DirEntryRefCountPtr(), 160, 0, 0, 0));
    EXPECT_FALSE(engine.QueueRipGeneration(item("locked.jpg"), 160, 0, 0, 0));
    EXPECT_FALSE(engine.QueueRipGeneration(manager.GetDirEntry(win::Utf8ToWide(dir.string())), 160, 0, 0, 0));
    EXPECT_TRUE(engine.QueueRipGeneration(item("open.jpg"), 160, 0, 0, 0));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace
}  // namespace BackgroundEngineLiteTest_cpp
