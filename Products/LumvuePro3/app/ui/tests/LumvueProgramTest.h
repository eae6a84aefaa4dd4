// The fixture of the program tests: LumvuePro3 (LUMVUE_PROGRAM) started through the window-test
// library (Common/Foundation/ui/testing: hermetic folders, the test event log, keys and clicks,
// looks compared with references and their text read for contrast), under the program's own
// settings key.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

// The program's settings key, where the tests store what it reads at its start.
inline constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

class LumvueProgramTest : public testing_program::ProgramHarness {
protected:
    explicit LumvueProgramTest(std::string prefix = "program-test") : ProgramHarness(LUMVUE_PROGRAM, std::move(prefix)) {}

    // A start of these tests is not the user's first as far as the start-up wizard goes: it opens
    // at a start only in the test that stores "ShowStartupWizard" 1 (or leaves no value).
    void SetUp() override {
        ProgramHarness::SetUp();
        StoreUserDword(kAppKey, L"ShowStartupWizard", 0);
    }

    // A new user's start: the start-up wizard is on. Its pages are web views: WebKit gets no GL
    // under Xvfb, and no sandbox where user namespaces are off.
    void TurnStartupWizardOn() {
        StoreUserDword(kAppKey, L"ShowStartupWizard", 1);
        SetEnvironment("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
        if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0)
            SetEnvironment("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1");
    }

    // Starts openbox on the test's display, the window manager CI runs the programs under; TearDown
    // ends it. False when it is not installed or has not taken the screen within 10 s.
    bool StartWindowManager() {
        using namespace std::chrono_literals;
        if (testing_program::Output("command -v openbox").empty()) return false;
        Start({}, root_ / "openbox.log", {}, "/usr/bin/openbox");
        return testing_program::WaitUntil([] {
            return testing_program::Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("0x") != std::string::npos;
        }, 10s);
    }

    // A script made the desktop's default application for `mimeType` (its entry in the test's
    // data folder, the choice in mimeapps.list): it writes the number of its arguments and each
    // one on a line of `record`. `code` is the entry's Exec field code (%u a link, %f a file).
    void InstallRecordingApplication(const std::string& mimeType, const std::filesystem::path& record,
                                     const std::string& code = "%u") {
        const std::filesystem::path script = root_ / "record-arguments";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << "'\n";
        ::chmod(script.c_str(), 0755);
        std::filesystem::create_directories(root_ / "data" / "applications");
        std::ofstream(root_ / "data" / "applications" / "lumvue-test-recorder.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test Recorder\nExec=" << script.string() << " " << code
            << "\nMimeType=" << mimeType << ";\n";
        std::ofstream(root_ / "config" / "mimeapps.list")
            << "[Default Applications]\n" << mimeType << "=lumvue-test-recorder.desktop\n";
    }

    // Tools › Slide Shows › Start Slide Show (2042) in the browser `frame` once the submenu takes
    // its key, and the show of `items` started (its program log in `log` when it does not).
    void StartSlideShowFromTools(const std::string& frame, const std::filesystem::path& log, int items) {
        PressMenuKey(frame, "alt+t");
        PressSubmenuKey("i");
        ASSERT_FALSE(WaitForEvent("submenu opened", {"\"id\":2042,\"enabled\":true"}).empty()) << Events().Since();
        Events().Mark();
        testing_program::Output("xdotool key s");
        ASSERT_FALSE(WaitForEvent("slide show started", {"\"items\":" + std::to_string(items)}).empty())
            << Events().Since() << testing_program::ReadFile(log);
    }

    // The place and size of `window`'s client area on the screen, as the X server has it; empty
    // when the window cannot be read.
    static wxRect ScreenRect(const std::string& window) {
        const std::string info = testing_program::Output("xwininfo -id " + window + " 2>/dev/null");
        int values[4] = {};
        const char* labels[] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
        for (int i = 0; i < 4; ++i) {
            const size_t at = info.find(labels[i]);
            if (at == std::string::npos) return {};
            values[i] = std::atoi(info.c_str() + at + std::strlen(labels[i]));
        }
        return wxRect(values[0], values[1], values[2], values[3]);
    }

    // The program's browser frame, found by its role (its title names the shown folder); empty
    // after 10 s without.
    static std::string FindFrame(pid_t pid) { return FindWindowOfRole(pid, kFrameRole); }
    // The frame that a restart of `pid` (the same process started again) opens in place of
    // `before`; empty when none came within the hang bound.
    static std::string FrameAfterRestart(pid_t pid, const std::string& before) {
        std::string again;
        testing_program::WaitUntil([&] {
            for (const std::string& id : Frames(pid))
                if (id != before) again = id;
            return !again.empty();
        }, testing_program::kHangBound);
        return again;
    }
    // The program's browser frames shown now.
    static std::vector<std::string> Frames(pid_t pid) { return WindowsOfRole(pid, kFrameRole); }
    // The role the program gives its browser frames.
    static constexpr const char* kFrameRole = "browser";

    // Starts the program in the colour scheme `scheme` (0 light, 2 dark; its log in `log`) and waits
    // until its frame has listed `folder`, as `events` sees it. The frame's window, or empty (the
    // failure added) when the frame or the list did not come.
    std::string StartInScheme(int scheme, const std::filesystem::path& log, TestEventLog& events,
                              const std::filesystem::path& folder, pid_t& pid) {
        using namespace std::chrono_literals;
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(scheme));
        registry::CloseHives();
        events.Mark();
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) {
            ADD_FAILURE() << "no frame\n" << testing_program::ReadFile(log);
            return {};
        }
        if (events.WaitFor("listing complete", {"\"folder\":\"" + folder.string() + "\""}, 30s).empty()) {
            ADD_FAILURE() << "the listing of " << folder << "\n" << events.Since();
            return {};
        }
        return frame;
    }

    // Presses a classic wizard's Start at `button` until its first `itemEvent` comes, waits for
    // the run over `count` items to end, then presses Close (the same button) until `endEvent`
    // comes with `endFields`: that event, or empty. Under load GTK now and then drops the first
    // press on a button it has just made sensitive; a dropped press changes nothing, and the page
    // refuses presses while its run goes on, so each is pressed again until it took.
    std::string StartAndCloseWizard(const std::string& wizard, const wxPoint& button, int count, const char* itemEvent,
                                    const char* endEvent, const std::vector<std::string>& endFields) {
        using namespace std::chrono_literals;
        bool begun = false;
        for (int press = 0; press < 5 && !begun; ++press) {
            ClickFromOutside(wizard, button);
            begun = !WaitForEvent(itemEvent, {}, 10s).empty();
        }
        if (!begun) return {};
        if (WaitForEvent("batch run ended", {"\"processed\":" + std::to_string(count)}, 60s).empty()) return {};
        std::string ended;
        for (int press = 0; press < 5 && ended.empty(); ++press) {
            ClickFromOutside(wizard, button);
            ended = WaitForEvent(endEvent, endFields, 10s);
        }
        return ended;
    }

    // Starts the program (its log in `log`) on its folder of `count` pictures and selects them all
    // as a person does: a click on the first once the list is complete, then Ctrl+A. The frame's
    // window, or empty (the failure added) when the frame, the list or the selection did not come.
    std::string StartAndSelectAll(const std::filesystem::path& log, int count, pid_t& pid) {
        using namespace std::chrono_literals;
        const std::string counted = "\"count\":" + std::to_string(count);
        Events().Mark();
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) {
            ADD_FAILURE() << "no frame\n" << testing_program::ReadFile(log);
            return {};
        }
        if (WaitForEvent("listing complete", {counted}).empty()) {
            ADD_FAILURE() << "the list of " << count << "\n" << Events().Since();
            return {};
        }
        Events().Mark();
        testing_program::Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
                                std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 37) + " click 1");
        WaitForEvent("selection changed", {}, 3s);
        Events().Mark();
        // Into the frame once it has the focus: a window manager gives it the focus for the click
        // in its own time, and a key sent before that reaches no window.
        PressKeys(frame, "ctrl+a");
        if (WaitForEvent("selection changed", {counted}).empty()) {
            ADD_FAILURE() << "the selection of " << count << "\n" << Events().Since();
            return {};
        }
        return frame;
    }
    // Starts the viewer (its log in `log`) on `picture` of `folder` and opens its Tools › Batch
    // submenu once the picture is painted, for a key to choose an entry. The viewer's window, or
    // empty (the failure added) when the viewer, its picture or the menu did not come.
    std::string OpenViewersBatchMenu(const std::string& picture, const std::filesystem::path& folder,
                                     const std::filesystem::path& log, pid_t& pid) {
        std::string title;
        for (const char c : picture) title += c == '.' ? std::string("\\.") : std::string(1, c);
        Events().Mark();
        pid = Start({picture}, log, folder);
        const std::string viewer = FindWindow(pid, "^" + title + " - Lumvue Pro$");
        if (viewer.empty() || WaitForEvent("image painted", {"\"item\":\"" + picture + "\""}).empty() ||
            !Events().OpenMenu(viewer, "alt+t", "Tools")) {
            ADD_FAILURE() << Events().Since() << testing_program::ReadFile(log);
            return {};
        }
        PressSubmenuKey("b");
        return viewer;
    }
    // View › Calendar twice, as `events` sees it: the pane stands behind the folder tree's tab, and
    // the first toggle hides it, the second shows it in front. Each toggle is done once the menu
    // has closed and the panes' new layout is painted: a second toggle in the same moment leaves
    // the folders' tab in front.
    void ShowCalendar(const std::string& frame, TestEventLog& events) {
        for (int i = 0; i < 2; ++i) {
            ActAndSettle(frame, [&] {
                ASSERT_TRUE(events.OpenMenu(frame, "alt+v", "View")) << events.Since();
                testing_program::Output("xdotool key l Return");
                EXPECT_FALSE(events.WaitFor("menu closed", {"\"title\":\"View\""}).empty()) << events.Since();
            });
        }
    }
    // A click at `at` in `window` with the pointer coming from outside the control there: GTK takes
    // no click on a button that became sensitive under a pointer resting on it.
    static void ClickFromOutside(const std::string& window, const wxPoint& at) {
        testing_program::Output("xdotool windowfocus --sync " + window + " mousemove --window " + window +
                                " 1 1 mousemove --window " + window + " " + std::to_string(at.x) + " " +
                                std::to_string(at.y) + " click 1");
    }

    // A drag with the left button in `window` from `from` through `steps` (each an offset from
    // `from`), paced by what the tool on the view reports as the event `toolEvent` (its rectangle
    // in the top window's coordinates and "dragging"): the moves go once the press began a drag,
    // the release once the tool shows the last move, so that a loaded machine cannot take the
    // moves before the press nor end the drag short. The pointer rests on the spot a moment
    // before the press, as a hand's does: the text tool took no press from a pointer that had
    // only just jumped there. With `escape`, Escape gives the drag up
    // before the release, once the tool is back. Empty when the tool followed; else what it did
    // not do, with the log since the press.
    std::string DragTool(const std::string& window, const std::string& toolEvent, wxPoint from,
                         const std::vector<wxPoint>& steps, bool escape = false) {
        using namespace std::chrono_literals;
        const auto at = [&](wxPoint p) {
            return " mousemove --window " + window + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        const auto failed = [&](const std::string& what) {
            testing_program::Output("xdotool mouseup 1");
            return what + " (pressed at " + std::to_string(from.x) + "," + std::to_string(from.y) + ")\n" +
                   Events().Since();
        };
        Events().Mark();
        testing_program::Output("xdotool windowfocus --sync " + window + at(from) + " sleep 0.3 mousedown 1");
        const std::string pressed = WaitForEvent(toolEvent, {"\"dragging\":1"});
        if (pressed.empty()) return failed("the press began no drag");
        if (steps.empty()) return failed("no move to make");
        std::string keys = "xdotool";
        for (const wxPoint& step : steps) keys += at(from + step) + " sleep 0.05";
        testing_program::Output(keys);
        const wxPoint last = steps.back();
        const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        const auto shows = [&](bool dragging, wxPoint offset) {
            for (const std::string& line : Events().LinesOf(toolEvent))
                if (EventNumber(line, "dragging") == (dragging ? 1 : 0) &&
                    near(EventNumber(line, "left"), EventNumber(pressed, "left") + offset.x) &&
                    near(EventNumber(line, "top"), EventNumber(pressed, "top") + offset.y))
                    return true;
            return false;
        };
        if (!testing_program::WaitUntil([&] { return shows(true, last); }, 20s))
            return failed("the tool did not follow the moves to " + std::to_string(last.x) + "," + std::to_string(last.y));
        if (escape) {
            Events().Mark();
            testing_program::Output("xdotool key Escape");
            if (!testing_program::WaitUntil([&] { return shows(false, wxPoint(0, 0)); }, 20s))
                return failed("Escape did not put it back");
        }
        testing_program::Output("xdotool mouseup 1");
        return {};
    }
    // Keeps a picture of `window` ("root": the screen, menus too) beside the test's output, as
    // `kept` (`name` when empty).
    void Keep(const std::string& window, const std::string& name, const std::string& kept = {}) {
        Shot(window, name);
        std::error_code ignored;
        std::filesystem::copy_file(root_ / name, std::filesystem::current_path(ignored) / (kept.empty() ? name : kept),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
};
