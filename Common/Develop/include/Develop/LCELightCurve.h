// The two curves of local contrast enhancement: the brightening curve A (a gain per local max
// level) and the darkening curve B (a factor per local min level), with an analysis of the
// filter's 2-D level histograms that tells how many pixels a curve would clip, and the builders
// that choose curve strengths from it. Curve mathematics is in doubles.
#pragma once

#include <cstdint>
#include <vector>

class CLCELightCurve {
public:
    using Curve = double[256];

    CLCELightCurve();
    virtual ~CLCELightCurve() = default;
    // Called after every change of A or B; the curve control redraws here.
    virtual void OnCurveChanged() {}

    void SetPerceptual(int flag) { m_perceptual = flag; }
    void GetBrighteningCurve(double* out) const;
    void GetDarkeningCurve(double* out) const;
    int SetBrighteningCurve(const double* curve);
    int SetDarkeningCurve(const double* curve);
    int ResetBrightening();
    int ResetDarkening();
    int SetDisplayHistograms(const int32_t* input, const int32_t* output);
    void SaveCurves();
    void ClearSaved() { m_saved = 0; }
    // The copy SaveCurves took (null when there is none), for the curve display.
    const double* SavedBrighteningCurve() const { return m_saved ? m_savedA : nullptr; }
    const double* SavedDarkeningCurve() const { return m_saved ? m_savedB : nullptr; }

    // Imports the filter's white [max level][value] and black [min level][value] histograms
    // (65,536 counts each; either may be null). Unchanged data does nothing.
    int SetHistograms(const uint32_t* white, const uint32_t* black);
    void ComputePercentileGains();
    double GainForLevel(double level, double target) const;
    // Clip masses are 64-bit: they weight each clipped pixel by the levels it lies past the limit.
    int64_t BrighteningClipMass(const double* curve, double strength) const;
    int64_t DarkeningClipMass(const double* curve, double strength) const;
    double BrighteningClipFraction() const;
    double DarkeningClipFraction() const;
    double FindStrength(const double* curve, double fraction, bool darkening) const;
    double GetAutomaticBrighteningCompression() const;
    double GetAutomaticDarkeningCompression() const;
    int ComputeLevelStatistics();
    static double LevelWeight(double v) { return (1 - v / 255) * (1 - v / 255); }
    static double InverseLevelWeight(double v) { return (v / 255) * (v / 255); }

    // Curve shapes.
    static void Gaussian(double centre, double base, double amplitude, double sigma, double* out);
    static void FlatTopGaussian(double centre, double base, double amplitude, double sigma, bool flatBelow,
                                bool flatAbove, double* out);
    static void ScaleCurve(const double* curve, double strength, double limit, double* out);
    static double BandCentre(int i, int n) { return n == 1 ? 127.5 : i * 255.0 / (n - 1); }

    // Builders into a caller's array; 0 without the histogram they need.
    int BuildPowerBrightening(double a, double x, double c, double* out) const;
    int BuildPowerDarkening(double a, double x, double c, double* out) const;
    int BuildFTGBrightening(double t, double x, double c, double sigma, int flat, double* out) const;
    int BuildFTGDarkening(double t, double x, double c, double sigma, int flat, double* out) const;
    int BuildMultiFTGBrightening(double r, double sigma, double x, double c, int flat, double* out) const;
    int BuildMultiFTGDarkening(double r, double sigma, double x, double c, int flat, double* out) const;
    int BuildBandBrightening(int n, const double* amplitudes, double x, double* out) const;
    int BuildBandDarkening(int n, const double* amplitudes, double x, double* out) const;

    int SetPowerBrightening(double a, double x, double c);
    int SetPowerDarkening(double a, double x, double c);
    int SetFTGBrightening(double t, double x, double c);
    int SetFTGDarkening(double t, double x, double c);
    int SetMultiFTGBrightening(double r, double x, double c);
    int SetMultiFTGDarkening(double r, double x, double c);
    int SetBandBrightening(int n, const double* amplitudes);
    int SetBandDarkening(int n, const double* amplitudes);
    int SetAutoBandBrightening(double f, double x, double c, int n, double* amplitudes = nullptr);
    int SetAutoBandDarkening(double f, double x, double c, int n, double* amplitudes = nullptr);
    int SetAutoBandBrighteningAtLevel(double v, double x, double c, int n, double* amplitudes = nullptr);
    int SetAutoBandDarkeningAtLevel(double v, double x, double c, int n, double* amplitudes = nullptr);
    void SetZoneCurves(double low, double middle, double high);
    void BuildZoneCurves(double low, double middle, double high) { SetZoneCurves(low, middle, high); }
    // The light equaliser's curves: both reset to 1, then n bands (at most 16) of the given values
    // (0..1) with the peak gains g and gd; the saved copy stays as it is.
    int SetEqualiserPoints(int n, const double* brightening, const double* darkening, double g, double gd);
    // At most 16 bands; 0 refuses more.
    int BuildDevelopBands(int n, double* p, double* q, int mode, double sigma, double g, double gd);
    void AddBumps(int count, const int* maxLevels, const double* brightening, const int* minLevels,
                  const double* darkening, double sigma);
    void EditPoint(int maxLevel, double brightening, int minLevel, double darkening, double sigma);
    void AddAutoBrighteningBump(int level, double x);
    void AddAutoDarkeningBump(int level, double x);
    void ScaleCurves(bool brighten, bool darken, double factor);
    void ScaleBrighteningToFraction(bool up, bool down, double x, double f);
    void ScaleDarkeningToFraction(bool up, bool down, double x, double f);
    double BrighteningInverseStrength(double x) const;
    double DarkeningInverseStrength(double x) const;
    // Strength probes: the smallest t = j / 100 whose curve reaches the level percent of its peak
    // at `level`; 0 when none does, -1 without the histogram.
    double ProbeMultiFTGBrightening(int level, double x, double c) const;
    double ProbePowerBrightening(int level, double x, double c) const;
    double ProbeFTGBrightening(int level, double x, double c) const;
    double ProbeMultiFTGDarkening(int level, double x, double c) const;
    double ProbePowerDarkening(int level, double x, double c) const;
    double ProbeFTGDarkening(int level, double x, double c) const;
    int AutoZoneAmounts(double* low, double* middle, double* high) const;
    int AutoZoneAmountsAtLevels(int dark, int bright, double* low, double* middle, double* high) const;

    // The names the dialog pages and the develop groups use (docs/effects-develop.md): a
    // compression is the band factor f, a precision the clip fraction x, an amplitude the scale c.
    int BuildAutomaticBrighteningCurve(double compression, double precision, double amplitude, int bands,
                                       double* amounts = nullptr) {
        return SetAutoBandBrightening(compression, precision, amplitude, bands, amounts);
    }
    int BuildAutomaticDarkeningCurve(double compression, double precision, double amplitude, int bands,
                                     double* amounts = nullptr) {
        return SetAutoBandDarkening(compression, precision, amplitude, bands, amounts);
    }
    // The suggestion does not depend on the precision.
    double GetAutomaticBrighteningCompression(double) const { return GetAutomaticBrighteningCompression(); }
    double GetAutomaticDarkeningCompression(double) const { return GetAutomaticDarkeningCompression(); }
    // The current curve's peak gain above 1 over the factor's room; -1 without the histogram.
    double GetBrighteningCompression() const;
    double GetDarkeningCompression() const;
    // The scale a builder would have given the current curve: 1 / its strength at the precision.
    double GetBrighteningAmplitude(double precision) const { return BrighteningInverseStrength(precision); }
    double GetDarkeningAmplitude(double precision) const { return DarkeningInverseStrength(precision); }
    void ScaleBrighteningCurve(bool up, bool down, double precision, double amplitude) {
        ScaleBrighteningToFraction(up, down, precision, amplitude);
    }
    void ScaleDarkeningCurve(bool up, bool down, double precision, double amplitude) {
        ScaleDarkeningToFraction(up, down, precision, amplitude);
    }
    // The band factor the automatic curves use at a tone ((1 - t/255)^2, (t/255)^2); -1 without
    // the histogram.
    double CompressionForBrighteningTone(int tone, double precision, double amplitude) const;
    double CompressionForDarkeningTone(int tone, double precision, double amplitude) const;
    void ShapeBrighteningCurveAtTone(int tone, double precision) { AddAutoBrighteningBump(tone, precision); }
    void ShapeDarkeningCurveAtTone(int tone, double precision) { AddAutoDarkeningBump(tone, precision); }
    int ProposeZoneValues(double* shadows, double* midtones, double* highlights) const {
        return AutoZoneAmounts(shadows, midtones, highlights);
    }
    int AdjustZonesToTones(int darkTone, int brightTone, double* shadows, double* midtones, double* highlights) const {
        return AutoZoneAmountsAtLevels(darkTone, brightTone, shadows, midtones, highlights);
    }

    // Tuning values (section "LCE" of the developer tuning file); the lighting groups lower the
    // two limits.
    double MaxBrighteningFac() const { return m_maxBrightening; }
    double MaxDarkeningFac() const { return m_maxDarkening; }
    double ModifyCurveSigma() const { return m_modifySigma; }
    void SetMaxBrighteningFac(double v) { m_maxBrightening = v; }
    void SetMaxDarkeningFac(double v) { m_maxDarkening = v; }

    const double* PercentileBrighteningGains() const { return m_percentileBrightening; }
    const double* PercentileDarkeningGains() const { return m_percentileDarkening; }
    const double* LevelStatistics() const { return m_levelStats[0]; }  // 4 x 256
    const double* OverallStatistics() const { return m_overall; }      // 8
    uint64_t Total() const { return m_total; }

private:
    int AutoBandAmplitudes(bool darkening, double x, int n, double* out);
    template <class Build>
    double Probe(int level, double percent, Build build) const;
    void RestoreSaved(bool brighten, bool darken);

    double m_maxBrightening, m_maxDarkening, m_modifySigma, m_maxAutoBrightnessAdd, m_maxAutoDarknessAdd;
    double m_ftgBrightenSigma, m_ftgDarkenSigma, m_ftgBrightenDelta, m_ftgDarkenDelta;
    double m_mogBrightenSigma, m_mogDarkenSigma;
    int m_mogCount;
    double m_autoBrightenPercentile, m_autoDarkenPercentile, m_brightenLevelPercent, m_darkenLevelPercent;
    Curve m_a, m_b, m_savedA, m_savedB;
    int m_saved = 0;
    Curve m_percentileBrightening = {}, m_percentileDarkening = {};
    uint64_t m_total = 0;
    int m_statisticsValid = 0;
    int m_perceptual = 0;
    Curve m_brighteningBands = {}, m_darkeningBands = {};
    int m_brighteningBandCount = 0, m_darkeningBandCount = 0;
    double m_levelStats[4][256] = {};
    double m_overall[8] = {};
    int32_t m_inputDisplay[256] = {}, m_outputDisplay[256] = {};
    uint64_t m_whiteRows[256] = {}, m_blackRows[256] = {};
    std::vector<uint32_t> m_white, m_black;            // copies, empty when missing
    std::vector<uint64_t> m_whiteCum, m_blackCum;      // [level][v]: at or above v / at or below v
};
