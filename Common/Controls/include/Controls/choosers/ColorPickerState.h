// The colour picker's rules apart from its window: the colours it shows and reports, the arrow
// zone, the palette's colours and where the pop-ups of the colour choosers open.
#pragma once

#include "Win/WinTypes.h"

class CColorPickerState {
public:
    // Messages as the owners know them.
    static constexpr int CPM_SETCOLOR = 1034, CPM_GETCOLOR = 1035, CPN_COLORCHANGED = 1136, CPM_ENABLE = 1137,
                         CPM_RESTORECOLOR = 1138;
    // The arrow zone at the right edge.
    static constexpr int kArrowWidth = 12;

    // keepPrevious: the colour shown so far becomes the previous one, so that the next paint
    // reports the change; otherwise both become `color` and nothing is reported.
    void SetColor(bool keepPrevious, COLORREF color);
    COLORREF GetColor() const { return m_current; }
    COLORREF Previous() const { return m_previous; }
    // The colour dialog's result: the previous colour stays, so the next paint reports.
    void SetCurrent(COLORREF color) { m_current = color; }
    // The palette opens: remembers the colour to come back to.
    void SavePaletteColor() { m_saved = m_current; }
    void RestoreColor();
    void Enable(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }
    // Every paint reports while the colour differs from the previous one.
    bool ReportsAtPaint() const { return m_enabled && m_current != m_previous; }

    // Press tracking: pressed while the button is down and the pointer is over the picker.
    void ButtonDown() { m_pressed = true; }
    // True when the pressed state changed (repaint).
    bool Track(int x, int y, int width, int height);
    void Release() { m_pressed = false; }
    bool Pressed() const { return m_pressed; }

    // Whether a click at x opens the palette (the rightmost 12 pixels) rather than the dialog.
    static bool InArrowZone(int x, int width);

private:
    bool m_enabled = true;
    bool m_pressed = false;
    COLORREF m_current = 0;
    COLORREF m_previous = 0;
    COLORREF m_saved = 0;
};

// The palette's colour at (x, y) of a width x height field: hue y / height, saturation 1,
// lightness x / width. Black for an empty field.
COLORREF PaletteColorAt(int x, int y, int width, int height);

// The palette (256 wide) opens below the picker at its left edge, moved left so that it ends
// inside the virtual screen, but never past the screen's left edge.
POINT PlacePalette(const RECT& picker, const RECT& virtualScreen, int paletteWidth = 256);
// The colour buttons' drop-down opens at the button's bottom-left corner; one that would pass the
// screen's bottom opens above the button, one that would pass its right edge moves left; it stays
// inside the screen's top and left edges.
POINT PlaceDropDown(const RECT& button, int width, int height, const RECT& virtualScreen);
