// A whole batch run in the started program: Tools › Batch Processing… on two pictures with the
// last used preset (resize to 240 × 180 into the sub-folder "out"), Next, Next, the engine runs
// and the finish page shows the counts; its log opens; Finish browses the output folder, whose
// listing names the two new pictures, which ImageMagick reads at the new size.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <wx/string.h>

#include "BatchOperations/BatchProResize.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchWizard/BatchWizardRules.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class BatchRunProgramTest : public LumvueProgramTest {
protected:
    BatchRunProgramTest() : LumvueProgramTest("batch-run") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
        StorePreset();
    }
    // The preset "Half" as the last used one: the resize on, 240 × 180 pixels, and the outputs
    // in the sub-folder "out" of each picture's folder.
    void StorePreset() {
        CBatchProfile set;
        auto* resize = static_cast<CBatchProResize*>(set.GetOperation(CBatchProfile::kResize));
        resize->SetEnabled(1);
        resize->SetType(3);
        resize->SetPixelWidth(240);
        resize->SetPixelHeight(180);
        CBatchOutputOption& output = set.GetOutputOption();
        output.SetDestinationOption(CBatchOutputOption::kSourceFolder);
        output.SetCreateSubFolder(1);
        output.SetSubFolder(L"out");
        const fs::path folder = root_ / "data" / "Vyk Systems" / "BatchProcess" / "Profile";
        fs::create_directories(folder);
        std::ofstream(folder / "Half.xml") << wxString(set.GetXML()).utf8_string();
        ASSERT_TRUE(WriteLastUsedPreset(kAppKey, L"Half"));
        registry::CloseHives();
    }

    // The whole run in colour scheme `scheme`; the shots carry `suffix`.
    void RunTheBatch(DWORD scheme, const std::string& suffix);

    fs::path log_;
};

}  // namespace

void BatchRunProgramTest::RunTheBatch(DWORD scheme, const std::string& suffix) {
    StoreColorScheme(kAppKey, scheme);
    Events().Mark();
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":2"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
           std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 37) + " click 1");
    WaitForEvent("selection changed", {}, 3s);
    Events().Mark();
    Output("xdotool key ctrl+a");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":2"}).empty()) << Events().Since();
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    // The item's letter is also Plug-in Help's: the first press selects it, Return runs it.
    Output("xdotool key h Return");
    ASSERT_FALSE(WaitForEvent("batch wizard shown", {"\"files\":2"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Batch Processing$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log_);

    // Next to the options page, Next to the run, which moves on to the finish page by itself.
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+n");
    Output("xdotool sleep 0.5 key alt+n");
    ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":2", "\"done\":2", "\"failed\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log_);
    for (const char* name : {"a-red.jpg", "b-green.jpg"}) {
        const fs::path output = root_ / "pictures" / "out" / name;
        EXPECT_EQ(Output("identify -format '%w %h %m' '" + output.string() + "'"), "240 180 JPEG") << name;
    }
    KeepForReader(SettledShot(wizard), "batch-run-finish-page" + suffix + ".png");

    // The log: one entry per written picture.
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+l");
    ASSERT_FALSE(WaitForEvent("batch log shown", {"\"entries\":"}).empty()) << Events().Since();
    const std::string logWindow = FindWindow(pid, "^Batch Processing Log$");
    ASSERT_FALSE(logWindow.empty());
    KeepForReader(SettledShot(logWindow), "batch-run-log" + suffix + ".png");
    Output("xdotool windowfocus --sync " + logWindow + " key Escape");

    // Finish: the frame browses the output folder and lists the two new pictures.
    Events().Mark();
    Output("xdotool sleep 0.5 windowfocus --sync " + wizard + " key alt+f");
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":2"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("listing complete", {"a-red.jpg", "b-green.jpg", "\"count\":2"}).empty())
        << Events().Since();
    KeepForReader(SettledShot(frame), "batch-run-output-listed" + suffix + ".png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(BatchRunProgramTest, ToolsBatchProcessingResizesTwoPicturesIntoOutAndTheFrameListsThem) { RunTheBatch(0, ""); }

TEST_F(BatchRunProgramTest, TheSameRunInTheDarkScheme) { RunTheBatch(2, "-dark"); }
