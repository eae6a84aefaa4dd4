/*
 * Tests who owns what when the browser's parts talk to each other, through updates sent to
 * observers and through request objects handed back by registered handlers. Updates are built by
 * the sender; some own their payload, while search results merely point at the sender's table.
 * Request objects live on the heap and free themselves and their payload on Release. Ownership is
 * made visible by reading reference counts and by payload types whose destructors count.
 */
#include "Browser/BrowserUpdates.h"
#include "Browser/RequestObjects.h"

#include <gtest/gtest.h>

#include <memory>

#include "Data/DirEntry.h"

namespace BrowserUpdatesTest_cpp {
namespace {
namespace {

// The returned pointer holds the sole reference, so a count of 1 is the starting point for the
// tests below.
DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}
int Count(const DirEntryRefCountPtr& item) { return item.GetNode()->count.load(); }

// The counters are shared by the whole program, so a test sets its counter to zero before it
// counts.
int g_rangesFreed = 0;
struct CountedRange : CCalendarDateRange {
    ~CountedRange() override { ++g_rangesFreed; }
};
int g_tablesFreed = 0;
struct CountedTable : CIDirRefTable {
    ~CountedTable() override { ++g_tablesFreed; }
};

struct Frame : IBrowser {};

// Notes the kind of each update, and the table pointer where the update carries search results,
// null included. The pointers are borrowed and compared by address.
struct Recorder : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        kinds.push_back(update->kind);
        if (auto* results = dynamic_cast<SearchResultsUT*>(update)) tables.push_back(results->results);
        return 1;
    }
    std::vector<int32_t> kinds;
    std::vector<CDirRefTable*> tables;
};

}  // namespace

TEST(BrowserUpdates, CrossModeClonesKeepKindAndPayloadAndStartUnforwarded) {
    Frame frame;
    FileListSyncUT sync(&frame, kSyncThumbnailSize | kSyncResort);
    // Set by hand so that the copy's 0 below proves that Clone resets the mark instead of copying
    // it.
    sync.forwarded = 1;
    std::unique_ptr<CrossModeUpdate> copy(sync.Clone());
    // The cast succeeds only if Clone made the derived type, not just a base object of the same
    // kind.
    auto* syncCopy = dynamic_cast<FileListSyncUT*>(copy.get());
    ASSERT_NE(syncCopy, nullptr);
    EXPECT_EQ(syncCopy->kind, kUpdateFileListSync);
    EXPECT_EQ(syncCopy->sender, &frame);
    EXPECT_EQ(syncCopy->flags, kSyncThumbnailSize | kSyncResort);
    EXPECT_EQ(syncCopy->forwarded, 0);

    // An update may have no sender, and its copy has none either.
    CalendarDescriptionSyncUT description(nullptr, {2026, 12, 19, 1}, L"Birthday");
    std::unique_ptr<CrossModeUpdate> copy2(description.Clone());
    auto* descriptionCopy = dynamic_cast<CalendarDescriptionSyncUT*>(copy2.get());
    ASSERT_NE(descriptionCopy, nullptr);
    EXPECT_EQ(descriptionCopy->kind, kUpdateCalendarDescriptionSync);
    EXPECT_EQ(descriptionCopy->sender, nullptr);
    EXPECT_EQ(descriptionCopy->date, (CalendarDateRecord{2026, 12, 19, 1}));
    EXPECT_EQ(descriptionCopy->description, L"Birthday");
    EXPECT_EQ(descriptionCopy->forwarded, 0);

    OptionsUpdatedUT options(3, nullptr, &frame);
    std::unique_ptr<CrossModeUpdate> copy3(options.Clone());
    EXPECT_EQ(copy3->kind, kUpdateOptions);
    EXPECT_EQ(dynamic_cast<OptionsUpdatedUT&>(*copy3).changedFlags, 3);
    for (int32_t kind : {kUpdateOptions, kUpdateFileListSync, kUpdateCalendarDescriptionSync})
        EXPECT_TRUE(IsCrossModeKind(kind));
}

TEST(BrowserUpdates, DateRangeUpdateFreesEveryRange) {
    g_rangesFreed = 0;
    {
        // The inner block ends the update's life before the counter is read.
        CalendarSelDateRangesUpdatedUT update(kUpdateCalendarSelDateRanges);
        for (int i = 0; i < 40; ++i) update.ranges.push_back(std::make_unique<CountedRange>());
    }
    EXPECT_EQ(g_rangesFreed, 40);
}

TEST(BrowserUpdates, SwappedUpdateReleasesBothItems) {
    const DirEntryRefCountPtr a = Item(L"/a.jpg"), b = Item(L"/b.jpg");
    {
        DirEntrySwappedUT update;
        update.oldEntry = a;
        update.newEntry = b;
        // One reference is the test's own and one is the update's; when the block ends the count
        // falls back to 1.
        EXPECT_EQ(Count(a), 2);
        EXPECT_EQ(update.kind, kUpdateDirEntrySwapped);
    }
    EXPECT_EQ(Count(a), 1);
    EXPECT_EQ(Count(b), 1);
}

TEST(BrowserUpdates, SearchResultsReachObserversAndFreeNothing) {
    Frame frame;
    Recorder recorder;
    frame.AddObserver(&recorder);
    CDirRefTable table;
    table.Add(Item(L"/a.jpg"));
    {
        SearchResultsUT batch(kUpdateSearchResults, &table);
        frame.NotifyObservers(&batch);
        // The end of a search carries no table, and the observer must still be told.
        SearchResultsUT none(kUpdateSearchFinished, nullptr);
        frame.NotifyObservers(&none);
    }
    EXPECT_EQ(recorder.kinds, (std::vector<int32_t>{kUpdateSearchResults, kUpdateSearchFinished}));
    EXPECT_EQ(recorder.tables, (std::vector<CDirRefTable*>{&table, nullptr}));
    EXPECT_EQ(table.GetCount(), 1);  // still the sender's
    // The recorder is destroyed before the frame, so it is taken off the frame's list first.
    frame.RemoveObserver(&recorder);
}

TEST(RequestObjects, ReleaseFreesThePayload) {
    g_tablesFreed = 0;
    // Made with new because Release deletes the object; one on the stack could not be released.
    auto* tableRequest = new RequestObjectIDirRefTable;
    EXPECT_EQ(tableRequest->flag, 1);
    tableRequest->SetTable(new CountedTable);
    tableRequest->Release();
    EXPECT_EQ(g_tablesFreed, 1);
    (new RequestObjectIDirRefTable)->Release();  // no table
    // The counter is still 1: a request without a table frees nothing and does not fail.
    EXPECT_EQ(g_tablesFreed, 1);

    const DirEntryRefCountPtr item = Item(L"/a.jpg");
    auto* itemRequest = new RequestObjectIDirEntry;
    EXPECT_TRUE(itemRequest->entry.IsNull());
    // The request's pointer shares the entry, hence a count of 2 until Release drops it.
    itemRequest->entry = CIDirEntryRefCountPtr(item, L"/a.jpg", nullptr);
    EXPECT_EQ(Count(item), 2);
    itemRequest->Release();
    EXPECT_EQ(Count(item), 1);

    auto* tags = new RequestObjectMetadataTagList;
    tags->tags->push_back(5);
    tags->Release();  // the sanitizer build sees the list go
}

namespace {
// A handler that answers the focused-item request only.
struct Handler : IRequestHandler {
    explicit Handler(int id) : id(id) {}
    RequestObjectBase* HandleRequest(const PI_GUID& guid) override {
        if (!SameGuid(guid, kRequestFocusedItem)) return nullptr;
        auto* answer = new RequestObjectIDirEntry;
        // The handler's number travels back in the flag, so the test can tell which handler
        // answered.
        answer->flag = id;
        return answer;
    }
    int id;
};
}  // namespace

TEST(RequestObjects, TheLastRegisteredHandlerAnswersAndUnknownIdsGetNothing) {
    Frame frame;
    Handler first(10), second(20);
    for (const PI_GUID& id : {kRequestHostItemTable, kRequestFocusedItem, kRequestSelectedItems})
        frame.RegisterInterface(id, &first);
    // The second registration takes over this one identifier: the answer carries 20, not 10, while
    // the first handler keeps the other two.
    frame.RegisterInterface(kRequestFocusedItem, &second);
    auto* answer = static_cast<RequestObjectBase*>(frame.QueryInterface(kRequestFocusedItem));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->flag, 20);
    // An answer belongs to whoever asked for it and has to be released there.
    answer->Release();
    EXPECT_EQ(frame.QueryInterface(kRequestSelectedItems), nullptr);  // registered, nothing to give
    EXPECT_EQ(frame.QueryInterface(kRequestMetadataTagList), nullptr);  // never registered
    const PI_GUID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(second.Request(unknown), nullptr);
    // The identifiers' text form is pinned, with braces and capital letters, so that a changed
    // digit in a constant fails here.
    EXPECT_EQ(CComponentManager::IdText(kRequestFocusedItem), "{FBB6D064-C5D7-4F2A-8659-BFB84EB3F88A}");
    EXPECT_EQ(CComponentManager::IdText(kRequestMetadataTagList), "{2CBA8902-1E0C-491A-A889-1AD05F4BCAB6}");
    EXPECT_EQ(CComponentManager::IdText(kRequestHostItemTable), "{EA00716E-CFB2-4D24-A3EB-38EF44BFF021}");
    EXPECT_EQ(CComponentManager::IdText(kRequestSelectedItems), "{06457E5F-5753-4D24-948A-C041B4DDB3EF}");
}

}  // namespace
}  // namespace BrowserUpdatesTest_cpp
