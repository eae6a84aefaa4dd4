#include "ControlsUI/richtext/RichTextDcSurface.h"

#include "Controls/richtext/DrawManager.h"
#include "Controls/richtext/RichPictures.h"
#include "Foundation/ResourceModule.h"

#include <wx/image.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include <wx/bitmap.h>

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

// Our pixels as a bitmap: opaque, or with their straight alpha for the device to blend.
wxBitmap ToBitmap(const PixelView& pixels, bool opaque) {
    wxImage image(pixels.width, pixels.height, false);
    if (!opaque)
        image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const uint32_t p = pixels.At(x, y);
            *rgb++ = (p >> 16) & 0xFF;
            *rgb++ = (p >> 8) & 0xFF;
            *rgb++ = p & 0xFF;
            if (alpha)
                *alpha++ = (p >> 24) & 0xFF;
        }
    return wxBitmap(image);
}

bool HasAlpha(const PixelBuffer& pixels) {
    for (const uint32_t p : pixels.pixels)
        if (p >> 24)
            return true;
    return false;
}

}  // namespace

void CRichTextDcSurface::SelectFont(const RichTextStyle& style) {
    const int weight = std::clamp(style.weight, 1, 1000);
    const int size = std::clamp(style.size, 1, 2000);
    // Fonts and measurements are kept by what makes the font (and the device's resolution): a
    // pass changes fonts at every tag, and the toolkit makes a font slowly.
    std::wstring key = style.face + L'\x1' + std::to_wstring(size) + L',' + std::to_wstring(weight) + L',' +
                       std::to_wstring(int(style.italic) | int(style.underline) << 1 | int(style.strikeout) << 2) +
                       L',' + std::to_wstring(m_dc->GetPPI().GetHeight());
    if (key != m_fontKey || !m_dc->GetFont().IsOk()) {
        auto found = m_fonts.find(key);
        if (found == m_fonts.end()) {
            if (m_fonts.size() > 64)
                m_fonts.clear();
            wxFont font(wxFontInfo(wxSize(0, size))
                            .FaceName(wxString(style.face))
                            .Italic(style.italic)
                            .Underlined(style.underline)
                            .Strikethrough(style.strikeout));
            font.SetNumericWeight(weight);
            found = m_fonts.emplace(key, font).first;
        }
        m_dc->SetFont(found->second);
        m_fontKey = std::move(key);
    }
    m_dc->SetTextForeground(Colour(style.textColor));
}

RichFontMetrics CRichTextDcSurface::FontMetrics() {
    if (const auto found = m_metrics.find(m_fontKey); found != m_metrics.end())
        return found->second;
    const wxFontMetrics m = m_dc->GetFontMetrics();
    wxCoord w = 0, h = 0, descent = 0;
    m_dc->GetTextExtent(wxS("x"), &w, &h, &descent);
    const RichFontMetrics metrics{m.ascent, m.descent, m.height, std::max(h - descent - m.internalLeading, 0)};
    m_metrics[m_fontKey] = metrics;
    return metrics;
}

int CRichTextDcSurface::TextWidth(std::wstring_view text) {
    if (text.empty())
        return 0;
    std::wstring key = m_fontKey + L'\x2';
    key.append(text);
    if (const auto found = m_widths.find(key); found != m_widths.end())
        return found->second;
    if (m_widths.size() > 4096)
        m_widths.clear();
    const int width = m_dc->GetTextExtent(wxString(text.data(), text.size())).GetWidth();
    m_widths.emplace(std::move(key), width);
    return width;
}

std::vector<int> CRichTextDcSurface::PrefixWidths(std::wstring_view text) {
    wxArrayInt extents;
    if (text.empty() || !m_dc->GetPartialTextExtents(wxString(text.data(), text.size()), extents) ||
        extents.size() != text.size())
        return IRichSurface::PrefixWidths(text);
    return std::vector<int>(extents.begin(), extents.end());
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
        // Justified: each space is widened, the first ones by the remainder's extra pixel. Words
        // are placed by the width of the whole text before them (per-character extents split
        // ligatures such as "fi" unevenly).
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
    DrawFillEffect(*m_dc, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), style.bgEffect,
                   style.bkColor, style.bgMidColor, style.bgEndColor);
}

void DrawFillEffect(wxDC& dc, const wxRect& rect, int effect, COLORREF begin, COLORREF middle, COLORREF end) {
    const int w = rect.width, h = rect.height;
    if (effect <= CPPDrawManager::FillSolid || w <= 0 || h <= 0) {
        FillRect(dc, rect.x, rect.y, w, h, begin);
        return;
    }
    // Gradients and palette effects are computed in our own pixels, then drawn as one picture.
    PixelBuffer pixels(w, h);
    CPPDrawManager manager;
    manager.FillEffect(pixels.View(), effect, RECT{0, 0, w, h}, begin, middle, end, 5, 0);
    dc.DrawBitmap(ToBitmap(pixels.View(), true), rect.x, rect.y, false);
}

// Line types: 1 solid, 2 dashed, 3 dotted, 4 dash-dot, 5 dash-dot-dot, 6 double (two solid lines).
void CRichTextDcSurface::DrawFrame(const RichRect& rect, COLORREF topLeft, COLORREF bottomRight, int style, int width) {
    if (style == 0 || width <= 0)
        return;
    wxPenStyle penStyle = wxPENSTYLE_SOLID;
    wxDash dashes[6] = {};
    int dashCount = 0;
    switch (style) {
    case 2: penStyle = wxPENSTYLE_SHORT_DASH; break;
    case 3: penStyle = wxPENSTYLE_DOT; break;
    case 4:
    case 5:
        // Dash, gap, dot, gap (and a second dot): the toolkit has no dash-dot-dot of its own.
        penStyle = wxPENSTYLE_USER_DASH;
        dashes[0] = 6, dashes[1] = 2, dashes[2] = 1, dashes[3] = 2, dashes[4] = 1, dashes[5] = 2;
        dashCount = style == 4 ? 4 : 6;
        break;
    default: break;
    }
    const auto pen = [&](COLORREF colour) {
        wxPen p(Colour(colour), width, penStyle);
        if (dashCount)
            p.SetDashes(dashCount, dashes);
        p.SetCap(wxCAP_BUTT);
        return p;
    };
    // The outline runs on the pen's centre: first colour up the left and along the top, second
    // down the right and back along the bottom.
    const auto outline = [&](int inset) {
        const int half = width / 2;
        const int l = rect.left + inset + half, t = rect.top + inset + half;
        // The rectangle's right and bottom lie just outside it, as the fills count them.
        const int r = rect.right - 1 - inset - half, b = rect.bottom - 1 - inset - half;
        m_dc->SetPen(pen(topLeft));
        m_dc->DrawLine(l, b, l, t);
        m_dc->DrawLine(l, t, r, t);
        m_dc->SetPen(pen(bottomRight));
        m_dc->DrawLine(r, t, r, b);
        m_dc->DrawLine(r, b, l, b);
    };
    outline(0);
    if (style == 6)
        outline(2 * width);
    m_dc->SetPen(wxNullPen);
}

RichPicture CRichTextDcSurface::LoadPicture(int kind, const RichImageRequest& request, int width, int height) {
    // Both passes and every repaint ask for the same pictures. Handles are never kept: their
    // numbers may be reused for other pictures.
    if (request.hasHandle && request.resourceId == 0 && request.file.empty() && request.dllResourceId == 0)
        return LoadRichPicture(kind, request, width, height, m_module);
    const std::wstring key = std::to_wstring(kind) + L',' + std::to_wstring(request.resourceId) + L',' +
                             std::to_wstring(request.dllResourceId) + L',' + std::to_wstring(width) + L',' +
                             std::to_wstring(height) + L',' + request.sourceDll + L'\x1' + request.file;
    if (const auto found = m_pictures.find(key); found != m_pictures.end())
        return found->second;
    if (m_pictures.size() > 32)
        m_pictures.clear();
    RichPicture picture = LoadRichPicture(kind, request, width, height, m_module);
    m_pictures.emplace(key, picture);
    return picture;
}

int CRichTextDcSurface::SystemIconSize() {
    const int size = wxSystemSettings::GetMetric(wxSYS_ICON_X);
    return size > 0 ? size : 32;
}

std::wstring CRichTextDcSurface::LoadString(int id) { return id > 0 ? LoadResourceString(nullptr, UINT(id)) : L""; }

void CRichTextDcSurface::DrawPicture(const RichImageDraw& d) {
    if (d.width <= 0 || d.height <= 0 || d.picture.Empty())
        return;
    using DM = CPPDrawManager;
    PixelBuffer sized = DM::Stretch(d.picture, d.width, d.height);
    const bool alpha = HasAlpha(sized);
    const uint32_t maskPixel = DM::ColorToPixel(d.maskColor);
    // Transparent: the mask colour (without alpha), or little alpha in a picture that has alpha.
    const auto transparent = [&](uint32_t p) { return alpha ? (p >> 24) < 128 : d.useMask && p == maskPixel; };
    int x = d.x, y = d.y;
    if (d.shadowSpace) {
        if (d.effects & (DM::EffectShadow | DM::EffectSoftShadow)) {
            PixelBuffer mask(d.width, d.height);
            const uint32_t shade = DM::ColorToPixel(d.shadowColour);
            for (size_t i = 0; i < mask.pixels.size(); ++i)
                mask.pixels[i] = transparent(sized.pixels[i]) ? 0x00FFFFFFu : shade;
            // The darkening of a white ground is the shadow's opacity.
            PixelBuffer shadow(d.width, d.height, 0x00FFFFFFu);
            DM::DrawShadow(shadow.View(), 0, 0, mask.View(), (d.effects & DM::EffectSoftShadow) != 0,
                           d.shadow.blurWidth, d.shadow.blurHeight);
            for (uint32_t& p : shadow.pixels)
                p = uint32_t(255 - (p & 0xFF)) << 24;
            m_dc->DrawBitmap(ToBitmap(shadow.View(), false), x + d.shadow.dx, y + d.shadow.dy, true);
        } else {
            // Room kept for a shadow that is not shown: the picture sits where it would fall.
            x += d.shadow.dx;
            y += d.shadow.dy;
        }
    }
    DM manager;
    PixelBuffer picture = manager.CreateImageEffect(sized.View(), d.effects & ~UINT(DM::EffectShadow | DM::EffectSoftShadow),
                                                    d.useMask && !alpha, d.maskColor, d.shadowColour);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (!alpha)
            picture.pixels[i] = (picture.pixels[i] & 0xFFFFFF) | (transparent(sized.pixels[i]) ? 0 : 0xFF000000u);
    m_dc->DrawBitmap(ToBitmap(picture.View(), false), x, y, true);
}

void CRichTextDcSurface::TilePicture(const RichRect& rect, const PixelView& picture) {
    if (picture.Empty() || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const wxBitmap bitmap = ToBitmap(picture, true);
    wxDCClipper clip(*m_dc, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    for (int y = rect.top; y < rect.bottom; y += picture.height)
        for (int x = rect.left; x < rect.right; x += picture.width)
            m_dc->DrawBitmap(bitmap, x, y, false);
}
