// Red-eye correction: the red pupil inside a rectangle recoloured towards an eye colour.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

// The eye colour of an index: 0 (16, 16, 16), 1 (16, 32, 48), 2 (32, 32, 0), 3 (16, 48, 32),
// 4 (32, 32, 32), 5 the custom colour; other indexes take 0.
COLORREF RedEyeColor(int index, COLORREF custom);

// A corrected copy of a 24- or 64-bit image (other depths, a missing image or a cancel give an
// empty reference). An amount outside 0..100 means 50; the strength is sqrt(amount / 100).
// Inside `rect` (top-down image pixels, right and bottom exclusive, clipped to the image; an
// empty or inverted one changes nothing) the pupil that the red-eye search would choose is
// pulled towards the eye colour: red first towards min(red / 2, (green + blue) / 2), then every
// channel towards the colour. Red-dominant pixels within two pixels of the pupil get two and one
// thirds of the strength times their red-eye probability, so no hard edge shows; pixels that are
// not red-dominant are never changed. 64-bit pixels are measured on their high bytes,
// corrected at 16 bits and keep their fourth word. `progress` gets (context, row, height) after
// every row, top first; 0 cancels.
CDIBPtr CorrectRedEyeDIB(const CDIBPtr& image, int amount, const RECT& rect, int colorIndex, COLORREF customColor,
                         PixelProgressFunc progress, void* context);

// The image operations' red-eye routines write the corrected source into a result of the same
// size and depth (24 or 64 bits; it may be the source itself) and return 1, or 0 for a refused
// image or a cancel. `amount` is the correction's (outside 0..100 means 50).
struct RedEyeSettings {
    int colorIndex = 0;  // as CorrectRedEyeDIB's
    COLORREF customColor = 0;
};
// Recognises the pupil by the red-eye measures, as the search does. `reserved` is ignored; a
// null settings object takes the defaults.
int RedEyeRoutine(const BITMAPINFOHEADER* sourceHeader, const void* sourceBits, const BITMAPINFOHEADER* resultHeader,
                  void* resultBits, int amount, const RECT* rect, int reserved, const RedEyeSettings* settings,
                  PixelProgressFunc progress, void* context);

// Recognises the pupil by hue, saturation and lightness (`RGBToHSL`): a hue within
// `hueTolerance` degrees of red (1..90, else kRedEyeHueTolerance), a saturation of at least
// `minSaturation` percent (1..100, else kRedEyeMinSaturation) and a lightness within
// kRedEyeLightness. Recolours towards eye colour 0.
inline constexpr int kRedEyeHueTolerance = 20;
inline constexpr int kRedEyeMinSaturation = 40;
inline constexpr float kRedEyeLightness[2] = {0.12f, 0.9f};  // red 61 of 255 is the first lightness above
int RedEyeRoutineHSL(const BITMAPINFOHEADER* sourceHeader, const void* sourceBits,
                     const BITMAPINFOHEADER* resultHeader, void* resultBits, int amount, const RECT* rect,
                     int hueTolerance, int minSaturation, PixelProgressFunc progress, void* context);
