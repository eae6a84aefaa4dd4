// The viewer's drawing-tool settings: one record per viewer, which the edit manager, the filter
// pages and the drawing tools read and write through the host interfaces (brush width, feather,
// magic-wand threshold, mode and colour type, colours, the text tool's text and font). The viewer
// owns it and the editing side reaches it only through those interfaces, so neither library links
// the other's windows. The record holds no window-system object: the system font's facts are
// handed in.
#pragma once

#include <array>
#include <string>

#include "Win/WinTypes.h"

// What the constructor needs of the system font: its face, its LOGFONT-style height (negative:
// character height in pixels) and the screen's pixels per logical inch.
struct SystemFontFacts {
    std::wstring face;
    int logfontHeight = 0;
    int screenDpi = 96;
};

struct DrawingToolSettings {
    explicit DrawingToolSettings(const SystemFontFacts& font = {});

    int brushWidth = 5;          // the brush tools' (drawing tools 5, 19 and 22 to 24)
    int blendMode = 0;           // of the clone and heal brushes' composite
    int magicWandThreshold = 20;
    int setting4 = 20;
    int opacityPercent = 100;    // of that composite: 100 for the clone brush, 80 for the heal brush
    int tool11Size = 20;
    int setting7 = 100;
    int setting8 = 0;
    int magicWandMode = 0;       // the tool uses the opposite truth value
    int tool17And18Size = 50;
    int setting11 = 75;
    int setting12 = 2;
    int setting13 = 1;
    int setting14 = 0;
    int setting15 = 0;
    COLORREF firstColor = RGB(255, 255, 255);
    COLORREF secondColor = RGB(0, 0, 255);
    int setting18 = 0;
    int featherWidth = 15;       // pixels
    int setting20 = 130;
    int setting21 = 0;
    int setting22 = 0;
    // Left unset by the record's first design; an unset colour type sent the magic wand down an
    // arbitrary branch, so all three start at 0.
    int setting23 = 0;
    int setting24 = 0;
    int magicWandColorType = 0;  // 0, 1 or 2
    std::wstring text;
    std::wstring fontFace;
    int fontSize = 0;            // points
    std::array<int, 4> further{};
};

// The viewer's record: constructed, then brush width 10, setting 2 0, setting 5 80 and feather 10.
DrawingToolSettings MakeViewerDrawingToolSettings(const SystemFontFacts& font);
