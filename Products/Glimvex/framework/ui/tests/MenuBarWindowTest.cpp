// The menu bar under Xvfb: the bundle's menu on the bar, its look, keyboard mode with Alt as the
// frame hands it over, the arrows' wrap, and drop-downs whose choices reach the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "Controls/menus/BCMenu.h"
#include "ControlsUI/menus/MenuPopup.h"
#include "Foundation/ResourceBundle.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/MenuBar.h"
#include "GlimvexWindowTesting.h"
#include "LooksRight.h"
#include "ReferenceImage.h"

namespace MenuBarWindowTest_cpp {
namespace {

using namespace glimvex;
using namespace glimvex_testing;

namespace {

// The frame: it records the commands that reach it.
struct Frame : CWin {
    std::vector<UINT> commands;
    std::vector<UINT> systemCommands;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SYSCOMMAND) systemCommands.push_back(UINT(wParam));
        return CWin::WndProc(message, wParam, lParam);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(UINT(wParam & 0xFFFF));
        return 1;
    }
    void OnPaint(wxDC& dc) override {
        dc.SetBackground(wxBrush(SchemeColour(CColorScheme::GetInstance()->GetViewerBackColor())));
        dc.Clear();
    }
};

class MenuBarWindow : public ::testing::Test {
protected:
    void SetUp() override {
        BCMenu::SetResourceModule(&ViewerBundle());
        CApp::SetLanguageModule(&ViewerBundle());
        ASSERT_TRUE(menu.LoadMenu(4401));
        ASSERT_TRUE(frame.CreateEx(0, L"MenuGallery", L"menu bar gallery", WS_OVERLAPPEDWINDOW, 0, 0, 420, 200,
                                   nullptr, 0, nullptr));
        ASSERT_TRUE(bar.Create(frame.GetHwnd()));
        // Where the view will be (a frame's only child would be made to fill it).
        new wxWindow(frame.GetHwnd(), wxID_ANY, wxPoint(0, 60), wxSize(420, 100));
        ASSERT_TRUE(bar.SetMenu(&menu));
        bar.SetFont();
        bar.SetWindowRect(0, 0, 420, bar.GetButtonHeight() + 2, TRUE);
        frame.ShowWindow(SW_SHOW);
        PumpUntil([this] { return bar.GetHwnd()->IsShownOnScreen(); });
        PumpUntil([] { return false; }, 200);
        const std::string id = Shell("xdotool search --all --pid " + std::to_string(getpid()) + " --name 'menu bar gallery'");
        Shell("xdotool windowfocus --sync " + id.substr(0, id.find('\n')) + " 2>/dev/null");
        // The pointer away from the bar and from where its drop-downs open.
        Shell("xdotool mousemove 1200 1000");
        PumpUntil([] { return false; }, 100);
    }
    void TearDown() override {
        frame.Destroy();
        PumpUntil([] { return false; }, 50);
        BCMenu::SetResourceModule(nullptr);
        BCMenu::ResetProcessState();
    }
    void Post(UINT message, WPARAM key, LPARAM flags = 1) {
        PostMessage(bar.GetHwnd(), message, key, flags);
        PumpUntil([] { return false; }, 60);
    }
    // Alt pressed and released, as the frame hands it to the bar.
    void Alt() {
        Post(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
        Post(WM_SYSKEYUP, VK_MENU, LPARAM(0xC0000001u));
    }
    // Runs `keys` (xdotool arguments) from a thread once the drop-down is open; true when a
    // drop-down opened and closed again. The drop-down runs its own loop, so a timer looks at it:
    // open on two of its ticks in a row, it is on the screen and takes the keys.
    bool WhileOpen(const std::function<void()> open, const std::string& keys) {
        std::atomic<bool> shown = false;
        std::thread typist([keys, &shown] {
            for (int i = 0; i < 400 && !shown; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Shell("xdotool " + keys);
        });
        bool opened = false;
        int ticksOpen = 0;
        wxTimer probe;
        probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (ActiveMenuPopup()) {
                opened = true;
                pressedWhileOpen = bar.GetPressedItem();
                if (++ticksOpen >= 2) shown = true;
            }
        });
        probe.Start(20);
        // A drop-down still open after six seconds is closed, so that a fault fails the test
        // instead of leaving it waiting.
        wxTimer watchdog;
        bool overdue = false;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            overdue = true;
            std::thread([] { Shell("xdotool key Escape Escape Escape"); }).detach();
        });
        watchdog.Start(6000);
        open();
        const bool closed = PumpUntil([&] { return opened && !ActiveMenuPopup(); }, 8000);
        watchdog.Stop();
        probe.Stop();
        EXPECT_FALSE(overdue) << "the drop-down stayed open";
        typist.join();
        return opened && closed;
    }

    int pressedWhileOpen = -1;
    CApp app;
    BCMenu menu;
    Frame frame;
    CMenuBar bar;
};

}  // namespace

TEST_F(MenuBarWindow, ShowsTheBundlesMenuWithoutTheDroppedCommands) {
    ASSERT_EQ(bar.GetItemCount(), 5);
    const wchar_t* texts[] = {L"&File", L"&Edit", L"&View", L"&Tools", L"&Help"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar.GetItemText(i), texts[i]);
    EXPECT_EQ(menu.GetMenuState(104, MF_BYCOMMAND), kMenuError) << "About is not offered on the bar";
    EXPECT_NE(menu.GetMenuState(4426, MF_BYCOMMAND), kMenuError);
    EXPECT_EQ(CApp::GetThreadRecord()->menuBar, &bar);
    const wxImage shot = Grab(bar.GetHwnd());
    EXPECT_TRUE(MatchesReference(shot, "glimvex-menubar"));
    for (int i = 0; i < 5; ++i) {
        const RECT r = bar.GetItemRect(i);
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top))) << i;
    }
}

TEST_F(MenuBarWindow, AltEntersKeyboardModeAndTheArrowsWrap) {
    Alt();
    EXPECT_TRUE(bar.Keys().KeyboardMode());
    EXPECT_EQ(bar.Keys().HotItem(), 0);
    EXPECT_EQ(bar.GetShownHot(), 0);
    EXPECT_EQ(wxWindow::FindFocus(), bar.GetHwnd());
    EXPECT_TRUE(MatchesReference(Grab(bar.GetHwnd()), "glimvex-menubar-hot"));
    const CColorScheme* scheme = CColorScheme::GetInstance();
    const RECT first = bar.GetItemRect(0);
    EXPECT_EQ(looks::PixelAt(Grab(bar.GetHwnd()), first.left + 1, first.top + 5), SchemeColour(scheme->GetMenuHotFrameColor()));
    Post(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(bar.Keys().HotItem(), 4) << "Left on the first wraps to the last";
    Post(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(bar.Keys().HotItem(), 0) << "Right on the last wraps to the first";
    // Alt again leaves keyboard mode.
    Alt();
    EXPECT_FALSE(bar.Keys().KeyboardMode());
    EXPECT_EQ(bar.GetShownHot(), -1);
    // A space ends keyboard mode and asks the frame for its window menu.
    Alt();
    Post(WM_CHAR, ' ');
    EXPECT_FALSE(bar.Keys().KeyboardMode());
    ASSERT_EQ(frame.systemCommands.size(), 1u);
    EXPECT_EQ(frame.systemCommands[0], SC_KEYMENU);
}

TEST_F(MenuBarWindow, DownOpensTheDropDownAndTheChoiceReachesTheFrame) {
    Alt();
    // Opened from the keyboard, the drop-down has its first item selected already.
    ASSERT_TRUE(WhileOpen([this] { PostMessage(bar.GetHwnd(), WM_KEYDOWN, VK_DOWN, 1); }, "key --delay 80 Return"));
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 4427u) << "the first item of the File menu";
    EXPECT_FALSE(bar.Keys().MenuOpen());
    EXPECT_EQ(bar.GetPressedItem(), -1);
}

TEST_F(MenuBarWindow, AClickOpensTheItemsDropDown) {
    const RECT view = bar.GetItemRect(2);
    const wxPoint at = bar.GetHwnd()->ClientToScreen(wxPoint((view.left + view.right) / 2, (view.top + view.bottom) / 2));
    ASSERT_TRUE(WhileOpen(
        [&] { Shell("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1"); },
        "key --delay 80 Down Down Return"));
    EXPECT_EQ(pressedWhileOpen, 2) << "the item looks pressed while its drop-down is open";
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 4418u) << "the second item of the View menu";
}

TEST_F(MenuBarWindow, SetMenuCutsLongTextsAndRefusesAnItemWithoutText) {
    CMenu other, popup;
    other.CreateMenu();
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 1, L"one");
    const std::wstring forty = L"&" + std::wstring(39, L'w');
    other.AppendMenu(MF_POPUP, MenuHandleId(&popup), forty.c_str());
    ASSERT_TRUE(bar.SetMenu(&other));
    EXPECT_EQ(bar.GetItemText(0), forty.substr(0, 31));
    EXPECT_EQ(bar.GetMenu(), &other);

    CMenu broken;
    broken.CreateMenu();
    broken.AppendMenu(MF_POPUP, MenuHandleId(&popup), L"&Fine");
    broken.AppendMenu(MF_POPUP, MenuHandleId(&popup), L"");
    EXPECT_FALSE(bar.SetMenu(&broken));
    EXPECT_EQ(bar.GetMenu(), &other) << "the previous menu stays";
    EXPECT_EQ(bar.GetItemCount(), 1) << "the buttons made before the failure remain";
}

// The pointer jumps onto the bar in one move (it brings a crossing and no motion), and off again.
TEST_F(MenuBarWindow, TheMouseHotTracksTheItems) {
    const RECT tools = bar.GetItemRect(3);
    const wxPoint over = bar.GetHwnd()->ClientToScreen(wxPoint((tools.left + tools.right) / 2, 8));
    Shell("xdotool mousemove " + std::to_string(over.x) + " " + std::to_string(over.y));
    EXPECT_TRUE(PumpUntil([this] { return bar.GetShownHot() == 3; }, 2000));
    EXPECT_EQ(bar.Keys().HotItem(), 3);
    Shell("xdotool mousemove 1200 1000");
    EXPECT_TRUE(PumpUntil([this] { return bar.GetShownHot() == -1; }, 2000));
}

TEST_F(MenuBarWindow, LeftAndRightMoveToTheNeighbourDropDown) {
    Alt();
    // File's drop-down; Left wraps to Help's, whose first item is chosen.
    ASSERT_TRUE(WhileOpen([this] { PostMessage(bar.GetHwnd(), WM_KEYDOWN, VK_DOWN, 1); },
                          "key Left sleep 0.6 key Return"));
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 4426u) << "Help's first item";
    EXPECT_EQ(bar.Keys().HotItem(), 4);
    // From Help, Right wraps to File; then Right again to Edit, whose first item is chosen.
    Alt();
    bar.SetHotItem(4);
    ASSERT_TRUE(WhileOpen([this] { PostMessage(bar.GetHwnd(), WM_KEYDOWN, VK_DOWN, 1); },
                          "key Right sleep 0.6 key Right sleep 0.6 key Return"));
    ASSERT_EQ(frame.commands.size(), 2u);
    EXPECT_EQ(frame.commands[1], 4414u) << "Edit's first item";
}

TEST_F(MenuBarWindow, EscapeInASubmenuClosesOnlyIt) {
    Alt();
    // File: Open, Save As, Print, (separator), Set as Wallpaper >. Right opens the submenu,
    // Escape closes it, Up moves to Print in File, which is chosen.
    ASSERT_TRUE(WhileOpen([this] { PostMessage(bar.GetHwnd(), WM_KEYDOWN, VK_DOWN, 1); },
                          "key --delay 150 Down Down Down Right Escape Up Return"));
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 4400u);
}

TEST_F(MenuBarWindow, TheOpenDropDownFollowsTheMouseAcrossTheBar) {
    const auto centre = [this](int item) {
        const RECT r = bar.GetItemRect(item);
        return bar.GetHwnd()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    const wxPoint file = centre(0), view = centre(2);
    // Opened by a click on File; the pointer then goes to View, whose drop-down replaces it; its
    // second item is chosen with the keyboard.
    ASSERT_TRUE(WhileOpen(
        [&] { Shell("xdotool mousemove " + std::to_string(file.x) + " " + std::to_string(file.y) + " click 1"); },
        "mousemove " + std::to_string(view.x) + " " + std::to_string(view.y) + " sleep 0.8 key --delay 150 Down Down Return"));
    PumpUntil([this] { return !frame.commands.empty(); }, 3000);
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 4418u) << "View's second item";
    EXPECT_EQ(bar.Keys().HotItem(), 2);
}

}  // namespace
}  // namespace MenuBarWindowTest_cpp
