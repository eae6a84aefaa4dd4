// Drawing the viewer's captions through a device context, and the fonts and colours they take
// from the desktop.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

#include "ViewerHelpers/CaptionSettings.h"

// A stored font's height is in logical units at 96 dpi (negative: the character height); the
// toolkit's fonts are in points.
wxFont LogFontToWxFont(const LOGFONTW& font);
LOGFONTW WxFontToLogFont(const wxFont& font);

// The desktop's default GUI font and tool-tip colours as the parts' defaults.
void InstallSystemCaptionDefaults();

// Draws one part over `image`; `out` (when given) receives the rectangle used, or is emptied
// when the part was too large. A disabled part or empty text draws nothing and leaves `out`.
void DrawCaptionPart(wxDC& dc, const CCaptionPart& part, int which, const RECT& image, RECT* out);
// The header, then the footer; the context's font, colours, pen and brush are restored. Returns 1.
int DrawCaptions(wxDC& dc, const CCaptionSettings& settings, const RECT& image, RECT* headerOut, RECT* footerOut);
