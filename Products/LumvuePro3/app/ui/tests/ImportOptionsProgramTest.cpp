// The import dialog's subfolders in the started program: File › Acquire › Import from Folder…
// opens the dialog over a folder of pictures; the organise box is switched on, the mode box set to
// nested folders by today's date with the keyboard and "yyyy\MM" typed, and the import puts the
// pictures into today's year and month below the destination. Shot in the light and dark scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../../import/tests/TodayText.h"
#include "ImportProgramSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ImportOptionsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

int FilesIn(const fs::path& folder) {
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        count += it->is_regular_file();
    return count;
}

class ImportOptionsProgramTest : public ImportDialogProgramTest, public testing::WithParamInterface<int> {
protected:
    ImportOptionsProgramTest() : ImportDialogProgramTest("import-options") {}
    void SetUp() override {
        ImportDialogProgramTest::SetUp();
        log_ = root_ / "program.log";
        card_ = root_ / "card";
        destination_ = root_ / "imported";
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        fs::create_directories(card_);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2020d0"}}, card_);
        ASSERT_TRUE(StoreDestination(destination_));
    }
    std::string Scheme() const { return GetParam() == 0 ? "light" : "dark"; }

    fs::path log_, card_, destination_;
};

TEST_P(ImportOptionsProgramTest, NestedFoldersByTodaysDateTakeTheImport) {
    // File › Acquire › Import from Folder…
    pid_t pid = 0;
    std::string shown;
    const std::string dialog = StartAndImportFromFolder(log_, card_, 3, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);

    // Organising on: the subfolder box lists the names of mode 0.
    Events().Mark();
    ClickFromOutside(dialog, ShownAt(shown, "organise"));
    ASSERT_FALSE(WaitForEvent("import subfolders listed", {"\"mode\":0"}).empty()) << Events().Since();
    // The mode box is next: two down is nested folders by today's date.
    Events().Mark();
    Output("xdotool key Tab Down Down");
    ASSERT_FALSE(WaitForEvent("import subfolders listed", {"\"mode\":2"}).empty()) << Events().Since();
    // The subfolder box after it, its text replaced by the typed pattern.
    Events().Mark();
    Output("xdotool key Tab ctrl+a BackSpace");
    Output("xdotool type --delay 30 'yyyy\\MM'");
    const std::string preview = WaitForEvent("import date preview", {"\"pattern\":\"yyyy\\\\MM\""});
    ASSERT_FALSE(preview.empty()) << Events().Since();
    EXPECT_NE(preview.find("\"preview\":\"" + TodayText("%Y") + "\\\\" + TodayText("%m") + "\""), std::string::npos)
        << preview;
    Keep(dialog, "import-options-mode2-" + Scheme() + ".png");

    ASSERT_TRUE(MarkAll(dialog, shown, 3)) << Events().Since();
    EXPECT_TRUE(PressImport(dialog, shown)) << Events().Since() << ReadFile(log_);
    EXPECT_EQ(FilesIn(destination_ / TodayText("%Y") / TodayText("%m")), 3) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImportOptionsProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

}  // namespace
}  // namespace ImportOptionsProgramTest_cpp
