// The transitions' progress without a device, frame by frame as the engine calls them: the fade's
// weight, the slide's offset, the stretch's width and the spin's angle, scale and phase against
// their hand sequences, a transition without time, the fade's rectangle over pan and zoom, and
// the engine's choice of transition object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "SlideShow/TransitionProgress.h"

namespace TransitionProgressTest_cpp {
namespace {

using namespace slidetrans;

// The hand values' three decimals.
double Milli(double value) { return std::round(value * 1000) / 1000; }

// Exact equality on floats is meant here: the quarter turn has to be pi/2 rounded to single
// precision, not merely close to it.
TEST(TransitionProgress, TheTurnIsThreeSinglePrecisionQuarterTurns) {
    EXPECT_EQ(kHalfPi, float(3.14159265358979323846 / 2));
    // Seven decimals tell the two precisions apart: three times the float pi/2 is 4.71238911,
    // which rounds to 4.7123891, while the double value 4.71238898 would round to 4.7123890.
    EXPECT_EQ(std::round(kSpinTurn * 1e7) / 1e7, 4.7123891);
}

// The weight is drawn before it moves: the frame list is the weight each frame draws with.
TEST(TransitionProgress, TheFadeWeightIsDrawnBeforeItGrows) {
    struct Case {
        const char* what;
        double D;
        std::vector<double> steps;  // the elapsed time each frame hands on
        std::vector<int> drawn;     // the weight of each frame, then after the last step
    };
    // The steps are in units of 1/256 so that the sums are exact: 0.5 s of 1 s gives 128, and
    // 0.49609375 is 127/256, which lands on 255. With D 2 the same 0.5 s gives 64.
    for (const Case& c : {
             Case{"D 1: half, then the rest to 255", 1.0, {0.5, 0.49609375, 0.25}, {0, 128, 255, 255}},
             Case{"D 1: one 256th short of 255", 1.0, {0.99609375 - 1.0 / 256}, {0, 254}},
             Case{"D 2: half the rate", 2.0, {0.5, 0.5}, {0, 64, 128}},
             Case{"no time: 255 at the first update", 0.0, {0.01, 0.01}, {0, 255, 255}},
             Case{"no time and no step", 0.0, {0.0}, {0, 255}},
         }) {
        SCOPED_TRACE(c.what);
        FadeProgress fade;
        // The weight is taken once before any step, so `drawn` holds one entry more than `steps`.
        std::vector<int> drawn{fade.Weight()};
        for (double dt : c.steps) {
            fade.Advance(dt, c.D);
            drawn.push_back(fade.Weight());
        }
        EXPECT_EQ(drawn, c.drawn);
    }
    EXPECT_EQ(BlendFactorColor(0), 0xFF000000u);
    // The weight is repeated in the three colour bytes under a full alpha byte: 128 is 0x80, hence
    // 0xFF808080.
    EXPECT_EQ(BlendFactorColor(128), 0xFF808080u);
    EXPECT_EQ(BlendFactorColor(255), 0xFFFFFFFFu);
}

TEST(TransitionProgress, SlideAndStretchTables) {
    // Slide: updated after presenting, so the frames draw 0 first.
    SlideProgress slide;
    std::vector<int> offsets;
    for (int frame = 0; frame < 6; ++frame) {
        // Drawn() is read before Advance() to keep the order of a slide frame. Each step is 1024 ×
        // 0.5 / 2 = 256, so the fifth frame is the first to draw 1024, and the sixth shows that
        // the offset stops there.
        offsets.push_back(slide.Drawn());
        slide.Advance(1024, 0.5, 2.0);
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 256, 512, 768, 1024, 1024}));
    SlideProgress still;
    still.Advance(0, 0.5, 2.0);  // no texture: nothing moves
    // A zero width and a zero duration together must also leave the offset at 0.
    still.Advance(0, 0.5, 0.0);
    EXPECT_EQ(still.offset, 0.0);

    // Stretch: updated before drawing; the width is drawn whole.
    StretchProgress stretch;
    stretch.Advance(1024, 0.1, 1.0);
    EXPECT_DOUBLE_EQ(stretch.width, 102.4);
    EXPECT_EQ(stretch.Drawn(), 102);
    // The scale comes from the whole width of 102, not from the running 102.4. The fraction stays
    // in `width`, so rounding does not build up from frame to frame.
    EXPECT_EQ(stretch.ScaleX(1024), 102.0f / 1024.0f);
    // Ten more steps make eleven in all, which would be 1126.4 without the clamp at the full 1024.
    for (int frame = 0; frame < 10; ++frame) stretch.Advance(1024, 0.1, 1.0);
    EXPECT_EQ(stretch.width, 1024.0);
    EXPECT_EQ(stretch.ScaleX(1024), 1.0f);
    StretchProgress instant;
    // A zero duration gives the full width even when no time has elapsed.
    instant.Advance(640, 0.0, 0.0);
    EXPECT_EQ(instant.width, 640.0);
}

// D = 2 and frames of 0.3 s: each row is the image the frame shows and the angle and scale it
// draws with (the update comes first).
TEST(TransitionProgress, TheSpinSequence) {
    struct Frame {
        bool outgoing;
        double angle, scale;
        int phaseAfter;
    };
    // Each phase lasts half of D, here 1 s. A 0.3 s frame therefore turns by 0.3 × 4.712 = 1.414
    // and changes the scale by 0.3 × 0.8 = 0.24. The fifth row starts again from the clamped
    // values: −4.712 + 1.414 = −3.299 and 0.2 + 0.24 = 0.44.
    const std::vector<Frame> want = {
        {true, -1.414, 0.76, 1}, {true, -2.827, 0.52, 1},  {true, -4.241, 0.28, 1},
        {true, -4.712, 0.2, 0},  // −5.655 clamped, the phase switched, still the outgoing slide
        {false, -3.299, 0.44, 0}, {false, -1.885, 0.68, 0}, {false, -0.471, 0.92, 0},
        {false, 0, 1, 0},  // 0.942 and 1.16 clamped
        {false, 0, 1, 0},
    };
    SpinProgress spin;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        // The phase must be read before Advance(): the fourth frame switches it to 0 while still
        // showing the outgoing slide, so reading it afterwards would name the wrong image.
        const bool outgoing = spin.phase == 1;
        spin.Advance(0.3, 2.0);
        EXPECT_EQ(outgoing, want[i].outgoing);
        EXPECT_EQ(Milli(spin.angle), want[i].angle);
        EXPECT_EQ(Milli(spin.scale), want[i].scale);
        EXPECT_EQ(spin.phase, want[i].phaseAfter);
        EXPECT_LE(spin.scale, 1.0);
        if (spin.phase == 0) {
            // In the second phase the angle comes back up to 0 and must not swing past it.
            EXPECT_LE(spin.angle, 0.0);
        }
    }
    EXPECT_EQ(spin.angle, 0.0);
    EXPECT_EQ(spin.scale, 1.0);

    // The switch happens only when the angle passes −turn: one long frame switches, the next
    // ends the spin.
    SpinProgress quick;
    // Five seconds is far more than the whole spin, yet one call ends only the first phase. The
    // surplus time is dropped at the clamp and not carried into the second phase.
    quick.Advance(5.0, 2.0);
    EXPECT_EQ(quick.phase, 0);
    EXPECT_EQ(quick.angle, -kSpinTurn);
    EXPECT_EQ(quick.scale, kSpinSmallestScale);
    quick.Advance(0.0, 2.0);
    EXPECT_EQ(quick.angle, -kSpinTurn) << "no time, no move";
    quick.Advance(0.0, 0.0);
    EXPECT_EQ(quick.angle, 0.0) << "no transition time: at the end";
    EXPECT_EQ(quick.scale, 1.0);
}

TEST(TransitionProgress, TheFlipTurnsTheOutgoingSlideEdgeOnThenTheIncomingOneBack) {
    struct Frame {
        double angle;
        bool incoming;
    };
    FlipProgress flip;
    // The angle moves by pi × 0.3 = 0.942 a frame. The second frame reaches 1.885, past the
    // quarter turn, and continues on the incoming slide at 1.885 − pi = −1.257. Unlike the spin,
    // the flip keeps the overshoot at the switch. The fourth frame would reach 0.628 and is
    // clamped to 0.
    const std::vector<Frame> want = {{0.942, false}, {-1.257, true}, {-0.314, true}, {0, true}, {0, true}};
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        // Advance() moves the angle first and returns which slide goes with the new angle, so both
        // results belong to the same frame.
        const bool incoming = flip.Advance(0.3, 1.0);
        EXPECT_EQ(Milli(flip.angle), want[i].angle);
        EXPECT_EQ(incoming, want[i].incoming);
    }
    EXPECT_EQ(flip.firstHalf, 0);
    FlipProgress instant;
    EXPECT_TRUE(instant.Advance(0.01, 0.0)) << "no time: the incoming slide at rest";
    EXPECT_EQ(instant.angle, 0.0f);
}

TEST(TransitionProgress, TheCubeTurnsAQuarterAndPushesByACosine) {
    CubeProgress cube;
    EXPECT_EQ(cube.Push(320), 160.0f) << "face-on: half the width";
    cube.Advance(0.5, 1.0);
    EXPECT_EQ(cube.angle, kHalfPi / 2);
    // A square of side 320 turned by 45 degrees reaches half its diagonal from the centre, about
    // 226.27, against 160 when face-on. The push therefore peaks halfway and falls back to 160 at
    // the quarter turn.
    EXPECT_FLOAT_EQ(cube.Push(320), 320 / std::sqrt(2.0f));
    cube.Advance(0.75, 1.0);
    EXPECT_EQ(cube.angle, kHalfPi) << "clamped";
    EXPECT_FLOAT_EQ(cube.Push(320), 160.0f);
    CubeProgress instant;
    instant.Advance(0.0, 0.0);
    EXPECT_EQ(instant.angle, kHalfPi);
}

TEST(TransitionProgress, ThePixelateCounterAndWeight) {
    struct Case {
        const char* what;
        double D, dt;
        int counterAtEnd, weightAtEnd;
    };
    // The first two cases share D and differ only in frame length, yet end on different counters,
    // so the weight depends on the frame rate and can stop short of 255. In the third the counter
    // stays 0 and the weight still ends at 255, so it cannot come from the counter alone.
    for (const Case& c : {
             Case{"D 1, 1/60 s: +2 a frame above 12 px", 1.0, 1.0 / 60, 76, 242},
             Case{"D 1, 0.1 s: 267 by the formula", 1.0, 0.1, 84, 255},
             Case{"D 3, 1/60 s: the counter never moves", 3.0, 1.0 / 60, 0, 255},
         }) {
        SCOPED_TRACE(c.what);
        PixelateProgress pixelate;
        EXPECT_EQ(pixelate.Block(), 1);
        EXPECT_EQ(pixelate.Weight(), 0) << "the first frame: the outgoing slide sharp";
        int peakBlock = 0;
        // The loop runs for one and a half times D, so the checks after it see the values at rest.
        for (double t = 0; t < c.D * 1.5; t += c.dt) {
            const bool growing = pixelate.growing;
            if (c.D == 3.0) {
                // With an unmoving counter the weight is a plain switch: 0 while the blocks grow,
                // 255 once they shrink.
                EXPECT_EQ(pixelate.Weight(), growing ? 0 : 255) << "at block " << pixelate.blockSize;
            }
            pixelate.Advance(c.dt, c.D);
            peakBlock = std::max(peakBlock, pixelate.Block());
            EXPECT_GE(pixelate.blockSize, 1.0f);
            EXPECT_LE(pixelate.blockSize, 32.0f);
        }
        EXPECT_EQ(peakBlock, 32);
        EXPECT_EQ(pixelate.Block(), 1) << "sharp again";
        EXPECT_EQ(pixelate.counter, c.counterAtEnd);
        EXPECT_EQ(pixelate.Weight(), c.weightAtEnd);
    }
    PixelateProgress instant;
    instant.Advance(0.01, 0.0);
    EXPECT_EQ(instant.Block(), 32);
    EXPECT_EQ(instant.Weight(), 255) << "no time: the incoming mosaic whole";
    // Without a duration it still takes two updates: the first jumps to the largest block, the
    // second to the sharp picture.
    instant.Advance(0.01, 0.0);
    EXPECT_EQ(instant.Block(), 1);
}

TEST(TransitionProgress, TheCollagePlacesThePhotographInItsQuadrant) {
    struct Case {
        int count, quadrant;
        float x, y;
    };
    const float W = 1600, H = 1200;
    // The quadrants run left to right, then top to bottom, and the fifth photograph (count 4)
    // starts over at quadrant 0.
    for (const Case& c : {Case{0, 0, W / 4, H / 4}, Case{1, 1, 3 * W / 4, H / 4}, Case{2, 2, W / 4, 3 * H / 4},
                          Case{3, 3, 3 * W / 4, 3 * H / 4}, Case{4, 0, W / 4, H / 4}}) {
        SCOPED_TRACE(::testing::Message() << "count " << c.count);
        EXPECT_EQ(CollageQuadrantOf(c.count), c.quadrant);
        const slidegeom::CollageTile tile =
            slidegeom::LayoutCollageTile(W, H, CollageQuadrantOf(c.count), 0, 0.6f, 800, 600);
        // Adding half of the unscaled 800 × 600 gives the photograph's centre, which must be the
        // quadrant's centre whatever the scale. In quadrant 1 that is x = 1200, so the translation
        // is 800.
        EXPECT_EQ(tile.photo.translation.x + 400, c.x);
        EXPECT_EQ(tile.photo.translation.y + 300, c.y);
    }
    // Scale 0.6 of 1600 × 1200 fits 800 × 600 at 1.2: drawn 960 × 720, bordered by 24.
    const slidegeom::CollageTile tile = slidegeom::LayoutCollageTile(W, H, 0, 0.1f, 0.6f, 800, 600);
    EXPECT_NEAR(800 * tile.photo.scale.x, 960.0f, 1e-3);
    EXPECT_NEAR(600 * tile.photo.scale.y, 720.0f, 1e-3);
    // The border's image is 128 units wide and high. The 24 is the total added to each dimension,
    // 960 + 24 and 720 + 24, not the amount per side.
    EXPECT_NEAR(128 * tile.frame.scale.x, 984.0f, 1e-3);
    EXPECT_NEAR(128 * tile.frame.scale.y, 744.0f, 1e-3);
    EXPECT_EQ(tile.frame.rotation, 0.1f) << "the border turns with the photograph";

    // Scale and rotation from the start values to the end values in D, and on past them.
    CollageProgress moving;
    moving.Start(0.8f, 0.2f);
    // The arguments are start and end scale, start and end rotation, elapsed time and D. Half of D
    // gives 0.8 − 0.1 = 0.7 and 0.2 − 0.15 = 0.05.
    moving.Advance(0.8f, 0.6f, 0.2f, -0.1f, 0.5, 1.0);
    EXPECT_NEAR(moving.scale, 0.7f, 1e-6);
    EXPECT_NEAR(moving.rotation, 0.05f, 1e-6);
    moving.Advance(0.8f, 0.6f, 0.2f, -0.1f, 1.0, 1.0);
    EXPECT_NEAR(moving.scale, 0.5f, 1e-6) << "not clamped";
    // A zero duration sets the end values outright, even from a scale that has already gone past
    // them.
    moving.Advance(0.8f, 0.6f, 0.2f, -0.1f, 1.0, 0.0);
    EXPECT_EQ(moving.scale, 0.6f) << "no time: at the end values";
    EXPECT_EQ(moving.rotation, -0.1f);
}

TEST(TransitionProgress, TheFadesRectangleMovesLikeTheDisplaysWithoutClamping) {
    // The first and third numbers go with the client's height of 240, the second and fourth with
    // its width of 320. A step of 0.5 s in 2 s covers a quarter of the way: 60 / 4 = 15 and 80 / 4
    // = 20.
    const slidegeom::PanRect start{0, 0, 240, 320}, end{60, 80, 180, 240};
    slidegeom::PanRect now = start;
    now = AdvanceTransitionPanRect(now, start, end, 0.5, 2.0);
    EXPECT_EQ(now, (slidegeom::PanRect{15, 20, 225, 300}));
    // Five steps in all cover 1.25 of the way, so the first number is 75, beyond the end value of
    // 60.
    for (int i = 0; i < 4; ++i) now = AdvanceTransitionPanRect(now, start, end, 0.5, 2.0);
    EXPECT_EQ(now, (slidegeom::PanRect{75, 100, 165, 220})) << "past the end: it goes on";
    // A zero duration leaves this rectangle at its start, where the other transitions jump to
    // their end.
    EXPECT_EQ(AdvanceTransitionPanRect(start, start, end, 0.5, 0.0), start);
    // The current rectangle equal to the client: the zoom is 1.
    EXPECT_EQ(slidegeom::PanZoomScale(320, 240, start), 1.0f);
}

TEST(TransitionProgress, TheEngineChoosesTheTransitionObject) {
    using C = TransitionClass;
    struct Case {
        bool endScreen;
        int kind, type;
        C want;
    };
    // The end screen wins over kind and type. Kinds 2 and 3 give MultiImage and kind 4 Collage
    // whatever type is tried here. Kind 1 takes types 0 and 1 for its pan and zoom fade and
    // otherwise follows the type. Kinds outside the known range, 5 and −1, act like kind 0, and
    // type 10 gives no object, as type 0 does.
    for (const Case& c : {
             Case{true, 0, 4, C::Fade},         Case{true, 1, 0, C::Fade},         Case{true, 2, 8, C::Fade},
             Case{true, 4, 0, C::Fade},         Case{false, 2, 4, C::MultiImage},  Case{false, 3, 0, C::MultiImage},
             Case{false, 4, 1, C::Collage},     Case{false, 1, 0, C::FadePanAndZoom},
             Case{false, 1, 1, C::FadePanAndZoom}, Case{false, 1, 4, C::Slide}, Case{false, 1, 8, C::RotateSpin},
             Case{false, 0, 0, C::NoObject},        Case{false, 0, 1, C::Fade},        Case{false, 0, 2, C::VenetianBlinds},
             Case{false, 0, 3, C::Pixelate},    Case{false, 0, 4, C::Slide},       Case{false, 0, 5, C::Stretch},
             Case{false, 0, 6, C::FlipHorizontal}, Case{false, 0, 7, C::FlipVertical}, Case{false, 0, 8, C::RotateSpin},
             Case{false, 0, 9, C::Cube},        Case{false, 0, 10, C::NoObject},       Case{false, 5, 5, C::Stretch},
             Case{false, -1, 1, C::Fade},
         }) {
        EXPECT_EQ(ChooseTransition(c.endScreen, c.kind, c.type), c.want)
            << c.endScreen << " kind " << c.kind << " type " << c.type;
    }
}

}  // namespace
}  // namespace TransitionProgressTest_cpp
