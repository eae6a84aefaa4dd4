// The busy snake, the animated progress bar, the window fader, the icon button, the
// scrolling list box and the window-text helpers on screen.
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "ControlsUI/HScrollListBox.h"
#include "ControlsUI/IconButton.h"
#include "ControlsUI/VykProgress.h"
#include "ControlsUI/WindowFader.h"
#include "ControlsUI/WindowText.h"
#include "Foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"

// Passed on to the spawned compositor, which needs DISPLAY from it to find the same server.
extern char** environ;

namespace BusyControlsTest_cpp {
namespace {
namespace {

// Runs a drawing callback on an off-screen bitmap, so no window has to be shown. The bitmap is not
// cleared first: the callback has to cover the whole area for the picture to be repeatable.
wxImage Picture(int width, int height, const std::function<void(wxDC&, const wxSize&)>& draw) {
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        draw(dc, wxSize(width, height));
    }
    return bitmap.ConvertToImage();
}

// Stacks pictures of equal width one under the other.
wxImage Stack(const std::vector<wxImage>& parts) {
    // The list may not be empty, because the width is taken from its first picture. The heights
    // are summed beforehand, as the result is allocated once and then pasted into.
    int height = 0;
    for (const auto& part : parts) height += part.GetHeight();
    wxImage all(parts.front().GetWidth(), height);
    int y = 0;
    for (const auto& part : parts) {
        all.Paste(part, 0, y);
        y += part.GetHeight();
    }
    return all;
}

// Returns what the command writes to its standard output. A pipe that cannot be opened gives an
// empty string, the same as a command that prints nothing. Lines longer than the buffer arrive in
// pieces and are joined again.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

using testing_frame::PumpUntil;

// The opacity property of this process's window that has one; -1 when none has.
double CoverOpacity() {
    // One process can own several X windows, and the search prints one id per line, so they are
    // asked in turn until one carries the property.
    std::string ids = Shell("xdotool search --pid " + std::to_string(getpid()));
    size_t start = 0;
    while (start < ids.size()) {
        const size_t end = ids.find('\n', start);
        const std::string id = ids.substr(start, end - start);
        // A last line without a newline leaves end at npos; the start then jumps to the end of the
        // text and the loop stops after that id.
        start = end == std::string::npos ? ids.size() : end + 1;
        const std::string line = Shell("xprop -id " + id + " _NET_WM_WINDOW_OPACITY");
        const size_t equals = line.find(" = ");
        // For a window without the property xprop prints a line with no type and no value. With it
        // the line reads like "_NET_WM_WINDOW_OPACITY(CARDINAL) = 4278124286", and the number
        // starts three characters after the found position.
        if (line.find("CARDINAL") != std::string::npos && equals != std::string::npos)
            return std::stod(line.substr(equals + 3));
    }
    // Not 0, because 0 is a real value here: a cover that is fully clear.
    return -1;
}

// Records the notifications a window receives.
struct Listener {
    // The handler holds a pointer to this object and is not unbound, so the Listener has to live
    // until the last notification has arrived.
    explicit Listener(wxWindow* window) {
        window->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
            messages.push_back(event.Message());
            params.push_back(event.First());
        });
    }
    std::vector<int> messages;
    std::vector<long> params;
};

}  // namespace

TEST(SnakeWindow, GalleryAtThreeSteps) {
    CEZSnakeCtrl snake;
    std::vector<wxImage> rows;
    for (int steps : {30, 40, 90}) {  // after 30, 70 and 160 steps: growing, running, on its way back
        // The same snake steps on through the three rounds and is not reset between pictures.
        for (int i = 0; i < steps; ++i) snake.StepIt();
        rows.push_back(Picture(200, 16, [&](wxDC& dc, const wxSize& size) { snake.Draw(dc, size); }));
    }
    EXPECT_TRUE(MatchesReference(Stack(rows), "snake-steps"));
}

TEST(ProgressWindow, GalleryOfFillsAndMarquee) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "progress");
    auto* bar = new CVykProgress;
    ASSERT_TRUE(bar->Create(wxRect(0, 0, 180, 14), frame, wxID_ANY));
    std::vector<wxImage> rows;
    const wxColour grey(230, 230, 230);
    for (int pos : {0, 50, 100}) {
        // No fill-timer tick runs before the picture is taken, so the new position has to be in
        // effect as soon as this call returns.
        bar->SetPos(pos, true);
        rows.push_back(Picture(180, 14, [&](wxDC& dc, const wxSize& size) { bar->Draw(dc, size, grey); }));
    }
    bar->StartMarquee();
    // The timer handler is called by hand: twelve steps give the same picture on a slow machine as
    // on a fast one.
    for (int i = 0; i < 12; ++i) bar->OnMarqueeTimer();
    rows.push_back(Picture(180, 14, [&](wxDC& dc, const wxSize& size) { bar->Draw(dc, size, grey); }));
    EXPECT_TRUE(MatchesReference(Stack(rows), "progress-bars"));
    frame->Destroy();
}

TEST(ProgressWindow, TimersDriveTheFillAndTheMarquee) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "progress");
    auto* bar = new CVykProgress;
    ASSERT_TRUE(bar->Create(wxRect(0, 0, 100, 10), frame, wxID_ANY));
    EXPECT_FALSE(bar->IsShown());
    bar->SetPos(50);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        // Again called directly, without waiting for the clock. A tick moves the fill by 20, and
        // the last one is cut short at the target: 0, 20, 40, then 50 instead of 60.
        bar->OnFillTimer();
        shown.push_back(bar->State().GetPos());
    }
    EXPECT_EQ(shown, (std::vector<int>{20, 40, 50}));
    EXPECT_FALSE(bar->IsMarqueeTimerRunning());
    bar->StartMarquee();
    EXPECT_TRUE(bar->IsMarqueeTimerRunning());
    bar->StopMarquee();
    EXPECT_FALSE(bar->IsMarqueeTimerRunning());
    // The range still reads 30 once the marquee has been stopped.
    EXPECT_EQ(bar->State().GetMax(), 30);
    frame->Destroy();
}

TEST(ListBoxWindow, ExtentFollowsTheWidestItem) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list");
    auto* list = new CHScrollListBox(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 100));
    EXPECT_TRUE(list->HasFlag(wxLB_HSCROLL));
    const wxString narrow = "ab", middle = "a middle item", widest = "the widest item of all of them";
    list->Append(middle);
    EXPECT_EQ(list->GetHorizontalExtent(), list->MeasureItem(middle));
    list->Append(widest);
    const int wide = list->GetHorizontalExtent();
    EXPECT_EQ(wide, list->MeasureItem(widest));
    // Inserting at the front also moves the widest item from index 1 to index 2, which the
    // deletion below relies on.
    list->Insert(narrow, 0);  // a narrower item leaves it
    EXPECT_EQ(list->GetHorizontalExtent(), wide);
    list->Delete(2);  // the widest goes: the next widest counts
    EXPECT_EQ(list->GetHorizontalExtent(), list->MeasureItem(middle));
    // Guards the comparison above: it would prove nothing if both texts measured the same.
    EXPECT_LT(list->GetHorizontalExtent(), wide);
    list->Clear();
    EXPECT_EQ(list->GetHorizontalExtent(), 0);
    frame->Destroy();
}

TEST(IconButtonWindow, OneTipOverTheWholeButton) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "button");
    auto* button = new CIconButton(frame, wxID_ANY, "go");
    EXPECT_EQ(button->GetToolCount(), 0);
    // The return value is the former state of the tip, not success. Without a tip it is false;
    // below, the first call after an inactive start gives false and a later one gives true.
    EXPECT_FALSE(button->ActivateToolTip(true));
    button->SetToolTipText("");  // nothing for an empty text
    EXPECT_EQ(button->GetToolCount(), 0);
    // The false creates the tip switched off, so it is counted as a tool but is not active.
    button->SetToolTipText("Go there", false);
    EXPECT_EQ(button->GetToolCount(), 1);
    EXPECT_FALSE(button->IsToolTipActive());
    EXPECT_FALSE(button->ActivateToolTip(true));
    button->SetToolTipText("Go there now");
    EXPECT_EQ(button->GetToolCount(), 1);
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetWindow(), button);  // the tip belongs to the whole button
    EXPECT_EQ(button->GetToolTip()->GetTip(), "Go there now");
    EXPECT_TRUE(button->ActivateToolTip(false));
    // Switching off keeps the tip object and only empties its text, which is why the pointer can
    // still be used here.
    EXPECT_EQ(button->GetToolTip()->GetTip(), "");

    ResourceModule strings;
    strings.SetString(7001, L"From the resources");
    button->SetToolTipText(&strings, 7002);  // a missing string changes nothing
    EXPECT_EQ(button->GetToolTip()->GetTip(), "");
    // Setting a text that exists also switches the tip on again after the deactivation above.
    button->SetToolTipText(&strings, 7001);
    EXPECT_EQ(button->GetToolTip()->GetTip(), "From the resources");
    frame->Destroy();
}

TEST(WindowText, HelpersOverEditsAndLabels) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "  title ");
    auto* edit = new wxTextCtrl(frame, wxID_ANY, "   ");
    EXPECT_EQ(GetTrimmedWindowText(edit), L"");
    SetWindowTextString(edit, L"  name\t");
    EXPECT_EQ(GetWindowTextString(edit), L"  name\t");
    EXPECT_EQ(GetTrimmedWindowText(edit), L"name");
    // The helpers take any window, so a frame's title is trimmed just as the text of an edit is.
    EXPECT_EQ(GetTrimmedWindowText(frame), L"title");
    EXPECT_EQ(IsEditReadOnly(edit), 0);
    edit->SetEditable(false);
    EXPECT_EQ(IsEditReadOnly(edit), 1);
    // A window that is not an edit counts as not read-only rather than as an error.
    EXPECT_EQ(IsEditReadOnly(frame), 0);
    EXPECT_EQ(GetWindowTextString(nullptr), L"");
    frame->Destroy();
}

TEST(FaderWindow, MonitorRectangle) {
    // A null window is accepted and must give a usable rectangle, here the same one as for a frame
    // at (10, 10).
    const wxRect primary = GetMonitorRectOfWindow(nullptr);
    EXPECT_GT(primary.width, 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fader", wxPoint(10, 10), wxSize(100, 80));
    EXPECT_EQ(GetMonitorRectOfWindow(frame), primary);  // the full monitor, not the work area
    frame->Destroy();
}

// Plain Xvfb composites nothing: no cover, and the fade is over at once.
TEST(FaderWindow, WithoutTranslucencyEndsAtOnce) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fader", wxPoint(10, 10), wxSize(100, 80));
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    if (frame->CanSetTransparent()) GTEST_SKIP() << "the display composites";
    Listener listener(frame);
    {
        // The listener above is bound first, because this fade is already over when the
        // constructor returns. No message number is passed, so the default 0x0401 is expected, and
        // one entry in the list means that it was sent once.
        CWindowFader fader(frame, 0, *wxBLACK, 1, 0.3);
        EXPECT_EQ(fader.IsDone(), 1);
        EXPECT_EQ(fader.GetCover(), nullptr);
        fader.WaitUntilDone();  // returns at once
    }
    EXPECT_EQ(listener.messages, std::vector<int>{0x0401});
    EXPECT_EQ(listener.params, std::vector<long>{1});
    frame->Destroy();
}

// Under a compositor the cover fades to its end and tells the window once; the focus stays put.
TEST(FaderWindow, FadesUnderACompositor) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    pid_t compositor = 0;
    // The argument list takes pointers to non-const characters, hence an array instead of a
    // literal. posix_spawnp returns the error number itself, so 0 is success.
    char arg0[] = "xcompmgr";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(posix_spawnp(&compositor, "xcompmgr", nullptr, nullptr, argv, environ), 0) << "xcompmgr missing";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fader", wxPoint(20, 20), wxSize(160, 120));
    auto* edit = new wxTextCtrl(frame, wxID_ANY, "focus");
    frame->Show();
    edit->SetFocus();
    // The compositor needs time to announce itself, so the question is repeated. The answer is
    // kept instead of skipping here, because the frame and the child process must be cleaned up in
    // either case.
    const bool composited = PumpUntil([&] { return frame->CanSetTransparent(); });
    if (composited) {
        // Focus is compared twice at the end: as the X server sees it, through this text, and as
        // the toolkit sees it, through FindFocus.
        const std::string focusBefore = Shell("xdotool getwindowfocus");
        Listener listener(frame);
        {
            // A slow fade, so that a busy machine's late first tick still reads near its start.
            CWindowFader fader(frame, 0, wxColour(0, 0, 80), 1, 3.0, 0x0405);
            ASSERT_NE(fader.GetCover(), nullptr);
            wxTheApp->Yield(true);  // the window reaches the server
            const double opacity = CoverOpacity();
            // Opacity fills 32 bits, so one of the 255 levels is 16843009. The value must lie
            // between level 240 (4042322160) and level 254 (4278124286), with 2 more for rounding.
            EXPECT_LE(opacity, 4294967295.0 * 254 / 255 + 2);  // a fade-out starts below full
            EXPECT_GE(opacity, 4294967295.0 * 240 / 255);
            fader.WaitUntilDone();
            EXPECT_EQ(fader.IsDone(), 1);
            // Sends the last opacity change to the server, since xprop reads it there as a
            // separate client.
            wxTheApp->Yield(true);
            EXPECT_EQ(CoverOpacity(), 0);  // stays clear until deleted
            EXPECT_EQ(Shell("xdotool getwindowfocus"), focusBefore);
            EXPECT_EQ(wxWindow::FindFocus(), edit);
        }
        EXPECT_EQ(listener.messages, std::vector<int>{0x0405});
        EXPECT_EQ(listener.params, std::vector<long>{1});
    }
    frame->Destroy();
    kill(compositor, SIGTERM);
    // Collects the ended child so that it does not stay behind as a zombie.
    waitpid(compositor, nullptr, 0);
    // The skip leaves the test function, so it has to be the last step.
    if (!composited) GTEST_SKIP() << "the toolkit did not see the compositor";
}

}  // namespace
}  // namespace BusyControlsTest_cpp
