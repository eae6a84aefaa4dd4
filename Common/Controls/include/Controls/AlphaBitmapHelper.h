// Alpha bitmaps as sections: 32-bit icons loaded from the resources, copied in a mode (`Grey`,
// `Normal`, `Dark`) and premultiplied for drawing, or split into a colour and an alpha image.
// Controls hold one helper and call these through it; the windows draw the results with
// `DrawAlphaBitmap` (ControlsUI/AlphaBitmap.h).
#pragma once

#include "Controls/AlphaPixels.h"
#include "Foundation/DibSection.h"
#include "ImageLib/DIB.h"

class ResourceModule;

class CAlphaBitmapHelper {
public:
    // The 32-bit image of exactly this size from icon group `id` (module null: the default one),
    // premultiplied in `Normal` mode when asked; null when missing. The caller owns the bitmap.
    HBITMAP LoadIconBitmap(const ResourceModule* module, UINT id, int width, int height, bool premultiply) const;
    // A 32-bit bottom-up copy of the source rectangle (top row y counted from the picture's top,
    // left column x; zero width or height: the source's) in `mode`, premultiplied. The source must
    // be a 24- or 32-bit section; parts of the rectangle outside it stay transparent black.
    HBITMAP CreatePremultipliedBitmap(HBITMAP source, int x, int y, int width, int height, int mode) const;
    // Splits the rectangle of a 32-bit section (rows in memory order, y rows in, x pixels in; zero
    // width or height: the source's) into a 24-bit colour image and a 24-bit image whose three
    // channels hold the alpha. 1 on success; 0 leaves both images as they were.
    int SetFromBitmap(HBITMAP source, int x, int y, int width, int height);
    CDIBPtr GetColorImage() const { return m_colour; }
    CDIBPtr GetAlphaImage() const { return m_alpha; }

private:
    CDIBPtr m_colour;
    CDIBPtr m_alpha;
};

// A new bitmap of the source's size and format with its pixels; null for an unknown bitmap.
HBITMAP CopyBitmap(HBITMAP source);
