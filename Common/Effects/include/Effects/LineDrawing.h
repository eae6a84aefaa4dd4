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
