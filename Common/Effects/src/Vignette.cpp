/*
 * Fades an image into a plain colour or into an effect image around a centre, with an elliptical
 * or a rectangular border. RunBasic checks the record and the source, then Apply works out the
 * border, asks EffectImage for the outer picture and decides pixel by pixel between source, blend
 * and outer picture. Both shapes share one inner size R0 and one band width G, across which the
 * opacity rises from the source side outward.
 */
#include "Effects/Vignette.h"

#include "Effects/Composite.h"
#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Radius of the ellipse with half axes a and b in the direction of angle, as ab / sqrt(b² cos² +
// a² sin²). With a = 200 and b = 100, angle 0 gives 20000 / 100 = 200 and a quarter turn gives
// about 100. When both half axes are 0, so is q, and the result is 0 instead of a division by
// zero.
int CalcEllipseRadius(double a, double b, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double q = std::sqrt(b * b * c * c + a * a * s * s);
    return q > 0 ? int(std::clamp(a * b / q, -1e9, 1e9)) : 0;
}

void BlendVignettePixel(uint8_t* dest, const uint8_t* vignette, const uint8_t* complement, int opacity,
                        bool outline) {
    // These opacities lie near the two ends of the band, so with outline on they draw thin lines
    // in the complement colour along its inner and outer borders. The test uses the opacity as
    // passed, before the clamp below.
    if (outline && (opacity == 0 || opacity == 1 || opacity == 2 || opacity == 253)) {
        std::copy_n(complement, 3, dest);
        return;
    }
    IP_BlendPixel24(dest, vignette, std::clamp(opacity, 0, 255), BLEND_NORMAL);
}

// Makes the picture shown outside the border, chosen by value8. An empty result is not an error:
// Apply then uses the plain colour.
CDIBPtr CVignette::EffectImage(const CVignetteParams& p) {
    FilterProgressFunc progress = p.progressFunc;
    void* data = p.progressData;
    // Takes the record by value and returns the copy with the caller's progress function and data
    // set, so the nested effect reports to the same receiver.
    auto withProgress = [&](auto record) {
        record.progressFunc = progress, record.progressData = data;
        return record;
    };
    switch (p.value8) {
    case 1: return GetHSLAdjustment(0, -100, 0, progress, data);
    case 2: return GetGaussianBlur(p.value10, progress, data);
    case 3: {
        CCloudParams c = withProgress(CCloudParams{});
        c.octaves = 8, c.value2 = 0.78, c.value3 = 0.015, c.strength = p.value10, c.value5 = 0.98;
        c.value6 = c.value7 = c.value8 = 0, c.color = 16777215;
        return GetClouds(c);
    }
    case 4: return GetSobel(progress, data);
    case 5: {
        CRadialWavesParams w = withProgress(CRadialWavesParams{});
        // The effects that have a centre get the vignette's own, so waves, spin, zoom and ripple
        // are built around the middle of the clear area.
        w.centreX = p.value1, w.centreY = p.value2, w.amplitude = p.value10, w.waveSetting = 430, w.highlight = 40;
        w.applyX = w.applyY = w.keepEdges = 1, w.background = 0;
        return GetRadialWaves(w);
    }
    case 6: {
        CRadialBlurParams r = withProgress(CRadialBlurParams{});
        r.centreX = p.value1, r.centreY = p.value2, r.angle = p.value10, r.quality = 1;
        return GetRadialBlur(r);
    }
    case 7: {
        CZoomBlurParams z = withProgress(CZoomBlurParams{});
        z.centreX = p.value1, z.centreY = p.value2, z.amount = p.value10, z.quality = 1;
        return GetZoomBlur(z);
    }
    case 8: return GetCrayonDrawing(progress, data);
    case 9: {
        CDauberParams d = withProgress(CDauberParams{});
        d.strength = p.value10, d.value2 = 200, d.value3 = 1, d.value4 = 0, d.value5 = 1;
        return GetDauber(d);
    }
    case 10: {
        CPixelateParams x = withProgress(CPixelateParams{});
        x.strength = p.value10;
        return GetPixelate(x);
    }
    case 11: {
        COldParams o = withProgress(COldParams{});
        o.strength = p.value10;
        return GetOld(o);
    }
    case 12: {
        CGlowingEdgesParams g = withProgress(CGlowingEdgesParams{});
        g.strength = p.value10;
        return GetGlowingEdges(g);
    }
    case 13: {
        CRippleParams r = withProgress(CRippleParams{});
        r.centreX = p.value1, r.centreY = p.value2, r.strength = p.value10, r.value8 = 0, r.value9 = 0;
        return GetRipple(r);
    }
    default: return {};
    }
}

int CVignette::Apply(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                     const CVignetteParams& p) {
    RawImage d, s;
    // The loops step three bytes per pixel and use one x and y for both images, hence the depth
    // and size checks.
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return 0;
    const int W = s.width, H = s.height;
    // Per-mille fields from preset files are held so that every edge below stays an int.
    const double cxf = std::clamp(p.value1, -100000, 100000) / 1000.0, cyf = std::clamp(p.value2, -100000, 100000) / 1000.0;
    const double m = std::clamp(p.value3, -100000, 100000) / 1000.0, f = std::clamp(p.value4, -100000, 100000) / 1000.0;
    const int cx = int(W * cxf), cy = int(H * cyf);
    const double diag = std::sqrt(double(W) * W + double(H) * H);
    const int aspect = std::clamp(p.value9, -100000, 100000);
    // The aspect stretches one axis only: 500 gives A = 1.5 for the height, -500 gives B = 1.5 for
    // the width, and 0 leaves a circle or square.
    const double A = aspect >= 0 ? (1000.0 + aspect) / 1000 : 1, B = aspect >= 0 ? 1 : (1000.0 - aspect) / 1000;
    // Bounds the value before the cast, since converting a double outside the range of int is
    // undefined.
    auto whole = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    const int R0 = whole(m * diag + 0.5), G = whole((diag - m) * f * (1 - m));
    const int rxIn = whole(R0 * B), ryIn = whole(R0 * A);
    const int rxOut = whole(B * (double(R0) + G)), ryOut = whole((double(R0) + G) * A);
    // From left to right the edges are xLo, xLi, xRi, xRo, with the inner pair enclosing the
    // untouched source and G pixels of band on either side. The rows follow the same pattern.
    const int64_t xLo = whole(cx - (G + R0 * B)), xLi = xLo + G, xRi = whole(R0 * B + cx), xRo = xRi + G;
    const int64_t yTo = whole(cy - (G + R0 * A)), yTi = yTo + G, yBi = whole(R0 * A + cy), yBo = yBi + G;
    const COLORREF colour = COLORREF(p.value7), inverse = ~colour;
    const uint8_t plain[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const uint8_t complement[3] = {GetBValue(inverse), GetGValue(inverse), GetRValue(inverse)};
    const bool outline = p.value6 != 0;

    CDIBPtr effect = EffectImage(p);
    RawImage e;
    // An effect image of another size or depth cannot be indexed with the source's coordinates, so
    // the plain colour replaces it.
    const bool useEffect = !effect.IsNull() && e.Set(&effect->GetBitmapInfo()->bmiHeader, effect->GetBits()) &&
                           e.bits == 24 && e.SameSize(s);
    // Opacity of a band position from its share of the band (0 at the source side).
    auto share = [&](double part) { return int(std::clamp(part * 255, -1e9, 1e9)); };
    for (int y = 0; y < H; ++y) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < W; ++x) {
            const uint8_t* V = useEffect ? e.Row(y) + 3 * size_t(x) : plain;
            uint8_t* o = out + 3 * size_t(x);
            // The source pixel goes in first because the blend mixes over what dest already holds,
            // and the clear area simply keeps it.
            std::copy_n(in + 3 * size_t(x), 3, o);
            if (p.value5) {
                // Absolute offsets fold all four quadrants into one, which is enough since the
                // ellipse is symmetric about both axes.
                const double dx = std::abs(double(x) - cx), dy = std::abs(double(y) - cy);
                const int dist = int(std::sqrt(dx * dx + dy * dy));
                int rIn = rxIn, rOut = rxOut;
                // A circle has the same radius in every direction, so the angle is worked out for
                // true ellipses only.
                if (rxIn != ryIn) {
                    const double t = std::atan2(dy, dx);
                    rIn = CalcEllipseRadius(rxIn, ryIn, t), rOut = CalcEllipseRadius(rxOut, ryOut, t);
                }
                // Past this test and the next one, rIn < dist <= rOut holds, so the divisor rOut -
                // rIn is never zero. With radii 100 and 200, a distance of 150 gives 0.5 * 255,
                // cut to 127.
                if (dist <= rIn)
                    continue;
                if (dist > rOut)
                    std::copy_n(V, 3, o);
                else
                    BlendVignettePixel(o, V, complement,
                                       std::clamp(share(double(dist - rIn) / double(rOut - rIn)), 0, 255), outline);
                continue;
            }
            if (!(yTo < y && y <= yBo && xLo < x && x <= xRo)) {
                std::copy_n(V, 3, o);
                continue;
            }
            const bool bandRow = (yTo < y && y < yTi) || y > yBi;
            const bool innerColumn = xLi <= x && x <= xRi;
            if (innerColumn && !bandRow)
                continue;
            // Has to come before the branches below, which divide by G.
            if (G <= 0) {
                std::copy_n(V, 3, o);
                continue;
            }
            if (innerColumn || !bandRow) {
                // In the straight bands the nearest outer edge sets the opacity: with G = 50, a
                // pixel 25 from it gets 1 - 25 / 50, so 127.
                const int64_t edge = std::min({x - xLo, xRo - x, y - yTo, yBo - y});
                BlendVignettePixel(o, V, complement, share(1 - double(edge) / G), outline);
            } else {
                // In the corners the distance from the nearest inner corner counts, which rounds
                // them off. With G = 50, offsets of 15 and 20 give c = 25 and opacity 127; beyond
                // G the minimum holds it at 255.
                const double cornerX = double(x < cx ? xLi : xRi), cornerY = double(y < cy ? yTi : yBi);
                const int c = int(std::hypot(cornerX - x, cornerY - y));
                BlendVignettePixel(o, V, complement, std::min(share(double(c) / G), 255), outline);
            }
        }
        if (!ReportRow(p, y, H))
            return 0;
    }
    return 1;
}

CDIBPtr CVignette::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    // Held until the return, so it covers the effect images that Apply requests through
    // EffectImage.
    SourceScope scope(*this, source);
    // A record of another type gives a null pointer here and an empty result below.
    const auto* p = dynamic_cast<const CVignetteParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    CDIBPtr result = CreateResultLike(source);
    if (result.IsNull() || !Apply(&result->GetBitmapInfo()->bmiHeader, result->GetBits(),
                                  &source->GetBitmapInfo()->bmiHeader, source->GetBits(), *p))
        return {};
    return result;
}
