/*
 * Draws a picture's edges as glowing lines on black. A Sobel pass finds the edges and a Gaussian
 * blur of them makes the glow; a parallel row loop then takes the stronger of the two as the
 * brightness of a tint. The stages run in that order, each covering a third of the progress range,
 * and a failure or cancel in one of them returns a null image.
 */
#include "Effects/GlowingEdges.h"

#include "Effects/GaussianBlur.h"
#include "EffectPlanes.h"
#include "ImageLib/BasicFilters.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kGlowRadius = 3;

// Colour of a pixel brought to full brightness (its largest channel 255); black glows white.
void FullColour(const float p[3], float out[3]) {
    // Scaling by the largest channel keeps the ratios between channels: (50, 100, 200) becomes
    // (63.75, 127.5, 255).
    const float m = std::max({p[0], p[1], p[2]});
    for (int c = 0; c < 3; ++c)
        out[c] = m > 0.0f ? p[c] * 255.0f / m : 255.0f;
}

}  // namespace

CDIBPtr CGlowingEdges::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* record = dynamic_cast<const CGlowingEdgesParams*>(&params);
    if (!record || !IsEffectDepth(source))
        return {};
    CDIBPtr result = ResultFor(source, params);
    if (result.IsNull())
        return {};
    const int w = source->GetWidth(), h = source->GetHeight(), bits = source->GetBitCount();
    // Edges of the 24-bit picture (the Sobel filter converts 64-bit sources); pictures of two
    // rows or columns or fewer have none.
    CDIBPtr edges, glow;
    // For smaller pictures both images stay null, so the row loop finds no edge strength and
    // writes black.
    if (w > 2 && h > 2) {
        CSobel sobel;
        CSobelParams sp;
        sp.progressFunc = params.progressFunc;
        sp.progressData = params.progressData;
        sp.progressStart = params.progressStart;
        sp.progressEnd = params.progressStart + (params.progressEnd - params.progressStart) / 3;
        edges = sobel.Run(source, sp);
        if (edges.IsNull())
            return {};
        glow = GetGaussianBlur(kGlowRadius, params.progressFunc, params.progressData, edges,
                               sp.progressEnd, params.progressStart + 2 * (params.progressEnd - params.progressStart) / 3);
        if (glow.IsNull())
            return {};
    }
    // A strength of 500 is a gain of 1; negative strengths count as 0, which gives a black
    // picture.
    const float gain = float(std::clamp(record->strength, 0, 100000)) / 500.0f;
    const COLORREF colour = COLORREF(record->value2);
    // Blue first, to match the channel order of the samples.
    const float fixed[3] = {float(GetBValue(colour)), float(GetGValue(colour)), float(GetRValue(colour))};
    const bool ok = ForEachRowOf(params, h, int64_t(w) * h, 2.0 / 3.0, 1.0, [&](int y) {
        const uint8_t* in = source->GetScanLine(y);
        uint8_t* out = result->GetScanLine(y);
        for (int x = 0; x < w; ++x) {
            float m = 0.0f;
            if (!edges.IsNull()) {
                const uint8_t* e = edges->GetScanLine(y) + 3 * x;
                const uint8_t* g = glow->GetScanLine(y) + 3 * x;
                // One strength serves all three channels, so the edge's own colour is dropped. The
                // blurred value counts double because blurring thins a narrow line out.
                for (int c = 0; c < 3; ++c)
                    m = std::max({m, float(e[c]), 2.0f * float(g[c])});
            }
            float tint[3];
            // Zero selects the pixel's own hue, so black cannot be chosen as a fixed tint.
            if (colour == 0) {
                float p[3];
                for (int c = 0; c < 3; ++c)
                    p[c] = ReadSample(in, bits, x, c);
                FullColour(p, tint);
            } else {
                std::copy_n(fixed, 3, tint);
            }
            // The factor stops at 1, so the tint is never exceeded: m = 100 with a gain of 2 gives
            // 200 / 255, about 0.78 of the tint.
            for (int c = 0; c < 3; ++c)
                WriteSample(out, bits, x, c, tint[c] * std::min(1.0f, m * gain / 255.0f));
        }
    });
    return ok ? result : CDIBPtr{};
}
