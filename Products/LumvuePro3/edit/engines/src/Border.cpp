#include "EditEngines/Border.h"

#include "Develop/Resample.h"
#include "Effects/Emboss.h"
#include "Effects/GaussianBlur.h"
#include "Effects/ImageHelpers.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/ColorSpace.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int kMaxRadius = 248;
constexpr uint64_t kLargestImageBytes = uint64_t(1) << 40;  // the image manager's limit

// trunc(x) of a radius computed in double, limited to low..high before it becomes an int, so
// that softness values from settings texts cannot overflow.
int ClampedTrunc(double x, int low, int high) {
    if (!(x >= low))  // also NaN
        return low;
    if (x >= high)
        return high;
    return int(std::trunc(x));
}

int Radius(int width, int height, int value, double share, double divisor, double f, int low,
           const CBorderParams& params) {
    const double base = std::trunc(double(std::min(width, height)) * share * double(value) / divisor);
    return ClampedTrunc(base * CBorder::CapFactor(params.referenceWidth, params.referenceHeight, f), low, kMaxRadius);
}

CDIBPtr GreyMask(int width, int height, uint8_t value) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    if (!mask.IsNull() && value)
        FillImage(mask, value, 0);
    return mask;
}

// A 1-pixel frame of 255 on the outermost rows and columns.
CDIBPtr DrawOutline(int width, int height) {
    CDIBPtr outline = GreyMask(width, height, 0);
    if (outline.IsNull())
        return {};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = outline->GetScanLine(y);
        if (y == 0 || y == height - 1)
            std::fill(row, row + width, uint8_t(255));
        row[0] = row[width - 1] = 255;
    }
    return outline;
}

int Place(const CDIBPtr& destination, const CDIBPtr& source, const CDIBPtr& alpha, int x, int y, int opacity = 100,
          const RECT* clip = nullptr) {
    CompositeParams blend;
    blend.x = x;
    blend.y = y;
    blend.opacity = opacity;
    blend.clip = clip;
    return CompositeDIB(destination, {}, source, alpha, blend);
}

// Whether the 8-bit mask is 255 inside one rectangle (top-down, right and bottom exclusive; empty
// when the mask is all 0) and 0 everywhere else.
bool SolidRectangle(const CDIBPtr& mask, RECT& rect) {
    const int w = mask->GetWidth(), h = mask->GetHeight();
    int top = -1, bottom = -1, left = 0, right = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = mask->GetScanLine(mask->MemoryRowOf(y));
        const uint8_t* first = std::find_if(row, row + w, [](uint8_t v) { return v != 0; });
        if (first == row + w)
            continue;
        const uint8_t* end = std::find_if(first, row + w, [](uint8_t v) { return v != 255; });
        if (*first != 255 || std::any_of(end, row + w, [](uint8_t v) { return v != 0; }))
            return false;
        const int l = int(first - row), r = int(end - row);
        if (top < 0) {
            top = y, left = l, right = r;
        } else if (bottom != y || l != left || r != right) {
            return false;  // a gap between the rows, or another span
        }
        bottom = y + 1;
    }
    rect = top < 0 ? RECT{0, 0, 0, 0} : RECT{left, top, right, bottom};
    return true;
}

// The longest stretch of equal neighbours among n items: [start, start + length).
struct Run {
    int start = 0, length = 1;
};
template <class SameAsNext>
Run LongestRun(int n, SameAsNext same) {
    Run best, current;
    for (int i = 0; i + 1 < n; ++i) {
        if (same(i)) {
            if (++current.length > best.length)
                best = current;
        } else {
            current = {i + 1, 1};
        }
    }
    return best;
}

// What a blur of radius r needs of a run of equal columns (or rows): each output sample reads only
// the samples within r of it, so every sample farther than r from both ends of the run comes out
// alike, and 2 r + 1 of them stand for any longer run.
struct Shortening {
    int start = 0, cut = 0;  // the run's first index; how many of its items are dropped
    int Kept(int r) const { return start + 2 * r + 1; }
    // The index in the shortened line whose blur the full line's index i takes.
    int Source(int i, int r) const { return i <= start + r ? i : i >= start + r + cut ? i - cut : start + r; }
};

Shortening Shorten(Run run, int r) { return {run.start, std::max(0, run.length - (2 * r + 1))}; }

// The blur of radius r of an 8-bit bottom-up mask as CGaussianBlur gives it, worked out on the mask
// with its longest runs of equal columns and rows shortened, then stretched back. Both of the
// blur's paths are separable and read no farther than the radius along either axis, so this gives
// the very same pixels. The engine's masks are mostly such runs (a rectangle's inside, the
// margins), which makes their blurs a small fraction of the work.
CDIBPtr BlurShortened(const CDIBPtr& mask, CGaussianBlurParams params) {
    const int w = mask->GetWidth(), h = mask->GetHeight(), r = params.radius;
    CGaussianBlur blur;
    if (mask->GetBitCount() != 8 || mask->IsTopDown() || r < 1)
        return blur.Run(mask, params);
    std::vector<uint8_t> columnsEqual(size_t(std::max(w - 1, 0)), 1);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = mask->GetScanLine(y);
        for (int x = 0; x + 1 < w; ++x)
            columnsEqual[size_t(x)] &= uint8_t(row[x] == row[x + 1]);
    }
    const Shortening across = Shorten(LongestRun(w, [&](int x) { return columnsEqual[size_t(x)] != 0; }), r);
    const Shortening down = Shorten(LongestRun(h, [&](int y) {
        return std::memcmp(mask->GetScanLine(y), mask->GetScanLine(y + 1), size_t(w)) == 0;
    }), r);
    if (across.cut == 0 && down.cut == 0)
        return blur.Run(mask, params);

    const int sw = w - across.cut, sh = h - down.cut;
    const CDIBPtr small = GetDIBManager()->CreateGrayDIB(sw, sh);
    const CDIBPtr result = GetDIBManager()->CreateGrayDIB(w, h);
    if (small.IsNull() || result.IsNull())
        return {};
    // Without a cut across, rows are copied whole: the run's indices may then lie past its end.
    const int kept = across.cut ? across.Kept(r) : w;
    for (int y = 0; y < sh; ++y) {
        const uint8_t* from = mask->GetScanLine(y < down.Kept(r) ? y : y + down.cut);
        uint8_t* to = small->GetScanLine(y);
        std::memcpy(to, from, size_t(kept));
        std::memcpy(to + kept, from + kept + across.cut, size_t(sw - kept));
    }
    const CDIBPtr blurred = blur.Run(small, params);
    if (blurred.IsNull())
        return {};
    const int middle = across.cut ? across.start + r : w - 1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = blurred->GetScanLine(down.Source(y, r));
        uint8_t* to = result->GetScanLine(y);
        std::memcpy(to, from, size_t(middle + 1));
        std::memset(to + middle + 1, from[middle], size_t(across.cut));
        std::memcpy(to + middle + 1 + across.cut, from + middle + 1, size_t(sw - middle - 1));
    }
    return result;
}

// Inner filters report through the record's callback within [from, to] of the record's range.
void ReportWithin(CFilterParams& inner, const CFilterParams& outer, double from, double to) {
    const double span = outer.progressEnd - outer.progressStart;
    inner.progressFunc = outer.progressFunc;
    inner.progressData = outer.progressData;
    inner.progressStart = outer.progressStart + from * span;
    inner.progressEnd = outer.progressStart + to * span;
}

}  // namespace

// One run's geometry and the steps that use it.
struct CBorder::Stages {
    CBorder& border;
    const CBorderParams& p;
    int W, H;
    SIZE size;
    BorderMargins margins;
    int s;  // edge softness, the edge mask's padding unless the style is bevel

    CDIBPtr Blur(const CDIBPtr& mask, int radius, double from, double to) {
        CGaussianBlurParams params;
        params.radius = radius;
        ReportWithin(params, p, from, to);
        ++border.m_blurCount;
        return BlurShortened(mask, params);
    }

    bool FillBackground(const CDIBPtr& output) {
        if (p.textureMode != 1 || p.textureImage.IsNull()) {
            // Tiling a 100 x 100 tile of one colour is filling.
            border.m_backgroundColour = p.backgroundColour;
            return FillImage(output, p.backgroundColour, 0) != 0;
        }
        CDIBPtr tile = p.textureImage;
        if (tile->GetBitCount() != 24)
            tile = ConvertDIBFormat(tile, PF_RGB24);
        if (tile.IsNull())
            return false;
        const double sx = p.referenceWidth > 0 ? double(W) / p.referenceWidth : 1.0;
        const double sy = p.referenceHeight > 0 ? double(H) / p.referenceHeight : 1.0;
        if (std::fabs(1 - sx) > 0.05 || std::fabs(1 - sy) > 0.05) {
            const double tw = std::trunc(tile->GetWidth() * sx), th = std::trunc(tile->GetHeight() * sy);
            if (tw < 1 || th < 1 || tw > INT32_MAX || th > INT32_MAX)
                return false;  // the tile would be empty
            if (int(tw) != tile->GetWidth() || int(th) != tile->GetHeight()) {
                CResample resample;
                CResampleParams params;
                params.width = int(tw);
                params.height = int(th);
                tile = resample.Run(tile, params);
                if (tile.IsNull())
                    return false;
            }
        }
        border.m_backgroundColour = IP_AverageColor24(tile);
        const int tw = tile->GetWidth(), th = tile->GetHeight();
        for (int y = 0; y < size.cy; y += th)
            for (int x = 0; x < size.cx; x += tw)
                if (!Place(output, tile, {}, x, y))
                    return false;
        return true;
    }

    CDIBPtr BuildEdgeMask() {
        CDIBPtr mask;
        if (p.maskFromFile == 1) {
            if (p.maskImage.IsNull())
                return {};
            CResample resample;
            CResampleParams params;
            params.width = W;
            params.height = H;
            ReportWithin(params, p, 0.0, 0.5);
            mask = resample.Run(p.maskImage, params);
            if (!mask.IsNull() && mask->GetPixelFormat() != PF_GRAY8)
                mask = ConvertDIBFormat(mask, PF_GRAY8);
        } else if (s < 1 || p.edgeStyle == 2) {
            mask = GreyMask(W, H, 255);
        } else {
            mask = GreyMask(W, H, 0);
            // A softness of half the shorter side or more leaves no inner rectangle: the picture
            // fades out entirely.
            if (!mask.IsNull() && W - 2 * s > 0 && H - 2 * s > 0) {
                const CDIBPtr inner = GreyMask(W - 2 * s, H - 2 * s, 255);
                if (inner.IsNull() || !Place(mask, inner, {}, s, s))
                    return {};
            }
        }
        if (mask.IsNull() || p.edgeStyle == 2 || s < 1)
            return mask;
        mask = PadMask(mask, s);
        return mask.IsNull() ? mask : Blur(mask, s, 0.0, 0.3);
    }

    CDIBPtr BuildDropShadow(const CDIBPtr& edge, int r) {
        const CDIBPtr padded = PadMask(edge, r);
        return padded.IsNull() ? padded : Blur(padded, r, 0.3, 0.5);
    }

    bool DrawDropShadow(const CDIBPtr& output, const CDIBPtr& shadow, int r) {
        const double a = (double(p.lightAngle) - 90) * 0.01745329;
        const double dist = (double(W) + H) * 0.5 * 0.1 * p.distance;
        const CDIBPtr black = GetDIBManager()->CreateDIB(shadow->GetWidth(), shadow->GetHeight(), 24);
        if (black.IsNull())
            return false;
        // A distance from a settings text may throw the shadow any way off: past the output it
        // simply falls outside, without overflowing the position.
        constexpr int kFar = 1 << 30;
        const int x = margins.left + ClampedTrunc(-std::sin(a) * dist, -kFar, kFar) - s - r;
        const int y = margins.top + ClampedTrunc(std::cos(a) * dist, -kFar, kFar) - s - r;
        return Place(output, black, shadow, x, y, p.shadowOpacity) != 0;
    }

    bool BuildBevel(const CDIBPtr& output, const CDIBPtr& edge) {
        // The edge mask of the bevel style is the image area itself: the file mask at W x H, or
        // 255 everywhere. On the output it is needed for the blur, and to lay the relief through
        // a file mask; otherwise the relief is copied into the picture's place.
        CDIBPtr blurred = border.m_bevelBlurCache.GetImage();
        CDIBPtr area;
        if (blurred.IsNull() || p.maskFromFile == 1) {
            area = GreyMask(size.cx, size.cy, 0);
            if (area.IsNull() || !Place(area, edge, {}, margins.left, margins.top))
                return false;
        }
        const int bw = CBorder::BevelWidth(W, H, p);
        if (blurred.IsNull()) {
            blurred = Blur(area, bw, 0.5, 0.7);
            if (blurred.IsNull())
                return false;
            border.m_bevelBlurCache.Store(blurred, p, {W, H});
        }
        CEmboss emboss;
        CEmbossParams relief;
        relief.value1 = p.lightAngle;
        relief.value2 = ClampedTrunc((p.distance - 0.1) * 100, 0, 100);
        relief.value3 = p.embossSize;
        relief.value4 = 1;
        relief.convertFormat = 0;  // the emboss reads 8-bit grey itself: no round trip through 24 bits
        ReportWithin(relief, p, 0.7, 0.725);
        CDIBPtr shading = emboss.Run(blurred, relief);
        if (shading.IsNull())
            return false;
        if (p.colourizeBevel) {
            float hue, saturation, lightness;
            const COLORREF c = border.m_backgroundColour;
            RGBToHSL(GetRValue(c), GetGValue(c), GetBValue(c), &hue, &saturation, &lightness);
            CColorize colorize;
            CColorizeParams tint;
            tint.hue = int(std::trunc(hue * 100));
            tint.saturation = int(std::trunc(saturation * 100));
            ReportWithin(tint, p, 0.725, 0.75);
            // Straight from the grey relief: its level is what the 24-bit copy's would be.
            shading = colorize.Run(shading, tint);
        } else {
            shading = ConvertDIBFormat(shading, PF_RGB24);
        }
        // The area mask is 0 outside the picture's place, and 255 all over it unless it comes from a
        // file: there the relief is simply copied.
        const RECT place{margins.left, margins.top, margins.left + W, margins.top + H};
        if (shading.IsNull() || !Place(output, shading, p.maskFromFile == 1 ? area : CDIBPtr(), 0, 0, 100, &place))
            return false;
        if (border.m_bevelInteriorCache.IsEmpty()) {
            const CDIBPtr interior = BuildBevelInterior(edge, bw);
            if (interior.IsNull())
                return false;
            border.m_bevelInteriorCache.Store(interior, p, {W, H});
        }
        return true;
    }

    CDIBPtr BuildBevelInterior(const CDIBPtr& start, int bw) {
        CDIBPtr outline;
        if (p.maskFromFile == 1) {
            CEdgeDetect detect;
            CEdgeDetectParams params;
            ReportWithin(params, p, 0.75, 0.8);
            outline = detect.Run(start, params);
            if (!outline.IsNull() && outline->GetPixelFormat() != PF_GRAY8)
                outline = ConvertDIBFormat(outline, PF_GRAY8);
        } else {
            outline = DrawOutline(W, H);
        }
        if (outline.IsNull())
            return {};
        const CDIBPtr blurred = Blur(outline, bw, 0.8, 0.99);
        const CDIBPtr interior = GetDIBManager()->CopyDIB(start);
        if (blurred.IsNull() || interior.IsNull())
            return {};
        for (int y = 0; y < H; ++y) {
            const uint8_t* b = blurred->GetScanLine(y);
            uint8_t* m = interior->GetScanLine(y);
            for (int x = 0; x < W; ++x)
                if (b[x])
                    m[x] = 0;
        }
        return interior;
    }

    CDIBPtr Frame(const CDIBPtr& source) {
        const CDIBPtr output = GetDIBManager()->CreateDIB(size.cx, size.cy, source->GetBitCount(),
                                                          source->GetNumColors(), source->GetPalette());
        if (output.IsNull())
            return {};
        const SIZE key{W, H};
        CBorderStageCache* const caches[] = {&border.m_shadowCache, &border.m_edgeCache, &border.m_bevelBlurCache,
                                             &border.m_bevelInteriorCache};
        for (CBorderStageCache* cache : caches)
            cache->Refresh(p, key);
        if (!FillBackground(output))
            return {};

        CDIBPtr edge = border.m_edgeCache.GetImage();
        if (edge.IsNull()) {
            edge = BuildEdgeMask();
            if (edge.IsNull())
                return {};
            border.m_edgeCache.Store(edge, p, key);
        }
        if (p.edgeStyle == 1) {
            const int r = CBorder::ShadowSoftness(W, H, p);
            CDIBPtr shadow = border.m_shadowCache.GetImage();
            if (shadow.IsNull()) {
                shadow = BuildDropShadow(edge, r);
                if (shadow.IsNull())
                    return {};
                border.m_shadowCache.Store(shadow, p, key);
            }
            if (!DrawDropShadow(output, shadow, r))
                return {};
        }
        if (p.edgeStyle == 2 && !BuildBevel(output, edge))
            return {};

        CDIBPtr mask = p.edgeStyle == 2 ? border.m_bevelInteriorCache.GetImage() : edge;
        if (mask.IsNull())
            return {};
        if (s >= 1 && p.edgeStyle != 2) {
            CImagePtr cropped;
            CropDIB(cropped, mask, RECT{s, s, W + s, H + s});
            mask = cropped;
            if (mask.IsNull())
                return {};
        }
        // A hard edge or the bevel's interior is 255 inside a rectangle and 0 elsewhere: laying
        // the picture through it is copying that rectangle, which the compositor does row by row.
        RECT solid;
        if (SolidRectangle(mask, solid)) {
            if (solid.right > solid.left) {
                const RECT place{solid.left + margins.left, solid.top + margins.top, solid.right + margins.left,
                                 solid.bottom + margins.top};
                if (!Place(output, source, {}, margins.left, margins.top, 100, &place))
                    return {};
            }
        } else if (!Place(output, source, mask, margins.left, margins.top)) {
            return {};
        }
        return output;
    }
};

CBorder::CBorder() : m_manager(GetDIBManager()) { m_supportedFormats = {40}; }

CBorder::~CBorder() = default;

void CBorder::SetKeepState(int on) {
    CImageFilter::SetKeepState(on);
    if (!on) {
        m_shadowCache.Invalidate();
        m_edgeCache.Invalidate();
        m_bevelBlurCache.Invalidate();
        m_bevelInteriorCache.Invalidate();
    }
}

BorderMargins CBorder::Margins(int64_t width, int64_t height, const CBorderParams& params) {
    const double avg = double(width + height) * 0.5;
    auto margin = [avg](int value) { return int(std::trunc(avg * (std::clamp(value, 0, 1000) / 1000.0) * 0.33)); };
    return {margin(params.marginTop), margin(params.marginBottom), margin(params.marginLeft),
            margin(params.marginRight)};
}

BorderSize CBorder::OutputSize(int64_t width, int64_t height, const CBorderParams& params) {
    const BorderMargins m = Margins(width, height, params);
    return {width + m.left + m.right, height + m.top + m.bottom};
}

bool CBorder::OutputFits(BorderSize size) {
    if (size.width < 1 || size.height < 1 || size.width > INT32_MAX || size.height > INT32_MAX)
        return false;
    if (uint64_t(size.width) * uint64_t(size.height) > UINT32_MAX)
        return false;
    return DibImageSize(size.width, size.height, 24) <= kLargestImageBytes;
}

SIZE CBorder::ComputeOutputSize(const CDIBPtr& source, const CBorderParams& params) {
    if (source.IsNull())
        return {0, 0};
    const BorderSize size = OutputSize(source->GetWidth(), source->GetHeight(), params);
    if (!OutputFits(size))
        return {0, 0};
    return {LONG(size.width), LONG(size.height)};
}

double CBorder::CapFactor(int referenceWidth, int referenceHeight, double f) {
    const double a = std::trunc(double(std::min(referenceWidth, referenceHeight)) * f);
    return a <= kMaxRadius ? 1.0 : kMaxRadius / a;
}

int CBorder::BevelWidth(int width, int height, const CBorderParams& params) {
    return Radius(width, height, params.bevelWidth, 0.1, 100, 0.1, 1, params);
}

int CBorder::ShadowSoftness(int width, int height, const CBorderParams& params) {
    return Radius(width, height, params.shadowSoftness, 0.2, 100, 0.2, 1, params);
}

int CBorder::EdgeSoftness(int width, int height, const CBorderParams& params) {
    return Radius(width, height, params.edgeSoftness, 0.2, 50, 0.2, 0, params);
}

CDIBPtr CBorder::PadMask(const CDIBPtr& mask, int p) {
    if (mask.IsNull() || p < 0)
        return {};
    const CDIBPtr padded = GreyMask(mask->GetWidth() + 2 * p, mask->GetHeight() + 2 * p, 0);
    if (padded.IsNull() || !Place(padded, mask, {}, p, p))
        return {};
    return padded;
}

CDIBPtr CBorder::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    // One caller at a time: the caches are not locked. A run that finds another under way (another
    // thread, or a progress callback running the same engine) is refused, never left to race.
    if (m_inUse.exchange(true))
        return {};
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = false; }
    } release{m_inUse};

    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CBorderParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits() || source->GetBitCount() != 24)
        return {};
    const SIZE size = ComputeOutputSize(source, *p);
    if (size.cx == 0)
        return {};
    const int W = source->GetWidth(), H = source->GetHeight();
    Stages run{*this, *p, W, H, size, Margins(W, H, *p), EdgeSoftness(W, H, *p)};
    return run.Frame(source);
}
