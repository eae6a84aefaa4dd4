/*
 * Sets up the drawing tool's starting values, taking face and size from the system font.
 */
#include "Viewer/DrawingToolSettings.h"

#include "Win/MulDiv.h"

// A negative height becomes a positive point size: -12 at 96 dpi gives 9.
DrawingToolSettings::DrawingToolSettings(const SystemFontFacts& font)
    : fontFace(font.face), fontSize(-MulDiv(font.logfontHeight, 72, font.screenDpi)) {}

DrawingToolSettings MakeViewerDrawingToolSettings(const SystemFontFacts& font) {
    DrawingToolSettings settings(font);
    settings.brushWidth = 10;
    settings.blendMode = 0;
    settings.opacityPercent = 80;
    settings.featherWidth = 10;
    return settings;
}
