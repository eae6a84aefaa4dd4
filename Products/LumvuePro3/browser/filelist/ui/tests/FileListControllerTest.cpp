// The manage-mode list controller against a fake grouped list, a fake view filter and a frame
// that records what it is told.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unordered_set>
#include <thread>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/ScanVisibleRanges.h"
#include "FakeAdvancedList.h"
#include "Foundation/ThreadLib.h"
#include "ImageLib/DIBManager.h"
#include "Browser/BrowserUpdates.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace FileListControllerTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        ThreadLib::Init(0);
        InitDIBManager();
        char tmpl[] = "/tmp/lumvue-flcontroller-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(dir);
    }
    fs::path dir;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// The view filter: a table the test fills, its source folders and its own lock.
class FakeFilter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override {
        std::lock_guard guard(lock);
        target.CopyFrom(&table);
    }
    bool IsFolderShown(const DirEntryRefCountPtr& folder) override {
        std::lock_guard guard(lock);
        for (int i = 0; i < folders.GetCount(); ++i)
            if (IsSameFileItem(folders.GetAt(i), folder)) return true;
        return false;
    }
    void GetSourceFolders(CDirRefTable& out) override {
        std::lock_guard guard(lock);
        for (int i = 0; i < folders.GetCount(); ++i) out.Add(folders.GetAt(i));
    }
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t tag, BOOL reverse) override {
        sorts.emplace_back(tag, reverse);
        return true;
    }
    void SetRefreshHandler(std::function<void()> handler) override { refresh = std::move(handler); }

    // An ungrouped listing of `items`.
    void List(const CDirRefTable& items) {
        std::lock_guard guard(lock);
        table.RemoveAll();
        table.AddItemsAsBlock(items);
    }
    void Remove(const CDirRefTable& items) {
        std::lock_guard guard(lock);
        table.RemoveItems(items);
    }

    std::recursive_mutex lock;
    CGroupTable table;
    CDirRefTable folders;
    std::vector<std::pair<int32_t, BOOL>> sorts;
    std::function<void()> refresh;
};

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueTest\\Controller" + std::to_wstring(++s_frames)), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    void OnSelectionChanged(const CDirRefTable& selection) override { selections.push_back(selection.GetCount()); }

    static inline int s_frames = 0;
    COptions options;
    CImageCache cache;
    std::vector<int> selections;
};

// Counts the faders it would start.
class Controller : public CFileListController {
public:
    Controller(Frame& frame, FakeFilter& filter) : CFileListController(&frame, nullptr, &filter) {}
    int faders = 0;

protected:
    std::unique_ptr<CWindowFader> MakeFader() override {
        ++faders;
        return {};
    }
};

DirEntryRefCountPtr MakeItem(const std::wstring& path, bool folder = false) {
    FindData data;
    data.name = fs::path(path).filename().wstring();
    if (folder) data.attributes = kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(path, data));
}

CDirRefTable MakeItems(int count, const std::wstring& folder = L"/photos") {
    CDirRefTable items;
    for (int i = 0; i < count; ++i) items.Add(MakeItem(folder + L"/p" + std::to_wstring(100 + i) + L".jpg"));
    return items;
}

CDirRefTable Table(std::initializer_list<DirEntryRefCountPtr> items) {
    CDirRefTable table;
    for (const auto& item : items) table.Add(item);
    return table;
}

struct Fixture {
    Fixture() : controller(frame, filter) { controller.SetListWindow(&list, nullptr, false); }
    ~Fixture() { controller.SetListWindow(nullptr, nullptr, false); }

    void Show(const CDirRefTable& items) {
        filter.List(items);
        controller.ShowListing();
    }
    void Select(std::initializer_list<int> rows, int focus) {
        for (int row : rows) list.selected.insert(row);
        list.focused = focus;
    }

    Frame frame;
    FakeFilter filter;
    FakeList list;
    Controller controller;
};

TEST(FileListControllerTest, AnEmptyListingShowsTheMessageOfItsRatingView) {
    struct Case {
        int rating;
        std::array<int, 3> message;  // string id, argument, icon flag
    } cases[] = {{0, {208, 1397, 1}},  {1, {208, 2115, 1}}, {2, {208, 2116, 1}}, {3, {208, 2117, 1}},
                 {4, {208, 2118, 1}},  {5, {208, 2119, 1}}, {6, {208, 211, 1}},  {7, {208, 155, 1}},
                 {8, {208, 210, 1}},   {9, {208, 1399, 1}}, {10, {212, 42, 1}},  {11, {1319, -1, 0}},
                 {-1, {1319, -1, 0}}};
    for (const Case& c : cases) {
        Fixture f;
        {
            auto lock = f.frame.options.GetFileListOptions().Lock();
            lock->m_viewByRating = c.rating;
            lock->m_viewByCategoryID = 42;
        }
        f.controller.ShowListingFinished(false, false, {}, {});
        EXPECT_EQ(f.list.message, c.message) << c.rating;
        EXPECT_EQ(f.controller.GetEmptyText(), c.message[0]) << c.rating;
    }
}

TEST(FileListControllerTest, AnItemInTwoGroupsIsSelectedInBothRowsAndFocusedOnTheLowest) {
    Fixture f;
    const DirEntryRefCountPtr folder = MakeItem(L"/photos/sub", true), a = MakeItem(L"/photos/a.jpg"),
                              b = MakeItem(L"/photos/b.jpg");
    {
        std::lock_guard guard(f.filter.lock);
        f.filter.table.SetField(CDirEntry::kNameField);
        // Folders and files without a value fall into two groups; `a` is put into the first too.
        f.filter.table.AddItemsWithoutValues(Table({folder, a, b}));
        f.filter.table.InsertItem(0, 1, a);
        ASSERT_EQ(f.filter.table.GetGroupCount(), 2);
    }
    f.controller.ShowListing();
    std::vector<int32_t> rows;
    ASSERT_TRUE(f.controller.GetRowsOfItem(a->GetUniqueID(), rows));
    ASSERT_EQ(rows.size(), 2u);

    SavedSelection memory;
    memory.ids = {a->GetUniqueID()};
    memory.focus = a->GetUniqueID();
    memory.valid = true;
    f.controller.SetPendingSelection(memory);
    f.controller.RestoreSelection(-1, true);
    EXPECT_EQ(f.list.Selected(), (std::set<int>{rows[0], rows[1]}));
    EXPECT_EQ(f.list.focused, std::min(rows[0], rows[1]));
    EXPECT_FALSE(f.controller.GetCurrentSelectionMemory().valid);  // applied once, then cleared

    // The selection counts the item once.
    CDirRefTable selection;
    EXPECT_EQ(f.controller.GetSelection(selection), 1);
    EXPECT_EQ(f.controller.GetSelectionKind(), CFileListController::kOneItem);

    // Rows: header, the folder, `a`; header, `a`, `b`.
    ASSERT_EQ(rows, (std::vector<int32_t>{2, 4}));

    // With the focus on a group header no focus ID is stored: the first selected item's is.
    f.list.selected = {1, 5};
    f.list.focused = 3;
    SavedSelection saved;
    f.controller.SaveSelection(&saved);
    EXPECT_TRUE(saved.valid);
    EXPECT_EQ(saved.focus, folder->GetUniqueID());
    EXPECT_EQ(saved.ids, (std::unordered_set<int32_t>{folder->GetUniqueID(), b->GetUniqueID()}));
}

TEST(FileListControllerTest, AHiddenListStartsNoFader) {
    for (bool shown : {false, true}) {
        Fixture f;
        f.list.shown = shown;
        f.Show(MakeItems(3));
        EXPECT_EQ(f.controller.faders, shown ? 1 : 0);
        // A listing that waits for a pending selection starts none either.
        SavedSelection pending;
        pending.valid = true;
        f.controller.SetPendingSelection(pending);
        f.controller.ShowListingFinished(false, false, {}, {});
        EXPECT_EQ(f.controller.faders, shown ? 1 : 0);
    }
}

TEST(FileListControllerTest, SortingAndViewStyles) {
    Fixture f;
    {
        auto lock = f.frame.options.GetFileListOptions().Lock();
        ColumnInfoTable columns;
        for (int32_t tag : {4, 9, 10}) columns.Add(new ColumnInfo{tag, 1, -1});
        lock->SetColumns(columns);
    }
    auto reverse = [&] { return f.frame.options.GetFileListOptions().Lock()->m_sortReverse; };
    f.controller.SortByColumn(1);
    int column = -1;
    ASSERT_TRUE(f.controller.GetSortColumn(&column));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(reverse(), 0);
    f.controller.SortByColumn(1);  // the same column: only the direction flips
    EXPECT_EQ(reverse(), 1);
    f.controller.SortByColumn(1);
    EXPECT_EQ(reverse(), 0);
    f.controller.SortByColumn(1);
    f.controller.SortByColumn(2);  // another column: forwards again
    ASSERT_TRUE(f.controller.GetSortColumn(&column));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(reverse(), 0);
    EXPECT_FALSE(f.filter.sorts.empty());

    for (int style = 0; style <= 5; ++style) {
        const int before = f.list.columnUpdates;
        f.controller.SetViewStyle(style, false);
        EXPECT_EQ(f.controller.GetViewStyle(), style);
        EXPECT_EQ(f.list.columnUpdates - before, style == 1 || style == 5 ? 1 : 0) << style;
    }
}

TEST(FileListControllerTest, ASelectionChangeSumsItsSizesAndTellsTheFrame) {
    Fixture f;
    CDirRefTable items;
    for (uint64_t size : {1000u, 20000u, 300000u}) {
        FindData data;
        data.name = L"s" + std::to_wstring(size) + L".jpg";
        data.size = size;
        items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
    }
    f.Show(items);
    f.controller.ResetSizes();
    EXPECT_EQ(f.controller.GetListingSize(), 321000u);
    f.Select({0, 2}, 2);
    f.controller.OnSelectionChanged();
    EXPECT_EQ(f.controller.GetSelectionSize(), 301000u);
    EXPECT_EQ(f.frame.selections, std::vector<int>{2});
    EXPECT_EQ(f.controller.GetSelectionProperties().GetItemCount(), 2);
    EXPECT_EQ(f.controller.GetFocusedItem(), items.GetAt(2));
    EXPECT_TRUE(f.controller.IsFocusOnLastRow());
    EXPECT_EQ(f.controller.GetSelectionKind(), CFileListController::kSeveralItems);
    f.controller.ResetSizes();
    EXPECT_EQ(f.controller.GetSelectionSize(), 0u);
}

TEST(FileListControllerTest, ItemsAddedToAFolderNotShownChangeNothing) {
    Fixture f;
    const CDirRefTable items = MakeItems(4);
    f.filter.folders.Add(MakeItem(L"/photos", true));
    f.Show(items);
    f.Select({1, 2}, 2);
    const int builds = f.list.builds;

    DirEntriesAddedUT added;
    added.kind = kUpdateDirEntriesAdded;
    added.folder = MakeItem(L"/elsewhere", true);
    added.entries = MakeItems(2, L"/elsewhere");
    added.flag = 1;
    EXPECT_EQ(f.controller.Update(nullptr, &added), 1);
    EXPECT_EQ(f.list.builds, builds);
    EXPECT_EQ(f.list.Selected(), (std::set<int>{1, 2}));

    // Into the shown folder without the select flag: the selection and the focus stay.
    const CDirRefTable more = MakeItems(2, L"/photos/more");
    CDirRefTable all = items;
    all.Add(MakeItem(L"/photos/zzz.jpg"));
    f.filter.List(all);
    added.folder = f.filter.folders.GetAt(0);
    added.entries = Table({all.GetAt(4)});
    added.flag = 0;
    EXPECT_EQ(f.controller.Update(nullptr, &added), 1);
    EXPECT_EQ(f.list.builds, builds + 1);
    EXPECT_EQ(f.list.Selected(), (std::set<int>{1, 2}));
    EXPECT_EQ(f.list.focused, 2);

    // With the select flag the new items are selected, the first focused.
    CDirRefTable newer = Table({MakeItem(L"/photos/n1.jpg"), MakeItem(L"/photos/n2.jpg")});
    for (int i = 0; i < newer.GetCount(); ++i) all.Add(newer.GetAt(i));
    f.filter.List(all);
    added.entries = newer;
    added.flag = 1;
    EXPECT_EQ(f.controller.Update(nullptr, &added), 1);
    EXPECT_EQ(f.list.Selected(), (std::set<int>{5, 6}));
    EXPECT_EQ(f.list.focused, 5);
}

TEST(FileListControllerTest, RemovingItemsMovesTheFocusToTheNearestRemainingRow) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        int focus;
        std::vector<int> removed;
        int focusAfter;              // row after the removal
        std::set<int> selectedAfter;  // rows after the removal
    } cases[] = {
        {"focused item removed: the next row below", {2, 4}, 2, {2}, 2, {3}},
        {"the last rows removed: the nearest above", {4, 5}, 5, {4, 5}, 3, {3}},
        {"focus kept on a surviving item", {1, 3}, 3, {1}, 2, {2}},
    };
    for (const Case& c : cases) {
        Fixture f;
        const CDirRefTable items = MakeItems(6);
        f.Show(items);
        for (int row : c.selected) f.list.selected.insert(row);
        f.list.focused = c.focus;
        CDirRefTable removed;
        for (int row : c.removed) removed.Add(items.GetAt(row));
        f.filter.Remove(removed);
        DirEntriesDeletedUT deleted;
        deleted.kind = kUpdateDirEntriesDeleted;
        deleted.entries = removed;
        EXPECT_EQ(f.controller.Update(nullptr, &deleted), 1) << c.name;
        EXPECT_EQ(f.list.focused, c.focusAfter) << c.name;
        EXPECT_EQ(f.list.Selected(), c.selectedAfter) << c.name;
    }
}

TEST(FileListControllerTest, RemovingWithoutSelectionOrUnlistedItems) {
    Fixture f;
    const CDirRefTable items = MakeItems(4);
    f.Show(items);
    int builds = f.list.builds;

    // Nothing selected: the list is refreshed and nothing gets selected.
    f.list.selected.clear();
    f.filter.Remove(Table({items.GetAt(1)}));
    DirEntriesDeletedUT deleted;
    deleted.kind = kUpdateDirEntriesDeleted;
    deleted.entries = Table({items.GetAt(1)});
    EXPECT_EQ(f.controller.Update(nullptr, &deleted), 1);
    EXPECT_EQ(f.list.builds, builds + 1);
    EXPECT_TRUE(f.list.Selected().empty());
    EXPECT_EQ(f.list.rows.size(), 3u);

    // Items not listed: 0, and the list stays as it was.
    builds = f.list.builds;
    f.list.selected = {0, 2};
    deleted.entries = MakeItems(2, L"/other");
    EXPECT_EQ(f.controller.Update(nullptr, &deleted), 0);
    EXPECT_EQ(f.list.builds, builds);
    EXPECT_EQ(f.list.Selected(), (std::set<int>{0, 2}));

    // A swap of an item that is not listed does nothing; of a listed one, its rows are redrawn.
    DirEntrySwappedUT swapped;
    swapped.oldEntry = MakeItem(L"/other/x.jpg");
    swapped.newEntry = MakeItem(L"/other/y.jpg");
    f.list.redrawn.clear();
    EXPECT_EQ(f.controller.Update(nullptr, &swapped), 1);
    EXPECT_TRUE(f.list.redrawn.empty());
    std::vector<int32_t> rows;
    EXPECT_FALSE(f.controller.GetRowsOfItem(swapped.newEntry->GetUniqueID(), rows));
    swapped.oldEntry = items.GetAt(0);
    EXPECT_EQ(f.controller.Update(nullptr, &swapped), 1);
    EXPECT_TRUE(f.controller.GetRowsOfItem(swapped.newEntry->GetUniqueID(), rows));
    EXPECT_EQ(f.list.redrawn, std::vector<int>{0});
    EXPECT_EQ(f.list.builds, builds);

    // Null and unknown updates are not handled.
    EXPECT_EQ(f.controller.Update(nullptr, nullptr), 0);
    UpdateType unknown(kUpdateTreeNodeAdded);
    EXPECT_EQ(f.controller.Update(nullptr, &unknown), 0);
}

TEST(FileListControllerTest, SearchResultsAccumulateAndACompleteResultAloneReplacesTheListing) {
    // The tables outlive their updates, as the sender's do.
    std::vector<std::unique_ptr<CDirRefTable>> tables;
    auto results = [&](int kind, const CDirRefTable& items) {
        tables.push_back(std::make_unique<CDirRefTable>(items));
        return SearchResultsUT(kind, tables.back().get());
    };
    Fixture f;
    f.Show(MakeItems(5, L"/old"));
    UpdateType start(kUpdateSearch);
    EXPECT_EQ(f.controller.Update(nullptr, &start), 0);
    EXPECT_TRUE(f.list.busy);
    auto first = results(kUpdateSearchResults, MakeItems(2, L"/a"));
    auto second = results(kUpdateSearchResults, MakeItems(3, L"/b"));
    f.controller.Update(nullptr, &first);
    EXPECT_FALSE(f.list.busy);
    EXPECT_TRUE(f.controller.IsSearchInProgress());
    f.controller.Update(nullptr, &second);
    EXPECT_EQ(f.list.rows.size(), 5u);
    auto complete = results(kUpdateSearchFinished, MakeItems(1, L"/c"));
    f.controller.Update(nullptr, &complete);
    EXPECT_EQ(f.list.rows.size(), 6u);  // appended to the batches
    EXPECT_FALSE(f.controller.IsSearchInProgress());
    int column = -1;
    EXPECT_FALSE(f.controller.GetSortColumn(&column));  // a result is not sorted by a column

    // A search that was stopped keeps the flag: its next batch is appended without clearing.
    f.controller.Update(nullptr, &start);
    f.controller.Update(nullptr, &first);
    UpdateType stopped(kUpdateListFilterReset);
    f.controller.Update(nullptr, &stopped);
    EXPECT_TRUE(f.controller.IsSearchInProgress());

    Fixture g;
    g.Show(MakeItems(5, L"/old"));
    auto alone = results(kUpdateSearchFinished, MakeItems(2, L"/c"));
    g.controller.Update(nullptr, &alone);
    EXPECT_EQ(g.list.rows.size(), 2u);  // the listing replaced
    EXPECT_EQ(g.controller.GetListingSize(), 0u);
}

TEST(FileListControllerTest, OptionChangesDropCachedImagesOrOnlyRepaint) {
    Fixture f;
    const CDirRefTable items = MakeItems(3);
    f.Show(items);
    auto fill = [&] {
        for (int i = 0; i < items.GetCount(); ++i) {
            CDIBPtr image = GetDIBManager()->CreateDIB(8, 8, 24);
            f.frame.cache.Store(items.GetAt(i), image, true, false);
        }
        return f.frame.cache.GetCount();
    };
    ASSERT_EQ(fill(), 3);
    OptionsUpdatedUT colours(0x200, &f.frame.options, nullptr);
    int invalidated = f.list.invalidated;
    EXPECT_EQ(f.controller.Update(nullptr, &colours), 1);
    EXPECT_EQ(f.list.invalidated, invalidated + 1);
    EXPECT_EQ(f.list.optionsChanged, 0);
    EXPECT_EQ(f.frame.cache.GetCount(), 3);

    OptionsUpdatedUT look(0x400, &f.frame.options, nullptr);
    EXPECT_EQ(f.controller.Update(nullptr, &look), 1);
    EXPECT_EQ(f.list.optionsChanged, 1);
    EXPECT_EQ(f.frame.cache.GetCount(), 3);

    OptionsUpdatedUT thumbnails(0x80000 | 0x40 | 0x8, &f.frame.options, nullptr);
    EXPECT_EQ(f.controller.Update(nullptr, &thumbnails), 1);
    EXPECT_EQ(f.list.optionsChanged, 2);
    EXPECT_EQ(f.frame.cache.GetCount(), 0);
}

// The painter's questions by (group, position): a cached picture is answered, a miss is never
// loaded while painting (the loader stays untouched; the fetcher makes the picture).
TEST(FileListControllerTest, PaintingAnswersFromTheCacheOnlyAndNeverLoads) {
    Fixture f;
    int loads = 0;
    f.frame.cache.SetLoader([&](const DirEntryRefCountPtr&, int32_t, int32_t) {
        ++loads;
        return GetDIBManager()->CreateDIB(8, 8, 24);
    });
    const CDirRefTable items = MakeItems(2);
    f.Show(items);
    const CDIBPtr cached = GetDIBManager()->CreateDIB(8, 8, 24);
    ASSERT_TRUE(f.frame.cache.Store(items.GetAt(0), cached, true, false));

    EXPECT_EQ(f.controller.GetThumbnailImage(0, 0).Get(), cached.Get());
    EXPECT_EQ(f.controller.GetThumbnailImageLarge(0, 0).Get(), cached.Get());
    EXPECT_TRUE(f.controller.GetThumbnailImage(0, 1).IsNull());
    EXPECT_TRUE(f.controller.CFileListControllerBase::GetThumbnail(1, 0).IsNull());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(f.frame.cache.GetCount(), 1);

    // Outside the table: nothing, and no item asked.
    EXPECT_TRUE(f.controller.GetThumbnailImage(3, 0).IsNull());
    EXPECT_TRUE(f.controller.GetThumbnailImageLarge(3, 0).IsNull());
    EXPECT_EQ(f.controller.GetItemIconIndex(0, 7), -1);
    const SIZE none = f.controller.GetItemDimensions(0, 7);
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
    std::wstring text;
    EXPECT_EQ(f.controller.GetThumbsLineText(0, 7, 0, text), 0);
    EXPECT_EQ(f.controller.GetItemIconIndex(0, 1), items.GetAt(1)->GetIconIndex(false));
}

// Kinds 13, 14 and 15 notified from two workers while the user-interface loop handles them:
// the workers only queue copies; everything else runs here. Under ThreadSanitizer this is also
// the lock-order check of the controller lock against the view filter's and the tables' locks.
TEST(FileListControllerTest, UpdatesFromWorkersAreHandledOnTheUserInterfaceThread) {
    Fixture f;
    const DirEntryRefCountPtr folder = MakeItem(L"/photos", true);
    f.filter.folders.Add(folder);
    const CDirRefTable items = MakeItems(40);
    f.Show(items);
    Frame& subject = f.frame;
    subject.AddObserver(&f.controller);
    std::atomic<int> running{2};
    auto worker = [&](int seed) {
        for (int round = 0; round < 30; ++round) {
            const DirEntryRefCountPtr item = items.GetAt((seed * 7 + round) % items.GetCount());
            DirEntriesAddedUT added;
            added.kind = kUpdateDirEntriesAdded;
            added.folder = folder;
            added.entries = Table({item});
            subject.NotifyObservers(&added);
            DirEntriesChangedUT changed;
            changed.kind = kUpdateDirEntriesChanged;
            changed.entries = Table({item});
            subject.NotifyObservers(&changed);
            DirEntriesDeletedUT deleted;
            deleted.kind = kUpdateDirEntriesDeleted;
            deleted.entries = Table({item});
            f.filter.Remove(deleted.entries);  // the listing changes on the worker too
            subject.NotifyObservers(&deleted);
            // The locked reader of the groups, as the frame's browse completion calls it: the
            // controller lock, then the table's, while the loop takes the filter's and the tables'.
            CDirRefTable listed;
            f.controller.GetItemsLocked(listed, true, round % 2 == 0);
        }
        --running;
    };
    std::thread a(worker, 1), b(worker, 2);
    f.list.selected = {1, 3};
    f.list.focused = 3;
    while (running.load() > 0) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    a.join();
    b.join();
    wxTheApp->ProcessPendingEvents();
    subject.RemoveObserver(&f.controller);
    // The listing the workers left is what the list shows.
    CGroupTable left;
    f.filter.CopyGroupTable(left);
    EXPECT_EQ(int(f.list.rows.size()), left.GetTotalItemCount(true));
}

// The fetcher takes the list's ranges while the controller goes: the list window must outlive it.
TEST(FileListControllerTest, TheFetcherEndsBeforeTheListGoes) {
    Frame frame;
    FakeFilter filter;
    auto controller = std::make_unique<Controller>(frame, filter);
    auto* list = new FakeList;
    std::atomic<bool> inside{false};
    list->onTake = [&] {
        inside.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        list->ranges.push_back(Range_Tag{0, 1});  // reads and writes the list while the controller goes
    };
    list->rangesChanged = true;
    controller->SetListWindow(list, nullptr, true);
    filter.List(MakeItems(3));
    controller->ShowListing();
    controller->PostThumbnailRange(0, 2, 4, 3);
    for (int i = 0; i < 500 && !inside.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(inside.load());
    controller.reset();  // joins the fetcher, then deletes the list
}

// The list's page is walked by the fetcher when a cell painted before its picture was made asks
// for the page again: the ask reaches the fetcher as the list's own parts, repeated even though
// the fetcher took those parts last, never as a range request that ends their walk and walks
// nothing. The fetcher's thread is stopped, so the test takes the requests in its place.
TEST(FileListControllerTest, APageAskedForAgainIsWalkedAgainAsTheListsOwnParts) {
    Fixture f;
    f.Show(MakeItems(40));
    ThumbnailFetcher* fetcher = f.controller.GetFetcher();
    ASSERT_NE(fetcher, nullptr);
    ASSERT_TRUE(f.controller.StopThumbnailThread(2000));
    ThumbRequestQueue& queue = fetcher->Queue();
    ThumbRequest taken;
    int32_t direction = 0;
    while (queue.IsPending()) queue.Wait(taken, direction);

    const std::vector<IntTriple_tag> page{{0, 8, 19}};
    f.controller.SetVisibleRanges(page, 12);
    ASSERT_TRUE(queue.Wait(taken, direction));  // the walk of the page begins
    ASSERT_EQ(taken.ranges, page);

    const int asked = f.list.rangeRequests;
    f.controller.RequestVisibleThumbnails();
    EXPECT_EQ(f.list.rangeRequests, asked + 1) << "the list is asked to name its page again";
    EXPECT_FALSE(queue.IsPending()) << "nothing ends the page's walk before the list answers";

    // The list answers with the page the fetcher is walking: it is walked again.
    f.controller.SetVisibleRanges(page, 12);
    ASSERT_TRUE(queue.IsPending());
    ASSERT_TRUE(queue.Wait(taken, direction));
    EXPECT_EQ(taken.kind, ThumbRequest::kList);
    EXPECT_EQ(taken.ranges, page);

    // Unasked, the same page again costs nothing.
    f.controller.SetVisibleRanges(page, 12);
    EXPECT_FALSE(queue.IsPending());
}

}  // namespace

namespace {

// Pixels within a small distance of the colour.
int CountColour(const wxImage& image, const wxColour& colour) {
    int count = 0;
    const unsigned char* p = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
        if (std::abs(p[0] - colour.Red()) < 12 && std::abs(p[1] - colour.Green()) < 12 &&
            std::abs(p[2] - colour.Blue()) < 12)
            ++count;
    return count;
}

CDIBPtr SolidPicture(int32_t w, int32_t h, const wxColour& colour) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(std::max(1, w), std::max(1, h), 24);
    for (int y = 0; y < dib->GetHeight(); ++y) {
        uint8_t* p = dib->GetScanLine(dib->MemoryRowOf(y));
        for (int x = 0; x < dib->GetWidth(); ++x) {
            p[3 * x + 0] = colour.Blue();
            p[3 * x + 1] = colour.Green();
            p[3 * x + 2] = colour.Red();
        }
    }
    return dib;
}

}  // namespace

// The controller driving the real list: a cached picture is painted at once, the others are
// made by the fetcher off the user-interface thread and painted when they come.
TEST(FileListControllerTest, TheListPaintsCachedPicturesAndTheFetcherMakesTheRest) {
    const wxColour cachedColour(200, 30, 40), madeColour(30, 190, 60);
    const std::thread::id uiThread = std::this_thread::get_id();
    Frame frame;
    std::atomic<int> loads{0}, uiLoads{0};
    frame.cache.SetLoader([&](const DirEntryRefCountPtr&, int32_t w, int32_t h) {
        ++loads;
        if (std::this_thread::get_id() == uiThread) ++uiLoads;
        return SolidPicture(w, h, madeColour);
    });
    FakeFilter filter;
    auto* window = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(640, 480));
    {
        Controller controller(frame, filter);
        auto* list = new CAdvancedFileListCtrl(window, &controller, &controller, &controller);
        list->Model().m_bAnimate = false;
        list->SetSize(0, 0, 600, 420);
        controller.SetListWindow(list, list, false);
        window->Show();
        wxTheApp->Yield(true);

        const CDirRefTable items = MakeItems(6);
        wxSize cell;
        controller.GetThumbSize(&cell);
        ASSERT_TRUE(frame.cache.Store(items.GetAt(0), SolidPicture(cell.x, cell.y, cachedColour), true, false));
        filter.List(items);
        controller.ShowListing();
        auto picture = [&] {
            wxBitmap bitmap(list->GetClientSize().x, list->GetClientSize().y, 24);
            {
                wxMemoryDC dc(bitmap);
                list->Render(dc);
            }
            return bitmap.ConvertToImage();
        };
        EXPECT_GT(CountColour(picture(), cachedColour), 100) << "the cached picture is painted";
        EXPECT_EQ(uiLoads.load(), 0) << "painting never loads";

        for (int i = 0; i < 400 && frame.cache.GetCount() < items.GetCount(); ++i) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(frame.cache.GetCount(), items.GetCount()) << "the fetcher makes the visible items' pictures";
        EXPECT_GE(loads.load(), items.GetCount() - 1);
        wxTheApp->Yield(true);
        EXPECT_GT(CountColour(picture(), madeColour), 5 * 100) << "the made pictures are painted";
        EXPECT_EQ(uiLoads.load(), 0);

        EXPECT_TRUE(controller.StopThumbnailThread(2000));
        controller.SetListWindow(nullptr, nullptr, false);
        list->Shutdown();
    }
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST(FileListControllerTest, ANewControllerTakesTheListHearsItsClicksAndTellsTheScanWhatIsInView) {
    Frame frame;
    FakeFilter filter;
    const CDirRefTable items = MakeItems(40);
    filter.List(items);
    // The scan counts in a table of its own order: here the listing's reversed.
    CDirRefTable reversed;
    for (int i = items.GetCount() - 1; i >= 0; --i) reversed.Add(items.GetAt(i));
    auto* window = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(640, 480));
    auto* list = new CAdvancedFileListCtrl(window, nullptr, nullptr, nullptr);
    list->Model().m_bAnimate = false;
    list->SetSize(0, 0, 600, 420);
    window->Show();
    wxTheApp->Yield(true);
    CScanVisibleRanges scan;
    CVisibleRangeArray ranges;
    EXPECT_FALSE(scan.Take(ranges)) << "no controller yet";
    // A frame makes a new controller for new data; the list serves each in turn.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Controller controller(frame, filter);
        list->AttachController(&controller, &controller, &controller);
        controller.SetListWindow(list, list, false);
        scan.SetController(&controller);
        scan.SetScanTable(reversed);
        controller.ShowListing();
        ASSERT_EQ(list->GetItemCount(), items.GetCount());

        // A click on the third cell selects its item, and the frame hears of the selection.
        frame.selections.clear();
        RECT cell{};
        ASSERT_TRUE(list->GetItemRect(2, &cell));
        const wxPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent click(type);
            click.SetPosition(at);
            click.m_leftDown = type == wxEVT_LEFT_DOWN;
            click.SetEventObject(list);
            list->ProcessWindowEvent(click);
        }
        for (int i = 0; i < 20 && frame.selections.empty(); ++i) wxTheApp->Yield(true);
        ASSERT_FALSE(frame.selections.empty());
        EXPECT_EQ(frame.selections.back(), 1);
        CDirRefTable selection;
        ASSERT_EQ(controller.GetSelection(selection), 1);
        EXPECT_EQ(selection.GetAt(0), items.GetAt(2));

        // The fetcher takes the ranges at its turns; the scan still hears of them, once, as
        // positions in its own table: the first items in view are the last of the reversed table.
        CVisibleRangeArray fetched;
        controller.TakeChangedRanges(fetched);
        list->RequestVisibleRanges(true);
        ASSERT_TRUE(scan.Take(ranges));
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].last, items.GetCount() - 1);
        const int inView = ranges[0].last - ranges[0].first + 1;
        EXPECT_GT(inView, 2);
        EXPECT_LT(inView, items.GetCount()) << "only what the window shows";
        EXPECT_FALSE(scan.Take(ranges)) << "told once";

        scan.SetController(nullptr);
        EXPECT_TRUE(controller.StopThumbnailThread(2000));
    }
    EXPECT_EQ(list->GetItemCount(), 0) << "the last controller took its rows with it";
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
}

}  // namespace
}  // namespace FileListControllerTest_cpp
