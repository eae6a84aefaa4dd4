// The message box, the no-show boxes and the About box on screen; modal runs are driven from
// inside their loops with CallAfter, xdotool and xwininfo.
#include "Controls/ProfileValues.h"
#include "ControlsUI/AboutBox.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "ControlsUI/PPMessageBox.h"
#include "FoundationUI/WindowHelpers.h"
#include "RegistryFixture.h"
#include "WindowTesting.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <cstdio>
#include <dlfcn.h>
#include <thread>

namespace MessageBoxWindowTest_cpp {
namespace {
namespace {

// Returns what the command writes to stdout. The exit status is dropped, so a command that fails
// or cannot be started mostly shows as an empty string. Lines longer than the buffer arrive in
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

// The X window of our top-level window with this exact title.
std::string XWindowNamed(const std::string& title) {
    // --sync waits until a visible window matches, so a caller on the main thread must be sure
    // that the window is already up, or the event loop that should show it stands still. The title
    // goes into a regular expression, so characters with a meaning there would not match
    // themselves.
    std::string ids = Shell("xdotool search --sync --onlyvisible --pid " + std::to_string(getpid()) + " --name '^" +
                            title + "$' 2>/dev/null | head -1");
    return ids.substr(0, ids.find('\n'));
}

// Height and absolute top of a window as xwininfo reports them.
std::pair<int, int> HeightAndTop(const std::string& id) {
    const std::string info = Shell("xwininfo -id " + id);
    // Gives -1 for a missing field. stoi skips the blanks after the colon and stops at the first
    // character that is no digit, so "Height: 240" gives 240.
    auto field = [&](const std::string& name) {
        size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
    };
    return {field("Height:"), field("Absolute upper-left Y:")};
}

// Ends a modal dialog that is still open after `ms` with `code`, while the result is kept.
[[nodiscard]] std::unique_ptr<wxTimer> EndLater(wxDialog* dialog, int ms, int code) {
    // The caller must keep the returned timer: destroying it stops it. The dialog is held by a
    // plain pointer and must outlive the timer, which is why the tests declare the guard after the
    // box.
    auto timer = std::make_unique<wxTimer>();
    timer->Bind(wxEVT_TIMER, [dialog, code](wxTimerEvent&) {
        // EndModal is meant for a dialog in its modal loop; one that has already ended keeps its
        // own result.
        if (dialog->IsModal()) dialog->EndModal(code);
    });
    timer->StartOnce(ms);
    return timer;
}

// Sends the click straight to the button's handlers, without pointer or focus. They have run by
// the time this returns, so a test can check their effect on the next line.
void Click(wxWindow* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

MessageBoxParams Params(const wchar_t* title, UINT style) {
    MessageBoxParams p;
    p.caption = title;
    p.messageText = L"<b>Rich</b> text for the box, with a few words to wrap.";
    p.style = style | PPMB_NOSOUND;
    return p;
}

}  // namespace

TEST(MessageBoxWindow, EscapeEndsOnlyBoxesThatCancel) {
    struct Case {
        UINT style;
        const wchar_t* custom;
        int expected;
    };
    // A result of 99 comes from the guard and means that Escape did nothing. Just the last case,
    // style 0 without custom buttons, is ended by the key, with result 2.
    const Case cases[] = {{2, nullptr, 99}, {4, nullptr, 99}, {0, L"First\nSecond", 99}, {0, nullptr, 2}};
    for (const Case& c : cases) {
        MessageBoxParams p = Params(L"Escape test", c.style);
        p.customButtons = c.custom;
        CPPMessageBoxTemplate box(p);
        // Queued now and run inside DoModal's loop. The key is sent from a thread of its own
        // because xdotool waits for the window, and the main thread must stay free to show it and
        // to handle the key. The thread refers to nothing on this stack, so it may be detached.
        box.CallAfter([] {
            std::thread([] {
                std::string id = XWindowNamed("Escape test");
                Shell("xdotool windowfocus --sync " + id + " key Escape");
            }).detach();
        });
        auto guard = EndLater(&box, 1500, 99);
        EXPECT_EQ(box.DoModal(), c.expected) << "style " << c.style;
    }
}

TEST(MessageBoxWindow, DetailsGrowTheWindowDownward) {
    MessageBoxParams p = Params(L"Details test", 1);
    p.detailsText = L"Line one of the details<br>Line two";
    CPPMessageBoxTemplate box(p);
    // The details text adds button 31 to the two buttons of style 1.
    ASSERT_EQ(box.ButtonIds(), (std::vector<UINT>{1, 2, 31}));
    std::pair<int, int> before, after;
    wxPoint okBefore, okAfter;
    box.CallAfter([&] {
        // The window has to be on screen before xwininfo can measure it; the second Settle, after
        // the click, gives the new size time to reach the X server.
        Settle(5);
        const std::string id = XWindowNamed("Details test");
        before = HeightAndTop(id);
        okBefore = box.Button(1)->GetPosition();
        Click(box.Button(PPMB_ID_MORE));
        Settle(10);
        after = HeightAndTop(id);
        okAfter = box.Button(1)->GetPosition();
        EXPECT_EQ(box.Button(PPMB_ID_MORE)->GetLabel(), "<< More");
        Click(box.Button(1));
    });
    EXPECT_EQ(box.DoModal(), 1);
    EXPECT_GT(box.Layout().detailsHeight, 28);
    // Height and top come from the X server, not from the toolkit's own idea of them, so growth in
    // the wrong direction or a moved window shows up here.
    EXPECT_EQ(after.first - before.first, box.Layout().detailsHeight);
    EXPECT_EQ(after.second, before.second) << "the top stays";
    EXPECT_EQ(okAfter, okBefore) << "the buttons stay";
}

TEST(MessageBoxWindow, CountdownsOnButtonAndCaption) {
    MessageBoxParams p = Params(L"Countdown", 1 | PPMB_HELP);
    // The ticks are called by hand and the box is not run, so nothing waits for real seconds. From
    // 2, the first tick leaves 1 in the caption; the second removes the text and enables buttons 1
    // and 2 and closing. Help can be used throughout.
    p.disabledSeconds = 2;
    p.countdownInCaption = TRUE;
    {
        CPPMessageBoxTemplate box(p);
        EXPECT_EQ(box.GetTitle(), "Countdown (2 seconds remaining)");
        EXPECT_FALSE(box.Button(1)->IsEnabled());
        EXPECT_FALSE(box.Button(2)->IsEnabled());
        EXPECT_TRUE(box.Button(PPMB_ID_HELP)->IsEnabled());
        EXPECT_FALSE(box.CloseEnabled());
        box.CountdownTick();
        EXPECT_EQ(box.GetTitle(), "Countdown (1 seconds remaining)");
        box.CountdownTick();
        EXPECT_EQ(box.GetTitle(), "Countdown");
        EXPECT_TRUE(box.Button(1)->IsEnabled());
        EXPECT_TRUE(box.Button(2)->IsEnabled());
        EXPECT_TRUE(box.CloseEnabled());
    }
    p.countdownInCaption = FALSE;
    p.disabledSeconds = 0;
    // Now the box answers by itself: the label goes from "OK = 2" to "OK = 1", and the second tick
    // presses the button. That ends a modal run, so the ticks are queued to happen inside DoModal.
    p.timeoutSeconds = 2;
    CPPMessageBoxTemplate box(p);
    EXPECT_EQ(box.Button(1)->GetLabel(), "OK = 2");
    box.CallAfter([&] {
        box.CountdownTick();
        EXPECT_EQ(box.Button(1)->GetLabel(), "OK = 1");
        box.CountdownTick();  // presses OK
    });
    EXPECT_EQ(box.DoModal(), 1);
}

TEST(MessageBoxWindow, ReportTellsTheParentAndTheBoxStays) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    std::vector<int> messages;
    // The handler refers to the local vector; the frame is destroyed before the vector goes out of
    // scope.
    frame->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { messages.push_back(e.Message()); });
    MessageBoxParams p = Params(L"Report", 0);
    p.parent = frame;
    p.reportMessage = 0x8123;
    {
        CPPMessageBoxTemplate box(p);
        ASSERT_EQ(box.ButtonIds(), (std::vector<UINT>{1, 21}));
        box.CallAfter([&] {
            // The report reaches the parent as a control event carrying reportMessage, while the
            // modal loop goes on; it takes the click on OK to end it with 1.
            Click(box.Button(PPMB_ID_REPORT));
            EXPECT_TRUE(box.IsModal()) << "the box stays";
            Click(box.Button(PPMB_ID_OK));
        });
        EXPECT_EQ(box.DoModal(), 1);
    }
    EXPECT_EQ(messages, std::vector<int>{0x8123});
    frame->Destroy();
    Settle(3);
}

class StoredAnswerWindow : public FreshHives {};

TEST_F(StoredAnswerWindow, SecondCallAnswersWithoutAWindow) {
    MessageBoxParams p = Params(L"Remember", 4 | PPMB_CHECKBOX);
    // Prefix and number together name the stored answer. Changing the number to 2 further down
    // gives a question that has no answer yet.
    p.registryValuePrefix = L"Question";
    p.registryValueNumber = 1;
    // A ticked box and No: the answer is kept without 0x2000000, which the style does not have.
    wxTheApp->CallAfter([] {
        // ShowMessageBoxIndirect makes the box itself and gives no access to it, so the queued
        // call looks for it among the top-level windows once its loop runs.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<CPPMessageBoxTemplate*>(w)) {
                box->CheckBox()->SetValue(true);
                Click(box->Button(PPMB_ID_NO));
            }
    });
    EXPECT_EQ(ShowMessageBoxIndirect(p), PPMB_ID_NO);
    int calls = 0;
    // Stands in for the window and counts how often it is asked. A count of 0 after the next call
    // shows that the answer came from the store.
    MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring&, UINT) {
        ++calls;
        return 6;
    });
    EXPECT_EQ(ShowMessageBoxIndirect(p), PPMB_ID_NO);
    EXPECT_EQ(calls, 0);
    // Through the handler, a box that starts ticked keeps the answer with the style's bit.
    p.registryValueNumber = 2;
    p.style |= PPMB_CHECKBOX_CHECKED;
    // The first call asks the handler, gets 6 and adds the bit for the ticked box. The second
    // returns the same value from the store, so the count stays at 1.
    EXPECT_EQ(ShowMessageBoxIndirect(p), 6 | 0x2000000);
    EXPECT_EQ(ShowMessageBoxIndirect(p), 6 | 0x2000000);
    EXPECT_EQ(calls, 1);
    // The five-argument form goes the same way.
    EXPECT_EQ(ShowMessageBox(nullptr, L"Plain", L"Caption", 4, nullptr), 6);
    // The handler refers to the local counter, so it must not stay installed after this test.
    SetMessageBoxHandler(previous);
}

class NoShowWindow : public FreshHives {
protected:
    void SetUp() override {
        // The override hides the base version, so FreshHives has to be set up by an explicit call,
        // here before the profile key is chosen.
        FreshHives::SetUp();
        SetApplicationProfileKey(L"Software\\Lumvue Tests");
    }
};

TEST_F(NoShowWindow, ProfileBoxWritesAtOnceAndStaysAway) {
    {
        CNoShowMessageBox box(nullptr, L"Rebuild the catalog?", L"Rebuild", L"Ask", L"Rebuild", IDI_QUESTION_ID);
        box.CallAfter([&] {
            ClickNoShowCheckBox(box.CheckBox(), true);
            // The default of -1 tells a value that was never written from a stored 0.
            EXPECT_EQ(GetProfileInt(L"Ask", L"Rebuild", -1), 1) << "written at once";
            ClickNoShowCheckBox(box.CheckBox(), false);
            EXPECT_EQ(GetProfileInt(L"Ask", L"Rebuild", -1), 0) << "unticking writes 0 before closing";
            // Ticked again before closing: the stored 1 is what keeps the second box away.
            ClickNoShowCheckBox(box.CheckBox(), true);
            box.EndModal(wxID_OK);
        });
        auto guard = EndLater(&box, 3000, 99);
        // The loop is ended with wxID_OK, but callers get 1: the box translates the toolkit's
        // code.
        EXPECT_EQ(box.ShowUnlessSuppressed(), 1);
        EXPECT_EQ(box.GetDontShowAgain(), 1);
    }
    CNoShowMessageBox again(nullptr, L"Rebuild the catalog?", L"Rebuild", L"Ask", L"Rebuild", IDI_QUESTION_ID);
    auto guard = EndLater(&again, 1000, 99);
    // Answers 1 without running. Had the box opened, the guard would have ended it with 99.
    EXPECT_EQ(again.ShowUnlessSuppressed(), 1);
    EXPECT_FALSE(again.IsShown());
}

TEST_F(NoShowWindow, LockCancelGreysCancelWhileTicked) {
    for (BOOL lock : {TRUE, FALSE}) {
        COkCancelNoShowMessageBox box(L"Leave the mode?", L"Do not ask again", L"Leave", IDI_QUESTION_ID, 0, nullptr,
                                      FALSE, lock);
        box.CallAfter([&] {
            ClickNoShowCheckBox(box.CheckBox(), true);
            // With the lock, a tick disables Cancel; without it, Cancel stays enabled. Unticking
            // enables it in both cases.
            EXPECT_EQ(box.CancelButton()->IsEnabled(), !lock);
            ClickNoShowCheckBox(box.CheckBox(), false);
            EXPECT_TRUE(box.CancelButton()->IsEnabled());
            ClickNoShowCheckBox(box.CheckBox(), true);
            box.EndModal(wxID_OK);
        });
        EXPECT_EQ(box.DoModal(), 1);
        EXPECT_EQ(box.GetDontShowAgain(), 1);
    }
}

namespace {

// Closes every credits window it finds with a click; counts them.
struct CreditsCloser {
    int closed = 0;
    wxTimer timer;
    // The timer also fires inside the modal loop of a credits window, which is what allows a test
    // to go on after typing the code word. The closer must therefore exist before the word is
    // complete.
    CreditsCloser() {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows)
                if (w->GetId() == IDD_CREDITS && w->IsShown()) {
                    wxMouseEvent click(wxEVT_LEFT_DOWN);
                    click.SetEventObject(w);
                    // Counts a click only if the window handled it. The IsShown test above passes
                    // over windows that are closed but not yet deleted.
                    if (w->GetEventHandler()->ProcessEvent(click)) ++closed;
                }
        });
        timer.Start(200);
    }
};

// Each character goes to the window's handlers at once as a wxEVT_CHAR_HOOK event. If the last one
// completes the code word, the call returns only after the credits are closed. An empty text sends
// nothing.
void TypeInto(wxWindow* window, const std::wstring& text) {
    for (wchar_t c : text) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = int(c);
        key.m_uniChar = c;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }
}

}  // namespace

TEST(AboutBoxWindow, CodeWordOpensTheCreditsEveryTime) {
    AboutBoxParams params;
    params.modeless = TRUE;
    params.productName = L"Lumvue Pro";
    params.codeWord = L"moon";
    params.creditsTexts[1] = L"Ann,Bob";
    params.creditsTexts[2] = L"Thanks";
    bool closed = false;
    params.onClose = [&closed] { closed = true; };
    wxDialog* box = ShowAboutBox(params);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(OpenAboutBoxCount(), 1);
    TypeInto(box, L"moon");  // before the double-click nothing collects
    CreditsCloser closer;
    EXPECT_EQ(closer.closed, 0);
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    // Mouse events do not travel up to the parent window, so the double-click is sent to the item
    // itself. It starts the collecting of typed characters.
    box->FindWindow(IDC_ABOUT_PRODUCT)->GetEventHandler()->ProcessEvent(dclick);
    TypeInto(box, L"moon");
    TypeInto(box, L"xmoon");  // a wrong start keeps the buffer from matching
    TypeInto(box, L"");
    // Of the three words typed, just the "moon" after the double-click counts: the first came too
    // early, and "xmoon" does not match from its first character.
    EXPECT_EQ(closer.closed, 1);
    box->Close();
    EXPECT_FALSE(closed) << "onClose runs after the window is gone";
    // Close only begins the closing; the window is deleted, and onClose called, once the event
    // loop has turned.
    Settle(10);
    EXPECT_TRUE(closed);
    EXPECT_EQ(OpenAboutBoxCount(), 0);
}

TEST(AboutBoxWindow, CodeWordTypedTwiceRunsTwoCredits) {
    AboutBoxParams params;
    params.modeless = TRUE;
    params.codeWord = L"sun";
    wxDialog* box = ShowAboutBox(params);
    CreditsCloser closer;
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    // One double-click is enough for both words: after a match the collected text starts afresh
    // while collecting goes on. The year item starts it just as the product name does.
    box->FindWindow(IDC_ABOUT_YEAR)->GetEventHandler()->ProcessEvent(dclick);
    TypeInto(box, L"sun");
    TypeInto(box, L"sun");
    EXPECT_EQ(closer.closed, 2);
    box->Close();
    Settle(5);
}

TEST(AboutBoxWindow, EmbeddedWindowTakesTheHiddenTextsPlace) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    auto* embedded = new wxStaticText(frame, wxID_ANY, "Embedded");
    AboutBoxParams params;
    params.modeless = TRUE;
    params.embeddedWindow = embedded;
    wxDialog* box = ShowAboutBox(params);
    wxWindow* extra = box->FindWindow(IDC_ABOUT_EXTRA);
    EXPECT_FALSE(extra->IsShown());
    // The box has become the parent, so destroying the frame below no longer takes the embedded
    // window with it.
    EXPECT_EQ(embedded->GetParent(), box);
    EXPECT_EQ(embedded->GetRect(), extra->GetRect());
    EXPECT_TRUE(embedded->IsShown());
    EXPECT_FALSE(box->FindWindow(IDC_ABOUT_WEB)->IsShown()) << "no web link";
    box->Close();
    frame->Destroy();
    Settle(5);
}

// The two version routines fill a dialog item whose template text is the format.
TEST(AboutBoxWindow, VersionItemsTakeTheirTextAsTheFormat) {
    // The handle tells the version routines which module to read. It is closed last, after the
    // dialog is gone.
    void* module = dlopen(LUMVUE_VERSION_MODULE.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Versions");
    auto* whole = new wxStaticText(dialog, 7001, "Version %s");
    auto* labelled = new wxStaticText(dialog, 7002, "%s");
    SetVersionText(module, dialog, 7001);
    SetVersionItemText(module, dialog, 7002, L"Build");
    SetVersionText(module, dialog, 7003);  // no such item: nothing happens
    // The whole version fills the single %s. With a label, the first two parts come first and the
    // third follows in brackets: 3.0 and 1234 give "3.0 (Build 1234)".
    EXPECT_EQ(whole->GetLabel(), "Version 3.0.1234.0056");
    EXPECT_EQ(labelled->GetLabel(), "3.0 (Build 1234)");
    dialog->Destroy();
    Settle(5);
    dlclose(module);
}

}  // namespace
}  // namespace MessageBoxWindowTest_cpp

#include "ReferenceImage.h"

#include <wx/dcmemory.h>

namespace MessageBoxWindowTest_cpp {
namespace {

// Lays three boxes that are never shown side by side in one bitmap and compares it with the stored
// image. No event loop runs before the drawing, so the countdown cannot move on and the picture
// stays the same from run to run.
TEST(MessageBoxGallery, MatchesTheReference) {
    MessageBoxParams header = Params(L"Header and icon", 1 | 0x40);
    header.headerHeight = 40;
    header.headerText = L"<b>Header</b> over a gradient";
    header.headerArea.effect = 1;
    header.headerArea.colors[0] = RGB(255, 255, 255);
    header.headerArea.colors[1] = RGB(200, 220, 255);
    header.headerArea.colors[2] = RGB(120, 160, 230);
    header.headerArea.separatorStyle = 2;
    header.controlArea.separatorStyle = 1;
    header.controlArea.separatorText = L"Choose";
    header.controlArea.separatorAlignment = 2;
    MessageBoxParams details = Params(L"Details shown", 0);
    details.detailsText = L"<i>Details</i> of the message:<br>one line<br>another line";
    details.detailsArea.effect = 0;
    details.detailsArea.colors[0] = RGB(250, 250, 230);
    details.detailsArea.separatorStyle = 1;
    MessageBoxParams countdown = Params(L"Countdown", 4 | 0x30);
    countdown.disabledSeconds = 5;
    countdown.countdownInCaption = TRUE;

    std::vector<std::unique_ptr<CPPMessageBoxTemplate>> boxes;
    for (const MessageBoxParams* p : {&header, &details, &countdown})
        boxes.push_back(std::make_unique<CPPMessageBoxTemplate>(*p));
    // Opens the details before the sizes are taken below, so that the bitmap has room for them.
    boxes[1]->Command(PPMB_ID_MORE);
    int width = 0, height = 0;
    for (auto& box : boxes) {
        const wxSize s = box->GetClientSize();
        // Each box takes its width and a gap of 10, and its height and 24 for the caption line.
        // Boxes of 300 x 150 and 200 x 180 would need 520 x 204.
        width += s.x + 10;
        height = std::max(height, s.y + 24);
    }
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        int x = 0;
        for (auto& box : boxes) {
            dc.SetFont(box->GetFont());
            dc.SetTextForeground(*wxBLACK);
            // Render draws the client area alone, so the title is written above it by hand.
            dc.DrawText(box->GetTitle(), x, 2);  // the caption, with its countdown
            const wxSize s = box->GetClientSize();
            wxBitmap part(s.x, s.y, 24);
            {
                // Each box draws from its own origin into a bitmap of its own, which is then
                // placed at x. The block ends the DC first, as a bitmap should not be selected
                // into one while it is drawn to another.
                wxMemoryDC partDc(part);
                box->Render(partDc);
            }
            dc.DrawBitmap(part, x, 24);
            x += s.x + 10;
        }
    }
    EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), "message-boxes"));
    boxes.clear();
    Settle(3);
}

}  // namespace
}  // namespace MessageBoxWindowTest_cpp
