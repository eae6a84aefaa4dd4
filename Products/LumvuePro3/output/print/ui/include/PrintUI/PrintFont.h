// The print records' fonts as toolkit fonts and back. A print font keeps its height in points,
// positive, so it is no screen font of 96-dpi units (the viewer's LogFontToWxFont).
#pragma once

#include <wx/font.h>

#include "Foundation/IniSettings.h"

// Points (at least 1), weight (0 for normal), italic, underline, strike-out, face and family.
wxFont PrintFontToWxFont(const LOGFONTW& font);
// The font's whole points, weight, styles, family and face cut to 31 characters; the default
// character set and antialiased quality, as the records' own fonts have.
LOGFONTW WxFontToPrintFont(const wxFont& font);
