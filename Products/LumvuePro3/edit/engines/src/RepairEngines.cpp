#include "EditEngines/RepairEngines.h"

#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

RawImage Raw(const CDIBPtr& image) {
    RawImage raw;
    if (!image.IsNull())
        raw.Set(&image->GetBitmapInfo()->bmiHeader, image->GetBits());
    return raw;
}

bool HasBitCount(const CDIBPtr& image, int bits) {
    return !image.IsNull() && image->GetBits() && image->GetBitCount() == bits;
}
bool Is24(const CDIBPtr& image) { return HasBitCount(image, 24); }

bool KeepGoing(const CFilterParams& p, int row, int rows) {
    return !p.progressFunc || p.progressFunc(p.progressData, row, rows) != 0;
}

// The engines' common frame: a result of the source's geometry and palette, filled by the body.
// COutsideIn walks three bytes a pixel and takes 24-bit pictures only; the texture and the repair
// also take 16 bits a channel (`deepToo`), whose bodies run on words.
template <class Body>
CDIBPtr RunRows(const CDIBPtr& source, bool deepToo, Body body) {
    if (!Is24(source) && !(deepToo && HasBitCount(source, 64)))
        return {};
    CDIBPtr result = GetDIBManager()->CreateDIB(source->GetWidth(), source->GetHeight(), source->GetBitCount(),
                                                source->GetNumColors(), source->GetPalette());
    if (result.IsNull() || !body(Raw(result), Raw(source)))
        return {};
    return result;
}

// The samples of a depth: bytes blue, green, red for 24 bits; words red, green, blue, alpha for
// 16 bits a channel, where one level of the 8-bit scale is 257 (255 maps to 65535).
template <class Sample>
struct Depth {
    static constexpr int kStep = sizeof(Sample) == 1 ? 3 : 4;
    static constexpr int kLevel = sizeof(Sample) == 1 ? 1 : 257;
    static constexpr int kTop = 255 * kLevel;
    static const Sample* Row(const RawImage& image, int t) { return reinterpret_cast<const Sample*>(image.TopRow(t)); }
    static Sample* Row(RawImage& image, int t) { return reinterpret_cast<Sample*>(image.TopRow(t)); }
    // A 16-bit pixel keeps the alpha word of `from`.
    static void KeepAlpha(Sample* to, const Sample* from) {
        if constexpr (kStep == 4)
            to[3] = from[3];
    }
};

template <class Sample>
bool ExtractTextureRows(RawImage out, const RawImage& in, const CExtractTextureParams& p) {
    using D = Depth<Sample>;
    const int shift = (128 - p.greyOffset) * D::kLevel;
    for (int t = 0; t < in.height; ++t) {
        const Sample* s = D::Row(in, t);
        Sample* d = D::Row(out, t);
        for (int x = 0; x < in.width; ++x, s += D::kStep, d += D::kStep) {
            const int grey = (int(s[0]) + s[1] + s[2]) / 3;
            d[0] = d[1] = d[2] = Sample(std::clamp(grey + shift, 0, D::kTop));
            D::KeepAlpha(d, s);
        }
        if (!KeepGoing(p, t, in.height))
            return false;
    }
    return true;
}

template <class Sample>
bool RepairRows(RawImage out, const RawImage& texture, const RawImage& base, const CRepairParams& p) {
    using D = Depth<Sample>;
    for (int t = 0; t < out.height; ++t) {
        const Sample* tx = D::Row(texture, t);
        const Sample* b = D::Row(base, t);
        Sample* d = D::Row(out, t);
        for (int x = 0; x < out.width; ++x, tx += D::kStep, b += D::kStep, d += D::kStep) {
            const int delta = int(tx[0]) - 128 * D::kLevel;
            for (int c = 0; c < 3; ++c)
                d[c] = Sample(std::clamp(int(b[c]) + delta, 0, D::kTop));
            D::KeepAlpha(d, b);
        }
        if (!KeepGoing(p, t, out.height))
            return false;
    }
    return true;
}

// Bottom-up row b (the rows the stroke's geometry counts in, so that angles run with y up).
inline uint8_t* PixelAt(const RawImage& image, int x, int b) {
    return image.TopRow(image.height - 1 - b) + 3 * size_t(x);
}

bool FillDiscFromOutside(const RawImage& out, const RawImage& in, const CFilterParams& p) {
    const int w = in.width, h = in.height;
    const int r = COutsideIn::DiscRadius(w, h);
    const int centreRow = h / 2, centreColumn = w / 2;
    auto distance = [&](int b, int x) {
        const int64_t di = b - centreRow, dj = x - centreColumn;
        return int64_t(std::trunc(std::sqrt(double(di * di + dj * dj))));
    };
    int64_t sum[3] = {0, 0, 0}, count = 0;
    for (int b = 0; b < h; ++b) {
        for (int x = 0; x < w; ++x)
            if (distance(b, x) > r) {
                const uint8_t* px = PixelAt(in, x, b);
                sum[0] += px[0], sum[1] += px[1], sum[2] += px[2];
                ++count;
            }
        if (!KeepGoing(p, b, h))
            return false;
    }
    // A picture so small that nothing lies outside the disc has no colour to fill with: it stays
    // as it is rather than dividing by a count of 0.
    const uint8_t fill[3] = {uint8_t(count ? sum[0] / count : 0), uint8_t(count ? sum[1] / count : 0),
                             uint8_t(count ? sum[2] / count : 0)};
    for (int b = 0; b < h; ++b) {
        for (int x = 0; x < w; ++x)
            std::memcpy(PixelAt(out, x, b), count && distance(b, x) < r ? fill : PixelAt(in, x, b), 3);
        if (!KeepGoing(p, b, h))
            return false;
    }
    return true;
}

bool FillStrokeFromOutside(const RawImage& out, const RawImage& in, const COutsideInParams& p) {
    for (int t = 0; t < in.height; ++t)
        std::memcpy(out.TopRow(t), in.TopRow(t), size_t(in.stride));
    const std::vector<POINT>& pts = p.strokePoints;
    const int n = int(pts.size());
    const double half = p.strokeWidth * 0.5;
    if (n == 0 || !(half > 0))
        return true;
    const int w = in.width, h = in.height;
    auto inside = [&](int64_t x, int64_t b) { return x >= 0 && x < w && b >= 0 && b < h; };
    for (int g = 0; g < n; ++g) {
        const int x = pts[g].x, y = pts[g].y;
        const int64_t row = int64_t(h) - 1 - y;
        double theta;
        if (g >= 3 && g + 2 < n)
            theta = std::atan2(double(pts[g - 2].y) - pts[g + 2].y, double(pts[g + 2].x) - pts[g - 2].x);
        else if (g + 1 < n)
            theta = std::atan2(double(y) - pts[g + 1].y, double(pts[g + 1].x) - x);
        else
            theta = std::atan2(double(y), -double(x));  // towards the top-left corner
        // The ends sweep a full turn, so that the stroke's caps are filled too.
        const double span = (g == 0 || g == n - 1) ? 6.2831853 : 0.2617993875;
        for (const double base : {theta - 1.570796325, theta + 1.570796325}) {
            for (double t = -span; t < span; t += 0.0174532925) {
                const double c = std::cos(base + t), s = std::sin(base + t);
                for (int k = 0; k < half; ++k) {
                    const int64_t dx = x + int64_t(std::trunc(c * k)), db = row + int64_t(std::trunc(s * k));
                    const double reach = half + 0.5 * k;
                    const int64_t sx = x + int64_t(std::trunc(c * reach)), sb = row + int64_t(std::trunc(s * reach));
                    if (!inside(dx, db) || !inside(sx, sb))
                        break;
                    std::memcpy(PixelAt(out, int(dx), int(db)), PixelAt(in, int(sx), int(sb)), 3);
                }
            }
        }
    }
    return true;
}

}  // namespace

CExtractTexture::~CExtractTexture() = default;
CRepair::~CRepair() = default;
COutsideIn::~COutsideIn() = default;

CDIBPtr CExtractTexture::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CExtractTextureParams*>(&params);
    if (!p)
        return {};
    SourceScope scope(*this, source);
    return RunRows(source, true, [&](const RawImage& out, const RawImage& in) {
        return in.bits == 24 ? ExtractTextureRows<uint8_t>(out, in, *p) : ExtractTextureRows<uint16_t>(out, in, *p);
    });
}

CDIBPtr CRepair::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CRepairParams*>(&params);
    if (!p || source.IsNull())
        return {};
    // The pixels come from the two images, walked as the source's rows: each must have its size
    // and depth, or the walk would leave their buffers.
    auto fits = [&](const CDIBPtr& image) {
        return HasBitCount(image, source->GetBitCount()) && image->GetWidth() == source->GetWidth() &&
               image->GetHeight() == source->GetHeight();
    };
    if (!fits(p->textureImage) || !fits(p->baseImage))
        return {};
    SourceScope scope(*this, source);
    const RawImage texture = Raw(p->textureImage), base = Raw(p->baseImage);
    return RunRows(source, true, [&](const RawImage& out, const RawImage& in) {
        return in.bits == 24 ? RepairRows<uint8_t>(out, texture, base, *p) : RepairRows<uint16_t>(out, texture, base, *p);
    });
}

int COutsideIn::DiscRadius(int width, int height) {
    const int64_t squares = int64_t(width) * width + int64_t(height) * height;
    return int(std::trunc(std::sqrt(double(squares)) * 0.5 * 0.8));
}

CDIBPtr COutsideIn::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const COutsideInParams*>(&params);
    if (!p)
        return {};
    SourceScope scope(*this, source);
    return RunRows(source, false, [&](const RawImage& out, const RawImage& in) {
        return p->alongStroke ? FillStrokeFromOutside(out, in, *p) : FillDiscFromOutside(out, in, *p);
    });
}
