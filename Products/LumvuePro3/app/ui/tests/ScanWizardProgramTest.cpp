// The folder scan wizard in the started program: File › Catalogue Folders… over a folder picked in
// the list opens the wizard with that folder listed; Start catalogues its pictures and those of its
// subfolder, which python3-dbfread then finds in the catalog's Asset table; Finish closes it. Sent
// to the background, the wizard leaves the frame taking input while the scan goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ScanWizardProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The list's first cell (the folder to catalogue) in frame coordinates.
// The progress page's background button in the wizard's coordinates.
const wxPoint kBackgroundButton(411, 272);

class ScanWizardProgramTest : public LumvueProgramTest {
protected:
    ScanWizardProgramTest() : LumvueProgramTest("scan-wizard") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // Three pictures in the folder and two in its subfolder, none shown by the list at start.
        fs::create_directories(root_ / "pictures" / "toscan" / "deeper");
        const struct {
            const char* path;
            const char* colour;
        } pictures[] = {{"toscan/one.jpg", "#d02020"},
                        {"toscan/two.jpg", "#20a020"},
                        {"toscan/three.jpg", "#2020d0"},
                        {"toscan/deeper/four.jpg", "#d0d020"},
                        {"toscan/deeper/five.jpg", "#20d0d0"}};
        for (const auto& p : pictures)
            Output(std::string("convert -size 320x240 xc:'") + p.colour + "' " + (root_ / "pictures" / p.path).string());
    }
    bool WaitFor(const std::function<bool()>& done, int tries = 200) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(tries * 100), std::chrono::milliseconds(100));
    }
    // The catalog's Asset table as another program reads it: the names of its rows.
    std::set<std::string> CataloguedNames() {
        const std::string found = Output("find " + root_.string() + " -name Asset.dbf | head -1");
        if (found.empty()) return {};
        const std::string table = found.substr(0, found.find('\n'));
        const std::string out = Output(
            "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor r in DBF(sys.argv[1], encoding='utf-8', "
            "ignore_missing_memofile=True):\n print(r['NAME'].rstrip())\" '" +
            table + "' 2>/dev/null");
        std::set<std::string> names;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) names.insert(line);
        return names;
    }
    bool AllCatalogued() {
        const std::set<std::string> names = CataloguedNames();
        for (const char* name : {"one.jpg", "two.jpg", "three.jpg", "four.jpg", "five.jpg"})
            if (!names.count(name)) return false;
        return true;
    }
    // The look of a window, kept beside the test's output to be looked at after the run.
    void Keep(const std::string& window, const std::string& name) {
        Shot(window, name);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / ("scan-wizard-" + name),
                      fs::copy_options::overwrite_existing, ignored);
    }
    // The frame up and the folder picked in its list; the frame's window id.
    std::string StartAndPickTheFolder(pid_t& pid) {
        Events().Mark();
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return {};
        // The folder's cell shows once the list has its items.
        EXPECT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
        Events().Mark();
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x) + " " +
               std::to_string(kFirstCell.y) + " click 1");
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":1,"}).empty()) << Events().Since();
        return frame;
    }
    std::string OpenWizard(const std::string& frame, pid_t pid) {
        PressMenuKey(frame, "alt+f");
        Output("xdotool key c");
        return FindWindow(pid, "^Catalogue Folders$");
    }

    fs::path log_;
};

}  // namespace

TEST_F(ScanWizardProgramTest, TheMenuCommandCataloguesThePickedFolderWithItsSubfolder) {
    pid_t pid = 0;
    const std::string frame = StartAndPickTheFolder(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    EXPECT_FALSE(AllCatalogued()) << "the list alone catalogues nothing inside the folder";

    const std::string wizard = OpenWizard(frame, pid);
    ASSERT_FALSE(wizard.empty()) << ReadFile(log_);
    SettledShot(wizard);
    Keep(wizard, "folder-page.png");

    Output("xdotool windowfocus --sync " + wizard + " key alt+s");
    EXPECT_TRUE(WaitFor([&] { return AllCatalogued(); })) << ReadFile(log_);
    SettledShot(wizard);
    Keep(wizard, "progress-page.png");

    // Finish once done closes the wizard; the frame then closes as usual.
    Output("xdotool windowfocus --sync " + wizard + " key Return");
    EXPECT_TRUE(WaitFor([&] { return Output("xdotool search --onlyvisible --name '^Catalogue Folders$'").empty(); }, 50));
    ExpectClosesAndEnds(frame, pid, log_);
    EXPECT_TRUE(AllCatalogued());
}

TEST_F(ScanWizardProgramTest, InTheBackgroundTheFrameTakesInputAndTheScanEndsTheWizard) {
    // Enough pictures that the scan is still running when the wizard goes to the background (it
    // may also have ended: then the button closes the wizard, with the same outcome).
    const fs::path many = root_ / "pictures" / "toscan" / "deeper" / "many";
    fs::create_directories(many);
    for (int i = 0; i < 150; ++i)
        fs::copy_file(root_ / "pictures" / "toscan" / "one.jpg", many / ("copy" + std::to_string(i) + ".jpg"));
    pid_t pid = 0;
    const std::string frame = StartAndPickTheFolder(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const std::string wizard = OpenWizard(frame, pid);
    ASSERT_FALSE(wizard.empty()) << ReadFile(log_);
    SettledShot(wizard);
    // The progress page, with the background button, once it is painted.
    ActAndSettle(wizard, [&] { Output("xdotool windowfocus --sync " + wizard + " key alt+s"); });
    // The background button hides the wizard while it runs (and closes it once done); the frame
    // is enabled either way. GTK takes a press only after the pointer has entered the button,
    // which then shows it is under the pointer.
    ActAndSettle(wizard, [&] {
        Output("xdotool windowfocus --sync " + wizard + " mousemove --window " + wizard + " " +
               std::to_string(kBackgroundButton.x) + " " + std::to_string(kBackgroundButton.y));
    });
    Output("xdotool click 1");
    EXPECT_TRUE(WaitFor([&] { return Output("xdotool search --onlyvisible --name '^Catalogue Folders$'").empty(); }, 50));
    EXPECT_TRUE(WaitFor([&] { return AllCatalogued() && CataloguedNames().count("copy149.jpg"); }))
        << ReadFile(log_);
    // The frame takes input again: its File menu opens the wizard once more.
    const std::string again = OpenWizard(frame, pid);
    ASSERT_FALSE(again.empty()) << ReadFile(log_);
    ASSERT_TRUE(CloseWindow(again));
    EXPECT_TRUE(WaitFor([&] { return Output("xdotool search --onlyvisible --name '^Catalogue Folders$'").empty(); }, 50));
    ExpectClosesAndEnds(frame, pid, log_);
}

// Three folders picked together in the list, ten pictures each: the wizard lists the three and
// catalogues all thirty, as another program reads them in the Asset table.
TEST_F(ScanWizardProgramTest, ThreePickedFoldersAreCataloguedWithTheirThirtyPictures) {
    std::set<std::string> made;
    for (const char* folder : {"album-a", "album-b", "album-c"}) {
        fs::create_directories(root_ / "pictures" / folder);
        for (int i = 1; i <= 10; ++i) {
            const std::string name = std::string(folder) + "-" + std::to_string(i) + ".jpg";
            made.insert(name);
            Output("convert -size 64x48 xc:'rgb(" + std::to_string(20 * i) + ",90,140)' " +
                   (root_ / "pictures" / folder / name).string());
        }
    }
    pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    // The three folders come first in the list, before the other folder and the pictures; the
    // clicks reach the list in their order.
    Events().Mark();
    for (int cell = 0; cell < 3; ++cell) {
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch * cell) + " " +
               std::to_string(kFirstCell.y) + (cell ? " keydown ctrl click 1 keyup ctrl" : " click 1"));
    }
    EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":3,"}).empty()) << Events().Since();
    const std::string wizard = OpenWizard(frame, pid);
    ASSERT_FALSE(wizard.empty()) << ReadFile(log_);
    SettledShot(wizard);
    Keep(wizard, "three-folders.png");
    Output("xdotool windowfocus --sync " + wizard + " key alt+s");
    const auto allThirty = [&] {
        const std::set<std::string> names = CataloguedNames();
        for (const std::string& name : made)
            if (!names.count(name)) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor(allThirty)) << ReadFile(log_);
    // Nothing of the fourth folder was asked for.
    EXPECT_FALSE(CataloguedNames().count("one.jpg"));
    Output("xdotool windowfocus --sync " + wizard + " key Return");
    EXPECT_TRUE(WaitFor([&] { return Output("xdotool search --onlyvisible --name '^Catalogue Folders$'").empty(); }, 50));
    ExpectClosesAndEnds(frame, pid, log_);
}

}  // namespace
}  // namespace ScanWizardProgramTest_cpp
