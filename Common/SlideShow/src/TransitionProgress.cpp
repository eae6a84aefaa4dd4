/*
 * Turns elapsed time into the state of each slide transition and picks the transition a slide
 * gets. The state objects live on between frames: each Advance adds the share for the time since
 * the previous call, so passing the time since the start would count it twice. Most of them get
 * that share from Travel and then clamp at the end of the movement. The collage and the pan
 * rectangle interpolate between given values instead, so they test the duration themselves and
 * have no clamp. ChooseTransition works apart from this state, on plain numbers from the slide.
 */
#include "SlideShow/TransitionProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace slidetrans {

// The share of a distance that falls to this step: 256 over 2 seconds with 0.5 elapsed gives 64.
// The negated test also catches a negative or NaN duration.
double Travel(double distance, double durationSeconds, double elapsedSeconds) {
    // Infinity, never 0 × infinity: every variable's clamp then takes it to its end.
    if (!(durationSeconds > 0)) return std::numeric_limits<double>::infinity();
    return distance / durationSeconds * elapsedSeconds;
}

void FadeProgress::Advance(double elapsedSeconds, double durationSeconds) {
    // The distance is 256 but the clamp is 255, so a fade of 2 seconds is full after about 1.99.
    progress += Travel(256.0, durationSeconds, elapsedSeconds);
    if (progress > 255) progress = 255;
}

// Makes an opaque grey with the weight in all three colour channels: 128 gives 0xFF808080. The
// clamp keeps a weight outside 0 to 255 from spilling into the neighbouring channel.
uint32_t BlendFactorColor(int weight) {
    const uint32_t k = uint32_t(std::clamp(weight, 0, 255));
    return 0xFF000000u | k << 16 | k << 8 | k;
}

void SlideProgress::Advance(int width, double elapsedSeconds, double durationSeconds) {
    // Without a texture the width is 0 and the offset stays where it is.
    if (width == 0) return;
    offset += Travel(width, durationSeconds, elapsedSeconds);
    if (width < offset) offset = width;
}

void StretchProgress::Advance(int full, double elapsedSeconds, double durationSeconds) {
    // A full width of 0 pulls the width back to 0 through the clamp, where the slide keeps its
    // offset.
    width += Travel(full, durationSeconds, elapsedSeconds);
    if (full < width) width = full;
}

// Each half of the duration covers the whole turn and the whole change of scale: phase 1 turns
// towards -turn and shrinks, the other phase turns back to 0 and grows to 1.
void SpinProgress::Advance(double elapsedSeconds, double durationSeconds) {
    const double half = durationSeconds * 0.5;
    const double step = Travel(turn, half, elapsedSeconds);
    const double shrink = Travel(1 - smallest, half, elapsedSeconds);
    if (phase == 1) {
        angle -= step;
        scale -= shrink;
        // The angle alone ends the first half. Setting the scale outright here stops rounding in
        // the many small steps from carrying into the second half.
        if (angle < -turn) {
            angle = -turn;
            phase = 0;
            scale = smallest;
        }
    } else {
        angle += step;
        scale += shrink;
        if (angle > 0) angle = 0;
        if (scale > 1) scale = 1;
    }
}

// Returns whether the incoming slide is the one facing the viewer after this step.
bool FlipProgress::Advance(double elapsedSeconds, double durationSeconds) {
    const double step = Travel(kPi, durationSeconds, elapsedSeconds);
    // An infinite step must not reach the turn-over below, where kPi minus infinity would leave
    // the angle infinite.
    if (!std::isfinite(step)) {
        // No time: at rest face-on with the incoming slide.
        firstHalf = 0;
        angle = 0;
        return true;
    }
    angle = float(double(angle) + step);
    // Clamping at 0 in the second half also keeps the angle from passing kHalfPi and turning over
    // again.
    if (!firstHalf && angle > 0) angle = 0;
    bool incoming = !firstHalf;
    if (angle > kHalfPi) {
        firstHalf = 0;
        // Past edge-on the other slide takes over from the mirrored side: 100 degrees becomes -80,
        // which then climbs to 0.
        angle = -(kPi - angle);
        incoming = true;
    }
    return incoming;
}

void CubeProgress::Advance(double elapsedSeconds, double durationSeconds) {
    // Summed and compared as double, so an infinite step is clamped before the value is narrowed
    // to float.
    const double turned = double(angle) + Travel(kHalfPi, durationSeconds, elapsedSeconds);
    angle = turned > double(kHalfPi) ? kHalfPi : float(turned);
}

// How far a square of this side reaches when turned by the angle. For a width of 100 it is 50 at 0
// and at 90 degrees and about 70.7 at 45.
float CubeProgress::Push(float width) const {
    const float halfDiagonal = std::sqrt(2 * width * width) * 0.5f;
    return halfDiagonal * std::cos(std::fabs(angle - kPi / 4));
}

// Above 12 the counter sets the weight: 40 gives 127, and 80 or more gives 255. Up to 12 the
// weight is 0 while the blocks grow and 255 once they shrink.
int PixelateProgress::Weight() const {
    if (counter > 12) return std::min(255, int((1 - (80 - counter) / 80.0) * 255));
    return growing ? 0 : 255;
}

void PixelateProgress::Advance(double elapsedSeconds, double durationSeconds) {
    const double step = Travel(32, durationSeconds * 0.5, elapsedSeconds);
    blockSize = float(growing ? double(blockSize) + step : double(blockSize) - step);
    if (blockSize > 32) {
        blockSize = 32;
        growing = 0;
    }
    if (blockSize < 1) blockSize = 1;
    if (blockSize > 12) {
        // Blocks are larger than 12 for 20 of the 32 steps up and 20 of the 32 down, which is
        // 40/64 = 0.625 of the duration, so the counter's 80 is spread over that stretch.
        const double count = double(counter) + Travel(80, durationSeconds * 0.625, elapsedSeconds);
        // Without a time the weight is at its end: the counter stops where the weight is 255.
        counter = std::isfinite(count) ? int(count) : 80;
    }
}

int CollageQuadrantOf(int imageCount) { return imageCount >= 0 && imageCount <= 3 ? imageCount : 0; }

void CollageProgress::Advance(float startScale, float endScale, float startRotation, float endRotation,
                              double elapsedSeconds, double durationSeconds) {
    if (!(durationSeconds > 0)) {
        scale = endScale;
        rotation = endRotation;
        return;
    }
    // Each step takes its share of the full start-to-end difference, not of what is left, so the
    // speed stays even.
    scale = float(double(scale) + double(endScale - startScale) / durationSeconds * elapsedSeconds);
    rotation = float(double(rotation) + double(endRotation - startRotation) / durationSeconds * elapsedSeconds);
}

slidegeom::PanRect AdvanceTransitionPanRect(const slidegeom::PanRect& current, const slidegeom::PanRect& start,
                                            const slidegeom::PanRect& end, double elapsedSeconds,
                                            double durationSeconds) {
    // Without a time the rectangle stays: it has no end to be clamped at.
    if (!(durationSeconds > 0)) return current;
    const auto step = [&](float now, float from, float to) {
        return float(double(now) + double(to - from) / durationSeconds * elapsedSeconds);
    };
    // The braces fill the rectangle by position, so this order has to match the members of
    // PanRect.
    return {step(current.top, start.top, end.top), step(current.left, start.left, end.left),
            step(current.bottom, start.bottom, end.bottom), step(current.right, start.right, end.right)};
}

// The order of the tests matters: the end screen wins over everything, and kinds 2, 3 and 4 ignore
// the type.
TransitionClass ChooseTransition(bool endScreen, int displayKind, int type) {
    if (endScreen) return TransitionClass::Fade;
    if (displayKind == 2 || displayKind == 3) return TransitionClass::MultiImage;
    if (displayKind == 4) return TransitionClass::Collage;
    // Kind 1 replaces only types 0 and 1; with type 4 it still slides.
    if (displayKind == 1 && (type == 0 || type == 1)) return TransitionClass::FadePanAndZoom;
    switch (type) {
        case 1: return TransitionClass::Fade;
        case 2: return TransitionClass::VenetianBlinds;
        case 3: return TransitionClass::Pixelate;
        case 4: return TransitionClass::Slide;
        case 5: return TransitionClass::Stretch;
        case 6: return TransitionClass::FlipHorizontal;
        case 7: return TransitionClass::FlipVertical;
        case 8: return TransitionClass::RotateSpin;
        case 9: return TransitionClass::Cube;
        default: return TransitionClass::NoObject;
    }
}

const char* TransitionClassName(TransitionClass transition) {
    switch (transition) {
        case TransitionClass::NoObject: return "none";
        case TransitionClass::Fade: return "fade";
        case TransitionClass::MultiImage: return "multi-image";
        case TransitionClass::FadePanAndZoom: return "fade pan and zoom";
        case TransitionClass::Collage: return "collage";
        case TransitionClass::VenetianBlinds: return "venetian blinds";
        case TransitionClass::Pixelate: return "pixelate";
        case TransitionClass::Slide: return "slide";
        case TransitionClass::Stretch: return "stretch";
        case TransitionClass::FlipHorizontal: return "flip up-down";
        case TransitionClass::FlipVertical: return "flip side-to-side";
        case TransitionClass::RotateSpin: return "spin";
        case TransitionClass::Cube: return "cube";
    }
    // Reached only by a value outside the enumerators above.
    return "none";
}

}  // namespace slidetrans
