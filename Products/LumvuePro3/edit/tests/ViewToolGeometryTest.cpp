// The small view tools' arithmetic without a window: line angles, point fractions, the
// eyedropper's neighbourhoods (against references computed here), the pixel readers of every
// layout, the hue ramp, the box style, the preview rectangle, the drag steps, the freehand
// closing distance, the outline's mask against a point-in-polygon reference, and the
// perspective quadrilateral's corner limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "Edit/BoxStyle.h"
#include "Edit/DragGesture.h"
#include "Edit/PerspectiveQuad.h"
#include "Edit/PickerSampling.h"
#include "Edit/PixelReaders.h"
#include "Edit/PreviewLocation.h"
#include "Edit/SelectionOutline.h"
#include "ImageLibTesting/TestImages.h"

namespace ViewToolGeometryTest_cpp {
namespace {

using namespace testimg;

namespace {

// One row for LineAngle: the two ends of the dragged line and the angle in degrees. An empty angle
// means the points are too close together to make a line.
struct AngleCase {
    POINT start, end;
    std::optional<double> angle;
};

// Image y grows downwards, so a line that falls to the right has a positive angle and a rising one
// a negative angle. Swapping the two ends must not change the result, which is why both vertical
// directions give 90.
TEST(PickerTools, LineAngles) {
    const AngleCase cases[] = {
        {{10, 50}, {110, 50}, 0.0},                  // horizontal
        {{10, 10}, {10, 110}, 90.0},                 // vertical, downwards
        {{10, 110}, {10, 10}, 90.0},                 // and upwards
        {{0, 0}, {100, 100}, 45.0},                  // left to right, falling
        {{100, 100}, {0, 0}, 45.0},                  // the same line from the other end
        {{0, 100}, {100, 0}, -45.0},                 // rising
        {{0, 0}, {100, 10}, std::atan(0.1) * 180 / M_PI},
        {{40, 40}, {40, 40}, std::nullopt},          // a click: no line, not 90 degrees
        {{40, 40}, {43, 42}, std::nullopt},          // within the drag distance
        {{40, 40}, {44, 40}, 0.0},                   // at it on one axis
    };
    for (const AngleCase& c : cases) {
        // The two fours are the drag distances in x and y, and reaching one of them is enough.
        // From (40, 40), the end (43, 42) is 3 and 2 away and gives no angle, while (44, 40) is 4
        // away in x and gives 0.
        const auto angle = LineAngle(c.start, c.end, 4, 4);
        // A fatal assertion, because the code below dereferences both optionals.
        ASSERT_EQ(angle.has_value(), c.angle.has_value()) << c.end.x << "," << c.end.y;
        if (angle) {
            EXPECT_NEAR(*angle, *c.angle, 1e-9) << c.end.x << "," << c.end.y;
        }
    }
}

// The fractions are x / width and (height - y) / height. In a 200 x 100 image, (199, 99) gives 199
// / 200 = 0.995 and (100 - 99) / 100 = 0.01. Inside the image x therefore stays below 1 and y
// above 0. A point on the width or before row 0 has no fraction.
TEST(PickerTools, PointFractions) {
    struct Case {
        int x, y;
        std::optional<std::pair<double, double>> want;
    } cases[] = {
        {100, 50, std::pair{0.5, 0.5}},  // the centre of 200 x 100
        {0, 0, std::pair{0.0, 1.0}},     // the top row is near 1: y counts upwards
        {199, 0, std::pair{0.995, 1.0}},
        {0, 99, std::pair{0.0, 0.01}},
        {199, 99, std::pair{0.995, 0.01}},
        {200, 10, std::nullopt},
        {10, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = PointFraction(c.x, c.y, 200, 100);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.x << "," << c.y;
        if (got) {
            EXPECT_NEAR(got->first, c.want->first, 1e-12);
            EXPECT_NEAR(got->second, c.want->second, 1e-12);
        }
    }
}

// Every pixel different: blue 10x + y, green 7y, red x * y mod 256.
CDIBPtr Distinct24(int w, int h) {
    // At the 12 x 9 size used for the colour sampling none of the bytes wraps: the largest blue is
    // 10 * 11 + 8 = 118, green 56 and red 88. Blue alone tells the pixels apart there, since y
    // stays below 10.
    CDIBPtr image = Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(10 * x + y), p[1] = uint8_t(7 * y), p[2] = uint8_t(x * y);
        }
    return image;
}

TEST(PickerTools, ColourSamplingAveragesOnlyWhileTheViewDoesNotMagnify) {
    const CDIBPtr image = Distinct24(12, 9);
    // The mean of the pixels inside the 3 x 3 block, each channel by integer division.
    auto mean = [&](int cx, int cy) {
        // The divisor counts the pixels that were really inside, so a block cut by the border is
        // not darkened by missing neighbours. At (0, 0) four pixels count, and blue is 22 / 4 = 5
        // after truncation.
        int sum[3]{}, n = 0;
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                if (x >= 0 && y >= 0 && x < 12 && y < 9) {
                    const uint8_t* p = P24(image, x, y);
                    sum[0] += p[0], sum[1] += p[1], sum[2] += p[2], ++n;
                }
        return std::vector<int>{sum[0] / n, sum[1] / n, sum[2] / n};
    };
    auto pixel = [&](int x, int y) {
        const uint8_t* p = P24(image, x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The zoom is the fraction num / den, so 1/3 shows the image at a third of its size. 3/2 still
    // takes the block, and the change to a single pixel has happened by 2/1.
    struct Case {
        int x, y, num, den;
        std::vector<int> want;
    } cases[] = {
        {5, 4, 1, 1, mean(5, 4)},   // 1:1, the 3 x 3 block
        {5, 4, 1, 3, mean(5, 4)},   // zoomed out
        {5, 4, 3, 2, mean(5, 4)},   // 150 %
        {5, 4, 2, 1, pixel(5, 4)},  // 2:1 and above, the one pixel
        {5, 4, 3, 1, pixel(5, 4)},
        {0, 0, 1, 1, mean(0, 0)},   // the corner: four pixels
        {11, 8, 1, 1, mean(11, 8)},
    };
    for (const Case& c : cases) {
        // The sample comes back in the memory order of a 24-bit pixel: blue, green, red. The
        // reference lambdas use the same order, so the vectors can be compared directly.
        uint8_t bgr[3]{};
        ASSERT_TRUE(SampleColourRGB(image, c.x, c.y, c.num, c.den, bgr));
        EXPECT_EQ((std::vector<int>{bgr[0], bgr[1], bgr[2]}), c.want) << c.x << "," << c.y << " at " << c.num << "/" << c.den;
    }
    EXPECT_EQ(mean(0, 0)[0], (0 + 1 + 10 + 11) / 4);
    // Known values go in so that a write on the failing path would show. The column equal to the
    // width and the row -1 are both outside, and the sum must still be 1 + 2 + 3 = 6.
    uint8_t keep[3] = {1, 2, 3};
    EXPECT_FALSE(SampleColourRGB(image, 12, 0, 1, 1, keep));
    EXPECT_FALSE(SampleColourRGB(image, 0, -1, 1, 1, keep));
    EXPECT_EQ(keep[0] + keep[1] + keep[2], 6) << "nothing reported outside";
}

TEST(PickerTools, SixteenBitSamplingWeighsSevenBySevenByDistance) {
    CDIBPtr image = Blank(20, 16, 64);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // The factors keep the words within 16 bits at this size: 1000 * 19 + 37 * 15 = 19555,
            // 65535 - 900 * 15 = 52035 and 19 * 15 * 111 = 31635. The fourth word is a constant 7,
            // so its weighted mean must be 7 again wherever the block lies.
            uint16_t* p = P64(image, x, y);
            p[0] = uint16_t(1000 * x + 37 * y), p[1] = uint16_t(65535 - 900 * y), p[2] = uint16_t(x * y * 111), p[3] = 7;
        }
    // Written out from the rule: weights 1 - d / sqrt(18) over the pixels inside, rounded.
    auto reference = [&](int cx, int cy) {
        std::vector<int> out;
        for (int c = 0; c < 4; ++c) {
            // The weights are summed beside the values because a block at the border has fewer
            // pixels. Dividing by a fixed total would make the corners too dark.
            double sum = 0, weights = 0;
            // Scanning the whole image and skipping what is more than 3 away keeps the reference
            // free of border clipping: a position outside is simply not visited.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 20; ++x) {
                    if (std::abs(x - cx) > 3 || std::abs(y - cy) > 3)
                        continue;
                    // The square root of 18 is the distance to the block's corner at (3, 3), so
                    // the weight falls from 1 in the centre to about 0 there. A direct neighbour
                    // weighs 1 - 1 / 4.243 = 0.764, and a pixel three columns away 0.293.
                    const double w = 1 - std::hypot(x - cx, y - cy) / std::sqrt(18.0);
                    sum += w * P64(image, x, y)[c], weights += w;
                }
            out.push_back(int(sum / weights + 0.5));
        }
        return out;
    };
    // One block lies fully inside and three are cut: by the top-left corner, by the right and top
    // edges, and by the left and bottom edges.
    for (const POINT p : {POINT{10, 8}, POINT{0, 0}, POINT{19, 2}, POINT{2, 15}}) {
        uint16_t got[4]{};
        ASSERT_TRUE(SampleColour16(image, p.x, p.y, 1, 1, got));
        EXPECT_EQ((std::vector<int>{got[0], got[1], got[2], got[3]}), reference(p.x, p.y)) << p.x << "," << p.y;
    }
    uint16_t one[4]{};
    // At 2:1 the pixel itself is expected, without weighting: 10000 + 296 = 10296 in the first
    // word.
    ASSERT_TRUE(SampleColour16(image, 10, 8, 2, 1, one));
    EXPECT_EQ(one[0], 1000 * 10 + 37 * 8);
    uint16_t untouched[4]{};
    EXPECT_FALSE(SampleColour16(Distinct24(4, 4), 1, 1, 1, 1, untouched)) << "only 16 bits per channel";
}

// One pixel of each layout, written through its bytes.
TEST(PixelReaders, EveryLayoutIncluding32Bit) {
    // Each row reads the pixel at x in row 0 and expects its colour as blue, green, red.
    struct Case {
        const char* name;
        CDIBPtr image;
        int x;
        std::vector<uint8_t> bgr;
    };
    // RGBQUAD starts with blue, so {30, 20, 10, 0} already stands in the order of the expected
    // bytes. The palettes below are written the same way.
    const RGBQUAD two[2] = {{0, 0, 0, 0}, {30, 20, 10, 0}};
    CDIBPtr one = GetDIBManager()->CreateDIB(9, 1, 1, 2, two);
    // Pixels are packed from the highest bit down. The width of 9 puts pixel 8 into the second
    // byte, where 0x80 is its bit. Pixel 7 is the lowest bit of the first byte, which checks the
    // step from one byte to the next.
    one->GetScanLine(0)[1] = 0x80;  // pixel 8 is entry 1
    RGBQUAD sixteen[16]{};
    sixteen[5] = {1, 2, 3, 0}, sixteen[12] = {200, 100, 50, 0};
    CDIBPtr four = GetDIBManager()->CreateDIB(3, 1, 4, 16, sixteen);
    // The left pixel of a pair is in the high nibble: 0x5C makes pixel 0 entry 5 and pixel 1 entry
    // 12. Pixel 2 takes the high nibble of 0x50.
    four->GetScanLine(0)[0] = 0x5C, four->GetScanLine(0)[1] = 0x50;
    RGBQUAD many[256]{};
    many[77] = {9, 8, 7, 0};
    CDIBPtr eight = GetDIBManager()->CreateDIB(2, 1, 8, 256, many);
    eight->GetScanLine(0)[1] = 77;
    CDIBPtr grey8 = GetDIBManager()->CreateGrayDIB(2, 1);
    grey8->GetScanLine(0)[0] = 140;
    // The trailing true separates this grey image from the 5-5-5 one below, which has the same 16
    // bits per pixel. A reader cannot tell them apart by bit count alone.
    CDIBPtr grey16 = GetDIBManager()->CreateDIB(2, 1, 16, 0, nullptr, nullptr, true);
    // Bytes 2 and 3 are pixel 1, low byte first, so the word is 0xC234. The reader gives its high
    // byte 0xC2 for all three channels.
    grey16->GetScanLine(0)[2] = 0x34, grey16->GetScanLine(0)[3] = 0xC2;
    CDIBPtr five = GetDIBManager()->CreateDIB(2, 1, 16);
    // The word is 0x7FFF, with all three 5-bit fields at 31. The expected 31 * 8 = 0xF8 shows that
    // the fields are shifted up and the three low bits stay zero, so full white does not become
    // 0xFF.
    five->GetScanLine(0)[0] = 0xFF, five->GetScanLine(0)[1] = 0x7F;
    CDIBPtr rgb = Blank(2, 1, 24);
    std::memcpy(rgb->GetScanLine(0) + 3, "\x11\x22\x33", 3);
    CDIBPtr rgba = Blank(2, 1, 32);
    std::memcpy(rgba->GetScanLine(0) + 4, "\x44\x55\x66\x80", 4);
    CDIBPtr wide = Blank(1, 1, 64);
    // The words are 0x1234, 0xABCD, 0x00FF and 0, and here the first one is red, unlike in the
    // 24-bit layout. The high bytes are taken without rounding, so 0x00FF gives blue 0x00. The
    // length is given in full because the literal contains zero bytes.
    std::memcpy(wide->GetScanLine(0), "\x34\x12\xCD\xAB\xFF\x00\x00\x00", 8);
    const Case cases[] = {
        {"1-bit", one, 8, {30, 20, 10}},
        {"1-bit entry 0", one, 7, {0, 0, 0}},
        {"4-bit high nibble", four, 0, {1, 2, 3}},
        {"4-bit low nibble", four, 1, {200, 100, 50}},
        {"8-bit palette", eight, 1, {9, 8, 7}},
        {"8-bit grey", grey8, 0, {140, 140, 140}},
        {"16-bit grey", grey16, 1, {0xC2, 0xC2, 0xC2}},
        {"5-5-5 0x7FFF", five, 0, {0xF8, 0xF8, 0xF8}},
        {"24-bit", rgb, 1, {0x11, 0x22, 0x33}},
        {"32-bit", rgba, 1, {0x44, 0x55, 0x66}},
        {"64-bit high bytes", wide, 0, {0x00, 0xAB, 0x12}},
    };
    for (const Case& c : cases) {
        // The buffer starts at 1 in each channel, so a reader that skipped a channel would fail
        // even the rows that expect 0.
        uint8_t bgr[3] = {1, 1, 1};
        ASSERT_TRUE(ReadPixelRGB(c.image, c.x, 0, bgr)) << c.name;
        EXPECT_EQ((std::vector<uint8_t>{bgr[0], bgr[1], bgr[2]}), c.bgr) << c.name;
    }
    uint8_t keep[3] = {5, 5, 5};
    // Column 2 of a two-pixel row is outside. Both this and a null image return false and leave
    // the caller's bytes as they were.
    EXPECT_FALSE(ReadPixelRGB(rgb, 2, 0, keep));
    EXPECT_FALSE(ReadPixelRGB(CDIBPtr(), 0, 0, keep));
    EXPECT_EQ(keep[0], 5);
    uint16_t words[4]{};
    // The 16-bit reader returns the stored words whole and in their stored order, and it refuses
    // the 24-bit image below.
    ASSERT_TRUE(ReadPixel16(wide, 0, 0, words));
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(words[2], 0x00FF);
    EXPECT_FALSE(ReadPixel16(rgb, 0, 0, words));
}

// With 360 columns each one is a degree of hue, so green stands at 120 and blue at 240. Column 359
// is hue 359. If the ramp were stretched to reach 360 in its last column, red would appear twice
// and one colour would have two positions.
TEST(PixelReaders, HueRampIsRedOnlyInItsFirstColumn) {
    CDIBPtr ramp;
    CreateHueRamp(&ramp, 360, 4);
    ASSERT_FALSE(ramp.IsNull());
    EXPECT_EQ(ramp->GetBitCount(), 24);
    auto colour = [&](int x, int y) {
        // The bytes are reversed here, so the expected colours below read red, green, blue.
        const uint8_t* p = P24(ramp, x, y);
        return std::vector<int>{p[2], p[1], p[0]};
    };
    EXPECT_EQ(colour(0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(colour(120, 3), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(colour(240, 2), (std::vector<int>{0, 0, 255}));
    for (int x = 1; x < 360; ++x) {
        EXPECT_NE(colour(x, 0), (std::vector<int>{255, 0, 0})) << x;
        EXPECT_EQ(colour(x, 0), colour(x, 3)) << "one colour down each column";
    }
    // The pointer still holds the ramp from above. A width of zero must leave it null, not keep
    // the old image.
    CreateHueRamp(&ramp, 0, 4);
    EXPECT_TRUE(ramp.IsNull());
}

TEST(BoxStyle, DefaultsAndTheVisibleSwitch) {
    BoxStyle style{};
    InitBoxStyle(&style);
    // The comparison covers 80 bytes, so it fixes the order and the 32-bit size of the first 20
    // fields as well as their values. Moving or widening a field breaks it even when the defaults
    // are right.
    const int32_t want[20] = {0, 0, int32_t(RGB(128, 128, 128)), 0, 50, 100, 1, 0, 315, 20, 4, 10, 0, 10, 27, 99, 0, 0, 10, 10};
    EXPECT_EQ(std::memcmp(&style, want, sizeof want), 0);
    BoxVisibility box;
    // Cleared by hand so that what follows shows the setter's own effect: storing 0 again leaves
    // the flag alone, and the change to 1 sets it.
    box.dirty = 0;
    box.SetBoxVisible(0);
    EXPECT_EQ(box.dirty, 0) << "the stored value changes nothing";
    box.SetBoxVisible(1);
    EXPECT_EQ(box.visible, 1);
    EXPECT_EQ(box.dirty, 1);
}

TEST(PreviewLocation, TheRectangleStaysOnTheImage) {
    CPreviewLocation small;
    // MoveTo centres the rectangle on the point and then cuts it to the image. Here -25..175 by
    // -50..150 becomes the whole 150 x 100.
    small.MoveTo(75, 50, 150, 100);  // 200 x 200 on 150 x 100: the whole image, no frame
    EXPECT_TRUE(small.GetPreviewRect() == (RECT{0, 0, 150, 100}));
    EXPECT_TRUE(small.CoversImage(150, 100));
    small.MoveTo(140, 90, 150, 100);
    EXPECT_TRUE(small.GetPreviewRect() == (RECT{0, 0, 150, 100}));
    // The full size, centred, then pushed: toward the top-left where it is larger.
    small.CenterPreviewOn(75, 50, 150, 100);
    EXPECT_TRUE(small.GetPreviewRect() == (RECT{-50, -100, 150, 100}));

    CPreviewLocation big;
    EXPECT_FALSE(big.CoversImage(1000, 800));
    // Centred on x = 990 the rectangle would be 890..1090, so it moves left by 90 and keeps its
    // size. In y, 300..500 already fits. The next call does the same at the left and bottom edges.
    big.MoveTo(990, 400, 1000, 800);  // near the right edge: flush with it
    EXPECT_TRUE(big.GetPreviewRect() == (RECT{800, 300, 1000, 500}));
    big.MoveTo(3, 795, 1000, 800);
    EXPECT_TRUE(big.GetPreviewRect() == (RECT{0, 600, 200, 800}));
    big.MoveTo(500, 400, 1000, 800);
    EXPECT_TRUE(big.GetPreviewRect() == (RECT{400, 300, 600, 500}));
    EXPECT_FALSE(big.ClampPreviewRect(1000, 800)) << "inside already";
    // Odd sizes leave half a pixel: (1000 - 201) / 2 = 399.5 and (800 - 101) / 2 = 349.5 come out
    // as 400 and 350.
    big.SetPreviewSize(201, 101);
    big.CenterPreviewInImage(1000, 800);
    EXPECT_TRUE(big.GetPreviewRect() == (RECT{400, 350, 601, 451}));
}

// The kinds seen here are 6 for a press, 0 for the start of a drag, 1 while it goes on, 2 for its
// end, 4 for a move without a drag, 7 for a double click and -1 for nothing to report.
TEST(DragTool, StepsOfPressesMovesAndReleases) {
    struct Step {
        char what;  // p press, m move (flags), l left up, r right up, d double click
        int flags, x, y;
        int kind;
        bool capture = false, release = false;
    };
    // The flags are the Win32 mouse bits: 1 left, 2 right, 16 middle. In the first sequence (13,
    // 12) is below the threshold of 4 and (14, 10) reaches it, which starts the drag and takes the
    // capture. The later move with flags 0 still reports kind 1, so a running drag ends with the
    // release and not with a missing button bit.
    const std::vector<std::vector<Step>> sequences = {
        // press, a short move, a long one, another, the release
        {{'p', 1, 10, 10, 6}, {'m', 1, 13, 12, -1}, {'m', 1, 14, 10, 0, true}, {'m', 1, 15, 10, 1},
         {'m', 0, 15, 10, 1}, {'l', 0, 15, 10, 2, false, true}, {'m', 0, 30, 30, 4}},
        // a left release without a drag reports nothing; a right one always
        {{'p', 1, 10, 10, 6}, {'l', 0, 10, 10, -1}, {'r', 0, 10, 10, 2, false, true}},
        // a right press arrives as a left one and then as itself: two presses, one start
        {{'p', 2, 10, 10, 6}, {'p', 2, 10, 10, 6}, {'m', 2, 10, 14, 0, true}, {'p', 2, 50, 50, 6},
         {'r', 0, 40, 40, 2, false, true}},
        // the middle button drags too; double clicks report kind 7
        {{'p', 16, 0, 0, 6}, {'m', 16, -4, 0, 0, true}, {'d', 0, 0, 0, 7}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        // Each sequence needs a fresh gesture, since the start point and the drag state carry over
        // from step to step.
        CDragGesture drag;
        drag.SetDragThreshold(4, 4);
        for (size_t i = 0; i < sequences[s].size(); ++i) {
            const Step& step = sequences[s][i];
            DragStep got;
            switch (step.what) {
            // Press, LeftUp, RightUp and DoubleClick do not receive the flags. The releases take
            // no position either, so the coordinates in those rows are there for reading.
            case 'p': got = drag.Press(step.x, step.y); break;
            case 'm': got = drag.Move(step.flags, step.x, step.y); break;
            case 'l': got = drag.LeftUp(); break;
            case 'r': got = drag.RightUp(); break;
            default: got = drag.DoubleClick(); break;
            }
            EXPECT_EQ(got.kind, step.kind) << "sequence " << s << " step " << i;
            EXPECT_EQ(got.capture, step.capture) << "sequence " << s << " step " << i;
            EXPECT_EQ(got.release, step.release) << "sequence " << s << " step " << i;
        }
    }
    // The second press arrives after a 20-pixel move has begun the drag. Taking (50, 50) as a new
    // start would make the dragged shape jump.
    CDragGesture drag;
    drag.Press(10, 10);
    drag.Move(1, 30, 10);
    drag.Press(50, 50);
    EXPECT_EQ(drag.GetStart().x, 10) << "a press during a drag keeps the start";
}

// The limit is on the straight distance, not on each axis: (38, 38) is 53.7 away and closes, (39,
// 39) is 55.2 away and does not. Along an axis 54 closes and 55 stays open.
TEST(SelectionTool, FreehandClosesNearItsStartInEveryDirection) {
    struct Case {
        int dx, dy;
        bool closes;
    } cases[] = {
        {54, 0, true}, {0, 54, true}, {55, 0, false}, {0, 55, false},
        {-55, 0, false}, {0, -55, false},  // far ends left or above stay open too
        {-54, 0, true}, {38, 38, true}, {39, 39, false}, {0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutlineCloses({100, 100}, {100 + c.dx, 100 + c.dy}), c.closes) << c.dx << "," << c.dy;
}

// Pixel centres inside the polygon by the even-odd rule, written without the mask's code.
bool InsidePolygon(const std::vector<POINT>& poly, double x, double y) {
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the edge that closes the polygon is
    // tested too.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // An edge counts if its ends lie on different sides of y, which leaves out horizontal
        // edges and so the division by zero. For (10.5, 3.5), the edge from (3, 2) to (40, 5)
        // crosses at x = 21.5, to the right, and flips the result to inside. The edge from (6, 25)
        // to (3, 2) crosses at 3.2 and does not count.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

TEST(SelectionTool, TheMaskIsTheOutlineFilledWhiteInTheImagesLayout) {
    // The vertex (20, 12) makes the outline concave, so a fill of its convex hull would fail. The
    // vertices are whole numbers and the samples are pixel centres, so no sample shares a row with
    // a vertex.
    const std::vector<POINT> outline = {{3, 2}, {40, 5}, {33, 27}, {20, 12}, {6, 25}};
    struct Case {
        const char* name;
        CDIBPtr image;
        uint64_t white;
    };
    // Entry 2 at 250 is the lightest. The mask must use the image's own palette, so its white is
    // the index 2 and not a colour value.
    RGBQUAD greys[4] = {{0, 0, 0, 0}, {90, 90, 90, 0}, {250, 250, 250, 0}, {120, 0, 0, 0}};
    CDIBPtr four = GetDIBManager()->CreateDIB(44, 30, 4, 4, greys);
    // The white values are raw pixel values as Pixel returns them. For 64 bits all four words are
    // filled, the fourth included.
    const Case cases[] = {
        {"24-bit", Blank(44, 30, 24), 0xFFFFFF},
        {"8-bit grey", GetDIBManager()->CreateGrayDIB(44, 30), 255},
        {"4-bit palette", four, 2},  // the entry nearest white
        {"5-5-5", GetDIBManager()->CreateDIB(44, 30, 16), 0x7FFF},
        {"64-bit", Blank(44, 30, 64), ~uint64_t(0)},
    };
    for (const Case& c : cases) {
        const CDIBPtr mask = FillOutlineMask(c.image, outline);
        ASSERT_FALSE(mask.IsNull()) << c.name;
        EXPECT_EQ(mask->GetPixelFormat(), c.image->GetPixelFormat()) << c.name;
        int white = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 44; ++x) {
                const bool in = InsidePolygon(outline, x + 0.5, y + 0.5);
                white += in;
                ASSERT_EQ(Pixel(mask, x, y), in ? c.white : 0) << c.name << " " << x << "," << y;
            }
        // The outline encloses 535.5 square pixels, so a count above 300 proves that the reference
        // did not call everything outside and match an empty mask.
        EXPECT_GT(white, 300) << c.name;
    }
}

TEST(PerspectiveTool, CornersKeepTheirOrderAndMidpointsMoveEdges) {
    CPerspectiveQuad quad;
    quad.SetRect({10, 20, 110, 220});
    // Corners are numbered clockwise from the top-left, 0 to 3. Points has eight entries around
    // the quadrilateral, with the edge midpoints between the corners and a flag that is 1 for a
    // corner.
    auto corner = [&](int i) { return quad.GetCorners()[size_t(i)]; };
    auto point = [&](int i) { return quad.Points()[size_t(i)]; };
    EXPECT_EQ(point(CPerspectiveQuad::kTop).x, 60);
    EXPECT_EQ(point(CPerspectiveQuad::kLeft).y, 120);
    EXPECT_EQ(point(CPerspectiveQuad::kRight).corner, 0);
    EXPECT_EQ(point(CPerspectiveQuad::kBottomRight).corner, 1);

    struct Case {
        int index;
        POINT to;
        POINT corner0, corner1, corner2, corner3;  // top-left, top-right, bottom-right, bottom-left after
    };
    // A corner is held against the neighbour on its horizontal side in x and on its vertical side
    // in y. Going past stops one pixel short, so the top-right corner dragged to (0, 250) lands on
    // (11, 219). A midpoint uses one coordinate: the left one dragged to (5, 500) takes the 5 and
    // ignores the 500.
    const Case cases[] = {
        // the top-left corner past the top-right x: one pixel left of it
        {CPerspectiveQuad::kTopLeft, {150, 30}, {109, 30}, {110, 20}, {110, 220}, {10, 220}},
        // exactly on the top-right x it stays there
        {CPerspectiveQuad::kTopLeft, {110, 30}, {110, 30}, {110, 20}, {110, 220}, {10, 220}},
        // below the bottom-left y: one pixel above it
        {CPerspectiveQuad::kTopLeft, {0, 300}, {0, 219}, {110, 20}, {110, 220}, {10, 220}},
        {CPerspectiveQuad::kTopRight, {0, 250}, {10, 20}, {11, 219}, {110, 220}, {10, 220}},
        {CPerspectiveQuad::kBottomRight, {0, 0}, {10, 20}, {110, 20}, {11, 21}, {10, 220}},
        {CPerspectiveQuad::kBottomLeft, {200, 0}, {10, 20}, {110, 20}, {110, 220}, {109, 21}},
        // the top midpoint 10 down: both top corners follow
        {CPerspectiveQuad::kTop, {60, 30}, {10, 30}, {110, 30}, {110, 220}, {10, 220}},
        {CPerspectiveQuad::kRight, {130, 0}, {10, 20}, {130, 20}, {130, 220}, {10, 220}},
        {CPerspectiveQuad::kLeft, {5, 500}, {5, 20}, {110, 20}, {110, 220}, {5, 220}},
        {CPerspectiveQuad::kBottom, {0, 200}, {10, 20}, {110, 20}, {110, 200}, {10, 200}},
    };
    for (const Case& c : cases) {
        // Drag changes the stored corners, so each row starts again from the same rectangle.
        quad.SetRect({10, 20, 110, 220});
        EXPECT_TRUE(quad.Drag(c.index, c.to)) << c.index;
        const POINT want[4] = {c.corner0, c.corner1, c.corner2, c.corner3};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(corner(i).x, want[i].x) << "point " << c.index << " corner " << i;
            EXPECT_EQ(corner(i).y, want[i].y) << "point " << c.index << " corner " << i;
        }
        // Odd indices are midpoints, and the remainder brings 7 back to 0. They are recomputed
        // with integer division: after the first row the top one is (109 + 110) / 2 = 109 and (30
        // + 20) / 2 = 25.
        for (int m = 1; m < 8; m += 2) {
            EXPECT_EQ(point(m).x, (point(m - 1).x + point((m + 1) % 8).x) / 2);
            EXPECT_EQ(point(m).y, (point(m - 1).y + point((m + 1) % 8).y) / 2);
        }
    }
    quad.SetRect({10, 20, 110, 220});
    EXPECT_FALSE(quad.Drag(CPerspectiveQuad::kTopLeft, {10, 20})) << "no move, nothing to tell";

    // Hits: boxes of +-4 around each point in client pixels, in index order.
    auto twice = [](POINT p) { return POINT{2 * p.x, 2 * p.y}; };
    EXPECT_EQ(quad.HitTest(24, 44, twice), CPerspectiveQuad::kTopLeft);
    EXPECT_EQ(quad.HitTest(120 + 4, 40 - 4, twice), CPerspectiveQuad::kTop);
    EXPECT_EQ(quad.HitTest(125, 40, twice), -1);
    // The four midpoints have zones of their own and the bottom-left corner gives 5. HitTest's -1
    // for a miss can be passed straight in and gives 0.
    EXPECT_EQ(CPerspectiveQuad::Zone(CPerspectiveQuad::kTop), 1);
    EXPECT_EQ(CPerspectiveQuad::Zone(CPerspectiveQuad::kLeft), 2);
    EXPECT_EQ(CPerspectiveQuad::Zone(CPerspectiveQuad::kRight), 3);
    EXPECT_EQ(CPerspectiveQuad::Zone(CPerspectiveQuad::kBottom), 4);
    EXPECT_EQ(CPerspectiveQuad::Zone(CPerspectiveQuad::kBottomLeft), 5);
    EXPECT_EQ(CPerspectiveQuad::Zone(-1), 0);
}

}  // namespace
}  // namespace
}  // namespace ViewToolGeometryTest_cpp
