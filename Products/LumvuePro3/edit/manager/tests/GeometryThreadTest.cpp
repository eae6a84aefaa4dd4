#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "EditManagerFakes.h"
#include "ImageLibTesting/TestImages.h"

namespace GeometryThreadTest_cpp {
namespace {
namespace {

// The threads of this process: the test checks that none of the geometry's outlives its job.
int ThreadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

// A transform the test steers (each keeps the kind it was made with): it reports its first start,
// then either turns the picture at once, or
// (slow) polls its progress callback until the job is stopped, or fails.
struct SteeredTransform {
    enum Kind { kTurn, kSlow, kFail };
    Kind kind = kTurn;
    std::atomic<int> runs{0}, stopsSeen{0};
    std::promise<void> started;
    std::shared_future<void> startedFuture = started.get_future().share();

    GeometryJob::Transform Make() {
        return [this, kind = kind](const CDevelopParams& params, const CDIBPtr& source, CDIBPtr& main,
                                   CDIBPtr& unprocessed) {
            if (runs.fetch_add(1) == 0) started.set_value();
            if (kind == kFail) return 0;
            if (kind == kSlow) {
                while (params.progressFunc(params.progressData, 0, 100)) std::this_thread::yield();
                ++stopsSeen;
                return 0;
            }
            main = GetDIBManager()->CreateDIB(source->GetHeight(), source->GetWidth(), 24);
            unprocessed = main;
            return 1;
        };
    }
};

struct Threaded : ManagerOverFakes {
    SteeredTransform transform;
    const CDIBPtr source = testimg::Noise(8, 6, 24, 5);
    Threaded() {
        Steer(SteeredTransform::kTurn);
        manager.SetWorkingImage(source);
    }
    // The manager's next runs transform so.
    void Steer(SteeredTransform::Kind kind) {
        transform.kind = kind;
        manager.SetGeometryTransform(transform.Make());
    }
    // Fires timer 17 as the filter host would, until it stops asking (its run was collected or failed).
    int Collect() {
        const GeometryJob* job = manager.GetGeometryJob();
        while (job && !job->IsFinished()) std::this_thread::yield();
        manager.FilterImage(CEditMgr::kTimerGeometry);
        return filterHost.timers.count(CEditMgr::kTimerGeometry) ? 1 : 0;
    }
};

// A joined thread can stay listed for a moment after its join returns (the kernel wakes the
// joiner before it releases the thread): counts are taken once that is over, within `within`.
int ThreadCountOnceAtMost(int most, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    int count = ThreadCount();
    while (count > most && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadCount();
    }
    return count;
}

class GeometryThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A first thread makes a sanitizer start its own helper thread: let that happen before counting.
        std::thread([] {}).join();
        // The threads of earlier tests, joined, go first.
        int count = ThreadCount();
        for (int fewer; (fewer = ThreadCountOnceAtMost(count - 1, std::chrono::milliseconds(20))) < count;) count = fewer;
        threadsBefore_ = count;
    }
    void TearDown() override {
        EXPECT_LE(ThreadCountOnceAtMost(threadsBefore_, std::chrono::seconds(5)), threadsBefore_)
            << "a geometry thread outlived its test";
    }
    int threadsBefore_ = 0;
};

}  // namespace

TEST_F(GeometryThreadTest, AFinishedRunIsCollectedByTimer17) {
    Threaded bench;
    bench.manager.StartGeometryThread(bench.source, 0);
    ASSERT_NE(bench.manager.GetGeometryJob(), nullptr);
    EXPECT_EQ(bench.filterHost.timers.count(CEditMgr::kTimerGeometry), 1u) << "timer 17 looks for its end";
    EXPECT_EQ(bench.Collect(), 0) << "the timer stops once the result is collected";
    EXPECT_EQ(bench.manager.GetGeometryJob(), nullptr);
    EXPECT_EQ(bench.manager.GetWorkingImage()->GetWidth(), 6);
    EXPECT_EQ(bench.manager.GetWorkingImage()->GetName(), L"DevelopMode.SourceAfterTransform");
    EXPECT_EQ(bench.manager.IsFullSize(), 1);
}

TEST_F(GeometryThreadTest, ANewRunStopsAndJoinsTheRunningOne) {
    Threaded bench;
    bench.Steer(SteeredTransform::kSlow);
    bench.manager.StartGeometryThread(bench.source, 0);
    bench.transform.startedFuture.wait();
    bench.Steer(SteeredTransform::kTurn);
    bench.manager.StartGeometryThread(bench.source, 0);
    EXPECT_EQ(bench.transform.stopsSeen.load(), 1) << "the first run saw its stop before the second began";
    EXPECT_EQ(bench.Collect(), 0);
    EXPECT_EQ(bench.manager.GetWorkingImage()->GetWidth(), 6);
}

TEST_F(GeometryThreadTest, StoppingASlowRunWaitsForItsThread) {
    Threaded bench;
    bench.Steer(SteeredTransform::kSlow);
    bench.manager.StartGeometryThread(bench.source, 1);
    bench.transform.startedFuture.wait();
    bench.manager.StopGeometryThread();
    EXPECT_EQ(bench.transform.stopsSeen.load(), 1);
    EXPECT_EQ(bench.manager.GetGeometryJob(), nullptr);
    EXPECT_TRUE(bench.manager.GetWorkingImage() == bench.source) << "a stopped run changes nothing shown";
    // The job had made the untransformed pair before its transform: the manager keeps them.
    EXPECT_TRUE(bench.manager.GetDevelopSource().GetDIB() == bench.source);
    EXPECT_EQ(bench.Collect(), 0);
}

TEST_F(GeometryThreadTest, AFailedRunStaysInItsJobUntilTheNextStop) {
    Threaded bench;
    bench.Steer(SteeredTransform::kFail);
    bench.manager.StartGeometryThread(bench.source, 0);
    EXPECT_EQ(bench.Collect(), 0);
    ASSERT_NE(bench.manager.GetGeometryJob(), nullptr);
    EXPECT_EQ(bench.manager.GetGeometryJob()->Result(), 0);
    EXPECT_TRUE(bench.manager.GetWorkingImage() == bench.source);
    bench.manager.StopGeometryThread();
    EXPECT_EQ(bench.manager.GetGeometryJob(), nullptr);
}

TEST_F(GeometryThreadTest, TheManagerGoingStopsItsRun) {
    SteeredTransform transform;
    transform.kind = SteeredTransform::kSlow;
    FakeFilterHostDialog filterHost;
    auto manager = std::make_unique<CEditMgr>();
    manager->Initialize(nullptr, nullptr, &filterHost, nullptr, 0, nullptr);
    manager->SetGeometryTransform(transform.Make());
    manager->StartGeometryThread(testimg::Noise(8, 6, 24), 0);
    transform.startedFuture.wait();
    manager.reset();
    EXPECT_EQ(transform.stopsSeen.load(), 1);
}

}  // namespace
}  // namespace GeometryThreadTest_cpp
