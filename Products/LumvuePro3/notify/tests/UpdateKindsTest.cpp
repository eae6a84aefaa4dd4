// The one table of update kinds and the viewer's records.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Data/DirEntry.h"
#include "Notify/ViewerUpdates.h"

namespace UpdateKindsTest_cpp {
namespace {

// Builds the expected table and the header's table as two maps and compares them whole, so a
// missing kind, an extra one or a changed record class each fails the test. A new kind therefore
// has to be entered both in the header and in the ranges here.
TEST(UpdateKinds, EachKindOnceWithItsClassAndNoneAboveTheLast) {
    // Every number from 1 to 68 with the class of its record, written out independently of the
    // header: ranges of numbers that share a class.
    struct Range {
        int32_t first, last;
        const char* recordClass;
    };
    // Both ends of a range are included: {6, 10, "TreeUT"} yields the five kinds 6, 7, 8, 9 and
    // 10.
    const Range ranges[] = {
        {1, 4, "TreeUT"},          {5, 5, "BrowseFinishedTreeUT"},        {6, 10, "TreeUT"},
        {11, 12, "FolderChangedUT"}, {13, 13, "DirEntriesAddedUT"},       {14, 14, "DirEntriesDeletedUT"},
        {15, 15, "DirEntriesChangedUT"}, {16, 16, "DirEntrySwappedUT"},   {17, 17, "DirEntriesChangedUT"},
        {18, 18, "FoldersUpdatedUT"}, {19, 19, "FoldersRefreshUT"},       {20, 20, "UpdateType"},
        {21, 21, "HistoryInvokedUT"}, {22, 24, "CalendarDateCountSetUT"}, {25, 25, "CalendarDateRangeUT"},
        {26, 27, "CalendarSelDateRangesUpdatedUT"}, {28, 28, "CalendarDateRangeUT"},
        {29, 29, "SearchUpdatedUT"}, {30, 30, "SimpleSearchUT"},          {31, 31, "SearchResultsUT"},
        {32, 32, "UpdateType"},      {33, 33, "SearchResultsUT"},         {34, 34, "UpdateType"},
        {35, 35, "DatabaseAssetUpdatedUT"}, {36, 36, "OptionsUpdatedUT"}, {37, 40, "UpdateType"},
        {41, 42, "CategoriesUpdatedUT"}, {43, 43, "CategoriesRefreshUT"}, {44, 46, "UpdateType"},
        {47, 47, "SavedSearchUT"},   {48, 48, "UpdateType"},              {49, 60, "COnlineChangeParms"},
        {61, 61, "FileListSyncUT"},  {62, 62, "CalendarDescriptionSyncUT"}, {63, 63, "FolderTreeExpansionSyncUT"},
        {64, 64, "UpdateType"},      {65, 67, "TreeUT"},                 {68, 68, "BPThumbnailUT"}};
    std::map<int32_t, std::string> expected;
    for (const Range& r : ranges)
        for (int32_t kind = r.first; kind <= r.last; ++kind) expected[kind] = r.recordClass;
    // Checks the handwritten list itself: a gap between two ranges would leave fewer than 68 keys.
    // The assertion ends the test here, before the header is judged against a faulty list.
    ASSERT_EQ(expected.size(), 68u);

    std::map<int32_t, std::string> listed;
    for (const UpdateKindRow& row : kUpdateKindRows) {
        // emplace keeps the first entry and returns false for a key already present, so a kind
        // listed twice is reported instead of silently replacing the earlier row.
        EXPECT_TRUE(listed.emplace(row.kind, row.recordClass).second) << "kind " << row.kind << " twice";
        EXPECT_GE(row.kind, 1);
        EXPECT_LE(row.kind, kLastUpdateKind);
    }
    EXPECT_EQ(kLastUpdateKind, 68);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(UpdateKindsAreSound());
    // Only the options and the three synchronising kinds cross to the other mode frame.
    std::vector<int32_t> crossing;
    // Runs from 0 to 69, one step past each end of the table, so numbers just outside it are also
    // shown not to cross.
    for (int32_t kind = 0; kind <= kLastUpdateKind + 1; ++kind)
        if (IsCrossModeKind(kind)) crossing.push_back(kind);
    EXPECT_EQ(crossing, (std::vector<int32_t>{36, 61, 62, 63}));
}

// Clone goes through the three-argument constructor, which sets the kind and does not take the
// forwarded mark, so the copy starts with that mark at 0 although the sender's is 1.
TEST(UpdateKinds, OptionsCloneIsANewUnforwardedCopy) {
    // Only the address of this int is used: the record stores and compares the pointer and never
    // reads through it, so no real COptions is needed.
    int optionsTag = 0;
    OptionsUpdatedUT sent(kOptionsChangedColourManagement, reinterpret_cast<COptions*>(&optionsTag), nullptr);
    sent.forwarded = 1;
    std::unique_ptr<CrossModeUpdate> copy(sent.Clone());
    // The cast succeeds only if Clone made the derived record, not just its base.
    auto* options = dynamic_cast<OptionsUpdatedUT*>(copy.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->kind, 36);
    EXPECT_EQ(options->forwarded, 0);
    EXPECT_EQ(options->changedFlags, kOptionsChangedColourManagement);
    EXPECT_EQ(options->options, sent.options);
    EXPECT_EQ(options->frame, nullptr);
    // Made without arguments the sender still has everything to fill in.
    OptionsUpdatedUT blank;
    // Kind 0 lies outside the table's 1 to 68, so a record whose kind was never filled in matches
    // no listed kind.
    EXPECT_EQ(blank.kind, 0);
    EXPECT_EQ(blank.forwarded, 0);
}

namespace {
// The handle returned here is the only one to the new entry, so a fresh item has a count of 1.
DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}
// Takes the handle by reference, so that reading the count does not itself raise it.
int32_t Count(const DirEntryRefCountPtr& item) { return item.GetNode()->count.load(); }
}  // namespace

// Puts one item into four records, then lets the scope end and checks that each reference was
// given back. Two records are deleted through UpdateType, which frees their tables only while the
// base has a virtual destructor.
TEST(UpdateKinds, RecordsReleaseTheirItemsWhenDestroyed) {
    const DirEntryRefCountPtr item = Item(L"/pictures/a.jpg");
    const DirEntryRefCountPtr folder = Item(L"/pictures");
    const int32_t before = Count(item);
    {
        // Deleted through the base, as a copy made by the cross-mode filter is.
        std::unique_ptr<UpdateType> added(new DirEntriesAddedUT);
        auto& a = static_cast<DirEntriesAddedUT&>(*added);
        a.kind = kUpdateDirEntriesAdded;
        a.folder = folder;
        a.entries.Add(item);
        DirEntriesChangedUT changed;
        changed.kind = kUpdateDirEntriesChanged;
        changed.entries.Add(item);
        FolderChangedUT current;
        current.kind = kUpdateCurrentItemChanged;
        current.entry = item;
        std::unique_ptr<UpdateType> deleted(new DirEntriesDeletedUT);
        static_cast<DirEntriesDeletedUT&>(*deleted).entries.Add(item);
        // One reference each from added, changed, current and deleted.
        EXPECT_EQ(Count(item), before + 4);
        // The local handle and the added record's folder field make two.
        EXPECT_EQ(Count(folder), 2);
    }
    EXPECT_EQ(Count(item), before);
    EXPECT_EQ(Count(folder), 1);
}

}  // namespace
}  // namespace UpdateKindsTest_cpp
