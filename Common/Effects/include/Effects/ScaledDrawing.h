// Scaled drawing of an image rectangle for the image views and quick scaling: an area-sampling
// reducer, a pixel-replicating enlarger and linear and cubic enlargers. They build 24-bit rows
// here; the ui library puts the rows on a device context.
#pragma once

#include "Effects/RawImage.h"
#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"
#include "ImageLib/GammaTable.h"

#include <cstdint>
#include <vector>

// A rectangle of a source image in top-down picture coordinates. Sources of 8 bits or fewer
// read `palette` (256 entries); 16 bits are 5-5-5; 24, 32 and 64 bits are read directly (64 by
// the high bytes). `flip` reverses the output rows.
struct DrawSource {
    const BITMAPINFOHEADER* header = nullptr;
    const uint8_t* bits = nullptr;
    const RGBQUAD* palette = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    int flip = 0;
};

// Pixels whose channels all lie below `lowThreshold` show green, all above `highThreshold` red.
struct ExposureWarning {
    int low = 0, high = 0;
    int lowThreshold = 1, highThreshold = 254;
};

// 24-bit blue, green, red rows, top row first, each padded to 4 bytes.
struct ScaledRows {
    int width = 0, rows = 0;
    size_t stride = 0;
    std::vector<uint8_t> bits;
    uint8_t* Row(int j) { return bits.data() + stride * size_t(j); }
    const uint8_t* Row(int j) const { return bits.data() + stride * size_t(j); }
};

// `bins` counts over `units` (bins <= units): how many units fall into each bin.
std::vector<int> BuildRunTable(int bins, int units);
// Blue, green, red of pixel x of memory row `row`.
void FetchSourcePixel(const RawImage& image, const RGBQUAD* palette, int x, int row, uint8_t* bgr);

// Each returns 1 with `out` filled, or 0 for bad arguments (a size of 0 or less, no bits, no
// palette for 8 bits or fewer, a rectangle outside the source, an enlarger asked to reduce).
int DrawReduced(ScaledRows& out, const DrawSource& source, int width, int rows, const ExposureWarning& warning,
                const GammaTable* gamma);
int DrawReplicated(ScaledRows& out, const DrawSource& source, int width, int rows, const ExposureWarning& warning,
                   const GammaTable* gamma);
int DrawLinear(ScaledRows& out, const DrawSource& source, int width, int rows, const GammaTable* gamma);
int DrawCubic(ScaledRows& out, const DrawSource& source, int width, int rows, const GammaTable* gamma);

// Image to image: the result must exist and be 24-bit. `sameOrientation` 0 turns the picture
// upside down. Reducing copies at equal size; when one side grows and the other shrinks the
// source is enlarged into an intermediate image first. Non-zero on success.
int ReduceImageFast(const CDIBPtr& source, const CDIBPtr& result, int sameOrientation);
int EnlargeImageFast(const CDIBPtr& source, const CDIBPtr& result, int sameOrientation);
int ScaleImageInto(const CDIBPtr& source, const CDIBPtr& result, int sameOrientation);
// A new 24-bit width x height image in `result` with the source scaled into it; null on failure.
CDIBPtr ScaleImageFast(const CDIBPtr& source, CDIBPtr& result, int width, int height);

// The names other parts of the suite use.
inline CDIBPtr ScaleToRGB24(const CDIBPtr& source, CDIBPtr& result, int width, int height) {
    return ScaleImageFast(source, result, width, height);
}
inline CDIBPtr CreateScaled24(const CDIBPtr& source, CDIBPtr& result, int width, int height) {
    return ScaleImageFast(source, result, width, height);
}
inline CDIBPtr StretchImage(const CDIBPtr& source, int width, int height) {
    CDIBPtr result;
    return ScaleImageFast(source, result, width, height);
}
inline int ScaleDIBInto(const CDIBPtr& source, const CDIBPtr& result, int /*quality*/) {
    return ScaleImageInto(source, result, 1);
}
