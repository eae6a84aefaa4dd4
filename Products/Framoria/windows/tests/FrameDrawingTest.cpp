/*
 * Tests the drawing of a frame, from single pixel passes up to whole composed bitmaps. Small
 * helpers build flat-coloured bitmaps and a theme whose parts differ in colour, so that a pixel
 * read back tells which part drew it. Expected values are sums worked by hand or in the test, a
 * stored reference image, and hashes over many composed frames. The stored ones depend on the
 * exact bytes the helpers produce, so a change to a helper can invalidate them. Colours are
 * written in memory order: blue, green, red, alpha.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "FramoriaWindows/FrameDrawing.h"
#include "ImageLib/DIBManager.h"

namespace FrameDrawingTest_cpp {
namespace {

using namespace framoria;

namespace {

using Bgra = std::array<int, 4>;

// Sets up the bitmap manager itself, so it can be the first call of a test. A 24-bit bitmap takes
// the first three values and ignores the alpha. y counts from the top, and MemoryRowOf turns it
// into the row in memory.
CDIBPtr Solid(int width, int height, Bgra colour, int bits = 32) {
    InitDIBManager();
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->GetScanLine(image->MemoryRowOf(y)) + size_t(x) * size_t(bits / 8);
            for (int c = 0; c < bits / 8; ++c) p[c] = uint8_t(colour[size_t(c)]);
        }
    return image;
}

// Assumes 4 bytes a pixel, as Put does. The result holds ints, so tests can compare it with sums
// that have not wrapped at 256.
Bgra At(const CDIB& image, int x, int y) {
    const uint8_t* p = image.GetScanLine(image.MemoryRowOf(y)) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Put(const CDIB& image, int x, int y, Bgra colour) {
    uint8_t* p = image.GetScanLine(image.MemoryRowOf(y)) + size_t(x) * 4;
    for (int c = 0; c < 4; ++c) p[c] = uint8_t(colour[size_t(c)]);
}

// A theme of 6 x 6 corners and 2-pixel borders, each of its own colour and alpha.
STYLERES SmallTheme(int offsetX, int offsetY) {
    STYLERES theme;
    theme.topLeft = Solid(6, 6, {10, 20, 30, 255});
    theme.topRight = Solid(6, 6, {11, 21, 31, 200});
    theme.bottomLeft = Solid(6, 6, {12, 22, 32, 100});
    theme.bottomRight = Solid(6, 6, {13, 23, 33, 50});
    theme.left = Solid(2, 5, {40, 0, 0, 255});
    theme.right = Solid(2, 5, {0, 40, 0, 255});
    theme.top = Solid(5, 2, {0, 0, 40, 255});
    theme.bottom = Solid(5, 2, {40, 40, 0, 255});
    theme.topLeftX = theme.bottomRightX = offsetX;
    theme.topLeftY = theme.bottomRightY = offsetY;
    return theme;
}

TEST(FrameDrawing, PictureAreaAndFittedRectangles) {
    // Without offsets the area of the 40 x 32 frame begins after the 6-pixel corner and ends at 40
    // - 6 + 1 = 35 and 32 - 6 + 1 = 27. Offsets of 2 and 3 push each edge outward by as much: 6 -
    // 2 = 4, 6 - 3 = 3, 35 + 2 = 37 and 27 + 3 = 30.
    for (auto [offsetX, offsetY, expected] : {std::tuple{0, 0, RECT{6, 6, 35, 27}}, std::tuple{2, 3, RECT{4, 3, 37, 30}}}) {
        const STYLERES theme = SmallTheme(offsetX, offsetY);
        FrameDrawState state;
        state.width = 40, state.height = 32, state.theme = &theme;
        const RECT area = GetPictureRect(state);
        EXPECT_EQ(std::tuple(area.left, area.top, area.right, area.bottom),
                  std::tuple(expected.left, expected.top, expected.right, expected.bottom));
    }
    struct Case {
        int width, height;
        RECT expected;
    };
    const RECT area{0, 0, 400, 320};
    // The 134 x 100 picture gets the height 400 * 100 / 134 = 298 and the top (320 - 298) / 2 =
    // 11. The 300 x 400 portrait gets the width 320 * 300 / 400 = 240 and the left edge (400 -
    // 240) / 2 = 80. A width of 0 has no ratio and yields the whole area.
    const Case cases[] = {
        {400, 300, area},                     // 4:3 fills the area
        {1000, 750, area},
        {0, 10, area},
        {134, 100, {0, 11, 400, 309}},        // a ratio of 1.34 is letterboxed
        {300, 400, {80, 0, 320, 320}},        // a portrait is centred at full height
        {800, 200, {0, 110, 400, 210}},
    };
    for (const Case& c : cases) {
        const RECT r = FitImageRect(area, c.width, c.height);
        EXPECT_EQ(std::tuple(r.left, r.top, r.right, r.bottom),
                  std::tuple(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
            << c.width << " x " << c.height;
    }
}

TEST(FrameDrawing, PixelPassesAgainstValuesWorkedByHand) {
    // Alpha starts at 0, so a pass that sets it leaves a visible mark.
    const CDIBPtr frame = Solid(40, 32, {100, 50, 200, 0});
    // A button pixel of alpha 128 at two fade levels, and one of alpha 0.
    const CDIBPtr button = Solid(2, 1, {10, 250, 0, 128});
    Put(*button, 1, 0, {10, 250, 0, 0});
    BlendButton(*frame, *button, {3, 4}, 255);
    // Blue is (10 * 128 + 100 * 127) / 255 = 54, rounded down, and the blended pixel becomes
    // opaque.
    EXPECT_EQ(At(*frame, 3, 4), (Bgra{54, 150, 99, 255}));
    // A button pixel of alpha 0 leaves the frame's pixel alone, its alpha included.
    EXPECT_EQ(At(*frame, 4, 4), (Bgra{100, 50, 200, 0}));
    BlendButton(*frame, *button, {5, 4}, 155);
    // Level 155 lowers the button's alpha to 128 * 155 / 255 = 77, so blue is (10 * 77 + 100 *
    // 178) / 255 = 72.
    EXPECT_EQ(At(*frame, 5, 4), (Bgra{72, 110, 139, 255}));

    // A border piece: outside the area the texture as it is; inside only over alpha 0.
    const RECT area{10, 10, 30, 20};
    const CDIBPtr texture = Solid(3, 1, {10, 250, 0, 128});
    Put(*texture, 0, 0, {1, 2, 3, 77});
    Put(*texture, 2, 0, {9, 9, 9, 0});
    // The one pixel inside the area with alpha 255 so far; a border piece must leave it as it is.
    Put(*frame, 10, 10, {100, 50, 200, 255});
    DrawBorderPiece(*frame, *texture, {9, 9}, area);   // (9, 9) outside, (10, 9) outside
    EXPECT_EQ(At(*frame, 9, 9), (Bgra{1, 2, 3, 77}));
    // Outside the area even a texture pixel of alpha 0 is copied, where a blend would have kept
    // the frame's colour.
    EXPECT_EQ(At(*frame, 11, 9), (Bgra{9, 9, 9, 0}));
    DrawBorderPiece(*frame, *texture, {9, 10}, area);  // (10, 10) inside over alpha 255: kept
    EXPECT_EQ(At(*frame, 10, 10), (Bgra{100, 50, 200, 255}));
    DrawBorderPiece(*frame, *texture, {10, 11}, area);  // inside over alpha 0
    // Alpha 77 over blue 100 gives (1 * 77 + 100 * 178) / 255 = 70. The next pixel repeats the sum
    // of the first button pixel, and the third, with alpha 0, changes nothing.
    EXPECT_EQ(At(*frame, 10, 11), (Bgra{70, 35, 140, 255}));
    EXPECT_EQ(At(*frame, 11, 11), (Bgra{54, 150, 99, 255}));
    EXPECT_EQ(At(*frame, 12, 11), (Bgra{100, 50, 200, 0}));

    // The picture area's alpha: the right and bottom edges are outside.
    SetPictureAlpha(*frame, area, 255);
    // (29, 19) is the last pixel inside an area that ends at 30 and 20.
    EXPECT_EQ(At(*frame, 29, 19)[3], 255);
    EXPECT_EQ(At(*frame, 30, 19)[3], 0);
    EXPECT_EQ(At(*frame, 29, 20)[3], 0);
    EXPECT_EQ(At(*frame, 10, 10)[3], 255);

    // The premultiply with each pixel's own alpha.
    Put(*frame, 0, 0, {200, 100, 51, 128});
    Put(*frame, 1, 0, {200, 100, 51, 255});
    Put(*frame, 2, 0, {200, 100, 51, 0});
    Premultiply(*frame);
    // 200 * 128 / 255 = 100 and 51 * 128 / 255 = 25, rounded down; the alpha itself is not
    // changed. An alpha of 0 clears the colour altogether.
    EXPECT_EQ(At(*frame, 0, 0), (Bgra{100, 50, 25, 128}));
    EXPECT_EQ(At(*frame, 1, 0), (Bgra{200, 100, 51, 255}));
    EXPECT_EQ(At(*frame, 2, 0), (Bgra{0, 0, 0, 0}));
}

// The passes work on whole pixels at a time; every byte value at every weight must still round
// as a division by 255 does, down.
TEST(FrameDrawing, EveryByteAtEveryWeightRoundsDownAsADivisionBy255) {
    // Row y holds alpha y, column x the colour bytes x, 255 - x and x / 2.
    const auto spread = [] {
        // The 65,536 pixels pair each alpha with each x, so blue and green run through all 256
        // byte values at each weight.
        const CDIBPtr image = Solid(256, 256, {0, 0, 0, 0});
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) Put(*image, x, y, {x, 255 - x, x / 2, y});
        return image;
    };
    const CDIBPtr premultiplied = spread();
    Premultiply(*premultiplied);
    const CDIBPtr button = spread();
    // Alpha 33 shows whether the button left a pixel alone: it must survive in row 0, where the
    // button's alpha is 0, and become 255 in the other rows.
    const CDIBPtr underButton = Solid(256, 256, {200, 7, 128, 33});
    BlendButton(*underButton, *button, {0, 0}, 255);
    const CDIBPtr border = spread();
    // Alpha 0 throughout, since inside the area a border piece blends over alpha 0 only. The area
    // passed below covers the whole bitmap, so each pixel takes that path.
    const CDIBPtr underBorder = Solid(256, 256, {200, 7, 128, 0});
    DrawBorderPiece(*underBorder, *border, {0, 0}, {0, 0, 256, 256});
    // Mismatches are counted and checked once, so a broken pass gives one failure and not
    // thousands.
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Bgra colour{x, 255 - x, x / 2};
            const Bgra expected{colour[0] * y / 255, colour[1] * y / 255, colour[2] * y / 255, y};
            wrong += At(*premultiplied, x, y) != expected;
            const Bgra under{200, 7, 128};
            Bgra mixed{0, 0, 0, y == 0 ? 33 : 255};
            // At x = 10 and y = 128, blue is (128 * 10 + 127 * 200) / 255 = 104.
            for (int c = 0; c < 3; ++c) mixed[size_t(c)] = (y * colour[size_t(c)] + (255 - y) * under[size_t(c)]) / 255;
            wrong += At(*underButton, x, y) != mixed;
            // The colours are the same sum as for the button; only row 0 differs, as the bitmap
            // under the border began with alpha 0 and not 33.
            mixed[3] = y == 0 ? 0 : 255;
            wrong += At(*underBorder, x, y) != mixed;
        }
    EXPECT_EQ(wrong, 0);

    // A fade's steps mix a 24-bit picture in at their constant alphas.
    const CDIBPtr picture = Solid(256, 256, {0, 0, 0}, 24);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = picture->GetScanLine(picture->MemoryRowOf(y)) + size_t(x) * 3;
            // The third byte wraps at 256, and the expected value below takes the same remainder.
            p[0] = uint8_t(x), p[1] = uint8_t(255 - x), p[2] = uint8_t(x * 7);
        }
    for (int step : {2, 3, 7, 40}) {
        const int alpha = FadeAlpha(step);
        const CDIBPtr frame = Solid(256, 256, {0, 0, 0, 0});
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) Put(*frame, x, y, {y, 255 - y, 100, 60});
        FrameDrawState state;
        state.width = state.height = 256;
        state.current = picture;
        state.transitionStep = step;
        // Called directly and not through DrawPicture, so the state needs no running transition,
        // just the step and the picture.
        DrawFade(*frame, state);
        int wrongAtStep = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const Bgra source{x, 255 - x, x * 7 % 256}, under{y, 255 - y, 100};
                // The picture brings no alpha, so the frame's 60 shrinks to the weight left to it:
                // at step 2 the fade alpha is 128 and 60 * 127 / 255 = 29 remains.
                Bgra mixed{0, 0, 0, 60 * (255 - alpha) / 255};
                for (int c = 0; c < 3; ++c)
                    mixed[size_t(c)] = (source[size_t(c)] * alpha + under[size_t(c)] * (255 - alpha)) / 255;
                wrongAtStep += At(*frame, x, y) != mixed;
            }
        EXPECT_EQ(wrongAtStep, 0) << step;
    }
}

TEST(FrameDrawing, FadeAlphaAndSlidePositionsPerStep) {
    // The values fit 255 - 255 / |step| in whole numbers, alike for both signs: 255 - 127 = 128 at
    // step 2 and 255 - 6 = 249 at step 40. Step 0 cannot be divided by and gives -1.
    const std::pair<int, int> fades[] = {{-40, 249}, {-20, 243}, {-10, 230}, {-5, 204}, {-2, 128}, {-1, 0}, {0, -1},
                                         {1, 0},     {2, 128},   {5, 204},   {10, 230}, {39, 249}, {40, 249}};
    for (auto [step, alpha] : fades) EXPECT_EQ(FadeAlpha(step), alpha) << step;

    // A 200 x 100 frame: the area is 6..195 across, so both pictures move 4 pixels a step.
    const STYLERES theme = SmallTheme(0, 0);
    FrameDrawState state;
    state.width = 200, state.height = 100, state.theme = &theme;
    // Both pictures have exactly the size of the area, 195 - 6 by 95 - 6, so neither is scaled and
    // their columns can be counted.
    state.previous = Solid(189, 89, {0, 0, 255}, 24);
    state.current = Solid(189, 89, {255, 0, 0}, 24);
    state.transition = 1, state.transitionRunning = true;
    struct Case {
        int step;
        Bgra colour;
        int first, last;  // the columns of that colour in row 50
    };
    // At step -1 the old picture has made 39 moves of 4 pixels, so its last column is 194 - 156 =
    // 38. The new one starts at column 195; at step 38 it is at 195 - 152 = 43, and at step 39 it
    // goes straight to its place at 6.
    const Case cases[] = {
        {-40, {0, 0, 255, 0}, 6, 194},   {-1, {0, 0, 255, 0}, 0, 38},     {0, {255, 0, 0, 0}, 195, 199},
        {38, {255, 0, 0, 0}, 43, 199},   {39, {255, 0, 0, 0}, 6, 194},   {40, {255, 0, 0, 0}, 6, 194},
    };
    for (const Case& c : cases) {
        state.transitionStep = c.step;
        const CDIBPtr frame = Solid(200, 100, {0, 0, 0, 0});
        DrawPicture(*frame, state);
        int first = -1, last = -1;
        for (int x = 0; x < 200; ++x)
            if (At(*frame, x, 50) == c.colour) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_EQ(std::pair(first, last), std::pair(c.first, c.last)) << c.step;
        // The rest of the area is the white background.
        const int free = c.first > 6 ? 6 : c.last + 1;
        // When a picture fills the area, the column after it is 195, which is outside, so there is
        // no background to look at.
        if (free < 195) {
            EXPECT_EQ(At(*frame, free, 50), (Bgra{255, 255, 255, 0})) << c.step;
        }
    }
}

TEST(FrameDrawing, AutomaticOpacityFollowsTheCursor) {
    FrameDrawState state;
    state.opacity = 50;
    // -1 asks for the automatic value: 255 * 50 / 100 = 127, rounded down, and 255 once the cursor
    // is inside. An explicit 80 wins over the cursor and gives 204.
    EXPECT_EQ(ConstantAlpha(state, -1), 127);
    state.cursorInside = true;
    EXPECT_EQ(ConstantAlpha(state, -1), 255);
    EXPECT_EQ(ConstantAlpha(state, 80), 204);
}

TEST(FrameDrawing, FramesSmallerThanTheirTexturesStayInsideTheirBitmap) {
    // Run under AddressSanitizer too: no piece may write outside the 8 x 8 bitmap.
    STYLERES theme = SmallTheme(2, 3);
    theme.background = Solid(3, 3, {1, 1, 1, 255});
    theme.shadowShiftX = 5, theme.shadowShiftY = -7;
    // Two 6-pixel corners need 12 pixels, so they overlap at 8 x 8, and at 1 x 1 each piece of the
    // theme is larger than the frame.
    for (auto size : {std::pair{8, 8}, std::pair{1, 1}, std::pair{3, 12}}) {
        FrameDrawState state;
        state.width = size.first, state.height = size.second, state.theme = &theme;
        state.current = Solid(50, 40, {0, 0, 255}, 24);
        state.previous = Solid(30, 40, {0, 255, 0}, 24);
        // Ten pixels each way from (-4, 5), so the button crosses the left and bottom edges of the
        // 8 x 8 frame.
        state.buttons[kButtonClose] = {true, Solid(10, 10, {9, 9, 9, 200}), {-4, 5}};
        for (int transition : {0, 1, 2})
            for (int step : {-40, -1, 0, 20, 40}) {
                state.transition = transition, state.transitionRunning = transition != 0, state.transitionStep = step;
                const ComposedFrame composed = ComposeFrame(state, -1);
                ASSERT_FALSE(composed.bitmap.IsNull());
                EXPECT_EQ(composed.bitmap->GetWidth(), size.first);
            }
    }
}

TEST(FrameDrawing, AComposedFrameIsPremultipliedWithItsPictureOpaque) {
    const STYLERES theme = SmallTheme(0, 0);
    FrameDrawState state;
    state.width = 40, state.height = 32, state.theme = &theme, state.opacity = 60;
    // 29 x 21 is the size of the area, 35 - 6 by 27 - 6, so the picture needs no scaling and its
    // colour can be compared exactly.
    state.current = Solid(29, 21, {0, 128, 255}, 24);
    state.buttons[kButtonPlay] = {true, Solid(4, 4, {255, 255, 255, 255}), {10, 10}};
    const ComposedFrame composed = ComposeFrame(state, -1);
    // The opacity is returned apart from the pixels, as 255 * 60 / 100 = 153; the values checked
    // below do not include it.
    EXPECT_EQ(composed.constantAlpha, 153);
    EXPECT_EQ(state.fadeLevel, 255);
    const CDIB& frame = *composed.bitmap;
    EXPECT_EQ(At(frame, 20, 20), (Bgra{0, 128, 255, 255}));  // the picture
    EXPECT_EQ(At(frame, 11, 11), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(At(frame, 0, 0), (Bgra{10, 20, 30, 255}));     // the opaque corner
    // The corner's alpha of 50 is kept and its colour scaled by it, to 2, 4 and 6.
    EXPECT_EQ(At(frame, 39, 31), (Bgra{13 * 50 / 255, 23 * 50 / 255, 33 * 50 / 255, 50}));
    EXPECT_EQ(At(frame, 0, 10), (Bgra{40, 0, 0, 255}));      // the left border
}

}  // namespace
}  // namespace
}  // namespace FrameDrawingTest_cpp

#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ThemeDecoding.h"

namespace FrameDrawingTest_cpp {
namespace {
namespace {

// A made photograph: smooth gradients with a disc, 24 bits.
CDIBPtr Photograph(int width, int height) {
    // The whole-number sums give the same bytes at each run, which the reference image and the
    // hashes below rely on. The bitmap manager has to be set up already, as this helper does not
    // do it.
    CDIBPtr photo = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = photo->GetScanLine(photo->MemoryRowOf(y));
        for (int x = 0; x < width; ++x, p += 3) {
            const int dx = x - width * 2 / 3, dy = y - height / 3;
            const bool sun = dx * dx + dy * dy < (height / 8) * (height / 8);
            // The ramps stay within a byte: blue falls from 230 to no lower than 71, green stays
            // below 200 and red below 160.
            p[0] = uint8_t(sun ? 60 : 230 - y * 160 / height);
            p[1] = uint8_t(sun ? 200 : 120 + y * 80 / height);
            p[2] = uint8_t(sun ? 250 : 60 + x * 100 / width);
        }
    }
    return photo;
}

TEST(FrameDrawing, EbonyAt640By480MatchesItsReference) {
    // The process id keeps tests that run at the same time from sharing a folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("framoria-render-" + std::to_string(::getpid()));
    framoria::testing::ThemeDecoding decoding;
    ASSERT_TRUE(decoding.Start(root));
    CThemeList themes;
    ASSERT_TRUE(themes.LoadThemes(FRAMORIA_THEMES));
    FrameDrawState state;
    state.width = 640, state.height = 480, state.opacity = 90;
    // The theme is borrowed from the list, so FreeThemes has to wait until the frame is composed.
    state.theme = themes.GetTheme(themes.FindThemeIndex(L"Ebony"));
    ASSERT_NE(state.theme, nullptr);
    const RECT area = GetPictureRect(state);
    state.current = Photograph(area.right - area.left, (area.right - area.left) * 2 / 3);
    // The buttons stand 34 pixels apart from x = 200, with the place of the hidden play button
    // left free.
    for (int button = 0; button < kFrameButtonCount; ++button)
        state.buttons[button] = {button != kButtonPlay, state.theme->buttons[button][kButtonNormal],
                                 {LONG(200 + button * 34), LONG(area.bottom - 40)}};
    const ComposedFrame composed = ComposeFrame(state, -1);
    ASSERT_FALSE(composed.bitmap.IsNull());
    // 255 * 90 / 100 = 229, rounded down.
    EXPECT_EQ(composed.constantAlpha, 229);

    // The reference holds the premultiplied pixels as they are handed to the window, as RGBA.
    std::vector<uint8_t> rgba(size_t(640) * 480 * 4);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const Bgra p = At(*composed.bitmap, x, y);
            uint8_t* q = &rgba[(size_t(y) * 640 + size_t(x)) * 4];
            q[0] = uint8_t(p[2]), q[1] = uint8_t(p[1]), q[2] = uint8_t(p[0]), q[3] = uint8_t(p[3]);
        }
    const std::string reference = LUMVUE_TEST_DATA + "/ebony-640x480.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A run without a reference writes one and fails on purpose, so that a new image is not
    // accepted unseen. Stop is called before FAIL because FAIL leaves the test at once.
    if (!std::filesystem::exists(reference)) {
        image.width = 640, image.height = 480, image.format = PNG_FORMAT_RGBA;
        std::filesystem::create_directories(LUMVUE_TEST_DATA);
        png_image_write_to_file(&image, reference.c_str(), 0, rgba.data(), 0, nullptr);
        decoding.Stop();
        FAIL() << "wrote the reference " << reference << ": look at it and check it in";
    }
    ASSERT_TRUE(png_image_begin_read_from_file(&image, reference.c_str()));
    // Set after the header is read, since reading it fills in the file's own format. The buffer
    // size and the decoded pixels both follow this one.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> expected(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr));
    ASSERT_EQ(expected.size(), rgba.size());
    int worst = 0;
    // The sizes were just found equal, so one index fits both buffers. A difference of one level
    // in a byte is let through.
    for (size_t i = 0; i < rgba.size(); ++i) worst = std::max(worst, std::abs(int(rgba[i]) - int(expected[i])));
    EXPECT_LE(worst, 1);
    themes.FreeThemes();
    decoding.Stop();
}

}  // namespace

namespace {

// FNV-1a over the bitmap's pixels, top row first.
uint64_t PixelHash(const CDIB& image) {
    // Reads 4 bytes a pixel, so the bitmap must have 32 bits; bytes past the row's last pixel are
    // left out.
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* p = image.GetScanLine(image.MemoryRowOf(y));
        for (int i = 0; i < image.GetWidth() * 4; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    }
    return hash;
}

// The `Photograph` with an alpha ramp, 32 bits.
CDIBPtr Photograph32(int width, int height) {
    const CDIBPtr photo = Photograph(width, height);
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 32);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = photo->GetScanLine(photo->MemoryRowOf(y));
        uint8_t* out = image->GetScanLine(image->MemoryRowOf(y));
        // The alpha begins at 0 and stays below 255: at a width of 100 the last column has 99 *
        // 255 / 100 = 252. The colours are not multiplied by it.
        for (int x = 0; x < width; ++x, in += 3, out += 4)
            out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = uint8_t(x * 255 / width);
    }
    return image;
}

// Every state of a fade and a slide between two pictures of one kind, with partly transparent
// buttons over a theme with a tiled background and a shadow shift, as one hash a kind. The
// hashes were taken from the composition before its passes were made faster.
TEST(FrameDrawing, FadesAndSlidesComposeTheSamePixelsAsBeforeTheirPassesWereMadeFaster) {
    InitDIBManager();
    STYLERES theme = SmallTheme(2, 3);
    STYLERES plain = SmallTheme(0, 0);
    theme.background = Solid(7, 5, {30, 60, 90, 255});
    theme.shadowShiftX = 1, theme.shadowShiftY = 1;
    // The area of a 120 x 90 frame is 107 x 81 with `theme`, 109 x 79 with `plain`.
    struct Kind {
        const char* name;
        const STYLERES* theme;
        CDIBPtr previous, current;
        uint64_t expected;
    };
    // A fitted picture already touches the area in one direction, as 109 x 73 and 105 x 79 do in
    // 109 x 79, so it needs no scaling. The reduced ones exceed the area both ways and the
    // enlarged ones fall short of it both ways.
    Kind kinds[] = {
        {"fitted 24-bit", &plain, Photograph(109, 73), Photograph(105, 79), 0xab727bfeba438fe3},
        {"reduced 24-bit", &theme, Photograph(300, 200), Photograph(161, 120), 0x435a16208104d753},
        {"enlarged 24-bit", &theme, Photograph(50, 40), Photograph(30, 45), 0xf2c7564a25cc8f},
        {"reduced 32-bit", &plain, Photograph32(218, 146), Photograph32(200, 150), 0x4eba2e88cd4bd143},
        {"fitted 32-bit", &theme, Photograph32(107, 71), Photograph32(100, 81), 0x84b342bddb3cd3ae},
    };
    // Each kind twice: sized for every redraw, and kept across the redraws as a frame keeps them.
    for (const Kind& kind : kinds)
        for (bool keep : {false, true}) {
        // Made anew for each run, so that no sized picture of one kind is carried over to another.
        SizedPictures kept;
        FrameDrawState state;
        if (keep) state.sized = &kept;
        state.width = 120, state.height = 90, state.opacity = 70, state.theme = kind.theme;
        state.previous = kind.previous, state.current = kind.current;
        state.buttons[kButtonPrevious] = {true, Photograph32(12, 10), {10, 60}};
        state.buttons[kButtonClose] = {true, Solid(8, 8, {200, 100, 50, 128}), {105, 2}};
        uint64_t hash = 14695981039346656037ull;
        for (int transition : {0, 1, 2})
            for (int step = -40; step <= 40; ++step) {
                state.transition = transition, state.transitionRunning = transition != 0, state.transitionStep = step;
                // Rises from 40 to 200 with the step, so the buttons are blended at many weights.
                state.fadeLevel = 40 + (step + 40) * 2;
                const ComposedFrame composed = ComposeFrame(state, -1);
                ASSERT_FALSE(composed.bitmap.IsNull());
                // Each frame's hash is chained to those before it, so the order of the frames
                // counts as well.
                hash = (hash ^ PixelHash(*composed.bitmap)) * 1099511628211ull;
                // Without a transition one frame is taken, which makes 1 + 81 + 81 = 163 frames a
                // run.
                if (transition == 0) break;
            }
        // Both runs of a kind share one expected hash: keeping the sized pictures may not change a
        // pixel. A failure prints the hash found in hexadecimal, like those in the table.
        EXPECT_EQ(hash, kind.expected) << kind.name << (keep ? ", kept" : "") << ": 0x" << std::hex << hash;
    }
}

}  // namespace
}  // namespace
}  // namespace FrameDrawingTest_cpp
