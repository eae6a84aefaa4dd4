// The arithmetic of the GL engine's transitions, without a device: which transition object the
// engine makes for a change of slide, and each transition's progress variables with their update
// per elapsed time. Every variable moves linearly at the rate that crosses its range in the
// transition time D (or D/2 for each half of the spin) and is clamped at its end; the
// transitions in SlideShowUI only issue device calls with these values (docs/slide-transitions.md).
#pragma once

#include <cstdint>

#include "SlideShow/DisplayGeometry.h"

namespace slidetrans {

// π and π/2 in single precision, as the spin's three quarters of a turn and the flips and the
// cube's turns are counted.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr double kSpinTurn = 3.0 * double(kHalfPi);  // 4.7123891
inline constexpr double kSpinSmallestScale = 0.2;

// `distance` over `durationSeconds`, times the elapsed seconds. A duration of 0 or less (an item
// without a transition time) reaches the end at the first update.
double Travel(double distance, double durationSeconds, double elapsedSeconds);

// The cross-fades' blend weight on 0 to 255; drawn with the weight truncated.
struct FadeProgress {
    double progress = 0;
    int Weight() const { return int(progress); }
    // After presenting: 256 / D a second, at most 255 (reached at D × 255/256).
    void Advance(double elapsedSeconds, double durationSeconds);
};

// The blend factor of weight k: the opaque grey 0xFF000000 | k << 16 | k << 8 | k.
uint32_t BlendFactorColor(int weight);

// How far the outgoing slide has slid left, in pixels; drawn truncated.
struct SlideProgress {
    double offset = 0;
    int Drawn() const { return int(offset); }
    // After presenting: w / D a second, at most w (the outgoing texture's width; 0 without it).
    void Advance(int width, double elapsedSeconds, double durationSeconds);
};

// The incoming slide's drawn width; drawn as a whole pixel.
struct StretchProgress {
    double width = 0;
    int Drawn() const { return int(width); }
    // Before drawing: w / D a second, at most w.
    void Advance(int width, double elapsedSeconds, double durationSeconds);
    // The horizontal scale of a texture `width` wide: the whole drawn pixels over its width.
    float ScaleX(int width) const { return float(Drawn()) / float(width); }
};

// The spin: phase 1 turns the outgoing slide to −turn while it shrinks to the smallest scale;
// passing −turn switches to phase 0, in which the incoming slide turns back to 0 and grows to 1.
struct SpinProgress {
    double angle = 0;
    double scale = 1.0;
    double turn = kSpinTurn;
    double smallest = kSpinSmallestScale;
    int phase = 1;
    // Before drawing, and only while drawing. The frame's image is chosen before this update, so
    // the frame that switches the phase still shows the outgoing slide.
    void Advance(double elapsedSeconds, double durationSeconds);
};

// The fade over pan and zoom: each value of the current rectangle moves by (end − start) / D a
// second, without clamping, as the pan-and-zoom display's does.
slidegeom::PanRect AdvanceTransitionPanRect(const slidegeom::PanRect& current, const slidegeom::PanRect& start,
                                            const slidegeom::PanRect& end, double elapsedSeconds,
                                            double durationSeconds);

// The flip: the outgoing slide turns from face-on (0) to edge-on (π/2) in D/2, then the incoming
// one from edge-on (−π/2) back to face-on, where it rests.
struct FlipProgress {
    float angle = 0;
    int firstHalf = 1;
    // Before drawing: π / D a second. The frame that passes π/2 ends the first half and already
    // shows the incoming slide at −(π − angle). Answers whether the frame shows the incoming slide.
    bool Advance(double elapsedSeconds, double durationSeconds);
};

// The cube's quarter turn about y: π/2 / D a second, at most π/2; updated before drawing.
struct CubeProgress {
    float angle = 0;
    void Advance(double elapsedSeconds, double durationSeconds);
    // How far the box is pushed back along +z so that its nearest part stays in the screen plane:
    // half the diagonal of a W × W square times cos |angle − π/4| (W/2 face-on, W/√2 at π/4).
    float Push(float width) const;
};

// The pixelate's block size, which grows from 1 to 32 in D/2 and shrinks back in the next D/2,
// and its blend counter, which runs only while the blocks are larger than 12 pixels and keeps
// whole steps only. Updated after presenting, so the first frame is the outgoing slide sharp.
struct PixelateProgress {
    float blockSize = 1.0f;
    int growing = 1;
    int counter = 0;
    int Block() const { return int(blockSize); }
    // The incoming mosaic's weight on 0 to 255: by the counter above 12, else 0 while growing
    // and 255 after.
    int Weight() const;
    void Advance(double elapsedSeconds, double durationSeconds);
};

// The collage's quadrant for a photograph placed after `imageCount` others: the count while the
// page has room (3 or less), else 0, the first of a new page. The photograph and its border are
// placed as a resting tile is (slidegeom::LayoutCollageTile) at the current scale and rotation.
int CollageQuadrantOf(int imageCount);

// The new photograph's scale and rotation, moving at the rates that cross from the record's
// start values to its end values in D, without clamping (the engine ends the transition at D).
// Without a time they are at the end values at once.
struct CollageProgress {
    float scale = 1, rotation = 0;
    void Start(float startScale, float startRotation) {
        scale = startScale;
        rotation = startRotation;
    }
    void Advance(float startScale, float endScale, float startRotation, float endRotation, double elapsedSeconds,
                 double durationSeconds);
};

// The transition objects of the GL engine.
enum class TransitionClass {
    NoObject,  // the phase only waits its time
    Fade,
    MultiImage,
    FadePanAndZoom,
    Collage,
    VenetianBlinds,
    Pixelate,
    Slide,
    Stretch,
    FlipHorizontal,  // about the horizontal axis (type 6)
    FlipVertical,    // about the vertical axis (type 7)
    RotateSpin,
    Cube,
};

// The engine's choice for a change of slide: the end screen fades; display kinds 2 and 3 fade
// between multi-image layouts, kind 4 is the collage; otherwise the transition list's type
// (1 to 9, anything else none), except that pan and zoom (kind 1) with type 0 or 1 fades over
// the moving picture.
TransitionClass ChooseTransition(bool endScreen, int displayKind, int type);
// Its name, for the test log and the tests.
const char* TransitionClassName(TransitionClass transition);

}  // namespace slidetrans
