#include "BatchOperations/TextOverlayRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "Edit/BubbleText.h"
#include "Edit/OverlayLayers.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"
#include "OverlayTextBlock.h"
#include "Win/MulDiv.h"

namespace {

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }
bool IsEmpty(const RECT& r) { return Width(r) < 1 || Height(r) < 1; }

CDIBPtr Copy(const CDIBPtr& image) { return image.IsNull() ? image : GetDIBManager()->CopyDIB(image); }

CDIBPtr AsGrey(const CDIBPtr& image) { return image.IsNull() ? image : ConvertDIBFormat(image, PF_GRAY8); }
CDIBPtr As24(const CDIBPtr& image) { return image.IsNull() ? image : ConvertDIBFormat(image, PF_RGB24); }

COLORREF GreyOf(int32_t alpha) {
    const auto g = uint8_t(std::clamp(alpha, 0, 255));
    return RGB(g, g, g);
}

// A Cairo surface's rows into a new image of its size: A8 coverage as an 8-bit grey mask, RGB24 as
// a 24-bit picture. Cairo's rows run from the top; the image's own order decides where they go.
CDIBPtr ImageOfSurface(cairo_surface_t* surface, bool mask) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    CDIBPtr image = mask ? GetDIBManager()->CreateGrayDIB(w, h) : GetDIBManager()->CreateDIB(w, h, 24);
    if (image.IsNull() || !image->GetBits()) return {};
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = data + size_t(stride) * size_t(y);
        uint8_t* to = image->GetScanLine(image->MemoryRowOf(y));
        if (mask) {
            std::memcpy(to, from, size_t(w));
            continue;
        }
        const auto* pixels = reinterpret_cast<const uint32_t*>(from);
        for (int x = 0; x < w; ++x) {
            to[3 * x] = uint8_t(pixels[x]);
            to[3 * x + 1] = uint8_t(pixels[x] >> 8);
            to[3 * x + 2] = uint8_t(pixels[x] >> 16);
        }
    }
    return image;
}

// A new zeroed surface; null when Cairo cannot make one of that size.
cairo_surface_t* NewSurface(int w, int h, bool mask) {
    cairo_surface_t* surface = cairo_image_surface_create(mask ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// The picture laid onto the target at (x, y) through its mask. A target of 16 bits a channel
// takes the picture widened to its depth and the mask to 16 bits, so that it keeps its depth.
bool Lay(const CDIBPtr& target, const CDIBPtr& picture, const CDIBPtr& mask, int32_t x, int32_t y, int32_t mode,
         int32_t opacity) {
    CDIBPtr source = picture, alpha = mask;
    if (target->GetBitCount() == 64) {
        source = Convert24To48(picture);
        alpha = ConvertGray8To16(mask);
    }
    if (source.IsNull() || alpha.IsNull()) return false;
    CompositeParams blend;
    blend.x = x, blend.y = y, blend.mode = mode, blend.opacity = std::clamp(opacity, 0, 100);
    return CompositeDIB(target, {}, source, alpha, blend) != 0;
}

// The part of `full` (image coordinates) that a picture covers: all of it while it stays within
// twice the image's size each way and kMaxOverlayPixels, else what lies within half the image's
// size around it (the image alone for an image that large). Relative to `full`'s corner.
RECT DrawingWindow(const RECT& full, int32_t imageWidth, int32_t imageHeight) {
    const int64_t w = Width(full), h = Height(full);
    const RECT whole{0, 0, LONG(w), LONG(h)};
    if (w <= 2 * int64_t(imageWidth) && h <= 2 * int64_t(imageHeight) && w * h <= kMaxOverlayPixels) return whole;
    int64_t marginX = imageWidth / 2, marginY = imageHeight / 2;
    if ((imageWidth + 2 * marginX) * (imageHeight + 2 * marginY) > kMaxOverlayPixels) marginX = marginY = 0;
    const int64_t left = std::max<int64_t>(full.left, -marginX), right = std::min<int64_t>(full.right, imageWidth + marginX);
    const int64_t top = std::max<int64_t>(full.top, -marginY), bottom = std::min<int64_t>(full.bottom, imageHeight + marginY);
    if (left >= right || top >= bottom) return {};
    return {LONG(left - full.left), LONG(top - full.top), LONG(right - full.left), LONG(bottom - full.top)};
}

// Pixels of the box and text pictures below which the drawing keeps to the calling thread. A
// caption's pictures are small: their blurs, pastes and blends take well under a millisecond each,
// less than waking a team of threads costs, and a team's threads keep spinning afterwards against
// the batch workers and the row threads that come next (on a loaded machine the first overlay took
// five times as long on all processors as on one).
constexpr int64_t kSerialOverlayPixels = int64_t(1) << 20;

int64_t Pixels(const RECT& r) { return IsEmpty(r) ? 0 : int64_t(Width(r)) * Height(r); }

bool IsWhole(const RECT& window, int32_t w, int32_t h) {
    return window.left == 0 && window.top == 0 && window.right == w && window.bottom == h;
}

// The box grown by the effect margins, kept within what 32-bit coordinates can hold.
RECT GrownBox(const TextOverlayDrawParams& r) {
    auto clamp = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    const int64_t mx = std::max(r.nEffectMarginX, 0), my = std::max(r.nEffectMarginY, 0);
    return {clamp(r.box.rcBox.left - mx), clamp(r.box.rcBox.top - my), clamp(r.box.rcBox.right + mx),
            clamp(r.box.rcBox.bottom + my)};
}

}  // namespace

bool CTextOverlayRenderer::Draw(const CDIBPtr& source, CDIBPtr& target, const TextOverlayDrawParams& r) {
    if (source.IsNull() || !source->GetBits()) return false;
    target = Copy(source);
    if (target.IsNull()) return false;
    const RECT& box = r.box.rcBox;
    if (IsEmpty(box)) return true;
    const int32_t imageWidth = target->GetWidth(), imageHeight = target->GetHeight();
    const int64_t drawn = Pixels(DrawingWindow(GrownBox(r), imageWidth, imageHeight)) +
                          Pixels(DrawingWindow(box, imageWidth, imageHeight));
    std::optional<BudgetScope> serial;
    if (drawn <= kSerialOverlayPixels) serial.emplace(1);

    if (r.box.bFill || r.box.bBorder) {
        const RECT grown = GrownBox(r);
        const RECT window = DrawingWindow(grown, imageWidth, imageHeight);
        if (!IsEmpty(window)) {
            m_boxWindow = window;
            CDIBPtr picture, mask;
            const bool made = RenderBox(picture, mask, r);
            m_boxWindow = {};
            if (!made) return false;
            const int32_t x = grown.left + window.left, y = grown.top + window.top;
            if (r.box.shadow.bApply) {
                CDIBPtr black, blurred;
                if (MakeShadow(mask, r.box.shadow.nBlur, black, blurred))
                    Lay(target, black, blurred, x + r.box.shadow.nOffsetX, y + r.box.shadow.nOffsetY, 0,
                        MulDiv(r.box.nFillOpacity, r.box.shadow.nOpacity, 100));
            }
            Lay(target, picture, mask, x, y, r.box.nBlendMode, 100);
        }
    }

    const RECT window = DrawingWindow(box, imageWidth, imageHeight);
    if (IsEmpty(window)) return true;  // nothing of the text can land on the image
    m_textWindow = IsWhole(window, Width(box), Height(box)) ? RECT{} : window;
    const int drawsBefore = m_textDraws;
    const CDIBPtr mask = RenderText(r, 1);
    const CDIBPtr picture = RenderText(r, 0);
    if (mask.IsNull() || picture.IsNull()) return false;
    const int32_t x = box.left + window.left, y = box.top + window.top;
    if (r.text.shadow.bApply) {
        // The blurred shadow serves again while the text and the blur stay.
        if (m_textDraws != drawsBefore || r.text.shadow.nBlur != m_shadowBlur) m_shadowMask.Release();
        if (m_shadowMask.IsNull() && MakeShadow(mask, r.text.shadow.nBlur, m_shadowPicture, m_shadowMask))
            m_shadowBlur = r.text.shadow.nBlur;
        if (!m_shadowMask.IsNull())
            Lay(target, m_shadowPicture, m_shadowMask, x + r.text.shadow.nOffsetX, y + r.text.shadow.nOffsetY, 0,
                MulDiv(r.text.nOpacity, r.text.shadow.nOpacity, 100));
    }
    Lay(target, picture, mask, x, y, r.text.nBlendMode, r.text.nOpacity);
    return true;
}

bool CTextOverlayRenderer::RenderBox(CDIBPtr& picture, CDIBPtr& mask, const TextOverlayDrawParams& r) {
    picture.Release();
    mask.Release();
    const RECT grown = GrownBox(r);
    const int64_t fullWidth = Width(grown), fullHeight = Height(grown);
    if (fullWidth <= 0 || fullHeight <= 0) return false;
    // Only the window of the grown box is made; the rest of it could not show.
    RECT window = m_boxWindow;
    if (IsEmpty(window)) window = {0, 0, LONG(fullWidth), LONG(fullHeight)};
    if (int64_t(Width(window)) * Height(window) > kMaxOverlayPixels) return false;
    picture = GetDIBManager()->CreateDIB(Width(window), Height(window), 24);
    mask = GetDIBManager()->CreateGrayDIB(Width(window), Height(window));
    if (picture.IsNull() || mask.IsNull()) return false;

    const int32_t mx = std::max(r.nEffectMarginX, 0), my = std::max(r.nEffectMarginY, 0);
    const RECT inner{LONG(mx - window.left), LONG(my - window.top), LONG(fullWidth - mx - window.left),
                     LONG(fullHeight - my - window.top)};
    if (r.box.bFill) {
        FillRectColor(picture, {0, 0, Width(window), Height(window)}, r.box.crFill);
        FillRectColor(mask, inner, GreyOf(MulDiv(r.box.nFillOpacity, 255, 100)));
    }
    if (r.box.bBorder) {
        const int32_t thickness = std::clamp(r.box.nBorderThickness, 0, 2 * std::max(Width(window), Height(window)));
        StrokeBoxEdge(picture, inner, thickness, r.box.crBorder);
        StrokeBoxEdge(mask, inner, thickness, GreyOf(MulDiv(r.box.nBorderOpacity, 255, 100)));
    }
    if (r.box.effect.bApply) {
        mask = AsGrey(ApplyEffect(mask, r.box.effect, r.box.crFill));
        if (mask.IsNull()) return false;
    }
    if (r.box.bevel.bApply) {
        CDIBPtr blurred;
        if (!ApplyBevel(picture, mask, r.box.bevel, blurred)) picture.Release();
    }
    return !picture.IsNull() && !mask.IsNull();
}

CDIBPtr CTextOverlayRenderer::RenderText(const TextOverlayDrawParams& r, int mask, int reset) {
    if (reset) {
        m_textPicture.Release();
        m_textMask.Release();
        m_bevelMask.Release();
        m_last.box.rcBox = {};
    }
    CDIBPtr& cache = mask ? m_textMask : m_textPicture;
    const RECT& box = r.box.rcBox;
    const bool sameText = Width(box) == Width(m_last.box.rcBox) && Height(box) == Height(m_last.box.rcBox) &&
                          r.text.IsTextEqual(m_last.text) && r.text.effect == m_last.text.effect &&
                          std::memcmp(&m_textWindow, &m_lastWindow, sizeof(RECT)) == 0;
    if (!sameText) {
        m_textPicture.Release();
        m_textMask.Release();
    }
    if (r.text.bevel.nSoftness != m_last.text.bevel.nSoftness) m_bevelMask.Release();

    CDIBPtr image = sameText ? Copy(cache) : CDIBPtr();
    const bool drawn = image.IsNull();
    if (drawn) {
        // Drawn anew: the blurred bevel mask must have the new picture's size.
        m_bevelMask.Release();
        image = DrawTextImage(mask, r);
        if (image.IsNull()) return {};
        if (mask) image = AsGrey(image);
        if (r.text.effect.bApply)
            if (CDIBPtr effected = ApplyEffect(As24(image), r.text.effect, r.text.crColor); !effected.IsNull())
                image = effected;
        cache = Copy(image);
    }
    if (!mask && r.text.bevel.bApply) {
        // The lit picture serves again while the text and the whole bevel stay.
        if (drawn || !(r.text.bevel == m_litBevel)) m_litPicture.Release();
        if (m_litPicture.IsNull()) {
            ApplyBevel(image, AsGrey(m_textMask), r.text.bevel, m_bevelMask);
            m_litPicture = Copy(image);
            m_litBevel = r.text.bevel;
        } else {
            image = Copy(m_litPicture);
        }
    }
    if (mask && r.text.effect.bApply) image = AsGrey(image);
    m_last = r;
    m_lastWindow = m_textWindow;
    return image;
}

CDIBPtr CTextOverlayRenderer::DrawTextImage(int mask, const TextOverlayDrawParams& r) {
    int32_t w = Width(r.box.rcBox), h = Height(r.box.rcBox);
    if (w < 1 || h < 1) return {};
    const int turn = r.text.dAngle > 0 ? 90 : r.text.dAngle < 0 ? 270 : 0;
    if (turn) std::swap(w, h);

    // The window of the turned box in the coordinates of the surface before it is turned: a quarter
    // turn clockwise takes the surface's bottom edge to the box's left.
    RECT window = IsEmpty(m_textWindow) ? RECT{0, 0, LONG(turn ? h : w), LONG(turn ? w : h)} : m_textWindow;
    if (turn == 90)
        window = {window.top, LONG(h - window.right), window.bottom, LONG(h - window.left)};
    else if (turn == 270)
        window = {LONG(w - window.bottom), window.left, LONG(w - window.top), window.right};
    if (IsEmpty(window) || int64_t(Width(window)) * Height(window) > kMaxOverlayPixels) return {};

    cairo_surface_t* surface = NewSurface(Width(window), Height(window), mask != 0);
    if (!surface) return {};
    ++m_textDraws;

    int32_t format = std::max(r.text.nAlignment, 0);
    if (turn) {
        int32_t d = 0;
        if (turn == 90) {
            if ((format & 3) == 0) d = kTextAlignBottom;
            if (format & kTextAlignBottom) d += kTextAlignRight;
        } else {
            if (format & kTextAlignRight) d = kTextAlignBottom;
            if (!(format & (kTextAlignVCentre | kTextAlignBottom))) d += kTextAlignRight;
        }
        if (format & kTextAlignCentre) d += kTextAlignVCentre;
        if (format & kTextAlignVCentre) d += kTextAlignCentre;
        format = d;
    }
    const int32_t horizontal = format & 3;
    const RECT& m = r.text.rcMargins;
    RECT rect{m.left, m.top, LONG(w - m.right), LONG(h - m.bottom)};
    OverlayTextBlock block(r.text);
    if (format & (kTextAlignVCentre | kTextAlignBottom)) {
        const int32_t measured = block.Measure(Width(rect), horizontal).cy;
        if (format & kTextAlignBottom) {
            rect.top = rect.bottom - measured;
        } else {
            rect.top = (rect.top + rect.bottom) / 2 - (measured + 1) / 2;
            rect.bottom = rect.top + measured;
        }
    }
    cairo_t* cr = cairo_create(surface);
    block.Draw(cr, rect, horizontal, mask ? RGB(255, 255, 255) : r.text.crColor, window.left, window.top);
    cairo_destroy(cr);
    CDIBPtr image = ImageOfSurface(surface, mask != 0);
    cairo_surface_destroy(surface);
    if (image.IsNull() || !turn) return image;
    CImagePtr turned;
    RotateDIB(turned, image, turn);
    return turned.GetDIB();
}

SIZE CTextOverlayRenderer::MeasureTextBlock(int32_t availableWidth, int32_t availableHeight,
                                            const TextOverlayDrawParams& r) {
    const bool turned = r.text.dAngle != 0;
    if (turned) std::swap(availableWidth, availableHeight);
    const RECT& m = r.text.rcMargins;
    OverlayTextBlock block(r.text);
    const SIZE text = block.Measure(availableWidth - m.left - m.right, std::max(r.text.nAlignment, 0) & 3);
    const SIZE size{text.cx + m.left + m.right, text.cy + m.top + m.bottom};
    return turned ? SIZE{size.cy, size.cx} : size;
}

bool CTextOverlayRenderer::ApplyBevel(const CDIBPtr& picture, const CDIBPtr& mask, const BevelParams& bevel,
                                      CDIBPtr& bevelCache) {
    if (picture.IsNull() || mask.IsNull()) return false;
    if (bevelCache.IsNull()) {
        ++m_bevelBlurs;
        bevelCache = BlurredMask(AsGrey(mask), bevel.nSoftness);
        if (bevelCache.IsNull()) return false;
    }
    return LightRelief(picture, bevelCache, bevel.nAngle, bevel.nElevation, bevel.nStrength) != 0;
}

CDIBPtr CTextOverlayRenderer::ApplyEffect(const CDIBPtr& image, const EffectParams& effect, COLORREF colour) {
    if (image.IsNull()) return {};
    EffectFilterSettings settings;
    settings.kind = effect.nKind;
    settings.setting1 = effect.nValue1;
    settings.setting2 = effect.nValue2;
    settings.angle = effect.nAngle;
    settings.option = effect.nValue3;
    settings.colour = colour;
    CDIBPtr result = ApplyEffectFilter(As24(image), settings);
    return image->GetBitCount() == 8 ? AsGrey(result) : result;
}

bool CTextOverlayRenderer::MakeShadow(const CDIBPtr& mask, int32_t blur, CDIBPtr& picture, CDIBPtr& blurredMask) {
    if (mask.IsNull()) return false;
    picture = GetDIBManager()->CreateDIB(mask->GetWidth(), mask->GetHeight(), 24);
    blurredMask = BlurredMask(mask, blur);
    return !picture.IsNull() && !blurredMask.IsNull();
}
