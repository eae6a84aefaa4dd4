// The background engine in the started program: develop settings pasted on a RAW picture in the
// viewer (a file the program cannot write) queue the picture's thumbnail task, which the engine
// runs and ends while the status bar's pane shows it, and a click on the pane shows the engine's
// status window; back in manage mode the browser's thumbnail of the picture shows the task's
// work; the saved tasks of the program's catalog are restored at the start, those of another
// catalog stay.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "DngWriter.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace BackgroundEngineProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

const std::string kTarget = "'Lumvue Develop Settings'";
constexpr const wchar_t* kTasksKey = L"SOFTWARE\\Vyk Systems\\Lumvue Pro\\30\\BGE\\Tasks";

class BackgroundEngineProgramTest : public LumvueProgramTest {
protected:
    BackgroundEngineProgramTest() : LumvueProgramTest("background-engine") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        folder_ = root_ / "pictures";
    }
    void TearDown() override {
        if (xclip_ > 0) ::kill(xclip_, SIGTERM);
        LumvueProgramTest::TearDown();
    }
    // A saved task as an earlier run left it.
    static void Seed(const std::wstring& name, DWORD type, const std::wstring& catalog) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kTasksKey) + L"\\" + name).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto text = win::WideToUtf16LE(catalog, true);
        const DWORD asset = 7;
        RegSetValueExW(key, L"tasktype", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), 4);
        RegSetValueExW(key, L"catalog", 0, REG_SZ, text.data(), DWORD(text.size()));
        RegSetValueExW(key, L"assetid", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&asset), 4);
        RegCloseKey(key);
    }
    static bool HasTask(const std::wstring& name) {
        HKEY key = nullptr;
        const bool found = RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kTasksKey) + L"\\" + name).c_str(), 0,
                                         KEY_READ, &key) == ERROR_SUCCESS;
        if (key) RegCloseKey(key);
        return found;
    }
    // xclip offers develop settings of that exposure (in stops) in our format, with its terminator.
    void OfferExposure(const std::string& stops) {
        const fs::path block = root_ / "offered.bin";
        Output("printf '%s' '<?xml version=\"1.0\"?><command><name>Develop</name><parameters>"
               "<int id=\"Exposure.Active\">1</int><float id=\"Exposure.Exposure\">" + stops +
               "</float></parameters></command>' | iconv -f UTF-8 -t UTF-16LE > " + block.string() +
               " && printf '\\0\\0' >> " + block.string());
        xclip_ = std::stoi(Output("xclip -quiet -selection clipboard -t " + kTarget + " -i " + block.string() +
                                  " >/dev/null 2>&1 & echo $!"));
    }
    // The mean of the three channels over the middle 40 x 24 pixels of the file list's cell `index`.
    static double CellMean(const wxImage& shot, int index) {
        const int cx = kFirstCell.x + index * kCellPitch + 50, cy = kFirstCell.y + 37;
        if (!shot.IsOk() || shot.GetWidth() < cx + 20 || shot.GetHeight() < cy + 12) return -1;
        double sum = 0;
        for (int y = cy - 12; y < cy + 12; ++y)
            for (int x = cx - 20; x < cx + 20; ++x) sum += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y);
        return sum / (40 * 24 * 3);
    }
    // Image › Develop › Paste in the viewer; the report of the thumbnail task it starts, or empty.
    std::string PasteInTheViewer(const std::string& viewer) {
        Events().Mark();
        if (!Events().OpenMenu(viewer, "alt+i", "Image")) return {};
        Output("xdotool key d");
        PressAndWaitFor("xdotool key Right", "submenu opened");
        Output("xdotool key p");
        return WaitForEvent("background task", {"\"status\":1"});
    }
    // Whether the file list's cell `index` shows a thumbnail of the synthetic scene: red on the
    // left, blue on the right (not the list's background, nor a cell still empty).
    static bool ShowsTheScene(const wxImage& shot, int index) {
        const int cx = kFirstCell.x + index * kCellPitch + 50, cy = kFirstCell.y + 37;
        if (!shot.IsOk() || shot.GetWidth() < cx + 30 || shot.GetHeight() < cy) return false;
        const auto dominant = [&](int x, int channel) {
            const int c[3] = {shot.GetRed(x, cy), shot.GetGreen(x, cy), shot.GetBlue(x, cy)};
            return c[channel] > c[1] + 50 && c[channel] > c[2 - channel] + 50;
        };
        return dominant(cx - 25, 0) && dominant(cx + 25, 2);
    }
    // The id of a "background task" event, as `"id":<n>,`, to find that task's later reports by.
    static std::string TaskId(const std::string& event) {
        const size_t at = event.find("\"id\":");
        return event.substr(at, event.find(',', at) - at + 1);
    }
    // The status the task of `id` ended with (4 finished, 6 cancelled, 7 failed), or 0 after 30 s.
    int WaitForTaskEnd(const std::string& id) {
        int status = 0;
        testing_program::WaitUntil(
            [&] {
                for (int end : {4, 6, 7})
                    if (!WaitForEvent("background task", {id, "\"status\":" + std::to_string(end)}, 0ms).empty())
                        status = end;
                return status != 0;
            },
            30s, 50ms);
        return status;
    }
    fs::path folder_;
    pid_t xclip_ = -1;
};

}  // namespace

TEST_F(BackgroundEngineProgramTest, PastedSettingsOnARawPictureQueueItsThumbnailTask) {
    // The program's catalog (its default place) has an import saved, which is dropped at the start;
    // another catalog's task waits for that catalog.
    const std::wstring catalog = win::Utf8ToWide((root_ / "data" / "Vyk Systems" / "Catalogs" / "30ProBeta1" / "Default").string());
    Seed(L"Task00000", 2, catalog);
    Seed(L"Task00001", 1, L"/elsewhere/Other");
    registry::CloseHives();

    SyntheticDngDescription raw;
    raw.width = 640;
    raw.height = 480;
    ASSERT_TRUE(WriteBayerDng((folder_ / "scene.dng").string(), raw));
    OfferExposure("0.65");
    ASSERT_GT(xclip_, 0);

    const fs::path log = root_ / "program.log";
    Events().Mark();
    const pid_t pid = Start({"scene.dng"}, log, folder_);
    const std::string viewer = FindWindow(pid, "^scene\\.dng - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"scene.dng\""}).empty()) << ReadFile(log);
    registry::CloseHives();
    EXPECT_FALSE(HasTask(L"Task00000")) << "restored (and dropped) for this catalog";
    EXPECT_TRUE(HasTask(L"Task00001")) << "kept for its own catalog";

    // Image › Develop › Paste: the settings are stored with the RAW picture, and its thumbnail
    // task runs on the engine, held until the pane has been clicked, and ends.
    std::ofstream(HoldFile("proxy render")).put('\n');
    const std::string running = PasteInTheViewer(viewer);
    ASSERT_FALSE(running.empty()) << Events().Since() << ReadFile(log);
    // Pane 1001 of the viewer's status bar turns while the task runs; a click on it shows the
    // engine's status window. The bar's panes may move as the picture shows again: the click goes
    // where the pane was last seen, and once more should it have moved meanwhile.
    ASSERT_FALSE(WaitForEvent("engine pane shown", {"\"pane\":1001"}).empty()) << Events().Since();
    KeepForReader(Shot(viewer), "background-engine-task-running.png");
    std::string shown;
    for (int click = 0; click < 3 && shown.empty(); ++click) {
        std::string pane;
        for (const std::string& line : Events().LinesOf("engine pane shown"))
            if (line.find("\"pane\":1001") != std::string::npos) pane = line;
        const auto number = [&](const std::string& key) {
            const size_t at = pane.find("\"" + key + "\":");
            return std::stoi(pane.substr(at + key.size() + 3));
        };
        Output("xdotool mousemove " + std::to_string(number("x") + number("width") / 2) + " " +
               std::to_string(number("y") + number("height") / 2) + " click 1");
        shown = WaitForEvent("background tasks shown", {}, 2s);
    }
    fs::remove(HoldFile("proxy render"));
    ASSERT_FALSE(shown.empty()) << Events().Since();
    const std::string tasksWindow = FindWindow(pid, "^Background Tasks$");
    ASSERT_FALSE(tasksWindow.empty());

    // The developed version and its thumbnail are made: the task ends finished.
    EXPECT_EQ(WaitForTaskEnd(TaskId(running)), 4) << Events().Since() << ReadFile(log);
    KeepForReader(SettledShot(tasksWindow), "background-engine-status-window.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Manage mode after the engine's task: a RAW picture and its twin side by side in the browser; the
// viewer opened on the first pastes one stop more light on it, which the program cannot write into
// the RAW file, so the engine makes its developed version and thumbnail; back in manage mode the
// browser shows the picture's thumbnail brighter than its twin's, while the twin's is as it was;
// Database › Rebuild Developed Thumbnails makes the developed version again once it is gone.
TEST_F(BackgroundEngineProgramTest, BackInManageModeTheThumbnailShowsTheTasksWork) {
    SyntheticDngDescription raw;
    raw.width = 640;
    raw.height = 480;
    for (const char* name : {"scene.dng", "twin.dng"}) ASSERT_TRUE(WriteBayerDng((folder_ / name).string(), raw));
    OfferExposure("1.0");
    ASSERT_GT(xclip_, 0);

    const fs::path log = root_ / "program.log";
    Events().Mark();
    const pid_t pid = Start({}, log);
    const std::string browser = FindFrame(pid);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    // Both thumbnails drawn alike: the pictures are the same.
    double scene = -1, twin = -1;
    // The two thumbnails' brightness once both show the scene and `settled` holds of them.
    const auto thumbnails = [&](const std::string& name, const std::function<bool()>& settled) {
        Output("xdotool mousemove --window " + browser + " 600 500");  // no tip over the cells
        return WaitForShot(browser, [&](const wxImage& shot) {
            if (!ShowsTheScene(shot, 0) || !ShowsTheScene(shot, 1)) return false;
            scene = CellMean(shot, 0);
            twin = CellMean(shot, 1);
            if (!settled()) return false;
            KeepForReader(shot, name);
            return true;
        });
    };
    ASSERT_TRUE(thumbnails("background-engine-twins-before.png", [&] { return std::abs(scene - twin) < 4; }))
        << scene << " beside " << twin << ReadFile(log);
    const double before = twin;

    // The view button on the first picture; Image › Develop › Paste in the viewer.
    Events().Mark();
    Output("xdotool mousemove --window " + browser + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"scene.dng\""}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + browser + " " + ModeButtonAt(1) + " click 1");
    const std::string viewer = FindWindow(pid, "^scene\\.dng - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"scene.dng\""}).empty()) << Events().Since();
    const std::string running = PasteInTheViewer(viewer);
    ASSERT_FALSE(running.empty()) << Events().Since() << ReadFile(log);
    ASSERT_EQ(WaitForTaskEnd(TaskId(running)), 4) << Events().Since() << ReadFile(log);

    // The manage button: the browser again, both pictures where they were.
    Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(0) + " click 1");
    EXPECT_TRUE(thumbnails("background-engine-twins-after.png",
                           [&] { return std::abs(twin - before) < 4 && scene > twin + 20; }))
        << scene << " beside " << twin << " (before " << before << ")" << ReadFile(log);

    // Its developed version gone, Database › Rebuild Developed Thumbnails on the picture has the
    // engine make it again from the stored settings; the twin, which has none, gets no task.
    const fs::path developed = folder_ / "[Developed]" / "scene.dng.jpg";
    ASSERT_TRUE(fs::remove(developed)) << Output("ls -R '" + folder_.string() + "'");
    Events().Mark();
    Output("xdotool mousemove --window " + browser + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1 key ctrl+a");
    // Both pictures, and the "[Developed]" folder too once the folder's watch has listed it (the
    // removal lists the folder again, in its own time).
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            return !Events().WaitFor("selection changed", {"\"count\":2"}, 0ms).empty() ||
                   !Events().WaitFor("selection changed", {"\"count\":3"}, 0ms).empty();
        },
        testing_program::kHangBound))
        << Events().Since();
    ASSERT_TRUE(Events().OpenMenu(browser, "alt+d", "Database")) << Events().Since();
    Events().Mark();
    Output("xdotool key h");
    const std::string rebuilt = WaitForEvent("background task", {"\"status\":1"});
    ASSERT_FALSE(rebuilt.empty()) << Events().Since() << ReadFile(log);
    EXPECT_EQ(WaitForTaskEnd(TaskId(rebuilt)), 4) << Events().Since() << ReadFile(log);
    EXPECT_TRUE(fs::exists(developed));
    for (const std::string& task : Events().LinesOf("background task"))
        EXPECT_NE(task.find(TaskId(rebuilt)), std::string::npos) << "one task, for the picture with settings: " << task;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace BackgroundEngineProgramTest_cpp
