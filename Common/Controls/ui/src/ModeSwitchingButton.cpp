/*
 * Paints a button off-screen from a table of ARGB colours: two stacked gradients for the face, a
 * glow along the edges under the mouse, and a centred caption with its mnemonic underlined. The
 * base button supplies the paint call and the state bits. The setters store their values and ask
 * for a repaint, and DrawItem reads them on the next paint. GetIdealRect only reports a size
 * worked out from the caption and the paddings; applying it is left to the caller.
 */
#include "ControlsUI/ModeSwitchingButton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace {

// Alpha is the top byte here but the last argument of wxColour: 0x80FF0000 becomes red 255, green
// 0, blue 0, alpha 128.
wxColour Argb(uint32_t argb) {
    return wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

// Keeps the colour and drops only the alpha, so a gradient towards it fades out without changing
// hue.
wxColour Transparent(uint32_t argb) { return Argb(argb & 0x00FFFFFF); }

// The colour halfway between two opaque ARGB colours.
uint32_t Halfway(uint32_t a, uint32_t b) {
    // The result is opaque whatever the alphas were. Each channel is averaged alone and rounded
    // down: 0xFF and 0x00 give 0x7F.
    uint32_t mixed = 0xFF000000u;
    for (int shift : {0, 8, 16}) mixed |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return mixed;
}

void FillGradient(wxGraphicsContext& gc, double x, double y, double w, double h, uint32_t from, uint32_t to) {
    gc.SetBrush(gc.CreateLinearGradientBrush(x, y, x, y + h, Argb(from), Argb(to)));
    gc.DrawRectangle(x, y, w, h);
}

// A band from (x1, y1), where the colour is `at`, to (x2, y2), where it is `towards`.
void FillBand(wxGraphicsContext& gc, const wxRect2DDouble& band, double x1, double y1, double x2, double y2,
              const wxColour& at, const wxColour& towards) {
    gc.SetBrush(gc.CreateLinearGradientBrush(x1, y1, x2, y2, at, towards));
    gc.DrawRectangle(band.m_x, band.m_y, band.m_width, band.m_height);
}

struct Label {
    wxString text;          // without the mnemonic marker
    int mnemonic = -1;      // index of the underlined character
};

// A '&' is dropped and marks the next character, '&&' gives a plain '&', and a '&' at the very end
// stays as text. Only the first mark counts: "&Save && E&xit" becomes "Save & Exit" with mnemonic
// 0.
Label ParseLabel(const wxString& label) {
    Label out;
    for (size_t i = 0; i < label.length(); ++i) {
        if (label[i] == '&' && i + 1 < label.length()) {
            ++i;
            // The index is taken before the character is appended, so it is that character's own
            // place in the stripped text.
            if (label[i] != '&' && out.mnemonic < 0)
                out.mnemonic = int(out.text.length());
        }
        out.text += label[i];
    }
    return out;
}

}  // namespace

wxFont FontFromLogFont(const LOGFONTW& font) {
    // The sign of lfHeight tells a character height (negative) from a cell height (positive). -16
    // gives 16 pixels; 24 is reduced below to 24 * 5 / 6 = 20. Zero asks for a default, taken from
    // the normal font's point size.
    wxFontInfo info(wxSize(0, std::max(1, std::abs(int(font.lfHeight)))));
    if (font.lfHeight == 0)
        info = wxFontInfo(wxNORMAL_FONT->GetPointSize());
    info.FaceName(wxString(font.lfFaceName)).Italic(font.lfItalic != 0).Underlined(font.lfUnderline != 0)
        .Strikethrough(font.lfStrikeOut != 0);
    // Weight 0 means no preference and leaves the default; other values are held to the 1 to 1000
    // that wxFontInfo accepts.
    if (font.lfWeight > 0)
        info.Weight(std::clamp(int(font.lfWeight), 1, 1000));
    wxFont result(info);
    if (font.lfHeight > 0)  // a cell height: the character height is about its five sixths
        result.SetPixelSize(wxSize(0, std::max(1, int(font.lfHeight) * 5 / 6)));
    return result;
}

CModeSwitchingButton::CModeSwitchingButton() {
    m_colours.fill(0xFF000000u);
    Bind(wxEVT_MOTION, &CModeSwitchingButton::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CModeSwitchingButton::OnMouseLeave, this);
}

void CModeSwitchingButton::SetFont(const LOGFONTW& font) {
    COwnerDrawnButton::SetFont(FontFromLogFont(font));
    Refresh();
}

void CModeSwitchingButton::SetHorizontalPadding(int pixels) {
    m_horizontalPadding = pixels;
    // The glow is a quarter of the padding, cut to whole pixels: 10 gives 2, and a padding below 4
    // gives 0, which turns the glow off.
    m_edgeWidth = int(pixels * 0.25);
    Refresh();
}

void CModeSwitchingButton::SetVerticalPadding(int pixels) {
    m_verticalPadding = pixels;
    Refresh();
}

void CModeSwitchingButton::SetSelected(int selected) {
    m_selected = selected;
    Refresh();
}

void CModeSwitchingButton::SetColors(const std::array<uint32_t, ColourCount>& colours) {
    m_colours = colours;
    Refresh();
}

RECT CModeSwitchingButton::GetIdealRect() const {
    // Measured through a graphics context, as DrawItem does, because a plain DC can give other
    // extents. Nothing is drawn, so one pixel is enough.
    wxBitmap scratch(1, 1, 32);
    wxMemoryDC dc(scratch);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    gc->SetFont(GetFont(), *wxBLACK);
    double w = 0, h = 0;
    gc->GetTextExtent(ParseLabel(GetLabel()).text, &w, &h);
    // Fractions are cut off: a text 40.6 wide with a padding of 8 gives 56.
    return RECT{0, 0, LONG(w + 2 * m_horizontalPadding), LONG(h + 2 * m_verticalPadding)};
}

void CModeSwitchingButton::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    if (rect.IsEmpty())
        return;
    // Drawn off-screen with alpha, then copied to the item's DC once.
    wxBitmap buffer(rect.width, rect.height, 32);
    buffer.UseAlpha();
    {
        // The scope sets the order of release: the graphics context goes first and finishes its
        // drawing, then the memory DC lets go of the bitmap, and only then is the bitmap drawn to
        // the item.
        wxMemoryDC mem(buffer);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(mem));
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        gc->SetPen(*wxTRANSPARENT_PEN);
        // Source mode replaces pixels instead of blending, so the background's own alpha ends up
        // in the buffer whatever it held before.
        gc->SetCompositionMode(wxCOMPOSITION_SOURCE);
        gc->SetBrush(wxBrush(Argb(m_colours[Background])));
        gc->DrawRectangle(0, 0, rect.width, rect.height);
        gc->SetCompositionMode(wxCOMPOSITION_OVER);

        const bool pressed = (state & ODS_SELECTED) != 0;
        // The face is inset by one pixel on each side, which leaves the background as a frame. A
        // height of 22 gives h = 20 and two gradients of 10.
        const double x = 1, y = 1, w = rect.width - 2, h = rect.height - 2;
        const double half = h / 2;
        if (w > 0 && h > 0) {
            const auto& c = m_colours;
            if (pressed) {
                FillGradient(*gc, x, y, w, half, c[PressedTopFrom], c[PressedTopTo]);
                FillGradient(*gc, x, y + half, w, half, c[PressedBottomFrom], c[PressedBottomTo]);
            } else if (m_selected) {
                // The selected face runs the pressed colours in reverse, except that it ends in
                // TopFrom. A press takes precedence over it.
                FillGradient(*gc, x, y, w, half, c[PressedBottomTo], c[PressedBottomFrom]);
                FillGradient(*gc, x, y + half, w, half, c[PressedTopTo], c[TopFrom]);
            } else {
                FillGradient(*gc, x, y, w, half, c[TopFrom], c[TopTo]);
                FillGradient(*gc, x, y + half, w, half, c[BottomFrom], c[BottomTo]);
            }
            if (m_hover && !pressed && m_edgeWidth > 0) {
                const uint32_t glow = m_selected ? c[SelectedGlow] : c[Glow];
                const wxColour at = Argb(glow), clear = Transparent(glow);
                const double e = m_edgeWidth, r = x + w, b = y + h;
                FillBand(*gc, {x, y, e, h}, x, 0, x + e, 0, at, clear);
                FillBand(*gc, {x, y, w, e}, 0, y, 0, y + e, at, clear);
                // The right and bottom ramps end one pixel past their bands, so the innermost
                // pixel keeps a trace of the glow.
                FillBand(*gc, {r - e, y, e, h}, r, 0, r - e - 1, 0, at, clear);
                FillBand(*gc, {x, b - e, w, e}, 0, b, 0, b - e - 1, at, clear);
            }
        }

        const Label label = ParseLabel(GetLabel());
        if (!label.text.empty()) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            // A disabled button's caption is halfway to its face, as the toolkit fades a label.
            const bool disabled = (state & ODS_DISABLED) != 0;
            const uint32_t text = disabled ? Halfway(m_colours[Text], m_colours[BottomFrom]) : m_colours[Text];
            gc->SetFont(GetFont(), Argb(text));
            double tw = 0, th = 0;
            gc->GetTextExtent(label.text, &tw, &th);
            // Whole pixels keep the glyphs sharp: a width of 101 and a text of 40.5 give
            // floor(50.5 - 20.25) = 30.
            const double tx = std::floor(rect.width / 2.0 - tw / 2), ty = std::floor(rect.height / 2.0 - th / 2);
            gc->DrawText(label.text, tx, ty);
            if (label.mnemonic >= 0) {
                double before = 0, charWidth = 0, unused = 0;
                // The underline starts where the text before the mnemonic ends, and lies in the
                // last pixel row of the text's extent.
                gc->GetTextExtent(label.text.Left(size_t(label.mnemonic)), &before, &unused);
                gc->GetTextExtent(label.text.Mid(size_t(label.mnemonic), 1), &charWidth, &unused);
                gc->SetAntialiasMode(wxANTIALIAS_NONE);
                gc->SetBrush(wxBrush(Argb(text)));
                gc->DrawRectangle(tx + before, ty + th - 1, std::max(1.0, charWidth), 1);
            }
        }
    }
    dc.DrawBitmap(buffer, rect.x, rect.y, false);
}

void CModeSwitchingButton::OnMouseMove(wxMouseEvent& event) {
    // The base class follows motion too, for the pressed look; skipping lets both handlers run.
    event.Skip();
    // No hover starts during a drag.
    if (event.LeftIsDown() && !m_hover)
        return;
    if (!m_hover && wxRect(GetClientSize()).Contains(event.GetPosition())) {
        m_hover = 1;
        Refresh();
    }
}

void CModeSwitchingButton::OnMouseLeave(wxMouseEvent& event) {
    event.Skip();
    if (m_hover) {
        m_hover = 0;
        Refresh();
    }
}
