// Parallel digital lines at an angle over an image, such that every pixel lies on exactly one
// line; each point keeps a copy of its source pixel. The line effects walk them.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>
#include <vector>

struct AngledScanLine {
    struct Point {
        int32_t column;
        int32_t row;
        uint8_t blue, green, red;
    };
    std::vector<Point> points;  // one per driving index (column or row)
    int32_t first = -1;         // first and last index whose point lies inside the image
    int32_t last = -1;
};

class AngledScanLines {
public:
    void Init(PixelProgressFunc progress, void* data, double progressStart = 0.0, double progressEnd = 1.0);
    // Angles in whole degrees; 24-bit sources copy their pixels into the points (others leave 0).
    // Returns 1, or 0 when memory runs out or the progress function stops it.
    int Build(int width, int height, int angle, const BITMAPINFOHEADER* header, const uint8_t* bits);
    int LineCount() const { return int(m_lines.size()); }
    const AngledScanLine* GetLine(int i) const;
    void Release();
    int Angle() const { return m_angle; }

private:
    PixelProgressFunc m_progress = nullptr;
    void* m_data = nullptr;
    double m_start = 0.0, m_end = 1.0;
    int m_angle = -99999;
    std::vector<AngledScanLine> m_lines;
};
