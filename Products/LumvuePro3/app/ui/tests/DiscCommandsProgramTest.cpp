// The folder tree's disc commands in the started program, with a disc in a drive: the program
// runs in a mount namespace of its own, where a tmpfs mounted from "/dev/sr0" is a CD-ROM drive
// and a by-uuid link of its own /dev gives the disc its id. New Disc shows the multisession
// warning and then the naming dialog and catalogues the disc. The catalog is read back by
// Debian's dbfread. Update Disc brings a disc imported from its content file in line with the
// disc in the drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "DiscImportSteps.h"
#include "FolderTreeSteps.h"
#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace DiscCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The frame at 1024 × 700: the catalogued discs' row while Pictures is closed.
const wxPoint kDiscsRow(100, 185);

using testing_program::Output;
using testing_program::ReadFile;

// Run by /usr/bin/unshare -rm with the test's folder ($0) and the program ($1): the namespace's
// own /dev keeps the devices a program needs and adds the drive's device and its by-uuid link;
// the drive's content is copied from "disc" once it is mounted.
constexpr const char* kDriveScript =
    "set -e; mkdir -p \"$0/olddev\" \"$0/cd\"; mount --rbind /dev \"$0/olddev\"; mount -t tmpfs tmpfs /dev; "
    "for e in null zero full random urandom tty; do touch /dev/$e; mount --bind \"$0/olddev/$e\" /dev/$e; done; "
    "mkdir /dev/shm /dev/pts; mount --rbind \"$0/olddev/shm\" /dev/shm; mount --rbind \"$0/olddev/pts\" /dev/pts; "
    "ln -s /proc/self/fd /dev/fd; touch /dev/sr0; mkdir -p /dev/disk/by-uuid; "
    "ln -s ../../sr0 /dev/disk/by-uuid/0012-ABCD; mount -t tmpfs /dev/sr0 \"$0/cd\"; cp -r \"$0/disc/.\" \"$0/cd/\"; "
    "exec \"$1\"";

class DiscCommandsProgramTest : public FolderTreeProgramTest {
protected:
    DiscCommandsProgramTest() : FolderTreeProgramTest("disc-commands") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        const fs::path pictures = root_ / "home/Pictures";
        fs::create_directories(pictures / "beach");
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
        fs::create_directories(root_ / "disc/DCIM");
        MakePicture(root_ / "disc/DCIM/a.jpg", "#d02020");
        MakePicture(root_ / "disc/DCIM/b.jpg", "#2040d0");
    }
    bool Namespaces() { return Output("unshare -rm true 2>/dev/null; echo $?") == "0\n"; }
    fs::path Catalog() const { return root_ / "data" / "Vyk Systems" / "Catalogs" / "30ProBeta1" / "Default"; }
    // The names in a column of one of the catalog's tables, a line each.
    std::string Column(const std::string& table, const std::string& column) {
        const fs::path script = root_ / "read.py";
        std::ofstream(script) << "import sys\nfrom dbfread import DBF\n"
                                 "for r in DBF(sys.argv[1] + '/" << table << ".dbf', encoding='utf-8', "
                                 "ignore_missing_memofile=True):\n    print(r['" << column << "'].rstrip())\n";
        return Output("/usr/bin/python3 " + script.string() + " '" + Catalog().string() + "' 2>&1");
    }
    // The catalog's pictures by name, sorted, a line each (the catalog holds no others).
    std::string CataloguedNames() {
        std::string sorted;
        std::istringstream lines(Column("Asset", "NAME"));
        std::vector<std::string> names;
        for (std::string line; std::getline(lines, line);)
            if (line.ends_with(".jpg")) names.push_back(line);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) sorted += name + "\n";
        return sorted;
    }
    // Starts the program with the drive and gives its frame the keys once the tree shows Pictures.
    std::string StartWithDrive(const fs::path& log, pid_t& pid) {
        Events().Mark();
        pid = Start({"-rm", "sh", "-c", kDriveScript, root_.string(), LUMVUE_PROGRAM}, log, {}, "/usr/bin/unshare");
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return frame;
        EXPECT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
        EXPECT_TRUE(WaitForPicturesInTheTree(frame)) << "the tree without Pictures";
        Output("xdotool windowfocus --sync " + frame);
        return frame;
    }
    void OpenDiscsMenu(const std::string& frame) {
        EXPECT_TRUE(ActAndWaitForPopup([&] {
            Output("xdotool mousemove --window " + frame + " " + std::to_string(kDiscsRow.x) + " " +
                   std::to_string(kDiscsRow.y) + " click 3");
        })) << "no menu on the catalogued discs";
    }
    // The window of that title once it is there, with the keys given to it.
    std::string Focused(pid_t pid, const std::string& title) {
        std::string window;
        testing_program::WaitUntil([&] { return !(window = FindWindow(pid, title)).empty(); }, 15s);
        if (!window.empty()) Output("xdotool windowfocus --sync " + window);
        return window;
    }
    // The folder choice: every folder with pictures (Select All), then OK, clicked where the
    // dialog shows them.
    void ChooseAllFolders(const std::string& dialog) {
        Output("xdotool mousemove --window " + dialog + " 57 292 click 1");
        ShotForReader(dialog, "new-disc-folders-chosen.png");
        Output("xdotool mousemove --window " + dialog + " 273 334 click 1");
    }
};

}  // namespace

// New Disc from the discs' menu: the multisession warning (its box checked), then the naming
// dialog, the folder choice and the scan make the disc "Beach" with both pictures; a second New
// Disc asks no warning (the option stored 0) and the same disc is refused.
TEST_F(DiscCommandsProgramTest, NewDiscWarnsThenNamesAndCataloguesTheDisc) {
    if (!Namespaces()) GTEST_SKIP() << "no user namespaces here";
    const fs::path log = root_ / "new-disc.log";
    pid_t pid = 0;
    const std::string frame = StartWithDrive(log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    OpenDiscsMenu(frame);
    Output("xdotool key n");
    const std::string warning = Focused(pid, "^Multisession Discs$");
    ASSERT_FALSE(warning.empty()) << ReadFile(log);
    ShotForReader(warning, "new-disc-warning.png");
    Output("xdotool key --window " + warning + " alt+d Return");
    ASSERT_TRUE(WaitForWindowGone(pid, "^Multisession Discs$"));
    const std::string naming = Focused(pid, "^Name of the Disc$");
    ASSERT_FALSE(naming.empty()) << ReadFile(log);
    ShotForReader(naming, "new-disc-naming.png");
    Output("xdotool key --window " + naming + " ctrl+a");
    Output("xdotool type --window " + naming + " Beach");
    Output("xdotool key --window " + naming + " Return");
    const std::string folders = Focused(pid, "^Folders to catalogue");
    ASSERT_FALSE(folders.empty()) << ReadFile(log);
    ShotForReader(folders, "new-disc-folders.png");
    ChooseAllFolders(folders);
    EXPECT_TRUE(testing_program::WaitUntil([&] { return Column("FolderRoot", "NAME").find("Beach\n") != std::string::npos; },
                                           15s, 200ms))
        << Column("FolderRoot", "NAME") << ReadFile(log);
    EXPECT_TRUE(testing_program::WaitUntil([&] { return CataloguedNames() == "a.jpg\nb.jpg\n"; }, 15s, 200ms))
        << CataloguedNames() << ReadFile(log);
    ShotForReader(frame, "new-disc-listed.png");

    // Again: no warning now; the same disc gets its word.
    Output("xdotool windowfocus --sync " + frame);
    OpenDiscsMenu(frame);
    Output("xdotool key n");
    const std::string refused = Focused(pid, "^Catalogue a Disc$");
    ASSERT_FALSE(refused.empty()) << ReadFile(log);
    EXPECT_TRUE(FindWindow(pid, "^Multisession Discs$", 10s).empty());
    Output("xdotool key --window " + refused + " Return");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Catalogue a Disc$"));
    ExpectClosesAndEnds(frame, pid, log);
}

// Update Disc from the discs' menu over a disc imported from a content file of the drive's disc
// id that lists one picture the disc no longer holds: the folder choice, then the question about
// the gone picture answered Yes; the catalog then holds the disc's two pictures and not the gone
// one. The frame stays usable after the import's progress window and its word.
TEST_F(DiscCommandsProgramTest, UpdateDiscBringsAnImportedDiscInLineWithTheDisc) {
    if (!Namespaces()) GTEST_SKIP() << "no user namespaces here";
    const fs::path file = root_ / "beach.dcf";
    std::error_code error;
    ASSERT_TRUE(MakeDiscContentFile(file, L"0012-ABCD", L"Beach", error)) << error.message();
    const fs::path log = root_ / "update-disc.log";
    pid_t pid = 0;
    const std::string frame = StartWithDrive(log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    OpenDiscsMenu(frame);
    Output("xdotool key i");
    const std::string chooser = Focused(pid, "^Import Disc Files$");
    ASSERT_FALSE(chooser.empty()) << ReadFile(log);
    ASSERT_TRUE(AnswerImportDiscFiles(chooser, file, Events(), [&] { return OtherWindow(pid, "^Import Disc Files$", {}); }))
        << ReadFile(log);
    EXPECT_TRUE(testing_program::WaitUntil([&] { return CataloguedNames() == "x.jpg\n"; }, 15s, 200ms))
        << CataloguedNames() << ReadFile(log);
    // The frame takes the pointer again: its menu opens.
    ShotForReader(frame, "update-disc-imported.png");
    Output("xdotool windowfocus --sync " + frame);
    OpenDiscsMenu(frame);
    Output("xdotool key u");
    const std::string folders = Focused(pid, "^Folders to catalogue");
    ASSERT_FALSE(folders.empty()) << ReadFile(log);
    ShotForReader(folders, "update-disc-folders.png");
    Events().Mark();
    ChooseAllFolders(folders);
    // The scan's progress window bears the question's title: the question is the window of that
    // title once the box is up.
    EXPECT_FALSE(WaitForEvent("message shown", {"Update a Catalogued Disc"}, 60s).empty()) << Events().Since();
    const std::string question = Focused(pid, "^Update a Catalogued Disc$");
    ASSERT_FALSE(question.empty()) << ReadFile(log);
    ShotForReader(question, "update-disc-question.png");
    Output("xdotool key --window " + question + " Return");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Update a Catalogued Disc$"));
    EXPECT_TRUE(testing_program::WaitUntil([&] { return CataloguedNames() == "a.jpg\nb.jpg\n"; }, 15s, 200ms))
        << CataloguedNames() << ReadFile(log);
    ShotForReader(frame, "update-disc-updated.png");
    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace DiscCommandsProgramTest_cpp
