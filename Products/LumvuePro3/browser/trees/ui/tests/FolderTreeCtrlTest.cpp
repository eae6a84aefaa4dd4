// The manage mode's folder tree over folders each test makes: a click browses at once, keyboard
// moves browse the folder they stop on once the keys rest; and its pane, whose windows come with
// the first showing and whose easy-select strip moves the tree over without making it again.
#include "BrowserTreesUI/FolderTreeCtrl.h"

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/TreeCtrlSelector.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/FolderFactory.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace FolderTreeCtrlTest_cpp {
namespace {
namespace {

// Stands in for the frame: it records each browse request instead of carrying it out, so a test
// can check which folders were asked for, in which order and how often.
class CountingBrowser : public IBrowser {
public:
    CDataManager* manager = nullptr;
    DirEntryRefCountPtr current;
    std::vector<std::string> browsed;  // the first folder's name of each call
    CDataManager* GetDataManager() override { return manager; }
    void GetCurrentFolder(DirEntryRefCountPtr& item) override { item = current; }
    void BrowseItems(const CDirRefTable& items, int, int) override {
        // An empty table still adds an entry, the empty string, so the vector's size stays equal
        // to the number of calls. Further items in a table leave no trace here.
        browsed.push_back(items.GetCount() ? fs::path(items.GetAt(0)->GetPath()).filename().string() : "");
    }
};

// The control holds plain pointers to the browser and the model, so both must outlive the window.
// The browser is a member, and the model is released after the frame.
class FolderTreeTest : public TreeTest {
protected:
    wxFrame* frame = nullptr;
    CFolderTreeCtrl* tree = nullptr;
    std::unique_ptr<CFolderTree> model;
    CountingBrowser browser;

    // Twenty-five folders in "top", which stands at the top level with the desktop's kind.
    void Make() {
        ApplyUiColorScheme(0);
        // The leading zero makes order by name and order by number agree ("f02" before "f10"), so
        // the tests can take Row(7) to be "f07".
        for (int i = 0; i < 25; ++i) m_scratch.Make("top/f" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        Item(m_scratch.Path() / "top")->SetFixedItemKind(CDirEntry::kItemDesktop);
        model = std::make_unique<CFolderTree>(Item(m_scratch.Path()), 0, 0, 0, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "folders", wxPoint(0, 0), wxSize(320, 700));
        tree = new CFolderTreeCtrl(frame, &browser, model.get(), nullptr, wxID_ANY, wxPoint(0, 0), wxSize(320, 700));
        frame->Show();
        Settle();
        // The top row arrives through the event loop, so it is waited for before its node is used.
        ASSERT_TRUE(SettleUntil([&] { return tree->GetRootItem().IsOk(); }));
        ASSERT_EQ(model->PopulateNode(tree->NodeOf(tree->GetRootItem()), 1, std::make_shared<CFolderJob>()), 1);
        // PopulateNode fills the model, but the rows follow through the event loop. Indexing rows
        // before all 25 are in could give a wrong or null item.
        ASSERT_TRUE(SettleUntil([&] { return Rows() == 25; }));
        tree->Expand(tree->GetRootItem());
        Settle(3);
    }
    void TearDown() override {
        // Destroying a frame is deferred by wxWidgets until the event loop runs, so the rounds
        // after it let the tree window go before the model it points to. The frame is null when a
        // test has already destroyed it, or when Make stopped early.
        if (frame) frame->Destroy();
        Settle(2);
        model.reset();
        TreeTest::TearDown();
    }
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            Settle(1);
        }
        // One last look after the 400 rounds, so a condition met in the final round still counts.
        return done();
    }
    int Rows() const {
        int rows = 0;
        for (TreeItem v = tree->GetChildItem(tree->GetRootItem()); v; v = tree->GetNextSiblingItem(v)) ++rows;
        return rows;
    }
    // Row(3) takes three sibling steps from the first child and lands on "f03". An index past the
    // end gives a null item.
    TreeItem Row(int index) const {
        TreeItem v = tree->GetChildItem(tree->GetRootItem());
        while (v && index-- > 0) v = tree->GetNextSiblingItem(v);
        return v;
    }
    void Click(const TreeItem& item) {
        const wxRect r = tree->GetItemRect(item, true);
        wxUIActionSimulator sim;
        // The simulator works in screen coordinates, so the point, 8 pixels in from the row's left
        // edge and at half its height, is converted first. The rounds between move and press let
        // the tree take the motion before the click.
        sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + 8, r.y + r.height / 2)));
        Settle(3);
        sim.MouseClick();
        Settle(5);
    }
    // Runs the event loop for about `ms` milliseconds.
    void Wait(int ms) {
        // The deadline is tested between rounds of the event loop, so a wait can run somewhat over
        // but not under. Tests should not rely on it as an upper bound.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) Settle(1);
    }
};

TEST_F(FolderTreeTest, AClickBrowsesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Click(Row(3));
    EXPECT_EQ(browser.browsed, std::vector<std::string>{"f03"}) << "without waiting for a rest";
    EXPECT_FALSE(tree->IsBrowsePending());
    // The command states read the clicked folder.
    EXPECT_EQ(tree->GetSelectionProperties().GetItemCount(), 1);
    EXPECT_TRUE(tree->GetSelectionProperties().GetAnyFolder());
    // The toolkit's report of the click's caret move browses nothing more.
    Wait(CFolderTreeCtrl::kKeyboardRestMs + 150);
    // The wait is longer than the keyboard rest, so a browse left on the timer would show up as a
    // second "f03".
    EXPECT_EQ(browser.browsed, std::vector<std::string>{"f03"});
}

TEST_F(FolderTreeTest, KeyboardMovesBrowseOnlyTheFolderTheyStopOn) {
    struct Case {
        int presses, gapMs;
        // Counted from Row(0): 20 presses end on "f20", which the 25 rows leave room for.
        std::string last;
    } cases[] = {{1, 50, "f01"}, {2, 50, "f02"}, {20, 50, "f20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        ASSERT_NO_FATAL_FAILURE(Make());
        // The click gives the tree the focus and the starting caret. It also browses "f00", so the
        // record is emptied before the keys are counted.
        Click(Row(0));
        browser.browsed.clear();
        wxUIActionSimulator sim;
        for (int i = 0; i < c.presses; ++i) {
            sim.Char(WXK_DOWN);
            Wait(c.gapMs);
            // Each press has to start the rest anew. Twenty presses 50 ms apart take at least 1000
            // ms, so a rest counted from the first press alone would run out inside this loop.
            EXPECT_TRUE(browser.browsed.empty()) << "browsed while the keys were moving, press " << i;
        }
        Wait(CFolderTreeCtrl::kKeyboardRestMs + 200);
        EXPECT_EQ(browser.browsed, std::vector<std::string>{c.last});
        // Make runs again for the next case, so this one's window and model go in the same order
        // as in TearDown. The null pointer keeps TearDown from destroying the frame a second time.
        frame->Destroy();
        frame = nullptr;
        Settle(2);
        model.reset();
        browser.browsed.clear();
    }
}

TEST_F(FolderTreeTest, OnePressThenRestBrowsesOnceAfterTheRest) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Click(Row(5));
    browser.browsed.clear();
    wxUIActionSimulator sim;
    sim.Char(WXK_UP);
    // These waits are fixed numbers: nothing may be browsed at 100 ms, and the browse must have
    // come by about 400 ms. A change of kKeyboardRestMs beyond that range needs new waits here.
    Wait(100);
    EXPECT_TRUE(browser.browsed.empty()) << "before the rest";
    Wait(300);
    EXPECT_EQ(browser.browsed, std::vector<std::string>{"f04"});
    Wait(400);
    EXPECT_EQ(browser.browsed.size(), 1u);
}

TEST_F(FolderTreeTest, TheFolderTheFrameListsBecomesTheCaretWithoutBrowsing) {
    ASSERT_NO_FATAL_FAILURE(Make());
    tree->ShowFolder(Item(m_scratch.Path() / "top/f07"));
    ASSERT_TRUE(SettleUntil([&] { return tree->GetCaretItem() == Row(7); }));
    // Waits past the keyboard rest, because a caret moved by the program could otherwise start the
    // same delayed browse as a key.
    Wait(CFolderTreeCtrl::kKeyboardRestMs + 150);
    EXPECT_TRUE(browser.browsed.empty());
}

TEST_F(FolderTreeTest, CuttingMarksTheFolderAndAPasteClearsTheMarksUnderEveryTopRow) {
    // Set before Make hands the browser to the tree. The other tests of this fixture leave the
    // manager null.
    browser.manager = m_manager.get();
    ASSERT_NO_FATAL_FAILURE(Make());
    // A second top row with a marked row of its own (a cut left over in another branch).
    const TreeItem other = tree->InsertItem("other");
    const TreeItem marked = tree->InsertItem("marked", other);
    tree->SetItemState(marked, kTreeStateCut, kTreeStateCut);
    tree->SelectCaret(Row(2));
    ASSERT_TRUE(tree->CopyCaretFolder(true));
    EXPECT_EQ(tree->GetItemState(Row(2), kTreeStateCut), kTreeStateCut);
    EXPECT_EQ(tree->GetItemState(marked, kTreeStateCut), 0u) << "a new cut ends the old one";
    // The cut has just cleared this mark, so it is set again to give the paste something to clear
    // in the other branch.
    tree->SetItemState(marked, kTreeStateCut, kTreeStateCut);
    tree->SelectCaret(Row(3));
    EXPECT_TRUE(tree->PasteIntoCaretFolder());
    // The move is waited for on disk: "f02" was cut from Row(2) and goes into "f03", the caret's
    // folder at Row(3).
    EXPECT_TRUE(SettleUntil([&] { return fs::exists(m_scratch.Path() / "top/f03/f02"); })) << "the cut folder moved";
    // Covers the direct children of each top row, which is where both marks were set; deeper rows
    // are not looked at.
    for (TreeItem top = tree->GetRootItem(); top; top = tree->GetNextSiblingItem(top))
        for (TreeItem row = tree->GetChildItem(top); row; row = tree->GetNextSiblingItem(row))
            EXPECT_EQ(tree->GetItemState(row, kTreeStateCut), 0u) << tree->GetItemText(row);
}

class FolderTreeBarTest : public TreeTest {
protected:
    wxFrame* frame = nullptr;
    CFolderTreeBar* bar = nullptr;
    CountingBrowser browser;

    void SetUp() override {
        TreeTest::SetUp();
        ApplyUiColorScheme(0);
        browser.manager = m_manager.get();
        frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(260, 400));
        // The bar makes its own tree, so this fixture needs no model. The browser already has its
        // manager at this point.
        bar = new CFolderTreeBar(frame, &browser);
    }
    void TearDown() override {
        frame->Destroy();
        Settle(2);
        TreeTest::TearDown();
    }
};

TEST_F(FolderTreeBarTest, TheStripMovesTheTreeWithoutMakingItAgain) {
    frame->Show();
    Settle(5);
    ASSERT_NE(bar->GetTree(), nullptr);
    // Kept to compare by address after each switch: a tree made anew would lose its rows and
    // state.
    CFolderTreeCtrl* tree = bar->GetTree();
    struct Case {
        bool strip;
        int treeX;
    } cases[] = {{true, CFolderTreeBar::kStripWidth}, {false, 0}, {true, CFolderTreeBar::kStripWidth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        bar->ShowEasySelect(c.strip);
        Settle(2);
        EXPECT_EQ(bar->GetTree(), tree) << "the tree is not made again";
        EXPECT_EQ(tree->GetRect().x, c.treeX);
        // wxRect::GetRight is the last pixel inside the rectangle, so a tree reaching the edge of
        // a client area 260 wide gives 259. With the position check above, this shows that the
        // tree is resized as well as moved.
        EXPECT_EQ(tree->GetRect().GetRight(), bar->GetClientSize().x - 1);
        EXPECT_EQ(bar->GetStrip()->IsShown(), c.strip);
        if (c.strip) {
            EXPECT_EQ(bar->GetStrip()->GetRect(), wxRect(0, 0, CFolderTreeBar::kStripWidth, bar->GetClientSize().y));
        }
    }
}

}  // namespace
}  // namespace
}  // namespace FolderTreeCtrlTest_cpp
