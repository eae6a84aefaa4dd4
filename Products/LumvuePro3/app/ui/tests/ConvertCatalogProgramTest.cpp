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
#include "ConversionWizardSteps.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ConvertCatalogProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

class ConvertCatalogProgramTest : public ConversionWizardProgramTest {
protected:
    void SetUp() override {
        ConversionWizardProgramTest::SetUp();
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
    Events().Mark();
    PressMenuKey(frame, "alt+d");
    Output("xdotool key v");  // Database › Convert Catalog
    const std::string wizard = FindWindow(pid, "^Convert Catalog$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    // The search found the 6.x catalog in its default folder.
    ConvertThroughWizard(pid, wizard, 3, log);
    if (HasFatalFailure()) return;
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
