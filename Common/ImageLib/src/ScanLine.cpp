/*
 * Works on single pixel rows: widens packed formats to 24-bit blue, green, red, splits and packs
 * 1- and 4-bit indices, converts CMYK and resamples rows to another width. Apart from CMYKTable
 * nothing is kept between calls, and no buffer size is checked, so callers must size both rows for
 * their pixel counts. In packed rows the leftmost pixel sits in the highest bits. ResampleRow and
 * StretchRow pick a resampler by depth.
 */
#include "ImageLib/ScanLine.h"

#include <cstdlib>
#include <cstring>

// The five bits of a channel move to the top of its byte and the low three stay 0, so white,
// 0x7FFF, becomes 248, 248, 248. The top bit is ignored. Output outgrows input from the front, so
// source and dest must not be the same buffer.
void Convert555To24(const uint8_t* source, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned p = source[2 * i] | (source[2 * i + 1] << 8);
        dest[3 * i] = uint8_t(p << 3);
        dest[3 * i + 1] = uint8_t((p >> 2) & 0xF8);
        dest[3 * i + 2] = uint8_t((p >> 7) & 0xF8);
    }
}

// Writing never overtakes reading, so this also works in place.
void Convert32To24(const uint8_t* source, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        dest[3 * i] = source[4 * i];
        dest[3 * i + 1] = source[4 * i + 1];
        dest[3 * i + 2] = source[4 * i + 2];
    }
}

namespace {
inline void PutEntry(uint8_t* dest, const RGBQUAD& c) {
    dest[0] = c.rgbBlue;
    dest[1] = c.rgbGreen;
    dest[2] = c.rgbRed;
}
}  // namespace

// Runs from the last pixel down so that a row can be expanded in its own buffer: pixel i is
// written at 3 * i, beyond the source bits still to be read. Pixel 10 comes from byte 1, shifted
// right by 5.
void Expand1To24(const uint8_t* source, uint8_t* dest, int count, const RGBQUAD* palette) {
    for (int i = count - 1; i >= 0; --i)
        PutEntry(dest + 3 * i, palette[(source[i >> 3] >> (7 - (i & 7))) & 1]);
}

void Expand4To24(const uint8_t* source, uint8_t* dest, int count, const RGBQUAD* palette) {
    for (int i = count - 1; i >= 0; --i)
        PutEntry(dest + 3 * i, palette[(i & 1) ? source[i >> 1] & 0x0F : source[i >> 1] >> 4]);
}

void Expand8To24(const uint8_t* source, uint8_t* dest, int count, const RGBQUAD* palette) {
    for (int i = count - 1; i >= 0; --i)
        PutEntry(dest + 3 * i, palette[source[i]]);
}

// Runs backwards for the same in-place reason as Expand1To24.
void ExpandBitsToBytes(const uint8_t* source, uint8_t* dest, int count, uint8_t zero, uint8_t one) {
    for (int i = count - 1; i >= 0; --i)
        dest[i] = ((source[i >> 3] >> (7 - (i & 7))) & 1) ? one : zero;
}

void ExpandNibblesToBytes(const uint8_t* source, uint8_t* dest, int count) {
    for (int i = count - 1; i >= 0; --i)
        dest[i] = (i & 1) ? source[i >> 1] & 0x0F : source[i >> 1] >> 4;
}

// Any nonzero byte sets its bit, so values other than 0 and 1 work too. Ten pixels fill two bytes,
// the last six bits being 0.
void PackBitsFromBytes(const uint8_t* source, uint8_t* dest, int count) {
    for (int i = 0; i < count; i += 8) {
        uint8_t b = 0;
        for (int k = 0; k < 8 && i + k < count; ++k)
            if (source[i + k])
                b |= uint8_t(0x80 >> k);
        dest[i >> 3] = b;
    }
}

// Only the low four bits of each index are kept, and an odd count leaves the last low nibble 0.
void PackNibblesFromBytes(const uint8_t* source, uint8_t* dest, int count) {
    for (int i = 0; i < count; i += 2) {
        uint8_t b = uint8_t((source[i] & 0x0F) << 4);
        if (i + 1 < count)
            b |= source[i + 1] & 0x0F;
        dest[i >> 1] = b;
    }
}

// The lower half is 0 and the upper half the identity, to be read at 256 + value for values from
// -256 to 255. A second call keeps the existing table.
bool CMYKTable::Create() {
    if (m_table)
        return true;
    m_table = static_cast<uint8_t*>(std::malloc(512));
    if (!m_table)
        return false;
    for (int i = 0; i < 256; ++i) {
        m_table[i] = 0;
        m_table[256 + i] = uint8_t(i);
    }
    return true;
}

void CMYKTable::Release() {
    std::free(m_table);
    // Cleared so that Create builds the table again and a second Release frees nothing.
    m_table = nullptr;
}

void ConvertCMYKToRGB(const uint8_t* source, uint8_t* dest, int count, const uint8_t* clampTable,
                      bool inverted, bool planar) {
    for (int i = 0; i < count; ++i) {
        int c, m, y, k;
        if (planar) {
            c = source[i];
            m = source[count + i];
            y = source[2 * count + i];
            k = source[3 * count + i];
        } else {
            c = source[4 * i];
            m = source[4 * i + 1];
            y = source[4 * i + 2];
            k = source[4 * i + 3];
        }
        if (inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Black counts in full and the colour ink is scaled into what is left: v = 100 with k = 55
        // gives 200 * 100 / 255 + 55 = 133, so with CMYKTable's table the channel is 122.
        auto ink = [&](int v) {
            const int x = (255 - k) * v / 255 + k;  // 0..255; the table maps an ink total to 0..255
            return uint8_t(255 - clampTable[256 + x]);
        };
        // Yellow governs blue, magenta green and cyan red, in the byte order of a DIB.
        dest[3 * i] = ink(y);
        dest[3 * i + 1] = ink(m);
        dest[3 * i + 2] = ink(c);
    }
}

namespace {
// Output-driven nearest-neighbour walk over pixels of `size` bytes.
template <int size>
void ResampleBytes(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount) {
    if (sourceCount <= 0 || destCount <= 0)
        return;
    int acc = 0;
    const uint8_t* s = source;
    const uint8_t* last = source + size_t(sourceCount - 1) * size;
    for (int j = 0; j < destCount; ++j) {
        std::memcpy(dest + size_t(j) * size, s, size);
        acc += sourceCount;
        while (acc > destCount) {
            // The pointer stops at the last source pixel, so the walk cannot read past the row.
            if (s < last)
                s += size;
            acc -= destCount;
        }
    }
}
}  // namespace

void ResampleRow1(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount) {
    if (destCount <= 0)
        return;
    // Cleared first because the loop only ORs in set bits.
    std::memset(dest, 0, size_t(destCount + 7) / 8);
    int acc = 0, d = 0;
    // Driven by the source: from 4 pixels to 2, acc reaches 4 at pixels 1 and 3, and those are
    // kept.
    for (int i = 0; i < sourceCount && d < destCount; ++i) {
        acc += destCount;
        if (acc >= sourceCount) {
            if ((source[i >> 3] >> (7 - (i & 7))) & 1)
                dest[d >> 3] |= uint8_t(0x80 >> (d & 7));
            acc -= sourceCount;
            ++d;
        }
    }
}

void ResampleRow4(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount) {
    if (sourceCount <= 0 || destCount <= 0)
        return;
    int acc = 0, s = 0;
    for (int j = 0; j < destCount; ++j) {
        const int v = (s & 1) ? source[s >> 1] & 0x0F : source[s >> 1] >> 4;
        // ORed in without clearing, unlike ResampleRow1, so dest has to arrive zeroed.
        dest[j >> 1] |= uint8_t((j & 1) ? v : v << 4);
        acc += sourceCount;
        while (acc > destCount) {
            if (s < sourceCount - 1)
                ++s;
            acc -= destCount;
        }
    }
}

void ResampleRow8(const uint8_t* s, int sc, uint8_t* d, int dc) { ResampleBytes<1>(s, sc, d, dc); }
void ResampleRow16(const uint8_t* s, int sc, uint8_t* d, int dc) { ResampleBytes<2>(s, sc, d, dc); }
void ResampleRow24(const uint8_t* s, int sc, uint8_t* d, int dc) { ResampleBytes<3>(s, sc, d, dc); }
void ResampleRow32(const uint8_t* s, int sc, uint8_t* d, int dc) { ResampleBytes<4>(s, sc, d, dc); }
void ResampleRow64(const uint8_t* s, int sc, uint8_t* d, int dc) { ResampleBytes<8>(s, sc, d, dc); }

void ResampleRow555To24(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount) {
    if (sourceCount <= 0 || destCount <= 0)
        return;
    int acc = 0, s = 0;
    for (int j = 0; j < destCount; ++j) {
        // Expanding each chosen pixel here saves an intermediate 555 row.
        Convert555To24(source + 2 * s, dest + 3 * j, 1);
        acc += sourceCount;
        while (acc > destCount) {
            if (s < sourceCount - 1)
                ++s;
            acc -= destCount;
        }
    }
}

// Returns 0 and leaves dest untouched for a depth it does not list; StretchRow adds 64.
int ResampleRow(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount, int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: ResampleRow1(source, sourceCount, dest, destCount); return 1;
    case 4: ResampleRow4(source, sourceCount, dest, destCount); return 1;
    case 8: ResampleRow8(source, sourceCount, dest, destCount); return 1;
    case 16: ResampleRow16(source, sourceCount, dest, destCount); return 1;
    case 24: ResampleRow24(source, sourceCount, dest, destCount); return 1;
    case 32: ResampleRow32(source, sourceCount, dest, destCount); return 1;
    default: return 0;
    }
}

int StretchRow(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount, int bitsPerPixel) {
    if (bitsPerPixel == 64) {
        ResampleRow64(source, sourceCount, dest, destCount);
        return 1;
    }
    return ResampleRow(source, sourceCount, dest, destCount, bitsPerPixel);
}
