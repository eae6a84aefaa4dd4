/*
 * Turns a LOGFONTW into a Pango font description, taking an empty face name or a zero height from
 * the slide show defaults.
 */
#include "SlideShow/SlideFonts.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "SlideShow/SlideShowDefaults.h"
#include "Win/TextCodec.h"

FontDescriptionPtr LogFontToFontDescription(const LOGFONTW& font) {
    FontDescriptionPtr description(pango_font_description_new());
    // Binding to a member of the returned copy keeps that whole copy alive until the function
    // ends.
    const LOGFONTW& guiFont = GetSlideShowDefaults().guiFont;
    const wchar_t* face = font.lfFaceName[0] ? font.lfFaceName : guiFont.lfFaceName;
    // Reads at most 31 characters, so a face name without a terminator cannot run past its field.
    const std::string family = win::WideToUtf8(std::wstring_view(face, wcsnlen(face, 31)));
    if (!family.empty()) pango_font_description_set_family(description.get(), family.c_str());
    // A short stored font leaves the height 0: the desktop's size then stands.
    LONG height = font.lfHeight != 0 ? font.lfHeight : guiFont.lfHeight;
    if (height == 0) height = BuiltinSlideShowDefaults().guiFont.lfHeight;
    // The sign of the height is dropped: -12 and 12 both give 12 * PANGO_SCALE.
    pango_font_description_set_absolute_size(description.get(), double(std::abs(height)) * PANGO_SCALE);
    const int weight = font.lfWeight > 0 ? std::clamp(int(font.lfWeight), 100, 1000) : 400;
    pango_font_description_set_weight(description.get(), PangoWeight(weight));
    pango_font_description_set_style(description.get(), font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}
