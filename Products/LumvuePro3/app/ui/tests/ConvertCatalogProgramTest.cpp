// Database › Convert Catalog in the started program: a 6.x catalog in its default folder below
// the test's data folder (written by the converters' Perl script) is found by the welcome page's
// search, chosen on the source page, converted and merged through the summary's question, the
// progress page and the finish page; the program says that it starts again on the merged
// catalog, whose tables (read by dbfread) hold the old catalog's pictures beside its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CatalogPictures.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ConvertCatalogProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

class ConvertCatalogProgramTest : public LumvueProgramTest {
protected:
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
};

TEST_F(ConvertCatalogProgramTest, ASixCatalogIsConvertedAndTheProgramSaysItStartsAgain) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    const fs::path old = root_ / "data/Vyk Systems/Catalogs/Default";
    fs::create_directories(old);
    const std::string written = Output("/usr/bin/perl '" + std::string(LUMVUE_BUNDLE) +
                                       "/../../Products/LumvuePro3/catalog/converters/tests/data/write_6x_catalog.pl' '" +
                                       old.string() + "' 2>&1; echo $?");
    ASSERT_TRUE(written.ends_with("0\n")) << written;
    registry::CloseHives();

    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    const fs::path log = root_ / "convert.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    const auto place = [](const std::string& shown, const std::string& key) {
        return wxPoint(EventNumber(shown, key + "x"), EventNumber(shown, key + "y"));
    };

    Events().Mark();
    PressMenuKey(frame, "alt+d");
    Output("xdotool key v");  // Database › Convert Catalog
    const std::string wizard = FindWindow(pid, "^Convert Catalog$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    const auto page = [&](int id, std::vector<std::string> with = {}) {
        with.insert(with.begin(), "\"page\":" + std::to_string(id));
        return WaitForEvent("maintenance wizard page", with);
    };
    std::string shown = page(6002);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));
    // The search found the 6.x catalog in its default folder.
    shown = page(11450, {"\"sourceKind\":3"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));
    shown = page(6302);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));
    shown = page(6013);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));
    // The frame asks before the catalog changes.
    ASSERT_FALSE(WaitForEvent("maintenance question", {"\"id\":11453"}).empty()) << Events().Since();
    // The question bears the wizard's title: it is the other window of that name.
    std::string question;
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        const std::string ids = Output("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                       " --name '^Convert Catalog$' 2>/dev/null");
        std::istringstream lines(ids);
        for (std::string id; std::getline(lines, id);)
            if (!id.empty() && id != wizard) question = id;
        return !question.empty();
    }, 20s));
    ASSERT_TRUE(testing_program::AnswerQuestion(question)) << ReadFile(log);
    // The old catalog's roots have no counterpart here: the drive mapping dialog is closed as it is.
    const std::string mapping = WaitForEvent("drive mapping shown", {}, 30s);
    ASSERT_FALSE(mapping.empty()) << Events().Since();
    const std::string dialog = FindWindow(pid, "^Drives of the restored catalog$");
    ASSERT_FALSE(dialog.empty()) << Events().Since();
    ClickFromOutside(dialog, place(mapping, "ok"));
    ASSERT_TRUE(WaitForWindowGone(pid, "^Drives of the restored catalog$")) << Events().Since();
    ASSERT_FALSE(WaitForEvent("conversion run", {"\"status\":513"}, 90s).empty()) << Events().Since() << ReadFile(log);
    shown = page(6003, {"\"result\":0"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));  // Finish
    ASSERT_FALSE(WaitForEvent("convert catalog", {"\"done\":1"}).empty()) << Events().Since() << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("message shown", {"Lumvue Pro will now close and start again"}).empty()) << Events().Since();
    Events().Mark();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"))) << ReadFile(log);
    const std::string again = FrameAfterRestart(pid, frame);
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since() << ReadFile(log);
    ExpectClosesAndEnds(again, pid, log);
    const std::string merged = CatalogPictures(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(merged.find("one.jpg"), std::string::npos) << merged;
    EXPECT_NE(merged.find("b.jpg"), std::string::npos) << merged;
}

}  // namespace
}  // namespace ConvertCatalogProgramTest_cpp
