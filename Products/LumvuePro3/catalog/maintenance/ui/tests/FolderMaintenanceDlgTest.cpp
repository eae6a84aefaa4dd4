// The folder maintenance dialog over a catalog of 5,000 folders: closed while its worker fills the
// tree, it ends only once the worker has ended, whatever the schedule; run under ThreadSanitizer too.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <cstdlib>

#include "BackupTestCatalog.h"
#include "MaintenanceDialogTest.h"
#include "FoundationUI/WindowHelpers.h"
#include "MaintenanceUI/FolderMaintenanceDlg.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"

namespace FolderMaintenanceDlgTest_cpp {
namespace {

constexpr int kFolders = 5000;

class FolderMaintenanceDialog : public MaintenanceDialogTest {
protected:
    void SetUp() override {
        MaintenanceDialogTest::SetUp();
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch.path() / "hives").c_str(), 1);
        registry::CloseHives();
        made = std::make_unique<BackupTestCatalog>();
        ASSERT_TRUE(made->Open(scratch.path() / "catalog"));
        // The catalog's strings beside the program's, as the program has them.
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", strings, error)) << error;
        AddCatalogStrings(strings);
        SetDefaultResourceModule(&strings);
    }
    void TearDown() override {
        made.reset();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        MaintenanceDialogTest::TearDown();
    }
    // A network root, listed whole, with `count` folders.
    void AddShare(int count) {
        CDBFolderRootRec share;
        share.Name = share.SysPath = L"\\\\nas\\photos";
        share.RootType = L"Remote";
        ASSERT_EQ(made->Catalog().AddFolderRoot(share), 513);
        CDBFolderRec top, folder;
        ASSERT_EQ(made->Catalog().GetFolderInfo(share.ID, 0, L"\\", true, false, top), 513);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(made->Catalog().GetFolderInfo(share.ID, top.ID, L"f" + std::to_wstring(i), true, false, folder), 513);
    }

    ScratchFolder scratch;
    ResourceModule strings;
    std::unique_ptr<BackupTestCatalog> made;
};

TEST_F(FolderMaintenanceDialog, ClosedWhileFillingItEndsOnceTheWorkerHasEnded) {
    AddShare(kFolders);
    CDBFolderMaintenance dialog(nullptr, made->SecondCatalog(), made->Folder().wstring(), L"", nullptr,
                                L"Software\\Lumvue\\FolderMaintenanceTest");
    // Cancel as soon as the modal loop runs: the worker may be anywhere in its filling by then.
    dialog.CallAfter([&] {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog.ProcessWindowEvent(cancel);
    });
    EXPECT_EQ(dialog.Run(), 0);
    EXPECT_FALSE(dialog.IsFilling());
    EXPECT_LE(dialog.ListedItems(), 2 + kFolders);
}

TEST_F(FolderMaintenanceDialog, ListsTheShareWholeAndOpensAtTheSmallestSize) {
    AddShare(3);
    for (const auto& [theme, name] : kMaintenanceThemes) {
        SetThemeVariant(theme);
        CDBFolderMaintenance dialog(nullptr, made->SecondCatalog(), made->Folder().wstring(), L"", nullptr,
                                    L"Software\\Lumvue\\FolderMaintenanceTest");
        dialog.Show();
        ASSERT_TRUE(testing_frame::PumpUntil([&] { return !dialog.IsFilling() && dialog.ListedItems() == 5; }));
        EXPECT_EQ(dialog.GetSize(), wxSize(780, 520));
        Shoot(dialog, std::string("folder-maintenance-") + name);
        dialog.Hide();
    }
}

// The rebind dialog: OK leaves the folder where it is (0); Rebind to a place on a volume moves it
// there (1, message 6240); a place on no volume is refused (0, message 6319).
TEST_F(FolderMaintenanceDialog, TheRebindDialogAnswersWhetherTheFolderMoved) {
    namespace fs = std::filesystem;
    const fs::path oldVolume = scratch.path() / "old", newVolume = scratch.path() / "new";
    fs::create_directories(newVolume / "trip");
    VolumeInfo a, b;
    a.root = oldVolume.wstring(), a.serial = 0x1111, a.fileSystem = L"ext4";
    b.root = newVolume.wstring(), b.serial = 0x2222, b.fileSystem = L"ext4";
    const CFixedVolumeQuery volumes({a, b});
    struct Case {
        const char* name;
        int press;                // the button pressed
        std::wstring chosen;      // what the folder browser answers
        int answer;
        unsigned message;         // 0: none
        std::wstring pathAfter;   // the folder's catalogued path afterwards
    };
    const Case cases[] = {
        {"OK", wxID_OK, L"", 0, 0, L"trip\\"},
        {"a place on no volume", CDBFolderRebindDlg::kRebind, L"/nowhere/trip", 0, 6319, L"trip\\"},
        {"the new volume", CDBFolderRebindDlg::kRebind, (newVolume / "trip").wstring(), 1, 6240, L"trip\\"},
    };
    CDBFolderRootRec root = RootForVolume(a);
    ASSERT_EQ(made->Catalog().AddFolderRoot(root), 513);
    CDBFolderRec top, folder;
    ASSERT_EQ(made->Catalog().GetFolderInfo(root.ID, 0, L"\\", true, false, top), 513);
    ASSERT_EQ(made->Catalog().GetFolderInfo(root.ID, top.ID, L"trip", true, false, folder), 513);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> messages;
        SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        CDBFolderMaintenance::SetFolderChooser([&](wxWindow*) { return c.chosen; });
        CDBFolderRebindDlg dialog(nullptr, made->Catalog(), folder, nullptr, volumes);
        EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(CDBFolderRebindDlg::kDiscID))->GetLabel(), "00001111");
        dialog.CallAfter([&] {
            wxCommandEvent click(wxEVT_BUTTON, c.press);
            dialog.ProcessWindowEvent(click);
        });
        EXPECT_EQ(dialog.ShowModal(), c.answer);
        EXPECT_EQ(messages, c.message ? std::vector<std::wstring>{Text(c.message)} : std::vector<std::wstring>{});
        CDBFolderRec now;
        ASSERT_EQ(made->Catalog().GetFolderInfoByID(folder.ID, now), 513);
        EXPECT_EQ(now.RootID == root.ID, c.answer == 0);
        std::wstring path;
        EXPECT_EQ(made->Catalog().GetFolderPath(folder.ID, path), 513);
        EXPECT_EQ(path, c.pathAfter);
        SetMessageBoxHandler({});
        CDBFolderMaintenance::SetFolderChooser({});
    }
}

}  // namespace
}  // namespace FolderMaintenanceDlgTest_cpp
