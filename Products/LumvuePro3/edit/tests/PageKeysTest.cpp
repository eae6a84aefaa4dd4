/*
 * Checks which action RoutePageKey gives for a key event, using plain structs for the event and
 * for the page's state, so no window is needed. Small helpers build the events and the basic
 * state, and the table pairs them with the expected route. A route is an action and a flag: the
 * flag is true for the page's own actions and for Swallow, and false for None and Accelerator. The
 * second test sends a held key as a series of events.
 */
#include <gtest/gtest.h>

#include "Edit/PageKeys.h"

namespace PageKeysTest_cpp {
namespace {

using namespace pagekey;
using A = PageKeyAction;

namespace {

PageKeyEvent Down(int key, bool ctrl = false, bool shift = false, bool repeat = false) {
    return {PageKeyEvent::Down, key, repeat, ctrl, shift};
}
// Takes no Shift or repeat, since the rows for released keys vary Ctrl alone.
PageKeyEvent Up(int key, bool ctrl = false) { return {PageKeyEvent::Up, key, false, ctrl, false}; }

// The starting state of most rows: a host is present and everything else is at its default.
// Without the host flag even Z gives no action.
PageKeyState Host() {
    PageKeyState s;
    s.host = true;
    return s;
}

}  // namespace

TEST(PageKeys, RoutesEveryKeyOfTheTable) {
    PageKeyState eKey = Host();
    eKey.handlesEKey = true;
    PageKeyState text = Host();
    text.focusInText = true;
    // Accelerators are on here as well, so the rows with this state show that focus in an edit
    // field wins over them.
    text.accelerators = true;
    PageKeyState viewer = Host();
    viewer.hostCallback = true;
    viewer.pointerInView = true;
    // Copied from the viewer state with one flag changed, like the captured state below, so a
    // different route for Space can only come from that flag.
    PageKeyState outside = viewer;
    outside.pointerInView = false;
    PageKeyState captured = viewer;
    captured.toolCaptured = true;
    PageKeyState history = Host();
    history.undoCount = 2;
    history.redoCount = 1;
    PageKeyState accel = Host();
    accel.accelerators = true;
    // Copied from the state with accelerators, to show that these too are off when there is no
    // host.
    PageKeyState noHost = accel;
    noHost.host = false;
    PageKeyState callbackOnly = Host();
    callbackOnly.hostCallback = false;

    // Rows that look alike mark the limits. A held Z goes on giving ZDown, but a held E is
    // swallowed. With the host callback set, Space is swallowed when the pointer is outside or the
    // tool holds the mouse; without the callback its key-down is left alone. Undo and redo are
    // swallowed even with nothing to do, so the key does not go on to something else. Ctrl with
    // keypad + is no zoom, yet Ctrl and Shift together are.
    struct Row {
        const char* name;
        PageKeyEvent event;
        PageKeyState state;
        PageKeyRoute route;
    } rows[] = {
        {"Z down", Down(kZ), Host(), {A::ZDown, true}},
        {"Z down held", Down(kZ, false, false, true), Host(), {A::ZDown, true}},
        {"Z up", Up(kZ), Host(), {A::ZUp, true}},
        {"F11 up", Up(kF11), Host(), {A::ZUp, true}},
        {"E down, page handles E", Down(kE), eKey, {A::EDown, true}},
        {"E repeat, page handles E", Down(kE, false, false, true), eKey, {A::Swallow, true}},
        {"E down, page leaves E", Down(kE), Host(), {A::None, false}},
        {"E up", Up(kE), Host(), {A::EUp, true}},
        {"keypad 5 up", Up(kNumpad5), Host(), {A::EUp, true}},
        {"Shift+Z down is not Z", Down(kZ, false, true), Host(), {A::None, false}},
        {"Space in the view", Down(kSpace), viewer, {A::SpaceDown, true}},
        {"Space outside the view", Down(kSpace), outside, {A::Swallow, true}},
        {"Space while the tool holds the mouse", Down(kSpace), captured, {A::Swallow, true}},
        {"Space without host callback", Down(kSpace), callbackOnly, {A::None, false}},
        {"Space up", Up(kSpace), viewer, {A::SpaceUp, true}},
        {"Space up without host callback", Up(kSpace), Host(), {A::Swallow, true}},
        {"keypad +", Down(kAdd), Host(), {A::Plus, true}},
        {"=/+ key", Down(kPlusEquals), Host(), {A::Plus, true}},
        {"Shift with =/+ key", Down(kPlusEquals, false, true), Host(), {A::Plus, true}},
        {"keypad -", Down(kSubtract), Host(), {A::Minus, true}},
        {"-/_ key", Down(kMinusUnderscore), Host(), {A::Minus, true}},
        {"keypad *", Down(kMultiply), Host(), {A::Multiply, true}},
        {"keypad /", Down(kDivide), Host(), {A::Divide, true}},
        {"Ctrl+Shift+keypad +", Down(kAdd, true, true), Host(), {A::Plus, true}},
        {"Ctrl+keypad + is not zoom", Down(kAdd, true), Host(), {A::None, false}},
        {"+ typed into an edit", Down(kPlusEquals), text, {A::None, false}},
        {"Z typed into an edit", Down(kZ), text, {A::None, false}},
        {"E up in an edit", Up(kE), text, {A::None, false}},
        {"Space typed into an edit", Down(kSpace), text, {A::None, false}},
        {"- typed into an edit", Down(kSubtract), text, {A::None, false}},
        {"Ctrl+Z with history", Down(kZ, true), history, {A::Undo, true}},
        {"Ctrl+Y with history", Down(kY, true), history, {A::Redo, true}},
        {"Ctrl+Z with empty history", Down(kZ, true), Host(), {A::Swallow, true}},
        {"Ctrl+Y with nothing to redo", Down(kY, true), Host(), {A::Swallow, true}},
        {"Ctrl+Shift+Z is not undo", Down(kZ, true, true), Host(), {A::None, false}},
        {"Ctrl+Z up", Up(kZ, true), Host(), {A::None, false}},
        {"other key with accelerators", Down('K'), accel, {A::Accelerator, false}},
        {"character with accelerators", {PageKeyEvent::Other, 'k'}, accel, {A::Accelerator, false}},
        {"other key, focus in an edit", Down('K'), text, {A::None, false}},
        {"other key, no accelerators", Down('K'), Host(), {A::None, false}},
        {"Enter does nothing of its own", Down(kReturn), Host(), {A::None, false}},
        {"Escape does nothing of its own", Down(kEscape), Host(), {A::None, false}},
        {"no host: Z", Down(kZ), noHost, {A::None, false}},
        {"no host: Ctrl+Z", Down(kZ, true), noHost, {A::None, false}},
        {"no host: accelerators", Down('K'), noHost, {A::None, false}},
    };
    // The row's name is added to the message, since the line number would be the same for each row
    // that fails.
    for (const Row& row : rows) EXPECT_EQ(RoutePageKey(row.event, row.state), row.route) << row.name;
}

// Holding E: the first key-down turns the state on, every repeat after it is swallowed.
TEST(PageKeys, HeldEGoesToTheHostOnce) {
    PageKeyState state = Host();
    state.handlesEKey = true;
    int downs = 0;
    for (int i = 0; i < 20; ++i)
        if (RoutePageKey(Down(kE, false, false, i > 0), state).action == A::EDown) ++downs;
    // The state is the same for all 20 events, so the single EDown follows from the repeat flag,
    // which is false for the first event and true from the second on. RoutePageKey needs no memory
    // of earlier keys for this.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(RoutePageKey(Up(kE), state).action, A::EUp);
}

}  // namespace
}  // namespace PageKeysTest_cpp
