// The fetch plans over a snapshot, and the fetcher thread's stop and end.
#include <gtest/gtest.h>

#include <numeric>

#include "FetcherTestSupport.h"
#include "Foundation/ThreadLib.h"

namespace ThumbnailFetcherTest_cpp {
namespace {
namespace {

class ThreadLibEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ThreadLib::Init(0); }
};
const auto* const kThreadLib = ::testing::AddGlobalTestEnvironment(new ThreadLibEnvironment);

// n items in display order; the groups split the same items by `groupSizes`.
std::shared_ptr<ItemSnapshot> MakeSnapshot(int n, const std::vector<int>& groupSizes = {}) {
    auto snapshot = std::make_shared<ItemSnapshot>();
    for (int i = 0; i < n; ++i) snapshot->items.push_back(MakeItem(L"img" + std::to_wstring(i) + L".jpg"));
    int next = 0;
    for (int size : groupSizes) {
        snapshot->groups.emplace_back();
        for (int i = 0; i < size; ++i) snapshot->groups.back().push_back(snapshot->items[size_t(next++)]);
    }
    return snapshot;
}

// The list indexes of the recorded preparations.
std::vector<int> Indexes(const ItemSnapshot& snapshot, const std::vector<int32_t>& ids) {
    std::map<int32_t, int> index;
    for (int i = 0; i < snapshot.GetCount(); ++i) index[snapshot.items[size_t(i)]->GetUniqueID()] = i;
    std::vector<int> out;
    for (int32_t id : ids) out.push_back(index.at(id));
    return out;
}

// Indexes from a to b, both included, stepping towards b.
std::vector<int> Walk(int a, int b) {
    std::vector<int> out;
    for (int i = a;; i += a <= b ? 1 : -1) {
        out.push_back(i);
        if (i == b) break;
    }
    return out;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Fixture {
    FakeThumbnailMaker maker;
    std::mutex madeLock;
    std::vector<int32_t> made;
    ThumbnailFetcher fetcher{&maker, ThumbnailFetcher::Hooks{
                                         [](bool fixed) { return fixed ? SIZE{80, 60} : SIZE{160, 120}; },
                                         [] { return BOOL(1); },
                                         [this](int32_t id) {
                                             std::lock_guard guard(madeLock);
                                             made.push_back(id);
                                         },
                                         nullptr}};
};

// The plans called on the test's own thread: the fetcher's thread is ended first, so that it
// takes no request the test posts.
struct PlanFixture : Fixture {
    PlanFixture() {
        fetcher.Stop(2000);
        fetcher.Queue().Reset();
    }
};

TEST(ThumbnailFetcherTest, RangePlansWalkThePageThenTheNearThenTheFarSide) {
    struct Case {
        const char* name;
        int count, first, last, perRow, rows, direction;
        std::vector<int> expected;
    } cases[] = {
        // rows 2: k = 5, the near side (rows + k) x perRow = 28, the far side k x perRow = 20.
        {"rows 2 forward", 200, 40, 47, 4, 2, 1, Join({Walk(40, 47), Walk(48, 75), Walk(39, 20)})},
        {"rows 2 backward", 200, 40, 47, 4, 2, 2, Join({Walk(40, 47), Walk(39, 12), Walk(48, 67)})},
        // rows 3: k = 6 (twice the rows), near (3 + 6) x 4 = 36, far 24.
        {"rows 3 forward", 200, 40, 51, 4, 3, 1, Join({Walk(40, 51), Walk(52, 87), Walk(39, 16)})},
        // A page at the start: the walk before it is clamped to item 0, which is prepared again.
        {"page at 0 backward", 200, 0, 7, 4, 2, 2, Join({Walk(0, 7), {0}, Walk(8, 27)})},
        {"page at 0 forward", 200, 0, 7, 4, 2, 1, Join({Walk(0, 7), Walk(8, 35), {0}})},
        // The end of the list clamps the walk after the page.
        {"page at the end", 50, 40, 47, 4, 2, 1, Join({Walk(40, 47), Walk(48, 49), Walk(39, 20)})},
        // A page beyond the items is clamped onto the last one.
        {"page past the end", 5, 8, 12, 1, 5, 1, Join({{4}, {4}, Walk(4, 0)})},
    };
    for (const Case& c : cases) {
        PlanFixture f;
        const auto snapshot = MakeSnapshot(c.count);
        f.fetcher.FetchRequestRange(*snapshot, ThumbRequest::Range(c.first, c.last, c.perRow, c.rows), c.direction,
                                    SIZE{80, 60});
        EXPECT_EQ(Indexes(*snapshot, f.maker.Order()), c.expected) << c.name;
        // Each item is reported once, when it was made; a second preparation answers 1.
        std::vector<int> made = Indexes(*snapshot, f.made);
        std::vector<int> distinct = c.expected;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, distinct) << c.name;
    }
}

TEST(ThumbnailFetcherTest, EmptyListsAndEmptyRequestsFetchNothing) {
    PlanFixture f;
    f.fetcher.FetchRequestRange(ItemSnapshot(), ThumbRequest::Range(0, 9, 2, 5), 1, SIZE{80, 60});
    const auto snapshot = MakeSnapshot(10, {10});
    f.fetcher.FetchRequestList(*snapshot, ThumbRequest::List({}, 5), 1, SIZE{80, 60});
    EXPECT_TRUE(f.maker.Order().empty());
    // An index outside the snapshot ends the walk.
    EXPECT_EQ(f.fetcher.FetchRange(*snapshot, 8, 12, 1, SIZE{80, 60}), 0);
    EXPECT_EQ(Indexes(*snapshot, f.maker.Order()), (std::vector<int>{8, 9}));
}

TEST(ThumbnailFetcherTest, ListPlansCrossGroupEndsBothWays) {
    // Groups of 3, 4 and 3 items: 0-2, 3-6, 7-9.
    struct Case {
        const char* name;
        std::vector<IntTriple_tag> ranges;
        int listValue, direction;
        std::vector<int> expected;
    } cases[] = {
        // Visible: group 1 items 1 and 2. Before: (1,0) then back into group 0; after: (1,3) then
        // into group 2. Each side visits listValue + 1 items.
        {"backward first", {{1, 1, 2}}, 3, 1, Join({{4, 5}, {3, 2, 1, 0}, {6, 7, 8, 9}})},
        {"forward first", {{1, 1, 2}}, 3, 2, Join({{4, 5}, {6, 7, 8, 9}, {3, 2, 1, 0}})},
        // Two visible parts: the walks start beyond the last part's end and the first part's start.
        {"two parts", {{0, 2, 2}, {1, 0, 1}}, 1, 2, Join({{2}, {3, 4}, {5, 6}, {1, 0}})},
        // A walk that runs off the list ends there, and the other side is not walked.
        {"off the end", {{2, 0, 1}}, 3, 2, Join({{7, 8}, {9}})},
    };
    for (const Case& c : cases) {
        PlanFixture f;
        const auto snapshot = MakeSnapshot(10, {3, 4, 3});
        f.fetcher.FetchRequestList(*snapshot, ThumbRequest::List(c.ranges, c.listValue), c.direction, SIZE{80, 60});
        EXPECT_EQ(Indexes(*snapshot, f.maker.Order()), c.expected) << c.name;
        // Made thumbnails are reported by ID, as in the range walk.
        EXPECT_EQ(f.made.size(), c.expected.size()) << c.name;
    }
}

TEST(ThumbnailFetcherTest, ANewerRequestAbandonsTheWalkWithinOneItemAndAStoppedQueueAnswersZero) {
    PlanFixture f;
    const auto snapshot = MakeSnapshot(100, {50, 50});
    f.maker.onCall = [&](int calls) {
        if (calls == 3) f.fetcher.Queue().PostRange(60, 70, 2, 5);
    };
    EXPECT_EQ(f.fetcher.FetchRange(*snapshot, 10, 40, 1, SIZE{80, 60}), 2);
    EXPECT_EQ(f.maker.Order().size(), 3u);
    ThumbRequest taken;
    int32_t direction = 0;
    ASSERT_TRUE(f.fetcher.Queue().Wait(taken, direction));

    f.maker.onCall = [&](int calls) {
        if (calls == 5) f.fetcher.Queue().PostRange(0, 1, 2, 5);
    };
    EXPECT_EQ(f.fetcher.FetchGroupedRange(*snapshot, 0, 0, 20, 0, 1, SIZE{80, 60}), 2);
    EXPECT_EQ(f.maker.Order().size(), 5u);

    f.maker.onCall = nullptr;
    f.fetcher.Stop(2000);
    EXPECT_EQ(f.fetcher.FetchRange(*snapshot, 0, 5, 1, SIZE{80, 60}), 0);
    EXPECT_EQ(f.fetcher.FetchGroupedRange(*snapshot, 0, 0, 5, 1, 1, SIZE{80, 60}), 0);
    EXPECT_EQ(f.maker.Order().size(), 5u);
}

TEST(ThumbnailFetcherTest, TheThreadServesRequestsInTheModeSet) {
    Fixture f;
    ASSERT_TRUE(f.fetcher.IsRunning());
    const auto snapshot = MakeSnapshot(30, {30});
    f.fetcher.Publish(snapshot);
    f.fetcher.Queue().PostRange(0, 3, 2, 2);
    for (int i = 0; i < 500 && f.maker.Order().size() < 15; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The first request counts as later (direction 2): the page, item 0 again before it (the
    // near side, clamped), then k x perRow = 10 items after it.
    EXPECT_EQ(Indexes(*snapshot, f.maker.Order()), Join({Walk(0, 3), {0}, Walk(4, 13)}));

    f.fetcher.SetMode(0);
    f.fetcher.Queue().PostList({{0, 20, 21}}, 2);
    for (int i = 0; i < 500 && f.maker.Order().size() < 15 + 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<int> order = Indexes(*snapshot, f.maker.Order());
    ASSERT_EQ(order.size(), 23u);
    EXPECT_EQ(std::vector<int>(order.begin() + 15, order.end()), Join({{20, 21}, {22, 23, 24}, {19, 18, 17}}));
}

TEST(ThumbnailFetcherTest, StopEndsAWaitingThreadAndADecodeAtItsNextStep) {
    {
        Fixture f;
        int polls = -1;
        EXPECT_TRUE(f.fetcher.Stop(2000, &polls));
        EXPECT_FALSE(f.fetcher.IsRunning());
    }
    {
        Fixture f;
        f.maker.decodeSteps = 100000;  // far longer than the stop's limit
        f.fetcher.Publish(MakeSnapshot(10));
        f.fetcher.Queue().PostRange(0, 9, 2, 5);
        while (!f.maker.decoding.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(f.fetcher.Stop(2000));
        EXPECT_GE(f.maker.cancelledAtStep.load(), 0);
        EXPECT_EQ(f.maker.Order().size(), 1u);  // the walk polls the stop after the item
    }
}

TEST(ThumbnailFetcherTest, AShortStopPollsAtMostTwiceAndDestructionStillWaits) {
    FakeThumbnailMaker maker;
    maker.blockUntilReleased = true;  // a decode that reads no cancel
    auto made = std::make_unique<std::vector<int32_t>>();
    auto fetcher = std::make_unique<ThumbnailFetcher>(
        &maker, ThumbnailFetcher::Hooks{nullptr, nullptr, [&](int32_t id) { made->push_back(id); }, nullptr});
    fetcher->Publish(MakeSnapshot(4));
    fetcher->Queue().PostRange(0, 3, 2, 2);
    while (!maker.decoding.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int polls = -1;
    EXPECT_FALSE(fetcher->Stop(50, &polls));
    EXPECT_EQ(polls, 2);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        maker.Release();
    });
    // The destructor waits for the decode to come back, so the report after it still finds
    // what it writes to.
    fetcher.reset();
    release.join();
    EXPECT_EQ(maker.Order().size(), 1u);
    EXPECT_EQ(made->size(), 1u);
}

TEST(ThumbnailFetcherTest, ReloadsWhileTheFetcherWalks) {
    Fixture f;
    std::vector<DirEntryRefCountPtr> pool;
    for (int i = 0; i < 300; ++i) pool.push_back(MakeItem(L"p" + std::to_wstring(i) + L".jpg"));
    std::unordered_set<int32_t> ids;
    for (const auto& item : pool) ids.insert(item->GetUniqueID());
    for (int reload = 0; reload < 1000; ++reload) {
        auto snapshot = std::make_shared<ItemSnapshot>();
        const int n = 50 + reload % 250;
        for (int i = 0; i < n; ++i) snapshot->items.push_back(pool[size_t((i * 7 + reload) % 300)]);
        snapshot->groups.push_back(snapshot->items);
        f.fetcher.Publish(std::move(snapshot));
        f.fetcher.SetMode(reload % 3 == 0 ? 0 : 1);
        if (reload % 3 == 0)
            f.fetcher.Queue().PostList({{0, reload % 40, reload % 40 + 5}}, 10);
        else
            f.fetcher.Queue().PostRange(reload % 60, reload % 60 + 11, 4, 3);
    }
    // A loaded machine may not have run the walker yet: the last request is still to be made.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard guard(f.madeLock);
            if (!f.made.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    f.fetcher.Stop(2000);
    std::lock_guard guard(f.madeLock);
    EXPECT_FALSE(f.made.empty());
    for (int32_t id : f.made) EXPECT_TRUE(ids.count(id)) << id;
}

}  // namespace
}  // namespace
}  // namespace ThumbnailFetcherTest_cpp
