// What the text overlay's tests share: records in DejaVu Sans (installed with the build's
// packages, so the glyphs are fixed), the ink's bounding box of a mask, flat and graded
// fixtures, and PNG files through Cairo's own reader and writer.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "BatchOperations/OverlayDrawParams.h"
#include "Develop/RegisterAllFilters.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

namespace texttest {

// The effects run in bands, whose workers make their filters by type as the program does once
// it has registered them.
class FilterEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterAllFilters(); }
};

// A plain white text in a box at (left, top) of width × height, no shadow, bevel or effect.
inline TextOverlayDrawParams Record(const std::wstring& text, int size, RECT box) {
    TextOverlayDrawParams r;
    r.text.strFaceName = L"DejaVu Sans";
    r.text.strText = text;
    r.text.nSize = size;
    r.text.nAlignment = 0;
    r.text.nOpacity = 100;
    r.box.rcBox = box;
    r.nEffectMarginX = r.nEffectMarginY = 0;
    return r;
}

// The smallest rectangle holding every mask value at or above `threshold`; empty without ink.
inline RECT InkBox(const CDIBPtr& mask, int threshold = 128) {
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x)
            if (int(testimg::Pixel(mask, x, y)) >= threshold)
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
    return box.left == INT32_MAX ? RECT{} : box;
}

// The mean row of the ink (0 at the top, 1 at the bottom of the ink's box), weighted by coverage.
inline double InkCentreY(const CDIBPtr& mask) {
    const RECT ink = InkBox(mask, 1);
    double sum = 0, weight = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const double v = double(testimg::Pixel(mask, x, y));
            sum += v * (y - ink.top), weight += v;
        }
    return weight > 0 ? sum / weight / std::max<LONG>(ink.bottom - ink.top - 1, 1) : 0.5;
}

// A 24-bit picture graded from dark blue at the left to orange at the right, darker downwards.
inline CDIBPtr Gradient(int width, int height) {
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            const int shade = 255 - 128 * y / std::max(height - 1, 1);
            p[0] = uint8_t((255 - 255 * x / std::max(width - 1, 1)) * shade / 255);
            p[1] = uint8_t(128 * x / std::max(width - 1, 1) * shade / 255);
            p[2] = uint8_t(255 * x / std::max(width - 1, 1) * shade / 255);
        }
    return image;
}

inline double MeanAbsoluteDifference(const CDIBPtr& a, const CDIBPtr& b) {
    double sum = 0;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(testimg::P24(a, x, y)[c]) - int(testimg::P24(b, x, y)[c]));
    return sum / (3.0 * a->GetWidth() * a->GetHeight());
}

inline bool WritePng(const CDIBPtr& image, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->GetWidth(), image->GetHeight());
    uint8_t* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const uint8_t* p = testimg::P24(image, x, y);
            reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] =
                uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// A 24-bit picture of the PNG's colours; empty when it cannot be read.
inline CDIBPtr ReadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    CDIBPtr image;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        image = testimg::Blank(w, h, 24);
        const uint8_t* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
                uint8_t* p = testimg::P24(image, x, y);
                p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
            }
    }
    cairo_surface_destroy(s);
    return image;
}

}  // namespace texttest
