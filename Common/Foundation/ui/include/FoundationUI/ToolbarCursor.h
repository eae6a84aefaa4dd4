// The mouse cursor over tool-bar buttons: guided tours put it on a button, and
// hover code asks whether it is there.
#pragma once

class wxAuiToolBar;

// Puts the cursor on the centre of the button with that command id. Nothing happens when the
// button is missing or hidden, or when the display server does not let programs move the
// pointer (Wayland).
void MoveCursorToToolbarButton(wxAuiToolBar* toolBar, int command);
// Whether the cursor lies within the button with that command id.
bool IsCursorOverToolbarButton(wxAuiToolBar* toolBar, int command);
