#include "Controls/richtext/DrawManager.h"

#include "Win/CrtRandom.h"

#include <algorithm>

namespace {

constexpr uint32_t kLowBytes = 0x00FFFFFF;
constexpr int kLargestEffectSide = 32767;

uint32_t Byte(uint32_t value, int shift) { return (value >> shift) & 0xFF; }

// The C library's rand() scaled as the effects do it: rand() / (32767 / range).
int Scaled(int range) { return win::CrtRand() / (win::CRT_RAND_MAX / std::max(range, 1)); }

}  // namespace

PixelView PixelView::Part(int x, int y, int w, int h) const {
    if (Empty() || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)
        return {};
    return {pixels + size_t(y) * size_t(stride) + size_t(x), w, h, stride};
}

PixelBuffer::PixelBuffer(int w, int h, uint32_t fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.assign(size_t(width) * size_t(height), fill);
}

// --- Colour helpers ------------------------------------------------------------------------------

uint32_t CPPDrawManager::GrayOfPixel(uint32_t pixel) {
    const uint32_t g =
        uint32_t(0.299 * Byte(pixel, 16) + 0.587 * Byte(pixel, 8) + 0.114 * Byte(pixel, 0)) & 0xFF;
    return g | g << 8 | g << 16;
}

COLORREF CPPDrawManager::GrayOfColor(COLORREF colour) {
    const uint32_t g =
        uint32_t(0.299 * GetRValue(colour) + 0.587 * GetGValue(colour) + 0.114 * GetBValue(colour)) & 0xFF;
    return g | g << 8 | g << 16;
}

uint32_t CPPDrawManager::InvertColor(uint32_t value) { return ~value & kLowBytes; }

uint32_t CPPDrawManager::DarkenColor(uint32_t value, double factor) {
    if (factor < 0.0 || factor >= 1.0)
        return value;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= uint32_t(Byte(value, shift) * factor) << shift;
    return result;
}

uint32_t CPPDrawManager::LightenColor(uint32_t value, double factor) {
    if (factor <= 0.0 || factor > 1.0)
        return value;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= std::min(uint32_t(Byte(value, shift) * (1.0 + factor)), 255u) << shift;
    return result;
}

uint32_t CPPDrawManager::MixColors(uint32_t first, double firstFactor, uint32_t second, double secondFactor) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (uint32_t(int(Byte(first, shift) * firstFactor + Byte(second, shift) * secondFactor)) & 0xFF) << shift;
    return result;
}

uint32_t CPPDrawManager::ColorToPixel(COLORREF colour) {
    return uint32_t(GetBValue(colour)) | uint32_t(GetGValue(colour)) << 8 | uint32_t(GetRValue(colour)) << 16;
}

// --- Fills ---------------------------------------------------------------------------------------

namespace {

void FillRect(const PixelView& target, int left, int top, int right, int bottom, uint32_t pixel) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    for (int y = top; y < bottom; ++y)
        std::fill(&target.At(left, y), &target.At(left, y) + std::max(right - left, 0), pixel);
}

}  // namespace

void CPPDrawManager::DrawGradient(const PixelView& target, const RECT& rect, COLORREF begin, COLORREF end,
                                  bool horizontal) {
    if (target.Empty())
        return;
    const int64_t length = horizontal ? int64_t(rect.right) - rect.left : int64_t(rect.bottom) - rect.top;
    const int start = horizontal ? rect.left : rect.top;
    for (int band = 0; band < 64; ++band) {
        const int from = start + int(band * length / 64), to = start + int((band + 1) * length / 64);
        if (from >= to)
            continue;
        const auto channel = [band](int b, int e) { return BYTE((b * (64 - band) + e * band) / 64); };
        const uint32_t pixel = ColorToPixel(RGB(channel(GetRValue(begin), GetRValue(end)),
                                                channel(GetGValue(begin), GetGValue(end)),
                                                channel(GetBValue(begin), GetBValue(end))));
        if (horizontal)
            FillRect(target, from, rect.top, to, rect.bottom, pixel);
        else
            FillRect(target, rect.left, from, rect.right, to, pixel);
    }
}

void CPPDrawManager::FillEffect(const PixelView& target, int code, const RECT& rect, COLORREF begin, COLORREF middle,
                                COLORREF end, BYTE granularity, int colouring) {
    const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
    if (target.Empty() || code == FillTransparent || width <= 0 || height <= 0)
        return;
    const int midX = rect.left + int(width / 2), midY = rect.top + int(height / 2);
    const RECT left{rect.left, rect.top, midX, rect.bottom}, right{midX, rect.top, rect.right, rect.bottom};
    const RECT top{rect.left, rect.top, rect.right, midY}, bottom{rect.left, midY, rect.right, rect.bottom};
    switch (code) {
    case FillHGradient: DrawGradient(target, rect, begin, end, true); return;
    case FillVGradient: DrawGradient(target, rect, begin, end, false); return;
    case FillHCGradient:
        DrawGradient(target, left, begin, end, true);
        DrawGradient(target, right, end, begin, true);
        return;
    case FillVCGradient:
        DrawGradient(target, top, begin, end, false);
        DrawGradient(target, bottom, end, begin, false);
        return;
    case Fill3HGradient:
        DrawGradient(target, left, begin, middle, true);
        DrawGradient(target, right, middle, end, true);
        return;
    case Fill3VGradient:
        DrawGradient(target, top, begin, middle, false);
        DrawGradient(target, bottom, middle, end, false);
        return;
    default: break;
    }
    if (code < FillNoise || code > FillMetal || width > kLargestEffectSide || height > kLargestEffectSide) {
        FillRect(target, rect.left, rect.top, rect.right, rect.bottom, ColorToPixel(begin));
        return;
    }
    PaletteEffect(code, int(width), int(height), begin, middle, end, granularity, colouring);
    // The canvas at the rectangle's corner, clipped to the target.
    PixelBuffer expanded{int(width), int(height)};
    if (!m_canvas.ExpandTo(expanded.pixels.data(), expanded.width))
        return;
    for (int y = std::max(0, -int(rect.top)); y < height && rect.top + y < target.height; ++y)
        for (int x = std::max(0, -int(rect.left)); x < width && rect.left + x < target.width; ++x)
            target.At(rect.left + x, rect.top + y) = expanded.pixels[size_t(y) * size_t(width) + size_t(x)];
}

void CPPDrawManager::PaletteEffect(int code, int W, int H, COLORREF begin, COLORREF middle, COLORREF end,
                                   BYTE granularity, int colouring) {
    if (!m_canvas.Create(W, H, 8))
        return;
    const auto ramp = [](COLORREF from, COLORREF to, int step, int entry, CCeXDib& canvas) {
        const auto channel = [step](int a, int b) { return BYTE((a * (128 - step) + b * step) / 128); };
        canvas.SetPaletteIndex(entry, channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
                               channel(GetBValue(from), GetBValue(to)));
    };
    for (int h = 0; h <= 128; ++h)
        ramp(end, middle, h, h, m_canvas);
    for (int j = 1; j <= 128; ++j)
        ramp(middle, begin, j, 127 + j, m_canvas);
    m_canvas.BlendPalette(begin, colouring);

    const int A = granularity;
    const int noiseRange = A == 0 ? 1 : 2 * A;
    const auto N = [noiseRange]() { return Scaled(noiseRange); };
    const int R = 255 - 2 * A;
    uint8_t* bits = m_canvas.GetBits();
    const int line = m_canvas.GetLineWidth();
    const auto row = [&](int y) { return bits + size_t(y) * size_t(line); };  // y = 0 is the bottom row
    const auto cube = [](int f) { return f * f * f / 16384; };

    switch (code) {
    case FillNoise:
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                row(y)[x] = BYTE(128 + N() - A);
        break;
    case FillDiagShade:
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                row(y)[x] = BYTE((y * (R / 2)) / H + ((W - x) * (R / 2)) / W + N());
        break;
    case FillHShade:
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                row(y)[x] = BYTE((y * R) / H + N());
        break;
    case FillVShade:
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                row(y)[x] = BYTE(((W - x) * R) / W + N());
        break;
    case FillHBump:
    case FillVBump:
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int f = code == FillHBump ? (y * 255) / H - 127 : ((W - x) * 255) / W - 127;
                const int v = cube(f) * (128 - A);
                row(y)[x] = BYTE(v / 128 + 128 + N() - A);
            }
        break;
    case FillSoftBump:
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int fy = (y * 255) / H - 127, fx = ((W - x) * 255) / W - 127;
                const int v = (cube(fy) + cube(fx)) * (128 - A);
                const int p = std::min(std::max(v / 128 + 128, A), 255 - A);
                row(y)[x] = BYTE(p + N() - A);
            }
        break;
    case FillHardBump: {
        for (int y = 0; y < H; ++y) {
            const int f = (y * 255) / H - 127;
            for (int x = 0; x < W; ++x)
                row(y)[x] = BYTE(cube(f) * (64 - A) * 2 / 128 + 128 + N() - A);
        }
        if (H < 2)
            break;
        // A bevel, widest on the middle row and gone at the top and bottom.
        const int e = std::min(W / 6, 16);
        const int q = (H * H) / 4;
        for (int y = 0; y < H; ++y) {
            const int g = y - H / 2;
            const int i = (g * e * g) / q;
            for (int x = 0; x < W; ++x) {
                if (e > 0 && x - W / 2 > i + W / 2 - e)
                    row(y)[x] = BYTE(A + ((W - x) * 128) / e);
                else if (e > 0 && x < e - i)
                    row(y)[x] = BYTE((255 - A) - (x * 128) / e);
                row(y)[x] = BYTE(row(y)[x] + N() - A);
            }
        }
        break;
    }
    case FillMetal: {
        m_canvas.Clear(0);
        for (int stroke = 0; stroke < 200; ++stroke) {
            const int r0 = Scaled(H), c0 = Scaled(W), length = Scaled(std::min(W, H));
            const BYTE v = BYTE(win::CrtRand() / 819);
            for (int k = 0; k < length / 2; ++k) {
                if (c0 - k > 0 && r0 + k < H)
                    m_canvas.SetPixelIndex(c0 - k, r0 + k, v);
                if (c0 + k < W && r0 - k > 0)
                    m_canvas.SetPixelIndex(W + k - c0, r0 - k, v);
            }
        }
        const int s = (R - 40) / 2;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                row(y)[x] = BYTE(row(y)[x] + (y * s) / H + ((W - x) * s) / W + N());
        break;
    }
    default: break;
    }
}

// --- Images --------------------------------------------------------------------------------------

PixelBuffer CPPDrawManager::CreateImageEffect(const PixelView& source, UINT effects, bool useMask,
                                              COLORREF maskColour, COLORREF monochromeColour) {
    if (source.Empty())
        return {};
    PixelBuffer result(source.width, source.height);
    const uint32_t mask = ColorToPixel(maskColour), monochrome = ColorToPixel(monochromeColour);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const uint32_t p = source.At(x, y);
            const uint32_t alpha = p & 0xFF000000u;
            if (alpha)
                m_alphaSeen = true;
            uint32_t value = 0;
            // A pixel with alpha never equals the mask colour.
            if (!(useMask && p == mask)) {
                value = p & kLowBytes;
                if (effects & EffectGrayscale)
                    value = GrayOfPixel(value);
                if (effects & EffectDarken)
                    value = DarkenColor(value, 0.75);
                if (effects & EffectLighten)
                    value = LightenColor(value, 0.25);
                if (effects & EffectMonochrome)
                    value = monochrome;
            }
            if (effects & EffectInvert)
                value = InvertColor(value);
            result.pixels[size_t(y) * size_t(source.width) + size_t(x)] = (value & kLowBytes) | alpha;
        }
    return result;
}

std::vector<double> CPPDrawManager::ComputeShadowFactors(const PixelView& mask, bool soft, int blurWidth,
                                                         int blurHeight) {
    std::vector<double> factors;
    if (mask.Empty())
        return factors;
    const int W = mask.width, H = mask.height;
    factors.resize(size_t(W) * size_t(H));
    if (!soft) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                factors[size_t(y) * size_t(W) + size_t(x)] = double(Byte(mask.At(x, y), 0)) / 255.0;
        return factors;
    }
    // Box average by running sums: along rows into a padded grid, then along its columns. The
    // area outside the mask counts as white.
    const int bw = std::max(blurWidth | 1, 1), bh = std::max(blurHeight | 1, 1);
    const int padX = bw / 2, padY = bh / 2;
    const int paddedH = H + 2 * padY;
    std::vector<int64_t> rowSums(size_t(W) * size_t(paddedH));
    std::vector<int64_t> line(size_t(W + 2 * padX));
    for (int py = 0; py < paddedH; ++py) {
        const int y = py - padY;
        for (int px = 0; px < W + 2 * padX; ++px) {
            const int x = px - padX;
            line[size_t(px)] = y >= 0 && y < H && x >= 0 && x < W ? Byte(mask.At(x, y), 0) : 255;
        }
        int64_t sum = 0;
        for (int px = 0; px < bw; ++px)
            sum += line[size_t(px)];
        for (int x = 0; x < W; ++x) {
            rowSums[size_t(py) * size_t(W) + size_t(x)] = sum;
            if (x + bw < W + 2 * padX)
                sum += line[size_t(x + bw)] - line[size_t(x)];
        }
    }
    const double area = double(bw) * double(bh) * 255.0;
    for (int x = 0; x < W; ++x) {
        int64_t sum = 0;
        for (int py = 0; py < bh; ++py)
            sum += rowSums[size_t(py) * size_t(W) + size_t(x)];
        for (int y = 0; y < H; ++y) {
            factors[size_t(y) * size_t(W) + size_t(x)] = double(sum) / area;
            if (y + bh < paddedH)
                sum += rowSums[size_t(y + bh) * size_t(W) + size_t(x)] - rowSums[size_t(y) * size_t(W) + size_t(x)];
        }
    }
    return factors;
}

void CPPDrawManager::DarkenArea(const PixelView& target, const std::vector<double>& factors) {
    if (target.Empty() || factors.size() < size_t(target.width) * size_t(target.height))
        return;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            uint32_t& p = target.At(x, y);
            const double factor = factors[size_t(y) * size_t(target.width) + size_t(x)];
            if (factor < 1.0)
                p = DarkenColor(p & kLowBytes, factor) | (p & 0xFF000000u);
        }
}

namespace {

// The overlap of a w x h area placed at (x, y) with the target, in the area's coordinates.
struct Overlap {
    int fromX, fromY, toX, toY;
};

Overlap Clip(const PixelView& target, int x, int y, int w, int h) {
    return {std::max(0, -x), std::max(0, -y), std::min(w, target.width - x), std::min(h, target.height - y)};
}

}  // namespace

void CPPDrawManager::DrawShadow(const PixelView& target, int x, int y, const PixelView& mask, bool soft, int blurWidth,
                                int blurHeight) {
    if (target.Empty() || mask.Empty())
        return;
    const int W = mask.width, H = mask.height;
    PixelBuffer shadow(W, H, 0x00FFFFFF);
    if (soft) {
        const int bw = blurWidth | 1, bh = blurHeight | 1;
        const int innerW = W - bw, innerH = H - bh;
        if (innerW > 0 && innerH > 0) {
            PixelBuffer shrunk = Stretch(mask, innerW, innerH);
            for (int sy = 0; sy < innerH; ++sy)
                std::copy_n(&shrunk.pixels[size_t(sy) * size_t(innerW)], innerW,
                            &shadow.pixels[size_t(sy + bh / 2) * size_t(W) + size_t(bw / 2)]);
        }
    } else {
        for (int sy = 0; sy < H; ++sy)
            std::copy_n(&mask.At(0, sy), W, &shadow.pixels[size_t(sy) * size_t(W)]);
    }
    const std::vector<double> factors = ComputeShadowFactors(shadow.View(), soft, blurWidth, blurHeight);
    const Overlap o = Clip(target, x, y, W, H);
    for (int sy = o.fromY; sy < o.toY; ++sy)
        for (int sx = o.fromX; sx < o.toX; ++sx) {
            uint32_t& p = target.At(x + sx, y + sy);
            const double factor = factors[size_t(sy) * size_t(W) + size_t(sx)];
            if (factor < 1.0)
                p = DarkenColor(p & kLowBytes, factor) | (p & 0xFF000000u);
        }
}

PixelBuffer CPPDrawManager::Stretch(const PixelView& source, int width, int height) {
    if (source.Empty() || width <= 0 || height <= 0)
        return {};
    PixelBuffer result(width, height);
    for (int y = 0; y < height; ++y) {
        const int sy = int(int64_t(y) * source.height / height);
        for (int x = 0; x < width; ++x)
            result.pixels[size_t(y) * size_t(width) + size_t(x)] = source.At(int(int64_t(x) * source.width / width), sy);
    }
    return result;
}

void CPPDrawManager::DrawBitmap(const PixelView& target, int x, int y, int width, int height, const PixelView& bitmap,
                                bool useMask, COLORREF maskColour, UINT effects, bool shadowSpace, int dx, int dy,
                                int blurWidth, int blurHeight, COLORREF shadowColour) {
    m_alphaSeen = false;
    if (target.Empty() || bitmap.Empty() || width <= 0 || height <= 0)
        return;
    PixelBuffer sized = Stretch(bitmap, width, height);
    const PixelView source = sized.View();
    PixelBuffer mask = CreateImageEffect(source, EffectMask, useMask, maskColour, RGB(255, 255, 255));
    PixelBuffer image = CreateImageEffect(source, effects, useMask, maskColour, shadowColour);
    if (shadowSpace) {
        if (effects & (EffectShadow | EffectSoftShadow)) {
            PixelBuffer shadowMask = CreateImageEffect(source, EffectMask, useMask, maskColour, InvertColor(shadowColour));
            DrawShadow(target, x + dx, y + dy, shadowMask.View(), (effects & EffectSoftShadow) != 0, blurWidth,
                       blurHeight);
        } else {
            // Without a shadow, an image that keeps room for one is drawn where the shadow would be.
            x += dx;
            y += dy;
        }
    }
    if (m_alphaSeen) {
        AlphaChannelBlend(target, x, y, image.View());
        return;
    }
    const Overlap o = Clip(target, x, y, width, height);
    for (int sy = o.fromY; sy < o.toY; ++sy)
        for (int sx = o.fromX; sx < o.toX; ++sx) {
            uint32_t& p = target.At(x + sx, y + sy);
            const size_t at = size_t(sy) * size_t(width) + size_t(sx);
            p = (((p & mask.pixels[at]) | image.pixels[at]) & kLowBytes) | (p & 0xFF000000u);
        }
}

void CPPDrawManager::DrawImageStripCell(const PixelView& target, int x, int y, int width, int height,
                                        const PixelView& strip, int index, int cellWidth, int cellHeight, bool useMask,
                                        COLORREF maskColour, UINT effects, bool shadowSpace, int dx, int dy,
                                        int blurWidth, int blurHeight, COLORREF shadowColour) {
    if (strip.Empty() || cellWidth <= 0 || cellHeight <= 0 || index < 0)
        return;
    const int columns = strip.width / cellWidth, rows = strip.height / cellHeight;
    if (columns == 0 || rows == 0 || index >= columns * rows)
        return;
    const PixelView cell = strip.Part((index % columns) * cellWidth, (index / columns) * cellHeight, cellWidth, cellHeight);
    DrawBitmap(target, x, y, width, height, cell, useMask, maskColour, effects, shadowSpace, dx, dy, blurWidth,
               blurHeight, shadowColour);
}

void CPPDrawManager::AlphaBlendPercent(const PixelView& target, int x, int y, const PixelView& source, int percent) {
    if (target.Empty() || source.Empty())
        return;
    const Overlap o = Clip(target, x, y, source.width, source.height);
    const double weight = std::clamp(percent, 0, 100) / 100.0;
    for (int sy = o.fromY; sy < o.toY; ++sy)
        for (int sx = o.fromX; sx < o.toX; ++sx) {
            uint32_t& p = target.At(x + sx, y + sy);
            const uint32_t s = source.At(sx, sy);
            p = percent >= 100 ? s : MixColors(s, weight, p, 1.0 - weight) | (p & 0xFF000000u);
        }
}

void CPPDrawManager::AlphaChannelBlend(const PixelView& target, int x, int y, const PixelView& source) {
    if (target.Empty() || source.Empty())
        return;
    const Overlap o = Clip(target, x, y, source.width, source.height);
    for (int sy = o.fromY; sy < o.toY; ++sy)
        for (int sx = o.fromX; sx < o.toX; ++sx) {
            uint32_t& p = target.At(x + sx, y + sy);
            const uint32_t s = source.At(sx, sy);
            const double a = Byte(s, 24) / 255.0;
            p = MixColors(s, a, p, 1.0 - a) | (p & 0xFF000000u);
        }
}
