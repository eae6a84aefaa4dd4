// The selection's category matches asked on worker threads (these tests also run under
// ThreadSanitizer): each answer comes back once, in the assets' order, while the owner goes on
// starting matches and the catalog answers several workers at a time.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "FileList/CategoryMatchWorkers.h"

namespace CategoryMatchWorkersTest_cpp {
namespace {
namespace {

constexpr int64_t kTrip = 7;

struct Answers {
    void Add(int round, std::vector<int32_t> flags) {
        std::lock_guard guard(lock);
        byRound[round].push_back(std::move(flags));
    }
    std::map<int, std::vector<std::vector<int32_t>>> Taken() {
        std::lock_guard guard(lock);
        return byRound;
    }
    std::mutex lock;
    std::map<int, std::vector<std::vector<int32_t>>> byRound;
};

TEST(CategoryMatchWorkersTest, EachAnswerFlagsTheAssetsInOrderAndAFailureGivesNone) {
    FakeCatalog catalog;
    catalog.categoryAssets[kTrip] = {101, 103};
    catalog.categoryAssets[8] = {102};
    CDataManager manager(&catalog);
    const std::vector<int64_t> assets{101, 102, 103, 0, 104};
    const struct Case {
        const char* what;
        std::vector<int64_t> categories;
        int32_t mode;
        int32_t status;
        std::vector<int32_t> flags;
    } cases[] = {
        {"one category", {kTrip}, 0, 0, {1, 0, 1, 0, 0}},
        {"the uncategorised: an asset unknown to the catalog is not", {}, 0x8, 0, {0, 0, 0, 0, 1}},
        {"a failing request", {kTrip}, 0, 1015, {}},
    };
    for (const Case& c : cases) {
        catalog.Script("MatchAssetCategories", c.status);
        Answers answers;
        {
            CategoryMatchWorkers workers;
            workers.Start(&manager, assets, c.categories, c.mode,
                          [&](std::vector<int32_t> flags) { answers.Add(0, std::move(flags)); });
        }  // the workers' end waits for the answer
        EXPECT_EQ(answers.Taken()[0], std::vector<std::vector<int32_t>>{c.flags}) << c.what;
    }
    // Without a data manager the request fails rather than waiting.
    Answers answers;
    CategoryMatchWorkers workers;
    workers.Start(nullptr, assets, {kTrip}, 0, [&](std::vector<int32_t> flags) { answers.Add(0, std::move(flags)); });
    workers.JoinAll();
    EXPECT_EQ(answers.Taken()[0], std::vector<std::vector<int32_t>>{{}});
    EXPECT_EQ(workers.Count(), 0u);
}

// The owner starts match after match, as a user clicking category entries does, while earlier
// workers are still asking; the ones that ended are joined as new ones start, and the owner's end
// waits for the rest. Every round is answered exactly once with its own assets' flags.
TEST(CategoryMatchWorkersTest, ManyMatchesStartedWhileOthersRunAreEachAnsweredOnce) {
    FakeCatalog catalog;
    std::vector<int64_t> assets;
    for (int64_t id = 1; id <= 400; ++id) {
        assets.push_back(id);
        if (id % 3 == 0) catalog.categoryAssets[kTrip].insert(id);
    }
    CDataManager manager(&catalog);
    constexpr int kRounds = 40;
    Answers answers;
    {
        CategoryMatchWorkers workers;
        for (int round = 0; round < kRounds; ++round) {
            // Each round asks for its own slice, so that an answer given to the wrong round shows.
            const std::vector<int64_t> slice(assets.begin() + round, assets.end());
            workers.Start(&manager, slice, {kTrip}, 0,
                          [&answers, round](std::vector<int32_t> flags) { answers.Add(round, std::move(flags)); });
            (void)answers.Taken();  // the owner reads what came in while workers write
        }
    }
    const auto taken = answers.Taken();
    ASSERT_EQ(taken.size(), size_t(kRounds));
    for (const auto& [round, list] : taken) {
        ASSERT_EQ(list.size(), 1u) << round;
        const std::vector<int32_t>& flags = list.front();
        ASSERT_EQ(flags.size(), assets.size() - size_t(round)) << round;
        for (size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(flags[i], (assets[size_t(round) + i] % 3 == 0) ? 1 : 0);
    }
    EXPECT_EQ(catalog.Count("MatchAssetCategories"), kRounds);
}

}  // namespace
}  // namespace
}  // namespace CategoryMatchWorkersTest_cpp
