// The item geometry of the thumbnail renderer, the picture's fit, the open folder's figures and
// the pixel rules of the shadow and of cut items, against values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "FileList/OpenFolderGeometry.h"
#include "FileList/ThumbnailGeometry.h"
#include "FileList/ThumbnailPixels.h"
#include "ImageLib/DIBManager.h"

namespace ThumbnailGeometryTest_cpp {
namespace {
namespace {

// A 100 x 75 box with border, shadow and overlays, two 13-pixel text lines and 13-pixel labels.
ThumbLayoutSwitches FullSwitches() {
    ThumbLayoutSwitches sw;
    sw.border = sw.shadow = sw.overlays = sw.thumbsText = sw.labels = true;
    sw.thumbsLines = 2;
    sw.infoHeight = sw.labelHeight = 13;
    return sw;
}

int Height(const RECT& r) { return r.bottom - r.top; }

TEST(ThumbnailGeometry, FullBoxGivesTheTabledSizesInEveryMode) {
    const ThumbLayoutSwitches sw = FullSwitches();
    const ThumbSizes z = GetThumbSizes(sw, 100, 75);
    EXPECT_EQ(z.margin, 5);
    EXPECT_EQ(z.border, 2);
    EXPECT_EQ(z.shadow, 4);
    EXPECT_EQ(z.overlay, 10);
    EXPECT_EQ(z.tilesMinHeight, 6 + 26 + 5 + 10);
    const struct {
        int mode, width, height;
    } cases[] = {{kThumbModeThumbnails, 118, 151}, {kThumbModeTiles, 318, 93}, {kThumbModeDetailsCell, 118, 103}};
    for (const auto& c : cases) {
        const RECT s = ThumbItemSize(sw, 100, 75, c.mode);
        EXPECT_EQ(s, (RECT{0, 0, c.width, c.height})) << "mode " << c.mode;
    }
    EXPECT_EQ(ThumbFrameRect(sw, 100, 75, kThumbModeThumbnails), (RECT{5, 15, 109, 94}));
    EXPECT_EQ(ThumbFrameRect(sw, 100, 75, kThumbModeTiles), (RECT{5, 5, 109, 84}));
    EXPECT_EQ(ThumbImageRect(sw, 100, 75, kThumbModeThumbnails), (RECT{7, 17, 107, 92}));

    // Thumbnails: the text below the frame and its shadow, the label below the item.
    const RECT s0 = ThumbItemSize(sw, 100, 75, kThumbModeThumbnails);
    EXPECT_EQ(ThumbTextRect(sw, 100, 75, kThumbModeThumbnails, s0), (RECT{0, 94 + 4 + 5, 118, 151}));
    EXPECT_EQ(ThumbLabelRect(sw, 100, 75, kThumbModeThumbnails, s0), (RECT{0, 151, 118, 151 + 19}));
    EXPECT_EQ(ThumbBoundsRect(sw, 100, 75, kThumbModeThumbnails, s0), (RECT{0, 0, 118, 170}));
    EXPECT_EQ(ThumbOverlayRect(sw, 100, 75, kThumbModeThumbnails, s0), s0);

    // Tiles: label and text in the column right of the frame and its shadow.
    const RECT s1 = ThumbItemSize(sw, 100, 75, kThumbModeTiles);
    const RECT label1 = ThumbLabelRect(sw, 100, 75, kThumbModeTiles, s1);
    EXPECT_EQ(label1, (RECT{109 + 4 + 5, 5 + 10 + 5, 318, 5 + 10 + 20 + 1}));
    EXPECT_EQ(ThumbTextRect(sw, 100, 75, kThumbModeTiles, s1), (RECT{118, 36 + 5, 318, 93 - 5}));
    EXPECT_EQ(ThumbInfoColumnRect(sw, 100, 75, kThumbModeTiles, s1), (RECT{118, 0, 318, 93}));
    EXPECT_EQ(ThumbOverlayRect(sw, 100, 75, kThumbModeTiles, s1), (RECT{118, 0, 318, 93}));
    EXPECT_EQ(ThumbBoundsRect(sw, 100, 75, kThumbModeTiles, s1), s1);

    // The details cell has no label; its text area is the item when text is shown.
    const RECT s2 = ThumbItemSize(sw, 100, 75, kThumbModeDetailsCell);
    EXPECT_TRUE(RectIsEmpty(ThumbLabelRect(sw, 100, 75, kThumbModeDetailsCell, s2)));
    EXPECT_EQ(ThumbTextRect(sw, 100, 75, kThumbModeDetailsCell, s2), s2);
}

TEST(ThumbnailGeometry, MarginAndBorderFollowTheShorterSide) {
    ThumbLayoutSwitches sw;
    sw.border = true;
    const struct {
        int w, h, margin, border;
    } cases[] = {{400, 300, 8, 8}, {69, 300, 5, 2}, {300, 40, 5, 2}, {100, 100, 6, 2}, {35 * 3, 200, 6, 3}};
    for (const auto& c : cases) {
        const ThumbSizes z = GetThumbSizes(sw, c.w, c.h);
        EXPECT_EQ(z.margin, c.margin) << c.w << " x " << c.h;
        EXPECT_EQ(z.border, c.border) << c.w << " x " << c.h;
    }
    sw.border = false;
    EXPECT_EQ(GetThumbSizes(sw, 400, 300).border, 0);
}

TEST(ThumbnailGeometry, TilesWithoutLabelsPlaceTheTextBelowAnEmptyLabel) {
    ThumbLayoutSwitches sw = FullSwitches();
    sw.labels = false;
    const RECT s = ThumbItemSize(sw, 100, 75, kThumbModeTiles);
    const RECT label = ThumbLabelRect(sw, 100, 75, kThumbModeTiles, s);
    EXPECT_TRUE(RectIsEmpty(label));
    EXPECT_EQ(ThumbTextRect(sw, 100, 75, kThumbModeTiles, s).top, label.bottom + 5);
    EXPECT_EQ(label.bottom, 5 + 10);
    // Thumbnails without labels: no label, bounds are the item.
    const RECT s0 = ThumbItemSize(sw, 100, 75, kThumbModeThumbnails);
    EXPECT_EQ(Height(s0), 151 - 20);
    EXPECT_TRUE(RectIsEmpty(ThumbLabelRect(sw, 100, 75, kThumbModeThumbnails, s0)));
    EXPECT_EQ(ThumbBoundsRect(sw, 100, 75, kThumbModeThumbnails, s0), s0);
}

// The file list's items keep the name right under its picture, the text lines below it, all
// inside the item: a name is nearer its own picture than the next row's, whose frame starts
// below the rest of this item, with or without the text lines.
TEST(ThumbnailGeometry, TheLabelUnderThePictureIsNearerItsOwnPictureThanTheNextRow) {
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "with text lines" : "without text lines");
        ThumbLayoutSwitches sw = FullSwitches();
        sw.thumbsText = text;
        sw.labelUnderPicture = true;
        const RECT s = ThumbItemSize(sw, 100, 75, kThumbModeThumbnails);
        const RECT frame = ThumbFrameRect(sw, 100, 75, kThumbModeThumbnails);
        const RECT label = ThumbLabelRect(sw, 100, 75, kThumbModeThumbnails, s);
        EXPECT_EQ(s, (RECT{0, 0, 118, text ? 151 : 151 - 2 * 13 - 2}));  // the label band inside
        EXPECT_EQ(label, (RECT{0, 94 + 4, 118, 94 + 4 + 19}));  // under the frame and its shadow
        EXPECT_EQ(ThumbBoundsRect(sw, 100, 75, kThumbModeThumbnails, s), s);
        const RECT lines = ThumbTextRect(sw, 100, 75, kThumbModeThumbnails, s);
        if (text) {
            EXPECT_EQ(lines, (RECT{0, label.bottom, 118, s.bottom}));
            EXPECT_GE(Height(lines), 2 * 13 + 2);  // both lines still fit
        }
        EXPECT_LT(label.top - frame.bottom, s.bottom - label.bottom + frame.top);
    }
}

TEST(ThumbnailGeometry, HitTestTakesTheFirstZoneAndLeavesTheRectangleOnAMiss) {
    const RECT label{0, 0, 50, 20}, text{0, 30, 50, 40}, frame{0, 10, 50, 60};
    const struct {
        POINT pt;
        int code;
        RECT rect;
    } cases[] = {
        {{10, 15}, kThumbHitLabel, label},                               // in label and frame
        {{10, 35}, kThumbHitText, text},                                 // in text and frame
        {{10, 50}, kThumbHitFrame, frame}, {{50, 15}, 0, {1, 2, 3, 4}},  // right edge is outside
        {{10, 60}, 0, {1, 2, 3, 4}},                                     // bottom edge is outside
    };
    for (const auto& c : cases) {
        RECT r{1, 2, 3, 4};
        EXPECT_EQ(ThumbHitTest(c.pt, label, text, frame, &r), c.code) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(r, c.rect) << c.pt.x << "," << c.pt.y;
    }
}

TEST(ThumbnailGeometry, PicturesAreFittedNeverEnlargingASmallOriginal) {
    const RECT P{7, 17, 107, 92};  // 100 x 75
    const struct {
        int w, h;
        SIZE original;
        RECT dest;
    } cases[] = {
        {60, 45, {60, 45}, {58 - 30, 55 - 22, 28 + 60, 33 + 45}},      // small original: kept
        {60, 45, {99, 2000}, {28, 33, 88, 78}},                        // narrower than the box: kept
        {60, 45, {4000, 3000}, {58 - 50, 55 - 37, 8 + 100, 18 + 75}},  // large original: enlarged
        {200, 150, {200, 150}, {8, 18, 108, 93}},                      // larger than the box: shrunk
        {300, 100, {300, 100}, {8, 55 - 16, 108, 39 + 33}},            // wide: 100 x 33
        {61, 46, {61, 46}, {58 - 30, 55 - 23, 28 + 61, 32 + 46}},      // odd sizes
    };
    for (const auto& c : cases) {
        int asked = 0;
        const RECT d = ThumbPictureRect(P, c.w, c.h, [&] {
            ++asked;
            return c.original;
        });
        EXPECT_EQ(d, c.dest) << c.w << " x " << c.h << " of " << c.original.cx << " x " << c.original.cy;
        // The full size is asked only when the thumbnail is smaller than the box.
        EXPECT_EQ(asked, (c.w < 100 && c.h < 75) ? 1 : 0);
    }
    EXPECT_TRUE(RectIsEmpty(ThumbPictureRect(P, 0, 10, nullptr)));
}

TEST(OpenFolderGeometry, WideAndTallBoxesGiveTheHandComputedFigures) {
    const OpenFolderGeometry wide = ComputeOpenFolder({0, 0, 100, 75});
    EXPECT_EQ(wide.reference, (RECT{21, -2, 89, 51}));
    EXPECT_EQ(wide.S, 68);
    EXPECT_EQ(wide.D, 53);
    const std::vector<POINT> wideShadow{{36, 41}, {86, 44}, {88, 47}, {81, 57}, {82, 59}, {83, 61},
                                        {77, 70}, {75, 68}, {73, 69}, {21, 66}, {36, 41}};
    const std::vector<POINT> widePanel{{21, -2}, {71, 1},  {73, 4},  {73, 39}, {74, 42}, {76, 43},
                                       {77, 44}, {77, 66}, {76, 68}, {74, 69}, {73, 70}, {21, 66}};
    const std::vector<POINT> wideCover{{21, -2}, {39, 7},  {41, 11}, {41, 49}, {40, 52},
                                       {38, 52}, {37, 55}, {37, 75}, {35, 77}, {21, 66}};
    const std::vector<POINT> wideCoverShadow{{41, 11}, {46, 14}, {48, 18}, {48, 53}, {46, 56}, {45, 57}, {44, 59},
                                             {44, 69}, {37, 74}, {37, 53}, {40, 52}, {41, 49}, {41, 16}};
    EXPECT_EQ(std::vector<POINT>(wide.back.shadow.begin(), wide.back.shadow.end()), wideShadow);
    EXPECT_EQ(std::vector<POINT>(wide.back.panel.begin(), wide.back.panel.end()), widePanel);
    EXPECT_EQ(std::vector<POINT>(wide.front.cover.begin(), wide.front.cover.end()), wideCover);
    EXPECT_EQ(std::vector<POINT>(wide.front.coverShadow.begin(), wide.front.coverShadow.end()), wideCoverShadow);
    // Brush rectangles as passed: x, y, and the third and fourth numbers as the table gives them.
    EXPECT_EQ(wide.back.shadowBrush, (FolderBrushRect{36, 41, 21 + 52 + 3, -2 + 68 + 1 + 4}));
    EXPECT_EQ(wide.back.panelBrush, (FolderBrushRect{21, -2, 21 + 52 + 4, -2 + 4 + 68 + 0}));
    EXPECT_EQ(wide.front.coverBrush, (FolderBrushRect{21, -2, 41, -2 + 68 + 3 + 13}));
    EXPECT_EQ(wide.front.coverShadowBrush, (FolderBrushRect{37, 11, 48, 100 + 0 + 3 + 13 - 5}));
    // Page edges: x = X0 + (2l)/30 ..., l = 16 and F = 13.
    EXPECT_EQ(wide.front.pageEdges[0].from, (POINT{22, -1}));
    EXPECT_EQ(wide.front.pageEdges[0].to, (POINT{22, -1 + 67}));
    EXPECT_EQ(wide.front.pageEdges[2].from, (POINT{24, 0}));
    EXPECT_EQ(wide.front.pageEdges[2].to, (POINT{24, 68}));
    // The label plate on the tab: r3 = 11, r6 = 3, gx = 2, gy = 1, u = 4, Xp = 74, Yp = 47.
    EXPECT_EQ(wide.back.plate[0], (POINT{74, 47}));
    EXPECT_EQ(wide.back.plate[2], (POINT{76, 59}));
    EXPECT_EQ(wide.back.blueBar[3], (POINT{74, 62}));

    const OpenFolderGeometry tall = ComputeOpenFolder({0, 0, 75, 100});
    EXPECT_EQ(tall.reference, (RECT{3, 6, 81, 60}));  // turned a quarter
    EXPECT_EQ(tall.S, 78);
    EXPECT_EQ(tall.D, 54);
    const std::vector<POINT> tallShadow{{21, 55}, {72, 58}, {74, 61}, {66, 73}, {67, 75}, {68, 77},
                                        {60, 88}, {58, 86}, {56, 87}, {3, 84},  {21, 55}};
    const std::vector<POINT> tallCover{{3, 6},   {21, 15}, {23, 19}, {23, 62}, {22, 65},
                                       {20, 65}, {19, 68}, {19, 93}, {17, 95}, {3, 84}};
    EXPECT_EQ(std::vector<POINT>(tall.back.shadow.begin(), tall.back.shadow.end()), tallShadow);
    EXPECT_EQ(std::vector<POINT>(tall.front.cover.begin(), tall.front.cover.end()), tallCover);
    EXPECT_EQ(tall.back.panel[7], (POINT{60, 84}));
    EXPECT_EQ(tall.front.coverShadow[7], (POINT{26, 87}));

    // The picture box and the tilted corner.
    EXPECT_EQ(OpenFolderPictureBox({0, 0, 100, 75}), (RECT{23, 12, 73, 51}));
    EXPECT_EQ(OpenFolderPictureBox({0, 0, 75, 100}), (RECT{6, 11, 57, 79}));
    EXPECT_EQ(OpenFolderTiltedCorner({23, 12, 73, 51}), (POINT{72, 16}));
    EXPECT_EQ(OpenFolderTiltedCorner({6, 11, 57, 79}), (POINT{56, 15}));
}

TEST(DropShadowPixels, CornerAlphasFallFromThePeakToNothingAtTheSize) {
    // Size 4: k = 32; the bottom-right corner fades from its top-left pixel.
    const int expected[4][4] = {{128, 96, 64, 32}, {96, 82, 56, 26}, {64, 56, 37, 12}, {32, 26, 12, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(DropShadowCornerAlpha(ShadowCorner::kBottomRight, x, y, 4), expected[y][x]) << x << "," << y;
    // The other corners mirror it: the bottom-left one fades from its top-right, the top-right
    // one from its bottom-left.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(DropShadowCornerAlpha(ShadowCorner::kBottomLeft, x, y, 4),
                      DropShadowCornerAlpha(ShadowCorner::kBottomRight, 4 - x, y, 4));
            EXPECT_EQ(DropShadowCornerAlpha(ShadowCorner::kTopRight, x, y, 4),
                      DropShadowCornerAlpha(ShadowCorner::kBottomRight, x, 4 - y, 4));
        }
    EXPECT_EQ(DropShadowCornerAlpha(ShadowCorner::kBottomRight, 0, 0, 0), 0);
    // Strips: peak at the edge, nothing from the size on.
    EXPECT_EQ(DropShadowStripAlpha(0, 4), 128);
    EXPECT_EQ(DropShadowStripAlpha(2, 4), 64);
    EXPECT_EQ(DropShadowStripAlpha(4, 4), 0);
}

class CutPictures : public testing::Test {
protected:
    static void SetUpTestSuite() { InitDIBManager(); }
};

TEST_F(CutPictures, TwentyFourAndEightBitPicturesGetTheCheckerboardOthersStay) {
    // 5 x 3 pictures with a grey ground; bottom-up storage, rows counted as stored.
    for (const int bits : {24, 8, 32}) {
        CDIBPtr dib = GetDIBManager()->CreateDIB(5, 3, bits);
        ASSERT_FALSE(dib.IsNull());
        const uint32_t stride = dib->GetBytesPerLine();
        for (int row = 0; row < 3; ++row)
            for (uint32_t i = 0; i < stride; ++i) dib->GetBits()[row * stride + i] = 100;
        EXPECT_EQ(ApplyCutCheckerboard(*dib), bits != 32) << bits;
        const int bytes = bits / 8;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 5; ++col) {
                const uint8_t* px = dib->GetBits() + row * stride + col * bytes;
                const bool white = bits != 32 && (row % 2) == (col % 2);
                for (int b = 0; b < bytes; ++b)
                    EXPECT_EQ(px[b], white ? 255 : 100) << bits << " bits, row " << row << " col " << col;
            }
    }
}

}  // namespace
}  // namespace
}  // namespace ThumbnailGeometryTest_cpp
