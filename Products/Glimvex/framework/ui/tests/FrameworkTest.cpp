// The window framework under Xvfb: the application object, binding and unbinding, the failure
// paths and the toolkit's events as the window messages they stand for.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "Foundation/Trace.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/View.h"
#include "GlimvexFramework/Win.h"
#include "GlimvexFramework/WinClass.h"
#include "GlimvexFramework/WinException.h"

namespace FrameworkTest_cpp {
namespace {

using namespace std::chrono_literals;

namespace {

// Holds the lines traced since the last clear. Tests clear it just before an action when an
// earlier report could satisfy the search.
std::wstring g_trace;
void Collect(const wchar_t* line) { g_trace += line; }

// Every message the window's object sees, in order.
struct Recorder : CWin {
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;
    std::wstring text;  // of the last message posted with one
    bool handleClose = false;
    // Records before passing the message on, so a message is listed even when its default handling
    // destroys the window. With handleClose set, WM_CLOSE never reaches CWin and the window stays
    // open.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back({message, wParam, lParam});
        // For this message lParam is a pointer to a string. The text is copied here so that a test
        // can compare it after delivery is over.
        if (message == WM_USER + 104) text = *reinterpret_cast<const std::wstring*>(lParam);
        if (message == WM_CLOSE && handleClose) return 0;
        return CWin::WndProc(message, wParam, lParam);
    }
    // Looks through the whole list, so it tells that a message came since the last clear, not when
    // or how often.
    bool Saw(UINT message) const {
        for (const auto& s : seen)
            if (s.message == message) return true;
        return false;
    }
};

// Runs the toolkit's events for at least the given time. Pending events are processed first, then
// Yield dispatches what the window system has sent; its true argument keeps a nested call from
// being reported as an error. The short sleep stops the loop from using a whole processor while it
// waits.
void Pump(std::chrono::milliseconds time = 50ms) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(2ms);
    }
}

class Framework : public ::testing::Test {
protected:
    // The hook goes in before the test body runs, so reports from objects built there,
    // constructors included, land in g_trace.
    void SetUp() override {
        g_trace.clear();
        previous_ = SetTraceHook(Collect);
    }
    // The test's local windows and application are already destroyed here, so this pump runs on
    // the toolkit's own application alone.
    void TearDown() override {
        SetTraceHook(previous_);
        Pump(10ms);  // deferred deletions of frames
    }
    TraceHook previous_ = nullptr;
};

// Walks through the life of the application object in order: none yet, one, a rejected second
// beside it, and none again. The first block needs GetApp() to be null, so no CApp may be left
// over from an earlier test.
TEST_F(Framework, OneApplicationPerProcess) {
    EXPECT_EQ(GetApp(), nullptr);
    {
        CWin orphan;  // without an application: reported, still usable
        EXPECT_NE(g_trace.find(winfail::kWinNoApp), std::wstring::npos);
        EXPECT_EQ(orphan.CreateEx(0, nullptr, L"", 0, 0, 0, 10, 10, nullptr, 0, nullptr), nullptr);
        EXPECT_NE(g_trace.find(winfail::kCreateNoApp), std::wstring::npos);
        // The constructor reports the missing application but still yields an object. Register
        // then fails on the same lack and reports it under its own text.
        CWinClass noApp(L"X");
        EXPECT_NE(g_trace.find(winfail::kClassNoApp), std::wstring::npos);
        EXPECT_EQ(noApp.Register(), 0);
        EXPECT_NE(g_trace.find(winfail::kRegisterFailed), std::wstring::npos);
    }
    // The toolkit's application exists apart from CApp. Its pointer is kept so that the checks
    // below can show that neither a rejected second CApp nor the end of the first replaces it.
    wxAppConsole* toolkitApp = wxTheApp;
    {
        CApp first;
        EXPECT_TRUE(first.IsInitialised());
        EXPECT_EQ(GetApp(), &first);
        EXPECT_EQ(CApp::GetThreadRecord() != nullptr, true);
        g_trace.clear();
        {
            // The inner scope makes the second object's destructor run before the next check, so
            // its end is also shown to leave the first one registered.
            CApp second;
            EXPECT_FALSE(second.IsInitialised());
            EXPECT_NE(g_trace.find(winfail::kSecondApp), std::wstring::npos);
            EXPECT_EQ(GetApp(), &first) << "the first stays the application";
        }
        EXPECT_EQ(GetApp(), &first);
        EXPECT_EQ(wxTheApp, toolkitApp) << "the toolkit's application is left alone";

        // A second record for this thread changes nothing and tells the user.
        struct Boxes : wxModalDialogHook {
            std::vector<wxString> shown;
            // Any result other than wxID_NONE makes the toolkit skip the dialog and take that
            // value as its answer. Without this the message box would wait for a user and the test
            // would hang.
            int Enter(wxDialog* dialog) override {
                auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
                shown.push_back(box ? box->GetCaption() + "|" + box->GetMessage() : wxString("not a message box"));
                return wxID_OK;
            }
            void Exit(wxDialog*) override {}
        } boxes;
        // The hook is registered only around the one call, so the count of one box below belongs
        // to SetTlsIndex.
        boxes.Register();
        ThreadWindowRecord* own = CApp::GetThreadRecord();
        ThreadWindowRecord other;
        first.SetTlsIndex(&other);
        boxes.Unregister();
        EXPECT_EQ(CApp::GetThreadRecord(), own);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], "Error|CApp::SetTlsIndex   Error  TLS index already set\n\n"
                                  " You should only use CApp::SetTlsIndex once per thread!");
    }
    EXPECT_EQ(GetApp(), nullptr);
    EXPECT_EQ(CApp::GetThreadRecord(), nullptr);
    EXPECT_EQ(wxTheApp, toolkitApp);
}

TEST_F(Framework, MessageLoopReturnsTheQuitsCode) {
    CApp app;
    Recorder win;
    ASSERT_TRUE(win.CreateEx(0, nullptr, L"loop", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0, nullptr));
    // Messages posted before the quit are handled before the loop ends.
    PostMessage(win.GetHwnd(), WM_APP + 3, 5, 6);
    // The quit is queued before the loop starts, so MessageLoop has to find it on entry and return
    // its code, 7.
    PostQuitMessage(7);
    EXPECT_EQ(app.MessageLoop(), 7);
    ASSERT_FALSE(win.seen.empty());
    EXPECT_EQ(win.seen.back().message, WM_APP + 3);
    EXPECT_EQ(win.seen.back().wParam, 5u);
    EXPECT_EQ(win.seen.back().lParam, 6);
    // A quit posted from a handler while the loop runs.
    PostMessage(win.GetHwnd(), WM_USER + 1, 0, 0);
    // CallAfter defers the lambda until events are processed, so this quit is posted from inside
    // the running loop. The result 3 also shows that the first loop's 7 was not kept.
    app.CallAfter([] { PostQuitMessage(3); });
    EXPECT_EQ(app.MessageLoop(), 3);
}

TEST_F(Framework, CreationAndItsFailures) {
    CApp app;
    Recorder win;
    HWND made = win.CreateEx(0, nullptr, L"first", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0, nullptr);
    ASSERT_NE(made, nullptr);
    // CreateEx was given a null class name, so it falls back to this default, and the next check
    // shows that the name is then known to the application.
    EXPECT_EQ(win.GetClassName(), L"Default Class Name .. .");
    EXPECT_TRUE(app.FindClass(L"Default Class Name .. ."));
    EXPECT_EQ(CWin::FromHandle(made), &win);
    EXPECT_TRUE(win.Saw(WM_CREATE)) << "bound from its first message";
    EXPECT_EQ(made->GetLabel(), "first");

    // On a live window: its handle, nothing new.
    const size_t topLevels = wxTopLevelWindows.size();
    // Cleared so that the report searched for below must come from the second CreateEx. The count
    // of top-level windows taken above would reveal a frame made and then abandoned.
    g_trace.clear();
    EXPECT_EQ(win.CreateEx(0, nullptr, L"again", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, 0, nullptr), made);
    EXPECT_EQ(wxTopLevelWindows.size(), topLevels);
    EXPECT_EQ(made->GetLabel(), "first");
    EXPECT_NE(g_trace.find(winfail::kWindowExists), std::wstring::npos);

    // A child of the view class with a sunken edge.
    CView view;
    HWND child = view.Create(made);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), made);
    EXPECT_EQ(view.GetClassName(), L"View");
    EXPECT_EQ(CWin::GetTopParent(child), made);
    // The arguments are x, y, width and height, so 3, 4, 50, 40 must come back as the same
    // rectangle, relative to the parent.
    EXPECT_TRUE(view.MoveWindow(3, 4, 50, 40, 1));
    EXPECT_EQ(child->GetRect(), wxRect(3, 4, 50, 40));

    // A parent that is not a window changes nothing.
    g_trace.clear();
    // The address of an int is no window, so SetParent has to recognise a bad handle without
    // calling anything through it.
    int notAWindow = 0;
    view.SetParent(reinterpret_cast<HWND>(&notAWindow));
    EXPECT_EQ(child->GetParent(), made);
    EXPECT_NE(g_trace.find(winfail::kSetParent), std::wstring::npos);

    // Without a window nothing is shown and the system is not called.
    CWin none;
    EXPECT_EQ(none.ShowWindow(SW_SHOW), 0);
    EXPECT_EQ(none.MoveWindow(0, 0, 1, 1, 1), 0);

    // Class records: registered once, names cut to 254 characters, empty names reported.
    CWinClass named(std::wstring(300, L'n').c_str());
    WNDCLASSEXW wc{};
    named.GetWndClass(&wc);
    EXPECT_EQ(std::wstring(wc.lpszClassName).size(), 254u);
    EXPECT_EQ(wc.cbSize, 48u);
    EXPECT_EQ(wc.lpfnWndProc, &CWin::StaticWindowProc);
    EXPECT_EQ(wc.hCursor, int(wxCURSOR_ARROW));
    EXPECT_EQ(named.Register(), 1);
    // Registering the same name again also counts as success, so callers need not check first.
    EXPECT_EQ(named.Register(), 1);
    g_trace.clear();
    CWinClass empty(L"");
    EXPECT_NE(g_trace.find(winfail::kNullClassName), std::wstring::npos);
    // The empty name was reported by the constructor and stays in the object, so Register stops at
    // its test of the first character.
    EXPECT_EQ(empty.Register(), 0);
}

// A destroyed window leaves the map; what is posted to it afterwards reaches nothing (under
// AddressSanitizer a delivery to the freed object would be caught).
TEST_F(Framework, DestroyedWindowsLeaveTheMap) {
    CApp app;
    // Made on the heap so that the test decides when it dies, while the application and its map
    // are still there to be checked.
    auto* win = new Recorder;
    HWND made = win->CreateEx(0, nullptr, L"gone", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                              nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(app.MapSize(), 1u);
    // This message is still queued when the object is deleted, while the later one is posted after
    // the window has gone. The pump gives both a chance to be delivered wrongly.
    PostMessage(made, WM_USER + 9, 0, 0);
    delete win;  // its window goes with it
    EXPECT_EQ(app.MapSize(), 0u);
    // The handle may be a dangling pointer by now; the test passes it on as a value and never
    // calls through it.
    EXPECT_EQ(CWin::FromHandle(made), nullptr);
    PostMessage(made, WM_USER + 10, 0, 0);
    Pump();

    // The toolkit destroys the window: WM_DESTROY, then the object is unbound.
    Recorder kept;
    HWND frame = kept.CreateEx(0, nullptr, L"closed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                               nullptr);
    ASSERT_NE(frame, nullptr);
    frame->Close(true);  // default handling of WM_CLOSE destroys it
    Pump();
    EXPECT_TRUE(kept.Saw(WM_CLOSE));
    EXPECT_TRUE(kept.Saw(WM_DESTROY));
    EXPECT_EQ(kept.GetHwnd(), nullptr);
    EXPECT_EQ(app.MapSize(), 0u);
    // The list is long enough already to hold the closing messages, so only its length can show
    // whether the late post was delivered.
    const size_t before = kept.seen.size();
    PostMessage(frame, WM_USER + 11, 0, 0);
    Pump();
    EXPECT_EQ(kept.seen.size(), before);

    // A window that handles WM_CLOSE itself stays.
    Recorder stays;
    stays.handleClose = true;
    HWND open = stays.CreateEx(0, nullptr, L"stays", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                               nullptr);
    // False lets the window refuse to close, unlike the forced close above. The pump that follows
    // leaves time for a deferred destruction, so the window's survival is a real result.
    open->Close(false);
    Pump();
    EXPECT_TRUE(stays.Saw(WM_CLOSE));
    EXPECT_EQ(stays.GetHwnd(), open);
    EXPECT_TRUE(IsWindow(open));
}

TEST_F(Framework, PostedTextFromAnotherThread) {
    CApp app;
    Recorder win;
    ASSERT_TRUE(win.CreateEx(0, nullptr, L"text", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, 0, nullptr));
    // The worker posts to a null window and the message is expected at the main frame, so this
    // must be set before the thread starts.
    app.SetMainFrame(&win);
    std::thread worker([] { GetApp()->Post(nullptr, WM_USER + 104, 42, 0, L"/p\u00e4th.jpg", true); });
    // Joining first means the post has been made before the pump begins. Delivery then happens on
    // this thread, so the recorder needs no lock.
    worker.join();
    Pump();
    ASSERT_TRUE(win.Saw(WM_USER + 104));
    EXPECT_EQ(win.seen.back().wParam, 42u);
    EXPECT_EQ(win.text, L"/p\u00e4th.jpg");
    // Locals are destroyed in reverse order, win before app, so the application gives up its
    // pointer while the window object still exists.
    app.SetMainFrame(nullptr);
}

// Each toolkit event reaches WndProc as its window message with the message's parameters.
TEST_F(Framework, EventsBecomeMessages) {
    CApp app;
    Recorder win;
    HWND frame = win.CreateEx(0, nullptr, L"events", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0,
                              nullptr);
    ASSERT_NE(frame, nullptr);
    // Lets the messages of the first showing arrive now, so that they do not mix with those of the
    // first rows.
    Pump(100ms);

    // Returns a closure that builds and sends the event when its row runs, with the arguments held
    // by value. The left button counts as held only for wxEVT_LEFT_DOWN, which is why the double
    // click row expects a wParam of 0 and not MK_LBUTTON.
    auto mouse = [frame](wxEventType type, int x, int y, bool shift = false) {
        return [=] {
            wxMouseEvent e(type);
            e.SetEventObject(frame);
            e.m_x = x;
            e.m_y = y;
            e.m_shiftDown = shift;
            e.m_leftDown = type == wxEVT_LEFT_DOWN;
            frame->GetEventHandler()->ProcessEvent(e);
        };
    };
    // Codes below WXK_START double as characters, so 'a' is also given as the Unicode character,
    // while an arrow key has none. The key rows expect virtual key codes: 'a' must arrive as 'A'.
    auto key = [frame](wxEventType type, int code, bool alt = false) {
        return [=] {
            wxKeyEvent e(type);
            e.SetEventObject(frame);
            e.m_keyCode = code;
            e.m_uniChar = code < WXK_START ? wxChar(code) : wxChar(WXK_NONE);
            e.m_altDown = alt;
            frame->GetEventHandler()->ProcessEvent(e);
        };
    };
    struct Row {
        const char* what;
        std::function<void()> send;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The expected values are worked out while the table is built, before any event is sent, so
    // the frame must not move on screen before the wheel row runs. In the key up row 0xC0000001 is
    // a repeat count of 1 with the two top bits set, previous state and transition, as WM_KEYUP
    // defines them.
    const Row rows[] = {
        {"size", [&] { frame->SetClientSize(240, 120); wxSizeEvent e(frame->GetSize()); e.SetEventObject(frame);
                       // The event carries the frame's outer size, yet the message must hold the
                       // client area, 240 by 120, so the two cannot be confused.
                       frame->GetEventHandler()->ProcessEvent(e); },
         WM_SIZE, SIZE_RESTORED, MAKELPARAM(240, 120)},
        {"key down", key(wxEVT_KEY_DOWN, 'a'), WM_KEYDOWN, 'A', 1},
        {"arrow", key(wxEVT_KEY_DOWN, WXK_LEFT), WM_KEYDOWN, VK_LEFT, 1},
        {"alt key", key(wxEVT_KEY_DOWN, 'W', true), WM_SYSKEYDOWN, 'W', 1},
        {"key up", key(wxEVT_KEY_UP, WXK_DELETE), WM_KEYUP, VK_DELETE, LPARAM(0xC0000001u)},
        {"char", key(wxEVT_CHAR, '+'), WM_CHAR, '+', 1},
        {"left down", mouse(wxEVT_LEFT_DOWN, 10, 20), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
        {"left up", mouse(wxEVT_LEFT_UP, 11, 21), WM_LBUTTONUP, 0, MAKELPARAM(11, 21)},
        {"double click without CS_DBLCLKS", mouse(wxEVT_LEFT_DCLICK, 1, 2), WM_LBUTTONDOWN, 0, MAKELPARAM(1, 2)},
        {"right down", mouse(wxEVT_RIGHT_DOWN, 3, 4, true), WM_RBUTTONDOWN, MK_SHIFT, MAKELPARAM(3, 4)},
        {"right up", mouse(wxEVT_RIGHT_UP, 3, 4), WM_RBUTTONUP, 0, MAKELPARAM(3, 4)},
        {"middle down", mouse(wxEVT_MIDDLE_DOWN, 5, 6), WM_MBUTTONDOWN, 0, MAKELPARAM(5, 6)},
        {"move", mouse(wxEVT_MOTION, 7, 8), WM_MOUSEMOVE, 0, MAKELPARAM(7, 8)},
        {"wheel", [&] { wxMouseEvent e(wxEVT_MOUSEWHEEL); e.SetEventObject(frame); e.m_wheelRotation = -120;
                        // One notch towards the user: the high word of wParam is the signed -120
                        // and the low word holds the Control flag. The position is expected in
                        // screen coordinates, unlike those of the other mouse rows, which are
                        // relative to the client area.
                        e.m_wheelDelta = 120; e.m_controlDown = true; e.m_x = 0; e.m_y = 0;
                        frame->GetEventHandler()->ProcessEvent(e); },
         WM_MOUSEWHEEL, MAKEWPARAM(int(MK_CONTROL), -120),
         MAKELPARAM(frame->ClientToScreen(wxPoint(0, 0)).x, frame->ClientToScreen(wxPoint(0, 0)).y)},
        {"command", [&] { wxCommandEvent e(wxEVT_MENU, 4418); e.SetEventObject(frame);
                          frame->GetEventHandler()->ProcessEvent(e); },
         WM_COMMAND, 4418, 0},
        {"context menu", [&] { wxContextMenuEvent e(wxEVT_CONTEXT_MENU, frame->GetId(), wxPoint(30, 40));
                               e.SetEventObject(frame); frame->GetEventHandler()->ProcessEvent(e); },
         WM_CONTEXTMENU, reinterpret_cast<WPARAM>(frame), MAKELPARAM(30, 40)},
        {"context menu from the keyboard", [&] { wxContextMenuEvent e(wxEVT_CONTEXT_MENU, frame->GetId());
                                                 // No position is given, which is how the toolkit
                                                 // marks a menu asked for by key. The message then
                                                 // carries -1 in place of a point.
                                                 e.SetEventObject(frame); frame->GetEventHandler()->ProcessEvent(e); },
         WM_CONTEXTMENU, reinterpret_cast<WPARAM>(frame), -1},
        {"focus", [&] { wxFocusEvent e(wxEVT_SET_FOCUS); e.SetEventObject(frame);
                        frame->GetEventHandler()->ProcessEvent(e); },
         WM_SETFOCUS, 0, 0},
        {"timer", [&] { win.SetTimer(103, 10); Pump(100ms); win.KillTimer(103); }, WM_TIMER, 103, 0},
        {"paint", [&] { frame->Refresh(); frame->Update(); Pump(100ms); }, WM_PAINT, 0, 0},
        {"posted", [&] { PostMessage(frame, WM_APP + 7, 8, 9); Pump(); }, WM_APP + 7, 8, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts with an empty list, so a message left from the row before cannot pass
        // for this one.
        win.seen.clear();
        row.send();
        bool found = false;
        for (const auto& s : win.seen) {
            // Other messages may come first, since a resize or a repaint can bring several; they
            // are skipped, not counted as errors.
            if (s.message != row.message) continue;
            found = true;
            EXPECT_EQ(s.wParam, row.wParam);
            EXPECT_EQ(s.lParam, row.lParam);
            // Only the first match is compared. The 10 ms timer, for one, can fire repeatedly
            // during its 100 ms pump.
            break;
        }
        EXPECT_TRUE(found);
    }

    // What the class says is applied at creation: its cursor and background.
    CWinClass painted(L"Painted");
    // Register passes on the record as it stands, so these values must be set before it. The null
    // procedure does no harm, as SetWndClass installs CWin's own.
    painted.SetWndClass(48, 0, nullptr, 0, 0, nullptr, nullptr, wxCURSOR_CROSS, wxBLACK_BRUSH, nullptr, L"Painted",
                        nullptr);
    ASSERT_EQ(painted.Register(), 1);
    Recorder black;
    // The class is found by its name alone; the Recorder has no link to the CWinClass object.
    HWND blackWindow = black.CreateEx(0, L"Painted", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, 0, nullptr);
    ASSERT_NE(blackWindow, nullptr);
    EXPECT_EQ(blackWindow->GetBackgroundColour(), *wxBLACK);

    // With CS_DBLCLKS in its class a window hears double clicks.
    CWinClass clicks(L"Clicks");
    // Same event as in the double click row above, which arrived as WM_LBUTTONDOWN; the style bit
    // in the class is what changes the message.
    clicks.SetWndClass(48, CS_DBLCLKS, nullptr, 0, 0, nullptr, nullptr, wxCURSOR_HAND, nullptr, nullptr, L"Clicks",
                       nullptr);
    ASSERT_EQ(clicks.Register(), 1);
    Recorder dbl;
    HWND other = dbl.CreateEx(0, L"Clicks", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, 0, nullptr);
    ASSERT_NE(other, nullptr);
    wxMouseEvent e(wxEVT_LEFT_DCLICK);
    e.SetEventObject(other);
    other->GetEventHandler()->ProcessEvent(e);
    EXPECT_TRUE(dbl.Saw(WM_LBUTTONDBLCLK));
}

}  // namespace
}  // namespace
}  // namespace FrameworkTest_cpp
