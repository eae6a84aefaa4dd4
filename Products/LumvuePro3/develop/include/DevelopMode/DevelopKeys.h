// The develop mode's keys, taken wherever the focus is inside the page's frame: which key does
// what, and which the page swallows. The window side reads the key, the focus and the page's
// state into DevelopKeyFacts (the edit control test is the focus window's class).
#pragma once

enum class DevelopKey { E, F, F11, Z, NumpadMultiply, Plus, Minus, NumpadDivide, Other };

enum class DevelopKeyAction {
    None,
    TabKey,              // the current tab's OnKey (key, pressed)
    FullScreen,          // IFilterCB::ShowFullScreenPreview
    CompareDown,         // the compare key pressed
    CompareUp,           // and released
    PlusKeyCommand,      // the view tabs' command of the key +, posted by the host
    MinusKeyCommand,     // -
    MultiplyKeyCommand,  // numeric pad *
    DivideKeyCommand,    // numeric pad /
};

struct DevelopKeyFacts {
    DevelopKey key = DevelopKey::Other;
    bool pressed = true;     // false: the release
    bool repeat = false;     // an auto-repeat of a held key
    bool alt = false, ctrl = false;
    bool focusInside = true; // a focus window exists, with no pop-up window between it and the page
    bool focusInEdit = false;
    bool geometryTab = false;
};

struct DevelopKeyDecision {
    bool taken = false;
    DevelopKeyAction action = DevelopKeyAction::None;
    bool operator==(const DevelopKeyDecision&) const = default;
};

DevelopKeyDecision DecideDevelopKey(const DevelopKeyFacts& facts);
