#include "Effects/Composite.h"

#include "Effects/RawImage.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/RowThreads.h"
#include "Effects/Parallel.h"
#include "PixelCopy.h"
#include "Win/CrtRandom.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// One channel of the 8-bit modes 1..10 (L is the destination's mean).
int Blend8(int mode, int d, int s, int l) {
    auto screen = [](int s, int d) { return s + d - s * d / 255; };
    switch (mode) {
    case BLEND_SCREEN: return screen(s, d);
    case BLEND_MULTIPLY: return s * d / 256;
    case BLEND_DODGE: return std::min(255, d + s * l / 128);
    case BLEND_BURN: return std::max(0, d - (255 - s) * (255 - l) / 256);
    case BLEND_OVERLAY: return d < 128 ? 2 * (s * d / 256) : 2 * screen(s, d) - 255;
    case BLEND_DIFFERENCE: return std::abs(d - s);
    case BLEND_DARKEN: return std::min(d, s);
    case BLEND_LIGHTEN: return std::max(d, s);
    case BLEND_HARDLIGHT: return s < 128 ? 2 * (s * d / 256) : 2 * screen(s, d) - 255;
    case BLEND_SOFTLIGHT:
        return s < 128 ? std::max(0, d - (255 - s) * (255 - l) / 1024) : std::min(255, (d + s * l / 128) / 2);
    default: return s;
    }
}

int64_t Blend16(int mode, int64_t d, int64_t s, int64_t l, double softMean) {
    auto screen = [](int64_t s, int64_t d) { return s + d - int64_t(uint64_t(s) * uint64_t(d) / 65535u); };
    switch (mode) {
    case BLEND_SCREEN: return screen(s, d);
    case BLEND_MULTIPLY: return s * d / 65536;
    case BLEND_DODGE: return std::min<int64_t>(65535, d + s * l / 32768);
    case BLEND_BURN: return std::max<int64_t>(0, d - (65535 - s) * (65535 - l) / 65536);
    case BLEND_OVERLAY: return d < 32768 ? 2 * (s * d / 65536) : 2 * screen(s, d) - 65535;
    case BLEND_DIFFERENCE: return d > s ? d - s : s - d;
    case BLEND_DARKEN: return std::min(d, s);
    case BLEND_LIGHTEN: return std::max(d, s);
    case BLEND_HARDLIGHT: return s < 32768 ? 2 * (s * d / 65536) : 2 * screen(s, d) - 65535;
    case BLEND_SOFTLIGHT: {
        const double dd = double(d) / 65535, ss = double(s) / 65535;
        const double r = ss >= 0.5 ? std::min(1.0, (2 * softMean * ss + dd) / 2)
                                   : std::max(0.0, dd - (1 - softMean) * (1 - ss) / 4);
        return int64_t(r * 65535);
    }
    default: return s;
    }
}

// Hue, saturation, color and luminosity: which of the two pixels gives each HSL component.
template <class Float>
void MixHSL(int mode, const Float (&d)[3], const Float (&s)[3], Float (&out)[3]) {
    out[0] = (mode == BLEND_HUE || mode == BLEND_COLOR) ? s[0] : d[0];
    out[1] = (mode == BLEND_SATURATION || mode == BLEND_COLOR) ? s[1] : d[1];
    out[2] = mode == BLEND_LUMINOSITY ? s[2] : d[2];
}

bool Dissolves(int opacity, int max) { return win::CrtRand() % 100 <= opacity * 100 / max - 1; }

}  // namespace

void IP_BlendPixel24(uint8_t* dest, const uint8_t* source, int opacity, int mode) {
    if (mode < 0 || mode > BLEND_DISSOLVE)
        return;
    if (mode == BLEND_DISSOLVE) {
        if (Dissolves(opacity, 255))
            std::memcpy(dest, source, 3);
        return;
    }
    int result[3];  // blue, green, red
    if (mode >= BLEND_HUE) {
        float d[3], s[3], m[3];
        RGBToHSL(dest[2], dest[1], dest[0], &d[0], &d[1], &d[2]);
        RGBToHSL(source[2], source[1], source[0], &s[0], &s[1], &s[2]);
        MixHSL(mode, d, s, m);
        uint8_t r, g, b;
        HSLToRGB(m[0], m[1], m[2], &r, &g, &b);
        result[0] = b, result[1] = g, result[2] = r;
    } else {
        const int l = (dest[0] + dest[1] + dest[2]) / 3;
        for (int c = 0; c < 3; ++c)
            result[c] = Blend8(mode, dest[c], source[c], l);
    }
    for (int c = 0; c < 3; ++c) {
        const int d = dest[c];
        dest[c] = uint8_t(opacity >= 255 ? result[c] : d + (((result[c] - d) * opacity) >> 8));
    }
}

void IP_BlendPixel64(uint16_t* dest, const uint16_t* source, int opacity, int mode) {
    if (mode < 0 || mode > BLEND_DISSOLVE)
        return;
    if (mode == BLEND_DISSOLVE) {
        if (Dissolves(opacity, 65535))
            std::memcpy(dest, source, 8);
        return;
    }
    if (mode == BLEND_NORMAL && opacity >= 65535) {
        std::memcpy(dest, source, 8);
        return;
    }
    int64_t result[3];  // red, green, blue
    if (mode >= BLEND_HUE) {
        float d[3], s[3], m[3];
        RGBToHSL16(dest[0], dest[1], dest[2], &d[0], &d[1], &d[2]);
        RGBToHSL16(source[0], source[1], source[2], &s[0], &s[1], &s[2]);
        MixHSL(mode, d, s, m);
        uint16_t r, g, b;
        HSLToRGB16(m[0], m[1], m[2], &r, &g, &b);
        result[0] = r, result[1] = g, result[2] = b;
    } else {
        const int64_t l = (int64_t(dest[0]) + dest[1] + dest[2]) / 3;
        const double softMean = (double(dest[0]) / 65535 + double(dest[1]) / 65535 + double(dest[2]) / 65535) / 3;
        for (int c = 0; c < 3; ++c)
            result[c] = Blend16(mode, dest[c], source[c], l, softMean);
    }
    for (int c = 0; c < 3; ++c) {
        const int64_t d = dest[c];
        dest[c] = uint16_t(opacity >= 65535 ? result[c] : d + (((result[c] - d) * opacity) >> 16));
    }
}

namespace {

// An optional mask of its image's size: 8 bits a pixel, or 16 for 64-bit images.
struct Mask {
    RawImage view;
    bool present = false;
    bool Open(const BITMAPINFOHEADER* header, const uint8_t* bits, const RawImage& image) {
        if (!header)
            return true;
        present = true;
        return view.Set(header, bits) && view.SameSize(image) && view.bits == (image.bits == 64 ? 16 : 8);
    }
    int At(int x, int t) const {
        const uint8_t* row = view.TopRow(t);
        return view.bits == 16 ? reinterpret_cast<const uint16_t*>(row)[x] : row[x];
    }
};

}  // namespace

int IP_Composite(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* destMaskHeader,
                 const uint8_t* destMaskBits, const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                 const BITMAPINFOHEADER* sourceMaskHeader, const uint8_t* sourceMaskBits,
                 const CompositeParams* params) {
    RawImage d, s;
    Mask dm, sm;
    // The source is read with the destination's layout, so both must have the same depth.
    if (!params || !d.Set(destHeader, destBits) || !s.Set(sourceHeader, sourceBits) || s.bits != d.bits ||
        !dm.Open(destMaskHeader, destMaskBits, d) || !sm.Open(sourceMaskHeader, sourceMaskBits, s))
        return 0;

    const int max = d.bits == 64 ? 65535 : 255;
    const int opacity = std::clamp(params->opacity, 0, 100) * max / 100;
    const int mode = params->mode;

    // Covered rectangle in top-down destination coordinates.
    int64_t left = std::max<int64_t>(0, params->x), right = std::min<int64_t>(d.width, int64_t(params->x) + s.width);
    int64_t top = std::max<int64_t>(0, params->y), bottom = std::min<int64_t>(d.height, int64_t(params->y) + s.height);
    if (params->clip) {
        left = std::max<int64_t>(left, params->clip->left);
        right = std::min<int64_t>(right, params->clip->right);
        top = std::max<int64_t>(top, params->clip->top);
        bottom = std::min<int64_t>(bottom, params->clip->bottom);
    }
    if (left >= right || top >= bottom)
        return 1;

    const bool plainCopy = !dm.present && !sm.present && mode == BLEND_NORMAL && opacity == max;
    const int x0 = int(left), x1 = int(right);
    const int sx0 = int(left - params->x);

    auto weight = [&](int x, int t, int sx, int st) -> int64_t {
        if (dm.present && sm.present)
            return int64_t(sm.At(sx, st)) * dm.At(x, t) / (max + 1);
        if (dm.present)
            return dm.At(x, t);
        if (sm.present)
            return sm.At(sx, st);
        return max;
    };
    auto passes = [&](int x, int t, int sx, int st) {
        return (!dm.present || dm.At(x, t) != 0) && (!sm.present || sm.At(sx, st) != 0);
    };

    auto doRow = [&](int64_t t64) {
        const int t = int(t64), st = int(t64 - params->y);
        uint8_t* out = d.TopRow(t);
        const uint8_t* in = s.TopRow(st);
        if (plainCopy && (d.bits == 8 || d.bits == 24 || d.bits == 64)) {
            const size_t n = size_t(d.bits / 8);
            std::memcpy(out + x0 * n, in + sx0 * n, size_t(x1 - x0) * n);
            return;
        }
        switch (d.bits) {
        case 24:
            if (mode == BLEND_NORMAL && !dm.present) {
                // The plain mix through a source mask, which dragging a layer runs for every
                // pixel it covers: the same arithmetic as IP_BlendPixel24's, with the row's
                // pointers taken once.
                const uint8_t* m = sm.present ? sm.view.TopRow(st) : nullptr;
                // The weights of a stretch of pixels spread to their bytes first, so that the mix
                // runs over the bytes without branches, several at a time: weight 0 leaves a byte
                // as it is, 255 takes the source's.
                constexpr int kStretch = 1024;
                int16_t pixelWeights[kStretch], weights[3 * kStretch];
                for (int x = x0; x < x1; x += kStretch) {
                    const int n = std::min(kStretch, x1 - x), sx = sx0 + (x - x0);
                    if (m) {
#pragma omp simd
                        for (int k = 0; k < n; ++k)
                            pixelWeights[k] = int16_t(m[sx + k] * opacity / 255);
                    } else {
                        std::fill(pixelWeights, pixelWeights + n, int16_t(opacity));
                    }
                    for (int k = 0; k < n; ++k)
                        weights[3 * k] = weights[3 * k + 1] = weights[3 * k + 2] = pixelWeights[k];
                    uint8_t* o = out + 3 * x;
                    const uint8_t* i = in + 3 * sx;
#pragma omp simd
                    for (int k = 0; k < 3 * n; ++k) {
                        const int e = weights[k], mixed = o[k] + (((i[k] - o[k]) * e) >> 8);
                        o[k] = uint8_t(e >= 255 ? i[k] : mixed);
                    }
                }
                break;
            }
            for (int x = x0, sx = sx0; x < x1; ++x, ++sx) {
                const int effective = int(weight(x, t, sx, st) * opacity / 255);
                if (effective)
                    IP_BlendPixel24(out + 3 * x, in + 3 * sx, effective, mode);
            }
            break;
        case 64:
            if (mode == BLEND_NORMAL && !dm.present) {
                // The plain mix through a source mask, which a stroke's replay onto a deep
                // picture runs for every pixel of every dab: IP_BlendPixel64's arithmetic for
                // this mode, without its call, its mode tests and the soft-light mean it works
                // out for every pixel.
                const uint16_t* m = sm.present ? reinterpret_cast<const uint16_t*>(sm.view.TopRow(st)) : nullptr;
                auto* o = reinterpret_cast<uint16_t*>(out) + 4 * x0;
                const auto* i = reinterpret_cast<const uint16_t*>(in) + 4 * sx0;
                for (int k = 0; k < x1 - x0; ++k, o += 4, i += 4) {
                    const int64_t effective = int64_t(uint64_t(m ? m[sx0 + k] : 65535u) * uint64_t(opacity) / 65535u);
                    if (effective <= 0)
                        continue;
                    if (effective >= 65535) {
                        std::memcpy(o, i, 8);
                        continue;
                    }
                    for (int c = 0; c < 3; ++c) {
                        const int64_t dv = o[c];
                        o[c] = uint16_t(dv + (((int64_t(i[c]) - dv) * effective) >> 16));
                    }
                }
                break;
            }
            for (int x = x0, sx = sx0; x < x1; ++x, ++sx) {
                const int effective = int(uint64_t(weight(x, t, sx, st)) * uint64_t(opacity) / 65535u);
                if (effective)
                    IP_BlendPixel64(reinterpret_cast<uint16_t*>(out) + 4 * x,
                                    reinterpret_cast<const uint16_t*>(in) + 4 * sx, effective, mode);
            }
            break;
        default:
            DispatchDepth(d.bits, [&]<int Bits>() {
                if constexpr (Bits <= 16)
                    for (int x = x0, sx = sx0; x < x1; ++x, ++sx)
                        if (passes(x, t, sx, st))
                            CopyPixel<Bits>(in, sx, out, x);
            });
            break;
        }
    };

    // Dissolve draws from the calling thread's generator, reseeded so that one call gives one
    // fixed pattern: its rows stay on this thread, in order.
    if (mode == BLEND_DISSOLVE) {
        win::CrtSrand(1);
        for (int64_t t = top; t < bottom; ++t)
            doRow(t);
        return 1;
    }
    // On the row threads, not the parallel-loop runtime: layers are laid on a view at every
    // pointer move, and the runtime's threads, spinning after each loop, held a busy machine's
    // user-interface thread several times its own work (a drag's 100 moves took 30 ms each).
    // A thread for each 65,536 pixels at most: a thread costs more to start than it blends
    // in less, and a view lays several layers at each move.
    const int64_t pixels = (right - left) * (bottom - top);
    BudgetScope share(int(std::clamp<int64_t>(pixels >> 16, 1, ThreadBudget())));
    // Inside a parallel loop of a caller the rows stay on its thread, as the runtime's nested
    // loops did.
    const bool parallel = WorthParallel(pixels, int64_t(1) << 17) && !omp_in_parallel();
    ForEachRow(int(bottom - top), parallel, [&](int r, bool) {
        doRow(top + r);
        return true;
    });
    return 1;
}
