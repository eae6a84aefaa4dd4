/*
 * Paints one thumbnail cell, taking the picture, colours and border switches from the owner
 * control. ThumbRect works out the square for the picture, and DrawCell takes such a square and
 * paints from back to front: background, picture with its shadow and border, then the label below.
 */
#include "ViewerPanesUI/ThumbnailRenderer.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/image.h>

#include "ChromeUI/UiDrawing.h"
#include "ImageOps/ImagePtr.h"
#include "ImageLibUI/DrawDIB.h"
#include "Foundation/BitmapHelpers.h"
#include "ViewerPanes/PaneRules.h"

namespace {


}  // namespace

wxRect CThumbnail::ThumbRect(const wxRect& cell, int thumbSize) {
    // The side is the smallest of the wanted size and what the cell leaves after margins and
    // label, but at least 1. The square is centred across and held to the top: a side of 80 in a
    // cell 120 wide starts 20 pixels in.
    const int side = std::max(1, std::min({thumbSize, cell.width - 2 * kMargin, cell.height - 2 * kMargin - kLabelHeight}));
    return wxRect(cell.x + (cell.width - side) / 2, cell.y + kMargin, side, side);
}

void CThumbnail::DrawCell(wxDC& dc, const wxRect& cell, const wxRect& thumbRect, int item, const wxString& label,
                          bool selected) const {
    if (!m_owner) return;
    FillRectSolid(dc, cell, m_owner->GetFocusBackColor());
    // The cell's outer two pixels keep the focus colour painted above.
    const wxRect inner = wxRect(cell).Deflate(2);
    FillRectSolid(dc, inner, selected ? GetUiListSelectionColor() : m_owner->GetThumbnailBackColor());
    if (m_owner->GetShowOuterBorder()) DrawRectFrame(dc, inner, m_owner->GetItemFrameColor(item));
    const CImagePtr thumb(m_owner->GetThumbnail(item, 0));
    if (!thumb.IsNull() && thumb->GetWidth() > 0 && thumb->GetHeight() > 0) {
        const PaneSize fitted = FitImage({thumb->GetWidth(), thumb->GetHeight()}, {thumbRect.width, thumbRect.height});
        // GetRight and GetBottom name the last pixel inside, while PaneRect takes edges one past
        // it: x 10 with width 100 ends at 109, so the edge is 110.
        const PaneRect place = CentreRect(fitted, {thumbRect.x, thumbRect.y, thumbRect.GetRight() + 1, thumbRect.GetBottom() + 1});
        const wxRect at(place.left, place.top, fitted.width, fitted.height);
        // The shadow goes down first, two pixels off, so the picture covers it except along the
        // right and bottom.
        if (m_owner->GetShowDropShadow()) FillRectSolid(dc, wxRect(at.x + 2, at.y + 2, at.width, at.height), BlendColors(m_owner->GetThumbnailBackColor(), 0, 0.6));
        DrawDIB(thumb.GetDIB(), dc, RECT{place.left, place.top, place.right, place.bottom},
                m_owner->GetThumbHighQualityScaling() ? 4 : 0);
        if (m_owner->GetShowThumbBorder()) DrawRectFrame(dc, wxRect(at).Inflate(1), m_owner->GetItemFrameColor(item));
    }
    if (m_owner->GetShowLabels() && !label.empty()) {
        // The font must be set before Ellipsize, which measures the label with the font in dc.
        if (m_font.IsOk()) dc.SetFont(m_font);
        dc.SetTextForeground(UiColour(m_owner->GetLabelTextColor()));
        const wxRect text(cell.x + 2, thumbRect.GetBottom() + 2, cell.width - 4, kLabelHeight);
        dc.DrawLabel(wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, text.width), text, wxALIGN_CENTRE);
    }
}
