// A photo frame's options dialog and the program's about box, opened as the frame's and the tray's
// menus open them, over real frames on a composited screen of the test's own: what the dialog
// shows, the opacity preview on the screen, what OK, Cancel and Save as Default change, the folder
// picker, the start at log-on, the help, and the about box's version line, licence and credits.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "Controls/ProfileValues.h"
#include "ControlsUI/AboutBox.h"
#include "Foundation/RegistryKey.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/WindowHelpers.h"
#include "FramoriaApp/Settings.h"
#include "FramoriaApp/StartSteps.h"
#include "FramoriaAppUI/OptionsDlg.h"
#include "FramoriaAppUI/VitrelleApp.h"
#include "FramoriaWindowsUI/FrameWnd.h"
#include "FramoriaWindowsUI/HideWnd.h"
#include "ImageLib/DIBManager.h"
#include "PickerAnswer.h"
#include "ProgramTesting/ControlEvents.h"
#include "ProgramTesting/ProgramHarness.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

// A compositing manager owns the screen's compositor selection (Compositor.h, included last).
inline bool Composited();

namespace FrameOptionsDialogTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_controls::Click;
using testing_controls::Control;
using testing_controls::Slide;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


using testing_frame::Pump;
using testing_frame::PumpUntil;

// Asks for a modal dialog, not just a shown one, because callers end what they get with EndModal.
wxDialog* OpenDialog(int id) {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->GetId() == id && dialog->IsShown() && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Runs `open` (a menu command that runs a modal dialog); `drive` runs inside the dialog's loop
// once it shows and should end it (a failed check leaves it to be cancelled here).
void WhileOpen(int id, const std::function<void()>& open, const std::function<void(wxDialog&)>& drive) {
    bool driven = false;
    std::function<void()> look;
    // Queues itself again until the dialog is up. The dialog's own modal loop runs the queued
    // calls, which is how this code gets to work while open() is still blocked.
    look = [&] {
        wxDialog* dialog = OpenDialog(id);
        if (!dialog) return wxTheApp->CallAfter(look);
        driven = true;
        drive(*dialog);
        // EndModal only asks the loop to stop, so the dialog object is still there to be
        // questioned after drive has closed it.
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    };
    // Queued before open(), which does not return until the dialog has closed.
    wxTheApp->CallAfter(look);
    open();
    // Fails when open() came back without the dialog ever having been seen, so the checks inside
    // drive cannot be skipped unnoticed.
    EXPECT_TRUE(driven);
}

// The screen's pixel at `at` is within 8 of `colour` in each channel.
bool ScreenNear(wxPoint at, const std::array<int, 3>& colour) {
    // One pixel is captured afresh at each call, so a caller that waits for a change can poll
    // this.
    const wxImage pixel = CaptureScreenArea(wxRect(at, wxSize(1, 1)));
    if (!pixel.IsOk()) return false;
    const int got[] = {pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0)};
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - colour[size_t(c)]) > 8) return false;
    return true;
}

// The picture's colour at `percent` over the grey of an empty composited screen.
std::array<int, 3> Over(int percent, std::array<int, 3> colour) {
    // Blue at 95 % gives (48 * 95 + 128 * 5) / 100 = 52 for red, then 97 and 188; at 20 % it gives
    // 112, 121 and 140. The two are far enough apart for a tolerance of 8 to tell them from each
    // other.
    for (int& c : colour) c = (c * percent + 128 * (100 - percent)) / 100;
    return colour;
}
// The colour of picture "a" as SetUp makes it (#3060c0); the two have to change together.
constexpr std::array<int, 3> kBlue{0x30, 0x60, 0xc0};

// Gives each test a compositing manager, two folders of plain pictures and the program's objects.
// A test stores its settings first, then calls StartFrames, then opens dialogs through WhileOpen
// or Options.
class FrameOptionsDialog : public testing_program::ProgramHarness {
protected:
    FrameOptionsDialog() : ProgramHarness("", "framoria-options") {}

    // The compositing manager must be up, and the toolkit must have noticed it, before a frame is
    // made.
    void SetUp() override {
        ProgramHarness::SetUp();
        Start({}, root_ / "xcompmgr.log", {}, "/usr/bin/xcompmgr");
        ASSERT_TRUE(testing_program::WaitUntil(Composited, 10s)) << ReadFile(root_ / "xcompmgr.log");
        // The frames are translucent only when the toolkit has seen the compositor arrive.
        ASSERT_TRUE(PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()); }));
        // Parks the pointer at a fixed spot, so that each test starts with it in the same place.
        Output("xdotool mousemove 5 1000");
        // "a" is the picture StartFrames waits for in each frame, and the one the colour checks
        // expect.
        MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}});
        fs::create_directories(root_ / "other");
        // Lies beside the pictures folder, not under it, so that a frame shows it only once its
        // folder has been changed, even with subfolders included.
        MakePicture(root_ / "other/z.jpg", "#20a040");
        SetApplicationProfileKey(framoria::kProfileKey);
        InitDIBManager();
    }
    // The handlers go first because tests install ones that refer to their local variables. The
    // frames' owner goes before the application, with a short pump between them for deletions the
    // toolkit has put off, and the picture manager follows when neither is left.
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        SetLinkLauncher(nullptr);
        hide_.reset();
        Pump(20ms);
        app_.reset();
        ShutdownDIBManager();
        registry::SetMachineHiveWritable(false);
        ProgramHarness::TearDown();
    }
    // Writes straight to the registry, so it belongs before StartFrames, which loads the settings.
    // A failed assertion here leaves this helper, not the test that called it.
    static void SetValue(const wchar_t* section, const wchar_t* name, DWORD number) {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\" + section).c_str()),
                  ERROR_SUCCESS);
        key.SetDWORD(name, number);
    }
    static void SetInstallDir(const fs::path& folder) {
        // The machine hive is opened for writing just for this value; TearDown closes it to writes
        // again.
        registry::SetMachineHiveWritable(true);
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, framoria::kApplicationKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"InstallDir", win::Utf8ToWide(folder.string()).c_str()), ERROR_SUCCESS);
    }
    // The program's start over the built program's folder, up to its frames showing their first
    // picture.
    void StartFrames(int count) {
        // One frame is what the program starts with when no count is stored, so only a larger
        // count is written. The check of GetFrameCount below confirms both cases.
        if (count > 1) SetValue(L"Settings", L"FrameWndCount", DWORD(count));
        app_ = std::make_unique<CVitrelleApp>(std::vector<std::wstring>{}, fs::path(LUMVUE_FRAMORIA), 0, nullptr);
        ASSERT_TRUE(app_->LoadLanguage());
        app_->EnumMonitors();
        app_->ReadScreenSize();
        ASSERT_TRUE(app_->InitPlugIns());
        ASSERT_TRUE(app_->LoadThemes());
        app_->LoadSettings();
        hide_ = std::make_unique<CHideWnd>();
        ASSERT_TRUE(hide_->Start());
        ASSERT_EQ(hide_->GetFrameCount(), count);
        // Waits for the first picture in each frame, so that a test's colour checks do not meet an
        // empty one.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(PumpUntil([&] { return Frame(i)->ShownFile() == win::Utf8ToWide((root_ / "pictures/a.jpg").string()); }));
    }
    CTFrameWnd* Frame(int index) const { return hide_->GetFrame(index); }
    // The frame's picture area's centre on the screen.
    static wxPoint Centre(CTFrameWnd* frame) {
        // In screen coordinates, as ScreenNear and xdotool take them.
        const wxRect r = frame->GetHwnd()->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // SendMessage calls the handler directly and the dialog is modal, so this returns after the
    // dialog has closed, and the lines behind a call can check what it left.
    void Options(CTFrameWnd* frame, const std::function<void(wxDialog&)>& drive) {
        WhileOpen(kOptionsDialogId, [&] { frame->SendMessage(WM_COMMAND, kCmdOptions, 0); }, drive);
    }
    // The X11 id in decimal, the form in which xdotool takes a window.
    std::string Window(wxWindow* window) { return std::to_string(TWnd::WindowNumber(window)); }
    // The names of the values of the profile's "Settings", as sqlite3 reads the hive.
    std::string StoredSettingNames() {
        // The hives are closed first, so that another process reads the file with the program's
        // writes in it.
        registry::CloseHives();
        return Output("sqlite3 '" + (root_ / "reg/user.db").string() +
                      "' \"select v.name from vals v join keys k on v.key = k.id where k.name = 'Settings' order by v.name\"");
    }

    // Declared before hide_, so that it is destroyed after it even if TearDown has not reset them.
    std::unique_ptr<CVitrelleApp> app_;
    std::unique_ptr<CHideWnd> hide_;
};

// This test stores no settings itself, so the numbers below are what a frame starts with. It also
// compares the dialog's look with a reference picture.
TEST_F(FrameOptionsDialog, ShowsTheFramesValuesAndOneFrameGreysTheBoxesForAllFrames) {
    StartFrames(1);
    CTFrameWnd* frame = Frame(0);
    Options(frame, [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Photo Frame Options");
        EXPECT_FALSE(frame->GetHwnd()->IsEnabled()) << "the frame waits while its dialog is open";
        EXPECT_TRUE(frame->IsShowPaused());
        // With a single frame there is no other to pass the values to.
        EXPECT_FALSE(Control<wxCheckBox>(&dialog, kOptTimingToAll)->IsEnabled());
        EXPECT_FALSE(Control<wxCheckBox>(&dialog, kOptLookToAll)->IsEnabled());
        EXPECT_EQ(Control<wxSlider>(&dialog, kOptDuration)->GetValue(), 10);
        EXPECT_EQ(Control<wxStaticText>(&dialog, kOptDurationText)->GetLabel(), "10 seconds");
        EXPECT_EQ(Control<wxSlider>(&dialog, kOptOpacity)->GetValue(), 95);
        EXPECT_EQ(Control<wxStaticText>(&dialog, kOptOpacityText)->GetLabel(), "95%");
        EXPECT_EQ(Control<wxTextCtrl>(&dialog, kOptFolder)->GetValue(), (root_ / "pictures").string());
        EXPECT_TRUE(Control<wxCheckBox>(&dialog, kOptSubfolders)->GetValue());
        // The themes in the list's order, unsorted, the frame's own chosen.
        auto* themes = Control<wxChoice>(&dialog, kOptTheme);
        ASSERT_EQ(themes->GetCount(), 3u);
        EXPECT_EQ(themes->GetString(0), "Ebony");
        EXPECT_EQ(themes->GetString(1), "Paper");
        EXPECT_EQ(themes->GetString(2), "Silver");
        EXPECT_EQ(themes->GetStringSelection(), "Ebony");
        EXPECT_EQ(Control<wxChoice>(&dialog, kOptSize)->GetSelection(), 1);
        EXPECT_EQ(Control<wxChoice>(&dialog, kOptTransition)->GetStringSelection(), "None");
        EXPECT_EQ(Control<wxChoice>(&dialog, kOptOrder)->GetStringSelection(), "In order");
        EXPECT_FALSE(Control<wxCheckBox>(&dialog, kOptStartup)->GetValue());
        // The durations' texts as the slider moves.
        const std::pair<int, const char*> labels[] = {{1, "1 second"}, {2, "2 seconds"}, {60, "1 minute"}, {61, "2 minutes"}};
        // Positions up to 60 are seconds; from 60 on, position p stands for p - 59 minutes, so 60
        // reads "1 minute" and 61 reads "2 minutes".
        for (const auto& [position, text] : labels) {
            Slide(&dialog, kOptDuration, position);
            EXPECT_EQ(Control<wxStaticText>(&dialog, kOptDurationText)->GetLabel(), text);
        }
        // Back to the starting value, since the slider and its text are in the picture compared
        // below.
        Slide(&dialog, kOptDuration, 10);
        // Its look, light and dark.
        dialog.Move(40, 40);
        ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
        Pump(300ms);
        const std::string window = Window(&dialog);
        // The test's own folder varies from run to run: a person's stands in the shot.
        Control<wxTextCtrl>(&dialog, kOptFolder)->ChangeValue("/home/ann/Pictures");
        // The boxes for all frames are greyed with one frame, as greyed text is meant to be.
        std::vector<wxRect> faint;
        for (int id : {kOptTimingToAll, kOptLookToAll}) {
            wxRect r = dialog.FindWindow(id)->GetScreenRect();
            // From screen to client coordinates, because the picture compared is the dialog's and
            // not the screen's.
            r.SetPosition(dialog.ScreenToClient(r.GetPosition()));
            faint.push_back(r);
        }
        Pump(200ms);
        EXPECT_LT(WaitForLook(window, FRAMORIA_REFERENCES + "/framoria-options.png", 400, faint), 400);
        ShotForReader(window, "framoria-options-light.png");
        ::setenv("GTK_THEME", "Adwaita:dark", 1);
        // GTK reads GTK_THEME when it loads a theme. Setting the theme's name makes the running
        // toolkit load it again, now with the variable's new value.
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        Pump(500ms);
        dialog.Refresh();
        Pump(300ms);
        ShotForReader(window, "framoria-options-dark.png");
        ::setenv("GTK_THEME", "Adwaita", 1);
        // The theme belongs to the whole process, so the light one is put back before the dialog
        // goes on.
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        Click(&dialog, wxID_OK);
        // Already false inside the dialog's loop, which also keeps WhileOpen from cancelling what
        // OK has ended.
        EXPECT_FALSE(dialog.IsModal());
    });
    // Checked after the loop has ended: the frame takes input again, its show runs and no dialog
    // is on record.
    EXPECT_TRUE(frame->GetHwnd()->IsEnabled());
    EXPECT_FALSE(frame->IsShowPaused()) << "it plays again as it did";
    EXPECT_EQ(hide_->GetOpenDialogKind(), kNoDialog);
}

// Follows the opacity on the screen itself, from 95 to 20 and back, because the frame's stored
// value cannot show a preview.
TEST_F(FrameOptionsDialog, TheOpacityPreviewShowsAtOnceAndCancelBringsBackTheFramesOwn) {
    StartFrames(1);
    CTFrameWnd* frame = Frame(0);
    // Kept to tell whether the dialog, which has to find room beside the frame, pushed the frame
    // away.
    const wxPoint place = frame->GetHwnd()->GetPosition();
    ASSERT_TRUE(PumpUntil([&] { return ScreenNear(Centre(frame), Over(95, kBlue)); })) << "the frame at 95 %";
    Options(frame, [&](wxDialog& dialog) {
        EXPECT_EQ(hide_->GetOpenDialogKind(), kOptionsDialog);
        // Opened over the whole frame, the dialog stands beside it, and the frame where it stood.
        EXPECT_EQ(frame->GetHwnd()->GetPosition(), place);
        EXPECT_FALSE(dialog.GetScreenRect().Intersects(frame->GetHwnd()->GetScreenRect()));
        // Slide stands in for the user's drag; the text and the screen are checked before any
        // button is pressed.
        Slide(&dialog, kOptOpacity, 20);
        EXPECT_EQ(Control<wxStaticText>(&dialog, kOptOpacityText)->GetLabel(), "20%");
        EXPECT_TRUE(PumpUntil([&] { return ScreenNear(Centre(frame), Over(20, kBlue)); })) << "the preview at 20 %";
        ShotForReader("root", "framoria-options-preview.png");
        Click(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(frame->GetHwnd()->GetPosition(), place) << "back where it stood";
    EXPECT_EQ(frame->GetOpacity(), 95);
    // The stored value is right at once, but the screen follows with a later repaint, hence the
    // wait.
    EXPECT_TRUE(PumpUntil([&] { return ScreenNear(Centre(frame), Over(95, kBlue)); })) << "Cancel drops the preview";
}

TEST_F(FrameOptionsDialog, WhileOneFramesDialogIsOpenTheOtherFrameShowsNoMenu) {
    StartFrames(2);
    CTFrameWnd* other = Frame(1);
    // A menu that opens is recorded and closed again, so that a wrong one cannot hold the test.
    int menusOpened = 0;
    // Added beside the frame's own handlers; skipping the event lets those run as well.
    other->GetHwnd()->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        e.Skip();
        if (!e.GetMenu()) return;
        ++menusOpened;
        // Put off until the menu's own loop runs, since at this moment the menu is only about to
        // open. The key goes through the X server, as a user's would.
        wxTheApp->CallAfter([] { Output("xdotool key Escape"); });
    });
    Options(Frame(0), [&](wxDialog& dialog) {
        // Tries both ways in: a real click through the X server, and the message sent straight to
        // the frame. The second gets past the toolkit's blocking of input behind a modal dialog,
        // so the frame itself has to refuse.
        Output("xdotool mousemove " + std::to_string(Centre(other).x) + " " + std::to_string(Centre(other).y) + " click 3");
        other->SendMessage(WM_RBUTTONUP, 0, 0);
        // Gives a wrongly opened menu time to show up and be counted.
        Pump(300ms);
        EXPECT_EQ(menusOpened, 0) << "the other frame's menu waits for the dialog";
        Click(&dialog, wxID_CANCEL);
    });
    // Once the dialog is gone the same click shows the menu.
    other->SendMessage(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(menusOpened, 1);
}

// Takes the keyboard away from the dialog first, since a dialog that is still active would pass
// without having been brought forward.
TEST_F(FrameOptionsDialog, ALaterStartBringsTheOpenDialogForward) {
    StartFrames(1);
    Options(Frame(0), [&](wxDialog& dialog) {
        ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
        // The user went on in another window, which took the keyboard.
        auto* elsewhere = new wxFrame(nullptr, wxID_ANY, "elsewhere", dialog.GetPosition(), wxSize(200, 100));
        elsewhere->Show();
        ASSERT_TRUE(PumpUntil([&] { return elsewhere->IsShownOnScreen(); }));
        Output("xdotool windowfocus --sync " + Window(elsewhere));
        // The focus change reaches the toolkit as an event, so the test waits for it before it
        // sends the command.
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsActive(); }));
        // What the channel hands over for a later start: the dialog comes forward with the keyboard
        // (on a desktop that keeps it back, it asks for the user's attention instead).
        hide_->SendMessage(WM_FRAMECOMMAND, kCodeSecondStart, 0);
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsActive(); }, 20s)) << "the dialog came forward";
        // Destroyed while the dialog is still open, so that no stray top-level window stays behind
        // for later tests.
        elsewhere->Destroy();
        Click(&dialog, wxID_CANCEL);
    });
}

// Uses two frames with one box ticked at a time, so that each group of values is seen both to
// spread and to stay.
TEST_F(FrameOptionsDialog, OkGivesTheFolderToItsFrameAndTheRestAsTheBoxesSay) {
    // Stored before the start, so that both frames begin with 90 seconds.
    SetValue(L"Settings", L"SlideDuration", 90);
    StartFrames(2);
    CTFrameWnd* first = Frame(0);
    CTFrameWnd* second = Frame(1);
    Options(second, [&](wxDialog& dialog) {
        EXPECT_TRUE(Control<wxCheckBox>(&dialog, kOptTimingToAll)->IsEnabled());
        EXPECT_TRUE(Control<wxCheckBox>(&dialog, kOptLookToAll)->IsEnabled());
        // 90 seconds has no place on the slider: it opens at one minute.
        EXPECT_EQ(Control<wxSlider>(&dialog, kOptDuration)->GetValue(), 60);
        EXPECT_EQ(Control<wxStaticText>(&dialog, kOptDurationText)->GetLabel(), "1 minute");
        Control<wxTextCtrl>(&dialog, kOptFolder)->SetValue((root_ / "other").string());
        // wxChoice sends no event for SetSelection, so this value counts because OK reads the
        // control.
        Control<wxChoice>(&dialog, kOptTransition)->SetSelection(2);
        Slide(&dialog, kOptOpacity, 50);
        // Entry 2 is "Silver" in the list's order: Ebony, Paper, Silver.
        Control<wxChoice>(&dialog, kOptTheme)->SetSelection(2);
        // Only the look box is ticked: opacity and theme go to both frames, while duration and
        // transition stay with the second.
        Control<wxCheckBox>(&dialog, kOptLookToAll)->SetValue(true);
        Click(&dialog, wxID_OK);
    });
    // The folder and the timing to this frame only; the look to both.
    EXPECT_EQ(second->GetPictureFolder(), win::Utf8ToWide((root_ / "other").string()));
    EXPECT_EQ(first->GetPictureFolder(), win::Utf8ToWide((root_ / "pictures").string()));
    EXPECT_EQ(second->GetSlideDuration(), 60) << "OK keeps what the slider shows";
    // The first frame still has the 90 seconds it was started with, although the slider could not
    // show them.
    EXPECT_EQ(first->GetSlideDuration(), 90);
    EXPECT_EQ(second->GetTransitionIndex(), 2);
    EXPECT_EQ(first->GetTransitionIndex(), 0);
    for (CTFrameWnd* frame : {first, second}) {
        EXPECT_EQ(frame->GetOpacity(), 50);
        EXPECT_EQ(frame->GetThemeName(), L"Silver");
    }
    EXPECT_TRUE(PumpUntil([&] { return second->ShownFile() == win::Utf8ToWide((root_ / "other/z.jpg").string()); }));
    // Blue at 50 % over the grey is (88, 112, 160).
    EXPECT_TRUE(PumpUntil([&] { return ScreenNear(Centre(first), Over(50, kBlue)); })) << "the other frame shows its new look";

    // The timing box gives the duration to every frame.
    Options(first, [&](wxDialog& dialog) {
        // Position 61 is 61 - 59 = 2 minutes, which the frames keep as 120 seconds.
        Slide(&dialog, kOptDuration, 61);
        Control<wxCheckBox>(&dialog, kOptTimingToAll)->SetValue(true);
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(first->GetSlideDuration(), 120);
    EXPECT_EQ(second->GetSlideDuration(), 120);
    // The folder has no box of its own for all frames, so each frame keeps the one it had.
    EXPECT_EQ(first->GetPictureFolder(), win::Utf8ToWide((root_ / "pictures").string()));
}

TEST_F(FrameOptionsDialog, UntickingTheStartAtLogOnAndOkRemovesTheAutostartEntry) {
    SetValue(L"Settings", L"Startup", 1);
    // Makes the entry through the program's own function, so that the test removes what the
    // program would have written.
    ASSERT_TRUE(framoria::SetRunAtLogon(1, LUMVUE_FRAMORIA));
    const fs::path entry = root_ / "config/autostart/framoria.desktop";
    // Without this check the missing entry at the end would prove nothing.
    ASSERT_TRUE(fs::exists(entry));
    StartFrames(1);
    Options(Frame(0), [&](wxDialog& dialog) {
        auto* startup = Control<wxCheckBox>(&dialog, kOptStartup);
        EXPECT_TRUE(startup->GetValue()) << "from \"Startup\" while the frame has no \"SystemLoad\"";
        startup->SetValue(false);
        Click(&dialog, wxID_OK);
    });
    EXPECT_FALSE(fs::exists(entry));
    // The default of -1 tells a stored 0 from a value that is not there.
    EXPECT_EQ(GetProfileInt(framoria::kSettingsSection, L"Startup", -1), 0);
    EXPECT_EQ(app_->GetSettings().startup, 0);
}

// Each answer lives in a block of its own, so that it serves one opening of the picker and is gone
// before the next.
TEST_F(FrameOptionsDialog, ThePickerKeepsTheRootAndACancelLeavesTheFolder) {
    StartFrames(1);
    Options(Frame(0), [&](wxDialog& dialog) {
        auto* folder = Control<wxTextCtrl>(&dialog, kOptFolder);
        {
            options_testing::PickerAnswer answer((root_ / "other").string());
            Click(&dialog, kOptBrowse);
            // Shows that the picker did open, and that the text was not changed some other way.
            EXPECT_TRUE(answer.seen);
        }
        EXPECT_EQ(folder->GetValue(), (root_ / "other").string()) << "no trailing separator";
        {
            options_testing::PickerAnswer answer("/");
            Click(&dialog, kOptBrowse);
        }
        EXPECT_EQ(folder->GetValue(), "/") << "the root stays choosable";
        {
            options_testing::PickerAnswer cancel("");
            Click(&dialog, kOptBrowse);
            // After a cancel the text is the same as if no picker had opened, so this check is
            // what gives the next one its meaning.
            EXPECT_TRUE(cancel.seen);
        }
        EXPECT_EQ(folder->GetValue(), "/");
        Click(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(Frame(0)->GetPictureFolder(), win::Utf8ToWide((root_ / "pictures").string())) << "Cancel changes nothing";
}

TEST_F(FrameOptionsDialog, SaveAsDefaultWritesTheTenValuesAndChangesNoFrame) {
    StartFrames(1);
    CTFrameWnd* frame = Frame(0);
    std::vector<std::wstring> asked;
    // The question is recorded before it is answered, so the size is 1 at the first one, which
    // gets No; later ones get Yes.
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT) {
        asked.push_back(caption + L": " + text);
        return asked.size() == 1 ? IDNO : IDYES;
    });
    Options(frame, [&](wxDialog& dialog) {
        Slide(&dialog, kOptOpacity, 40);
        // Position 62 is 62 - 59 = 3 minutes, stored below as 180 seconds.
        Slide(&dialog, kOptDuration, 62);
        Control<wxChoice>(&dialog, kOptSize)->SetSelection(2);
        Control<wxChoice>(&dialog, kOptTheme)->SetSelection(1);
        Control<wxCheckBox>(&dialog, kOptOnTop)->SetValue(true);
        Click(&dialog, kOptSaveDefault);  // answered No: nothing is written
        // Read from the hive's file and not through the program, so a value that is only held in
        // memory would not count.
        EXPECT_EQ(StoredSettingNames().find("FrameOpacity"), std::string::npos);
        Click(&dialog, kOptSaveDefault);
        EXPECT_TRUE(dialog.IsModal()) << "the dialog stays";
        Click(&dialog, wxID_CANCEL);
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], L"Lumvue Promavo: Use these options for every new photo frame?");
    // sqlite3 prints one name on each line, which is how they are split here.
    std::istringstream names(StoredSettingNames());
    std::set<std::string> stored;
    for (std::string name; std::getline(names, name);) stored.insert(name);
    // The names exactly as they are stored, "AlwayOnTop" included; a corrected spelling would not
    // be found.
    for (const char* name : {"ImageFolder", "IncludeSub", "FrameOpacity", "SlideDuration", "Sequence", "Transition",
                             "FrameStyle", "FrameSize", "AlwayOnTop", "StyleName"})
        EXPECT_TRUE(stored.count(name)) << name;
    // The defaults passed here differ from the expected values, so a missing value cannot pass for
    // a stored one.
    EXPECT_EQ(GetProfileInt(framoria::kSettingsSection, L"FrameOpacity", 0), 40);
    EXPECT_EQ(GetProfileInt(framoria::kSettingsSection, L"SlideDuration", 0), 180);
    EXPECT_EQ(GetProfileInt(framoria::kSettingsSection, L"AlwayOnTop", 0), 1);
    EXPECT_EQ(GetProfileString(framoria::kSettingsSection, L"StyleName", L""), L"Paper");
    EXPECT_EQ(app_->GetSettings().frameOpacity, 40) << "the program-wide value too";
    EXPECT_EQ(app_->GetSettings().frameSize, 2);
    // The dialog was cancelled after the save, so the frame keeps its own 95 and 10 while the
    // defaults say 40 and 180.
    EXPECT_EQ(frame->GetOpacity(), 95) << "no frame changes";
    EXPECT_EQ(frame->GetSlideDuration(), 10);
}

TEST_F(FrameOptionsDialog, HelpOpensThePhotoFramePage) {
    StartFrames(1);
    Options(Frame(0), [&](wxDialog& dialog) {
        // Over a modal dialog the help window is modal too: it is looked for from inside its loop.
        wxString shown;
        // Works like the search in WhileOpen: it queues itself again until the help window is
        // found, then notes its title and closes it, which lets the blocked click return.
        std::function<void()> look;
        look = [&] {
            for (wxWindow* top : wxTopLevelWindows)
                if (top != &dialog && top->IsShown() && top->GetLabel().Contains("Photo frame options")) {
                    // Read before Close, after which the window may no longer be asked.
                    shown = top->GetLabel();
                    top->Close(true);
                    return;
                }
            wxTheApp->CallAfter(look);
        };
        wxTheApp->CallAfter(look);
        Click(&dialog, kOptHelp);
        EXPECT_TRUE(PumpUntil([&] { return !shown.empty(); })) << "the help window shows the page";
        // A control's context help opens the same page at its topic.
        shown.clear();
        wxTheApp->CallAfter(look);
        wxWindow* subfolders = dialog.FindWindow(kOptSubfolders);
        // Built by hand and handed to the control's handler, as if the user had asked for help on
        // this check box.
        wxHelpEvent help(wxEVT_HELP, kOptSubfolders);
        help.SetEventObject(subfolders);
        subfolders->GetEventHandler()->ProcessEvent(help);
        EXPECT_TRUE(PumpUntil([&] { return !shown.empty(); })) << "the control's topic";
        EXPECT_EQ(FrameOptionsHelpTopic(kOptSubfolders), 11983u);
        EXPECT_EQ(FrameOptionsHelpTopic(kOptDurationText), 0u);
        Click(&dialog, wxID_CANCEL);
    });
}

TEST_F(FrameOptionsDialog, AboutShowsTheVersionOnlyWithTheMainProgramOpensTheLicenceAndTheCredits) {
    // Two install folders that differ only in whether LumvuePro3 is there, the thing the version
    // line depends on.
    fs::create_directories(root_ / "with");
    std::ofstream(root_ / "with/LumvuePro3") << "";
    fs::create_directories(root_ / "without");
    SetInstallDir(root_ / "with");
    StartFrames(1);
    std::vector<std::string> opened;
    // Records the address instead of opening it, and reports success to the program.
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // From the frame's menu, with LumvuePro3 beside the fast viewer.
    WhileOpen(IDD_ABOUTBOX, [&] { Frame(0)->SendMessage(WM_COMMAND, kCmdAbout, 0); }, [&](wxDialog& box) {
        EXPECT_EQ(hide_->GetOpenDialogKind(), kAboutDialog);
        EXPECT_EQ(box.GetParent(), Frame(0)->GetHwnd());
        EXPECT_TRUE(box.FindWindow(IDC_ABOUT_VERSION)->IsShown());
        EXPECT_EQ(box.FindWindow(IDC_ABOUT_PRODUCT)->GetLabel(), "Framoria");
        EXPECT_EQ(box.FindWindow(IDC_ABOUT_EXTRA)->GetLabel(),
                  "Framoria shows the pictures of a folder in frames on your desktop. It belongs to Lumvue Pro.");
        EXPECT_EQ(box.FindWindow(IDC_ABOUT_YEAR)->GetLabel(), wxString::FromUTF8("Copyright \u00a9 2008 Vyk Systems"));
        Click(&box, IDC_ABOUT_WEB);
        // A double click on a text, then the word: the credits.
        bool credits = false;
        std::function<void()> close;
        close = [&] {
            // A second search within the first: the credits are a modal dialog over the about box
            // and must be ended from their own loop.
            wxDialog* window = OpenDialog(IDD_CREDITS);
            if (!window) return wxTheApp->CallAfter(close);
            credits = true;
            window->EndModal(0);
        };
        // Queued before the keys, because the letter that completes the word may not return until
        // the credits are closed.
        wxTheApp->CallAfter(close);
        // The double click has to come before the word, and it goes to a text inside the box, not
        // to the box.
        wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
        box.FindWindow(IDC_ABOUT_PRODUCT)->GetEventHandler()->ProcessEvent(dclick);
        for (wchar_t c : std::wstring(L"lumi")) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            // An event made by hand carries no key, so both the key code and the character are
            // filled in.
            key.m_keyCode = int(c);
            key.m_uniChar = c;
            key.SetEventObject(&box);
            box.GetEventHandler()->ProcessEvent(key);
        }
        EXPECT_TRUE(credits);
        ShotForReader(Window(&box), "framoria-about.png");
        box.EndModal(0);
    });
    ASSERT_EQ(opened.size(), 1u);
    // The licence is expected beside the program's own file, whatever install folder has been
    // stored.
    EXPECT_EQ(opened[0], "file://" + (fs::path(LUMVUE_FRAMORIA).parent_path() / "LicenseAgreement.rtf").string());
    EXPECT_EQ(hide_->GetOpenDialogKind(), kNoDialog);
    // The frames' menus are allowed again once the box is gone.
    EXPECT_EQ(Frame(0)->GetMenuAllowed(), 1);

    // From the tray, without it.
    SetInstallDir(root_ / "without");
    // The tray's command goes to the hidden window, which opens the same box without a frame's
    // menu.
    WhileOpen(IDD_ABOUTBOX, [&] { hide_->SendMessage(WM_COMMAND, kTrayAbout, 0); }, [&](wxDialog& box) {
        EXPECT_TRUE(hide_->IsDialogOpen());
        EXPECT_EQ(Frame(0)->GetMenuAllowed(), 0) << "the frames' menus wait for the box";
        EXPECT_FALSE(box.FindWindow(IDC_ABOUT_VERSION)->IsShown()) << "no main program, no version";
        EXPECT_TRUE(box.FindWindow(IDC_ABOUT_WEB)->IsShown());
        ::setenv("GTK_THEME", "Adwaita:dark", 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        Pump(300ms);
        ShotForReader(Window(&box), "framoria-about-dark.png");
        box.EndModal(0);
    });
    EXPECT_FALSE(hide_->IsDialogOpen());
}

}  // namespace

// Last: Xlib's macros would clash with the names above.

}  // namespace
}  // namespace FrameOptionsDialogTest_cpp

#include "Compositor.h"
