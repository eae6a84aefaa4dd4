// A frame that answers nothing of its own (as the viewer frame for most operations) takes the
// interface's defaults: nothing happens, no reference is kept or lost, the answers are empty.
#include "Browser/IBrowser.h"

#include <gtest/gtest.h>

#include "Browser/BrowserUpdates.h"
#include "Data/DirEntry.h"

namespace IBrowserDefaultsTest_cpp {
namespace {
namespace {
// Makes an entry on the heap and hands it straight to a counted pointer, so the item returned has
// a single holder.
DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}
// Reads the reference counter itself, which lets the test compare the number of holders before and
// after the calls.
int Count(const DirEntryRefCountPtr& item) { return item.GetNode()->count.load(); }
// This compiles only while IBrowser leaves no function pure virtual. Adding one without a default
// body would break the build here.
struct Bare : IBrowser {};
// Counts the updates it receives, so a single comparison at the end shows whether any call has
// notified an observer.
struct Recorder : Observer {
    int32_t Update(Observable*, UpdateType*) override { return ++seen; }
    int seen = 0;
};
}  // namespace

// Calls the operations one after another on a frame that overrides nothing, checking the answers
// on the way and the side effects at the end. An operation added to the interface needs a line
// here to be covered.
TEST(IBrowserDefaults, EveryOperationDoesNothingAndKeepsNoReference) {
    Bare frame;
    Recorder recorder;
    frame.AddObserver(&recorder);
    const DirEntryRefCountPtr item = Item(L"/p/a.jpg"), folder = Item(L"/p");
    CDirRefTable table;
    table.Add(item);
    // Taken after the table has been filled, so that whatever reference the table holds is already
    // part of the number compared at the end.
    const int held = Count(item);
    const PI_GUID id{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    UpdateType update(kUpdateRefresh);
    std::vector<CCalendarDateRange> ranges(2);
    std::vector<ShortcutEntry> keys{{2, 'A', 2060}};

    // 0 to 5: no provider, nothing to tell.
    frame.RegisterInterface(id, nullptr);
    frame.UnregisterInterface(id, nullptr);
    EXPECT_EQ(frame.QueryInterface(id), nullptr);
    frame.AddInterfaceListener(id, nullptr);
    frame.RemoveInterfaceListener(id, nullptr);
    frame.NotifyInterfaceListeners(id, 1);
    // 6 to 90.
    frame.SetConsumerValue(7);
    // The 7 set just before is not stored: the default setter drops it and the getter answers 0.
    EXPECT_EQ(frame.GetConsumerValue(), 0);
    frame.ShowBackgroundEngineStatus();
    frame.BrowseItems(table, 1, 2);
    frame.RefreshFolders(1);
    frame.BrowseQuery(nullptr);
    frame.RefreshCategories(1);
    frame.PostUpdate(&update);
    frame.BrowseDateRanges(ranges);
    frame.BrowseDateRanges(ranges, 1);
    EXPECT_EQ(frame.IsFilteringByCalendarDates(), 0);
    frame.OnDirEntriesUpdated(table);
    frame.OnDirEntrySwapped(item, folder);
    frame.OnDirEntriesAdded(folder, table, true);
    frame.RemoveDirEntries(table);
    frame.OnDirEntriesChanged(table);
    frame.OnSelectionChanged(table);
    for (int kind = 0; kind < 7; ++kind) frame.UpdateListSizeText(kind);
    frame.NotifyAndRelist(&update);
    frame.SetFilterObject(nullptr);
    frame.NotifyKind32AndRelist();
    frame.NotifyKind38();
    frame.NotifyKind37();
    frame.OnOptionsUpdated(1, true);
    frame.SetPendingSelection(table);
    frame.EvaluateSelection(table);
    frame.NotifyKinds46And45();
    EXPECT_EQ(frame.GetViewFilterState(), 0);
    frame.StartTimer(L"text");
    frame.StopTimer(1);
    frame.ActivateFileList();
    frame.SetViewFilterValue(3);
    // The same table is passed for every source from 0 to 9 and must still be empty afterwards, so
    // no default may add an item. It is used again for the view filter queries further down.
    CDirRefTable out;
    for (int source = 0; source <= 9; ++source) frame.GetItems(source, out, true);
    EXPECT_EQ(out.GetCount(), 0);
    int count = 0;
    frame.GetItemCount(kSourceFileList, count);
    EXPECT_EQ(count, 0);
    // Starts out null, and the default must leave it so; a caller has to test IsNull before using
    // the item.
    DirEntryRefCountPtr focused;
    frame.GetFocusedItem(focused, kSourceFocusedPane);
    EXPECT_TRUE(focused.IsNull());
    for (int kind = 0; kind <= 10; ++kind) EXPECT_FALSE(frame.OnOverlayClicked(item, 1, 2, kind, 1));
    int flag = 0;
    frame.GetViewFilterFlag(flag);
    EXPECT_EQ(flag, 0);
    frame.ShowOptionsPage();
    frame.RefreshItems(table);
    frame.RefreshView();
    frame.OpenViewer(table, 0, true, 1, 2, 3, 4);
    frame.RefreshFileList();
    frame.ClearSearchText();
    frame.PostCommand();
    frame.SetFileListRunFlag();
    frame.CycleFocus(true);
    EXPECT_EQ(frame.GetFocusedPaneWnd(), nullptr);
    frame.StartFolderWatchers();
    EXPECT_EQ(frame.StopFolderWatchers(), 0);
    frame.SetViewFilterObjects(nullptr, nullptr);
    EXPECT_EQ(frame.GetMediaWindowValue(), 0);
    EXPECT_FALSE(frame.GetFolderRunFlag());
    DirEntryRefCountPtr single;
    // The result and the output agree: false comes with an item that is still null.
    EXPECT_FALSE(frame.GetSingleSelectedItem(single));
    EXPECT_TRUE(single.IsNull());
    frame.ShowPlugInView(item);
    DirEntryRefCountPtr current;
    frame.GetCurrentFolder(current);
    EXPECT_TRUE(current.IsNull());
    frame.SetCurrentFolder(folder);
    // A null array goes with a count of 0, so there is nothing to read through the pointer.
    frame.ExcludeItems(nullptr, 0, table, true, false);
    frame.ExcludeItem(item, 1, 2, 3, 4);
    EXPECT_EQ(frame.ShowFrame(), 0);
    EXPECT_EQ(frame.GetComponentManager(), nullptr);
    frame.SetNotificationHandlers(nullptr);
    frame.NotifyKind44();
    frame.GetViewFilterItems(out, 0);
    frame.GetViewFilterDateItems(out, nullptr, ranges);
    EXPECT_EQ(out.GetCount(), 0);
    frame.ShowSearch(nullptr);
    EXPECT_EQ(frame.SelectDiscFolder(1, 2), 0);
    EXPECT_FALSE(frame.IsHiddenForComparison());
    EXPECT_EQ(frame.GetAccelTable(), nullptr);
    frame.RebuildAccelerators(keys);
    frame.SetTimer();
    frame.CopyAccelerators();
    EXPECT_EQ(frame.GetFrameWnd(), nullptr);
    // Code that works with any IBrowser has to expect null from these getters, because a frame
    // that does not override them has no such object to give.
    EXPECT_EQ(frame.GetOptions(), nullptr);
    EXPECT_EQ(frame.GetViewFilter(), nullptr);
    EXPECT_EQ(frame.GetDataManager(), nullptr);
    EXPECT_EQ(frame.GetCmdExtList(), nullptr);
    EXPECT_EQ(frame.GetNotificationHandlers(), nullptr);
    EXPECT_EQ(frame.GetExternalEditors(), nullptr);
    EXPECT_EQ(frame.GetBrowseManager(), nullptr);
    EXPECT_EQ(frame.GetColorManager(), nullptr);
    EXPECT_EQ(frame.GetImageCache(), nullptr);
    EXPECT_EQ(frame.GetCategoryHotkeys(), nullptr);
    frame.PassToViewFilter(&count);
    EXPECT_FALSE(frame.GetNoBarState());
    // The sync kinds are bit flags, so one call can ask for several at once.
    frame.PostFileListSync(kSyncViewSettings | kSyncThumbnailSize | kSyncResort);
    frame.PostCalendarDescriptionSync({2026, 1, 2, 3}, L"x");
    // The application's operations.
    frame.SelectAfterBrowse(L"/p/a.jpg");
    frame.ActivateFromViewer(true);
    frame.ActivateFromOnline();
    frame.ResumeBrowsing();
    frame.OnPrivateFolderClosed();
    EXPECT_FALSE(frame.OnIdleTurn());

    // The observer was registered throughout, also during PostUpdate, NotifyAndRelist and the
    // NotifyKind calls, so 0 shows that none of these defaults passes an update on.
    EXPECT_EQ(recorder.seen, 0);  // nothing was notified
    EXPECT_EQ(Count(item), held);
    // Only the local variable still holds the folder, although it was handed to SetCurrentFolder
    // and OnDirEntriesAdded; a default that kept a copy would raise the count.
    EXPECT_EQ(Count(folder), 1);
    // RemoveDirEntries and ExcludeItems received this table too, and its one entry is still there.
    EXPECT_EQ(table.GetCount(), 1);
    // The frame was given the plain address of a local that is destroyed before the frame, since
    // locals go in reverse order. Removing it here keeps the frame from holding a dangling
    // pointer.
    frame.RemoveObserver(&recorder);
}

}  // namespace
}  // namespace IBrowserDefaultsTest_cpp
