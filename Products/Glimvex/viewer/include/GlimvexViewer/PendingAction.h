// What the frame has done once a running folder listing has stopped: the frame fills one in when
// it must wait for the listing, and the view carries it out when the listing's end reaches it.
#pragma once

#include <cstdint>
#include <string>

struct PendingAction {
    enum Kind : int {
        kClose = 4,       // the frame closes
        kCloseView = 5,   // the view goes (the shown file's drive was removed)
        kHandOver = 6,    // a later start's file is taken
        kNothing = 7,
        kOpen = 8,        // a file is opened
    };
    int kind = 0;
    std::wstring path;  // kHandOver and kOpen
    uintptr_t number = 0;  // kHandOver: the start's number
};
