// Placing pictures on and into others: canvases, scaled copies, compositing and pasting.
#pragma once

#include "Effects/Composite.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ImagePtr.h"

// The source resampled (kernel, option 0) into the inclusive place left..right x top..bottom of a
// width x height canvas filled with `fill` (0x00BBGGRR). An 8-bit or 16-bit picture keeps its
// depth on a grey fill; a coloured fill makes the canvas 24 or 64 bits.
CImagePtr& ResizeOntoCanvas(CImagePtr& result, const CDIBPtr& source, int width, int height, int left, int top,
                            int right, int bottom, COLORREF fill, int kernel, PixelProgressFunc progress = nullptr,
                            void* context = nullptr);
inline CImagePtr& ResampleOntoCanvas(CImagePtr& result, const CDIBPtr& source, int width, int height, int left,
                                     int top, int right, int bottom, COLORREF fill, int kernel,
                                     PixelProgressFunc progress = nullptr, void* context = nullptr) {
    return ResizeOntoCanvas(result, source, width, height, left, top, right, bottom, fill, kernel, progress, context);
}

// A 24-bit width x height image with the source scaled into it.
CImagePtr& CreateScaledDIB24(CImagePtr& result, const CDIBPtr& source, int width, int height);

// The source laid onto the destination in place: 1 done, 0 refused (a missing image, a mask not
// of the destination's size, an alpha not of the source's size, or depths that do not fit).
int CompositeDIB(const CDIBPtr& destination, const CDIBPtr& mask, const CDIBPtr& source, const CDIBPtr& alpha,
                 const CompositeParams& blend);
// The same onto a copy of the destination; 8-bit masks meeting 16-bit-a-channel images are widened.
CImagePtr& CompositeDIBCopy(CImagePtr& result, const CDIBPtr& destination, const CDIBPtr& mask, const CDIBPtr& source,
                            const CDIBPtr& alpha, const CompositeParams& blend, PixelProgressFunc progress = nullptr,
                            void* context = nullptr);

// Fills `rect` (top-down, right and bottom excluded), clipped to the image, with `colour`
// (0x00BBGGRR): 24-bit images take its bytes, 8-bit ones the colour-table entry nearest to it.
// 1 done (also when nothing of the rectangle lies inside), 0 for a missing image or another depth.
int FillRectColor(const CDIBPtr& image, const RECT& rect, COLORREF colour);

// The source copied into the destination with its top-left at `position` (top-down), clipped.
void PasteDIB(const CDIBPtr& destination, const CDIBPtr& source, POINT position);
