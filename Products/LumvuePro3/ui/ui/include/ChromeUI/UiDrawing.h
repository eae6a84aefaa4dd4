// The colour scheme on the toolkit's side: colours as wxColour, the two small fills every
// owner-drawn window uses, the program's sources for the system scheme, and the scheme switch
// that reaches every open window.
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/window.h>

#include <string>

#include "Chrome/UiColorScheme.h"

class ResourceModule;

inline wxColour UiColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A solid fill of the rectangle; true when drawn.
bool FillRectSolid(wxDC& dc, const wxRect& rect, COLORREF colour);
// A one-pixel frame just inside the rectangle, as four strips: top, bottom, left, right. A
// rectangle one pixel wide or high is painted whole.
void DrawRectFrame(wxDC& dc, const wxRect& rect, COLORREF colour);

// A size grip in the bottom-right corner of `grip`: three diagonal rows of dots (the status
// bar's and the resizable dialogs').
void DrawSizeGrip(wxDC& dc, const wxRect& grip, COLORREF colour);

// The 32-bit image of icon group `id` at `size` pixels as a bitmap with alpha (module null: the
// default one); invalid when the group has none.
wxBitmap LoadUiIcon(const ResourceModule* module, UINT id, int size);

// Scheme 3 reads the toolkit's system colours; the first-of-April rule reads the Ctrl key.
void InstallUiColorSchemeSources();

// The style sheet that gives pop-up menus the scheme's colours: background entry 108, item text
// entry 113 (109 is the frame colour of an open menu button and too dark to read in the dark
// scheme), the highlight 110 with its border 111.
std::string UiMenuCss();
// Applies it to the screen; the strip's frames call it at start, the scheme switch after.
void ApplyUiMenuStyle();

// Makes `scheme` current, then tells every top-level window and its children that the colours
// changed (wxSysColourChangedEvent) and repaints them.
void ApplyUiColorScheme(int scheme);
// Tells `window` and every window inside it that the colours changed, and repaints it: what a
// scheme switch does for each frame.
void RedoUiColours(wxWindow* window);

// From now on the toolkit's own widgets (dialogs, entries, scroll bars) follow the scheme: the
// theme's light form for schemes 0 and 1, its dark form for 2, the desktop's preference for 3.
// The program turns this on at start; windows made by tests keep the theme they were started in.
void LetToolkitFollowUiColorScheme();
// Sets the toolkit's form for `scheme` (a number outside 0..3 means the scheme in force), when
// the toolkit follows. Call it before a scheme's first fill, which reads the system colours.
void FollowUiColorSchemeInToolkit(int scheme);
