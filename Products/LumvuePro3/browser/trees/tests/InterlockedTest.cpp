// The lock-guarded values: change reports, the zero and non-zero events, the shared block.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "BrowserTrees/Interlocked.h"

namespace InterlockedTest_cpp {
namespace {
namespace {

// Counts the changes it is told of.
template <class T>
class Watched : public CWhenZero<T> {
public:
    Watched(T initial, bool manual) : CWhenZero<T>(initial, manual) {}
    int changes = 0;

protected:
    void OnChange(const T* now, const T* old) override {
        ++changes;
        CWhenZero<T>::OnChange(now, old);
    }
};

struct Events {
    bool zero, nonZero;
    bool operator==(const Events&) const = default;
};
template <class T>
Events Of(CWhenZero<T>& value) {
    return {value.GetZeroEvent().IsSet(), value.GetNonZeroEvent().IsSet()};
}

template <class T>
void CheckSequence() {
    Watched<T> value(T(0), true);
    EXPECT_EQ(Of(value), (Events{true, false}));
    // The same value again: no report, no event change.
    EXPECT_EQ(value.Set(T(0)), T(0));
    EXPECT_EQ(value.changes, 0);
    EXPECT_EQ(Of(value), (Events{true, false}));

    struct Step {
        char op;  // '+' ++, '-' --, 's' Set, 'a' +=
        T argument, returned, after;
        Events events;
        int changes;
    } steps[] = {
        {'+', 0, 0, 1, {false, true}, 1},  // 0 -> 1: zero reset, non-zero set
        {'+', 0, 1, 2, {false, true}, 2},  // 1 -> 2: reported, no event changes
        {'s', 2, 2, 2, {false, true}, 2},  // same value: nothing
        {'-', 0, 2, 1, {false, true}, 3},
        {'-', 0, 1, 0, {true, false}, 4},  // 1 -> 0: zero set again
        {'a', 5, 5, 5, {false, true}, 5},
        {'a', 0, 5, 5, {false, true}, 5},  // adding nothing changes nothing
        {'s', 0, 0, 0, {true, false}, 6},
    };
    for (const Step& step : steps) {
        T got{};
        switch (step.op) {
        case '+': got = ++value; break;
        case '-': got = --value; break;
        case 's': got = value.Set(step.argument); break;
        case 'a': got = value += step.argument; break;
        }
        EXPECT_EQ(got, step.returned) << step.op;
        EXPECT_EQ(value.Get(), step.after) << step.op;
        EXPECT_EQ(Of(value), step.events) << step.op << int(step.after);
        EXPECT_EQ(value.changes, step.changes) << step.op;
    }
}

}  // namespace

TEST(Interlocked, WhenZeroEventsFollowTheValueForBothInstances) {
    CheckSequence<int>();
    CheckSequence<unsigned char>();
}

// A byte count keeps its eight-bit step, but a wrap is a fault of the counting code: a checked
// build stops at it, because a wrap to 0 would signal "zero" while work runs.
TEST(Interlocked, AWrappingByteCountIsStoppedInACheckedBuild) {
    struct Row {
        unsigned char initial;
        bool up;
        unsigned char returned, after;
        Events events;
    } rows[] = {
        {255, true, 255, 0, {true, false}},
        {0, false, 0, 255, {false, true}},
    };
    for (const Row& row : rows) {
        Watched<unsigned char> value(row.initial, true);
#ifdef NDEBUG
        EXPECT_EQ(row.up ? ++value : --value, row.returned);
        EXPECT_EQ(value.Get(), row.after);
        EXPECT_EQ(Of(value), row.events);
        EXPECT_EQ(value.changes, 1);
#else
        EXPECT_DEATH(row.up ? ++value : --value, "wrap|numeric_limits") << int(row.initial);
#endif
    }
    // One short of either end is no wrap.
    Watched<unsigned char> high(254, true), low(1, true);
    EXPECT_EQ(++high, 254);
    EXPECT_EQ(--low, 1);
    EXPECT_EQ(Of(low), (Events{true, false}));
}

TEST(Interlocked, StartsSignalledByTheInitialValueAndAutoResetLetsOneWaiterThrough) {
    CWhenZero<int> busy(3, false);
    EXPECT_EQ(Of(busy), (Events{false, true}));
    // An auto-reset event is cleared by the waiter it lets through.
    busy.GetNonZeroEvent().Wait();
    EXPECT_FALSE(busy.GetNonZeroEvent().IsSet());
    EXPECT_FALSE(busy.GetNonZeroEvent().WaitFor(std::chrono::milliseconds(1)));
}

TEST(Interlocked, WaitersSeeZeroOnlyWhenEveryWorkerHasLeft) {
    CWhenZero<int> running(0, true);
    std::vector<std::thread> workers;
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) {
        ++running;
        workers.emplace_back([&] {
            for (int k = 0; k < 1000; ++k) {
                ++running;
                --running;
            }
            ++done;
            --running;
        });
    }
    running.GetZeroEvent().Wait();
    EXPECT_EQ(done.load(), 8);
    EXPECT_EQ(running.Get(), 0);
    for (std::thread& t : workers) t.join();
}

TEST(Interlocked, SharedBlockCountsHandlesAndNeverDeletesTheObject) {
    int flag = 7;
    SharedBlockPtr<int> first;
    EXPECT_EQ(first.Get(), nullptr);
    first.Reset(&flag);
    EXPECT_EQ(first.UseCount(), 1);
    {
        SharedBlockPtr<int> copy = first;
        EXPECT_EQ(copy.Get(), &flag);
        EXPECT_EQ(first.UseCount(), 2);
    }
    EXPECT_EQ(first.UseCount(), 1);
    first.Release();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(flag, 7);  // the owner deletes the object, the handle never does
    first.Reset(nullptr);
    EXPECT_EQ(first.UseCount(), 0);
}

}  // namespace
}  // namespace InterlockedTest_cpp
