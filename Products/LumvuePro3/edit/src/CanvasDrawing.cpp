#include "Edit/CanvasDrawing.h"

#include "Edit/ZoomOutRenderer.h"
#include "Effects/RowScaling.h"
#include "NearestRow.h"

#include <algorithm>
#include <cstring>

bool CanvasSourceImage::Read(const CDIB& image) {
    const BITMAPINFO* info = image.GetBitmapInfo();
    if (!info || !image.GetBits()) return false;
    bitCount = image.GetBitCount();
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
    case 64: break;
    case 16:
        if (image.IsGrayscale()) return false;
        break;
    default: return false;
    }
    bits = image.GetBits();
    stride = image.GetBytesPerLine();
    width = image.GetWidth();
    height = image.GetHeight();
    topDown = image.IsTopDown();
    if (bitCount <= 8) {
        const RGBQUAD* colors = image.GetPalette();
        if (!colors) return false;
        std::memcpy(palette, colors, sizeof(RGBQUAD) * size_t(std::clamp(image.GetNumColors(), 0, 256)));
    }
    return width > 0 && height > 0;
}

void CanvasSourceImage::Pixel(const uint8_t* row, int x, uint8_t* bgr) const {
    switch (bitCount) {
    case 24: {
        const uint8_t* p = row + 3 * size_t(x);
        bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
        return;
    }
    case 64: {
        const uint8_t* p = row + 8 * size_t(x);
        bgr[0] = p[5], bgr[1] = p[3], bgr[2] = p[1];
        return;
    }
    case 32: {
        const uint8_t* p = row + 4 * size_t(x);
        bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
        return;
    }
    case 16: {
        const unsigned p = row[2 * size_t(x)] | unsigned(row[2 * size_t(x) + 1]) << 8;
        bgr[0] = uint8_t(p << 3), bgr[1] = uint8_t((p >> 2) & 0xF8), bgr[2] = uint8_t((p >> 7) & 0xF8);
        return;
    }
    default: {
        int index = 0;
        if (bitCount == 8) index = row[x];
        else if (bitCount == 4) index = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
        else index = (row[x >> 3] >> (7 - (x & 7))) & 1;
        const RGBQUAD& q = palette[index];
        bgr[0] = q.rgbBlue, bgr[1] = q.rgbGreen, bgr[2] = q.rgbRed;
    }
    }
}

void CanvasDrawJob::Finish(int first, int y, int width) const {
    uint8_t* p = row + 3 * size_t(first);
    if (gamma && gamma->GetGamma() != 1.0) gamma->Apply24InPlace(p, width);
    if (transform) transform->Apply(p, width);
    sink->PutRow(rects.dest.left + first, y, p, width);
}

bool DrawRowsNearest(const CanvasDrawJob& job, ZoomOutRenderer* recorder) {
    if (!job.image || !job.sink || !job.row || job.num <= 0 || job.den <= 0) return false;
    const CanvasSourceImage& image = *job.image;
    const RECT& s = job.rects.source;
    const RECT& d = job.rects.dest;
    const int srcW = s.right - s.left, dstW = d.right - d.left;
    if (srcW <= 0 || dstW <= 0 || size_t(dstW) > job.rowCapacity) return false;
    const int x0 = std::max(job.clip.left, d.left), x1 = std::min(job.clip.right, d.right);
    const int y0 = std::max(job.clip.top, d.top), y1 = std::min(job.clip.bottom, d.bottom);
    if (x0 >= x1) return true;
    for (int y = y0; y < y1; ++y) {
        const int sourceRow =
            std::min(int(s.top + int64_t(y - d.top) * job.den / job.num), int(std::min<LONG>(s.bottom, image.height)) - 1);
        const uint8_t* row = image.Row(std::max(0, sourceRow));
        if (recorder) {
            recorder->ScaleRow(image, row, srcW, job.row, dstW, sourceRow, y, s.left, d.left);
        } else if (image.bitCount == 24 && srcW == dstW) {
            std::memcpy(job.row, row + 3 * size_t(s.left), 3 * size_t(dstW));
        } else if (image.bitCount == 16 && srcW == dstW) {
            ConvertRow555To24(row + 2 * size_t(s.left), job.row, dstW);
        } else if (image.bitCount == 24) {
            ScaleRow24(row + 3 * size_t(s.left), srcW, job.row, dstW);
        } else if (image.bitCount == 16) {
            ScaleRow555To24(row + 2 * size_t(s.left), srcW, job.row, dstW);
        } else {
            ScaleNearest([&](int c, uint8_t* out) { image.Pixel(row, s.left + c, out); }, srcW, job.row, dstW,
                         [](int, int) {});
        }
        job.Finish(x0 - d.left, y, x1 - x0);
    }
    return true;
}
