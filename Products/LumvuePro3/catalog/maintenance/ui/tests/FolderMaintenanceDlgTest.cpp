// The folder maintenance dialog over a catalog of 5,000 folders: closed while its worker fills the
// tree, it ends only once the worker has ended, whatever the schedule; run under ThreadSanitizer too.
#include <wx/app.h>
#include <wx/button.h>

#include <cstdlib>

#include "BackupTestCatalog.h"
#include "MaintenanceDialogTest.h"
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

}  // namespace
}  // namespace FolderMaintenanceDlgTest_cpp
