/*
 * Converts fonts in both directions between LOGFONTW and wxFont. In this pairing lfHeight holds a
 * size in points, so neither direction needs a device resolution. Both directions look up the
 * family in the same table, and a family that is not in it reaches wxFont as the default one.
 */
#include "PrintUI/PrintFont.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Foundation/SystemQueries.h"

namespace {

constexpr BYTE kAntialiasedQuality = 4;
constexpr LONG kNormalWeight = 400;

// The family nibble of lfPitchAndFamily against the toolkit's families.
struct Family {
    BYTE bits;
    wxFontFamily family;
};
constexpr Family kFamilies[] = {{0x10, wxFONTFAMILY_ROMAN},
                                {0x20, wxFONTFAMILY_SWISS},
                                {0x30, wxFONTFAMILY_MODERN},
                                {0x40, wxFONTFAMILY_SCRIPT},
                                {0x50, wxFONTFAMILY_DECORATIVE}};

}  // namespace

wxFont PrintFontToWxFont(const LOGFONTW& font) {
    wxFontFamily family = wxFONTFAMILY_DEFAULT;
    for (const Family& f : kFamilies)
        if ((font.lfPitchAndFamily & 0xF0) == f.bits) family = f.family;
    // The sign of the height is dropped: -12 and 12 both give 12 points, and 0 becomes 1.
    wxFontInfo info(std::max<LONG>(1, std::abs(font.lfHeight)));
    info.Family(family).Italic(font.lfItalic != 0).Underlined(font.lfUnderline != 0).Strikethrough(font.lfStrikeOut != 0);
    if (font.lfFaceName[0]) info.FaceName(wxString(font.lfFaceName));
    wxFont out(info);
    // Zero or a negative weight counts as normal, 400; 1200 is cut to 1000.
    out.SetNumericWeight(font.lfWeight > 0 ? std::clamp<int>(font.lfWeight, 1, 1000) : int(kNormalWeight));
    return out;
}

LOGFONTW WxFontToPrintFont(const wxFont& font) {
    LOGFONTW out;
    out.lfHeight = LONG(std::lround(font.GetFractionalPointSize()));
    out.lfWeight = font.GetNumericWeight();
    out.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL;
    out.lfUnderline = font.GetUnderlined();
    out.lfStrikeOut = font.GetStrikethrough();
    out.lfCharSet = DEFAULT_CHARSET;
    out.lfQuality = kAntialiasedQuality;
    for (const Family& f : kFamilies)
        if (font.GetFamily() == f.family) out.lfPitchAndFamily = f.bits;
    const std::wstring face = font.GetFaceName().ToStdWstring();
    // One element stays free for the terminator, so a longer face name is cut.
    const size_t units = std::min<size_t>(face.size(), std::size(out.lfFaceName) - 1);
    std::copy_n(face.begin(), units, out.lfFaceName);
    out.lfFaceName[units] = 0;
    return out;
}
