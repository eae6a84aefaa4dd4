// The records a file list keeps beside its rows: the row map of item IDs, and the saved state
// that carries a selection and the side panes' switches across tree places.
#include <gtest/gtest.h>

#include <vector>

#include "FileList/AFLDirEntryMap.h"
#include "FileList/FileListViewState.h"

namespace FileListRecordsTest_cpp {
namespace {
namespace {

// Row 7 is added twice and out of order, yet the lookup gives 3, 5, 7: AddRow both sorts and drops
// a repeated row. The second batch repeats 5 for the same reason, this time among rows already
// there.
TEST(AFLDirEntryMapTest, RowsStayAscendingAndEachOnce) {
    CAFLDirEntryMap map;
    for (int32_t row : {7, 3, 7, 5}) map.AddRow(42, row);
    map.AddRow(9, 1);
    std::vector<int32_t> rows;
    ASSERT_TRUE(map.Lookup(42, rows));
    EXPECT_EQ(rows, (std::vector<int32_t>{3, 5, 7}));
    // A row below, between and above the ones there.
    for (int32_t row : {0, 4, 9, 5}) map.AddRow(42, row);
    ASSERT_TRUE(map.Lookup(42, rows));
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 3, 4, 5, 7, 9}));

    // The -1 is a marker: a lookup that finds no key must leave the caller's vector as it was, not
    // empty it.
    std::vector<int32_t> untouched{-1};
    EXPECT_FALSE(map.Lookup(43, untouched));
    EXPECT_EQ(untouched, std::vector<int32_t>{-1});

    EXPECT_TRUE(map.RemoveKey(9));
    // The first removal took the key with its rows, so a second one finds nothing and says so.
    EXPECT_FALSE(map.RemoveKey(9));
    EXPECT_FALSE(map.Lookup(9, rows));
    map.RemoveAll();
    EXPECT_FALSE(map.Lookup(42, rows));
    EXPECT_EQ(map.GetCount(), 0u);
}

TEST(AFLDirEntryMapTest, ALookedUpCopyIsTheCallersOwn) {
    CAFLDirEntryMap map;
    map.AddRow(1, 2);
    std::vector<int32_t> rows;
    ASSERT_TRUE(map.Lookup(1, rows));
    // Row 8 goes into the caller's vector only. The next lookup must replace the contents, giving
    // {2}; a shared vector would give {2, 8}, and one that appended {2, 8, 2}.
    rows.push_back(8);
    ASSERT_TRUE(map.Lookup(1, rows));
    EXPECT_EQ(rows, std::vector<int32_t>{2});
}

// A controller with its two panes, recording what a state asks of it.
class FakeHost : public IFileListStateHost {
public:
    void SaveSelection(SavedSelection& target) override { target = current; }
    // The count tells a cleared selection that was handed over from no call at all, since pending
    // may look the same in both cases.
    void SetPendingSelection(const SavedSelection& selection) override {
        pending = selection;
        ++pendingSets;
    }
    int32_t GetTOCPaneAutoHide() override { return tocAutoHide; }
    void SetTOCPaneAutoHide(int32_t autoHide) override { tocAutoHide = autoHide; }
    int32_t GetSelectiveBrowsingAutoHide() override { return selectiveAutoHide; }
    void SetSelectiveBrowsingAutoHide(int32_t autoHide) override { selectiveAutoHide = autoHide; }
    void RefreshSelectiveBrowsingCaption() override { ++captionRefreshes; }

    SavedSelection current, pending;
    int32_t tocAutoHide = 0, selectiveAutoHide = 0;
    int pendingSets = 0, captionRefreshes = 0;
};

SavedSelection Selection(int32_t focus, std::initializer_list<int32_t> ids) {
    SavedSelection s;
    s.focus = focus;
    s.ids = ids;
    s.valid = true;
    return s;
}

TEST(FileListViewStateTest, CaptureCopiesTheSelectionAndTheSwitches) {
    FileListViewState state;
    // Fresh and captured are opposites throughout this test: Capture() turns both round and
    // Clear() turns them back.
    EXPECT_TRUE(state.IsFresh());
    EXPECT_FALSE(state.IsCaptured());
    FakeHost host;
    host.current = Selection(4, {4, 7});
    // Only one of the two switches is set, so a state that mixed them up would fail the checks on
    // 1 and 0 below.
    host.tocAutoHide = 1;
    state.Capture(host);
    EXPECT_TRUE(state.IsCaptured());
    EXPECT_FALSE(state.IsFresh());
    EXPECT_EQ(state.GetTOCPaneAutoHide(), 1);
    EXPECT_EQ(state.GetSelectiveBrowsingAutoHide(), 0);
    // The list's selection goes on changing; the state keeps what it was.
    host.current.ids.insert(9);
    host.current.focus = 9;
    // The host now holds focus 9 and the IDs 4, 7, 9, so a state that kept a reference instead of
    // a copy would show here.
    EXPECT_EQ(state.GetSelection(), Selection(4, {4, 7}));

    state.Clear();
    EXPECT_TRUE(state.IsFresh());
    EXPECT_FALSE(state.IsCaptured());
    EXPECT_TRUE(state.GetSelection().IsCleared());
    EXPECT_EQ(state.GetTOCPaneAutoHide(), 0);
}

// Capture happens while both switches are 0, and they are turned to 1 only afterwards, so the
// zeros checked at the end must come from Apply(). A cleared state pins the panes as well and
// still hands over its selection once, as a cleared one.
TEST(FileListViewStateTest, ApplyPinsThePanesAndHandsOverTheSelection) {
    struct Case {
        const char* name;
        bool cleared;
    } cases[] = {{"captured with both panes pinned", false}, {"cleared", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.current = Selection(3, {3, 5});
        FileListViewState state;
        state.Capture(host);
        if (c.cleared) state.Clear();
        // Both panes hide themselves by now.
        host.tocAutoHide = host.selectiveAutoHide = 1;
        state.Apply(host);
        EXPECT_EQ(host.tocAutoHide, 0);
        EXPECT_EQ(host.selectiveAutoHide, 0);
        EXPECT_EQ(host.pendingSets, 1);
        EXPECT_EQ(host.captionRefreshes, 1);
        if (c.cleared)
            EXPECT_TRUE(host.pending.IsCleared());
        else
            EXPECT_EQ(host.pending, Selection(3, {3, 5}));
    }
}

}  // namespace
}  // namespace
}  // namespace FileListRecordsTest_cpp
