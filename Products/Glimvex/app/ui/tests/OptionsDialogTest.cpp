// The options dialog as the viewer runs it: modal over an owner, driven from inside its loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colourdata.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "ControlsUI/choosers/ColorDialogRunner.h"
#include "Foundation/NumberFormat.h"
#include "FoundationUI/SystemUI.h"
#include "GlimvexAppUI/ViewerOptionsDialog.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/Win.h"
#include "LooksRight.h"
#include "ProgramTesting/ControlEvents.h"

namespace OptionsDialogTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex;
using namespace std::chrono_literals;
using testing_controls::Click;
using testing_controls::Control;
using testing_controls::Toggle;

namespace {

// A global, since the probe is a plain function without access to the fixture. A test that changes
// it has to put 24 back for the next one.
int g_depth = 24;
int Depth() { return g_depth; }

// The messages the owner hears.
struct RecordingOwner : CWin {
    std::vector<UINT> seen;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Messages below WM_USER are the system's own and would only fill the list; the notice of
        // changed options lies above it.
        if (message >= WM_USER) seen.push_back(message);
        return CWin::WndProc(message, wParam, lParam);
    }
    int Count(UINT message) const { return int(std::count(seen.begin(), seen.end(), message)); }
};

// Runs queued calls and window events for the given time, however early they are done. The short
// sleep keeps the loop from using a whole processor.
void Pump(std::chrono::milliseconds time = 50ms) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        // With true, a call made while a yield is already under way returns quietly instead of
        // being reported as an error.
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(2ms);
    }
}

// Searches the top-level windows, because the dialog is created inside ShowOptionsDialog and its
// caller gets no pointer. Returns null as long as it isn't shown, which Run uses to try again.
ViewerOptionsDialog* OpenDialog() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<ViewerOptionsDialog*>(top); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

void Type(wxWindow* dialog, const wxString& text) {
    // As typed: the control's change event runs.
    Control<wxTextCtrl>(dialog, kGammaText)->SetValue(text);
}

// The fixture sets the hooks the dialog depends on (colour depth, locale) and gives it an owner
// that counts the messages it receives. Tests change settings_, drive the dialog through Run and
// then check settings_ and the owner.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        SetScreenColorDepthProbe(Depth);
        // A fixed decimal separator makes the gamma texts the same on every machine.
        UserLocale locale;
        locale.decimalSeparator = L".";
        SetUserLocale(locale);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                    0, nullptr));
    }
    void TearDown() override {
        SetScreenColorDepthProbe(nullptr);
        // These hooks are process-wide, and the colour runner of a test holds references to that
        // test's local variables, so it must not outlast the test.
        SetColorDialogRunner(nullptr);
        SetUserLocale(UserLocale{});
        Pump(10ms);
    }
    // Runs the dialog modally; `drive` runs inside its loop with the open dialog and must end it.
    void Run(const std::function<void(ViewerOptionsDialog&)>& drive) {
        // ShowOptionsDialog blocks until the dialog ends, so the driving code has to be queued
        // beforehand. `look` runs inside the modal loop, queues itself again while no dialog is
        // found, and then drives it once. It refers to the locals of Run, which stay alive as the
        // modal call hasn't returned yet.
        bool driven = false;
        std::function<void()> look;
        look = [&] {
            if (ViewerOptionsDialog* dialog = OpenDialog()) {
                driven = true;
                drive(*dialog);
                if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);  // a failed check leaves it open
            } else {
                wxTheApp->CallAfter(look);
            }
        };
        wxTheApp->CallAfter(look);
        // The result is 1 whether the dialog was accepted or cancelled, so it tells nothing about
        // the user's choice.
        EXPECT_EQ(settings_.ShowOptionsDialog(owner_.GetHwnd(), true), 1);
        // Without this a dialog that never opened would pass, since the checks inside `drive`
        // would not have run.
        EXPECT_TRUE(driven);
        // Lets messages queued for the owner arrive before the test counts them.
        Pump();
    }

    // Declared before the owner window, so the application object outlives it.
    CApp app_;
    RecordingOwner owner_;
    ViewerSettings settings_;
};

TEST_F(OptionsDialog, DitherListsByDepth) {
    struct Case {
        int depth;
        unsigned entries, altEntries;
        int selected, altSelected;  // -1: disabled
        int choose, altChoose;      // picked before OK
    };
    // At 8 bits the positions are translated. In the first list the mode is the position plus 1:
    // mode 2 shows position 1, and picking position 2 stores 3. The second list runs backwards:
    // mode 3 shows position 0, and picking position 1 stores 2. At 16 bits mode and position are
    // equal, and at 24 bits both lists are empty and disabled.
    const Case cases[] = {
        {8, 3, 2, 1, 0, 2, 1},   // DitherMode8 2 -> entry 2; AltDitherMode8 3 -> entry 1
        {16, 2, 2, 1, 1, 0, 0},  // by index
        {24, 0, 0, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        g_depth = c.depth;
        // Set afresh in each round, as the round before has stored its own choices in the same
        // settings.
        settings_.DitherMode8 = 2;
        settings_.AltDitherMode8 = 3;
        settings_.DitherMode16 = 1;
        settings_.AltDitherMode16 = 1;
        // Only the 16-bit round starts in full screen, so the other rounds show that the windowed
        // choices are enabled otherwise.
        settings_.FullScreen = c.depth == 16;
        Run([&](ViewerOptionsDialog& dialog) {
            auto* list = Control<wxChoice>(&dialog, kDitherList);
            auto* alt = Control<wxChoice>(&dialog, kAltDitherList);
            EXPECT_EQ(list->GetCount(), c.entries);
            EXPECT_EQ(alt->GetCount(), c.altEntries);
            EXPECT_EQ(list->IsEnabled(), c.selected >= 0);
            EXPECT_EQ(alt->IsEnabled(), c.selected >= 0);
            if (c.selected >= 0) {
                EXPECT_EQ(list->GetSelection(), c.selected);
                EXPECT_EQ(alt->GetSelection(), c.altSelected);
                list->SetSelection(c.choose);
                alt->SetSelection(c.altChoose);
            }
            if (c.depth == 8) {
                EXPECT_EQ(list->GetString(0), "Ordered dithering");
            }
            // Full screen leaves no say to the windowed choices.
            for (int id : {kWallpaper, kToolBars, kStatusBar})
                EXPECT_EQ(Control<wxCheckBox>(&dialog, id)->IsEnabled(), c.depth != 16) << id;
            // Clearing the box must give the three choices back at once, before OK is pressed.
            Toggle(&dialog, kFullScreen, false);
            for (int id : {kWallpaper, kToolBars, kStatusBar}) EXPECT_TRUE(Control<wxCheckBox>(&dialog, id)->IsEnabled());
            if (c.depth == 24) {
                // A look at it on the 24-bit screen: labels read well and lie inside.
                dialog.Raise();
                // Gives the raised dialog time to be drawn; the picture is taken from the screen
                // and would otherwise show what lay there before.
                Pump(200ms);
                const wxPoint at = dialog.GetScreenPosition();
                const wxSize size = dialog.GetSize();
                // The process id keeps test runs at the same time from overwriting each other's
                // picture.
                const fs::path shot = fs::temp_directory_path() / ("glimvex-options-" + std::to_string(::getpid()) + ".png");
                // The crop is written as width x height + x + y: a dialog of 400 by 300 at 50, 60
                // gives 400x300+50+60. The repage drops that offset, so the picture's origin is
                // the corner of the dialog.
                const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" +
                                            std::to_string(size.y) + "+" + std::to_string(at.x) + "+" +
                                            std::to_string(at.y) + " +repage " + shot.string();
                ASSERT_EQ(std::system(command.c_str()), 0);
                // Added only if missing, as one process may already have it; wxWidgets takes
                // ownership of the handler.
                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
                const wxImage image(shot.string(), wxBITMAP_TYPE_PNG);
                ASSERT_TRUE(image.IsOk());
                if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS"))
                    fs::copy_file(shot, fs::path(keep) / "glimvex-options-24.png", fs::copy_options::overwrite_existing);
                fs::remove(shot);
                EXPECT_TRUE(looks::LabelsAreReadable(&dialog, image, at));
                EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
            }
            Click(&dialog, wxID_OK);
            // OK ends the modal state within the click, so Run has nothing left to cancel.
            EXPECT_FALSE(dialog.IsModal());
        });
        if (c.depth == 8) {
            EXPECT_EQ(settings_.DitherMode8, 3);
            EXPECT_EQ(settings_.AltDitherMode8, 2);
        } else if (c.depth == 16) {
            EXPECT_EQ(settings_.DitherMode16, 0);
            EXPECT_EQ(settings_.AltDitherMode16, 0);
        } else {
            // With disabled lists OK must not write anything: reading their missing selection
            // would have overwritten the modes of the other depths.
            EXPECT_EQ(settings_.DitherMode8, 2);  // untouched
            EXPECT_EQ(settings_.AltDitherMode8, 3);
            EXPECT_EQ(settings_.DitherMode16, 1);
        }
    }
    g_depth = 24;
}

TEST_F(OptionsDialog, GammaIsCheckedAndKeepsTheDialogOpen) {
    // Set before the dialog opens and different from the fixture's point, so that both writing and
    // reading the number have to follow the locale.
    UserLocale comma;
    comma.decimalSeparator = L",";
    SetUserLocale(comma);
    settings_.GammaEnable = 0;
    settings_.GammaFactor = 1.2;
    Run([&](ViewerOptionsDialog& dialog) {
        auto* text = Control<wxTextCtrl>(&dialog, kGammaText);
        auto* upDown = Control<wxSpinButton>(&dialog, kGammaUpDown);
        EXPECT_EQ(text->GetValue(), "1,20");
        // The up-down counts hundredths, so 1.2 stands at 120 and is written with two decimals.
        EXPECT_EQ(upDown->GetValue(), 120);
        EXPECT_FALSE(text->IsEnabled());
        Toggle(&dialog, kGammaEnable, true);
        EXPECT_TRUE(text->IsEnabled());
        EXPECT_TRUE(upDown->IsEnabled());

        struct Case {
            // The text typed, then what the dialog must turn it into, the up-down's position for
            // that, and the error reported.
            const char* typed;
            const char* after;
            int position;
            UINT error;
        };
        const Case cases[] = {
            {"0,05", "0,10", 10, 40117},
            {"3,01", "3,00", 300, 40118},
            {",", "0,10", 10, 40117},  // a lone separator is 0
        };
        // A value out of range is moved to the nearer limit, 0.10 or 3.00, and OK is refused, so
        // the user sees the corrected number before it counts. 0,05 becomes 0,10 at position 10,
        // and 3,01 becomes 3,00 at 300.
        for (const Case& c : cases) {
            Type(&dialog, c.typed);
            Click(&dialog, wxID_OK);
            EXPECT_TRUE(dialog.IsModal()) << c.typed;
            EXPECT_EQ(text->GetValue(), c.after) << c.typed;
            EXPECT_EQ(upDown->GetValue(), c.position) << c.typed;
            EXPECT_EQ(dialog.LastError(), c.error) << c.typed;
        }
        // A text that is no number does not stay: the last good one comes back.
        Type(&dialog, "1,5");
        // The up-down follows while typing, but the text stays as typed and isn't filled up to
        // 1,50.
        EXPECT_EQ(upDown->GetValue(), 150);
        Type(&dialog, "1,5x");
        EXPECT_EQ(text->GetValue(), "1,5");
        // The up-down writes the text with the separator.
        wxSpinEvent spin(wxEVT_SPIN, kGammaUpDown);
        // The event is built by hand and handled within the call, so the text can be checked right
        // after it.
        spin.SetEventObject(upDown);
        spin.SetPosition(205);
        upDown->ProcessWindowEvent(spin);
        EXPECT_EQ(text->GetValue(), "2,05");
        // Three refused OKs and all the editing so far must not have told the owner anything.
        EXPECT_EQ(owner_.Count(kOptionsChangedMessage), 0);
        // The upper limit itself is valid, and a number without a separator is accepted.
        Type(&dialog, "3");
        Click(&dialog, wxID_OK);
        EXPECT_FALSE(dialog.IsModal());
    });
    EXPECT_EQ(settings_.GammaEnable, 1);
    EXPECT_DOUBLE_EQ(settings_.GammaFactor, 3.0);
    EXPECT_EQ(owner_.Count(kOptionsChangedMessage), 1);
}

TEST_F(OptionsDialog, ReadBackCancelAndColour) {
    settings_.DefaultBkClr = 1;
    settings_.CustomColor = RGB(0, 0, 0);
    // The toolkit's own colour chooser, answered from inside its modal loop as a person would. It is
    // no listed top-level window, so the runner (the default one's steps) tells where it is.
    wxColourDialog* chooser = nullptr;
    // The parent starts as null and `full` as true, the opposite of what is expected, so the
    // checks fail if the chooser was never answered.
    wxWindow* chooserParent = nullptr;
    bool full = true;
    SetColorDialogRunner([&](wxWindow* owner, wxColourData& data) {
        wxColourDialog dialog(owner, &data);
        chooser = &dialog;
        const bool chosen = dialog.ShowModal() == wxID_OK;
        // The dialog lives on this function's stack, so the pointer is cleared as soon as its loop
        // ends and `answer` can't reach a dead window.
        chooser = nullptr;
        if (chosen) data = dialog.GetColourData();
        return chosen;
    });
    std::function<void()> answer;
    answer = [&] {
        // Queues itself again until the chooser exists and is visible; only then is there a modal
        // loop to answer.
        if (!chooser || !gtk_widget_get_visible(chooser->m_widget)) return wxTheApp->CallAfter(answer);
        chooserParent = chooser->GetParent();
        full = chooser->GetColourData().GetChooseFull();
        // wxWidgets builds it on the toolkit's colour selection dialog.
        const GdkRGBA colour{10 / 255.0, 200 / 255.0, 30 / 255.0, 1.0};
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget* selection =
            gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(chooser->m_widget));
        // The toolkit takes components from 0 to 1, so 10, 200 and 30 are divided by 255 and must
        // come back as the same whole numbers.
        gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &colour);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_dialog_response(GTK_DIALOG(chooser->m_widget), GTK_RESPONSE_OK);
    };
    Run([&](ViewerOptionsDialog& dialog) {
        EXPECT_TRUE(Control<wxRadioButton>(&dialog, kDefaultBackground)->GetValue());
        // Queued before the click, because the click doesn't return until the chooser has been
        // closed.
        wxTheApp->CallAfter(answer);
        Click(&dialog, kChooseColour);
        EXPECT_EQ(chooserParent, &dialog);
        EXPECT_FALSE(full) << "solid colours only";
        // Choosing a colour also switches the background to the custom one, without the user
        // touching the radio buttons.
        EXPECT_TRUE(Control<wxRadioButton>(&dialog, kCustomBackground)->GetValue());
        EXPECT_FALSE(Control<wxRadioButton>(&dialog, kDefaultBackground)->GetValue());
        EXPECT_EQ(settings_.CustomColor, RGB(10, 200, 30)) << "at once";
        // A change that cancelling has to throw away.
        Control<wxCheckBox>(&dialog, kAlwaysOnTop)->SetValue(true);
        Click(&dialog, wxID_CANCEL);
    });
    // Cancel keeps the fields; the colour chosen stays.
    EXPECT_EQ(settings_.AlwaysOnTop, 0);
    // The radio button had moved to the custom background, but that is a field like the others and
    // is written only on OK.
    EXPECT_EQ(settings_.DefaultBkClr, 1);
    EXPECT_EQ(settings_.CustomColor, RGB(10, 200, 30));
    EXPECT_EQ(owner_.Count(kOptionsChangedMessage), 0);

    Run([&](ViewerOptionsDialog& dialog) {
        // Setting the controls from code sends no events, so this checks that OK reads their state
        // itself and doesn't depend on change handlers.
        Control<wxRadioButton>(&dialog, kActualSize)->SetValue(true);
        Control<wxRadioButton>(&dialog, kCustomBackground)->SetValue(true);
        for (int id : {kAlwaysOnTop, kRescale, kStillAnimations, kWallpaper})
            Control<wxCheckBox>(&dialog, id)->SetValue(true);
        Control<wxCheckBox>(&dialog, kUseViewer)->SetValue(false);
        Control<wxCheckBox>(&dialog, kHideCursor)->SetValue(false);
        Click(&dialog, wxID_OK);
    });
    // One pair of radio buttons fills two fields, which must always end up opposite to each other
    // here.
    EXPECT_EQ(settings_.AutoFitWindow, 0);
    EXPECT_EQ(settings_.ActualSize, 1);
    EXPECT_EQ(settings_.DefaultBkClr, 0);
    EXPECT_EQ(settings_.AlwaysOnTop, 1);
    EXPECT_EQ(settings_.ViewRescaleFlag, 1);
    EXPECT_EQ(settings_.DisableAnim, 1);
    EXPECT_EQ(settings_.WallpaperOption, 1);
    EXPECT_EQ(settings_.UseSnapvu, 0u);
    EXPECT_EQ(settings_.HideCursorInFullScreen, 0);
    // The colour comes from the cancelled run before: now that the default background is off, it
    // takes effect.
    EXPECT_EQ(settings_.GetBackgroundColor(), RGB(10, 200, 30));
    // Still one in total, as the cancelled run added none.
    EXPECT_EQ(owner_.Count(kOptionsChangedMessage), 1);
}

TEST_F(OptionsDialog, OneAtATime) {
    // Another possible receiver, to see which of the two owners hears of the result.
    RecordingOwner second;
    ASSERT_TRUE(second.CreateEx(0, nullptr, L"second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                                nullptr));
    Run([&](ViewerOptionsDialog& dialog) {
        // A second request while it is open only changes who hears of the result.
        EXPECT_EQ(settings_.ShowOptionsDialog(second.GetHwnd(), true), 1);
        // The request came back while the first dialog was still open, so it started no second
        // dialog and no loop of its own.
        EXPECT_EQ(OpenDialog(), &dialog);
        Click(&dialog, wxID_OK);
    });
    Pump();
    // The later request replaces the receiver instead of adding one: the first owner hears nothing
    // and the second hears it once.
    EXPECT_EQ(owner_.Count(kOptionsChangedMessage), 0);
    EXPECT_EQ(second.Count(kOptionsChangedMessage), 1);
}

TEST(OptionsHelp, TopicsOfTheControls) {
    EXPECT_EQ(OptionsHelpTopic(kUseViewer), 11882u);
    EXPECT_EQ(OptionsHelpTopic(kGammaText), 11883u);
    EXPECT_EQ(OptionsHelpTopic(kChooseColour), 11888u);
    EXPECT_EQ(OptionsHelpTopic(kCustomBackground), 11892u);
    // A control without a topic of its own gives 0.
    EXPECT_EQ(OptionsHelpTopic(kDitherList), 0u);
}

}  // namespace
}  // namespace
}  // namespace OptionsDialogTest_cpp
