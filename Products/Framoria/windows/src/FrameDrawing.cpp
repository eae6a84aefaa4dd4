#include "FramoriaWindows/FrameDrawing.h"
#include "FramoriaWindows/FrameSlides.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Effects/ScaledDrawing.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/ImagePtr.h"

namespace framoria {
namespace {

int Width(const CDIBPtr& image) { return image.IsNull() ? 0 : image->GetWidth(); }
int Height(const CDIBPtr& image) { return image.IsNull() ? 0 : image->GetHeight(); }

RECT Offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The rows of a picture from the top, whichever way they lie in memory, found once: a pass asks
// for thousands of rows a redraw (the border's tiles), each then one multiply-add away.
struct Rows {
    uint8_t* top;
    ptrdiff_t stride;
    explicit Rows(const CDIB& image)
        : top(image.GetScanLine(image.MemoryRowOf(0))),
          stride(image.IsTopDown() ? ptrdiff_t(image.GetBytesPerLine()) : -ptrdiff_t(image.GetBytesPerLine())) {}
    uint8_t* operator()(int y) const { return top + ptrdiff_t(y) * stride; }
};

// The part of `r` that lies in the frame.
RECT Clipped(const CDIB& frame, const RECT& r) {
    return {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, frame.GetWidth()),
            std::min<LONG>(r.bottom, frame.GetHeight())};
}

// The picture's rows at the rectangle's size, top row first: reduced by area sampling, enlarged
// (or reshaped) by the image library's area-averaging resize.
struct SizedPicture {
    ScaledRows reduced;   // used when it holds rows
    CDIBPtr picture;      // else this, 24 or 32 bits
    const uint8_t* Row(int y) const {
        return reduced.rows ? reduced.Row(y) : picture->GetScanLine(picture->MemoryRowOf(y));
    }
    int Step() const { return reduced.rows ? 3 : picture->GetBitCount() / 8; }
};

bool SizePicture(const CDIBPtr& image, int width, int height, SizedPicture& sized) {
    CDIBPtr picture = image;
    if (picture->GetBitCount() != 24 && picture->GetBitCount() != 32) picture = ConvertDIBFormat(picture, PF_RGB24);
    if (picture.IsNull()) return false;
    if (picture->GetWidth() == width && picture->GetHeight() == height) {
        sized.picture = picture;
        return true;
    }
    if (width <= picture->GetWidth() && height <= picture->GetHeight()) {
        DrawSource source;
        source.header = &picture->GetBitmapInfo()->bmiHeader;
        source.bits = picture->GetBits();
        source.width = picture->GetWidth();
        source.height = picture->GetHeight();
        if (DrawReduced(sized.reduced, source, width, height, ExposureWarning{}, nullptr)) return true;
        sized.reduced = ScaledRows();
    }
    CImagePtr scaled;
    ResizeDIB(scaled, picture, width, height, 0);
    sized.picture = scaled.GetDIB();
    return !sized.picture.IsNull();
}

// The rows below are worked by loops over plain arrays, with no call and no branch per pixel, so
// that the compiler spreads each over vector lanes: a fade redraws with them ten times
// a second, over the whole picture.

// A pixel is worked as one 32-bit word, two of its bytes at a time: blue and red under
// kByteFields, green and alpha under it once shifted by 8. The fields lie 16 bits apart, so a sum
// of products of bytes with weights of at most 255 in all never reaches the next field.
constexpr uint32_t kByteFields = 0x00ff00ffu;
static_assert(std::endian::native == std::endian::little, "a pixel's word holds blue in its lowest byte");

// Both fields divided by 255, rounded down (exact up to 255 * 255), in shifts and adds.
inline uint32_t DivideFields(uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & kByteFields)) >> 8) & kByteFields; }

// Each byte of `s` times `a` plus the same byte of `t` times `b`, divided by 255; a + b <= 255.
inline uint32_t MixPixel(uint32_t s, uint32_t t, uint32_t a, uint32_t b) {
    const uint32_t blueRed = DivideFields((s & kByteFields) * a + (t & kByteFields) * b);
    const uint32_t greenAlpha = DivideFields(((s >> 8) & kByteFields) * a + ((t >> 8) & kByteFields) * b);
    return blueRed | (greenAlpha << 8);
}

inline uint32_t LoadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StorePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// `n` pixels of `Step` bytes (3 or 4) copied as colour only: the frame's alpha of them is 0. Each
// is read as a word; the last of three-byte pixels by its bytes, the word reaching past the row.
template <int Step>
void CopyColourRow(uint8_t* target, const uint8_t* source, int n) {
    const int words = Step == 4 ? n : n - 1;
#pragma omp simd
    for (int k = 0; k < words; ++k) StorePixel(target + 4 * k, LoadPixel(source + Step * k) & 0x00ffffffu);
    if (Step == 3 && n > 0) {
        const uint8_t* last = source + 3 * (n - 1);
        StorePixel(target + 4 * (n - 1), uint32_t(last[0]) | uint32_t(last[1]) << 8 | uint32_t(last[2]) << 16);
    }
}

// x / 255 rounded down for x up to 255 * 255, in 16 bits: a constant mix needs no wider lanes.
inline uint16_t Divide255(uint16_t x) { return uint16_t((x + 1 + (x >> 8)) >> 8); }

// The `n` bytes of `source` mixed into `target` at a constant alpha. Over pixels whose alpha
// bytes in `source` are 0 the frame keeps its share of its own alpha.
void MixBytes(uint8_t* target, const uint8_t* source, int n, uint16_t alpha) {
    const uint16_t rest = uint16_t(255 - alpha);
#pragma omp simd
    for (int k = 0; k < n; ++k) target[k] = uint8_t(Divide255(uint16_t(source[k] * alpha + target[k] * rest)));
}

// Draws `image` stretched into `r` (cut at the frame's edges) with a constant alpha; 255 copies.
// Like a device context's blit, colour only: the alpha of a copied pixel is 0, and a blend keeps
// the frame's share of it. The sized picture comes from `kept` when the frame keeps one.
void DrawImage(CDIB& frame, SizedPictures* kept, const CDIBPtr& image, const RECT& r, int alpha = 255) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (image.IsNull() || width <= 0 || height <= 0 || alpha <= 0) return;
    const RECT visible = Clipped(frame, r);
    if (visible.left >= visible.right || visible.top >= visible.bottom) return;
    SizedPictures once;
    const uint8_t* pixels = (kept ? *kept : once).Get(image, width, height);
    if (!pixels) return;
    const Rows rows(frame);
    const int n = visible.right - visible.left;
    for (int y = visible.top; y < visible.bottom; ++y) {
        const uint8_t* source = pixels + (size_t(y - r.top) * size_t(width) + size_t(visible.left - r.left)) * 4;
        uint8_t* target = rows(y) + size_t(visible.left) * 4;
        // The kept pixels have alpha 0 already: a copy is the blit, a mix runs over their bytes.
        if (alpha == 255) std::memcpy(target, source, size_t(n) * 4);
        else MixBytes(target, source, n * 4, uint16_t(alpha));
    }
}

// The background brush over the picture area: the theme's texture tiled from the bitmap's
// origin, or white.
void FillBackground(CDIB& frame, const FrameDrawState& state, const RECT& area) {
    const RECT r = Clipped(frame, area);
    if (r.left >= r.right) return;
    const CDIB* texture = state.theme && !state.theme->background.IsNull() ? state.theme->background.Get() : nullptr;
    const int tw = texture ? texture->GetWidth() : 0, th = texture ? texture->GetHeight() : 0;
    const bool tiled = tw > 0 && th > 0;
    const Rows rows(frame);
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* target = rows(y) + size_t(r.left) * 4;
        if (!tiled) {
            const int n = r.right - r.left;
            // White, alpha 0.
#pragma omp simd
            for (int k = 0; k < n; ++k) StorePixel(target + 4 * k, 0x00ffffffu);
            continue;
        }
        // The texture's row in runs up to its right edge.
        const uint8_t* source = Rows(*texture)(y % th);
        for (int x = r.left; x < r.right;) {
            const int offset = x % tw, n = std::min(tw - offset, int(r.right - x));
            CopyColourRow<4>(target, source + size_t(offset) * 4, n);
            target += size_t(n) * 4, x += n;
        }
    }
}

// Calls `draw(y, x0, x1, image row, frame row)` for every row of a 32-bit `image` placed at
// `position` with the part [x0, x1) of it that lies in the frame; both rows start at x0.
template <typename DrawRow>
void ForEachRowOver(CDIB& frame, const CDIB& image, POINT position, DrawRow draw) {
    if (image.GetBitCount() != 32) return;
    const RECT r = Clipped(frame, {position.x, position.y, position.x + image.GetWidth(), position.y + image.GetHeight()});
    if (r.left >= r.right) return;
    const Rows imageRows(image), frameRows(frame);
    for (int y = r.top; y < r.bottom; ++y)
        draw(y, int(r.left), int(r.right), imageRows(y - position.y) + size_t(r.left - position.x) * 4,
             frameRows(y) + size_t(r.left) * 4);
}

int ShiftX(const FrameDrawState& state) { return state.theme ? state.theme->shadowShiftX : 0; }
int ShiftY(const FrameDrawState& state) { return state.theme ? state.theme->shadowShiftY : 0; }

RECT FittedAndShifted(const FrameDrawState& state, const RECT& area, const CDIBPtr& image) {
    return Offset(FitImageRect(area, Width(image), Height(image)), ShiftX(state), ShiftY(state));
}

}  // namespace

const uint8_t* SizedPictures::Get(const CDIBPtr& image, int width, int height) {
    if (!m_source.IsNull() && m_source.Get() == image.Get() && m_width == width && m_height == height)
        return m_pixels.data();
    Clear();
    SizedPicture sized;
    if (!SizePicture(image, width, height, sized)) return nullptr;
    m_pixels.resize(size_t(width) * size_t(height) * 4);
    const int step = sized.Step();
    for (int y = 0; y < height; ++y) {
        uint8_t* target = m_pixels.data() + size_t(y) * size_t(width) * 4;
        if (step == 3) CopyColourRow<3>(target, sized.Row(y), width);
        else CopyColourRow<4>(target, sized.Row(y), width);
    }
    m_source = image;
    m_width = width, m_height = height;
    return m_pixels.data();
}

void SizedPictures::Clear() {
    m_source.Release();
    m_width = m_height = 0;
    m_pixels.clear();
}

RECT GetPictureRect(const FrameDrawState& state) {
    if (!state.theme) return {0, 0, state.width, state.height};
    const STYLERES& t = *state.theme;
    return {Width(t.topLeft) - t.topLeftX, Height(t.topLeft) - t.topLeftY,
            state.width - Width(t.bottomRight) + t.bottomRightX + 1,
            state.height - Height(t.bottomRight) + t.bottomRightY + 1};
}

RECT FitImageRect(const RECT& area, int width, int height) {
    if (width == 0 || height == 0) return area;
    const double ratio = double(width) / double(height);
    if (ratio > 1.33 && ratio < 1.34) return area;
    const int64_t areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const int64_t fittedHeight = areaWidth * height / width;
    if (fittedHeight < areaHeight) {
        const LONG top = LONG(area.top + (areaHeight - fittedHeight) / 2);
        return {area.left, top, area.right, LONG(top + fittedHeight)};
    }
    const int64_t fittedWidth = areaHeight * width / height;
    const LONG left = LONG(area.left + (areaWidth - fittedWidth) / 2);
    return {left, area.top, LONG(left + fittedWidth), area.bottom};
}

int ConstantAlpha(const FrameDrawState& state, int opacity) {
    if (opacity == -1) opacity = state.cursorInside ? 100 : state.opacity;
    return opacity * 255 / 100;
}

void DrawPicture(CDIB& frame, const FrameDrawState& state) {
    const RECT area = GetPictureRect(state);
    FillBackground(frame, state, area);
    if (state.current.IsNull()) return;
    if (state.transitionRunning && !state.previous.IsNull()) return DrawTransition(frame, state);
    DrawImage(frame, state.sized, state.current, FittedAndShifted(state, area, state.current));
}

void DrawTransition(CDIB& frame, const FrameDrawState& state) {
    if (state.transition == kTransitionFade) DrawFade(frame, state);
    else if (state.transition == kTransitionSlide) DrawSlide(frame, state);
}

void DrawSlide(CDIB& frame, const FrameDrawState& state) {
    if (state.previous.IsNull() || state.current.IsNull()) return;
    const RECT area = GetPictureRect(state);
    FillBackground(frame, state, area);
    const RECT p = FittedAndShifted(state, area, state.previous);
    const RECT c = FittedAndShifted(state, area, state.current);
    const int step = state.transitionStep;
    if (step < 0) {
        // The old picture leaves to the left.
        const int b = (p.right - area.left) / 40;
        const LONG right = p.right - (step + 40) * b;
        DrawImage(frame, state.sized, state.previous, {right - Width(state.previous), p.top, right, p.bottom});
    } else if (step <= 38) {
        // The new one comes in from the right.
        const int b = (area.right - c.left) / 40;
        const LONG left = area.right - step * b;
        DrawImage(frame, state.sized, state.current, {left, c.top, left + Width(state.current), c.bottom});
    } else {
        DrawImage(frame, state.sized, state.current, c);
    }
}

int FadeAlpha(int step) {
    if (step == 0) return -1;
    return step < 0 ? 255 + 255 / step : 255 - 255 / step;
}

void DrawFade(CDIB& frame, const FrameDrawState& state) {
    const RECT area = GetPictureRect(state);
    const int step = state.transitionStep;
    const int alpha = FadeAlpha(step);
    if (alpha < 0) return;
    if (step < 0) {
        if (state.previous.IsNull()) return;
        RECT r = FitImageRect(area, Width(state.previous), Height(state.previous));
        const int sx = ShiftX(state), sy = ShiftY(state);
        r = Offset({r.left + sx, r.top + sy, r.right - sx, r.bottom - sy}, sx, sy);
        DrawImage(frame, state.sized, state.previous, r, alpha);
    } else {
        DrawImage(frame, state.sized, state.current, FittedAndShifted(state, area, state.current), alpha);
    }
}

void ComposeButtons(CDIB& frame, FrameDrawState& state, int level) {
    for (const FrameButtonPicture& button : state.buttons) {
        if (!button.visible || button.image.IsNull()) continue;
        if (state.fadeLevel < 0) state.fadeLevel = level;
        BlendButton(frame, *button.image, button.position, state.fadeLevel);
    }
}

void BlendButton(CDIB& frame, const CDIB& image, POINT position, int level) {
    ForEachRowOver(frame, image, position, [level](int, int x0, int x1, const uint8_t* source, uint8_t* target) {
        const int n = x1 - x0;
#pragma omp simd
        for (int k = 0; k < n; ++k) {
            // A transparent pixel mixes at weight 0, which leaves the colour exactly as it is, and
            // leaves the frame's alpha too.
            const uint32_t s = LoadPixel(source + 4 * k), t = LoadPixel(target + 4 * k);
            const uint32_t u = DivideFields((s >> 24) * uint32_t(level)) & 0xffu;
            const uint32_t alpha = (s >> 24) != 0 ? 0xff000000u : t & 0xff000000u;
            StorePixel(target + 4 * k, (MixPixel(s, t, u, 255 - u) & 0x00ffffffu) | alpha);
        }
    });
}

void SetPictureAlpha(CDIB& frame, const RECT& area, uint8_t alpha) {
    const RECT r = Clipped(frame, area);
    const int n = r.right - r.left;
    const uint32_t top = uint32_t(alpha) << 24;
    const Rows rows(frame);
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* target = rows(y) + size_t(r.left) * 4;
        // Whole pixels, so that the loop runs in vector lanes; a store of one byte in four does not.
#pragma omp simd
        for (int k = 0; k < n; ++k) StorePixel(target + 4 * k, (LoadPixel(target + 4 * k) & 0x00ffffffu) | top);
    }
}

void DrawBorderPiece(CDIB& frame, const CDIB& image, POINT position, const RECT& area) {
    ForEachRowOver(frame, image, position, [&area](int y, int x0, int x1, const uint8_t* source, uint8_t* target) {
        // Outside the picture area the texture's transparency carries over: shadows and rounded
        // corners. The row splits into the stretches before, over and after the area.
        const bool rowInside = y >= area.top && y < area.bottom;
        const int in0 = rowInside ? std::clamp(int(area.left), x0, x1) : x1;
        const int in1 = rowInside ? std::clamp(int(area.right), in0, x1) : x1;
        std::memcpy(target, source, size_t(in0 - x0) * 4);
        std::memcpy(target + size_t(in1 - x0) * 4, source + size_t(in1 - x0) * 4, size_t(x1 - in1) * 4);
        // Over the area the texture blends only where nothing has been drawn (alpha 0).
        const uint8_t* s0 = source + size_t(in0 - x0) * 4;
        uint8_t* t0 = target + size_t(in0 - x0) * 4;
        const int n = in1 - in0;
#pragma omp simd
        for (int k = 0; k < n; ++k) {
            // Weight 0 (drawn already, or a transparent texel) leaves the pixel exactly as it is.
            const uint32_t s = LoadPixel(s0 + 4 * k), t = LoadPixel(t0 + 4 * k);
            const uint32_t a = (t >> 24) == 0 ? s >> 24 : 0;
            const uint32_t alpha = a != 0 ? 0xff000000u : t & 0xff000000u;
            StorePixel(t0 + 4 * k, (MixPixel(s, t, a, 255 - a) & 0x00ffffffu) | alpha);
        }
    });
}

void DrawFrameBorder(CDIB& frame, const STYLERES& theme, const RECT& area) {
    const int w = frame.GetWidth(), h = frame.GetHeight();
    auto piece = [&](const CDIBPtr& image, int x, int y) {
        if (!image.IsNull()) DrawBorderPiece(frame, *image, {x, y}, area);
    };
    piece(theme.topLeft, 0, 0);
    piece(theme.topRight, w - Width(theme.topRight), 0);
    piece(theme.bottomLeft, 0, h - Height(theme.bottomLeft));
    piece(theme.bottomRight, w - Width(theme.bottomRight), h - Height(theme.bottomRight));
    // A tile starts while the condition holds, so the last may reach into the next corner.
    if (Height(theme.left) > 0)
        for (int y = Height(theme.topLeft); y < h - Height(theme.bottomLeft); y += Height(theme.left))
            piece(theme.left, 0, y);
    if (Height(theme.right) > 0)
        for (int y = Height(theme.topRight); y < h - Height(theme.bottomRight); y += Height(theme.right))
            piece(theme.right, w - Width(theme.right), y);
    if (Width(theme.top) > 0)
        for (int x = Width(theme.topLeft); x < w - Width(theme.topRight); x += Width(theme.top)) piece(theme.top, x, 0);
    if (Width(theme.bottom) > 0)
        for (int x = Width(theme.bottomLeft); x < w - Width(theme.bottomRight); x += Width(theme.bottom))
            piece(theme.bottom, x, h - Height(theme.bottom));
}

namespace {

void PremultiplyRow(uint8_t* row, int n) {
    // Alpha 255 gives the value itself, so opaque pixels need no exception.
#pragma omp simd
    for (int k = 0; k < n; ++k) {
        const uint32_t p = LoadPixel(row + 4 * k), alpha = p >> 24;
        const uint32_t blueRed = DivideFields((p & kByteFields) * alpha);
        const uint32_t green = DivideFields(((p >> 8) & 0xffu) * alpha);
        StorePixel(row + 4 * k, blueRed | (green << 8) | (p & 0xff000000u));
    }
}

// Premultiplies all but `opaque`, whose pixels are known to have alpha 255 and so stay as they are.
void PremultiplyAround(CDIB& frame, const RECT& opaque) {
    const int width = frame.GetWidth(), height = frame.GetHeight();
    const RECT r = Clipped(frame, opaque);
    const Rows rows(frame);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows(y);
        if (y < r.top || y >= r.bottom || r.left >= r.right) {
            PremultiplyRow(row, width);
            continue;
        }
        PremultiplyRow(row, int(r.left));
        PremultiplyRow(row + size_t(r.right) * 4, width - int(r.right));
    }
}

}  // namespace

void Premultiply(CDIB& frame) { PremultiplyAround(frame, {}); }

ComposedFrame ComposeFrame(FrameDrawState& state, int opacity) {
    ComposedFrame result;
    result.constantAlpha = ConstantAlpha(state, opacity);
    if (state.width <= 0 || state.height <= 0) return result;
    result.bitmap = GetDIBManager()->CreateDIB(state.width, state.height, 32);
    if (result.bitmap.IsNull()) return result;
    CDIB& frame = *result.bitmap;
    const RECT area = GetPictureRect(state);
    DrawPicture(frame, state);
    ComposeButtons(frame, state, 255);
    SetPictureAlpha(frame, area, 255);
    if (state.theme) DrawFrameBorder(frame, *state.theme, area);
    // The border draws over the picture area only where its alpha is 0, and there is none left.
    PremultiplyAround(frame, area);
    return result;
}

}  // namespace framoria
