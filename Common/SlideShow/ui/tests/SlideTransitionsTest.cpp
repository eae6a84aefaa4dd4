// The transitions drawn on the render device of a hidden 320 × 240 window and read back frame by
// frame from a render target that stands for the back buffer: a slide of a red left half and a
// blue right half going to a green one. The fade's midpoint, the slide at half its way, the
// stretch at half its width, the spin's first and last frames, the end screen's fade to the
// background, a list too short to draw, the multi-image layouts' counts, the pan-and-zoom fade's
// transform, the stored matrices, the flips' edge-on strips, the cube face-on and at its edge,
// the blinds through a mask of the test's, the pixelate's blocks, the collage's photograph in its
// quadrant, and the engine's states after every class's frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "Render/HiddenWindow.h"
#include "SlideShow/DdsImage.h"
#include "SlideShow/SlideShowTransitions.h"
#include "SlideShowUI/SlideTransitions.h"

namespace SlideTransitionsTest_cpp {
namespace {

using namespace render;

constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kMarker = 0xFF00FF;
constexpr COLORREF kBackground = RGB(0x20, 0x40, 0x60);
constexpr uint32_t kBackgroundRgb = 0x204060;

TextureEntry E(TexturePtr texture, int32_t slot = 1) { return TextureEntry{std::move(texture), slot, L"", L"", L""}; }

bool Near(uint32_t got, uint32_t want) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 1) return false;
    return true;
}

class SlideTransitionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        window_ = std::make_unique<CHiddenWindow>(kWidth, kHeight);
        if (!window_->IsOpen()) std::exit(75);  // no display: the run is tried again
        ASSERT_EQ(device_.Create(window_->Native(), kWidth, kHeight), S_OK);
        // The engine's states that every frame must leave as it found them.
        device_.SetRenderState(RenderState::Lighting, 0);
        device_.SetRenderState(RenderState::ZEnable, 0);
        // The engine's camera: the plane z = 0 one unit a pixel, the origin at the centre.
        const float d = (kWidth / 2.0f) / std::tan(3.14159265f / 8);
        device_.SetTransform(TransformState::View, LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
        device_.SetTransform(TransformState::Projection, PerspectiveRH(kWidth, kHeight, -d, 100));
        device_.SetSamplerState(0, SamplerState::MagFilter, kFilterLinear);
        device_.SetSamplerState(0, SamplerState::MinFilter, kFilterLinear);
        ASSERT_EQ(device_.CreateTexture(kWidth, kHeight, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target_),
                  S_OK);
        ASSERT_EQ(device_.SetRenderTarget(target_), S_OK);
        halves_ = Texture(kWidth, kHeight, [](int x, int) { return x < kWidth / 2 ? kRed : kBlue; });
        green_ = Texture(kWidth, kHeight, [](int, int) { return kGreen; });
        red_ = Texture(kWidth, kHeight, [](int, int) { return kRed; });
    }
    void TearDown() override { SetSlideShowSuiteFolder({}); }
    TexturePtr Texture(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
        TexturePtr texture;
        EXPECT_EQ(device_.CreateTexture(w, h, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture), S_OK);
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(locked), S_OK);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* t = locked.bits + y * locked.pitch + x * 4;
                const uint32_t c = rgb(x, y);
                t[0] = uint8_t(c), t[1] = uint8_t(c >> 8), t[2] = uint8_t(c >> 16), t[3] = 0;
            }
        texture->UnlockRect();
        return texture;
    }
    void SetUpTransition(CImageAnimation& t, double seconds) {
        t.SetDevice(&device_);
        t.SetBackgroundColor(kBackground);
        t.SetClientRect(0, 0, kWidth, kHeight);
        t.SetDuration(seconds);
    }
    // One frame into the stand-in back buffer, which holds the marker colour before; the engine's
    // states are checked after it.
    PixelBlock Frame(CImageAnimation& t, double elapsed) {
        device_.Clear(kClearTarget, 0xFF000000u | kMarker, 0, 0);
        EXPECT_EQ(t.Animate(elapsed), S_OK);
        EXPECT_EQ(device_.GetRenderTarget(), target_) << "the target of the frame stays";
        EXPECT_EQ(device_.GetRenderState(RenderState::CullMode), kCullCCW);
        EXPECT_EQ(device_.GetTransform(TransformState::World), Matrix4::Identity());
        EXPECT_EQ(device_.GetRenderState(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(device_.GetRenderState(RenderState::AlphaTestEnable), 0u);
        EXPECT_EQ(device_.GetRenderState(RenderState::StencilEnable), 0u);
        EXPECT_EQ(device_.GetSamplerState(0, SamplerState::MagFilter), kFilterLinear);
        EXPECT_EQ(device_.GetSamplerState(0, SamplerState::MinFilter), kFilterLinear);
        return device_.ReadPixels({0, 0, kWidth, kHeight});
    }
    static void ExpectEvery(const PixelBlock& b, const std::function<uint32_t(int, int)>& want, const char* what) {
        int wrong = 0;
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; ++x)
                if (!Near(b.Rgb(x, y), want(x, y)) && ++wrong < 4)
                    ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << b.Rgb(x, y) << " not "
                                  << want(x, y);
        EXPECT_EQ(wrong, 0) << what;
    }
    static uint32_t Halves(int x, int) { return x < kWidth / 2 ? kRed : kBlue; }

    std::unique_ptr<CHiddenWindow> window_;  // made before the device and ended after it
    CRenderDevice device_;
    TexturePtr target_, halves_, green_, red_;
};

// The blinds' mask of the tests: four bands of 60 rows whose alpha rises from 0 to 255, opaque in
// columns 0 to 9, written into a suite folder of the test's.
uint8_t TestMaskAlpha(int x, int y) { return x < 10 ? 255 : uint8_t((y % 60) * 255 / 59); }

void UseTestMask() {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "blinds-suite";
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0xFF);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[(size_t(y) * kWidth + size_t(x)) * 4 + 3] = TestMaskAlpha(x, y);
    const std::vector<uint8_t> file = EncodeDds(kWidth, kHeight, pixels);
    std::ofstream(folder / kVenetianBlindsMaskFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    SetSlideShowSuiteFolder(folder);
}

TEST_F(SlideTransitionsTest, TheFadeDrawsItsWeightThenGrows) {
    CFadeTransition fade;
    SetUpTransition(fade, 1.0);
    fade.Prepare({E(halves_), E(green_)}, 0);
    ExpectEvery(Frame(fade, 0.5), Halves, "weight 0: the outgoing slide");
    EXPECT_EQ(fade.Weight(), 128);
    // Each channel is outgoing × (1 − 128/255) + incoming × 128/255.
    ExpectEvery(Frame(fade, 0.49609375), [](int x, int) { return x < kWidth / 2 ? 0x7F8000u : 0x00807Fu; },
                "weight 128: the midpoint");
    EXPECT_EQ(fade.Weight(), 255);
    ExpectEvery(Frame(fade, 0.1), [](int, int) { return kGreen; }, "weight 255: the incoming slide");
}

TEST_F(SlideTransitionsTest, TheEndScreenFadesToTheBackground) {
    CFadeTransition fade;
    SetUpTransition(fade, 0.5);
    fade.Prepare({E(halves_, 0), E(nullptr, 1)}, 0);
    ExpectEvery(Frame(fade, 0.25), Halves, "the last picture first");
    const PixelBlock half = Frame(fade, 0.25);
    EXPECT_TRUE(Near(half.Rgb(10, 10), 0x8F2030u)) << std::hex << half.Rgb(10, 10);
    ExpectEvery(Frame(fade, 0.25), [](int, int) { return kBackgroundRgb; }, "the last frame: the background");
}

// At offset 160 the outgoing slide has gone half its way left: its right half (blue) is on the
// left and the incoming green on the right.
TEST_F(SlideTransitionsTest, TheSlideMovesTheOutgoingSlideLeft) {
    CSlideTransition slide;
    SetUpTransition(slide, 1.0);
    slide.Prepare({E(halves_), E(green_)}, 0);
    ExpectEvery(Frame(slide, 0.5), Halves, "offset 0");
    EXPECT_EQ(slide.Offset(), 160);
    ExpectEvery(Frame(slide, 0.5), [](int x, int) { return x < 160 ? kBlue : kGreen; }, "offset 160");
    ExpectEvery(Frame(slide, 0.5), [](int, int) { return kGreen; }, "offset 320: gone");
    EXPECT_EQ(slide.Offset(), 320);
}

// Half the width about x = 160: green in columns 80 to 239, the outgoing slide outside.
TEST_F(SlideTransitionsTest, TheStretchGrowsFromTheCentreLine) {
    CStretchTransition stretch;
    SetUpTransition(stretch, 1.0);
    stretch.Prepare({E(halves_), E(green_)}, 0);
    ExpectEvery(Frame(stretch, 0.5), [](int x, int) { return x < 80 ? kRed : x < 240 ? kGreen : kBlue; }, "width 160");
    EXPECT_EQ(stretch.Width(), 160);
    ExpectEvery(Frame(stretch, 0.7), [](int, int) { return kGreen; }, "the whole width");
}

TEST_F(SlideTransitionsTest, TheSpinStartsAtTheOutgoingAndEndsAtTheIncomingSlide) {
    CRotateSpinTransition spin;
    SetUpTransition(spin, 1.0);
    spin.Prepare({E(halves_), E(green_)}, 0);
    ExpectEvery(Frame(spin, 0.0), Halves, "no time yet: the outgoing slide upright");
    // Past −turn in one frame: clamped at a fifth of the size, still the outgoing slide.
    const PixelBlock small = Frame(spin, 0.6);
    EXPECT_EQ(spin.Progress().phase, 0);
    EXPECT_EQ(small.Rgb(5, 5), kBackgroundRgb);
    EXPECT_EQ(small.Rgb(kWidth - 5, kHeight - 5), kBackgroundRgb);
    const uint32_t centre = small.Rgb(kWidth / 2 + 8, kHeight / 2 + 8);
    EXPECT_TRUE(centre == kRed || centre == kBlue) << std::hex << centre;
    ExpectEvery(Frame(spin, 0.6), [](int, int) { return kGreen; }, "angle 0 and scale 1: the incoming slide");
    EXPECT_EQ(spin.Progress().angle, 0.0);
    EXPECT_EQ(spin.Progress().scale, 1.0);
}

// With fewer than two entries, or without a device's textures, nothing is drawn and the frame is
// only presented: the back buffer keeps what it held.
TEST_F(SlideTransitionsTest, AListOfOneEntryPresentsWithoutDrawing) {
    UseTestMask();
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CImageTransition>()> make;
    };
    for (const Case& c : {
             Case{"fade", [] { return std::make_unique<CFadeTransition>(); }},
             Case{"slide", [] { return std::make_unique<CSlideTransition>(); }},
             Case{"stretch", [] { return std::make_unique<CStretchTransition>(); }},
             Case{"spin", [] { return std::make_unique<CRotateSpinTransition>(); }},
             Case{"fade pan and zoom", [] { return std::make_unique<CFadePanAndZoomTransition>(); }},
             Case{"multi-image", [] { return std::make_unique<CMultiImageTransition>(1, 2); }},
             Case{"flip", [] { return std::make_unique<CFlipTransition>(); }},
             Case{"cube", [] { return std::make_unique<CCubeTransition>(); }},
             Case{"venetian blinds", [] { return std::make_unique<CVenetianBlindsTransition>(); }},
         }) {
        SCOPED_TRACE(c.what);
        for (const std::vector<TextureEntry>& entries : {std::vector<TextureEntry>{}, {E(halves_)}}) {
            const std::unique_ptr<CImageTransition> t = c.make();
            SetUpTransition(*t, 1.0);
            t->Prepare(entries, 0);
            if (dynamic_cast<CMultiImageTransition*>(t.get())) continue;  // it draws its own empty layouts
            for (double dt : {0.0, 0.4, 0.8}) ExpectEvery(Frame(*t, dt), [](int, int) { return kMarker; }, "unchanged");
        }
    }
    // Not prepared again, a spin keeps its start: its variables move only while it draws.
    CRotateSpinTransition spin;
    SetUpTransition(spin, 1.0);
    spin.Prepare({E(halves_)}, 0);
    Frame(spin, 0.4);
    EXPECT_EQ(spin.Progress().angle, 0.0);
    CSlideTransition slide;
    SetUpTransition(slide, 1.0);
    Frame(slide, 0.4);
    EXPECT_EQ(slide.Offset(), 0);
}

// The layouts the multi-image fade blends: count 2 at its maximum 2 stays 2 and the incoming
// layout starts at entry 1; count 1 of 4 becomes 2.
TEST_F(SlideTransitionsTest, TheMultiImageFadeBlendsIntoTheNextLayout) {
    const TexturePtr blue = Texture(40, 30, [](int, int) { return kBlue; });
    const TexturePtr green = Texture(40, 30, [](int, int) { return kGreen; });
    const TexturePtr red = Texture(40, 30, [](int, int) { return kRed; });
    struct Case {
        const char* what;
        int count, maximum;
        std::vector<TextureEntry> entries;
        int countAfter;
        std::vector<uint32_t> outgoing, incoming;  // left and right, or the top quarters
    };
    for (const Case& c : {
             Case{"two of two", 2, 2, {E(blue, 1), E(green, 2), E(red, 1)}, 2, {kBlue, kGreen}, {kRed, kGreen}},
             Case{"one of four", 1, 4, {E(blue, 1), E(green, 2)}, 2, {kBlue, kBackgroundRgb}, {kBlue, kGreen}},
         }) {
        SCOPED_TRACE(c.what);
        CMultiImageTransition multi(c.count, c.maximum);
        SetUpTransition(multi, 0.0);
        multi.Prepare(c.entries, 0);
        EXPECT_EQ(multi.ImageCount(), c.countAfter);
        const int y = c.maximum == 2 ? kHeight / 2 : kHeight / 4;
        const PixelBlock first = Frame(multi, 0.1);
        EXPECT_EQ((std::vector<uint32_t>{first.Rgb(kWidth / 4, y), first.Rgb(3 * kWidth / 4, y)}), c.outgoing);
        const PixelBlock last = Frame(multi, 0.1);
        EXPECT_EQ((std::vector<uint32_t>{last.Rgb(kWidth / 4, y), last.Rgb(3 * kWidth / 4, y)}), c.incoming);
    }
}

// The current rectangle equal to the client: the zoom is 1 and the incoming picture is drawn
// with its base transform (scaled to the client height, centred) under the fading outgoing slide.
TEST_F(SlideTransitionsTest, ThePanAndZoomFadeDrawsTheMovingIncomingPicture) {
    CFadePanAndZoomTransition pan;
    SetUpTransition(pan, 1.0);
    pan.SetPanZoomRects(0, 0, kHeight, kWidth, 0, 0, kHeight, kWidth);
    // A 40 × 30 picture: red left of texel 20, green right of it; scaled by 8 it fills the client.
    pan.Prepare({E(halves_), E(Texture(40, 30, [](int x, int) { return x < 20 ? kRed : kGreen; }))}, 0);
    ExpectEvery(Frame(pan, 0.0), Halves, "weight 0: the outgoing slide over it");
    const Matrix4 current = pan.GetCurrentTransform(), base = pan.GetBaseTransform();
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}, {3, 0}, {3, 1}})
        EXPECT_EQ(current.m[row][column], base.m[row][column]) << row << "," << column;
    EXPECT_FLOAT_EQ(base.m[0][0], 8.0f);
    const slidegeom::PanRect rect = pan.GetPanZoomRect();
    EXPECT_EQ(rect, (slidegeom::PanRect{0, 0, kHeight, kWidth}));
    Frame(pan, 1.0);
    // The picture's halves meet at x = 160, smoothed over a texel either side by the sampling.
    const PixelBlock incoming = Frame(pan, 0.1);
    for (const auto& [x, want] : {std::pair{2, kRed}, {150, kRed}, {170, kGreen}, {kWidth - 2, kGreen}})
        EXPECT_EQ(incoming.Rgb(x, kHeight / 2), want) << "weight 255: the incoming picture alone, x " << x;
}

// The pan-and-zoom display that follows starts from the fade's rectangle: its first frame is the
// fade's last one, pixel for pixel.
TEST_F(SlideTransitionsTest, ThePanAndZoomDisplayContinuesFromTheFadesLastFrame) {
    const TexturePtr picture = Texture(40, 30, [](int x, int y) { return x < 20 ? kRed : y < 15 ? kGreen : kBlue; });
    CFadePanAndZoomTransition pan;
    SetUpTransition(pan, 1.0);
    pan.SetPanZoomRects(0, 0, kHeight, kWidth, 60, 80, 180, 240);
    pan.Prepare({E(halves_), E(picture)}, 0);
    Frame(pan, 0.75);
    const PixelBlock last = Frame(pan, 0.25);  // at weight 192; the outgoing slide gone only after
    const PixelBlock gone = Frame(pan, 0.0);
    EXPECT_EQ(pan.GetPanZoomRect(), (slidegeom::PanRect{60, 80, 180, 240}));

    CPanAndZoomDisplay display;
    SetUpTransition(display, 4.0);
    const slidegeom::PanRect r = pan.GetPanZoomRect();
    display.SetPanRects(r.top, r.left, r.bottom, r.right, 90, 120, 150, 200);
    display.Prepare({E(picture)}, 0);
    ASSERT_EQ(display.RenderStill(0.0), 1);
    const PixelBlock first = device_.ReadPixels({0, 0, kWidth, kHeight});
    EXPECT_EQ(display.GetTransform(), pan.GetCurrentTransform());
    EXPECT_EQ(first.bgr, gone.bgr);
    EXPECT_NE(last.bgr, gone.bgr) << "the outgoing slide still showed a frame before";
}

// The other way round: the fade's first frame is the pan-and-zoom display's last one, the
// outgoing slide rendered through the display's last transform as stored matrix 0.
TEST_F(SlideTransitionsTest, ThePanAndZoomFadeStartsFromTheDisplaysLastFrame) {
    const TexturePtr picture = Texture(40, 30, [](int x, int y) { return x < 20 ? kRed : y < 15 ? kGreen : kBlue; });
    CPanAndZoomDisplay display;
    SetUpTransition(display, 4.0);
    display.SetPanRects(0, 0, kHeight, kWidth, 60, 80, 180, 240);
    display.Prepare({E(picture)}, 0);
    ASSERT_EQ(display.RenderStill(1.5), 1);
    const PixelBlock last = device_.ReadPixels({0, 0, kWidth, kHeight});

    CFadePanAndZoomTransition pan;
    SetUpTransition(pan, 1.0);
    float values[32];
    const Matrix4 shown = display.GetTransform();
    std::memcpy(values, shown.m, sizeof shown.m);
    std::memcpy(values + 16, shown.m, sizeof shown.m);
    pan.SetUseStoredMatrices(1);
    pan.SetStoredMatrices(values);
    pan.SetPanZoomRects(0, 0, kHeight, kWidth, 0, 0, kHeight, kWidth);
    pan.Prepare({E(picture), E(green_)}, 0);
    EXPECT_EQ(Frame(pan, 0.1).bgr, last.bgr);
}

// Stored matrices take the place of the single-image placement while they are used: the
// outgoing slide moved 160 right shows its red half on the right, the background on the left.
TEST_F(SlideTransitionsTest, StoredMatricesPlaceThePreparedSlides) {
    CFadeTransition fade;
    SetUpTransition(fade, 1.0);
    float values[32] = {};
    const Matrix4 moved = Translation(160, 0, 0), identity;
    std::memcpy(values, moved.m, sizeof moved.m);
    std::memcpy(values + 16, identity.m, sizeof identity.m);
    fade.SetStoredMatrices(values);
    fade.Prepare({E(halves_), E(green_)}, 0);
    ExpectEvery(Frame(fade, 0.0), Halves, "not used yet");
    fade.SetUseStoredMatrices(1);
    fade.Prepare({E(halves_), E(green_)}, 0);
    ExpectEvery(Frame(fade, 0.0), [](int x, int) { return x < 160 ? kBackgroundRgb : kRed; }, "matrix 0");
}

// Prepare again and again, with lists of every length and entries without texture, under the
// sanitizers: each replaces what the previous one made.
TEST_F(SlideTransitionsTest, PrepareTakesListsOfEveryLength) {
    CFadeTransition fade;
    SetUpTransition(fade, 1.0);
    for (const std::vector<TextureEntry>& entries :
         {std::vector<TextureEntry>{}, {E(halves_)}, {E(halves_), E(green_)}, {E(nullptr), E(green_)},
          {E(halves_), E(nullptr)}, {E(nullptr), E(nullptr)}, {E(halves_), E(green_), E(halves_)}}) {
        fade.Prepare(entries, 0);
        Frame(fade, 0.0);
    }
    CFadeTransition missing;
    SetUpTransition(missing, 1.0);
    missing.Prepare({E(nullptr, 0), E(green_)}, 0);
    ExpectEvery(Frame(missing, 0.0), [](int, int) { return kBackgroundRgb; }, "a missing texture is the background");
    CFadeTransition deviceless;
    deviceless.Prepare({E(halves_), E(green_)}, 0);
    EXPECT_EQ(deviceless.Animate(0.1), E_FAIL);
}

// The worlds without a device: face-on the cube is the translation (−W/2, −H/2, 0) with its front
// face in z = −0.5 over the client; at π/4 it is pushed W/√2 and the shared edge meets z = 0 at
// the centre. Kind 6 turns about x (y goes to z), kind 7 about y.
TEST(TransitionWorlds, TheCubeAndTheFlipsAsTheyTurn) {
    const float W = 320, H = 240, c = -0.5f;
    slidetrans::CubeProgress cube;
    const Matrix4 faceOn = CubeWorld(W, H, cube);
    const Matrix4 moved = Translation(-W / 2, -H / 2, 0);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(faceOn.m[r][k], moved.m[r][k], 1e-4) << r << "," << k;
    for (const Vector3 corner : {Vector3{c, c, c}, Vector3{W + c, H + c, c}}) {
        const Vector3 at = TransformCoord(corner, faceOn);
        EXPECT_NEAR(at.z, -0.5f, 1e-4);
        EXPECT_NEAR(at.x, corner.x - W / 2, 1e-4);
    }
    cube.angle = slidetrans::kPi / 4;
    EXPECT_NEAR(cube.Push(W), W / std::sqrt(2.0f), 1e-3);
    for (const float y : {c, H / 2, H + c}) {
        const Vector3 edge = TransformCoord({W + c, y, c}, CubeWorld(W, H, cube));
        EXPECT_NEAR(edge.z, 0.0f, 1e-3);
        EXPECT_NEAR(edge.x, 0.0f, 1.0f) << "at the centre, within the half-pixel offset";
    }
    const float quarter = slidetrans::kHalfPi;
    const Vector3 aboutX = TransformCoord({W / 2, H + c, 0}, FlipWorld(W, H, quarter, 1));
    EXPECT_NEAR(aboutX.y, 0.0f, 1e-3);
    EXPECT_NEAR(aboutX.z, H / 2 + c, 1e-3) << "the bottom edge turned away";
    const Vector3 aboutY = TransformCoord({W + c, H / 2, 0}, FlipWorld(W, H, quarter, 0));
    EXPECT_NEAR(aboutY.x, 0.0f, 1e-3);
    EXPECT_NEAR(aboutY.z, -(W / 2 + c), 1e-3) << "the right edge turned towards the viewer";
}

// Just short of the half the outgoing slide is nearly edge-on: a thin strip about the middle row
// (about x, kind 6) or the middle column (about y, kind 7); past it the incoming slide, which
// ends face-on over the whole client.
TEST_F(SlideTransitionsTest, TheFlipTurnsEdgeOnAboutItsAxis) {
    for (const int axis : {1, 0}) {
        SCOPED_TRACE(axis == 1 ? "about x" : "about y");
        CFlipTransition flip;
        flip.SetAxis(axis);
        SetUpTransition(flip, 1.0);
        flip.Prepare({E(red_), E(green_)}, 0);
        const PixelBlock strip = Frame(flip, 0.49);
        EXPECT_FALSE(flip.Progress().firstHalf == 0);
        // Across the strip, the slide; along it, the background beyond a few pixels.
        for (int t = -60; t <= 60; t += 20) {
            EXPECT_EQ(axis == 1 ? strip.Rgb(kWidth / 2 + t, kHeight / 2) : strip.Rgb(kWidth / 2, kHeight / 2 + t), kRed)
                << t;
        }
        for (int t : {-100, -40, -12, 12, 40, 100}) {
            EXPECT_EQ(axis == 1 ? strip.Rgb(kWidth / 2, kHeight / 2 + t) : strip.Rgb(kWidth / 2 + t, kHeight / 2),
                      kBackgroundRgb)
                << t;
        }
        const PixelBlock turned = Frame(flip, 0.02);
        EXPECT_EQ(flip.Progress().firstHalf, 0);
        EXPECT_EQ(turned.Rgb(kWidth / 2, kHeight / 2), kGreen) << "the incoming slide from edge-on";
        EXPECT_EQ(axis == 1 ? turned.Rgb(kWidth / 2, 20) : turned.Rgb(20, kHeight / 2), kBackgroundRgb);
        Frame(flip, 0.49);
        ExpectEvery(Frame(flip, 0.3), [](int, int) { return kGreen; }, "face-on again");
        EXPECT_EQ(flip.Progress().angle, 0.0f);
    }
}

// Face-on the cube is the outgoing slide pixel for pixel; at π/4 the shared edge stands at the
// centre with the outgoing slide's right half turned left of it and the incoming one right of it;
// at π/2 the incoming face fills the client.
TEST_F(SlideTransitionsTest, TheCubeTurnsFromTheOutgoingFaceToTheIncomingOne) {
    CCubeTransition cube;
    SetUpTransition(cube, 1.0);
    cube.Prepare({E(halves_), E(green_)}, 0);
    ExpectEvery(Frame(cube, 0.0), Halves, "angle 0");
    const PixelBlock edge = Frame(cube, 0.5);
    EXPECT_EQ(cube.Progress().angle, slidetrans::kHalfPi / 2);
    EXPECT_EQ(edge.Rgb(kWidth / 2 - 20, kHeight / 2), kBlue);
    EXPECT_EQ(edge.Rgb(kWidth / 2 + 20, kHeight / 2), kGreen);
    EXPECT_EQ(edge.Rgb(kWidth / 2 - 20, 2), kBackgroundRgb) << "the pushed box leaves the corners";
    ExpectEvery(Frame(cube, 0.5), [](int, int) { return kGreen; }, "angle π/2");
}

// A pixel switches when the progress passes the mask's alpha there: at 0 nothing of the incoming
// slide, at 128 the upper part of every band, at 255 all but the opaque columns. Without a mask
// the frames are only presented.
TEST_F(SlideTransitionsTest, TheBlindsRevealTheIncomingSlideThroughTheMask) {
    UseTestMask();
    CVenetianBlindsTransition blinds;
    SetUpTransition(blinds, 1.0);
    blinds.Prepare({E(red_), E(green_)}, 0);
    ASSERT_TRUE(blinds.HasMask());
    ExpectEvery(Frame(blinds, 0.5), [](int, int) { return kRed; }, "progress 0");
    EXPECT_EQ(blinds.Progress(), 128);
    const auto expectSwitched = [](const PixelBlock& b, int progress) {
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int alpha = TestMaskAlpha(x, y);
                // Beside a band's edge or the opaque columns the sample weighs a neighbour 1/256.
                if (x == 9 || x == 10 || y % 60 == 59 || std::abs(alpha - progress) <= 1) continue;
                const uint32_t want = alpha < progress ? kGreen : kRed;
                if (b.Rgb(x, y) != want && ++wrong < 4)
                    ADD_FAILURE() << "progress " << progress << " at " << x << "," << y << ": " << std::hex
                                  << b.Rgb(x, y);
            }
        EXPECT_EQ(wrong, 0) << "progress " << progress;
    };
    expectSwitched(Frame(blinds, 0.49609375), 128);
    EXPECT_EQ(blinds.Progress(), 255);
    const PixelBlock last = Frame(blinds, 0.1);
    expectSwitched(last, 255);
    EXPECT_EQ(last.Rgb(0, 0), kRed) << "alpha 255 never switches";
    EXPECT_EQ(last.Rgb(100, 59), kGreen) << "a band's last row is below 255 where it meets the next";

    SetSlideShowSuiteFolder(std::filesystem::path(::testing::TempDir()) / "no-such-suite");
    CVenetianBlindsTransition maskless;
    SetUpTransition(maskless, 1.0);
    maskless.Prepare({E(red_), E(green_)}, 0);
    EXPECT_FALSE(maskless.HasMask());
    ExpectEvery(Frame(maskless, 0.5), [](int, int) { return kMarker; }, "without a mask only presented");
}

// The first frame is the outgoing slide sharp; at block 32 both slides are uniform 32 × 32 blocks
// laid from the client's centre.
TEST_F(SlideTransitionsTest, ThePixelateDrawsBlocksOfItsSize) {
    const auto ramp = [](int x, int y) {
        return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x >> 8);
    };
    const TexturePtr ramps = Texture(kWidth, kHeight, ramp);
    CPixelateTransition pixelate;
    SetUpTransition(pixelate, 1.0);
    pixelate.Prepare({E(ramps), E(green_)}, 0);
    ExpectEvery(Frame(pixelate, 0.5), ramp, "block 1, weight 0");
    EXPECT_EQ(pixelate.Progress().Block(), 32);
    const PixelBlock blocks = Frame(pixelate, 0.1);
    int uneven = 0;
    for (int y0 = 24; y0 + 32 <= kHeight; y0 += 32)
        for (int x0 = 0; x0 + 32 <= kWidth; x0 += 32)
            for (int y = y0; y < y0 + 32; ++y)
                for (int x = x0; x < x0 + 32; ++x)
                    if (blocks.Rgb(x, y) != blocks.Rgb(x0, y0) && ++uneven < 4)
                        ADD_FAILURE() << "block " << x0 << "," << y0 << " at " << x << "," << y;
    EXPECT_EQ(uneven, 0);
    EXPECT_NE(blocks.Rgb(0, 24), blocks.Rgb(32, 24)) << "the blocks follow the picture";
    EXPECT_NE(blocks.Rgb(0, 24), blocks.Rgb(0, 56));
}

// The second photograph of a page lands in quadrant 1 over the page picture, inside a white
// border on the black background; a full page starts again in quadrant 0 without the page.
TEST_F(SlideTransitionsTest, TheCollagePlacesTheNextPhotographInItsQuadrant) {
    const TexturePtr red = Texture(160, 120, [](int, int) { return kRed; });
    const TexturePtr green = Texture(160, 120, [](int, int) { return kGreen; });
    // Untilted, at 0.4 of the client: 128 × 96 inside a border 4.8 wider and higher.
    const std::array<CollageQuadrant, 4> table{CollageQuadrant{0, 0, 0.4f, 0.4f, 0, 0},
                                               CollageQuadrant{0, 0, 0.4f, 0.4f, 0, 0},
                                               CollageQuadrant{0, 0, 0.4f, 0.4f, 0, 0},
                                               CollageQuadrant{0, 0, 0.4f, 0.4f, 0, 0}};
    struct Case {
        int count;
        int quadrant;
        bool page;
        std::vector<TextureEntry> entries;
    };
    for (const Case& c : {Case{1, 1, true, {E(red, 1), E(green, 2)}},
                          Case{4, 0, false, {E(red, 1), E(red, 2), E(red, 3), E(red, 4), E(green, 1)}}}) {
        SCOPED_TRACE(::testing::Message() << "count " << c.count);
        CCollageTransition collage(c.count);
        SetUpTransition(collage, 1.0);
        collage.SetBackgroundColor(RGB(0, 0, 0));
        collage.SetQuadrantTable(table.data());
        collage.Prepare(c.entries, 0);
        EXPECT_EQ(collage.Quadrant(), c.quadrant);
        EXPECT_EQ(collage.HasPagePicture(), c.page);
        const PixelBlock b = Frame(collage, 0.1);
        const int cx = c.quadrant == 1 ? 240 : 80, cy = 60;
        EXPECT_EQ(b.Rgb(cx, cy), kGreen);
        EXPECT_EQ(b.Rgb(cx - 63, cy + 47), kGreen);
        EXPECT_EQ(b.Rgb(cx - 66, cy), 0xFFFFFFu) << "the border's left side";
        EXPECT_EQ(b.Rgb(cx, cy + 49), 0xFFFFFFu) << "its bottom";
        EXPECT_EQ(b.Rgb(cx - 72, cy), 0u) << "the background beyond";
        EXPECT_EQ(b.Rgb(80 + 160 - c.quadrant * 160, 60), c.page ? kRed : 0u) << "the page picture";
    }
}

}  // namespace
}  // namespace SlideTransitionsTest_cpp
