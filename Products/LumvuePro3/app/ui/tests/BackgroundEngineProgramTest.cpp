// The background engine in the started program: develop settings pasted on a RAW picture in the
// viewer (a file the program cannot write) queue the picture's thumbnail task, which the engine
// runs and ends while the status bar's pane shows it, and a click on the pane shows the engine's
// status window; the saved tasks of the program's catalog are restored at the start, those of
// another catalog stay.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "DngWriter.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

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
    // Large enough that its developed thumbnail takes a while: the status bar shows the task.
    raw.width = 1600;
    raw.height = 1200;
    ASSERT_TRUE(WriteBayerDng((folder_ / "scene.dng").string(), raw));
    const fs::path block = root_ / "offered.bin";
    Output("printf '%s' '<?xml version=\"1.0\"?><command><name>Develop</name><parameters><int id=\"Exposure.Active\">1</int>"
           "<float id=\"Exposure.Exposure\">0.65</float></parameters></command>' | iconv -f UTF-8 -t UTF-16LE > " +
           block.string() + " && printf '\\0\\0' >> " + block.string());
    xclip_ = std::stoi(Output("xclip -quiet -selection clipboard -t " + kTarget + " -i " + block.string() +
                              " >/dev/null 2>&1 & echo $!"));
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
    // task runs on the engine and ends.
    Events().Mark();
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+i", "Image")) << Events().Since();
    Output("xdotool key d");
    PressAndWaitFor("xdotool key Right", "submenu opened");
    Output("xdotool key p");
    const std::string running = WaitForEvent("background task", {"\"status\":1"});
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
    ASSERT_FALSE(shown.empty()) << Events().Since();
    const std::string tasksWindow = FindWindow(pid, "^Background Tasks$");
    ASSERT_FALSE(tasksWindow.empty());

    // The developed version and its thumbnail are made: the task ends finished.
    const size_t at = running.find("\"id\":");
    const std::string id = running.substr(at, running.find(',', at) - at + 1);  // "id":<n>, of this task
    std::string ended;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            for (const char* status : {"\"status\":4", "\"status\":6", "\"status\":7"})
                if (ended = WaitForEvent("background task", {id, status}, 0ms); !ended.empty()) return true;
            return false;
        },
        20s, 50ms))
        << Events().Since();
    EXPECT_NE(ended.find("\"status\":4"), std::string::npos) << ended << ReadFile(log);
    KeepForReader(SettledShot(tasksWindow), "background-engine-status-window.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
