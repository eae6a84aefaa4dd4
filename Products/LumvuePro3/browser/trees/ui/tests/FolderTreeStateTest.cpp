// A folder tree's kept state over folders each test makes: what a capture records (file items,
// never rows), the rules for dropping its parts, a restore that walks to folders not loaded yet;
// and an expansion followed by the other frames of the same catalog where they have the folder.
#include "BrowserTreesUI/FolderTreeState.h"

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ItemIdList.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace FolderTreeStateTest_cpp {
namespace {
namespace {

// Keeps browse requests and folder notifications in separate records, so a test can tell a folder
// being listed from the frame merely being told of a caret move.
class CatalogBrowser : public IBrowser {
public:
    CDataManager* manager = nullptr;
    CDataManager* GetDataManager() override { return manager; }
    void BrowseItems(const CDirRefTable& items, int, int) override { browsed.push_back(items.GetCount()); }
    void NotifyFolderChanged(const CDirRefTable& items) override { told.push_back(items.GetCount()); }
    std::vector<int> browsed, told;  // the number of items of each call
};

// A free function because TreeFrame, which is not a fixture, waits with it too. It gives up after
// 600 rounds and returns the condition's last value.
bool SettleUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600; ++i) {
        if (done()) return true;
        Settle(1);
    }
    return done();
}

// Sorted, so that comparisons do not depend on the order in which a table was filled. Duplicates
// are kept and would make a comparison fail.
std::vector<std::string> Names(const CDirRefTable& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(fs::path(table.GetAt(i)->GetPath()).filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One frame's folder tree over the scratch folder, whose "top" stands at the top level.
struct TreeFrame {
    // The tree and the Forwarder hold this member's address, so a TreeFrame must stay where it was
    // made; Open hands it out by unique_ptr for that reason.
    CatalogBrowser browser;
    std::unique_ptr<CFolderTree> model;
    wxFrame* frame = nullptr;
    CFolderTreeCtrl* tree = nullptr;

    // The x position sets frames side by side, so that one does not cover the row another is to be
    // clicked on.
    TreeFrame(CDataManager* manager, const fs::path& root, int x) {
        browser.manager = manager;
        const DirEntryRefCountPtr top = manager->GetDirEntry((root / "top").wstring());
        top->SetFixedItemKind(CDirEntry::kItemDesktop);
        // As the pane makes it: items are not asked whether they are folders (favourites hold files).
        model = std::make_unique<CFolderTree>(manager->GetDirEntry(root.wstring()), 0, 1, 0, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "folders", wxPoint(x, 0), wxSize(260, 400));
        tree = new CFolderTreeCtrl(frame, &browser, model.get(), nullptr, wxID_ANY, wxPoint(0, 0), wxSize(260, 400));
        frame->Show();
    }
    ~TreeFrame() {
        // The frame's destruction waits for the event loop, hence the rounds before the model is
        // released: the tree must not outlive the model it points to.
        frame->Destroy();
        Settle(2);
        model.reset();
    }
    TreeItem Top() const { return tree->GetRootItem(); }
    // The row of `name` among the children of `parent` (the top row when none).
    TreeItem Row(const std::string& name, TreeItem parent = {}) const {
        // A null parent means the top row, also when it comes from a failed lookup: Row("a2",
        // Row("a")) searches below "top" if "a" is missing. Check the parent first where that
        // matters.
        if (!parent) parent = Top();
        for (TreeItem v = tree->GetChildItem(parent); v; v = tree->GetNextSiblingItem(v))
            if (tree->GetItemText(v) == name) return v;
        return {};
    }
    // Lists a row's folders on this thread and waits for their rows.
    bool Load(const TreeItem& item) {
        // A failed Row lookup can be passed straight in and makes the caller's assertion fail.
        if (!item) return false;
        model->PopulateNode(tree->NodeOf(item), 0, std::make_shared<CFolderJob>());
        // Success means at least one child row appeared. A folder without sub-folders, such as
        // "top/c", would use up all the rounds and return false. The row is loaded but not
        // expanded.
        return SettleUntil([&] { return tree->GetChildItem(item).IsOk(); });
    }
    bool Ready() { return SettleUntil([&] { return Top().IsOk(); }); }
};

class FolderTreeStateTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        ApplyUiColorScheme(0);
        for (const char* folder : {"top/a/a1", "top/a/a2", "top/b/b1", "top/c"}) m_scratch.Make(folder);
    }
    std::unique_ptr<TreeFrame> Open(CDataManager* manager = nullptr, int x = 0) {
        auto frame = std::make_unique<TreeFrame>(manager ? manager : m_manager.get(), m_scratch.Path(), x);
        // EXPECT and not ASSERT, since GoogleTest's fatal assertions return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(frame->Ready());
        return frame;
    }
};

TEST_F(FolderTreeStateTest, CaptureRecordsFileItemsOfTheRowsAndOnlyThePartsAskedFor) {
    auto one = Open();
    ASSERT_TRUE(one->Load(one->Top()));
    ASSERT_TRUE(one->Load(one->Row("a")));
    CFolderTreeCtrl& tree = *one->tree;
    tree.Expand(one->Top());
    tree.Expand(one->Row("a"));
    // A row the model never made (no item data) is expanded too: it gives no file item.
    const TreeItem plain = tree.InsertItem("plain");
    tree.InsertItem("child", plain);
    tree.Expand(plain);
    tree.AddToSelection(one->Row("b"));
    tree.AddToSelection(plain);
    tree.SelectCaret(one->Row("b"));
    Settle(3);

    struct Case {
        int parts;
        std::vector<std::string> expanded, selected;
        bool caret;
    } cases[] = {
        {FolderTreeStateRecord::kAllParts, {"a", "top"}, {"b"}, true},
        {FolderTreeStateRecord::kExpansionPart, {"a", "top"}, {}, false},
        {FolderTreeStateRecord::kSelectionPart, {}, {"b"}, true},
    };
    for (const Case& c : cases) {
        // The same tree is captured afresh for each case, so a part that was not asked for must
        // come out empty even though the tree has something to record for it.
        SCOPED_TRACE(c.parts);
        FolderTreeState state;
        state.Capture(tree, *one->model, c.parts);
        EXPECT_TRUE(state.IsValid());
        EXPECT_EQ(state.GetParts(), c.parts);
        EXPECT_EQ(Names(state.GetExpandedEntries()), c.expanded);
        EXPECT_EQ(Names(state.GetHighlightedEntries()), c.selected);
        EXPECT_EQ(Names(state.GetSelectedEntries()), c.selected);
        // The caret belongs to the selection part: a capture of the expansion alone leaves it null
        // although "b" has the caret.
        EXPECT_EQ(!state.GetCaretEntry().IsNull(), c.caret);
        if (c.caret) {
            EXPECT_EQ(fs::path(state.GetCaretEntry()->GetPath()).filename(), "b");
        }
    }
}

TEST_F(FolderTreeStateTest, DiscardingPartsKeepsTheRecordValidWhileAPartIsLeft) {
    CDirRefTable folders;
    folders.Add(Item(m_scratch.Path() / "top/a"));
    const DirEntryRefCountPtr caret = Item(m_scratch.Path() / "top/b");
    FolderTreeState state;
    EXPECT_FALSE(state.IsValid()) << "no record at first";
    state.SetExpandedEntries(folders);
    // The arguments are pointers so that each can be left out. Here all are given, which together
    // with the expansion makes the record complete.
    state.SetSelectionEntries(&folders, &caret, &folders);
    ASSERT_EQ(state.GetParts(), FolderTreeStateRecord::kAllParts);

    // The result tells whether a part is left: taking the selection from the full record leaves
    // the expansion and gives true; taking the expansion as well leaves nothing, gives false and
    // makes the record invalid.
    EXPECT_TRUE(state.Discard(FolderTreeStateRecord::kSelectionPart));
    EXPECT_EQ(state.GetParts(), FolderTreeStateRecord::kExpansionPart);
    EXPECT_EQ(state.GetSelectedEntries().GetCount() + state.GetHighlightedEntries().GetCount(), 0);
    EXPECT_TRUE(state.GetCaretEntry().IsNull());
    EXPECT_EQ(state.GetExpandedEntries().GetCount(), 1);
    EXPECT_FALSE(state.Discard(FolderTreeStateRecord::kExpansionPart));
    EXPECT_FALSE(state.IsValid());

    // A recorded "nothing" differs from no record; the copy keeps its class and content.
    state.Reset();
    // Reset leaves a valid record with nothing in it, whereas Clear, further down, leaves no valid
    // record.
    EXPECT_TRUE(state.IsEmptyAndValid());
    state.SetSelectionEntries(nullptr, nullptr, nullptr);
    EXPECT_TRUE(state.IsEmptyAndValid()) << "nothing given changes nothing";
    state.SetExpandedEntries(folders);
    // Cloned from a temporary and held by the base class, so the copy must stand on its own and
    // keep its dynamic type; the cast gives null if the type is lost.
    const std::unique_ptr<FolderTreeStateBase> copy = PrivateFolderTreeState().Clone();
    EXPECT_NE(dynamic_cast<PrivateFolderTreeState*>(copy.get()), nullptr);
    const std::unique_ptr<FolderTreeStateBase> same = state.Clone();
    EXPECT_NE(dynamic_cast<FolderTreeState*>(same.get()), nullptr);
    EXPECT_EQ(Names(same->GetExpandedEntries()), std::vector<std::string>{"a"});
    // The original is emptied after the cloning, so a table shared between the two would show up
    // as a count of 0 in the copy.
    state.Clear();
    EXPECT_FALSE(state.IsValid());
    EXPECT_EQ(same->GetExpandedEntries().GetCount(), 1) << "the copy owns its own table";
}

TEST_F(FolderTreeStateTest, RestoreWalksToFoldersNotLoadedYetAndSkipsDeletedOnes) {
    FolderTreeState state;
    {
        // This pane lives in its own block and is gone before the restore. What the state carries
        // over therefore cannot be rows of the old tree.
        auto before = Open();
        ASSERT_TRUE(before->Load(before->Top()));
        ASSERT_TRUE(before->Load(before->Row("a")));
        ASSERT_TRUE(before->Load(before->Row("b")));
        before->tree->Expand(before->Top());
        before->tree->Expand(before->Row("a"));
        before->tree->Expand(before->Row("b"));
        before->tree->AddToSelection(before->Row("a2", before->Row("a")));
        before->tree->SelectCaret(before->Row("a2", before->Row("a")));
        Settle(3);
        state.Capture(*before->tree, *before->model, FolderTreeStateRecord::kAllParts);
        // Makes sure that "b" really is in the record; otherwise its absence after the restore
        // would prove nothing about deleted folders.
        ASSERT_EQ(Names(state.GetExpandedEntries()), (std::vector<std::string>{"a", "b", "top"}));
    }
    // "b" goes while the pane is away; the new tree has loaded nothing below the top.
    fs::remove_all(m_scratch.Path() / "top/b");
    auto after = Open();
    // If the rows were already there, the restore could find them directly and the walk would go
    // untested.
    ASSERT_FALSE(after->tree->GetChildItem(after->Top()).IsOk()) << "nothing loaded yet";
    // The restore may still be under way when this returns, since folders have to be listed on the
    // way to "a2". The result is therefore polled.
    state.Restore(*after->tree, *after->model, m_manager.get());
    CFolderTreeCtrl& tree = *after->tree;
    ASSERT_TRUE(SettleUntil([&] {
        const TreeItem a = after->Row("a");
        // The rows are looked up again in each round because they do not exist at first. Without
        // the test of "a", a null parent would make Row search below "top".
        const TreeItem a2 = a ? after->Row("a2", a) : TreeItem();
        return a2 && tree.IsItemExpanded(a) && tree.IsItemSelected(a2) && tree.GetCaretItem() == a2;
    })) << "the walk reaches a2 and selects it";
    EXPECT_TRUE(tree.IsItemExpanded(after->Top()));
    EXPECT_FALSE(after->Row("b").IsOk()) << "a deleted folder is simply not found";
    // "c" was not selected when the state was captured, so it shows that the restore selects what
    // was recorded and not its neighbours too.
    EXPECT_FALSE(tree.IsItemSelected(after->Row("c")));
}

TEST_F(FolderTreeStateTest, ARestoreWithoutPartsChangesNothingAndAnEmptyRecordCollapsesAll) {
    auto one = Open();
    ASSERT_TRUE(one->Load(one->Top()));
    ASSERT_TRUE(one->Load(one->Row("a")));
    one->tree->Expand(one->Top());
    one->tree->Expand(one->Row("a"));
    one->tree->AddToSelection(one->Row("c"));
    Settle(2);
    PrivateFolderTreeState none;
    // No part was ever set in this state, so the restore has nothing to apply and must leave the
    // user's expansion and selection alone.
    none.Restore(*one->tree, *one->model, m_manager.get());
    Settle(3);
    EXPECT_TRUE(one->tree->IsItemExpanded(one->Row("a")));
    EXPECT_TRUE(one->tree->IsItemSelected(one->Row("c")));

    // A recorded empty expansion and selection: nothing expanded, nothing selected.
    FolderTreeState empty;
    empty.SetExpandedEntries({});
    CDirRefTable noItems;
    // A pointer to an empty table records "nothing selected", while a null pointer means "not
    // given". Passing null for all three would leave the selection out of the record, and "c"
    // would stay selected.
    empty.SetSelectionEntries(&noItems, nullptr, &noItems);
    empty.Restore(*one->tree, *one->model, m_manager.get());
    Settle(3);
    EXPECT_FALSE(one->tree->IsItemExpanded(one->Top()));
    EXPECT_FALSE(one->tree->IsItemSelected(one->Row("c")));
}

TEST_F(FolderTreeStateTest, AKeyMoveOntoAShortcutToAFileBrowsesNothingButTellsTheFrame) {
    // The favourites folder, at the tree's top, lists shortcuts to files too.
    const fs::path favourites = m_scratch.Make("Favourites");
    // The kind is set and the shortcut made before the tree is opened, so that both are in place
    // when the tree reads its folders.
    Item(favourites)->SetFixedItemKind(CDirEntry::kItemPrivateDirectory);
    const fs::path photo = m_scratch.Write("photo.jpg");
    ASSERT_GE(CreateShortcutToPath(photo.wstring().c_str(), (favourites / "photo.lnk").wstring().c_str(), nullptr), 0);
    auto one = Open();
    TreeItem folder;
    ASSERT_TRUE(SettleUntil([&] {
        // Stops at the first match. The folder is searched for among the top rows, as siblings of
        // "top", not below it.
        for (TreeItem v = one->Top(); v && !folder; v = one->tree->GetNextSiblingItem(v))
            if (one->tree->GetItemText(v) == "Favourites") folder = v;
        return folder.IsOk();
    }));
    ASSERT_TRUE(one->Load(folder));
    one->tree->Expand(folder);
    Settle(3);
    TreeItem link = one->tree->GetChildItem(folder);
    ASSERT_TRUE(link.IsOk());
    const wxRect row = one->tree->GetItemRect(folder, true);
    wxUIActionSimulator sim;
    sim.MouseMove(one->tree->ClientToScreen(wxPoint(row.x + 8, row.y + row.height / 2)));
    Settle(3);
    sim.MouseClick();
    // Waiting for the click's own browse before pressing the key ties this first entry to the
    // click; any later one would come from the key.
    ASSERT_TRUE(SettleUntil([&] { return one->browser.browsed.size() == 1; })) << "the click lists the folder";
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(SettleUntil([&] { return one->browser.told.size() == 1; }));
    Settle(5);
    EXPECT_EQ(one->tree->GetCaretItem(), link);
    // The one entry is the click's. A browse caused by the key move would make it {1, 1}.
    EXPECT_EQ(one->browser.browsed, std::vector<int>{1}) << "nothing more is listed";
    EXPECT_EQ(one->browser.told, std::vector<int>{1});
}

// The application's part between the frames of one catalog: what one frame notifies of kind 63
// reaches the others as a forwarded copy.
class Forwarder : public Observer {
public:
    // Observes the source for its whole life and removes itself at the end, so the browser has to
    // outlive it. The test declares its forwarders after the frames, and they are destroyed first.
    Forwarder(IBrowser& from, std::vector<IBrowser*> to) : m_from(from), m_to(std::move(to)) { m_from.AddObserver(this); }
    ~Forwarder() { m_from.RemoveObserver(this); }
    int32_t Update(Observable*, UpdateType* update) override {
        auto* crossMode = dynamic_cast<CrossModeUpdate*>(update);
        // Other kinds of update give a null cast and are ignored. Copies already forwarded are
        // ignored as well; without that, two frames forwarding to each other would send one change
        // back and forth endlessly.
        if (!crossMode || crossMode->forwarded) return 0;
        // Counts changes, not deliveries: one expansion sent to three browsers adds 1.
        ++sent;
        for (IBrowser* other : m_to) {
            // Each receiver gets its own copy, so the sender's update keeps its unforwarded mark.
            // The copy is freed after NotifyObservers returns, so an observer must not keep the
            // pointer.
            std::unique_ptr<CrossModeUpdate> copy(crossMode->Clone());
            copy->forwarded = 1;
            other->NotifyObservers(copy.get());
        }
        return 1;
    }
    int sent = 0;

private:
    IBrowser& m_from;
    std::vector<IBrowser*> m_to;
};

TEST_F(FolderTreeStateTest, AnExpansionIsFollowedWhereTheFolderIsLoadedInFramesOfTheSameCatalog) {
    // A second catalog over the same folders on disk, so "a" exists in both and only the catalog
    // differs. It is declared before the frames because the foreign frame's model uses it until
    // that frame is gone.
    CDataManager otherCatalog;
    auto source = Open(nullptr, 0);
    auto loaded = Open(nullptr, 270);
    auto notLoaded = Open(nullptr, 540);
    auto foreign = Open(&otherCatalog, 810);
    // The frame left out here keeps an unloaded top row, for the check that following an expansion
    // does not load folders.
    for (TreeFrame* frame : {source.get(), loaded.get(), foreign.get()}) {
        ASSERT_TRUE(frame->Load(frame->Top()));
        ASSERT_TRUE(frame->Load(frame->Row("a")));
        frame->tree->Expand(frame->Top());
    }
    // The foreign catalog's frame hears it too (a wrong forward): its tree still stays.
    Forwarder forward(source->browser, {&loaded->browser, &notLoaded->browser, &foreign->browser});
    // Listens in the opposite direction: if the loaded frame announced the expansion it had merely
    // followed, this would count it.
    Forwarder back(loaded->browser, {&source->browser});
    Settle(3);

    // The user picks "a" and opens it with the keyboard.
    CFolderTreeCtrl& tree = *source->tree;
    source->frame->Raise();
    Settle(3);
    const wxRect row = tree.GetItemRect(source->Row("a"), true);
    wxUIActionSimulator sim;
    sim.MouseMove(tree.ClientToScreen(wxPoint(row.x + 8, row.y + row.height / 2)));
    Settle(3);
    sim.MouseClick();
    Settle(5);
    // The click must select "a" without opening it, or the key press below would have nothing to
    // open.
    ASSERT_FALSE(tree.IsItemExpanded(source->Row("a")));
    sim.Char(WXK_NUMPAD_ADD);
    ASSERT_TRUE(SettleUntil([&] { return tree.IsItemExpanded(source->Row("a")); }));
    EXPECT_TRUE(SettleUntil([&] { return loaded->tree->IsItemExpanded(loaded->Row("a")); }));
    // Extra rounds before the counts are read, so that a late second notification or an answer
    // from the other frame would be included.
    Settle(5);
    EXPECT_EQ(forward.sent, 1);
    EXPECT_EQ(back.sent, 0) << "a change made on another frame's word is not passed on again";
    EXPECT_FALSE(notLoaded->tree->GetChildItem(notLoaded->Top()).IsOk()) << "nothing is loaded for it";
    EXPECT_FALSE(foreign->tree->IsItemExpanded(foreign->Row("a")));

    // The echo of its own expansion changes nothing in the sender.
    FolderTreeExpansionSyncUT echo(&source->browser, m_manager.get(), Item(m_scratch.Path() / "top/a"), false);
    // Marked as the Forwarder marks its copies, so the Forwarder on this browser lets it pass and
    // it is not sent on to the other frames.
    echo.forwarded = 1;
    source->browser.NotifyObservers(&echo);
    Settle(5);
    // The update names "a" with false while the row is open. Had the tree obeyed it, its own
    // message would have closed the folder the user just opened.
    EXPECT_TRUE(tree.IsItemExpanded(source->Row("a")));

    // Closing follows as opening does.
    sim.Char(WXK_NUMPAD_SUBTRACT);
    // The sender is waited for first, so a failure here points to the key press and one on the
    // next line to the forwarding.
    ASSERT_TRUE(SettleUntil([&] { return !tree.IsItemExpanded(source->Row("a")); }));
    EXPECT_TRUE(SettleUntil([&] { return !loaded->tree->IsItemExpanded(loaded->Row("a")); }));
}

}  // namespace
}  // namespace
}  // namespace FolderTreeStateTest_cpp
