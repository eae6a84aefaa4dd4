/*
 * Small operations on whole DIB images: filling with a colour, copying rows and rectangles,
 * clipping a rectangle, and measuring average colour and brightness. The 24-bit functions share
 * one check of the image and read samples in the order blue, green, red. The rectangle copies test
 * every pixel against both images, so a rectangle may reach past either of them.
 */
#include "Effects/ImageHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

bool Has24(const CDIBPtr& image) {
    return !image.IsNull() && image->GetBits() && image->GetBitCount() == 24 && image->GetWidth() > 0 &&
           image->GetHeight() > 0;
}

// Copies pixel (sx, sr) of one 24-bit image to (dx, dr) of another when both lie inside.
void Move24(const CDIBPtr& source, int64_t sx, int64_t sr, const CDIBPtr& dest, int64_t dx, int64_t dr) {
    // The coordinates are 64-bit so that adding an offset to a rectangle edge cannot wrap round
    // before this test.
    if (sx < 0 || sr < 0 || sx >= source->GetWidth() || sr >= source->GetHeight() || dx < 0 || dr < 0 ||
        dx >= dest->GetWidth() || dr >= dest->GetHeight())
        return;
    std::memcpy(dest->GetScanLine(int(dr)) + 3 * dx, source->GetScanLine(int(sr)) + 3 * sx, 3);
}

}  // namespace

int FillImage(const CDIBPtr& image, COLORREF color, WORD fourth) {
    if (image.IsNull() || !image->GetBits() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return 0;
    const int bits = image->GetBitCount();
    if (bits != 8 && bits != 16 && bits != 24 && bits != 64)
        return 0;
    // A COLORREF holds red in its lowest byte. The 8 and 16-bit cases store red alone, so a grey
    // should be passed with equal components.
    const uint8_t red = uint8_t(color), green = uint8_t(color >> 8), blue = uint8_t(color >> 16);
    uint8_t* first = image->GetScanLine(0);
    for (int x = 0; x < image->GetWidth(); ++x) {
        switch (bits) {
        case 8: first[x] = red; break;
        // The byte is moved to the upper half, so 255 becomes 65280 and not 65535.
        case 16: reinterpret_cast<uint16_t*>(first)[x] = uint16_t(red << 8); break;
        case 24:
            first[3 * x] = blue, first[3 * x + 1] = green, first[3 * x + 2] = red;
            break;
        default: {
            uint16_t* p = reinterpret_cast<uint16_t*>(first) + 4 * x;
            p[0] = uint16_t(red << 8), p[1] = uint16_t(green << 8), p[2] = uint16_t(blue << 8), p[3] = fourth;
        }
        }
    }
    // Only the first row is built pixel by pixel; the others are copies of it, including any
    // padding bytes.
    for (int y = 1; y < image->GetHeight(); ++y)
        std::memcpy(image->GetScanLine(y), first, image->GetBytesPerLine());
    return 1;
}

// Copies into rows first to end - 1: with first 2, end 5 and sourceFirst 0, source rows 0 to 2 go
// to rows 2 to 4. Longer destination rows keep their remaining bytes.
int IP_CopyRows(const CDIBPtr& source, const CDIBPtr& dest, int first, int end, int sourceFirst) {
    if (source.IsNull() || dest.IsNull() || !source->GetBits() || !dest->GetBits() || first < 0 ||
        sourceFirst < 0 || end > dest->GetHeight())
        return 0;
    // An empty range counts as success, and the source range and row sizes are not looked at.
    if (first >= end)
        return 1;
    if (int64_t(sourceFirst) + (end - first) > source->GetHeight() ||
        source->GetBytesPerLine() > dest->GetBytesPerLine())
        return 0;
    for (int r = first; r < end; ++r)
        std::memcpy(dest->GetScanLine(r), source->GetScanLine(sourceFirst + (r - first)), source->GetBytesPerLine());
    return 1;
}

void IP_GetRect24(const CDIBPtr& source, const CDIBPtr& dest, const RECT* rect) {
    if (!rect || !Has24(source) || !Has24(dest))
        return;
    // `bottom` is the first row and `top` the row after the last, so bottom 10 and top 30 copy 20
    // rows. If top is not above bottom, nothing is copied.
    for (int64_t i = 0; i < int64_t(rect->top) - rect->bottom; ++i)
        for (int64_t j = 0; j < int64_t(rect->right) - rect->left; ++j)
            Move24(source, rect->left + j, rect->bottom + i, dest, j, i);
}

void IP_PutRect24(const CDIBPtr& source, const CDIBPtr& dest, const RECT* rect) {
    if (!rect || !Has24(source) || !Has24(dest))
        return;
    for (int64_t i = 0; i < int64_t(rect->top) - rect->bottom; ++i)
        for (int64_t j = 0; j < int64_t(rect->right) - rect->left; ++j)
            Move24(source, j, i, dest, rect->left + j, rect->bottom + i);
}

// Here `top` is the smaller edge, unlike in the rectangle copies above. Without any overlap the
// result has left beyond right or top beyond bottom, and the caller has to test for that.
void IP_ClipRect(RECT* rect, LONG left, LONG right, LONG top, LONG bottom) {
    rect->left = std::max(rect->left, left);
    rect->right = std::min(rect->right, right);
    rect->top = std::max(rect->top, top);
    rect->bottom = std::min(rect->bottom, bottom);
}

COLORREF IP_AverageColor24(const CDIBPtr& image) {
    if (!Has24(image))
        return 0;
    const int w = image->GetWidth(), h = image->GetHeight();
    int64_t sum[3] = {0, 0, 0};  // blue, green, red
    for (int y = 0; y < h; ++y) {
        int64_t row[3] = {0, 0, 0};
        const uint8_t* p = image->GetScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                row[c] += p[3 * x + c];
        // Each row mean is cut to a whole number before the rows are averaged. Rows of 0, 1 and 1,
        // 2 give means 0 and 1 and a result of 0, although the exact mean is 1.
        for (int c = 0; c < 3; ++c)
            sum[c] += row[c] / w;
    }
    return COLORREF(sum[2] / h) | COLORREF(sum[1] / h) << 8 | COLORREF(sum[0] / h) << 16;
}

// Returns -1 for an unusable image or mask, and 0 when the mask selects no pixel. A null mask
// selects the whole image.
int IP_MeanBrightness24(const CDIBPtr& image, const CDIBPtr& mask) {
    if (!Has24(image))
        return -1;
    if (!mask.IsNull() && (!mask->GetBits() || mask->GetBitCount() != 8 || mask->GetWidth() != image->GetWidth() ||
                           mask->GetHeight() != image->GetHeight()))
        return -1;
    int64_t sum = 0, count = 0;
    for (int y = 0; y < image->GetHeight(); ++y) {
        const uint8_t* p = image->GetScanLine(y);
        const uint8_t* m = mask.IsNull() ? nullptr : mask->GetScanLine(y);
        for (int x = 0; x < image->GetWidth(); ++x)
            if (!m || m[x]) {
                // The pixel's mean is truncated before it is summed: 10, 20 and 31 count as 20.
                sum += (p[3 * x] + p[3 * x + 1] + p[3 * x + 2]) / 3;
                ++count;
            }
    }
    return count ? int(sum / count) : 0;
}
