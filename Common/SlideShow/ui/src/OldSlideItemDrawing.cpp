/*
 * Draws one slide item and carries its pixels between wx bitmaps, CDIB surfaces and the window. An
 * item goes down in layers: background, themed picture, then texts that are all measured before
 * one layout places them. For a surface, the drawing is made on a temporary bitmap and copied back
 * row by row, with BGR and RGB swapped on the way. Painting to a window hands the surface's memory
 * to cairo where its rows allow it, and otherwise converts it to a bitmap first.
 */
#include "SlideShowUI/OldSlideItemDrawing.h"

#include <algorithm>
#include <string>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ControlsUI/Label.h"
#include "ControlsUI/ModeSwitchingButton.h"
#include "Effects/ScaledDrawing.h"
#include "SlideShow/SlideShowItem.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

int AlignmentOf(int align) {
    return align == 1 ? wxALIGN_CENTER_HORIZONTAL : align == 2 ? wxALIGN_RIGHT : wxALIGN_LEFT;
}

struct SlideText {
    std::wstring text;
    CTextProperties style;
    wxString wrapped;
    SlideTextBlock block;
};

// Measured in the area less `margin` on each side, words wrapped, as the layout takes it.
SlideText Measure(wxDC& dc, const std::wstring& text, const CTextProperties& style, const RECT& area, int margin) {
    SlideText out{text, style, {}, {}};
    out.block.present = !text.empty();
    out.block.align = style.align;
    out.block.useBG = style.useBG;
    if (!out.block.present) return out;
    dc.SetFont(FontFromLogFont(style.font));
    // Kept at 1 or more for areas narrower than their margins: a width of 10 with a margin of 8
    // would give -6.
    const int width = std::max(1, int(area.right - area.left) - 2 * margin);
    out.wrapped = WrapWords(dc, wxString(text), width);
    const wxSize size = dc.GetMultiLineTextExtent(out.wrapped);
    out.block.measured = SIZE{size.GetWidth(), size.GetHeight()};
    return out;
}

void DrawText(wxDC& dc, const SlideText& text, const RECT& place, const RECT& box) {
    if (!text.block.present) return;
    // Set again because the DC still holds the font of whichever text was measured last.
    dc.SetFont(FontFromLogFont(text.style.font));
    if (text.style.useBG) {
        dc.SetBrush(wxBrush(Colour(text.style.bgColor)));
        dc.SetPen(wxPen(Colour(text.style.fontColor), 1));
        dc.DrawRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top);
    }
    dc.SetTextForeground(Colour(text.style.fontColor));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(text.wrapped, wxRect(place.left, place.top, place.right - place.left, place.bottom - place.top),
                 AlignmentOf(text.style.align) | wxALIGN_TOP);
}

// The themed picture for the area, whichever kind of item the caller made.
CDIBPtr PictureOf(CSlideShowItem& item, int width, int height, int theme) {
    if (auto* cpu = dynamic_cast<COldSlideShowItem*>(&item)) return cpu->GetPicture(width, height, theme);
    if (auto* gl = dynamic_cast<CD3DSlideShowItem*>(&item)) return gl->GetImage(0, 0, width, height, theme);
    // An item of neither kind gives a null picture, and the caller then leaves the background as
    // it is.
    return {};
}

}  // namespace

// The result is 1 on every path, so it does not tell whether a picture was drawn.
BOOL DrawSlideItemToDC(CSlideShowItem& item, const RECT& area, wxDC& dc, BOOL stretch, BOOL barShown, int theme) {
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(item.GetBackgroundColor())));
    dc.DrawRectangle(area.left, area.top, aw, ah);
    // An item that is no image gets the background alone, without texts.
    if (!item.IsImage() || aw <= 0 || ah <= 0) return 1;
    const CDIBPtr picture = PictureOf(item, aw, ah, theme);
    if (!picture.IsNull()) {
        int w = picture->GetWidth(), h = picture->GetHeight();
        if (stretch) {
            const SIZE fitted = COldSlideShowItem::FitSize(aw, ah, w, h);
            w = fitted.cx;
            h = fitted.cy;
        }
        const RECT at = COldSlideShowItem::CentreRect(area, w, h);
        // The centred rectangle is taken as relative to the area's corner: a left of 20 in an area
        // starting at 100 draws at 120.
        const RECT dest{area.left + at.left, area.top + at.top, area.left + at.right, area.top + at.bottom};
        // Area averaging in place of the halftone stretch (a copy at equal size).
        CDIBPtr scaled;
        ScaleImageFast(picture, scaled, dest.right - dest.left, dest.bottom - dest.top);
        if (!scaled.IsNull()) dc.DrawBitmap(SurfaceToBitmap(*scaled), dest.left, dest.top);
    }
    auto* body = dynamic_cast<CSlideItemBody*>(&item);
    if (!body) return 1;
    const SlideText header =
        Measure(dc, body->GetHeaderText(), body->GetHeaderProperties(), area, kSlideHeaderMeasureMargin);
    const SlideText subHeader =
        Measure(dc, body->GetSubHeaderText(), body->GetSubHeaderProperties(), area, kSlideHeaderMeasureMargin);
    const SlideText footer =
        Measure(dc, body->GetFooterText(), body->GetFooterProperties(), area, kSlideFooterMeasureMargin);
    // The layout takes all three blocks together, absent ones included, so no text can be drawn
    // before the last is measured.
    const SlideTextLayout layout = LayoutSlideTexts(area, barShown != 0, header.block, subHeader.block, footer.block);
    DrawText(dc, header, layout.header, layout.headerBox);
    DrawText(dc, subHeader, layout.subHeader, layout.subHeaderBox);
    DrawText(dc, footer, layout.footer, layout.footerBox);
    return 1;
}

bool DrawSlideItemIntoSurface(CSlideShowItem& item, CDIB& surface, BOOL stretch, BOOL barShown, int theme) {
    const int w = surface.GetWidth(), h = surface.GetHeight();
    if (w <= 0 || h <= 0 || surface.GetBitCount() != 32) return false;
    wxBitmap bitmap(w, h, 24);
    {
        // The inner scope ends the DC and so deselects the bitmap before BitmapToSurface reads it.
        wxMemoryDC dc(bitmap);
        DrawSlideItemToDC(item, RECT{0, 0, w, h}, dc, stretch, barShown, theme);
    }
    return BitmapToSurface(bitmap, surface);
}

wxBitmap SurfaceToBitmap(const CDIB& surface) {
    const int w = surface.GetWidth(), h = surface.GetHeight(), bytes = surface.GetBitCount() / 8;
    // Only 3 or 4 bytes per pixel can be read below; anything else gives an invalid bitmap.
    if (w <= 0 || h <= 0 || (bytes != 3 && bytes != 4)) return wxBitmap();
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < h; ++y) {
        // Picture row y is looked up as a memory row, so top-down and bottom-up surfaces both come
        // out upright.
        const uint8_t* row = surface.GetScanLine(surface.MemoryRowOf(y));
        unsigned char* out = rgb + size_t(y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x) {
            const uint8_t* bgr = row + size_t(x) * size_t(bytes);
            // Blue, green, red bytes 10, 20, 30 are written as 30, 20, 10; a fourth byte is
            // ignored.
            out[3 * x] = bgr[2];
            out[3 * x + 1] = bgr[1];
            out[3 * x + 2] = bgr[0];
        }
    }
    return wxBitmap(image, 24);
}

void PaintSurface(wxDC& dc, const CDIB& surface) {
    const int w = surface.GetWidth(), h = surface.GetHeight();
    auto* cr = static_cast<cairo_t*>(dc.GetImpl() ? dc.GetImpl()->GetCairoContext() : nullptr);
    if (cr && w > 0 && h > 0 && surface.GetBitCount() == 32) {
        // The rows in memory order, one stride apart; a bottom-up surface is turned over as drawn.
        const bool bottomUp = surface.MemoryRowOf(0) != 0;
        const uint8_t* first = surface.GetScanLine(0);
        // The step is measured between two rows; a single row has no second one, so its packed
        // width is taken.
        const int stride = h > 1 ? int(surface.GetScanLine(1) - first) : w * 4;
        // Cairo steps through the memory by its own stride, 400 bytes for 100 pixels, so rows
        // spaced otherwise take the bitmap path below.
        if (stride == cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w)) {
            // Cairo does not copy these bytes. The surface has to outlive the cairo surface, which
            // is destroyed before this function returns.
            cairo_surface_t* pixels =
                cairo_image_surface_create_for_data(const_cast<uint8_t*>(first), CAIRO_FORMAT_RGB24, w, h, stride);
            if (cairo_surface_status(pixels) == CAIRO_STATUS_SUCCESS) {
                cairo_save(cr);
                if (bottomUp) {
                    // Moving down by h and flipping y sends memory row 0 to the bottom line of the
                    // window.
                    cairo_translate(cr, 0, h);
                    cairo_scale(cr, 1, -1);
                }
                cairo_set_source_surface(cr, pixels, 0, 0);
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_rectangle(cr, 0, 0, w, h);
                cairo_fill(cr);
                // Puts back the caller's transformation, operator and source, so later drawing on
                // the DC is not flipped.
                cairo_restore(cr);
                cairo_surface_destroy(pixels);
                return;
            }
            cairo_surface_destroy(pixels);
        }
    }
    dc.DrawBitmap(SurfaceToBitmap(surface), 0, 0);
}

// Nothing is scaled here: a bitmap of another size is refused and the surface stays untouched.
bool BitmapToSurface(const wxBitmap& bitmap, CDIB& surface) {
    const int w = surface.GetWidth(), h = surface.GetHeight();
    if (!bitmap.IsOk() || bitmap.GetWidth() != w || bitmap.GetHeight() != h || surface.GetBitCount() != 32) return false;
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = surface.GetScanLine(surface.MemoryRowOf(y));
        const unsigned char* in = rgb + size_t(y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x) {
            row[4 * x] = in[3 * x + 2];
            row[4 * x + 1] = in[3 * x + 1];
            row[4 * x + 2] = in[3 * x];
            row[4 * x + 3] = 0xFF;
        }
    }
    return true;
}
