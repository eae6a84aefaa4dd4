// The frame's Tools > Exclude from Catalog over the list's selected folder: it asks, runs the busy
// dialog and keeps the folder out of the catalog (folder records in memory: the program opens no
// catalog of its own at start yet); Tools > Excluded Folders... shows the excluded-folders
// dialog. The frame watches the folder it shows and keeps its list in line with the disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserWorkerMessages.h"
#include "BrowserUI/ExcludedFoldersProgressDialog.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Data/DataManagerHooks.h"
#include "ExclusionTestSupport.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/WindowHelpers.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsExclusionListDlg.h"
#include "ProgramTesting/FrameTesting.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace FrameFolderTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct Dialogs : wxModalDialogHook {
    Dialogs() { Register(); }
    ~Dialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<COkCancelNoShowMessageBox*>(dialog)) {
            shown.push_back("confirm");
            return wxID_OK;
        }
        if (dynamic_cast<CExcludedFoldersProgressDialog*>(dialog)) shown.push_back("busy");
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> shown;
};

// Lets posted events and the toolkit's timers run.
void Pump() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

template <typename Done>
bool WaitUntil(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) Pump();
    return done();
}

// A frame of a catalog with folder records in memory, showing a "Pictures" folder of two
// files and the folder "trip".
class FrameFolder : public testing_frame::FrameHarness {
protected:
    FrameFolder() : FrameHarness("frame-folder") {}
    void SetUp() override {
        FrameHarness::SetUp();
        UseOwnTemporaryFolder();
        pictures = root / "Pictures";
        fs::create_directories(pictures / "trip");
        for (const char* name : {"a.jpg", "b.jpg"}) std::ofstream(pictures / name) << "not decoded here";
        ThreadLib::Init(0);
        messages = SetMessageBoxHandler([](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            ADD_FAILURE() << win::WideToUtf8(text);
            return IDOK;
        });
        records = std::make_unique<CFrameRecords>(windows);
        InstallDataLayerHooks(windows, *records, L"Software\\Test");
        SetOptionsDialogs(&optionsDialogs);  // as the program installs them
        data = records->AdoptDataManager(std::make_unique<ExclusionManager>(&catalog));
        browser = new CBrowser("Lumvue Pro", L"Software\\Test");
        records->Add(browser, data);
        ASSERT_TRUE(browser->BrowseFolder(win::Utf8ToWide(pictures.string())));
        controller = browser->GetFileListController();
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return controller->GetItemCount(1) == 3; })) << controller->GetItemCount(1);
    }
    void TearDown() override {
        for (const auto& manager : records->All().back().m_browseManagers) manager->CancelAllAndWait();
        wxTheApp->ProcessPendingEvents();
        EXPECT_TRUE(records->Remove(browser));
        browser->Destroy();
        wxTheApp->ProcessIdle();
        RemoveDataLayerHooks();
        SetOptionsDialogs(nullptr);
        records.reset();
        SetMessageBoxHandler(messages);
        ThreadLib::Shutdown();
        FrameHarness::TearDown();
    }
    bool Lists(const fs::path& path) const {
        CDirRefTable items;
        controller->GetItemsLocked(items, true, false);
        for (int i = 0; i < items.GetCount(); ++i)
            if (items.GetAt(i)->GetPath() == path.wstring()) return true;
        return false;
    }

    const fs::path& root = folder_;
    fs::path pictures;
    MessageBoxHandler messages;
    CWindowRegistry windows;
    COptionsDialogs optionsDialogs;
    std::unique_ptr<CFrameRecords> records;
    ExclusionCatalog catalog;
    CDataManager* data = nullptr;
    CBrowser* browser = nullptr;
    CFileListController* controller = nullptr;
};

}  // namespace

TEST_F(FrameFolder, ToolsMenuExcludesTheSelectedFolder) {
    EXPECT_TRUE(browser->IsWatchingFolder(win::Utf8ToWide(pictures.string())));
    {
        Dialogs dialogs;
        const DirEntryRefCountPtr trip = data->GetDirEntry(win::Utf8ToWide((pictures / "trip").string()));
        ASSERT_TRUE(trip);
        controller->SelectIdentifiersFocus({trip->GetUniqueID()}, trip->GetUniqueID());
        wxCommandEvent command(wxEVT_MENU, 2546);
        command.SetEventObject(browser);
        browser->ProcessWindowEvent(command);
        EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"confirm", "busy"}));
        EXPECT_TRUE(trip->IsExcluded());
        EXPECT_FALSE(data->GetDirEntry(win::Utf8ToWide(pictures.string()))->IsExcluded());
    }

    // Tools > Excluded Folders... shows the excluded-folders dialog.
    bool shown = false;
    browser->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window);
                dialog && dialog->IsModal() && COptionsExclusionListDlg::InDialog(dialog)) {
                shown = true;
                dialog->EndModal(wxID_CANCEL);
            }
    });
    wxCommandEvent open(wxEVT_MENU, 2540);
    open.SetEventObject(browser);
    browser->ProcessWindowEvent(open);
    EXPECT_TRUE(shown);
}

// The frame keeps the folder it shows in line with the disk: a file another process copies in
// reaches the list through the folder's watch, the wait for quiet and one synchronisation; a
// burst of writes is synchronised once; a file removed goes.
TEST_F(FrameFolder, FilesAnotherProcessWritesComeAndGoThroughOneSynchronisation) {
    ASSERT_TRUE(browser->IsWatchingFolder(win::Utf8ToWide(pictures.string())));
    const std::string quoted = "'" + pictures.string() + "'";
    ASSERT_EQ(std::system(("cp " + quoted + "/a.jpg " + quoted + "/c.jpg").c_str()), 0);
    EXPECT_TRUE(WaitUntil([&] { return Lists(pictures / "c.jpg"); })) << "the copy is listed";
    EXPECT_TRUE(WaitUntil([&] { return browser->Commands<CWorkerMessages>().FolderSyncs() == 1; }));

    // A burst of writes settles into one synchronisation.
    ASSERT_EQ(std::system(("cd " + quoted + " && for i in $(seq 1 1000); do echo x > burst-$i.jpg; done").c_str()), 0);
    EXPECT_TRUE(WaitUntil([&] { return controller->GetItemCount(1) == 1004; })) << controller->GetItemCount(1);
    for (int i = 0; i < 100; ++i) Pump();  // and nothing more comes
    EXPECT_EQ(browser->Commands<CWorkerMessages>().FolderSyncs(), 2);

    ASSERT_EQ(std::system(("rm " + quoted + "/b.jpg").c_str()), 0);
    EXPECT_TRUE(WaitUntil([&] { return !Lists(pictures / "b.jpg"); })) << "the removed file goes";
}

}  // namespace
}  // namespace FrameFolderTest_cpp
