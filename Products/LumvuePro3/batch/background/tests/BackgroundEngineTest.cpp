// The engine's scheduling, its messages, cancelling and its shutdown, with tasks whose end the
// tests decide.
#include "BatchBackground/BackgroundEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "BackgroundFixture.h"

namespace BackgroundEngineTest_cpp {
namespace {

using namespace bgtest;

namespace {

DirEntryRefCountPtr Item(const std::wstring& path) {
    FindData data;
    data.name = path.substr(path.rfind(L'/') + 1);
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        m_engine = std::make_unique<CBackgroundEngine>();
        m_engine->SetStatusWindow(&m_status, {});
        m_engine->AddListener(&m_listener);
    }
    void TearDown() override {
        for (const auto& task : m_tasks) task->Finish(true);
        m_engine.reset();
    }

    std::shared_ptr<GateTask> Submit(BackgroundTaskType type, int kind, DirEntryRefCountPtr item = {}) {
        auto task = std::make_shared<GateTask>(m_engine.get(), type, kind, std::move(item));
        m_tasks.push_back(task);
        EXPECT_TRUE(m_engine->AddTask(task));
        return task;
    }
    // Waits until the listeners have been told that the task ended with `status`: by then the
    // engine has removed it and started what could start.
    bool Ended(const std::shared_ptr<GateTask>& task, int status) {
        return m_listener.WaitFor(WM_BGE_CHANGED, task->GetId(), status);
    }
    bool Running(const std::shared_ptr<GateTask>& task) const { return m_engine->HasTask(task->GetId()); }
    std::vector<int> Waiting() const { return m_engine->GetWaitingTaskIds(); }

    MessageLog m_status;
    MessageLog m_listener;
    std::unique_ptr<CBackgroundEngine> m_engine;
    std::vector<std::shared_ptr<GateTask>> m_tasks;
};

// Ends a task the three ways a task ends.
void EndTask(CBackgroundEngine& engine, GateTask& task, int status) {
    if (status == kTaskStatusStopped)
        engine.CancelTask(task.GetId());
    else
        task.Finish(status == kTaskStatusFinished);
}

TEST_F(EngineTest, ASecondTaskOfATypeStartsWhenTheFirstEnds) {
    for (int status : {kTaskStatusFinished, kTaskStatusStopped, kTaskStatusFailed}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateIdle);
        auto first = Submit(kProxyTaskType, 0);
        EXPECT_TRUE(Running(first));
        EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateBusy);
        auto second = Submit(kProxyTaskType, 0);
        EXPECT_FALSE(Running(second));
        EXPECT_EQ(Waiting(), std::vector<int>{second->GetId()});

        EndTask(*m_engine, *first, status);
        ASSERT_TRUE(Ended(first, status));
        // Started in the same status report, before the listeners heard of it.
        EXPECT_TRUE(Running(second));
        EXPECT_TRUE(Waiting().empty());
        EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateBusy);

        second->Finish(true);
        ASSERT_TRUE(Ended(second, kTaskStatusFinished));
        EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateIdle);
    }
}

TEST_F(EngineTest, KindsDecideWhatRunsTogether) {
    struct Submission {
        BackgroundTaskType type;
        int kind;
        bool startsAtOnce;
    };
    struct Case {
        const char* what;
        std::vector<Submission> tasks;
    };
    const Case cases[] = {
        {"a proxy and an import run together", {{kProxyTaskType, 0, true}, {kImportTaskType, 0, true}}},
        {"two imports never", {{kImportTaskType, 0, true}, {kImportTaskType, 0, false}}},
        {"kind 0 waits for a running task of a type within its own", {{1, 0, true}, {3, 0, false}}},
        {"kind 1 waits for a running kind 1 only", {{1, 1, true}, {2, 1, false}, {2, 0, true}}},
        {"kind 2 always starts, and holds back kind 0 of its type", {{1, 2, true}, {1, 2, true}, {1, 0, false}}},
        {"another kind never starts", {{1, 3, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<GateTask>> tasks;
        for (const Submission& s : c.tasks) {
            tasks.push_back(Submit(s.type, s.kind));
            EXPECT_EQ(Running(tasks.back()), s.startsAtOnce);
        }
        // Clear up: what runs ends, what waits starts and ends at once, kind 3 is dropped.
        for (const auto& task : tasks) task->Finish(true);
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<int> waiting = Waiting();
            return !m_engine->HasRunningTaskOfType(kAllTasksMask) &&
                   (waiting.empty() || (waiting.size() == 1 && c.tasks.back().kind == 3));
        }));
        m_engine->CancelAllTasks();
        EXPECT_TRUE(Waiting().empty());
    }
}

TEST_F(EngineTest, PauseHoldsNewTasksAndResumeStartsThemInOrder) {
    m_engine->Pause();
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateIdle);  // pausing an idle engine
    auto proxy = Submit(kProxyTaskType, 0);
    auto import = Submit(kImportTaskType, 0);
    auto secondProxy = Submit(kProxyTaskType, 0);
    EXPECT_FALSE(m_engine->HasRunningTaskOfType(kAllTasksMask));
    EXPECT_EQ(Waiting(), (std::vector<int>{proxy->GetId(), import->GetId(), secondProxy->GetId()}));
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateIdle);

    m_engine->Resume();
    EXPECT_TRUE(Running(proxy));
    EXPECT_TRUE(Running(import));
    EXPECT_EQ(Waiting(), std::vector<int>{secondProxy->GetId()});
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateBusy);

    // Paused while busy: what runs goes on, nothing new starts; the last one ending leaves 1.
    m_engine->Pause();
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStatePaused);
    proxy->Finish(true);
    ASSERT_TRUE(Ended(proxy, kTaskStatusFinished));
    EXPECT_FALSE(Running(secondProxy));
    import->Finish(true);
    ASSERT_TRUE(Ended(import, kTaskStatusFinished));
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStatePaused);

    m_engine->Resume();
    EXPECT_TRUE(Running(secondProxy));
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateBusy);
    secondProxy->Finish(true);
    ASSERT_TRUE(Ended(secondProxy, kTaskStatusFinished));
    m_engine->Resume();
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateIdle);
    // Pause, Resume and AddTask tell the listeners (0, 0).
    EXPECT_EQ(m_listener.Count(WM_BGE_CHANGED, 0), 3 + 2 + 3);
}

TEST_F(EngineTest, CancellingStopsRunningTasksAndDropsWaitingOnes) {
    auto runningProxy = Submit(kProxyTaskType, 0);
    auto runningImport = Submit(kImportTaskType, 0);
    auto waitingImport = Submit(kImportTaskType, 0);
    auto waitingProxy = Submit(kProxyTaskType, 0);
    auto lastProxy = Submit(kProxyTaskType, 0);
    ASSERT_EQ(Waiting(), (std::vector<int>{waitingImport->GetId(), waitingProxy->GetId(), lastProxy->GetId()}));

    m_engine->CancelAllTasks();
    EXPECT_EQ(Waiting(), std::vector<int>{waitingImport->GetId()});  // the import at the front stays
    ASSERT_TRUE(Ended(runningProxy, kTaskStatusStopped));
    EXPECT_TRUE(Running(runningImport));
    EXPECT_FALSE(runningImport->IsQuitRequested());
    for (const auto& dropped : {waitingProxy, lastProxy}) {
        EXPECT_EQ(m_status.Count(WM_BGE_TASK_REMOVED, dropped->GetId()), 1);
        EXPECT_EQ(dropped->GetStatus(), 0);  // never ran
    }

    // A waiting task cancelled by id: one REMOVED, and gone.
    auto third = Submit(kProxyTaskType, 0);
    auto fourth = Submit(kProxyTaskType, 0);
    m_engine->CancelTask(fourth->GetId());
    EXPECT_EQ(m_status.Count(WM_BGE_TASK_REMOVED, fourth->GetId()), 1);
    EXPECT_EQ(Waiting(), std::vector<int>{waitingImport->GetId()});
    // An unknown id changes nothing.
    m_engine->CancelTask(99999);
    EXPECT_TRUE(Running(third));
}

TEST_F(EngineTest, CancellingForAnItemTakesTheFirstTaskOfIt) {
    const DirEntryRefCountPtr item = Item(L"/pictures/a.raw");
    const DirEntryRefCountPtr sameFile = Item(L"/pictures/a.raw");
    const DirEntryRefCountPtr other = Item(L"/pictures/b.raw");

    // Running and waiting for the same item: the running one stops, the waiting one then starts.
    auto running = Submit(kProxyTaskType, 0, item);
    auto waiting = Submit(kProxyTaskType, 0, item);
    EXPECT_EQ(m_engine->FindTaskIdForItem(kProxyTaskType, sameFile), running->GetId());
    m_engine->CancelTaskForItem(kProxyTaskType, sameFile);  // type 1 waits for the stop
    EXPECT_EQ(running->GetStatus(), kTaskStatusStopped);
    ASSERT_TRUE(Ended(running, kTaskStatusStopped));
    EXPECT_TRUE(Running(waiting));
    EXPECT_FALSE(waiting->IsQuitRequested());

    // Two waiting for one item behind a task of another: only the first goes.
    auto blocker = Submit(kProxyTaskType, 0, other);
    auto first = Submit(kProxyTaskType, 0, item);
    auto second = Submit(kProxyTaskType, 0, item);
    m_engine->CancelTaskForItem(kProxyTaskType, item);  // the running one of the item
    ASSERT_TRUE(Ended(waiting, kTaskStatusStopped));
    EXPECT_TRUE(Running(blocker));
    m_engine->CancelTaskForItem(kProxyTaskType, item);
    EXPECT_EQ(Waiting(), std::vector<int>{second->GetId()});
    EXPECT_EQ(m_status.Count(WM_BGE_TASK_REMOVED, first->GetId()), 1);
    // Another type does not match.
    m_engine->CancelTaskForItem(kImportTaskType, item);
    EXPECT_EQ(Waiting(), std::vector<int>{second->GetId()});
}

TEST_F(EngineTest, ProgressReachesWindowsInOrder) {
    auto proxy = std::make_shared<GateTask>(m_engine.get(), kProxyTaskType, 0);
    auto import = std::make_shared<GateTask>(m_engine.get(), kImportTaskType, 0);
    for (int p = 5; p <= 100; p += 5) {
        proxy->progress.push_back(p);
        import->progress.push_back(p - 1);
    }
    proxy->finishAtOnce = import->finishAtOnce = true;
    ASSERT_TRUE(m_engine->AddTask(proxy));
    ASSERT_TRUE(m_engine->AddTask(import));
    ASSERT_TRUE(Ended(proxy, kTaskStatusFinished));
    ASSERT_TRUE(Ended(import, kTaskStatusFinished));

    for (const auto& task : {proxy, import}) {
        SCOPED_TRACE(task->GetType());
        for (auto [log, message] : {std::pair{&m_listener, WM_BGE_PROGRESS}, {&m_status, WM_BGE_TASK_PROGRESS}}) {
            std::vector<int> seen;
            for (const BackgroundMessage& m : log->Messages())
                if (m.message == message && m.wParam == task->GetId()) seen.push_back(int(m.lParam));
            EXPECT_EQ(seen, task->progress);
        }
        // The status window: listed (not an import), running, finished, removed, in that order.
        std::vector<int> order;
        for (const BackgroundMessage& m : m_status.Messages())
            if ((m.message == WM_BGE_TASK_ADDED ? m.lParam : m.wParam) == task->GetId() &&
                m.message != WM_BGE_TASK_PROGRESS)
                order.push_back(m.message == WM_BGE_TASK_STATUS ? int(m.lParam) : m.message);
        std::vector<int> expected = {kTaskStatusRunning, kTaskStatusFinished, WM_BGE_TASK_REMOVED};
        if (task->GetType() != kImportTaskType) expected.insert(expected.begin(), WM_BGE_TASK_ADDED);
        EXPECT_EQ(order, expected);
    }
    const auto added = m_status.Messages().front();
    ASSERT_EQ(added.message, WM_BGE_TASK_ADDED);
    ASSERT_TRUE(added.item);
    EXPECT_EQ(added.item->text, proxy->GetText());
}

uint32_t NoThread(ThreadLib::ThreadProc, void*) { return 0; }
// A worker made and gone before its start: the engine's start of it fails.
uint32_t UnstartableThread(ThreadLib::ThreadProc proc, void* data) {
    const uint32_t thread = ThreadLib::CreateSuspendedThread(proc, data, 1);
    ThreadLib::KillThread(thread);
    return thread;
}

TEST_F(EngineTest, ATaskWithoutAWorkerFailsAndIsReported) {
    struct Case {
        const char* what;
        bool fromQueue;
        CBackgroundTask::ThreadCreator creator;
    };
    for (const Case c : {Case{"submitted, no worker", false, &NoThread},
                         Case{"started from the queue, no worker", true, &NoThread},
                         Case{"submitted, a worker that cannot start", false, &UnstartableThread},
                         Case{"started from the queue, a worker that cannot start", true, &UnstartableThread}}) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<GateTask> blocker = c.fromQueue ? Submit(kProxyTaskType, 0) : nullptr;
        auto task = std::make_shared<GateTask>(m_engine.get(), kProxyTaskType, 0);
        auto behind = std::make_shared<GateTask>(m_engine.get(), kProxyTaskType, 0);
        m_tasks.push_back(behind);
        const auto previous = CBackgroundTask::SetThreadCreator(c.creator);
        EXPECT_EQ(m_engine->AddTask(task), c.fromQueue);  // queued: its start comes later
        if (c.fromQueue) {
            CBackgroundTask::SetThreadCreator(previous);
            EXPECT_TRUE(m_engine->AddTask(behind));
            CBackgroundTask::SetThreadCreator(c.creator);
            blocker->Finish(true);
            ASSERT_TRUE(Ended(blocker, kTaskStatusFinished));
        }
        CBackgroundTask::SetThreadCreator(previous);
        ASSERT_TRUE(Ended(task, kTaskStatusFailed));
        EXPECT_EQ(MessageLog::Count(m_status.Messages(), WM_BGE_TASK_STATUS, task->GetId(), kTaskStatusFailed), 1);
        EXPECT_EQ(m_status.Count(WM_BGE_TASK_REMOVED, task->GetId()), 1);
        EXPECT_FALSE(m_engine->HasTask(task->GetId()));
        EXPECT_EQ(task.use_count(), 1);  // nobody else holds it, not even the worker that never ran
        if (c.fromQueue) {
            // The walk went on past the failed task (it failed to start, which left the
            // worker creator broken for `behind` too), and the engine is not stuck busy.
            ASSERT_TRUE(Ended(behind, kTaskStatusFailed));
            EXPECT_EQ(behind.use_count(), 2);  // this test and the fixture
        }
        EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateIdle);
    }
}

TEST_F(EngineTest, QueriesSeeRunningTasks) {
    const DirEntryRefCountPtr item = Item(L"/pictures/c.raw");
    auto import = Submit(kImportTaskType, 0);
    auto proxy = Submit(kProxyTaskType, 0, item);
    auto waiting = Submit(kProxyTaskType, 0);
    EXPECT_EQ(m_engine->GetTaskIds(kAllTasksMask), (std::vector<int>{proxy->GetId(), import->GetId()}));
    EXPECT_EQ(m_engine->GetTaskIds(kAllButImportsMask), std::vector<int>{proxy->GetId()});
    EXPECT_EQ(m_engine->GetTaskIds(kImportTaskType), std::vector<int>{import->GetId()});
    EXPECT_FALSE(m_engine->HasTask(waiting->GetId()));

    DirEntryRefCountPtr shown;
    std::wstring text, detail;
    m_engine->GetCurrentTaskInfo(kAllButImportsMask, shown, text);
    EXPECT_EQ(text, proxy->GetText());
    EXPECT_TRUE(shown && shown->IsSameItem(*item.GetPointer()));
    EXPECT_EQ(m_engine->GetTaskInfo(import->GetId(), shown, text, detail), import);
    EXPECT_EQ(detail, L"detail");
    EXPECT_FALSE(m_engine->GetTaskInfo(waiting->GetId(), shown, text, detail));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(m_engine->GetTaskProgress(waiting->GetId()), -1);
    EXPECT_FALSE(m_engine->ActivateTask(import->GetId()));
}

TEST_F(EngineTest, RemovedListenersAreNotPostedTo) {
    MessageLog second;
    m_engine->AddListener(nullptr);
    m_engine->AddListener(&second);
    m_engine->RemoveListener(&second);
    Submit(kProxyTaskType, 0);
    EXPECT_TRUE(second.Messages().empty());
    EXPECT_EQ(m_listener.Count(WM_BGE_CHANGED, 0), 1);
}

TEST(EngineShutdown, WaitsForAWorkerThatIgnoresItsFlag) {
    MessageLog status;
    std::shared_ptr<GateTask> stubborn;
    std::weak_ptr<GateTask> watched;
    {
        CBackgroundEngine engine;
        engine.SetStatusWindow(&status, {});
        stubborn = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        stubborn->ignoreQuitFor = std::chrono::milliseconds(3000);
        auto waiting = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        ASSERT_TRUE(engine.AddTask(stubborn));
        ASSERT_TRUE(engine.AddTask(waiting));
        ASSERT_TRUE(status.WaitFor(WM_BGE_TASK_STATUS, stubborn->GetId(), kTaskStatusRunning));
        watched = stubborn;
        stubborn.reset();  // only the engine and the worker hold it now
        // The engine goes while the worker still works on its task.
        waiting.reset();
    }
    // Destruction returned only after the worker had finished with the task, and freed it.
    EXPECT_TRUE(watched.expired());
    const auto all = status.Messages();
    const int id = all.front().lParam;  // the stubborn task's ADDED
    EXPECT_EQ(MessageLog::Count(all, WM_BGE_TASK_STATUS, id, kTaskStatusStopped), 1);
    // The waiting task's line goes at shutdown.
    EXPECT_EQ(MessageLog::Count(all, WM_BGE_TASK_REMOVED, id + 1, 0), 1);
}

TEST(EngineShutdown, RefusesTasksOnceShuttingDown) {
    // A worker that submits as the engine goes: the task is not taken.
    auto engine = std::make_unique<CBackgroundEngine>();
    CBackgroundEngine* raw = engine.get();
    auto late = std::make_shared<GateTask>(raw, kProxyTaskType, 0);
    auto submitter = std::make_shared<GateTask>(raw, kImportTaskType, 0);
    std::atomic<int> accepted{-1};
    submitter->atEnd = [&] { accepted = raw->AddTask(late) ? 1 : 0; };
    ASSERT_TRUE(engine->AddTask(submitter));
    engine.reset();
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(late->GetStatus(), 0);
    EXPECT_EQ(late.use_count(), 1);
}

// Submits from this thread while workers report and cancels race with their ends (meant for
// the ThreadSanitizer build as much as for this one).
TEST_F(EngineTest, SubmitsCancelsAndCompletionsRace) {
    std::mt19937 random(266);
    std::vector<std::shared_ptr<GateTask>> all;
    const DirEntryRefCountPtr items[] = {Item(L"/p/1.raw"), Item(L"/p/2.raw"), Item(L"/p/3.raw")};
    for (int i = 0; i < 300; ++i) {
        const int kind = int(random() % 3);
        const BackgroundTaskType type = random() % 4 == 0 ? kImportTaskType : kProxyTaskType;
        auto task = std::make_shared<GateTask>(m_engine.get(), type, kind, items[random() % 3]);
        task->finishAtOnce = true;
        task->progress = {50, 100};
        all.push_back(task);
        ASSERT_TRUE(m_engine->AddTask(task));
        switch (random() % 8) {
            case 0: m_engine->CancelTask(all[random() % all.size()]->GetId()); break;
            case 1: m_engine->CancelTaskForItem(kProxyTaskType, items[random() % 3]); break;
            case 2: m_engine->Pause(); break;
            case 3: m_engine->Resume(); break;
            case 4: m_engine->CancelAllTasks(); break;
            default: m_engine->GetTaskIds(kAllTasksMask); break;
        }
    }
    m_engine->Resume();
    m_engine->CancelAllTasks();  // the imports that wait stay and run
    // Every task either never ran (dropped while waiting) or ended.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<int> waiting = Waiting();
        for (const auto& task : all) {
            const int status = task->GetStatus();
            if (status == kTaskStatusRunning) return false;
            if (status == 0 && (Running(task) || std::count(waiting.begin(), waiting.end(), task->GetId())))
                return false;
        }
        return !m_engine->HasRunningTaskOfType(kAllTasksMask);
    }));
    EXPECT_EQ(m_engine->GetState(), CBackgroundEngine::kStateIdle);
}

}  // namespace
}  // namespace
}  // namespace BackgroundEngineTest_cpp
