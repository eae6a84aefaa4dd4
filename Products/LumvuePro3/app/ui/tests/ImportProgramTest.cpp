// An import in the started program: File › Acquire › Import from Folder… asks for the folder,
// the import dialog lists its pictures, the marked ones are copied to the typed destination by
// the background import, and the progress window ends with the import in both schemes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "LumvueProgramTest.h"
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

class ImportProgramTest : public LumvueProgramTest {
protected:
    ImportProgramTest() : LumvueProgramTest("import-program") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        card_ = root_ / "card";
        StoreQuietNormalStart(kAppKey);
        fs::create_directories(card_);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2020d0"}}, card_);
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
        Events().Mark();
        const pid_t pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);

        // File › Acquire › Import from Folder…
        PressMenuKey(frame, "alt+f");
        PressSubmenuKey("q");
        Events().Mark();
        Output("xdotool key f");
        const std::string chooser = FindWindow(pid, "^Choose the folder to import pictures from$");
        ASSERT_FALSE(chooser.empty()) << ReadFile(log_);
        ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, card_)) << ReadFile(log_);

        const std::string shown = WaitForEvent("import dialog shown");
        ASSERT_FALSE(shown.empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("import list filled", {"\"count\":3"}).empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, "^Import from .*card$");
        ASSERT_FALSE(dialog.empty()) << Events().Since();
        const auto at = [&](const std::string& control) {
            return std::to_string(EventNumber(shown, control + "_x")) + " " + std::to_string(EventNumber(shown, control + "_y"));
        };
        testing_program::WaitUntilViewable(dialog);
        Output("xdotool mousemove --window " + dialog + " " + at("destination") + " click 1");
        TypeText(dialog, destination.string());
        // Every listed picture marked: selected in the list, then Space.
        Output("xdotool mousemove --window " + dialog + " " + at("list") + " click 1");
        Events().Mark();
        Output("xdotool key Home shift+End space");
        ASSERT_FALSE(WaitForEvent("import marks", {"\"count\":3"}).empty()) << Events().Since();
        Keep(dialog, "import-dialog-" + name + ".png");

        // Import; the progress window takes the import over.
        Events().Mark();
        ClickFromOutside(dialog, wxPoint(EventNumber(shown, "import_x"), EventNumber(shown, "import_y")));
        EXPECT_FALSE(WaitForEvent("import finished", {"\"cancelled\":0", "\"errors\":0"}).empty())
            << Events().Since() << ReadFile(log_);
        EXPECT_EQ(JpegsIn(destination), 3) << Events().Since();
        EXPECT_EQ(JpegsIn(card_), 3) << "an import copies";
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace ImportProgramTest_cpp
