// The folder tree's catalog commands in the started program: a sub-folder right-clicked in the
// Folders pane and "Exclude from Catalog" chosen is kept out of the catalog after the question;
// "Import Disc Files..." on the catalogued discs makes a disc content file a catalogued disc.
// Both are read back from the catalog's tables by Debian's dbfread after the program ended. The
// basic search's Add button for folders opens the folder chooser.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DiscImportSteps.h"
#include "LooksRight.h"
#include "FolderTreeSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"

namespace FolderTreeCatalogProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The frame at 1024 × 700: Pictures' first sub-folder's row, and the catalogued discs' row while
// Pictures is closed.
const wxPoint kFirstSubFolder(106, 164);
const wxPoint kDiscsRow(100, 185);

using testing_program::Output;
using testing_program::ReadFile;

class FolderTreeCatalogProgramTest : public FolderTreeProgramTest {
protected:
    FolderTreeCatalogProgramTest() : FolderTreeProgramTest("folder-tree-catalog") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        pictures_ = root_ / "home/Pictures";
        fs::create_directories(pictures_ / "beach");
        fs::create_directories(pictures_ / "zoo");
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures_.string() << "\"\n";
    }
    fs::path Catalog() const { return root_ / "data" / "Vyk Systems" / "Catalogs" / "30ProBeta1" / "Default"; }
    // The lines a Python program prints over the catalog's tables (the folder is argv[1]).
    std::string ReadTables(const std::string& program) {
        const fs::path script = root_ / "read.py";
        std::ofstream(script) << "import sys\nfrom dbfread import DBF\nfolder = sys.argv[1]\n" << program;
        return Output("/usr/bin/python3 " + script.string() + " '" + Catalog().string() + "' 2>&1");
    }
    // A right click whose menu then takes the keys, once it is on the screen.
    void OpenMenuAt(const std::string& frame, wxPoint at) {
        EXPECT_TRUE(ActAndWaitForPopup([&] {
            Output("xdotool mousemove --window " + frame + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
                   " click 3");
        })) << "no menu at " << at.x << "," << at.y;
    }
    // Starts the program and gives its frame the keys once the tree shows the listed Pictures.
    std::string StartFrame(const fs::path& log, pid_t& pid) {
        Events().Mark();
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return frame;
        EXPECT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
        EXPECT_TRUE(WaitForPicturesInTheTree(frame)) << "the tree without Pictures";
        Output("xdotool windowfocus --sync " + frame);
        return frame;
    }
    fs::path pictures_;
};

}  // namespace

TEST_F(FolderTreeCatalogProgramTest, ExcludeFromCatalogInTheTreesMenuKeepsTheFolderOut) {
    // "beach" in the light theme, "zoo" below it in the dark one.
    const std::pair<std::string, std::string> runs[] = {{"Adwaita", "beach"}, {"Adwaita:dark", "zoo"}};
    for (size_t run = 0; run < std::size(runs); ++run) {
        const auto& [theme, folder] = runs[run];
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const fs::path log = root_ / "exclude.log";
        pid_t pid = 0;
        const std::string frame = StartFrame(log, pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        // The folder's children are listed on a worker: its row is clicked once it is drawn.
        const wxPoint row = kFirstSubFolder + wxPoint(0, 21 * int(run));
        EXPECT_TRUE(OpenPicturesInTheTree(frame, [&](const wxImage& shot) {
            return looks::TextIsReadable(shot, wxRect(96, row.y - 10, 30, 20));
        })) << "the sub-folder's row";
        // The folder's menu; its mnemonic chooses the entry, and the frame asks first.
        OpenMenuAt(frame, row);
        if (const char* shots = std::getenv("LUMVUE_SHOTS"))
            Shot("root").SaveFile(std::string(shots) + "/folder-tree-menu-" + std::to_string(run) + ".png",
                                  wxBITMAP_TYPE_PNG);
        Output("xdotool key x");
        const std::string question = FindWindow(pid, "^Folder Exclusion$");
        ASSERT_FALSE(question.empty()) << ReadFile(log);
        Output("xdotool windowfocus --sync " + question + " key Return");
        EXPECT_TRUE(WaitForWindowGone(pid, "^Folder Exclusion$"));
        // The folder's record says it is kept out.
        const std::string keptOut = folder + " 1\n";
        testing_program::WaitUntil(
            [&] {
                return ReadTables("for r in DBF(folder + '/Folder.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
                                  "    print(r['NAME'].rstrip(), int(r['IS_EXCLUDE']))\n")
                           .find(keptOut) != std::string::npos;
            },
            10s, 200ms);
        ASSERT_TRUE(CloseWindow(frame));
        ASSERT_EQ(Wait(pid), 0) << ReadFile(log);
        const std::string folders =
            ReadTables("for r in DBF(folder + '/Folder.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
                       "    print(r['NAME'].rstrip(), int(r['IS_EXCLUDE']))\n");
        EXPECT_NE(folders.find(folder + " 1\n"), std::string::npos) << folders;
        if (run == 0) {
            EXPECT_EQ(folders.find("zoo 1\n"), std::string::npos) << folders;
        }
    }
}

TEST_F(FolderTreeCatalogProgramTest, ImportDiscFilesOnTheCataloguedDiscsMakesADisc) {
    const fs::path file = root_ / "holiday.dcf";
    std::error_code error;
    ASSERT_TRUE(MakeDiscContentFile(file, L"1111-2222", L"Holiday", error)) << error.message();

    const fs::path log = root_ / "import.log";
    pid_t pid = 0;
    const std::string frame = StartFrame(log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    OpenMenuAt(frame, kDiscsRow);
    Output("xdotool key i");
    const std::string dialog = FindWindow(pid, "^Import Disc Files$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    SettledShot(dialog);
    EXPECT_TRUE(AnswerImportDiscFiles(dialog, file, Events(), [&] { return OtherWindow(pid, "^Import Disc Files$", {}); }));
    // The disc's root is in the catalog.
    testing_program::WaitUntil(
        [&] {
            return ReadTables("for r in DBF(folder + '/FolderRoot.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
                              "    print(r['NAME'].rstrip())\n")
                       .find("Holiday\n") != std::string::npos;
        },
        10s, 200ms);
    ASSERT_TRUE(CloseWindow(frame));
    ASSERT_EQ(Wait(pid), 0) << ReadFile(log);
    const std::string roots = ReadTables("for r in DBF(folder + '/FolderRoot.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
                                         "    print(r['NAME'].rstrip())\n");
    EXPECT_NE(roots.find("Holiday\n"), std::string::npos) << roots;
}

// View › Search, the basic search's Add button for folders: the folder chooser opens; a folder
// clicked and OK put it into the search's list, and the chooser comes again until Escape.
TEST_F(FolderTreeCatalogProgramTest, TheBasicSearchAddsAFolderThroughTheChooser) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        // Each theme from a first start's panes: the last run's kept layout is dropped.
        registry::CloseHives();
        fs::remove_all(root_ / "reg");
        fs::create_directories(root_ / "reg");
        StoreQuietNormalStart(kAppKey);
        const fs::path log = root_ / "chooser.log";
        pid_t pid = 0;
        const std::string frame = StartFrame(log, pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "s")) << Events().Since();
        SettledShot(frame);
        // The chosen folders and categories: the basic search shows.
        const wxImage before = ActAndSettle(frame, [&] { Output("xdotool mousemove --window " + frame + " 821 302 click 1"); });
        const wxRect folders(810, 486, 206, 66);
        ASSERT_TRUE(before.IsOk());
        EXPECT_FALSE(looks::HasContent(before, folders, looks::PixelAt(before, folders.x + 150, folders.y + 40)));
        std::string chooser;
        // The button may take the click only once the group has settled: click until it opens.
        for (int i = 0; i < 5 && chooser.empty(); ++i) {
            Output("xdotool mousemove --window " + frame + " 972 471 click 1");
            chooser = FindWindow(pid, "^Choose Folder$");
        }
        ASSERT_FALSE(chooser.empty()) << ReadFile(log);
        SettledShot(chooser);
        if (const char* shots = std::getenv("LUMVUE_SHOTS"))
            Shot(chooser).SaveFile(std::string(shots) + "/folder-chooser-" + std::to_string(theme.size()) + ".png",
                                   wxBITMAP_TYPE_PNG);
        // "home", then OK: the list holds it and the chooser comes again; Escape ends.
        ActAndSettle(chooser, [&] { Output("xdotool mousemove --window " + chooser + " 70 58 click 1"); });
        Output("xdotool mousemove --window " + chooser + " 285 438 click 1");
        std::string again;
        for (int i = 0; i < 50 && (again.empty() || again == chooser); ++i) {
            std::this_thread::sleep_for(100ms);
            again = FindWindow(pid, "^Choose Folder$");
        }
        ASSERT_FALSE(again.empty());
        ASSERT_NE(again, chooser);
        Output("xdotool windowfocus --sync " + again + " key Escape");
        EXPECT_TRUE(WaitForWindowGone(pid, "^Choose Folder$"));
        wxImage after;
        WaitForShot(frame, [&](const wxImage& shot) {
            after = shot;
            return looks::HasContent(shot, wxRect(folders.x + 2, folders.y + 2, 100, 18),
                                     looks::PixelAt(shot, folders.x + 150, folders.y + 40));
        });
        EXPECT_TRUE(looks::HasContent(after, wxRect(folders.x + 2, folders.y + 2, 100, 18),
                                      looks::PixelAt(after, folders.x + 150, folders.y + 40)))
            << "the chosen folder in the list";
        ExpectClosesAndEnds(frame, pid, log);
    }
}

}  // namespace
}  // namespace FolderTreeCatalogProgramTest_cpp
