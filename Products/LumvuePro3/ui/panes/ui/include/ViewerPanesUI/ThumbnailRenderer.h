// The cell renderer of the file list as the page view uses it: the owner answers through
// IThumbnailInterface, the renderer draws one cell (background, outer border, the thumbnail
// fitted and centred with its shadow and border, and the label). The renderer is a small stand-in
// until the file list's own is available; the interface already is the file list's.
#pragma once

#include <wx/dc.h>

#include "FileListUI/ThumbnailInterface.h"

class CThumbnail {
public:
    static constexpr int kLabelHeight = 18, kMargin = 6;

    void SetInterface(IThumbnailInterface* owner) { m_owner = owner; }
    void SetFont(const wxFont& font) { m_font = font; }
    // The cell that holds a thumbnail of the given size with its label.
    static wxSize CellSize(int thumbSize) { return {thumbSize + 2 * kMargin, thumbSize + 2 * kMargin + kLabelHeight}; }
    // The thumbnail's box inside a cell.
    static wxRect ThumbRect(const wxRect& cell, int thumbSize);
    void DrawCell(wxDC& dc, const wxRect& cell, const wxRect& thumbRect, int item, const wxString& label,
                  bool selected) const;

private:
    IThumbnailInterface* m_owner = nullptr;
    wxFont m_font;
};
