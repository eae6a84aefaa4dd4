// Measuring and painting the items of owner-drawn menus on a wx DC, in the classic (raised icon
// boxes, etched separators) and the flat style (icon bar, framed selection, raised hovered
// icons). Menu pictures become wxBitmaps once per picture and change.
#pragma once

#include "Controls/menus/BCMenu.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

struct MenuItemState {
    bool selected = false;
    bool grayed = false;
    bool checked = false;
    bool radio = false;  // a checked radio item shows a dot
};

// The menu font: the desktop's, unless a program or test sets another.
wxFont GetMenuFont();
void SetMenuFont(const wxFont& font);
// The height of a menu line (the system metric of a menu bar).
int GetMenuLineHeight();
// Takes the menu colours from the desktop and measures texts with the menu font.
void InstallMenuSystemColors();

// One picture of a list as a bitmap with alpha (kept until the list changes); invalid for none.
wxBitmap MenuImageBitmap(const CMenuImageList& list, int index);

wxSize MeasureMenuItem(wxDC& dc, const BCMenu& menu, const BCMenuData& record);
void DrawMenuItem(wxDC& dc, const BCMenu& menu, const BCMenuData& record, const wxRect& rect,
                  const MenuItemState& state);

// Glyphs and disabled pictures, drawn in `colour`.
void DrawCheckGlyph(wxDC& dc, int x, int y, COLORREF colour);
void DrawRadioGlyph(wxDC& dc, int x, int y, COLORREF colour);
// The picture's shape in the highlight colour one pixel down-right and in the shadow colour over
// it; mono takes every pixel that is not white as shape, emboss every one that is not face or
// highlight coloured.
void DrawDisabledIcon(wxDC& dc, int x, int y, const MenuPixels& pixels, int width, int height, bool mono);
