#include "EditUI/BubbleTextPainter.h"

#include <algorithm>
#include <map>

#include <wx/dc.h>

#include "Controls/FontFamilies.h"
#include "EditUI/DIBContext.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

namespace {

class DCMeasure : public IBubbleTextMeasure {
public:
    explicit DCMeasure(wxDC& dc) : m_dc(dc), m_lineHeight(dc.GetCharHeight()) {}
    int TextWidth(std::wstring_view text) const override {
        if (text.empty()) return 0;
        return m_dc.GetTextExtent(wxString(text.data(), text.size())).x;
    }
    int LineHeight() const override { return m_lineHeight; }

private:
    wxDC& m_dc;
    int m_lineHeight;
};

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

std::wstring Lower(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return s;
}

// The balloon's text: in the text colour, centred in its box and cut to it.
void DrawBalloonText(wxDC& dc, const BubbleTextParams& p, const RECT& box) {
    if (p.text.empty() || Width(box) <= 0 || Height(box) <= 0) return;
    dc.SetFont(CBubbleTextPainter::MakeFont(p, p.fontHeight * 10));
    dc.SetTextForeground(Colour(p.textColor));
    dc.SetClippingRegion(box.left, box.top, Width(box), Height(box));
    CBubbleTextPainter::DrawLines(dc, p.text, box, kBalloonTextFlags);
    dc.DestroyClippingRegion();
}

}  // namespace

std::wstring CBubbleTextPainter::InstalledFace(const std::wstring& face) {
    if (face.empty()) return {};
    // fontconfig's list is read once: fonts installed while the program runs wait for the next start.
    static const std::map<std::wstring, std::wstring> installed = [] {
        std::map<std::wstring, std::wstring> byName;
        for (const FontFamily& f : ListFontFamilies()) byName.emplace(Lower(f.name), f.name);
        return byName;
    }();
    const auto found = installed.find(Lower(face));
    return found == installed.end() ? std::wstring() : found->second;
}

wxFont CBubbleTextPainter::MakeFont(const BubbleTextParams& p, int tenths) {
    // A point font on a context of 96 dots per inch: the em is tenths / 720 inch.
    const int pixels = std::max(1, int((int64_t(std::clamp(tenths, 1, kMaxFontTenths)) * 96 + 360) / 720));
    wxFontInfo info(wxSize(0, pixels));
    const std::wstring face = InstalledFace(FontFace(p));
    if (face.empty()) info.Family(wxFONTFAMILY_SWISS);
    else info.FaceName(face);
    info.Bold(p.bold != 0).Italic(p.italic != 0).Underlined(p.underline != 0).AntiAliased(true);
    return wxFont(info);
}

void CBubbleTextPainter::DrawLines(wxDC& dc, std::wstring_view text, const RECT& box, unsigned flags) {
    for (const BubbleTextLine& line : LayoutBubbleText(text, box, flags, DCMeasure(dc)))
        if (!line.text.empty()) dc.DrawText(wxString(line.text), line.rect.left, line.rect.top);
}

CDIBPtr CBubbleTextPainter::PaintText(const BubbleTextParams& p, bool mask) {
    const int w = Width(p.rect), h = Height(p.rect);
    if (w <= 0 || h <= 0) return {};
    const wxFont font = MakeFont(p, FontTenths(p));
    // The text covers a small part of a large layer: the lines are laid out first, then drawn on a
    // surface of their rectangle only and laid on black, which spares filling and converting the
    // rest. Glyphs may reach past their measured boxes (italics, accents, the underline), so the
    // rectangle keeps a line height of room on every side; it moves the text by whole pixels,
    // which draws the same pixels.
    std::vector<BubbleTextLine> lines;
    int lineHeight = 0;
    {
        CDIBContext measuring(1, 1, TRUE);
        wxDC* dc = measuring.GetDC();
        if (!dc) return {};
        dc->SetFont(font);
        const DCMeasure measure(*dc);
        lines = LayoutBubbleText(p.text, RECT{0, 0, w, h}, PlainTextFlags(p), measure);
        lineHeight = measure.LineHeight();
    }
    RECT ink{w, h, 0, 0};
    for (const BubbleTextLine& line : lines) {
        if (line.text.empty()) continue;
        ink.left = std::min<LONG>(ink.left, line.rect.left - lineHeight);
        ink.top = std::min<LONG>(ink.top, line.rect.top - lineHeight);
        ink.right = std::max<LONG>(ink.right, line.rect.right + lineHeight);
        ink.bottom = std::max<LONG>(ink.bottom, line.rect.bottom + lineHeight);
    }
    ink = {std::max<LONG>(ink.left, 0), std::max<LONG>(ink.top, 0), std::min<LONG>(ink.right, w),
           std::min<LONG>(ink.bottom, h)};
    CDIBPtr whole = mask ? GetDIBManager()->CreateGrayDIB(w, h) : GetDIBManager()->CreateDIB(w, h, 24);
    if (whole.IsNull() || Width(ink) <= 0 || Height(ink) <= 0) return whole;
    CDIBContext context(Width(ink), Height(ink), mask ? TRUE : FALSE);
    wxDC* dc = context.GetDC();
    if (!dc) return {};
    dc->SetFont(font);
    dc->SetTextForeground(mask ? *wxWHITE : Colour(p.textColor));
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const BubbleTextLine& line : lines)
        if (!line.text.empty()) dc->DrawText(wxString(line.text), line.rect.left - ink.left, line.rect.top - ink.top);
    PasteDIB(whole, context.GetImage(), POINT{ink.left, ink.top});
    return whole;
}

CDIBPtr CBubbleTextPainter::PaintSpeechBalloon(const BubbleTextParams& p, const SpeechBalloonShape& s, bool mask) {
    CDIBContext context(Width(p.rect), Height(p.rect), mask ? TRUE : FALSE);
    wxDC* dc = context.GetDC();
    if (!dc) return {};
    const wxColour fill = mask ? *wxWHITE : Colour(p.bubbleColor), border = mask ? *wxWHITE : Colour(p.borderColor);
    const wxPoint tail[3] = {{s.tail[0].x, s.tail[0].y}, {s.tail[1].x, s.tail[1].y}, {s.tail[2].x, s.tail[2].y}};
    const wxRect ellipse(s.ellipse.left, s.ellipse.top, Width(s.ellipse), Height(s.ellipse));
    // The frame runs round the union of ellipse and tail: both outlines stroked twice as wide, then
    // both filled, which covers the inner halves and where each outline crosses the other shape.
    if (p.borderWidth > 0) {
        dc->SetPen(wxPen(border, 2 * p.borderWidth));
        dc->SetBrush(*wxTRANSPARENT_BRUSH);
        dc->DrawEllipse(ellipse);
        dc->DrawPolygon(3, tail);
    }
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(fill));
    dc->DrawEllipse(ellipse);
    dc->DrawPolygon(3, tail);
    if (!mask) DrawBalloonText(*dc, p, s.textBox);
    return context.GetImage();
}

CDIBPtr CBubbleTextPainter::PaintThoughtBalloon(const BubbleTextParams& p, const ThoughtBalloonShape& s, bool mask) {
    CDIBContext context(Width(p.rect), Height(p.rect), mask ? TRUE : FALSE);
    wxDC* dc = context.GetDC();
    if (!dc) return {};
    const wxColour fill = mask ? *wxWHITE : Colour(p.bubbleColor), border = mask ? *wxWHITE : Colour(p.borderColor);
    dc->SetPen(p.borderWidth > 0 ? wxPen(border, p.borderWidth) : *wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(fill));
    auto ellipse = [&](const RECT& r) { dc->DrawEllipse(r.left, r.top, Width(r), Height(r)); };
    ellipse(s.ellipse);
    for (const RECT& circle : s.circles) ellipse(circle);
    if (!mask) DrawBalloonText(*dc, p, s.textBox);
    return context.GetImage();
}
