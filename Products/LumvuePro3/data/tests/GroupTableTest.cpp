/*
 * Checks how items fall into groups: CMetadataGrouper turns a field's value into a text and a sort
 * key, and CGroupTable gathers, orders, counts, copies and removes items by them. The items are
 * objects made up under "/p/", with picture sizes and metadata set by the test. Values are set
 * before an item is added, because the table places the item at that point. Fixture supplies the
 * field descriptions and the group names, so it comes first in each test that uses a table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Data/GroupTable.h"
#include "Data/MetadataGroups.h"
#include "Foundation/ResourceModule.h"
#include "SchemeCatalog.h"
#include "Win/WinTime.h"

namespace GroupTableTest_cpp {
namespace {
namespace {

// A file or folder whose picture size and file size the test chooses.
struct GroupItem : CDirEntry {
    // The path comes from the name alone, so two items made with one name are separate objects
    // with the same path. The removal test depends on that.
    GroupItem(const std::wstring& name, bool folder = false)
        : CDirEntry(L"/p/" + name, FindData{name, folder ? uint32_t(kAttrDirectory) : 0u}) {}
    // Reports success even for a width of 0, so it is left to the grouper to treat zero as having
    // no size.
    bool GetWidth(int32_t& v, int32_t) override { return v = width, true; }
    bool GetHeight(int32_t& v, int32_t) override { return v = height, true; }
    uint64_t GetFileSize() override { return size; }
    int32_t width = 0, height = 0;
    uint64_t size = 0;
};

// Texts of the group names the tests read.
struct Texts {
    // Installs a text table of its own, so the expected group names do not depend on the program's
    // resources. The module is built before this body runs, although it is declared last.
    Texts() {
        for (const auto& [id, text] : std::initializer_list<std::pair<int, const wchar_t*>>{
                 {17246, L"Folders"}, {17247, L"No keywords"}, {17250, L"No camera"}, {17252, L"No date"},
                 {17255, L"No value"}, {17294, L"Others"}, {17078, L"Rating"}, {17212, L"Tagged"},
                 {17298, L"Untagged"}, {17218, L"Medium"}, {17243, L"Tiny"}, {17221, L"Huge"}, {17254, L"No size"}})
            module.SetString(UINT(id), text);
        SetDefaultResourceModule(&module);
    }
    // Takes the module out of use before it is destroyed, or the default would go on pointing at a
    // dead object.
    ~Texts() { SetDefaultResourceModule(nullptr); }
    ResourceModule module;
};

// Texts is declared first, so the names are in place before the scheme manager is built and stay
// until it is gone.
struct Fixture {
    Texts texts;
    SchemeManager data;

    DirEntryRefCountPtr File(const std::wstring& name) { return DirEntryRefCountPtr(new GroupItem(name)); }
    DirEntryRefCountPtr Folder(const std::wstring& name) { return DirEntryRefCountPtr(new GroupItem(name, true)); }
    // The value is built against the field's own description, as in the other setters. A failed
    // ASSERT leaves only this helper: the test goes on with an item that has no value.
    void SetText(const DirEntryRefCountPtr& item, int32_t field, const std::wstring& text) {
        MetadataValue value;
        ASSERT_TRUE(value.SetString(data.handler->GetField(field), text));
        item->SetMetadataValue(field, value, 2, true);
    }
    void SetInt(const DirEntryRefCountPtr& item, int32_t field, int32_t n) {
        MetadataValue value;
        ASSERT_TRUE(value.SetInt(data.handler->GetField(field), n));
        item->SetMetadataValue(field, value, 2, true);
    }
    // Goes through FILETIME because field 76 takes the time as a low and a high half. The hour
    // lets a test put two items at different times of a day.
    void SetDate(const DirEntryRefCountPtr& item, int year, int month, int day, int hour = 10) {
        SYSTEMTIME t{};
        t.wYear = WORD(year), t.wMonth = WORD(month), t.wDay = WORD(day), t.wHour = WORD(hour);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
        MetadataValue value;
        ASSERT_TRUE(value.SetInt64(data.handler->GetField(76), ft.dwLowDateTime, ft.dwHighDateTime));
        item->SetMetadataValue(76, value, 2, true);
    }
    // Ids start at 1 on each call, so one keyword can have different ids on two items. In the
    // removal test "sky" is 2 on one item and 1 on another, yet both belong to one group.
    void SetKeywords(const DirEntryRefCountPtr& item, std::initializer_list<const wchar_t*> names) {
        MetadataValueArray list;
        int64_t id = 1;
        for (const wchar_t* name : names) {
            CDBLookupListItemRec rec;
            rec.ID = id++, rec.Value = name;
            list.push_back(rec);
        }
        MetadataValue value;
        ASSERT_TRUE(value.SetList(data.handler->GetField(22), list));
        item->SetMetadataValue(22, value, 2, true);
    }
};

// Keeps the table's own order, unlike a sorted list, so comparing the result also checks how
// groups are ordered.
std::vector<std::wstring> Names(CGroupTable& table) {
    std::vector<std::wstring> names;
    for (int32_t g = 0; g < table.GetGroupCount(); ++g) {
        std::wstring name;
        table.GetGroupName(g, name);
        names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(CGroupTable, UngroupedItemsShareTheNullGroup) {
    Fixture f;
    CGroupTable table;
    table.AddItem(f.File(L"a.jpg"));
    CDirRefTable more;
    more.Add(f.File(L"b.jpg"));
    more.Add(f.Folder(L"sub"));
    // Both bulk calls take the same two items and neither drops repeats: 1 + 2 + 2 gives 5, and
    // without the two folder entries 3.
    table.AddItemsWithoutValues(more);
    table.AddItemsAsBlock(more);
    EXPECT_EQ(Names(table), std::vector<std::wstring>{L"NULL GROUP"});
    EXPECT_EQ(table.GetItemCount(0, true), 5);
    EXPECT_EQ(table.GetItemCount(0, false), 3);  // the folder counted twice is left out
    EXPECT_FALSE(table.IsGrouped());
}

TEST(CGroupTable, KeywordsGiveOneGroupPerValueWithCase) {
    Fixture f;
    CGroupTable table(22, -1, false);
    const DirEntryRefCountPtr three = f.File(L"three.jpg");
    // "sea" and "Sea" stay separate for keywords, while the model field in the next test joins
    // names that differ only in case.
    f.SetKeywords(three, {L"sea", L"Sea", L"sky"});
    const DirEntryRefCountPtr none = f.File(L"none.jpg");
    table.AddItem(three);
    table.AddItem(none);
    table.AddItem(f.Folder(L"sub"));
    // Folders stand first and items without a value last; only the groups between them are ordered
    // by name.
    EXPECT_EQ(Names(table), (std::vector<std::wstring>{L"Folders", L"Sea", L"sea", L"sky", L"No keywords"}));
    EXPECT_EQ(table.GetTotalItemCount(false), 4);  // three groups for one item, one for the other
    CDirRefTable distinct;
    table.GetDistinctItems(distinct);
    // The item in three groups counts once here, which leaves three.jpg, none.jpg and the folder.
    EXPECT_EQ(distinct.GetCount(), 3);
}

TEST(CGroupTable, OtherFieldsIgnoreCaseAndKeepTiersWhenDescending) {
    Fixture f;
    for (bool descending : {false, true}) {
        CGroupTable table(55, -1, descending);
        const char* models[] = {"Canon", "canon", "Nikon", ""};
        for (const char* model : models) {
            const DirEntryRefCountPtr item = f.File(win::Utf8ToWide(model) + L".jpg");
            // The empty model sets no value at all, which is what sends that item to "No camera".
            if (*model) f.SetText(item, 55, win::Utf8ToWide(model));
            table.AddItem(item);
        }
        table.AddItem(f.Folder(L"sub"));
        const std::vector<std::wstring> ascending{L"Folders", L"Canon", L"Nikon", L"No camera"};
        const std::vector<std::wstring> backwards{L"Folders", L"Nikon", L"Canon", L"No camera"};
        // Descending order turns round only the named groups; folders and items without a value
        // keep their places at the two ends.
        EXPECT_EQ(Names(table), descending ? backwards : ascending);
        // Canon is group 1 going up and group 2 going down, and holds both spellings under the
        // name of the item added first.
        EXPECT_EQ(table.GetItemCount(1 + (descending ? 1 : 0), true), 2) << "the first name made wins";
        // Turning the direction re-sorts the groups at once.
        table.SetDescending(!descending);
        EXPECT_EQ(Names(table), descending ? ascending : backwards);
    }
}

TEST(CGroupTable, KeyedFieldsOrderByKeyAndMonthsShareOne) {
    Fixture f;
    CGroupTable table(76, CMetadataGrouper::kByMonth, false);
    const DirEntryRefCountPtr early = f.File(L"early.jpg"), late = f.File(L"late.jpg"), may = f.File(L"may.jpg");
    f.SetDate(early, 2020, 3, 3);
    f.SetDate(late, 2020, 3, 28, 23);
    f.SetDate(may, 2019, 5, 1);
    table.AddItem(early);
    table.AddItem(late);
    table.AddItem(may);
    table.AddItem(f.File(L"undated.jpg"));
    // By name "March, 2020" would come before "May, 2019"; the date key puts 2019 first.
    EXPECT_EQ(Names(table), (std::vector<std::wstring>{L"May, 2019", L"March, 2020", L"No date"}));
    EXPECT_EQ(table.GetItemCount(1, true), 2);

    CMetadataGrouper grouper;
    std::wstring text;
    uint64_t key = 0;
    EXPECT_EQ(grouper.GetGroup(late, text, 76, CMetadataGrouper::kByMonth, key), 1);
    // The key of a month is the start of its first day: 28 March 2020 at 23:00 gives 1 March at
    // 0:00. That is why early and late share one group.
    SYSTEMTIME first{};
    first.wYear = 2020, first.wMonth = 3, first.wDay = 1;
    FILETIME ft{};
    SystemTimeToFileTime(&first, &ft);
    EXPECT_EQ(key, FileTimeToU64(ft));
    EXPECT_EQ(grouper.GetGroup(late, text, 76, CMetadataGrouper::kByYear, key), 1);
    EXPECT_EQ(text, L"2020");

    // Picture sizes: two classes, ordered by key rather than by name.
    CGroupTable sizes(46, -1, false);
    // The size is set through the plain pointer, because the counted pointer returned here is
    // typed as the base entry, which has no such fields.
    auto sized = [&](int32_t w, int32_t h) {
        auto* item = new GroupItem(L"s.jpg");
        item->width = w, item->height = h;
        return DirEntryRefCountPtr(item);
    };
    sizes.AddItem(sized(1600, 1200));
    sizes.AddItem(sized(1000, 500));
    sizes.AddItem(sized(0, 500));
    // Tiny has key 0 and Medium key 2, so Tiny leads although it was added later and its name
    // sorts after Medium. A width of 0 means no size, whatever the height.
    EXPECT_EQ(Names(sizes), (std::vector<std::wstring>{L"Tiny", L"Medium", L"No size"}));
}

TEST(CMetadataGrouper, Rules) {
    Fixture f;
    CMetadataGrouper grouper;
    struct Case {
        std::wstring name;
        int32_t field, width, height, rating;
        std::wstring text;
        uint64_t key;
    };
    // An empty text with key 0 means the field has no value, and the call still returns 1. Field
    // 24 differs: without a value it gives the text "Untagged". Field 30 takes the first letter as
    // a capital, so "photo" and "Photo" meet in P.
    const Case cases[] = {
        {L"a.jpg", 46, 1600, 1200, 0, L"Medium", 2}, {L"a.jpg", 46, 1000, 500, 0, L"Tiny", 0},
        {L"a.jpg", 46, 0, 1200, 0, L"", 0},          {L"a.jpg", 46, 4000, 3001, 0, L"Huge", 6},
        {L"photo.jpg", 30, 0, 0, 0, L"P", 0},        {L"Photo.jpg", 30, 0, 0, 0, L"P", 0},
        {L"x.jpg", 21, 0, 0, 3, L" Rating 3", 0},    {L"x.jpg", 21, 0, 0, 0, L"", 0},
        {L"x.jpg", 24, 0, 0, 0, L"Untagged", 0},
    };
    for (const Case& c : cases) {
        auto* raw = new GroupItem(c.name);
        raw->width = c.width, raw->height = c.height;
        const DirEntryRefCountPtr item(raw);
        // A rating of 0 in the table leaves the value unset instead of storing a zero.
        if (c.rating) f.SetInt(item, 21, c.rating);
        // Starts with leftovers, so the empty results prove that both outputs are written even
        // when there is nothing to report.
        std::wstring text = L"stale";
        uint64_t key = 99;
        EXPECT_EQ(grouper.GetGroup(item, text, c.field, -1, key), 1) << c.name;
        EXPECT_EQ(text, c.text) << c.field;
        EXPECT_EQ(key, c.key) << c.field;
    }
    // A folder has no group value; a month outside 1 to 12 gives no text.
    std::wstring text;
    uint64_t key = 0;
    // A return of 0 sets a folder apart from a file without a value, which returns 1 with an empty
    // text.
    EXPECT_EQ(grouper.GetGroup(f.Folder(L"d"), text, 30, -1, key), 0);
    std::vector<std::wstring> list;
    EXPECT_EQ(grouper.GetGroupList(f.Folder(L"d"), list), 0);
    MetadataRational r;
    r.Set(1, 250);
    double d = 0;
    EXPECT_TRUE(r.ToDouble(d));
    EXPECT_DOUBLE_EQ(d, 0.004);
    // A zero denominator makes the conversion report false instead of dividing; 1/250 above gives
    // 0.004.
    r.Set(5, 0);
    EXPECT_FALSE(r.ToDouble(d));
}

TEST(CGroupTable, FirstItemsRemovalAndCopies) {
    Fixture f;
    // Field 30 groups by first letter, so A holds two items, B six and C one.
    CGroupTable table(30, -1, false);
    for (const wchar_t* name : {L"a1", L"a2", L"b1", L"b2", L"b3", L"b4", L"b5", L"b6", L"c1"})
        table.AddItem(f.File(name));
    CDirRefTable first;
    table.GetFirstItems(0, first);
    EXPECT_EQ(first.GetCount(), 2);
    first.RemoveAll();
    table.GetFirstItems(1, first);
    // At most four items come back: B has six and is cut, while A gave both of its two.
    EXPECT_EQ(first.GetCount(), 4);

    CGroupTable copy;
    copy.CopyFrom(&table);
    EXPECT_EQ(Names(copy), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(copy.GetField(), 30);

    table.RemoveItem(2, 0);  // the last item of C takes its group along
    EXPECT_EQ(Names(table), (std::vector<std::wstring>{L"A", L"B"}));
    CDirRefTable gone;
    // Both items are fetched before either is removed. Once A is empty its group goes, and group 0
    // is then B.
    gone.Add(table.GetItem(0, 0));
    gone.Add(table.GetItem(0, 1));
    table.RemoveItems(gone);
    EXPECT_EQ(Names(table), std::vector<std::wstring>{L"B"});
    EXPECT_TRUE(table.Contains(table.GetItem(0, 3)));
    EXPECT_FALSE(table.Contains(f.File(L"zz")));
    EXPECT_EQ(Names(copy).size(), 3u) << "the copy keeps its own groups";
    // A group or item index past the end gives a null pointer, so callers can test the result
    // instead of checking the range first.
    EXPECT_FALSE(table.GetItem(5, 0));
    EXPECT_FALSE(table.GetItem(0, 9));
}

// Removal matches by path as well as by object, once per listed item in every group, and
// takes a group's last matching item first; what it leaves keeps its order.
TEST(CGroupTable, RemoveItemsMatchesByPathOncePerListedItem) {
    Fixture f;
    // Tags tell apart objects that share a path: a2 is a second object for "a.jpg".
    const DirEntryRefCountPtr a = f.File(L"a.jpg"), a2 = f.File(L"a.jpg"), b = f.File(L"b.jpg"),
                              c = f.File(L"c.jpg"), d = f.File(L"d.jpg"), e = f.File(L"e.jpg"),
                              sub = f.Folder(L"sub");
    // Paths cannot tell a from a2, so the printed tags are looked up by object.
    const std::vector<std::pair<DirEntryRefCountPtr, std::wstring>> tags{
        {a, L"a"}, {a2, L"a2"}, {b, L"b"}, {c, L"c"}, {d, L"d"}, {e, L"e"}, {sub, L"sub"}};
    f.SetKeywords(a, {L"sea", L"sky"});
    f.SetKeywords(c, {L"sky"});
    for (const DirEntryRefCountPtr& item : {a2, b, d, e}) f.SetKeywords(item, {L"sea"});
    // Writes the whole table as one line, with one colon per group. The last check counts those
    // colons to get the expected number of groups.
    const auto describe = [&](CGroupTable& table) {
        std::wstring out;
        for (int32_t g = 0; g < table.GetGroupCount(); ++g) {
            std::wstring name;
            table.GetGroupName(g, name);
            out += (g ? L" | " : L"") + name + L":";
            for (int32_t i = 0; i < table.GetItemCount(g, true); ++i) {
                const DirEntryRefCountPtr item = table.GetItem(g, i);
                for (const auto& [tagged, tag] : tags)
                    if (tagged.operator->() == item.operator->()) out += L" " + tag;
            }
        }
        return out;
    };
    // d is added twice and therefore shows twice; a stands in both groups because it has both
    // keywords.
    const std::wstring full = L"Folders: sub | sea: a b a2 d d e | sky: a c";
    // Removing a alone takes a2 out of "sea", since a2 is the last item there with that path, and
    // a out of "sky", where it is the only match. Listing a twice would clear both from "sea", and
    // a third mention finds nothing more and does no harm.
    const struct {
        std::vector<DirEntryRefCountPtr> removed;
        std::wstring left;
    } cases[] = {
        {{}, full},
        {{f.File(L"zz.jpg")}, full},  // a file not in the table
        {{f.File(L"a.jpg")}, L"Folders: sub | sea: a b d d e | sky: c"},  // another object, same path
        {{a}, L"Folders: sub | sea: a b d d e | sky: c"},
        {{a, a2}, L"Folders: sub | sea: b d d e | sky: c"},
        {{a, a, a}, L"Folders: sub | sea: b d d e | sky: c"},  // more than the table holds
        {{d}, L"Folders: sub | sea: a b a2 d e | sky: a c"},
        {{e, d, d, b}, L"Folders: sub | sea: a a2 | sky: a c"},
        {{sub, c}, L"sea: a b a2 d d e | sky: a"},  // an emptied group leaves
        {{c, a, b, a, d, e, d, sub}, L""},
    };
    for (const auto& test : cases) {
        // Removal changes the table, so each case fills a new one and first confirms that it
        // starts from the full state.
        CGroupTable table(22, -1, false);
        for (const DirEntryRefCountPtr& item : {sub, a, b, a2, c, d, d, e}) table.AddItem(item);
        ASSERT_EQ(describe(table), full);
        CDirRefTable removed;
        for (const DirEntryRefCountPtr& item : test.removed) removed.Add(item);
        table.RemoveItems(removed);
        EXPECT_EQ(describe(table), test.left) << test.removed.size() << " removed";
        EXPECT_EQ(table.GetGroupCount(), int32_t(std::count(test.left.begin(), test.left.end(), L':')));
    }
}

TEST(CGroupTable, ThreadsFillAndReadOneTable) {
    Fixture f;
    CGroupTable table(55, -1, false);
    std::vector<DirEntryRefCountPtr> items;
    for (int i = 0; i < 400; ++i) {
        items.push_back(f.File(L"f" + std::to_wstring(i)));
        // The values are set before any thread starts, so the threads share the table but never
        // write to the items' metadata themselves.
        f.SetText(items.back(), 55, L"Model " + std::to_wstring(i % 7));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Steps of four from a different start give each writer its own 100 items, so none is
            // added twice or left out.
            for (int i = t; i < 400; i += 4) table.AddItem(items[size_t(i)]);
        });
    // Reads while the table is still filling. The totals it sees depend on timing, so nothing is
    // checked here; the point is that reading and adding can overlap.
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            CDirRefTable all;
            table.GetAllItems(all);
            (void)table.GetTotalItemCount(true);
        }
    });
    // The counts are final only after all threads have ended: i % 7 gives 7 groups for the 400
    // items.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(table.GetGroupCount(), 7);
    EXPECT_EQ(table.GetTotalItemCount(true), 400);
}

}  // namespace
}  // namespace GroupTableTest_cpp
