// Tools › Batch RAW Processing… in the started program: two RAW pictures and a JPEG selected, the
// develop mode's remembered settings chosen, the export ticked and its JPEG set given a second
// output 800 pixels wide, OK: the export's summary comes, the RAW proxies run on the engine once
// the dialog has gone while the status bar's pane 1001 shows them, the outputs land in the shown
// folder and the frame lists them; exiftool reads their sizes and EXIF tags. Both schemes, with
// the dialogs kept for the reader. The viewer's Tools › Batch › RAW Processing… does the same for
// the RAW picture on show.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "DngWriter.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace BatchRawProcessingProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// Places in the options dialog (its layout at the program's font).
const wxPoint kSecondSlotBox(22, 444), kSecondWidthEdit(696, 480), kOkButton(693, 754);

// A string value under HKEY_CURRENT_USER, for the program the test starts next.
void StoreUserString(const std::wstring& path, const wchar_t* name, const std::wstring& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::vector<BYTE> bytes = win::WideToUtf16LE(text, true);
    RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
    registry::CloseHives();
}

class BatchRawProcessingProgramTest : public LumvueProgramTest {
protected:
    BatchRawProcessingProgramTest() : LumvueProgramTest("raw-batch") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        pictures_ = root_ / "pictures";
        StoreQuietNormalStart(kAppKey);
        // The develop mode's remembered settings: developed with nothing changed.
        StoreRememberedSettings(kNoChange);
        // The outputs go beside their sources, so that the frame lists them.
        StoreUserString(kAppKey, L"BatchConvertOutputFolder", pictures_.wstring());
        SyntheticDngDescription raw;
        // Large enough that their proxies take a while on the engine: the status bar shows them.
        raw.width = 1600;
        raw.height = 1200;
        for (const char* name : {"first.dng", "second.dng"}) ASSERT_TRUE(WriteBayerDng((pictures_ / name).string(), raw));
        Output("convert -size 400x300 'gradient:#20a0e0-#102090' ppm:- | cjpeg -quality 85 -outfile '" +
               (pictures_ / "third.jpg").string() + "'");
        ASSERT_TRUE(fs::exists(pictures_ / "third.jpg"));
    }
    static constexpr const wchar_t* kNoChange =
        L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters /></command>";
    static void StoreRememberedSettings(const std::wstring& settings) {
        StoreUserString(L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop", L"Last Used Settings", settings);
    }
    static std::string Tag(const fs::path& file, const std::string& tag) {
        return Output("exiftool -s3 -" + tag + " '" + file.string() + "'");
    }
    // OK in the batch dialog `dialog`: the export runs to its summary, which must count `created`
    // outputs, is kept for the reader as `shot` and closed with Return. The batch's own report
    // that follows, empty (the failure added) when something did not come.
    std::string ExportThroughSummary(pid_t pid, const std::string& dialog, int created, const std::string& shot) {
        Events().Mark();
        Output("xdotool windowfocus --sync " + dialog + " key alt+o");
        const std::string finished = WaitForEvent("raw export finished", {}, 60s);
        if (finished.empty()) {
            ADD_FAILURE() << "the export's end\n" << Events().Since() << ReadFile(log_);
            return {};
        }
        EXPECT_NE(finished.find("\"created\":" + std::to_string(created) + ","), std::string::npos) << finished;
        const std::string summary = FindWindow(pid, "^Export Finished$");
        if (summary.empty()) {
            ADD_FAILURE() << "no summary: "
                          << Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name . getwindowname %@");
            return {};
        }
        KeepForReader(SettledShot(summary), shot);
        Events().Mark();
        Output("xdotool windowfocus --sync " + summary + " key Return");
        const std::string processed = WaitForEvent("batch raw processed", {}, 20s);
        if (processed.empty()) ADD_FAILURE() << "the batch's report\n" << Events().Since();
        return processed;
    }
    // The RAW pictures' `proxies` proxies waited on the engine until the batch dialog went: now
    // they run, the frame's status bar shows the engine at work in its pane 1001, and the program
    // is stopped only once each has ended. How many of them ended finished (status 4).
    int QueuedProxiesShownRunningAndEnded(int proxies) {
        EXPECT_FALSE(WaitForEvent("background task", {"\"status\":1"}, 20s).empty()) << Events().Since();
        EXPECT_FALSE(WaitForEvent("engine pane shown", {"\"pane\":1001"}, 20s).empty()) << Events().Since();
        int ended = 0, finished = 0;
        const auto count = [&] {
            ended = finished = 0;
            for (const std::string& line : Events().LinesOf("background task")) {
                for (const char* status : {"\"status\":4", "\"status\":6", "\"status\":7"})
                    ended += line.find(status) != std::string::npos ? 1 : 0;
                finished += line.find("\"status\":4") != std::string::npos ? 1 : 0;
            }
            return ended >= proxies;
        };
        EXPECT_TRUE(testing_program::WaitUntil(count, 60s, 50ms)) << Events().Since();
        return finished;
    }
    // Tools › Batch › RAW Processing… in a viewer started on `name`, OK without the export: the
    // batch's report, empty (the failure added) when it did not come.
    std::string ProcessInViewer(const std::string& name, pid_t& pid) {
        Events().Mark();
        pid = Start({name}, log_, pictures_);
        const std::string viewer = FindWindow(pid, "^" + name.substr(0, name.find('.')) + "\\.dng - Lumvue Pro$");
        if (viewer.empty()) {
            ADD_FAILURE() << "no viewer\n" << ReadFile(log_);
            return {};
        }
        if (WaitForEvent("image painted", {"\"item\":\"" + name + "\""}).empty() ||
            !Events().OpenMenu(viewer, "alt+t", "Tools")) {
            ADD_FAILURE() << Events().Since() << ReadFile(log_);
            return {};
        }
        PressSubmenuKey("b");
        Events().Mark();
        Output("xdotool key a");
        if (WaitForEvent("batch raw processing open", {"\"items\":1"}, 20s).empty()) {
            ADD_FAILURE() << Events().Since() << ReadFile(log_);
            return {};
        }
        const std::string dialog = FindWindow(pid, "^Batch RAW Processing$");
        if (dialog.empty()) return {};
        Events().Mark();
        Output("xdotool windowfocus --sync " + dialog + " key alt+o");
        const std::string processed = WaitForEvent("batch raw processed", {}, 20s);
        if (processed.empty()) ADD_FAILURE() << "the batch's report\n" << Events().Since();
        return processed;
    }
    fs::path log_, pictures_;
};

}  // namespace

TEST_F(BatchRawProcessingProgramTest, TheDevelopedPicturesAreExportedAndListed) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        // The light scheme's run chooses empty settings, which give the pictures their own look
        // back and render no proxy; the dark one's develops them with nothing changed. (Settings
        // left by a run before would have the batch ask before replacing them.)
        const bool empty = scheme == 0;
        StoreRememberedSettings(empty ? L"" : kNoChange);
        // Each scheme starts without the options the one before confirmed.
        registry::CloseHives();
        RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\RAW Processing Options").c_str());
        registry::CloseHives();
        for (const char* name : {"first_1.jpg", "first_2.jpg", "second_1.jpg", "second_2.jpg", "third_1.jpg",
                                 "third_2.jpg"})
            fs::remove(pictures_ / name);
        // The JPEG's original, kept when its settings were stored, and the developed versions go
        // too: each scheme starts from the three pictures alone.
        fs::remove_all(pictures_ / "[Originals]");
        fs::remove_all(pictures_ / "[Developed]");
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 3, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // Right below Batch Processing, whose letter selects it without running it.
        Output("xdotool key h Down Return");
        const std::string opened = WaitForEvent("batch raw processing open", {"\"items\":3"}, 20s);
        ASSERT_FALSE(opened.empty()) << Events().Since() << ReadFile(log_);
        const std::string dialog = FindWindow(pid, "^Batch RAW Processing$");
        ASSERT_FALSE(dialog.empty());
        // From the settings list: the export box, then its Options button.
        Events().Mark();
        Output("xdotool windowfocus --sync " + dialog + " key Tab space Tab space");
        const std::string shown = WaitForEvent("raw options shown", {}, 20s);
        ASSERT_FALSE(shown.empty()) << Events().Since();
        EXPECT_NE(shown.find("jpg - [full]"), std::string::npos) << shown;
        const std::string options = FindWindow(pid, "^RAW Processing Output Options");
        ASSERT_FALSE(options.empty());
        ClickFromOutside(options, kSecondSlotBox);
        ClickFromOutside(options, kSecondWidthEdit);
        Output("xdotool key ctrl+a type --delay 30 800");
        Events().Mark();
        ClickFromOutside(options, kOkButton);
        ASSERT_FALSE(WaitForEvent("raw options closed", {"\"ok\":true"}).empty()) << Events().Since();
        KeepForReader(SettledShot(dialog), "raw-batch-processing" + suffix + ".png");
        const std::string processed = ExportThroughSummary(pid, dialog, 6, "raw-batch-export-summary" + suffix + ".png");
        ASSERT_FALSE(processed.empty());
        EXPECT_NE(processed.find(empty ? "\"rebuilt\":0" : "\"rebuilt\":1"), std::string::npos) << processed;
        EXPECT_NE(processed.find(empty ? "\"queued\":0" : "\"queued\":2"), std::string::npos) << processed;
        EXPECT_FALSE(WaitForEvent("batch raw processing", {"\"ok\":true"}, 20s).empty()) << Events().Since();
        if (empty) {
            EXPECT_TRUE(Events().LinesOf("background task").empty()) << Events().Since();
        } else {
            // At the browser's thumbnail size each proxy is stored as it comes.
            EXPECT_EQ(QueuedProxiesShownRunningAndEnded(2), 2);
        }
        // The six outputs join the pictures; developed, with the folders of the originals and the
        // developed versions.
        EXPECT_FALSE(WaitForEvent("listing complete", {empty ? "\"count\":9" : "\"count\":11"}, 20s).empty())
            << Events().Since();

        // Full size keeps the picture's own size and gets no resolution tags; the second output
        // is 800 pixels wide in the source's proportion.
        EXPECT_EQ(Tag(pictures_ / "third_1.jpg", "ImageWidth"), "400\n");
        EXPECT_EQ(Tag(pictures_ / "third_2.jpg", "ImageWidth"), "800\n");
        EXPECT_EQ(Tag(pictures_ / "third_2.jpg", "ImageHeight"), "600\n");
        EXPECT_EQ(Tag(pictures_ / "first_2.jpg", "ImageWidth"), "800\n");
        EXPECT_EQ(Tag(pictures_ / "first_1.jpg", "EXIF:XResolution"), "");
        // Sizes in pixels write the pixel size into the EXIF data, and no resolution.
        EXPECT_EQ(Tag(pictures_ / "first_2.jpg", "EXIF:ExifImageWidth"), "800\n");
        EXPECT_EQ(Tag(pictures_ / "first_2.jpg", "EXIF:XResolution"), "");
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// Image › Develop › Export Developed Picture… in a viewer on a JPEG: the output options open over
// it, OK exports it at full size beside it under a new name (its own is taken), and the summary
// counts the renamed output; exiftool and ImageMagick read it. Both schemes.
TEST_F(BatchRawProcessingProgramTest, TheViewerExportsThePictureOnShow) {
    // Once in each scheme: the second export finds the first one's name taken too.
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string name = scheme ? "dark" : "light", output = "third_" + std::to_string(scheme ? 2 : 1) + ".jpg";
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(scheme));
        registry::CloseHives();
        Events().Mark();
        const pid_t pid = Start({"third.jpg"}, log_, pictures_);
        const std::string viewer = FindWindow(pid, "^third\\.jpg - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+i", "Image")) << Events().Since();
        // "d" marks Develop (Display shares the letter and comes later); Right opens it.
        Output("xdotool key d");
        PressAndWaitFor("xdotool key Right", "submenu opened");
        Events().Mark();
        Output("xdotool key e");
        const std::string shown = WaitForEvent("raw options shown", {}, 20s);
        ASSERT_FALSE(shown.empty()) << Events().Since() << ReadFile(log_);
        const std::string options = FindWindow(pid, "^RAW Processing Output Options");
        ASSERT_FALSE(options.empty());
        KeepForReader(SettledShot(options), "export-developed-options-" + name + ".png");
        Events().Mark();
        ClickFromOutside(options, kOkButton);
        const std::string finished = WaitForEvent("raw export finished", {}, 60s);
        ASSERT_FALSE(finished.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(finished.find("\"planned\":1"), std::string::npos) << finished;
        EXPECT_NE(finished.find("\"existed\":1"), std::string::npos) << finished;
        const std::string summary = FindWindow(pid, "^Export Finished$");
        ASSERT_FALSE(summary.empty());
        KeepForReader(SettledShot(summary), "export-developed-summary-" + name + ".png");
        Output("xdotool windowfocus --sync " + summary + " key Return");
        EXPECT_EQ(Tag(pictures_ / output, "ImageWidth"), "400\n");
        EXPECT_EQ(Tag(pictures_ / output, "FileType"), "JPEG\n");
        // ImageMagick reads the same picture, whole.
        EXPECT_EQ(Output("identify -format '%m %wx%h' '" + (pictures_ / output).string() + "'"), "JPEG 400x300");
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// Tools › Batch › RAW Processing… in a viewer on a RAW picture: the dialog opens on that picture,
// the export ticked with its options as they are, OK: the picture is exported at its developed
// size beside it, and its proxy, queued while the dialog was up, runs on the engine while the
// viewer's pane 1001 shows it.
TEST_F(BatchRawProcessingProgramTest, TheViewersRawProcessingDevelopsAndExportsThePictureOnShow) {
    Events().Mark();
    const pid_t pid = Start({"first.dng"}, log_, pictures_);
    const std::string viewer = FindWindow(pid, "^first\\.dng - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"first.dng\""}).empty()) << Events().Since() << ReadFile(log_);
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    PressSubmenuKey("b");
    Events().Mark();
    Output("xdotool key a");
    ASSERT_FALSE(WaitForEvent("batch raw processing open", {"\"items\":1"}, 20s).empty()) << Events().Since() << ReadFile(log_);
    const std::string dialog = FindWindow(pid, "^Batch RAW Processing$");
    ASSERT_FALSE(dialog.empty());
    // From the settings list: the export box.
    Output("xdotool windowfocus --sync " + dialog + " key Tab space");
    KeepForReader(SettledShot(dialog), "raw-batch-processing-viewer.png");
    const std::string processed = ExportThroughSummary(pid, dialog, 1, "raw-batch-export-summary-viewer.png");
    ASSERT_FALSE(processed.empty());
    EXPECT_NE(processed.find("\"queued\":1"), std::string::npos) << processed;
    EXPECT_NE(processed.find("\"exported\":true"), std::string::npos) << processed;
    // Rendered at its own size, the proxy is saved as it comes.
    EXPECT_EQ(QueuedProxiesShownRunningAndEnded(1), 1);
    // One full-size output under the picture's own name, with its pixel size in the EXIF data.
    EXPECT_EQ(Tag(pictures_ / "first.jpg", "ImageWidth"), "1600\n");
    EXPECT_EQ(Tag(pictures_ / "first.jpg", "ImageHeight"), "1200\n");
    EXPECT_EQ(Tag(pictures_ / "first.jpg", "EXIF:ExifImageWidth"), "1600\n");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The program is stopped while the proxy the batch queued still renders: the engine's task is
// stopped and joined, and what it had queued to the frames and their panes dropped, before the
// catalog closes. Some rounds, each on a picture of its own (a picture with settings would ask
// first), because the fault showed only when the task's notice was still waiting at the stop.
TEST_F(BatchRawProcessingProgramTest, StoppedWhileAProxyRenders) {
    SyntheticDngDescription raw;
    raw.width = 1600;
    raw.height = 1200;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "stop" + std::to_string(round) + ".dng";
        ASSERT_TRUE(WriteBayerDng((pictures_ / name).string(), raw));
        pid_t pid = 0;
        const std::string processed = ProcessInViewer(name, pid);
        ASSERT_FALSE(processed.empty());
        EXPECT_NE(processed.find("\"queued\":1"), std::string::npos) << processed;
        EXPECT_FALSE(WaitForEvent("background task", {"\"status\":1"}, 20s).empty()) << Events().Since();
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace BatchRawProcessingProgramTest_cpp
