/*
 * Converts rows of pixels between RGB and YCbCr by adding and shifting looked-up products, whose
 * factors are scaled by 16384. The constructors build the tables and Convert only reads them, so
 * one object can serve every row of an image. The 8-bit classes take three bytes per pixel in
 * blue, green, red order, the 16-bit ones four words in red, green, blue order plus a fourth.
 */
#include "Develop/YCbCrTables.h"

#include <cstddef>

namespace {

// Forward table: blocks of n entries for red, green and blue to Y, Cb and Cr; block 5 (blue to
// Cb, red to Cr) carries the centre and the rounding.
std::vector<int32_t> ForwardTable(int n, int32_t centre) {
    std::vector<int32_t> t(size_t(8) * n);
    for (int i = 0; i < n; ++i) {
        // The three luma factors add up to 16384, so a grey pixel keeps its value as Y. The
        // factors for Cb and for Cr each add up to 0, which puts grey exactly at the centre.
        t[0 * n + i] = 4899 * i;
        t[1 * n + i] = 9617 * i;
        t[2 * n + i] = 1868 * i + 8192;
        t[3 * n + i] = -2765 * i;
        t[4 * n + i] = -5427 * i;
        // The rounding term is 8191, not 8192, to stay in range: pure blue in 8 bits sums to
        // 4194303, which shifts to 255, while one more would give 256 and wrap to 0.
        t[5 * n + i] = 8192 * i + centre * 16384 + 8191;
        t[6 * n + i] = -6860 * i;
        t[7 * n + i] = -1332 * i;
    }
    return t;
}

template <class Sample>
void Reverse(int n, std::vector<int32_t>& crToRed, std::vector<int32_t>& cbToBlue, std::vector<int32_t>& crToGreen,
             std::vector<int32_t>& cbToGreen, std::vector<Sample>& clamp) {
    const int c = n / 2;
    crToRed.resize(size_t(n));
    cbToBlue.resize(size_t(n));
    crToGreen.resize(size_t(n));
    cbToGreen.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const int64_t x = i - c;
        // Red and blue depend on one chroma value each, so their offsets are rounded here. The
        // green parts stay scaled and are shifted after they are added, so green is rounded once,
        // by the 8192 in the Cb part.
        crToRed[size_t(i)] = int32_t((22970 * x + 8192) >> 14);
        cbToBlue[size_t(i)] = int32_t((29032 * x + 8192) >> 14);
        crToGreen[size_t(i)] = int32_t(-11700 * x);
        cbToGreen[size_t(i)] = int32_t(-5638 * x + 8192);
    }
    // Three blocks of n entries hold zeros, the identity and the maximum. Indexed from the middle
    // block, they limit sums from -n to 2n - 1 without a branch.
    clamp.assign(size_t(3) * n, Sample(n - 1));
    for (int i = 0; i < n; ++i) {
        clamp[size_t(i)] = 0;
        clamp[size_t(n + i)] = Sample(i);
    }
}

}  // namespace

RGBToYCbCr8::RGBToYCbCr8() : m_table(ForwardTable(256, 128)) {}

void RGBToYCbCr8::Convert(const uint8_t* bgr, uint8_t* y, uint8_t* cb, uint8_t* cr, int count) const {
    if (m_table.empty())
        return;
    const int32_t* t = m_table.data();
    constexpr int n = 256;
    for (int i = 0; i < count; ++i, bgr += 3) {
        const int b = bgr[0], g = bgr[1], r = bgr[2];
        y[i] = uint8_t((t[r] + t[n + g] + t[2 * n + b]) >> 14);
        cb[i] = uint8_t((t[3 * n + r] + t[4 * n + g] + t[5 * n + b]) >> 14);
        cr[i] = uint8_t((t[5 * n + r] + t[6 * n + g] + t[7 * n + b]) >> 14);
    }
}

RGBToYCbCr16::RGBToYCbCr16() : m_table(ForwardTable(65536, 32768)) {}

void RGBToYCbCr16::Convert(const uint16_t* rgbx, uint16_t* y, uint16_t* cb, uint16_t* cr, int count) const {
    if (m_table.empty())
        return;
    const int32_t* t = m_table.data();
    constexpr int n = 65536;
    for (int i = 0; i < count; ++i, rgbx += 4) {
        const int r = rgbx[0], g = rgbx[1], b = rgbx[2];
        y[i] = uint16_t((t[r] + t[n + g] + t[2 * n + b]) >> 14);
        cb[i] = uint16_t((t[3 * n + r] + t[4 * n + g] + t[5 * n + b]) >> 14);
        cr[i] = uint16_t((t[5 * n + r] + t[6 * n + g] + t[7 * n + b]) >> 14);
    }
}

YCbCrToRGB8::YCbCrToRGB8() { Reverse(256, m_crToRed, m_cbToBlue, m_crToGreen, m_cbToGreen, m_clamp); }

// Pure red, stored as Y 76, Cb 85 and Cr 255, comes back as red 76 + 178 = 254, with green and
// blue limited to 0, so a round trip can lose a level.
void YCbCrToRGB8::Convert(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr, int count) const {
    if (m_clamp.empty())
        return;
    const uint8_t* clamp = m_clamp.data() + 256;
    for (int i = 0; i < count; ++i, bgr += 3) {
        const int l = y[i];
        bgr[2] = clamp[l + m_crToRed[cr[i]]];
        bgr[1] = clamp[l + ((m_cbToGreen[cb[i]] + m_crToGreen[cr[i]]) >> 14)];
        bgr[0] = clamp[l + m_cbToBlue[cb[i]]];
    }
}

// Swapping with an empty vector gives the memory back, which clear() need not do. Convert then
// returns without writing, as m_clamp is empty.
void YCbCrToRGB8::Release() {
    std::vector<int32_t>().swap(m_crToRed), std::vector<int32_t>().swap(m_cbToBlue);
    std::vector<int32_t>().swap(m_crToGreen), std::vector<int32_t>().swap(m_cbToGreen);
    std::vector<uint8_t>().swap(m_clamp);
}

YCbCrToRGB16::YCbCrToRGB16() { Reverse(65536, m_crToRed, m_cbToBlue, m_crToGreen, m_cbToGreen, m_clamp); }

void YCbCrToRGB16::Convert(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint16_t* rgbx,
                           int count) const {
    if (m_clamp.empty())
        return;
    const uint16_t* clamp = m_clamp.data() + 65536;
    for (int i = 0; i < count; ++i, rgbx += 4) {
        const int l = y[i];
        rgbx[0] = clamp[l + m_crToRed[cr[i]]];
        rgbx[1] = clamp[l + ((m_cbToGreen[cb[i]] + m_crToGreen[cr[i]]) >> 14)];
        rgbx[2] = clamp[l + m_cbToBlue[cb[i]]];
        // The planes carry no fourth channel, so that word is cleared.
        rgbx[3] = 0;
    }
}

void YCbCrToRGB16::Release() {
    std::vector<int32_t>().swap(m_crToRed), std::vector<int32_t>().swap(m_cbToBlue);
    std::vector<int32_t>().swap(m_crToGreen), std::vector<int32_t>().swap(m_cbToGreen);
    std::vector<uint16_t>().swap(m_clamp);
}
