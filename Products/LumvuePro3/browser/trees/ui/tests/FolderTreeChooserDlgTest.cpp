// The one-folder picker over folders each test makes: OK only with a selection, the caret's
// folder taken with OK, nothing with Cancel, and the hidden-files and archives options honoured.
#include "BrowserTreesUI/FolderTreeChooserDlg.h"

#include <wx/button.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "Data/ArchiveFolder.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "TreeTestSupport.h"
#include "LooksRight.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace FolderTreeChooserDlgTest_cpp {
namespace {
namespace {

// Opens the one-folder picker on a scratch folder and works it through its tree and its buttons. A
// test makes its folders and sets its options first, then calls Open, which builds a new dialog
// and waits for the root row. Children loads the rows below that root and returns their names, and
// Press sends a button's event, after which the chosen folder can be read. Tests that go through
// both values of an option drop the dialog between the rounds.
class OptionsBrowser : public IBrowser {
public:
    COptions options{L"Software\\LumvueTest\\Chooser"};
    COptions* GetOptions() override { return &options; }
};

// The dialog is given the address of browser, which is declared first and so is destroyed after
// it.
class Chooser : public TreeTest {
protected:
    OptionsBrowser browser;
    std::unique_ptr<CFolderTreeChooserDlg> dialog;

    void Open() {
        ApplyUiColorScheme(0);
        auto top = Item(m_scratch.Make("top"));
        // The kind is set before the dialog is built, and the local variable keeps its reference
        // to the entry until the root row has appeared.
        top->SetFixedItemKind(CDirEntry::kItemDesktop);
        dialog = std::make_unique<CFolderTreeChooserDlg>(&browser, nullptr, Item(m_scratch.Path()));
        dialog->Show();
        ASSERT_TRUE(SettleUntil([&] { return Tree()->GetRootItem().IsOk(); }));
    }
    void TearDown() override {
        dialog.reset();
        Settle(2);
        TreeTest::TearDown();
    }
    // Evaluates the condition once more for the result, so it has to be repeatable without side
    // effects.
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) Settle(1);
        return done();
    }
    CBaseFolderTreeCtrl* Tree() const { return dialog->GetTree(); }
    wxWindow* Ok() const { return dialog->FindWindow(wxID_OK); }
    // Asks the model directly to populate the top node, so the row need not be expanded first. The
    // wait's result is ignored on purpose: a folder without subfolders runs through all the rounds
    // and gives an empty list. Names come back in row order, which the callers compare exactly.
    std::vector<std::string> Children() {
        CBaseFolderTreeCtrl* tree = Tree();
        const TreeItem top = tree->GetRootItem();
        EXPECT_EQ(dynamic_cast<CFolderTree*>(tree->GetModel())->PopulateNode(tree->NodeOf(top), 1,
                                                                               std::make_shared<CFolderJob>()), 1);
        SettleUntil([&] { return tree->GetChildItem(top).IsOk(); });
        std::vector<std::string> names;
        for (TreeItem c = tree->GetChildItem(top); c; c = tree->GetNextSiblingItem(c))
            names.push_back(tree->GetItemText(c).ToStdString());
        return names;
    }
    // Hands the event to the button's own handler, from where a command event travels up to the
    // dialog, so neither pointer nor focus matters.
    void Press(int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        Settle(2);
    }
};

TEST_F(Chooser, OkOnlyWithASelectionAndTakesTheCaretsFolder) {
    m_scratch.Make("top/a");
    Open();
    EXPECT_FALSE(Ok()->IsEnabled());
    ASSERT_EQ(Children(), std::vector<std::string>{"a"});
    CBaseFolderTreeCtrl* tree = Tree();
    tree->Expand(tree->GetRootItem());
    Settle(3);
    const TreeItem a = tree->GetChildItem(tree->GetRootItem());
    // A real click selects it.
    const wxRect r = tree->GetItemRect(a, true);
    wxUIActionSimulator sim;
    // The simulator works in screen coordinates. The point lies 4 pixels into the label at half
    // its height: a label at (40, 20) that is 18 high gives (44, 29) in the tree.
    sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + 4, r.y + r.height / 2)));
    Settle(3);
    sim.MouseClick();
    // The click is handled asynchronously, so the test waits for OK to become enabled before
    // pressing it.
    ASSERT_TRUE(SettleUntil([&] { return Ok()->IsEnabled(); }));
    Press(wxID_OK);
    ASSERT_TRUE(dialog->GetChosenFolder());
    EXPECT_EQ(fs::path(dialog->GetChosenFolder()->GetPath()), m_scratch.Path() / "top/a");
}

TEST_F(Chooser, CancelLeavesNothingChosen) {
    m_scratch.Make("top/a");
    Open();
    // Called only to load the rows; the names are not needed here.
    Children();
    // With a row selected, the empty result below comes from Cancel and not from the lack of a
    // selection.
    Tree()->SelectItem(Tree()->GetChildItem(Tree()->GetRootItem()), false);
    Press(wxID_CANCEL);
    EXPECT_FALSE(dialog->GetChosenFolder());
}

TEST_F(Chooser, HiddenFoldersFollowTheOption) {
    m_scratch.Make("top/.secret");
    m_scratch.Make("top/plain");
    for (int show : {0, 1}) {
        browser.options.GetFileListOptions().Lock()->m_showHiddenFiles = show;
        Open();
        EXPECT_EQ(Children(), show ? (std::vector<std::string>{".secret", "plain"}) : std::vector<std::string>{"plain"})
            << show;
        // Without this, Open would construct the next dialog while the old one still existed,
        // since the assignment destroys the old object last.
        dialog.reset();
        Settle(2);
    }
}

TEST_F(Chooser, ArchivesShowAsFoldersOnlyWithTheOption) {
    m_scratch.Make("top/plain");
    // The archive is written by Python's own zip module.
    const fs::path pack = m_scratch.Path() / "top" / "pack.zip";
    // The path reaches Python as sys.argv[1]. An exit status other than 0 stops the test here,
    // before a missing archive could pass for a hidden one.
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                           "z.writestr('inner/a.txt','x'); z.close()\" '" + pack.string() + "'").c_str()), 0);
    fs::create_directories(m_scratch.Path() / "run");
    // Runs before the first dialog opens, and its counterpart at the end runs after the last
    // dialog is gone, so archive support covers the whole life of both trees.
    ASSERT_TRUE(CArchiveFolder::InitArchiveFolders(&CodecPlugIns(), (m_scratch.Path() / "run").wstring()));
    for (int show : {0, 1}) {
        browser.options.GetBrowserOptions().Lock()->m_showArchivesInTree = show;
        Open();
        EXPECT_EQ(Children(), show ? (std::vector<std::string>{"pack.zip", "plain"}) : std::vector<std::string>{"plain"})
            << show;
        dialog.reset();
        Settle(2);
    }
    CArchiveFolder::TermArchiveFolders();
}

TEST_F(Chooser, LooksRight) {
    m_scratch.Make("top/alpha");
    m_scratch.Make("top/beta");
    Open();
    Children();
    CBaseFolderTreeCtrl* tree = Tree();
    tree->Expand(tree->GetRootItem());
    tree->SelectItem(tree->GetChildItem(tree->GetRootItem()), false);
    Settle();
    const wxImage shot = CaptureFromScreen(dialog.get());
    // The picture is kept only if the variable names a folder; the checks below use the one in
    // memory.
    if (const char* dir = std::getenv("LUMVUE_SHOTS")) shot.SaveFile(std::string(dir) + "/chooser.png", wxBITMAP_TYPE_PNG);
    const wxPoint origin = tree->GetScreenPosition() - dialog->GetScreenPosition();
    // The root was expanded above, so this walk covers top, alpha and beta, not just the first
    // row.
    for (TreeItem row = tree->GetRootItem(); row; row = tree->GetNextVisibleItem(row)) {
        wxRect label = tree->GetItemRect(row, true);
        label.Offset(origin);
        EXPECT_TRUE(looks::TextIsReadable(shot, label)) << tree->GetItemText(row);
    }
    // Every row shows its folder's icon from the desktop's theme.
    for (TreeItem row = tree->GetRootItem(); row; row = tree->GetNextVisibleItem(row)) {
        // An image index starts at 0 and a negative one means no icon. The width is checked as
        // well, because an icon needs room in the row's layout to be seen.
        EXPECT_GE(tree->Model().Image(row, false), 0) << tree->GetItemText(row);
        EXPECT_GT(tree->CellLayout(row).iconWidth, 0);
    }
    wxRect prompt = dialog->FindWindow(CFolderTreeChooserDlg::kPromptTextID)->GetRect();
    EXPECT_TRUE(looks::TextIsReadable(shot, prompt));
}

}  // namespace
}  // namespace
}  // namespace FolderTreeChooserDlgTest_cpp
