// The photo frame reached from the started program: with the built Framoria beside LumvuePro3 and
// a folder shown, Tools › Show in Photo Frame is offered, starts Framoria "/nodefaultfolder" and
// hands it the folder, which its first frame shows; a second choice adds a second frame; "/kill"
// ends Framoria again. In the light and the dark scheme. Then the
// command `make framoria` runs starts Framoria by itself, and its channel answers.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "Instance/Instance.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace PhotoFrameProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

// The arguments a process was started with, its program first; empty once it has gone.
std::vector<std::string> ArgumentsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
}

// The running child of `parent` whose program is `program`; 0 when there is none.
pid_t ChildRunning(pid_t parent, const fs::path& program) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && fs::read_symlink(entry.path() / "exe", error) == program) return pid_t(std::stol(name));
    }
    return 0;
}

bool Running(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// The size of the hand-over value `name` in bytes, as the browser would read it; -1 when missing.
long ExchangeValueSize(const wchar_t* name) {
    HKEY key = nullptr;
    long size = -1;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\PromavoExchange").c_str(), 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        DWORD bytes = 0;
        if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &bytes) == ERROR_SUCCESS) size = long(bytes);
        RegCloseKey(key);
    }
    registry::CloseHives();
    return size;
}

class PhotoFrameProgramTest : public LumvueProgramTest {
protected:
    PhotoFrameProgramTest() : LumvueProgramTest("photo-frame") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        framoria_ = fs::canonical(LUMVUE_PROGRAM).parent_path() / "Framoria";
    }
    // A Framoria the program started is no process of ours: it must not outlive a failed test.
    void TearDown() override {
        if (Running(frame_) && fs::read_symlink("/proc/" + std::to_string(frame_) + "/exe", ignored_) == framoria_)
            ::kill(frame_, SIGKILL);
        LumvueProgramTest::TearDown();
    }
    // Ends the running Framoria as a user does, "Framoria /kill", and waits until it has gone.
    void KillFramoria() {
        EXPECT_EQ(Run({"/kill"}, {}, framoria_.string()), 0) << ReadFile(root_ / "second.log");
        EXPECT_TRUE(WaitUntil([&] { return !Running(frame_) && instance::IsProgramAbsent(instance::kPhotoFrameInstance); },
                              10s));
    }

    fs::path framoria_;
    pid_t frame_ = 0;
    std::error_code ignored_;
};

}  // namespace

TEST_F(PhotoFrameProgramTest, ToolsShowInPhotoFrameStartsFramoriaAndHandsTheFolderOver) {
    ASSERT_TRUE(fs::is_regular_file(framoria_)) << framoria_ << " is not built";
    const fs::path pictures = root_ / "pictures";
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}});
    // In the light scheme (0) and the dark one (2).
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ASSERT_TRUE(instance::IsProgramAbsent(instance::kPhotoFrameInstance));
        const std::string suffix = "-" + std::to_string(scheme);
        const fs::path log = root_ / ("program" + suffix + ".log");
        pid_t pid = 0;
        const std::string frame = StartInScheme(scheme, log, events_, pictures, pid);
        ASSERT_FALSE(frame.empty());

        // Tools lists the command, enabled: the folder is an ordinary one and Framoria lies beside.
        ASSERT_TRUE(events_.OpenMenu(frame, "alt+t", "Tools")) << events_.Since();
        const std::vector<std::string> opened = events_.LinesOf("menu opened");
        ASSERT_FALSE(opened.empty());
        EXPECT_NE(opened.back().find(R"({"text":"Show in Photo Frame","id":21079,"enabled":true})"), std::string::npos)
            << opened.back();
        KeepForReader(SettledShot("root"), "photo-frame-tools-menu" + suffix + ".png");

        // Chosen, it starts Framoria, which takes the folder before it answers.
        events_.Mark();
        Output("xdotool key f");
        const std::string handed = events_.WaitFor("photo frame handed", {}, 30s);
        ASSERT_FALSE(handed.empty()) << events_.Since() << ReadFile(log);
        EXPECT_NE(handed.find("\"folder\":\"" + pictures.string() + "\",\"started\":true,\"taken\":true"),
                  std::string::npos)
            << handed << "\n"
            << ReadFile(log);
        frame_ = ChildRunning(pid, framoria_);
        ASSERT_NE(frame_, 0) << ReadFile(log);
        EXPECT_EQ(ArgumentsOf(frame_), (std::vector<std::string>{framoria_.string(), "/nodefaultfolder"}));
        EXPECT_FALSE(instance::IsProgramAbsent(instance::kPhotoFrameInstance)) << "Framoria holds its lock";
        // Framoria writes on the program's error output, which it was given.
        const std::string said = ReadFile(log);
        EXPECT_NE(said.find("Framoria: started without its own folder"), std::string::npos) << said;
        EXPECT_NE(said.find("Framoria: folder " + pictures.string() + " for Lumvue Promavo 1"), std::string::npos) << said;
        KeepForReader(SettledShot(frame), "photo-frame-handed" + suffix + ".png");

        // On the desktop: the first frame, titled as the browser named it, shows the folder's first
        // picture; it wrote no window number for the browser to find.
        const std::string first = "\"file\":\"" + (pictures / "a.jpg").string() + "\"";
        EXPECT_FALSE(events_.WaitFor("frame drawn", {"\"section\":\"Frame1\"", "\"title\":\"Lumvue Promavo 1\"", first}, 60s)
                         .empty())
            << events_.Since() << ReadFile(log);
        KeepForReader(SettledShot("root"), "photo-frame-on-desktop" + suffix + ".png");
        EXPECT_EQ(ExchangeValueSize(L"HWND"), -1);
        // A second choice while Framoria runs adds a second frame for the folder, which takes the
        // folder ("Folder" emptied) and leaves no window number behind.
        events_.Mark();
        ASSERT_TRUE(events_.OpenMenu(frame, "alt+t", "Tools")) << events_.Since();
        Output("xdotool key f");
        EXPECT_FALSE(events_.WaitFor("photo frame handed", {"\"started\":false,\"taken\":true"}, 30s).empty())
            << events_.Since() << ReadFile(log);
        EXPECT_FALSE(events_.WaitFor("frame drawn", {"\"section\":\"Frame2\"", "\"title\":\"Lumvue Promavo 2\"", first}, 60s)
                         .empty())
            << events_.Since() << ReadFile(log);
        EXPECT_EQ(ExchangeValueSize(L"HWND"), -1);
        EXPECT_LE(ExchangeValueSize(L"Folder"), 2) << "the folder was taken";

        if (scheme == 0) {
            // The new frame's options as a person sets them: a right click on it, Options…, past
            // the folder, Browse and the subfolder box to the duration's first position (one
            // second), OK; the frame's pictures then change at that pace.
            const std::string second = events_.LinesOf("frame drawn").back();
            const auto field = [&](const std::string& name) {
                std::smatch match;
                return std::regex_search(second, match, std::regex("\"" + name + "\":(-?[0-9]+)")) ? std::stol(match[1]) : -1L;
            };
            ASSERT_NE(second.find("\"section\":\"Frame2\""), std::string::npos) << second;
            Output("xdotool mousemove " + std::to_string(field("x") + field("width") / 2) + " " +
                   std::to_string(field("y") + field("height") / 2));
            events_.Mark();
            Output("xdotool click 3");
            ASSERT_FALSE(events_.WaitFor("frame menu", {"\"section\":\"Frame2\""}, 10s).empty()) << events_.Since();
            Output("xdotool key o");
            const std::string options = FindWindow(frame_, "^Photo Frame Options$");
            ASSERT_FALSE(options.empty()) << events_.Since();
            events_.Mark();
            Output("xdotool windowfocus --sync " + options + " key --delay 100 Tab Tab Tab Home Return");
            EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame2\"", "\"period\":1000"}, 10s).empty())
                << events_.Since();
            Output("xdotool mousemove 5 1000");
            const std::string next = "\"file\":\"" + (pictures / "b.jpg").string() + "\"";
            EXPECT_FALSE(events_.WaitFor("frame drawn", {"\"section\":\"Frame2\"", next}, 10s).empty()) << events_.Since();
        }

        KillFramoria();
        EXPECT_NE(ReadFile(log).find("Framoria: hand-over 16"), std::string::npos) << ReadFile(log);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
}

TEST_F(PhotoFrameProgramTest, MakeFramoriaStartsItAndItsChannelAnswers) {
    // The command of the make target, as make would run it for this build.
    const std::string recipe = Output("make -s -n -C '" + LUMVUE_SOURCE_DIR + "' BUILD='" + LUMVUE_BUILD_DIR + "' framoria");
    const size_t exec = recipe.rfind("exec ");
    ASSERT_NE(exec, std::string::npos) << recipe;
    std::string command = recipe.substr(exec + 5);
    command = command.substr(0, command.find('\n'));
    ASSERT_EQ(fs::canonical(command, ignored_), framoria_) << recipe;

    const fs::path log = root_ / "framoria.log";
    frame_ = Start({}, log, {}, command);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(log).find("Framoria: started") != std::string::npos; }, 20s))
        << ReadFile(log);
    EXPECT_FALSE(instance::IsProgramAbsent(instance::kPhotoFrameInstance));
    // A later start's code: the running frame answers it taken.
    EXPECT_EQ(instance::SendHandOver(instance::kPhotoFrameInstance,
                                     {instance::kPhotoFrameHandOver, instance::kPhotoFrameSecondStart, 0, {}}, 20s),
              instance::SendResult::Taken);
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(log).find("Framoria: hand-over 21") != std::string::npos; }, 20s))
        << ReadFile(log);
    EXPECT_EQ(Run({"/kill"}, {}, framoria_.string()), 0);
    EXPECT_EQ(Wait(frame_), 0) << ReadFile(log);
    frame_ = 0;
}

}  // namespace
}  // namespace PhotoFrameProgramTest_cpp
