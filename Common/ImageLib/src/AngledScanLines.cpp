/*
 * Covers a width by height rectangle with parallel digital lines at a given angle, so that each
 * pixel lies on one line. Build makes the lines and, for 24-bit images, copies the pixel colours
 * into them; GetLine then hands them out by index. The progress callback and its range come from
 * Init, which has to run before a Build that should report. Build starts by dropping the earlier
 * lines, and a cancelled or failed one leaves none.
 */
#include "ImageLib/AngledScanLines.h"

#include "ImageLib/DIB.h"

#include <cmath>
#include <new>

void AngledScanLines::Init(PixelProgressFunc progress, void* data, double progressStart, double progressEnd) {
    m_progress = progress;
    m_data = data;
    m_start = progressStart;
    m_end = progressEnd;
}

// The pointer leads into m_lines, so the next Build or Release ends its validity. An index out of
// range gives null.
const AngledScanLine* AngledScanLines::GetLine(int i) const {
    return i >= 0 && i < LineCount() ? &m_lines[size_t(i)] : nullptr;
}

void AngledScanLines::Release() {
    m_lines.clear();
    // Clearing alone would keep the vector's memory.
    m_lines.shrink_to_fit();
    m_angle = -99999;
}

int AngledScanLines::Build(int width, int height, int angle, const BITMAPINFOHEADER* header, const uint8_t* bits) {
    Release();
    if (width <= 0 || height <= 0)
        return 0;
    // The remainder keeps the sign of the angle in C++: -30 stays -30 and becomes 330 by the
    // addition.
    int a = angle % 360;
    if (a < 0)
        a += 360;
    // Shallow lines are driven by the column, steep ones by the row.
    const bool byColumn = a <= 45 || (a > 135 && a <= 225) || a > 315;
    const double pi = 3.14159265358979323846;
    // Swapping the axes for steep angles keeps the slope between -1 and 1, so a line has one point
    // per driving step and no gaps. At 60 degrees it moves tan(30), about 0.58 columns, per row.
    const double slope = byColumn ? std::tan(a * pi / 180.0) : std::tan((90 - a) * pi / 180.0);
    const int along = byColumn ? width : height;   // driving coordinate range
    const int across = byColumn ? height : width;  // the other coordinate
    // Offsets wide enough that every pixel is reached: across + the largest shift either way.
    const double shift = slope * (along - 1);
    // With 45 degrees on 10 by 5 pixels the shift is 9, so the offsets run from -10 to 5, which
    // makes 16 lines. The extra one at either end allows for rounding.
    const int64_t lo = int64_t(std::floor(std::min(0.0, -shift))) - 1;
    const int64_t hi = int64_t(std::ceil(across - 1 + std::max(0.0, -shift))) + 1;
    const uint64_t stride = header ? DibStride(header->biWidth, header->biBitCount) : 0;
    const bool copyPixels = header && bits && header->biBitCount == 24;
    try {
        m_lines.reserve(size_t(hi - lo + 1));
        for (int64_t offset = lo; offset <= hi; ++offset) {
            AngledScanLine line;
            line.points.resize(size_t(along));
            for (int i = 0; i < along; ++i) {
                // floor, not truncation: negative offsets would otherwise put two lines on a pixel.
            const int other = int(std::floor(double(offset) + i * slope + 0.5));
                AngledScanLine::Point& p = line.points[size_t(i)];
                p.column = byColumn ? i : other;
                p.row = byColumn ? other : i;
                p.blue = p.green = p.red = 0;
                if (p.column >= 0 && p.column < width && p.row >= 0 && p.row < height) {
                    // Points outside the rectangle stay in the list, so that index i is still the
                    // driving coordinate; first and last bound the part inside.
                    if (line.first < 0)
                        line.first = i;
                    line.last = i;
                    if (copyPixels) {
                        const uint8_t* px = bits + uint64_t(p.row) * stride + size_t(p.column) * 3;
                        p.blue = px[0], p.green = px[1], p.red = px[2];
                    }
                }
            }
            m_lines.push_back(std::move(line));
            if (m_progress) {
                const double fraction = double(offset - lo + 1) / double(hi - lo + 1);
                if (!m_progress(m_data, int((m_start + fraction * (m_end - m_start)) * 100), 100)) {
                    Release();
                    return 0;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        Release();
        return 0;
    }
    // The angle is stored as the caller gave it, not reduced to 0..359.
    m_angle = angle;
    return 1;
}
