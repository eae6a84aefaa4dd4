// Tools › Batch RAW Processing… in the started program: two RAW pictures selected, the RAW output
// options open over them; PNG ticked with its second output at 800 × 600 and saved as a preset,
// OK, and the options opened again show the same sets and both presets. Both schemes, with the
// dialog kept for the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "DngWriter.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// Places in the options dialog (its layout at the program's font).
const wxPoint kPngRow(60, 102), kSaveButton(195, 21), kSecondSlotBox(22, 444), kSecondWidthEdit(696, 480),
    kOkButton(693, 754), kCancelButton(783, 754);

class BatchRawOptionsProgramTest : public LumvueProgramTest {
protected:
    BatchRawOptionsProgramTest() : LumvueProgramTest("raw-options") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        SyntheticDngDescription raw;
        raw.width = 320;
        raw.height = 240;
        for (const char* name : {"first.dng", "second.dng"}) ASSERT_TRUE(WriteBayerDng((root_ / "pictures" / name).string(), raw));
    }
    std::string OpenOptions(const std::string& frame) {
        EXPECT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // Right below Batch Processing, whose letter selects it without running it.
        Output("xdotool key h Down Return");
        return WaitForEvent("raw options shown", {}, 20s);
    }
    fs::path log_;
};

}  // namespace

TEST_F(BatchRawOptionsProgramTest, SetsAndPresetsAreBackWhenTheOptionsOpenAgain) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        // Each scheme starts without the presets of the one before.
        registry::CloseHives();
        RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\RAW Processing Options").c_str());
        registry::CloseHives();
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 2, pid);
        ASSERT_FALSE(frame.empty());
        const std::string shown = OpenOptions(frame);
        ASSERT_FALSE(shown.empty()) << Events().Since() << ReadFile(log_);
        const std::string dialog = FindWindow(pid, "^RAW Processing Output Options");
        ASSERT_FALSE(dialog.empty());
        ClickFromOutside(dialog, kPngRow);
        ClickFromOutside(dialog, kSecondSlotBox);
        ClickFromOutside(dialog, kSecondWidthEdit);
        Output("xdotool key ctrl+a type --delay 30 800");
        // The preset bar's save button asks for the name.
        ClickFromOutside(dialog, kSaveButton);
        const std::string name = FindWindow(pid, "^Save Preset$");
        ASSERT_FALSE(name.empty());
        Output("xdotool windowfocus --sync " + name + " type --delay 30 Web");
        Output("xdotool key Return");
        KeepForReader(SettledShot(dialog), "raw-output-options-edited" + suffix + ".png");
        Events().Mark();
        ClickFromOutside(dialog, kOkButton);
        ASSERT_FALSE(WaitForEvent("batch raw processing", {"\"ok\":true"}).empty()) << Events().Since();

        const std::string again = OpenOptions(frame);
        EXPECT_NE(again.find("png - [full,  800x600]"), std::string::npos) << again;
        EXPECT_NE(again.find("\"presets\":2"), std::string::npos) << again;
        const std::string reopened = FindWindow(pid, "^RAW Processing Output Options");
        ASSERT_FALSE(reopened.empty());
        // The first checked format is current; PNG's outputs show once its row is chosen.
        ClickFromOutside(reopened, kPngRow);
        KeepForReader(SettledShot(reopened), "raw-output-options" + suffix + ".png");
        Events().Mark();
        ClickFromOutside(reopened, kCancelButton);
        ASSERT_FALSE(WaitForEvent("batch raw processing", {"\"ok\":false"}).empty()) << Events().Since();
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}
