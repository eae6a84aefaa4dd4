// The batch context: the engine and the profile manager, each made once on its first request and
// freed with the context, and nothing made for a context that was never asked.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BatchEngine/BatchContext.h"
#include "ProfileSetFixture.h"

namespace BatchContextTest_cpp {
namespace {
namespace {

std::atomic<long> g_allocations{0};
std::atomic<long> g_frees{0};

}  // namespace
}  // namespace
}  // namespace BatchContextTest_cpp

// Every allocation of this test program is counted, so that a context can be shown to make and
// free nothing it was not asked for.
void* operator new(size_t size) {
    ++BatchContextTest_cpp::g_allocations;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++BatchContextTest_cpp::g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* block) noexcept {
    if (block) ++BatchContextTest_cpp::g_frees;
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    if (block) ++BatchContextTest_cpp::g_frees;
    std::free(block);
}

namespace BatchContextTest_cpp {
namespace {
namespace {

TEST(BatchContext, AContextNeverAskedMakesAndFreesNothing) {
    const long allocations = g_allocations, frees = g_frees;
    { CBatchContext context(nullptr, nullptr); }
    EXPECT_EQ(g_allocations - allocations, 0);
    EXPECT_EQ(g_frees - frees, 0);
}

TEST(BatchContext, EachIsMadeOnceWithTheFrameAndData) {
    profiletest::UseProgramResources();
    profiletest::ProfileHome home;
    char frame = 0, data = 0;
    CBatchContext context(reinterpret_cast<IBrowser*>(&frame), reinterpret_cast<CDataManager*>(&data));
    CBatchEngine* engine = context.GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(context.GetEngine(), engine);
    EXPECT_EQ(engine->GetFrame(), reinterpret_cast<IBrowser*>(&frame));
    EXPECT_EQ(engine->GetDataManager(), reinterpret_cast<CDataManager*>(&data));
    BatchProfileManager* manager = context.GetProfileManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(context.GetProfileManager(), manager);
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
}

TEST(BatchContext, TheEngineAloneIsFreedWithoutAManager) {
    const long allocations = g_allocations, frees = g_frees;
    {
        CBatchContext context(nullptr, nullptr);
        context.GetEngine();
        context.GetEngine();
    }
    // The engine with its filters, every block of it freed again.
    EXPECT_GT(g_allocations - allocations, 0);
    EXPECT_EQ(g_frees - frees, g_allocations - allocations);
}

}  // namespace
}  // namespace
}  // namespace BatchContextTest_cpp
