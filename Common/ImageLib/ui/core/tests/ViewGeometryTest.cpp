/*
 * Tests the calculations that place, scroll and paint a zoomed page in its client area.
 * ViewGeometry holds the state, namely page size, client size, zoom and scroll position, and its
 * tests set page and client before asking for limits or rectangles. The remaining functions are
 * free and stateless: they choose a paint path or decode depth, map a preview strip, split an area
 * into tiles or judge a placeholder. Most tests walk a table of cases and print the inputs on
 * failure.
 */
#include "ImageViewCore/ViewGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ViewGeometryTest_cpp {
namespace {
namespace {

TEST(ViewGeometry, FitNeverEnlargesAndZeroIsNoLimit) {
    struct Case { int boxW, boxH, w, h; double zoom; };
    // The smaller of the two ratios wins and is capped at 1: 800 x 200 in a 400 x 600 box gives
    // min(0.5, 3) = 0.5. A side of 0 drops out, so 800 x 0 leaves 800 / 4000 = 0.2.
    const Case cases[] = {
        {800, 600, 4000, 3000, 0.2}, {0, 0, 4000, 3000, 1.0}, {800, 600, 100, 100, 1.0},
        {800, 0, 4000, 3000, 0.2},   {400, 600, 800, 200, 0.5},
    };
    for (const Case& c : cases) {
        ViewGeometry view;
        view.SetPage(c.w, c.h, 1.0);
        view.SetFitSize(c.boxW, c.boxH);
        EXPECT_DOUBLE_EQ(view.Zoom(), c.zoom) << c.boxW << "x" << c.boxH << " " << c.w << "x" << c.h;
        EXPECT_FALSE(view.ExplicitZoom());
    }
}

TEST(ViewGeometry, SetZoomKeepsTheCentre) {
    ViewGeometry view;
    view.SetPage(1000, 1000, 1.0);
    view.SetClientSize(200, 100);
    // SetZoom returns whether the zoom changed; a fresh page already stands at 1.0.
    EXPECT_FALSE(view.SetZoom(1.0));
    view.ClampScrollDelta(300, 400);
    ASSERT_EQ(view.ScrollPosition(), (POINT{300, 400}));
    EXPECT_TRUE(view.SetZoom(2.0));
    EXPECT_TRUE(view.ExplicitZoom());
    // The centre (400, 450) of the picture stays under the client centre (100, 50).
    EXPECT_EQ(view.ScrollPosition(), (POINT{700, 850}));
    EXPECT_EQ(view.ScrollLimit(), (POINT{1800, 1900}));
    // Zooming out clamps into the smaller limits.
    view.SetZoom(0.1);
    EXPECT_EQ(view.ScrollPosition(), (POINT{0, 0}));
    EXPECT_EQ(view.ScrollLimit(), (POINT{0, 0}));
}

TEST(ViewGeometry, ClampScrollDeltaAtBothEnds) {
    ViewGeometry view;
    view.SetPage(500, 300, 1.0);
    view.SetClientSize(200, 100);
    struct Case { int dx, dy; POINT moved, at; };
    // The cases share one view and build on each other, so their order matters. The limit is (300,
    // 200): from (50, 20) a request for 1000 each way moves just (250, 180), and the return value
    // is that real movement, not the request.
    const Case cases[] = {
        {-10, -10, {0, 0}, {0, 0}},        {50, 20, {50, 20}, {50, 20}},     {1000, 1000, {250, 180}, {300, 200}},
        {10, 10, {0, 0}, {300, 200}},      {-1000, -5, {-300, -5}, {0, 195}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.ClampScrollDelta(c.dx, c.dy), c.moved) << c.dx << "," << c.dy;
        EXPECT_EQ(view.ScrollPosition(), c.at);
    }
    // A target below 1 counts as 0.
    view.ScrollTo(POINT{-3, 0});
    EXPECT_EQ(view.ScrollPosition().x, 0);
}

TEST(ViewGeometry, ImageRectCentresTheSmallerPage) {
    ViewGeometry view;
    view.SetPage(100, 50, 1.0);
    view.SetClientSize(301, 200);
    // The spare width is 301 - 100 = 201, and its half is rounded down to 100. At zoom 4 the page
    // is 400 x 200 and fills the client, so the whole client rectangle comes back.
    EXPECT_EQ(view.ImageRect(), (RECT{100, 75, 200, 125}));
    view.SetZoom(4.0);
    EXPECT_EQ(view.ImageRect(), (RECT{0, 0, 301, 200}));
}

TEST(PaintPath, BlitThresholdAndChoiceByModeAndMarks) {
    // Units are ten-thousandths, 10000 being 1:1. Values up to 50 away on either side snap to it,
    // both ends included.
    EXPECT_EQ(SnapUnits(10050), 10000);
    EXPECT_EQ(SnapUnits(10051), 10051);
    EXPECT_EQ(SnapUnits(9950), 10000);
    EXPECT_EQ(SnapUnits(9949), 9949);
    // 1.005 has no exact binary form and its product can fall just short of 10050, so the result
    // has to be rounded and not cut off. The line below divides by the decoded scale: 0.5 / 0.25
    // is 2, or 20000 units.
    EXPECT_EQ(ScaleUnits(1.005, 1.0), 10050);
    EXPECT_EQ(ScaleUnits(0.5, 0.25), 20000);

    struct Case { SIZE dest, source; int units, mode; bool marks; PaintPath path; };
    // Copy needs equal sizes, 1:1 units and no marks. In mode 0, fourfold enlargement takes
    // InterpolateA but twofold takes InterpolateB, and marks turn either mode's interpolation into
    // Replicate. The last case grows in width and shrinks in height, so it is reduced even though
    // its units say 1:1.
    const Case cases[] = {
        {{10, 10}, {10, 10}, 10000, 2, false, PaintPath::Copy},
        {{10, 10}, {10, 10}, 10000, 2, true, PaintPath::Reduce},
        {{40, 40}, {10, 10}, 40000, 0, false, PaintPath::InterpolateA},
        {{40, 40}, {10, 10}, 40000, 1, false, PaintPath::InterpolateB},
        {{40, 40}, {10, 10}, 40000, 2, false, PaintPath::Replicate},
        {{20, 20}, {10, 10}, 20000, 0, false, PaintPath::InterpolateB},
        {{20, 20}, {10, 10}, 20000, 2, false, PaintPath::Replicate},
        {{20, 20}, {10, 10}, 20000, 1, true, PaintPath::Replicate},
        {{40, 40}, {10, 10}, 40000, 0, true, PaintPath::Replicate},
        {{5, 5}, {10, 10}, 5000, 0, false, PaintPath::Reduce},
        {{20, 5}, {10, 10}, 10000, 0, false, PaintPath::Reduce},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePaintPath(c.dest, c.source, c.units, c.mode, c.marks), c.path)
            << c.dest.cx << " " << c.source.cx << " " << c.units << " " << c.mode << " " << c.marks;
    // A gamma other than 1.0 or the enhanced-picture blit option never copies, even at 1:1, and
    // leaves the enlargers' choice alone.
    EXPECT_EQ(ChoosePaintPath({10, 10}, {10, 10}, 10000, 2, false, true), PaintPath::Reduce);
    EXPECT_EQ(ChoosePaintPath({40, 40}, {10, 10}, 40000, 0, false, true), PaintPath::InterpolateA);
}

TEST(ScreenDepth, DecodeRequestAndPaletteRepaintOnForcedDepths) {
    struct Case { int screen; bool use; int bits, palette; };
    // The 3 and 5 passed below are the palette modes for 8-bit and for 15- or 16-bit screens. A
    // 15-bit screen asks for 16 bits, and whatever is not matched, such as a depth of 0 or the
    // option switched off, falls back to 24 bits without a palette.
    const Case cases[] = {
        {8, true, 8, 3}, {15, true, 16, 5}, {16, true, 16, 5}, {24, true, 24, 0},
        {32, true, 24, 0}, {8, false, 24, 0}, {0, true, 24, 0},
    };
    for (const Case& c : cases) {
        const DecodeDepth d = ChooseDecodeDepth(c.screen, c.use, 3, 5);
        EXPECT_EQ(d.bitsPerPixel, c.bits) << c.screen << " " << c.use;
        EXPECT_EQ(d.paletteMode, c.palette) << c.screen << " " << c.use;
    }
    EXPECT_EQ(TilePaletteMode(8), 2);
    EXPECT_EQ(TilePaletteMode(24), 1);
    // Only an 8-bit screen, a new palette after another one, and no animation repaint everything.
    EXPECT_TRUE(NeedsPaletteErase(8, true, true, true, false));
    EXPECT_FALSE(NeedsPaletteErase(24, true, true, true, false));
    EXPECT_FALSE(NeedsPaletteErase(8, true, false, true, false));
    EXPECT_FALSE(NeedsPaletteErase(8, true, true, false, false));
    EXPECT_FALSE(NeedsPaletteErase(8, true, true, true, true));
    EXPECT_FALSE(NeedsPaletteErase(8, false, true, true, false));
}

TEST(PreviewStrip, MappedThroughFilePixelsAndDrawnByMode) {
    // A 400 x 300 page at zoom 0.5 with a 40 x 30 preview: the lower half of the client.
    PreviewStrip strip = MapPreviewStrip(RECT{0, 75, 200, 150}, POINT{0, 0}, 0.5, SIZE{400, 300}, SIZE{40, 30});
    // Client rows 75 to 150 at zoom 0.5 are file rows 150 to 300, and one preview pixel stands for
    // ten file pixels, hence rows 15 to 30.
    EXPECT_EQ(strip.source, (RECT{0, 15, 40, 30}));
    EXPECT_EQ(strip.dest, (RECT{0, 75, 200, 150}));
    // Scrolled at zoom 2: client (10, 10, 50, 30) is file (35, 25) to (55, 35), preview (3, 2) to (6, 4).
    strip = MapPreviewStrip(RECT{10, 10, 50, 30}, POINT{60, 40}, 2.0, SIZE{400, 300}, SIZE{40, 30});
    // The source is rounded outwards to whole preview pixels, 3.5 to 5.5 becoming 3 to 6. The
    // destination is then worked out from those: 3 * 10 * 2 - 60 = 0 and 6 * 10 * 2 - 60 = 60. It
    // can therefore reach beyond the strip that was asked for.
    EXPECT_EQ(strip.source, (RECT{3, 2, 6, 4}));
    EXPECT_EQ(strip.dest, (RECT{0, 0, 60, 40}));
    // A preview without width would lead to a division by zero, so the strip comes back empty.
    EXPECT_EQ(MapPreviewStrip(RECT{0, 0, 10, 10}, POINT{}, 1.0, SIZE{400, 300}, SIZE{0, 30}).source, RECT{});

    // The lower half strip of a 200 x 150 client, 5x enlarged from a 40 x 30 preview.
    const PreviewStrip lower{RECT{0, 15, 40, 30}, RECT{0, 75, 200, 150}};
    const PreviewStrip right{RECT{30, 0, 40, 30}, RECT{150, 0, 200, 150}};
    const PreviewStrip reduced{RECT{0, 0, 40, 30}, RECT{0, 0, 20, 15}};
    const PreviewStrip same{RECT{0, 0, 40, 30}, RECT{5, 5, 45, 35}};
    const PreviewStrip mixed{RECT{0, 0, 40, 30}, RECT{0, 0, 50, 10}};
    struct Case { int mode; PreviewStrip strip; bool gamma; PreviewDraw expected; };
    // Centring in mode 0 gives (200 - 40) / 2 = 80 and (150 - 30) / 2 = 60. With gamma, modes 0
    // and 2 use InterpolateB on the strip itself. In mode 3 the extra source column is taken while
    // the preview has one: 12 becomes 13, but 40 stays 40.
    const Case cases[] = {
        // Mode 0: the whole preview at its own size centred in the client, whatever the strip.
        {0, lower, false, {true, PaintPath::Copy, RECT{80, 60, 120, 90}, RECT{0, 0, 40, 30}}},
        {0, lower, true, {true, PaintPath::InterpolateB, lower.dest, lower.source}},
        {1, lower, false, {true, PaintPath::Replicate, lower.dest, lower.source}},
        {2, lower, true, {true, PaintPath::InterpolateB, lower.dest, lower.source}},
        // Mode 3: one source pixel more and the left edge half the enlargement (5) left, rounded.
        {3, lower, false, {true, PaintPath::InterpolateA, RECT{-3, 75, 200, 150}, RECT{0, 15, 40, 30}}},
        {3, PreviewStrip{RECT{2, 0, 12, 30}, RECT{10, 0, 60, 150}}, false,
         {true, PaintPath::InterpolateA, RECT{9, 0, 60, 150}, RECT{2, 0, 13, 30}}},
        {3, right, false, {true, PaintPath::InterpolateA, RECT{149, 0, 200, 150}, RECT{30, 0, 40, 30}}},
        // Equal sizes count as enlarged; reductions average in every mode; mixed and other modes draw nothing.
        {1, same, false, {true, PaintPath::Replicate, same.dest, same.source}},
        {7, reduced, false, {true, PaintPath::Reduce, reduced.dest, reduced.source}},
        {1, reduced, false, {true, PaintPath::Reduce, reduced.dest, reduced.source}},
        {7, lower, false, {}},
        {2, mixed, false, {}},
        {0, mixed, false, {}},
        {1, PreviewStrip{}, false, {}},
    };
    for (const Case& c : cases) {
        const PreviewDraw draw = PlanPreviewDraw(c.mode, c.strip, SIZE{200, 150}, SIZE{40, 30}, c.gamma);
        const std::string where = std::to_string(c.mode) + " " + std::to_string(c.strip.dest.left) + " " +
                                  std::to_string(c.gamma);
        EXPECT_EQ(draw.drawn, c.expected.drawn) << where;
        // For a strip that is not drawn, the path and rectangles carry no meaning and are not
        // compared.
        if (c.expected.drawn) {
            EXPECT_EQ(draw.path, c.expected.path) << where;
            EXPECT_EQ(draw.dest, c.expected.dest) << where;
            EXPECT_EQ(draw.source, c.expected.source) << where;
        }
    }
}

TEST(Tiles, EveryPixelOnceAtItsPhase) {
    struct Case { RECT area; SIZE tile; int ox, oy; };
    const Case cases[] = {
        {{0, 0, 10, 7}, {3, 2}, 0, 0},     {{5, 4, 17, 9}, {4, 3}, 7, -11},
        {{-3, -2, 6, 5}, {5, 5}, -12, 3},  {{0, 0, 2, 2}, {8, 8}, 1, 1},
        {{0, 0, 9, 1}, {1, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        const int w = c.area.right - c.area.left, h = c.area.bottom - c.area.top;
        // One counter per pixel of the area: a gap leaves 0 and an overlap gives 2, so the final
        // loop catches both.
        std::vector<int> hits(size_t(w * h), 0);
        for (const TilePiece& p : PlanTiles(c.area, c.tile, c.ox, c.oy)) {
            // A piece must end within the tile, since nothing wraps around inside a single piece.
            ASSERT_LE(p.sourceX + (p.dest.right - p.dest.left), c.tile.cx);
            ASSERT_LE(p.sourceY + (p.dest.bottom - p.dest.top), c.tile.cy);
            for (LONG y = p.dest.top; y < p.dest.bottom; ++y)
                for (LONG x = p.dest.left; x < p.dest.right; ++x) {
                    // Also guards the next line, because a pixel outside the area would index past
                    // the counters. Positions are taken relative to the area's corner, which may
                    // be negative: (-3, -2) maps to index 0.
                    ASSERT_TRUE(x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom);
                    ++hits[size_t((y - c.area.top) * w + (x - c.area.left))];
                    // The tile pixel that lands here is ((ox + x) mod W, (oy + y) mod H).
                    const int wantX = int(((c.ox + x) % c.tile.cx + c.tile.cx) % c.tile.cx);
                    // In C++ the remainder takes the sign of the dividend, so the tile height is
                    // added before a second remainder. With oy = -11, y = 4 and height 3, -7 % 3
                    // is -1, which becomes 2.
                    const int wantY = int(((c.oy + y) % c.tile.cy + c.tile.cy) % c.tile.cy);
                    EXPECT_EQ(p.sourceX + (x - p.dest.left), wantX);
                    EXPECT_EQ(p.sourceY + (y - p.dest.top), wantY);
                }
        }
        for (int n : hits)
            ASSERT_EQ(n, 1);
    }
    EXPECT_TRUE(PlanTiles(RECT{0, 0, 0, 5}, SIZE{2, 2}, 0, 0).empty());
    // A tile without width has no phase to compute and must give an empty plan, not a division by
    // zero.
    EXPECT_TRUE(PlanTiles(RECT{0, 0, 5, 5}, SIZE{0, 2}, 0, 0).empty());
}

TEST(Placeholder, OnlyTwentyFourBitWithinATenthOfTheAspect) {
    struct Case { int bits, w, h, pageW, pageH; bool fits; };
    // The page aspect is 1.333. A 150 x 120 placeholder has 1.25, about 6 percent off, and fits,
    // while 160 x 90 has 1.778 and does not. A page size of 0 x 0 leaves nothing to compare with
    // and is accepted, but a placeholder without width is not.
    const Case cases[] = {
        {24, 160, 120, 4000, 3000, true},  {32, 160, 120, 4000, 3000, false}, {8, 160, 120, 4000, 3000, false},
        {24, 160, 90, 4000, 3000, false},  {24, 150, 120, 4000, 3000, true},  {24, 0, 120, 4000, 3000, false},
        {24, 100, 100, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceholderFits(c.bits, c.w, c.h, c.pageW, c.pageH), c.fits) << c.bits << " " << c.w << "x" << c.h;
}

TEST(DecodedRects, ScaledAndGrownAgainstTheDecodingDirection) {
    struct Case { double zoom, scale; int mode; RECT in, out; };
    // The factor is zoom divided by decoded scale, so 0.5 over 0.5 changes nothing. At factor 2
    // the rectangle 10 x 16 becomes 20 x 32 and gains one enlarged pixel, 2, on the right and
    // bottom: 22 x 34. Mode 0 then takes 2 off the bottom twice, leaving 30.
    const Case cases[] = {
        {1.0, 1.0, 0, {0, 0, 100, 16}, {0, 0, 100, 16}},     // 1:1 moves nothing
        {0.5, 1.0, 2, {0, 0, 100, 16}, {0, 0, 50, 8}},       // first band at the top: direction -1, top stays
        {2.0, 1.0, 2, {0, 0, 10, 16}, {0, 0, 22, 34}},       // mode 2 moves nothing; enlarging adds a pixel
        {2.0, 1.0, 0, {0, 0, 10, 16}, {0, 0, 22, 30}},       // mode 0 moves the bottom back twice
        {0.5, 0.5, 0, {0, 0, 100, 16}, {0, 0, 100, 16}},     // the decoded scale counts
    };
    for (const Case& c : cases) {
        ViewGeometry view;
        view.SetPage(1000, 1000, c.scale);
        view.SetClientSize(2000, 2000);
        view.SetZoom(c.zoom);
        view.BeginBands();
        // The page at 1:1 is smaller than this client, yet the result starts at 0: the offset that
        // ImageRect adds for centring is not part of it.
        EXPECT_EQ(view.DecodedRectToClient(c.in, c.mode), c.out) << c.zoom << " " << c.mode;
    }
    ViewGeometry scrolled;
    scrolled.SetPage(1000, 1000, 1.0);
    scrolled.SetClientSize(100, 100);
    scrolled.ClampScrollDelta(30, 40);
    // The scroll position (30, 40) is subtracted, which brings the rectangle to the client's
    // corner.
    EXPECT_EQ(scrolled.DecodedRectToClient(RECT{30, 40, 60, 50}, 2), (RECT{0, 0, 30, 10}));
}

TEST(DecodeSteps, ClampedToAThousand) {
    EXPECT_EQ(ClampDecodeSteps(5000), 1000);
    // A negative count stands for the maximum, whereas 0 on the next line is kept as 0 and must
    // not be treated the same way.
    EXPECT_EQ(ClampDecodeSteps(-1), 1000);
    EXPECT_EQ(ClampDecodeSteps(0), 0);
    EXPECT_EQ(ClampDecodeSteps(1000), 1000);
    EXPECT_EQ(ClampDecodeSteps(7), 7);
}

}  // namespace
}  // namespace
}  // namespace ViewGeometryTest_cpp
