/*
 * Precomputes gamma curves for 8-bit and 5-bit channel values, so that the pixel routines need
 * only table lookups.
 */
#include "ImageLib/GammaTable.h"

#include <cmath>

void GammaTable::SetGamma(double gamma) {
    if (gamma == 0.0)
        gamma = 1.0;
    // An unchanged gamma keeps the existing tables and avoids 288 pow calls.
    if (gamma == m_gamma)
        return;
    m_gamma = gamma;
    // Results are truncated: with gamma 2, level 64 gives 127.75 and is stored as 127.
    for (int i = 0; i < 256; ++i)
        m_table8[i] = uint8_t(std::pow(i / 255.0, 1.0 / gamma) * 255);
    for (int i = 0; i < 32; ++i)
        m_table5[i] = int16_t(std::pow(i / 31.0, 1.0 / gamma) * 31);
}

void GammaTable::Apply24(const uint8_t* source, uint8_t* dest, int pixels) const {
    for (int i = 0; i < 3 * pixels; ++i)
        dest[i] = m_table8[source[i]];
}

// The fourth byte of each pixel is left unchanged.
void GammaTable::Apply32InPlace(uint8_t* row, int pixels) const {
    for (int i = 0; i < pixels; ++i, row += 4) {
        row[0] = m_table8[row[0]];
        row[1] = m_table8[row[1]];
        row[2] = m_table8[row[2]];
    }
}

void GammaTable::Apply8(const uint8_t* source, uint8_t* dest, int count) const {
    for (int i = 0; i < count; ++i)
        dest[i] = m_table8[source[i]];
}

void GammaTable::Apply555(const uint8_t* source, uint8_t* dest, int pixels) const {
    for (int i = 0; i < pixels; ++i) {
        // Reads the pixel low byte first and maps three 5-bit fields. Bit 15 is not carried over,
        // so 0xFFFF is written as 0x7FFF.
        const unsigned p = source[2 * i] | source[2 * i + 1] << 8;
        const unsigned v = unsigned(m_table5[p & 31]) | unsigned(m_table5[(p >> 5) & 31]) << 5 |
                           unsigned(m_table5[(p >> 10) & 31]) << 10;
        dest[2 * i] = uint8_t(v);
        dest[2 * i + 1] = uint8_t(v >> 8);
    }
}
