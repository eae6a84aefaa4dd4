// Anti-aliased grey lines drawn into 24-bit bits (overwriting, not blending), fading from the
// middle (full) toward both ends (half). Rows are in memory order; pixels outside are skipped.
#pragma once

#include <cstdint>

struct LineRecord {
    int32_t x1, y1, x2, y2;
};

// Normalises the record in place: endpoints swapped so that the major axis runs forward.
void IP_DrawLine(LineRecord* line, uint8_t* bits, int stride, int height, int width);
void IP_DrawStraightLine(LineRecord* line, uint8_t* bits, int stride, int height, int width);
// Grey trunc((255 - coverage) x weight) at (x, y) when inside.
void IP_PlotGrey(int x, int y, int coverage, uint8_t* bits, int stride, int height, int width, double weight);

// A light streak: Wu's anti-aliased line widened to two pixels. Along the major axis each step
// covers the band of width 2 about the exact line across the minor axis, each pixel getting the
// length of the band inside it (pixel centres on whole coordinates), times an intensity that
// falls linearly from 1 at the middle of the line to 0 at its ends. The pixel becomes the grey
// 255 x coverage x intensity where that is brighter than it is, so crossing streaks do not cut
// each other. Rows are in memory order; only the part inside the image is walked.
void DrawAntialiasedLine(int x0, int y0, int x1, int y1, uint8_t* bits, int stride, int height, int width);
