// The tuning stage for developed (RGB or grey) images: white balance, exposure and highlight
// recovery, lighting, levels, contrast and fill light, saturation, hue and vibrance, user tone
// curves; histograms and clipping statistics on the way. RAW data goes to RAWApplyTuning.
#include "DevelopProcessor/DevelopProcessor.h"

#include "TonePixel.h"

#include "Develop/ColorTemperature.h"
#include "Develop/Levels.h"
#include "Effects/Parallel.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLib/DIBManager.h"


#include <algorithm>
#include <cmath>

using namespace develop;

// Divides the temperature and tint colours by their own luminance, multiplies the two ratios per
// channel and inverts the product. The gains thus cancel the colour cast rather than add it.
// Inactive or as-shot white balance leaves gains of 1.
void CDevelopProcessor::ComputeRgbWhiteBalance(const CDevelopParams& p, double* red, double* green, double* blue) {
    *red = *green = *blue = 1.0;
    if (!p.wbActive || p.wbAsShot) return;
    static const ColorTemperatureModel model;
    const uint32_t colour = model.TemperatureToColor(p.wbRelTemperature + 4990);
    // The temperature colour is packed with red in the lowest byte, while the tint array starts
    // with blue.
    const int r1 = colour & 0xFF, g1 = (colour >> 8) & 0xFF, b1 = (colour >> 16) & 0xFF;
    uint8_t tint[3];
    TintToColor(p.wbRelTint, tint);
    const int r2 = tint[2], g2 = tint[1], b2 = tint[0];
    // The weights add up to 1024, hence the shift by 10. The floor of 1 keeps black from dividing
    // by zero.
    const int y1 = std::max(1, (306 * r1 + 601 * g1 + 117 * b1) >> 10);
    const int y2 = std::max(1, (306 * r2 + 601 * g2 + 117 * b2) >> 10);
    const double o = p.wbStrength / 100.0;
    auto gain = [&](int c1, int c2) {
        // Strength blends the ratio towards 1. A ratio product of 1.25 gives a gain of 0.8 at
        // strength 100 and about 0.89 at 50; strength 0 gives 1. A result of 0 or less falls back
        // to a gain of 1.
        const double d = o * ((double(c1) / y1) * (double(c2) / y2) - 1) + 1;
        return d > 0 ? 1 / d : 1.0;
    };
    *red = gain(r1, r2);
    *green = gain(g1, g2);
    *blue = gain(b1, b2);
}

// Precomputes what it can into lookup tables, then runs each pixel through them in parallel bands.
// The output has the size of rect, which must lie inside the image; it is not clipped to fit. Null
// means bad input, a failed preparation or a cancelled run.
CDIBPtr CDevelopProcessor::ApplyTuning(const RECT& rect, const CDIBPtr& image, const CDevelopParams& p,
                                       int demosaiced, int produceOutput) {
    if (image.IsNull() || !image->GetBits()) return {};
    m_currentSource = image;
    const CDevelopRunState& r = m_runState;
    // RAW data gets both parts of the RAW tuning in one call.
    if (r.hasRawData) return RAWApplyTuning(rect, image, p, demosaiced, produceOutput, 1, 1);
    DeltaTimer timer(L"CDevelopProcessor::ApplyTuning");
    const int bits = image->GetBitCount();
    if (bits != 8 && bits != 16 && bits != 24 && bits != 64) return {};
    const bool grey = bits <= 16;
    const int max = bits == 64 || bits == 16 ? 65535 : 255;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (rect.left < 0 || rect.top < 0 || width <= 0 || height <= 0 || rect.right > image->GetWidth() ||
        rect.bottom > image->GetHeight())
        return {};
    CDIBPtr output = GetDIBManager()->CreateDIB(width, height, bits, image->GetNumColors(), image->GetPalette(),
                                                nullptr, bits == 16);
    if (output.IsNull()) return {};
    // Based on the whole image, not on rect, so the sampling grid stays put when the region moves.
    // A 4000 x 3000 image gives the square root of 120, cut to 10.
    const int step = StatisticsStep(image->GetWidth(), image->GetHeight());
    // Without output (a histogram-only request) only the counted pixels, every step-th column of
    // every step-th row, are tuned; the rest of the returned image stays black.
    const int firstColumn = produceOutput ? 0 : (step - rect.left % step) % step;
    // The first column is moved onto the sampling grid: with rect.left 13 and step 10 it is 7,
    // which is source column 20.
    const int columnStep = produceOutput ? 1 : step;

    // With the exposure block off, the values below become neutral and the tables leave out those
    // steps.
    const bool on = p.exposureActive != 0;
    const double x = on ? std::exp2(p.exposure) : 1.0, h = on ? p.highlightRecovery : 0.0;
    const double f = on ? p.fillLight * p.fillLight : 0.0;
    // Negative contrast acts at half strength: 50 gives 0.5, but -50 gives -0.25.
    const double c = !on ? 0.0 : p.contrast > 0 ? p.contrast / 100.0 : p.contrast / 200.0;
    const double b = on ? p.blackLevel / 255.0 : 0.0, w = on ? p.whiteLevel / 255.0 : 1.0;
    // Highlight recovery raises the saturation as well: a recovery of 0.5 adds 10.
    const int saturationAmount = on ? p.saturation + int(std::lround(20 * h)) : 0;
    const double s = (saturationAmount + 100) / 100.0;

    // First tables: white balance, highlight recovery and exposure, per channel.
    double gains[3];
    ComputeRgbWhiteBalance(p, &gains[0], &gains[1], &gains[2]);
    const RGBQUAD* palette = bits == 8 ? image->GetPalette() : nullptr;
    std::vector<int> first[3], second(size_t(max + 1));
    for (int ch = 0; ch < 3; ++ch) {
        first[ch].resize(size_t(max + 1));
        for (int i = 0; i <= max; ++i) {
            // Palette images are treated as grey and read the green entry of the palette; indices
            // past its end stand for themselves.
            const int v = palette && i < image->GetNumColors() ? palette[i].rgbGreen : i;
            double d = double(v) / max;
            // Black and white stay fixed while the tones between are lowered. At full recovery 0.5
            // becomes about 0.39.
            if (h > 0) d = d + (std::log(1 - 0.99 * d) / std::log(0.01) - d) * 0.3 * h;
            if (x != 1.0) d = ExposureCurve500(d, x);
            // Results may exceed max, as gains and exposure can push them up. They are clamped
            // before they index the next table.
            first[ch][size_t(i)] = int(max * (d * gains[ch]) + 0.5);
        }
    }
    // Second table: levels, contrast and fill light.
    for (int i = 0; i <= max; ++i) {
        double d = double(i) / max;
        // Equal black and white levels would divide by zero, so the step is skipped then.
        if (b != w) d = (d - b) / (w - b);
        if (c != 0) {
            // The sine forms an S curve through 0, the middle and max. Positive contrast moves the
            // value towards it, negative contrast away from it.
            const double t = (std::sin((i - max / 2.0) * 3.141592653589793 / max) + 1) / 2;
            d = d + c * (t - d);
        }
        if (f > 0) {
            const double k = 20 * f + 1;
            // Lifts the dark and middle tones with both ends fixed: with f at 1, k is 21 and 0.5
            // becomes about 0.79.
            d = std::log(d * (k - 1) + 1) / std::log(k);
        }
        // The levels step can leave negative values, whose logarithm is not finite; those entries
        // become 0.
        second[size_t(i)] = std::isfinite(d) ? int(max * d + 0.5) : 0;
    }

    // Lighting.
    const bool lighting = IsLightingActive(p) != 0;
    const CDIBPtr maxImage = m_lce.GetMaxImage(), minImage = m_lce.GetMinImage();
    std::vector<float> gainTable;
    double darkening[256] = {};
    if (lighting) {
        // The maps are read at source coordinates, so they must reach the right and bottom edges
        // of rect. The lighting analysis has to run on a large enough image before this call.
        if (maxImage.IsNull() || minImage.IsNull() || maxImage->GetWidth() < rect.right ||
            maxImage->GetHeight() < rect.bottom || minImage->GetWidth() < rect.right ||
            minImage->GetHeight() < rect.bottom)
            return {};
        // This is where the refresh run of tune mode takes effect, provided the run state asks for
        // local histograms.
        if (r.collectLocalHistograms && !m_lceValid) CreateLocalHistograms(image, p);
        if (!CreateLightingCurves(image, p)) return {};
        double brightening[256];
        CopyLightCurves(brightening, darkening);
        // The table is indexed by the max map value times 256 plus the pixel's upper 8 bits. For
        // 8-bit images it holds finished values, for 16-bit ones factors to multiply the pixel by.
        gainTable = CLocalContrastEnhancement::BuildGainTable(brightening, max > 255);
        if (gainTable.size() < 256 * 256) return {};
    }
    const bool userCurves = IsToneCurveActive(p) != 0;
    if (userCurves && !UpdateUserToneCurves(p, max + 1, grey)) return {};
    if (!m_toneWeightTables->Prepare(50, 50, 85, 85, 256)) return {};
    HslAdjustment hsl;
    hsl.hsl = p.hslActive != 0;
    hsl.vibrance = on ? 2.0 * p.vibrance / 100 : 0.0;
    // The sign of vibrance picks the table, matching the two formulas in AdjustHSL.
    hsl.weights = m_toneWeightTables->Get(hsl.vibrance < 0 ? ToneWeightTables::kNegative : ToneWeightTables::kPositive);
    hsl.p = &p;
    const int shift = max > 255 ? 8 : 0;

    TuneStatistics total;
    // Bands write separate output rows and count into their own statistics, so they need no locks;
    // the lookup tables are only read here.
    const bool finished = ForEachTuneBand(height, p, &total, [&](int from, int to, TuneStatistics* statistics) {
        TuneStatistics& counters = *statistics;
        for (int y = from; y < to; ++y) {
            const int sy = y + rect.top;
            const uint8_t* in = image->GetScanLine(image->MemoryRowOf(sy));
            uint8_t* out = output->GetScanLine(output->MemoryRowOf(y));
            const uint8_t* maxRow = lighting ? maxImage->GetScanLine(maxImage->MemoryRowOf(sy)) : nullptr;
            const uint8_t* minRow = lighting ? minImage->GetScanLine(minImage->MemoryRowOf(sy)) : nullptr;
            const bool sampledRow = sy % step == 0;
            const bool rowNeeded = produceOutput || sampledRow;
            // Starting at width skips a row that a histogram-only run does not sample.
            for (int xo = rowNeeded ? firstColumn : width; xo < width; xo += columnStep) {
                const int sx = xo + rect.left;
                int v[3];
                if (bits == 64) {
                    const auto* px = reinterpret_cast<const uint16_t*>(in) + 4 * sx;
                    for (int ch = 0; ch < 3; ++ch) v[ch] = first[ch][px[ch]];
                } else if (bits == 24) {
                    const uint8_t* px = in + 3 * sx;
                    v[0] = first[0][px[2]], v[1] = first[1][px[1]], v[2] = first[2][px[0]];
                } else {
                    const int g = bits == 16 ? reinterpret_cast<const uint16_t*>(in)[sx] : in[sx];
                    v[0] = v[1] = v[2] = first[1][size_t(g)];
                }
                if (lighting) {
                    const int n = maxRow[sx], m = minRow[sx];
                    const double dm = darkening[m];
                    for (int& value : v) {
                        const int index = std::clamp(value, 0, max);
                        const double gain = gainTable[size_t(n * 256 + (index >> shift))];
                        // A darkening factor below 1 mixes the result towards max. In 8 bits, a
                        // factor of 0.75 and a table value of 100 give 63.75 + 0.5 + 75, so 139.
                        value = max > 255 ? int((1 - dm) * max + 0.5 + dm * index * gain)
                                          : int((1 - dm) * max + 0.5 + dm * gain);
                    }
                }
                int darkCount = 0, brightCount = 0;
                for (int& value : v) {
                    // Must precede the second table, which has entries for 0 to max only.
                    if (value < 1) value = 0, ++darkCount;
                    else if (value >= max) value = max, ++brightCount;
                    value = second[size_t(value)];
                }
                if (saturationAmount != 0) {
                    // The weights sum to 256, and the pixel moves away from or towards its
                    // luminance. Grey is kept: at s of 1.5, a grey of 100 gives yv of -50, and -50
                    // + 150.5 is 100 again.
                    const int64_t yv = (int64_t(int((1 - s) * 79)) * v[0] + int64_t(int((1 - s) * 156)) * v[1] +
                                        int64_t(int((1 - s) * 21)) * v[2] + 127) >> 8;
                    for (int& value : v) value = int(yv + value * s + 0.5);
                }
                if (hsl.Active()) AdjustHSL(v[0], v[1], v[2], max, hsl);
                // Saturation can overshoot the range, and the histogram bins and user curves are
                // indexed by these values.
                for (int& value : v) value = std::clamp(value, 0, max);
                const bool sampled = sampledRow && sx % step == 0;
                if (sampled) TuneStatistics::Count(counters.preTone, v[0], v[1], v[2], shift);
                if (userCurves)
                    for (int ch = 0; ch < 3; ++ch) v[ch] = m_toneCurveLUT[size_t(ch * ToneCurvesLUT::kPlane + v[ch])];
                // Counted afresh so that the clipping figures describe the values after the user
                // curves.
                darkCount = brightCount = 0;
                for (int value : v) darkCount += value == 0, brightCount += value == max;
                if (sampled) {
                    TuneStatistics::Count(counters.final, v[0], v[1], v[2], shift);
                    counters.dark += darkCount;
                    counters.bright += brightCount;
                    // One per channel, as the dark and bright counts are also per channel.
                    counters.counted += 3;
                }
                // Applied after the statistics, so the warning colours do not enter the
                // histograms.
                if (m_showClipping) TintClipped(v[0], v[1], v[2], brightCount, darkCount, max);
                if (bits == 64) {
                    auto* px = reinterpret_cast<uint16_t*>(out) + 4 * xo;
                    px[0] = uint16_t(v[0]), px[1] = uint16_t(v[1]), px[2] = uint16_t(v[2]), px[3] = 0;
                } else if (bits == 24) {
                    uint8_t* px = out + 3 * xo;
                    px[0] = uint8_t(v[2]), px[1] = uint8_t(v[1]), px[2] = uint8_t(v[0]);
                } else if (bits == 16) {
                    reinterpret_cast<uint16_t*>(out)[xo] = uint16_t(v[1]);
                } else {
                    out[xo] = uint8_t(v[1]);
                }
            }
        }
    });
    // A cancelled run leaves the histograms as they were, because partial counts are not passed
    // on.
    if (!finished) return {};
    FillHistograms(total.preTone, total.final, 1, total.dark, total.bright, total.counted);
    return output;
}
