// The import dialog's file groups and advanced options in the started program: File › Acquire ›
// Import from Folder… over a folder of pictures made by the test shows the group panel beside the
// file list; a click on the all-files row's check marks every picture; the grouping box switches
// the panel to file types and back to days from the keys; the advanced options' button opens
// their dialog, which Escape closes. Shot in the light and dark scheme.
#include <gtest/gtest.h>

#include <string>

#include "ImportDialogSchemeTest.h"

namespace ImportGroupsProgramTest_cpp {
namespace {

class ImportGroupsProgramTest : public ImportDialogSchemeTest {
protected:
    ImportGroupsProgramTest() : ImportDialogSchemeTest("import-groups", "#b07030") {}
};

TEST_P(ImportGroupsProgramTest, TheGroupPanelMarksAllFilesAndTheAdvancedOptionsOpen) {
    // One day of three pictures below the all-files row, none marked.
    OpenImportFromFolder("import groups checked", {"\"grouping\":0", "\"count\":3,\"state\":1}]"});
    if (HasFatalFailure()) return;

    // The all-files row's check marks every picture.
    Events().Mark();
    ClickFromOutside(dialog_, LaidOutPoint("groups"));
    ASSERT_FALSE(WaitForEvent("import marks", {"\"count\":3"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("import groups checked", {"\"count\":3,\"state\":2}]"}).empty()) << Events().Since();
    SettledShot(dialog_);
    ShotForReader(dialog_, "import-groups-program-" + Scheme() + ".png");

    // The grouping box before the list, from the keys: by file type (one row of .JPG), then by
    // day again.
    Events().Mark();
    PressKeys(dialog_, "shift+Tab Down");
    ASSERT_FALSE(WaitForEvent("import groups checked", {"\"grouping\":1", "\"text\":\".JPG\",\"count\":3"}).empty())
        << Events().Since();
    SettledShot(dialog_);
    ShotForReader(dialog_, "import-groups-types-program-" + Scheme() + ".png");
    Events().Mark();
    PressKeys(dialog_, "Up");
    ASSERT_FALSE(WaitForEvent("import groups checked", {"\"grouping\":0", "\"count\":3,\"state\":2}]"}).empty())
        << Events().Since();

    // The advanced options.
    Events().Mark();
    ClickFromOutside(dialog_, LaidOutPoint("advanced"));
    const std::string advanced = FindWindow(pid_, "^Advanced Import Options$");
    ASSERT_FALSE(advanced.empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("import advanced shown", {"\"date_mode\":0", "\"pair_mode\":0"}).empty()) << Events().Since();
    SettledShot(advanced);
    ShotForReader(advanced, "import-advanced-program-" + Scheme() + ".png");
    PressKeys(advanced, "Escape");
    ASSERT_TRUE(WaitForWindowGone(pid_, "^Advanced Import Options$")) << Events().Since();

    PressKeys(dialog_, "Escape");
    ASSERT_TRUE(WaitForWindowGone(pid_, "^Import from .*card$")) << Events().Since();
    ExpectClosesAndEnds(frame_, pid_, log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImportGroupsProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

}  // namespace
}  // namespace ImportGroupsProgramTest_cpp
