// The controller base over a fake list and a frame of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FileList/FileListMessages.h"
#include "ImageLib/DIBManager.h"
#include "FileListUI/FileListControllerBase.h"
#include "Foundation/ThreadLib.h"
#include "Registry/RegistryStore.h"
#include "FakeCatalog.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace FileListControllerBaseTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Polls `done` for up to two seconds.
bool WaitUntil(const std::function<bool()>& done) {
    // A thousand rounds with a 2 ms sleep in each make up the two seconds. A condition that
    // already holds returns without sleeping.
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A condition that comes true during the last sleep still counts.
    return done();
}

// Gives the whole test program one temporary registry directory: SetUp runs before the first test
// and TearDown after the last, so the tests share it and must keep apart by their key names.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        ThreadLib::Init(0);
        InitDIBManager();
        // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/lumvue-filelistui-XXXXXX";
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
// The constant exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest owns the object from then on and deletes it, so nothing here may.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// An in-memory list whose public fields work both ways: a test sets them to script the answers,
// and reads them to see what the controller did. Nothing is painted, and the fields stay
// consistent only as far as a test keeps them so; `count`, for one, does not follow the
// controller's items.
class FakeList : public IFileListView {
public:
    int GetItemCount() override { return count; }
    int GetView() override { return view; }
    int GetTopIndex() override { return top; }
    int FindNearestItem(POINT) override { return nearest; }
    int GetItemsPerRow() override { return perRow; }
    int GetRowsPerPage() override { return rows; }
    // Both state bits are built first and then cut down to the mask. For an item both selected and
    // focused, a mask of kSelected alone gives kSelected.
    uint32_t GetItemState(int index, uint32_t mask) override {
        return ((selected.count(index) ? kSelected : 0) | (focused == index ? kFocused : 0)) & mask;
    }
    // Only bits named in the mask can change. The focus is a single index, so setting it on one
    // item takes it from the previous one, while a cleared focus bit leaves it where it is.
    void SetItemState(int index, uint32_t state, uint32_t mask) override {
        if (mask & kSelected) {
            if (state & kSelected) selected.insert(index);
            else selected.erase(index);
        }
        if ((mask & kFocused) && (state & kFocused)) focused = index;
    }
    int GetSelectedCount() override { return int(selected.size()); }
    int GetNextSelected(int after) override {
        // upper_bound looks strictly behind `after`, so a walk starts with -1. With {1, 3}
        // selected the answers run 1, 3, -1.
        const auto next = selected.upper_bound(after);
        return next == selected.end() ? -1 : *next;
    }
    int GetFocusedItem() override { return focused; }
    void EnsureVisible(int index) override { visible.push_back(index); }
    int GetSelectionMark() override { return mark; }
    void SetSelectionMark(int index) override { mark = index; }
    int GetSelectionAnchor() override { return anchor; }
    void SetSelectionAnchor(int index) override { anchor = index; }
    void RedrawItemNow(int index) override { now.push_back(index); }
    // Only the start of the range is recorded.
    void RedrawItems(int first, int) override { later.push_back(first); }
    void RedrawAll() override { ++all; }
    // Items are stacked 10 high and 100 wide, so item 2 covers y 20 to 30. The insert marker test
    // computes its rectangles from this.
    bool GetItemRect(int index, RECT* rect) override {
        *rect = RECT{0, index * 10, 100, index * 10 + 10};
        return true;
    }
    RECT GetClientRect() override { return RECT{0, 0, 100, 50}; }  // items 0 to 4 are visible
    int HeaderHitTest(POINT) override { return -1; }
    int GetItemSpacing() override { return spacing; }
    void ShowMarker(const std::vector<RECT>& r, bool shown) override { markers.emplace_back(r, shown); }
    bool IsEditingLabel() override { return false; }
    bool HasFocus() override { return false; }
    void SetFocus() override {}

    // -1 in `focused`, `mark` and `anchor` stands for none. Four items per row and three rows make
    // a page of 12.
    int count = 0, view = 0, top = 0, nearest = 1, perRow = 4, rows = 3, focused = -1, all = 0;
    int mark = -1, anchor = -1, spacing = 110;
    std::vector<std::pair<std::vector<RECT>, bool>> markers;
    std::set<int> selected;
    std::vector<int> now, later, visible;
};

// The frame holds the options and the image cache the controllers work with, so each test declares
// it before its controller and it is destroyed after it.
class Frame : public IFileListFrame {
public:
    // The running number gives each frame a registry key of its own, so options stored by one test
    // do not turn up in the next.
    Frame() : options(L"Software\\LumvueTest\\Frame" + std::to_wstring(++s_frames)), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return manager; }
    CImageCache* GetImageCache() override { return &cache; }
    // Records the request and reports success; nothing is sorted, so the order of the items never
    // changes through it.
    bool SortViewFilter(int32_t tag, BOOL reverse) override {
        sorts.push_back({tag, reverse});
        return true;
    }
    BOOL GetFolderRunFlag() override { return 0; }

    static inline int s_frames = 0;
    COptions options;
    CImageCache cache;
    std::vector<std::pair<int32_t, BOOL>> sorts;
    CDataManager* manager = nullptr;  // read when a controller is made
};

// Makes the abstract base usable: the drawing and dragging hooks do nothing, list resets are
// counted, and a reload is whatever the test puts into `reload`.
class Controller : public CFileListControllerBase {
public:
    explicit Controller(Frame& frame) : CFileListControllerBase(&frame, frame.options.GetFileListOptions(), 0) {}
    ~Controller() override = default;
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}
    void OnListReset() override { ++resets; }
    void ReloadKeepingFocus() override {
        // Calling an empty std::function throws, so a test that sets no reload gets one that does
        // nothing.
        if (reload) reload(*this);
    }
    std::function<void(Controller&)> reload;
    void SetNoSortColumn(BOOL on) { m_bNoSortColumn = on; }
    int resets = 0;
};

// The entry is built from hand-made find data, so no file of that name has to exist. The directory
// attribute is what makes it a folder.
DirEntryRefCountPtr MakeItem(const std::wstring& name, bool folder = false) {
    FindData data;
    data.name = name;
    if (folder) data.attributes = kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(L"/photos/" + name, data));
}

// The position of a tag in the list becomes its column index: after {4, 9, 10}, column 2 is tag
// 10. The options stay locked until the function returns.
void SetColumns(Frame& frame, std::initializer_list<int32_t> tags) {
    auto lock = frame.options.GetFileListOptions().Lock();
    ColumnInfoTable columns;
    for (int32_t tag : tags) columns.Add(new ColumnInfo{tag, 1, -1});
    lock->SetColumns(columns);
}

TEST(FileListControllerBaseTest, InterfaceDefaults) {
    Frame frame;
    Controller controller(frame);
    FakeList list;
    controller.SetList(&list, nullptr);

    // Any one of the thirteen overlay switches is enough.
    auto thumbs = frame.options.GetThumbnailOptions();
    for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) thumbs.Lock()->SetOverlay(i, 0);
    EXPECT_FALSE(controller.IsAnyOverlayShown());
    for (int on = 0; on < CThumbnailOptions::kOverlayCount; ++on) {
        // Every switch is written in each round, which also turns off the one from the round
        // before; exactly one is on when the controller is asked.
        for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) thumbs.Lock()->SetOverlay(i, i == on);
        EXPECT_TRUE(controller.IsAnyOverlayShown()) << on;
    }

    // An empty list: no focus counts as the last item, not the first.
    EXPECT_EQ(controller.GetItemCount(1), 0);
    EXPECT_TRUE(controller.IsLastFocused());
    EXPECT_FALSE(controller.IsFirstFocused());

    CDirRefTable folders;
    for (const wchar_t* name : {L"a", L"b", L"c"}) folders.Add(MakeItem(name, true));
    controller.SetItems(folders);
    // The argument decides whether folders count: three folders and no files give 0 without them
    // and 3 with them.
    EXPECT_EQ(controller.GetItemCount(0), 0);
    EXPECT_EQ(controller.GetItemCount(1), 3);

    SetColumns(frame, {4, 9});
    std::wstring text = L"kept";
    // Two columns have the indexes 0 and 1, so 2 is the first invalid one. A refused call must
    // leave the caller's string alone.
    EXPECT_FALSE(controller.GetColumnText(0, 2, text));  // column = count
    EXPECT_EQ(text, L"kept");

    const DirEntryRefCountPtr shared = MakeItem(L"s.jpg"), other = MakeItem(L"o.jpg");
    CDirRefTable items;
    // The same two entries are listed twice each, so `shared` sits at 1 and 3. The search by ID
    // answers with the lower position.
    for (const auto& item : {other, shared, other, shared}) items.Add(item);
    controller.SetItems(items);
    int index = -1;
    EXPECT_TRUE(controller.FindIndexOfId(shared->GetUniqueID(), &index));
    EXPECT_EQ(index, 1);
    // 3 is the last of the controller's four items. The fake's own count is still 0 here, so the
    // answer rests on the controller's items.
    list.focused = 3;
    EXPECT_TRUE(controller.IsLastFocused());
    EXPECT_EQ(controller.GetFocusedItem(), shared);
}

TEST(FileListControllerBaseTest, AnIndexOutsideTheItemsGivesEmptyAnswers) {
    Frame frame;
    Controller controller(frame);
    CDirRefTable items;
    items.Add(MakeItem(L"one.jpg"));
    controller.SetItems(items);
    // With one item, -1 lies before the table, 1 is the first index behind it and 100 is far out.
    for (int index : {-1, 1, 100}) {
        // The size starts at 7 by 7 so that a result of 0 by 0 proves the call wrote to it.
        wxSize size(7, 7);
        controller.GetOriginalImageSize(&size, index);
        EXPECT_EQ(size, wxSize(0, 0)) << index;
        std::wstring text = L"kept";
        EXPECT_FALSE(controller.GetFieldText(index, 4, text)) << index;
        EXPECT_EQ(text, L"kept");
        // Unlike GetFieldText just before, which leaves the string as it was, this call empties
        // it.
        controller.GetItemName(index, text);
        EXPECT_TRUE(text.empty()) << index;
        EXPECT_FALSE(controller.IsFolder(index));
        EXPECT_FALSE(controller.IsShortcut(index));
        EXPECT_FALSE(controller.ItemExists(index));
        EXPECT_TRUE(controller.GetThumbnail(index, 0).IsNull());
        EXPECT_EQ(controller.GetItemDate(index), 0.0);
    }
    wxSize size;
    controller.GetOriginalImageSize(&size, 0);  // a free item knows no image size
    EXPECT_EQ(size, wxSize(0, 0));
}

TEST(FileListControllerBaseTest, ViewStylesColumnWidthsAndTheSortColumn) {
    Frame frame;
    Controller controller(frame);
    auto options = frame.options.GetFileListOptions();
    // One row for each style from 0 to 5. Styles 2 and 3 answer no to all five questions, and the
    // picture modes are 0, 4 and 5.
    struct Style {
        int style;
        BOOL thumbnails, details, tiles, thumbsPlus, picture;
    } styles[] = {{0, 1, 0, 0, 0, 1}, {1, 0, 1, 0, 0, 0}, {2, 0, 0, 0, 0, 0},
                  {3, 0, 0, 0, 0, 0}, {4, 0, 0, 1, 0, 1}, {5, 0, 0, 0, 1, 1}};
    for (const Style& s : styles) {
        // The style is written straight into the options, and the controller must see it at its
        // next question. The temporary lock ends with this statement, before the controller asks.
        options.Lock()->m_flStyle = s.style;
        EXPECT_EQ(controller.GetViewStyle(), s.style);
        EXPECT_EQ(controller.IsThumbnailsMode(), s.thumbnails) << s.style;
        EXPECT_EQ(controller.IsDetailsMode(), s.details) << s.style;
        EXPECT_EQ(controller.IsTilesMode(), s.tiles) << s.style;
        EXPECT_EQ(controller.IsThumbsPlusMode(), s.thumbsPlus) << s.style;
        EXPECT_EQ(controller.IsPictureMode(), s.picture) << s.style;
    }

    SetColumns(frame, {4, 9, 10});
    wxSize thumb;
    controller.GetThumbSize(&thumb);
    options.Lock()->m_flStyle = 1;
    EXPECT_EQ(controller.GetColumnWidth(1), 100);
    EXPECT_EQ(controller.GetColumnWidth(7), 100);  // no width stored
    controller.SetColumnWidth(1, 140);
    EXPECT_EQ(controller.GetColumnWidth(1), 140);
    options.Lock()->m_flStyle = 5;
    // In style 5 the reported width is the stored one plus the width of a thumbnail; a column
    // without a stored width counts as 100.
    EXPECT_EQ(controller.GetColumnWidth(7), 100 + thumb.x);
    // Setting a width goes the other way: the thumbnail's share is taken off, so 90 + thumb.x is
    // stored as 90. Otherwise the column would grow by a thumbnail with each reading and writing
    // back.
    controller.SetColumnWidth(2, 90 + thumb.x);
    EXPECT_EQ(controller.GetColumnWidth(2), 90 + thumb.x);
    EXPECT_EQ(options.Lock()->GetTPColumnWidth(2), 90);

    controller.SetSortColumn(2);
    ASSERT_FALSE(frame.sorts.empty());
    // The frame is given the column's tag and not its index: column 2 of {4, 9, 10} is tag 10.
    // GetSortColumn translates back to 2.
    EXPECT_EQ(frame.sorts.back().first, 10);
    int column = -1;
    EXPECT_TRUE(controller.GetSortColumn(&column));
    EXPECT_EQ(column, 2);
    controller.SetNoSortColumn(1);
    EXPECT_FALSE(controller.GetSortColumn(&column));
    controller.SetSortReverse(1);  // clears the flag and sorts again
    EXPECT_TRUE(controller.GetSortColumn(&column));
    EXPECT_EQ(frame.sorts.back(), (std::pair<int32_t, BOOL>{10, 1}));
    // The option alone hides the sort column too, even with the controller's own flag cleared.
    options.Lock()->m_sortIndexSuppressed = 1;
    EXPECT_FALSE(controller.GetSortColumn(&column));
}

TEST(FileListControllerBaseTest, TheVisiblePageIsRequestedTwiceSoItIsFetchedAgain) {
    Frame frame;
    Controller controller(frame);
    FakeList list;
    controller.SetList(&list, nullptr);
    // With the fetcher's thread stopped, the test is the only one that takes requests from the
    // queue; otherwise the thread could take them first.
    ASSERT_TRUE(controller.StopThumbnailThread(2000));
    ThumbRequestQueue& queue = controller.GetFetcher()->Queue();
    queue.Reset();
    list.nearest = 9;  // the top index is the nearest item minus one
    // The second round asks for exactly the same range, and it must be queued again and not
    // dropped as a repeat.
    for (int round = 0; round < 2; ++round) {
        controller.RequestVisibleThumbnails();
        ThumbRequest request;
        int32_t direction = 0;
        ASSERT_TRUE(queue.Wait(request, direction)) << round;
        EXPECT_EQ(request.first, 8);
        // A page is 3 rows of 4 items, so the request from 8 runs to 8 + 12 + 1 = 21.
        EXPECT_EQ(request.last, 8 + 12 + 1);
        EXPECT_FALSE(queue.IsPending());
    }
    EXPECT_EQ(controller.GetTopIndexCached(0), 8);
    list.view = IFileListView::kDetailsView;
    list.top = 3;
    // The details view takes the list's own top index, 3, and not the nearest item less one, which
    // would still be 8.
    EXPECT_EQ(controller.GetTopIndex(), 3);
}

// Twenty items in one column of which five are visible, their thumbnails asked for.
void RequestAColumnOfTwenty(Controller& controller, FakeList& list, wxWindow* window) {
    list.perRow = 1;
    list.rows = 5;
    list.nearest = 0;
    controller.SetList(&list, window);
    CDirRefTable items;
    for (int i = 0; i < 20; ++i) items.Add(MakeItem(L"t" + std::to_wstring(i) + L".jpg"));
    controller.SetItems(items);
    // The fake does not learn its count from the controller, so it is set to match before the
    // thumbnails are requested.
    list.count = 20;
    controller.RequestVisibleThumbnails();
}

TEST(FileListControllerBaseTest, MadeThumbnailsReachTheListAsRedrawsOfTheirItems) {
    Frame frame;
    // The cache's stored thumbnails: every item has one, so each preparation makes one.
    frame.cache.SetLoader([](const DirEntryRefCountPtr&, int32_t w, int32_t h) {
        // The lower bound of 1 keeps the picture from having an empty side, whatever size is asked
        // for.
        return GetDIBManager()->CreateDIB(std::max(1, w), std::max(1, h), 24);
    });
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "list");
    {
        Controller controller(frame);
        FakeList list;
        RequestAColumnOfTwenty(controller, list, window);
        // The pictures are made on the fetcher's thread and the redraws arrive through events, so
        // the test has to run the event loop while it waits.
        testing_frame::PumpUntil([&] { return list.now.size() >= 5; });
        // Only the visible items are redrawn, each at once in the thumbnail view.
        std::sort(list.now.begin(), list.now.end());
        // The redraws come in no fixed order and may repeat. unique only drops equal neighbours,
        // which is why the sorting comes first.
        list.now.erase(std::unique(list.now.begin(), list.now.end()), list.now.end());
        EXPECT_EQ(list.now, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(list.later.empty());
        EXPECT_TRUE(controller.StopThumbnailThread(2000));
        // The list is declared after the controller and so is destroyed before it; it is detached
        // while both still exist.
        controller.SetList(nullptr, nullptr);
    }
    // The inner block has ended, so the controller that was given this window is gone. wxWidgets
    // deletes a frame only later, hence the turn of the event queue after Destroy.
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
}

// The fetcher's thread still decodes when its controller goes: the destructor waits for it, so
// nothing the decode comes back to is freed under it (checked under AddressSanitizer).
TEST(FileListControllerBaseTest, AControllerDestroyedMidDecodeWaitsForItsFetcher) {
    Frame frame;
    // Written on the fetcher's thread and read on the test's, so they are atomic. The loader holds
    // references to them, and they are declared outside the block to outlive the controller.
    std::atomic<bool> entered{false}, left{false};
    frame.cache.SetLoader([&](const DirEntryRefCountPtr&, int32_t w, int32_t h) {
        entered = true;
        // A slow decode: the controller goes while it runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        left = true;
        return GetDIBManager()->CreateDIB(std::max(1, w), std::max(1, h), 24);
    });
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "list");
    {
        Controller controller(frame);
        FakeList list;
        RequestAColumnOfTwenty(controller, list, window);
        ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
        // `entered` is set before the sleep and `left` after it, so one true and the other false
        // means that the decode is running right now.
        EXPECT_FALSE(left.load());
        controller.SetList(nullptr, nullptr);
    }
    // `left` is set only after the 300 ms sleep. A destructor that did not wait would get here
    // with it still false.
    EXPECT_TRUE(left.load());
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST(FileListControllerBaseTest, IdentifiersSelectExactlyTheirItems) {
    Frame frame;
    Controller controller(frame);
    FakeList list;
    controller.SetList(&list, nullptr);
    // Without items the list is reset instead of repainted.
    controller.SelectItemsById({1, 2});
    EXPECT_EQ(controller.resets, 1);
    EXPECT_EQ(list.all, 0);

    CDirRefTable items;
    for (int i = 0; i < 4; ++i) items.Add(MakeItem(L"id" + std::to_wstring(i) + L".jpg"));
    controller.SetItems(items);
    list.count = 4;
    auto id = [&](int i) { return items.GetAt(i)->GetUniqueID(); };
    list.selected = {0, 1};
    // IDs that belong to no item still replace the old selection, with an empty one, and the focus
    // is not moved.
    controller.SelectItemsById({-5, -7});
    EXPECT_TRUE(list.selected.empty());
    EXPECT_EQ(list.all, 1);  // repainted all the same
    EXPECT_EQ(list.focused, -1);

    // The IDs are given as 3 before 1, and the focus lands on 3, not on the lowest selected index.
    controller.SelectItemsById({id(3), id(1)});
    EXPECT_EQ(list.selected, (std::set<int>{1, 3}));
    EXPECT_EQ(list.focused, 3);  // the first one found
    // The focus form: focus, scroll, anchor and mark on the focus ID's item.
    controller.SelectItemsById({id(0), id(2)}, id(2));
    EXPECT_EQ(list.selected, (std::set<int>{0, 2}));
    EXPECT_EQ(list.focused, 2);
    EXPECT_EQ(list.visible.back(), 2);
    EXPECT_EQ(list.anchor, 2);
    EXPECT_EQ(list.mark, 2);
    // Still the one reset from the call without items; the later calls repainted instead.
    EXPECT_EQ(controller.resets, 1);
    controller.SetList(nullptr, nullptr);
}

TEST(FileListControllerBaseTest, AReloadThatReordersTheItemsKeepsTheirSelection) {
    Frame frame;
    Controller controller(frame);
    FakeList list;
    controller.SetList(&list, nullptr);
    // The pool keeps the same entries, and so the same IDs, through both listings. Entries made
    // anew would not be recognised after the reload.
    std::vector<DirEntryRefCountPtr> pool;
    for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg", L"d.jpg"}) pool.push_back(MakeItem(name));
    auto show = [&](std::initializer_list<int> order) {
        CDirRefTable items;
        for (int i : order) items.Add(pool[size_t(i)]);
        controller.SetItems(items);
        list.count = items.GetCount();
    };
    show({0, 1, 2, 3});
    list.selected = {1, 3};  // b and d
    // The reload reorders, lists b twice and drops d; the list forgets its states.
    controller.reload = [&](Controller&) {
        // b is now at 0 and 3, c at 1 and a at 2. The old indexes 1 and 3 would select c and b, so
        // only a selection kept by item gives {0, 3}.
        show({1, 2, 0, 1});
        list.selected.clear();
    };
    controller.ReloadKeepingSelection();
    EXPECT_EQ(list.selected, (std::set<int>{0, 3}));
    controller.SetList(nullptr, nullptr);
}

TEST(FileListControllerBaseTest, KeyboardSteppingMovesTheFocusAndTheSelection) {
    Frame frame;
    Controller controller(frame);
    FakeList list;
    // The controller gets no items in this test; the list's count of five is what bounds the
    // steps, with 4 as the last index.
    list.count = 5;
    controller.SetList(&list, nullptr);
    using Set = std::set<int>;
    // At the ends nothing changes.
    list.focused = 4;
    list.selected = {1, 4};
    EXPECT_EQ(controller.FocusNext(0), 4);
    EXPECT_EQ(list.selected, (Set{1, 4}));
    list.focused = 0;
    EXPECT_EQ(controller.FocusPrevious(0), 0);
    EXPECT_EQ(list.selected, (Set{1, 4}));
    EXPECT_TRUE(list.visible.empty());

    // The steps run in order and each starts from the state the one before left behind. The first
    // begins with the focus on 0 and {1, 4} selected, so moving to 1 also drops 4.
    struct Step {
        bool next, shift;
        int answer;
        Set selected;
        int anchor;
    } steps[] = {
        {true, false, 1, {1}, 1},      // the only selected one, the anchor moves along
        {true, true, 2, {1, 2}, 1},    // Shift: from the anchor to the new focus
        {true, true, 3, {1, 2, 3}, 1},
        {false, true, 2, {1, 2}, 1},
        {false, false, 1, {1}, 1},
        {false, false, 0, {0}, 0},
    };
    for (const Step& s : steps) {
        const int answer = s.next ? controller.FocusNext(s.shift) : controller.FocusPrevious(s.shift);
        EXPECT_EQ(answer, s.answer);
        EXPECT_EQ(list.focused, s.answer);
        EXPECT_EQ(list.selected, s.selected) << s.answer;
        // With Shift the anchor stays at 1 while the focus moves: going on to 3 selects {1, 2, 3},
        // and coming back to 2 shrinks that to {1, 2}. Without Shift the anchor follows the focus.
        EXPECT_EQ(list.anchor, s.anchor) << s.answer;
        EXPECT_EQ(list.visible.back(), s.answer);
    }
    list.selected = {3};
    list.focused = 3;
    controller.FocusFirst();
    EXPECT_EQ(list.mark, 0);
    EXPECT_EQ(list.focused, 0);
    // FocusFirst adds item 0 to the selection and does not drop item 3, unlike a plain step.
    EXPECT_EQ(list.selected, (Set{0, 3}));
    controller.SelectNone();
    EXPECT_TRUE(list.selected.empty());
    controller.SetList(nullptr, nullptr);
}

TEST(FileListControllerBaseTest, TheInsertMarkerIsTheListsToPaintAndEraseRepaintsItsPlace) {
    Frame frame;
    Controller controller(frame);
    FakeList list;
    list.count = 3;  // items of 100 x 10 stacked (FakeList::GetItemRect)
    controller.SetList(&list, nullptr);
    auto options = frame.options.GetFileListOptions();
    options.Lock()->m_flStyle = CFileListControllerBase::kDetails;
    // Behind the last item of the details view: on the last item's bottom edge.
    controller.DrawInsertMarker(3, 0);
    ASSERT_EQ(list.markers.size(), 1u);
    EXPECT_TRUE(list.markers[0].second);
    // Item 2 ends at y 30, and the marker reaches one pixel to each side of that edge, 29 to 31.
    // It is drawn in by 2 at both ends, so 0 to 100 becomes 2 to 98.
    EXPECT_EQ(list.markers[0].first[0], (RECT{2, 29, 98, 31}));
    // Erasing a marker that was never drawn: its place is repainted, nothing is shown.
    controller.DrawInsertMarker(1, 1);
    ASSERT_EQ(list.markers.size(), 2u);
    EXPECT_FALSE(list.markers[1].second);
    // In front of item 1 the marker lies around that item's top edge at 10, so from 9 to 11.
    EXPECT_EQ(list.markers[1].first[0], (RECT{2, 9, 98, 11}));
    // Thumbnails: half the item spacing left of the item's middle.
    options.Lock()->m_flStyle = CFileListControllerBase::kThumbnails;
    controller.DrawInsertMarker(1, 0);
    // The middle of item 1 is x 50, and half the spacing of 110 is 55, which gives -5. The marker
    // is 2 wide and as high as the item, 10 to 20.
    EXPECT_EQ(list.markers.back().first[0], (RECT{-5, 10, -3, 20}));
    // Nothing for -1, nor on an empty list.
    controller.DrawInsertMarker(-1, 0);
    list.count = 0;
    controller.DrawInsertMarker(0, 0);
    // The count is unchanged from the three markers above, so neither of the last two calls
    // reached the list.
    EXPECT_EQ(list.markers.size(), 3u);
    controller.SetList(nullptr, nullptr);
}

}  // namespace

// An item the catalog knows by its asset ID.
struct CataloguedItem : CDirEntry {
    CataloguedItem(const std::wstring& name, int64_t asset)
        : CDirEntry(L"/photos/" + name, FindData{name}), asset(asset) {}
    // The answer is fixed by the test and does not depend on the argument.
    int64_t GetAssetID(bool) override { return asset; }
    int64_t asset;
};

// The category match is asked on a worker and answered through the event queue: only a
// successful answer over the same listing, with no selection command since, selects.
TEST(FileListControllerBaseTest, CategoriesSelectTheirItemsOnlyWhenTheCatalogAnswersInTime) {
    constexpr int64_t kTrip = 7;
    FakeCatalog catalog;
    // Assets 101 and 103 are in the category. They stand at positions 0 and 2 of the listing
    // below, whose last item has asset ID 0 and is unknown to the catalog.
    catalog.categoryAssets[kTrip] = {101, 103};
    CDataManager manager(&catalog);
    Frame frame;
    frame.manager = &manager;
    Controller controller(frame);
    FakeList list;
    controller.SetList(&list, nullptr);
    CDirRefTable items;
    for (int64_t asset : {101, 102, 103, 0}) items.Add(DirEntryRefCountPtr(new CataloguedItem(L"c" + std::to_wstring(asset) + L".jpg", asset)));
    CDirRefTable reordered;
    // The same entries in reverse order, so that an answer for the old listing would point at the
    // wrong rows.
    for (int i : {3, 2, 1, 0}) reordered.Add(items.GetAt(i));
    list.count = 4;
    // The answer is handled on this thread, so waiting alone would never bring the pending count
    // to zero; each poll has to process the queued events as well.
    const auto answered = [&] {
        return WaitUntil([&] {
            wxTheApp->ProcessPendingEvents();
            return controller.GetPendingCategoryMatches() == 0;
        });
    };

    // Each case starts with item 1 selected, which is not in the category. An answer that is
    // applied gives {0, 2}; one that is dropped leaves {1}, or {3} where the newer command chose
    // that item.
    const struct Case {
        const char* what;
        int32_t status;  // scripted answer of the catalog; 0 does the work
        std::function<void()> between;  // runs before the answer is handled
        std::set<int> selected;
    } cases[] = {
        {"a successful answer", 0, {}, {0, 2}},
        {"a failing request", 1015, {}, {1}},
        {"a newer selection command", 0, [&] { controller.SelectItemsById({items.GetAt(3)->GetUniqueID()}); }, {3}},
        {"a new listing", 0, [&] { controller.SetItems(reordered); }, {1}},
    };
    for (const Case& c : cases) {
        catalog.Script("MatchAssetCategories", c.status);
        // Also puts the original order back after a case that changed the listing.
        controller.SetItems(items);
        list.selected = {1};
        controller.SelectInCategories({kTrip}, 0);
        // No events are processed between the request and this call, so the answer is still
        // unhandled here even if the worker has already finished.
        if (c.between) c.between();
        ASSERT_TRUE(answered()) << c.what;
        EXPECT_EQ(list.selected, c.selected) << c.what;
    }
    // No category, and not the uncategorised: the catalog is not asked.
    catalog.Script("MatchAssetCategories", 0);
    // The counts start afresh after the cases above, so the single call expected at the end
    // belongs to the second request below.
    catalog.ResetCounts();
    controller.SetItems(items);
    controller.SelectInCategories({}, 0);
    EXPECT_EQ(controller.GetPendingCategoryMatches(), 0);
    // 101 and 103 have a category and the last item is not in the catalog, which leaves only 102
    // at position 1.
    controller.SelectInCategories({}, 0x8);
    ASSERT_TRUE(answered());
    EXPECT_EQ(list.selected, (std::set<int>{1})) << "the catalogued item in no category; one unknown to the catalog is not";
    EXPECT_EQ(catalog.Count("MatchAssetCategories"), 1);
    controller.SetList(nullptr, nullptr);
}

}  // namespace
}  // namespace FileListControllerBaseTest_cpp
