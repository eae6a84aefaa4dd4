// What both engines' show windows share: the window inside a dialog or as its own frame, the
// full-screen frame over a monitor, the keys handed to the input rules and the keyboard focus.
#pragma once

#include <wx/gdicmn.h>

#include "SlideShowUI/SlideShow.h"
#include "Win/WinTypes.h"

class CShowInput;
class wxFrame;
class wxKeyEvent;
class wxMouseEvent;
class wxWindow;

// "Vyk Slideshow": a child window at `rect` with the id, or an overlapped frame when `child` is
// false.
wxWindow* MakeShowWindow(wxWindow* parent, RECT rect, UINT id, BOOL child);
// The set monitor's rectangle, else the primary display's.
wxRect ShowMonitorRect(MonitorRef monitor);
// An undecorated top-most frame without a taskbar entry over `screen`, which takes the keyboard
// once it is on the screen.
wxFrame* MakeFullScreenShowFrame(wxWindow* parent, const wxRect& screen);
// The navigation keys as key downs, then the characters; Alt+F4 does not close a show, as the
// system's close command does not. Without input rules the key goes on.
void FeedShowKey(CShowInput* input, wxKeyEvent& event);
// The buttons, the wheel and the movement of the mouse as the input rules take them; the wheel
// goes no further.
void FeedShowMouse(CShowInput* input, wxMouseEvent& event);
// The keys go to the drawing area, which the toolkit does not focus by itself in a frame without
// children.
void FocusShowWindow(wxWindow* window);
