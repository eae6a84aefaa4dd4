// The pixel loops run on the runtime's threads in every build, ThreadSanitizer's too (where the
// suite runs them on 2, 5 and all processors), and give the bytes of one thread.
#include "Effects/IPPyramid.h"
#include "Effects/Parallel.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace ParallelLoopsTest_cpp {
namespace {
namespace {

using namespace testimg;

TEST(ParallelLoops, EveryThreadOfTheRuntimeTakesPart) {
    const int threads = omp_get_max_threads();
    const int rows = threads * 64;
    std::vector<int> took(size_t(threads), 0);
#pragma omp parallel for schedule(static) if (WorthParallel(rows, 1))
    for (int y = 0; y < rows; ++y) took[size_t(omp_get_thread_num())] = 1;
    EXPECT_EQ(std::count(took.begin(), took.end(), 1), threads);
}

// Above the size from which each routine runs its rows in parallel.
TEST(ParallelLoops, PyramidRoutinesGiveTheBytesOfOneThread) {
    const struct {
        const char* name;
        std::function<CDIBPtr(const CDIBPtr&)> run;
    } routines[] = {
        {"reduce", [](const CDIBPtr& plane) { return CIPPyramid::Reduce(plane); }},
        {"expand", [](const CDIBPtr& plane) { return CIPPyramid::Expand(plane, 2 * plane->GetWidth(), 2 * plane->GetHeight()); }},
        {"collapse",
         [](const CDIBPtr& plane) {
             CIPPyramid pyramid;
             const auto* header = &plane->GetBitmapInfo()->bmiHeader;
             if (pyramid.Build(header, plane->GetBits(), 3, nullptr, nullptr, 0, 1) != 1) return CDIBPtr();
             return pyramid.CollapseTop(nullptr, nullptr, 0, 1);
         }},
    };
    const int threads = omp_get_max_threads();
    for (const int bits : {8, 16}) {
        const CDIBPtr plane = Noise(517, 389, bits, uint32_t(bits));
        for (const auto& routine : routines) {
            SCOPED_TRACE(std::string(routine.name) + " " + std::to_string(bits) + " bits");
            omp_set_num_threads(1);
            const CDIBPtr one = routine.run(plane);
            omp_set_num_threads(threads);
            const CDIBPtr many = routine.run(plane);
            ASSERT_FALSE(one.IsNull());
            EXPECT_TRUE(SameBytes(one, many));
        }
    }
}

}  // namespace
}  // namespace
}  // namespace ParallelLoopsTest_cpp
