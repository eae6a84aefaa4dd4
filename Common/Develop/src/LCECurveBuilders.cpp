// Builders and edits of the brightening and darkening curves.
#include "Develop/LCELightCurve.h"

#include <algorithm>
#include <span>
#include <cmath>
#include <vector>

namespace {

// Curves have one entry per tone level 0..255, and 1 is the neutral value; the scaling and edits
// below work on the part above 1.
constexpr int kLevels = 256;
constexpr int kMostBands = 256;
constexpr int kMostDevelopBands = 16;

void Fill(double* curve, double value) { std::fill(curve, curve + kLevels, value); }

// Σ amplitudes[i] x the unit Gaussian at band centre i, sigma 150 / n.
void BandSum(int n, const double* amplitudes, double scale, double* out) {
    // The bands narrow as their number grows: 5 bands have a sigma of 30 levels. Amplitudes of 0
    // leave the curve at 1.
    const double sigma = 150.0 / n;
    for (int k = 0; k < kLevels; ++k) {
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double d = k - CLCELightCurve::BandCentre(i, n);
            sum += amplitudes[i] * std::exp(-d * d / (2 * sigma * sigma));
        }
        out[k] = 1 + scale * sum;
    }
}

}  // namespace

void CLCELightCurve::Gaussian(double centre, double base, double amplitude, double sigma, double* out) {
    for (int i = 0; i < kLevels; ++i)
        out[i] = base + amplitude * std::exp(-(i - centre) * (i - centre) / (2 * sigma * sigma));
}

void CLCELightCurve::FlatTopGaussian(double centre, double base, double amplitude, double sigma, bool flatBelow,
                                     bool flatAbove, double* out) {
    // The bell is written first, then the chosen side is overwritten with the peak value. A centre
    // outside 0..255 is allowed and can leave the whole curve flat.
    Gaussian(centre, base, amplitude, sigma, out);
    for (int i = 0; i < kLevels; ++i)
        if ((flatBelow && i < centre) || (flatAbove && i > centre))
            out[i] = base + amplitude;
}

// Stretches only the part above 1 and never goes below 1. A limit under 1, such as the 0 some
// callers pass, means no upper bound. A value of 1.5 with s = 3 becomes 2.5, or 2 under a limit of
// 2. Each entry is read before it is written, so curve and out may be the same array.
void CLCELightCurve::ScaleCurve(const double* curve, double s, double limit, double* out) {
    for (int k = 0; k < kLevels; ++k) {
        double v = std::max(1.0, s * (curve[k] - 1) + 1);
        if (limit >= 1)
            v = std::min(v, limit);
        out[k] = v;
    }
}

// ---- builders ----

int CLCELightCurve::BuildPowerBrightening(double a, double x, double c, double* out) const {
    // An empty m_whiteCum ends the build with 0 before out is touched.
    if (m_whiteCum.empty())
        return 0;
    // For a above 0 the shape falls from 2 at level 0 to 1 at level 255, faster as a grows; 0.125
    // gives a straight line. With a = 0 it is 2 everywhere, because pow(0, 0) is 1.
    for (int i = 0; i < kLevels; ++i)
        out[i] = std::pow((255 - i) / 255.0, 8 * a) + 1;
    ScaleCurve(out, FindStrength(out, x, false) * c, m_maxBrightening, out);
    return 1;
}

int CLCELightCurve::BuildPowerDarkening(double a, double x, double c, double* out) const {
    if (m_blackCum.empty())
        return 0;
    for (int i = 0; i < kLevels; ++i)
        out[i] = std::pow(i / 255.0, 8 * a) + 1;
    ScaleCurve(out, FindStrength(out, x, true) * c, m_maxDarkening, out);
    return 1;
}

int CLCELightCurve::BuildFTGBrightening(double t, double x, double c, double sigma, int flat, double* out) const {
    if (m_whiteCum.empty())
        return 0;
    // As t goes from 0 to 1 the centre slides from 255 down to -m_ftgBrightenDelta. With flat set,
    // t = 0 raises all levels alike, and larger values confine the full effect to darker levels.
    FlatTopGaussian(255 - (m_ftgBrightenDelta + 255) * t, 1, 1, sigma, flat != 0, false, out);
    ScaleCurve(out, FindStrength(out, x, false) * c, m_maxBrightening, out);
    return 1;
}

int CLCELightCurve::BuildFTGDarkening(double t, double x, double c, double sigma, int flat, double* out) const {
    if (m_blackCum.empty())
        return 0;
    FlatTopGaussian((m_ftgDarkenDelta + 255) * t, 1, 1, sigma, false, flat != 0, out);
    ScaleCurve(out, FindStrength(out, x, true) * c, m_maxDarkening, out);
    return 1;
}

// The envelope of MOG-count flat-topped curves with offsets spread over 0..r, scaled as a whole.
// The curves are built one after the other: each is a table of 256 values and the strength
// search dominates, so a parallel loop would not pay for its threads.
int CLCELightCurve::BuildMultiFTGBrightening(double r, double sigma, double x, double c, int flat,
                                             double* out) const {
    // This test also covers the single-curve builds below, whose results are not checked: an empty
    // table is their only way to fail.
    if (m_whiteCum.empty())
        return 0;
    const int n = std::max(m_mogCount, 1);
    Fill(out, 1);
    double curve[kLevels];
    for (int i = 0; i < n; ++i) {
        // The offsets are evenly spaced and include both ends: 3 curves with r = 0.6 use 0, 0.3
        // and 0.6. A single curve uses 0, which avoids dividing by n - 1 = 0. The factor c is held
        // at 1 here and applied once to the envelope.
        BuildFTGBrightening(n == 1 ? 0 : i * r / (n - 1), x, 1, sigma, flat, curve);
        for (int k = 0; k < kLevels; ++k)
            out[k] = std::max(out[k], curve[k]);
    }
    ScaleCurve(out, FindStrength(out, x, false) * c, m_maxBrightening, out);
    return 1;
}

int CLCELightCurve::BuildMultiFTGDarkening(double r, double sigma, double x, double c, int flat, double* out) const {
    if (m_blackCum.empty())
        return 0;
    const int n = std::max(m_mogCount, 1);
    Fill(out, 1);
    double curve[kLevels];
    for (int i = 0; i < n; ++i) {
        BuildFTGDarkening(n == 1 ? 0 : i * r / (n - 1), x, 1, sigma, flat, curve);
        for (int k = 0; k < kLevels; ++k)
            out[k] = std::max(out[k], curve[k]);
    }
    ScaleCurve(out, FindStrength(out, x, true) * c, m_maxDarkening, out);
    return 1;
}

// Amplitudes are fractions of m_maxBrightening, so no strength search and no m_whiteCum data are
// needed. The result is not capped: neighbouring bands overlap and can add up to more than one
// band's peak.
int CLCELightCurve::BuildBandBrightening(int n, const double* p, double x, double* out) const {
    if (n < 1 || n > kMostBands || !p)
        return 0;
    BandSum(n, p, x * m_maxBrightening, out);
    return 1;
}

int CLCELightCurve::BuildBandDarkening(int n, const double* p, double x, double* out) const {
    if (n < 1 || n > kMostBands || !p)
        return 0;
    BandSum(n, p, x * m_maxDarkening, out);
    return 1;
}

// ---- operations on A and B ----

namespace {
// Builds into a scratch array and copies it only on success, so a failed build leaves the curve as
// it was and reports no change. The setters below go through it, brightening ones into m_a and
// darkening ones into m_b.
template <class Self, class Build>
int BuildInto(Self& self, double* curve, Build build) {
    double out[kLevels];
    if (!build(out))
        return 0;
    std::copy(out, out + kLevels, curve);
    self.OnCurveChanged();
    return 1;
}
}  // namespace

int CLCELightCurve::SetPowerBrightening(double a, double x, double c) {
    return BuildInto(*this, m_a, [&](double* out) { return BuildPowerBrightening(a, x, c, out); });
}
int CLCELightCurve::SetPowerDarkening(double a, double x, double c) {
    return BuildInto(*this, m_b, [&](double* out) { return BuildPowerDarkening(a, x, c, out); });
}
int CLCELightCurve::SetFTGBrightening(double t, double x, double c) {
    return BuildInto(*this, m_a, [&](double* out) { return BuildFTGBrightening(t, x, c, m_ftgBrightenSigma, 1, out); });
}
int CLCELightCurve::SetFTGDarkening(double t, double x, double c) {
    return BuildInto(*this, m_b, [&](double* out) { return BuildFTGDarkening(t, x, c, m_ftgDarkenSigma, 1, out); });
}
int CLCELightCurve::SetMultiFTGBrightening(double r, double x, double c) {
    return BuildInto(*this, m_a,
                     [&](double* out) { return BuildMultiFTGBrightening(r, m_mogBrightenSigma, x, c, 1, out); });
}
int CLCELightCurve::SetMultiFTGDarkening(double r, double x, double c) {
    return BuildInto(*this, m_b,
                     [&](double* out) { return BuildMultiFTGDarkening(r, m_mogDarkenSigma, x, c, 1, out); });
}
int CLCELightCurve::SetBandBrightening(int n, const double* p) {
    return BuildInto(*this, m_a, [&](double* out) { return BuildBandBrightening(n, p, 1, out); });
}
int CLCELightCurve::SetBandDarkening(int n, const double* p) {
    return BuildInto(*this, m_b, [&](double* out) { return BuildBandDarkening(n, p, 1, out); });
}

// Works in two passes: each band gets a strength from its own bell alone, then one common factor
// fits the sum of all bands, which overlap. The results are cached for each direction and
// recomputed when n differs from the stored count. The caller must have checked n against its
// array size.
int CLCELightCurve::AutoBandAmplitudes(bool darkening, double x, int n, double* out) {
    double* cache = darkening ? m_darkeningBands : m_brighteningBands;
    int& count = darkening ? m_darkeningBandCount : m_brighteningBandCount;
    if (darkening ? m_blackCum.empty() : m_whiteCum.empty())
        return 0;
    if (n != count) {
        const double most = darkening ? m_maxDarkening : m_maxBrightening;
        double g[kLevels];
        for (int i = 0; i < n; ++i) {
            Gaussian(BandCentre(i, n), 1, 1, 150.0 / n, g);
            cache[i] = FindStrength(g, darkening ? x / n : x, darkening) / most;
        }
        double scratch[kLevels];
        BandSum(n, cache, most, scratch);
        const double s = FindStrength(scratch, x, darkening);
        for (int i = 0; i < n; ++i)
            cache[i] = std::min(s * cache[i], 1.0);
        count = n;
    }
    std::copy(cache, cache + n, out);
    return 1;
}

int CLCELightCurve::SetAutoBandBrightening(double f, double x, double c, int n, double* amplitudes) {
    double a[kMostBands];
    if (n < 1 || n > kMostBands || !AutoBandAmplitudes(false, x, n, a))
        return 0;
    // Amplitudes never rise towards brighter bands.
    for (double e = f * a[0]; double& ai : std::span(a, size_t(n)))
        ai = e = std::min(e, ai);
    if (amplitudes)
        std::copy(a, a + n, amplitudes);
    return BuildInto(*this, m_a, [&](double* out) { return BuildBandBrightening(n, a, c, out); });
}

int CLCELightCurve::SetAutoBandDarkening(double f, double x, double c, int n, double* amplitudes) {
    double a[kMostBands];
    if (n < 1 || n > kMostBands || !AutoBandAmplitudes(true, x, n, a))
        return 0;
    // Amplitudes never rise towards darker bands.
    double e = f * a[n - 1];
    for (int i = n - 1; i >= 0; --i)
        a[i] = e = std::min(e, a[i]);
    if (amplitudes)
        std::copy(a, a + n, amplitudes);
    return BuildInto(*this, m_b, [&](double* out) { return BuildBandDarkening(n, a, c, out); });
}

// The level is turned into f, the share kept by the first band: level 0 gives 1, level 51 gives
// 0.64 and level 255 gives 0.
int CLCELightCurve::SetAutoBandBrighteningAtLevel(double v, double x, double c, int n, double* amplitudes) {
    return SetAutoBandBrightening((1 - v / 255) * (1 - v / 255), x, c, n, amplitudes);
}

int CLCELightCurve::SetAutoBandDarkeningAtLevel(double v, double x, double c, int n, double* amplitudes) {
    return SetAutoBandDarkening((v / 255) * (v / 255), x, c, n, amplitudes);
}

namespace {
// The three zones of the zone curves: shadows (flat below 30), middle tones, highlights (flat
// above 150).
struct Zones {
    double z1[kLevels], z2[kLevels], z3[kLevels];
    explicit Zones(double base) {
        CLCELightCurve::FlatTopGaussian(30, base, 1, 50, true, false, z1);
        CLCELightCurve::Gaussian(90, base, 1, 50, z2);
        // The divisor is 2 x 50 x 50, matching the sigma of the other zones; both branches give 1
        // at level 150, so the flat part joins without a step.
        for (int i = 0; i < kLevels; ++i)
            z3[i] = base + (i <= 150 ? std::exp(-(i - 150.0) * (i - 150.0) / 5000) : 1);
    }
};
}  // namespace

void CLCELightCurve::SetZoneCurves(double a, double b, double c) {
    auto pos = [](double p) { return std::max(p, 0.0); };
    auto neg = [](double p) { return std::min(p, 0.0); };
    // Each amount is split by sign so that all six weights are 0 or more and neither curve falls
    // below 1. With a = 0.2 alone, wA1 is 1 and m_a starts at 2; with a = -0.2, wA1 is 0.01 and
    // wB1 is 0.02.
    const double wA1 = 5 * pos(a) - 0.05 * neg(a), wA2 = 3 * pos(b) - 0.25 * neg(b), wA3 = 2 * pos(c) - 0.25 * neg(c);
    const double wB1 = -0.1 * neg(a), wB2 = 0.1 * pos(b) - 0.5 * neg(b), wB3 = 0.1 * pos(c) - neg(c);
    const Zones z(0);
    for (int k = 0; k < kLevels; ++k) {
        m_a[k] = 1 + wA1 * z.z1[k] + wA2 * z.z2[k] + wA3 * z.z3[k];
        m_b[k] = 1 + wB1 * z.z1[k] + wB2 * z.z2[k] + wB3 * z.z3[k];
    }
    OnCurveChanged();
}

int CLCELightCurve::AutoZoneAmounts(double* low, double* middle, double* high) const {
    if (m_whiteCum.empty())
        return 0;
    const Zones g(1);
    double sum[kLevels], sumD[kLevels];
    for (int k = 0; k < kLevels; ++k) {
        // Both curves carry a base of 1, so one is taken off to leave the sum with a base of 1.
        sum[k] = g.z1[k] + g.z2[k] - 1;
        sumD[k] = g.z2[k] + g.z3[k] - 1;
    }
    const double s1 = std::min(FindStrength(g.z1, 0.005, false), m_maxBrightening);
    const double s2 = std::min(FindStrength(sum, 0.005, false), m_maxBrightening);
    const double s3 = std::min(FindStrength(g.z2, 0.005, false), m_maxBrightening);
    const double sD = std::min(FindStrength(sumD, 0.01, true), m_maxDarkening);
    if (low)
        *low = (s1 + s2 + s3) / 30;
    if (middle)
        *middle = s3 / 6;
    if (high)
        *high = sD / 2;
    return 1;
}

int CLCELightCurve::AutoZoneAmountsAtLevels(int d, int b, double* low, double* middle, double* high) const {
    if (m_whiteCum.empty())
        return 0;
    const Zones g(1);
    double h[kLevels];
    double highValue = 0;
    if (b >= 0 && b <= 255) {
        const double s1 = std::min(FindStrength(g.z1, 0.005, false), m_maxBrightening);
        const double s2 = std::min(FindStrength(g.z2, 0.005, false), m_maxBrightening);
        const double s3 = std::min(FindStrength(g.z3, 0.005, false), m_maxBrightening);
        // The bell around b, read at the zone positions 30, 90 and 150, weighs each zone by its
        // distance from b: for b = 90 the middle zone counts in full and the shadows by 0.49.
        Gaussian(b, 0, 1, 50, h);
        if (low)
            *low = std::max(s1 * h[30] - 0.5 * s2 * h[90], 0.0) / 5;
        if (middle)
            *middle = s2 * h[90] / 3;
        highValue = 0.5 * s3 * h[150];
    }
    if (d >= 0 && d <= 255) {
        const double sD = std::min(FindStrength(g.z3, 0.001, true), m_maxDarkening);
        FlatTopGaussian(d, 0, 1, 50, true, false, h);
        highValue -= sD * h[150];
    }
    if (high && (b >= 0 || d >= 0))
        *high = highValue;
    return 1;
}

// Mode 0 applies the given p and q on top of the restored curves. Other modes first compute p and
// q; -1 stops there and leaves the curves alone, the rest apply them from reset curves.
int CLCELightCurve::BuildDevelopBands(int n, double* p, double* q, int mode, double sigma, double g, double gd) {
    if (n < 0 || n > kMostDevelopBands || (n > 0 && (!p || !q)))
        return 0;
    if (sigma == 0)
        sigma = n > 0 ? 150.0 / n : 150.0;  // no bands: the width is never used
    double curve[kLevels];
    if (mode != 0) {
        for (int i = 0; i < n; ++i) {
            Gaussian(BandCentre(i, n), 1, 1, sigma, curve);
            // The amplitude is a share of g - 1, the inverse of its use below: a strength of 1
            // with g = 3 stores 0.5, which later adds 0.5 x 2 = 1 at the band's centre. A g of 1
            // or less leaves no range to divide by.
            p[i] = g > 1 ? std::min(FindStrength(curve, 0.001, false) / (g - 1), 1.0) : 0;
            Gaussian(BandCentre(i, n), 1, 1, 2 * sigma, curve);
            q[i] = gd > 1 ? std::min(FindStrength(curve, 0.001, true) / (gd - 1), 1.0) : 0;
        }
        if (mode == -1)
            return 1;
        ResetBrightening();
        ResetDarkening();
    } else {
        RestoreSaved(true, true);
    }
    for (int i = 0; i < n; ++i) {
        Gaussian(BandCentre(i, n), 1, 1, sigma, curve);
        for (int k = 0; k < kLevels; ++k) {
            // The floor of 1 is applied after each band, so with negative amplitudes the order of
            // the bands affects the result.
            m_a[k] = std::max(1.0, m_a[k] + p[i] * (g - 1) * (curve[k] - 1));
            m_b[k] = std::max(1.0, m_b[k] + q[i] * (gd - 1) * (curve[k] - 1));
        }
    }
    OnCurveChanged();
    return 1;
}

int CLCELightCurve::SetEqualiserPoints(int n, const double* brightening, const double* darkening, double g,
                                      double gd) {
    if (n < 1 || n > kMostDevelopBands || !brightening || !darkening)
        return 0;
    double p[kMostDevelopBands], q[kMostDevelopBands];
    std::copy(brightening, brightening + n, p);
    std::copy(darkening, darkening + n, q);
    Fill(m_a, 1);
    Fill(m_b, 1);
    // Built from flat curves, not from the saved copy that the curve display shows.
    const int saved = m_saved;
    m_saved = 0;
    const int built = BuildDevelopBands(n, p, q, 0, 150.0 / n, g, gd);
    m_saved = saved;
    return built;
}

void CLCELightCurve::AddBumps(int count, const int* maxLevels, const double* brightening, const int* minLevels,
                              const double* darkening, double sigma) {
    RestoreSaved(true, true);
    double bump[kLevels];
    // The amount is never so negative that the curve drops below 1 at the bump's own level: at
    // 1.3, a request of -0.5 becomes -0.3. The flanks can still dip, which the final pass clamps.
    // Levels outside 0..255 are skipped before they index the curve.
    auto add = [&](double* curve, int level, double amount) {
        if (level < 0 || level > 255)
            return;
        Gaussian(level, 0, std::max(amount, 1 - curve[level]), sigma, bump);
        for (int k = 0; k < kLevels; ++k)
            curve[k] += bump[k];
    };
    for (int i = 0; i < count; ++i) {
        if (maxLevels && brightening)
            add(m_a, maxLevels[i], brightening[i]);
        if (minLevels && darkening)
            add(m_b, minLevels[i], darkening[i]);
    }
    for (int k = 0; k < kLevels; ++k) {
        m_a[k] = std::max(m_a[k], 1.0);
        m_b[k] = std::max(m_b[k], 1.0);
    }
    OnCurveChanged();
}

void CLCELightCurve::EditPoint(int lb, double vb, int ld, double vd, double sigma) {
    // The gain depends on the level: a brightening step of 100 adds 0.05 at level 0 and 0.025 at
    // level 128, a darkening one 0 and 0.025. The products start with a double, so the division by
    // 128 loses no fraction.
    const double b = vb * 0.00025 * (256 - lb) / 128, d = vd * 0.00025 * ld / 128;
    AddBumps(1, &lb, &b, &ld, &d, sigma);
}

void CLCELightCurve::AddAutoBrighteningBump(int level, double x) {
    RestoreSaved(true, false);
    double g[kLevels];
    Gaussian(level, 1, 1, m_modifySigma, g);
    ScaleCurve(g, std::min(FindStrength(g, x, false), m_maxAutoBrightnessAdd - 1), 0, g);
    // Only the part above 1 is added, then the whole curve is fitted again, so a bump can lower
    // the other levels.
    for (int k = 0; k < kLevels; ++k)
        m_a[k] += g[k] - 1;
    ScaleCurve(m_a, FindStrength(m_a, x, false), m_maxBrightening, m_a);
    OnCurveChanged();
}

void CLCELightCurve::AddAutoDarkeningBump(int level, double x) {
    RestoreSaved(false, true);
    double g[kLevels];
    Gaussian(level, 1, 1, m_modifySigma, g);
    ScaleCurve(g, std::min(FindStrength(g, x, true), m_maxAutoDarknessAdd - 1), 0, g);
    for (int k = 0; k < kLevels; ++k)
        m_b[k] += g[k] - 1;
    ScaleCurve(m_b, FindStrength(m_b, x, true), m_maxDarkening, m_b);
    OnCurveChanged();
}

void CLCELightCurve::ScaleCurves(bool brighten, bool darken, double factor) {
    // A factor of 1 returns before RestoreSaved, so the current curves stay as they are.
    if ((!brighten && !darken) || factor == 1)
        return;
    RestoreSaved(brighten, darken);
    if (brighten)
        ScaleCurve(m_a, factor, 0, m_a);
    if (darken)
        ScaleCurve(m_b, factor, 0, m_b);
    OnCurveChanged();
}

void CLCELightCurve::ScaleBrighteningToFraction(bool up, bool down, double x, double f) {
    // Scaling by s brings the curve to the fraction f of its found strength. Above 1 it needs up,
    // below 1 it needs down; with s = 1.4 and only down set, nothing changes.
    const double s = FindStrength(m_a, x, false) * f;
    if ((s <= 1 || up) && (s >= 1 || down)) {
        ScaleCurve(m_a, s, 2 * m_maxBrightening, m_a);
        OnCurveChanged();
    }
}

void CLCELightCurve::ScaleDarkeningToFraction(bool up, bool down, double x, double f) {
    const double s = FindStrength(m_b, x, true) * f;
    if ((s <= 1 || up) && (s >= 1 || down)) {
        ScaleCurve(m_b, s, 2 * m_maxDarkening, m_b);
        OnCurveChanged();
    }
}

double CLCELightCurve::BrighteningInverseStrength(double x) const {
    const double s = FindStrength(m_a, x, false);
    return s == 0 ? 0 : 1 / s;
}

double CLCELightCurve::DarkeningInverseStrength(double x) const {
    const double s = FindStrength(m_b, x, true);
    return s == 0 ? 0 : 1 / s;
}

// Finds the smallest setting that gives a level its share of the best effect. It builds 101 curves
// for settings from 0 to 1 in steps of 0.01, notes the value at the level and returns the first
// setting that reaches the target; -1 means a bad level or a failed build.
template <class Build>
double CLCELightCurve::Probe(int level, double percent, Build build) const {
    if (level < 0 || level > 255)
        return -1;
    double values[101], curve[kLevels], peak = 0;
    for (int j = 0; j <= 100; ++j) {
        if (!build(j / 100.0, curve))
            return -1;
        values[j] = curve[level];
        peak = std::max(peak, values[j]);
    }
    // The percentage applies to the part above 1: with a peak of 3 and 50 percent the target is 2.
    // Above 100 percent the target can lie beyond the peak, and the search ends with 0.
    const double wanted = 1 + percent / 100 * (peak - 1);
    for (int j = 0; j <= 100; ++j)
        if (values[j] >= wanted)
            return j / 100.0;
    return 0;
}

double CLCELightCurve::ProbeMultiFTGBrightening(int level, double x, double c) const {
    return Probe(level, m_brightenLevelPercent, [&](double t, double* out) {
        return BuildFTGBrightening(t, x, c, m_mogBrightenSigma, 1, out);
    });
}
double CLCELightCurve::ProbePowerBrightening(int level, double x, double c) const {
    return Probe(level, m_brightenLevelPercent,
                 [&](double t, double* out) { return BuildPowerBrightening(t, x, c, out); });
}
double CLCELightCurve::ProbeFTGBrightening(int level, double x, double c) const {
    return Probe(level, m_brightenLevelPercent, [&](double t, double* out) {
        return BuildFTGBrightening(t, x, c, m_ftgBrightenSigma, 1, out);
    });
}
double CLCELightCurve::ProbeMultiFTGDarkening(int level, double x, double c) const {
    return Probe(level, m_darkenLevelPercent,
                 [&](double t, double* out) { return BuildFTGDarkening(t, x, c, m_mogDarkenSigma, 1, out); });
}
double CLCELightCurve::ProbePowerDarkening(int level, double x, double c) const {
    return Probe(level, m_darkenLevelPercent,
                 [&](double t, double* out) { return BuildPowerDarkening(t, x, c, out); });
}
double CLCELightCurve::ProbeFTGDarkening(int level, double x, double c) const {
    return Probe(level, m_darkenLevelPercent,
                 [&](double t, double* out) { return BuildFTGDarkening(t, x, c, m_ftgDarkenSigma, 1, out); });
}

// ---- the dialogs' names ----

double CLCELightCurve::GetBrighteningCompression() const {
    // A maximum of 1 or less would make the divisor zero or negative. Otherwise the curve's peak
    // is given as a share of the range: a peak of 2 with a maximum of 3 gives 0.5.
    if (m_whiteCum.empty() || m_maxBrightening <= 1)
        return -1;
    return (*std::max_element(m_a, m_a + kLevels) - 1) / (m_maxBrightening - 1);
}

double CLCELightCurve::GetDarkeningCompression() const {
    if (m_blackCum.empty() || m_maxDarkening <= 1)
        return -1;
    return (*std::max_element(m_b, m_b + kLevels) - 1) / (m_maxDarkening - 1);
}

// Only the tone goes into the result, clamped to 0..255 first; -1 means m_whiteCum is empty.
double CLCELightCurve::CompressionForBrighteningTone(int tone, double, double) const {
    if (m_whiteCum.empty())
        return -1;
    return LevelWeight(std::clamp(tone, 0, 255));
}

double CLCELightCurve::CompressionForDarkeningTone(int tone, double, double) const {
    if (m_blackCum.empty())
        return -1;
    return InverseLevelWeight(std::clamp(tone, 0, 255));
}
