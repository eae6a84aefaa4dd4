// The edit view's input rules over a recording fake of its collaborators: each message with and
// without a tool that takes it, a host whose drawing tool holds the mouse, the forward flags,
// navigation on the second view in the develop layout, and scrolling with a grid, a linked view
// and a listener.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Edit/EditViewRouting.h"

namespace EditViewRoutingTest_cpp {
namespace {
namespace {

// Short names for the log entries, which the expected logs below repeat literally.
const char* Name(ViewMouse m) {
    switch (m) {
        case ViewMouse::LButtonDown: return "LDown";
        case ViewMouse::LButtonUp: return "LUp";
        case ViewMouse::RButtonDown: return "RDown";
        case ViewMouse::RButtonUp: return "RUp";
        case ViewMouse::LButtonDblClk: return "LDbl";
        case ViewMouse::RButtonDblClk: return "RDbl";
        case ViewMouse::MouseMove: return "Move";
    }
    return "?";
}

// The answers the fake gives to the router's questions. It is plain data, so a test copies one
// setup and changes a single field to get the next case.
struct Collaborators {
    bool tool = false;
    std::map<ViewMouse, int> toolAnswers;  // missing: 0
    // 0 means the tool lets the mouse go; the tests use both 1 and -1 for a tool that keeps it.
    // With the default, a tool therefore keeps the mouse unless a test says otherwise.
    int toolState = -1;
    int toolCursor = 0;
    bool manager = false, host = false;
    int captured = 0;
    bool develop = false, tabs = false, second = false, layers = false, scrollable = false, image = true;
    bool suspended = false;
    int grid = 0, text = 0;
};

// Each action the router takes becomes one text in `log`, so a single comparison checks what was
// called, with which values and in what order. Plain questions such as HasTool are not logged.
struct Recorder : IEditViewRouteTarget {
    Collaborators s;
    std::vector<std::string> log;
    void Note(std::string what) { log.push_back(std::move(what)); }
    // Also used for calls without mouse flags, which put a 0, a direction or a scroll code in the
    // first places.
    static std::string P(int flags, int x, int y) {
        return "(" + std::to_string(flags) + "," + std::to_string(x) + "," + std::to_string(y) + ")";
    }

    bool HasTool() override { return s.tool; }
    int ToolMouse(ViewMouse m, int flags, int x, int y) override {
        Note(std::string("tool.") + Name(m) + P(flags, x, y));
        // The offer is logged before the answer is looked up, so a tool that declines still
        // appears in the log. A nonzero answer means that it takes the message.
        const auto it = s.toolAnswers.find(m);
        return it == s.toolAnswers.end() ? 0 : it->second;
    }
    int ToolWheel(int flags, int delta, int, int) override {
        Note("tool.Wheel" + P(flags, delta, 0));
        // An arbitrary value that nothing else here returns, so finding it in the router's result
        // proves the tool's answer was passed on. The 5 for the leave notice works the same way.
        return 7;
    }
    int ToolMouseLeave() override { Note("tool.Leave"); return 5; }
    int ToolSetCursor(int, int) override { Note("tool.Cursor"); return s.toolCursor; }
    int ToolKillFocus() override { Note("tool.KillFocus"); return 0; }
    int ToolState() override { return s.toolState; }
    bool HasEditMgr() override { return s.manager; }
    bool HasHost() override { return s.host; }
    int HostCaptured() override { return s.captured; }
    void HostButtonDown(int f, int x, int y) override { Note("host.Down" + P(f, x, y)); }
    void HostButtonUp(int f, int x, int y) override { Note("host.Up" + P(f, x, y)); }
    void HostMouseMove(int f, int x, int y) override { Note("host.Move" + P(f, x, y)); }
    void HostSetCursor(int, int) override { Note("host.Cursor"); }
    bool DevelopLayout() override { return s.develop; }
    bool RefreshSuspended() override { return s.suspended; }
    void RefreshPreviews(int a, int b, int c, int d) override {
        // The four values are written without separators, so 1, 1, 0, 0 reads as
        // mgr.Refresh(1100).
        Note("mgr.Refresh(" + std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d) + ")");
    }
    void RefreshAfterScroll(int a, int b) override {
        Note("mgr.AfterScroll(" + std::to_string(a) + std::to_string(b) + ")");
    }
    bool HasTabs() override { return s.tabs; }
    bool ShowsSecondView() override { return s.second; }
    void SwitchToSecondView(int show) override {
        Note("tabs.Second(" + std::to_string(show) + ")");
        // The fake follows the switch, so the router's next question about the second view gets
        // the new state, as a scroll drag over several messages needs.
        s.second = show != 0;
    }
    void SecondViewTakesPan(int x, int y) override { Note("second.Pan" + P(0, x, y)); }
    void ScrollActiveView(bool v, int code, int) override { Note("second.Scroll" + P(v, code, 0)); }
    bool HasLayerController() override { return s.layers; }
    bool IsScrollable() override { return s.scrollable; }
    bool HasImage() override { return s.image; }
    void BaseMouse(ViewMouse m, int f, int x, int y, bool handling) override {
        // The suffix " off" marks a message that the base view receives but is told not to act on.
        Note(std::string("base.") + Name(m) + P(f, x, y) + (handling ? "" : " off"));
    }
    int BaseSetCursor() override { Note("base.Cursor"); return 0; }
    void BaseKeyDown(int key, int, int) override { Note("base.Key" + std::to_string(key)); }
    void BaseSize() override { Note("base.Size"); }
    // The first number is 1 for the vertical bar and 0 for the horizontal one. The position is
    // left out of the log.
    void BaseScrollBar(bool v, int code, int) override { Note("base.ScrollBar" + P(v, code, 0)); }
    void BaseScrollBy(int dx, int dy) override { Note("base.ScrollBy" + P(0, dx, dy)); }
    void DefaultHandling() override { Note("default"); }
    void SetPanCursor(int id) override { Note("cursor" + std::to_string(id)); }
    void SetArrowCursor() override { Note("arrow"); }
    bool TrackLeave() override { Note("track"); return true; }
    void InstallWheelHook() override { Note("hook+"); }
    void RemoveWheelHook() override { Note("hook-"); }
    void PostKeyToMainWindow(bool down, int key, int flags, int repeat) override {
        Note(std::string(down ? "post.KeyDown" : "post.KeyUp") + P(key, flags, repeat));
    }
    void InvalidateAll(bool erase, bool update) override {
        Note(std::string("invalidate") + (erase ? " erase" : "") + (update ? " update" : ""));
    }
    int GridShown() override { return s.grid; }
    // The state is updated too, so a grid hidden for a scroll reads as hidden until it is shown
    // again.
    void ShowGrid(int shown) override { Note("grid" + std::to_string(shown)); s.grid = shown; }
    void ScrollLinkedView(int dx, int dy) override { Note("linked" + P(0, dx, dy)); }
    void TellScrollListener() override { Note("listener"); }
    int ShowsText() override { return s.text; }
};

using Log = std::vector<std::string>;

// Sends one message at (10, 20) through a new router and returns what it caused. `forward` sets
// the router's forwardToHost.
Log Route(const Collaborators& setup, ViewMouse m, int forward = 0, int flags = 1, bool tracked = true) {
    Recorder r;
    r.s = setup;
    CEditViewRouter router(r);
    router.forwardToHost = forward;
    if (tracked) {  // the leave notice is armed by an earlier move
        // With the tool off it cannot take this first move. Its flags and position match no tested
        // message, so a following move is not mistaken for a repeat, and the full setup is put
        // back before the log is emptied.
        r.s.tool = false;
        router.Mouse(ViewMouse::MouseMove, 99, -5, -5);
        r.s = setup;
        r.log.clear();
    }
    router.Mouse(m, flags, 10, 20);
    return r.log;
}

}  // namespace

TEST(EditViewRouting, MouseMessagesReachToolHostAndCanvasInOrder) {
    Collaborators none;
    Collaborators tool;
    tool.tool = true;
    // The tool lets the mouse go, so it does not hold back the forwarding of moves to the host.
    tool.toolState = 0;
    Collaborators takes = tool;
    // The right press is missing on purpose and so answers 0. Its row can then show that the tool
    // took the message through the left press offered first.
    takes.toolAnswers = {{ViewMouse::LButtonDown, 1}, {ViewMouse::LButtonUp, 1}, {ViewMouse::MouseMove, 1},
                         {ViewMouse::RButtonUp, 1}, {ViewMouse::LButtonDblClk, 1}, {ViewMouse::RButtonDblClk, 1}};
    // This tool would take the messages, yet the expected logs do not mention it: a host that has
    // captured the mouse goes first, and the base view gets the message with its handling off.
    Collaborators captured = tool;
    captured.manager = captured.host = true;
    captured.captured = 1;
    captured.toolAnswers = takes.toolAnswers;
    Collaborators hostFree = tool;
    hostFree.manager = hostFree.host = true;
    Collaborators keeps = hostFree;  // the tool keeps the mouse: moves are not forwarded
    keeps.toolState = 1;
    // Without a tool or manager, a scrollable view shows one cursor while pressed and another
    // after the release.
    Collaborators pannable;
    pannable.scrollable = true;
    struct Row {
        const char* name;
        Collaborators setup;
        ViewMouse message;
        int forward;
        Log expected;
    };
    // The host is given the flag of the button itself: a left release arrives with flags 0 but
    // reaches it as 1, and a right one as 2. It has no double click call, so a forwarded double
    // click becomes a press followed by a release.
    const Row rows[] = {
        {"press, nothing", none, ViewMouse::LButtonDown, 0, {"base.LDown(1,10,20)"}},
        {"press, scrollable, no tool or manager", pannable, ViewMouse::LButtonDown, 0,
         {"cursor26163", "base.LDown(1,10,20)"}},
        {"release, scrollable, no tool or manager", pannable, ViewMouse::LButtonUp, 0,
         {"cursor26162", "base.LUp(0,10,20)"}},
        {"press, tool declines", tool, ViewMouse::LButtonDown, 0, {"tool.LDown(1,10,20)", "base.LDown(1,10,20)"}},
        {"press, tool takes it", takes, ViewMouse::LButtonDown, 1, {"tool.LDown(1,10,20)"}},
        {"press, forwarded", hostFree, ViewMouse::LButtonDown, 1,
         {"tool.LDown(1,10,20)", "host.Down(1,10,20)", "base.LDown(1,10,20)"}},
        {"press, host captured", captured, ViewMouse::LButtonDown, 0, {"host.Down(1,10,20)", "base.LDown(1,10,20) off"}},
        {"release, forwarded", hostFree, ViewMouse::LButtonUp, 1,
         {"tool.LUp(0,10,20)", "host.Up(1,10,20)", "base.LUp(0,10,20)"}},
        {"release, host captured", captured, ViewMouse::LButtonUp, 0, {"host.Up(1,10,20)", "base.LUp(0,10,20) off"}},
        // A right press is offered as a left one first; a tool that takes that never sees the right one.
        {"right press, tool takes the left press", takes, ViewMouse::RButtonDown, 1, {"tool.LDown(2,10,20)"}},
        {"right press, tool declines both", hostFree, ViewMouse::RButtonDown, 1,
         {"tool.LDown(2,10,20)", "tool.RDown(2,10,20)", "host.Down(2,10,20)", "base.RDown(2,10,20)"}},
        {"right release, forwarded", hostFree, ViewMouse::RButtonUp, 1,
         {"tool.RUp(0,10,20)", "host.Up(2,10,20)", "base.RUp(0,10,20)"}},
        {"right release, tool takes it", takes, ViewMouse::RButtonUp, 1, {"tool.RUp(0,10,20)"}},
        {"double click, forwarded", hostFree, ViewMouse::LButtonDblClk, 1,
         {"tool.LDbl(1,10,20)", "host.Down(1,10,20)", "host.Up(1,10,20)", "base.LDbl(1,10,20)"}},
        {"right double click, not forwarded", hostFree, ViewMouse::RButtonDblClk, 0, {"tool.RDbl(2,10,20)", "default"}},
        {"right double click, tool takes it", takes, ViewMouse::RButtonDblClk, 1, {"tool.RDbl(2,10,20)"}},
        {"move, tool takes it", takes, ViewMouse::MouseMove, 1, {"tool.Move(1,10,20)"}},
        {"move, forwarded", hostFree, ViewMouse::MouseMove, 1,
         {"tool.Move(1,10,20)", "host.Move(1,10,20)", "base.Move(1,10,20)"}},
        {"move, tool keeps the mouse", keeps, ViewMouse::MouseMove, 1, {"tool.Move(1,10,20)", "base.Move(1,10,20)"}},
        {"move, host captured", captured, ViewMouse::MouseMove, 0, {"host.Move(1,10,20)", "base.Move(1,10,20) off"}},
    };
    for (const Row& r : rows) {
        // The flags Windows would send: a released button is no longer in them, so releases get 0,
        // the right press and double click get 2, and the remaining messages 1.
        const int flags = r.message == ViewMouse::LButtonUp || r.message == ViewMouse::RButtonUp ? 0
                          : r.message == ViewMouse::RButtonDown || r.message == ViewMouse::RButtonDblClk ? 2
                                                                                                            : 1;
        EXPECT_EQ(Route(r.setup, r.message, r.forward, flags), r.expected) << r.name;
    }
}

TEST(EditViewRouting, RepeatedMovesReachTheHostOnce) {
    Recorder r;
    r.s.manager = r.s.host = true;
    CEditViewRouter router(r);
    router.forwardToHost = 1;
    // With the hook wanted, the first move over the view both asks for the leave notice and
    // installs the wheel hook.
    router.wheelHookWanted = 1;
    router.Mouse(ViewMouse::MouseMove, 0, 5, 6);
    // The same flags and position again: the base view still gets the move, the host does not.
    router.Mouse(ViewMouse::MouseMove, 0, 5, 6);
    // Only the flags differ, which is enough to make it a new move for the host.
    router.Mouse(ViewMouse::MouseMove, 1, 5, 6);
    EXPECT_EQ(r.log, (Log{"track", "hook+", "host.Move(0,5,6)", "base.Move(0,5,6)", "base.Move(0,5,6)",
                          "host.Move(1,5,6)", "base.Move(1,5,6)"}));
    r.log.clear();
    // Leaving removes the hook and ends the tracking. Without a tool the answer is 0.
    EXPECT_EQ(router.MouseLeave(), 0);
    router.Mouse(ViewMouse::MouseMove, 1, 7, 6);  // tracked again after the leave
    EXPECT_EQ(r.log, (Log{"hook-", "track", "hook+", "host.Move(1,7,6)", "base.Move(1,7,6)"}));
}

TEST(EditViewRouting, PanningInTheDevelopLayoutMovesTheSecondView) {
    Collaborators s;
    // The full set of conditions for panning through the second view. Each setup below changes
    // this one, and the rows show which changes stop the switch.
    s.manager = s.host = s.develop = s.tabs = s.scrollable = true;
    struct Row {
        const char* name;
        Collaborators setup;
        Log expected;
    };
    Collaborators keeps = s;
    keeps.tool = true;  // GetState -1: the tool keeps the mouse
    // The tool state is still -1, so this differs from the row before only by the capture, and
    // that alone lets the pan start.
    Collaborators keepsCaptured = keeps;
    keepsCaptured.captured = 1;
    Collaborators lets = keeps;
    lets.toolState = 0;
    Collaborators layers = s;
    layers.layers = true;
    Collaborators edit = s;
    edit.develop = false;
    Collaborators fits = s;
    fits.scrollable = false;
    Collaborators shown = s;
    shown.second = true;
    const Row rows[] = {
        {"develop layout, scrollable", s, {"tabs.Second(1)", "second.Pan(0,10,20)"}},
        {"tool lets go", lets, {"tabs.Second(1)", "second.Pan(0,10,20)"}},
        {"tool keeps the mouse", keeps, {"tool.LDown(1,10,20)", "base.LDown(1,10,20)"}},
        {"host captured overrides the tool", keepsCaptured, {"tabs.Second(1)", "second.Pan(0,10,20)"}},
        {"layer controller", layers, {"base.LDown(1,10,20)"}},
        {"edit layout", edit, {"base.LDown(1,10,20)"}},
        {"image fits", fits, {"base.LDown(1,10,20)"}},
        {"second view already shown", shown, {"base.LDown(1,10,20)"}},
    };
    // Nothing is forwarded here, so no row has host entries although a host is present.
    for (const Row& r : rows) EXPECT_EQ(Route(r.setup, ViewMouse::LButtonDown), r.expected) << r.name;

    // The second view, navigating: moves pan it without the tool or the host, the release
    // brings the main view back.
    Recorder second;
    // Built by hand instead of through Route, because two messages have to pass through the same
    // router. That is also why the log starts with "track".
    second.s = s;
    second.s.second = true;
    second.s.tool = true;
    CEditViewRouter router(second);
    router.forwardToHost = 1;
    // Puts the router straight into the navigating state, as if this view had just taken over a
    // press from the main one.
    router.BeginNavigation();
    router.Mouse(ViewMouse::MouseMove, 1, 30, 20);
    router.Mouse(ViewMouse::LButtonUp, 0, 30, 20);
    // The release first switches back and then takes the normal way through tool, host and base
    // view. The tool's state of -1 holds back forwarded moves, but not this release.
    EXPECT_EQ(second.log, (Log{"track", "base.Move(1,30,20) off", "tabs.Second(0)", "tool.LUp(0,30,20)",
                               "host.Up(1,30,20)", "base.LUp(0,30,20)"}));
    EXPECT_EQ(router.IsNavigating(), 0);
}

TEST(EditViewRouting, ScrollBarDragsNavigateUntilTheEndAction) {
    Recorder r;
    r.s.manager = r.s.host = r.s.develop = r.s.tabs = true;
    CEditViewRouter router(r);
    router.ScrollBar(false, 5, 40);  // thumb track
    router.ScrollBar(false, 5, 50);
    router.ScrollBar(false, 8, 0);   // end
    // The first drag message switches to the second view and scrolls it, and the next one only
    // scrolls. The end action switches back before it reaches the view's own scroll bar.
    EXPECT_EQ(r.log, (Log{"tabs.Second(1)", "second.Scroll(0,5,0)", "second.Scroll(0,5,0)", "tabs.Second(0)",
                          "base.ScrollBar(0,8,0)"}));
    r.log.clear();
    // Outside the develop layout the message goes straight to the view's own scroll bar.
    r.s.develop = false;
    router.ScrollBar(true, 1, 0);
    EXPECT_EQ(r.log, (Log{"base.ScrollBar(1,1,0)"}));
}

TEST(EditViewRouting, WheelLeaveCursorFocusKeysAndSize) {
    Recorder r;
    CEditViewRouter router(r);
    EXPECT_EQ(router.MouseWheel(4, 120, 1, 2), 0);  // no wheel behaviour of its own
    // The hook is removed on leave even though this router never installed one.
    EXPECT_EQ(router.MouseLeave(), 0);
    EXPECT_EQ(router.SetCursor(1, 512), 0);
    router.KillFocus();
    // Without key forwarding a key press goes to the base view, while a release only gets the
    // default handling.
    router.Key(true, 37, 0, 1);
    router.Key(false, 37, 0, 1);
    router.Size();  // no manager: no refresh
    // The wheel message leaves no entry, since without a tool nothing is called for it.
    EXPECT_EQ(r.log, (Log{"hook-", "base.Cursor", "default", "base.Key37", "default", "base.Size"}));

    r.log.clear();
    r.s.tool = true;
    // With a tool, its own answers come back from the wheel and leave calls, here 7 and 5.
    EXPECT_EQ(router.MouseWheel(4, 120, 1, 2), 7);
    EXPECT_EQ(router.MouseLeave(), 5);
    EXPECT_EQ(router.SetCursor(1, 512), 1);  // the tool set none: the arrow
    r.s.toolCursor = 1;
    EXPECT_EQ(router.SetCursor(1, 512), 1);
    // The default handling follows even when there is a tool to tell about the lost focus.
    router.KillFocus();
    EXPECT_EQ(r.log, (Log{"tool.Wheel(4,120,0)", "hook-", "tool.Leave", "tool.Cursor", "arrow", "tool.Cursor",
                          "tool.KillFocus", "default"}));

    // Forward keys: the arrow keys go to the main window and the view does not scroll.
    r.log.clear();
    router.forwardKeys = 1;
    router.Key(true, 39, 0x14d, 1);
    router.Key(false, 39, 0xc14d, 1);
    // The key flags arrive unchanged, in decimal: 0x14d is 333 and 0xc14d is 49485. No base.Key
    // entry appears, so the view itself did not act on the key.
    EXPECT_EQ(r.log, (Log{"post.KeyDown(39,333,1)", "post.KeyUp(39,49485,1)"}));

    r.log.clear();
    r.s.tool = false;
    r.s.scrollable = true;
    // With no tool or manager, a scrollable view sets its own pan cursor and answers 1, which
    // tells the caller that the cursor is set.
    EXPECT_EQ(router.SetCursor(1, 512), 1);
    r.s.manager = r.s.host = true;
    router.forwardToHost = 1;
    // Forwarding lets the host set a cursor, but the answer is still the base view's, here 0.
    EXPECT_EQ(router.SetCursor(1, 512), 0);
    // Once the host holds the mouse, the same call answers 1.
    r.s.captured = 1;
    EXPECT_EQ(router.SetCursor(1, 512), 1);
    EXPECT_EQ(r.log, (Log{"cursor26162", "host.Cursor", "base.Cursor"}));

    // A resize asks for new previews unless refreshes are suspended, there is no image, or the
    // second view is shown.
    struct SizeRow {
        // The first row has what a refresh needs. The others change one or two values: missing
        // tabs do no harm, while a missing host stops the refresh.
        bool suspended, image, tabs, second, host;
        bool refresh;
    } rows[] = {{false, true, true, false, true, true},  {true, true, true, false, true, false},
                {false, false, true, false, true, false}, {false, true, true, true, true, false},
                {false, true, false, false, true, true},  {false, true, true, false, false, false}};
    for (const SizeRow& s : rows) {
        r.log.clear();
        // The manager is still present from the cursor checks above, so the host is the only
        // collaborator that decides here.
        r.s.suspended = s.suspended, r.s.image = s.image, r.s.tabs = s.tabs, r.s.second = s.second, r.s.host = s.host;
        router.Size();
        // The base view's own resize is the first entry, and a refresh may only follow it.
        EXPECT_EQ(r.log.size() == 2 && r.log[1] == "mgr.Refresh(1100)", s.refresh) << s.suspended << s.image << s.second;
    }
}

TEST(EditViewRouting, ScrollingHidesTheGridAndMirrorsToTheLinkedView) {
    Recorder r;
    r.s.grid = 1;
    r.s.scrollable = true;
    r.s.manager = true;
    // A view that shows text is repainted once more at the very end, which gives the last
    // "invalidate" below.
    r.s.text = 1;
    CEditViewRouter router(r);
    router.ScrollBy(-30, 500);
    // The grid is off and the view repainted before the pixels move, and it returns right after.
    // The preview refresh, the listener and the linked view follow, the linked view with the same
    // distances.
    EXPECT_EQ(r.log, (Log{"grid0", "invalidate erase update", "base.ScrollBy(0,-30,500)", "grid1", "mgr.AfterScroll(10)",
                          "listener", "linked(0,-30,500)", "invalidate"}));
    r.log.clear();
    r.s.grid = 0, r.s.scrollable = false, r.s.text = 0;
    // Selects the other preview for the refresh: the values change from 10 to 01 in the last
    // check.
    router.refreshTarget = 0;
    router.ScrollBy(3, 0);
    // A view that cannot scroll causes no refresh and tells no listener, but the linked view still
    // gets the movement.
    EXPECT_EQ(r.log, (Log{"base.ScrollBy(0,3,0)", "linked(0,3,0)"}));
    r.log.clear();
    // Only this changes between the two calls, so being scrollable is what brings the refresh and
    // the listener back.
    r.s.scrollable = true;
    router.ScrollBy(3, 0);
    EXPECT_EQ(r.log, (Log{"base.ScrollBy(0,3,0)", "mgr.AfterScroll(01)", "listener", "linked(0,3,0)"}));
}

}  // namespace
}  // namespace EditViewRoutingTest_cpp
