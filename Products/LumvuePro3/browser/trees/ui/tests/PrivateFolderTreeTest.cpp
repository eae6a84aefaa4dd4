// The private folder's pane over a real private folder (encrypted item archives made through the
// ZIP plug-in): a click on the closed root asks for the password in the program's own dialog,
// which the test answers; Cancel lists nothing; Close in one frame closes it in both; the menu
// follows the state; a delete inside takes the member out of its archive (read back by 7z) and
// nothing reaches the trash; a drop moves from a fixed disk and copies from removable and optical media.
#include "BrowserTreesUI/PrivateFolderTreeCtrl.h"

#include <cstdio>
#include <deque>

#include <wx/dialog.h>

#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserTreesUI/PrivateFolderDialogs.h"
#include "Data/ArchiveFolder.h"
#include "Data/DataManagerHooks.h"
#include "FoundationUI/WindowHelpers.h"
#include "Data/FolderFactory.h"
#include "Data/Mounts.h"
#include "Data/PrivateFolderRoot.h"
#include "Data/Volumes.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "CodecPlugIns.h"
#include "SmallTreePaneTest.h"

namespace PrivateFolderTreeTest_cpp {
namespace {
namespace {

// Answers the password dialogs as they open, one step each; the class of each asking dialog is
// kept.
class DialogDriver : public wxTimer {
public:
    DialogDriver() { Start(20); }
    std::deque<std::function<void(CPrivateFolderPasswordDlg&)>> steps;
    std::vector<std::string> asked;

    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CPrivateFolderPasswordDlg*>(window);
            if (!dialog || !dialog->IsModal() || steps.empty()) continue;
            asked.push_back(dynamic_cast<CIncorrectPrivateFolderPasswordDlg*>(dialog) ? "password or start over"
                            : dynamic_cast<CCreatePrivateFolderDlg*>(dialog)          ? "new password"
                                                                                      : "password");
            auto step = std::move(steps.front());
            steps.pop_front();
            step(*dialog);
            return;
        }
    }
};

void Type(CPrivateFolderPasswordDlg& dialog, const wchar_t* password) {
    dialog.GetPasswordEdit()->ChangeValue(password);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(ok);
}
void Cancel(CPrivateFolderPasswordDlg& dialog) { dialog.EndModal(wxID_CANCEL); }

// The program's side of a close: each frame's pane closes.
class FramesApp : public ILumvueApp {
public:
    FramesApp() { SetLumvueApp(this); }
    ~FramesApp() override { SetLumvueApp(nullptr); }
    std::wstring GetKeyPath() const override { return L""; }
    int GetBrowserFrameCount() const override { return int(panes.size()); }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    void ClosePrivateFolderInFrames() override {
        ++closes;
        for (CPrivateFolderTreeBar* pane : panes) pane->ClosePrivateFolder();
    }
    std::vector<CPrivateFolderTreeBar*> panes;
    int closes = 0;
};

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class PrivateFolderPaneTest : public SmallTreePaneTest {
protected:
    void SetUp() override {
        SmallTreePaneTest::SetUp();
        fs::create_directories(m_scratch.Path() / "run");
        ASSERT_TRUE(CArchiveFolder::InitArchiveFolders(&CodecPlugIns(), (m_scratch.Path() / "run").wstring()));
        InstallPrivateFolderPrompts();
        m_previousBox = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            questions.push_back(text);
            return tryAgain ? IDYES : IDNO;
        });
        options.SetAllDefaults();
        {
            auto files = options.GetFileOperationOptions().Lock();
            files->m_confirmDelete = files->m_confirmDirectoryDelete = 0;
            files->m_useRecycleBin = 1;  // a private item still never goes to the trash
        }
        browser.options = &options;
        root = std::dynamic_pointer_cast<CPrivateFolderRoot>(
            m_manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry)->GetFolder());
        ASSERT_TRUE(root);
        // A private folder with one folder in it, closed again.
        ASSERT_TRUE(root->Store().CreateNew("Secret pw"));
        m_scratch.Write("src/album/x.jpg");
        m_scratch.Write("src/album/sub/y.jpg");
        ASSERT_EQ(root->Store().MoveItemIn(m_scratch.Path() / "src/album", true, &archive), CPrivateFolderStore::kOK);
        root->Lock();
    }
    void TearDown() override {
        if (second) second->Destroy();
        SmallTreePaneTest::TearDown();
        SetPrivateFolderDialogHooks({});
        SetMessageBoxHandler(m_previousBox);
        CArchiveFolder::TermArchiveFolders();
    }
    CPrivateFolderTreeBar* Make() {
        CPrivateFolderTreeBar* pane = MakePane<CPrivateFolderTreeBar>();
        EXPECT_TRUE(pane->GetPrivateTree());
        EXPECT_TRUE(SettleUntil([&] { return pane->GetPrivateTree()->GetRootItem().IsOk(); }));
        return pane;
    }
    // Opens the folder through the pane's Open with the right password.
    void OpenWithPassword(CPrivateFolderTreeBar* pane) {
        driver.steps.push_back([](CPrivateFolderPasswordDlg& d) { Type(d, L"Secret pw"); });
        pane->OpenPrivateFolder();
        ASSERT_TRUE(root->IsUnlocked());
    }
    int RowsBelowRoot(CPrivateFolderTreeCtrl* tree) {
        int rows = 0;
        for (TreeItem v = tree->GetChildItem(tree->GetRootItem()); v; v = tree->GetNextSiblingItem(v)) ++rows;
        return rows;
    }

    COptions options{L"Software\\LumvueTest\\PrivateFolderPane"};
    std::shared_ptr<CPrivateFolderRoot> root;
    fs::path archive;
    DialogDriver driver;
    wxFrame* second = nullptr;
    // The second frame's browser: a member, so that it outlives the frame when a test stops early.
    ListingBrowser otherBrowser;
    MessageBoxHandler m_previousBox;
    std::vector<std::wstring> questions;  // the message boxes shown
    bool tryAgain = true;
};

}  // namespace

TEST_F(PrivateFolderPaneTest, OnlyTheRootStandsAtTheTopAndAClickOnItAsksThePasswordCancelListsNothing) {
    CPrivateFolderTreeBar* pane = Make();
    CPrivateFolderTreeCtrl* tree = pane->GetPrivateTree();
    Wait(200);
    ASSERT_EQ(TopRows(tree).size(), 1u);
    EXPECT_EQ(tree->GetItemDirEntry(tree->GetRootItem())->GetItemKind(), CDirEntry::kItemPrivateFolderRoot);
    driver.steps.push_back(Cancel);
    Click(tree, tree->GetRootItem());
    ASSERT_TRUE(SettleUntil([&] { return !browser.browsed.empty(); }));
    EXPECT_EQ(driver.asked, std::vector<std::string>{"password or start over"});
    EXPECT_EQ(browser.browsed, std::vector<std::vector<std::wstring>>{{}}) << "an empty list";
    EXPECT_FALSE(root->IsUnlocked());
    EXPECT_EQ(RowsBelowRoot(tree), 0);
    EXPECT_FALSE(pane->CanPaste());
    tree->SelectDropTarget(tree->GetRootItem());
    EXPECT_FALSE(tree->CanDelete());
    // A drop on the closed folder asks too; cancelled, nothing is dropped.
    driver.steps.push_back(Cancel);
    const fs::path file = m_scratch.Write("elsewhere/a.jpg");
    EXPECT_FALSE(Drop(tree, Middle(tree, tree->GetRootItem()), kDropEffectMove, {file.wstring()}));
    EXPECT_EQ(driver.asked.size(), 2u);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(PrivateFolderPaneTest, AWrongPasswordAsksWhetherToTryAgainAndTheRightOneListsTheFolder) {
    CPrivateFolderTreeBar* pane = Make();
    CPrivateFolderTreeCtrl* tree = pane->GetPrivateTree();
    // "No" ends the attempt.
    tryAgain = false;
    driver.steps.push_back([](CPrivateFolderPasswordDlg& d) { Type(d, L"secret pw"); });  // the case counts
    pane->OpenPrivateFolder();
    EXPECT_EQ(driver.asked.size(), 1u);
    EXPECT_EQ(questions, std::vector<std::wstring>{LoadResourceString(nullptr, kWrongPasswordText)});
    EXPECT_FALSE(root->IsUnlocked());
    EXPECT_TRUE(browser.browsed.empty());
    // "Yes" asks again; the right one opens it and the frame lists it.
    tryAgain = true;
    driver.asked.clear();
    driver.steps.push_back([](CPrivateFolderPasswordDlg& d) { Type(d, L"wrong"); });
    driver.steps.push_back([](CPrivateFolderPasswordDlg& d) { Type(d, L"Secret pw"); });
    pane->OpenPrivateFolder();
    EXPECT_EQ(driver.asked.size(), 2u);
    ASSERT_TRUE(root->IsUnlocked());
    ASSERT_EQ(browser.browsed.size(), 1u);
    EXPECT_EQ(browser.browsed[0], std::vector<std::wstring>{tree->GetRootEntry()->GetPath()});
    EXPECT_TRUE(SettleUntil([&] { return RowsBelowRoot(tree) == 1; })) << "the folder moved in";
}

TEST_F(PrivateFolderPaneTest, CloseInOneFrameClosesItInBoth) {
    FramesApp app;
    CPrivateFolderTreeBar* first = Make();
    wxFrame* firstFrame = frame;
    otherBrowser.manager = m_manager.get();
    second = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(300, 0), wxSize(260, 400));
    auto* other = new CPrivateFolderTreeBar(second, &otherBrowser);
    second->Show();
    // As Make() does for the first: the pane lists its root row after it is shown, and a reload
    // before that has no row to open.
    ASSERT_TRUE(SettleUntil([&] { return other->GetPrivateTree()->GetRootItem().IsOk(); }));
    app.panes = {first, other};
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(first));
    other->GetPrivateTree()->ReloadTree();
    ASSERT_TRUE(SettleUntil([&] {
        return RowsBelowRoot(first->GetPrivateTree()) == 1 && RowsBelowRoot(other->GetPrivateTree()) == 1;
    }));
    first->CloseAllPrivateFolders();
    EXPECT_EQ(app.closes, 1);
    EXPECT_FALSE(root->IsUnlocked());
    Settle(5);
    EXPECT_EQ(RowsBelowRoot(first->GetPrivateTree()), 0);
    EXPECT_EQ(RowsBelowRoot(other->GetPrivateTree()), 0);
    frame = firstFrame;
    // Its frame goes before the frame it observes.
    second->Destroy();
    second = nullptr;
    Settle(2);
}

TEST_F(PrivateFolderPaneTest, TheMenuOffersOpenAndChangePasswordWhileClosedAndCloseWhileOpen) {
    CPrivateFolderTreeBar* pane = Make();
    CPrivateFolderTreeCtrl* tree = pane->GetPrivateTree();
    tree->SelectDropTarget(tree->GetRootItem());
    std::unique_ptr<wxMenu> closed = tree->BuildContextMenu();
    EXPECT_NE(closed->FindItem(CPrivateFolderTreeCtrl::kOpenCommand), nullptr);
    EXPECT_NE(closed->FindItem(CPrivateFolderTreeCtrl::kChangePasswordCommand), nullptr);
    EXPECT_EQ(closed->FindItem(CPrivateFolderTreeCtrl::kCloseCommand), nullptr);
    EXPECT_FALSE(closed->IsEnabled(CFolderTreeCtrl::kPasteCommand));
    EXPECT_FALSE(closed->IsEnabled(CFolderTreeCtrl::kDeleteCommand));
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(pane));
    tree->SelectDropTarget(tree->GetRootItem());
    std::unique_ptr<wxMenu> open = tree->BuildContextMenu();
    EXPECT_EQ(open->FindItem(CPrivateFolderTreeCtrl::kOpenCommand), nullptr);
    EXPECT_EQ(open->FindItem(CPrivateFolderTreeCtrl::kChangePasswordCommand), nullptr);
    EXPECT_NE(open->FindItem(CPrivateFolderTreeCtrl::kCloseCommand), nullptr);
    EXPECT_TRUE(open->IsEnabled(CFolderTreeCtrl::kDeleteCommand));
    tree->SelectDropTarget({});
}

TEST_F(PrivateFolderPaneTest, ADeleteInsideTakesTheMemberOutOfItsArchiveAndNothingReachesTheTrash) {
    CPrivateFolderTreeBar* pane = Make();
    CPrivateFolderTreeCtrl* tree = pane->GetPrivateTree();
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(pane));
    ASSERT_TRUE(SettleUntil([&] { return RowsBelowRoot(tree) == 1; }));
    const TreeItem album = tree->GetChildItem(tree->GetRootItem());
    ASSERT_TRUE(Open(tree, pane->GetFolderTree(), album));
    const TreeItem sub = Child(tree, album, "sub");
    ASSERT_TRUE(sub.IsOk());
    const std::string listed = Output("7z l -slt '" + archive.string() + "' 2>/dev/null");
    ASSERT_NE(listed.find("album/sub/y.jpg"), std::string::npos) << listed;
    tree->SelectDropTarget(sub);
    ASSERT_TRUE(tree->DeleteFolder());
    const std::string after = Output("7z l -slt '" + archive.string() + "' 2>/dev/null");
    EXPECT_EQ(after.find("album/sub"), std::string::npos) << after;
    EXPECT_NE(after.find("album/x.jpg"), std::string::npos) << "the rest stays";
    // The desktop's trash of the test's data folder (where the trash option would send files).
    std::error_code error;
    EXPECT_TRUE(!fs::exists(m_scratch.Path() / "data/Trash/files") || fs::is_empty(m_scratch.Path() / "data/Trash/files", error));
}

TEST_F(PrivateFolderPaneTest, DropsMoveFromFixedDisksAndCopyFromRemovableAndOpticalMedia) {
    // Mounts of the test's own: the whole disk fixed, a stick the kernel calls removable, a CD.
    const fs::path sys = m_scratch.Make("sys/dev/block/8:17");
    m_scratch.Write("sys/dev/block/8:17/removable", "1");
    const fs::path stick = m_scratch.Make("stick"), cd = m_scratch.Make("cd");
    std::vector<MountEntry> mounts = {{L"/", L"ext4", L"/dev/vda1", 254, 1},
                                      {stick.wstring(), L"vfat", L"/dev/sdb1", 8, 17},
                                      {cd.wstring(), L"iso9660", L"/dev/sr0", 11, 0}};
    VolumeSources sources;
    sources.sysRoot = (m_scratch.Path() / "sys").string();
    m_manager->GetFolderFactory().SetMountSource([mounts] { return mounts; }, sources);
    CPrivateFolderTreeBar* pane = Make();
    CPrivateFolderTreeCtrl* tree = pane->GetPrivateTree();
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(pane));
    const struct {
        const char* where;
        bool kept;
    } cases[] = {{"disk", false}, {"stick", true}, {"cd", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const fs::path file = m_scratch.Write(std::string(c.where) + "/from-" + c.where + ".jpg");
        ASSERT_TRUE(Drop(tree, Middle(tree, tree->GetRootItem()), kDropEffectMove, {file.wstring()}));
        EXPECT_EQ(fs::exists(file), c.kept);
    }
}

TEST_F(PrivateFolderPaneTest, ChangePasswordOpensAnEmptyFolderOfItsOwnUnderAPasswordNoFolderHasYet) {
    CPrivateFolderTreeBar* pane = Make();
    CPrivateFolderTreeCtrl* tree = pane->GetPrivateTree();
    const auto typeTwice = [](const wchar_t* password) {
        return [password](CPrivateFolderPasswordDlg& d) {
            d.GetConfirmEdit()->ChangeValue(password);
            Type(d, password);
        };
    };
    // The password of the folder there already opens nothing new: asked again.
    driver.steps.push_back(typeTwice(L"Secret pw"));
    driver.steps.push_back(typeTwice(L"Other pw"));
    pane->ChangePassword();
    EXPECT_EQ(driver.asked, (std::vector<std::string>{"new password", "new password"}));
    ASSERT_TRUE(root->IsUnlocked());
    EXPECT_NE(root->Store().GetOpenedPath(), archive.parent_path());
    ASSERT_EQ(browser.browsed.size(), 1u);
    EXPECT_EQ(browser.browsed[0], std::vector<std::wstring>{tree->GetRootEntry()->GetPath()});
    Settle(5);
    EXPECT_EQ(RowsBelowRoot(tree), 0) << "the new folder holds nothing";
    // While a folder is open nothing is asked.
    pane->ChangePassword();
    EXPECT_EQ(driver.asked.size(), 2u);
}

TEST_F(PrivateFolderPaneTest, TheFrameReadsTheFileCommandsOfThePanesSelectedFolder) {
    CPrivateFolderTreeBar* pane = Make();
    CPrivateFolderTreeCtrl* tree = pane->GetPrivateTree();
    ASSERT_NO_FATAL_FAILURE(OpenWithPassword(pane));
    ASSERT_TRUE(SettleUntil([&] { return RowsBelowRoot(tree) == 1; }));
    CommandContext context;
    context.pane = kActivePrivateFolders;
    context.privateFoldersAllowed = true;
    const auto readPane = [&](const TreeItem& item) {
        tree->SelectDropTarget(item);
        context.selection = pane->FileCommandSelection();
        context.paneAnswers = pane->FileCommandAnswers();
    };
    // The root stands for the whole private folder: it is not restored.
    readPane(tree->GetRootItem());
    EXPECT_TRUE(context.paneAnswers.folderIsPrivateRoot);
    EXPECT_FALSE(FileCommandEnabled(kCmdRestoreFromPrivate, context).value());
    readPane(tree->GetChildItem(tree->GetRootItem()));
    EXPECT_TRUE(context.paneAnswers.folderExists);
    EXPECT_FALSE(context.paneAnswers.folderIsPrivateRoot);
    EXPECT_TRUE(FileCommandEnabled(kCmdRestoreFromPrivate, context).value());
    EXPECT_TRUE(FileCommandEnabled(kCmdDelete, context).value());
    EXPECT_TRUE(FileCommandEnabled(kCmdRename, context).value());
    context.privateFoldersAllowed = false;
    EXPECT_FALSE(FileCommandEnabled(kCmdRestoreFromPrivate, context).value());
    tree->SelectDropTarget({});
}

}  // namespace
}  // namespace PrivateFolderTreeTest_cpp
