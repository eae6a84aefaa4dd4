/*
 * Links colour temperature and tint to RGB colours and channel gains, and removes a colour cast
 * with such gains. ColorTemperatureModel integrates a black body's spectrum to a chromaticity,
 * converts that to RGB with the chosen primaries, white point and curve, and searches the
 * temperature and tint ranges for the pair nearest to given gains or multipliers. The searches
 * depend on what SetRanges and SelectColorSystem stored, so those calls come first. The free
 * functions at the end need no model.
 */
#include "Develop/ColorTemperature.h"

#include "Effects/RawImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// CIE 1931 2-degree standard observer, 380 to 780 nm in 5 nm steps.
constexpr double kMatch[ColorTemperatureModel::kMatchRows][3] = {
    {0.0014, 0.0000, 0.0065}, {0.0022, 0.0001, 0.0105}, {0.0042, 0.0001, 0.0201}, {0.0076, 0.0002, 0.0362},
    {0.0143, 0.0004, 0.0679}, {0.0232, 0.0006, 0.1102}, {0.0435, 0.0012, 0.2074}, {0.0776, 0.0022, 0.3713},
    {0.1344, 0.0040, 0.6456}, {0.2148, 0.0073, 1.0391}, {0.2839, 0.0116, 1.3856}, {0.3285, 0.0168, 1.6230},
    {0.3483, 0.0230, 1.7471}, {0.3481, 0.0298, 1.7826}, {0.3362, 0.0380, 1.7721}, {0.3187, 0.0480, 1.7441},
    {0.2908, 0.0600, 1.6692}, {0.2511, 0.0739, 1.5281}, {0.1954, 0.0910, 1.2876}, {0.1421, 0.1126, 1.0419},
    {0.0956, 0.1390, 0.8130}, {0.0580, 0.1693, 0.6162}, {0.0320, 0.2080, 0.4652}, {0.0147, 0.2586, 0.3533},
    {0.0049, 0.3230, 0.2720}, {0.0024, 0.4073, 0.2123}, {0.0093, 0.5030, 0.1582}, {0.0291, 0.6082, 0.1117},
    {0.0633, 0.7100, 0.0782}, {0.1096, 0.7932, 0.0573}, {0.1655, 0.8620, 0.0422}, {0.2257, 0.9149, 0.0298},
    {0.2904, 0.9540, 0.0203}, {0.3597, 0.9803, 0.0134}, {0.4334, 0.9950, 0.0087}, {0.5121, 1.0000, 0.0057},
    {0.5945, 0.9950, 0.0039}, {0.6784, 0.9786, 0.0027}, {0.7621, 0.9520, 0.0021}, {0.8425, 0.9154, 0.0018},
    {0.9163, 0.8700, 0.0017}, {0.9786, 0.8163, 0.0014}, {1.0263, 0.7570, 0.0011}, {1.0567, 0.6949, 0.0010},
    {1.0622, 0.6310, 0.0008}, {1.0456, 0.5668, 0.0006}, {1.0026, 0.5030, 0.0003}, {0.9384, 0.4412, 0.0002},
    {0.8544, 0.3810, 0.0002}, {0.7514, 0.3210, 0.0001}, {0.6424, 0.2650, 0.0000}, {0.5419, 0.2170, 0.0000},
    {0.4479, 0.1750, 0.0000}, {0.3608, 0.1382, 0.0000}, {0.2835, 0.1070, 0.0000}, {0.2187, 0.0816, 0.0000},
    {0.1649, 0.0610, 0.0000}, {0.1212, 0.0446, 0.0000}, {0.0874, 0.0320, 0.0000}, {0.0636, 0.0232, 0.0000},
    {0.0468, 0.0170, 0.0000}, {0.0329, 0.0119, 0.0000}, {0.0227, 0.0082, 0.0000}, {0.0158, 0.0057, 0.0000},
    {0.0114, 0.0041, 0.0000}, {0.0081, 0.0029, 0.0000}, {0.0058, 0.0021, 0.0000}, {0.0041, 0.0015, 0.0000},
    {0.0029, 0.0010, 0.0000}, {0.0020, 0.0007, 0.0000}, {0.0014, 0.0005, 0.0000}, {0.0010, 0.0004, 0.0000},
    {0.0007, 0.0002, 0.0000}, {0.0005, 0.0002, 0.0000}, {0.0003, 0.0001, 0.0000}, {0.0002, 0.0001, 0.0000},
    {0.0002, 0.0001, 0.0000}, {0.0001, 0.0000, 0.0000}, {0.0001, 0.0000, 0.0000}, {0.0001, 0.0000, 0.0000},
    {0.0000, 0.0000, 0.0000},
};

// Doubles as the marker for the sRGB curve in ColorSystem::gamma. Transfer compares it exactly, so
// the field must be set from this constant.
constexpr double kSRGBThreshold = 0.00304;

// code selects the curve: 1 is a 0.45 power with a linear foot, kSRGBThreshold encodes sRGB, its
// negative decodes sRGB, 0 is linear, and any other value is a plain gamma, where 2 gives a square
// root.
double Transfer(double v, double code) {
    if (code == 1) {
        const double cc = 0.018;
        // The foot's slope, about 4.51, is worked out from the curve's own value at 0.018, so the
        // two parts meet without a step.
        return v < cc ? v * (1.099 * std::pow(cc, 0.45) - 0.099) / cc : 1.099 * std::pow(v, 0.45) - 0.099;
    }
    if (code == kSRGBThreshold)
        return v <= kSRGBThreshold ? 12.92 * v : 1.055 * std::pow(v, 0.4166666666666667) - 0.055;
    if (code == -kSRGBThreshold)
        return v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
    if (code == 0)
        return v;
    return std::pow(v, 1 / code);
}

// Value / gain limited to 0..max; a 0 / 0 (a channel the gains cannot lift) gives 0.
int Divided(double value, double gain, int max) {
    // A gain of 0 under a positive value gives infinity, which the clamp turns into max. A
    // negative gain ends at 0.
    const double q = value / gain;
    // Must precede the clamp, which would pass NaN on to an undefined conversion to int.
    if (std::isnan(q))
        return 0;
    return int(std::clamp(q, 0.0, double(max)));
}

// Input bytes run blue, green, red, but the gains come out red, green, blue. A grey has l equal to
// its channels, so its gains are 1. It is the double counterpart of ColorGains.
void Gains(const uint8_t* bgr, int strength, double* gains /* red, green, blue */) {
    int l = (601 * bgr[1] + 306 * bgr[2] + 117 * bgr[0]) >> 10;
    if (l == 0)
        l = 1;
    const double s = strength / 100.0;
    gains[0] = s * (double(bgr[2]) / l - 1) + 1;
    gains[1] = s * (double(bgr[1]) / l - 1) + 1;
    gains[2] = s * (double(bgr[0]) / l - 1) + 1;
}

}  // namespace

// The row order is part of the interface: the constructor takes row 4, and SelectColorSystem takes
// an index and falls back to row 5. The last column is a code for Transfer, not always an
// exponent.
const ColorSystem kColorSystems[kColorSystemCount] = {
    {L"NTSC", 0.67, 0.33, 0.21, 0.71, 0.14, 0.08, 0.3101, 0.3162, 1},
    {L"EBU (PAL/SECAM)", 0.64, 0.33, 0.29, 0.60, 0.15, 0.06, 0.312713, 0.329016, 1},
    {L"SMPTE", 0.630, 0.340, 0.310, 0.595, 0.155, 0.070, 0.312713, 0.329016, 1},
    {L"HDTV", 0.67, 0.33, 0.21, 0.71, 0.15, 0.06, 0.312713, 0.329016, 1},
    {L"CIE", 0.7355, 0.2645, 0.2658, 0.7243, 0.1669, 0.0085, 0.33333333, 0.33333333, 1},
    {L"CIE REC 709", 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.312713, 0.329016, kSRGBThreshold},
    {L"ADOBE RGB", 0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.312713, 0.329016, 1},
    {L"CIE RGB", 0.735, 0.265, 0.274, 0.717, 0.167, 0.009, 0.33333333, 0.33333333, 1},
    {L"WIDE GAMUT RGB", 0.7347, 0.2653, 0.1152, 0.8264, 0.1566, 0.0177, 0.3457, 0.3585, 1},
};

// Chromaticities x and y, chosen by index in SelectColorSystem. The constructor relies on row 2.
const double kWhitePoints[kWhitePointCount][2] = {
    {0.348, 0.3516}, {0.3101, 0.3162}, {0.3457, 0.3585}, {0.312713, 0.329016},
    {0.33333333, 0.33333333}, {0.4476, 0.4074}, {0.3324, 0.3474},
};

// Starts with the primaries of row 4 but replaces that row's white point and curve, so the initial
// system equals no single table row.
ColorTemperatureModel::ColorTemperatureModel() : m_system(kColorSystems[4]) {
    std::memcpy(m_match, kMatch, sizeof m_match);
    m_system.whiteX = kWhitePoints[2][0];
    m_system.whiteY = kWhitePoints[2][1];
    m_system.gamma = kSRGBThreshold;
}

// The limits are stored unchecked. A lowest value above the highest leaves a search with no
// candidates and its outputs unwritten.
void ColorTemperatureModel::SetRanges(int lowestTemperature, int highestTemperature, int lowestTint,
                                      int highestTint) {
    m_lowestTemperature = lowestTemperature;
    m_highestTemperature = highestTemperature;
    m_lowestTint = lowestTint;
    m_highestTint = highestTint;
}

// Starts afresh from the table row, so earlier overrides are lost. A white point out of range
// keeps the row's own, and so does a gammaMode other than 1 or 2 for the curve.
void ColorTemperatureModel::SelectColorSystem(int row, int whitePoint, int gammaMode) {
    m_system = kColorSystems[row >= 0 && row < kColorSystemCount ? row : 5];
    if (whitePoint >= 0 && whitePoint < kWhitePointCount) {
        m_system.whiteX = kWhitePoints[whitePoint][0];
        m_system.whiteY = kWhitePoints[whitePoint][1];
    }
    if (gammaMode == 1)
        m_system.gamma = 1;
    else if (gammaMode == 2)
        m_system.gamma = kSRGBThreshold;
}

// Sums Planck's radiation law, weighted by the observer table, over the visible range. Dividing by
// the sum drops the brightness, so x + y + z is 1. The temperature is in kelvin and must be above
// 0.
void ColorTemperatureModel::BlackBodyChromaticity(double temperature, double* x, double* y, double* z) const {
    double X = 0, Y = 0, Z = 0;
    int i = 0;
    // 380 to 780 in steps of 5 makes 81 rows. The margin of 0.1 keeps 780 in, and the test of i
    // keeps the table index in bounds.
    for (double w = 380; w < 780.1 && i < kMatchRows; w += 5, ++i) {
        // Nanometres to metres, the unit the radiation constants expect.
        const double l = w * 1e-9;
        const double e = 3.74183e-16 * std::pow(l, -5.0) / (std::exp(0.014388 / (l * temperature)) - 1);
        X += e * m_match[i][0];
        Y += e * m_match[i][1];
        Z += e * m_match[i][2];
    }
    const double sum = X + Y + Z;
    *x = X / sum;
    *y = Y / sum;
    *z = Z / sum;
}

uint32_t ColorTemperatureModel::TemperatureToColor(double temperature) const {
    double x, y, z;
    BlackBodyChromaticity(temperature, &x, &y, &z);
    return XYZToColor(x, y, z);
}

// Inverts the matrix of the primaries and scales it so that the white point maps to equal red,
// green and blue. The result shows hue and saturation only, because the strongest channel is
// always brought to 255.
uint32_t ColorTemperatureModel::XYZToColor(double x, double y, double z) const {
    const ColorSystem& s = m_system;
    const double xr = s.redX, yr = s.redY, zr = 1 - xr - yr;
    const double xg = s.greenX, yg = s.greenY, zg = 1 - xg - yg;
    const double xb = s.blueX, yb = s.blueY, zb = 1 - xb - yb;
    const double xw = s.whiteX, yw = s.whiteY, zw = 1 - xw - yw;
    // Cofactors without the division by the determinant, since scaling each row by its white
    // response cancels any common factor.
    double m[3][3] = {{yg * zb - yb * zg, xb * zg - xg * zb, xg * yb - xb * yg},
                      {yb * zr - yr * zb, xr * zb - xb * zr, xb * yr - xr * yb},
                      {yr * zg - yg * zr, xg * zr - xr * zg, xr * yg - xg * yr}};
    double rgb[3];
    for (int r = 0; r < 3; ++r) {
        const double white = (m[r][0] * xw + m[r][1] * yw + m[r][2] * zw) / yw;
        for (double& v : m[r])
            v /= white;
        rgb[r] = m[r][0] * x + m[r][1] * y + m[r][2] * z;
    }
    // A colour outside the primaries' triangle has a negative channel. Raising all three by the
    // same amount brings the lowest to 0, at the cost of some saturation.
    const double low = std::min({0.0, rgb[0], rgb[1], rgb[2]});
    if (low < 0)
        for (double& v : rgb)
            v -= low;
    if (s.gamma != 0)
        for (double& v : rgb)
            v = Transfer(v, s.gamma);
    // Scaling follows the curve, so the ratios kept are those of encoded values: (2, 1, 0.5)
    // becomes 255, 127, 63.
    const double high = std::max({rgb[0], rgb[1], rgb[2]});
    if (high > 0)
        for (double& v : rgb)
            v /= high;
    // At 1 K the exponential overflows, the spectrum sums to 0 and the chromaticity is NaN; such a
    // channel becomes 0.
    auto byte = [](double v) { return std::isnan(v) ? 0u : uint32_t(std::clamp(v * 255, 0.0, 255.0)); };
    // Red sits in the low byte, as in a Windows COLORREF.
    return byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16;
}

// Lists the temperatures to try, fine from 2500 to 7800 K, where small changes show most in the
// colour, and coarser above. The larger steps start only when t lands exactly on a listed value: a
// start of 2000 meets them all, while a start of 2003 passes 7803 and stays at step 10.
std::vector<int> ColorTemperatureModel::TemperatureSteps(bool forMultipliers) const {
    std::vector<int> steps;
    int step = 50;
    // The highest temperature is left out for multipliers and included otherwise. 64 bits keep the
    // + 1 from overflowing.
    const int64_t end = forMultipliers ? m_highestTemperature : int64_t(m_highestTemperature) + 1;
    // A temperature of 0 K or less has no black-body colour.
    for (int64_t t = std::max(m_lowestTemperature, 1); t < end; t += step) {
        if (t >= 2500 && t <= 7799)
            step = 10;
        else if (forMultipliers && t == 7800)
            step = 50;
        else if (t == 12000)
            step = 500;
        else if (t == 21000)
            step = 1000;
        else if (t == 30000)
            step = 2000;
        else if (t == 40000)
            step = 5000;
        steps.push_back(int(t));
    }
    return steps;
}

// Tries every pair of temperature and tint and keeps the one whose combined gains have the
// smallest root mean square distance from the targets. The outputs are written only when a pair is
// within the starting error of 100, so callers should set them beforehand.
void ColorTemperatureModel::FindTemperatureTint(float red, float green, float blue, int* temperature,
                                                int* tint) const {
    // The tint gains do not depend on the temperature: computed once.
    struct TintGains {
        int value;
        float g[3];
    };
    std::vector<TintGains> tints;
    // Tints go in steps of 3 from the lowest, so 0 is tried only if the lowest tint is a multiple
    // of 3.
    for (int64_t t = m_lowestTint; t < int64_t(m_highestTint) + 1; t += 3) {
        uint8_t bgr[3];
        TintToColor(int(t), bgr);
        TintGains entry{int(t), {}};
        ColorGains(bgr, 100, &entry.g[0], &entry.g[1], &entry.g[2]);
        tints.push_back(entry);
    }
    float best = 100;
    for (int t : TemperatureSteps(false)) {
        const uint32_t color = TemperatureToColor(t);
        // Unpacks the colour into blue, green, red order, which ColorGains expects.
        const uint8_t bgr[3] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)};
        float gr, gg, gb;
        ColorGains(bgr, 100, &gr, &gg, &gb);
        for (const auto& [value, g] : tints) {
            // Temperature and tint act one after the other, so their gains multiply.
            const float dr = g[0] * gr - red, dg = g[1] * gg - green, db = g[2] * gb - blue;
            const float error = std::sqrt((dr * dr + dg * dg + db * db) / 3);
            // On a tie the later pair wins, so the higher temperature is kept.
            if (error <= best) {
                best = error;
                *temperature = t;
                *tint = value;
            }
        }
    }
}

// Full strength makes the gains plain ratios of channel to luminance, the same scale the search
// uses for its candidates.
void ColorTemperatureModel::FindTemperatureTintForColor(const uint8_t* bgr, int* temperature, int* tint) const {
    float r, g, b;
    ColorGains(bgr, 100, &r, &g, &b);
    FindTemperatureTint(r, g, b, temperature, tint);
}

// Matches camera-style channel multipliers. matrix needs one row of three factors for each
// channel. True means just that the arguments were accepted: with empty ranges the outputs stay as
// they were.
bool ColorTemperatureModel::FindTemperatureTintForMultipliers(const double* targets, const double (*matrix)[3],
                                                              int channels, int* temperature, int* tint) const {
    if (!targets || !matrix || (channels != 3 && channels != 4))
        return false;
    double best = 10000;
    for (int t : TemperatureSteps(true)) {
        double x, y, z;
        BlackBodyChromaticity(t, &x, &y, &z);
        // Unlike in FindTemperatureTint, the highest tint is not tried.
        for (int64_t k = m_lowestTint; k < m_highestTint; k += 3) {
            double wx, wy, wz;
            TintWeights(int(k), &wx, &wy, &wz);
            // Starting from minus infinity lets the maximum be right even if every response is
            // negative.
            double p[4], c = -HUGE_VAL;
            for (int i = 0; i < channels; ++i) {
                p[i] = matrix[i][0] * wx * x + matrix[i][1] * wy * y + matrix[i][2] * wz * z;
                c = std::max(c, p[i]);
            }
            // c / p[i] is the multiplier that lifts channel i to the strongest one. Responses 0.5,
            // 1, 0.8 give 2, 1, 1.25, so the targets must be scaled with their smallest at 1.
            double sum = 0;
            for (int i = 0; i < channels; ++i)
                sum += (targets[i] - c / p[i]) * (targets[i] - c / p[i]);
            const double error = std::sqrt(sum);
            // A NaN error, as from a temperature near 1 K, fails this test and is passed over. On
            // a tie the earlier pair stays.
            if (error < best) {
                best = error;
                *temperature = t;
                *tint = int(k);
            }
        }
    }
    return true;
}

// Positive tints lean to green, negative ones to magenta: 50 gives blue 205, green 255, red 205,
// and -50 gives 255, 205, 230. Beyond 255 either way the bytes wrap around.
void TintToColor(int tint, uint8_t* bgr) {
    if (tint >= 0) {
        bgr[0] = uint8_t(255 - tint);
        bgr[1] = 255;
        bgr[2] = uint8_t(255 - tint);
    } else {
        const int t = -tint;
        bgr[0] = 255;
        bgr[1] = uint8_t(255 - t);
        bgr[2] = uint8_t(255 - t / 2);
    }
}

// Blends two sets of weights linearly between tint -150 and 150. At 0 all three are 0.5, which
// favours none, as a common factor cancels in the multipliers. Beyond 150 the absolute values keep
// the weights positive.
void TintWeights(int tint, double* x, double* y, double* z) {
    const double b = std::fabs((tint - 150) / 300.0), c = std::fabs((tint + 150) / 300.0);
    *x = 0.538 * b + 0.462 * c;
    *y = 0.385 * b + 0.615 * c;
    *z = 0.8 * b + 0.2 * c;
}

// Strength 0 gives gains of 1, and 100 gives the channel's full ratio to the luminance.
void ColorGains(const uint8_t* bgr, int strength, float* red, float* green, float* blue) {
    int l = (601 * bgr[1] + 306 * bgr[2] + 117 * bgr[0]) >> 10;
    if (l == 0)
        l = 1;
    const float s = float(strength) / 100;
    *red = s * (float(bgr[2]) / float(l) - 1) + 1;
    *green = s * (float(bgr[1]) / float(l) - 1) + 1;
    *blue = s * (float(bgr[0]) / float(l) - 1) + 1;
}

// Divides a colour by its own gains. At strength 50, blue 50, green 100, red 200 has luminance 124
// and becomes 71, 110, 153, each about halfway in ratio to grey.
void NeutralizeColor(uint8_t* bgr, int strength) {
    double gains[3];
    Gains(bgr, strength, gains);
    // Taken before the loop, which overwrites the channels it is computed from.
    int l = (601 * bgr[1] + 306 * bgr[2] + 117 * bgr[0]) >> 10;
    if (l == 0)
        l = 1;
    // A zero channel at full strength has no gain to divide by: it goes to the luminance, as
    // every other channel does there.
    for (int c = 0; c < 3; ++c) {
        const int value = bgr[2 - c];
        bgr[2 - c] = uint8_t(value == 0 && gains[c] == 0 ? std::min(l, 255) : Divided(value, gains[c], 255));
    }
}

// One header describes both buffers, and each value depends only on the one at the same place, so
// destBits may be the source buffer.
int RemoveColorCast(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int strength,
                    const uint8_t* referenceBgr, PixelProgressFunc progress, void* context) {
    RawImage s, d;
    if (!referenceBgr || !s.Set(header, sourceBits) || !d.Set(header, destBits) || (s.bits != 24 && s.bits != 64))
        return 0;
    double gains[3];
    // The gains are ratios, so an 8-bit reference serves 16-bit channels too. A reference channel
    // of 0 at strength 100 has gain 0 and sends every nonzero value to the maximum.
    Gains(referenceBgr, strength, gains);
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < s.width; ++x) {
            if (s.bits == 24) {
                for (int c = 0; c < 3; ++c)
                    out[3 * x + 2 - c] = uint8_t(Divided(in[3 * x + 2 - c], gains[c], 255));
            } else {
                const uint16_t* p = reinterpret_cast<const uint16_t*>(in) + 4 * x;
                uint16_t* q = reinterpret_cast<uint16_t*>(out) + 4 * x;
                for (int c = 0; c < 3; ++c)
                    q[c] = uint16_t(Divided(p[c], gains[c], 65535));
                // The fourth word is not a colour channel and passes through unchanged.
                q[3] = p[3];
            }
        }
        // Called after the row is done. A zero answer stops the work and leaves the rows so far in
        // destBits.
        if (progress && !progress(context, y, s.height))
            return 0;
    }
    return 1;
}
