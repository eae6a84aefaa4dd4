// The owner-drawn button with real input: its drop-down menu driven by the mouse and keyboard
// through xdotool, the press message and the click sound.
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/menus/MenuPopup.h"
#include "Sound/Sound.h"

#include "MenuFixtures.h"
#include "ProgramTesting/ToolkitWaits.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/tooltip.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace ButtonSTInputTest_cpp {
namespace {

using namespace menufixtures;

namespace {

using testing_frame::Pump;
using testing_program::Output;
using testing_frame::PumpUntil;
using namespace std::chrono_literals;

// The frame titled `title` as xdotool finds it, once it does: the keys are given to it.
std::string XWindowTitled(const std::string& title) {
    // The window may reach the server late, so the search is repeated until it prints something.
    // When several windows match, the first id is taken; when the wait runs out, the result is
    // empty. The title is put in single quotes for the shell and may not contain one itself.
    std::string id;
    PumpUntil([&] {
        id = Output("xdotool search --all --pid " + std::to_string(getpid()) + " --name '" + title + "'");
        return !id.empty();
    });
    return id.substr(0, id.find('\n'));
}

// A frame with a button whose menu posts its commands to the panel.
class MenuButtonTest : public ::testing::Test {
protected:
    // Prepares a shown, focused frame with a menu button. The resources have to be registered
    // before SetMenu, which looks up menu 600 there.
    void SetUp() override {
        BCMenu::ResetProcessState();
        // MF_END marks the last entry of its level. The first entry is the popup the button opens;
        // "More" is the last item in it and holds the single item 210.
        module_.SetResource(ResourceModule::Kind::Menu, 600,
                            Template({{MF_POPUP | MF_END, 0, L"Menu"},
                                      {0, 201, L"&First"},
                                      {0, 202, L"&Second"},
                                      {0, 203, L"&Third\tCtrl+T"},
                                      {MF_POPUP | MF_END, 0, L"&More"},
                                      {MF_END, 210, L"&Inner"}}));
        CButtonST::SetResourceModule(&module_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "menu button", wxPoint(50, 50), wxSize(300, 200));
        panel_ = new wxPanel(frame_);
        // The commands are only collected here. The tests compare the whole list, so a command
        // sent twice would be noticed too.
        panel_->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands_.push_back(event.GetId()); });
        button_ = new CButtonST;
        button_->Create(panel_, 77, "Drop", wxPoint(20, 20), wxSize(100, 30));
        ASSERT_EQ(button_->SetMenu(600, panel_), BTNST_OK);
        // The callback tells each opening.
        button_->SetMenuCallback(panel_, 0x0400 + 30);
        // Other notifications can arrive through the same event type, so only the callback's
        // number is counted; the comparison adds 1 or 0.
        panel_->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) { opens_ += event.Message() == 0x0400 + 30; });
        frame_->Show();
        ASSERT_TRUE(PumpUntil([this] { return button_->IsShownOnScreen(); }));
        // xdotool types into the window that has the focus, so the frame gets it before any test
        // sends keys.
        Output("xdotool windowfocus --sync " + XWindowTitled("menu button") + " 2>/dev/null");
    }

    void TearDown() override {
        // Null when the test has already destroyed the frame itself.
        if (frame_)
            frame_->Destroy();
        // The frame's deletion comes at the next idle time.
        PumpUntil([] { return wxTopLevelWindows.IsEmpty(); });
        // The module is a member of this fixture but is registered for the whole class of buttons,
        // so it is taken out before it goes away, and only after the windows that use it are gone.
        CButtonST::SetResourceModule(nullptr);
        BCMenu::ResetProcessState();
    }

    // Clicks the button and, once its menu is open, runs `then` (xdotool arguments); true when the
    // menu closed again. The menu runs its own loop, so the input comes from a thread, and a timer
    // looks at the menu: shown on two of its ticks in a row, it is on the screen and takes the keys.
    bool ClickThen(const std::string& then) {
        // A point inside the button, which is 100 by 30 pixels.
        const wxPoint at = button_->GetScreenPosition() + wxPoint(20, 10);
        // Atomic because the timer handler sets it on the main thread while the typing thread
        // reads it. The tick counter stays on the main thread and needs no such care.
        std::atomic<bool> shown = false;
        int ticksShown = 0;
        wxTimer probe;
        probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (button_->IsMenuShown() && ++ticksShown >= 2) shown = true;
        });
        probe.Start(20);
        Output("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
        // Waits at most 250 * 20 ms = 5 s and then types anyway, so a menu that does not open
        // leads to a failed test and not to a hanging one.
        std::thread typist([then, &shown] {
            for (int i = 0; i < 250 && !shown; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Output("xdotool " + then);
        });
        const int before = opens_;
        // Both conditions are needed: before the click is handled the menu is not shown either,
        // and without the higher count that would pass for a closed menu. Comparing with the
        // earlier count also lets a test call this more than once.
        const bool closed = PumpUntil([&] { return opens_ > before && !button_->IsMenuShown(); });
        // The thread refers to a local variable, so it has to end before this function does.
        typist.join();
        probe.Stop();
        // The command the menu posted reaches the panel; a menu closed without one posts nothing,
        // which leaves no state to wait for.
        Pump(100ms);
        return closed;
    }

    ResourceModule module_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    CButtonST* button_ = nullptr;
    std::vector<int> commands_;
    int opens_ = 0;
};

}  // namespace

// The menu opens with nothing selected, so the first Down reaches item 201 and the second 202. The
// delay leaves the menu time to handle one key before the next.
TEST_F(MenuButtonTest, DownDownReturnPostsTheSecondCommand) {
    ASSERT_TRUE(ClickThen("key --delay 80 Down Down Return"));
    EXPECT_EQ(commands_, std::vector<int>{202});
}

TEST_F(MenuButtonTest, EscapePostsNothing) {
    ASSERT_TRUE(ClickThen("key Escape"));
    EXPECT_TRUE(commands_.empty());
}

TEST_F(MenuButtonTest, MnemonicExecutes) {
    // The plain letter is the mnemonic of "Third"; its accelerator text Ctrl+T plays no part.
    ASSERT_TRUE(ClickThen("key t"));
    EXPECT_EQ(commands_, std::vector<int>{203});
}

TEST_F(MenuButtonTest, RightOpensTheSubMenu) {
    // Up selects the last item (the popup), Right opens it with its first item selected.
    ASSERT_TRUE(ClickThen("key --delay 80 Up Right Return"));
    EXPECT_EQ(commands_, std::vector<int>{210});
}

TEST_F(MenuButtonTest, ClickOutsideDismisses) {
    // Still within the frame of 300 by 200, but clear of the button, so the click has to be taken
    // as a dismissal and not as a second press.
    const wxPoint away = frame_->GetScreenPosition() + wxPoint(250, 150);
    ASSERT_TRUE(ClickThen("mousemove " + std::to_string(away.x) + " " + std::to_string(away.y) + " click 1"));
    EXPECT_TRUE(commands_.empty());
}

// The frame disappears while its menu runs its own event loop. ClickThen cannot be used, because
// it asks the button again after the menu has closed, and here the button is deleted by then.
TEST_F(MenuButtonTest, ClosingTheWindowEndsTheMenu) {
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        frame_->Destroy();
        // Tells TearDown and the wait below that the frame is gone.
        frame_ = nullptr;
    });
    timer.StartOnce(700);
    const wxPoint at = button_->GetScreenPosition() + wxPoint(20, 10);
    Output("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    // The count shows that the menu had really opened before the window closed. The condition uses
    // only members that outlive the frame, not the button.
    EXPECT_TRUE(PumpUntil([this] { return opens_ > 0 && !frame_ && !ActiveMenuPopup(); }));
    EXPECT_TRUE(commands_.empty());
}

TEST_F(MenuButtonTest, DisabledButtonHandsTheFocusOn) {
    auto* next = new CButtonST;
    // Created after the first button and so next in the tab order, which makes it the expected
    // heir of the focus.
    next->Create(panel_, 78, "Next", wxPoint(20, 60), wxSize(100, 30));
    button_->SetFocus();
    // Focus arrives through the window system and not at once. Disabling before that would not
    // test the handover.
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == button_; }));
    button_->Disable();
    EXPECT_TRUE(PumpUntil([next] { return wxWindow::FindFocus() == next; }));
}

namespace {

// Stands in for the sound output: it records the path, plays nothing and reports success, so the
// test needs no audio device.
class FakePlayer : public ISoundPlayer {
public:
    bool PlayFile(const std::filesystem::path& file, bool async) override {
        files.push_back(file.string());
        return true;
    }
    bool PlayWave(const std::vector<uint8_t>&, bool) override { return true; }
    std::vector<std::string> files;
};

}  // namespace

TEST(ButtonInput, PressMessageAndClickSound) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "press", wxPoint(50, 50), wxSize(300, 200));
    auto* panel = new wxPanel(frame);
    auto* button = new CVykButtonST;
    button->Create(panel, 88, "Press", wxPoint(20, 20), wxSize(100, 30));
    button->m_nPressMessage = 0x0400 + 7;
    std::vector<std::pair<long, long>> presses;
    panel->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& event) {
        if (event.Message() == 0x0400 + 7)
            presses.emplace_back(event.First(), event.Second());
    });
    int clicks = 0;
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicks += event.GetId() == 88; });
    // The test keeps its own reference, so that the recorded paths can be read after the player
    // has been handed over.
    auto player = std::make_shared<FakePlayer>();
    SetSoundPlayer(player);
    ASSERT_EQ(button->SetSound(L"/tmp/lumvue-click.wav", nullptr, true), BTNST_OK);
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }));
    // The click lands on the button once the X server has the frame where the toolkit put it.
    XWindowTitled(std::string(frame->GetTitle().utf8_str()));
    const wxPoint at = button->GetScreenPosition() + wxPoint(30, 12);
    Output("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    // One click gives a button event and two press messages, so the wait covers both and does not
    // depend on their order.
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1 && presses.size() == 2; }));
    // The first value is the button's id, the second is 1 for going down and 0 for coming up.
    EXPECT_EQ(presses, (std::vector<std::pair<long, long>>{{88, 1}, {88, 0}}));
    EXPECT_EQ(player->files, std::vector<std::string>{"/tmp/lumvue-click.wav"});
    SetSoundPlayer(nullptr);
    frame->Destroy();
    PumpUntil([] { return wxTopLevelWindows.IsEmpty(); });
}

TEST(ButtonInput, ClicksToggleCheckBoxesAndOpenLinks) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "links");
    // Sends the click event straight to the button. This skips the mouse and the window system, so
    // the frame need not be shown.
    const auto click = [](CButtonST* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    };
    auto* check = new CButtonST;
    check->Create(frame, wxID_ANY, "Check", wxPoint(0, 0), wxSize(80, 24), BS_CHECKBOX);
    click(check);
    EXPECT_EQ(check->GetCheck(), 1);
    click(check);
    EXPECT_EQ(check->GetCheck(), 0);

    std::vector<std::string> opened;
    // Replaces the launcher for the whole process, so no browser is started and the accepted
    // addresses can be compared. It is taken out again at the end because it refers to a local
    // list.
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* link = new CButtonST;
    link->Create(frame, wxID_ANY, "Link", wxPoint(0, 30), wxSize(80, 24));
    link->SetURL(L"https://example.org/a b");
    click(link);
    link->SetURL(L"javascript:alert(1)");  // refused by the opener
    click(link);
    // A null address removes the link, so the third click adds nothing: three clicks, one opened
    // address.
    link->SetURL(nullptr);
    click(link);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a b"});
    SetLinkLauncher(nullptr);
    frame->Destroy();
}

TEST(ButtonInput, PicturesTipsAndCursorsFromTheResources) {
    ResourceModule module;
    module.SetResource(ResourceModule::Kind::Bitmap, 900, Bitmap24(24, 20, [](int x, int y) {
                           return x < 2 ? 0xFF00FFu : 0x2080C0u;  // a magenta column, transparent
                       }));
    module.SetString(901, L"Tip text");
    CButtonST::SetResourceModule(&module);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pictures");
    auto* button = new CButtonST;
    button->Create(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(80, 40));
    // The colour given here matches the two magenta columns of the bitmap and makes them
    // transparent. The last argument asks for a grey idle picture derived from the same bitmap.
    EXPECT_EQ(button->SetBitmaps(900, RGB(255, 0, 255), BTNST_AUTO_GRAY), BTNST_OK);
    // Shrinks the button from 80 by 40 to the size of the picture, so that pixel positions in the
    // bitmap and in the button agree below.
    EXPECT_EQ(button->SizeToContent(), BTNST_OK);
    EXPECT_EQ(button->GetSize(), wxSize(24, 20));
    wxBitmap picture(24, 20, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        button->Render(dc, 0);
    }
    const wxImage image = picture.ConvertToImage();
    // The idle picture is the grey copy; the magenta column shows the background.
    const int grey = int(0.299 * 0x20 + 0.587 * 0x80 + 0.114 * 0xC0);
    // For the colour 0x2080C0 the weights give 9.57 + 75.14 + 21.89 = 106.59, cut to 106, in red
    // and blue alike.
    EXPECT_EQ(image.GetRed(10, 10), grey);
    EXPECT_EQ(image.GetBlue(10, 10), grey);
    // Magenta has full red, so 255 here would mean that the column was painted.
    EXPECT_NE(image.GetRed(0, 10), 255);
    EXPECT_EQ(button->SetTooltipText(901u), BTNST_OK);
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetTip(), "Tip text");
    button->ActivateTooltip(false);
    // Unlike the icon button, which keeps an empty tip, this one removes the tip object altogether
    // when it is switched off.
    EXPECT_EQ(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->SetCursor(4321), BTNST_INVALIDRESOURCE);
    EXPECT_EQ(button->SetSound(L"12", &module, true), BTNST_INVALIDRESOURCE);  // no such sound
    EXPECT_EQ(button->SetAlign(7), BTNST_INVALIDALIGN);
    CButtonST::SetResourceModule(nullptr);
    frame->Destroy();
}

TEST(ButtonInput, MenuWithToolBarIcons) {
    BCMenu::ResetProcessState();
    ResourceModule module;
    module.SetResource(ResourceModule::Kind::Menu, 610,
                       Template({{MF_POPUP | MF_END, 0, L"Menu"}, {0, 301, L"&Cut"}, {MF_END, 302, L"&Copy"}}));
    // The tool bar and its bitmap share the id 620. The bitmap is a strip with one 16-pixel image
    // per button: red for 301, blue for 302. A menu item gets the image of the button with the
    // same command.
    module.SetResource(ResourceModule::Kind::ToolBar, 620, ToolBar(16, 16, {301, 302}));
    module.SetResource(ResourceModule::Kind::Bitmap, 620, Bitmap24(32, 16, [](int x, int) {
                           return x < 16 ? 0xFF0000u : 0x0000FFu;
                       }));
    CButtonST::SetResourceModule(&module);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menu icons");
    auto* button = new CButtonST;
    button->Create(frame, wxID_ANY, "Menu", wxPoint(0, 0), wxSize(80, 24));
    EXPECT_EQ(button->SetMenu(610, frame, BCMenu::BCMENU_DRAWMODE_XP, 999), BTNST_INVALIDRESOURCE);
    EXPECT_FALSE(button->Menu().IsCreated());  // no tool bar: no menu either
    ASSERT_EQ(button->SetMenu(610, frame, BCMenu::BCMENU_DRAWMODE_XP, 620, 16, 16), BTNST_OK);
    // The loaded menu is only the outer level; the items are in its first popup.
    auto* popup = dynamic_cast<BCMenu*>(button->Menu().GetSubMenu(0));
    ASSERT_NE(popup, nullptr);
    const CMenuImageList* list = nullptr;
    int index = -1;
    ASSERT_TRUE(popup->ItemIcon(*popup->Record(1), &list, &index));
    // Record 1 is the second item, "Copy", so its icon has to be the blue half of the strip. The
    // source has no alpha, and the pixel comes back fully opaque.
    EXPECT_EQ((*list->Image(index))[8 * 16 + 8], 0xFF0000FFu);
    EXPECT_EQ(button->SetMenu(0, nullptr), BTNST_OK);  // removes it
    EXPECT_FALSE(button->Menu().IsCreated());
    // The module is a local variable, so the class-wide pointer to it must be cleared before the
    // test returns.
    CButtonST::SetResourceModule(nullptr);
    BCMenu::ResetProcessState();
    frame->Destroy();
}

}  // namespace
}  // namespace ButtonSTInputTest_cpp
