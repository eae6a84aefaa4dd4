// The batch wizard in the started program: Tools › Batch Processing… on three selected pictures
// opens the wizard on them; an operation ticked there and a Cancel leave the pictures folder as
// it was. In the viewer, Tools › Batch › Batch Wizard… opens it on the picture on show. A whole
// run on two pictures with the last used preset (resize to 240 × 180 into the sub-folder "out"):
// Next, Start, the engine runs and the finish page shows the counts; its log opens; Finish browses
// the output folder, whose listing names the two new pictures, which ImageMagick reads at the new
// size and in which exiftool finds the sources' EXIF and IPTC. A preset saved from the preset
// box's save button is a file that xmllint reads, and the next start loads it. A second run,
// cancelled as soon as it reports that it runs, writes nothing and leaves the sources as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include <wx/string.h>

#include "BatchOperations/BatchProResize.h"
#include "BatchOperations/BatchProRotate.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchWizard/BatchWizardRules.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "BatchPresetTesting.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace BatchWizardProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The names in a folder, sorted (hidden ones too: a temporary file left behind shows).
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Where the check box of the resize row lies in the wizard (the operation list's third row), and
// the sepia row's check box and text; the preview's next button.
const wxPoint kResizeCheckBox(40, 228), kSepiaCheckBox(40, 294), kSepiaText(100, 294), kPreviewNext(853, 801);
// The files tab, its add button, the Next button, and the options page's "This folder" button
// and folder box.
const wxPoint kFilesTab(148, 73), kAddButton(282, 798), kNextButton(731, 870), kSpecificFolder(27, 160),
    kFolderBox(170, 195);
// The save button right of the preset box.
const wxPoint kSavePresetButton(394, 542);

class BatchWizardProgramTest : public LumvueProgramTest {
protected:
    BatchWizardProgramTest() : LumvueProgramTest("batch-wizard") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2020d0"}});
    }
    // Every file of the pictures folder with a checksum of its bytes.
    std::map<std::string, size_t> Pictures() {
        std::map<std::string, size_t> files;
        for (const auto& entry : fs::recursive_directory_iterator(root_ / "pictures"))
            files[fs::relative(entry.path(), root_ / "pictures").string()] = std::hash<std::string>{}(ReadFile(entry.path()));
        return files;
    }
    // Starts the program, selects every picture (`count` of them) and opens the wizard from the
    // Tools menu; the wizard's window.
    std::string OpenWizard(pid_t& pid, int count = 3) {
        const std::string frame = StartAndSelectAll(log_, count, pid);
        if (frame.empty()) return {};
        if (!Events().OpenMenu(frame, "alt+t", "Tools")) {
            ADD_FAILURE() << "the Tools menu\n" << Events().Since();
            return {};
        }
        Events().Mark();
        // The item's letter is also Plug-in Help's: the first press selects it, Return runs it.
        Output("xdotool key h Return");
        if (WaitForEvent("batch wizard shown", {"\"files\":" + std::to_string(count)}).empty()) {
            KeepForReader(Shot("root"), "batch-wizard-not-shown.png");
            ADD_FAILURE() << "the wizard on " << count << " files\n" << Events().Since() << ReadFile(log_);
            return {};
        }
        const std::string wizard = FindWindow(pid, "^Batch Processing$");
        // Shown is not yet drawn where it will stay: a click before that can miss its control.
        if (!wizard.empty()) SettledShot(wizard);
        return wizard;
    }
    // The three pictures replaced by one gradient of `size` named `name`.
    void KeepOnlyAGradient(const std::string& name, const std::string& size) {
        for (const char* old : {"a-red.jpg", "b-green.jpg", "c-blue.jpg"}) fs::remove(root_ / "pictures" / old);
        Output("convert -size " + size + " gradient:'#3060c0'-'#f0d040' '" + (root_ / "pictures" / name).string() + "'");
    }
    void Finish(pid_t pid) {
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    // Start on the options page once the page stands drawn (a loaded preset's preview may still be
    // coming when it opens, and a key pressed meanwhile can be lost): the run of `files` begins.
    void PressStart(const std::string& wizard, int files) {
        SettledShot(wizard);
        Events().Mark();
        Output("xdotool windowfocus --sync " + wizard + " key alt+s");
        ASSERT_FALSE(WaitForEvent("batch run started", {"\"files\":" + std::to_string(files)}).empty())
            << Events().Since() << ReadFile(log_);
    }

    fs::path log_;
};

class BatchRunProgramTest : public BatchWizardProgramTest {
protected:
    void SetUp() override {
        BatchWizardProgramTest::SetUp();
        fs::remove(root_ / "pictures" / "c-blue.jpg");
        // What a camera and a caption tool would have written; the outputs keep both (the option's
        // default metadata kinds).
        for (const char* name : {"a-red.jpg", "b-green.jpg"})
            Output("exiftool -q -overwrite_original -Software=Camera -IPTC:Caption-Abstract=Dunes '" +
                   (root_ / "pictures" / name).string() + "'");
        StorePreset();
    }
    // The preset "Half" as the last used one: the resize on, 240 × 180 pixels, and the outputs
    // in the sub-folder "out" of each picture's folder.
    void StorePreset() {
        StoreLastUsedBatchPreset(root_, L"Half", [](CBatchProfile& set) {
            auto* resize = static_cast<CBatchProResize*>(set.GetOperation(CBatchProfile::kResize));
            resize->SetEnabled(1);
            resize->SetType(3);
            resize->SetPixelWidth(240);
            resize->SetPixelHeight(180);
            CBatchOutputOption& output = set.GetOutputOption();
            output.SetDestinationOption(CBatchOutputOption::kSourceFolder);
            output.SetCreateSubFolder(1);
            output.SetSubFolder(L"out");
        });
    }
    // The whole run in colour scheme `scheme`; the shots carry `suffix`.
    void RunTheBatch(DWORD scheme, const std::string& suffix);
};

// A 3000 × 2000 JPEG alone, and the preset "Turn" as the last used one: a right quarter turn, then
// a resize to fit 800 × 800 with the proportions kept, into the sub-folder "out".
class BatchTurnProgramTest : public BatchWizardProgramTest {
protected:
    void SetUp() override {
        BatchWizardProgramTest::SetUp();
        KeepOnlyAGradient("wide.jpg", "3000x2000");
        StoreLastUsedBatchPreset(root_, L"Turn", [](CBatchProfile& set) {
            auto* rotate = static_cast<CBatchProRotate*>(set.GetOperation(CBatchProfile::kRotate));
            rotate->SetEnabled(1);
            rotate->SetOption(CBatchProRotate::kRight90);
            rotate->SetAngle(90);
            auto* resize = static_cast<CBatchProResize*>(set.GetOperation(CBatchProfile::kResize));
            resize->SetEnabled(1);
            resize->SetType(CBatchProResize::kPixelDimensions);
            resize->SetPixelWidth(800);
            resize->SetPixelHeight(800);
            resize->SetFit(CBatchProResize::kFitWidthAndHeight);
            resize->SetReduceEnlarge(CBatchProResize::kReduceOrEnlarge);
            resize->SetAspectHandling(CBatchProResize::kOriginal);
            CBatchOutputOption& output = set.GetOutputOption();
            output.SetDestinationOption(CBatchOutputOption::kSourceFolder);
            output.SetCreateSubFolder(1);
            output.SetSubFolder(L"out");
        });
    }
};

// Twenty-four copies of a 4000 × 3000 photo-like JPEG and the preset "Tilt" as the last used one:
// a turn by 12.5 degrees, then half the size, into the folder "out" beside the pictures folder.
// The free turn keeps each file's worker busy for a good part of a second, so that a run over
// them is still at its first files when a Cancel pressed on its start arrives.
class BatchCancelProgramTest : public BatchWizardProgramTest {
protected:
    static constexpr int kFiles = 24;
    void SetUp() override {
        BatchWizardProgramTest::SetUp();
        for (const char* name : {"a-red.jpg", "b-green.jpg", "c-blue.jpg"}) fs::remove(root_ / "pictures" / name);
        const fs::path first = root_ / "pictures" / "p00.jpg";
        Output("convert -size 4000x3000 gradient:'#3060c0'-'#f0d040' -attenuate 0.4 +noise Uniform -quality 90 '" +
               first.string() + "'");
        for (int i = 1; i < kFiles; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.jpg", i);
            fs::copy_file(first, root_ / "pictures" / name);
        }
        out_ = root_ / "out";
        fs::create_directories(out_);
        StoreLastUsedBatchPreset(root_, L"Tilt", [this](CBatchProfile& set) {
            auto* rotate = static_cast<CBatchProRotate*>(set.GetOperation(CBatchProfile::kRotate));
            rotate->SetEnabled(1);
            rotate->SetOption(CBatchProRotate::kCustomAngle);
            rotate->SetAngle(12.5);
            auto* resize = static_cast<CBatchProResize*>(set.GetOperation(CBatchProfile::kResize));
            resize->SetEnabled(1);
            resize->SetType(CBatchProResize::kPercent);
            resize->SetPercentWidth(50);
            resize->SetPercentHeight(50);
            CBatchOutputOption& output = set.GetOutputOption();
            output.SetDestinationOption(CBatchOutputOption::kSpecificFolder);
            output.SetSpecificFolder(out_.wstring());
        });
    }
    // Next to the options page, Start to the run.
    void StartTheRun(const std::string& wizard) {
        Events().Mark();
        Output("xdotool windowfocus --sync " + wizard + " key alt+n");
        ASSERT_FALSE(WaitForEvent("batch options shown").empty()) << Events().Since() << ReadFile(log_);
        PressStart(wizard, kFiles);
    }
    fs::path out_;
};

// A 300 × 400 portrait alone, no preset: the wizard starts from the default settings.
class BatchFreshProgramTest : public BatchWizardProgramTest {
protected:
    void SetUp() override {
        BatchWizardProgramTest::SetUp();
        KeepOnlyAGradient("portrait.jpg", "300x400");
    }
    // Clicks a point of the wizard.
    void Click(const std::string& wizard, wxPoint at) {
        Output("xdotool windowfocus --sync " + wizard + " mousemove --window " + wizard + " " + std::to_string(at.x) + " " +
               std::to_string(at.y) + " click 1");
    }
    // Replaces the text of the edit at `at` by `text` and leaves the edit.
    void TypeInto(const std::string& wizard, wxPoint at, const std::string& text) {
        Click(wizard, at);
        Output("xdotool key End shift+Home");
        Output("xdotool type " + text);
        Output("xdotool key Tab");
    }
    // Next from the main page: the options page, which starts nothing; its event line.
    std::string ToTheOptionsPage(const std::string& wizard) {
        Events().Mark();
        Output("xdotool windowfocus --sync " + wizard + " key alt+n");
        const std::string shown = WaitForEvent("batch options shown");
        EXPECT_TRUE(Events().LinesOf("batch run started").empty()) << "Next starts no run\n" << Events().Since();
        return shown;
    }
    // Start on the options page: the run on the one picture, to the finish page.
    void RunFromStart(const std::string& wizard) {
        ASSERT_NO_FATAL_FAILURE(PressStart(wizard, 1));
        ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":1", "\"done\":1", "\"failed\":0"}, 60s).empty())
            << Events().Since() << ReadFile(log_);
    }
};

}  // namespace

// A first run turns and halves every picture into "out" and Finish closes the wizard; back on the
// pictures, a second run is stopped by Cancel once it reports that it runs: the question holds
// it, Yes ends it, and "out" then holds fewer pictures than the run had, each of them whole, with
// no temporary file beside them, while the sources keep their bytes.
TEST_F(BatchCancelProgramTest, TheFirstRunWritesEveryPictureAndCancelStopsTheSecond) {
    StoreColorScheme(kAppKey, 0);
    const std::map<std::string, size_t> sources = Pictures();
    pid_t pid = 0;
    std::string wizard = OpenWizard(pid, kFiles);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);
    ASSERT_NO_FATAL_FAILURE(StartTheRun(wizard));
    ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":24", "\"done\":24", "\"failed\":0"}, 180s).empty())
        << Events().Since() << ReadFile(log_);
    ASSERT_EQ(Names(out_).size(), size_t(kFiles));
    const std::string whole = Output("identify -format '%w %h %m' '" + (out_ / "p00.jpg").string() + "'");
    ASSERT_NE(whole.find("JPEG"), std::string::npos) << whole;
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+f");
    ASSERT_FALSE(WaitForEvent("batch wizard", {"\"items\":24"}).empty()) << Events().Since();

    // Back on the pictures (Finish showed the outputs), all selected again, and a fresh "out".
    const std::string frame = FindFrame(pid);
    for (const std::string& name : Names(out_)) fs::remove(out_ / name);
    Events().Mark();
    PressKeys(frame, "alt+Left");
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":24"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) +
           " " + std::to_string(kFirstCell.y + 37) + " click 1");
    WaitForEvent("selection changed", {}, 3s);
    Events().Mark();
    Output("xdotool key ctrl+a");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":24"}).empty()) << Events().Since();
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    Output("xdotool key h Return");
    ASSERT_FALSE(WaitForEvent("batch wizard shown", {"\"files\":24"}).empty()) << Events().Since() << ReadFile(log_);
    wizard = FindWindow(pid, "^Batch Processing$");
    ASSERT_FALSE(wizard.empty());

    ASSERT_NO_FATAL_FAILURE(StartTheRun(wizard));
    ASSERT_FALSE(WaitForEvent("batch run started", {"\"files\":24"}, 60s).empty()) << Events().Since() << ReadFile(log_);
    const std::vector<std::string> before = Windows(pid);
    Events().Mark();
    PressKeys(wizard, "Escape");
    const std::string asked = WaitForEvent("batch stop asked", {"\"running\":1"});
    ASSERT_FALSE(asked.empty()) << "the stop question while the run goes\n" << Events().Since();
    const std::string question = NewWindow(pid, before);
    ASSERT_FALSE(question.empty()) << Events().Since();
    KeepForReader(SettledShot(question), "batch-run-stop-question.png");
    Events().Mark();
    PressKeys(question, "alt+y");
    const std::string stopped = WaitForEvent("batch run stopped");
    ASSERT_FALSE(stopped.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("batch wizard").empty()) << "the wizard closes\n" << Events().Since();
    EXPECT_EQ(stopped.find("\"done\":24"), std::string::npos) << stopped;

    // What the stopped run wrote is whole; nothing else is there.
    const std::vector<std::string> written = Names(out_);
    EXPECT_LT(written.size(), size_t(kFiles)) << "the run was stopped at its start";
    for (const std::string& name : written) {
        EXPECT_TRUE(name.size() == 7 && name[0] == 'p' && name.ends_with(".jpg")) << "left behind: " << name;
        EXPECT_EQ(Output("identify -format '%w %h %m' '" + (out_ / name).string() + "'"), whole) << name;
    }
    EXPECT_EQ(Pictures(), sources) << "the sources keep their bytes";
    Finish(pid);
}

// The turn comes first: the 2000 × 3000 picture fits 800 × 800 as 533 × 800.
TEST_F(BatchTurnProgramTest, ARightTurnThenAFitInto800Gives533By800) {
    StoreColorScheme(kAppKey, 0);
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid, 1);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+n");
    ASSERT_FALSE(WaitForEvent("batch options shown").empty()) << Events().Since() << ReadFile(log_);
    ASSERT_NO_FATAL_FAILURE(PressStart(wizard, 1));
    ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":1", "\"done\":1", "\"failed\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log_);
    EXPECT_EQ(Output("identify -format '%w %h' '" + (root_ / "pictures" / "out" / "wide.jpg").string() + "'"), "533 800");
    Finish(pid);
}

void BatchRunProgramTest::RunTheBatch(DWORD scheme, const std::string& suffix) {
    StoreColorScheme(kAppKey, scheme);
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid, 2);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);

    // Next to the options page, shot in the scheme with the toolkit's own controls, Start to the
    // run, which moves on to the finish page by itself.
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+n");
    ASSERT_FALSE(WaitForEvent("batch options shown").empty()) << Events().Since() << ReadFile(log_);
    KeepForReader(SettledShot(wizard), "batch-run-options-page" + suffix + ".png");
    ASSERT_NO_FATAL_FAILURE(PressStart(wizard, 2));
    ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":2", "\"done\":2", "\"failed\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log_);
    for (const char* name : {"a-red.jpg", "b-green.jpg"}) {
        const fs::path output = root_ / "pictures" / "out" / name;
        EXPECT_EQ(Output("identify -format '%w %h %m' '" + output.string() + "'"), "240 180 JPEG") << name;
        EXPECT_EQ(Output("exiftool -s3 -EXIF:Software -IPTC:Caption-Abstract '" + output.string() + "'"), "Camera\nDunes\n")
            << name;
    }
    KeepForReader(SettledShot(wizard), "batch-run-finish-page" + suffix + ".png");

    // The log: one entry per written picture.
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+l");
    ASSERT_FALSE(WaitForEvent("batch log shown", {"\"entries\":2"}).empty()) << Events().Since();
    const std::string logWindow = FindWindow(pid, "^Batch Processing Log$");
    ASSERT_FALSE(logWindow.empty());
    KeepForReader(SettledShot(logWindow), "batch-run-log" + suffix + ".png");
    Output("xdotool windowfocus --sync " + logWindow + " key Escape");
    // The wizard takes the keys again once the log has gone.
    EXPECT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(logWindow); }, 20s, 50ms)) << "the log closed";

    // Finish: the frame browses the output folder and lists the two new pictures.
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+f");
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":2"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("listing complete", {"a-red.jpg", "b-green.jpg", "\"count\":2"}).empty())
        << Events().Since();
    KeepForReader(SettledShot(FindFrame(pid)), "batch-run-output-listed" + suffix + ".png");
    Finish(pid);
}

TEST_F(BatchWizardProgramTest, ToolsBatchProcessingOpensTheWizardOnTheSelectionAndCancelChangesNothing) {
    for (const int scheme : {0, 2}) {
        StoreColorScheme(kAppKey, scheme);
        const std::map<std::string, size_t> before = Pictures();
        pid_t pid = 0;
        const std::string wizard = OpenWizard(pid);
        ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);
        Events().Mark();
        Output("xdotool mousemove --window " + wizard + " " + std::to_string(kResizeCheckBox.x) + " " +
               std::to_string(kResizeCheckBox.y) + " click 1");
        EXPECT_FALSE(WaitForEvent("batch operation", {"\"type\":2", "\"activated\":1"}).empty()) << Events().Since();
        KeepForReader(SettledShot(wizard), scheme == 0 ? "batch-wizard.png" : "batch-wizard-dark.png");
        Events().Mark();
        Output("xdotool windowfocus --sync " + wizard + " key Escape");
        EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":3", "\"refresh\":0"}).empty()) << Events().Since();
        EXPECT_EQ(Pictures(), before) << "a cancelled wizard writes nothing";
        Finish(pid);
    }
}

// The preview renders the ticked and selected sepia row; held, its compare button shows the
// source; its step-right button renders the next file.
TEST_F(BatchWizardProgramTest, ThePreviewRendersTheSepiaRowAndStepsToTheNextFile) {
    StoreColorScheme(kAppKey, 0);
    const std::map<std::string, size_t> before = Pictures();
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);
    const auto click = [&](wxPoint at) {
        Output("xdotool mousemove --window " + wizard + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    };
    Events().Mark();
    click(kSepiaCheckBox);
    EXPECT_FALSE(WaitForEvent("batch operation", {"\"type\":5", "\"activated\":1"}).empty()) << Events().Since();
    click(kSepiaText);
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":5"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-preview-sepia-first.png");
    // The last layout of the views, the wizard's opening included.
    std::string placed;
    for (const std::string& line : Events().Lines())
        if (line.find("\"event\":\"batch view tabs laid out\"") != std::string::npos) placed = line;
    ASSERT_FALSE(placed.empty()) << Events().Since();
    const wxPoint compare(EventNumber(placed, "compareX"), EventNumber(placed, "compareY"));
    const wxPoint next(EventNumber(placed, "stepRightX"), EventNumber(placed, "stepRightY"));
    Events().Mark();
    Output("xdotool mousemove --window " + wizard + " " + std::to_string(compare.x) + " " + std::to_string(compare.y) +
           " mousedown 1");
    EXPECT_FALSE(WaitForEvent("batch view tab", {"\"view\":0"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-preview-compare-held.png");
    Output("xdotool mouseup 1");
    EXPECT_FALSE(WaitForEvent("batch view tab", {"\"view\":1"}).empty()) << Events().Since();
    Events().Mark();
    click(next);
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":5"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-preview-sepia-second.png");
    Output("xdotool windowfocus --sync " + wizard + " key Escape");
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":3", "\"refresh\":0"}).empty()) << Events().Since();
    EXPECT_EQ(Pictures(), before) << "a preview writes nothing";
    Finish(pid);
}

TEST_F(BatchWizardProgramTest, TheViewersBatchWizardOpensOnThePictureOnShow) {
    StoreColorScheme(kAppKey, 0);
    const std::map<std::string, size_t> before = Pictures();
    Events().Mark();
    const pid_t pid = Start({"b-green.jpg"}, log_, root_ / "pictures");
    const std::string viewer = FindWindow(pid, "^b-green\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"b-green.jpg\""}).empty()) << ReadFile(log_);
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    Output("xdotool key b w");
    ASSERT_FALSE(WaitForEvent("batch wizard shown", {"\"files\":1"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Batch Processing$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log_);
    KeepForReader(SettledShot(wizard), "batch-wizard-viewer.png");
    Output("xdotool windowfocus --sync " + wizard + " key Escape");
    EXPECT_EQ(Pictures(), before);
    Finish(pid);
}

TEST_F(BatchRunProgramTest, ToolsBatchProcessingResizesTwoPicturesIntoOutAndTheFrameListsThem) { RunTheBatch(0, ""); }

TEST_F(BatchRunProgramTest, TheSameRunInTheDarkScheme) { RunTheBatch(2, "-dark"); }

// An output that exists already: the run asks over the wizard (the preset leaves the question
// on), Replace writes the new picture in its place, and the other output is written as new.
TEST_F(BatchRunProgramTest, AnExistingOutputIsAskedAboutAndReplaced) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, scheme);
        fs::remove_all(root_ / "pictures" / "out");
        pid_t pid = 0;
        const std::string wizard = OpenWizard(pid, 2);
        ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);
        // Made once the two pictures are the wizard's, so that the folder is not among them.
        fs::create_directories(root_ / "pictures" / "out");
        const fs::path existing = root_ / "pictures" / "out" / "a-red.jpg";
        Output("convert -size 20x20 xc:gray '" + existing.string() + "'");
        const std::vector<std::string> before = Windows(pid);
        Events().Mark();
        Output("xdotool windowfocus --sync " + wizard + " key alt+n");
        ASSERT_FALSE(WaitForEvent("batch options shown").empty()) << Events().Since() << ReadFile(log_);
        ASSERT_NO_FATAL_FAILURE(PressStart(wizard, 2));
        const std::string question = NewWindow(pid, before, 60s);
        ASSERT_FALSE(question.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_EQ(question, FindWindow(pid, "^Output File Exists$"));
        KeepForReader(SettledShot(question), scheme ? "batch-output-exists-dark.png" : "batch-output-exists.png");
        PressKeys(question, "alt+r");
        ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":2", "\"failed\":0"}, 60s).empty())
            << Events().Since() << ReadFile(log_);
        for (const char* name : {"a-red.jpg", "b-green.jpg"}) {
            const fs::path output = root_ / "pictures" / "out" / name;
            EXPECT_EQ(Output("identify -format '%w %h %m' '" + output.string() + "'"), "240 180 JPEG") << name;
        }
        EXPECT_EQ(Names(root_ / "pictures" / "out"), (std::vector<std::string>{"a-red.jpg", "b-green.jpg"}));
        Output("xdotool windowfocus --sync " + wizard + " key alt+f");
        Finish(pid);
    }
}

// Two pictures selected, a third added through the files tab's add button; Next shows the output
// options page, where a relative folder is refused with its message and a full one is taken.
TEST_F(BatchWizardProgramTest, TheFilesTabAddsAPictureAndTheOptionsPageRefusesARelativeFolder) {
    StoreColorScheme(kAppKey, 0);
    fs::remove(root_ / "pictures" / "c-blue.jpg");
    fs::create_directories(root_ / "more");
    MakePictures({{"d-grey", "#808080"}}, root_ / "more");
    const fs::path added = root_ / "more" / "d-grey.jpg";
    const fs::path output = root_ / "output";
    fs::create_directories(output);
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid, 2);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);

    // The files tab, then its add button at the bottom right, left of the remove button.
    const auto click = [&](wxPoint at) {
        Output("xdotool windowfocus --sync " + wizard + " mousemove --window " + wizard + " " + std::to_string(at.x) +
               " " + std::to_string(at.y) + " click 1");
    };
    click(kFilesTab);
    KeepForReader(SettledShot(wizard), "batch-files-tab.png");
    Events().Mark();
    click(kAddButton);
    const std::string chooser = FindWindow(pid, "^Add Files$");
    ASSERT_FALSE(chooser.empty()) << Events().Since() << ReadFile(log_);
    // The chooser sits inside our own dialog, where Ctrl+L is the dialog's: a "/" typed on its
    // list opens the location line, into which the path is pasted whole.
    Output("printf '%s' '" + added.string() + "' | xclip -selection clipboard -i >/dev/null 2>&1");
    Output("xdotool windowfocus --sync " + chooser + " mousemove --window " + chooser + " 300 250 click 1");
    // Each key is given once the chooser shows what the one before did.
    ActAndSettle(chooser, [&] { Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers slash"); });
    const wxImage pasted = ActAndSettle(
        chooser, [&] { Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+a ctrl+v"); });
    KeepForReader(pasted, "batch-add-files.png");
    Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers Return");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(chooser); }, 10s, 50ms));
    ASSERT_FALSE(WaitForEvent("batch files added", {"\"files\":3", "\"refused\":0"}).empty()) << Events().Since() << ReadFile(log_);
    KeepForReader(SettledShot(wizard), "batch-files-tab-added.png");

    Events().Mark();
    click(kNextButton);
    ASSERT_FALSE(WaitForEvent("batch options shown").empty()) << Events().Since() << ReadFile(log_);
    click(kSpecificFolder);
    const auto typeFolder = [&](const std::string& folder) {
        click(kFolderBox);
        Output("xdotool key --clearmodifiers ctrl+a BackSpace");
        Output("xdotool type --delay 20 '" + folder + "'");
    };
    typeFolder("relative/out");
    const std::vector<std::string> before = Windows(pid);
    Events().Mark();
    click(kNextButton);
    ASSERT_FALSE(WaitForEvent("batch options checked", {"\"message\":850"}).empty()) << Events().Since();
    const std::string message = NewWindow(pid, before);
    ASSERT_FALSE(message.empty()) << ReadFile(log_);
    KeepForReader(SettledShot(message), "batch-options-relative-folder.png");
    PressKeys(message, "Return");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(message); }, 10s, 50ms));
    typeFolder(output.string());
    KeepForReader(SettledShot(wizard), "batch-options-page.png");
    Output("xdotool windowfocus --sync " + wizard + " key Escape");
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":3"}).empty()) << Events().Since();
    EXPECT_TRUE(fs::is_empty(output));
    Finish(pid);
}

// The resize row's text, the resize tab's type list and its width and height edits.
const wxPoint kResizeText(100, 228), kResizeTypeList(150, 657), kResizeWidthEdit(108, 697),
    kResizeHeightEdit(108, 733);

// Without a preset the outputs go into a new sub-folder beside the originals, and only Start on
// the options page starts the run. Pixels 160 x 160 with the default fit keep a portrait inside
// the box (120 x 160, ImageMagick's size). The next opening starts from the run's settings, the
// preset "Last used": the same resize into the same sub-folder.
TEST_F(BatchFreshProgramTest, TheOutputsGoBesideTheOriginalsOnlyStartRunsAndTheNextOpeningKeepsTheSettings) {
    StoreColorScheme(kAppKey, 0);
    const std::map<std::string, size_t> sources = Pictures();
    pid_t pid = 0;
    std::string wizard = OpenWizard(pid, 1);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);

    // The resize row, its pixel size (the type list's third entry) and 160 x 160.
    Events().Mark();
    Click(wizard, kResizeText);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":2"}).empty()) << Events().Since();
    Events().Mark();
    ASSERT_TRUE(ActAndWaitForPopup([&] { Click(wizard, kResizeTypeList); })) << "the type list";
    Output("xdotool key Down Down Return");
    // A fresh record fits inside the box: both sides count.
    ASSERT_FALSE(WaitForEvent("batch resize stored", {"\"type\":3", "\"fit\":8"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-fresh-resize-pixels.png");
    Events().Mark();
    TypeInto(wizard, kResizeWidthEdit, "160");
    TypeInto(wizard, kResizeHeightEdit, "160");
    ASSERT_FALSE(WaitForEvent("batch resize stored", {"\"fit\":8", "\"width\":160", "\"height\":160"}).empty())
        << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-fresh-resize-160.png");

    // Next: the options page, beside the originals in "Batch output", its button Start.
    const std::string options = ToTheOptionsPage(wizard);
    ASSERT_FALSE(options.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_NE(options.find("\"start\":\"Start\""), std::string::npos) << options;
    EXPECT_NE(options.find("\"sourceFolder\":true"), std::string::npos) << options;
    EXPECT_NE(options.find("\"subFolder\":\"Batch output\""), std::string::npos) << options;
    KeepForReader(SettledShot(wizard), "batch-fresh-options-page.png");
    // Next's key does nothing here: the run waits for Start.
    Output("xdotool windowfocus --sync " + wizard + " key alt+n");
    ASSERT_NO_FATAL_FAILURE(RunFromStart(wizard));
    const std::string kept = Events().LinesOf("batch settings kept").empty() ? std::string()
                                                                             : Events().LinesOf("batch settings kept").back();
    EXPECT_NE(kept.find("\"saved\":true"), std::string::npos) << Events().Since();
    EXPECT_EQ(Events().LinesOf("batch options checked").size(), 1u) << "one Start, one run\n" << Events().Since();
    const fs::path output = root_ / "pictures" / "Batch output" / "portrait.jpg";
    EXPECT_EQ(Output("identify -format '%w %h' '" + output.string() + "'"), "120 160");
    std::map<std::string, size_t> written = Pictures();
    written.erase("Batch output");
    written.erase("Batch output/portrait.jpg");
    EXPECT_EQ(written, sources) << "the originals keep their bytes";
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+f");
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":1"}).empty()) << Events().Since();
    Finish(pid);

    // The next opening: the run's settings as the preset "Last used", the resize on.
    fs::rename(root_ / "pictures" / "Batch output", root_ / "first run");
    wizard = OpenWizard(pid, 1);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard again\n" << Events().Since() << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("batch preset loaded", {"\"name\":\"Last used\"", "\"loaded\":true", "\"operations\":1"})
                     .empty())
        << Events().Since();
    // The preview of the loaded settings, as the user sees it before going on.
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-fresh-reopened.png");
    const std::string again = ToTheOptionsPage(wizard);
    EXPECT_NE(again.find("\"subFolder\":\"Batch output\""), std::string::npos) << again;
    KeepForReader(SettledShot(wizard), "batch-fresh-options-again.png");
    ASSERT_NO_FATAL_FAILURE(RunFromStart(wizard));
    EXPECT_EQ(Output("identify -format '%w %h' '" + output.string() + "'"), "120 160") << "the same resize";
    Output("xdotool windowfocus --sync " + wizard + " key alt+f");
    Finish(pid);
}

// The resize ticked on the default set and saved through the save button's Save As…: the file is
// the profile document (well-formed for xmllint, CR LF line ends, the resize on for python3), and
// the next start lists the preset, loads it and shows the resize ticked.
TEST_F(BatchWizardProgramTest, APresetSavedInTheWizardIsLoadedAtTheNextStart) {
    StoreColorScheme(kAppKey, 0);
    const fs::path file = root_ / "data" / "Vyk Systems" / "BatchProcess" / "Profile" / "Small Web.xml";
    pid_t pid = 0;
    std::string wizard = OpenWizard(pid);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard);
    ClickAt(wizard, kResizeCheckBox);
    ASSERT_FALSE(WaitForEvent("batch operation", {"\"type\":2", "\"activated\":1"}).empty()) << Events().Since();

    // The menu's second item, Save As…, opens the name dialog.
    const std::vector<std::string> before = Windows(pid);
    ASSERT_TRUE(ActAndWaitForPopup([&] { ClickAt(wizard, kSavePresetButton); })) << "the save menu";
    Output("xdotool key Down Down Return");
    const std::string dialog = NewWindow(pid, before);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    EXPECT_EQ(dialog, FindWindow(pid, "^Save Preset As$"));
    Events().Mark();
    TypeText(dialog, "Small Web");
    KeepForReader(SettledShot(dialog), "batch-preset-save-as.png");
    PressKeys(dialog, "Return");
    ASSERT_FALSE(WaitForEvent("batch preset saved", {"\"name\":\"Small Web\"", "\"saved\":true"}).empty())
        << Events().Since() << ReadFile(log_);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(Output("xmllint --noout '" + file.string() + "' && echo well-formed"), "well-formed\n");
    const std::string bytes = ReadFile(file);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
    EXPECT_EQ(Output("python3 -c \"import sys, xml.dom.minidom as m; "
                     "print(m.parse(sys.argv[1]).getElementsByTagName('Resize')[0].getAttribute('activated'))\" '" +
                     file.string() + "'"),
              "true\n");
    KeepForReader(SettledShot(wizard), "batch-preset-saved.png");
    Output("xdotool windowfocus --sync " + wizard + " key Escape");
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":3"}).empty()) << Events().Since();
    Finish(pid);

    // The next start: the only preset is selected and loaded, the resize on.
    wizard = OpenWizard(pid);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard again\n" << Events().Since() << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("batch preset loaded", {"\"name\":\"Small Web\"", "\"loaded\":true", "\"operations\":1"})
                     .empty())
        << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-preset-loaded.png");
    Output("xdotool windowfocus --sync " + wizard + " key Escape");
    Finish(pid);
}

namespace {

// The exposure row's text, the exposure tab's Levels and Curves tabs, the levels page's black
// eyedropper, a point of the result view, and the middle of the curves page's curve.
const wxPoint kExposureText(100, 316), kLevelsTab(161, 652), kCurvesTab(336, 652), kBlackPicker(228, 688),
    kResultPoint(600, 433), kCurveMiddle(132, 734);

// The number after `"key":` in an event's line; -1 without one.
int FieldOf(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size() + 3);
}

class BatchExposureProgramTest : public BatchWizardProgramTest {
protected:
    void SetUp() override {
        BatchWizardProgramTest::SetUp();
        for (const char* name : {"a-red.jpg", "b-green.jpg", "c-blue.jpg"}) fs::remove(root_ / "pictures" / name);
        // A grey ramp from left to right: what the levels and curves do shows at once.
        Output("convert -size 320x240 gradient:black-white -rotate 90 '" + (root_ / "pictures" / "ramp.jpg").string() + "'");
    }
};

}  // namespace

// The exposure row opens the tab with its four sub-pages over the preview; on the levels page the
// black eyedropper, pressed twice, takes its point from a click into the preview; on the curves
// page the RGB curve's middle is dragged up. The preview darkens and lightens as set.
TEST_F(BatchExposureProgramTest, TheExposureTabsLevelsAndCurvesChangeThePreview) {
    StoreColorScheme(kAppKey, 0);
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid, 1);
    ASSERT_FALSE(wizard.empty()) << "the batch wizard\n" << Events().Since() << ReadFile(log_);
    const auto click = [&](wxPoint at) {
        Output("xdotool mousemove --window " + wizard + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    };
    Events().Mark();
    click(kExposureText);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":6"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-exposure-tab.png");

    // Levels: the black eyedropper armed, latched, then a click on the lighter part of the ramp.
    Events().Mark();
    click(kLevelsTab);
    EXPECT_FALSE(WaitForEvent("batch exposure stored", {"\"mode\":12", "\"black\":0"}).empty()) << Events().Since();
    click(kBlackPicker);
    Output("xdotool sleep 0.4");
    click(kBlackPicker);
    Output("xdotool sleep 0.4");
    Events().Mark();
    click(kResultPoint);
    const std::string picked = WaitForEvent("batch exposure stored", {"\"mode\":12"});
    ASSERT_FALSE(picked.empty()) << Events().Since();
    EXPECT_GT(FieldOf(picked, "black"), 100) << picked;
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":6"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-exposure-levels-picked.png");

    // Curves: the RGB curve's middle pulled up.
    Events().Mark();
    click(kCurvesTab);
    EXPECT_FALSE(WaitForEvent("batch exposure stored", {"\"mode\":14", "\"rgbPoints\":2"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + wizard + " " + std::to_string(kCurveMiddle.x) + " " +
           std::to_string(kCurveMiddle.y) + " mousedown 1 sleep 0.1 mousemove --window " + wizard + " " +
           std::to_string(kCurveMiddle.x) + " " + std::to_string(kCurveMiddle.y - 20) + " sleep 0.1 mousemove --window " +
           wizard + " " + std::to_string(kCurveMiddle.x) + " " + std::to_string(kCurveMiddle.y - 40) + " sleep 0.1 mouseup 1");
    EXPECT_FALSE(WaitForEvent("batch exposure stored", {"\"mode\":14", "\"rgbPoints\":3"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":6"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-exposure-curves-dragged.png");
    Output("xdotool windowfocus --sync " + wizard + " key Escape");
    Finish(pid);
}

}  // namespace
}  // namespace BatchWizardProgramTest_cpp
