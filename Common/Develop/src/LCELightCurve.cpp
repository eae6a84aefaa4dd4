/*
 * Holds two 256-entry gain curves, m_a for brightening and m_b for darkening, and measures from
 * two 256 by 256 histograms how hard such curves would clip an image. Image data enters through
 * SetHistograms, which builds cumulative rows and row sums and then the percentile gains. The
 * clip, strength, compression and statistics methods work from those tables and return 0 or -1
 * while the table they test is empty. The curve setters and resets write m_a or m_b and then call
 * OnCurveChanged. A gain of 1 is neutral in both curves.
 */
#include "Develop/LCELightCurve.h"

#include "Effects/DeveloperTuning.h"
#include "Foundation/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kLevels = 256;
// One cell for each pair of row level and pixel value; cell (row, v) sits at row * 256 + v in both
// histograms.
constexpr size_t kCells = 65536;

// Returns double so that the constructor can divide by 100 without losing the fraction: a setting
// of 150 becomes 1.5, where int division would give 1.
double Tuning(const wchar_t* key, int defaultValue) { return DeveloperTuningInt(L"LCE", key, defaultValue); }

double Largest(const double* curve) { return *std::max_element(curve, curve + kLevels); }

void Fill(double* curve, double value) { std::fill(curve, curve + kLevels, value); }

}  // namespace

CLCELightCurve::CLCELightCurve()
    : m_maxBrightening(Tuning(L"MaxBrighteningFac", 6)), m_maxDarkening(Tuning(L"MaxDarkeningFac", 3)),
      m_modifySigma(Tuning(L"ModifyCurveSigma", 40)),
      m_maxAutoBrightnessAdd(Tuning(L"100MaxAutoBrightnessAddAmp", 150) / 100),
      m_maxAutoDarknessAdd(Tuning(L"100MaxAutoDarknessAddAmp", 120) / 100),
      m_ftgBrightenSigma(Tuning(L"FTGBrightenSigma", 60)), m_ftgDarkenSigma(Tuning(L"FTGDarkenSigma", 60)),
      m_ftgBrightenDelta(Tuning(L"FTGBrightenOffsetDelta", 60)),
      m_ftgDarkenDelta(Tuning(L"FTGDarkenOffsetDelta", 70)), m_mogBrightenSigma(Tuning(L"MOGBrightenSigma", 60)),
      m_mogDarkenSigma(Tuning(L"MOGDarkenSigma", 70)), m_mogCount(int(Tuning(L"MOGNumCurves", 15))),
      m_autoBrightenPercentile(Tuning(L"AutoBrightenPercentile", 50)),
      m_autoDarkenPercentile(Tuning(L"AutoDarkenPercentile", 50)),
      m_brightenLevelPercent(Tuning(L"BrightenLevelPercent", 70)),
      m_darkenLevelPercent(Tuning(L"DarkenLevelPercent", 70)) {
    Fill(m_a, 1), Fill(m_b, 1), Fill(m_savedA, 1), Fill(m_savedB, 1);
}

void CLCELightCurve::GetBrighteningCurve(double* out) const { std::copy(m_a, m_a + kLevels, out); }
void CLCELightCurve::GetDarkeningCurve(double* out) const { std::copy(m_b, m_b + kLevels, out); }

// A null curve is refused with 0 and leaves m_a as it was. Otherwise 256 doubles are read, and
// OnCurveChanged runs after the copy so that it finds the new values.
int CLCELightCurve::SetBrighteningCurve(const double* curve) {
    if (!curve)
        return 0;
    std::copy(curve, curve + kLevels, m_a);
    OnCurveChanged();
    return 1;
}

int CLCELightCurve::SetDarkeningCurve(const double* curve) {
    if (!curve)
        return 0;
    std::copy(curve, curve + kLevels, m_b);
    OnCurveChanged();
    return 1;
}

int CLCELightCurve::ResetBrightening() {
    Fill(m_a, 1);
    OnCurveChanged();
    return 1;
}

int CLCELightCurve::ResetDarkening() {
    Fill(m_b, 1);
    OnCurveChanged();
    return 1;
}

// Both arrays are needed: if either is null nothing is copied, so the stored pair does not mix old
// and new data.
int CLCELightCurve::SetDisplayHistograms(const int32_t* input, const int32_t* output) {
    if (!input || !output)
        return 0;
    std::copy(input, input + kLevels, m_inputDisplay);
    std::copy(output, output + kLevels, m_outputDisplay);
    OnCurveChanged();
    return 1;
}

void CLCELightCurve::SaveCurves() {
    std::copy(m_a, m_a + kLevels, m_savedA);
    std::copy(m_b, m_b + kLevels, m_savedB);
    m_saved = 1;
}

// Each curve can be brought back by itself. Nothing happens while m_saved is 0, and OnCurveChanged
// is not called here, unlike in the setters.
void CLCELightCurve::RestoreSaved(bool brighten, bool darken) {
    if (!m_saved)
        return;
    if (brighten)
        std::copy(m_savedA, m_savedA + kLevels, m_a);
    if (darken)
        std::copy(m_savedB, m_savedB + kLevels, m_b);
}

// ---- histogram analysis ----

int CLCELightCurve::SetHistograms(const uint32_t* white, const uint32_t* black) {
    // A null pointer or a table not yet stored counts as changed. A null argument therefore resets
    // that side's band count, while the table stored earlier is kept.
    auto changed = [](const uint32_t* given, const std::vector<uint32_t>& copy) {
        return !given || copy.empty() || !std::equal(copy.begin(), copy.end(), given);
    };
    const bool whiteChanged = changed(white, m_white), blackChanged = changed(black, m_black);
    if (whiteChanged)
        m_brighteningBandCount = 0;
    if (blackChanged)
        m_darkeningBandCount = 0;
    if (!whiteChanged && !blackChanged)
        return 1;
    m_statisticsValid = 0;
    if (white) {
        m_white.assign(white, white + kCells);
        m_whiteCum.assign(kCells, 0);
        // Both blocks set m_total, and the black one runs last. The fractions of both sides divide
        // by it, so the two tables need to count the same number of pixels.
        m_total = 0;
        for (int m = 0; m < kLevels; ++m) {
            uint64_t sum = 0;
            // Sums from the top down, so cell (m, v) holds the pixels of row m with value v or
            // higher: 2 pixels at 255 and 3 at 254 give cells of 2 and 5. Black rows are summed
            // from 0 upwards and hold the pixels at v or lower.
            for (int v = kLevels - 1; v >= 0; --v)
                m_whiteCum[size_t(m) * kLevels + size_t(v)] = sum += white[size_t(m) * kLevels + size_t(v)];
            m_whiteRows[m] = sum;
            m_total += sum;
        }
    }
    if (black) {
        m_black.assign(black, black + kCells);
        m_blackCum.assign(kCells, 0);
        m_total = 0;
        for (int n = 0; n < kLevels; ++n) {
            uint64_t sum = 0;
            for (int v = 0; v < kLevels; ++v)
                m_blackCum[size_t(n) * kLevels + size_t(v)] = sum += black[size_t(n) * kLevels + size_t(v)];
            m_blackRows[n] = sum;
            m_total += sum;
        }
    }
    // Reads the tables and row sums stored above, so it has to follow both blocks.
    ComputePercentileGains();
    OnCurveChanged();
    return 1;
}

void CLCELightCurve::ComputePercentileGains() {
    for (int level = 0; level < kLevels; ++level) {
        if (!m_white.empty() && m_whiteRows[level] > 0) {
            const uint32_t* row = m_white.data() + size_t(level) * kLevels;
            int64_t d = int64_t(m_whiteRows[level]);
            // The count to keep, 99.9 percent rounded. Of 1000 pixels e is 999, so one outlier may
            // be dropped; of 100 it is 100, and only empty bins are passed. With at least one
            // pixel in the row e is at least 1, so both walks stop inside the row.
            const int64_t e = int64_t(0.5 + 0.999 * double(d));
            int j = 255;
            for (; j >= 0 && d - int64_t(row[j]) >= e; --j)
                d -= row[j];
            // j is the highest value that has to be kept, and the gain takes it to 255.5: in the
            // linear form j = 200 gives 1.2775.
            m_percentileBrightening[level] = j > 0 ? GainForLevel(j, 255.5) : 0;
        }
        if (!m_black.empty() && m_blackRows[level] > 0) {
            const uint32_t* row = m_black.data() + size_t(level) * kLevels;
            int64_t d = int64_t(m_blackRows[level]);
            const int64_t e = int64_t(0.5 + 0.999 * double(d));
            int j = 0;
            for (; j < kLevels && d - int64_t(row[j]) >= e; ++j)
                d -= row[j];
            // Here j is the lowest value to keep. The half keeps the divisor above zero even at j
            // = 255, where the gain is 512; j = 127 gives 256 / 128.5, about 1.99.
            m_percentileDarkening[level] = 256 / (256 - (j + 0.5));
        }
    }
}

// The perceptual form keeps base 49 here where the gain table uses 50^(x^3); the two differ on
// purpose as the dialogs were tuned with them.
double CLCELightCurve::GainForLevel(double a, double b) const {
    // At a = 0 the divisor is zero in both forms, so 0 is returned in place of a gain.
    if (a <= 0)
        return 0;
    if (!m_perceptual)
        return b / a;
    const double d = b / 255, c = a / 255;
    return std::cbrt((std::pow(49.0, d * d * d) - 1) / (std::pow(50.0, c * c * c) - 1));
}

// Adds cumulative cells instead of pixel counts, so a pixel weighs more the further it lies past
// the clipping level: with clipping from 129, a pixel at 131 counts three times. A null curve
// means m_a. The strength s scales only the part of a gain above 1, so s = 0.5 turns 1.8 into 1.4.
int64_t CLCELightCurve::BrighteningClipMass(const double* curve, double s) const {
    if (m_whiteCum.empty())
        return 0;
    const double* p = curve ? curve : m_a;
    int64_t mass = 0;
    for (int m = 0; m < kLevels; ++m) {
        const double g = std::max(1.0, s * (p[m] - 1) + 1);
        // First input value counted as clipped. g = 2 gives ceil(128.75) = 129; g = 1 gives 258,
        // which the loop start limits to 256, so nothing is counted.
        double first = std::ceil(257.5 / g);
        if (m_perceptual)
            first = std::trunc(255 * std::cbrt(std::log((std::pow(49.0, 1.029701057662588) - 1) / (g * g * g) + 1) /
                                               std::log(50.0)) +
                               0.5);
        if (first < 0)
            first = 0;
        for (int v = int(std::min(first, 256.0)); v < kLevels; ++v)
            mass += int64_t(m_whiteCum[size_t(m) * kLevels + size_t(v)]);
    }
    return mass;
}

int64_t CLCELightCurve::DarkeningClipMass(const double* curve, double s) const {
    if (m_blackCum.empty())
        return 0;
    const double* p = curve ? curve : m_b;
    int64_t mass = 0;
    for (int n = 0; n < kLevels; ++n) {
        const double g = std::max(1.0, s * (p[n] - 1) + 1);
        // Last input value counted as clipped to black. g = 2 gives 127, so a pixel at 120 counts
        // eight times. An identity curve still counts the pixels at 0.
        const int c = int(255 - 255.5 / g);  // truncated toward zero: g = 1 gives 0
        for (int v = 0; v <= std::min(c, 255); ++v)
            mass += int64_t(m_blackCum[size_t(n) * kLevels + size_t(v)]);
    }
    return mass;
}

// A result of -1 marks missing data, as 0 is a valid fraction. The mass is weighted by depth, so
// the result can exceed 1.
double CLCELightCurve::BrighteningClipFraction() const {
    if (m_whiteCum.empty() || m_total == 0)
        return -1;
    return double(BrighteningClipMass(nullptr, 1)) / double(m_total);
}

double CLCELightCurve::DarkeningClipFraction() const {
    if (m_blackCum.empty() || m_total == 0)
        return -1;
    return double(DarkeningClipMass(nullptr, 1)) / double(m_total);
}

// Searches for the strength at which the clip mass reaches fraction * m_total. With gains of 1 or
// more the mass does not fall as s grows, so each trial rules out one side. The curve must not be
// null: Largest reads it, although the mass methods accept null.
double CLCELightCurve::FindStrength(const double* curve, double fraction, bool darkening) const {
    if (darkening ? m_blackCum.empty() : m_whiteCum.empty())
        return 0;
    // With a target of 0 no mass could be too small, and the search would have no lower bound.
    const int64_t target = std::max<int64_t>(1, int64_t(double(m_total) * fraction + 0.5));
    const double resolution = 1 / (255 * Largest(curve));
    double s = 1, lower = 0, upper = 0;
    bool hasLower = false, hasUpper = false;
    for (int step = 0; step < 20; ++step) {
        const int64_t g = darkening ? DarkeningClipMass(curve, s) : BrighteningClipMass(curve, s);
        if (g == target)
            return s;
        if (g < target) {
            // Until both bounds are known s moves by a factor, afterwards to the middle of the
            // interval: too weak at 1 tries 1.5, and too strong there tries 1.25.
            lower = s, hasLower = true;
            s = hasUpper ? (s + upper) / 2 : 1.5 * s;
        } else {
            upper = s, hasUpper = true;
            s = hasLower ? (s + lower) / 2 : 0.5 * s;
        }
        s = std::max(s, 0.0);
        if (hasLower && hasUpper && upper - lower < resolution)
            break;
    }
    return s;
}

double CLCELightCurve::GetAutomaticBrighteningCompression() const {
    if (m_whiteCum.empty())
        return 0;
    // Doubled because each level takes off a white row and a black row, and a pixel is counted
    // once in each table.
    int64_t t = 2 * int64_t(double(m_total) * m_autoBrightenPercentile / 100 + 0.5);
    int c = 0;
    for (; c < kLevels; ++c) {
        t -= int64_t(m_whiteRows[c] + m_blackRows[c]);
        if (t < 0)
            break;
    }
    // If t never drops below zero, as with a percentile of 100, level 0 is taken and the result is
    // 1.
    if (c == kLevels)
        c = 0;
    DebugTrace(L"CLCELightCurve::GetAutomaticBrighteningCompression : %d", c);
    // The darker the image, the smaller c and the stronger the compression: c = 51 gives 0.8
    // cubed, or 0.512.
    const double x = 1 - c / 255.0;
    return x * x * x;
}

double CLCELightCurve::GetAutomaticDarkeningCompression() const {
    if (m_blackCum.empty())
        return 0;
    int64_t t = 2 * int64_t(double(m_total) * m_autoDarkenPercentile / 100 + 0.5);
    int c = 255;
    for (; c >= 0; --c) {
        t -= int64_t(m_whiteRows[c] + m_blackRows[c]);
        if (t < 0)
            break;
    }
    if (c < 0)
        c = 255;
    DebugTrace(L"CLCELightCurve::GetAutomaticDarkeningCompression : %d", c);
    const double x = c / 255.0;
    // The cap takes hold from c = 102 upwards; c = 51 gives 0.008.
    return std::min(x * x * x, 0.0625);
}

int CLCELightCurve::ComputeLevelStatistics() {
    if (m_white.empty() || m_black.empty() || m_total == 0)
        return 0;
    auto rowStats = [](const uint32_t* row, uint64_t count, double& mean, double& deviation) {
        if (count == 0) {
            // A level without pixels has no mean, and 0 would look like a real one.
            mean = deviation = -1;
            return;
        }
        double sum = 0;
        for (int v = 0; v < kLevels; ++v)
            sum += double(v) * row[v];
        mean = sum / double(count);
        double spread = 0;
        for (int v = 0; v < kLevels; ++v)
            spread += row[v] * (v - mean) * (v - mean);
        deviation = std::sqrt(spread / double(count));
    };
    for (int level = 0; level < kLevels; ++level) {
        rowStats(m_white.data() + size_t(level) * kLevels, m_whiteRows[level], m_levelStats[0][level],
                 m_levelStats[1][level]);
        rowStats(m_black.data() + size_t(level) * kLevels, m_blackRows[level], m_levelStats[2][level],
                 m_levelStats[3][level]);
    }
    const double total = double(m_total);
    auto moments = [&](const uint64_t* rows, double* out) {
        double mean = 0;
        for (int l = 0; l < kLevels; ++l)
            mean += double(l) * double(rows[l]);
        mean /= total;
        double second = 0, third = 0;
        for (int l = 0; l < kLevels; ++l) {
            const double d = l - mean;
            second += double(rows[l]) * d * d;
            third += double(rows[l]) * (d / 255) * (d / 255) * (d / 255);
        }
        // The third value is a central moment brought back to the level scale. It is not divided
        // by the deviation, so it is not the usual dimensionless skewness.
        out[0] = mean, out[1] = std::sqrt(second / total), out[2] = 255 * third / total;
    };
    moments(m_whiteRows, m_overall);
    moments(m_blackRows, m_overall + 3);
    double values = 0, spread = 0;
    for (int l = 0; l < kLevels; ++l) {
        for (int v = 0; v < kLevels; ++v)
            values += double(v) * m_white[size_t(l) * kLevels + size_t(v)];
        // Measures the white rows around the mean of the black rows, m_overall[3], so the second
        // moments call has to come first.
        spread += double(m_whiteRows[l]) * (l - m_overall[3]) * (l - m_overall[3]);
    }
    m_overall[6] = values / total;
    m_overall[7] = std::sqrt(spread / total);
    m_statisticsValid = 1;
    return 1;
}
