#include "ControlsUI/richtext/RichTextDcSurface.h"

#include "Controls/richtext/DrawManager.h"

#include <wx/bitmap.h>
#include <wx/rawbmp.h>

#include <algorithm>

namespace {

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

void FillRect(wxDC& dc, int x, int y, int w, int h, COLORREF colour) {
    if (w <= 0 || h <= 0)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(colour)));
    dc.DrawRectangle(x, y, w, h);
}

}  // namespace

void CRichTextDcSurface::SelectFont(const RichTextStyle& style) {
    const int weight = std::clamp(style.weight, 1, 1000);
    wxFont font(wxFontInfo(wxSize(0, std::clamp(style.size, 1, 2000)))
                    .FaceName(wxString(style.face))
                    .Italic(style.italic)
                    .Underlined(style.underline)
                    .Strikethrough(style.strikeout));
    font.SetNumericWeight(weight);
    m_dc->SetFont(font);
    m_dc->SetTextForeground(Colour(style.textColor));
}

RichFontMetrics CRichTextDcSurface::FontMetrics() {
    const wxFontMetrics m = m_dc->GetFontMetrics();
    wxCoord w = 0, h = 0, descent = 0;
    m_dc->GetTextExtent(wxS("x"), &w, &h, &descent);
    return {m.ascent, m.descent, m.height, std::max(h - descent - m.internalLeading, 0)};
}

int CRichTextDcSurface::TextWidth(std::wstring_view text) {
    if (text.empty())
        return 0;
    return m_dc->GetTextExtent(wxString(text.data(), text.size())).GetWidth();
}

int CRichTextDcSurface::PixelsPerInchY() { return m_dc->GetPPI().GetHeight(); }

void CRichTextDcSurface::DrawText(int x, int y, std::wstring_view text, int extra, const RichTextStyle& style) {
    const int height = m_dc->GetFontMetrics().height;
    const int width = TextWidth(text) + extra;
    if (style.bkOpaque)
        FillRect(*m_dc, x, y, width, height, style.bkColor);
    const int spaces = int(std::count(text.begin(), text.end(), L' '));
    if (extra <= 0 || spaces == 0) {
        m_dc->DrawText(wxString(text.data(), text.size()), x, y);
    } else {
        // Justified: each space is widened, the first ones by the remainder's extra pixel.
        int spaceIndex = 0, shift = 0;
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != L' ')
                continue;
            const std::wstring_view word = text.substr(start, i - start);
            if (!word.empty())
                m_dc->DrawText(wxString(word.data(), word.size()), x + TextWidth(text.substr(0, start)) + shift, y);
            if (i < text.size())
                shift += extra / spaces + (spaceIndex++ < extra % spaces ? 1 : 0);
            start = i + 1;
        }
    }
    if (style.overline)
        FillRect(*m_dc, x, y, width, style.weight >= 700 ? 2 : 1, style.textColor);
}

void CRichTextDcSurface::DrawRule(int x, int y, int width, int thickness, COLORREF colour) {
    FillRect(*m_dc, x, y - thickness / 2, width, std::max(thickness, 1), colour);
}

void CRichTextDcSurface::FillBackground(const RichRect& rect, const RichTextStyle& style) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (style.bgEffect <= CPPDrawManager::FillSolid || w <= 0 || h <= 0) {
        FillRect(*m_dc, rect.left, rect.top, w, h, style.bkColor);
        return;
    }
    // Gradients and palette effects are computed in our own pixels, then drawn as one picture.
    PixelBuffer pixels(w, h);
    CPPDrawManager manager;
    manager.FillEffect(pixels.View(), style.bgEffect, RECT{0, 0, w, h}, style.bkColor, style.bgMidColor,
                       style.bgEndColor, 5, 0);
    wxBitmap bitmap(w, h, 24);
    wxNativePixelData data(bitmap);
    if (!data)
        return;
    wxNativePixelData::Iterator row(data);
    for (int y = 0; y < h; ++y, row.OffsetY(data, 1)) {
        wxNativePixelData::Iterator out = row;
        const uint32_t* in = &pixels.pixels[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x, ++out) {
            out.Red() = (in[x] >> 16) & 0xFF;
            out.Green() = (in[x] >> 8) & 0xFF;
            out.Blue() = in[x] & 0xFF;
        }
    }
    m_dc->DrawBitmap(bitmap, rect.left, rect.top, false);
}

void CRichTextDcSurface::DrawFrame(const RichRect& rect, COLORREF topLeft, COLORREF bottomRight, int style, int width) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int t = std::clamp(width, 1, std::max(std::min(w, h) / 2, 1));
    FillRect(*m_dc, rect.left, rect.top, w, t, topLeft);
    FillRect(*m_dc, rect.left, rect.top, t, h, topLeft);
    FillRect(*m_dc, rect.left, rect.bottom - t, w, t, bottomRight);
    FillRect(*m_dc, rect.right - t, rect.top, t, h, bottomRight);
}
