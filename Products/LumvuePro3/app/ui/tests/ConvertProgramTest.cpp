// Tools › Convert in the started program: three JPEGs selected, the conversion wizard opens on them
// with PNG chosen, Next to the options (next to each source), Next runs it; the three PNGs are there
// as identify reads them and the frame lists them. Both schemes, with the pages kept for the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "LumvueProgramTest.h"
#include "PlugInABI/PlugInCommon.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ConvertProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The wizard's Next button, which is Finish once the run ended.
const wxPoint kNextButton(297, 357);

class ConvertProgramTest : public LumvueProgramTest {
protected:
    ConvertProgramTest() : LumvueProgramTest("convert") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2020d0"}}, {}, "96x64");
        StoreUserDword(kAppKey, L"BatchConvertFormatID", PI_FORMAT_ID('P', 'N', 'G', 0));
    }
    fs::path log_;
};

}  // namespace

TEST_F(ConvertProgramTest, ToolsConvertWritesPngsBesideTheSourcesAndTheFrameListsThem) {
    const char* outputs[] = {"a-red.png", "b-green.png", "c-blue.png"};
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        for (const char* name : outputs) fs::remove(root_ / "pictures" / name);
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 3, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // Convert stands just above Batch Processing, whose letter selects it without running it.
        Output("xdotool key h Up Return");
        ASSERT_FALSE(WaitForEvent("convert wizard shown", {"\"files\":3"}).empty()) << Events().Since() << ReadFile(log_);
        const std::string wizard = FindWindow(pid, "^Convert");
        ASSERT_FALSE(wizard.empty());
        KeepForReader(SettledShot(wizard), "convert-format" + suffix + ".png");
        // From outside the button each time, for the run's Close.
        const auto pressNext = [&] { ClickFromOutside(wizard, kNextButton); };
        Events().Mark();
        pressNext();
        ASSERT_FALSE(WaitForEvent("convert options shown").empty()) << Events().Since();
        KeepForReader(SettledShot(wizard), "convert-options" + suffix + ".png");
        Events().Mark();
        pressNext();
        ASSERT_FALSE(WaitForEvent("convert item", {"\"index\":2", "\"outputs\":3"}, 60s).empty())
            << Events().Since() << ReadFile(log_);
        KeepForReader(SettledShot(wizard), "convert-progress" + suffix + ".png");
        // A clean run without auto-close waits on its Finish button.
        // The page refuses a press while its run goes on: the button is pressed once the run ended.
        ASSERT_FALSE(WaitForEvent("batch run ended", {"\"processed\":3"}, 60s).empty()) << Events().Since();
        pressNext();
        ASSERT_FALSE(WaitForEvent("batch convert", {"\"finished\":true", "\"converted\":3", "\"log\":0"}, 60s).empty())
            << Events().Since() << ReadFile(log_);
        EXPECT_FALSE(WaitForEvent("listing complete", {"a-red.png", "b-green.png", "c-blue.png"}).empty())
            << Events().Since();
        for (const char* name : outputs)
            EXPECT_EQ(Output("identify -format '%w %h %m' '" + (root_ / "pictures" / name).string() + "'"), "96 64 PNG")
                << name;
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace ConvertProgramTest_cpp
