// Drawing whole images into device contexts, and the copy an image needs for the screen.
#pragma once

#include "Effects/ScaledDrawing.h"
#include "ImageDocument/PageHandles.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DisplayTransform.h"
#include "ImageOps/ImagePtr.h"
#include "ImageViewCore/ViewGeometry.h"

class wxDC;

// The image into `rect`: at its own size pixel for pixel, otherwise stretched (stretch mode 4,
// halftone, smooths; 0 leaves the default). Images of 16 bits a channel or 16-bit grey are drawn
// through a 24-bit copy at every size. 1 drawn, 0 not.
int DrawDIB(const CDIBPtr& image, wxDC& dc, const RECT& rect, int stretchMode = 0);
// The whole image into the rectangle by the library's scaled drawing; 0 without pixels.
int DrawDIBResampled(const CDIBPtr& image, wxDC& dc, const RECT& rect);
// A part of the image (0 source width or height: the image's) into a part of the context.
int DrawDIBPart(const CDIBPtr& image, wxDC& dc, int x, int y, int width, int height, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, int quality = 1);
// The part `source` of the image into `dest` of the context by one paint path: a pixel copy, pixel
// replication, interpolating filter A (linear) or B (cubic), or area averaging. Replication and
// averaging show the clipping marks; every path but the copy applies `gamma` when given. Area
// averaging hands the rows it drew to `kept` when given. A display transform, when given, runs
// over the rows after the gamma (a copy is then drawn by replication at equal size). 1 drawn, 0 not.
int DrawDIBPartBy(PaintPath path, const CDIBPtr& image, wxDC& dc, const RECT& dest, const RECT& source,
                  const ClippingMarks& marks = {}, const GammaTable* gamma = nullptr, ScaledRows* kept = nullptr,
                  const DisplayTransform* transform = nullptr);

// A vector page drawn over the window colour into a new 24-bit picture of `size`; empty on failure.
CDIBPtr RenderVectorPage(HENHMETAFILE page, SIZE size);

// MakeDisplayDIB at the screen's colour depth.
CImagePtr& MakeDisplayDIB(CImagePtr& result, const CDIBPtr& source, int fixedPalette, int reserved1 = 0,
                          int reserved2 = 0);
