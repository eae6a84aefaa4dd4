/*
 * Converts fonts and colours between the stored Windows forms and wxWidgets, and draws the
 * captions with them. DrawCaptions saves the context's state, runs DrawCaptionPart for the header
 * and then the footer, and puts the state back. Each part is flattened to one line, measured in
 * its own font and placed by LayoutCaptionPart; the box, if wanted, is painted before the text.
 * The default font and colours come from the desktop through InstallSystemCaptionDefaults.
 */
#include "ViewerHelpersUI/CaptionDrawing.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include <wx/control.h>
#include <wx/settings.h>

namespace {

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

}  // namespace

wxFont LogFontToWxFont(const LOGFONTW& font) {
    // The sign of the height is dropped, so -16 and 16 both give 16 * 72 / 96 = 12 points. Zero
    // means no size was stored and takes the normal font's.
    const double points = font.lfHeight == 0 ? wxNORMAL_FONT->GetFractionalPointSize()
                                             : std::abs(double(font.lfHeight)) * 72.0 / 96.0;
    wxFontInfo info(points);
    if (font.lfFaceName[0]) info.FaceName(wxString(font.lfFaceName));
    info.Italic(font.lfItalic != 0).Underlined(font.lfUnderline != 0).Strikethrough(font.lfStrikeOut != 0);
    // A weight of 0 leaves the toolkit's default; others are held within 1 to 1000, the range of
    // numeric font weights.
    if (font.lfWeight > 0) info.Weight(std::clamp(int(font.lfWeight), 1, 1000));
    return wxFont(info);
}

LOGFONTW WxFontToLogFont(const wxFont& font) {
    LOGFONTW out;
    // Negative because it is a character height: 12 points become -16, and 10 points, 13.33 units,
    // become -13.
    out.lfHeight = -LONG(std::lround(font.GetFractionalPointSize() * 96.0 / 72.0));
    out.lfWeight = font.GetNumericWeight();
    // LOGFONTW has a single italic flag, so a slanted font is stored as italic too.
    out.lfItalic = font.GetStyle() == wxFONTSTYLE_NORMAL ? 0 : 1;
    out.lfUnderline = font.GetUnderlined() ? 1 : 0;
    out.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
    const std::wstring face = font.GetFaceName().ToStdWstring();
    std::wcsncpy(out.lfFaceName, face.c_str(), 31);
    // wcsncpy writes no terminator when the name fills all 31 places.
    out.lfFaceName[31] = 0;
    return out;
}

void InstallSystemCaptionDefaults() {
    CaptionDefaults defaults;
    defaults.font = WxFontToLogFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    defaults.color = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    defaults.backColor = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    SetCaptionDefaults(defaults);
}

void DrawCaptionPart(wxDC& dc, const CCaptionPart& part, int which, const RECT& image, RECT* out) {
    if (!part.enabled || part.text.empty()) return;
    RECT local;
    // Lets the code below write the rectangle whether or not the caller wants it.
    RECT& used = out ? *out : local;
    const wxFont oldFont = dc.GetFont();
    dc.SetFont(LogFontToWxFont(part.font));
    dc.SetTextForeground(Colour(part.color));
    // One line: line breaks in the text show as blanks.
    wxString text(part.text);
    text.Replace("\r\n", " ");
    text.Replace("\n", " ");
    text.Replace("\r", " ");
    // Measured only now, since the extent depends on the part's font and on the flattened text.
    const wxSize extent = dc.GetTextExtent(text);
    const CaptionLayout layout = LayoutCaptionPart(image, SIZE{extent.x, extent.y}, which, part.horzPos);
    if (!layout.draw) {
        used = RECT{};
        dc.SetFont(oldFont);
        return;
    }
    used = layout.box;
    const wxRect box(layout.box.left, layout.box.top, layout.box.right - layout.box.left,
                     layout.box.bottom - layout.box.top);
    const wxRect inner(layout.textRect.left, layout.textRect.top, layout.textRect.right - layout.textRect.left,
                       layout.textRect.bottom - layout.textRect.top);
    if (part.showBackground) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextBackground(Colour(part.backColor));
        dc.SetPen(wxPen(Colour(part.color), 1));
        dc.SetBrush(wxBrush(Colour(part.backColor)));
        dc.DrawRectangle(box);
    }
    // The box, if any, is already painted; the text must not lay its own background over it.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Shortened with the part's font still selected, because the widths are measured through `dc`.
    // Without flags an ampersand counts as an ordinary character, not as a mnemonic mark.
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, inner.width, wxELLIPSIZE_FLAGS_NONE);
    const int align = layout.align == 1 ? wxALIGN_CENTER_HORIZONTAL : layout.align == 2 ? wxALIGN_RIGHT : wxALIGN_LEFT;
    dc.DrawLabel(shown, inner, align | wxALIGN_TOP);
    // Only the font is put back here. Text colours, pen, brush and background mode stay changed
    // until DrawCaptions restores them, so a direct caller has to save those itself.
    dc.SetFont(oldFont);
}

int DrawCaptions(wxDC& dc, const CCaptionSettings& settings, const RECT& image, RECT* headerOut, RECT* footerOut) {
    const wxFont font = dc.GetFont();
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    const wxColour text = dc.GetTextForeground(), back = dc.GetTextBackground();
    const int mode = dc.GetBackgroundMode();
    DrawCaptionPart(dc, settings.header, CCaptionSettings::kHeader, image, headerOut);
    // Drawn second, so the footer lies on top where the two overlap.
    DrawCaptionPart(dc, settings.footer, CCaptionSettings::kFooter, image, footerOut);
    dc.SetFont(font);
    dc.SetPen(pen);
    dc.SetBrush(brush);
    dc.SetTextForeground(text);
    dc.SetTextBackground(back);
    dc.SetBackgroundMode(mode);
    return 1;
}
