#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Data/ScanSteps.h"

namespace ScanStepsTest_cpp {
namespace {
namespace {

// The steps run side by side, yet their reports come on the caller's thread in the order the
// steps were run, whichever finished first.
TEST(ScanSteps, StepsRunTogetherAndReportInTheirOrder) {
    struct Case {
        size_t threads;
        int steps;
    } cases[] = {{1, 5}, {4, 40}, {3, 2}};
    for (const Case& c : cases) {
        std::mutex lock;
        std::condition_variable cv;
        int running = 0, most = 0;
        std::vector<int> reports;
        const std::thread::id caller = std::this_thread::get_id();
        bool reportsOnCaller = true;
        {
            ScanSteps steps(c.threads);
            for (int i = 0; i < c.steps; ++i) {
                steps.Run(
                    [&, i] {
                        std::unique_lock hold(lock);
                        most = std::max(most, ++running);
                        // The first steps wait until as many run as there are threads (or
                        // steps), so that the later ones finish before them.
                        const int together = int(std::min<size_t>(c.threads, size_t(c.steps)));
                        if (i < together) cv.wait(hold, [&] { return most >= together; });
                        cv.notify_all();
                        --running;
                    },
                    [&, i] {
                        reports.push_back(i);
                        reportsOnCaller = reportsOnCaller && std::this_thread::get_id() == caller;
                    });
            }
        }
        std::vector<int> expected(size_t(c.steps));
        for (int i = 0; i < c.steps; ++i) expected[size_t(i)] = i;
        EXPECT_EQ(reports, expected) << c.threads;
        EXPECT_TRUE(reportsOnCaller) << c.threads;
        EXPECT_EQ(most, int(std::min<size_t>(c.threads, size_t(c.steps)))) << c.threads;
    }
}

TEST(ScanSteps, AStepThatThrowsIsReportedAndTheRestRun) {
    std::atomic<int> ran{0};
    int reported = 0;
    {
        ScanSteps steps(2);
        steps.Run([] { throw std::runtime_error("broken file"); }, [&] { ++reported; });
        for (int i = 0; i < 3; ++i) steps.Run([&] { ++ran; }, [&] { ++reported; });
        steps.Drain();
        EXPECT_EQ(reported, 4);
    }
    EXPECT_EQ(ran.load(), 3);
}

}  // namespace
}  // namespace
}  // namespace ScanStepsTest_cpp
