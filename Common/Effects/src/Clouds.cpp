/*
 * Paints a tinted cloud pattern from Perlin noise, sized by the source. RunBasic turns the record
 * into clamped settings, seeds the noise once, and for each row maps the noise through CloudValue
 * to levels that scale the three tint channels. A record of another type, an unsupported depth or
 * a row loop that reports failure gives an empty pointer.
 */
#include "Effects/Clouds.h"

#include "Effects/PerlinNoise.h"
#include "EffectPlanes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A fraction, or a percentage when above 1; NaN gives `otherwise`.
double Fraction(double v, double low, double high, double otherwise) {
    if (std::isnan(v))
        return otherwise;
    // Exactly 1 stays a fraction, meaning 100 percent, while 50 becomes 0.5 and 1.5 becomes 0.015.
    if (v > 1.0)
        v /= 100.0;
    return std::clamp(v, low, high);
}

}  // namespace

CloudSettings ReadCloudSettings(const CCloudParams& p) {
    CloudSettings s;
    s.octaves = std::clamp(p.octaves, 1, PerlinNoise::kMaxOctaves);
    s.persistence = Fraction(p.value2, 0.0, 1.0, 0.5);
    s.frequency = Fraction(p.value3, 1e-4, 1.0, 1e-4);
    s.levelOffset = p.strength;
    s.falloff = Fraction(p.value5, 0.0, 1.0, 1.0);
    s.seed = uint32_t(p.value6);
    s.color = p.color;
    return s;
}

double CloudValue(const CloudSettings& s, double n) {
    // Noise 0 with levelOffset 100 gives v = 27.5, and a falloff of 0.98 then gives about 109.
    // Falloff 1 turns every value to 0, and falloff 0 turns any positive v to 255.
    const double v = std::max(0.0, (n + 1.0) * 127.5 - double(s.levelOffset));
    return v == 0.0 ? 0.0 : 255.0 - std::pow(s.falloff, v) * 255.0;
}

CDIBPtr CClouds::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* record = dynamic_cast<const CCloudParams*>(&params);
    if (!record || !IsEffectDepth(source))
        return {};
    CDIBPtr result = ResultFor(source, params);
    if (result.IsNull())
        return {};
    const CloudSettings s = ReadCloudSettings(*record);
    const PerlinNoise noise(s.seed);
    const float tint[3] = {float(GetBValue(s.color)) / 255.0f, float(GetGValue(s.color)) / 255.0f,
                           float(GetRValue(s.color)) / 255.0f};
    const int w = source->GetWidth(), h = source->GetHeight(), bits = source->GetBitCount();
    const bool ok = ForEachRowOf(params, h, int64_t(w) * h, 0.0, 1.0, [&](int y) {
        uint8_t* out = result->GetScanLine(y);
        const int top = h - 1 - y;  // the noise is laid out from the top row
        std::vector<float> n(static_cast<size_t>(w));
        noise.ImageRow(0.0, s.frequency, top * s.frequency, w, s.octaves, s.persistence, n.data());
        for (int x = 0; x < w; ++x) {
            const float v = float(CloudValue(s, n[size_t(x)]));
            for (int c = 0; c < 3; ++c)
                WriteSample(out, bits, x, c, v * tint[c]);
        }
    });
    return ok ? result : CDIBPtr{};
}
