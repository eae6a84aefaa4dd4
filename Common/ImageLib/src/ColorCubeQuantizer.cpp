#include "ImageLib/ColorCubeQuantizer.h"

#include "QuantizerTables.h"
#include "ImageLib/GammaTable.h"

#include <algorithm>
#include <cstring>

CColorCubeQuantizer::CColorCubeQuantizer(int desiredColors, int ditherMode, int width,
                                         int inputBits, const RGBQUAD* palette)
    : m_mode(ditherMode), m_width(std::max(width, 0)), m_inputBits(inputBits), m_desired(desiredColors) {
    if (palette) {
        m_hasPalette = true;
        for (int i = 0; i < 256; ++i) {
            m_sourcePalette[0][i] = palette[i].rgbBlue;
            m_sourcePalette[1][i] = palette[i].rgbGreen;
            m_sourcePalette[2][i] = palette[i].rgbRed;
        }
    }
    quant::FillClampTable(m_clamp);
    if (m_mode == 2)
        m_errors.assign(size_t(3) * (size_t(m_width) + 2), 0);
    if (desiredColors >= 2 && desiredColors <= 256)
        BuildCube();
    if (m_mode == 1 || m_mode == 3 || m_mode == 4)
        BuildDitherTable();
}

void CColorCubeQuantizer::BuildCube() {
    int n[3];  // blue, green, red
    if (m_desired == 240) {
        n[0] = 5, n[1] = 8, n[2] = 6;
    } else {
        int k = 1;
        while ((k + 1) * (k + 1) * (k + 1) <= m_desired)
            ++k;
        if (k < 2)
            return;  // too few colours for a cube: no colour map
        n[0] = n[1] = n[2] = k;
        int total = k * k * k;
        for (int c : {1, 2, 0}) {  // green, red, blue; one pass only
            const int raised = total / n[c] * (n[c] + 1);
            if (raised > m_desired)
                break;
            ++n[c];
            total = raised;
        }
    }
    std::copy(n, n + 3, m_levels);
    m_actualColors = n[0] * n[1] * n[2];
    const int stride[3] = {n[1] * n[2], n[2], 1};
    for (int c = 0; c < 3; ++c) {
        const int levels = n[c];
        auto value = [&](int j) { return (255 * j + (levels - 1) / 2) / (levels - 1); };
        int j = 0;
        for (int v = 0; v <= 255; ++v) {
            while (((2 * j + 1) * 255 + levels - 1) / (2 * (levels - 1)) < v)
                ++j;
            m_colorIndex[c][v + 255] = j * stride[c];
            m_levelValue[c][v] = uint8_t(value(j));
        }
        for (int v = -255; v < 0; ++v)
            m_colorIndex[c][v + 255] = m_colorIndex[c][255];
        for (int v = 256; v <= 510; ++v)
            m_colorIndex[c][v + 255] = m_colorIndex[c][510];
        for (int i = 0; i < m_actualColors; ++i)
            m_colorMap[c][i] = uint8_t(value(i / stride[c] % levels));
    }
}

void CColorCubeQuantizer::BuildDitherTable() {
    m_dither.assign(size_t(8) * 8 * 3 * 256, 0);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            for (int comp = 0; comp < 3; ++comp) {
                uint8_t* entry = &m_dither[((size_t(r) * 8 + c) * 3 + comp) * 256];
                if (m_mode == 1) {
                    if (m_actualColors == 0)
                        continue;  // no cube, nothing to dither towards
                    // Blue reads matrix A, green B, red C.
                    const int m = quant::DitherMatrix(comp == 0 ? 0 : comp == 1 ? 1 : 2, r, c);
                    const int offset = (16575 - 510 * m) / (130 * (m_levels[comp] - 1));
                    for (int v = 0; v < 256; ++v)
                        entry[v] = uint8_t(Index(comp, v + offset));
                } else {
                    // Red reads matrix A, green B, blue C.
                    const int m = quant::DitherMatrix(comp == 2 ? 0 : comp == 1 ? 1 : 2, r, c);
                    for (int v = 0; v < 256; ++v) {
                        int q = v >> 3;
                        const int f = v & 7;
                        if (63 * f > 7 * (m - 1))
                            ++q;
                        entry[v] = m_clamp[256 + q * 8];
                    }
                }
            }
        }
    }
}

void CColorCubeQuantizer::Pixel(const uint8_t* in, int x, int bgr[3]) const {
    if (m_hasPalette && m_inputBits <= 8) {
        int index;
        if (m_inputBits == 1)
            index = (in[x >> 3] >> (7 - (x & 7))) & 1;
        else if (m_inputBits == 4)
            index = (x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4;
        else
            index = in[x];
        for (int c = 0; c < 3; ++c)
            bgr[c] = m_sourcePalette[c][index];
    } else if (m_inputBits == 24) {
        bgr[0] = in[3 * x];
        bgr[1] = in[3 * x + 1];
        bgr[2] = in[3 * x + 2];
    } else {
        const unsigned p = in[2 * x] | (in[2 * x + 1] << 8);
        bgr[0] = int(p & 31) * 8;
        bgr[1] = int((p >> 5) & 31) * 8;
        bgr[2] = int((p >> 10) & 31) * 8;
    }
}

void CColorCubeQuantizer::QuantizeRow(const uint8_t* in, uint8_t* out, int rowNumber,
                                      int firstColumn, int lastColumn) {
    if (lastColumn < 0 || lastColumn >= m_width)
        lastColumn = m_width - 1;
    firstColumn = std::max(firstColumn, 0);
    if (firstColumn > lastColumn)
        return;
    int bgr[3];
    switch (m_mode) {
    case 0:
        for (int x = firstColumn; x <= lastColumn; ++x) {
            Pixel(in, x, bgr);
            if (m_desired > 256) {
                const unsigned w = ((bgr[2] & 0xF8) << 7) | ((bgr[1] & 0xF8) << 2) | (bgr[0] >> 3);
                out[2 * x] = uint8_t(w);
                out[2 * x + 1] = uint8_t(w >> 8);
            } else {
                out[x] = m_actualColors ? uint8_t(Index(0, bgr[0]) + Index(1, bgr[1]) + Index(2, bgr[2])) : 0;
            }
        }
        break;
    case 1: {
        const int r = rowNumber & 7;
        for (int x = firstColumn; x <= lastColumn; ++x) {
            Pixel(in, x, bgr);
            const uint8_t* cell = &m_dither[((size_t(r) * 8 + (x & 7)) * 3) * 256];
            out[x] = uint8_t(cell[bgr[0]] + cell[256 + bgr[1]] + cell[512 + bgr[2]]);
        }
        break;
    }
    case 2: {
        if (m_actualColors == 0) {
            std::memset(out + firstColumn, 0, size_t(lastColumn - firstColumn + 1));
            break;
        }
        const bool forward = (rowNumber & 1) == 0;
        const int dir = forward ? 1 : -1;
        const int start = forward ? firstColumn : lastColumn;
        const int count = lastColumn - firstColumn + 1;
        quant::Diffusion fs;
        int16_t* slots = m_errors.data();
        int x = start;
        for (int i = 0; i < count; ++i, x += dir) {
            Pixel(in, x, bgr);
            int index = 0;
            for (int c = 0; c < 3; ++c) {
                const int cur = m_clamp[256 + bgr[c] + fs.Incoming(slots, x, c)];
                index += Index(c, cur);
                fs.Spread(slots, x, dir, c, cur - m_levelValue[c][cur]);
            }
            out[x] = uint8_t(index);
        }
        fs.Finish(slots, x - dir);
        break;
    }
    case 3:
    case 4: {
        const int r = (rowNumber + 1) & 7;
        for (int x = firstColumn; x <= lastColumn; ++x) {
            Pixel(in, x, bgr);
            const uint8_t* cell = &m_dither[((size_t(r) * 8 + (x & 7)) * 3) * 256];
            const int b = cell[bgr[0]], g = cell[256 + bgr[1]], rd = cell[512 + bgr[2]];
            if (m_mode == 3) {
                const unsigned w = unsigned(rd >> 3) << 10 | unsigned(g & 0xF8) << 2 | unsigned(b >> 3);
                out[2 * x] = uint8_t(w);
                out[2 * x + 1] = uint8_t(w >> 8);
            } else {
                out[3 * x] = uint8_t(b);
                out[3 * x + 1] = uint8_t(g);
                out[3 * x + 2] = uint8_t(rd);
            }
        }
        break;
    }
    default:
        break;
    }
}

int CColorCubeQuantizer::GetColorMap(RGBQUAD* colors) const {
    for (int i = 0; i < m_actualColors; ++i)
        colors[i] = {m_colorMap[0][i], m_colorMap[1][i], m_colorMap[2][i], 0};
    return m_actualColors;
}

void CColorCubeQuantizer::FreeTables() {
    m_dither.clear();
    m_dither.shrink_to_fit();
    m_errors.clear();
    m_errors.shrink_to_fit();
}

std::vector<PALETTEENTRY> CreateHalftonePalette(double gamma) {
    CColorCubeQuantizer cube(240, 1, 1, 24);
    RGBQUAD colors[256];
    const int n = cube.GetColorMap(colors);
    GammaTable table;
    table.SetGamma(gamma);
    std::vector<PALETTEENTRY> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back({table.Table8(colors[i].rgbRed), table.Table8(colors[i].rgbGreen),
                           table.Table8(colors[i].rgbBlue), 0});
    cube.FreeTables();
    return entries;
}
