// Running one batch filter the way the engine does, for the filter tests: the whole call with the
// source's own size as the reference size and no progress function.
#pragma once

#include <sstream>
#include <string>

#include "BatchOperations/BatchBaseFilter.h"
#include "BatchOperations/BatchProResize.h"
#include "ImageLibTesting/TestImages.h"

namespace filtertest {

inline int32_t ApplyAt(CBatchBaseFilter& filter, const CDIBPtr& source, CDIBPtr& target,
                       CBatchProOperation* settings, int32_t numerator = 1, int32_t denominator = 1) {
    return filter.Apply(source, target, numerator, denominator, 0, source->GetWidth(), source->GetHeight(), nullptr,
                        nullptr, nullptr, settings, {}, nullptr);
}

// A resize into a width × height box in pixels, reducing or enlarging, with Lanczos.
inline CBatchProResize PixelBox(int32_t width, int32_t height, int32_t aspect) {
    CBatchProResize resize;
    resize.SetType(CBatchProResize::kPixelDimensions);
    resize.SetPixelWidth(width);
    resize.SetPixelHeight(height);
    resize.SetFit(CBatchProResize::kFitWidthAndHeight);
    resize.SetReduceEnlarge(CBatchProResize::kReduceOrEnlarge);
    resize.SetAspectHandling(aspect);
    resize.SetResampling(CBatchProResize::kLanczos);
    return resize;
}

// A 24-bit picture whose red grows to the right and green downwards, blue fixed.
inline CDIBPtr Gradient24(int width, int height) {
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            p[0] = 96, p[1] = uint8_t(y * 255 / (height - 1)), p[2] = uint8_t(x * 255 / (width - 1));
        }
    return image;
}

// A 24-bit picture as a binary PPM, which ImageMagick reads.
inline std::string Ppm(const CDIBPtr& image) {
    std::string bytes = "P6\n" + std::to_string(image->GetWidth()) + " " + std::to_string(image->GetHeight()) + "\n255\n";
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const uint8_t* p = testimg::P24(image, x, y);
            bytes += char(p[2]), bytes += char(p[1]), bytes += char(p[0]);
        }
    return bytes;
}

// A binary PPM as a 24-bit picture; empty when it is not one.
inline CDIBPtr FromPpm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width < 1 || height < 1 || maximum != 255) return {};
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char rgb[3];
            if (!in.read(rgb, 3)) return {};
            uint8_t* p = testimg::P24(image, x, y);
            p[0] = uint8_t(rgb[2]), p[1] = uint8_t(rgb[1]), p[2] = uint8_t(rgb[0]);
        }
    return image;
}

}  // namespace filtertest
