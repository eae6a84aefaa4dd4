#include "FramoriaWindows/FrameDrawing.h"
#include "FramoriaWindows/FrameSlides.h"

#include <algorithm>
#include <cstdint>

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

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Row y (from the top) of a 32-bit picture, whichever way its rows lie in memory.
uint8_t* Row(const CDIB& image, int y) { return image.GetScanLine(image.MemoryRowOf(y)); }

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

// Draws `image` stretched into `r` (cut at the frame's edges) with a constant alpha; 255 copies.
// Like a device context's blit, colour only: the alpha of a copied pixel is 0, and a blend keeps
// the frame's share of it.
void DrawImage(CDIB& frame, const CDIBPtr& image, const RECT& r, int alpha = 255) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (image.IsNull() || width <= 0 || height <= 0 || alpha <= 0) return;
    const RECT visible = Clipped(frame, r);
    if (visible.left >= visible.right || visible.top >= visible.bottom) return;
    SizedPicture sized;
    if (!SizePicture(image, width, height, sized)) return;
    const int step = sized.Step();
    for (int y = visible.top; y < visible.bottom; ++y) {
        const uint8_t* source = sized.Row(y - r.top) + size_t(visible.left - r.left) * size_t(step);
        uint8_t* target = Row(frame, y) + size_t(visible.left) * 4;
        for (int x = visible.left; x < visible.right; ++x, source += step, target += 4) {
            if (alpha >= 255) {
                target[0] = source[0], target[1] = source[1], target[2] = source[2], target[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) target[c] = uint8_t((source[c] * alpha + target[c] * (255 - alpha)) / 255);
            target[3] = uint8_t(target[3] * (255 - alpha) / 255);
        }
    }
}

// The background brush over the picture area: the theme's texture tiled from the bitmap's
// origin, or white.
void FillBackground(CDIB& frame, const FrameDrawState& state, const RECT& area) {
    const RECT r = Clipped(frame, area);
    const CDIB* texture = state.theme && !state.theme->background.IsNull() ? state.theme->background.Get() : nullptr;
    const int tw = texture ? texture->GetWidth() : 0, th = texture ? texture->GetHeight() : 0;
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* target = Row(frame, y) + size_t(r.left) * 4;
        const uint8_t* source = texture && tw > 0 && th > 0 ? Row(*texture, y % th) : nullptr;
        for (int x = r.left; x < r.right; ++x, target += 4) {
            if (source) {
                const uint8_t* p = source + size_t(x % tw) * 4;
                target[0] = p[0], target[1] = p[1], target[2] = p[2];
            } else {
                target[0] = target[1] = target[2] = 255;
            }
            target[3] = 0;
        }
    }
}

// Calls `blend(x, y, image pixel, frame pixel)` for every pixel of a 32-bit `image` placed at
// `position` that lies in the frame.
template <typename Blend>
void ForEachPixelOver(CDIB& frame, const CDIB& image, POINT position, Blend blend) {
    if (image.GetBitCount() != 32) return;
    const RECT r = Clipped(frame, {position.x, position.y, position.x + image.GetWidth(), position.y + image.GetHeight()});
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* source = Row(image, y - position.y) + size_t(r.left - position.x) * 4;
        uint8_t* target = Row(frame, y) + size_t(r.left) * 4;
        for (int x = r.left; x < r.right; ++x, source += 4, target += 4) blend(x, y, source, target);
    }
}

int ShiftX(const FrameDrawState& state) { return state.theme ? state.theme->shadowShiftX : 0; }
int ShiftY(const FrameDrawState& state) { return state.theme ? state.theme->shadowShiftY : 0; }

RECT FittedAndShifted(const FrameDrawState& state, const RECT& area, const CDIBPtr& image) {
    return Offset(FitImageRect(area, Width(image), Height(image)), ShiftX(state), ShiftY(state));
}

}  // namespace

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
    DrawImage(frame, state.current, FittedAndShifted(state, area, state.current));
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
        DrawImage(frame, state.previous, {right - Width(state.previous), p.top, right, p.bottom});
    } else if (step <= 38) {
        // The new one comes in from the right.
        const int b = (area.right - c.left) / 40;
        const LONG left = area.right - step * b;
        DrawImage(frame, state.current, {left, c.top, left + Width(state.current), c.bottom});
    } else {
        DrawImage(frame, state.current, c);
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
        DrawImage(frame, state.previous, r, alpha);
    } else {
        DrawImage(frame, state.current, FittedAndShifted(state, area, state.current), alpha);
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
    ForEachPixelOver(frame, image, position, [level](int, int, const uint8_t* source, uint8_t* target) {
        const int t = source[3];
        if (t == 0) return;
        const int u = t * level / 255;
        for (int c = 0; c < 3; ++c) target[c] = uint8_t((u * source[c] + (255 - u) * target[c]) / 255);
        target[3] = 255;
    });
}

void SetPictureAlpha(CDIB& frame, const RECT& area, uint8_t alpha) {
    const RECT r = Clipped(frame, area);
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* target = Row(frame, y) + size_t(r.left) * 4 + 3;
        for (int x = r.left; x < r.right; ++x, target += 4) *target = alpha;
    }
}

void DrawBorderPiece(CDIB& frame, const CDIB& image, POINT position, const RECT& area) {
    ForEachPixelOver(frame, image, position, [&area](int x, int y, const uint8_t* source, uint8_t* target) {
        if (!Inside(area, x, y)) {
            // The texture's transparency carries over: shadows and rounded corners.
            target[0] = source[0], target[1] = source[1], target[2] = source[2], target[3] = source[3];
            return;
        }
        const int t = source[3];
        if (target[3] != 0 || t == 0) return;
        for (int c = 0; c < 3; ++c) target[c] = uint8_t((t * source[c] + (255 - t) * target[c]) / 255);
        target[3] = 255;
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

void Premultiply(CDIB& frame) {
    const int width = frame.GetWidth(), height = frame.GetHeight();
    for (int y = 0; y < height; ++y) {
        uint8_t* p = Row(frame, y);
        for (int x = 0; x < width; ++x, p += 4) {
            const int alpha = p[3];
            if (alpha == 255) continue;  // the value itself
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] * alpha / 255);
        }
    }
}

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
    Premultiply(frame);
    return result;
}

}  // namespace framoria
