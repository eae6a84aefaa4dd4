// Following a path of row texts down a tree: exact names, the deepest match and what is left.
#include "BrowserTrees/CategoryTreePath.h"

#include <gtest/gtest.h>

#include <map>

namespace CategoryTreePathTest_cpp {
namespace {
namespace {

// People(1) / Anna(2), anna(3); Places(4) / Rome(5).
const std::map<uintptr_t, std::vector<std::pair<uintptr_t, std::wstring>>> kTree = {
    {0, {{1, L"People"}, {4, L"Places"}}},
    {1, {{2, L"Anna"}, {3, L"anna"}}},
    {4, {{5, L"Rome"}}},
};

CategoryPathMatch Match(std::deque<std::wstring> names) {
    CategoryTreePath path;
    path.names = std::move(names);
    return MatchCategoryPath(path, [](uintptr_t parent) {
        const auto it = kTree.find(parent);
        return it == kTree.end() ? std::vector<std::pair<uintptr_t, std::wstring>>{} : it->second;
    });
}

TEST(CategoryTreePath, FollowsExactNamesAndSaysWhatIsLeft) {
    const struct {
        std::deque<std::wstring> names;
        uintptr_t item, deepest;
        size_t left;
        bool onlyLast;
    } cases[] = {
        {{L"People", L"Anna"}, 2, 2, 0, false},
        {{L"People", L"anna"}, 3, 3, 0, false},   // siblings differing in case stay apart
        {{L"people", L"Anna"}, 0, 0, 2, false},   // case counts at every level
        {{L"Places", L"Milan"}, 0, 4, 1, true},   // the last name may still come below Places
        {{L"Places", L"Rome", L"Old"}, 0, 5, 1, true},
        {{L"Events", L"Trip", L"Day"}, 0, 0, 3, false},
        {{L"Places", L"Gone", L"Old"}, 0, 4, 2, false},  // two names missing: dropped
        {{}, 0, 0, 0, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CategoryPathMatch match = Match(cases[i].names);
        EXPECT_EQ(match.item, cases[i].item) << i;
        EXPECT_EQ(match.deepest, cases[i].deepest) << i;
        EXPECT_EQ(match.left.size(), cases[i].left) << i;
        EXPECT_EQ(match.OnlyLastMissing(), cases[i].onlyLast) << i;
    }
}

}  // namespace
}  // namespace
}  // namespace CategoryTreePathTest_cpp
