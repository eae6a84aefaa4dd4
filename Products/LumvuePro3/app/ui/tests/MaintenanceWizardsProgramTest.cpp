// The export and the optimisation of the catalog through the maintenance wizard in the started
// program. Database › Export Catalog Information with two thumbnails selected writes the
// selection's catalog information into a text file named through Browse (the file chooser
// answered as a person answers it): xmllint reads it and it names those two pictures only.
// Database › Optimize opens the wizard's welcome page without Help, runs with both options to
// the finish page, removes the picture whose file was deleted and the program starts again; the
// catalog's asset table, read by dbfread, no longer holds it. The option, destination, progress
// and finish pages shot in the light and the dark scheme.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "CatalogPictures.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace MaintenanceWizardsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

constexpr int kWelcomePage = 6002, kFinishPage = 6003, kProgressPage = 6010, kSummaryPage = 6013;

class MaintenanceWizardsProgramTest : public LumvueProgramTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(GetParam()));
    }
    pid_t StartOver(const fs::path& pictures, const fs::path& log) {
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
        return Start({}, log);
    }
    static void MakePictures(const fs::path& folder, std::initializer_list<const char*> names) {
        fs::create_directories(folder);
        for (const char* name : names) Output("convert -size 64x48 xc:'#3060c0' '" + (folder / name).string() + "'");
    }
    // The page `id` of the wizard once it shows in its place.
    std::string Page(int id, std::vector<std::string> with = {}) {
        with.insert(with.begin(), "\"page\":" + std::to_string(id));
        return WaitForEvent("maintenance wizard page", with);
    }
    static wxPoint Place(const std::string& shown, const std::string& key) {
        return wxPoint(EventNumber(shown, key + "x"), EventNumber(shown, key + "y"));
    }
    void Shoot(const std::string& window, const std::string& name) {
        SettledShot(window);
        Output("timeout 10 import -window " + window + " " +
               (fs::current_path() / (name + (GetParam() ? "-dark" : "-light") + ".png")).string());
    }
    // From the finish page back to the progress page and its shot, then Finish.
    void ShootProgressAndFinish(const std::string& wizard, const std::string& name, std::string finish) {
        Shoot(wizard, name + "-finish");
        ClickFromOutside(wizard, Place(finish, "back"));
        const std::string progress = Page(kProgressPage, {"\"running\":0"});
        ASSERT_FALSE(progress.empty()) << Events().Since();
        Shoot(wizard, name + "-progress");
        ClickFromOutside(wizard, Place(progress, "next"));
        finish = Page(kFinishPage);
        ASSERT_FALSE(finish.empty()) << Events().Since();
        ClickFromOutside(wizard, Place(finish, "next"));
    }
};

TEST_P(MaintenanceWizardsProgramTest, TheSelectionsInformationIsExportedIntoATextFile) {
    if (!fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint missing";
    const fs::path pictures = root_ / "home/Pictures";
    MakePictures(pictures, {"one.jpg", "three.jpg", "two.jpg"});
    const fs::path exports = root_ / "home/Exports";
    fs::create_directories(exports);
    const fs::path log = root_ / "export.log";
    const pid_t pid = StartOver(pictures, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":3"}).empty()) << Events().Since();
    // The first two thumbnails (by name: one.jpg, three.jpg).
    Events().Mark();
    Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) +
           " " + std::to_string(kFirstCell.y + 37) + " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"one.jpg\""}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool key shift+Right");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":2"}).empty()) << Events().Since();

    Events().Mark();
    PressMenuKey(frame, "alt+d");
    Output("xdotool key x");  // Database › Export Catalog Information
    const std::string wizard = FindWindow(pid, "^Export Catalog$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    std::string shown = Page(kWelcomePage, {"\"helpShown\":1"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, Place(shown, "next"));
    shown = Page(6006);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, Place(shown, "textFileControl"));
    ASSERT_FALSE(WaitForEvent("export options", {"\"mode\":1", "\"next\":0"}).empty()) << Events().Since();
    ClickFromOutside(wizard, Place(shown, "optionCControl"));
    ASSERT_FALSE(WaitForEvent("export options", {"\"mode\":1", "\"next\":1"}).empty()) << Events().Since();
    Shoot(wizard, "export-options");
    ClickFromOutside(wizard, Place(shown, "next"));
    shown = Page(6185);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    // Browse names the file through the system's chooser.
    ClickFromOutside(wizard, Place(shown, "browseControl"));
    const std::string chooser = FindWindow(pid, "^Choose where the catalog is exported$");
    ASSERT_FALSE(chooser.empty()) << ReadFile(log);
    const fs::path file = exports / "selection.txt";
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, file)) << Events().Since() << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("export destination chosen", {"\"name\":\"selection.txt\""}).empty()) << Events().Since();
    Shoot(wizard, "export-destination");
    ClickFromOutside(wizard, Place(shown, "next"));
    shown = Page(kSummaryPage);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, Place(shown, "next"));
    ASSERT_FALSE(WaitForEvent("maintenance worker ended", {"\"kind\":1", "\"result\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log);
    shown = Page(kFinishPage, {"\"result\":0"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ShootProgressAndFinish(wizard, "export", shown);
    ASSERT_FALSE(WaitForEvent("export catalog", {"\"done\":1", "\"selected\":2"}).empty()) << Events().Since();

    // The file is UTF-16 without a byte-order mark, as the format has it.
    const std::string text = Output("iconv -f UTF-16LE -t UTF-8 '" + file.string() + "'");
    EXPECT_EQ(Output("iconv -f UTF-16LE -t UTF-8 '" + file.string() + "' | xmllint --noout - 2>&1; echo $?"), "0\n");
    EXPECT_NE(text.find("one.jpg"), std::string::npos) << text;
    EXPECT_NE(text.find("three.jpg"), std::string::npos) << text;
    EXPECT_EQ(text.find("two.jpg"), std::string::npos) << text;
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_P(MaintenanceWizardsProgramTest, OptimizeRemovesAMissingPictureAndTheProgramStartsAgain) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    // A first run catalogues two pictures; the second lists another folder, so that only the
    // optimisation finds the file deleted in between.
    const fs::path pictures = root_ / "home/Pictures", other = root_ / "home/Other";
    MakePictures(pictures, {"one.jpg", "two.jpg"});
    MakePictures(other, {"three.jpg"});
    const fs::path first = root_ / "first.log";
    pid_t pid = StartOver(pictures, first);
    ASSERT_FALSE(FindFrame(pid).empty()) << ReadFile(first);
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":2"}).empty()) << Events().Since();
    ASSERT_EQ(Run({"/kill"}), 0);
    ASSERT_EQ(Wait(pid), 0) << ReadFile(first);
    fs::remove(pictures / "two.jpg");

    Events().Mark();
    const fs::path log = root_ / "optimize.log";
    pid = StartOver(other, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":1"}).empty()) << Events().Since();
    Events().Mark();
    PressMenuKey(frame, "alt+d");
    Output("xdotool key o");  // Database › Optimize
    const std::string wizard = FindWindow(pid, "^Optimize Catalog$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    // The optimisation has no Help.
    std::string shown = Page(kWelcomePage, {"\"helpShown\":0"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, Place(shown, "next"));
    shown = Page(6008, {"\"optimise\":1", "\"orphans\":0"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, Place(shown, "orphansControl"));
    ASSERT_FALSE(WaitForEvent("optimise options", {"\"optimise\":1", "\"orphans\":1"}).empty()) << Events().Since();
    Shoot(wizard, "optimize-options");
    ClickFromOutside(wizard, Place(shown, "next"));
    shown = Page(kSummaryPage);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, Place(shown, "next"));
    ASSERT_FALSE(WaitForEvent("maintenance worker ended", {"\"kind\":3", "\"result\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log);
    shown = Page(kFinishPage, {"\"result\":0"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ShootProgressAndFinish(wizard, "optimize", shown);
    ASSERT_FALSE(WaitForEvent("optimize catalog", {"\"done\":1", "\"restart\":1"}).empty()) << Events().Since() << ReadFile(log);
    // The program says that it starts again, and does.
    ASSERT_FALSE(WaitForEvent("message shown").empty()) << Events().Since();
    Events().Mark();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"))) << ReadFile(log);
    // It starts again in its own process and lists its folder in a new frame (whose window may
    // take the old one's id).
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since() << ReadFile(log);
    const std::string again = FindFrame(pid);
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    ExpectClosesAndEnds(again, pid, log);
    EXPECT_EQ(CatalogPictures(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default"), "one.jpg three.jpg\n");
}

INSTANTIATE_TEST_SUITE_P(Schemes, MaintenanceWizardsProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace MaintenanceWizardsProgramTest_cpp
