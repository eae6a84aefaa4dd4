// The transitions drawn on the render device of a hidden 320 × 240 window and read back frame by
// frame from a render target that stands for the back buffer: a slide of a red left half and a
// blue right half going to a green one. The fade's midpoint, the slide at half its way, the
// stretch at half its width, the spin's first and last frames, the end screen's fade to the
// background, a list too short to draw, the multi-image layouts' counts, the pan-and-zoom fade's
// transform, the stored matrices, and the engine's states after every class's frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "Render/HiddenWindow.h"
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
        device_.SetSamplerState(0, SamplerState::MagFilter, kFilterLinear);
        device_.SetSamplerState(0, SamplerState::MinFilter, kFilterLinear);
        ASSERT_EQ(device_.CreateTexture(kWidth, kHeight, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target_),
                  S_OK);
        ASSERT_EQ(device_.SetRenderTarget(target_), S_OK);
        halves_ = Texture(kWidth, kHeight, [](int x, int) { return x < kWidth / 2 ? kRed : kBlue; });
        green_ = Texture(kWidth, kHeight, [](int, int) { return kGreen; });
    }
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
    TexturePtr target_, halves_, green_;
};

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

}  // namespace
}  // namespace SlideTransitionsTest_cpp
