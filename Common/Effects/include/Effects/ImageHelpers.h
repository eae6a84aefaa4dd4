// Whole-image helpers: fill, row copy, 24-bit rectangle copies, rectangle clipping, and the
// average colour and mean brightness of a 24-bit image. None allocates image memory.
#pragma once

#include "ImageLib/DIB.h"

#include <cstdint>

// 8 bits: the colour's low byte; 16: low byte x 256; 24: the colour; 64: each channel x 256 and
// the fourth word. 1 filled, 0 for an empty image or another bit count.
int FillImage(const CDIBPtr& image, COLORREF color, WORD fourth);
// Destination rows first..end-1 (memory order) from source rows sourceFirst...; 0 when a row
// range lies outside either image or a source row is longer than a destination row.
int IP_CopyRows(const CDIBPtr& source, const CDIBPtr& dest, int first, int end, int sourceFirst);
// Rectangles here count rows in memory order: bottom is the first row, top lies past the last.
void IP_GetRect24(const CDIBPtr& source, const CDIBPtr& dest, const RECT* rect);
void IP_PutRect24(const CDIBPtr& source, const CDIBPtr& dest, const RECT* rect);
void IP_ClipRect(RECT* rect, LONG left, LONG right, LONG top, LONG bottom);
COLORREF IP_AverageColor24(const CDIBPtr& image);
// Mean of (blue + green + red) / 3 over the pixels whose mask byte is non-zero; 0 when none
// counts; -1 for an empty or non-24-bit image, or a mask that is not 8-bit of the image's size.
int IP_MeanBrightness24(const CDIBPtr& image, const CDIBPtr& mask = CDIBPtr());
