// The contact sheet's bevel edges and colour edge frame against a per-pixel expectation written
// from the place of each pixel, also for rectangles partly outside the bitmap, the bevel lines'
// colours, and the decode sizes of printed items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ImageLib/DIBManager.h"
#include "Print/PageRendering.h"

namespace PageRenderingTest_cpp {
namespace {

// A 24-bit canvas over varied pixels, `margin` pixels of the device left of and above it.
struct Canvas {
    // The pixel values run from 20 to 239. None is 0, so darkening changes each of them, and those
    // from 205 up pass 255 when multiplied by 1.25, so the clamp is exercised too. The rows are
    // packed without padding.
    Canvas(int w, int h, int origin = 0) : width(w), height(h), originX(origin), originY(origin), bits(size_t(w) * h * 3) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) bits[(size_t(y) * w + x) * 3 + c] = uint8_t(20 + (x * 7 + y * 3 + c * 50) % 220);
    }
    // The view points into this canvas's buffer and must not outlive it. A copied canvas has its
    // own buffer, so drawing on the copy leaves the original for comparison.
    PixelCanvas View() { return {bits.data(), ptrdiff_t(width) * 3, width, height, 3, originX, originY}; }
    // Takes canvas coordinates; add the origin to get the device pixel.
    const uint8_t* At(int x, int y) const { return &bits[(size_t(y) * width + x) * 3]; }
    int width, height, originX, originY;
    std::vector<uint8_t> bits;
};

// Right and bottom belong to the rectangle, so its width is right - left + 1.
struct Rect {
    int left, top, right, bottom;
};

// Which band holds device pixel (x, y) of `r`, how deep (k), and whether it ends its row: 't',
// 'b', 'l', 'r' or 0 outside the bands of width `band`. The rectangles here are more than twice
// the band on both sides, so no pixel lies in two bands.
char BandOf(const Rect& r, int x, int y, int band, int& k, bool& first, bool& last) {
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) return 0;
    const int dt = y - r.top, db = r.bottom - y, dl = x - r.left, dr = r.right - x;
    // The bands meet on the corner diagonals, and the diagonal pixels go to the top or bottom
    // band. At depth 1 the top row thus runs from left + 1 to right - 1, with its two ends marked
    // first and last. The comma expression sets the three outputs and returns the letter.
    if (dt < band && dt <= dl && dt <= dr) return k = dt, first = dl == dt, last = dr == dt, 't';
    if (db < band && db <= dl && db <= dr) return k = db, first = dl == db, last = dr == db, 'b';
    // Pixels on or above the diagonals have already returned, so a side band holds just what lies
    // strictly between the top and bottom bands and has no row ends.
    if (dl < band) return k = dl, first = last = false, 'l';
    if (dr < band) return k = dr, first = last = false, 'r';
    return 0;
}

// Clamps first and then cuts off the fraction, without rounding.
int Scaled(int v, double factor) { return int(std::min(255.0, v * factor)); }

// The share is rounded down before the minimum applies: of 151, 2% is 3.02 and gives 3, and 8% is
// 12.08 and gives 12. For 49 the bevel would be 0 and is raised to 2, while the edge gets 3 from
// 3.92.
TEST(EdgeEffectsTest, BandsAreTwoAndEightPercentOfTheSmallerSideAndAtLeastTwo) {
    const struct {
        int width, height, bevel, edge;
    } cases[] = {{201, 151, 3, 12}, {20, 20, 2, 2}, {151, 201, 3, 12}, {150, 1000, 3, 12}, {49, 49, 2, 3}, {3, 3, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(BevelBandWidth(c.width, c.height), c.bevel);
        EXPECT_EQ(ColorEdgeBandWidth(c.width, c.height), c.edge);
    }
}

// Each channel is raised or lowered by 20 and held within 0 to 255: 240 gives 255 and 220, and 16
// gives 36 and 0. The channels are clamped separately, so 235 and 20 in one colour each reach
// their own limit.
TEST(EdgeEffectsTest, BevelLinesAndThePreviewOutlineTakeTheirColoursFromTheFrame) {
    const struct {
        COLORREF frame, light, dark;
    } lines[] = {
        {0xF0F0F0, 0xFFFFFF, 0xDCDCDC},
        {0x101010, 0x242424, 0x000000},
        {RGB(235, 20, 128), RGB(255, 40, 148), RGB(215, 0, 108)},
        {RGB(234, 21, 0), RGB(254, 41, 20), RGB(214, 1, 0)},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << std::hex << l.frame);
        const BevelLineColors got = BevelLinesOf(l.frame);
        EXPECT_EQ(got.light, l.light);
        EXPECT_EQ(got.dark, l.dark);
    }
    // A COLORREF keeps red in its low byte. The outline takes 60% of each channel: 255 becomes
    // 153, which is 0x99.
    EXPECT_EQ(ColorEdgePreviewColor(0x0000FF), COLORREF(0x000099));
    EXPECT_EQ(ColorEdgePreviewColor(RGB(10, 100, 200)), RGB(6, 60, 120));
}

// Rectangles wholly inside, and partly or wholly outside a 60 x 50 canvas whose first pixel is
// device pixel (5, 5): every pixel is checked, so a write past the buffer shows under
// AddressSanitizer and a misplaced one here.
const Rect kRects[] = {{5, 5, 64, 54}, {10, 8, 50, 40}, {-10, -20, 30, 25}, {40, 30, 120, 90},
                       {-100, -100, 300, 300}, {200, 200, 260, 250}, {5, 5, 205, 155}};

TEST(EdgeEffectsTest, BevelEdgesBrightenTopAndLeftAndDarkenBottomAndRight) {
    for (const Rect& r : kRects) {
        SCOPED_TRACE(testing::Message() << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom);
        const Canvas before(60, 50, 5);
        Canvas after = before;
        PixelCanvas view = after.View();
        DrawBevelEdges(view, r.left, r.top, r.right, r.bottom);
        // The band width comes from the whole rectangle, not from the part on the canvas: -100 to
        // 300 is 401 pixels and gives 8, although just 60 x 50 of them are visible.
        const int e = std::max(2, int(std::floor(0.02 * std::min(r.right - r.left + 1, r.bottom - r.top + 1))));
        int changed = 0;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) {
                int k = 0;
                bool first = false, last = false;
                double factor = 1.0;
                // Adding 5 turns the canvas position into the device position in which the
                // rectangle is given.
                switch (BandOf(r, x + 5, y + 5, e, k, first, last)) {
                // A row's end pixel belongs to two edges and gets both factors as one product,
                // clamped and cut once. At the top right, 230 becomes 230 x 0.9375 = 215; clamping
                // after the first factor would give 191.
                case 't': factor = first ? 1.25 * 1.25 : last ? 1.25 * 0.75 : 1.25; break;
                case 'b': factor = first ? 1.25 * 0.75 : last ? 0.75 * 0.75 : 0.75; break;
                case 'l': factor = 1.25; break;
                case 'r': factor = 0.75; break;
                default: break;
                }
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(after.At(x, y)[c], Scaled(before.At(x, y)[c], factor)) << x << ", " << y << " channel " << c;
                    changed += after.At(x, y)[c] != before.At(x, y)[c];
                }
            }
        // Demands a visible change just for the rectangles that lie within the canvas from left to
        // right. The one at 200 misses the canvas and must change nothing.
        if (r.left >= 5 && r.right < 65) {
            EXPECT_GT(changed, 0);
        }
    }
}

TEST(EdgeEffectsTest, TheEdgeFrameBlendsTheEdgeColourIntoItsBand) {
    const COLORREF edge = RGB(200, 30, 90);
    // The canvas stores blue, green, red, so the colour is listed in that order to match the
    // channel index.
    const double edgeBgr[3] = {90, 30, 200};
    for (const Rect& r : kRects) {
        SCOPED_TRACE(testing::Message() << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom);
        const Canvas before(60, 50, 5);
        Canvas after = before;
        PixelCanvas view = after.View();
        DrawColorEdgeFrame(view, r.left, r.top, r.right, r.bottom, edge);
        // The 60 x 50 rectangle gives 8% of 50 = 4, so u is 0.25 and each step inward moves a
        // quarter of the weight from the edge colour to the pixel.
        const int c = std::max(2, int(std::floor(0.08 * std::min(r.right - r.left + 1, r.bottom - r.top + 1))));
        const double u = 1.0 / c;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) {
                int k = 0;
                bool first = false, last = false;
                const char band = BandOf(r, x + 5, y + 5, c, k, first, last);
                for (int ch = 0; ch < 3; ++ch) {
                    const int v = before.At(x, y)[ch];
                    int expected = v;
                    // The end pixels of the top and bottom rows take 0.02 more of the edge colour:
                    // with c = 4 the outermost corner has 0.77 edge and 0.23 pixel, where its
                    // neighbours in the row have 0.75 and 0.25. The min and max would matter for
                    // bands over 50 pixels wide, where u falls below 0.02.
                    if (band && (first || last) && (band == 't' || band == 'b'))
                        expected = int(edgeBgr[ch] * (std::min(1.0, 1 - u + 0.02) - k * u) + v * (std::max(0.0, u - 0.02) + k * u));
                    else if (band)
                        expected = int(edgeBgr[ch] * (1 - (k + 1) * u) + v * ((k + 1) * u));
                    ASSERT_EQ(after.At(x, y)[ch], expected) << x << ", " << y << " channel " << ch;
                }
            }
    }
}

TEST(EdgeEffectsTest, ThreeSamplesOfTheDeviceBlendOnAThumbnailBitmap) {
    // A 201 x 151 thumbnail (0, 0, 200, 150) of one colour: c = 12, u = 1/12, edge pure red.
    InitDIBManager();
    CDIBPtr dib = GetDIBManager()->CreateDIB(201, 151, 24);
    ASSERT_FALSE(dib.IsNull());
    PixelCanvas canvas = DibCanvas(*dib);
    ASSERT_NE(canvas.bits, nullptr);
    for (int y = 0; y < 151; ++y)
        for (int x = 0; x < 201; ++x) {
            uint8_t* p = PixelAt(canvas, x, y);
            // Blue, green, red: the three channels differ so that a swapped order would show.
            p[0] = 40, p[1] = 80, p[2] = 120;
        }
    DrawColorEdgeFrame(canvas, 0, 0, 200, 150, 0x0000FF);
    const double u = 1.0 / 12;
    // In the sixth column k is 5, so both weights are 6/12: red is 255 x 0.5 + 120 x 0.5 = 187.5,
    // cut to 187. The corner sample has the extra 0.02 and gives a red of 246.
    const struct {
        const char* name;
        int x, y;
        double e, f;  // edge x e + pixel x f
    } samples[] = {
        {"top row's inner pixel", 100, 0, 1 - u, u},
        {"top row's first pixel", 0, 0, 1 - u + 0.02, u - 0.02},
        {"sixth column of the left band", 5, 75, 1 - 6 * u, 6 * u},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.name);
        uint8_t bgr[3];
        dib->GetPixelRGB(s.x, s.y, bgr);  // the image's own reading of (x, y) from the top
        EXPECT_EQ(bgr[2], int(255 * s.e + 120 * s.f));
        EXPECT_EQ(bgr[1], int(0 * s.e + 80 * s.f));
        EXPECT_EQ(bgr[0], int(0 * s.e + 40 * s.f));
    }
    uint8_t inside[3];
    // The band covers columns 0 to 11, so column 12 is the first that must keep its colour.
    dib->GetPixelRGB(12, 75, inside);
    EXPECT_EQ(inside[2], 120);
}

// The shorter side of 31 gives less than 2 for the bevel and 2.48 for the frame, so both bands are
// 2 pixels wide.
TEST(EdgeEffectsTest, TheEdgedThumbnailIsACopyWithTheBevelUnderTheEdgeFrame) {
    InitDIBManager();
    CDIBPtr drawn = GetDIBManager()->CreateDIB(41, 31, 24);  // bottom-up, rows padded to 124 bytes
    ASSERT_FALSE(drawn.IsNull());
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 41; ++x) drawn->SetPixelRGB(x, y, 0x646464);
    const COLORREF edge = RGB(0, 0, 250);
    // The row with both effects settles their order: the bevel turns 100 into 125, then the frame
    // mixes half of 250 with half of 125, giving a blue of 187. With the frame first, blue would
    // be 175 x 1.25 = 218.
    const struct {
        const char* name;
        bool bevel, frame;
        int x, y;
        int blue, red;  // of a pixel of 100, 100, 100
    } cases[] = {
        {"bevel alone, top band", true, false, 20, 0, 125, 125},
        {"bevel alone, right band", true, false, 40, 15, 75, 75},
        {"frame alone, left band's outer column", false, true, 0, 15, int(250 * 0.5 + 100 * 0.5), 50},
        // c = 2: the outer column keeps half; under it the bevel made 125.
        {"both, left band's outer column", true, true, 0, 15, int(250 * 0.5 + 125 * 0.5), int(125 * 0.5)},
        {"both, inside", true, true, 20, 15, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDIBPtr edged = EdgedThumbnail(drawn, c.bevel, c.frame, edge);
        ASSERT_FALSE(edged.IsNull());
        EXPECT_FALSE(edged.IsSameBlock(drawn));
        uint8_t bgr[3], before[3];
        edged->GetPixelRGB(c.x, c.y, bgr);
        EXPECT_EQ(bgr[0], c.blue);
        EXPECT_EQ(bgr[2], c.red);
        // The source is read again after each call, because every row starts from the same image
        // and relies on its staying at 100.
        drawn->GetPixelRGB(c.x, c.y, before);
        EXPECT_EQ(before[0], 100);
    }
    // With neither effect asked for, no copy is made and the result shares the source's block, so
    // writing to it would change the source too. An 8-bit image gives a null result, which a
    // caller has to check for.
    EXPECT_TRUE(EdgedThumbnail(drawn, false, false, edge).IsSameBlock(drawn));
    EXPECT_TRUE(EdgedThumbnail(GetDIBManager()->CreateDIB(8, 8, 8), true, true, edge).IsNull());
}

// The ratio is the smaller of source / extent on the two axes, and the file is reduced only when
// it exceeds 2. The stored size is then divided by it and 1 is added: 6000 / 1500 = 4 gives 1501 x
// 1001. For a crop, the ratio comes from the cropped part but is applied to the whole file: 2000 /
// 200 = 10 gives 8000 / 10 + 1 = 801. When rotated, the extent's sides are swapped first. An
// extent of zero leaves the stored size.
TEST(PrintDecodeSizeTest, FullPageItemsMoreThanTwiceTheNeedDecodeReduced) {
    const struct {
        const char* name;
        SIZE stored, source, extent;
        bool rotated;
        SIZE expected;
    } cases[] = {
        {"ratio 4", {6000, 4000}, {6000, 4000}, {1500, 1000}, false, {1501, 1001}},
        {"smaller than the extent", {1000, 800}, {1000, 800}, {1500, 1000}, false, {1000, 800}},
        {"exactly twice", {3000, 2000}, {3000, 2000}, {1500, 1000}, false, {3000, 2000}},
        {"the smaller ratio counts", {9000, 2000}, {9000, 2000}, {1500, 1000}, false, {9000, 2000}},
        {"a crop of half at twice the need", {6000, 4000}, {3000, 2000}, {1500, 1000}, false, {6000, 4000}},
        {"a crop of a quarter", {8000, 8000}, {2000, 2000}, {200, 200}, false, {801, 801}},
        {"turned onto the file's axes", {4000, 6000}, {4000, 6000}, {1500, 1000}, true, {1001, 1501}},
        {"a huge page on one pixel", {100000, 100000}, {100000, 100000}, {1, 1}, false, {2, 2}},
        {"no extent", {6000, 4000}, {6000, 4000}, {0, 0}, false, {6000, 4000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SIZE got = FullPageDecodeSize(c.stored, c.source, c.extent, c.rotated);
        EXPECT_EQ(got.cx, c.expected.cx);
        EXPECT_EQ(got.cy, c.expected.cy);
    }
    // The extent is scaled by the wanted resolution over the device's, here 150 / 300, and a
    // wanted resolution of 0 leaves it unchanged.
    const SIZE at150 = PrintDecodeExtent({1500, 1000}, 150, 300), off = PrintDecodeExtent({1500, 1000}, 0, 300);
    EXPECT_EQ(at150.cx, 750);
    EXPECT_EQ(at150.cy, 500);
    EXPECT_EQ(off.cx, 1500);
    EXPECT_EQ(off.cy, 1000);
}

// The crop is a share taken off both sides of an axis, so the extent is divided by 1 - 2 x crop:
// 1000 / 0.5 = 2000 and 800 / 0.8 = 1000. The result is capped at the stored size on each axis
// separately. A crop of 0.5 leaves nothing to divide by, and that axis falls back to the stored
// 4000 while the other stays at 800.
TEST(PrintDecodeSizeTest, LayoutItemsWidenTheCroppedAxisUpToTheStoredSize) {
    const struct {
        const char* name;
        SIZE stored, extent;
        double cropX, cropY;
        SIZE expected;
    } cases[] = {
        {"no crop", {4000, 3000}, {1000, 800}, 0, 0, {1000, 800}},
        {"a quarter off each side", {4000, 3000}, {1000, 800}, 0.25, 0, {2000, 800}},
        {"a tenth off top and bottom", {4000, 3000}, {1000, 800}, 0, 0.1, {1000, 1000}},
        {"not above the stored size", {1200, 700}, {1000, 800}, 0.25, 0.00005, {1200, 700}},
        {"nothing left", {4000, 3000}, {1000, 800}, 0.5, 0, {4000, 800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SIZE got = LayoutDecodeSize(c.stored, c.extent, c.cropX, c.cropY);
        EXPECT_EQ(got.cx, c.expected.cx);
        EXPECT_EQ(got.cy, c.expected.cy);
    }
}

}  // namespace
}  // namespace PageRenderingTest_cpp
