/*
 * Checks shared ownership by counting destructor runs: each node bumps an atomic counter as it
 * dies, so a leak or a double delete shows up as a wrong total. One test follows the use count
 * step by step on one thread, the other copies a pointer from four threads at once.
 */
#include "Foundation/RefCountPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace RefCountPtrTest_cpp {
namespace {
namespace {

struct Base {
    virtual ~Base() = default;
};
struct Counted : Base {
    explicit Counted(std::atomic<int>& deaths) : deaths_(deaths) {}
    ~Counted() override { ++deaths_; }
    std::atomic<int>& deaths_;
};

}  // namespace

TEST(RefCountPtr, LastReleaseDeletesThroughTheVirtualDestructor) {
    std::atomic<int> deaths = 0;
    {
        RefCountPtr<Base> a(new Counted(deaths));
        RefCountPtr<Base> b = a;
        EXPECT_EQ(a.UseCount(), 2);
        RefCountPtr<Base> c;
        EXPECT_TRUE(c.IsNull());
        c = b;
        RefCountPtr<Base>& same = c;
        c = same;  // self-assignment keeps the use
        EXPECT_EQ(a.UseCount(), 3);
        a.Release();
        // After a's release the first node has two uses, b and c. This reset leaves c alone, so
        // nothing dies yet.
        b.Reset(new Counted(deaths));  // b leaves the first node
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(c.UseCount(), 1);
        RefCountPtr<Base> moved = std::move(c);
        EXPECT_TRUE(c.IsNull());
        moved.Reset();
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(RefCountPtr, CopiesFromManyThreadsDeleteOnce) {
    std::atomic<int> deaths = 0;
    {
        RefCountPtr<Base> shared(new Counted(deaths));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([shared] {
                for (int i = 0; i < 10000; ++i) {
                    RefCountPtr<Base> copy = shared;
                    RefCountPtr<Base> other;
                    other = copy;
                }
            });
        for (auto& t : threads) t.join();
        // Each thread's captured copy must be gone by the time join returns, leaving only this
        // use.
        EXPECT_EQ(shared.UseCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace RefCountPtrTest_cpp
