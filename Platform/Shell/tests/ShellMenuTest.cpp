// Opening files with the desktop's applications and the file manager's bus interface, checked
// against GIO's own command, desktop entries the tests write, and a file manager of the tests'
// own on a private session bus.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Shell/ShellMenu.h"
#include "Shell/ShellVerb.h"
#include "Win/TextCodec.h"

namespace ShellMenuTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Command(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string UriOf(const fs::path& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    std::string out = uri;
    g_free(uri);
    g_object_unref(file);
    return out;
}

// A JPEG's first bytes are enough for GIO to see image/jpeg.
void WriteJpeg(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9", 22);
}

// The tests' application: a script that writes each of its arguments on a line of `log`, in a
// desktop entry of the user's application folder that takes JPEGs.
class DesktopApps : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = getenv("HOME");
        root_ = home_ / ("shellmenu-" + std::to_string(getpid()));
        fs::create_directories(root_);
        apps_ = home_ / ".local/share/applications";
        fs::create_directories(apps_);
        log_ = root_ / "arguments.txt";
        const fs::path script = root_ / "record-arguments";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log_.string() << "'; done\n";
        fs::permissions(script, fs::perms::owner_all);
        std::ofstream(apps_ / "lumvue-argv-test.desktop")
            << "[Desktop Entry]\nType=Application\nName=Argument Recorder\nExec=" << script.string()
            << " %F\nMimeType=image/jpeg;\n";
        Command("update-desktop-database '" + apps_.string() + "' 2>/dev/null");
    }
    void TearDown() override {
        fs::remove(apps_ / "lumvue-argv-test.desktop");
        fs::remove(apps_ / "mimeinfo.cache");
        fs::remove_all(root_);
    }
    // GIO notices a new desktop entry through its folder monitor, a moment after it was written.
    bool Offered(const std::vector<std::wstring>& paths, shell::ShellMenuModel& model) {
        for (int i = 0; i < 60; ++i) {
            if (shell::BuildShellMenu(paths, model))
                for (const auto& app : model.apps)
                    if (app.id == "lumvue-argv-test.desktop") return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    std::string WaitForLog(size_t lines) {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text = ReadAll(log_);
            if (size_t(std::count(text.begin(), text.end(), '\n')) >= lines) break;
            std::this_thread::sleep_for(50ms);
        }
        return text;
    }

    fs::path home_, root_, apps_, log_;
};

}  // namespace

TEST_F(DesktopApps, AnApplicationOfTheTypeIsOfferedAndStartsWithBothFiles) {
    const fs::path a = root_ / "a photo.jpg", b = root_ / "b.jpg";
    WriteJpeg(a);
    WriteJpeg(b);
    shell::ShellMenuModel model;
    ASSERT_TRUE(Offered({a.wstring(), b.wstring()}, model));
    EXPECT_EQ(model.uris, (std::vector<std::string>{UriOf(a), UriOf(b)}));
    for (const auto& app : model.apps)
        if (app.id == "lumvue-argv-test.desktop") {
            EXPECT_EQ(app.name, L"Argument Recorder");
        }
    ASSERT_TRUE(shell::LaunchApplication("lumvue-argv-test.desktop", model.uris));
    EXPECT_EQ(WaitForLog(2), a.string() + "\n" + b.string() + "\n");
}

TEST_F(DesktopApps, OpenStartsTheDefaultThatGioNamesWithThePathAsOneArgument) {
    const fs::path photo = root_ / "it's $HOME \"quoted\".jpg";
    WriteJpeg(photo);
    shell::ShellMenuModel model;
    ASSERT_TRUE(Offered({photo.wstring()}, model));
    Command("gio mime image/jpeg lumvue-argv-test.desktop >/dev/null 2>&1");
    ASSERT_NE(Command("gio mime image/jpeg").find("lumvue-argv-test.desktop"), std::string::npos);
    int result = shell::kShellVerbFailed;
    for (int i = 0; i < 40 && result != shell::kShellVerbDone; ++i) {
        result = shell::RunShellVerb(nullptr, photo.wstring(), root_.wstring(), L"open");
        if (result != shell::kShellVerbDone) std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(result, shell::kShellVerbDone);
    EXPECT_EQ(WaitForLog(1), photo.string() + "\n");
    fs::remove(fs::path(getenv("XDG_CONFIG_HOME")) / "mimeapps.list");
}

TEST_F(DesktopApps, AFileIsNeverRunAndAMissingOneFails) {
    // A script that would leave a mark if it ever ran.
    const fs::path tool = root_ / "tool.sh", mark = root_ / "ran";
    std::ofstream(tool) << "#!/bin/sh\ntouch '" << mark.string() << "'\n";
    fs::permissions(tool, fs::perms::owner_all);
    const int result = shell::RunShellVerb(nullptr, tool.wstring(), root_.wstring(), L"open");
    // A run that must not happen leaves no state to wait for: a started script is given time.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(fs::exists(mark));
    // Whatever the desktop offers for scripts (an editor, a terminal one that cannot start), the
    // script itself never runs.
    (void)result;
    // A program of no application's type is refused, not started.
    const fs::path program = root_ / "program";
    fs::copy_file("/bin/true", program);
    EXPECT_EQ(shell::RunShellVerb(nullptr, program.wstring(), root_.wstring(), L"open"), shell::kShellVerbRefused);
    EXPECT_EQ(shell::RunShellVerb(nullptr, (root_ / "gone.jpg").wstring(), root_.wstring(), L"open"), shell::kShellVerbFailed);
    EXPECT_EQ(shell::RunShellVerb(nullptr, L"", L"", L"open"), shell::kShellVerbFailed);
}

TEST_F(DesktopApps, ATypeNoApplicationTakesIsReportedForTheChooser) {
    const fs::path data = root_ / "blob.lumvue-nothing";
    std::ofstream(data, std::ios::binary) << std::string("\x01\x02\x03\x04\x00\x05\x06", 7);
    const std::string type = shell::ContentTypeOf(data.wstring());
    ASSERT_FALSE(type.empty());
    ASSERT_EQ(Command("gio mime '" + type + "' 2>&1").find(".desktop"), std::string::npos)
        << "the test needs a type without applications: " << type;
    for (const wchar_t* verb : {L"open", L"edit"})
        EXPECT_EQ(shell::RunShellVerb(nullptr, data.wstring(), root_.wstring(), verb), shell::kShellVerbNoAssociation);
}

// Each path stands for itself: a file of the same name in the first path's folder is not it.
TEST_F(DesktopApps, PathsFromTwoFoldersStandForExactlyThoseFiles) {
    fs::create_directories(root_ / "one");
    fs::create_directories(root_ / "two");
    const fs::path first = root_ / "one/a.jpg", second = root_ / "two/b.jpg", decoy = root_ / "one/b.jpg";
    WriteJpeg(first);
    WriteJpeg(second);
    WriteJpeg(decoy);
    shell::ShellMenuModel model;
    ASSERT_TRUE(shell::BuildShellMenu({first.wstring(), second.wstring()}, model));
    EXPECT_EQ(model.uris, (std::vector<std::string>{UriOf(first), UriOf(second)}));
    EXPECT_EQ(model.paths, (std::vector<std::wstring>{first.wstring(), second.wstring()}));
    // A path that does not exist, and no path at all, give no menu.
    EXPECT_FALSE(shell::BuildShellMenu({first.wstring(), (root_ / "two/gone.jpg").wstring()}, model));
    EXPECT_FALSE(shell::BuildShellMenu({}, model));
    EXPECT_EQ(shell::LocationText({first.wstring(), second.wstring()}), first.wstring() + L"\n" + second.wstring());
}

// A private session bus with the tests' own file manager on it.
TEST_F(DesktopApps, TheFileManagerOnTheBusReceivesShowItemsWithBothUris) {
    const std::string bus = Command("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    std::istringstream lines(bus);
    std::string address, pid;
    std::getline(lines, address);
    std::getline(lines, pid);
    ASSERT_FALSE(address.empty()) << "no dbus-daemon";
    const char* before = getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = before ? before : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    EXPECT_FALSE(shell::FileManagerAvailable()) << "nobody owns the name yet";
    const fs::path calls = root_ / "calls.txt";
    const std::string script = std::string(LUMVUE_TEST_DATA) + "/fake-file-manager.py";
    Command("DBUS_SESSION_BUS_ADDRESS='" + address + "' /usr/bin/python3 '" + script + "' '" + calls.string() +
        "' >/dev/null 2>&1 & echo $! > '" + (root_ / "fm.pid").string() + "'");
    for (int i = 0; i < 100 && !fs::exists(calls.string() + ".ready"); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(calls.string() + ".ready"));
    const fs::path a = root_ / "a.jpg", b = root_ / "b c.jpg";
    WriteJpeg(a);
    WriteJpeg(b);
    shell::ShellMenuModel model;
    ASSERT_TRUE(shell::BuildShellMenu({a.wstring(), b.wstring()}, model));
    EXPECT_TRUE(model.fileManager);
    EXPECT_TRUE(shell::CallFileManager("ShowItems", model.uris));
    EXPECT_EQ(ReadAll(calls), "ShowItems\n" + UriOf(a) + "\n" + UriOf(b) + "\n");
    Command("kill $(cat '" + (root_ / "fm.pid").string() + "') " + pid + " 2>/dev/null");
    if (before) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace ShellMenuTest_cpp
