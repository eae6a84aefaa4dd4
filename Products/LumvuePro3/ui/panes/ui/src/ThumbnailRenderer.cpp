#include "ViewerPanesUI/ThumbnailRenderer.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/image.h>

#include "ChromeUI/UiDrawing.h"
#include "Foundation/BitmapHelpers.h"
#include "ViewerPanes/PaneRules.h"

namespace {

wxImage ToImage(const CDIBPtr& dib) {
    const int w = dib->GetWidth(), h = dib->GetHeight();
    wxImage image(w, h, false);
    unsigned char* out = image.GetData();
    uint8_t bgr[3];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, out += 3) {
            dib->GetPixelRGB(x, y, bgr);
            out[0] = bgr[2], out[1] = bgr[1], out[2] = bgr[0];
        }
    return image;
}

}  // namespace

wxRect CThumbnail::ThumbRect(const wxRect& cell, int thumbSize) {
    const int side = std::max(1, std::min({thumbSize, cell.width - 2 * kMargin, cell.height - 2 * kMargin - kLabelHeight}));
    return wxRect(cell.x + (cell.width - side) / 2, cell.y + kMargin, side, side);
}

void CThumbnail::DrawCell(wxDC& dc, const wxRect& cell, const wxRect& thumbRect, int item, const wxString& label,
                          bool selected) const {
    if (!m_owner) return;
    FillRectSolid(dc, cell, m_owner->GetViewBackColor());
    const wxRect inner = wxRect(cell).Deflate(2);
    FillRectSolid(dc, inner, selected ? GetUiListSelectionColor() : m_owner->GetCellBackColor());
    if (m_owner->GetShowOuterBorder()) DrawRectFrame(dc, inner, m_owner->GetOuterBorderColor());
    const CImagePtr thumb = m_owner->GetThumbnail(item);
    if (!thumb.IsNull() && thumb->GetWidth() > 0 && thumb->GetHeight() > 0) {
        const PaneSize fitted = FitImage({thumb->GetWidth(), thumb->GetHeight()}, {thumbRect.width, thumbRect.height});
        const PaneRect place = CentreRect(fitted, {thumbRect.x, thumbRect.y, thumbRect.GetRight() + 1, thumbRect.GetBottom() + 1});
        wxImage image = ToImage(thumb.GetDIB());
        if (fitted.width != image.GetWidth() || fitted.height != image.GetHeight())
            image.Rescale(fitted.width, fitted.height,
                          m_owner->GetThumbHighQualityScaling() ? wxIMAGE_QUALITY_HIGH : wxIMAGE_QUALITY_NORMAL);
        const wxRect at(place.left, place.top, fitted.width, fitted.height);
        if (m_owner->GetShowDropShadow()) FillRectSolid(dc, wxRect(at.x + 2, at.y + 2, at.width, at.height), BlendColors(m_owner->GetCellBackColor(), 0, 0.6));
        dc.DrawBitmap(wxBitmap(image), at.GetTopLeft());
        if (m_owner->GetShowThumbBorder()) DrawRectFrame(dc, wxRect(at).Inflate(1), m_owner->GetOuterBorderColor());
    }
    if (m_owner->IsLabelShown() && !label.empty()) {
        if (m_font.IsOk()) dc.SetFont(m_font);
        dc.SetTextForeground(UiColour(m_owner->GetLabelTextColor()));
        const wxRect text(cell.x + 2, thumbRect.GetBottom() + 2, cell.width - 4, kLabelHeight);
        dc.DrawLabel(wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, text.width), text, wxALIGN_CENTRE);
    }
}
