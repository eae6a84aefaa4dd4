/*
 * Holds the logarithm table to a tenfold log1p worked out directly and to identical bytes at 1 and
 * 15 threads, then checks the ownership and state comparison of a CDevelopRunBuffers record. The
 * first test leaves the OpenMP thread count at 15 for whatever runs after it.
 */
#include "ImageOps/DevelopRun.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace DevelopRunTest_cpp {
namespace {
namespace {

TEST(LogTable, TenTimesLnOnePlusAndTheSameBytesAtAnyThreadCount) {
    std::vector<double> one(kLogTableSize), many(kLogTableSize);
    omp_set_num_threads(1);
    CreateLogTable(one.data());
    omp_set_num_threads(15);
    CreateLogTable(many.data());
    EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(double)), 0);
    for (int i : {0, 1, 65535, 131070, kLogTableSize - 1}) {
        double x = i / 65535.0;
        for (int k = 0; k < 10; ++k)
            x = std::log1p(x);
        EXPECT_NEAR(one[size_t(i)], x, 1e-15) << i;
    }
    EXPECT_EQ(one[0], 0.0);
}

TEST(DevelopRunBuffers, StartsZeroFreesItsBuffersAndComparesStates) {
    auto* record = new CDevelopRunBuffers;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(record->Buffer(i), nullptr);
    EXPECT_EQ(record->ObjectAt0x40000(), nullptr);
    // The blocks come from malloc and pass to the record, so its destructor has to release them.
    record->Buffer(3) = std::malloc(64);
    record->Object() = static_cast<uint8_t*>(std::malloc(0x80001));
    EXPECT_EQ(record->ObjectAt0x80000() - record->Object(), 0x80000);
    delete record;  // AddressSanitizer reports a leak if a buffer stays

    CDevelopRunBuffers a, b;
    EXPECT_EQ(StateBlocksDiffer(a.State(), b.State()), 0);
    // Only the last byte differs, so a comparison that stopped short would still return 0.
    b.State()[CDevelopRunBuffers::kStateBytes - 1] = 1;
    EXPECT_EQ(StateBlocksDiffer(a.State(), b.State()), 1);
}

}  // namespace
}  // namespace
}  // namespace DevelopRunTest_cpp
