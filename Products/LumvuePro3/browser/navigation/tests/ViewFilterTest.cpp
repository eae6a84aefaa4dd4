/*
 * Drives a CViewFilter through browsing, searching, mode changes, folder removal and updates, then
 * checks what each step leaves behind. Most tests use a Fixture whose frame, list and panes record
 * what the filter sends them: update kinds, posted list requests and warning counts. The tests
 * compare those records with the filter's own mode words, selection and back and forward stacks.
 * Where a real folder is listed, the result arrives from a browse thread, so a test notes the
 * Finished count before it browses and waits past that count before reading the listing. Recorders
 * are cleared between setup and the call under test, because setup calls notify too.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Browser/BrowserUpdates.h"
#include "BrowserNavigation/NavigationUpdates.h"
#include "BrowserNavigation/ViewFilterSnapshot.h"
#include "Data/FolderFactory.h"
#include "Data/GroupTable.h"
#include "Data/Mounts.h"
#include "Foundation/ItemIdList.h"
#include "Options/BrowserOptions.h"
#include "Options/ItemIdListCheck.h"
#include "Options/FileListOptions.h"
#include "TestVolumes.h"
#include "ViewFilterTesting.h"

namespace ViewFilterTest_cpp {
namespace {

using namespace navtest;

namespace {

// The name follows from the id, so Category(3) is named "c3" and two categories with different ids
// differ in both values.
CCategory Category(int64_t id) {
    CategoryValue value;
    value.id = id;
    value.name = L"c" + std::to_wstring(id);
    return CCategory(value);
}

// Sorts the names so that a comparison does not depend on the order in which the listing filled
// the table. A test about the order itself has to read the names unsorted.
std::vector<std::wstring> Names(const CDirRefTable& items) {
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < items.GetCount(); ++i) names.push_back(items.GetAt(i)->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The filter is set up by hand here and gets Init but no Start. Both browse calls must then leave
// the selection, the notifications and the two mode words as they were.
TEST(ViewFilter, ABrowseBeforeStartIsIgnored) {
    UseOwnRegistry();
    CDataManager data;
    Frame frame(&data);
    List list;
    int window = 0;
    CViewFilter filter;
    filter.Init(&frame, &list, &window);
    TempFolder folder(1);
    CDirRefTable table;
    // The table holds an existing folder, so a folder count of 0 afterwards means that the call
    // was ignored and not that there was nothing to select.
    table.Add(data.GetDirEntry(folder.path.wstring()));
    filter.BrowseFolders(table, 0, 0);
    filter.BrowseDateRanges(std::vector<CCalendarDateRange>(1));
    EXPECT_EQ(filter.GetFolderCount(), 0);
    EXPECT_EQ(filter.GetDateRangeCount(), 0);
    EXPECT_TRUE(frame.kinds.empty());
    EXPECT_EQ(filter.GetMode(), kInitialMode);
    EXPECT_EQ(filter.GetPreviousMode(), kInitialPreviousMode);
}

// Each setter makes the mode word exactly its bit, unless the combined bit is set.
TEST(ViewFilter, SettersSetTheModeWordUnlessCombined) {
    Fixture f;
    TempFolder folder(0);
    const CDirRefTable folders = f.Table({f.Folder(folder.path)});
    const std::vector<CCategory> categories{Category(3)};
    const std::vector<CCalendarDateRange> ranges(1);
    // One browse call: start is the mode word before it, mode the word expected after it, and kind
    // the single update the frame must receive. The combined rows expect the start word unchanged,
    // bits of other modes included.
    struct Case {
        const char* what;
        int32_t start;
        int which;  // 0 folders, 1 categories, 2 dates
        int32_t mode;
        int32_t kind;
    };
    const Case cases[] = {
        {"folders", kModeCategories, 0, kModeFolders, kUpdateFoldersUpdated},
        {"categories", kModeFolders, 1, kModeCategories, kUpdateCategoriesBrowsed},
        {"dates", kModeFolders, 2, kModeCalendar, kUpdateCalendarSelDateRanges},
        {"folders, combined", kModeCombined | kModeCalendar, 0, kModeCombined | kModeCalendar, kUpdateFoldersUpdated},
        {"categories, combined", kModeCombined | kModeFolders, 1, kModeCombined | kModeFolders, kUpdateCategoriesBrowsed},
        {"dates, combined", kModeCombined, 2, kModeCombined, kUpdateCalendarSelDateRanges},
    };
    for (const Case& c : cases) {
        // Clearing the bits that are set now brings the word to 0, so the next line leaves it at
        // exactly c.start, whatever the preceding case ended with.
        f.filter.SetModeFlags(f.filter.GetMode(), false);
        f.filter.SetModeFlags(c.start, true);
        // The two mode calls above may notify as well; clearing after them leaves only the
        // browse's own update to compare.
        f.frame.kinds.clear();
        if (c.which == 0) f.filter.BrowseFolders(folders, 0, 0);
        if (c.which == 1) f.filter.BrowseCategories(&categories, 0, nullptr, nullptr, 5);
        if (c.which == 2) f.filter.BrowseDateRanges(ranges);
        EXPECT_EQ(f.filter.GetMode(), c.mode) << c.what;
        EXPECT_EQ(f.frame.kinds, std::vector<int32_t>{c.kind}) << c.what;
    }
}

// The records the browse operations send carry what the Part says, and the history grows by one
// state per browse.
TEST(ViewFilter, BrowseOperationsNotifyAndRecordHistory) {
    Fixture f;
    // Reduces the two browse records to three numbers each: first, second and folder count, or
    // value, browsing type and category count. Each matching update overwrites seen, so a check
    // sees the last one only, and updates of other types leave it alone.
    struct Probe : Observer {
        int32_t Update(Observable*, UpdateType* update) override {
            if (auto* folders = dynamic_cast<FoldersUpdatedUT*>(update))
                seen = {folders->first, folders->second, folders->folders.GetCount()};
            if (auto* categories = dynamic_cast<CategoriesUpdatedUT*>(update))
                seen = {categories->value, categories->browsingType, int32_t(categories->categories->size())};
            return 1;
        }
        std::vector<int32_t> seen;
    } probe;
    f.frame.AddObserver(&probe);
    TempFolder a(0), b(0);
    // The two numbers travel unchanged into the record, and the two folders give its count: {7, 9,
    // 2}.
    f.filter.BrowseFolders(f.Table({f.Folder(a.path), f.Folder(b.path)}), 7, 9);
    EXPECT_EQ(probe.seen, (std::vector<int32_t>{7, 9, 2}));
    const std::vector<CCategory> categories{Category(1), Category(2)};
    f.filter.BrowseCategories(&categories, kBrowseTagged, nullptr, nullptr, 4);
    EXPECT_EQ(probe.seen, (std::vector<int32_t>{4, kBrowseTagged, 2}));
    const std::vector<CCategory> removed{Category(2)};
    // Removing a category sends a categories record too, here with value 1, type 0 and the one
    // category left. It adds no history step: after two browses and this removal the back stack
    // still holds one item.
    f.filter.RemoveCategories(removed, {});
    EXPECT_EQ(probe.seen, (std::vector<int32_t>{1, 0, 1}));
    std::vector<CCategory> left;
    f.filter.GetCategories(left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].GetID(), 1);
    // Before each browse but the first: the start-up state is not a step of its own.
    EXPECT_EQ(f.filter.BackStack().GetCount(), 1);
    // The probe is declared after the fixture and so is destroyed before it. Detaching it here
    // keeps the frame from holding the address of an object that is gone.
    f.frame.RemoveObserver(&probe);
}

TEST(ViewFilter, ShowFolderRecordsTheStepOnlyWhenAsked) {
    Fixture f;
    TempFolder a(0), b(0), c(0);
    f.filter.BrowseFolders(f.Table({f.Folder(a.path)}), 0, 0);
    // The counts below are relative to this one, so the test does not depend on whether the first
    // browse recorded a step.
    const int before = f.filter.BackStack().GetCount();
    // The steps build on each other: b adds a step (before + 1), c is shown without one (still
    // before + 1), and a adds the second (before + 2).
    const struct {
        const TempFolder& folder;
        int32_t addToHistory;
        int history;
    } cases[] = {{b, 1, before + 1}, {c, 0, before + 1}, {a, 1, before + 2}};
    for (const auto& step : cases) {
        f.frame.kinds.clear();
        f.filter.ShowFolder(f.Folder(step.folder.path), step.addToHistory);
        EXPECT_EQ(f.filter.BackStack().GetCount(), step.history) << step.addToHistory;
        EXPECT_EQ(f.frame.kinds, std::vector<int32_t>{kUpdateFoldersUpdated});
        CDirRefTable shown;
        // With or without a history step, the shown folder replaces the whole selection, so
        // exactly one folder comes back.
        f.filter.GetFolders(shown, true);
        ASSERT_EQ(shown.GetCount(), 1);
        EXPECT_EQ(shown.GetAt(0)->GetPath(), f.Folder(step.folder.path)->GetPath());
    }
    f.filter.ShowFolder(DirEntryRefCountPtr(), 1);
    EXPECT_EQ(f.filter.BackStack().GetCount(), before + 2) << "no folder, no step";
}

TEST(ViewFilter, SetModeFlagsRecordsHistoryOnlyWhenTheWordChanges) {
    Fixture f;
    struct Case {
        int32_t bits;
        bool on;
        int32_t mode;
        int history;
    };
    // The rows run on one filter, each starting from the word the row above left, so their order
    // matters. The word starts as kModeFolders; adding the calendar bit makes the first step, and
    // taking it away again makes the second. The rows between them leave the word, and so the
    // count, alone.
    const Case cases[] = {
        {kModeFolders, true, kModeFolders, 0},  // already set
        {kModeCalendar, true, kModeFolders | kModeCalendar, 1},
        {kModeFolders | kModeCalendar, true, kModeFolders | kModeCalendar, 1},
        {kModeCategories, false, kModeFolders | kModeCalendar, 1},  // not set
        {kModeCalendar, false, kModeFolders, 2},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, because the panes are told once per call even when the word
        // stays the same and no history is recorded.
        const int before = f.panes.modeChanges;
        f.filter.SetModeFlags(c.bits, c.on);
        EXPECT_EQ(f.filter.GetMode(), c.mode) << c.bits << c.on;
        EXPECT_EQ(f.filter.BackStack().GetCount(), c.history) << c.bits << c.on;
        EXPECT_EQ(f.panes.modeChanges, before + 1);  // asked every time
    }
}

// Entering the combined mode takes the previous word with bit 16; after a search the search's
// word becomes the previous one. Leaving it follows the visible pane.
TEST(ViewFilter, ToggleCombinedModeAfterASearch) {
    Fixture f;
    // The search replaces the start word and moves it to the previous one, giving mode search and
    // previous folders. The first toggle then swaps them: the mode becomes folders with the
    // combined bit, and search becomes the previous word.
    f.filter.SearchFromText(L"sea", 0);
    EXPECT_EQ(f.filter.GetMode(), kModeSearch);
    EXPECT_EQ(f.filter.GetPreviousMode(), kModeFolders);
    f.filter.ToggleCombinedMode(true);
    EXPECT_EQ(f.filter.GetMode(), kModeFolders | kModeCombined);
    EXPECT_EQ(f.filter.GetPreviousMode(), kModeSearch);
    // The next call passes the same argument but finds the combined bit set, so it leaves the
    // mode. The result comes from the visible pane, here kModeCalendar, and not from the previous
    // word, which is still kModeSearch.
    f.panes.visible = 2005;
    f.filter.ToggleCombinedMode(true);
    EXPECT_EQ(f.filter.GetMode(), kModeCalendar);
    EXPECT_EQ(f.filter.GetPreviousMode(), kModeFolders | kModeCombined);
}

// An empty catalog request and a date field without a database slot both empty the list, so
// that the list never shows the previous result under the new caption.
TEST(ViewFilter, RequestsThatListNothingEmptyTheList) {
    Fixture f;
    f.frame.options.GetFileListOptions().Lock()->m_viewByRating = 7;
    f.filter.SetModeFlags(kModeFolders, false);
    // Clears whatever the mode change itself posted, so that the single entry below can only come
    // from Refresh.
    f.list.posted.clear();
    f.filter.Refresh(0, 0);
    EXPECT_EQ(f.list.posted, std::vector<int32_t>{1});
    f.frame.options.GetFileListOptions().Lock()->m_viewByRating = -1;

    f.list.posted.clear();
    f.filter.BrowseDateRanges(std::vector<CCalendarDateRange>(1));  // no catalog: no slot
    EXPECT_EQ(f.list.posted, std::vector<int32_t>{1});
    // With nothing to list there is no work whose end could clear the busy state later, so it must
    // already be clear when the call returns.
    EXPECT_EQ(f.filter.IsBusy(), 0);
}

// A deleted folder leaves the selection and every history item; an item whose folders are all
// gone (or that had none) goes from both stacks.
TEST(ViewFilter, RemoveDeletedFoldersClearsTheHistory) {
    Fixture f;
    TempFolder a(0), b(0);
    const DirEntryRefCountPtr gone = f.Folder(a.path), kept = f.Folder(b.path);
    // Builds a history item that carries folders only. The stack takes over the unique_ptr, so the
    // test reads items back through GetAt.
    auto item = [&](std::initializer_list<DirEntryRefCountPtr> folders) {
        auto history = std::make_unique<CHistoryItem>();
        for (const auto& folder : folders) history->folders.Add(folder);
        return history;
    };
    f.filter.BrowseFolders(f.Table({gone, kept}), 0, 0);
    // Drops any step recorded so far, so that the stack holds exactly the four items pushed below
    // and the counts afterwards are exact.
    f.filter.BackStack().RemoveAll();
    f.filter.BackStack().Push(item({gone}));
    f.filter.BackStack().Push(item({kept, gone}));
    f.filter.BackStack().Push(item({}));  // a category browse
    f.filter.BackStack().Push(item({gone}));
    f.filter.ForwardStack().Push(item({gone}));
    f.filter.ForwardStack().Push(item({kept}));
    f.frame.kinds.clear();
    // On the back stack {gone}, {} and {gone} disappear and {kept, gone} shrinks to {kept},
    // leaving one item. On the forward stack {gone} disappears and {kept} stays.
    f.filter.RemoveDeletedFolders(f.Table({gone}));
    ASSERT_EQ(f.filter.BackStack().GetCount(), 1);
    EXPECT_EQ(f.filter.BackStack().GetAt(0)->folders.GetCount(), 1);
    // Compares pointers, not paths: the surviving item must still refer to the same entry object.
    EXPECT_EQ(f.filter.BackStack().GetAt(0)->folders.GetAt(0).GetPointer(), kept.GetPointer());
    ASSERT_EQ(f.filter.ForwardStack().GetCount(), 1);
    EXPECT_EQ(f.filter.GetFolderCount(), 1);
    EXPECT_TRUE(f.filter.IsFolderSelected(kept));
    EXPECT_FALSE(f.filter.IsFolderSelected(gone));
    // However many history items were changed or dropped, the frame hears of it in one update.
    EXPECT_EQ(f.frame.kinds, std::vector<int32_t>{kUpdateDirEntriesDeleted});
}

// When the private folder closes, its folders leave the selection and the history, the others
// stay, and an item holding nothing else goes from both stacks.
TEST(ViewFilter, RemovePrivateFoldersKeepsTheOthers) {
    Fixture f;
    TempFolder b(0);
    // The private root comes from the folder factory by its special id, not from a path. Its kind
    // is asserted first, because the rest of the test means something only if the filter can
    // recognise the entry as private.
    const DirEntryRefCountPtr secret = f.data.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
    ASSERT_TRUE(secret);
    ASSERT_EQ(secret->GetFolderKind(), FolderKindPrivateRoot);
    const DirEntryRefCountPtr kept = f.Folder(b.path);
    auto item = [&](std::initializer_list<DirEntryRefCountPtr> folders) {
        auto history = std::make_unique<CHistoryItem>();
        for (const auto& folder : folders) history->folders.Add(folder);
        return history;
    };
    f.filter.BrowseFolders(f.Table({secret, kept}), 0, 0);
    f.filter.BackStack().RemoveAll();
    f.filter.BackStack().Push(item({secret}));
    f.filter.BackStack().Push(item({kept, secret}));
    f.filter.ForwardStack().Push(item({secret}));
    // Takes no table, so the filter has to find the private folders by itself. {secret} goes from
    // both stacks and {kept, secret} becomes {kept}, which leaves one item behind and none ahead.
    f.filter.RemovePrivateFolders();
    ASSERT_EQ(f.filter.BackStack().GetCount(), 1);
    ASSERT_EQ(f.filter.BackStack().GetAt(0)->folders.GetCount(), 1);
    EXPECT_EQ(f.filter.BackStack().GetAt(0)->folders.GetAt(0).GetPointer(), kept.GetPointer());
    EXPECT_EQ(f.filter.ForwardStack().GetCount(), 0);
    EXPECT_EQ(f.filter.GetFolderCount(), 1);
    EXPECT_TRUE(f.filter.IsFolderSelected(kept));
    EXPECT_FALSE(f.filter.IsFolderSelected(secret));

    // With no private folder shown nothing changes.
    f.filter.RemovePrivateFolders();
    EXPECT_EQ(f.filter.GetFolderCount(), 1);
    EXPECT_EQ(f.filter.BackStack().GetCount(), 1);
}

// Of the new folders only the first on a CD-ROM or removable drive, in table order, is examined:
// its warning shows, the other's does not.
TEST(ViewFilter, OnlyTheFirstExcludedDriveFolderIsExamined) {
    Fixture f;
    DeviceTree dev;
    const std::wstring cd = dev.Dir("media/cd"), stick = dev.Dir("media/stick");
    // Three made-up mounts stand in for the machine's own, so the drive types do not depend on
    // where the test runs. The asserts below confirm that the iso9660 mount is seen as a CD-ROM
    // and the vfat one as removable before the warnings are counted.
    std::vector<MountEntry> mounts{Mount(L"/", L"ext4", dev.Device("vda1", "5d1e0c2a-7b3f-4a9e-8c6d-2f4b1a0e9d83"), 1),
                                   Mount(cd, L"iso9660", dev.Device("sr0", "0012-ABCD"), 0),
                                   Mount(stick, L"vfat", dev.Device("sdb1", "1111-2222"), 17)};
    f.data.GetFolderFactory().SetMountSource([&mounts] { return mounts; }, dev.Sources());
    const DirEntryRefCountPtr disc = f.data.GetDirEntry(cd), usb = f.data.GetDirEntry(stick);
    ASSERT_TRUE(disc && usb);
    ASSERT_EQ(disc->GetDriveType(), kDriveCdRom);
    ASSERT_EQ(usb->GetDriveType(), kDriveRemovable);
    struct Case {
        const char* what;
        std::vector<DirEntryRefCountPtr> folders;
        int cd, removable;
    };
    // The same two folders in both orders: with the disc first only the CD counter rises, with the
    // stick first only the removable one.
    const Case cases[] = {
        {"CD-ROM first", {disc, usb}, 1, 0},
        {"removable first", {usb, disc}, 0, 1},
    };
    for (const Case& c : cases) {
        f.filter.BrowseFolders(CDirRefTable(), 0, 0);  // nothing selected: both are new
        // Reset after the empty browse and before the real one, so that each case counts its own
        // warnings only.
        f.panes.cdWarnings = f.panes.removableWarnings = 0;
        CDirRefTable folders;
        for (const auto& folder : c.folders) folders.Add(folder);
        f.filter.BrowseFolders(folders, 0, 0);
        EXPECT_EQ(f.panes.cdWarnings, c.cd) << c.what;
        EXPECT_EQ(f.panes.removableWarnings, c.removable) << c.what;
        EXPECT_EQ(f.filter.GetFolderCount(), 2) << c.what << ": the CD dialog's other choices list on";
    }
    // The mount source refers to the local mounts, which are destroyed before the fixture. The
    // browse jobs are therefore ended here, while the mounts and their folders still exist.
    f.frame.manager.CancelAllAndWait();
}

// A default folder that went away: message 17161 with its path, then the user's Pictures folder
// is listed and becomes the default.
TEST(ViewFilter, AMissingDefaultFolderFallsBackToThePicturesFolder) {
    UseOwnRegistry();
    Finished::Install();
    CViewFilter::InstallViewCallbacks();
    TempFolder config(0, "config"), pictures(2, "pictures"), gone(0, "gone");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before GLib is told to read the folders again.
    std::ofstream(config.path / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.path.string() << "\"\n";
    const char* oldConfig = ::getenv("XDG_CONFIG_HOME");
    // Copies the value, because the pointer from getenv may no longer be valid after setenv. Later
    // oldConfig serves only to tell whether the variable was set at all.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    g_reload_user_special_dirs_cache();  // an earlier test may have asked for the folders
    // Keeps the path of each missing-folder message instead of showing it, so that the test can
    // check both the path and that it came once.
    struct Messages : Panes {
        void ShowNoSuchFolder(const std::wstring& path) override { shown.push_back(path); }
        std::vector<std::wstring> shown;
    } panes;
    CDataManager data;
    Frame frame(&data);
    List list;
    int window = 0;
    {
        // The id list is made while the folder still exists, and the folder is removed only after
        // the list has been stored as the default. Start then finds a default that names a folder
        // no longer there.
        LPITEMIDLIST missing = GetItemIdListFromPath(gone.path.wstring().c_str());
        ASSERT_NE(missing, nullptr);
        frame.options.GetBrowserOptions().Lock()->SetDefaultFolderPIDL(missing);
        FreeItemIdList(missing);
    }
    fs::remove_all(gone.path);
    {
        CViewFilter filter;
        filter.Init(&frame, &list, &window, &panes);
        // Taken before Start, since Start itself begins the listing; a count taken later could
        // already include the end that WaitPast looks for.
        const int before = Finished::Get().Count();
        EXPECT_EQ(filter.Start({}, true), 1);
        EXPECT_EQ(panes.shown, std::vector<std::wstring>{gone.path.wstring()});
        ASSERT_EQ(filter.GetFolderCount(), 1);
        CDirRefTable folders;
        filter.GetFolders(folders, true);
        EXPECT_EQ(folders.GetAt(0)->GetPath(), pictures.path.wstring());
        // The option hands out an id list that the test has to free, as it does below.
        LPITEMIDLIST now = nullptr;
        frame.options.GetBrowserOptions().Lock()->GetDefaultFolderPIDL(&now);
        EXPECT_EQ(GetFileSystemPath(now), pictures.path.wstring()) << "the new default";
        FreeItemIdList(now);
        ASSERT_TRUE(Finished::Get().WaitPast(before));
        CDirRefTable listed;
        filter.GetListedItems(listed);
        // The two files made in the pictures folder show that the fallback folder was really
        // listed and not only selected.
        EXPECT_EQ(listed.GetCount(), 2);
        // The filter is destroyed at the end of this block, so browse jobs that may still use it
        // have to end first.
        frame.manager.CancelAllAndWait();
    }
    // An unset variable and an empty one are different states, so the variable is removed again if
    // it was not there before. GLib's cached folders are then reloaded, or later tests in the
    // process would still get this test's pictures folder.
    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    g_reload_user_special_dirs_cache();
}

// The stop update ends the busy state and marks the work as stale; other kinds change nothing.
TEST(ViewFilter, UpdateHandlesItsKindsOnly) {
    Fixture f;
    TempFolder folder(2);
    f.filter.BrowseFolders(f.Table({f.Folder(folder.path)}), 0, 0);
    // The checks hold whether or not the browse has already finished: after the stop the filter is
    // idle and its cancel flag reads 1.
    UpdateType stop(kUpdateListFilterReset);
    f.filter.Update(&f.frame, &stop);
    EXPECT_EQ(f.filter.IsBusy(), 0);
    EXPECT_EQ(f.filter.GetCancelFlag()->load(), 1);
    UpdateType other(kUpdateKind37);
    const int32_t mode = f.filter.GetMode();
    f.filter.Update(&f.frame, &other);
    EXPECT_EQ(f.filter.GetMode(), mode);

    // Sent as an update, the search must do what a direct call does: switch the mode and add one
    // history step. It starts from the stopped state above, so the flag reading 0 afterwards shows
    // that the search replaced or reset it.
    SimpleSearchUT search(L"p0", 0);
    const int history = f.filter.BackStack().GetCount();
    f.filter.Update(&f.frame, &search);
    EXPECT_EQ(f.filter.GetMode(), kModeSearch);
    EXPECT_EQ(f.filter.GetCatalogFilter(), 1);
    EXPECT_EQ(f.filter.BackStack().GetCount(), history + 1);
    EXPECT_EQ(f.filter.GetCancelFlag()->load(), 0);  // a search starts fresh work
}

// A real folder through the browse-and-scan manager: the listing lands in the group table
// through the filter's hooks.
TEST(ViewFilter, BrowseFoldersFillsTheGroupTable) {
    Fixture f;
    TempFolder folder(3);
    const int before = Finished::Get().Count();
    // (Busy is not asked here: the browse thread may have listed three files and cleared it
    // before the call returns.)
    f.filter.BrowseFolders(f.Table({f.Folder(folder.path)}), 0, 0);
    // The listing arrives on another thread, so the table and the busy state are read only after a
    // browse has finished since the count above.
    ASSERT_TRUE(Finished::Get().WaitPast(before));
    CDirRefTable listed;
    f.filter.GetListedItems(listed);
    EXPECT_EQ(Names(listed), (std::vector<std::wstring>{L"p0.jpg", L"p1.jpg", L"p2.jpg"}));
    EXPECT_EQ(f.filter.IsBusy(), 0);
    EXPECT_EQ(f.filter.IsSingleContainer(), 1);
    EXPECT_TRUE(f.filter.IsSingleFolderMode());
}

// What the file list's controller reads: the shown folder (also under another name of it), the
// folder listing in the options' sort order (reversed too), and the list refreshed when the
// filter regroups on its own.
TEST(ViewFilter, TheFileListSideOfAFolderListing) {
    Fixture f;
    TempFolder folder(0);
    // The names tell two orders apart: compared as plain text b10 comes before b9, compared by
    // number b9 comes first.
    for (const char* name : {"b10.jpg", "a.jpg", "b9.jpg"}) std::ofstream(folder.path / name) << "x";
    fs::create_directories(folder.path / "sub");
    // The link lies beside the folder, not in it, so it does not show up in the listing. The test
    // removes it itself at the end.
    const fs::path link = folder.path.string() + "-link";
    fs::create_directory_symlink(folder.path, link);
    // Calls go through the interface the file list uses, so the test covers what that side can
    // reach.
    IFileListViewFilter& seam = f.filter;
    EXPECT_FALSE(seam.IsFolderShown(f.Folder(folder.path))) << "nothing listed yet";
    const int before = Finished::Get().Count();
    f.filter.BrowseFolders(f.Table({f.Folder(folder.path)}), 0, 0);
    ASSERT_TRUE(Finished::Get().WaitPast(before));
    EXPECT_TRUE(seam.IsFolderShown(f.Folder(folder.path)));
    EXPECT_TRUE(seam.IsFolderShown(f.Folder(link))) << "the same folder by another name";
    EXPECT_FALSE(seam.IsFolderShown(f.Folder(folder.path / "sub")));
    CDirRefTable sources;
    seam.GetSourceFolders(sources);
    ASSERT_EQ(sources.GetCount(), 1);
    EXPECT_EQ(sources.GetAt(0)->GetPath(), folder.path.wstring());

    // Reads the names from a copy of the group table in table order and, unlike Names, does not
    // sort them, since the order is what is being checked.
    auto order = [&] {
        CGroupTable copy;
        seam.CopyGroupTable(copy);
        CDirRefTable items;
        copy.GetAllItems(items);
        std::vector<std::wstring> names;
        for (int32_t i = 0; i < items.GetCount(); ++i) names.push_back(items.GetAt(i)->GetName());
        return names;
    };
    f.filter.SortFolderListing();
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"sub", L"a.jpg", L"b9.jpg", L"b10.jpg"}))
        << "folders first, numbers in names as people read them";
    f.frame.options.GetFileListOptions().Lock()->m_sortReverse = 1;
    f.filter.SortFolderListing();
    // Reversed, the files run b10, b9, a. Only the last name is checked, which leaves open where
    // the subfolder stands.
    EXPECT_EQ(order().back(), L"a.jpg");

    int refreshes = 0;
    seam.SetRefreshHandler([&] { ++refreshes; });
    DirEntriesChangedUT changed;
    changed.kind = kUpdateDirEntriesChanged;
    // The entry is built from find data alone; no such file is created. The update only has to
    // name a hidden entry for the filter to regroup.
    changed.entries = f.Table({DirEntryRefCountPtr(new CDirEntry((folder.path / ".hidden").wstring(), FindData{L".hidden"}))});
    f.filter.Update(nullptr, &changed);
    EXPECT_EQ(refreshes, 1) << "a hidden file changed: the filter regrouped";
    // An empty handler disconnects the list: the same update is sent again and the count stays at
    // 1.
    seam.SetRefreshHandler({});
    f.filter.Update(nullptr, &changed);
    EXPECT_EQ(refreshes, 1);
    fs::remove(link);
}

// The snapshot gives back what it took and is empty afterwards; the combined bit moves the old
// word into the previous mode word.
TEST(ViewFilterSnapshot, CaptureRestoreAndModeWords) {
    Fixture f;
    TempFolder a(0);
    const std::vector<CCategory> categories{Category(5), Category(6)};
    const std::vector<int32_t> ratings{4, 2};
    // Set before the browses so that they keep the combined word, and so that a folder and two
    // categories are selected together for the snapshot to take.
    f.filter.SetModeFlags(kModeCombined, true);
    f.filter.BrowseFolders(f.Table({f.Folder(a.path)}), 0, 0);
    f.filter.BrowseCategories(&categories, kBrowseRatings, nullptr, &ratings, 0);
    const int32_t mode = f.filter.GetMode(), previous = f.filter.GetPreviousMode();

    CViewFilterSnapshot snapshot;
    snapshot.Capture(f.filter);
    EXPECT_TRUE(snapshot.IsValid());
    // Changes the mode and empties both selections after the capture, so that the values found
    // later must come from Restore.
    f.filter.SetModeFlags(kModeCombined, false);
    f.filter.RemoveCategories(categories, {});
    f.filter.RemoveDeletedFolders(f.Table({f.Folder(a.path)}));
    snapshot.Restore(f.filter);
    EXPECT_EQ(f.filter.GetMode(), mode);
    EXPECT_EQ(f.filter.GetPreviousMode(), previous);
    EXPECT_EQ(f.filter.GetFolderCount(), 1);
    std::vector<CCategory> back;
    f.filter.GetCategories(back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].GetID(), 6);
    EXPECT_EQ(f.filter.GetRatings(), ratings);
    EXPECT_EQ(f.filter.GetBrowsingType(), kBrowseRatings);
    // Restore uses the snapshot up: it is no longer valid, and its word, folders and categories
    // are empty, so it can be restored only once.
    EXPECT_FALSE(snapshot.IsValid());
    EXPECT_EQ(snapshot.GetModeWord(), 0);
    EXPECT_EQ(snapshot.GetFolders().GetCount(), 0);
    EXPECT_TRUE(snapshot.GetCategories().empty());

    struct Case {
        int32_t from, to, previous;
    };
    // Going from 1 to 17 sets bit 16 and makes 1 the previous word; going from 17 to 2 clears it
    // and makes 17 the previous word. From 1 to 2 the bit does not change, so the previous word
    // must stay as it was, which 99 in the last field stands for.
    for (const Case& c : {Case{1, 17, 1}, Case{17, 2, 17}, Case{1, 2, 99}}) {
        CViewFilterSnapshot s;
        s.SetModeWord(99);  // no combined bit: the previous word stays 0
        s.SetModeWord(c.from);
        const int32_t kept = s.GetPreviousModeWord();
        s.SetModeWord(c.to);
        EXPECT_EQ(s.GetModeWord(), c.to);
        EXPECT_EQ(s.GetPreviousModeWord(), c.previous == 99 ? kept : c.previous) << c.from << "->" << c.to;
    }
}

// The cancel flag and the worker count are read by workers while the user-interface thread
// changes the selection; under ThreadSanitizer this shows any unguarded access.
TEST(ViewFilter, WorkersReadTheCancelFlagWhileTheSelectionChanges) {
    Fixture f;
    TempFolder a(2), b(2);
    const CDirRefTable one = f.Table({f.Folder(a.path)}), other = f.Table({f.Folder(b.path)});
    // Holds a share of the flag's block, and the worker captures its own copy, so the flag stays
    // valid for the worker whatever the filter does with its own pointer.
    SharedBlockPtr<std::atomic<int32_t>> cancel = f.filter.GetCancelFlag();
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    // Raised before the thread starts and lowered by the worker as its last act. The count is
    // therefore at least 1 throughout the loop, and one pass is enough to make seen positive even
    // if the flag is never read as set.
    ++f.filter.WorkerCount();
    std::thread worker([&, cancel] {
        while (!stop.load()) {
            seen += cancel->load(std::memory_order_acquire);
            seen += f.filter.WorkerCount().Get();
        }
        --f.filter.WorkerCount();
    });
    for (int i = 0; i < 200; ++i) {
        // Alternates between the two folders, so every browse really changes the selection, and
        // the search after it changes the mode as well.
        f.filter.BrowseFolders(i % 2 ? one : other, 0, 0);
        f.filter.SearchFromText(L"x", 0);
    }
    stop = true;
    // The worker uses the filter by reference, so it must have ended before the fixture goes. Only
    // after the join is it certain that the count is back at 0 and the zero event set.
    worker.join();
    EXPECT_TRUE(f.filter.WorkerCount().GetZeroEvent().IsSet());
    EXPECT_GT(seen.load(), 0);
}

// A category's items are matched as the category tree's options say (selective browsing's
// category entries select by it).
TEST(ViewFilter, TheCategoryMatchModeFollowsTheCategoryOptions) {
    Fixture f;
    // Matching all adds 4 and including subcategories adds 2, so both together give 6 and neither
    // gives 0. One filter serves all four rows, which shows that the mode follows the options as
    // they are at the time of the call.
    for (const auto& [matchAll, subCategories, mode] : {std::tuple{0, 0, 0}, {1, 0, 4}, {0, 1, 2}, {1, 1, 6}}) {
        auto tree = f.frame.options.GetCategoryTreeOptions();
        tree.Lock()->m_matchAll = matchAll;
        tree.Lock()->m_includeSubCategories = subCategories;
        EXPECT_EQ(f.filter.GetCategoryMatchMode(), mode) << matchAll << subCategories;
    }
    auto tree = f.frame.options.GetCategoryTreeOptions();
    tree.Lock()->m_matchAll = 0;
    tree.Lock()->m_includeSubCategories = 0;
}

}  // namespace
}  // namespace ViewFilterTest_cpp
