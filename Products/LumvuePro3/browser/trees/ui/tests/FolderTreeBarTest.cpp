// The folder tree's pane with the frame's options: content made at once or only at the first
// showing, the frame's operations doing nothing before it, the last state handed over kept for
// it, and the easy-select strip following the options' change notice.
#include "BrowserTreesUI/FolderTreeBar.h"

#include <wx/frame.h>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserTreesUI/FolderTreeState.h"
#include "BrowserTreesUI/TreeCtrlSelector.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/FolderFactory.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace FolderTreeBarTest_cpp {
namespace {
namespace {

// Checks a CFolderTreeBar inside a real frame, over the folders a/a1 and b/b1 that each test gets
// in a favourites folder of its own. SetUp prepares the environment and the folders, and Make then
// writes the start option and builds the frame and the pane. The tests show the frame and poll
// with SettleUntil, because rows turn up only as events are handled. Expanding builds the state
// given to RestoreTreeState, and IsExpanded reads the effect back from the model and the tree. The
// browser object lends the pane its manager and options, so it has to outlive the frame.
class OptionsBrowser : public IBrowser {
public:
    CDataManager* manager = nullptr;
    COptions options{L"Software\\LumvueTest\\FolderTreeBar"};
    CDataManager* GetDataManager() override { return manager; }
    COptions* GetOptions() override { return &options; }
};

// Tests the condition before each round, so one that already holds costs no wait. The check after
// the loop lets a condition met in the last of the 1500 rounds still count.
bool SettleUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1500; ++i) {
        if (done()) return true;
        Settle(1);
    }
    return done();
}

class FolderTreeBarOptionsTest : public TreeTest {
protected:
    OptionsBrowser browser;
    wxFrame* frame = nullptr;
    CFolderTreeBar* bar = nullptr;

    void SetUp() override {
        TreeTest::SetUp();
        ApplyUiColorScheme(0);
        // Borrowed pointer: m_manager keeps the ownership, so this can only be set once the base
        // SetUp has run.
        browser.manager = m_manager.get();
        browser.options.SetAllDefaults();
        // The folders of the test lie in the favourites folder, which stands at the tree's top.
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        m_oldData = old ? old : "";
        m_hadData = old != nullptr;
        setenv("XDG_DATA_HOME", (m_scratch.Path() / "data").c_str(), 1);
        m_top = m_manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateFolderEntry)->GetPath();
        // Makes the parents too, so "a/a1" yields both a and a1. The inner folder gives a and b
        // something to expand.
        for (const char* folder : {"a/a1", "b/b1"}) fs::create_directories(m_top / folder);
    }
    void TearDown() override {
        // Destroy only schedules a top-level window for deletion. The settling lets it go, along
        // with the pane it owns, before the base class takes down what they use. The frame is null
        // if a test ends before Make.
        if (frame) frame->Destroy();
        Settle(2);
        TreeTest::TearDown();
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    fs::path m_top;
    std::string m_oldData;
    // Tells an unset variable from an empty one, as m_oldData is empty in both cases. TearDown
    // unsets it in the first case and writes the empty value back in the second.
    bool m_hadData = false;
    // The option is written before the pane is constructed, because the constructor's outcome
    // depends on it: with 0 the tree exists at once, with 1 it does not. The frame stays hidden
    // until the test shows it.
    void Make(int startInLastDir) {
        browser.options.GetBrowserOptions().Lock()->m_startInLastDir = startInLastDir;
        frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(260, 400));
        bar = new CFolderTreeBar(frame, &browser);
    }
    // Sets only the expanded entries, parent first: index 0 is m_top and index 1 the named folder.
    std::unique_ptr<FolderTreeState> Expanding(const char* folder) {
        CDirRefTable items;
        items.Add(Item(m_top));
        items.Add(Item(m_top / folder));
        auto state = std::make_unique<FolderTreeState>();
        state->SetExpandedEntries(items);
        return state;
    }
    // Returns false while the model, the node or the row is still absent, so it can be polled from
    // before the content exists.
    bool IsExpanded(const char* folder) {
        CFolderTree* model = bar->GetFolderTree();
        const DirEntryTreeNodeRef node = model ? model->FindNodeRef(Item(m_top / folder)) : nullptr;
        const TreeItem item = node ? bar->GetTree()->FindNodeItem(node.Get()) : TreeItem();
        return item && bar->GetTree()->IsItemExpanded(item);
    }
};

TEST_F(FolderTreeBarOptionsTest, ContentWaitsForTheFirstShowingOnlyWhenStartingInTheLastFolder) {
    Make(0);
    EXPECT_NE(bar->GetTree(), nullptr) << "made with the pane";
    // The second Make overwrites the pointer and TearDown destroys only the latest frame, so the
    // first one has to go here.
    frame->Destroy();
    Settle(2);
    Make(1);
    EXPECT_EQ(bar->GetTree(), nullptr) << "no folder in the view yet: the pane waits for its showing";
    EXPECT_EQ(bar->GetFolderTree(), nullptr);
}

TEST_F(FolderTreeBarOptionsTest, OperationsBeforeTheContentDoNothingAndTheLastStateIsKept) {
    Make(1);
    CDirRefTable items;
    // The folder exists on disk, so a refusal below comes from the absent content and not from a
    // bad path.
    items.Add(Item(m_top / "a"));
    EXPECT_TRUE(bar->GetSelectedFolder().IsNull());
    EXPECT_FALSE(bar->CreateNewFolder());
    EXPECT_FALSE(bar->Paste());
    EXPECT_FALSE(bar->CanPaste());
    EXPECT_FALSE(bar->Rename());
    EXPECT_FALSE(bar->DeleteFolder());
    EXPECT_FALSE(bar->NewShortcut());
    EXPECT_FALSE(bar->AddToFavorites(items));
    EXPECT_FALSE(bar->IsEditingLabel());
    bar->ClearCutMarks();
    EXPECT_EQ(bar->SaveTreeState(), nullptr);
    EXPECT_EQ(bar->GetTree(), nullptr) << "no operation made the content";

    // Each temporary state dies at the end of its statement, yet the pending state is read
    // afterwards, so the bar has to hold one of its own. The second call replaces what the first
    // one left.
    bar->RestoreTreeState(*Expanding("a"));
    bar->RestoreTreeState(*Expanding("b"));
    ASSERT_NE(bar->GetPendingState(), nullptr);
    EXPECT_EQ(bar->GetPendingState()->GetExpandedEntries().GetAt(1)->GetPath(), (m_top / "b").wstring());

    frame->Show();
    ASSERT_TRUE(SettleUntil([&] { return bar->GetTree() != nullptr; }));
    EXPECT_EQ(bar->GetPendingState(), nullptr) << "applied and dropped";
    EXPECT_TRUE(SettleUntil([&] { return IsExpanded("b"); })) << "the second state is the one applied";
    // Asked only after b has opened. Earlier, a would read as closed merely because no rows were
    // there.
    EXPECT_FALSE(IsExpanded("a"));
    const std::unique_ptr<FolderTreeStateBase> saved = bar->SaveTreeState();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetParts(), FolderTreeStateRecord::kAllParts);
}

TEST_F(FolderTreeBarOptionsTest, TheFolderCommandsActOnTheSelectedFolder) {
    {
        // The inner scope ends the lock before the pane is built. With both options at 0 the
        // deletion below removes the folder from the disk without asking first.
        auto lock = browser.options.GetFileOperationOptions().Lock();
        lock->m_useRecycleBin = 0;
        lock->m_confirmDirectoryDelete = 0;
    }
    Make(0);
    frame->Show();
    ASSERT_TRUE(SettleUntil([&] { return bar->GetTree() != nullptr; }));
    CFolderTreeCtrl* tree = bar->GetTree();
    // Opening the favourites folder brings the row of a into the tree, which the wait below then
    // looks up through the model.
    bar->RestoreTreeState(*Expanding("a"));
    TreeItem a;
    ASSERT_TRUE(SettleUntil([&] {
        const DirEntryTreeNodeRef node = bar->GetFolderTree()->FindNodeRef(Item(m_top / "a"));
        a = node ? tree->FindNodeItem(node.Get()) : TreeItem();
        return a.IsOk();
    }));
    const TreeItem favourites = tree->GetParentItem(a);
    tree->SelectCaret(favourites);
    EXPECT_EQ(bar->GetSelectedFolder()->GetPath(), m_top.wstring());
    EXPECT_FALSE(tree->CanDelete()) << "the favourites folder itself stays";
    EXPECT_FALSE(tree->CanRename());
    EXPECT_TRUE(tree->CanCreateIn());
    tree->SelectCaret(a);
    EXPECT_TRUE(tree->CanDelete());
    EXPECT_TRUE(tree->CanRename());
    EXPECT_TRUE(bar->DeleteFolder());
    EXPECT_FALSE(fs::exists(m_top / "a"));
    // The sibling is still there, so the command took the selected folder and nothing beside it.
    EXPECT_TRUE(fs::exists(m_top / "b"));
}

TEST_F(FolderTreeBarOptionsTest, ThePaneShowsTheStripBesideTheTree) {
    // wxImage owns the handlers added to it and keeps them for the whole process, so the check
    // avoids adding a second one when another test has done so.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    Make(0);
    frame->Show();
    ASSERT_TRUE(SettleUntil([&] { return bar->GetTree() != nullptr; }));
    CFolderTreeCtrl* tree = bar->GetTree();
    bar->RestoreTreeState(*Expanding("a"));
    TreeItem a, b;
    // Waits for both rows and for a to be open, so the capture does not catch a half-filled tree.
    ASSERT_TRUE(SettleUntil([&] {
        auto row = [&](const char* name) {
            const DirEntryTreeNodeRef node = bar->GetFolderTree()->FindNodeRef(Item(m_top / name));
            return node ? tree->FindNodeItem(node.Get()) : TreeItem();
        };
        a = row("a");
        b = row("b");
        return a && b && tree->IsItemExpanded(a);
    }));
    tree->AddToSelection(b);
    tree->SetFocus();
    frame->Refresh();
    Settle(10);
    const wxImage shot = CaptureFromScreen(frame);
    ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
    EXPECT_TRUE(MatchesReference(shot, "folder-pane-scheme0"));
    const wxPoint origin = frame->GetScreenPosition();
    for (const TreeItem& item : {a, b}) {
        wxRect label = tree->GetItemRect(item, true);
        // Item rectangles are relative to the tree and the capture starts at the frame's corner.
        // With the tree 16 pixels right of that corner, a label at x 4 is found at x 20 in the
        // picture.
        label.Offset(tree->GetScreenPosition() - origin);
        EXPECT_TRUE(looks::TextIsReadable(shot, label)) << tree->GetItemText(item);
    }
    const wxRect strip(bar->GetStrip()->GetScreenPosition() - origin, bar->GetStrip()->GetSize());
    EXPECT_TRUE(looks::HasContent(shot, strip, looks::Background(shot, strip))) << "the strip's markers";
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(frame));
}

TEST_F(FolderTreeBarOptionsTest, TheStripFollowsTheFolderTreeOptionsNotice) {
    Make(0);
    frame->Show();
    ASSERT_TRUE(SettleUntil([&] { return bar->GetTree() != nullptr; }));
    CFolderTreeCtrl* tree = bar->GetTree();
    // The cases run in order on one pane, and each starts from what the last one left. The second
    // sets the option to 1 but announces another group, so the tree stays at 0; the third
    // announces the right group with the same value and the tree moves over by kStripWidth. The
    // last combines two flags, which shows that the group is tested as a bit.
    struct Case {
        int show;
        uint32_t changed;
        int treeX;
    } cases[] = {
        {0, kOptionsChangedFolderTree, 0},
        {1, kOptionsChangedUiColours, 0},  // another group's notice: the strip stays away
        {1, kOptionsChangedFolderTree, CFolderTreeBar::kStripWidth},
        {0, kOptionsChangedFolderTree | kOptionsChangedUiColours, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.show << " " << c.changed);
        browser.options.GetFolderTreeOptions().Lock()->m_showEasySelect = c.show;
        OptionsUpdatedUT notice(c.changed, &browser.options, &browser);
        // The result is 1 for an options notice of either group, even when the strip does not
        // change; the refresh after the loop gives 0.
        EXPECT_EQ(bar->Update(&browser, &notice), 1);
        Settle(2);
        EXPECT_EQ(bar->GetTree(), tree) << "nothing is made again";
        EXPECT_EQ(tree->GetRect().x, c.treeX);
        EXPECT_EQ(bar->GetStrip()->IsShown(), c.treeX != 0);
    }
    UpdateType other(kUpdateRefresh);
    EXPECT_EQ(bar->Update(&browser, &other), 0);
}

}  // namespace
}  // namespace
}  // namespace FolderTreeBarTest_cpp
