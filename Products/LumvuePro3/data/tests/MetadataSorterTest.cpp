/*
 * Checks the order that CMetadataSorter gives to pairs of directory entries and the order that
 * CDirRefTable makes of whole lists. SortItem answers the sorter's questions from plain members,
 * so no image files are needed. Items that lack the sort value are expected last in both
 * directions, and ties in the value fall back to the name. The table tests also run two sorts at
 * once on one manager and hold the name-only sort against the item-by-item one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataSorter.h"
#include "Data/MetadataValue.h"

namespace MetadataSorterTest_cpp {
namespace {
namespace {

// An item whose sort values the test chooses.
struct SortItem : CDirEntry {
    // The field is borrowed and must outlive the item. Without one the item has no metadata value
    // at all.
    SortItem(const wchar_t* name, const MetadataField* field = nullptr)
        : CDirEntry(std::wstring(L"/p/") + name, FindData{name}), field(field) {}
    int32_t GetGroupValue(bool second) const override { return second ? group2 : group; }
    // Answers for attribute 0 alone, which is the one the attribute-first sort in these tests
    // relies on.
    bool TestAttribute(int32_t attribute) override { return attribute == 0 && folder; }
    bool GetWidth(int32_t& v, int32_t) override { return Get(width, v); }
    bool GetHeight(int32_t& v, int32_t) override { return Get(height, v); }
    bool GetBitDepth(int32_t& v, int32_t) override { return Get(bits, v); }
    bool GetPageCount(int32_t& v, int32_t) override { return Get(pages, v); }
    // The width doubles as the sign of an image record, so an item that was given no size has
    // none.
    bool HasImageRecord(int32_t) override { return width >= 0; }
    // A negative number means no value for text fields as well, so a text item needs a number of 0
    // or more before its text is returned.
    bool GetMetadataValue(int32_t id, MetadataValue& value, int32_t, bool) override {
        if (!field || id != field->GetID() || number < 0) return false;
        return field->GetKind() == MetadataField::kText ? value.SetString(field, text) : value.SetInt(field, number);
    }
    // Leaves the output untouched when the source is negative. The assignment sits behind the &&
    // and so runs just for a real value.
    static bool Get(int32_t from, int32_t& to) { return from >= 0 && (to = from, true); }

    const MetadataField* field;
    // -1 stands for a missing value. The page count is the exception and starts at 1.
    int32_t group = -1, group2 = -1, width = -1, height = -1, bits = -1, pages = 1, number = -1;
    std::wstring text;
    bool folder = false;
};

// Returns a bare new object; the caller has to put it into a DirEntryRefCountPtr, which then owns
// it.
SortItem* Sized(const wchar_t* name, int32_t w, int32_t h, int32_t bits = 24) {
    auto* item = new SortItem(name);
    item->width = w, item->height = h, item->bits = bits;
    return item;
}

std::vector<std::wstring> Names(const CDirRefTable& table) {
    std::vector<std::wstring> names;
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(table.GetAt(i)->GetName());
    return names;
}

// Leaves grouping (third argument) and attribute-first order (sixth) off. Tests that need either
// call SetSortParameters themselves.
CMetadataSorter Sorter(int32_t field, int32_t descending = 0, int32_t valueKind = 0) {
    CMetadataSorter sorter;
    sorter.SetSortParameters(field, descending, 0, 0, 0, 0, 1, valueKind, 3);
    return sorter;
}

}  // namespace

TEST(CMetadataSorter, ParametersAndLogicalNames) {
    CMetadataSorter fresh;
    EXPECT_EQ(fresh.GetParams().sortField, -1);
    EXPECT_EQ(fresh.GetParams().logicalNames, 1);
    EXPECT_EQ(fresh.GetParams().loadMode, 3);
    fresh.SetSortParameters(9, 0, 0, 0, 0, 0, 1, 7, 1);
    // Field 9 is stored as 8, so code that reads the parameters back cannot count on the number it
    // passed in.
    EXPECT_EQ(fresh.GetParams().sortField, 8);
    EXPECT_EQ(fresh.GetParams().valueKind, MetadataField::kDouble);

    // Digit runs compare by numeric value: 2 comes before 10, and 01 equals 1. The two long
    // numbers do not fit in 64 bits, so they cannot be compared by converting them to integers.
    // Letter case is ignored, so 0 means equal in order, not identical.
    const struct {
        const wchar_t *a, *b;
        int expected;
    } cases[] = {
        {L"file2", L"file10", -1}, {L"File10", L"file10", 0}, {L"a01", L"a1", 0}, {L"a", L"a1", -1},
        {L"x99999999999999999999", L"x100000000000000000000", -1}, {L"b", L"A", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareLogical(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(CMetadataSorter, NamesGroupsAndAttributes) {
    const DirEntryRefCountPtr a = new SortItem(L"img10.jpg"), b = new SortItem(L"img2.jpg");
    EXPECT_GT(Sorter(4).Compare(a, b), 0);
    EXPECT_LT(Sorter(4, 1).Compare(a, b), 0);
    EXPECT_EQ(Sorter(4).Compare(a, DirEntryRefCountPtr(new SortItem(L"img10.jpg"))), 0);

    CMetadataSorter grouped;
    // Descending with grouping on. The direction applies to the names and not to the groups, as
    // the checks below show.
    grouped.SetSortParameters(4, 1, 1, 0, 0, 0, 1, 0, 3);
    // Plain pointers for changing the values between comparisons; a and b keep the ownership.
    auto* x = static_cast<SortItem*>(a.GetPointer());
    auto* y = static_cast<SortItem*>(b.GetPointer());
    x->group = 3, y->group = 3;
    EXPECT_LT(grouped.Compare(a, b), 0);  // equal groups: by name, descending
    y->group = -1;
    EXPECT_LT(grouped.Compare(a, b), 0);  // a group value before none, whatever the direction
    x->group = 5, y->group = 4;
    // Group 4 comes before 5 although the sort is descending.
    EXPECT_GT(grouped.Compare(a, b), 0);

    CMetadataSorter folders;
    folders.SetSortParameters(4, 1, 0, 0, 0, 1, 1, 0, 3);
    y->folder = true;
    // By name alone, descending order would put img10 first. The folder img2 still wins, so the
    // attribute is compared before the name.
    EXPECT_GT(folders.Compare(a, b), 0);
}

TEST(CMetadataSorter, ImageSizes) {
    const DirEntryRefCountPtr square = Sized(L"a", 1000, 1000), wide = Sized(L"b", 1200, 800);
    // The square is narrower but has more pixels, 1,000,000 against 960,000, and sorts after the
    // wide image, so field 48 does not go by width.
    EXPECT_GT(Sorter(48).Compare(square, wide), 0);
    EXPECT_LT(Sorter(48, 1).Compare(square, wide), 0);

    // Same depth and pixel count: by width, then by name.
    const DirEntryRefCountPtr p = Sized(L"p", 800, 600), q = Sized(L"q", 600, 800), r = Sized(L"r", 800, 600);
    // Both have 480,000 pixels at 24 bits, so the widths decide, 800 against 600. Against r even
    // the width is equal and the name settles it.
    EXPECT_GT(Sorter(46).Compare(p, q), 0);
    EXPECT_LT(Sorter(46).Compare(p, r), 0);
    EXPECT_LT(Sorter(46).Compare(Sized(L"z", 1, 1, 8), p), 0);

    // Named 0 so that a comparison by name would put it first. Its page count is 1, the same as
    // p's, so its last place for field 45 cannot come from the count.
    const DirEntryRefCountPtr none = new SortItem(L"0");
    for (int descending : {0, 1}) {
        EXPECT_LT(Sorter(45, descending).Compare(p, none), 0);
        EXPECT_LT(Sorter(48, descending).Compare(p, none), 0);
    }
    static_cast<SortItem*>(q.GetPointer())->pages = 2;
    EXPECT_LT(Sorter(45).Compare(p, q), 0);
}

TEST(CMetadataSorter, MetadataValues) {
    // Declared first because the items and the sorter keep pointers to it and must be gone before
    // it is.
    MetadataField rating(21, 0, 0, 0, false, false, 0, true, 0, 0);
    rating.SetKind(MetadataField::kInteger);
    const auto item = [&](const wchar_t* name, int32_t value) {
        auto* entry = new SortItem(name, &rating);
        entry->number = value;
        return DirEntryRefCountPtr(entry);
    };
    const DirEntryRefCountPtr low = item(L"b", 1), high = item(L"a", 5), none = item(L"c", -1);
    CMetadataSorter sorter = Sorter(21, 0, MetadataField::kInteger);
    // The sort parameters carry just the field number. With no manager here to look it up, the
    // field itself is handed over separately.
    sorter.SetField(&rating);
    EXPECT_LT(sorter.Compare(low, high), 0);
    EXPECT_LT(sorter.Compare(high, none), 0);
    sorter.SetSortParameters(21, 1, 0, 0, 0, 0, 1, MetadataField::kInteger, 3);
    EXPECT_GT(sorter.Compare(low, high), 0);
    EXPECT_LT(sorter.Compare(high, none), 0);  // without a value last in both directions

    // The sorter is still descending: a with 5 leads, d and b tie at 1, and c has no value.
    CDirRefTable table;
    for (const auto& entry : {none, low, high, item(L"d", 1)}) table.Add(entry);
    table.Sort(sorter);
    EXPECT_EQ(Names(table), (std::vector<std::wstring>{L"a", L"d", L"b", L"c"}));  // ties by name, reversed too
}

TEST(CDirRefTable, SortByNameAndConcurrentSorts) {
    CDataManager manager;
    CDirRefTable one, two;
    // Each table gets its own items, so the manager is the one object that both threads use.
    for (const wchar_t* name : {L"x10", L"x9", L"X1", L"x100"}) {
        one.Add(new SortItem(name));
        two.Add(new SortItem(name));
    }
    // Two sorts at once with different directions keep their own parameters.
    std::thread t([&] {
        for (int i = 0; i < 200; ++i) one.Sort(&manager, 4, 0, 0, 1, 0, 0, 1);
    });
    for (int i = 0; i < 200; ++i) two.Sort(&manager, 4, 1, 0, 1, 0, 0, 1);
    // The join has to come before the first table is read, as the thread is still changing it
    // until then.
    t.join();
    EXPECT_EQ(Names(one), (std::vector<std::wstring>{L"X1", L"x9", L"x10", L"x100"}));
    EXPECT_EQ(Names(two), (std::vector<std::wstring>{L"x100", L"x10", L"x9", L"X1"}));
    one.SortByPath();
    EXPECT_EQ(Names(one).front(), L"X1");
}

// The name sort, which reads each name once, orders exactly as the item comparison does (which
// the attribute-first sort still uses when no item has the attribute): equal names keep their
// order, both ways.
TEST(CDirRefTable, TheNameSortOrdersAsTheItemComparison) {
    // The list is full of ties: IMG2, img2 and img002 are equal in logical order, as are b and B,
    // so an unstable sort would show.
    const std::vector<const wchar_t*> names{L"img10", L"IMG2", L"b", L"img2", L"a", L"img002", L"B", L"img1", L"a"};
    for (const int32_t descending : {0, 1}) {
        CDirRefTable byNames, byItems;
        for (const wchar_t* name : names) {
            byNames.Add(new SortItem(name));
            byItems.Add(new SortItem(name));
        }
        CMetadataSorter nameOnly = Sorter(4, descending);
        // This and the opposite check below make sure that the two tables take different paths. If
        // both took the same one, equal results would prove nothing.
        ASSERT_TRUE(nameOnly.ComparesNamesOnly());
        byNames.Sort(nameOnly);
        CMetadataSorter itemWise;
        // The sixth argument asks for attribute-first order. No item here is a folder, so the
        // names decide after all.
        itemWise.SetSortParameters(4, descending, 0, 0, 0, 1, 1, 0, 3);
        ASSERT_FALSE(itemWise.ComparesNamesOnly());
        byItems.Sort(itemWise);
        EXPECT_EQ(Names(byNames), Names(byItems)) << descending;
        // Descending is not the ascending list read backwards: IMG2, img2, img002 keep that
        // sequence in both. Sorting upwards and then reversing would fail here.
        const std::vector<std::wstring> expected =
            descending ? std::vector<std::wstring>{L"img10", L"IMG2", L"img2", L"img002", L"img1", L"b", L"B", L"a", L"a"}
                       : std::vector<std::wstring>{L"a", L"a", L"b", L"B", L"img1", L"IMG2", L"img2", L"img002", L"img10"};
        EXPECT_EQ(Names(byNames), expected) << descending;
    }
}

}  // namespace
}  // namespace MetadataSorterTest_cpp
