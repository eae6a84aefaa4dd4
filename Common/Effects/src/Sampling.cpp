/*
 * Reads one pixel at a fractional position from 24-bit or four-channel 16-bit rows, by bilinear or
 * 4 x 4 cubic mixing. A position is split into a whole pixel and a fraction, the neighbours are
 * weighted, and the result is truncated to the channel type. Neighbours outside the image are
 * replaced, but the whole pixel itself is not checked, so callers must keep x below width and y
 * below height.
 */
#include "Effects/Sampling.h"

#include <algorithm>
#include <cmath>

namespace {

// Integer parts and fractions; a position in (-1, 0) has integer part 0 and is taken as 0, so
// that no fraction is negative.
struct Position {
    int ix, iy;
    double fx, fy;
    Position(double x, double y) {
        ix = int(x);
        iy = int(y);
        fx = std::max(0.0, x - ix);
        fy = std::max(0.0, y - iy);
    }
};

int Inside(int v, int limit, int fallback) { return v < 0 || v >= limit ? fallback : v; }

}  // namespace

// Piecewise cubic with negative lobes between 1 and 2. Halfway between pixels the four weights are
// -0.125, 0.625, 0.625 and -0.125, which add up to 1.
float IP_CubicWeight(float t) {
    const float a = std::fabs(t);
    if (a < 1.0f)
        return 1.0f - 2.0f * a * a + a * a * a;
    if (a < 2.0f)
        return 4.0f - 8.0f * a + 5.0f * a * a - a * a * a;
    return 0.0f;
}

void IP_SampleBilinearQuarter24(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x,
                                double y) {
    const Position p(x, y);
    const int qx = std::min(3, int(4 * p.fx)), qy = std::min(3, int(4 * p.fy));
    const uint8_t* row0 = bits + int64_t(p.iy) * stride;
    const uint8_t* row1 = bits + int64_t(Inside(p.iy + 1, height, p.iy)) * stride;
    const int c0 = 3 * p.ix, c1 = 3 * Inside(p.ix + 1, width, p.ix);
    // The weights add up to 16, hence the division below: qx = 1 and qy = 2 give 6, 2, 6 and 2.
    const int w00 = (4 - qx) * (4 - qy), w10 = qx * (4 - qy), w01 = (4 - qx) * qy, w11 = qx * qy;
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t((w00 * row0[c0 + c] + w10 * row0[c1 + c] + w01 * row1[c0 + c] + w11 * row1[c1 + c]) / 16);
}

namespace {

template <class T>
void Bilinear(const T* row0, const T* row1, int c0, int c1, int channels, const Position& p, T* out) {
    const long double fx = p.fx, fy = p.fy;
    for (int c = 0; c < channels; ++c) {
        const long double v = fy * ((1 - fx) * row1[c0 + c] + fx * row1[c1 + c]) +
                              (1 - fy) * ((1 - fx) * row0[c0 + c] + fx * row0[c1 + c]);
        out[c] = T(v);
    }
}

}  // namespace

void IP_SampleBilinear24(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x, double y) {
    const Position p(x, y);
    const uint8_t* row0 = bits + int64_t(p.iy) * stride;
    const uint8_t* row1 = bits + int64_t(Inside(p.iy + 1, height, p.iy)) * stride;
    Bilinear(row0, row1, 3 * p.ix, 3 * Inside(p.ix + 1, width, p.ix), 3, p, out);
}

// The stride argument is ignored: rows must be packed, width * 4 words each.
void IP_SampleBilinear64(const uint16_t* bits, int, uint16_t* out, int width, int height, double x, double y) {
    const Position p(x, y);
    const uint16_t* row0 = bits + int64_t(p.iy) * width * 4;
    const uint16_t* row1 = bits + int64_t(Inside(p.iy + 1, height, p.iy)) * width * 4;
    Bilinear(row0, row1, 4 * p.ix, 4 * Inside(p.ix + 1, width, p.ix), 4, p, out);
}

namespace {

// Normalised 4 x 4 cubic convolution with edge substitution.
template <class T, int Channels, int Max>
void BicubicNormalised(const T* bits, int64_t rowStep, T* out, int width, int height, double x, double y,
                       const Position& p) {
    int columns[4];
    float wx[4];
    for (int k = 0; k < 4; ++k) {
        columns[k] = Inside(p.ix - 1 + k, width, p.ix);
        // The weight uses the column actually read, so a replaced neighbour counts the centre
        // pixel again. At x = 0.25 column 0 enters twice with 0.890625, and the four weights add
        // up to 2.03125 instead of 1, which is why the sum is divided by the total.
        wx[k] = IP_CubicWeight(float(x - columns[k]));
    }
    float sum[Channels] = {}, total = 0;
    for (int k = 0; k < 4; ++k) {
        const int r = Inside(p.iy - 1 + k, height, p.iy);
        const float wy = IP_CubicWeight(float(y - r));
        const T* row = bits + r * rowStep;
        for (int j = 0; j < 4; ++j) {
            const float w = wy * wx[j];
            total += w;
            for (int c = 0; c < Channels; ++c)
                sum[c] += w * row[columns[j] * Channels + c];
        }
    }
    for (int c = 0; c < Channels; ++c) {
        const float v = total != 0 ? sum[c] / total : 0.0f;
        // Negative lobes can push a value below 0 or above Max, so it is clamped before narrowing,
        // which would otherwise wrap.
        out[c] = T(std::clamp(int64_t(v), int64_t(0), int64_t(Max)));
    }
}

}  // namespace

void IP_SampleBicubic24(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x, double y) {
    x = std::max(x, 0.0), y = std::max(y, 0.0);
    const Position p(x, y);
    // Here all 16 pixels lie inside the image, so nothing is replaced, the weights add up to 1
    // apart from rounding, and no division is needed.
    if (p.iy >= 1 && p.iy <= height - 5 && p.ix >= 1 && p.ix <= width - 5) {
        float wx[4], wy[4];
        for (int k = 0; k < 4; ++k) {
            wx[k] = IP_CubicWeight(float(x - (p.ix - 1 + k)));
            wy[k] = IP_CubicWeight(float(y - (p.iy - 1 + k)));
        }
        float sum[3] = {};
        for (int k = 0; k < 4; ++k) {
            const uint8_t* row = bits + int64_t(p.iy - 1 + k) * stride + 3 * (p.ix - 1);
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < 3; ++c)
                    sum[c] += wy[k] * wx[j] * row[3 * j + c];
        }
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t(std::clamp(int(sum[c]), 0, 255));
        return;
    }
    BicubicNormalised<uint8_t, 3, 255>(bits, stride, out, width, height, x, y, p);
}

void IP_SampleBicubic64(const uint16_t* bits, int, uint16_t* out, int width, int height, double x, double y) {
    x = std::max(x, 0.0), y = std::max(y, 0.0);
    // Interior positions take the normalised path too; their total is close to 1, so the division
    // barely changes them.
    BicubicNormalised<uint16_t, 4, 65535>(bits, int64_t(width) * 4, out, width, height, x, y, Position(x, y));
}
