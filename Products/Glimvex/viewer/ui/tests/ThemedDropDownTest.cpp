// The menu bar's drop-downs painted by the themed menus under Xvfb: the bundle's View menu opened
// from the keyboard, with a checked and a grayed item.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include <wx/timer.h>

#include "Controls/menus/BCMenu.h"
#include "ControlsUI/menus/MenuPopup.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/MenuBar.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "GlimvexWindowTesting.h"
#include "ImageLib/DIBManager.h"
#include "LooksRight.h"
#include "ReferenceImage.h"

namespace ThemedDropDownTest_cpp {
namespace {

using namespace glimvex_testing;

namespace {

// Stands in for a window that receives menu commands: it keeps the low word, the command id, of
// each one in order of arrival, and reports it handled.
struct Frame : CWin {
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(UINT(wParam & 0xFFFF));
        return 1;
    }
};

// wxRect's bottom and right are the last pixels inside, so both loops include them: a 3x2 area
// checks 6 pixels. Only exact colour matches count.
int Count(const wxImage& image, const wxRect& area, const wxColour& colour) {
    int n = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) n += looks::PixelAt(image, x, y) == colour;
    return n;
}

}  // namespace

TEST(ThemedDropDown, TheBarsDropDownInTheDarkLook) {
    InitDIBManager();
    CApp app;
    // Set before LoadMenu, which needs the bundle to find the menu. The language module is where
    // DrawMenuGlyph looks for the check mark and arrow.
    BCMenu::SetResourceModule(&ViewerBundle());
    CApp::SetLanguageModule(&ViewerBundle());
    CMenuBar::SetLevelPainter(PaintThemedLevel);
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(4401));
    // These two calls give the picture its checked row and its grayed row, looked at below as
    // items 13 and 2.
    menu.CheckMenuItem(32795, MF_CHECKED);
    menu.EnableMenuItem(4420, MF_GRAYED);
    Frame frame;
    ASSERT_TRUE(frame.CreateEx(0, L"DropDownGallery", L"drop-down gallery", WS_OVERLAPPEDWINDOW, 0, 0, 420, 400,
                               nullptr, 0, nullptr));
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(frame.GetHwnd()));
    // A child that fills the space below the bar; its parent deletes it, so no pointer is kept.
    new wxWindow(frame.GetHwnd(), wxID_ANY, wxPoint(0, 60), wxSize(420, 300));
    ASSERT_TRUE(bar.SetMenu(&menu));
    bar.SetFont();
    bar.SetWindowRect(0, 0, 420, bar.GetButtonHeight() + 2, TRUE);
    frame.ShowWindow(SW_SHOW);
    PumpUntil([&] { return bar.GetHwnd()->IsShownOnScreen(); });
    const std::string id = Shell("xdotool search --all --pid " + std::to_string(getpid()) + " --name 'drop-down gallery'");
    // The search can list several windows, one per line; the first is given the focus.
    Shell("xdotool windowfocus --sync " + id.substr(0, id.find('\n')) + " 2>/dev/null");
    // Moves the pointer well outside the 420x400 frame, so that hovering doesn't select an item.
    Shell("xdotool mousemove 1200 1000");
    // The condition never holds, so this simply handles events for the full 100 ms.
    PumpUntil([] { return false; }, 100);

    // Alt, Right, Right: View is hot; Down opens it with its first item selected.
    PostMessage(bar.GetHwnd(), WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    PostMessage(bar.GetHwnd(), WM_SYSKEYUP, VK_MENU, LPARAM(0xC0000001u));
    PostMessage(bar.GetHwnd(), WM_KEYDOWN, VK_RIGHT, 1);
    PostMessage(bar.GetHwnd(), WM_KEYDOWN, VK_RIGHT, 1);
    PumpUntil([] { return false; }, 200);
    // Positions count from zero: Alt makes item 0 hot and two Rights lead to 2.
    ASSERT_EQ(bar.Keys().HotItem(), 2);

    wxImage shot;
    std::vector<wxRect> items;
    wxTimer probe;
    int ticks = 0;
    // Ticks are counted only while a popup is open, so the picture is taken on the fifteenth 20 ms
    // tick, about 300 ms after opening, and just once.
    probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CMenuPopupWindow* level = ActiveMenuPopup();
        if (!level || ++ticks < 15 || shot.IsOk()) return;
        shot = Grab(level);
        for (int i = 0; i < level->Menu()->GetMenuItemCount(); ++i) items.push_back(level->ItemRect(i));
        // Sent from another thread, so this handler returns at once and the event loop is free to
        // take the key.
        std::thread([] { Shell("xdotool key Escape"); }).detach();
    });
    probe.Start(20);
    wxTimer watchdog;
    // Closes a menu that is still open after 6 seconds, before the 8 second limit of the wait
    // below, so the test fails instead of hanging.
    watchdog.Bind(wxEVT_TIMER, [](wxTimerEvent&) { std::thread([] { Shell("xdotool key Escape Escape"); }).detach(); });
    watchdog.StartOnce(6000);
    PostMessage(bar.GetHwnd(), WM_KEYDOWN, VK_DOWN, 1);
    // Waits for the popup to be gone as well as for the picture, since the checks on keyboard mode
    // only make sense after Escape has been handled.
    PumpUntil([&] { return shot.IsOk() && !ActiveMenuPopup(); }, 8000);
    probe.Stop();
    watchdog.Stop();
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(frame.commands.empty()) << "Escape chose nothing";
    EXPECT_TRUE(bar.Keys().KeyboardMode()) << "Escape in the drop-down keeps keyboard mode";
    EXPECT_TRUE(MatchesReference(shot, "glimvex-dropdown"));

    const CColorScheme* scheme = CColorScheme::GetInstance();
    // View: Previous, Next, First (grayed), Last, -, Zoom In, Zoom Out, Actual Size, Fit, -,
    // Full Screen, Refresh, -, Tool Bar (checked), Status Bar.
    ASSERT_EQ(items.size(), 15u);
    // The highlight fills the selected row, so far more than 100 pixels match there, while the row
    // below must have none.
    EXPECT_GT(Count(shot, items[0], SchemeColour(scheme->GetMenuHighlightColor())), 100) << "first item selected";
    EXPECT_EQ(Count(shot, items[1], SchemeColour(scheme->GetMenuHighlightColor())), 0);
    EXPECT_GT(Count(shot, items[2], SchemeColour(scheme->GetMenuDisabledTextColor())), 0) << "grayed text";
    // The left part of the checked row, where the check box lies. The glyph is painted in the menu
    // bar's text colour, which sets it apart from the item's own text.
    const wxRect box(items[13].x + 2, items[13].y + 2, 20, items[13].height - 4);
    EXPECT_GT(Count(shot, box, SchemeColour(scheme->GetMenuBarTextColor())), 8) << "the check glyph";
    // A point 32 pixels in and at half height, past the icon column, where the separator's line
    // runs.
    EXPECT_EQ(looks::PixelAt(shot, items[4].x + 32, items[4].y + items[4].height / 2),
              SchemeColour(scheme->GetMenuSeparatorColor()));
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(items[1].x + 32, items[1].y, 80, items[1].height)));

    // The painter and the resource module are process-wide, so they are reset for the tests that
    // follow.
    CMenuBar::SetLevelPainter(nullptr);
    frame.Destroy();
    // A top-level window's Destroy only marks it for deletion; handling events for a moment lets
    // that happen.
    PumpUntil([] { return false; }, 50);
    BCMenu::SetResourceModule(nullptr);
    BCMenu::ResetProcessState();
}

TEST(ThemedDropDown, TheContextMenuIsThemedAndItsChoiceReachesTheOwner) {
    InitDIBManager();
    CApp app;
    CApp::SetLanguageModule(&ViewerBundle());
    Frame frame;
    ASSERT_TRUE(frame.CreateEx(0, L"ContextGallery", L"context gallery", WS_OVERLAPPEDWINDOW, 0, 0, 420, 300, nullptr,
                               0, nullptr));
    frame.ShowWindow(SW_SHOW);
    PumpUntil([&] { return frame.GetHwnd()->IsShownOnScreen(); });
    const std::string id = Shell("xdotool search --all --pid " + std::to_string(getpid()) + " --name 'context gallery'");
    Shell("xdotool windowfocus --sync " + id.substr(0, id.find('\n')) + " 2>/dev/null");
    Shell("xdotool mousemove 1200 1000");
    // The view that opens its context menu holds the keyboard and receives the command.
    Frame viewWin;
    ASSERT_TRUE(viewWin.CreateEx(0, L"ContextView", L"", WS_CHILD | WS_VISIBLE, 0, 0, 420, 300, frame.GetHwnd(), 0,
                                 nullptr));
    wxWindow* view = viewWin.GetHwnd();
    view->SetFocus();
    PumpUntil([view] { return wxWindow::FindFocus() == view; }, 2000);

    // Plain CMenu objects, not BCMenu, so TrackThemedPopupMenu has to make them owner-drawn
    // itself, the submenu included.
    CMenu menu, more;
    menu.CreatePopupMenu();
    more.CreatePopupMenu();
    more.AppendMenu(MF_STRING, 4403, L"&Tiled");
    menu.AppendMenu(MF_STRING, 4417, L"&Previous Image");
    menu.AppendMenu(MF_STRING, 4418, L"&Next Image");
    menu.AppendMenu(MF_POPUP, MenuHandleId(&more), L"&More");
    wxImage shot;
    wxRect second;
    // Written on the window thread and read by the typing thread, hence atomic.
    std::atomic<bool> grabbed = false;
    wxTimer probe;
    int ticks = 0;
    probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CMenuPopupWindow* level = ActiveMenuPopup();
        if (!level || shot.IsOk() || ++ticks < 30) return;
        shot = Grab(level);
        second = level->ItemRect(1);
        // Set last, so the keys can't close the menu before the picture and the item's rectangle
        // are stored.
        grabbed = true;
    });
    probe.Start(20);
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [](wxTimerEvent&) { std::thread([] { Shell("xdotool key Escape Escape"); }).detach(); });
    watchdog.StartOnce(6000);
    // The keys come once the menu's look is taken: it is on the screen and takes them.
    std::thread typist([&grabbed] {
        // Waits at most 300 times 20 ms, 6 seconds, and then types anyway, so the thread always
        // ends and can be joined.
        for (int i = 0; i < 300 && !grabbed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The first Down selects Previous Image, the second Next Image, and Return chooses it:
        // command 4418.
        Shell("xdotool key --delay 80 Down Down Return");
    });
    // Returns only once the menu is closed; the timers and the typing thread work during this
    // call.
    const UINT command = TrackThemedPopupMenu(&menu, 100, 100, view);
    // Joined before the first ASSERT below, which may leave the test early: destroying a thread
    // that is still joinable ends the process.
    typist.join();
    probe.Stop();
    watchdog.Stop();
    EXPECT_EQ(command, 4418u);
    // The command must arrive exactly once, and the size is asserted before the first element is
    // read.
    ASSERT_EQ(viewWin.commands.size(), 1u);
    EXPECT_EQ(viewWin.commands[0], 4418u) << "the owner runs the command";
    EXPECT_TRUE(menu.Position(2)->flags & MF_OWNERDRAW);
    // The item's data is the submenu itself, not the outer menu, because measuring and drawing
    // look the item up in the menu this data names.
    EXPECT_EQ(more.Position(0)->data, &more) << "the submenu is owner-drawn too";
    ASSERT_TRUE(shot.IsOk());
    const CColorScheme* scheme = CColorScheme::GetInstance();
    EXPECT_GT(Count(shot, wxRect(0, 0, shot.GetWidth(), shot.GetHeight()), SchemeColour(scheme->GetMenuBackColor())), 500)
        << "the dark background";
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(second.x + 32, second.y, 80, second.height)));
    frame.Destroy();
    PumpUntil([] { return false; }, 50);
}

}  // namespace
}  // namespace ThemedDropDownTest_cpp
