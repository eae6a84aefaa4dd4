// The one table of update kinds and the viewer's records.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "Data/DirEntry.h"
#include "Notify/ViewerUpdates.h"

TEST(UpdateKinds, EachKindOnceWithItsClassAndNoneAboveTheLast) {
    const std::map<int32_t, std::string> expected = {
        {11, "FolderChangedUT"},     {12, "FolderChangedUT"},        {13, "DirEntriesAddedUT"},
        {15, "DirEntriesChangedUT"}, {17, "DirEntriesChangedUT"},    {29, "SearchUpdatedUT"},
        {35, "DatabaseAssetUpdatedUT"}, {36, "OptionsUpdatedUT"},    {43, "CategoriesRefreshUT"},
        {44, "UpdateType"}};
    std::map<int32_t, std::string> listed;
    for (const UpdateKindRow& row : kUpdateKindRows) {
        EXPECT_TRUE(listed.emplace(row.kind, row.recordClass).second) << "kind " << row.kind << " twice";
        EXPECT_GE(row.kind, 1);
        EXPECT_LE(row.kind, kLastUpdateKind);
    }
    // The viewer's kinds carry the records the frames build for them.
    for (const auto& [kind, recordClass] : expected) EXPECT_EQ(listed[kind], recordClass) << "kind " << kind;
    EXPECT_TRUE(UpdateKindsAreSound());
}

TEST(UpdateKinds, OptionsCloneIsANewUnforwardedCopy) {
    int optionsTag = 0;
    OptionsUpdatedUT sent(kOptionsChangedColourManagement, reinterpret_cast<COptions*>(&optionsTag), nullptr);
    sent.forwarded = 1;
    std::unique_ptr<CrossModeUpdate> copy(sent.Clone());
    auto* options = dynamic_cast<OptionsUpdatedUT*>(copy.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->kind, 36);
    EXPECT_EQ(options->forwarded, 0);
    EXPECT_EQ(options->changedFlags, kOptionsChangedColourManagement);
    EXPECT_EQ(options->options, sent.options);
    EXPECT_EQ(options->frame, nullptr);
    EXPECT_TRUE(CrossModeUpdate::IsCrossModeKind(options->kind));
    // Made without arguments the sender still has everything to fill in.
    OptionsUpdatedUT blank;
    EXPECT_EQ(blank.kind, 0);
    EXPECT_EQ(blank.forwarded, 0);
}

namespace {
DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}
int32_t Count(const DirEntryRefCountPtr& item) { return item.GetNode()->count.load(); }
}  // namespace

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
        EXPECT_EQ(Count(item), before + 3);
        EXPECT_EQ(Count(folder), 2);
    }
    EXPECT_EQ(Count(item), before);
    EXPECT_EQ(Count(folder), 1);
}
