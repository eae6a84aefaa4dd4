#include "Effects/Curves.h"

#include "Effects/Parallel.h"
#include "Effects/RawImage.h"
#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <atomic>
#include <vector>

int IP_ApplyCurves(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                   const uint8_t* sourceBits, const int32_t* master, const int32_t* red, const int32_t* green,
                   const int32_t* blue, PixelProgressFunc progress, void* context, int markClipping) {
    RawImage s, d;
    if (!master || !red || !green || !blue || !s.Set(sourceHeader, sourceBits) || !d.Set(destHeader, destBits) ||
        !s.SameSize(d) || s.bits != d.bits || (s.bits != 24 && s.bits != 64))
        return 0;
    const bool deep = s.bits == 64;
    const int max = deep ? 65535 : 255;
    // Tables red, green, blue: channel curve plus the master's change, limited to the range.
    std::vector<int32_t> tables[3];
    const int32_t* curves[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        tables[c].resize(size_t(max) + 1);
        for (int v = 0; v <= max; ++v)
            tables[c][size_t(v)] = int32_t(std::clamp<int64_t>(int64_t(curves[c][v]) + master[v] - v, 0, max));
    }
    // Rows on the row threads; the calling thread reports the count of finished rows after each of
    // its own, so the count never goes back.
    std::atomic<int> done{0};
    const bool parallel = int64_t(s.width) * s.height >= kRowThreadSamples;
    const bool finished = ForEachRow(s.height, parallel, [&](int y, bool caller) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < s.width; ++x) {
            int src[3], res[3];  // red, green, blue
            ReadRgb(in, x, deep, src);
            bool high = false, low = false;
            for (int c = 0; c < 3; ++c) {
                res[c] = tables[c][size_t(src[c])];
                high |= res[c] == max && src[c] != max;
                low |= res[c] == 0 && src[c] != 0;
            }
            if (markClipping)
                MarkClipping(high, low, max, res);
            WriteRgb(out, in, x, deep, res);
        }
        const int rows = done.fetch_add(1, std::memory_order_relaxed) + 1;
        return !caller || !progress || progress(context, rows, s.height) != 0;
    });
    return finished ? 1 : 0;
}

int IP_TextureOverlay(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, const BITMAPINFOHEADER* textureHeader, const uint8_t* textureBits,
                      const TextureParams* params, PixelProgressFunc progress, void* context) {
    RawImage s, d, t;
    if (!params || !s.Set(sourceHeader, sourceBits) || !d.Set(destHeader, destBits) ||
        !t.Set(textureHeader, textureBits) || !s.SameSize(d) || s.bits != d.bits || s.bits != t.bits ||
        (s.bits != 8 && s.bits != 24))
        return 0;
    const int n = s.bits / 8;
    const int opacity = std::clamp(params->opacity, 0, 100);
    int key[3] = {params->keyBlue, params->keyGreen, params->keyRed};
    if (params->keyFromTexture) {
        const uint8_t* corner = t.TopRow(0);
        for (int c = 0; c < n; ++c)
            key[c] = corner[c];
    }
    for (int y = 0; y < s.height; ++y) {
        if (progress && !progress(context, y + 1, s.height))
            return 0;
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* src = in + int64_t(n) * x;
            uint8_t* dst = out + int64_t(n) * x;
            const uint8_t* tex = nullptr;
            if (params->tile) {
                tex = t.Row(y % t.height) + int64_t(n) * (x % t.width);
            } else {
                const int64_t tx = int64_t(x) - params->x, ty = int64_t(y) - params->y;
                if (tx >= 0 && ty >= 0 && tx < t.width && ty < t.height)
                    tex = t.Row(int(ty)) + n * tx;
            }
            bool keyed = false;
            if (tex && params->useKey) {
                keyed = true;
                for (int c = 0; c < n; ++c)
                    keyed &= tex[c] == key[c];
            }
            for (int c = 0; c < n; ++c)
                dst[c] = !tex || keyed ? src[c] : uint8_t(((100 - opacity) * src[c] + opacity * tex[c]) / 100);
        }
    }
    return 1;
}
