// The blur the other filters build on: an exact separable squared-tent convolution for small
// radii and four successive box blurs for large ones, on 8-bit grey, 24-bit, 16-bit grey and
// 64-bit images.
#pragma once

#include "ImageLib/ImageFilter.h"

enum class GaussianPath { Exact, Fast };

// The path the filter takes for a radius on an image of this size and bit count.
GaussianPath ChooseGaussianPath(int radius, int allowFast, int width, int height, int bitCount);
// Half-widths of the four box passes of the fast path, in the order of the passes; they add up
// to `radius`.
void BoxHalfWidths(int radius, int halfWidths[4]);

// The fast path: four box passes of half-widths adding up to the radius, rows then columns, each
// box clipped to its line (one reaching past both ends gives the line's mean, so any picture size
// takes any radius). 8- and 24-bit or 16- and 64-bit images as the exact routines take them; 0
// when the box is empty (radius below 4), for other depths and on a cancel.
int IP_BoxBlur4(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
                PixelProgressFunc progress, void* context, double progressStart, double progressEnd);

class CGaussianBlur : public CImageFilter {
public:
    CGaussianBlur() { m_supportedFormats = {40, 48, 72, 80}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 10; }
    std::wstring GetDisplayName() const override { return L"Gaussian Blur"; }
};
