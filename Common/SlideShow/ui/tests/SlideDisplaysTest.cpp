// The four displays drawn on the render device of a hidden window and read back: where the single
// image sits with and without fit, which side or quarter each slot fills in the two- and
// four-image layouts and how many are shown, the pan-and-zoom picture moving with the time, and
// what each does without a device or texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "Render/HiddenWindow.h"
#include "SlideShowUI/SlideDisplays.h"

namespace SlideDisplaysTest_cpp {
namespace {

using namespace render;

TextureEntry E(TexturePtr texture, int32_t slot) { return TextureEntry{std::move(texture), slot, L"", L"", L""}; }

constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGrey = 0x202020;

class SlideDisplaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        window_ = std::make_unique<CHiddenWindow>(kWidth, kHeight);
        if (!window_->IsOpen()) std::exit(75);  // no display: the run is tried again
        ASSERT_EQ(device_.Create(window_->Native(), kWidth, kHeight), S_OK);
    }
    // A w × h texture whose texel (x, y) has the colour `rgb(x, y)`.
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
    TexturePtr Solid(uint32_t rgb, int w = 40, int h = 30) {
        return Texture(w, h, [rgb](int, int) { return rgb; });
    }
    void SetUpDisplay(CImageAnimation& display) {
        display.SetDevice(&device_);
        display.SetBackgroundColor(RGB(0x20, 0x20, 0x20));
        display.SetClientRect(0, 0, kWidth, kHeight);
    }
    PixelBlock Still(CImageAnimation& display, int drew = 1) {
        EXPECT_EQ(display.RenderStill(0), drew);
        return device_.ReadPixels({0, 0, kWidth, kHeight});
    }

    std::unique_ptr<CHiddenWindow> window_;  // made before the device and ended after it
    CRenderDevice device_;
};

TEST_F(SlideDisplaysTest, TheSingleImageIsCentredAndFitsWhenAsked) {
    CDisplayImage display;
    SetUpDisplay(display);
    EXPECT_EQ(display.RenderStill(0), 0) << "nothing to show yet";
    display.Prepare({TextureEntry{Solid(kRed), 1, L"", L"", L""}}, 0);
    display.Prepare({}, 3);  // past the list: keeps what it had
    PixelBlock b = Still(display);
    EXPECT_EQ(b.Rgb(160, 120), kRed);
    EXPECT_EQ(b.Rgb(141, 106), kRed);  // (140, 105) to (180, 135)
    EXPECT_EQ(b.Rgb(138, 120), kGrey);
    EXPECT_EQ(b.Rgb(182, 120), kGrey);
    display.SetFitToScreen(1);  // scale min(8, 8): the whole client
    b = Still(display);
    EXPECT_EQ(b.Rgb(2, 2), kRed);
    EXPECT_EQ(b.Rgb(kWidth - 2, kHeight - 2), kRed);
}

TEST_F(SlideDisplaysTest, SlotsChooseTheSideAndTheQuarter) {
    const TexturePtr red = Solid(kRed), green = Solid(kGreen), blue = Solid(kBlue), yellow = Solid(kYellow);
    struct Case {
        const char* what;
        int layout, shown;
        std::vector<TextureEntry> entries;
        unsigned first;
        std::vector<uint32_t> want;  // at the cells' centres: left, right or the four quarters
    };
    for (const Case& c : {
             Case{"two, slot 1 left", 2, 2, {E(red, 1), E(blue, 2)}, 0, {kRed, kBlue}},
             Case{"two, slot 2 right", 2, 2, {E(red, 1), E(blue, 2)}, 1, {kRed, kBlue}},
             Case{"two, one shown", 2, 1, {E(red, 1), E(blue, 2)}, 0, {kRed, kGrey}},
             Case{"four in order", 4, 4, {E(red, 1), E(green, 2), E(blue, 3), E(yellow, 4)}, 0, {kRed, kGreen, kBlue, kYellow}},
             // Entries 0, 1, 0, 0 at positions 3, 4, 1, 2.
             Case{"four from slot 3", 4, 4, {E(red, 3), E(green, 4)}, 0, {kRed, kRed, kRed, kGreen}},
             Case{"four, two shown", 4, 2, {E(red, 1), E(green, 2), E(blue, 3), E(yellow, 4)}, 0, {kRed, kGreen, kGrey, kGrey}},
         }) {
        SCOPED_TRACE(c.what);
        CMultiImageDisplay display;
        SetUpDisplay(display);
        display.SetLayout(c.layout);
        display.SetShownCount(c.shown);
        display.Prepare(c.entries, c.first);
        const PixelBlock b = Still(display);
        std::vector<uint32_t> got;
        if (c.layout == 2)
            got = {b.Rgb(kWidth / 4, kHeight / 2), b.Rgb(3 * kWidth / 4, kHeight / 2)};
        else
            got = {b.Rgb(kWidth / 4, kHeight / 4), b.Rgb(3 * kWidth / 4, kHeight / 4), b.Rgb(kWidth / 4, 3 * kHeight / 4),
                   b.Rgb(3 * kWidth / 4, 3 * kHeight / 4)};
        EXPECT_EQ(got, c.want);
    }
    CMultiImageDisplay none;
    SetUpDisplay(none);
    EXPECT_EQ(none.RenderStill(0), 0) << "no layout";
    none.SetLayout(2);
    none.SetDevice(nullptr);
    EXPECT_EQ(none.RenderStill(0), 1) << "a layout answers 1 even when nothing can be drawn";
}

// A 40 × 30 picture, red left of texel 20 and blue right of it, scaled to the client height (8)
// fills the client with its halves meeting at x = 160. Panned to the middle half over 4 s, at
// the end it is twice as large about (80, 60) off: the halves meet at 16 × 20 − 80 = 240.
TEST_F(SlideDisplaysTest, PanAndZoomMovesWithTheTime) {
    CPanAndZoomDisplay display;
    SetUpDisplay(display);
    display.SetDuration(4.0);
    display.SetPanRects(0, 0, kHeight, kWidth, 60, 80, 180, 240);
    display.Prepare({E(Texture(40, 30, [](int x, int) { return x < 20 ? kRed : kBlue; }), 1)}, 0);
    PixelBlock b = Still(display);
    EXPECT_EQ(b.Rgb(150, 120), kRed);
    EXPECT_EQ(b.Rgb(170, 120), kBlue);
    EXPECT_EQ(b.Rgb(1, 1), kRed) << "the picture covers the client";
    const Matrix4 start = display.GetTransform();
    EXPECT_FLOAT_EQ(start.m[0][0], 8.0f);

    EXPECT_EQ(display.RenderStill(4.0), 1);
    b = device_.ReadPixels({0, 0, kWidth, kHeight});
    EXPECT_EQ(b.Rgb(230, 120), kRed);
    EXPECT_EQ(b.Rgb(250, 120), kBlue);
    EXPECT_FLOAT_EQ(display.GetTransform().m[0][0], 16.0f);
    EXPECT_FLOAT_EQ(display.GetTransform().m[3][0], -80.0f);
}

}  // namespace
}  // namespace SlideDisplaysTest_cpp
