// The zoom-out renderer and the canvas's row drawing against direct computations in the test: box
// means at 1/2, 1/3 and 1/4, bilevel boxes, maps that give the same pixels as the image library's
// nearest-neighbour pass, the cached passes, partial repaints, and maps too small for the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Edit/CanvasDrawing.h"
#include "Edit/ZoomOutRenderer.h"
#include "ImageLibTesting/TestImages.h"

namespace ZoomOutRendererTest_cpp {
namespace {

using namespace testimg;

namespace {

// A window-sized picture that every drawn row lands in; untouched pixels keep a marker.
struct Picture : CanvasRowSink {
    Picture(int w, int h) : width(w), height(h), px(size_t(w) * h * 3, 0xEE) {}
    void PutRow(int x, int y, const uint8_t* bgr, int count) override {
        ASSERT_TRUE(y >= 0 && y < height && x >= 0 && x + count <= width) << x << "," << y << " +" << count;
        std::memcpy(&px[(size_t(y) * width + x) * 3], bgr, size_t(count) * 3);
        ++rows;
    }
    const uint8_t* At(int x, int y) const { return &px[(size_t(y) * width + x) * 3]; }
    bool operator==(const Picture& o) const { return px == o.px; }
    int width, height, rows = 0;
    std::vector<uint8_t> px;
};

struct View {
    int num = 1, den = 2, sx = 0, sy = 0;
    RECT client{0, 0, 60, 40};
};

// One drawing of `image` at the view (of `part` of its client only, when given) into a new picture
// of the whole client.
struct Drawing {
    Drawing(const CDIBPtr& image, const View& v, const RECT* part = nullptr)
        : view(v), picture(v.client.right, v.client.bottom) {
        const RECT clip = part ? *part : v.client;
        EXPECT_TRUE(source.Read(*image));
        EXPECT_TRUE(ComputeDrawRects(source.width, source.height, clip, v.sx, v.sy, v.num, v.den, &job.rects));
        row.assign(size_t(CanvasRowPixels(job.rects)) * 3, 0);
        job.image = &source;
        job.clip = clip;
        job.num = v.num, job.den = v.den, job.scrollX = v.sx, job.scrollY = v.sy;
        job.row = row.data();
        job.rowCapacity = size_t(CanvasRowPixels(job.rects));
        job.sink = &picture;
    }
    View view;
    CanvasSourceImage source;
    CanvasDrawJob job;
    std::vector<uint8_t> row;
    Picture picture;
};

// The mean of the n × n box at (x, y) of a 24-bit image, truncated as a shift does.
void DirectMean(const CDIBPtr& image, int x, int y, int n, uint8_t* out) {
    int sum[3] = {0, 0, 0};
    for (int dy = 0; dy < n; ++dy)
        for (int dx = 0; dx < n; ++dx)
            for (int c = 0; c < 3; ++c) sum[c] += P24(image, x + dx, y + dy)[c];
    for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / (n * n));
}

}  // namespace

TEST(ZoomOutRenderer, EachWindowPixelIsTheMeanOfItsBox) {
    const CDIBPtr image = Noise(240, 192, 24);  // whole cells at every zoom of the table
    struct Case {
        int den, box;
    } cases[] = {{2, 2}, {3, 2}, {4, 4}, {8, 8}, {12, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.den);
        View v;
        v.den = c.den;
        v.sx = 3;  // the cells start at 3 × den
        v.sy = 1;
        Drawing averaged(image, v);
        ZoomOutRenderer renderer;
        ASSERT_EQ(renderer.Init(160, 140), 0);
        ASSERT_TRUE(renderer.RenderAveraged(averaged.job));
        Drawing plain(image, v);
        ASSERT_TRUE(DrawDIBZoomedOut(plain.job));
        EXPECT_TRUE(plain.picture == averaged.picture);
        const int w = std::min(60, 240 / c.den - v.sx), h = std::min(40, 192 / c.den - v.sy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t want[3];
                DirectMean(image, (x + v.sx) * c.den, (y + v.sy) * c.den, c.box, want);
                ASSERT_EQ(std::memcmp(averaged.picture.At(x, y), want, 3), 0) << x << "," << y;
            }
        // From the counts kept, the same picture; a strip repainted alone matches its part.
        Drawing cached(image, v);
        ASSERT_TRUE(renderer.RenderAveragedCached(cached.job));
        EXPECT_TRUE(cached.picture == averaged.picture);
        const RECT strip{10, 5, 30, 25};
        Drawing part(image, v, &strip);
        ASSERT_TRUE(renderer.RenderAveragedCached(part.job));
        for (int y = 5; y < std::min(25, h); ++y)
            ASSERT_EQ(std::memcmp(part.picture.At(10, y), averaged.picture.At(10, y), 20 * 3), 0) << y;
        EXPECT_EQ(part.picture.At(9, 5)[0], 0xEE);
    }
}

// A bilevel picture is averaged over at least 2 × 2 even where a cell holds one pixel (2/3).
TEST(ZoomOutRenderer, BilevelCellsAverageAtLeastTwoByTwo) {
    CDIBPtr image = Blank(30, 30, 1);
    RGBQUAD* colors = image->GetPalette();
    colors[0] = RGBQUAD{0, 0, 0, 0};
    colors[1] = RGBQUAD{255, 255, 255, 0};
    for (int y = 0; y < 30; ++y)  // a checkerboard of single pixels
        for (int x = 0; x < 30; ++x)
            if ((x + y) % 2) image->GetScanLine(29 - y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
    for (int den : {2, 3}) {
        View v;
        v.num = den == 3 ? 2 : 1;
        v.den = den;
        v.client = {0, 0, 20, 15};
        Drawing d(image, v);
        ASSERT_TRUE(DrawDIBZoomedOut(d.job));
        // Every 2 × 2 box of a checkerboard holds two white pixels: 510 / 4.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) ASSERT_EQ(d.picture.At(x, y)[1], 127) << den << " " << x << "," << y;
    }
    // The same cells of an 8-bit picture with one pixel each stay single pixels.
    const CDIBPtr grey = Noise(30, 30, 24);
    View v;
    v.num = 2, v.den = 3, v.client = {0, 0, 20, 20};
    Drawing d(grey, v);
    ASSERT_TRUE(DrawDIBZoomedOut(d.job));
    EXPECT_EQ(std::memcmp(d.picture.At(0, 0), P24(grey, 0, 0), 3), 0);  // cell (0, 0) holds one pixel
}

// The maps that a recording pass keeps give the picture of a fresh nearest-neighbour pass by the
// image library's row scalers (24 and 16 bits) or the drawing's own reader (64 bits), at zooms and
// scroll positions of every kind, and again for a strip alone.
TEST(ZoomOutRenderer, MapsReproduceTheNearestNeighbourPass) {
    struct Case {
        int bits, num, den, sx, sy;
    } cases[] = {{24, 1, 3, 0, 0}, {24, 1, 2, 7, 3}, {24, 2, 3, 5, 9}, {16, 1, 3, 2, 2},
                 {64, 1, 3, 4, 1}, {64, 1, 5, -10, -4}, {8, 1, 4, 0, 0}, {24, 1, 17, -20, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits at " << c.num << "/" << c.den);
        CDIBPtr image = Noise(181, 127, c.bits == 16 ? 24 : c.bits, uint32_t(c.bits + c.den));
        if (c.bits == 16) {  // 5-5-5, not grey
            image = GetDIBManager()->CreateDIB(181, 127, 16);
            const CDIBPtr noise = Noise(181, 127, 24);
            std::memcpy(image->GetBits(), noise->GetBits(), image->GetImageSize());
        }
        View v;
        v.num = c.num, v.den = c.den, v.sx = c.sx, v.sy = c.sy;
        Drawing fresh(image, v);
        ASSERT_TRUE(DrawRowsNearest(fresh.job));
        ZoomOutRenderer renderer;
        ASSERT_EQ(renderer.Init(160, 140), 0);
        EXPECT_FALSE(renderer.HasMaps());
        EXPECT_FALSE(renderer.RenderFromMaps(fresh.job));
        Drawing recorded(image, v);
        ASSERT_TRUE(DrawRowsNearest(recorded.job, &renderer));
        EXPECT_TRUE(renderer.HasMaps());
        EXPECT_TRUE(recorded.picture == fresh.picture);
        Drawing replayed(image, v);
        ASSERT_TRUE(renderer.RenderFromMaps(replayed.job));
        EXPECT_TRUE(replayed.picture == fresh.picture);
        EXPECT_GT(replayed.picture.rows, 0);
        // A pixel the test reads itself: window (x, y) shows the mapped image pixel.
        const int x = recorded.job.rects.dest.left + 1, y = recorded.job.rects.dest.top + 1;
        uint8_t want[3];
        image->GetPixelRGB(renderer.ColumnAt(x), renderer.RowAt(y), want);
        EXPECT_EQ(std::memcmp(replayed.picture.At(x, y), want, 3), 0);
        const RECT strip{20, 10, 45, 30};
        Drawing part(image, v, &strip);
        ASSERT_TRUE(renderer.RenderFromMaps(part.job));
        for (int row = 10; row < 30; ++row)
            if (fresh.picture.At(20, row)[0] != 0xEE || fresh.picture.At(21, row)[1] != 0xEE) {
                ASSERT_EQ(std::memcmp(part.picture.At(20, row), fresh.picture.At(20, row), 25 * 3), 0) << row;
            }
    }
}

TEST(ZoomOutRenderer, InitOnceAndMapsNeverReadPastTheirCapacity) {
    ZoomOutRenderer renderer;
    EXPECT_EQ(renderer.Init(0, 10), -1);
    EXPECT_EQ(renderer.Init(10, -1), -1);
    EXPECT_FALSE(renderer.IsValid());
    EXPECT_EQ(renderer.Init(20, 12), 0);
    EXPECT_EQ(renderer.Init(20, 12), -1);  // maps exist already
    EXPECT_EQ(renderer.ColumnAt(-51), -1);
    EXPECT_EQ(renderer.ColumnAt(0), -1);
    // Maps for 20 × 12 window entries (from -50) under a 60 × 40 view: the rows and columns past
    // them are recorded nowhere and not drawn from the maps.
    const CDIBPtr image = Noise(200, 150, 24);
    View v;
    v.den = 3;
    Drawing recorded(image, v);
    ASSERT_TRUE(DrawRowsNearest(recorded.job, &renderer));
    EXPECT_EQ(renderer.RowAt(-50 + 11), -1);  // window rows from 0 are beyond 12 - 50
    Drawing replayed(image, v);
    EXPECT_TRUE(renderer.RenderFromMaps(replayed.job));
    EXPECT_EQ(replayed.picture.rows, 0);
    // The averaged pass records what fits and draws every pixel itself.
    ZoomOutRenderer small;
    ASSERT_EQ(small.Init(70, 55), 0);
    Drawing averaged(image, v);
    ASSERT_TRUE(small.RenderAveraged(averaged.job));
    EXPECT_EQ(averaged.picture.rows, 40);
    EXPECT_EQ(small.CountedRows(), 40);
    Drawing cached(image, v);
    ASSERT_TRUE(small.RenderAveragedCached(cached.job));
    EXPECT_EQ(cached.picture.rows, 5);  // window rows 0 to 4 have entries (index 50 to 54)
    // A row buffer smaller than the destination refuses the drawing instead of writing past it.
    Drawing narrow(image, v);
    narrow.job.rowCapacity = 10;
    EXPECT_FALSE(DrawRowsNearest(narrow.job));
    EXPECT_FALSE(DrawDIBZoomedOut(narrow.job));
    EXPECT_EQ(narrow.picture.rows, 0);
}

// A sink that keeps its pixels gets unchanged 24-bit rows written straight into them: the same
// pixels as through PutRow, at every kind of zoom; rows that the gamma changes still go through it.
TEST(ZoomOutRenderer, DirectRowsMatchTheRowPath) {
    struct Direct : Picture {
        Direct() : Picture(60, 40), frame(60 * 40, 0xEEEEEEEE) {}
        uint32_t* DirectRow(int x, int y, int width) override {
            ++direct;
            return x >= 0 && y >= 0 && y < 40 && x + width <= 60 ? &frame[size_t(y) * 60 + x] : nullptr;
        }
        std::vector<uint32_t> frame;
        int direct = 0;
    };
    GammaTable gamma;
    gamma.SetGamma(1.8);
    // Scrolled to the picture's last column and row (1/1, 1/3, 2/1, 3/2): its last pixel is read
    // to the end of its row, of a row without padding (200 pixels) and of one with (201).
    for (const int width : {200, 201})
    for (const View& v : {View{1, 1, 5, 3}, View{1, 1, 140, 110}, View{1, 3, 2, 1}, View{2, 1, 7, 9}, View{3, 2, 1, 1},
                          View{2, 3, 0, 4}, View{1, 3, 7, 10}, View{2, 1, 2 * width - 60, 260},
                          View{3, 2, 3 * width / 2 - 60, 185}}) {
        const CDIBPtr image = Noise(width, 150, 24);
        SCOPED_TRACE(testing::Message() << width << " wide, " << v.num << "/" << v.den << " at " << v.sx << ","
                                        << v.sy);
        Drawing rows(image, v);
        ASSERT_TRUE(DrawRowsNearest(rows.job));
        Drawing straight(image, v);
        Direct sink;
        std::vector<int32_t> columns(straight.job.rowCapacity);
        straight.job.columns = columns.data();
        straight.job.sink = &sink;
        ASSERT_TRUE(DrawRowsNearest(straight.job));
        EXPECT_GT(sink.direct, 0);
        EXPECT_EQ(sink.rows, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const uint8_t* p = rows.picture.At(x, y);
                const uint32_t want = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                ASSERT_EQ(sink.frame[size_t(y) * 60 + x], 0xFF000000u | want) << x << "," << y;
            }
        Drawing changed(image, v);
        Direct other;
        changed.job.sink = &other;
        changed.job.gamma = &gamma;
        ASSERT_TRUE(DrawRowsNearest(changed.job));
        EXPECT_EQ(other.direct, 0);
        EXPECT_GT(other.rows, 0);
    }
}

// Gamma first, then the display transform, on every pass.
TEST(ZoomOutRenderer, GammaThenTransformOnEveryRow) {
    struct Invert : DisplayTransform {
        void Apply(uint8_t* bgr, int pixels) const override {
            for (int i = 0; i < pixels * 3; ++i) bgr[i] = uint8_t(255 - bgr[i]);
        }
    } invert;
    GammaTable gamma;
    gamma.SetGamma(2.2);
    const CDIBPtr image = Flat24(90, 60, 40, 90, 160);
    for (int den : {1, 3}) {
        View v;
        v.den = den;
        Drawing d(image, v);
        d.job.gamma = &gamma;
        d.job.transform = &invert;
        ASSERT_TRUE(den == 1 ? DrawRowsNearest(d.job) : DrawDIBZoomedOut(d.job));
        EXPECT_EQ(d.picture.At(5, 5)[0], 255 - gamma.Table8(40)) << den;
        EXPECT_EQ(d.picture.At(5, 5)[2], 255 - gamma.Table8(160)) << den;
    }
}

}  // namespace
}  // namespace ZoomOutRendererTest_cpp
