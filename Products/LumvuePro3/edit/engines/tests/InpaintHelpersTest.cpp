// The inpainting helpers on small drawn masks: extents, neighbourhoods, boundary pixels and
// normals, walks to another mask, edge points and maps, patches, and span regions.
#include "EditEngines/InpaintHelpers.h"

#include "ImageLib/BitDepth.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EngineTestImages.h"

namespace InpaintHelpersTest_cpp {
namespace {

using enginetest::RectMask;
using testimg::P24;

namespace {

// A mask set where `set`(x, row) holds, rows bottom-up as the helpers count them.
CDIBPtr MaskWhere(int w, int h, const std::function<bool(int x, int row)>& set) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            mask->GetScanLine(mask->MemoryRowOf(h - 1 - row))[x] = set(x, row) ? 255 : 0;
    return mask;
}

TEST(InpaintHelpers, BoundingBoxOfTheSetBytesWidenedByTwo) {
    // Top-down rows 2..4 of a 10-row mask are buffer rows 5..7.
    EXPECT_EQ(MaskBoundingBox(RectMask(20, 10, {3, 2, 8, 5})), (RECT{1, 9, 9, 3}));
    EXPECT_FALSE(IsEmptyMaskBox(MaskBoundingBox(RectMask(20, 10, {0, 0, 1, 1}))));
    // Nothing set, or a mask too small to scan, keeps the sentinel.
    for (const CDIBPtr& mask : {RectMask(20, 10, {0, 0, 0, 0}), RectMask(2, 9, {0, 0, 2, 9}), CDIBPtr()}) {
        const RECT box = MaskBoundingBox(mask);
        EXPECT_EQ(box, (RECT{999997, 2, 2, 999997}));
        EXPECT_TRUE(IsEmptyMaskBox(box));
    }
}

TEST(InpaintHelpers, NeighbourhoodEntriesAndExits) {
    // Neighbours clockwise from above; '1' set.
    const struct {
        const char* set;
        int count, entries, exits;
        int lastEntry;  // index of the last flagged entry, -1 for none
    } cases[] = {
        {"00000000", 0, 0, 0, -1}, {"11111111", 8, 0, 0, -1}, {"00111110", 5, 1, 1, 2},
        {"10000000", 1, 1, 1, 0},  {"10001000", 2, 2, 2, 4},  {"01010101", 4, 4, 4, 7},
        {"11000001", 3, 1, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const CDIBPtr mask = MaskWhere(3, 3, [&](int x, int row) {
            for (int i = 0; i < 8; ++i)
                if (x == 1 + MaskNeighbourhood::kDx[i] && row == 1 + MaskNeighbourhood::kDrow[i])
                    return c.set[i] == '1';
            return false;
        });
        const MaskView view(mask);
        ASSERT_TRUE(view.IsValid());
        const MaskNeighbourhood n(view, 1, 1);
        bool entries[8], exits[8];
        EXPECT_EQ(n.CountSet(), c.count);
        EXPECT_EQ(n.FindEntries(entries), c.entries);
        EXPECT_EQ(n.FindExits(exits), c.exits);
        EXPECT_EQ(n.AnySet(), c.count > 0);
        EXPECT_FALSE(n.CentreSet());
        POINT last{};
        EXPECT_EQ(n.PickLast(entries, last), c.lastEntry >= 0);
        if (c.lastEntry >= 0) {
            EXPECT_EQ(last.x, 1 + MaskNeighbourhood::kDx[c.lastEntry]);
            EXPECT_EQ(last.y, 1 + MaskNeighbourhood::kDrow[c.lastEntry]);
        }
    }
}

TEST(InpaintHelpers, NeighbourhoodPicksTheExitNearestAnAngleAndMeansTheClearPixels) {
    const MaskView view(MaskWhere(3, 3, [](int x, int row) { return x == 2 && row != 1; }));
    const MaskNeighbourhood n(view, 1, 1);
    bool exits[8];
    ASSERT_EQ(n.FindExits(exits), 2);  // up-right (45 degrees) and down-right (315 degrees)
    POINT p{};
    ASSERT_TRUE(n.PickNearest(exits, 10.0, p));
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 2);
    ASSERT_TRUE(n.PickNearest(exits, 260.0, p));
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
    ASSERT_TRUE(n.PickNearest(exits, 359.0, p));  // nearest around the circle
    EXPECT_EQ(p.y, 0);

    CDIBPtr image = testimg::Blank(3, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            P24(image, x, y)[2] = uint8_t(x == 0 ? 30 : 200);  // red: the left column 30
    // Clear neighbours: up, right, down (200) and the three on the left (30): 690 / 6.
    EXPECT_EQ(n.MeanColourUnderClear(image), RGB(115, 0, 0));
}

TEST(InpaintHelpers, BoundaryPixelsWithTheirOutwardSteps) {
    // Buffer rows 3..6, columns 4..8 set in a 14 x 10 mask.
    const CDIBPtr mask = MaskWhere(14, 10, [](int x, int row) { return x >= 4 && x <= 8 && row >= 3 && row <= 6; });
    std::vector<BoundaryPixel> inside, outside;
    EXPECT_EQ(ClassifyBoundaryPixels(mask, inside, 0, 10, 14, 0, 1), 14);
    EXPECT_EQ(ClassifyBoundaryPixels(mask, outside, 0, 10, 14, 0, 0), 22);
    // The top-left corner: outside up-left, up, up-right, left and down-left.
    bool found = false;
    for (const BoundaryPixel& b : inside)
        if (b.x == 4 && b.row == 6) {
            found = true;
            EXPECT_EQ(b.nx, -2);
            EXPECT_EQ(b.ny, 2);
        }
    EXPECT_TRUE(found);

    // A range widened past the mask's edges (the filter's box widened by 2) stops one pixel in.
    const CDIBPtr full = RectMask(6, 5, {0, 0, 6, 5});
    std::vector<BoundaryPixel> records;
    EXPECT_EQ(ClassifyBoundaryPixels(full, records, -2, 7, 8, -2, 1), 0);
    EXPECT_EQ(ClassifyBoundaryPixels(full, records, -2, 7, 8, -2, 0), 0);
    const CDIBPtr corner = RectMask(6, 5, {0, 0, 2, 2});
    ClassifyBoundaryPixels(corner, records, -2, 7, 8, -2, 1);
    for (const BoundaryPixel& b : records) {
        EXPECT_GE(b.x, 1);
        EXPECT_LE(b.x, 4);
        EXPECT_GE(b.row, 1);
        EXPECT_LE(b.row, 3);
    }
    EXPECT_EQ(ClassifyBoundaryPixels(RectMask(2, 2, {0, 0, 1, 1}), records, 0, 2, 2, 0, 1), 0);

    // Scanned to the edge, the outside is no neighbour: a full mask has no boundary, and the
    // corner square's boundary (top-down columns and rows 0..1) steps toward the inside only.
    records.clear();
    EXPECT_EQ(ClassifyBoundaryPixels(full, records, -2, 7, 8, -2, 1, BoundaryScan::ToTheEdge), 0);
    EXPECT_EQ(ClassifyBoundaryPixels(corner, records, -2, 7, 8, -2, 1, BoundaryScan::ToTheEdge), 3);
    const std::vector<std::vector<int>> want = {{1, 3, -2, 2}, {0, 3, -2, 1}, {1, 4, -1, 2}};  // x, row, ny, nx
    std::vector<std::vector<int>> got;
    for (const BoundaryPixel& b : records)
        got.push_back({b.x, b.row, b.ny, b.nx});
    std::sort(got.begin(), got.end());
    std::vector<std::vector<int>> sorted = want;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(got, sorted);
}

TEST(InpaintHelpers, NormalPointsAcrossTheBoundary) {
    // Set below the diagonal x + row = 20: the normal at (10, 10) points up and right, at 45
    // degrees from the ends five steps either way, (15, 5) and (5, 15).
    const CDIBPtr diagonal = MaskWhere(30, 30, [](int x, int row) { return x + row <= 20; });
    POINT p{};
    ASSERT_EQ(BoundaryNormalPoint(diagonal, 10, 10, p, 4.0), 1);
    EXPECT_EQ(p.x, 13);
    EXPECT_EQ(p.y, 13);

    // Straight stretches give the two ends one row (or one column): no normal.
    const struct {
        const char* name;
        CDIBPtr mask;
        POINT at;
    } straight[] = {
        {"horizontal", MaskWhere(20, 12, [](int, int row) { return row <= 5; }), {10, 5}},
        {"vertical", MaskWhere(20, 12, [](int x, int) { return x <= 8; }), {8, 6}},
        {"a line of one pixel", MaskWhere(20, 12, [](int, int row) { return row == 5; }), {10, 5}},
        {"five steps would leave the mask", MaskWhere(20, 12, [](int x, int row) { return x + row <= 6; }), {3, 3}},
    };
    for (const auto& c : straight)
        EXPECT_EQ(BoundaryNormalPoint(c.mask, c.at.x, c.at.y, p, 4.0), 0) << c.name;

    std::vector<NormalSegment> segments;
    CInpaintParams params;
    params.texturePatchSize = 8;
    AddNormalSegment(params, diagonal, 0, 10, 10, segments);
    params.textureReach = 3;
    AddNormalSegment(params, diagonal, 0, 10, 10, segments);
    AddNormalSegment(params, straight[0].mask, 0, 10, 5, segments);  // no normal: nothing added
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ((std::vector<int>{segments[0].x1, segments[0].row1, segments[0].x2, segments[0].row2}),
              (std::vector<int>{13, 13, 10, 10}));
    EXPECT_EQ((std::vector<int>{segments[1].x1, segments[1].row1, segments[1].x2, segments[1].row2}),
              (std::vector<int>{13, 13, 8, 8}));
}

TEST(InpaintHelpers, WalksAlongTheBoundaryToTheOtherMask) {
    const CDIBPtr lowerHalf = MaskWhere(20, 12, [](int, int row) { return row <= 5; });
    POINT p{};
    // B on the right: met going forward (right along the boundary), the nearer end backward.
    const CDIBPtr right = MaskWhere(20, 12, [](int x, int) { return x >= 15; });
    ASSERT_EQ(WalkToMask(lowerHalf, 5, 5, right, 20, p), 1);
    EXPECT_EQ(p.x, 14);
    EXPECT_EQ(p.y, 5);
    ASSERT_EQ(WalkToMaskFirst(lowerHalf, 5, 5, right, p), 1);
    EXPECT_EQ(p.x, 14);
    EXPECT_EQ(p.y, 5);

    // B on the left: the forward walk stops one pixel inside the mask unmet, the backward walk
    // meets B; the farther end wins, the first meeting is the backward one.
    const CDIBPtr left = MaskWhere(20, 12, [](int x, int) { return x <= 2; });
    ASSERT_EQ(WalkToMask(lowerHalf, 5, 5, left, 20, p), 1);
    EXPECT_EQ(p.x, 18);
    EXPECT_EQ(p.y, 5);
    ASSERT_EQ(WalkToMaskFirst(lowerHalf, 5, 5, left, p), 1);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 5);

    // No entry at the start: no walk.
    EXPECT_EQ(WalkToMask(lowerHalf, 10, 2, right, 20, p), 0);
    EXPECT_EQ(WalkToMaskFirst(lowerHalf, 10, 9, MaskWhere(20, 12, [](int, int) { return false; }), p), 0);
}

TEST(InpaintHelpers, EdgeMapAndEdgePoints) {
    // A vertical step from dark to light at column 10 of a 20 x 12 picture.
    CDIBPtr picture = testimg::Blank(20, 12, 24);
    for (int y = 0; y < 12; ++y)
        for (int x = 10; x < 20; ++x)
            std::fill(P24(picture, x, y), P24(picture, x, y) + 3, uint8_t(220));
    const CDIBPtr edges = EdgeMap(20, 12, picture->GetBits(), 100);
    ASSERT_FALSE(edges.IsNull());
    EXPECT_EQ(edges->GetBitCount(), 8);
    const MaskView view(edges);
    EXPECT_GT(view.At(10, 6) + view.At(9, 6), 128);
    EXPECT_EQ(view.At(3, 6), 0);
    EXPECT_EQ(view.At(16, 6), 0);
    EXPECT_TRUE(EdgeMap(20, 12, nullptr, 100).IsNull());

    std::vector<BoundaryPixel> records{{3, 6, 0, 0}, {10, 6, 0, 0}, {9, 6, 0, 0}, {-5, 40, 0, 0}};
    std::vector<POINT> points;
    CDIBPtr marked = testimg::Blank(20, 12, 24);
    CollectEdgePoints(records, edges, true, marked, points);
    ASSERT_FALSE(points.empty());
    for (const POINT& q : points)
        EXPECT_GT(view.At(q.x, q.y), 128);
    const uint8_t* notEdge = P24(marked, 3, 12 - 1 - 6);
    EXPECT_EQ((std::vector<int>{notEdge[0], notEdge[1], notEdge[2]}), (std::vector<int>{255, 155, 40}));
    const uint8_t* edge = P24(marked, points[0].x, 12 - 1 - points[0].y);
    EXPECT_EQ((std::vector<int>{edge[0], edge[1], edge[2]}), (std::vector<int>{0, 255, 0}));
}

TEST(InpaintHelpers, PatchesFromWhereTheEdgeMeetsTheFillMask) {
    // The fill mask is every column from 12 on; the edge runs along buffer row 15 (top-down 14).
    const CDIBPtr picture = testimg::Noise(40, 30, 24, 4);
    const CDIBPtr before = GetDIBManager()->CopyDIB(picture);
    const CDIBPtr fill = RectMask(40, 30, {12, 0, 40, 30});
    const CDIBPtr edges = MaskWhere(40, 30, [](int, int row) { return row <= 15; });

    // From (5, 15) the walk meets the fill mask at (11, 15), 6 > 0.75 x 6 away. The 16-pixel
    // square there (columns 3..18) would be laid with its left edge at -3, its picture part
    // (columns 3..11) on columns -3..5, where nothing is to be filled: nothing changes.
    ASSERT_EQ(CopyPatchesAlongEdges(fill, edges, {{5, 15}}, 6, 16, picture, false), 1);
    EXPECT_TRUE(testimg::SameBytes(picture, before));
    // From (11, 15), beside the fill mask, the walk backward goes 6 steps to (5, 15). The 8-pixel
    // square there (columns 1..8, rows 10..17 from the top) is all picture; laid at columns 7..14
    // through the fill mask, columns 12..14 take columns 6..8 and are cleared in the mask.
    const CDIBPtr fillCopy = GetDIBManager()->CopyDIB(fill);
    ASSERT_EQ(CopyPatchesAlongEdges(fillCopy, edges, {{11, 15}}, 6, 8, picture, false), 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool copied = x >= 12 && x < 15 && y >= 10 && y < 18;
            const uint8_t* got = P24(picture, x, y);
            const uint8_t* want = P24(before, copied ? x - 6 : x, y);
            // The composite weighs by both masks at 255 x 255 / 256: within two levels.
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(got[k], want[k], copied ? 2 : 0) << k;
            ASSERT_EQ(enginetest::MaskAt(fillCopy, x, y), x >= 12 && !copied ? 255 : 0);
        }

    // A point off the edge's boundary has no walk and is passed over; a square reaching past the
    // picture fails its crop, which ends the routine.
    const CDIBPtr again = GetDIBManager()->CopyDIB(picture);
    EXPECT_EQ(CopyPatchesAlongEdges(fill, edges, {{5, 8}}, 6, 16, picture, false), 1);
    EXPECT_TRUE(testimg::SameBytes(picture, again));
    EXPECT_EQ(CopyPatchesAlongEdges(fill, edges, {{7, 15}}, 6, 16, picture, false), 0);
    EXPECT_TRUE(testimg::SameBytes(picture, again));
    // With the mark flag only the meeting point and the square's sides are drawn, in magenta.
    ASSERT_EQ(CopyPatchesAlongEdges(fill, edges, {{5, 15}}, 6, 16, picture, true), 1);
    EXPECT_TRUE((std::vector<int>{P24(picture, 11, 14)[0], P24(picture, 11, 14)[1], P24(picture, 11, 14)[2]}) ==
                (std::vector<int>{255, 0, 255}));
    // Masks of another size than the picture are refused.
    EXPECT_EQ(CopyPatchesAlongEdges(RectMask(39, 30, {12, 0, 39, 30}), edges, {{5, 15}}, 6, 16, picture, false), 0);
}

TEST(InpaintHelpers, RegionsOfThePixelsOutsideTheKey) {
    // All black (and near black) is inside the key range with tolerance 0x101010: no region.
    CDIBPtr black = testimg::Blank(12, 8, 24);
    std::fill(P24(black, 4, 2), P24(black, 4, 2) + 3, uint8_t(0x10));
    EXPECT_TRUE(RegionFromBitmap(black, 0, 0x101010).IsEmpty());
    EXPECT_TRUE(RegionFromBitmap(CDIBPtr(), 0, 0x101010).IsEmpty());

    // Runs of the pixels with a byte outside the range, rows from the top.
    CDIBPtr picture = testimg::Blank(12, 8, 24);
    for (int x = 2; x < 6; ++x)
        P24(picture, x, 3)[1] = 0x11;  // just outside in green
    P24(picture, 9, 3)[0] = 0x80;
    for (int y = 5; y < 7; ++y)
        for (int x = 7; x < 12; ++x)
            P24(picture, x, y)[2] = 0xff;
    const SpanRegion region = RegionFromBitmap(picture, 0, 0x101010);
    ASSERT_EQ(region.runs.size(), 4u);
    EXPECT_EQ((std::vector<int>{region.runs[0].y, region.runs[0].left, region.runs[0].right}),
              (std::vector<int>{3, 2, 6}));
    EXPECT_EQ((std::vector<int>{region.runs[1].y, region.runs[1].left, region.runs[1].right}),
              (std::vector<int>{3, 9, 10}));
    EXPECT_EQ(region.Bounds(), (RECT{2, 3, 12, 7}));

    // Mask and region round trip: the mask of the box, the region placed in it, and back.
    const CDIBPtr mask = RegionToMask(region);
    ASSERT_FALSE(mask.IsNull());
    EXPECT_EQ(mask->GetWidth(), 10);
    EXPECT_EQ(mask->GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool in = (y == 0 && ((x >= 0 && x < 4) || x == 7)) || (y >= 2 && y < 4 && x >= 5);
            ASSERT_EQ(enginetest::MaskAt(mask, x, y), in ? 255 : 0) << x << "," << y;
        }
    const SpanRegion back = RegionFromBitmap(mask, 0, 0);
    ASSERT_EQ(back.runs.size(), region.runs.size());
    for (size_t i = 0; i < back.runs.size(); ++i) {
        EXPECT_EQ(back.runs[i].y + 3, region.runs[i].y);
        EXPECT_EQ(back.runs[i].left + 2, region.runs[i].left);
        EXPECT_EQ(back.runs[i].right + 2, region.runs[i].right);
    }
    EXPECT_TRUE(RegionToMask(SpanRegion{}).IsNull());
}

}  // namespace
}  // namespace
}  // namespace InpaintHelpersTest_cpp
