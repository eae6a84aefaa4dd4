// The slide texts' fonts for the render thread, which lays text out with Pango, not the toolkit.
#pragma once

#include <memory>

#include <pango/pango-font.h>

#include "Foundation/IniSettings.h"

struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// Family from the face name, pixel size from |lfHeight| (0: the default GUI font's size), weight
// (0: normal) and italic. Underline and strike-out are drawing attributes, not the font's.
FontDescriptionPtr LogFontToFontDescription(const LOGFONTW& font);
