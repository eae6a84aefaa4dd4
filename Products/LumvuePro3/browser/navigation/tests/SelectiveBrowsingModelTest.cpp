// The selective browsing pane's entries in the bundle's English words: the date texts, the
// headers and subgroups, folders whose shortcut is broken, and removals.
#include <gtest/gtest.h>

#include <map>

#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigation/SelectiveBrowsingModel.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"

namespace SelectiveBrowsingModelTest_cpp {
namespace {
namespace {

// Makes the English strings the default module for the lifetime of the object. Each test creates
// one first, because the texts it compares come from that module.
struct Strings {
    Strings() {
        // The static is filled on the first construction and shared by later tests. The module is
        // not deleted, so it stays valid each time it is installed again. A failed load is
        // reported once, in the test that came first.
        static ResourceModule* const bundle = [] {
            auto* module = new ResourceModule;
            std::wstring error;
            EXPECT_TRUE(LoadStringTableFile(LUMVUE_STRINGS, *module, error));
            return module;
        }();
        // Read before the bundle is installed; the other order would save the bundle itself and
        // the destructor would restore nothing.
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(bundle);
    }
    // Runs on an early return from a failed ASSERT as well, so the previous module comes back for
    // the next test.
    ~Strings() { SetDefaultResourceModule(saved); }
    const ResourceModule* saved;
};

// The braces zero the seconds, the milliseconds and the weekday, leaving two calls with equal
// arguments equal in every field.
SYSTEMTIME At(int year, int month, int day, int hour, int minute = 0) {
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    st.wHour = WORD(hour);
    st.wMinute = WORD(minute);
    return st;
}

// Takes both ends as given. The end is the last moment included, so a whole year ends on December
// 31 in hour 23 and not on January 1.
CCalendarDateRange Range(const SYSTEMTIME& start, const SYSTEMTIME& end) {
    CCalendarDateRange range;
    range.SetStartDate(CDBTimestamp(start));
    range.SetEndDate(CDBTimestamp(end));
    return range;
}

// Removal looks at the id, so a test may pass an empty name there.
CCategory Named(int64_t id, const wchar_t* name) {
    CCategory category;
    category.SetID(id);
    category.SetName(name);
    return category;
}

// Takes the name from behind the last slash and marks the entry as a directory; "/photos/b link"
// is named "b link", which is the text expected when a shortcut has no look of its own.
DirEntryRefCountPtr Folder(const std::wstring& path) {
    FindData data;
    data.name = path.substr(path.rfind(L'/') + 1);
    data.attributes = kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

}  // namespace

// Each range goes through a fresh model and is read back as the one entry under the dates header.
TEST(SelectiveBrowsingModel, DateTextsInBothClocks) {
    Strings strings;
    struct Case {
        SYSTEMTIME start, end;
        bool clock24;
        const wchar_t* text;
    };
    // The text uses the largest unit that both ends fill. March 1 to April 30 is whole months, so
    // no days are shown, and an end at 23:00 closes the month just as 23:59 closes the year. March
    // 5 from 14:00 to 14:59 is one hour and shows its start alone; only there does the clock
    // setting change the text, 14:00 against 2:00 PM.
    const Case cases[] = {
        {At(2008, 1, 1, 0), At(2008, 12, 31, 23, 59), true, L"2008"},
        {At(2008, 1, 1, 0), At(2008, 12, 31, 23, 59), false, L"2008"},
        {At(2008, 3, 1, 0), At(2008, 4, 30, 23), true, L"2008/03 - 2008/04"},
        {At(2008, 3, 1, 0), At(2008, 4, 30, 23), false, L"2008/03 - 2008/04"},
        {At(2008, 3, 5, 14), At(2008, 3, 5, 14, 59), true, L"2008/03/05 14:00"},
        {At(2008, 3, 5, 14), At(2008, 3, 5, 14, 59), false, L"2008/03/05 2:00 PM"},
        // February 29 ends the month in 2000 (a leap year); 1900 ends it on the 28th.
        {At(2000, 2, 1, 0), At(2000, 2, 29, 23), true, L"2000/02"},
        {At(2000, 2, 1, 0), At(2000, 2, 28, 23), true, L"2000/02/01 - 2000/02/28"},
        {At(1900, 2, 1, 0), At(1900, 2, 28, 23), true, L"1900/02"},
    };
    for (const Case& c : cases) {
        SelectiveBrowsingModel model;
        model.SetDateRanges({Range(c.start, c.end)}, c.clock24);
        // Must be an ASSERT: the next lines index the first entry, which would be out of range if
        // the list were empty.
        ASSERT_EQ(model.Entries(kSBDatesHeader).size(), 1u);
        EXPECT_EQ(model.Entries(kSBDatesHeader)[0].text, c.text);
        EXPECT_EQ(model.Entries(kSBDatesHeader)[0].kind, kSBDateRange);
    }
}

// Follows the wording from one category to two, where the subgroup gains a line for the match mode
// and the header turns plural.
TEST(SelectiveBrowsingModel, CategorySubgroupLinesAndHeaders) {
    Strings strings;
    SelectiveBrowsingModel model;
    // The calendar mode is left out on purpose for the checks at the end, which need one inactive
    // header beside two active ones.
    model.SetMode(kModeCombined | kModeFolders | kModeCategories);
    // Type 0 is enough for plain categories; they are listed without any browsing bit.
    model.SetCategories(0, {Named(1, L"Trip")}, {}, {});
    const auto& one = model.Entries(kSBCategoriesHeader);
    ASSERT_EQ(one.size(), 1u);
    // A single category has nothing to combine with, so there is no "all of" or "any of" line.
    EXPECT_EQ(model.SubgroupLines(one[0]), std::vector<std::wstring>{L"[1] category"});
    EXPECT_EQ(model.HeaderLines(kSBCategoriesHeader), std::vector<std::wstring>{L"Category [1]"});

    struct Case {
        bool matchAll;
        std::vector<std::wstring> lines;
    };
    for (const Case& c : {Case{true, {L"all of", L"[2] categories"}}, Case{false, {L"any of", L"[2] categories"}}}) {
        model.SetMatchAll(c.matchAll);
        // Zoo is passed first so that finding Trip first below proves the sorting.
        model.SetCategories(0, {Named(2, L"Zoo"), Named(1, L"Trip")}, {}, {});
        // Taken after SetCategories in each pass, so it shows the entries of the current match
        // mode.
        const auto& two = model.Entries(kSBCategoriesHeader);
        ASSERT_EQ(two.size(), 1u);
        EXPECT_EQ(model.SubgroupLines(two[0]), c.lines);
        ASSERT_EQ(two[0].children.size(), 2u);
        EXPECT_EQ(two[0].children[0].text, L"Trip");  // sorted by text
        EXPECT_EQ(model.HeaderLines(kSBCategoriesHeader)[0], L"Categories [2]");
    }
    // The dates' mode is off: its header says so in a second line; the active ones do not.
    EXPECT_EQ(model.HeaderLines(kSBDatesHeader), (std::vector<std::wstring>{L"date range [0]", L"(not used in the view)"}));
    // The folders header has one line although no folder was set: the second line depends on the
    // mode and not on the count.
    EXPECT_EQ(model.HeaderLines(kSBFoldersHeader).size(), 1u);
    EXPECT_FALSE(model.IsEntryActive(kSBDateRange));
    EXPECT_TRUE(model.IsEntryActive(kSBCategory));
}

// The browsing type decides which entries exist; the lists passed along are not enough by
// themselves.
TEST(SelectiveBrowsingModel, FlagsRatingsAndMetadataFollowTheBrowsingType) {
    Strings strings;
    SelectiveBrowsingModel model;
    // Ratings only count with their bit; the flag entries come first, in bit order 1, 0x20, 2, 8.
    model.SetCategories(kBrowseTagged | kBrowseUncategorized, {}, {0, 3}, {});
    const auto& entries = model.Entries(kSBCategoriesHeader);
    // Ratings 0 and 3 were passed without kBrowseRatings, so they add no third entry.
    // Uncategorized comes first although the flags were written the other way round.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, kSBUncategorized);
    EXPECT_EQ(entries[1].kind, kSBTagged);
    model.SetCategories(kBrowseRatings, {}, {3, 0}, {});
    ASSERT_EQ(model.Entries(kSBCategoriesHeader).size(), 1u);
    // The ratings form one subgroup whose children are the single ratings. Rating 0 reads "No
    // Rating" and stands last, so these children are not sorted by text as categories are.
    const auto& ratings = model.Entries(kSBCategoriesHeader)[0];
    EXPECT_EQ(ratings.kind, kSBRatings);
    ASSERT_EQ(ratings.children.size(), 2u);
    EXPECT_EQ(ratings.children[0].text, L"Rating 3");
    EXPECT_EQ(ratings.children[0].icon, 2117);
    EXPECT_EQ(ratings.children[1].text, L"No Rating");
    EXPECT_EQ(ratings.children[1].icon, 355);
    EXPECT_EQ(model.SubgroupLines(ratings), (std::vector<std::wstring>{L"any of", L"[2] Ratings"}));
    // Counts the two ratings inside the subgroup and not the single entry that holds them.
    EXPECT_EQ(model.CountOf(kSBCategoriesHeader), 2);
}

// The broken folder sits in the middle so that stopping at it would lose the last one and fail the
// count.
TEST(SelectiveBrowsingModel, AnUnresolvableShortcutKeepsTheFoldersAfterIt) {
    Strings strings;
    const DirEntryRefCountPtr a = Folder(L"/photos/a"), broken = Folder(L"/photos/b link"), c = Folder(L"/photos/c");
    CDirRefTable table;
    table.Add(a);
    table.Add(broken);
    table.Add(c);
    SelectiveBrowsingModel model;
    // The callback supplies the text and icon for a folder, or nothing when its target cannot be
    // found. An empty answer marks that entry and the walk over the table goes on.
    model.SetFolders(table, [&](const DirEntryRefCountPtr& f) -> std::optional<SelectiveBrowsingModel::FolderLook> {
        if (f == broken) return std::nullopt;
        return SelectiveBrowsingModel::FolderLook{f->GetName(), 7};
    });
    const auto& folders = model.Entries(kSBFoldersHeader);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].text, L"a");
    EXPECT_FALSE(folders[0].unresolved);
    // With no look to use, the text falls back to the folder's own name and the icon to -1.
    EXPECT_EQ(folders[1].text, L"b link");
    EXPECT_TRUE(folders[1].unresolved);
    EXPECT_EQ(folders[1].icon, -1);
    EXPECT_TRUE(folders[1].folder == broken);  // the listed entry itself
    EXPECT_EQ(folders[2].text, L"c");
    // The broken folder is counted in the header as well.
    EXPECT_EQ(model.HeaderLines(kSBFoldersHeader)[0], L"folders [3]");
}

// Removes the categories one at a time beside a flag entry that must survive both removals.
TEST(SelectiveBrowsingModel, RemovingTheLastCategoryRemovesItsSubgroup) {
    Strings strings;
    SelectiveBrowsingModel model;
    std::vector<CCategory> categories{Named(1, L"Trip"), Named(2, L"Zoo")};
    // The image well flag and the category subgroup make two entries, with the flag at index 0 and
    // the subgroup at index 1.
    model.SetCategories(kBrowseImageWell, categories, {}, {});
    ASSERT_EQ(model.Entries(kSBCategoriesHeader).size(), 2u);
    // The entries are copies: changing the caller's table changes nothing shown.
    categories[0].SetName(L"Changed");
    // The name is empty, so the id 2 alone has to find Zoo.
    model.RemoveCategories({Named(2, L"")});
    ASSERT_EQ(model.Entries(kSBCategoriesHeader).size(), 2u);
    ASSERT_EQ(model.Entries(kSBCategoriesHeader)[1].children.size(), 1u);
    EXPECT_EQ(model.Entries(kSBCategoriesHeader)[1].children[0].text, L"Trip");
    // Trip was the last child, so its subgroup goes too and the list shrinks from two entries to
    // one. An empty subgroup would otherwise stay as a row with nothing in it.
    model.RemoveCategories({Named(1, L"")});
    ASSERT_EQ(model.Entries(kSBCategoriesHeader).size(), 1u);
    EXPECT_EQ(model.Entries(kSBCategoriesHeader)[0].kind, kSBImageWell);
}

TEST(SelectiveBrowsingModel, TipsSayWhatAnEntryIsAndAreCutToTheirBuffer) {
    Strings strings;
    SelectiveBrowsingEntry folder;
    folder.kind = kSBFolder;
    folder.folder = Folder(L"/photos/Beach");
    EXPECT_EQ(SelectiveBrowsingModel::TipOf(kSBFolder, &folder),
              L"folder: /photos/Beach\r\n\r\nClick to select this folder's items in the list.");
    EXPECT_EQ(SelectiveBrowsingModel::TipOf(kSBDatesHeader, nullptr), L"The date ranges the view combines");
    // A kind without a tip gives an empty string and needs no entry.
    EXPECT_EQ(SelectiveBrowsingModel::TipOf(kSBTagged, nullptr), L"");
    SelectiveBrowsingEntry deep;
    deep.kind = kSBFolder;
    // The path alone has 1 + 600 + 2 = 603 characters, and the tip adds more text around it, so
    // the result has to be cut to exactly kTipLength.
    deep.folder = Folder(L"/" + std::wstring(600, L'd') + L"/x");
    EXPECT_EQ(SelectiveBrowsingModel::TipOf(kSBFolder, &deep).size(), SelectiveBrowsingModel::kTipLength);
}

}  // namespace
}  // namespace SelectiveBrowsingModelTest_cpp
