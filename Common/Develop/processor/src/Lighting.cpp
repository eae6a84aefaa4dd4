// Local-contrast preprocessing, the local 2-D histograms and the lighting curves.
#include "DevelopProcessor/DevelopProcessor.h"

#include "Develop/Levels.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <cmath>
#include <mutex>

// Prepares the local minimum and maximum images that CreateLocalHistograms reads. Returns 1 on
// success and 0 when a step fails.
int CDevelopProcessor::PerformLCEPreprocessing(const CDIBPtr& image, const CDevelopParams& p, int applyGeometry) {
    DeltaTimer timer(L"CDevelopProcessor::PerformLCEPreprocessing");
    if (image.IsNull()) return 0;
    // Images of the same size are used again without a look at the content, so whoever changes the
    // picture has to release them first, as InvalidateCaches and SetRunState do.
    const CDIBPtr prepared = m_lce.GetMaxImage();
    if (!prepared.IsNull() && prepared->GetWidth() == image->GetWidth() && prepared->GetHeight() == image->GetHeight())
        return 1;
    CDIBPtr work = image;
    if (m_runState.hasRawData) {
        // RAW data is tuned with default settings, so the local images don't depend on the current
        // tone sliders.
        const CDevelopParams neutral;
        work = ApplyTuning(work->GetRect(), work, neutral, 0, 1);
        if (work.IsNull()) return 0;
    }
    if (applyGeometry && NeedsGeometry(p, m_runState)) {
        // The reduction to 8 bits changes the picture in place, so a picture still shared with the
        // caller is copied first.
        if (work.IsSameBlock(image)) work = GetDIBManager()->CopyDIB(work);
        if (work.IsNull() || !ReduceTo8BitsPerChannel(work)) return 0;
        work = ApplyGeometry(work, p);
        if (work.IsNull()) return 0;
    }
    // The radii follow the shorter side. For 600 pixels the maximum radius is 300, and the minimum
    // radius is 60, or 300 with localContrast.
    const int side = std::min(work->GetWidth(), work->GetHeight());
    const int maxRadius = side / 2;
    const int minRadius = p.localContrast ? side / 2 : side / 10;
    const int method = p.localContrast ? 0 : 1;
    m_lce.SetKeepState(1);
    m_lce.SetCreateHistograms(0);
    m_lce.SetCountOutputHistogram(0);
    return m_lce.PrepareMinMax(work, maxRadius, minRadius, method, 2, 0, p.progressFunc, p.progressData);
}

int CDevelopProcessor::CreateLightingCurves(const CDIBPtr& image, const CDevelopParams& p) {
    DeltaTimer timer(L"CDevelopProcessor::CreateLightingCurves");
    // Stored curves win over the lighting mode and need neither histograms nor local images.
    if (p.storedCurves) {
        m_lightCurve.SetBrighteningCurve(p.brighteningCurve);
        m_lightCurve.SetDarkeningCurve(p.darkeningCurve);
        return 1;
    }
    switch (p.lightingMode) {
        case 0:
            m_lightCurve.SetZoneCurves(p.shadows, p.midtones, p.highlights);
            return 1;
        case 1: {
            // A count outside 1 .. 16 would divide by zero or read past the point arrays.
            const int n = std::clamp(p.numEQPoints, 1, 16);
            m_lightCurve.SetEqualiserPoints(n, p.brighteningEQPoints, p.darkeningEQPoints, 3.5, 1.5);
            return 1;
        }
        case 2:
            // The histograms must be handed to the light curve before its parameters are set. This
            // mode fails unless PerformLCEPreprocessing has left local images of the picture's
            // size.
            if (!CreateLocalHistograms(image, p)) return 0;
            m_lightCurve.SetMultiFTGBrightening(p.brighteningComp, 0.001, p.brighteningAmp);
            m_lightCurve.SetMultiFTGDarkening(p.darkeningComp, 0.01, p.darkeningAmp);
            return 1;
        default:
            return 0;
    }
}

// Counts how pixel levels are spread for each local minimum and maximum, after exposure and white
// balance, or after the RAW colour and tone tables.
int CDevelopProcessor::CreateLocalHistograms(const CDIBPtr& image, const CDevelopParams& p) {
    DeltaTimer timer(L"CDevelopProcessor::CreateLocalHistograms");
    // A finished count is returned whatever image and settings are passed in. It stands until
    // m_lceValid is cleared, as InvalidateCaches and Reset do.
    if (m_lceValid) return 1;
    const CDIBPtr minImage = m_lce.GetMinImage(), maxImage = m_lce.GetMaxImage();
    if (image.IsNull() || minImage.IsNull() || maxImage.IsNull() || minImage->GetWidth() != image->GetWidth() ||
        minImage->GetHeight() != image->GetHeight() || maxImage->GetWidth() != image->GetWidth() ||
        maxImage->GetHeight() != image->GetHeight())
        return 0;
    const int bits = image->GetBitCount();
    const bool raw = m_runState.hasRawData != 0;
    // The RAW path reads four 16-bit values per pixel, so no other depth can be used.
    if (raw && bits != 64) return 0;
    const int max = bits == 64 || bits == 16 ? 65535 : 255;
    // 16-bit results are brought down to the 256 histogram columns: 65535 >> 8 is 255.
    const int shift = max == 65535 ? 8 : 0;
    std::vector<int> tables[3];
    for (auto& t : tables) t.assign(size_t(max + 1), 0);
    const double exposure = p.exposureActive ? std::exp2(p.exposure) : 1.0;
    if (raw) {
        m_rawState->CreateColorLUT(p, m_runState, 65535);
        if (!m_rawState->UpdateToneLUT(p, m_runState, 65536, 65535)) return 0;
    } else {
        double gains[3];
        ComputeRgbWhiteBalance(p, &gains[0], &gains[1], &gains[2]);
        const RGBQUAD* palette = image->GetPalette();
        // Exposure and gain are worked out once per possible value, not once per pixel. With
        // exposure off and a gain of 1.2, an 8-bit 100 becomes 120, and 230 is held at 255. With a
        // palette, the green entry stands for the grey level.
        for (int v = 0; v <= max; ++v) {
            const int value = bits <= 8 && palette && v < image->GetNumColors() ? palette[v].rgbGreen : v;
            double d = double(value) / max;
            if (exposure != 1.0) d = ExposureCurve500(d, exposure);
            for (int c = 0; c < 3; ++c)
                tables[c][size_t(v)] = std::clamp(int(max * d * gains[c] + 0.5), 0, max);
        }
    }
    const int width = image->GetWidth(), height = image->GetHeight();
    const double (*matrix)[4] = m_runState.rawData.CameraToRGB();
    const CRAWProcessingState& state = *m_rawState;
    // The tone table is used only if it holds all three planes; otherwise the matrix result is
    // counted directly.
    const bool toneTable = state.toneLUT.size() == size_t(3 * ToneCurvesLUT::kPlane);
    // One band per thread on the image library's row threads (visible to ThreadSanitizer, none
    // left spinning), each counting into its own pair of histograms, added up under a lock.
    std::fill(m_blackHistogram.begin(), m_blackHistogram.end(), 0);
    std::fill(m_whiteHistogram.begin(), m_whiteHistogram.end(), 0);
    // There is never more than one band per row. Ten rows in four bands split as 0-2, 2-5, 5-7 and
    // 7-10, each end excluded, so no row is missed or counted twice.
    const int bands = std::max(1, std::min(height, ThreadBudget()));
    std::mutex merge;
    ForEachRow(bands, bands > 1, [&](int band, bool) {
        const int from = int(int64_t(height) * band / bands), to = int(int64_t(height) * (band + 1) / bands);
        std::vector<int32_t> black(256 * 256, 0), white(256 * 256, 0);
        for (int y = from; y < to; ++y) {
            // Each image is asked for its own memory row, so the three stay aligned even if they
            // are stored in different row orders.
            const uint8_t* row = image->GetScanLine(image->MemoryRowOf(y));
            const uint8_t* minRow = minImage->GetScanLine(minImage->MemoryRowOf(y));
            const uint8_t* maxRow = maxImage->GetScanLine(maxImage->MemoryRowOf(y));
            for (int x = 0; x < width; ++x) {
                int rgb[3];
                if (raw) {
                    const auto* in = reinterpret_cast<const uint16_t*>(row) + 4 * x;
                    int c[4];
                    for (int k = 0; k < 4; ++k) c[k] = state.channelLUT[k][in[k]];
                    // Four camera channels become three colours through the matrix. The clamp
                    // keeps the value a valid index into the tone table.
                    for (int o = 0; o < 3; ++o) {
                        int v = std::clamp(int(matrix[o][0] * c[0] + matrix[o][1] * c[1] + matrix[o][2] * c[2] +
                                               matrix[o][3] * c[3]),
                                           0, 65535);
                        if (toneTable) v = state.toneLUT[size_t(o * ToneCurvesLUT::kPlane + v)];
                        rgb[o] = v;
                    }
                } else if (bits == 64) {
                    const auto* in = reinterpret_cast<const uint16_t*>(row) + 4 * x;
                    for (int o = 0; o < 3; ++o) rgb[o] = tables[o][in[o]];
                } else if (bits == 24) {
                    const uint8_t* in = row + 3 * x;
                    // 24-bit pixels are stored blue first, so the bytes are read in reverse to get
                    // red, green, blue.
                    rgb[0] = tables[0][in[2]], rgb[1] = tables[1][in[1]], rgb[2] = tables[2][in[0]];
                } else if (bits == 16) {
                    rgb[0] = rgb[1] = rgb[2] = tables[0][reinterpret_cast<const uint16_t*>(row)[x]];
                } else {
                    rgb[0] = rgb[1] = rgb[2] = tables[0][row[x]];
                }
                const int e = minRow[x], f = maxRow[x];
                const int largest = std::max({rgb[0], rgb[1], rgb[2]}) >> shift;
                // The black table counts only the largest channel, with weight 3, so a pixel adds
                // as much to it as its three channels add to the white one. For (200, 100, 50)
                // with local minimum 20 and maximum 220, black row 20 gets 3 at column 200, and
                // white row 220 gets 1 each at 200, 100 and 50.
                black[size_t(e * 256 + std::min(largest, 255))] += 3;
                for (int o = 0; o < 3; ++o) ++white[size_t(f * 256 + std::min(rgb[o] >> shift, 255))];
            }
        }
        const std::lock_guard<std::mutex> lock(merge);
        for (size_t i = 0; i < 256 * 256; ++i) {
            m_blackHistogram[i] += black[i];
            m_whiteHistogram[i] += white[i];
        }
        return true;
    });
    m_lightCurve.SetHistograms(reinterpret_cast<const uint32_t*>(m_whiteHistogram.data()),
                               reinterpret_cast<const uint32_t*>(m_blackHistogram.data()));
    m_lceParams = p;
    // Set only after a full count, so a call that failed earlier is tried again next time.
    m_lceValid = 1;
    return 1;
}
