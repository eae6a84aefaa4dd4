// An import in the started program: File › Acquire › Import from Folder… asks for the folder,
// the import dialog lists its pictures, the marked ones are copied to the last destination by
// the background import, and the progress window ends with the import in both schemes; while the
// import runs its progress window minimises into the status bar's import pane and comes back
// from a click on it; Get Photos… tells that no drive or camera has pictures.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "ImportProgramSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ImportProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

int JpegsIn(const fs::path& folder) {
    int count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        count += it->is_regular_file() && it->path().extension() == ".jpg";
    return count;
}

class ImportProgramTest : public ImportDialogProgramTest {
protected:
    ImportProgramTest() : ImportDialogProgramTest("import-program") {}

    void SetUp() override {
        ImportDialogProgramTest::SetUp();
        log_ = root_ / "program.log";
        card_ = root_ / "card";
        StoreQuietNormalStart(kAppKey);
        fs::create_directories(card_);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2020d0"}}, card_);
    }

    // The program started in `scheme`; its frame, empty when it has none.
    std::string StartFrame(int scheme, pid_t& pid) {
        StoreColorScheme(kAppKey, scheme);
        Events().Mark();
        pid = Start({}, log_);
        return FindFrame(pid);
    }
    // File › Acquire, then the item of `key`.
    void Acquire(const std::string& frame, const char* key) {
        PressMenuKey(frame, "alt+f");
        PressSubmenuKey("q");
        Events().Mark();
        Output(std::string("xdotool key ") + key);
    }

    fs::path log_;
    fs::path card_;
};

TEST_F(ImportProgramTest, ImportFromFolderCopiesTheMarkedPicturesToTheDestination) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string name = scheme ? "dark" : "light";
        const fs::path destination = root_ / ("imported-" + name);
        StoreColorScheme(kAppKey, scheme);
        ASSERT_TRUE(StoreDestination(destination));
        // File › Acquire › Import from Folder…
        pid_t pid = 0;
        std::string shown;
        const std::string dialog = StartAndImportFromFolder(log_, card_, 3, pid, shown);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        ASSERT_TRUE(MarkAll(dialog, shown, 3)) << Events().Since();
        Keep(dialog, "import-dialog-" + name + ".png");
        EXPECT_TRUE(PressImport(dialog, shown)) << Events().Since() << ReadFile(log_);
        EXPECT_EQ(JpegsIn(destination), 3) << Events().Since();
        EXPECT_EQ(JpegsIn(card_), 3) << "an import copies";
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// With Back up to checked over a folder of its history, each marked picture is copied to the
// destination and to the backup folder, and the import ends (the backup folder's exclusion from
// the catalog once made a window on the import's thread, and the import hung about every other
// time).
TEST_F(ImportProgramTest, AnImportWithABackupCopiesToBothFoldersAndEnds) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string name = scheme ? "dark" : "light";
        const fs::path destination = root_ / ("imported-" + name);
        const fs::path backup = root_ / ("backup-" + name);
        StoreColorScheme(kAppKey, scheme);
        ASSERT_TRUE(StoreDestination(destination));
        fs::create_directories(backup);
        ASSERT_TRUE(SaveFolderHistory(kAppKey, kBackupHistoryValue,
                                      {CPidl(GetItemIdListFromPath(backup.wstring().c_str()), FALSE)}));
        registry::CloseHives();
        pid_t pid = 0;
        std::string shown;
        const std::string dialog = StartAndImportFromFolder(log_, card_, 3, pid, shown);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        ClickFromOutside(dialog, ShownAt(shown, "backup"));
        ASSERT_TRUE(MarkAll(dialog, shown, 3)) << Events().Since();
        Keep(dialog, "import-dialog-backup-" + name + ".png");
        EXPECT_TRUE(PressImport(dialog, shown)) << Events().Since() << ReadFile(log_);
        EXPECT_EQ(JpegsIn(destination), 3) << Events().Since();
        EXPECT_EQ(JpegsIn(backup), 3) << Events().Since();
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

TEST_F(ImportProgramTest, TheProgressWindowMinimisesIntoTheImportPaneAndComesBackFromIt) {
    const fs::path destination = root_ / "imported";
    ASSERT_TRUE(StoreDestination(destination));
    pid_t pid = 0;
    std::string shown;
    const std::string dialog = StartAndImportFromFolder(log_, card_, 3, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    ASSERT_TRUE(MarkAll(dialog, shown, 3)) << Events().Since();
    // The import waits after its first picture until the test lets it go on.
    const std::string window = ImportHeldMinimisedAndRestored(pid, dialog, shown, 3, "import-progress.png");
    ASSERT_FALSE(window.empty()) << ReadFile(log_);

    // Let go, the import ends with every picture.
    Events().Mark();
    fs::remove(HoldFile("import"));
    EXPECT_FALSE(WaitForEvent("import finished", {"\"cancelled\":0", "\"errors\":0"}).empty())
        << Events().Since() << ReadFile(log_);
    EXPECT_EQ(JpegsIn(destination), 3) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// Files dragged from another program (a small GTK program of the test's own) over the import
// dialog's list: the list answers no drop effect, so the drag ends refused, while the same drag
// onto that program's own drop place is taken; the list keeps its three pictures.
TEST_F(ImportProgramTest, FilesDraggedFromAnotherProgramOverTheImportListAreRefused) {
    if (Output("/usr/bin/python3 -c 'import gi; gi.require_version(\"Gtk\", \"3.0\"); from gi.repository import Gtk' "
               ">/dev/null 2>&1; echo $?") != "0\n")
        GTEST_SKIP() << "python3-gi with GTK 3 is missing";
    ASSERT_TRUE(StoreDestination(root_ / "imported"));
    pid_t pid = 0;
    std::string shown;
    const std::string dialog = StartAndImportFromFolder(log_, card_, 3, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);

    const fs::path record = root_ / "drag.txt";
    const std::string script = (fs::path(LUMVUE_TEST_DATA) / "outside_drag.py").string();
    const pid_t other = Start({script, record.string(), "file://" + (card_ / "a-red.jpg").string()}, root_ / "drag.log",
                              {}, "/usr/bin/python3");
    const std::string source = FindWindow(other, "^Outside Drag Source$");
    ASSERT_FALSE(source.empty()) << ReadFile(root_ / "drag.log");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return ReadFile(record).find("shown") != std::string::npos; }, 10s))
        << ReadFile(root_ / "drag.log");
    const wxRect from = ScreenRect(source);
    // A press on the source's upper half, moved a step at a time (a drag starts after a few pixels)
    // to `to`, released once `arrived` answers true; the program's record of the drag's end.
    const auto drag = [&](wxPoint to, const std::function<bool()>& arrived) {
        fs::remove(record);
        const wxPoint start(from.x + from.width / 2, from.y + from.height / 4);
        Output("xdotool mousemove " + std::to_string(start.x) + " " + std::to_string(start.y) + " mousedown 1");
        for (int step = 1; step <= 8; ++step) {
            const wxPoint at = start + wxPoint((to.x - start.x) * step / 8, (to.y - start.y) * step / 8);
            Output("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
        }
        const bool there = testing_program::WaitUntil(arrived, 10s);
        Output("xdotool mouseup 1");
        std::string ended;
        testing_program::WaitUntil([&] { return !(ended = ReadFile(record)).empty(); }, 10s);
        return there ? ended : "never over its target: " + ended;
    };
    // The program's own drop place takes the drag: the way from one program to another works.
    const wxPoint own(from.x + from.width / 2, from.y + from.height * 3 / 4);
    EXPECT_EQ(drag(own, [] { return true; }), "taken\n");
    // Over the import list the drag is refused.
    const wxRect placed = ScreenRect(dialog);
    const wxPoint list = placed.GetTopLeft() + ShownAt(shown, "list");
    Events().Mark();
    const std::string refused = drag(list, [&] { return !Events().LinesOf("drag refused").empty(); });
    EXPECT_EQ(refused.rfind("refused", 0), 0u) << refused << Events().Since();
    EXPECT_TRUE(Events().LinesOf("import list filled").empty()) << "the list took files: " << Events().Since();
    ::kill(other, SIGTERM);
    Wait(other);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// File › Acquire › Get Photos… looks for removable drives and cameras with pictures and, finding
// none on the test machine, says so; Import from Folder… lists the chosen folder behind the
// prepare window before the import dialog shows it.
TEST_F(ImportProgramTest, GetPhotosLooksForDrivesAndImportFromFolderPreparesTheFolder) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string name = scheme ? "dark" : "light";
        pid_t pid = 0;
        const std::string frame = StartFrame(scheme, pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);

        // Get Photos…: no removable drive or camera with pictures here.
        Acquire(frame, "g");
        const std::string told = WaitForEvent("message shown", {"\"caption\":\"Import\""});
        ASSERT_FALSE(told.empty()) << Events().Since() << ReadFile(log_);
        const std::string box = FindWindow(pid, "^Import$");
        ASSERT_FALSE(box.empty()) << Events().Since();
        testing_program::WaitUntilViewable(box);
        Keep(box, "import-no-source-" + name + ".png");
        Output("xdotool key Return");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Import$")) << Events().Since();

        // Import from Folder…: the folder, its preparation, then the import dialog over it.
        Acquire(frame, "f");
        const std::string chooser = FindWindow(pid, "^Choose the folder to import pictures from$");
        ASSERT_FALSE(chooser.empty()) << ReadFile(log_);
        ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, card_)) << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("import prepare shown").empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("import prepare ended", {"\"result\":1"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("import dialog shown").empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("import list filled", {"\"count\":3"}).empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, "^Import from .*card$");
        ASSERT_FALSE(dialog.empty()) << Events().Since();
        testing_program::WaitUntilViewable(dialog);
        Keep(dialog, "import-from-folder-" + name + ".png");
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace ImportProgramTest_cpp
