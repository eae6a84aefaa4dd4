// A frame that hands out the parts of a subject gets each IBrowser operation of the subject
// answered by that part, with the caller's arguments and the part's answer; an operation the
// frame answers itself still wins over its part.
#include "Browser/IBrowser.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Browser/BrowserUpdates.h"
#include "Data/DirEntry.h"

namespace IBrowserSidesTest_cpp {
namespace {
// Every call allocates a new entry, so asking twice for the same path gives two separate objects.
// The path serves both as the entry's path and as the name in its find data.
DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

// Each part writes down what reached it.
struct Log {
    // Calls are joined by single spaces in the order they arrive. Some entries contain spaces
    // themselves, so "search stop search" is two calls, "search" and "stop search".
    std::string calls;
    void Add(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
};

// Requests for data are answered from the stored item or from the source number, while
// notifications leave a line in the log. GetItems does both, so one row can check the arguments it
// was given.
struct Selection : IBrowserSelectionSide {
    explicit Selection(Log& log) : log(log) {}
    void GetItems(int source, CDirRefTable& items, bool selected) override {
        items.Add(item);
        log.Add("items " + std::to_string(source) + (selected ? " selected" : " all"));
    }
    // The answer depends on the argument, so a frame that passed on a wrong source would be
    // noticed: source 2 gives 42.
    void GetItemCount(int source, int& count) override { count = 40 + source; }
    void GetFocusedItem(DirEntryRefCountPtr& focused, int source) override { focused = item; }
    // The comma operator assigns the item first and then returns true.
    bool GetSingleSelectedItem(DirEntryRefCountPtr& single) override { return single = item, true; }
    void GetSelection(CDirRefTable& selection) override { selection.Add(item); }
    // The count keeps this entry apart from the update part's OnDirEntriesChanged, which logs a
    // bare "changed". Two items here give "changed 2".
    void OnSelectionChanged(const CDirRefTable& selected) override { log.Add("changed " + Count(selected)); }
    void SetPendingSelection(const CDirRefTable& items) override { log.Add("pending " + Count(items)); }
    void EvaluateSelection(const CDirRefTable& items) override { log.Add("evaluate " + Count(items)); }
    void GetCurrentFolder(DirEntryRefCountPtr& folder) override { folder = item; }
    // The folder is not looked at, so a caller may pass an empty pointer.
    void SetCurrentFolder(const DirEntryRefCountPtr& folder) override { log.Add("current"); }
    static std::string Count(const CDirRefTable& items) { return std::to_string(items.GetCount()); }
    Log& log;
    // One entry is kept for the life of the part, so a test can compare what the frame handed back
    // with this very member.
    DirEntryRefCountPtr item = Item(L"/p/a.jpg");
};

// Pointer arguments are ignored here, which is why the rows can pass nullptr for a query or a
// search.
struct Listing : IBrowserListingSide {
    explicit Listing(Log& log) : log(log) {}
    void BrowseFolder(const CHistoryItem&) override { log.Add("history"); }
    // The two numbers are written without a separator, so 1 and 2 read as "12". Keep them to
    // single digits, because 1 and 12 would read the same as 11 and 2.
    void BrowseItems(const CDirRefTable& items, int a, int b) override {
        log.Add("browse " + std::to_string(items.GetCount()) + " " + std::to_string(a) + std::to_string(b));
    }
    void BrowseQuery(CQuerySource*) override { log.Add("query"); }
    // The control is logged so that a call leaving it out can be checked as well: three ranges and
    // no control must arrive as "dates 3 0".
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int control) override {
        log.Add("dates " + std::to_string(ranges.size()) + " " + std::to_string(control));
    }
    int IsFilteringByCalendarDates() override { return 1; }
    // The length stands in for the text, so "sea" is logged as "quick 3".
    void RunQuickSearch(const std::wstring& text) override { log.Add("quick " + std::to_string(text.size())); }
    void ShowQuickSearchOptions() override { log.Add("quick options"); }
    void StartSearch(SearchUpdatedUT*) override { log.Add("search"); }
    void StopSearch() override { log.Add("stop search"); }
    void ClearSearchText() override { log.Add("clear"); }
    void SelectAfterBrowse(const std::wstring&) override { log.Add("select after"); }
    void RefreshView() override { log.Add("refresh"); }
    void ResumeBrowsing() override { log.Add("resume"); }
    // Logs first, then returns 3, a value a test can recognise as coming from this part.
    int StopFolderWatchers() override { return log.Add("stop watch"), 3; }
    void StartFolderWatchers() override { log.Add("start watch"); }
    Log& log;
};

struct Focus : IBrowserFocusSide {
    explicit Focus(Log& log) : log(log) {}
    // The part's own address serves as a recognisable pointer value. There is no window behind it,
    // so it may be compared but must not be dereferenced.
    wxWindow* GetFocusedPaneWnd() override { return reinterpret_cast<wxWindow*>(this); }
    void CycleFocus(bool forward) override { log.Add(forward ? "tab" : "shift tab"); }
    Log& log;
};

struct Updates : IBrowserUpdateSide {
    explicit Updates(Log& log) : log(log) {}
    void RefreshFolders(int value) override { log.Add("folders " + std::to_string(value)); }
    void RefreshCategories(int value) override { log.Add("categories " + std::to_string(value)); }
    // Reads the kind through the pointer, so the update must not be null, unlike in
    // NotifyAndRelist below, which ignores its argument.
    void PostUpdate(UpdateType* update) override { log.Add("post " + std::to_string(update->kind)); }
    void OnDirEntriesUpdated(const CDirRefTable&) override { log.Add("updated"); }
    void OnDirEntrySwapped(const DirEntryRefCountPtr&, const DirEntryRefCountPtr&) override { log.Add("swapped"); }
    // Of the arguments just the select flag is recorded, so a row can pass an empty folder.
    void OnDirEntriesAdded(const DirEntryRefCountPtr&, const CDirRefTable&, bool select) override {
        log.Add(select ? "added selected" : "added");
    }
    void RemoveDirEntries(const CDirRefTable&) override { log.Add("removed"); }
    void OnDirEntriesChanged(const CDirRefTable&) override { log.Add("changed"); }
    void NotifyAndRelist(UpdateType*) override { log.Add("relist"); }
    void NotifyKind32AndRelist() override { log.Add("32 relist"); }
    void NotifyKind38() override { log.Add("38"); }
    void NotifyKind37() override { log.Add("37"); }
    void NotifyKind44() override { log.Add("44"); }
    void NotifyKinds46And45() override { log.Add("46 45"); }
    void OnOptionsUpdated(int value, bool refresh) override {
        log.Add("options " + std::to_string(value) + (refresh ? " refresh" : ""));
    }
    void RefreshFileList() override { log.Add("file list"); }
    void PostFileListSync(int flags) override { log.Add("sync " + std::to_string(flags)); }
    // The day is the one field logged: the date {2027, 1, 4, 1} gives "calendar 4".
    void PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring&) override {
        log.Add("calendar " + std::to_string(date.day));
    }
    // Nonzero goes one level deeper and zero comes back one, so each 1 needs its matching 0. After
    // 1, 1, 0 the depth is 1 and the batch is still open.
    void SetBatchUpdating(int on) override { depth += on ? 1 : -1; }
    bool IsBatchUpdating() override { return depth > 0; }
    Log& log;
    int depth = 0;
};

// Overrides nothing but the four functions that hand out the parts. Any operation called on it
// therefore runs the code inherited from IBrowser, which is what the tests exercise.
struct Frame : IBrowser {
    IBrowserSelectionSide* SelectionSide() override { return &selection; }
    IBrowserListingSide* ListingSide() override { return &listing; }
    IBrowserFocusSide* FocusSide() override { return &focus; }
    IBrowserUpdateSide* UpdateSide() override { return &updates; }
    // Declared before the parts, since members are built in declaration order and destroyed in
    // reverse: the log exists before the parts refer to it and outlives them. The four share it,
    // so calls to different parts appear in one sequence.
    Log log;
    Selection selection{log};
    Listing listing{log};
    Focus focus{log};
    Updates updates{log};
};

// A frame that answers one operation itself (as the viewer frame does).
struct OwnRefresh : Frame {
    // Replaces the inherited operation while ListingSide still hands out the listing, so the part
    // stays reachable and a wrongly forwarded call would show up as "refresh".
    void RefreshView() override { log.Add("own refresh"); }
};
}  // namespace

TEST(IBrowserSides, EachOperationReachesThePartOfItsSubject) {
    CDirRefTable two;
    two.Add(Item(L"/p/a.jpg"));
    two.Add(Item(L"/p/b.jpg"));
    // The update carries a kind and nothing more; posting it is expected to log that kind as "post
    // 44".
    UpdateType update(kUpdateRefresh);
    // Each row pairs a call with the exact log it must leave. The lambdas take an IBrowser&, so
    // default arguments and overload choice are the interface's. They capture the tables and the
    // update by reference, so those must stay alive until the loop below has finished.
    const struct {
        std::function<void(IBrowser&)> call;
        std::string reached;
    } rows[] = {
        {[&](IBrowser& f) { CDirRefTable out; f.GetItems(kSourceImageBasket, out, true); }, "items 1 selected"},
        {[&](IBrowser& f) { f.OnSelectionChanged(two); }, "changed 2"},
        {[&](IBrowser& f) { f.SetPendingSelection(two); }, "pending 2"},
        {[&](IBrowser& f) { f.EvaluateSelection(two); }, "evaluate 2"},
        {[&](IBrowser& f) { f.SetCurrentFolder({}); }, "current"},
        {[&](IBrowser& f) { f.BrowseItems(two, 1, 2); }, "browse 2 12"},
        {[&](IBrowser& f) { f.BrowseDateRanges(std::vector<CCalendarDateRange>(3)); }, "dates 3 0"},
        {[&](IBrowser& f) { f.BrowseDateRanges(std::vector<CCalendarDateRange>(1), 1); }, "dates 1 1"},
        {[&](IBrowser& f) { f.BrowseQuery(nullptr); }, "query"},
        {[&](IBrowser& f) { f.RunQuickSearch(L"sea"); }, "quick 3"},
        {[&](IBrowser& f) { f.ShowQuickSearchOptions(); }, "quick options"},
        {[&](IBrowser& f) { f.StartSearch(nullptr), f.StopSearch(); }, "search stop search"},
        {[&](IBrowser& f) { f.ClearSearchText(), f.SelectAfterBrowse(L"/p/a.jpg"); }, "clear select after"},
        {[&](IBrowser& f) { f.RefreshView(), f.ResumeBrowsing(); }, "refresh resume"},
        // The import's suspension goes through the listing's watch.
        {[&](IBrowser& f) { f.SuspendFolderWatching(), f.ResumeFolderWatching(); }, "stop watch start watch"},
        {[&](IBrowser& f) { f.CycleFocus(false); }, "shift tab"},
        {[&](IBrowser& f) { f.RefreshFolders(2), f.RefreshCategories(3); }, "folders 2 categories 3"},
        {[&](IBrowser& f) { f.PostUpdate(&update); }, "post 44"},
        {[&](IBrowser& f) { f.OnDirEntriesAdded({}, two, true), f.RemoveDirEntries(two); }, "added selected removed"},
        {[&](IBrowser& f) { f.OnDirEntriesUpdated(two), f.OnDirEntrySwapped({}, {}); }, "updated swapped"},
        // A refresh notice from the catalog is a change unless the frame says otherwise.
        {[&](IBrowser& f) { f.OnDirEntriesRefreshed(two); }, "changed"},
        {[&](IBrowser& f) { f.NotifyAndRelist(&update), f.NotifyKind32AndRelist(); }, "relist 32 relist"},
        {[&](IBrowser& f) { f.NotifyKind38(), f.NotifyKind37(), f.NotifyKind44(), f.NotifyKinds46And45(); },
         "38 37 44 46 45"},
        {[&](IBrowser& f) { f.OnOptionsUpdated(5, true), f.RefreshFileList(); }, "options 5 refresh file list"},
        {[&](IBrowser& f) { f.PostFileListSync(kSyncResort), f.PostCalendarDescriptionSync({2027, 1, 4, 1}, L"d"); },
         "sync 4 calendar 4"},
    };
    for (const auto& row : rows) {
        // A new frame per row starts with an empty log. The comparison covers the whole string, so
        // an extra, missing or reordered call fails the row, and the remaining rows still run.
        Frame frame;
        row.call(frame);
        EXPECT_EQ(frame.log.calls, row.reached);
    }
}

TEST(IBrowserSides, AnswersComeBackFromThePart) {
    Frame frame;
    int count = 0;
    // The burn basket's source number is 2, so the part answers 40 + 2. The starting 0 shows that
    // the count really was written.
    frame.GetItemCount(kSourceBurnBasket, count);
    EXPECT_EQ(count, 42);
    DirEntryRefCountPtr focused, single, current;
    frame.GetFocusedItem(focused, kSourceFocusedPane);
    EXPECT_TRUE(frame.GetSingleSelectedItem(single));
    frame.GetCurrentFolder(current);
    EXPECT_EQ(focused, frame.selection.item);
    EXPECT_EQ(single, frame.selection.item);
    EXPECT_EQ(current, frame.selection.item);
    // The table starts empty, so a count of 1 means the part filled the caller's own table, once.
    CDirRefTable selection;
    frame.GetSelection(selection);
    EXPECT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(frame.IsFilteringByCalendarDates(), 1);
    EXPECT_EQ(frame.StopFolderWatchers(), 3);
    // Compares addresses without touching a window: both sides are the address of this frame's
    // focus part.
    EXPECT_EQ(frame.GetFocusedPaneWnd(), reinterpret_cast<wxWindow*>(&frame.focus));
    // Two opens and one close leave the depth at 1, so batching must still be reported; the second
    // close brings it to 0. A plain on/off flag would already fail the first check.
    frame.SetBatchUpdating(1);
    frame.SetBatchUpdating(1);
    frame.SetBatchUpdating(0);
    EXPECT_TRUE(frame.IsBatchUpdating());
    frame.SetBatchUpdating(0);
    EXPECT_FALSE(frame.IsBatchUpdating());
}

// The log must hold the frame's own entry without the listing's "refresh" beside it.
// ResumeBrowsing, which this frame does not override, must still reach the listing.
TEST(IBrowserSides, TheFramesOwnAnswerWinsOverItsPart) {
    OwnRefresh frame;
    frame.RefreshView();
    frame.ResumeBrowsing();
    EXPECT_EQ(frame.log.calls, "own refresh resume");
}
}  // namespace IBrowserSidesTest_cpp
