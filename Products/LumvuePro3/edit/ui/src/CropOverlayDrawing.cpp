/*
 * Turns crop rectangles in whole pixels into calls on a graphics context. Fills use the integer
 * edges, while strokes are moved by half a pixel so that a pen of width 1 covers a single row or
 * column. The exported drawing functions leave their pen or brush set on the context, so a caller
 * should set its own afterwards.
 */
#include "CropOverlayDrawing.h"

#include <algorithm>

#include "Edit/CropRectModel.h"

namespace {

void Fill(wxGraphicsContext& gc, LONG l, LONG t, LONG r, LONG b) {
    // Bands with no width or height are skipped.
    if (r > l && b > t) gc.DrawRectangle(l, t, r - l, b - t);
}

void Line(wxGraphicsContext& gc, double x0, double y0, double x1, double y1) { gc.StrokeLine(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5); }

}  // namespace

wxStockCursor CropHandleCursor(int handle) {
    switch (handle) {
        // Handles that share a resize direction are listed in pairs.
        case 1:
        case 4: return wxCURSOR_SIZENWSE;
        case 2:
        case 3: return wxCURSOR_SIZENESW;
        case 5:
        case 8: return wxCURSOR_SIZENS;
        case 6:
        case 7: return wxCURSOR_SIZEWE;
        case 9: return wxCURSOR_SIZING;
        default: return wxCURSOR_ARROW;
    }
}

void FillOutside(wxGraphicsContext& gc, const RECT& a, const RECT& crop, const wxColour& colour) {
    // The crop is first limited to the area. With an area from 0 to 100 and a crop starting at
    // -20, the left edge becomes 0 and the left band is empty.
    const RECT c{std::clamp(crop.left, a.left, a.right), std::clamp(crop.top, a.top, a.bottom),
                 std::clamp(crop.right, a.left, a.right), std::clamp(crop.bottom, a.top, a.bottom)};
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    Fill(gc, a.left, a.top, a.right, c.top);
    Fill(gc, a.left, c.bottom, a.right, a.bottom);
    // The side bands run only between the top and bottom bands, so a translucent colour isn't laid
    // twice in the corners.
    Fill(gc, a.left, c.top, c.left, c.bottom);
    Fill(gc, c.right, c.top, a.right, c.bottom);
}

void DrawGuides(wxGraphicsContext& gc, const RECT& crop, const int* ys, int yCount, const int* xs, int xCount,
                const wxColour& shadow, double shadowWidth, const wxColour& light, double lightWidth) {
    // The shifted shadow pass comes first, so that the light lines lie over it.
    for (const int shift : {1, 0}) {
        wxGraphicsPenInfo info(shift ? shadow : light, shift ? shadowWidth : lightWidth);
        gc.SetPen(gc.CreatePen(info));
        for (int i = 0; i < yCount; ++i) Line(gc, crop.left + shift, ys[i] + shift, crop.right - 1 + shift, ys[i] + shift);
        for (int i = 0; i < xCount; ++i) Line(gc, xs[i] + shift, crop.top + shift, xs[i] + shift, crop.bottom - 1 + shift);
    }
}

void StrokeRect(wxGraphicsContext& gc, const RECT& r, const wxColour& colour, double width) {
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour, width)));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(r.left + 0.5, r.top + 0.5, r.right - r.left, r.bottom - r.top);
}

void DrawHandles(wxGraphicsContext& gc, const RECT& crop, const wxColour& fill, const wxColour& outline,
                 int outlineSide) {
    for (int handle = 1; handle <= 8; ++handle) {
        const RECT s = CropHandleSquare(crop, handle);
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(fill));
        gc.DrawRectangle(s.left, s.top, s.right - s.left, s.bottom - s.top);
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(outline, 1)));
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Subtracting one keeps the stroke inside: side 8 draws lines on pixels 0 and 7 of the
        // square.
        gc.DrawRectangle(s.left + 0.5, s.top + 0.5, outlineSide - 1, outlineSide - 1);
    }
}
