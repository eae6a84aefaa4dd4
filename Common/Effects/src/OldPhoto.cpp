/*
 * Ages a picture by lowering its contrast, toning it sepia and mixing that with the original by
 * strength. RunBasic reads each pixel as three floats in blue, green, red order, passes them
 * through OldPhotoPixel and writes them to a separate result, row by row.
 */
#include "Effects/OldPhoto.h"

#include "EffectPlanes.h"

#include <algorithm>

namespace {

// Share of contrast lost at full strength, towards mid grey.
constexpr float kContrastLoss = 0.2f;

}  // namespace

void OldPhotoPixel(const float in[3], int strength, float out[3]) {
    const float t = float(std::clamp(strength, 0, 255)) / 255.0f;
    // At strength 255 keep is 0.8, so 255 falls to 229.5 and 0 rises to 25.5.
    const float keep = 1.0f - kContrastLoss * t;
    const float b = 127.5f + (in[0] - 127.5f) * keep, g = 127.5f + (in[1] - 127.5f) * keep,
                r = 127.5f + (in[2] - 127.5f) * keep;
    // The usual sepia matrix (rows red, green, blue of the output).
    const float sepia[3] = {std::min(255.0f, 0.272f * r + 0.534f * g + 0.131f * b),
                            std::min(255.0f, 0.349f * r + 0.686f * g + 0.168f * b),
                            std::min(255.0f, 0.393f * r + 0.769f * g + 0.189f * b)};
    // The mix starts from the untouched input, so strength 0 returns it exactly. White at full
    // strength ends near blue 215 with green and red cut to 255.
    for (int c = 0; c < 3; ++c)
        out[c] = in[c] + t * (sepia[c] - in[c]);
}

CDIBPtr COld::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* record = dynamic_cast<const COldParams*>(&params);
    if (!record || !IsEffectDepth(source))
        return {};
    CDIBPtr result = ResultFor(source, params);
    if (result.IsNull())
        return {};
    const int w = source->GetWidth(), h = source->GetHeight(), bits = source->GetBitCount();
    const int strength = record->strength;
    const bool ok = ForEachRowOf(params, h, int64_t(w) * h, 0.0, 1.0, [&](int y) {
        const uint8_t* in = source->GetScanLine(y);
        uint8_t* out = result->GetScanLine(y);
        for (int x = 0; x < w; ++x) {
            float p[3], q[3];
            for (int c = 0; c < 3; ++c)
                p[c] = ReadSample(in, bits, x, c);
            OldPhotoPixel(p, strength, q);
            for (int c = 0; c < 3; ++c)
                WriteSample(out, bits, x, c, q[c]);
        }
    });
    // A run that stops early drops the half-filled result and returns an empty pointer.
    return ok ? result : CDIBPtr{};
}
