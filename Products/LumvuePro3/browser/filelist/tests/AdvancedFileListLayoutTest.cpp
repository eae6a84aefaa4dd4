// The list window's arithmetic: layout kinds, rows, thumbnail placement, visible ranges, the
// group header's count text and the empty list's texts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FileList/AdvancedFileListLayout.h"
#include "Foundation/ResourceModule.h"

namespace AdvancedFileListLayoutTest_cpp {
namespace {

using namespace AdvancedFileList;

TEST(AdvancedFileListLayout, LayoutKindOfEveryStyle) {
    struct Case {
        int style;
        int kind;
        int filmstripKind;
    };
    const Case cases[] = {{0, 0, 5}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 0, 5}, {5, 4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutKindForStyle(c.style, false), c.kind) << c.style;
        EXPECT_EQ(LayoutKindForStyle(c.style, true), c.filmstripKind) << c.style;
    }
    EXPECT_EQ(CellKindForStyle(4), 1);
    EXPECT_EQ(CellKindForStyle(5), 2);
    EXPECT_EQ(CellKindForStyle(0), 0);
}

TEST(AdvancedFileListLayout, RowsOfGroupsWithOneCollapsedByName) {
    const std::vector<ListGroup> groups = {{L"2024", 3}, {L"2023", 2}, {L"2022", 1}};
    const std::vector<Item_Tag> rows = BuildRows(groups, true, {L"2023"});
    ASSERT_EQ(rows.size(), 9u);
    // Headers at rows 0, 4 and 7 with group number, ordinal and count; items name their header.
    const int headers[] = {0, 4, 7};
    for (int g = 0; g < 3; ++g) {
        const Item_Tag& h = rows[size_t(headers[g])];
        EXPECT_EQ(h.type, 2);
        EXPECT_EQ(h.index, -1);
        EXPECT_EQ(h.group, g);
        EXPECT_EQ(h.groupOrdinal, g);
        EXPECT_EQ(h.itemCount, groups[size_t(g)].itemCount);
        EXPECT_EQ(h.expanded, g == 1 ? 0 : 1);
        for (int k = 0; k < h.itemCount; ++k) {
            const Item_Tag& t = rows[size_t(headers[g] + 1 + k)];
            EXPECT_EQ(t.type, 1);
            EXPECT_EQ(t.index, k);
            EXPECT_EQ(t.group, headers[g]);
            EXPECT_EQ(t.laidOut, g == 1 ? 0 : 1);
        }
    }
    // Ungrouped: items only, the position is the row; no items: no rows at all.
    const std::vector<Item_Tag> flat = BuildRows({{L"NULL GROUP", 4}}, false, {});
    ASSERT_EQ(flat.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(flat[size_t(i)].index, i);
    EXPECT_TRUE(BuildRows({{L"a", 0}}, true, {}).empty());
}

TEST(AdvancedFileListLayout, ThumbnailRectInAWiderRow) {
    // Spare width 40: dx 20, moved left by 10; spare height 9: dy 4 (truncated).
    const RECT r = ThumbnailRect(RECT{100, 50, 240, 159}, SIZE{100, 100}, false);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.right, 210);
    EXPECT_EQ(r.top, 54);
    EXPECT_EQ(r.bottom, 155);
    const RECT same = ThumbnailRect(RECT{0, 0, 300, 80}, SIZE{100, 100}, true);
    EXPECT_EQ(same.right, 300);
    EXPECT_EQ(same.bottom, 80);
}

TEST(AdvancedFileListLayout, VisibleTriplesAndFlatRanges) {
    // Ungrouped: one triple of the rows themselves.
    const std::vector<Item_Tag> flat = BuildRows({{L"", 50}}, false, {});
    EXPECT_EQ(VisibleGroupRanges(flat, false, 10, 29), (std::vector<GroupRange>{{0, 10, 29}}));
    EXPECT_EQ(VisibleItemRanges(flat, false, 10, 29), (CVisibleRangeArray{{10, 29}}));

    // Groups of 5, 4 (collapsed) and 6: rows 0 h, 1-5, 6 h, 7-10, 11 h, 12-17.
    const std::vector<Item_Tag> rows = BuildRows({{L"a", 5}, {L"b", 4}, {L"c", 6}}, true, {L"b"});
    // The first visible group starts mid-group at position 2; the collapsed group gives nothing.
    EXPECT_EQ(VisibleGroupRanges(rows, true, 3, 14), (std::vector<GroupRange>{{0, 2, 4}, {2, 0, 2}}));
    // Flat positions: group a 0-4, b 5-8 (not laid out), c 9-14.
    EXPECT_EQ(VisibleItemRanges(rows, true, 3, 14), (CVisibleRangeArray{{2, 4}, {9, 11}}));
    // Starting at a header after earlier groups, and clipped at the end of the rows.
    EXPECT_EQ(VisibleGroupRanges(rows, true, 11, 40), (std::vector<GroupRange>{{2, 0, 5}}));
    EXPECT_EQ(VisibleItemRanges(rows, true, 11, 40), (CVisibleRangeArray{{9, 14}}));
    // Nothing in view.
    EXPECT_TRUE(VisibleGroupRanges(rows, true, -1, -1).empty());
    EXPECT_TRUE(VisibleItemRanges({}, true, 0, 5).empty());
}

TEST(AdvancedFileListLayout, RangeStoreHandsEachChangeOnceAcrossThreads) {
    VisibleRangeStore store;
    CVisibleRangeArray out;
    EXPECT_FALSE(store.Take(out));
    store.Set({});  // no range: nothing to take
    EXPECT_FALSE(store.Take(out));
    std::atomic<bool> done{false};
    std::atomic<int> taken{0};
    std::thread fetcher([&] {
        CVisibleRangeArray ranges;
        while (!done.load()) {
            if (store.Take(ranges)) {
                EXPECT_EQ(ranges.size(), 1u);
                EXPECT_EQ(ranges[0].last - ranges[0].first, 9);
                ++taken;
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2000; ++i) store.Set({{i, i + 9}});
    done = true;
    fetcher.join();
    if (store.Take(out)) ++taken;
    EXPECT_GE(taken.load(), 1);
    EXPECT_FALSE(store.Take(out));
    EXPECT_EQ(store.Current(), (CVisibleRangeArray{{1999, 2008}}));
}

TEST(AdvancedFileListLayout, RangeStoreTellsTheFetcherAndTheScanApart) {
    // The fetcher takes the ranges at every turn; the scan, asking between items, must still see
    // the change the fetcher took, and each of them only once.
    VisibleRangeStore store;
    CVisibleRangeArray fetched, scanned;
    store.Set({{4, 9}});
    ASSERT_TRUE(store.Take(fetched, VisibleRangeStore::kFetcher));
    EXPECT_FALSE(store.Take(fetched, VisibleRangeStore::kFetcher));
    ASSERT_TRUE(store.Take(scanned, VisibleRangeStore::kScan));
    EXPECT_EQ(scanned, (CVisibleRangeArray{{4, 9}}));
    EXPECT_FALSE(store.Take(scanned, VisibleRangeStore::kScan));
    store.Set({{20, 29}});
    ASSERT_TRUE(store.Take(scanned, VisibleRangeStore::kScan));
    ASSERT_TRUE(store.Take(fetched));
    EXPECT_EQ(fetched, scanned);
    EXPECT_FALSE(store.Take(scanned, VisibleRangeStore::kReaders)) << "no such reader";
}

class Strings : public ::testing::Test {
protected:
    void SetUp() override {
        module.SetString(187, L"(%d items, %d selected)");
        module.SetString(188, L"(%d item, %d selected)");
        module.SetString(189, L"(%d items)");
        module.SetString(190, L"(%d item)");
        module.SetString(208, L"No items match %s");
        module.SetString(212, L"No items in the category %s");
        module.SetString(1319, L"Nothing here");
        module.SetString(2115, L"Rates one star\n1 star");
        module.SetString(21338, L"Showing");
        const std::pair<UINT, const wchar_t*> kinds[] = {{1397, L"No Rating"}, {2116, L"2 stars"}, {2117, L"3 stars"},
                                                          {2118, L"4 stars"},  {2119, L"5 stars"}, {211, L"Untagged"},
                                                          {155, L"Tagged"},    {210, L"Hidden"},   {1399, L"Uncategorized"},
                                                          {21339, L"Category"}};
        for (auto [id, text] : kinds) module.SetString(id, text);
        SetDefaultResourceModule(&module);
    }
    void TearDown() override { SetDefaultResourceModule(nullptr); }
    ResourceModule module;
};

TEST_F(Strings, GroupHeaderCounts) {
    struct Case {
        int items, selected, id;
        const wchar_t* text;
    };
    const Case cases[] = {{3, 1, 187, L"(3 items, 1 selected)"},
                          {1, 1, 188, L"(1 item, 1 selected)"},
                          {3, 0, 189, L"(3 items)"},
                          {1, 0, 190, L"(1 item)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GroupCountStringId(c.items, c.selected), c.id);
        EXPECT_EQ(GroupCountText(c.items, c.selected), c.text);
    }
}

TEST_F(Strings, EmptyListTexts) {
    const wchar_t* expected[] = {L"No Rating", L"1 star",  L"2 stars", L"3 stars",       L"4 stars", L"5 stars",
                                 L"Untagged",  L"Tagged",  L"Hidden",  L"Uncategorized"};
    for (int kind = 0; kind < 10; ++kind)
        EXPECT_EQ(EmptyListText(kind, L"x"), std::wstring(L"Showing ") + expected[kind] + L".") << kind;
    EXPECT_EQ(EmptyListText(10, L"Holidays"), L"Showing Category Holidays.");
    EXPECT_EQ(EmptyListText(11, L""), L"");

    const std::wstring holidays = L"Holidays";
    EXPECT_EQ(ListMessageText(1319, -1, nullptr), L"Nothing here");
    EXPECT_EQ(ListMessageText(212, 7, &holidays), L"No items in the category Holidays.");
    // A missing category: the plain string, no dot.
    EXPECT_EQ(ListMessageText(212, 7, nullptr), L"No items in the category %s");
    EXPECT_EQ(ListMessageText(208, 2115, nullptr), L"No items match 1 star.");
}

}  // namespace
}  // namespace AdvancedFileListLayoutTest_cpp
