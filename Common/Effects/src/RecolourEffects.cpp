/*
 * Two colour passes over rows of three-byte pixels: one shifts hue, saturation and lightness where
 * the hue is near a key colour, the other adds light around a point. Both expect `in` and `out` to
 * match in size and depth already, and stop with false when ReportRow does.
 */
#include "Effects/RecolourEffects.h"

#include "ImageLib/ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Hues closer than tol round the circle; grey (hue -1) matches grey only, so that a grey key
// never takes the reds and a red key never takes the greys through the wrap-around.
bool HueMatches(float key, float hue, float tol) {
    if (key < 0.0f || hue < 0.0f)
        return key < 0.0f && hue < 0.0f && tol > 0.0f;
    // The shifted comparisons cross the wrap: 0.98 and 0.02 are 0.96 apart directly but 0.04 round
    // the circle.
    return std::fabs(key - hue) < tol || std::fabs(key + 1.0f - hue) < tol || std::fabs(key - 1.0f - hue) < tol;
}

}  // namespace

bool CColorSwap::Pass(const RawImage& out, const RawImage& in, const CColorSwapParams& p) {
    const COLORREF key = p.value1;
    // Hue runs from 0 to 1 round the circle, so 100 is half a turn.
    const float dH = float(std::clamp(p.value2, -100, 100)) / 200.0f;
    const float dS = float(std::clamp(p.value3, -100, 100)) / 100.0f;
    const float dL = float(std::clamp(p.value4, -100, 100)) / 100.0f;
    const float tol = float(std::clamp(p.value5, 0, 1000)) / 1000.0f;
    float keyHue, keyS, keyL;
    RGBToHSL(GetRValue(key), GetGValue(key), GetBValue(key), &keyHue, &keyS, &keyL);
    for (int y = 0; y < in.height; ++y) {
        const uint8_t* s = in.Row(y);
        uint8_t* d = out.Row(y);
        // The row is copied first and then edited in place, so pixels that do not match need no
        // further work.
        std::memcpy(d, s, size_t(in.width) * 3);
        for (int x = 0; x < in.width; ++x, d += 3) {
            float h, sat, l;
            RGBToHSL(d[2], d[1], d[0], &h, &sat, &l);
            if (!HueMatches(keyHue, h, tol))
                continue;
            h += dH;
            if (h < 0.0f)
                h += 1.0f;
            else if (h > 1.0f)
                h -= 1.0f;
            HSLToRGB(h, std::clamp(sat + dS, 0.0f, 1.0f), std::clamp(l + dL, 0.0f, 1.0f), &d[2], &d[1], &d[0]);
        }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}

bool CSunspot::Pass(const RawImage& out, const RawImage& in, const CSunspotParams& p) {
    const double D = std::hypot(double(in.width), double(in.height));
    const int cx = int(std::clamp(p.value1, 0, 1000) / 1000.0 * in.width);
    const int cy = int(std::clamp(p.value2, 0, 1000) / 1000.0 * in.height);
    // A value of 10 already makes R the full diagonal.
    const double R = D * std::clamp(p.value3, 0, 100) / 100.0 * 10.0;
    for (int y = 0; y < in.height; ++y) {
        const uint8_t* s = in.Row(y);
        uint8_t* d = out.Row(y);
        const double dy = double(y) - cy;
        for (int x = 0; x < in.width; ++x) {
            const double dist = std::hypot(double(x) - cx, dy);
            int t = 0;
            // The light falls off as 1 / distance: at a tenth of R it adds int(15.7) = 15, just
            // inside R it adds 1, beyond it nothing. The exact centre is handled apart to avoid
            // dividing by 0.
            if (dist < R)
                t = dist == 0.0 ? 255 : int(std::min(255.0, 1.5707963 / (dist / R)));
            for (int c = 0; c < 3; ++c)
                d[3 * x + c] = uint8_t(std::min(255, s[3 * x + c] + t));
        }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}
