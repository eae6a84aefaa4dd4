// One-pass colour reduction onto a fixed colour cube, with no dither, 8x8 ordered dither or
// Floyd-Steinberg diffusion; also 24-bit rows to 5-5-5 words or to 32 levels per channel.
#pragma once

#include "Foundation/BitmapTypes.h"

#include <cstdint>
#include <vector>

// The 240-colour cube of the thumbnail views on palette displays, through the gamma table.
std::vector<PALETTEENTRY> CreateHalftonePalette(double gamma = 1.0);

class CColorCubeQuantizer {
public:
    // palette: 256 entries for indexed input, or null. Fewer than 8 desired colours give no
    // cube (GetColorMap answers 0); rows fed to such a quantiser map to index 0.
    CColorCubeQuantizer(int desiredColors, int ditherMode, int width, int inputBits,
                        const RGBQUAD* palette = nullptr);

    // lastColumn -1 means the row's last pixel; rowNumber counts from 0 for the first row fed.
    void QuantizeRow(const uint8_t* in, uint8_t* out, int rowNumber, int firstColumn = 0, int lastColumn = -1);
    int GetColorMap(RGBQUAD* colors) const;
    void FreeTables();

    int GetLevels(int component) const { return m_levels[component]; }
    int GetColorCount() const { return m_actualColors; }

private:
    void BuildCube();
    void BuildDitherTable();
    void Pixel(const uint8_t* in, int x, int bgr[3]) const;
    int Index(int component, int value) const { return m_colorIndex[component][value + 255]; }

    int m_mode;
    int m_width;
    int m_inputBits;
    int m_desired;
    int m_actualColors = 0;
    int m_levels[3] = {0, 0, 0};  // blue, green, red
    bool m_hasPalette = false;
    uint8_t m_sourcePalette[3][256] = {};  // blue, green, red of indexed input
    uint8_t m_colorMap[3][256] = {};        // blue, green, red
    int m_colorIndex[3][766] = {};          // level x stride for -255..510
    uint8_t m_levelValue[3][256] = {};      // value of the level a sample falls in
    std::vector<uint8_t> m_dither;          // [8][8][3][256]
    std::vector<int16_t> m_errors;          // 3 x (width + 2)
    uint8_t m_clamp[768];                   // -256..511
};

// The name the buffer conversions use.
using CColorReducer = CColorCubeQuantizer;
