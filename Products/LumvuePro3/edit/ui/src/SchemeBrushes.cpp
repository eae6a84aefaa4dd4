#include "EditUI/SchemeBrushes.h"

#include <wx/dc.h>

#include "Chrome/UiColorScheme.h"

CSchemeBrushes& CSchemeBrushes::Instance() {
    static CSchemeBrushes brushes;
    return brushes;
}

void CSchemeBrushes::Sync() {
    const EditorColorRecord& record = EditorColorRecord::Instance();
    if (m_made && record.changes == m_seen) return;
    for (int n = 0; n < 5; ++n) {
        const COLORREF c = record.Color(n + 1);
        if (m_made && c == m_colours[n]) continue;
        m_colours[n] = c;
        m_brushes[n] = wxBrush(SchemeColour(c), wxBRUSHSTYLE_SOLID);
    }
    m_made = true;
    m_seen = record.changes;
}

void DrawGroupBox(wxDC& dc, const wxRect& box, COLORREF border, COLORREF fill) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SchemeColour(border)));
    dc.DrawRectangle(box);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(wxRect(box).Deflate(1));
    dc.SetBrush(wxBrush(SchemeColour(fill)));
    dc.DrawRectangle(wxRect(box).Deflate(2));
}
