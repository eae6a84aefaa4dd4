// Database › Folder Maintenance in the started program, over a catalog the test makes before the
// start: two roots (the volume of the test's folder, on which one catalogued folder no longer
// exists, and a network share) with 50 folders. The dialog opens with every frame hidden and lists
// the missing folder and the share's folders; removing the missing folder and closing restarts
// the program, whose catalog no longer holds the folder. The dialog opens at its remembered size,
// at least 780 × 520; shots in the light and the dark scheme.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Win/WidePath.h"

namespace FolderMaintenanceProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

constexpr int kShareFolders = 49;
const std::string kMissing = "lumvue-missing-folder";

class FolderMaintenanceProgramBase : public LumvueProgramTest {
protected:
    // The colour scheme: 0 light, 2 dark.
    virtual int Scheme() const { return 0; }
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(Scheme()));
        pictures_ = root_ / "home/Pictures";
        fs::create_directories(pictures_);
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures_.string() << "\"\n";
    }
    fs::path Catalog() const { return root_ / "data" / "Vyk Systems" / "Catalogs" / "30ProBeta1" / "Default"; }

    // The catalog with its two roots: below the volume's root a folder that is not on disk, and
    // the share's folders.
    void MakeCatalog() {
        ResourceModule strings;
        AddCatalogStrings(strings);
        const ResourceModule* saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&strings);
        {
            RequestLayer layer{{}};
            ASSERT_EQ(layer.Start(nullptr), 1);
            {
                CRequestLayerCatalog catalog(layer.Requests(), Catalog().wstring());
                fs::create_directories(Catalog());
                ASSERT_EQ(catalog.CreateCatalog(Catalog().wstring()), 513);
                VolumeInfo volume;
                ASSERT_TRUE(FindVolume(root_.wstring(), volume));
                CDBFolderRootRec local = RootForVolume(volume);
                CDBFolderRootRec share;
                share.Name = share.SysPath = L"\\\\nas\\photos";
                share.RootType = L"Remote";
                for (CDBFolderRootRec* root : {&local, &share}) {
                    ASSERT_EQ(catalog.AddFolderRoot(*root), 513);
                    ASSERT_EQ(catalog.GetFolderInfo(root->ID, 0, L"\\", true, false, tops_[root == &share]), 513);
                }
                CDBFolderRec folder;
                ASSERT_EQ(catalog.GetFolderInfo(local.ID, tops_[0].ID, win::Utf8ToWide(kMissing), true, false, folder), 513);
                missingID_ = folder.ID;
                for (int i = 0; i < kShareFolders; ++i)
                    ASSERT_EQ(catalog.GetFolderInfo(share.ID, tops_[1].ID, L"album" + std::to_wstring(100 + i), true,
                                                    false, folder),
                              513);
            }
            layer.Stop();
        }
        SetDefaultResourceModule(saved);
    }
    // The folder records' names, one a line, as Debian's dbfread reads the folder table.
    std::string FolderNames() {
        return Output("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                      "print('\\n'.join(sorted(str(r['NAME']).strip() for r in DBF(sys.argv[1], "
                      "ignore_missing_memofile=True))))\" '" + (Catalog() / "Folder.dbf").string() + "' 2>&1");
    }
    // Database › Folder Maintenance from `frame`; the dialog's window once its tree is filled
    // (with `items` items, any number for -1).
    std::string OpenDialog(const std::string& frame, pid_t pid, int items) {
        Events().Mark();
        PressMenuKey(frame, "alt+d");
        Output("xdotool key m");
        const std::vector<std::string> fields = {items < 0 ? "" : "\"items\":" + std::to_string(items)};
        if (WaitForEvent("folder maintenance filled", fields).empty()) return {};
        return FindWindow(pid, "^Folder Maintenance$");
    }
    // Down in the tree, once, until the selection is `text`.
    bool SelectBelow(const std::string& dialog, const std::string& text) {
        Events().Mark();
        PressKeys(dialog, "Down");
        return !WaitForEvent("folder maintenance selected", {"\"text\":\"" + text + "\""}).empty();
    }

    fs::path pictures_;
    CDBFolderRec tops_[2];
    int64_t missingID_ = 0;
};

class FolderMaintenanceProgramTest : public FolderMaintenanceProgramBase, public testing::WithParamInterface<int> {
protected:
    int Scheme() const override { return GetParam(); }
};
class FolderMaintenanceResizeProgramTest : public FolderMaintenanceProgramBase {};

// Two groups, two roots, the missing folder and the share's folders.
constexpr int kListed = 2 + 2 + 1 + kShareFolders;

TEST_P(FolderMaintenanceProgramTest, RemovingAMissingFolderRestartsOnTheChangedCatalog) {
    MakeCatalog();
    ASSERT_NE(FolderNames().find(kMissing), std::string::npos) << FolderNames();
    const fs::path log = root_ / "maintenance.log";
    pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();

    const std::string dialog = OpenDialog(frame, pid, kListed);
    ASSERT_FALSE(dialog.empty()) << Events().Since() << ReadFile(log);
    EXPECT_TRUE(Frames(pid).empty()) << "every frame is hidden while the dialog is open";
    ASSERT_FALSE(WaitForEvent("folder maintenance shown", {"\"width\":780", "\"height\":520"}).empty()) << Events().Since();
    KeepShot(dialog, std::string("folder-maintenance-") + (GetParam() ? "dark" : "light") + ".png");

    // The top item is selected: down to the group, the volume's root and its missing folder.
    ASSERT_TRUE(SelectBelow(dialog, "Local drives")) << Events().Since();
    Events().Mark();
    PressKeys(dialog, "Down");
    ASSERT_FALSE(WaitForEvent("folder maintenance selected", {"\"image\":4"}).empty()) << Events().Since();
    ASSERT_TRUE(SelectBelow(dialog, kMissing)) << Events().Since();
    Events().Mark();
    PressKeys(dialog, "alt+m");  // Remove Missing Folders
    ASSERT_FALSE(WaitForEvent("message shown", {"\"caption\":\"Remove Missing Folders\""}).empty()) << Events().Since();
    const std::string question = FindWindow(pid, "^Remove Missing Folders$");
    PressKeys(question, "Return");
    ASSERT_FALSE(WaitForEvent("folder maintenance changed", {"\"items\":" + std::to_string(kListed - 1), "\"answer\":1"})
                     .empty())
        << Events().Since();

    // Closed (Escape, as the close box: the tree has the focus, and takes Return itself): the
    // folders changed, so the program says it restarts and ends.
    Events().Mark();
    PressKeys(dialog, "Escape");
    ASSERT_FALSE(WaitForEvent("folder maintenance", {"\"answer\":1"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("message shown", {"\"text\":\"Folder maintenance changed the catalog."}).empty())
        << Events().Since();
    Events().Mark();
    PressKeys(FindWindow(pid, "^Lumvue Pro$"), "Return");
    // The folder's record is gone from the catalog's table; the share's stay.
    const std::string names = FolderNames();
    EXPECT_EQ(names.find(kMissing), std::string::npos) << names;
    EXPECT_NE(names.find("album148"), std::string::npos) << names;

    // The program ends and starts again by itself (the same process, its frame new); the dialog
    // then lists the share's folders alone.
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since() << ReadFile(log);
    const std::string again = FindFrame(pid);
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    const std::string reopened = OpenDialog(again, pid, kListed - 1);
    ASSERT_FALSE(reopened.empty()) << Events().Since();
    Events().Mark();
    PressKeys(reopened, "Escape");
    ASSERT_FALSE(WaitForEvent("folder maintenance", {"\"answer\":0"}).empty()) << Events().Since();
    EXPECT_FALSE(FindWindowOfRole(pid, kFrameRole).empty()) << "the frame is shown again";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

INSTANTIATE_TEST_SUITE_P(Schemes, FolderMaintenanceProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "dark" : "light"; });

// The remembered size: 900 × 600 opens at 900 × 600, and 500 × 400 at the smallest, 780 × 520.
class FolderMaintenanceSizeProgramTest : public LumvueProgramTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FolderMaintenanceSizeProgramTest, OpensAtTheRememberedSizeButNoSmallerThanTheSmallest) {
    StoreQuietNormalStart(kAppKey);
    const auto [width, height] = GetParam();
    StoreUserDword(kAppKey, L"DBMaintWidth", DWORD(width));
    StoreUserDword(kAppKey, L"DBMaintHeight", DWORD(height));
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    const fs::path log = root_ / "size.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    Events().Mark();
    PressMenuKey(frame, "alt+d");
    Output("xdotool key m");
    const std::string expected[] = {"\"width\":" + std::to_string(std::max(width, 780)),
                                    "\"height\":" + std::to_string(std::max(height, 520))};
    ASSERT_FALSE(WaitForEvent("folder maintenance shown", {expected[0], expected[1]}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("folder maintenance filled").empty()) << Events().Since();
    PressKeys(FindWindow(pid, "^Folder Maintenance$"), "Escape");
    ASSERT_FALSE(WaitForEvent("folder maintenance", {"\"answer\":0"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// A size the user gave the dialog is the size it opens at next time.
TEST_F(FolderMaintenanceResizeProgramTest, ADialogResizedOpensAtItsNewSize) {
    const fs::path log = root_ / "resize.log";
    pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    const std::string dialog = OpenDialog(frame, pid, -1);
    ASSERT_FALSE(dialog.empty()) << Events().Since();
    Events().Mark();
    Output("xdotool windowsize " + dialog + " 900 600");
    const std::string sized = WaitForEvent("folder maintenance sized", {"\"width\":9"});
    ASSERT_FALSE(sized.empty()) << Events().Since();
    // The size as the dialog took it ("width":900,"height":600).
    const std::string size = sized.substr(sized.find("\"width\""));
    const std::string width = size.substr(0, size.find(',')), height = size.substr(size.find(',') + 1, size.find('}') - size.find(',') - 1);
    Events().Mark();
    PressKeys(dialog, "Escape");
    ASSERT_FALSE(WaitForEvent("folder maintenance", {"\"answer\":0"}).empty()) << Events().Since();
    Events().Mark();
    PressMenuKey(frame, "alt+d");
    Output("xdotool key m");
    // The same width and height as the resized dialog's last.
    ASSERT_FALSE(WaitForEvent("folder maintenance shown", {width + ",", height + ","}).empty())
        << sized << "\n" << Events().Since();
    ASSERT_FALSE(WaitForEvent("folder maintenance filled").empty()) << Events().Since();
    PressKeys(FindWindow(pid, "^Folder Maintenance$"), "Escape");
    ASSERT_FALSE(WaitForEvent("folder maintenance", {"\"answer\":0"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FolderMaintenanceSizeProgramTest,
                         testing::Values(std::pair{900, 600}, std::pair{500, 400}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
}  // namespace FolderMaintenanceProgramTest_cpp
