#include "Foundation/ThreadStore.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ThreadStoreTest_cpp {
namespace {

using namespace testsupport;
using QuitPtr = CThreadStore::QuitPtr;

namespace {

// A store whose waits count polls instead of sleeping.
struct CountingStore {
    std::atomic<int> polls{0};
    std::unique_ptr<CThreadStore> store = std::make_unique<CThreadStore>([this] { ++polls; });
};

QuitPtr NewRecord() { return QuitPtr(new CThreadStore::CQuitThread); }

// The job data of a worker that follows the owner's protocol.
struct Job {
    QuitPtr record;
    std::atomic<int>* finished;
};

// Works in 1 ms units until asked to quit, then detaches.
uint32_t CooperativeWorker(void* data) {
    std::unique_ptr<Job> job(static_cast<Job*>(data));
    while (!job->record->IsQuitRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++*job->finished;
    job->record->Detach();
    return 0;
}

// Ends at once: the result, then the detach.
uint32_t InstantWorker(void* data) {
    std::unique_ptr<Job> job(static_cast<Job*>(data));
    ++*job->finished;
    job->record->Detach();
    return 0;
}

// The owner's steps 2 to 6: record, suspended thread, low priority, registration, resume.
uint32_t StartJob(CThreadStore& store, ThreadLib::ThreadProc routine, std::atomic<int>* finished,
                  QuitPtr* keep = nullptr) {
    QuitPtr record = NewRecord();
    if (keep) *keep = record;
    auto* job = new Job{record, finished};
    uint32_t tid = ThreadLib::CreateSuspendedThread(routine, job);
    if (!tid) {
        delete job;
        return 0;
    }
    ThreadLib::SetPriority(tid, CThreadStore::kWorkerPriority);
    store.AddThread(record, tid);
    ThreadLib::StartThread(tid);
    return tid;
}

bool TaskExists(uint32_t tid) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(tid));
}

}  // namespace

TEST(ThreadStore, StopsWithoutMatchesNeverPoll) {
    CountingStore s;
    s.store->StopAllThreads(1);
    EXPECT_EQ(s.polls.load(), 0);

    QuitPtr record = NewRecord();
    s.store->AddThread(record, 4242);
    s.store->StopThread(999, 1);  // no record has it
    EXPECT_EQ(s.polls.load(), 0);
    EXPECT_EQ(record->IsQuitRequested(), 0);
    EXPECT_EQ(s.store->GetCount(), 1u);
    record->Detach();
    EXPECT_EQ(s.store->GetCount(), 0u);
}

TEST(ThreadStore, BoundedWaitsForWorkersThatNeverDetach) {
    struct Case {
        bool all;
        int wait;
        int polls;
        size_t listedAfter;  // StopThread leaves the record to its worker
    };
    const Case cases[] = {
        {true, 1, CThreadStore::kWaitPolls, 0},
        {true, 0, 0, 0},
        {false, 1, CThreadStore::kWaitPolls, 1},
        {false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        CountingStore s;
        QuitPtr record = NewRecord();
        s.store->AddThread(record, 4242);
        if (c.all)
            s.store->StopAllThreads(c.wait);
        else
            s.store->StopThread(4242, c.wait);
        EXPECT_EQ(s.polls.load(), c.polls) << c.all << c.wait;
        EXPECT_EQ(s.store->GetCount(), c.listedAfter) << c.all << c.wait;
        EXPECT_EQ(record->IsQuitRequested(), 1);
        EXPECT_EQ(record->GetThread(), 4242u);
        record->Detach();
        EXPECT_EQ(s.store->GetCount(), 0u);
    }
}

TEST(ThreadStore, LateDetachLeavesAReusedThreadIdAlone) {
    // The kernel reuses thread ids: a record dropped by a timed-out wait must not take
    // a newer record of the same id with it when its worker finally detaches.
    CountingStore s;
    QuitPtr stale = NewRecord();
    s.store->AddThread(stale, 77);
    s.store->StopAllThreads(1);
    QuitPtr fresh = NewRecord();
    s.store->AddThread(fresh, 77);

    stale->Detach();
    EXPECT_EQ(stale->GetThread(), 0u);
    EXPECT_EQ(stale->IsQuitRequested(), 1);
    EXPECT_EQ(s.store->GetCount(), 1u);
    EXPECT_EQ(fresh->GetThread(), 77u);
    EXPECT_EQ(fresh->IsQuitRequested(), 0);

    // An owner's own RemoveThread unbinds the record just the same.
    s.store->RemoveThread(77);
    QuitPtr newer = NewRecord();
    s.store->AddThread(newer, 77);
    fresh->Detach();
    EXPECT_EQ(s.store->GetCount(), 1u);
}

TEST(ThreadStore, DetachAfterTheStoreIsGone) {
    for (int round = 0; round < 20; ++round) {
        auto s = std::make_unique<CountingStore>();
        QuitPtr record = NewRecord();
        std::atomic<bool> release{false};
        s->store->AddThread(record, 4242);
        std::thread worker([record, &release] {
            while (!release.load()) std::this_thread::yield();
            record->Detach();
        });
        s->store.reset();  // waits its 100 polls, then gives up
        EXPECT_EQ(s->polls.load(), CThreadStore::kWaitPolls);
        release = true;
        worker.join();
        EXPECT_EQ(record->GetThread(), 0u);
    }
}

TEST(ThreadStore, DetachRacingTheStoresDestruction) {
    for (int round = 0; round < 200; ++round) {
        auto store = std::make_unique<CThreadStore>([] { std::this_thread::yield(); });
        QuitPtr record = NewRecord();
        store->AddThread(record, 4242);
        std::thread worker([record] {
            while (!record->IsQuitRequested()) std::this_thread::yield();
            if (record->GetThread() % 2) std::this_thread::yield();
            record->Detach();
        });
        store.reset();
        worker.join();
        EXPECT_EQ(record->GetThread(), 0u);
    }
}

class ThreadStoreWorkers : public ThreadLibTest {};

TEST_F(ThreadStoreWorkers, WorkerThatEndsAtOnceDetachesFromItsRecord) {
    CThreadStore store;
    std::atomic<int> finished{0};
    QuitPtr record;
    uint32_t tid = StartJob(store, InstantWorker, &finished, &record);
    ASSERT_NE(tid, 0u);
    ASSERT_TRUE(WaitUntil([&] { return record->GetThread() == 0; }));
    EXPECT_EQ(finished.load(), 1);
    EXPECT_EQ(store.GetCount(), 0u);
}

TEST_F(ThreadStoreWorkers, StopAllEndsCooperativeWorkers) {
    for (int round = 0; round < 5; ++round) {
        CThreadStore store;
        std::atomic<int> finished{0};
        std::vector<uint32_t> tids;
        for (int i = 0; i < 8; ++i) {
            tids.push_back(StartJob(store, CooperativeWorker, &finished));
            ASSERT_NE(tids.back(), 0u);
        }
        EXPECT_EQ(store.GetCount(), 8u);
        store.StopAllThreads(1);
        EXPECT_EQ(finished.load(), 8);
        EXPECT_EQ(store.GetCount(), 0u);
        // A worker's detach is its last step; the kernel thread ends right after it.
        for (uint32_t tid : tids) EXPECT_TRUE(WaitUntil([&] { return !TaskExists(tid); })) << tid;
    }
}

TEST_F(ThreadStoreWorkers, ConcurrentStopsOfOneWorker) {
    for (int round = 0; round < 20; ++round) {
        CThreadStore store([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        std::atomic<int> finished{0};
        uint32_t first = StartJob(store, CooperativeWorker, &finished);
        uint32_t second = StartJob(store, CooperativeWorker, &finished);
        ASSERT_NE(first, 0u);
        ASSERT_NE(second, 0u);
        std::thread other([&] { store.StopThread(first, 1); });
        store.StopThread(first, 1);
        other.join();
        store.StopAllThreads(0);
        EXPECT_TRUE(WaitUntil([&] { return finished.load() == 2; }));
    }  // the destructor waits for the second worker's detach
}

}  // namespace
}  // namespace ThreadStoreTest_cpp
