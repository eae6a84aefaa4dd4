// The folder tree's context menu in the started program: a sub-folder right-clicked in the Folders
// pane and "Add to Favourites..." chosen opens the naming dialog with the folder's name; OK makes
// the favourite, a link in the favourites folder that leads to the folder. The dialog is looked at
// in the light and the dark theme. New Folder from that menu names the new folder as typed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Foundation/ItemIdList.h"
#include "LooksRight.h"
#include "FolderTreeSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace FolderTreeMenuProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The frame at 1024 × 700: the first sub-folder's row of Pictures in the tree.
const wxRect kFirstSubFolderRow(96, 154, 36, 20);
// Until Pictures opens, Favourites' name fills that row from further left: the sub-folder's row is
// indented past this corner, which shows no text once the sub-folder is listed.
const wxRect kFavouritesNameStart(62, 156, 14, 16);
// The dialog's line of the folder's path.
const wxRect kPathText(46, 18, 340, 30);

using testing_program::Output;
using testing_program::ReadFile;

class FolderTreeMenuProgramTest : public FolderTreeProgramTest {
protected:
    FolderTreeMenuProgramTest() : FolderTreeProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        pictures_ = root_ / "home/Pictures";
        fs::create_directories(pictures_ / "beach");
        fs::create_directories(pictures_ / "zoo");
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures_.string() << "\"\n";
    }
    // The menu of "beach" in the Folders pane of the started frame, once on the screen: its
    // mnemonics choose the entries.
    void OpenTheMenuOfBeach(const std::string& frame) {
        // The tree opens at the listed Pictures.
        ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
        SettledShot(frame);
        // The frame's activation gives the focus to the file list, so it comes before the clicks.
        Output("xdotool windowfocus --sync " + frame);
        ASSERT_TRUE(OpenPictures(frame)) << "the sub-folders' rows";
        ASSERT_TRUE(ActAndWaitForPopup([&] {
            ClickAt(frame, wxPoint(kFirstSubFolderRow.x + 10, kFirstSubFolderRow.y + kFirstSubFolderRow.height / 2), 3);
        })) << "no menu at the tree's right click";
    }
    // Pictures opened in the Folders pane; true once its first sub-folder's row is drawn.
    bool OpenPictures(const std::string& frame) {
        return OpenPicturesInTheTree(frame, [](const wxImage& shot) {
            return looks::TextIsReadable(shot, kFirstSubFolderRow) && !looks::TextIsReadable(shot, kFavouritesNameStart);
        });
    }

    fs::path pictures_;
};

}  // namespace

TEST_F(FolderTreeMenuProgramTest, AddToFavouritesFromTheTreesMenuMakesALinkToTheFolder) {
    const fs::path favourites = root_ / "data/lumvue/Favourites";
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const fs::path log = root_ / "favourites.log";
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_NO_FATAL_FAILURE(OpenTheMenuOfBeach(frame));
        Output("xdotool key v");
        const std::string dialog = FindWindow(pid, "^Add to Favourites$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        const std::string reference = LUMVUE_TEST_DATA + "/add-to-favourites-" +
                                      (theme == "Adwaita" ? "Adwaita" : "Adwaita-dark") + ".png";
        const double tolerated = 300;
        // The folder's path holds the test's own temporary folder.
        const double differing = WaitForLookOutside(dialog, reference, tolerated, kPathText);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        Output("xdotool windowfocus --sync " + dialog + " key Return");
        const fs::path link = favourites / "beach.lnk";
        for (int i = 0; i < 100 && !fs::exists(link); ++i) std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(fs::exists(link)) << ReadFile(log);
        wchar_t* target = nullptr;
        ASSERT_GE(ResolveShortcut(link.wstring().c_str(), &target, false, nullptr), 0);
        EXPECT_EQ(std::wstring(target), (pictures_ / "beach").wstring());
        delete[] target;
        fs::remove(link);
        ExpectClosesAndEnds(frame, pid, log);
    }
}

// New Folder from the menu of a sub-folder in the Folders pane makes "New Folder" in it and opens
// its name in the tree for editing, the whole name selected: the name typed and Enter name the
// folder.
TEST_F(FolderTreeMenuProgramTest, NewFolderInTheTreeTakesTheNameTypedOverItsProposedOne) {
    const fs::path log = root_ / "new-folder.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_NO_FATAL_FAILURE(OpenTheMenuOfBeach(frame));
    Events().Mark();
    Output("xdotool key f");
    const std::string editor = WaitForEvent("label editor shown");
    ASSERT_FALSE(editor.empty()) << Events().Since();
    ShotForReader(frame, "folder-tree-new-folder-editor.png");
    EXPECT_NE(editor.find("\"text\":\"New Folder\",\"selectedFrom\":0,\"selectedTo\":10,\"caret\":10"),
              std::string::npos)
        << editor;
    TypeText(frame, "trips");
    Output("xdotool key Return");
    const fs::path beach = pictures_ / "beach";
    testing_program::WaitUntil([&] { return fs::exists(beach / "trips"); }, 60s, 50ms);
    EXPECT_TRUE(fs::is_directory(beach / "trips")) << Output("ls -A '" + beach.string() + "'");
    EXPECT_FALSE(fs::exists(beach / "New Folder"));
    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace FolderTreeMenuProgramTest_cpp
