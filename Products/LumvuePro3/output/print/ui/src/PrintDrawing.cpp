/*
 * Puts a print page's text and box shadows on a wxDC. Callers work in page coordinates, and
 * `origin` is subtracted to reach the context's own. CreateHeaderFooterFonts fills the fonts for
 * the print kind, DcTextMeasure selects one into the context, and the text functions draw with
 * whatever font is selected, so the selection has to come first. Soft shadows are mixed straight
 * into cairo's pixels where the context allows it, and otherwise through bitmaps read back from
 * it.
 */
#include "PrintUI/PrintDrawing.h"

#include <algorithm>

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "Print/SoftShadow.h"
#include "PrintUI/PrintFont.h"
#include "Win/MulDiv.h"

namespace {

// The menu font's size in the layout kind.
constexpr int kLayoutCaptionPoints = 8;

wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A context drawing into a cairo image of opaque pixels (a memory context on GTK) is mixed in
// place: its rows are blue, green, red and a fourth byte, as the buffer form takes them.
bool ShadeInPlace(wxDC& dc, int left, int top, int right, int bottom, COLORREF color, POINT origin) {
    // Each return of false comes before any pixel is touched, so the caller can still draw the
    // whole shadow the other way.
    auto* cr = static_cast<cairo_t*>(dc.GetImpl() ? dc.GetImpl()->GetCairoContext() : nullptr);
    if (!cr) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    // Only a plain shift lets one page unit stand for one pixel; scaled, rotated or offset
    // contexts are refused.
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || offsetX != 0 || offsetY != 0) return false;
    // Cairo must finish pending drawing before its pixels are changed directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(target);
    // The last two values are the page position of pixel 0,0. With origin.x 100 and a shift of 10,
    // page x 100 lies at pixel 10, so pixel 0 is page x 90.
    PixelCanvas canvas{cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
                       cairo_image_surface_get_width(target), cairo_image_surface_get_height(target), 4,
                       origin.x - int(m.x0), origin.y - int(m.y0)};
    if (!canvas.bits) return false;
    DrawSoftShadow(canvas, left, top, right, bottom, color, false);
    cairo_surface_mark_dirty(target);
    return true;
}

// One rectangle of the shadow, read back, mixed and drawn again. Columns and rows inclusive.
void ShadePart(wxDC& dc, int x0, int y0, int x1, int y1, int left, int top, int right, int bottom, COLORREF color,
               POINT origin) {
    // Corners are inclusive, so x1 == x0 is still one column; only a reversed range is empty.
    if (x1 < x0 || y1 < y0) return;
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;
    wxBitmap part(width, height, 24);
    {
        // The inner block ends the memory context first, which releases the bitmap before it is
        // converted.
        wxMemoryDC memory(part);
        memory.Blit(0, 0, width, height, &dc, x0 - origin.x, y0 - origin.y);
    }
    wxImage pixels = part.ConvertToImage();
    // The image holds red first: the shadow's colour goes in with red and blue swapped.
    PixelCanvas canvas{pixels.GetData(), ptrdiff_t(width) * 3, width, height, 3, x0, y0};
    DrawSoftShadow(canvas, left, top, right, bottom, RGB(GetBValue(color), GetGValue(color), GetRValue(color)), false);
    dc.DrawBitmap(wxBitmap(pixels, 24), x0 - origin.x, y0 - origin.y);
}

// Text wider than the box starts left of it when centred or right-aligned: 200 pixels centred in
// 100 begin 50 before box.left.
void DrawLine(wxDC& dc, const std::wstring& line, const RECT& box, UINT align, POINT origin) {
    const wxSize extent = dc.GetTextExtent(wxString(line));
    int x = box.left;
    if ((align & kDrawAlignMask) == kDrawCenter) x = box.left + (box.right - box.left - extent.x) / 2;
    if ((align & kDrawAlignMask) == kDrawRight) x = box.right - extent.x;
    dc.DrawText(wxString(line), x - origin.x, box.top - origin.y);
}

}  // namespace

// Slots that the next print kind doesn't set stay invalid, and SelectFont passes over them.
void CPrintFonts::Clear() {
    for (wxFont& font : m_fonts) font = wxFont();
}

// A context scales a font's points to its own pixels (a printer's to its resolution, a memory
// context's to the screen's): the font keeps the points of its whole height on a context of
// `contextPpi` (0: `pixelsPerInch`).
wxFont PrintFontForDevice(const LOGFONTW& font, int pixelsPerInch, int contextPpi) {
    // With a height of 50 pixels at 300 per inch, contextPpi 0 gives 50 * 72 / 300 = 12 points. A
    // 96 ppi context gets 37.5 points, which it scales back to the same 50 pixels.
    wxFont out = PrintFontToWxFont(font);
    const int pixels = std::max(1, -PrintFontAtResolution(font, pixelsPerInch).lfHeight);
    out.SetFractionalPointSize(pixels * 72.0 / std::max(1, contextPpi > 0 ? contextPpi : pixelsPerInch));
    return out;
}

void CreateHeaderFooterFonts(const CPrintDlgCore& dlg, CPrintFonts& fonts, int printerPpi, int screenPpi,
                             int contextPpi) {
    fonts.Clear();
    switch (dlg.m_printKind) {
    case kPrintFullPage: {
        const auto& r = dlg.m_fullPageSettings;
        fonts.Set(PrintTextFont::kCaption, PrintFontForDevice(r.fntCaption, printerPpi, contextPpi));
        fonts.Set(PrintTextFont::kHeader, PrintFontForDevice(r.fntHeader, printerPpi, contextPpi));
        fonts.Set(PrintTextFont::kFooter, PrintFontForDevice(r.fntFooter, printerPpi, contextPpi));
        break;
    }
    case kPrintContactSheet:
    case kPrintContactSheetOutput: {
        // Output images are drawn at the screen's resolution.
        const int ppi = dlg.m_printKind == kPrintContactSheet ? printerPpi : screenPpi;
        const auto& r = dlg.m_contactSheetSettings;
        fonts.Set(PrintTextFont::kCaption, PrintFontForDevice(r.fntCaption, ppi, contextPpi));
        fonts.Set(PrintTextFont::kHeader, PrintFontForDevice(r.fntHeader, ppi, contextPpi));
        fonts.Set(PrintTextFont::kFooter, PrintFontForDevice(r.fntFooter, ppi, contextPpi));
        break;
    }
    case kPrintLayout: {
        wxFont menu = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        // MulDiv rounds to whole pixels first: 8 points at 300 ppi are 33 pixels, or 7.92 points
        // on a context of that resolution.
        menu.SetFractionalPointSize(MulDiv(kLayoutCaptionPoints, printerPpi, 72) * 72.0 /
                                    std::max(1, contextPpi > 0 ? contextPpi : printerPpi));
        fonts.Set(PrintTextFont::kCaption, menu);
        break;
    }
    default: break;
    }
}

DcTextMeasure::DcTextMeasure(wxDC& dc, const CPrintFonts& fonts) : m_dc(dc), m_fonts(fonts), m_saved(dc.GetFont()) {}

// Puts back the font found at construction, so the context must outlive this object.
DcTextMeasure::~DcTextMeasure() { m_dc.SetFont(m_saved.IsOk() ? m_saved : wxNullFont); }

void DcTextMeasure::SelectFont(PrintTextFont font) {
    if (m_fonts.Get(font).IsOk()) m_dc.SetFont(m_fonts.Get(font));
}

int DcTextMeasure::LineHeight() {
    wxCoord height = 0, descent = 0, leading = 0;
    // The height already includes the descent; only the leading has to be added.
    m_dc.GetTextExtent(wxS("Ag"), nullptr, &height, &descent, &leading);
    return height + leading;
}

SIZE DcTextMeasure::TextExtent(std::wstring_view text) {
    const wxSize size = m_dc.GetTextExtent(wxString(text.data(), text.size()));
    // Even empty text takes up a full line.
    return {size.x, std::max(size.y, LineHeight())};
}

// `measure` should work on this same context and font, or lines break at widths other than those
// drawn.
void DrawPrintText(wxDC& dc, ITextMeasure& measure, const RECT& rect, const std::wstring& text, UINT flags,
                   POINT origin) {
    wxDCClipper clip(dc, wxRect(rect.left - origin.x, rect.top - origin.y, rect.right - rect.left,
                                rect.bottom - rect.top));
    const int width = rect.right - rect.left;
    std::vector<TextLine> lines;
    if (flags & kDrawWordBreak)
        lines = WrapWords(measure, text, width, (flags & kDrawEditControl) != 0);
    else
        lines.push_back({0, text.size(), 0, measure.LineHeight()});
    for (const TextLine& line : lines) {
        const RECT box{rect.left, rect.top + line.top, rect.right, rect.top + line.top + line.height};
        // A line that starts inside the rectangle is drawn and clipped. With height 100 and lines
        // of 30, the fourth starts at 90 and shows 10 pixels; one at 120 ends the loop.
        if (box.top >= rect.bottom) break;
        // Trailing blanks would count in the measured width and push centred or right-aligned text
        // to the left.
        std::wstring part = text.substr(line.start, line.length);
        while (!part.empty() && (part.back() == L' ' || part.back() == L'\r')) part.pop_back();
        DrawLine(dc, part, box, flags, origin);
    }
}

void DrawTextByCharacters(wxDC& dc, ITextMeasure& measure, const RECT& rect, const std::wstring& text, int margin,
                          POINT origin) {
    // Lines are always centred, and no clip is set here.
    for (const TextLine& line :
         WrapTextByCharacters(measure, text, rect.right - rect.left, rect.bottom - rect.top, margin)) {
        const RECT box{rect.left, rect.top + line.top, rect.right, rect.top + line.top + line.height};
        DrawLine(dc, text.substr(line.start, line.length), box, kDrawCenter, origin);
    }
}

void DrawSoftShadow(wxDC& dc, int left, int top, int right, int bottom, COLORREF color, bool flat, POINT origin) {
    const SoftShadowSize s = ShadowSize(right - left, bottom - top);
    const int d = s.d, e = s.e;
    if (flat) {
        // The solid strips lie inside the flat rectangles, which take their darker colour.
        const wxColour dark = ToColour(FlatShadowColor(color));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(dark));
        // This strip owns the corner; the lower one stops at `right`. With d 4, e 2 and a box from
        // 10,10 to 109,59, it covers x 110 to 115 and y 12 to 65, the other x 12 to 109 and y 60
        // to 65.
        dc.DrawRectangle(right + 1 - origin.x, top + d / 2 - origin.y, d + e, bottom + d + e - top - d / 2 + 1);
        dc.DrawRectangle(left + d / 2 - origin.x, bottom + 1 - origin.y, right - left - d / 2 + 1, d + e);
        dc.SetBrush(wxNullBrush);
        dc.SetPen(wxNullPen);
        return;
    }
    if (ShadeInPlace(dc, left, top, right, bottom, color, origin)) return;
    // The two parts must not overlap, since a shared pixel would be read back already shaded and
    // mixed twice.
    ShadePart(dc, right + 1, top + d / 2, right + d + e, bottom + d + e, left, top, right, bottom, color, origin);
    ShadePart(dc, left + d / 2, bottom + 1, right, bottom + d + e, left, top, right, bottom, color, origin);
}
