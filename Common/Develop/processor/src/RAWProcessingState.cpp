// The lookup tables of the RAW stages and the colour transform.
#include "DevelopProcessor/DevelopProcessor.h"

#include "SettingsGroups.h"

#include "Develop/ColorTemperature.h"
#include "Foundation/CurveInterpolation.h"
#include "Effects/Parallel.h"
#include "Foundation/DeltaTimer.h"
#include "ImageDocument/Image.h"
#include "ImageLib/RowThreads.h"
#include "ImageOps/DevelopRun.h"
#include "Win/TextCodec.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <new>

using namespace develop;

namespace {

int Round(double v) { return int(v + 0.5); }

double IteratedLog(double x) {
    for (int k = 0; k < 10; ++k) x = std::log(x + 1);
    return x;
}

// Sizes a table on first use; false when there is no memory for it.
template <class T>
bool Ensure(std::vector<T>& table, size_t size) {
    if (table.size() == size) return true;
    try {
        table.assign(size, T{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Calls fill(i) for the entries 0 .. count - 1 of a table in chunks on the image library's row
// threads, which leave no thread spinning to compete with the row loop that follows.
template <class Fill>
void ForEachEntry(int count, Fill&& fill) {
    constexpr int kChunk = 4096;
    ForEachRow((count + kChunk - 1) / kChunk, count > kChunk, [&](int k, bool) {
        for (int i = k * kChunk, end = std::min(count, i + kChunk); i < end; ++i) fill(i);
        return true;
    });
}

ToneCurvesLUT::Curve CurveOf(const DevelopCurve& c) { return {c.nodeCount, c.nodesX, c.nodesY, c.gamma}; }
ToneCurvesLUT::Curve CurveOf(const DevelopToneCurve& c) { return {c.count, c.x, c.y, 1.0}; }

}  // namespace

bool ToneCurvesLUT::CurveTable(const Curve& curve, int count, std::vector<int>& out) {
    if (curve.count > CurveInterpolator::kMaxPoints || count < 1) return false;
    out.resize(size_t(count));
    // A curve without node arrays stands for the straight line (the composite-only tables' colour
    // curves).
    const bool identity = !curve.x || !curve.y ||
                          (curve.count == 2 && curve.x[0] == 0 && curve.y[0] == 0 && curve.x[1] == 1 && curve.y[1] == 1);
    if (identity || curve.count < 2) {
        for (int i = 0; i < count; ++i) out[size_t(i)] = i;
        return true;
    }
    int points[CurveInterpolator::kMaxPoints][2];
    for (int k = 0; k < curve.count; ++k) {
        points[k][0] = Round(1000 * curve.x[k]);
        points[k][1] = Round(1000 * (1 - curve.y[k]));
    }
    CurveInterpolator spline;
    spline.SetPoints(points, curve.count);
    spline.SetMode(CurveInterpolator::kSpline);
    spline.Prepare();
    spline.Sample(out.data(), 1000, 0, 1000, 0, count);
    return true;
}

bool ToneCurvesLUT::Setup(int* table, const Curve& m, const Curve& red, const Curve& green, const Curve& blue,
                          int count, int identity) {
    DeltaTimer timer(L"CDevelopProcessor::ToneCurvesLUT::Setup");
    if (!table || count < 1 || count > kPlane) return false;
    const int max = count - 1;
    const Curve* channels[3] = {&red, &green, &blue};
    std::vector<int> composite, tables[3];
    if (!CurveTable(m, count, composite)) return false;
    double exponent[3];
    for (int c = 0; c < 3; ++c) {
        const double gamma = identity ? 1.0 : channels[c]->gamma;
        exponent[c] = 1.0 / (m.gamma * gamma);
        const Curve identityCurve{2, nullptr, nullptr, 1.0};
        if (!CurveTable(identity ? identityCurve : *channels[c], count, tables[c])) return false;
    }
    ForEachEntry(count, [&](int i) {
        for (int c = 0; c < 3; ++c) {
            const int v = std::clamp(tables[c][size_t(i)], 0, max);
            const double y = max > 0 ? std::pow(std::clamp(composite[size_t(v)], 0, max) / double(max), exponent[c]) : 0;
            table[c * kPlane + i] = std::clamp(Round(max * y), 0, max);
        }
    });
    return true;
}

CDevelopProcessor::CRAWProcessingState::~CRAWProcessingState() {
    if (colorTransform) cmsDeleteTransform(colorTransform);
}

void CDevelopProcessor::CRAWProcessingState::CreateLogTable() {
    DeltaTimer timer(L"CDevelopProcessor::CRAWProcessingState::CreateLogTable");
    if (logTable.size() == size_t(kLogTableSize) || !Ensure(logTable, size_t(kLogTableSize))) return;
    ::CreateLogTable(logTable.data());
}

double CDevelopProcessor::CRAWProcessingState::LogBlend(double v, double h) const {
    const double c = v / 65535, w = 0.7 * h;
    const double log = !logTable.empty() && v >= 0 && v < kLogTableSize ? logTable[size_t(v)] : IteratedLog(c);
    return (c * (1 - w) + w * log) * 65535;
}

void CDevelopProcessor::CRAWProcessingState::ComputeRawWhiteBalance(double* out, int temperature, int tint,
                                                                     int strength, const RAWDecodeData& raw,
                                                                     const double* asShot) {
    static const ColorTemperatureModel model;
    const uint32_t colour = model.TemperatureToColor(temperature);
    uint8_t tintBgr[3];
    TintToColor(tint, tintBgr);
    const double red = (colour & 0xFF) * (tintBgr[2] / 255.0);
    const double green = ((colour >> 8) & 0xFF) * (tintBgr[1] / 255.0);
    const double blue = ((colour >> 16) & 0xFF) * (tintBgr[0] / 255.0);
    const int channels = raw.ColorCount() > 3 ? 4 : 3;
    double s[4] = {};
    double t = 0;
    for (int k = 0; k < channels; ++k) {
        const double* a = raw.XYZToCamera()[k];
        s[k] = a[0] * red + a[1] * green + a[2] * blue;
        t = std::max(t, s[k]);
    }
    if (channels == 3) s[3] = s[1];
    for (int k = 0; k < 4; ++k) {
        // A channel the matrix does not reach keeps its as-shot multiplier.
        const double target = s[k] > 0 ? t / s[k] : asShot[k];
        out[k] = std::clamp(asShot[k] + strength / 100.0 * (target - asShot[k]), 0.0, 4.0);
    }
}

void CDevelopProcessor::CRAWProcessingState::CreateColorLUT(const CDevelopParams& p, const CDevelopRunState& r,
                                                            int maxOut) {
    DeltaTimer timer(L"CDevelopProcessor::CRAWProcessingState::CreateColorLUT");
    const int sensorMax = std::max(1, r.rawData.MaximumSample());
    const double scale = double(maxOut) / sensorMax;
    const double exposure = p.exposureActive ? std::exp2(p.exposure) : 1.0;
    const double h = p.exposureActive ? p.highlightRecovery : 0.0;
    for (auto& table : channelLUT) Ensure(table, 65536);
    if (h > 0 && highlightLUT.empty()) {
        Ensure(highlightLUT, 65536);
        CreateLogTable();
    }
    std::fill(wbMultipliers, wbMultipliers + 4, 1.0);
    const int colours = r.rawData.ColorCount();
    if (colours > 1) {
        if (!p.wbActive || p.wbAsShot) {
            std::copy(r.asShotMultipliers, r.asShotMultipliers + std::min(colours, 4), wbMultipliers);
            if (colours == 3) wbMultipliers[3] = wbMultipliers[1];
        } else {
            ComputeRawWhiteBalance(wbMultipliers, p.wbAbsTemperature, p.wbAbsTint, p.wbStrength, r.rawData,
                                   r.asShotMultipliers);
        }
    }
    double m[4];
    for (int k = 0; k < 4; ++k) m[k] = exposure * wbMultipliers[k];
    const double norm = LogBlend(maxOut, h) / maxOut;
    const bool highlights = h > 0 && highlightLUT.size() == 65536;
    ForEachEntry(65536, [&](int i) {
        const double x = std::min(i, sensorMax) * scale;
        if (highlights) highlightLUT[size_t(i)] = Round(LogBlend(i / norm, h));
        for (int k = 0; k < 4; ++k) {
            double y = x * m[k];
            if (h > 0) y *= norm;
            channelLUT[k][size_t(i)] = std::clamp(Round(y), 0, maxOut);
        }
    });
    colorLUTReady = 1;
}

bool CDevelopProcessor::CRAWProcessingState::UpdateToneLUT(const CDevelopParams& p, const CDevelopRunState& r,
                                                           int count, int maxOut) {
    if (!Ensure(toneLUT, size_t(3 * ToneCurvesLUT::kPlane))) return false;
    const DevelopCurve* camera = p.cameraCurves;
    if (p.cameraCurvesActive && camera[0].nodeCount > 0 && camera[1].nodeCount > 0 && camera[2].nodeCount > 0 &&
        camera[3].nodeCount > 0) {
        if (toneKeyValid == 1 && SameCameraCurves(p, lastParams)) return true;
        toneKeyValid = 0;
        if (!ToneCurvesLUT::Setup(toneLUT.data(), CurveOf(camera[0]), CurveOf(camera[1]), CurveOf(camera[2]),
                                  CurveOf(camera[3]), count, 0))
            return false;
        toneKeyValid = 1;
        return true;
    }
    if (r.toneCurves.enabled) {
        if (toneKeyValid == 2 && r.toneCurves == cachedToneCurves &&
            p.cameraCurvesActive == lastParams.cameraCurvesActive)
            return true;
        toneKeyValid = 0;
        const DevelopToneCurve* c = r.toneCurves.curves;
        if (!ToneCurvesLUT::Setup(toneLUT.data(), CurveOf(c[0]), CurveOf(c[1]), CurveOf(c[2]), CurveOf(c[3]), count,
                                  0))
            return false;
        cachedToneCurves = r.toneCurves;
        toneKeyValid = 2;
        return true;
    }
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < count; ++i) toneLUT[size_t(plane * ToneCurvesLUT::kPlane + i)] = i;
    toneKeyValid = 3;
    return true;
}

void CDevelopProcessor::CRAWProcessingState::CreateFillLightLUT(const CDevelopParams& p, int maxOut, int count) {
    DeltaTimer timer(L"CDevelopProcessor::CRAWProcessingState::CreateFillLightLUT");
    if (!Ensure(fillLightLUT, 65536) || !p.exposureActive || p.fillLight == 0) return;
    const double k = 20 * p.fillLight * p.fillLight + 1;
    for (int i = 0; i < std::min(count, 65536); ++i)
        fillLightLUT[size_t(i)] =
            std::clamp(Round(maxOut * std::log(1 + (k - 1) * i / maxOut) / std::log(k)), 0, maxOut);
}

void CDevelopProcessor::CRAWProcessingState::BuildLightingTables(const CDevelopParams& p, const double* b,
                                                                 const double* d, int count, int maxOut) {
    brightActive = darkActive = 0;
    if (!IsLightingActive(p) || !Ensure(brightTable, 256) || !Ensure(darkTable, 256) || !Ensure(darkOffsetTable, 256))
        return;
    for (int i = 0; i < 256; ++i) {
        brightTable[size_t(i)] = int(4096 * b[i]);
        darkTable[size_t(i)] = int(4096 * d[i]);
        darkOffsetTable[size_t(i)] = Round(65535 * (1 - d[i]));
        if (b[i] != 1.0) brightActive = 1;
        if (d[i] != 1.0) darkActive = 1;
    }
}

int CDevelopProcessor::CRAWProcessingState::EffectiveContrast(const CDevelopParams& p, const CDevelopRunState& r) {
    if (p.contrastAsShot) return r.hasRawData ? r.rawData.AsShotContrast() : 0;
    return p.exposureActive ? p.contrast : 0;
}

cmsHPROFILE CDevelopProcessor::CRAWProcessingState::OpenColorProfile(const std::wstring& name) {
    // The develop page stores a profile by its file name; settings can come from a file's
    // embedded defaults, so only the colour-profile folders count.
    const std::wstring path = FindColorProfile(name);
    if (path.empty()) return nullptr;
    cmsHPROFILE profile = cmsOpenProfileFromFile(win::WideToUtf8(path).c_str(), "r");
    if (profile && cmsGetColorSpace(profile) != cmsSigRgbData) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

cmsHTRANSFORM CDevelopProcessor::CRAWProcessingState::CreateTransform(cmsHPROFILE profile) {
    if (!profile) return nullptr;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        srgb ? cmsCreateTransform(srgb, TYPE_RGBA_16, profile, TYPE_RGBA_16, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE)
             : nullptr;
    if (srgb) cmsCloseProfile(srgb);
    return transform;
}

bool CDevelopProcessor::CRAWProcessingState::CreateLUT(const CDevelopParams& p, const CDevelopRunState& r,
                                                       const double* brightening, const double* darkening, int count,
                                                       int maxOut) {
    DeltaTimer timer(L"CDevelopProcessor::CRAWProcessingState::CreateLUT");
    CreateColorLUT(p, r, maxOut);
    bool ready = std::all_of(channelLUT, channelLUT + 4, [](const std::vector<int>& t) { return t.size() == 65536; });
    if (p.exposureActive && p.highlightRecovery > 0) ready = ready && highlightLUT.size() == 65536;
    ready = UpdateToneLUT(p, r, count, maxOut) && ready;
    CreateFillLightLUT(p, maxOut, count);
    if (p.exposureActive && p.fillLight != 0) ready = ready && fillLightLUT.size() == 65536;
    if (brightening && darkening) BuildLightingTables(p, brightening, darkening, count, maxOut);
    contrast = 0;
    if (r.hasRawData) {
        contrast = EffectiveContrast(p, r);
        if (contrast != 0) {
            if (!Ensure(contrastLUT, 65536)) ready = false;
            const double k = contrast < 1 ? contrast / 200.0 : contrast / 100.0;
            const int mid = count / 2;
            const double pi = double(3.1415927f);
            if (ready) {
                ForEachEntry(count, [&](int i) {
                    contrastLUT[size_t(i)] =
                        std::clamp(int(i + ((std::sin((i - mid) * pi / maxOut) + 1) * mid - i) * k), 0, maxOut);
                });
            }
        }
        if (colorTransform) cmsDeleteTransform(colorTransform);
        colorTransform = nullptr;
        if (p.profileActive && p.useColorProfile) {
            cmsHPROFILE profile = OpenColorProfile(p.profileName);
            colorTransform = CreateTransform(profile);
            if (profile) cmsCloseProfile(profile);
        }
    }
    lastParams = p;
    return ready;
}
