/*
 * Exercises the global memory functions through the life of a block: allocation, nested locks,
 * resizing and freeing. Results are checked together with GetLastError where the return value
 * alone is ambiguous.
 */
#include "Win/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Win/LastError.h"

namespace GlobalMemoryTest_cpp {
namespace {
namespace {

TEST(GlobalMemory, LockCountsAndZeroedBlocks) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* p = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    // The zeros are expected although GMEM_ZEROINIT was not passed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
    EXPECT_EQ(GlobalLock(block), p);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);

    EXPECT_TRUE(GlobalUnlock(block));  // still locked once
    // FALSE here means the count reached zero, not an error; NO_ERROR tells it from the surplus
    // unlock below, which also returns FALSE.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, StaleAndInventedHandlesAreRefused) {
    HGLOBAL block = GlobalAlloc(GPTR, 4);
    ASSERT_EQ(GlobalFree(block), nullptr);
    // A handle already freed, a null one and a made-up number must be refused by lookup, without
    // being dereferenced.
    const HGLOBAL bad[] = {block, nullptr, reinterpret_cast<HGLOBAL>(uintptr_t(0xDEAD))};
    for (HGLOBAL h : bad) {
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GlobalSize(h), 0u);
        EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
        // GlobalFree hands the handle back on failure and returns null on success.
        EXPECT_EQ(GlobalFree(h), h);
        EXPECT_EQ(GlobalReAlloc(h, 8, 0), nullptr);
    }
}

TEST(GlobalMemory, ReAllocKeepsContentsAndNeverMovesALockedBlock) {
    HGLOBAL block = GlobalAlloc(GHND, 4);
    std::memcpy(GlobalLock(block), "abcd", 4);
    // Locked: growing would move it, shrinking happens in place.
    EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalReAlloc(block, 2, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 2u);
    GlobalUnlock(block);

    EXPECT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), block);
    auto* p = static_cast<char*>(GlobalLock(block));
    // The shrink to 2 dropped "cd", so growing to 8 gives "ab" and six zeros, not the old bytes.
    EXPECT_EQ(std::memcmp(p, "ab\0\0\0\0\0\0", 8), 0);
    GlobalUnlock(block);

    // Size 0 with GMEM_MOVEABLE keeps the handle valid, so it still has to be freed.
    EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalLock(block), nullptr);  // an empty block has no address
    EXPECT_EQ(GlobalFree(block), nullptr);
}

}  // namespace
}  // namespace
}  // namespace GlobalMemoryTest_cpp
