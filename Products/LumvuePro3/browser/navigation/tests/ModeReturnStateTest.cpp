/*
 * Checks that a browser left for the viewer gets its trees, file selection and panes back on
 * return, adjusted to the item the viewer ended on. The tests run the state against a recording
 * fake browser and a catalog over a small folder tree on disk. The usual order is return target,
 * capture, viewer item, apply; the apply hands the kept parts to the fake, which notes what it was
 * given, and leaves the state reset. Further tests cover the repeated look-up of the viewer item
 * and the view state on its own.
 */
#include "BrowserNavigation/ModeReturnState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"

namespace ModeReturnStateTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;

// A folder tree on disk: base/a/b/c/img.jpg beside base/a/b/c/other.jpg and base/d/far.jpg.
struct Disk {
    fs::path base;
    CDataManager data;

    Disk() {
        char pattern[] = "/tmp/lumvue-modereturn-XXXXXX";
        // mkdtemp replaces the X characters in the array itself, so the pattern has to be a
        // writable local and not a literal.
        base = ::mkdtemp(pattern);
        for (const char* file : {"a/b/c/img.jpg", "a/b/c/other.jpg", "d/far.jpg"}) {
            fs::create_directories((base / file).parent_path());
            std::ofstream(base / file) << "x";
        }
    }
    // Runs before the members are destroyed, so the data manager still exists while the files are
    // removed.
    ~Disk() { fs::remove_all(base); }
    DirEntryRefCountPtr Entry(const char* relative) { return data.GetDirEntry((base / relative).wstring()); }
    std::wstring Path(const char* relative) const { return (base / relative).wstring(); }
};

// The frame's side: what was asked and what was put back.
struct FakeBrowser : IModeReturnHost {
    std::set<int> hiddenTrees;        // captured as nothing
    std::set<int32_t> listed;         // the item IDs the file list holds
    SavedSelection selection;         // what the file list gives at capture
    bool hasPrivatePane = true;
    CDirRefTable expanded;            // every captured tree says these are expanded

    std::vector<int> treesAsked;
    // Keyed by tree, so a second restore of one tree would overwrite the first. A missing key
    // means the tree was given nothing.
    std::map<int, FolderTreeStateRecord> restoredTrees;
    // Stays empty until a restore is asked for, which tells "not restored" from "restored with
    // nothing selected".
    std::optional<SavedSelection> restoredSelection;
    // Counted and not just flagged, so a test can take the number after the capture and see
    // whether the return asked again.
    int viewFilterAsks = 0;
    std::vector<int> restoredPanes;
    int browsedAgain = 0;
    std::vector<DirEntryRefCountPtr> browsedTo;

    // Carries no data: the tests only follow whether a pane gave a state and got one back.
    struct Pane : PaneState {};

    std::unique_ptr<FolderTreeStateRecord> CaptureTreeState(int key) override {
        treesAsked.push_back(key);
        if (hiddenTrees.count(key)) return nullptr;
        auto state = std::make_unique<FolderTreeStateRecord>();
        state->SetExpandedEntries(expanded);
        CDirRefTable none;
        // An empty selection is still set, so the record has both an expansion part and a
        // selection part. The tests that drop one part rely on the other being there.
        state->SetSelectionEntries(&none, nullptr, nullptr);
        return state;
    }
    bool HasTreePane(int key) override { return key != kPrivateFolderTreeKey || hasPrivatePane; }
    void RestoreTreeState(int key, const FolderTreeStateRecord& state) override { restoredTrees[key] = state; }
    void CaptureFileListSelection(SavedSelection& target) override { target = selection; }
    void RestoreFileListSelection(const SavedSelection& s) override { restoredSelection = s; }
    bool IsListedInFileList(int32_t id) override { return listed.count(id) != 0; }
    CViewFilter* GetModeViewFilter() override {
        ++viewFilterAsks;
        return nullptr;
    }
    // The category tree is the default so that ordinary tests have exactly one pane to expect
    // back.
    std::set<int> panesGiving = {BrowserViewState::kCategoryTreePart};  // the others give nothing
    std::unique_ptr<PaneState> CapturePaneState(int part) override {
        return panesGiving.count(part) ? std::make_unique<Pane>() : nullptr;
    }
    void RestorePaneState(int part, const PaneState&) override { restoredPanes.push_back(part); }
    void BrowseCurrentSourceAgain() override { ++browsedAgain; }
    void BrowseToFolder(const DirEntryRefCountPtr& folder) override { browsedTo.push_back(folder); }
};

// The catalog's folders with special roots set by the test, and every look-up recorded.
struct FakeFolders : DataManagerFolders {
    explicit FakeFolders(CDataManager& data) : DataManagerFolders(data) {}
    std::map<int, DirEntryRefCountPtr> roots;
    std::set<std::wstring> missing;  // paths that are not found again
    // Kept in call order, because the walk's tests compare the whole sequence.
    std::vector<std::wstring> lookups;
    DirEntryRefCountPtr privateFolder;  // the one folder of kind 8
    DirEntryRefCountPtr privateRoot, privateRootTarget;

    // The count check keeps operator[] from adding an empty root for each number asked about.
    DirEntryRefCountPtr GetSpecialRoot(int number) override { return roots.count(number) ? roots[number] : DirEntryRefCountPtr(); }
    DirEntryRefCountPtr GetDirEntryForPath(const std::wstring& path) override {
        // Recorded before the missing check, so a look-up that fails shows up in the list as well.
        lookups.push_back(path);
        return missing.count(path) ? DirEntryRefCountPtr() : DataManagerFolders::GetDirEntryForPath(path);
    }
    int32_t GetFolderKind(const DirEntryRefCountPtr& folder) override {
        // Compared as items and not as pointers, since the same folder may be reached through
        // another entry object. With no private folder set, each folder is of the file kind.
        return folder && privateFolder && folder->IsSameItem(*privateFolder.GetPointer()) ? FolderKindPrivateArchive
                                                                                          : FolderKindFile;
    }
    DirEntryRefCountPtr GetPrivateFolderRoot() override { return privateRoot; }
    DirEntryRefCountPtr GetPrivateFolderRootTarget() override { return privateRootTarget; }
};

SavedSelection SelectionOf(std::initializer_list<DirEntryRefCountPtr> items) {
    SavedSelection s;
    for (const auto& item : items) s.ids.insert(item->GetUniqueID());
    // The first item takes the focus, so the list must not be empty.
    s.focus = (*items.begin())->GetUniqueID();
    s.valid = true;
    return s;
}

// An empty entry gives an empty path, so a failed expectation shows up as a text difference and
// not as a crash.
std::wstring PathOf(const DirEntryRefCountPtr& item) { return item ? item->GetPath() : std::wstring(); }

class ModeReturnStateTest : public ::testing::Test {
protected:
    // The order of these members matters: the folders and the three entries are built from the
    // disk, so it has to come first, and it is destroyed last.
    Disk disk;
    FakeBrowser browser;
    FakeFolders folders{disk.data};
    ModeReturnState state;
    DirEntryRefCountPtr img = disk.Entry("a/b/c/img.jpg"), other = disk.Entry("a/b/c/other.jpg"),
                        far = disk.Entry("d/far.jpg");

    // The browser leaves as it does for the viewer: a return target, then the capture.
    void Leave(bool browseAgain) {
        state.SetReturnTarget(browseAgain, {});
        state.CaptureFromBrowser(browser, 0);
    }
    void Return(const DirEntryRefCountPtr& item) {
        // The false leaves out the repeated look-up that the walk's tests ask for with true.
        state.SetViewerItem(item, false, folders);
        state.ApplyToBrowser(browser, folders);
        EXPECT_EQ(state.GetFlags(), 0);  // every path ends with Reset
        EXPECT_EQ(state.GetSourceBrowser(), nullptr);
        EXPECT_FALSE(state.GetViewState().HasState());
    }
};

TEST_F(ModeReturnStateTest, AnEmptyViewerItemLeavesTheFileListAsTheNextListingHasIt) {
    browser.listed = {img->GetUniqueID()};
    browser.selection = SelectionOf({img});
    Leave(true);
    Return({});
    // The list held the image and a selection was captured, yet neither is used: without a viewer
    // item the file-list part is dropped while the current source is still browsed again.
    EXPECT_FALSE(browser.restoredSelection);
    EXPECT_EQ(browser.browsedAgain, 1);
    // The folder, favourites and private trees.
    EXPECT_EQ(browser.restoredTrees.size(), 3u);  // the other parts come back
}

// With one file selected, the viewer's item replaces it: other goes in, img comes out. With two
// selected, both stay, even though img is not among them.
TEST_F(ModeReturnStateTest, AnItemOfTheListBecomesTheOnlySelectionUnlessSeveralWereSelected) {
    struct Case {
        const char* name;
        std::vector<DirEntryRefCountPtr> selected;
        std::unordered_set<int32_t> expectedIds;
    } cases[] = {
        {"one selected", {other}, {img->GetUniqueID()}},
        {"several kept", {other, far}, {other->GetUniqueID(), far->GetUniqueID()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state has been reset by the previous row's return, but the fake still holds its
        // records, so it starts afresh.
        browser = FakeBrowser{};
        browser.listed = {img->GetUniqueID(), other->GetUniqueID(), far->GetUniqueID()};
        browser.selection = c.selected.size() == 1 ? SelectionOf({c.selected[0]}) : SelectionOf({c.selected[0], c.selected[1]});
        Leave(true);
        Return(img);
        ASSERT_TRUE(browser.restoredSelection);
        EXPECT_EQ(browser.restoredSelection->ids, c.expectedIds);
        EXPECT_TRUE(browser.browsedTo.empty());
        EXPECT_EQ(browser.browsedAgain, 1);
    }
}

TEST_F(ModeReturnStateTest, AnItemOfAnotherFolderSelectsThatFolderAndTheItem) {
    // The viewer ends on d/far.jpg, which the file list does not hold, so d is the folder expected
    // in the tree.
    const DirEntryRefCountPtr folder = disk.Entry("d");
    struct Case {
        const char* name;
        bool returnTarget, browseAgain;
        bool expectBrowse;
    } cases[] = {
        {"browse again: the return folder is the item's folder", true, true, true},
        {"no browse: the view filter shows the folder", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browser = FakeBrowser{};
        browser.listed = {img->GetUniqueID()};
        browser.selection = SelectionOf({img});
        // The second row leaves without a return target, so nothing asks for browsing and the view
        // filter has to bring the folder up.
        if (c.returnTarget) state.SetReturnTarget(c.browseAgain, {});
        state.CaptureFromBrowser(browser, 0);
        // Taken after the capture, so that only what the return asks is compared below.
        const int asksAtCapture = browser.viewFilterAsks;
        Return(far);
        ASSERT_TRUE(browser.restoredTrees.count(kFolderTreeKey));
        // The captured selection was empty, so the folder found here comes from the viewer's item:
        // it is selected, it has the caret, and nothing is highlighted.
        const FolderTreeStateRecord& tree = browser.restoredTrees[kFolderTreeKey];
        ASSERT_EQ(tree.GetSelectedEntries().GetCount(), 1);
        EXPECT_EQ(PathOf(tree.GetSelectedEntries().GetAt(0)), folder->GetPath());
        EXPECT_EQ(PathOf(tree.GetCaretEntry()), folder->GetPath());
        EXPECT_EQ(tree.GetHighlightedEntries().GetCount(), 0);
        ASSERT_TRUE(browser.restoredSelection);
        EXPECT_EQ(browser.restoredSelection->ids, std::unordered_set<int32_t>{far->GetUniqueID()});
        EXPECT_EQ(browser.restoredSelection->focus, far->GetUniqueID());
        if (c.expectBrowse) {
            ASSERT_EQ(browser.browsedTo.size(), 1u);
            EXPECT_EQ(PathOf(browser.browsedTo[0]), folder->GetPath());
            // Browsing to the folder and restoring the view filter exclude each other: here the
            // filter is not asked for, in the other row it is asked for once.
            EXPECT_EQ(browser.viewFilterAsks, asksAtCapture);  // the view-filter part was dropped
        } else {
            EXPECT_TRUE(browser.browsedTo.empty());
            EXPECT_EQ(browser.viewFilterAsks, asksAtCapture + 1);
        }
    }
}

TEST_F(ModeReturnStateTest, APrivateFolderUnderThePrivateRootsEntryComesBackAsTheRootInThePrivateTree) {
    // The image's folder a/b/c is private and lies under the root's target a/b, so the root entry
    // a stands in for it. Both the private tree's caret and the folder browsed to are a, not
    // a/b/c.
    folders.privateFolder = disk.Entry("a/b/c");
    folders.privateRootTarget = disk.Entry("a/b");
    folders.privateRoot = disk.Entry("a");  // stands for the root entry
    Leave(true);
    Return(img);
    EXPECT_FALSE(browser.restoredTrees[kFolderTreeKey].GetCaretEntry()) << "the folder tree keeps what it had";
    ASSERT_TRUE(browser.restoredTrees.count(kPrivateFolderTreeKey));
    EXPECT_EQ(PathOf(browser.restoredTrees[kPrivateFolderTreeKey].GetCaretEntry()), disk.Path("a"));
    ASSERT_EQ(browser.browsedTo.size(), 1u);
    EXPECT_EQ(PathOf(browser.browsedTo[0]), disk.Path("a"));
}

TEST_F(ModeReturnStateTest, WithoutBrowsingAgainTheFolderTreesExpansionIsNotRestored) {
    // Each captured tree now reports a as expanded, so a missing expansion part below can only
    // have been dropped by the return.
    browser.expanded.Add(disk.Entry("a"));
    browser.selection = SelectionOf({img});
    browser.listed = {img->GetUniqueID()};
    Leave(false);
    Return(img);
    ASSERT_EQ(browser.restoredTrees.size(), 3u);
    // Only the folder tree loses its expansion; the favourites tree, captured the same way, keeps
    // it.
    EXPECT_EQ(browser.restoredTrees[kFolderTreeKey].GetParts() & FolderTreeStateRecord::kExpansionPart, 0);
    EXPECT_NE(browser.restoredTrees[kFavoritesTreeKey].GetParts() & FolderTreeStateRecord::kExpansionPart, 0);
    EXPECT_EQ(browser.browsedAgain, 0);
}

TEST_F(ModeReturnStateTest, ATreePaneHiddenAtCaptureGetsNothingBack) {
    browser.hiddenTrees = {kFavoritesTreeKey};
    // This capture still includes the private tree.
    Leave(true);
    // An earlier capture's favourites state must not survive either.
    browser.hiddenTrees = {kFavoritesTreeKey, kPrivateFolderTreeKey};
    // The private tree is hidden by now, so the state it gave the first time has to go: a new
    // capture replaces the old one as a whole.
    Leave(true);
    Return({});
    EXPECT_EQ(browser.restoredTrees.count(kFavoritesTreeKey), 0u);
    EXPECT_EQ(browser.restoredTrees.count(kPrivateFolderTreeKey), 0u);
    EXPECT_EQ(browser.restoredTrees.count(kFolderTreeKey), 1u);
    EXPECT_EQ(browser.restoredPanes, std::vector<int>{BrowserViewState::kCategoryTreePart});
}

TEST_F(ModeReturnStateTest, NothingCapturedStillEndsReset) {
    // The fake lists no files, so the item counts as one of another folder.
    Return(far);  // no capture at all: the item's folder is browsed to and the item selected
    ASSERT_EQ(browser.browsedTo.size(), 1u);
    EXPECT_EQ(PathOf(browser.browsedTo[0]), disk.Path("d"));
    ASSERT_TRUE(browser.restoredSelection);
    // The first apply has reset the state, so the number of folders browsed to must stay at one.
    state.ApplyToBrowser(browser, folders);  // and a second apply does nothing
    EXPECT_EQ(browser.browsedTo.size(), 1u);
}

// -- The re-resolve walk --

TEST_F(ModeReturnStateTest, TheViewerItemIsResolvedAgainBelowTheNewestRoot) {
    // The walk goes up from the image. Where it ends without a new root, only the image is looked
    // up. Where it meets a root to start from, each level below that root is looked up from the
    // top down: with 5 at a, that is a/b, a/b/c and then the image. With 8 at a/b the walk passes
    // it and goes on to 5 at a.
    struct Case {
        const char* name;
        std::map<int, const char*> roots;
        std::vector<std::string> expectedLookups;
    } cases[] = {
        {"ends at 6", {{6, "a/b"}, {5, "a"}}, {"a/b/c/img.jpg"}},
        {"ends at 7", {{7, "a/b/c"}, {5, "a"}}, {"a/b/c/img.jpg"}},
        {"ends at the top", {}, {"a/b/c/img.jpg"}},
        {"re-rooted at 5", {{5, "a"}}, {"a/b", "a/b/c", "a/b/c/img.jpg"}},
        {"re-rooted at 9", {{9, "a/b"}}, {"a/b/c", "a/b/c/img.jpg"}},
        {"re-rooted at 11", {{11, "a/b/c"}}, {"a/b/c/img.jpg"}},
        {"8 does not end the walk", {{8, "a/b"}, {5, "a"}}, {"a/b", "a/b/c", "a/b/c/img.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folders.roots.clear();
        folders.lookups.clear();
        // These entries come straight from the disk's data manager, so they do not appear among
        // the recorded look-ups.
        for (const auto& [number, relative] : c.roots) folders.roots[number] = disk.Entry(relative);
        state.SetViewerItem(img, true, folders);
        std::vector<std::wstring> expected;
        for (const std::string& relative : c.expectedLookups) expected.push_back(disk.Path(relative.c_str()));
        EXPECT_EQ(folders.lookups, expected);
        EXPECT_EQ(PathOf(state.GetViewerItem()), img->GetPath());
        EXPECT_EQ(PathOf(state.GetViewerFolder()), disk.Path("a/b/c"));
        // Setting the item raises this one flag and no other. The state is shared by the rows, so
        // it is reset before the next.
        EXPECT_EQ(state.GetFlags(), ModeReturnState::kViewerItemSet);
        state.Reset();
    }
}

TEST_F(ModeReturnStateTest, AViewerItemNotFoundAgainEmptiesItemAndFolder) {
    // With the root at a, the first path fails partway down the walk and the second at its last
    // step. Both must give the same result.
    for (const char* gone : {"a/b/c", "a/b/c/img.jpg"}) {
        SCOPED_TRACE(gone);
        folders.roots = {{5, disk.Entry("a")}};
        folders.missing = {disk.Path(gone)};
        state.SetViewerItem(img, true, folders);
        EXPECT_FALSE(state.GetViewerItem());
        EXPECT_FALSE(state.GetViewerFolder());
        // The flag stays although the item is empty: "set to nothing" is a different state from
        // "never set".
        EXPECT_EQ(state.GetFlags(), ModeReturnState::kViewerItemSet);
        // The return then behaves as for an empty item: the file-list part goes.
        browser = FakeBrowser{};
        browser.selection = SelectionOf({img});
        state.SetReturnTarget(true, {});
        state.CaptureFromBrowser(browser, 0);
        // The item has to be looked up after the capture as well, in the same order as a real
        // return.
        state.SetViewerItem(img, true, folders);
        state.ApplyToBrowser(browser, folders);
        EXPECT_FALSE(browser.restoredSelection);
        EXPECT_EQ(state.GetFlags(), 0);
    }
}

// -- BrowserViewState --

TEST_F(ModeReturnStateTest, TreeMasksNameTheirTreesInOrder) {
    BrowserViewState view;
    // The keys are bits of a mask, so one call can name several trees. The private tree is not in
    // the mask and is neither asked nor given a state.
    view.CaptureTrees(browser, kFolderTreeKey | kFavoritesTreeKey);
    EXPECT_EQ(browser.treesAsked, (std::vector<int>{kFolderTreeKey, kFavoritesTreeKey}));
    EXPECT_TRUE(view.GetTreeState(kFolderTreeKey).IsValid());
    EXPECT_FALSE(view.GetTreeState(kPrivateFolderTreeKey).IsValid());
    EXPECT_EQ(view.GetParts(), BrowserViewState::kTreeStatesPart);

    // A selection for two trees at once says nothing.
    BrowserViewState two;
    // Unlike a capture, a selection belongs to one tree. A mask of two is ignored as a whole, not
    // applied to the first.
    two.SetTreeSelection(kFolderTreeKey | kPrivateFolderTreeKey, CDirRefTable(), img, CDirRefTable());
    EXPECT_FALSE(two.HasState());
    EXPECT_FALSE(two.GetTreeState(kFolderTreeKey).IsValid());
    two.SetTreeSelection(kPrivateFolderTreeKey, CDirRefTable(), img, CDirRefTable());
    EXPECT_TRUE(two.GetTreeState(kPrivateFolderTreeKey).IsValid());
    EXPECT_EQ(two.GetParts(), BrowserViewState::kTreeStatesPart);
}

TEST_F(ModeReturnStateTest, ClearingTreePartsDropsTheTreePartOnceNoTreeKeepsAState) {
    BrowserViewState view;
    view.CaptureTrees(browser, kFolderTreeKey);
    view.SetFileListSelection(CDirRefTable(), {});
    // No focus entry was given, and -1 is the ID that stands for none.
    EXPECT_EQ(view.GetFileListState().focus, -1);
    // Dropping the expansion keeps the selection part, and with it a state that is no reset.
    view.ClearTreeParts(kFolderTreeKey, FolderTreeStateRecord::kExpansionPart);
    EXPECT_TRUE(view.GetTreeState(kFolderTreeKey).IsValid());
    EXPECT_FALSE(view.GetTreeState(kFolderTreeKey).IsEmptyAndValid());
    EXPECT_NE(view.GetParts() & BrowserViewState::kTreeStatesPart, 0);
    // The selection was the last part the tree had, so its state becomes invalid and the tree part
    // leaves the mask, while the file-list part stays untouched.
    view.ClearTreeParts(kFolderTreeKey, FolderTreeStateRecord::kSelectionPart);
    EXPECT_FALSE(view.GetTreeState(kFolderTreeKey).IsValid());
    EXPECT_EQ(view.GetParts(), BrowserViewState::kFileListPart);
    EXPECT_TRUE(view.HasState());
    view.DropParts(BrowserViewState::kFileListPart);
    EXPECT_FALSE(view.HasState());
}

// The category tree, the calendar and the search pane each keep a state of their own form: a
// pane that gives one gets it back, in the order category tree, calendar, search; a pane that
// gives none (never shown) gets nothing.
TEST_F(ModeReturnStateTest, ThePanesOwnStatesComeBackInTheirOrderOnlyWhereGiven) {
    constexpr int kCategory = BrowserViewState::kCategoryTreePart, kCalendar = BrowserViewState::kCalendarPart,
                  kSearch = BrowserViewState::kSearchPart;
    struct Row {
        std::set<int> giving;
        std::vector<int> restored;
    };
    // In the fourth row both panes give a state, and the calendar must still come back before the
    // search pane.
    const Row rows[] = {
        {{}, {}},
        {{kCalendar}, {kCalendar}},
        {{kSearch}, {kSearch}},
        {{kSearch, kCalendar}, {kCalendar, kSearch}},
        {{kCategory, kCalendar, kSearch}, {kCategory, kCalendar, kSearch}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "panes giving " << row.giving.size() << ", first restored "
                                        << (row.restored.empty() ? 0 : row.restored.front()));
        // A fresh fake for each row, separate from the fixture's browser, so the return target and
        // capture are called here directly.
        FakeBrowser pane;
        pane.panesGiving = row.giving;
        state.SetReturnTarget(true, {});
        state.CaptureFromBrowser(pane, 0);
        int expected = 0;
        // Each pane's part is a bit, so the parts held must be exactly the sum of the panes that
        // gave a state.
        for (int part : row.giving) expected |= part;
        EXPECT_EQ(state.GetViewState().GetParts() & (kCategory | kCalendar | kSearch), expected);
        state.SetViewerItem(img, false, folders);  // the item the list holds: the panes stay
        // The list is consulted through the browser, which only the apply receives, so adding the
        // ID after the item is set is early enough.
        pane.listed.insert(img->GetUniqueID());
        state.ApplyToBrowser(pane, folders);
        EXPECT_EQ(pane.restoredPanes, row.restored);
        EXPECT_EQ(state.GetFlags(), 0);
    }
}

}  // namespace
}  // namespace
}  // namespace ModeReturnStateTest_cpp
