// Two-pass adaptive palette: histogram, median cut, then mapping through an inverse colour map
// filled on demand, plain or with Floyd-Steinberg diffusion. Also maps onto a given palette.
#pragma once

#include "Foundation/BitmapTypes.h"

#include <cstdint>
#include <vector>

class CMedianCutQuantizer {
public:
    // colors: optional list of 3-byte entries (blue, green, red) for the first map entries.
    CMedianCutQuantizer(int desiredColors, bool dither, int width, const uint8_t* colors = nullptr);

    void PrescanRow(const uint8_t* row);
    void FinishPrescan();
    void SetColorMap(const RGBQUAD* colors);
    void QuantizeRow(const uint8_t* in, uint8_t* out, int width);
    int GetColorMap(RGBQUAD* colors) const;
    void FreeTables();

    int GetColorCount() const { return m_colors; }
    uint16_t HistogramCell(int b, int g, int r) const { return m_histogram[Cell(b >> 3, g >> 2, r >> 3)]; }

private:
    static size_t Cell(int b5, int g6, int r5) { return (size_t(b5) * 64 + size_t(g6)) * 32 + size_t(r5); }
    void FillInverse(int b5, int g6, int r5);
    int Lookup(int b, int g, int r);

    bool m_dither;
    int m_width;
    int m_colors;
    uint8_t m_colorMap[3][256] = {};  // blue, green, red
    std::vector<uint16_t> m_histogram;
    std::vector<int16_t> m_errors;
    bool m_rightToLeft = false;
    int m_errorLimit[511] = {};  // -255..255
    uint8_t m_clamp[768];
};

// The name the buffer conversions use.
using CColorQuantizer = CMedianCutQuantizer;
