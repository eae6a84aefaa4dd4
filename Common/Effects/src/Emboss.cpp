#include "Effects/Emboss.h"

#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"
#include "ImageLib/BitDepth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The 18 bytes a block of 16 outputs reads from one row (from one before to one after) all equal
// `pattern`, a byte repeated eight times.
bool Uniform18(const uint8_t* p, uint64_t pattern) {
    return ((Word(p) ^ pattern) | (Word(p + 8) ^ pattern) | (Word(p + 10) ^ pattern)) == 0;
}

}  // namespace

EmbossLight MakeEmbossLight(int azimuth, int elevation) {
    constexpr double kPi = 3.141592653589793;
    const double a = azimuth / 180.0 * kPi, e = elevation / 180.0 * kPi;
    return {int(std::cos(a) * std::cos(e) * 255.9), int(std::sin(a) * std::cos(e) * 255.9),
            int(std::sin(e) * 255.9)};
}

int CEmboss::EmbossGrey(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                        const CEmbossParams& p) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 8 || d.bits != 8 || !d.SameSize(s))
        return 0;
    RGBQUAD* ramp = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(dh) + dh->biSize);
    for (int i = 0, n = std::min(256, GetHeaderNumColors(dh)); i < n; ++i)
        ramp[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    const EmbossLight light = MakeEmbossLight(p.value1, p.value2);
    // A depth of 0 from a preset file would divide by zero: it is the deepest relief, as 1.
    const int64_t nz = 1530 / (p.value3 == 0 ? 1 : int64_t(p.value3));
    const int64_t nzLz = nz * light.z, nz2 = nz * nz;
    const uint8_t flat = uint8_t(std::clamp(light.z, 0, 255));
    const int w = s.width, h = s.height;
    std::memset(d.Row(0), flat, d.stride);
    std::memset(d.Row(h - 1), flat, d.stride);
    for (int i = 1; i < h - 1; ++i) {
        const uint8_t *above = s.Row(i - 1), *row = s.Row(i), *below = s.Row(i + 1);
        uint8_t* out = d.Row(i);
        out[0] = out[w - 1] = flat;
        for (int j = 1; j < w - 1; ++j) {
            // A relief is mostly flat (masks and their blurs hold long stretches of one level):
            // where the three rows read one value over a block of 16 outputs, the gradient is
            // zero there and the block is the flat level without working out each pixel.
            if (j + 17 <= w) {
                const uint64_t pattern = uint64_t(row[j - 1]) * 0x0101010101010101ull;
                if (Uniform18(above + j - 1, pattern) && Uniform18(row + j - 1, pattern) &&
                    Uniform18(below + j - 1, pattern)) {
                    std::memset(out + j, flat, 16);
                    j += 15;
                    continue;
                }
            }
            const int nx = above[j - 1] + row[j - 1] + below[j - 1] - above[j + 1] - row[j + 1] - below[j + 1];
            const int ny = below[j - 1] + below[j] + below[j + 1] - above[j - 1] - above[j] - above[j + 1];
            if (nx == 0 && ny == 0) {
                out[j] = flat;
                continue;
            }
            const int64_t dot = int64_t(nx) * light.x + int64_t(ny) * light.y + nzLz;
            out[j] = dot < 0 ? 0
                             : uint8_t(std::min<double>(
                                   255, double(dot) / std::sqrt(double(nx) * nx + double(ny) * ny + double(nz2))));
        }
        if (!ReportRow(p, i + 1, h))
            return 0;
    }
    return 1;
}

CDIBPtr CEmboss::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CEmbossParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const int format = source->GetPixelFormat();
    CDIBPtr grey = format == PF_GRAY8 ? source : ConvertDIBFormat(source, PF_GRAY8);
    if (grey.IsNull())
        return {};
    SourceScope scope(*this, grey);
    CDIBPtr result = CreateResultLike(grey);
    if (result.IsNull() || !EmbossGrey(&result->GetBitmapInfo()->bmiHeader, result->GetBits(),
                                       &grey->GetBitmapInfo()->bmiHeader, grey->GetBits(), *p))
        return {};
    if (format != PF_GRAY8 && p->value4 == 1)
        return ConvertDIBFormat(result, format);
    return result;
}
