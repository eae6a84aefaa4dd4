// The scaled drawing routines on a device context: the rows are built by the core routines of
// Effects/ScaledDrawing.h and put on the context at (x, y). Each returns the rows drawn, or 0 for
// bad arguments. The source rectangle is in top-down picture coordinates.
#pragma once

#include "Effects/ScaledDrawing.h"
#include "Foundation/DibSection.h"

class wxDC;

// Puts 24-bit rows on the context; returns the rows drawn.
int PutScaledRows(wxDC& dc, int x, int y, const ScaledRows& rows);

// With `keep` set the drawn rows are handed to `kept` instead of being dropped.
int DrawReduced(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
                const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip, int low,
                int high, int lowThreshold, int highThreshold, const GammaTable* gamma, ScaledRows* kept = nullptr,
                int keep = 0);
int DrawReplicated(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
                   const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip, int low,
                   int high, int lowThreshold, int highThreshold, const GammaTable* gamma);
int DrawLinear(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
               const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip,
               const GammaTable* gamma);
int DrawCubic(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
              const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip,
              const GammaTable* gamma);

// Companions that draw a DIB section. A device context here has no palette of its own, so a
// section of 8 bits or fewer draws through its own colour table (padded to 256 entries). An
// unknown handle, a device bitmap or a section of zero size draws nothing and answers 0.
int DrawReduced(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top, int sourceWidth,
                int sourceHeight, int flip, int low, int high, int lowThreshold, int highThreshold,
                const GammaTable* gamma, ScaledRows* kept = nullptr, int keep = 0);
int DrawReplicated(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top,
                   int sourceWidth, int sourceHeight, int flip, int low, int high, int lowThreshold,
                   int highThreshold, const GammaTable* gamma);
int DrawLinear(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top, int sourceWidth,
               int sourceHeight, int flip, const GammaTable* gamma);
int DrawCubic(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top, int sourceWidth,
              int sourceHeight, int flip, const GammaTable* gamma);

// The names the image views use.
inline int DrawPixelReplicated(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header,
                               const uint8_t* bits, const RGBQUAD* palette, int left, int top, int sourceWidth,
                               int sourceHeight, int flip, int low, int high, int lowThreshold, int highThreshold,
                               const GammaTable* gamma) {
    return DrawReplicated(dc, x, y, width, rows, header, bits, palette, left, top, sourceWidth, sourceHeight, flip,
                          low, high, lowThreshold, highThreshold, gamma);
}
inline int DrawInterpolatedA(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header,
                             const uint8_t* bits, const RGBQUAD* palette, int left, int top, int sourceWidth,
                             int sourceHeight, int flip, const GammaTable* gamma) {
    return DrawLinear(dc, x, y, width, rows, header, bits, palette, left, top, sourceWidth, sourceHeight, flip, gamma);
}
inline int DrawInterpolatedB(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header,
                             const uint8_t* bits, const RGBQUAD* palette, int left, int top, int sourceWidth,
                             int sourceHeight, int flip, const GammaTable* gamma) {
    return DrawCubic(dc, x, y, width, rows, header, bits, palette, left, top, sourceWidth, sourceHeight, flip, gamma);
}
inline int DrawAreaAverage(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header,
                           const uint8_t* bits, const RGBQUAD* palette, int left, int top, int sourceWidth,
                           int sourceHeight, int flip, int low, int high, int lowThreshold, int highThreshold,
                           const GammaTable* gamma, ScaledRows* kept = nullptr, int keep = 0) {
    return DrawReduced(dc, x, y, width, rows, header, bits, palette, left, top, sourceWidth, sourceHeight, flip, low,
                       high, lowThreshold, highThreshold, gamma, kept, keep);
}
