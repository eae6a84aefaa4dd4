// The five solid brushes of the editor's colour record (Chrome/UiColorScheme.h): the face, B, C,
// D and background colours, so that the filter pages, sheets and tab strips paint without
// making brushes. A brush is made again only when its colour changed, which the record's change
// counter tells cheaply.
#pragma once

#include <wx/brush.h>
#include <wx/colour.h>

#include "Win/WinTypes.h"

inline wxColour SchemeColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

class wxDC;
class wxRect;
// The box of one group of an edit-mode or develop column: a line in the border colour outside, a
// black one inside, filled in the group's colour. Three fills, no strokes.
void DrawGroupBox(wxDC& dc, const wxRect& box, COLORREF border, COLORREF fill);

class CSchemeBrushes {
public:
    static CSchemeBrushes& Instance();

    // Each first follows the record.
    const wxBrush& Face() { return Brush(0); }
    const wxBrush& B() { return Brush(1); }
    const wxBrush& C() { return Brush(2); }
    const wxBrush& D() { return Brush(3); }
    const wxBrush& Background() { return Brush(4); }

    // Replaces the brushes whose colours differ from the record's; nothing when the record's
    // counter has not moved.
    void Sync();

private:
    const wxBrush& Brush(int n) {
        Sync();
        return m_brushes[n];
    }
    // Destroyed from the last: the background brush first, the face brush last.
    wxBrush m_brushes[5];
    COLORREF m_colours[5]{};
    bool m_made = false;
    unsigned m_seen = 0;
};
