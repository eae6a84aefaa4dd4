// The selection mask: bounds and emptiness, shapes and lassos against references of their own
// (pixel centres inside a box, an ellipse, a polygon by the even-odd rule), the runs and their
// threshold fallback, the marching ants' steps, moves, copies and the magic wand.
#include "Edit/EditMaskBuffer.h"

#include "ImageLib/BitDepth.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace EditMaskBufferTest_cpp {
namespace {
namespace {

uint8_t At(const EditMaskBuffer& m, int x, int y) {
    const CDIBPtr& mask = m.MaskImage();
    return mask->GetScanLine(mask->MemoryRowOf(y))[x];
}

using Reference = std::vector<std::vector<uint8_t>>;  // [y][x]

Reference Blank(int w, int h) { return Reference(size_t(h), std::vector<uint8_t>(size_t(w), 0)); }

void ExpectMask(const EditMaskBuffer& m, const Reference& want) {
    for (int y = 0; y < int(want.size()); ++y)
        for (int x = 0; x < int(want[0].size()); ++x)
            ASSERT_EQ(At(m, x, y), want[size_t(y)][size_t(x)]) << x << "," << y;
}

// The runs describe the mask: every row run is a maximal stretch above the threshold, and every
// such pixel lies in exactly one row run and one column run.
void ExpectRunsDescribe(const EditMaskBuffer& m, int threshold) {
    const int w = m.GetWidth(), h = m.GetHeight();
    Reference rows = Blank(w, h), columns = Blank(w, h);
    for (const MaskRun& r : m.RowRuns()) {
        ASSERT_EQ(r.y1, r.y2);
        ASSERT_LT(r.x1, r.x2);
        ASSERT_TRUE(r.x1 == 0 || At(m, r.x1 - 1, r.y1) <= threshold);
        ASSERT_TRUE(r.x2 == w || At(m, r.x2, r.y1) <= threshold);
        for (int x = r.x1; x < r.x2; ++x)
            ++rows[size_t(r.y1)][size_t(x)];
    }
    for (const MaskRun& r : m.ColumnRuns()) {
        ASSERT_EQ(r.x1, r.x2);
        for (int y = r.y1; y < r.y2; ++y)
            ++columns[size_t(y)][size_t(r.x1)];
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t want = At(m, x, y) > threshold ? 1 : 0;
            ASSERT_EQ(rows[size_t(y)][size_t(x)], want) << x << "," << y;
            ASSERT_EQ(columns[size_t(y)][size_t(x)], want) << x << "," << y;
        }
}

TEST(EditMaskBuffer, BoundsAndEmptiness) {
    EditMaskBuffer m(30, 20);
    RECT bounds;
    m.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{0, 0, 0, 0}));
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetWidth(), 30);

    m.Invert();  // an empty selection inverted selects everything
    EXPECT_FALSE(m.IsEmpty());
    m.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{0, 0, 30, 20}));
    EXPECT_TRUE(m.ContainsPoint(29, 19));
    EXPECT_FALSE(m.ContainsPoint(30, 19));
    EXPECT_FALSE(m.ContainsPoint(-1, 0));
    m.Invert();
    EXPECT_TRUE(m.IsEmpty());
    m.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{0, 0, 0, 0}));

    m.DrawShape(3, 4, 9, 8, 0, 1);
    m.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{3, 4, 9, 8}));
    m.Clear();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_FALSE(m.ContainsPoint(5, 5));
    m.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{0, 0, 0, 0}));
}

// Shapes drawn one after another, each with its mode, against a reference drawn the same way.
struct ShapeStep {
    RECT r;
    int mode, shape;
};

struct ShapeCase {
    const char* name;
    std::vector<ShapeStep> steps;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

bool InEllipse(const RECT& r, int x, int y) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
    return rx > 0 && ry > 0 && dx * dx + dy * dy <= 1.0;
}

const ShapeCase kShapeCases[] = {
    {"ReplaceRectangle", {{{3, 2, 12, 9}, 0, 1}}},
    {"RectanglePartlyOutside", {{{-5, -3, 8, 6}, 0, 1}}},
    {"ReversedCorners", {{{12, 9, 3, 2}, 0, 1}}},
    {"ReplaceEllipse", {{{2, 1, 17, 12}, 0, 2}}},
    {"ReplaceEllipseLargerThanTheImage", {{{-10, -6, 40, 30}, 0, 2}}},
    {"AddEllipsePartlyOutside", {{{2, 2, 8, 8}, 0, 1}, {{14, 8, 27, 20}, 1, 2}}},
    {"SubtractRectangle", {{{1, 1, 18, 13}, 0, 1}, {{5, -4, 9, 20}, 2, 1}}},
    {"SubtractEllipseFromAnEllipse", {{{0, 0, 20, 14}, 0, 2}, {{6, 3, 14, 11}, 2, 2}}},
    {"AddToAnEmptyBufferReplaces", {{{4, 4, 10, 10}, 1, 1}}},
    {"ReplaceAfterAdding", {{{1, 1, 5, 5}, 0, 1}, {{8, 8, 12, 12}, 1, 1}, {{3, 3, 9, 9}, 0, 2}}},
};

class ShapeTable : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTable, MatchesTheDrawnReference) {
    const int w = 20, h = 14;
    EditMaskBuffer m(w, h);
    Reference want = Blank(w, h);
    bool empty = true;
    for (const ShapeStep& s : GetParam().steps) {
        m.DrawShape(s.r.left, s.r.top, s.r.right, s.r.bottom, s.mode, s.shape);
        RECT r{std::min(s.r.left, s.r.right), std::min(s.r.top, s.r.bottom), std::max(s.r.left, s.r.right),
               std::max(s.r.top, s.r.bottom)};
        const int mode = empty ? 0 : s.mode;
        if (mode == 0) {
            want = Blank(w, h);
            if (s.shape == 2)
                r = {r.left < 0 ? 1 : r.left, r.top < 0 ? 1 : r.top, r.right > w ? w - 1 : r.right,
                     r.bottom > h ? h - 1 : r.bottom};
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = s.shape == 2 ? InEllipse(r, x, y)
                                             : x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (in)
                    want[size_t(y)][size_t(x)] = mode == 2 ? 0 : 255;
            }
        empty = false;
        for (const auto& row : want)
            empty = empty && std::all_of(row.begin(), row.end(), [](uint8_t v) { return v == 0; });
    }
    ExpectMask(m, want);
    ExpectRunsDescribe(m, 50);
    EXPECT_EQ(m.IsEmpty(), empty);
    if (!empty) {
        RECT bounds;
        m.GetBounds(&bounds);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (want[size_t(y)][size_t(x)]) {
                    ASSERT_TRUE(x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom);
                }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeTable, testing::ValuesIn(kShapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The classic crossing test at a point: inside when an odd number of edges cross to its right.
bool InPolygon(const std::vector<POINT>& p, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double xi = p[i].x, yi = p[i].y, xj = p[j].x, yj = p[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

TEST(EditMaskBuffer, LassosFillThePixelsWhoseCentresLieInside) {
    const struct {
        const char* name;
        std::vector<POINT> points;
    } cases[] = {
        {"convex", {{3, 2}, {20, 4}, {24, 15}, {9, 19}, {1, 11}}},
        {"concave", {{2, 2}, {25, 2}, {25, 18}, {14, 6}, {2, 18}}},
        {"self-intersecting star", {{14, 0}, {20, 19}, {3, 7}, {26, 7}, {8, 19}}},
        {"bow tie", {{2, 2}, {24, 17}, {24, 2}, {2, 17}}},
        {"partly outside", {{-6, -4}, {18, 3}, {40, 25}, {5, 16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode : {0, 1, 2}) {
            EditMaskBuffer m(28, 20);
            m.DrawShape(0, 0, 14, 20, 0, 1);  // the left half selected
            m.SetCombineMode(mode);
            for (POINT p : c.points)
                m.AddPolygonPoint(p.x, p.y);
            m.FillPolygon();
            Reference want = Blank(28, 20);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 28; ++x) {
                    const bool half = mode != 0 && x < 14;
                    const bool in = InPolygon(c.points, x + 0.5, y + 0.5);
                    want[size_t(y)][size_t(x)] = in ? (mode == 2 ? 0 : 255) : (half ? 255 : 0);
                }
            SCOPED_TRACE(mode);
            ExpectMask(m, want);
            ExpectRunsDescribe(m, 50);
        }
    }
}

TEST(EditMaskBuffer, OutlineFallsBackToThresholdZero) {
    // A feathered selection whose values never pass 50 still gets its outline.
    CDIBPtr feathered = GetDIBManager()->CreateGrayDIB(16, 12);
    for (int y = 3; y < 9; ++y)
        for (int x = 4; x < 12; ++x)
            feathered->GetScanLine(feathered->MemoryRowOf(y))[x] = uint8_t(10 + 5 * (x - 4));  // 10 ... 45
    EditMaskBuffer m(feathered);
    EXPECT_FALSE(m.IsEmpty());
    ExpectRunsDescribe(m, 0);
    RECT bounds;
    m.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{4, 3, 12, 9}));

    // With values above 50 the threshold holds: only those pixels make runs.
    feathered->GetScanLine(feathered->MemoryRowOf(5))[11] = 200;
    EditMaskBuffer sharp(feathered);
    ExpectRunsDescribe(sharp, 50);
    ASSERT_EQ(sharp.RowRuns().size(), 1u);
    EXPECT_EQ(sharp.RowRuns()[0].x1, 11);
    sharp.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{4, 3, 12, 9}));  // the bounds still cover every non-zero pixel
}

// A surface that records what DrawOutline sets.
struct RecordingSurface : OutlineSurface {
    RECT clip{0, 0, 10000, 10000};
    std::map<std::pair<int, int>, COLORREF> pixels;
    int calls = 0;
    RECT ClipBox() const override { return clip; }
    void SetPixel(int x, int y, COLORREF colour) override {
        pixels[{x, y}] = colour;
        ++calls;
    }
};

TEST(EditMaskBuffer, MarchingAntsAdvanceAfterACompletePassOfAtLeast26Steps) {
    const struct {
        const char* name;
        int stripes;  // one-pixel rows selected: that many row runs and column runs
        int stepsPerPass;
        std::vector<int> completions;  // the calls that complete a pass
    } cases[] = {
        {"one run", 1, 26, {26, 52, 78}},
        {"runs for three steps", 700, 26, {26, 52, 78}},
        // 34 steps draw them; the first pass ends at the 35th call, and as the call that ends a
        // pass draws the next pass's first runs, the following ones 34 calls apart.
        {"runs for 34 steps", 10000, 35, {35, 69, 103}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDIBPtr mask = GetDIBManager()->CreateGrayDIB(3, 2 * c.stripes);
        for (int i = 0; i < c.stripes; ++i)
            mask->GetScanLine(mask->MemoryRowOf(2 * i))[1] = 255;
        EditMaskBuffer m(mask);
        ASSERT_EQ(int(m.RowRuns().size()), c.stripes);
        RecordingSurface surface;
        std::vector<int> completed;
        for (int call = 1; call <= 3 * c.stepsPerPass; ++call) {
            m.DrawOutline(surface, 1, 1, 0, 0);
            if (m.PassComplete())
                completed.push_back(call);
            EXPECT_EQ(m.GetPhase(), int(completed.size()) % 8) << call;
        }
        EXPECT_EQ(completed, c.completions);
    }
}

TEST(EditMaskBuffer, OutlineDashesAlternateEveryFourPixelsAndShiftWithThePhase) {
    EditMaskBuffer m(40, 30);
    m.DrawShape(2, 3, 12, 9, 0, 1);
    // At 4 : 1 a row run's end at image (2, 5) is window (8 + 5, 20 + 7), a dash of four pixels.
    RecordingSurface first;
    m.DrawOutline(first, 4, 1, 5, 7);
    const int X = 13, Y = 27;
    for (int i = 0; i < 4; ++i) {
        const COLORREF want = ((i + 0 + X + Y) & 4) ? 0 : RGB(255, 255, 255);
        ASSERT_EQ(first.pixels.at({X, Y + i}), want) << i;
    }
    for (int call = 2; call < 26; ++call)
        m.DrawOutline(first, 4, 1, 5, 7);  // the runs are all drawn: these steps draw nothing
    ASSERT_EQ(m.GetPhase(), 0);
    RecordingSurface second;
    m.DrawOutline(second, 4, 1, 5, 7);  // the 26th call completes the pass and starts the next
    ASSERT_EQ(m.GetPhase(), 1);
    for (int i = 0; i < 4; ++i) {
        const COLORREF want = ((i + 1 + X + Y) & 4) ? 0 : RGB(255, 255, 255);
        ASSERT_EQ(second.pixels.at({X, Y + i}), want) << i;
    }
    // Only run ends inside the clip box are drawn: here the one at (13, 27), its whole dash.
    EditMaskBuffer fresh(40, 30);
    fresh.DrawShape(2, 3, 12, 9, 0, 1);
    RecordingSurface clipped;
    clipped.clip = {13, 27, 14, 28};
    fresh.DrawOutline(clipped, 4, 1, 5, 7);
    EXPECT_EQ(clipped.calls, 4);
    EXPECT_EQ(clipped.pixels.count({13, 30}), 1u);
}

TEST(EditMaskBuffer, OffsetMovesAndClipsAtTheEdges) {
    EditMaskBuffer m(20, 14);
    m.DrawShape(2, 3, 10, 9, 0, 1);
    m.Offset(14, -5);
    Reference want = Blank(20, 14);
    for (int y = 0; y < 4; ++y)
        for (int x = 16; x < 20; ++x)
            want[size_t(y)][size_t(x)] = 255;
    ExpectMask(m, want);
    for (const MaskRun& r : m.RowRuns()) {
        EXPECT_GE(r.x1, 0);
        EXPECT_LE(r.x2, 20);
        EXPECT_GE(r.y1, 0);
        EXPECT_LT(r.y1, 14);
    }
    for (const MaskRun& r : m.ColumnRuns()) {
        EXPECT_GE(r.y1, 0);
        EXPECT_LE(r.y2, 14);
        EXPECT_LT(r.x1, 20);
    }
    RECT bounds;
    m.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{16, 0, 20, 4}));
    m.Offset(-40, 0);  // wholly outside
    ExpectMask(m, Blank(20, 14));
    EXPECT_TRUE(m.RowRuns().empty());
}

TEST(EditMaskBuffer, CopiesKeepTheMaskButNotTheLasso) {
    EditMaskBuffer m(20, 14);
    m.DrawShape(2, 3, 10, 9, 0, 2);
    m.AddPolygonPoint(1, 1);
    const EditMaskBuffer copy(m);
    EXPECT_TRUE(copy.LassoPoints().empty());
    EXPECT_EQ(copy.RowRuns().size(), m.RowRuns().size());
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(At(copy, x, y), At(m, x, y));
    EXPECT_FALSE(copy.MaskImage().IsSameBlock(m.MaskImage()));

    CDIBPtr straight, flipped;
    m.CopyToImage(&straight, FALSE);
    m.CopyToImage(&flipped, TRUE);
    ASSERT_FALSE(straight.IsNull());
    ASSERT_FALSE(flipped.IsNull());
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(testimg::Pixel(straight, x, y), At(m, x, y));
            ASSERT_EQ(testimg::Pixel(flipped, x, 13 - y), At(m, x, y));
        }
    EXPECT_EQ(straight->GetPalette()[77].rgbGreen, 77);

    CDIBPtr pasted;
    const POINT at{-2, 5};
    EditMaskBuffer::PasteInto(&pasted, straight, testimg::Noise(6, 4, 8), &at);
    ASSERT_FALSE(pasted.IsNull());
    EXPECT_EQ(testimg::Pixel(pasted, 0, 5), testimg::Pixel(testimg::Noise(6, 4, 8), 2, 0));
}

// A 5 x 5 picture: red on the left two columns and in the right column, blue between.
CDIBPtr WandPicture(int bits = 24) {
    CDIBPtr image = testimg::Blank(5, 5, 24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            const bool red = x < 2 || x == 4;
            p[0] = red ? 0 : 255, p[1] = 0, p[2] = red ? 255 : 0;
        }
    return bits == 24 ? image : ConvertDIBFormat(image, PF_RGB48);
}

constexpr uint32_t kRed = 0xff0000;  // bytes blue 0, green 0, red 255 as the pixel holds them

TEST(EditMaskBuffer, MagicWandCombinesByMode) {
    const struct {
        const char* name;
        int mode, compare, contiguous;
        std::vector<std::string> before;  // the selection before, '#' selected
        std::vector<std::string> after;
    } cases[] = {
        {"contiguous replace", 0, 2, 1, {}, {"##...", "##...", "##...", "##...", "##..."}},
        {"global replace", 0, 2, 0, {}, {"##..#", "##..#", "##..#", "##..#", "##..#"}},
        {"add to nothing replaces", 1, 2, 1, {}, {"##...", "##...", "##...", "##...", "##..."}},
        {"add", 1, 2, 1, {"..#..", ".....", ".....", ".....", "....."},
         {"###..", "##...", "##...", "##...", "##..."}},
        {"subtract", 2, 2, 0, {"#####", "#####", ".....", ".....", "....."},
         {"..##.", "..##.", ".....", ".....", "....."}},
        {"hue compare", 0, 0, 0, {}, {"##..#", "##..#", "##..#", "##..#", "##..#"}},
        {"luminance compare", 0, 1, 1, {}, {"##...", "##...", "##...", "##...", "##..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditMaskBuffer m(5, 5);
        for (int y = 0; y < int(c.before.size()); ++y)
            for (int x = 0; x < 5; ++x)
                if (c.before[size_t(y)][size_t(x)] == '#')
                    m.DrawShape(x, y, x + 1, y + 1, m.IsEmpty() ? 0 : 1, 1);
        m.MagicWandSelect(WandPicture(), 0, 0, kRed, 10, c.mode, c.compare, c.contiguous);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(At(m, x, y), c.after[size_t(y)][size_t(x)] == '#' ? 255 : 0) << x << "," << y;
        ExpectRunsDescribe(m, 50);
    }
}

TEST(EditMaskBuffer, MagicWandOnAPictureItCannotTake) {
    const CDIBPtr wide = WandPicture(64);
    ASSERT_EQ(wide->GetBitCount(), 64);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        EditMaskBuffer m(5, 5);
        m.DrawShape(1, 1, 4, 4, 0, 1);
        m.MagicWandSelect(wide, 0, 0, kRed, 10, mode, 2, 1);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(At(m, x, y), mode == 0 ? 0 : (x >= 1 && x < 4 && y >= 1 && y < 4 ? 255 : 0));
    }
    // Outside the picture nothing happens.
    EditMaskBuffer m(5, 5);
    m.DrawShape(1, 1, 4, 4, 0, 1);
    m.MagicWandSelect(WandPicture(), 5, 0, kRed, 10, 0, 2, 1);
    EXPECT_EQ(At(m, 2, 2), 255);
}

// Wide masks, whose long stretches the scan passes over in blocks: one byte that differs from
// its row, or from the row above, at either side of a block's edge still starts or ends a run, and
// a row's width that no block divides leaves its tail to the byte loop.
TEST(EditMaskBuffer, RunsOfWideMasksAcrossBlockEdges) {
    const struct {
        const char* name;
        int width;
        int column;   // the byte that differs
        uint8_t value;
        bool onFilledRows;  // the byte lies in full rows of 255 (else in empty rows)
    } cases[] = {
        {"a hole at a block's last byte", 130, 31, 0, true},
        {"a hole at the next block's first byte", 130, 32, 0, true},
        {"a hole in the tail past the blocks", 130, 129, 0, true},
        {"a pixel at a block's last byte", 97, 63, 255, false},
        {"a pixel at the next block's first byte", 97, 64, 255, false},
        {"a feathered pixel in the tail", 97, 96, 40, false},
        {"a pixel just above the threshold", 203, 160, 51, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int h = 9;
        CDIBPtr mask = GetDIBManager()->CreateGrayDIB(c.width, h);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = mask->GetScanLine(mask->MemoryRowOf(y));
            const bool filled = c.onFilledRows ? y >= 2 && y < 7 : y == 0 || y == 8;
            std::fill(row, row + c.width, uint8_t(filled ? 255 : 0));
            if (y == 4)
                row[c.column] = c.value;
        }
        EditMaskBuffer m(mask);
        ExpectRunsDescribe(m, EditMaskBuffer::kDefaultThreshold);
        RECT bounds;
        m.GetBounds(&bounds);
        EXPECT_EQ(bounds.top, c.onFilledRows ? 2 : 0);
        EXPECT_EQ(bounds.bottom, c.onFilledRows ? 7 : 9);
        EXPECT_EQ(bounds.left, 0);
        EXPECT_EQ(bounds.right, c.width);
    }
    // Only the odd byte selected: its one row run and one column run, and the bounds round it.
    for (const int column : {31, 32, 33, 95}) {
        SCOPED_TRACE(column);
        CDIBPtr mask = GetDIBManager()->CreateGrayDIB(100, 5);
        mask->GetScanLine(mask->MemoryRowOf(3))[column] = 255;
        EditMaskBuffer m(mask);
        ASSERT_EQ(m.RowRuns().size(), 1u);
        EXPECT_EQ(m.RowRuns()[0].x1, column);
        EXPECT_EQ(m.RowRuns()[0].x2, column + 1);
        ASSERT_EQ(m.ColumnRuns().size(), 1u);
        EXPECT_EQ(m.ColumnRuns()[0].y1, 3);
        EXPECT_EQ(m.ColumnRuns()[0].y2, 4);
        RECT bounds;
        m.GetBounds(&bounds);
        EXPECT_EQ(bounds, (RECT{column, 3, column + 1, 4}));
    }
}

// Alternating pixels are the worst case for the runs: one of each kind per selected pixel.
TEST(EditMaskBuffer, AlternatingPixelsOnALargeMask) {
    const int w = 4000, h = 3000;
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = mask->GetScanLine(y);
        for (int x = (y & 1); x < w; x += 2)
            row[x] = 255;
    }
    EditMaskBuffer m(mask);
    ASSERT_EQ(m.RowRuns().size(), size_t(w) * h / 2);
    ASSERT_EQ(m.ColumnRuns().size(), size_t(w) * h / 2);
    for (size_t i = 0; i < m.RowRuns().size(); i += 99991) {
        const MaskRun& r = m.RowRuns()[i];
        ASSERT_EQ(r.x2, r.x1 + 1);
        ASSERT_EQ(At(m, r.x1, r.y1), 255) << i;
    }
    // Column runs come column by column, top to bottom.
    for (size_t i = 1; i < m.ColumnRuns().size(); ++i) {
        const MaskRun& a = m.ColumnRuns()[i - 1];
        const MaskRun& b = m.ColumnRuns()[i];
        ASSERT_TRUE(a.x1 < b.x1 || (a.x1 == b.x1 && a.y2 <= b.y1)) << i;
    }
}

}  // namespace

// A swap exchanges everything, so that a mask held by one owner can take another selection in
// place: sizes, bits, runs and bounds go together, and each outline still describes its mask.
TEST(EditMaskBuffer, SwapExchangesTheSelectionsWhole) {
    EditMaskBuffer held(30, 20), other(12, 10);
    held.DrawShape(3, 4, 9, 8, 0, 1);
    other.Invert();
    const EditMaskBuffer heldCopy(held);
    held.Swap(other);
    EXPECT_EQ(held.GetWidth(), 12);
    EXPECT_EQ(held.GetHeight(), 10);
    EXPECT_TRUE(held.ContainsPoint(11, 9));
    EXPECT_EQ(other.GetWidth(), 30);
    EXPECT_EQ(At(other, 5, 5), 255);
    EXPECT_EQ(At(other, 20, 15), 0);
    RECT a, b;
    other.GetBounds(&a);
    heldCopy.GetBounds(&b);
    EXPECT_EQ(a, b);
    ExpectRunsDescribe(held, EditMaskBuffer::kDefaultThreshold);
    ExpectRunsDescribe(other, EditMaskBuffer::kDefaultThreshold);
}

}  // namespace
}  // namespace EditMaskBufferTest_cpp
