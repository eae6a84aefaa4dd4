// Whole-image operations on size, format and geometry. Each makes its result through the image
// manager, runs a pixel routine into it and hands it back in `result`, which is empty on failure.
// A result never shares pixels with its source unless stated.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ImagePtr.h"

#include <cstdint>

// Methods: 0 area averaging, 1 area averaging and the three-row post-filter, 2 the resampling
// filter with `kernel` (0..6) and `option` (its single-precision path for 64-bit sources),
// 3 nearest rows and samples; others act as 0. Every enlargement in either direction resamples.
CImagePtr& ResizeDIB(CImagePtr& result, const CDIBPtr& source, int width, int height, int method,
                     PixelProgressFunc progress = nullptr, void* context = nullptr, int kernel = 0,
                     int option = 0);

// Resampling status codes.
inline constexpr int RESAMPLE_DONE = 0;
inline constexpr int RESAMPLE_TOO_LARGE = 1;
inline constexpr int RESAMPLE_FAILED = 2;

// Modes 0..6 are resampling kernels; mode 7 halves a 24-bit image through ScaleDIB24. The created
// image stays in `result` even when the resampling then fails.
int ResampleDIBEx(const CDIBPtr& source, CDIBPtr& result, int width, int height, int mode,
                  PixelProgressFunc progress = nullptr, void* context = nullptr);
CImagePtr& ResampleDIB(CImagePtr& result, const CDIBPtr& source, int width, int height, int mode,
                       PixelProgressFunc progress = nullptr, void* context = nullptr);
// A 24-bit source scaled into a new width x height image by the high-quality resampler (scale
// and flag are the caller's record of the factor; the size decides). Status codes as ResampleDIBEx.
int ScaleDIB24(const CDIBPtr& source, CDIBPtr& result, int width, int height, double scale, int flag,
               PixelProgressFunc progress = nullptr, void* context = nullptr);

// The image in another pixel format (ImageLib's conversion); the source itself when it already
// has the format above 8 bits or no palette is given.
CImagePtr& ConvertDIBFormat(CImagePtr& result, const CDIBPtr& source, int targetFormat,
                            PixelProgressFunc progress = nullptr, void* context = nullptr,
                            const RGBQUAD* palette = nullptr, int colorCount = 0);
// Formats 40 and 48 unchanged (the source itself), 16-bit grey to 48, everything else to 40.
CImagePtr& ToWorkingFormat(CImagePtr& result, CDIBPtr source, PixelProgressFunc progress = nullptr,
                           void* context = nullptr);

// Depths 1, 4, 8, 16, 24 and 64; the 16-bit grey flag is kept.
CImagePtr& RotateDIB(CImagePtr& result, const CDIBPtr& source, int angle, PixelProgressFunc progress = nullptr,
                     void* context = nullptr);
CImagePtr& FlipDIB(CImagePtr& result, const CDIBPtr& source, int horizontal, int vertical,
                   PixelProgressFunc progress = nullptr, void* context = nullptr);
// Rows counted from the top, right and bottom exclusive; refused unless wholly inside the image.
CImagePtr& CropDIB(CImagePtr& result, const CDIBPtr& source, const RECT& rect, int reserved1 = 0,
                   int reserved2 = 0);

// 1 when the header has at most 8 bits a pixel and every examined colour has red = green = blue;
// biClrUsed entries are examined, or 2^bits when it is 0, at most 256.
int IsGrayPalette(const BITMAPINFOHEADER* header);

// The value limited to the range; the low bound is tested first.
double Clamp(double value, double low, double high);
int ClampInt(int value, int low, int high);
