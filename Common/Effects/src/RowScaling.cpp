/*
 * Converts four-channel samples, interleaved or planar, to three bytes per pixel in reversed
 * channel order through a lookup table.
 */
#include "Effects/RowScaling.h"

bool CmykToRgbConverter::Convert(const uint8_t* source, uint8_t* dest, int count, bool inverted, bool planar) const {
    const uint8_t* table = m_table.Get();
    if (!table || !source || !dest)
        return false;
    for (int i = 0; i < count; ++i) {
        int x[4];
        for (int c = 0; c < 4; ++c) {
            const int v = planar ? source[size_t(c) * size_t(count) + size_t(i)] : source[4 * size_t(i) + size_t(c)];
            x[c] = inverted ? 255 - v : v;
        }
        const int k = x[3];
        for (int c = 0; c < 3; ++c) {
            // The index stays within 256 to 511: x[c] = 100 with k = 55 gives 256 + 78 + 55 = 389.
            const int s = table[256 + x[c] * (255 - k) / 255 + k];
            dest[3 * size_t(i) + size_t(2 - c)] = uint8_t(s == 0 ? 255 : 256 - s);
        }
    }
    return true;
}
