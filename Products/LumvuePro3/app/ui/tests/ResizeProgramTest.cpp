// The batch resize in the started program: three JPEGs selected, Tools › Resize… opens the wizard
// on them with 800 × 600, fit inside, beside the originals; Start resizes them, the frame lists the
// "_small" files and identify reads their sizes. In the viewer opened on a picture, Tools › Batch ›
// Resize… resizes the picture on show the same way. Both schemes, with the pages kept for the
// reader.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ResizeProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The wizard's Start button, which is Close on the progress page once the run ended.
const wxPoint kStartButton(311, 378);

class ResizeProgramTest : public LumvueProgramTest {
protected:
    ResizeProgramTest() : LumvueProgramTest("resize") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2020d0"}}, {}, "1200x800");
        // Pixels, 800 × 600, the ratio kept by fitting inside, beside the originals.
        for (const auto& [name, value] :
             {std::pair{L"BatchResizeOperation", 1}, {L"BatchResizePixelWidth", 800}, {L"BatchResizePixelHeight", 600},
              {L"BatchResizebAspectRatio", 1}, {L"BatchResizeAspectRatio", 2}, {L"BatchResizeFileOutput", 1}})
            StoreUserDword(kAppKey, name, DWORD(value));
    }
    // Start, then Close once the run ended: the wizard's end event.
    std::string StartAndClose(const std::string& wizard, int count) {
        return StartAndCloseWizard(wizard, kStartButton, count, "resize item", "batch resize",
                                   {"\"resized\":" + std::to_string(count), "\"log\":0"});
    }
    fs::path log_;
};

}  // namespace

TEST_F(ResizeProgramTest, ToolsResizeWritesSmallFilesBesideTheOriginalsAndTheFrameListsThem) {
    const char* outputs[] = {"a-red_small.jpg", "b-green_small.jpg", "c-blue_small.jpg"};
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
        Output("xdotool key z");
        ASSERT_FALSE(WaitForEvent("resize wizard shown", {"\"files\":3", "\"mode\":1"}).empty())
            << Events().Since() << ReadFile(log_);
        const std::string wizard = FindWindow(pid, "^Resize$");
        ASSERT_FALSE(wizard.empty());
        KeepForReader(SettledShot(wizard), "resize-page" + suffix + ".png");
        Events().Mark();
        ASSERT_FALSE(StartAndClose(wizard, 3).empty()) << Events().Since() << ReadFile(log_);
        EXPECT_FALSE(WaitForEvent("listing complete", {outputs[0], outputs[1], outputs[2]}).empty())
            << Events().Since();
        for (const char* name : outputs)
            EXPECT_EQ(Output("identify -format '%w %h %m' '" + (root_ / "pictures" / name).string() + "'"), "800 533 JPEG")
                << name;
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

TEST_F(ResizeProgramTest, TheViewersToolsBatchResizeResizesThePictureOnShow) {
    const fs::path folder = root_ / "pictures";
    Events().Mark();
    const pid_t pid = Start({"a-red.jpg"}, log_, folder);
    const std::string viewer = FindWindow(pid, "^a-red\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"a-red.jpg\""}).empty()) << Events().Since();
    // Tools › Batch › Resize…
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    PressSubmenuKey("b");
    Events().Mark();
    Output("xdotool key s");
    ASSERT_FALSE(WaitForEvent("resize wizard shown", {"\"files\":1"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Resize$");
    ASSERT_FALSE(wizard.empty());
    KeepForReader(SettledShot(wizard), "resize-viewer-page.png");
    ASSERT_FALSE(StartAndClose(wizard, 1).empty()) << Events().Since() << ReadFile(log_);
    EXPECT_EQ(Output("identify -format '%w %h' '" + (folder / "a-red_small.jpg").string() + "'"), "800 533");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace ResizeProgramTest_cpp
