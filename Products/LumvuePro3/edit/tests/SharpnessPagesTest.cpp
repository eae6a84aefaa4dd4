// The sharpness group's pages without windows: the "SharpSimple", "Unsharp" and "SharpBlur" texts
// with their missing, unknown and out-of-range values, the blur kinds' strength memory, the centre
// picked on the picture, the detail preview's crop, the presets, the renders beside the filters run
// on their own, the scaling of pixel sizes to the preview, and cancelled renders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Develop/RegisterAllFilters.h"
#include "Develop/UnsharpMask.h"
#include "Edit/IntSettingsText.h"
#include "Edit/PageFilterRun.h"
#include "SharpnessOperation/SharpnessState.h"
#include "Effects/CellEffects.h"
#include "Effects/GaussianBlur.h"
#include "Effects/SpinZoomBlur.h"
#include "Effects/StreakEffects.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageOps/ImagePtr.h"
#include "ImageOps/ToneOps.h"

namespace SharpnessPagesTest_cpp {
namespace {
namespace {

std::wstring Command(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, int>> values) {
    return WriteIntSettings(name, values);
}

int Cancel(void*, int, int) { return 0; }

const bool g_filtersRegistered = (RegisterAllFilters(), true);

template <class Filter, class Params>
CDIBPtr RunAlone(const CDIBPtr& source, Params params) {
    Filter filter;
    return filter.Run(source, params);
}

// A 24-bit test card: a grey ramp behind dark and light blocks with sharp edges and a bright bar,
// so that blurs of different lengths differ at the edges. Sizes are multiples of 4, so that a
// 4 x 4 box reduces it without straddling an edge.
CDIBPtr TestCard(int width, int height) {
    CDIBPtr card = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = 40 + 160 * x / width;
            if ((x / 100 + y / 100) % 2 == 0 && x % 100 >= 20 && y % 100 >= 20) v = (x / 100) % 2 ? 230 : 20;
            if (y >= 140 && y < 152) v = 250;
            uint8_t* p = testimg::P24(card, x, y);
            p[0] = uint8_t(v), p[1] = uint8_t(255 - v), p[2] = uint8_t((v * 3) / 4);
        }
    return card;
}

// The mean of each 4 x 4 block, as a box filter reduces a picture to its quarter.
CDIBPtr QuarterBox(const CDIBPtr& image) {
    const int w = image->GetWidth() / 4, h = image->GetHeight() / 4;
    CDIBPtr out = testimg::Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) sum += testimg::P24(image, 4 * x + dx, 4 * y + dy)[c];
                testimg::P24(out, x, y)[c] = uint8_t((sum + 8) / 16);
            }
    return out;
}

double MeanAbsoluteDifference(const CDIBPtr& a, const CDIBPtr& b) {
    double sum = 0;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(testimg::P24(a, x, y)[c] - testimg::P24(b, x, y)[c]);
    return sum / (3.0 * a->GetWidth() * a->GetHeight());
}

}  // namespace

TEST(SharpnessPagesTest, SimpleTextsReadAsThePageShowsThem) {
    struct Case {
        const char* what;
        std::wstring text;
        int strength;
    };
    const Case cases[] = {
        {"missing strength is 0", Command(L"SharpSimple", {}), 0},
        {"sharpen", Command(L"SharpSimple", {{L"Strength", 50}}), 50},
        {"soften", Command(L"SharpSimple", {{L"Strength", -50}}), -50},
        {"held above", Command(L"SharpSimple", {{L"Strength", 150}}), 100},
        {"held below", Command(L"SharpSimple", {{L"Strength", -300}}), -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharpSimpleState state{33};
        ASSERT_TRUE(ReadSharpSimpleSettings(c.text, state));
        EXPECT_EQ(state.strength, c.strength);
        EXPECT_EQ(state.CanApply(), c.strength != 0);
    }
    SharpSimpleState state{33};
    EXPECT_FALSE(ReadSharpSimpleSettings(L"not a document", state));
    EXPECT_EQ(state.strength, 33);
}

// -50 softens by 49 at full size (the half rounds toward zero), 50 sharpens by 50; at a quarter
// 100 sharpens by 25. A strength outside the slider is held to 100, so the kernels never refuse.
TEST(SharpnessPagesTest, SimpleRendersAreTheKernelsAnswers) {
    const CDIBPtr source = testimg::Noise(40, 30, 24);
    struct Case {
        int strength, numerator, denominator;
        bool soften;
        int amount;
    };
    for (const Case c : {Case{-50, 1, 1, true, 49}, Case{50, 1, 1, false, 50}, Case{100, 1, 4, false, 25},
                         Case{-100, 1, 2, true, 49}, Case{400, 1, 1, false, 100}, Case{-400, 1, 1, true, 100}}) {
        SCOPED_TRACE(c.strength);
        CImagePtr expected;
        if (c.soften) SoftenDIB(expected, source, c.amount);
        else SharpenDIB(expected, source, c.amount);
        EXPECT_TRUE(testimg::SameBytes(RenderSharpSimple(source, {c.strength}, c.numerator, c.denominator, nullptr, nullptr),
                                       expected.GetDIB()));
    }
}

TEST(SharpnessPagesTest, UnsharpTextsReadAsThePageShowsThem) {
    struct Case {
        const char* what;
        std::wstring text;
        UnsharpState expected;
    };
    const Case cases[] = {
        {"no amount is 1", Command(L"Unsharp", {{L"Radius", 4}, {L"Threshold", 8}, {L"SoftThreshold", 1}}), {1, 4, 8, 1}},
        {"nothing at all", Command(L"Unsharp", {}), {1, 1, 1, 0}},
        {"held to the sliders", Command(L"Unsharp", {{L"Amount", 900}, {L"Radius", 31}, {L"Threshold", 251}}),
         {300, 30, 250, 0}},
        {"the check box reads as 0 or 1", Command(L"Unsharp", {{L"Amount", 5}, {L"Radius", 2}, {L"Threshold", 3}, {L"SoftThreshold", 7}}),
         {5, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnsharpState state{7, 7, 7, 1};
        ASSERT_TRUE(ReadUnsharpSettings(c.text, state));
        EXPECT_EQ(state, c.expected);
    }
    UnsharpState state;
    EXPECT_FALSE(ReadUnsharpSettings(L"<parameters", state));
    EXPECT_EQ(state, UnsharpState{});
}

// The radius follows the preview's scale; the amount and thresholds do not.
TEST(SharpnessPagesTest, UnsharpRendersAreTheFiltersAnswers) {
    const CDIBPtr source = testimg::Noise(48, 32, 24);
    for (auto [numerator, denominator, radius] : {std::tuple{1, 1, 10}, std::tuple{1, 2, 5}, std::tuple{1, 4, 3}}) {
        SCOPED_TRACE(denominator);
        const UnsharpState state{150, 10, 4, 0};
        CUnsharpMaskParams params;
        params.amount = 150, params.radius = radius, params.threshold = 4, params.softThreshold = 0;
        EXPECT_EQ(UnsharpParams(state, numerator, denominator).radius, radius);
        CUnsharpMask own;
        EXPECT_TRUE(testimg::SameBytes(RenderUnsharp(own, false, source, state, numerator, denominator, nullptr, nullptr),
                                       (RunAlone<CUnsharpMask>(source, params))));
    }
}

TEST(SharpnessPagesTest, BlurTextsReadAsThePageShowsThem) {
    struct Case {
        const char* what;
        std::wstring text;
        int kind, strength, strengthMax, horizontal, vertical, angle, spin, zoom;
    };
    const Case cases[] = {
        {"spread at 20 in 1..1000", Command(L"SharpBlur", {{L"Strength", 20}, {L"Type", 3}}), kBlurSpread, 20, 1000, 0, 0, 0, 0, 1},
        {"held to the kind's range", Command(L"SharpBlur", {{L"Strength", 400}, {L"Type", 0}}), kBlurGaussian, 50, 50, 0, 0, 0, 0, 1},
        {"a missing strength is held to 1", Command(L"SharpBlur", {{L"Type", 1}, {L"Angle", 180}}), kBlurLinear, 1, 100, 0, 0, 180, 0, 1},
        {"angles modulo 360", Command(L"SharpBlur", {{L"Strength", 5}, {L"Type", 1}, {L"Angle", 400}}), kBlurLinear, 5, 100, 0, 0, 40, 0, 1},
        {"negative angles too", Command(L"SharpBlur", {{L"Strength", 5}, {L"Type", 1}, {L"Angle", -90}}), kBlurLinear, 5, 100, 0, 0, 270, 0, 1},
        {"centres held", Command(L"SharpBlur", {{L"Strength", 70}, {L"Horizontal", 1200}, {L"Vertical", -4}, {L"Type", 2}, {L"SpinCW", 1}}),
         kBlurSpin, 70, 100, 1000, 0, 0, 1, 1},
        {"flags read as 0 or 1", Command(L"SharpBlur", {{L"Strength", 9}, {L"Type", 4}, {L"SpinCW", 3}, {L"ZoomIn", 0}}),
         kBlurZoom, 9, 1000, 0, 0, 0, 1, 0},
        {"type 9 selects no kind, the range stays", Command(L"SharpBlur", {{L"Strength", 30}, {L"Type", 9}}), kBlurNone, 30, 50, 0, 0, 0, 0, 1},
        {"type -1 likewise", Command(L"SharpBlur", {{L"Strength", 80}, {L"Type", -1}}), kBlurNone, 50, 50, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlurState state;  // the page as it starts: Gaussian 10 in 1..50, spin off, zoom in
        state.spinClockwise = 0;
        ASSERT_TRUE(ReadBlurSettings(c.text, state));
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.strength, c.strength);
        EXPECT_EQ(state.strengthMin, 1);
        EXPECT_EQ(state.strengthMax, c.strengthMax);
        EXPECT_EQ(state.horizontal, c.horizontal);
        EXPECT_EQ(state.vertical, c.vertical);
        EXPECT_EQ(state.angle, c.angle);
        EXPECT_EQ(state.spinClockwise, c.spin);
        EXPECT_EQ(state.zoomIn, c.zoom);
        EXPECT_EQ(state.lastStrength, kBlurStrengthStart) << "a loaded strength is no kind's last strength";
    }
    BlurState state;
    EXPECT_FALSE(ReadBlurSettings(L"", state));
    EXPECT_EQ(state, BlurState{});
}

// "Type" 9 leaves no kind: the text writes -1 back and nothing renders.
TEST(SharpnessPagesTest, AnUnknownBlurKindRendersNothing) {
    BlurState state;
    ASSERT_TRUE(ReadBlurSettings(Command(L"SharpBlur", {{L"Strength", 30}, {L"Type", 9}}), state));
    EXPECT_FALSE(state.HasKind());
    EXPECT_NE(WriteBlurSettings(state).find(L"-1"), std::wstring::npos);
    CLinearBlur linear;
    EXPECT_TRUE(RenderBlur(linear, false, testimg::Noise(16, 16, 24), state, 1, 1, nullptr, nullptr).IsNull());
}

// Each kind remembers its last strength: a loaded one shows but is not remembered, a moved slider is.
TEST(SharpnessPagesTest, EachBlurKindRemembersItsStrength) {
    BlurState state;
    ASSERT_TRUE(ReadBlurSettings(Command(L"SharpBlur", {{L"Strength", 20}, {L"Type", 3}}), state));
    SelectBlurKind(state, kBlurGaussian);
    EXPECT_EQ(state.strength, 10);
    EXPECT_EQ(state.strengthMax, 50);
    SelectBlurKind(state, kBlurSpread);
    EXPECT_EQ(state.strength, 300);
    EXPECT_EQ(state.strengthMax, 1000);

    state.strength = 640;  // the user moves a slider
    KeepBlurStrength(state);
    SelectBlurKind(state, kBlurLinear);
    EXPECT_EQ(state.strength, 30);
    SelectBlurKind(state, kBlurSpread);
    EXPECT_EQ(state.strength, 640);

    SelectBlurKind(state, 12);
    EXPECT_EQ(state.kind, kBlurNone);
    EXPECT_EQ(state.strength, 640) << "no kind: range and strength stay";
    EXPECT_EQ(state.strengthMax, 1000);
    KeepBlurStrength(state);  // nothing to remember it by
    EXPECT_EQ(state.lastStrength[kBlurSpread], 640);
}

TEST(SharpnessPagesTest, TheResetIsTheZoomBlurAt150) {
    const BlurState reset = ResetBlurState();
    EXPECT_EQ(reset.kind, kBlurZoom);
    EXPECT_EQ(reset.strength, 150);
    EXPECT_EQ(reset.strengthMax, 1000);
    EXPECT_EQ(reset.horizontal, 500);
    EXPECT_EQ(reset.vertical, 500);
    EXPECT_EQ(reset.spinClockwise, 1);
    EXPECT_EQ(reset.zoomIn, 1);
    EXPECT_EQ(reset.angle, 0);
    EXPECT_EQ(reset.lastStrength, kBlurStrengthStart);
}

// A click moves the centre of the spin and zoom kinds only; the tool measures y from the bottom,
// so a click near the top edge gives a vertical value near 1000.
TEST(SharpnessPagesTest, AClickMovesTheCentreOfSpinAndZoom) {
    struct Case {
        int kind;
        double x, y;
        bool moved;
        int horizontal, vertical;
    };
    for (const Case c : {Case{kBlurGaussian, 0.2, 0.9, false, 500, 500}, Case{kBlurLinear, 0.2, 0.9, false, 500, 500},
                         Case{kBlurSpread, 0.2, 0.9, false, 500, 500}, Case{kBlurZoom, 0.25, 0.9995, true, 250, 999},
                         Case{kBlurSpin, 0.0, 0.0, true, 0, 0}, Case{kBlurZoom, 1.0, 1.0, true, 1000, 1000},
                         Case{kBlurZoom, -0.5, 1.5, true, 0, 1000}, Case{kBlurZoom, NAN, 0.5, false, 500, 500}}) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.x << "," << c.y);
        BlurState state;
        SelectBlurKind(state, c.kind);
        EXPECT_EQ(PickBlurCentre(state, c.x, c.y), c.moved);
        EXPECT_EQ(state.horizontal, c.horizontal);
        EXPECT_EQ(state.vertical, c.vertical);
    }
}

// The pixel sizes follow the preview's scale: the Gaussian radius (10 at a quarter is 3) and,
// unlike the original's preview, the linear blur's length (30 at a half is 15, at a quarter 8).
TEST(SharpnessPagesTest, PixelSizesScaleToThePreview) {
    struct Case {
        int value, numerator, denominator, scaled, length;
    };
    for (const Case c : {Case{10, 1, 1, 10, 10}, Case{10, 1, 4, 3, 3}, Case{30, 1, 1, 30, 30}, Case{30, 1, 2, 15, 15},
                         Case{30, 1, 4, 8, 8}, Case{1, 1, 4, 0, 1}, Case{7, 2, 3, 5, 5}, Case{10, 0, 0, 10, 10}}) {
        SCOPED_TRACE(::testing::Message() << c.value << " at " << c.numerator << "/" << c.denominator);
        EXPECT_EQ(ScaledToPreview(c.value, c.numerator, c.denominator), c.scaled);
        EXPECT_EQ(LinearBlurLength(c.value, c.numerator, c.denominator), c.length);
    }
    const CDIBPtr source = testimg::Noise(64, 48, 24);
    for (auto [denominator, length] : {std::pair{1, 30}, std::pair{2, 15}, std::pair{4, 8}}) {
        SCOPED_TRACE(denominator);
        BlurState state;
        SelectBlurKind(state, kBlurLinear);
        state.angle = 30;
        CLinearBlurParams params;
        params.value1 = 30, params.value2 = length;
        CLinearBlur own;
        EXPECT_TRUE(testimg::SameBytes(RenderBlur(own, false, source, state, 1, denominator, nullptr, nullptr),
                                       (RunAlone<CLinearBlur>(source, params))));
    }
}

// Every kind renders what its filter gives with the page's values.
TEST(SharpnessPagesTest, BlurRendersAreTheFiltersAnswers) {
    const CDIBPtr source = testimg::Noise(64, 48, 24);
    BlurState state;
    state.horizontal = 300, state.vertical = 700, state.spinClockwise = 0, state.zoomIn = 0;
    CLinearBlur linear;
    const auto render = [&](int kind, int strength) {
        SelectBlurKind(state, kind);
        state.strength = strength;
        return RenderBlur(linear, false, source, state, 1, 2, nullptr, nullptr);
    };
    CGaussianBlurParams gaussian;
    gaussian.radius = 4;  // 8 at a half
    EXPECT_TRUE(testimg::SameBytes(render(kBlurGaussian, 8), (RunAlone<CGaussianBlur>(source, gaussian))));
    CRadialBlurParams spin;
    spin.centreX = 300, spin.centreY = 700, spin.angle = 40, spin.quality = 0;
    EXPECT_TRUE(testimg::SameBytes(render(kBlurSpin, 40), (RunAlone<CRadialBlur>(source, spin))));
    CSpreadParams spread;
    spread.value1 = spread.value2 = 250, spread.value3 = 0;
    EXPECT_TRUE(testimg::SameBytes(render(kBlurSpread, 250), (RunAlone<CSpread>(source, spread))));
    CZoomBlurParams zoom;
    zoom.centreX = 300, zoom.centreY = 700, zoom.amount = 600, zoom.quality = 0;
    EXPECT_TRUE(testimg::SameBytes(render(kBlurZoom, 600), (RunAlone<CZoomBlur>(source, zoom))));
}

// The preview at a quarter of a 400 x 300 card looks like the full-size result reduced by four.
// The spread is left out: it moves each pixel by chance, the reduction averaging sixteen of its
// picks where the preview shows one, and its reach is cut to whole pixels of the smaller picture.
TEST(SharpnessPagesTest, TheQuarterPreviewShowsWhatApplyDoes) {
    const CDIBPtr card = TestCard(400, 300);
    const CDIBPtr quarter = QuarterBox(card);
    for (int kind = 0; kind < kBlurKinds; ++kind) {
        SCOPED_TRACE(kind);
        BlurState state;
        SelectBlurKind(state, kind);
        state.angle = 20;
        CLinearBlur linear;
        const CDIBPtr applied = RenderBlur(linear, false, card, state, 1, 1, nullptr, nullptr);
        const CDIBPtr preview = RenderBlur(linear, false, quarter, state, 1, 4, nullptr, nullptr);
        ASSERT_FALSE(applied.IsNull());
        ASSERT_FALSE(preview.IsNull());
        const CDIBPtr reduced = QuarterBox(applied);
        if (kind != kBlurSpread) {
            EXPECT_LT(MeanAbsoluteDifference(reduced, preview), 3.0);
        }
        if (kind == kBlurLinear) {
            // The length unscaled, as the original preview ran it, streaks four times too far.
            CLinearBlurParams unscaled;
            unscaled.value1 = 20, unscaled.value2 = state.strength;
            EXPECT_GT(MeanAbsoluteDifference(reduced, RunAlone<CLinearBlur>(quarter, unscaled)), 3.0);
        }
    }
}

TEST(SharpnessPagesTest, PresetsRoundTripByteExact) {
    for (const std::wstring& text : DefaultSharpSimplePresets()) {
        SharpSimpleState state;
        ASSERT_TRUE(ReadSharpSimpleSettings(text, state));
        EXPECT_EQ(WriteSharpSimpleSettings(state), text);
    }
    for (const std::wstring& text : DefaultUnsharpPresets()) {
        UnsharpState state;
        ASSERT_TRUE(ReadUnsharpSettings(text, state));
        EXPECT_EQ(WriteUnsharpSettings(state), text);
    }
    for (const std::wstring& text : DefaultBlurPresets()) {
        BlurState state;
        ASSERT_TRUE(ReadBlurSettings(text, state));
        EXPECT_EQ(WriteBlurSettings(state), text);
    }
    EXPECT_EQ(DefaultSharpSimplePresets()[1], Command(L"SharpSimple", {{L"Strength", -80}}));
    EXPECT_EQ(DefaultUnsharpPresets()[0],
              Command(L"Unsharp", {{L"Amount", 275}, {L"Radius", 20}, {L"Threshold", 1}, {L"SoftThreshold", 1}}));
    EXPECT_EQ(DefaultBlurPresets()[3], Command(L"SharpBlur", {{L"Strength", 100}, {L"Horizontal", 500}, {L"Vertical", 500},
                                                             {L"Type", 4}, {L"Angle", 0}, {L"SpinCW", 0}, {L"ZoomIn", 1}}));
}

TEST(SharpnessPagesTest, CancelledRendersGiveNoImage) {
    const CDIBPtr source = testimg::Noise(32, 24, 24);
    EXPECT_TRUE(RenderSharpSimple(source, {40}, 1, 1, Cancel, nullptr).IsNull());
    EXPECT_TRUE(RenderSharpSimple(source, {-40}, 1, 1, Cancel, nullptr).IsNull());
    CUnsharpMask unsharp;
    EXPECT_TRUE(RenderUnsharp(unsharp, false, source, UnsharpState{}, 1, 1, Cancel, nullptr).IsNull());
    CLinearBlur linear;
    for (int kind = 0; kind < kBlurKinds; ++kind) {
        SCOPED_TRACE(kind);
        BlurState state;
        SelectBlurKind(state, kind);
        EXPECT_TRUE(RenderBlur(linear, false, source, state, 1, 1, Cancel, nullptr).IsNull());
    }
}

// The detail preview's image area lies 4 pixels in from the frame's sides and bottom and 20 below
// its top; its crop is centred on the pixel and moved inside the picture.
TEST(SharpnessPagesTest, TheDetailCropStaysInsideThePicture) {
    const RECT area = DetailImageArea({10, 100, 210, 250});
    EXPECT_EQ(area.left, 14);
    EXPECT_EQ(area.top, 120);
    EXPECT_EQ(area.right, 206);
    EXPECT_EQ(area.bottom, 246);
    const RECT tiny = DetailImageArea({0, 0, 6, 10});
    EXPECT_EQ(tiny.right, tiny.left);
    EXPECT_EQ(tiny.bottom, tiny.top);

    struct Case {
        const char* what;
        int width, height, x, y;
        RECT expected;
    };
    const SIZE size{100, 60};
    const Case cases[] = {
        {"centred", 400, 300, 200, 150, {150, 120, 250, 180}},
        {"top left corner", 400, 300, 3, 2, {0, 0, 100, 60}},
        {"bottom right corner", 400, 300, 399, 299, {300, 240, 400, 300}},
        {"a picture smaller than the area", 50, 40, 10, 10, {0, 0, 50, 40}},
        {"an empty picture", 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT r = DetailCropRect(c.width, c.height, size, c.x, c.y);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    struct PointCase {
        double x, y;
        int px, py;
    };
    for (const PointCase c : {PointCase{0.5, 0.5, 200, 150}, PointCase{0.0, 1.0, 0, 0}, PointCase{1.0, 0.0, 399, 299},
                              PointCase{0.251, 0.749, 100, 75}}) {
        const POINT p = DetailPixelOfPoint(c.x, c.y, 400, 300);
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, c.py) << c.y;
    }
}

}  // namespace
}  // namespace SharpnessPagesTest_cpp
