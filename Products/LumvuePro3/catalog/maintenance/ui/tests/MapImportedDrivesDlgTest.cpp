// The drive mapping dialog on the test's display: the rows and the preselected drive, a drive
// chosen from the combo, two roots on one drive refused in the restore and accepted in the
// conversion; each shot in the light and the dark theme (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/MapImportedDrivesDlg.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <filesystem>

#include "MaintenanceDialogTest.h"

namespace MapImportedDrivesDlgTest_cpp {
namespace {

CDBFolderRootRec Root(int64_t id, const std::wstring& serial, const std::wstring& mount, const std::wstring& label) {
    CDBFolderRootRec root;
    root.ID = id;
    root.Name = root.SysPath = mount;
    root.DiscID = serial;
    root.VolumeLabel = label;
    root.RootType = L"Local";
    return root;
}

// Counts the warnings instead of showing them.
class Dialog : public CMapImportedDrivesDlg {
public:
    using CMapImportedDrivesDlg::CMapImportedDrivesDlg;
    int warnings = 0;

protected:
    void Warn(const wxString&) override { ++warnings; }
};

class MapImportedDrives : public MaintenanceDialogTest {
protected:
    const std::vector<CDBFolderRootRec> roots = {Root(1, L"0A1B2C3D", L"/old", L"Photos"),
                                                 Root(2, L"99999999", L"/media/d", L"Archive")};
    const std::vector<CDBFolderRootRec> drives = {Root(1000, L"0A1B2C3D", L"/", L"System"),
                                                  Root(1001, L"11112222", L"/media/d", L"Data")};
};

constexpr auto& kThemes = kMaintenanceThemes;

TEST_F(MapImportedDrives, TheRowsTheComboAndTheSerials) {
    for (const auto& [variant, look] : kThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        DriveMap map;
        ASSERT_TRUE(ProposeDriveMap(roots, drives, map));
        Dialog dialog(nullptr, roots, drives, map, DriveMapMode::Restore);
        dialog.Show();
        auto* list = static_cast<wxListCtrl*>(dialog.FindWindow(CMapImportedDrivesDlg::kRoots));
        auto* combo = static_cast<wxChoice*>(dialog.FindWindow(CMapImportedDrivesDlg::kDrives));
        const auto label = [&](int id) { return static_cast<wxStaticText*>(dialog.FindWindow(id))->GetLabel(); };
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "Photos (/old)");
        EXPECT_EQ(list->GetItemText(0, 1), "System (/)");
        EXPECT_EQ(list->GetItemText(1, 1), "Data (/media/d)");
        EXPECT_EQ(combo->GetCount(), 3u);
        EXPECT_EQ(combo->GetString(0), wxString(Text(6297)));
        EXPECT_EQ(combo->GetSelection(), 1);
        EXPECT_EQ(label(CMapImportedDrivesDlg::kRoot), "Photos (/old)");
        EXPECT_TRUE(label(CMapImportedDrivesDlg::kRootSerial).Contains("0A1B2C3D"));
        EXPECT_TRUE(label(CMapImportedDrivesDlg::kDriveSerial).Contains("0A1B2C3D"));
        Shoot(dialog, std::string("map-imported-drives-") + look);
        // The second root, then no drive for it.
        dialog.SelectRoot(1);
        EXPECT_EQ(combo->GetSelection(), 2);
        dialog.ChooseDrive(0);
        EXPECT_EQ(map[roots[1].GetDisplayPath()], 0);
        EXPECT_EQ(list->GetItemText(1, 1), wxString(Text(6297)));
        EXPECT_FALSE(label(CMapImportedDrivesDlg::kDriveSerial).Contains("1111"));
        dialog.Hide();
    }
}

// Two roots on one drive: refused with the warning in the restore, accepted in the conversion.
TEST_F(MapImportedDrives, TwoRootsOnOneDrive) {
    for (const auto& [mode, accepted] : {std::pair{DriveMapMode::Restore, false}, {DriveMapMode::Conversion, true}}) {
        DriveMap map = {{roots[0].GetDisplayPath(), 1000}, {roots[1].GetDisplayPath(), 1000}};
        Dialog dialog(nullptr, roots, drives, map, mode);
        EXPECT_EQ(dialog.Accept(), accepted);
        EXPECT_EQ(dialog.warnings, accepted ? 0 : 1);
        dialog.SelectRoot(1);
        dialog.ChooseDrive(2);
        EXPECT_TRUE(dialog.Accept());
    }
}

}  // namespace
}  // namespace MapImportedDrivesDlgTest_cpp
