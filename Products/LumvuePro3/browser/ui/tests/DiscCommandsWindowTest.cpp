// The frame's catalogued-disc commands as the task pane and the folder tree's menu send them: New
// Disc shows the multisession warning while its option is set, never after its box was checked,
// then the disc dialogs; the folder pane comes forward with the new disc; Update Disc goes to
// the tree. The disc is a fake drive's, the dialogs answered through the tree's disc sources.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/timer.h>

#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/JoinCommunityDlg.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DiscIdentity.h"
#include "Data/NorrithCatalog.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "FakeDiscDrive.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/BurnBasketOptions.h"
#include "Options/Options.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "RealCatalog.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace DiscCommandsWindowTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\DiscCommandsWindowTest";

class DiscCommandsWindow : public testing::Test {
protected:
    // The folder tree lists its rows on the thread library's workers.
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("disc-commands-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        previousBoxes_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        real_ = std::make_unique<RealCatalog>();
        int64_t jpeg = 0;
        real_->catalog->AddFileType(L"JPEG", L"jpg", {}, jpeg);
        drive_ = std::make_unique<FakeDiscDrive>(folder_);

        frame_ = new CBrowser("discs", kKey);
        frame_->AttachData(real_->manager.get(), nullptr, 0, nullptr);
        frame_->Show();
        Settle(5);
        auto* folders = dynamic_cast<CFolderTreeBar*>(frame_->PaneLayout().FindDockingPane("FolderTree"));
        ASSERT_NE(folders, nullptr);
        folders->SetDiscCommandSources(drive_->sources);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Settle(3);
        real_.reset();
        SetMessageBoxHandler(previousBoxes_);
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    // Sends `command` to the frame; a multisession warning that comes is answered with its box
    // set as `dontShow` says (a timer looks for it: the warning's own loop runs the timer). True
    // when the warning came.
    bool Command(int command, bool dontShow) {
        bool warned = false;
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* warning = dynamic_cast<CNorrithMultisessionDlg*>(window); warning && warning->IsModal()) {
                    warned = true;
                    warning->DontShowCheck()->SetValue(dontShow);
                    warning->EndModal(wxID_OK);
                    return;
                }
        });
        answer.Start(20);
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
        answer.Stop();
        Settle(3);
        return warned;
    }
    int WarningOption() { return frame_->GetOptions()->GetBurnBasketOptions().Lock()->m_showMultiSessionWarning; }
    std::vector<std::wstring> Discs() {
        std::vector<CDBFolderRootRec> roots;
        real_->manager->GetAssetStore()->GetFolderRootsOfType(kNorrithRootType, roots);
        std::vector<std::wstring> names;
        for (const auto& root : roots) names.push_back(root.Name);
        return names;
    }
    CFolderTreeCtrl* Tree() {
        auto* folders = dynamic_cast<CFolderTreeBar*>(frame_->PaneLayout().FindDockingPane("FolderTree"));
        return folders ? folders->GetTree() : nullptr;
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    MessageBoxHandler previousBoxes_;
    std::vector<std::wstring> messages_;
    std::unique_ptr<RealCatalog> real_;
    std::unique_ptr<FakeDiscDrive> drive_;
    CBrowser* frame_ = nullptr;
};

}  // namespace

// New Disc from the task pane, run after run: the warning while the option is set (its box
// checked stores 0 and it never comes again), then the disc dialogs; a cancelled naming makes
// nothing, an answered one makes the disc, listed in the folder pane brought forward.
TEST_F(DiscCommandsWindow, NewDiscWarnsWhileTheOptionIsSetThenAsksForTheDisc) {
    const int kName = CNorrithNameDlg::kTemplateID, kFolders = CSpecifyFoldersDlg::kTemplateID;
    struct Run {
        const char* what;
        bool dontShow;  // the warning's box as the user leaves it
        bool named;     // the naming dialog answered with OK
        bool warned;    // the warning came
        int option;     // "ShowMultiSessionWarning" afterwards
        std::vector<int> shown;
        std::vector<std::wstring> discs;
    };
    const Run runs[] = {
        {"warned, naming cancelled", false, false, true, 1, {kName}, {}},
        {"warned and box checked, disc made", true, true, true, 0, {kName, kFolders}, {L"Beach"}},
        {"never again; same disc refused", false, true, false, 0, {}, {L"Beach"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        drive_->answers = {{kName, run.named}, {kFolders, true}};
        drive_->shown.clear();
        EXPECT_EQ(Command(CFolderTreeCtrl::kNewDiscCommand, run.dontShow), run.warned);
        EXPECT_EQ(WarningOption(), run.option);
        EXPECT_EQ(drive_->shown, run.shown);
        EXPECT_EQ(Discs(), run.discs);
    }
    // The folder pane came forward and lists the disc below the discs' root.
    ASSERT_NE(Tree(), nullptr);
    EXPECT_TRUE(PumpUntil([&] {
        const TreeItem root = Tree()->FindDiscsRootItem();
        const TreeItem disc = root ? Tree()->GetChildItem(root) : TreeItem();
        return disc && Tree()->GetItemText(disc) == "Beach";
    }));
    EXPECT_EQ(messages_.back(), LoadResourceString(nullptr, kTextAlreadyCatalogued));
}

// Update Disc from the task pane reaches the tree's update: a new picture on the disc is
// catalogued without any warning first.
TEST_F(DiscCommandsWindow, UpdateDiscFromTheFrameUpdatesTheCataloguedDisc) {
    ASSERT_TRUE(Command(CFolderTreeCtrl::kNewDiscCommand, true));
    ASSERT_EQ(Discs(), std::vector<std::wstring>{L"Beach"});
    drive_->AddFile("DCIM/c.jpg");
    drive_->shown.clear();
    EXPECT_FALSE(Command(CFolderTreeCtrl::kUpdateDiscCommand, false));
    EXPECT_EQ(drive_->shown, std::vector<int>{CSpecifyFoldersDlg::kTemplateID});
    CAssetStore& store = *real_->manager->GetAssetStore();
    int64_t root = 0;
    ASSERT_TRUE(store.FindNorrithRoot(L"Beach", root));
    AssetRecordList assets;
    store.GetFolderAssets(FindCatalogFolder(store, root, L"\\DCIM", false), assets);
    EXPECT_EQ(assets.size(), 3u);
}

}  // namespace
}  // namespace DiscCommandsWindowTest_cpp
