// A settings page storing the four curves while a filter builds their caches from copies: the
// copies are whole lists, and nothing is read after it was freed (run under ThreadSanitizer).
#include "BatchOperations/BatchExposure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace BatchExposureThreadsTest_cpp {
namespace {
namespace {

// The list the page stores on round `round` for curve `curve`: 2 to 21 increasing points.
BatchCurvePoints PageCurve(int round, int curve) {
    BatchCurvePoints points;
    const int count = 2 + (round + curve) % 20;
    for (int i = 0; i < count; ++i) points.push_back({i * 191 / (count - 1), 197 - (i * 197 / (count - 1) + round % 7) % 198});
    return points;
}

}  // namespace

TEST(BatchExposureThreads, APageRewritesTheCurvesWhileAFilterBuildsCaches) {
    CBatchExposure exposure;
    constexpr int kRounds = 1000;
    std::atomic<bool> done{false};
    std::atomic<int> builds{0};
    bool wholeLists = true;

    std::thread filter([&] {
        while (!done.load() || builds.load() == 0) {
            const auto lock = exposure.LockCurves();
            for (int32_t curve = 0; curve < 4; ++curve) {
                BatchCurvePoints points = exposure.GetCurvePoints(curve);
                // A list the page stored has its first point at 0 and its last at the width.
                if (!points.empty() && (points.front().x != 0 || points.back().x != 191)) wholeLists = false;
                if (points.size() < 2) points = {{0, 197}, {191, 0}};
                CBatchCubicCurve& cache = exposure.GetCurveCache(curve);
                cache.Compute(191, 197, 256, points);
                if (!cache.GetTable() || cache.GetPoints() != points) wholeLists = false;
            }
            builds.fetch_add(1);
        }
    });
    std::thread page([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (int32_t curve = 0; curve < 4; ++curve) exposure.SetCurvePoints(curve, PageCurve(round, curve));
            if (round % 100 == 0) (void)exposure.GetXML(12);  // the profile writer meanwhile
        }
        done.store(true);
    });
    page.join();
    filter.join();

    EXPECT_TRUE(wholeLists);
    EXPECT_GT(builds.load(), 0);
    for (int32_t curve = 0; curve < 4; ++curve)
        EXPECT_EQ(exposure.GetCurvePoints(curve), PageCurve(kRounds - 1, curve));
}

}  // namespace
}  // namespace BatchExposureThreadsTest_cpp
