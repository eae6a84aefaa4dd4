// Local level maps of local contrast enhancement: two 8-bit images of the source's size (rows
// padded to 4 bytes, the source's row order) holding a smoothed, edge-preserving local level.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>
#include <vector>

// Radii of the smoothing cascade: r, (r + 1) / div, ... while not below minRadius and still
// shrinking. Mode 0 uses div 2 and minimum 10; other modes the tuning values "IterDivFac"
// (default 5) and "IterMinRad" (default 1) of section "LocalLevels".
std::vector<int> LocalLevelRadii(int radius, int mode);

// One edge-preserving smoothing pass over an 8-bit plane (rows of `width` bytes): the guided
// filter with the plane as its own guide. Its cost per pixel does not depend on the radius.
void GuidedSmoothPlane(uint8_t* plane, int width, int height, int radius);

// 8-, 16-bit grey, 24- and 48-bit (64 bits per pixel) sources. Method 1 on colour sources: the
// min map from each pixel's smallest channel, the max map from its largest (16-bit channels by
// their high byte), the min map never above the max map. Otherwise both come from one plane
// (grey: the value or its high byte; colour: the luminance (306 R + 601 G + 117 B + 512) >> 10)
// and equal radii copy the min map to the max map. The two maps run on two threads. Progress is
// (context, passes done, passes); 0 cancels. Returns 1, or 0 on failure or cancel.
int IP_LocalMinMax(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* minBits, uint8_t* maxBits,
                   int minRadius, int maxRadius, int method, int mode, PixelProgressFunc progress, void* context);
