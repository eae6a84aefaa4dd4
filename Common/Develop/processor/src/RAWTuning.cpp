// The RAW tuning stage: sensor channels to RGB through the camera matrix after white balance and
// exposure, highlight recovery, fill light, lighting, tone curves, colour profile, saturation,
// hue and vibrance, contrast; histograms and clipping statistics on the way.
#include "DevelopProcessor/DevelopProcessor.h"

#include "TonePixel.h"

#include "Effects/Parallel.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLib/DIBManager.h"


#include <algorithm>
#include <cmath>
#include <cstring>

using namespace develop;

namespace {

constexpr int M = 65535;

uint16_t* Pixel64(const CDIBPtr& image, int x, int y) {
    return reinterpret_cast<uint16_t*>(image->GetScanLine(image->MemoryRowOf(y))) + 4 * x;
}

}  // namespace

void CDevelopProcessor::CopyLightCurves(double* brightening, double* darkening) const {
    m_lightCurve.GetBrighteningCurve(brightening);
    m_lightCurve.GetDarkeningCurve(darkening);
}

bool CDevelopProcessor::UpdateUserToneCurves(const CDevelopParams& p, int count, int compositeOnly) {
    bool same = m_toneCurveLUT.size() == size_t(3 * ToneCurvesLUT::kPlane) &&
                m_toneCurveKey.toneCurvesActive == p.toneCurvesActive;
    for (int c = 0; c < 4 && same; ++c) same = m_toneCurveKey.toneCurves[c] == p.toneCurves[c];
    const int key = 2 * count + compositeOnly;
    if (same && m_toneCurveCount == key) return true;
    m_toneCurveLUT.assign(size_t(3 * ToneCurvesLUT::kPlane), 0);
    auto curve = [](const DevelopCurve& c) { return ToneCurvesLUT::Curve{c.nodeCount, c.nodesX, c.nodesY, c.gamma}; };
    if (!ToneCurvesLUT::Setup(m_toneCurveLUT.data(), curve(p.toneCurves[0]), curve(p.toneCurves[1]),
                              curve(p.toneCurves[2]), curve(p.toneCurves[3]), count, compositeOnly)) {
        m_toneCurveLUT.clear();
        return false;
    }
    m_toneCurveKey = p;
    m_toneCurveCount = key;
    return true;
}

void CDevelopProcessor::FillHistograms(const std::vector<int64_t>& preTone, const std::vector<int64_t>& final,
                                       int fillFirst, int64_t darkCount, int64_t brightCount, int64_t counted) {
    auto set = [](CHistogramSet& target, const std::vector<int64_t>& bins) {
        std::vector<int32_t> narrow(bins.size());
        for (size_t i = 0; i < bins.size(); ++i) narrow[i] = int32_t(std::min<int64_t>(bins[i], INT32_MAX));
        int64_t pixels = 0;
        for (int i = 0; i < 256; ++i) pixels += bins[size_t(768 + i)];
        target.SetData(narrow.data(), narrow.data() + 256, narrow.data() + 512, narrow.data() + 768, 256,
                       int(std::min<int64_t>(pixels, INT32_MAX)));
    };
    if (fillFirst) set(m_histograms, preTone);
    set(m_developedHistograms, final);
    m_histogramLow = counted ? double(darkCount) / double(counted) : 0.0;
    m_histogramHigh = counted ? double(brightCount) / double(counted) : 0.0;
}

CDIBPtr CDevelopProcessor::RAWApplyTuning(const RECT& rect, const CDIBPtr& image, const CDevelopParams& p,
                                          int demosaiced, int produceOutput, int preGeometry, int finalPass,
                                          int rescale, int targetWidth, int targetHeight) {
    DeltaTimer timer(L"CDevelopProcessor::RAWApplyTuning");
    const CDevelopRunState& r = m_runState;
    if (image.IsNull() || image->GetBitCount() != 64 || !image->GetBits()) return {};
    m_currentSource = image;
    const int refWidth = rescale ? targetWidth : image->GetWidth();
    const int refHeight = rescale ? targetHeight : image->GetHeight();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (rect.left < 0 || rect.top < 0 || width <= 0 || height <= 0 || rect.right > refWidth ||
        rect.bottom > refHeight)
        return {};
    const int step = StatisticsStep(refWidth, refHeight);
    CDIBPtr output = GetDIBManager()->CreateDIB(width, height, 64);
    if (output.IsNull()) return {};

    // Settings of the run.
    const bool exposureOn = p.exposureActive != 0;
    const double h = exposureOn ? p.highlightRecovery : 0.0;
    const double f = exposureOn ? p.fillLight * p.fillLight : 0.0;
    int saturation = exposureOn ? p.saturation : 0, vibrance = exposureOn ? p.vibrance : 0;
    if (p.vibranceAsShot && r.hasRawData) vibrance = r.rawData.AsShotVibrance();
    const double s = (saturation + 100) / 100.0;
    const bool collectStats = r.histogramOnly && !produceOutput && finalPass && !rescale;
    // Without output (a histogram-only request) only the counted pixels, every step-th column of
    // every step-th row, are developed; the rest of the returned image stays black.
    const bool sampledOnly = !produceOutput && finalPass;
    const int firstColumn = sampledOnly ? (step - rect.left % step) % step : 0;
    const int columnStep = sampledOnly ? step : 1;

    // Lighting.
    const bool useLighting = IsLightingActive(p) && (finalPass || p.localContrast);
    const CDIBPtr maxImage = m_lce.GetMaxImage(), minImage = m_lce.GetMinImage();
    if (useLighting && (maxImage.IsNull() || minImage.IsNull() || maxImage->GetWidth() < rect.right ||
                        maxImage->GetHeight() < rect.bottom))
        return {};
    if (r.collectLocalHistograms && !m_lceValid) CreateLocalHistograms(image, p);
    if (IsLightingActive(p)) {
        if (!CreateLightingCurves(image, p)) return {};
    } else if (h > 0) {
        m_lightCurve.ResetBrightening();
        m_lightCurve.ResetDarkening();
    }
    double brightening[256], darkening[256];
    CopyLightCurves(brightening, darkening);

    CRAWProcessingState& state = *m_rawState;
    if (!state.CreateLUT(p, r, brightening, darkening, 65536, M)) return {};
    const bool userCurves = IsToneCurveActive(p) != 0;
    if (userCurves && !UpdateUserToneCurves(p, 65536, 0)) return {};
    const double inverseNorm = h > 0 ? M / state.LogBlend(M, h) : 1.0;
    const bool fill = exposureOn && f > 0 && state.fillLightLUT.size() == 65536;
    const bool highlights = h > 0 && state.highlightLUT.size() == 65536;
    const bool runStateCurves = r.toneCurves.enabled && state.toneLUT.size() == size_t(3 * ToneCurvesLUT::kPlane);

    // Vibrance weights.
    if (!m_toneWeightTables->Prepare(50, 50, 85, 85, 256)) return {};
    HslAdjustment hsl;
    hsl.hsl = p.hslActive != 0;
    hsl.vibrance = 2.0 * vibrance / 100;
    hsl.weights = m_toneWeightTables->Get(hsl.vibrance < 0 ? ToneWeightTables::kNegative : ToneWeightTables::kPositive);
    hsl.p = &p;

    const double (*matrix)[4] = r.rawData.CameraToRGB();
    const bool monochrome = r.rawData.ColorCount() < 2;
    const bool bright = useLighting && state.brightActive, dark = useLighting && state.darkActive;
    cmsHTRANSFORM transform = p.profileActive && p.useColorProfile ? state.colorTransform : nullptr;
    const bool preToneStats = collectStats && r.preToneHistogram;
    const int contrast = state.contrast;

    // A pre-geometry pass turns sensor data into linear RGB; a final pass on RGB data does the
    // rest; a pass that is both does everything.
    const bool convert = preGeometry != 0;
    TuneStatistics total;
    const bool finished = ForEachTuneBand(height, p, collectStats ? &total : nullptr, [&](int from, int to,
                                                                                        TuneStatistics* counters) {
        std::vector<uint16_t> row(size_t(4 * width));
        for (int y = from; y < to; ++y) {
            const int ty = y + rect.top;
            const int sy = rescale ? std::min(image->GetHeight() - 1, int(int64_t(y) * image->GetHeight() / height))
                                   : ty;
            const bool sampledRow = ty % step == 0;
            if (sampledOnly && !sampledRow) continue;
            const uint8_t* maxRow = nullptr;
            if (useLighting) {
                const int ly = std::min(maxImage->GetHeight() - 1, ty);
                maxRow = maxImage->GetScanLine(maxImage->MemoryRowOf(ly));
            }
            const uint16_t* inRow = Pixel64(image, 0, sy);
            // Steps 1 and 2, into the row buffer.
            for (int xo = firstColumn; xo < width; xo += columnStep) {
                const int tx = xo + rect.left;
                const int sx = rescale ? std::min(image->GetWidth() - 1, int(int64_t(xo) * image->GetWidth() / width))
                                       : tx;
                const uint16_t* in = inRow + 4 * sx;
                uint16_t* out = &row[size_t(4 * xo)];
                if (!convert) {
                    out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 0;
                    continue;
                }
                int c[4], balanced[4];
                for (int k = 0; k < 4; ++k) {
                    balanced[k] = demosaiced ? in[k] : state.channelLUT[k][in[k]];
                    c[k] = balanced[k];
                    if (highlights) c[k] = state.highlightLUT[size_t(std::min(c[k], M))];
                    if (fill) c[k] = state.fillLightLUT[size_t(std::clamp(c[k], 0, M))];
                }
                int rgb[3];
                if (monochrome) {
                    rgb[0] = rgb[1] = rgb[2] = std::clamp(c[0], 0, M);
                } else if (h > 0 || std::max({c[0], c[1], c[2], c[3]}) > M) {
                    double sum = 0;
                    for (int o = 0; o < 3; ++o)
                        sum += std::max(0.0, matrix[o][0] * c[0] + matrix[o][1] * c[1] + matrix[o][2] * c[2] +
                                                 matrix[o][3] * c[3]);
                    double b[4], v[3];
                    for (int k = 0; k < 4; ++k) b[k] = std::min(double(M), balanced[k] * inverseNorm);
                    for (int o = 0; o < 3; ++o)
                        v[o] = std::max(0.0, matrix[o][0] * b[0] + matrix[o][1] * b[1] + matrix[o][2] * b[2] +
                                                 matrix[o][3] * b[3]);
                    const double total = v[0] + v[1] + v[2];
                    // A black pixel stays black rather than dividing zero by zero.
                    for (int o = 0; o < 3; ++o)
                        rgb[o] = total > 0 ? std::clamp(int(v[o] * sum / total + 0.5), 0, M) : 0;
                } else {
                    for (int o = 0; o < 3; ++o) {
                        const double v = matrix[o][0] * c[0] + matrix[o][1] * c[1] + matrix[o][2] * c[2] +
                                         matrix[o][3] * c[3];
                        rgb[o] = std::clamp(int(v), 0, M);
                    }
                }
                out[0] = uint16_t(rgb[0]), out[1] = uint16_t(rgb[1]), out[2] = uint16_t(rgb[2]), out[3] = 0;
            }
            uint16_t* outRow = reinterpret_cast<uint16_t*>(output->GetScanLine(output->MemoryRowOf(y)));
            if (!finalPass) {
                std::copy(row.begin(), row.end(), outRow);
                continue;
            }
            // Steps 3 to 6.
            for (int xo = firstColumn; xo < width; xo += columnStep) {
                const int tx = xo + rect.left;
                uint16_t* out = &row[size_t(4 * xo)];
                int rgb[3] = {out[0], out[1], out[2]};
                const int n = useLighting ? maxRow[std::min(maxImage->GetWidth() - 1, tx)] : 0;
                if (bright)
                    for (int& v : rgb) v = std::min(M, int((int64_t(v) * state.brightTable[size_t(n)]) >> 12));
                if (preToneStats && sampledRow && tx % step == 0)
                    TuneStatistics::Count(counters->preTone, rgb[0], rgb[1], rgb[2], 8);
                if (runStateCurves)
                    for (int o = 0; o < 3; ++o) rgb[o] = state.toneLUT[size_t(o * ToneCurvesLUT::kPlane + rgb[o])];
                if (dark)
                    for (int& v : rgb)
                        v = std::clamp(state.darkOffsetTable[size_t(n)] +
                                           int((int64_t(state.darkTable[size_t(n)]) * v) >> 12),
                                       0, M);
                out[0] = uint16_t(rgb[0]), out[1] = uint16_t(rgb[1]), out[2] = uint16_t(rgb[2]), out[3] = 0;
            }
            // Step 7: the colour profile, a row at a time.
            if (transform && columnStep == 1) cmsDoTransform(transform, row.data(), row.data(), cmsUInt32Number(width));
            else if (transform)
                for (int xo = firstColumn; xo < width; xo += columnStep)
                    cmsDoTransform(transform, &row[size_t(4 * xo)], &row[size_t(4 * xo)], 1);
            // Steps 8 to 11.
            for (int xo = firstColumn; xo < width; xo += columnStep) {
                const uint16_t* px = &row[size_t(4 * xo)];
                int red = px[0], green = px[1], blue = px[2];
                if (s != 1.0) {
                    const int64_t yv = (int64_t(int((1 - s) * 79)) * red + int64_t(int((1 - s) * 156)) * green +
                                        int64_t(int((1 - s) * 21)) * blue) >> 8;
                    red = std::clamp(int(yv + red * s), 0, M);
                    green = std::clamp(int(yv + green * s), 0, M);
                    blue = std::clamp(int(yv + blue * s), 0, M);
                }
                if (hsl.Active()) AdjustHSL(red, green, blue, M, hsl);
                if (userCurves) {
                    red = m_toneCurveLUT[size_t(red)];
                    green = m_toneCurveLUT[size_t(ToneCurvesLUT::kPlane + green)];
                    blue = m_toneCurveLUT[size_t(2 * ToneCurvesLUT::kPlane + blue)];
                }
                const int darkCount = (red < 255) + (green < 255) + (blue < 255);
                const int brightCount = (red >= M) + (green >= M) + (blue >= M);
                if (contrast != 0) {
                    red = state.contrastLUT[size_t(red)];
                    green = state.contrastLUT[size_t(green)];
                    blue = state.contrastLUT[size_t(blue)];
                }
                if (collectStats && sampledRow && (xo + rect.left) % step == 0) {
                    TuneStatistics::Count(counters->final, red, green, blue, 8);
                    counters->dark += darkCount;
                    counters->bright += brightCount;
                    counters->counted += 3;
                }
                if (m_showClipping) TintClipped(red, green, blue, brightCount, darkCount, M);
                uint16_t* out = outRow + 4 * xo;
                out[0] = uint16_t(red), out[1] = uint16_t(green), out[2] = uint16_t(blue), out[3] = 0;
            }
        }
    });
    if (!finished) return {};
    if (collectStats) {
        FillHistograms(total.preTone, total.final, !(r.preToneHistogram && !preGeometry), total.dark, total.bright,
                       total.counted);
    }
    return output;
}

int CDevelopProcessor::ProbePixel(const uint16_t* sample, uint8_t* bgr) {
    const CDevelopRunState& r = m_runState;
    const int b = std::max(1, r.rawData.MaximumSample());
    const double c = double(M) / b;
    double e[4];
    for (int k = 0; k < 4; ++k) e[k] = std::min(double(M), std::min<int>(sample[k], b) * c * r.asShotMultipliers[k]);
    const double (*matrix)[4] = r.rawData.CameraToRGB();
    const bool curves = r.toneCurves.enabled && m_rawState->toneLUT.size() == size_t(3 * ToneCurvesLUT::kPlane);
    for (int o = 0; o < 3; ++o) {
        int v = std::clamp(int(matrix[o][0] * e[0] + matrix[o][1] * e[1] + matrix[o][2] * e[2] + matrix[o][3] * e[3]),
                           0, M);
        if (curves) v = m_rawState->toneLUT[size_t(o * ToneCurvesLUT::kPlane + v)];
        bgr[2 - o] = uint8_t(std::clamp((v + 128) / 256, 0, 255));
    }
    return 1;
}
