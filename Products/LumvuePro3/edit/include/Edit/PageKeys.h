// Where a key pressed or released in a filter page goes: the decision without the window, so
// that every row of it can be tested. The page's key hook fills the state and carries out the
// action. Keys are Windows virtual-key codes, so that the table reads as the pages' keys do.
#pragma once

#include <cstdint>

namespace pagekey {
inline constexpr int kSpace = 0x20, kE = 0x45, kY = 0x59, kZ = 0x5A, kNumpad5 = 0x65, kMultiply = 0x6A,
                     kAdd = 0x6B, kSubtract = 0x6D, kDivide = 0x6F, kF11 = 0x7A, kPlusEquals = 0xBB,
                     kMinusUnderscore = 0xBD, kReturn = 0x0D, kEscape = 0x1B;
}

struct PageKeyEvent {
    enum Kind { Down, Up, Other } kind = Down;  // Other: any further keyboard message (a character)
    int key = 0;
    bool repeat = false;  // a key-down of a key that was already down
    bool ctrl = false, shift = false;
};

struct PageKeyState {
    bool host = false;               // the page has its host
    bool handlesEKey = false;        // the page's HandlesEKey
    bool focusInText = false;        // the focus is a text field (an edit or a combo box's edit)
    bool hostCallback = false;       // the host has the viewer's host callback
    bool toolCaptured = false;       // that callback's drawing tool holds the mouse
    bool pointerInView = false;      // the pointer is inside the client area of the image view
    int undoCount = 0, redoCount = 0;
    bool accelerators = false;       // the page has an accelerator table
};

enum class PageKeyAction {
    None,        // not the page's key: the toolkit handles it
    Swallow,     // consumed, nothing done
    ZDown,       // host SetZKeyState(0)
    ZUp,         // host SetZKeyState(1)
    EDown,       // host SetEKeyState(1), then Refresh(1)
    EUp,         // host SetEKeyState(0), then Refresh(1)
    SpaceDown,   // host callback SetSpaceKeyState(1)
    SpaceUp,     // host callback SetSpaceKeyState(0)
    Plus, Minus, Multiply, Divide,
    Undo, Redo,
    Accelerator  // translate the accelerator table; consumed when it matched
};

struct PageKeyRoute {
    PageKeyAction action = PageKeyAction::None;
    bool consumed = false;
    bool operator==(const PageKeyRoute&) const = default;
};

PageKeyRoute RoutePageKey(const PageKeyEvent& event, const PageKeyState& state);
// Only the zoom keys and Ctrl+Z and Ctrl+Y of a key-down (the keys the preset strip passes on as
// the page's).
PageKeyRoute RouteZoomAndUndoKey(const PageKeyEvent& event, const PageKeyState& state);
