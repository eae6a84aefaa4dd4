/*
 * Works out where the text overlay's box lies on an image and how large its font, shadows, bevels
 * and effects become there. ComputeTextBox turns the offset settings into edges, then measures the
 * text to place those set to automatic. ScaleDrawParams changes a record in place, taking the
 * box's effects from the box size and the text's from the font size. It needs the final rcBox
 * beforehand, and a second call would scale the values again.
 */
#include "BatchOperations/TextOverlayLayout.h"

#include <algorithm>
#include <cmath>

#include "BatchOperations/BatchTextOverlay.h"
#include "BatchOperations/TextOverlayRenderer.h"
#include "Win/MulDiv.h"

namespace {

// The squares are formed as doubles, since large sides would overflow 32 bits.
int32_t Diagonal(int32_t width, int32_t height) {
    return int32_t(std::lround(std::sqrt(double(width) * width + double(height) * height)));
}

// Edge offset types of the settings.
enum : int32_t {
    kAutomatic = 1,
    kFromLeft = 2,
    kFromRight = 3,
    kPercentFromLeft = 4,
    kPercentFromRight = 5,
    kFromTop = 6,
    kFromBottom = 7,
    kPercentFromTop = 8,
    kPercentFromBottom = 9,
};

LONG HorizontalEdge(int32_t type, int32_t value, int32_t width, LONG automatic) {
    switch (type) {
        case kFromLeft: return value;
        case kFromRight: return width - value;
        case kPercentFromLeft: return MulDiv(value, width, 100);
        case kPercentFromRight: return MulDiv(100 - value, width, 100);
        case kAutomatic: return automatic;
        default: return value;
    }
}

LONG VerticalEdge(int32_t type, int32_t value, int32_t height, LONG automatic) {
    switch (type) {
        case kFromTop: return value;
        case kFromBottom: return height - value;
        case kPercentFromTop: return MulDiv(value, height, 100);
        case kPercentFromBottom: return MulDiv(100 - value, height, 100);
        case kAutomatic: return automatic;
        default: return value;
    }
}

// Values from profiles may be anything: a product past 32 bits stops at its bound.
int32_t Scaled(int32_t value, double factor) {
    return int32_t(std::clamp(value * factor + 0.5, double(INT32_MIN), double(INT32_MAX)));
}
int32_t ScaledAtLeast1(int32_t value, double factor) { return std::max(Scaled(value, factor), 1); }

// Only the kinds whose first value is a size follow the scale; ripple's wavelength too.
void ScaleEffect(EffectParams& effect, double factor) {
    // A kind of -1, meaning no known effect, has its first value scaled as well; the kinds not
    // named here keep theirs.
    const int32_t kind = effect.nKind;
    if (kind == 0 || kind == 2 || kind == 5 || kind < 1 || kind > 10) effect.nValue1 = ScaledAtLeast1(effect.nValue1, factor);
    if (kind == 5) effect.nValue2 = ScaledAtLeast1(effect.nValue2, factor);
}

}  // namespace

// Sizes are relative to a diagonal of 1024 pixels, so text keeps its proportion to the picture: on
// 3072 by 4096 the diagonal is 5120 and a size of 32 becomes 160.
int32_t RelativeFontSize(int32_t width, int32_t height, int32_t size) {
    return std::max(MulDiv(size, Diagonal(width, height), 1024), 1);
}

// The inverse of RelativeFontSize: 160 pixels on that same image give 32 again, apart from
// rounding.
int32_t RelativeFontSizeFromPixels(int32_t width, int32_t height, int32_t pixels) {
    return std::max(MulDiv(1024, pixels, Diagonal(width, height)), 1);
}

RECT ComputeTextBox(const TextOverlayDrawParams& record, const CBatchTextOverlay& settings, int32_t width,
                    int32_t height) {
    const CBatchTextOverlayText& t = settings.GetText();
    RECT box{0, 0, width, height};
    box.left = HorizontalEdge(t.GetLeftOffsetType(), t.GetLeftOffset(), width, box.left);
    box.right = HorizontalEdge(t.GetRightOffsetType(), t.GetRightOffset(), width, box.right);
    box.top = VerticalEdge(t.GetTopOffsetType(), t.GetTopOffset(), height, box.top);
    box.bottom = VerticalEdge(t.GetBottomOffsetType(), t.GetBottomOffset(), height, box.bottom);
    // Offsets that cross would give a negative size, so the far edge is put one pixel past the
    // near one.
    if (box.right < box.left) box.right = box.left + 1;
    if (box.bottom < box.top) box.bottom = box.top + 1;

    const bool autoLeft = t.GetLeftOffsetType() == kAutomatic, autoRight = t.GetRightOffsetType() == kAutomatic;
    const bool autoTop = t.GetTopOffsetType() == kAutomatic, autoBottom = t.GetBottomOffsetType() == kAutomatic;
    if (!(autoLeft || autoRight || autoTop || autoBottom)) return box;
    // Automatic edges still lie on the image's border at this point, so the text wraps within all
    // the room the fixed edges leave.
    const SIZE measured =
        CTextOverlayRenderer::MeasureTextBlock(box.right - box.left, box.bottom - box.top, TextOverlayDrawParams(record));
    // Two automatic edges centre the text: on a width of 800, text 200 wide runs from 300 to 500.
    // With one, the fixed edge holds and the other moves: a right edge at 750 puts the left at
    // 550.
    if (autoLeft && autoRight) {
        box.left = (box.right + box.left) / 2 - measured.cx / 2;
        box.right = box.left + measured.cx;
    } else if (autoLeft) {
        box.left = box.right - measured.cx;
    } else if (autoRight) {
        box.right = box.left + measured.cx;
    }
    if (autoTop && autoBottom) {
        box.top = (box.bottom + box.top) / 2 - measured.cy / 2;
        box.bottom = box.top + measured.cy;
    } else if (autoTop) {
        box.top = box.bottom - measured.cy;
    } else if (autoBottom) {
        box.bottom = box.top + measured.cy;
    }
    return box;
}

void ScaleDrawParams(TextOverlayDrawParams& r, double ratio) {
    const RECT& box = r.box.rcBox;
    // Box values are hundredths of the box's shorter side: a box of 400 by 200 gives a factor of
    // 2, so an offset of 5 becomes 10.
    const double e = std::min(box.right - box.left, box.bottom - box.top) / 100.0;
    r.box.shadow.nOffsetX = Scaled(r.box.shadow.nOffsetX, e);
    r.box.shadow.nOffsetY = Scaled(r.box.shadow.nOffsetY, e);
    r.nEffectMarginX = Scaled(r.nEffectMarginX, e);
    r.nEffectMarginY = Scaled(r.nEffectMarginY, e);
    r.box.shadow.nBlur = ScaledAtLeast1(r.box.shadow.nBlur, e);
    r.box.bevel.nSoftness = ScaledAtLeast1(r.box.bevel.nSoftness, e);
    ScaleEffect(r.box.effect, e);

    // Text values are hundredths of the scaled font size, so this must be read before nSize is
    // changed below. A size of 100 at a ratio of 2 gives a factor of 2.
    const double s = r.text.nSize * ratio, a = s / 100.0;
    r.text.shadow.nOffsetX = Scaled(r.text.shadow.nOffsetX, a);
    r.text.shadow.nOffsetY = Scaled(r.text.shadow.nOffsetY, a);
    r.text.shadow.nBlur = ScaledAtLeast1(r.text.shadow.nBlur, a);
    r.text.bevel.nSoftness = ScaledAtLeast1(r.text.bevel.nSoftness, a);
    ScaleEffect(r.text.effect, a);

    // A width of 0 asks for the face's natural width and has to stay 0; the floor of 1 would turn
    // it into an extremely narrow font.
    if (r.text.nSize2 != 0) r.text.nSize2 = ScaledAtLeast1(r.text.nSize2, ratio);
    r.text.nSize = ScaledAtLeast1(r.text.nSize, ratio);
    RECT& m = r.text.rcMargins;
    // All four values are computed from the old margins before the assignment. Unlike the font
    // size they have no floor, so a margin of 0 stays 0.
    m = {Scaled(m.left, ratio), Scaled(m.top, ratio), Scaled(m.right, ratio), Scaled(m.bottom, ratio)};
}
