// The displays' and the window's arithmetic without a device: the hand values of the single,
// pan-and-zoom, two- and four-image and collage layouts, the slide-list places, the control
// window's rectangle, the trimmed slots, the copy of a picture into texture rows (odd widths, a
// single pixel, padded rows, both row orders) and the transition list with and without its mask.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "SlideShow/DisplayGeometry.h"
#include "SlideShow/SlideShowTransitions.h"

namespace DisplayGeometryTest_cpp {
namespace {

using namespace slidegeom;
namespace fs = std::filesystem;

// The translation is that of the unscaled picture, since the scaling works about the picture's own
// centre and leaves that centre in place.
TEST(DisplayGeometry, SingleImage) {
    struct Case {
        float W, H;
        int w, h;
        bool fit;
        float scale;
        PointF centre, translation;
    };
    // 800 × 600 in 1024 × 768 stays at scale 1 and moves by (1024 − 800) / 2 = 112 and (768 − 600)
    // / 2 = 84. With fit, 400 × 300 in 1600 × 1000 could grow by 4 or by 3.33; the smaller wins,
    // so that the whole picture shows, and the translation is (1600 − 400) / 2 = 600 and (1000 −
    // 300) / 2 = 350.
    for (const Case& c : {Case{1024, 768, 800, 600, false, 1.0f, {400, 300}, {112, 84}},
                          Case{1600, 1000, 400, 300, true, 1000.0f / 300.0f, {200, 150}, {600, 350}},
                          // Larger than the client without fit: the distance is taken whole.
                          Case{640, 480, 801, 601, false, 1.0f, {400.5f, 300.5f}, {80, 60}}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " in " << c.W << "x" << c.H);
        const Placement2D p = SingleImagePlacement(c.W, c.H, c.w, c.h, c.fit);
        EXPECT_FLOAT_EQ(p.scale.x, c.scale);
        EXPECT_FLOAT_EQ(p.scale.y, c.scale);
        // An assertion, because the next line dereferences the centre.
        ASSERT_TRUE(p.scalingCenter);
        EXPECT_EQ(*p.scalingCenter, c.centre);
        EXPECT_FALSE(p.rotationCenter);
        EXPECT_EQ(p.translation, c.translation);
    }
}

TEST(DisplayGeometry, PanAndZoom) {
    // PanRect lists top, left, bottom, right, so this one is 800 wide and 480 high. The ratios are
    // 1000 / 800 = 1.25 and 800 / 480 = 1.667, and the larger is the scale. In the next line the
    // rectangle is 500 wide and 800 high: 1000 / 500 = 2 beats 1.
    EXPECT_NEAR(PanZoomScale(1000, 800, PanRect{100, 50, 580, 850}), 1.6667f, 1e-4);
    EXPECT_FLOAT_EQ(PanZoomScale(1000, 800, PanRect{0, 0, 800, 500}), 2.0f);  // the width decides

    // 0.04 s of 4 s: 1 % of each value's travel, growing or shrinking, and past the end unclamped.
    const PanRect start{100, 50, 580, 850}, end{0, 250, 780, 350};
    // The first argument is where the rectangle stands now; start and end only give the travel.
    // The top travels 0 − 100 = −100, so one per cent takes 100 to 99, and the left travels 250 −
    // 50 = 200 and goes from 50 to 52.
    const PanRect moved = AdvancePanRect(start, start, end, 0.04, 4.0);
    EXPECT_FLOAT_EQ(moved.top, 99);
    EXPECT_FLOAT_EQ(moved.left, 52);
    EXPECT_FLOAT_EQ(moved.bottom, 582);
    EXPECT_FLOAT_EQ(moved.right, 845);
    // Ten per cent more from the end: top 0 − 10 = −10 and right 350 − 50 = 300. Nothing stops the
    // rectangle at its end, so the caller decides when the movement is over.
    const PanRect past = AdvancePanRect(end, start, end, 0.4, 4.0);
    EXPECT_FLOAT_EQ(past.top, -10);
    EXPECT_FLOAT_EQ(past.right, 300);

    // Here the larger ratio counts, unlike the fitted single image: 1000 / 400 = 2.5 against 800 /
    // 200 = 4, so the picture covers the client and its sides run over. The translation again
    // centres the unscaled picture: (1000 − 400) / 2 and (800 − 200) / 2.
    const Placement2D base = PanZoomBase(1000, 800, 400, 200);
    EXPECT_FLOAT_EQ(base.scale.x, 4.0f);
    EXPECT_EQ(*base.scalingCenter, (PointF{200, 100}));
    EXPECT_EQ(base.translation, (PointF{300, 300}));
}

TEST(DisplayGeometry, TwoAndFourImageCells) {
    // The margin of 8 stands left, between and right of the cells: 8 + 488 + 8 + 488 + 8 = 1000.
    // In height, two-up leaves 600 − 16 = 584 and four-up (600 − 24) / 2 = 288.
    const MultiMargins g = MultiImageMargins(1000);
    EXPECT_FLOAT_EQ(g.m, 8);
    EXPECT_FLOAT_EQ(g.t, 12);
    struct Case {
        int layout, position, w, h;
        float scale;
        PointF translation;
    };
    // Cells of 488 × 584 (two) or 488 × 288 (four) in 1000 × 600.
    const float s = 584.0f / 600.0f;
    // The picture takes the smaller ratio of cell to picture and is centred in its cell; the
    // translation is the corner of the scaled picture. 400 × 600 gets min(1.22, 0.9733), so its
    // left is 8 + 244 − 200 × 0.9733 = 57.33. 976 × 100 shrinks to 488 × 50, with its top at 8 +
    // (584 − 50) / 2 = 275. In the last case the cell starts at 504 and (488 − 244) / 2 = 122 is
    // added, which gives 626.
    for (const Case& c : {Case{2, 1, 400, 600, s, {8 + 244 - 200 * s, 8}},
                          Case{2, 2, 400, 600, s, {244 + 504 - 200 * s, 300 - 300 * s}},
                          Case{2, 1, 976, 100, 0.5f, {8, 275}},
                          Case{4, 1, 488, 288, 1, {8, 8}},
                          Case{4, 2, 488, 288, 1, {504, 8}},
                          Case{4, 3, 488, 288, 1, {8, 304}},
                          Case{4, 4, 244, 288, 1, {626, 304}}}) {
        SCOPED_TRACE(::testing::Message() << "layout " << c.layout << " position " << c.position);
        const CellPlacement p = c.layout == 2 ? TwoUpCell(1000, 600, c.position, c.w, c.h)
                                              : FourUpCell(1000, 600, c.position, c.w, c.h);
        EXPECT_NEAR(p.scale, c.scale, 1e-5);
        EXPECT_NEAR(p.translation.x, c.translation.x, 1e-3);
        EXPECT_NEAR(p.translation.y, c.translation.y, 1e-3);
    }
    EXPECT_NEAR(TwoUpCell(1000, 600, 1, 400, 600).scale, 0.9733f, 1e-4);

    struct Area {
        int layout, position;
        RECT rect;
    };
    // An odd client, 1001 × 601, is cut at 500 and 300 by whole-number halving. The right and
    // lower areas take the spare pixel, so the areas meet without a gap or an overlap. The image
    // margins play no part here.
    for (const Area& a : {Area{2, 1, {0, 0, 500, 601}}, Area{2, 2, {500, 0, 1001, 601}},
                          Area{4, 1, {0, 0, 500, 300}}, Area{4, 2, {500, 0, 1001, 300}},
                          Area{4, 3, {0, 300, 500, 601}}, Area{4, 4, {500, 300, 1001, 601}}}) {
        const RECT r = MultiImageTextArea(1001, 601, a.layout, a.position);
        // Compared as lists of numbers, so that a failure prints all four sides.
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{a.rect.left, a.rect.top, a.rect.right, a.rect.bottom}))
            << a.layout << "/" << a.position;
    }
}

// Slots are numbered from 1 and list entries from 0. The entry asked for goes to the position its
// slot names, and its partners are worked out from there.
TEST(DisplayGeometry, MultiImagePositions) {
    struct Case {
        const char* what;
        std::vector<int32_t> slots;
        unsigned first;
        int layout;
        // Element 0 stands for no position and stays −1, so that a position can index the array
        // directly.
        std::array<int, 5> want;  // entry at positions 1 to 4
    };
    // With four images, entry 4 has slot 3, so entries 4 and 5 take positions 3 and 4, and the
    // positions before them get entry 0. With two, the partner is the next entry, wrapping to 0
    // after the last: from entry 1 of two, the right side shows 1 and the left shows 0. A slot out
    // of range, an empty list or an unknown layout leaves −1 everywhere, which a caller must not
    // use as an index.
    for (const Case& c : {
             Case{"four from 4 of 6, entry 4 in slot 3", {1, 2, 3, 4, 3, 4}, 4, 4, {-1, 0, 0, 4, 5}},
             Case{"four from 0 in slot 1", {1, 2, 3, 4}, 0, 4, {-1, 0, 1, 2, 3}},
             Case{"four, first past the end", {2, 1}, 9, 4, {-1, 0, 0, 0, 0}},
             Case{"four, slot out of range", {5, 1, 1, 1}, 0, 4, {-1, -1, -1, -1, -1}},
             Case{"two from 1 of 3, slot 2: it goes right", {1, 2, 1}, 1, 2, {-1, 2, 1, -1, -1}},
             Case{"two from 0, slot 1", {1, 2}, 0, 2, {-1, 0, 1, -1, -1}},
             Case{"two from 1, slot 2", {1, 2}, 1, 2, {-1, 0, 1, -1, -1}},
             Case{"two, the last entry pairs with 0", {1, 2, 1}, 2, 2, {-1, 2, 0, -1, -1}},
             Case{"empty list", {}, 0, 4, {-1, -1, -1, -1, -1}},
             Case{"no layout", {1, 2}, 0, 3, {-1, -1, -1, -1, -1}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MultiImagePositions(c.slots, c.first, c.layout), c.want);
    }
}

TEST(DisplayGeometry, Collage) {
    struct Tiles {
        size_t entries;
        int tileCount;
        std::array<int, 4> want;
        int textEntry;
    };
    // Tiles beyond the list fall back to entry 0, so two entries give 0, 1, 0, 0; an empty list
    // gives −1 throughout. The text belongs to the entry of the last tile shown, number tileCount
    // − 1: two tiles give entry 1, and four tiles over two entries give 0. A count of 5 has no
    // such tile, so there is no text entry.
    for (const Tiles& t : {Tiles{6, 2, {0, 1, 2, 3}, 1}, Tiles{2, 4, {0, 1, 0, 0}, 0}, Tiles{3, 1, {0, 1, 2, 0}, 0},
                           Tiles{0, 1, {-1, -1, -1, -1}, -1}, Tiles{4, 5, {0, 1, 2, 3}, -1}}) {
        const CollageTiles c = CollageTileEntries(t.entries, t.tileCount);
        EXPECT_EQ(c.entries, t.want) << t.entries << " entries, " << t.tileCount << " tiles";
        EXPECT_EQ(c.textEntry, t.textEntry) << t.entries << " entries, " << t.tileCount << " tiles";
    }

    // 400 × 200 at scale 0.5 in 1000 × 800: s = min(1.25, 2) = 1.25; border 15.
    struct Quadrant {
        int q;
        PointF centre;
    };
    // The centres are those of the four 500 × 400 quarters of the client, numbered left to right
    // and then downwards. Scale and rotation don't depend on the quarter, only the translations
    // do.
    for (const Quadrant& q : {Quadrant{0, {250, 200}}, Quadrant{1, {750, 200}}, Quadrant{2, {250, 600}},
                              Quadrant{3, {750, 600}}}) {
        SCOPED_TRACE(q.q);
        const CollageTile tile = LayoutCollageTile(1000, 800, q.q, 0.25f, 0.5f, 400, 200);
        EXPECT_FLOAT_EQ(tile.photo.scale.x, 1.25f);
        EXPECT_EQ(*tile.photo.scalingCenter, (PointF{200, 100}));
        EXPECT_EQ(*tile.photo.rotationCenter, (PointF{200, 100}));
        EXPECT_FLOAT_EQ(tile.photo.rotation, 0.25f);
        EXPECT_EQ(tile.photo.translation, (PointF{q.centre.x - 200, q.centre.y - 100}));
        // At 1.25 the photo is 500 × 250, and the frame adds the border of 15 to each measure. The
        // frame bitmap has a side of 128, so its scale is 515 / 128 across and 265 / 128 down, two
        // different factors.
        EXPECT_FLOAT_EQ(tile.frame.scale.x, (500.0f + 15.0f) / 128.0f);
        EXPECT_FLOAT_EQ(tile.frame.scale.y, (250.0f + 15.0f) / 128.0f);
        EXPECT_EQ(*tile.frame.scalingCenter, (PointF{64, 64}));
        EXPECT_FLOAT_EQ(tile.frame.rotation, 0.25f);
        // The frame's translation counts from the middle of the client, the photo's from its
        // corner. That is why 500 and 400 come off as well: in quarter 0 the frame gets 250 − 64 −
        // 500 = −314 and 200 − 64 − 400 = −264.
        EXPECT_EQ(tile.frame.translation, (PointF{q.centre.x - 64 - 500, q.centre.y - 64 - 400}));
    }
    // Only exact white gets the black frame; one step less in a single channel already gives
    // white. Both results carry full alpha in the top byte.
    EXPECT_EQ(CollageFrameColor(RGB(255, 255, 255)), 0xFF000000u);
    EXPECT_EQ(CollageFrameColor(RGB(255, 255, 254)), 0xFFFFFFFFu);
    EXPECT_EQ(CollageFrameColor(RGB(0, 0, 0)), 0xFFFFFFFFu);
}

TEST(DisplayGeometry, ControlWindowRect) {
    struct Case {
        RECT monitor, want;
    };
    // The gap below the window is a tenth of the monitor's height cut to a whole number: 76 of
    // 768, but 108 of 1080, so there the top is 1080 − 108 − 80 = 892. The width is half the
    // monitor's, at least 650 about the same middle: 512 − 325 = 187 to 837. All of it is relative
    // to the monitor's own corner, so the second display gives 1920 + 187 = 2107 and 100 + 612 =
    // 712.
    for (const Case& c : {
             // 512 wide a quarter in: widened to 650 about 512; top 768 − 76 − 80.
             Case{{0, 0, 1024, 768}, {187, 612, 837, 692}},
             // Wide enough already.
             Case{{0, 0, 1920, 1080}, {480, 892, 1440, 972}},
             // A second display to the right and below.
             Case{{1920, 100, 2944, 868}, {2107, 712, 2757, 792}},
             // Narrower than 650: clipped at the right edge, the left stays.
             Case{{0, 0, 600, 400}, {-25, 280, 600, 360}},
         }) {
        const RECT r = ControlWindowRect(c.monitor);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.want.left, c.want.top, c.want.right, c.want.bottom}))
            << c.monitor.right - c.monitor.left << " wide";
    }
    const RECT r = ControlWindowRect({0, 0, 1024, 768});
    EXPECT_EQ(r.right - r.left, 650);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_EQ(768 - r.top, 80 + 76);
}

// An entry number beyond what the kind holds goes to slot 1 and doesn't wrap round: under kinds 3
// and 4, entry 6 gets 1 and not 2. Kinds 0 and 1 leave the number as it is.
TEST(DisplayGeometry, TrimmedSlots) {
    struct Case {
        int kind;
        std::vector<int32_t> want;  // entries 1 to 6
    };
    for (const Case& c : {Case{0, {1, 2, 3, 4, 5, 6}}, Case{1, {1, 2, 3, 4, 5, 6}}, Case{2, {1, 2, 1, 1, 1, 1}},
                          Case{3, {1, 2, 3, 4, 1, 1}}, Case{4, {1, 2, 3, 4, 1, 1}}}) {
        std::vector<int32_t> got;
        for (int i = 1; i <= 6; ++i) got.push_back(TrimmedSlot(i, c.kind));
        EXPECT_EQ(got, c.want) << "kind " << c.kind;
    }
}

// A picture whose pixel (x, y) from the top is (x, y, x ^ y) in blue, green, red.
uint8_t Channel(int x, int y, int c) { return uint8_t(c == 0 ? x * 7 + 1 : c == 1 ? y * 5 + 2 : (x ^ y) + 3); }

// Runs each of its tests once with the native row copy and once with the portable one, so both
// must give the same bytes and the same refusals.
class TextureFill : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { slidegeom::testing::UsePortableRowCopy(GetParam()); }
    // The choice outlives the fixture, so it is put back for the tests that follow in the same
    // process.
    void TearDown() override { slidegeom::testing::UsePortableRowCopy(false); }
};
INSTANTIATE_TEST_SUITE_P(RowCopies, TextureFill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Native"; });

TEST_P(TextureFill, RowsFlippedAndTheFourthByteZero) {
    struct Case {
        int width, height, stridePad, pitchPad;
        bool topDown;
    };
    // The widths run from one pixel to 33, so a copy that takes several pixels at a time meets
    // both whole groups and leftovers. Some strides are padded to a multiple of four (5 × 3 + 1 =
    // 16) and some are not (9 × 3 + 3 = 30), and only the last two pads of the texture side differ
    // from 0 when pitchPad says so.
    for (const Case& c : {Case{1, 1, 1, 0, false}, Case{3, 2, 3, 4, false}, Case{5, 3, 1, 0, false}, Case{6, 2, 0, 0, false},
                          Case{8, 3, 0, 0, false}, Case{9, 2, 3, 0, false},
                          Case{7, 4, 0, 12, true}, Case{4, 1, 0, 0, false}, Case{33, 9, 1, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << (c.topDown ? " top-down" : ""));
        const int stride = c.width * 3 + c.stridePad;
        // Exactly the rows, no slack after the last: a read past a row's end is ASan's to see.
        std::vector<uint8_t> bits(size_t(stride) * size_t(c.height), 0xEE);
        for (int y = 0; y < c.height; ++y) {
            // The picture is defined from the top. In a bottom-up picture of three rows, row 0 is
            // therefore written to memory row 2, and the copy has to turn it back.
            uint8_t* row = bits.data() + size_t(c.topDown ? y : c.height - 1 - y) * size_t(stride);
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k) row[x * 3 + k] = Channel(x, y, k);
        }
        const int pitch = c.width * 4 + c.pitchPad;
        // The texture starts as 0x55, so a byte the copy skipped shows, the fourth of each pixel
        // included: it has to be written as 0, not left alone.
        std::vector<uint8_t> texture(size_t(pitch) * size_t(c.height), 0x55);
        ASSERT_TRUE(CopyBgrRowsToTexture(bits.data(), stride, c.width, c.height, c.topDown, texture.data(), pitch));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* t = texture.data() + size_t(y) * size_t(pitch) + size_t(x) * 4;
                ASSERT_EQ((std::vector<int>{t[0], t[1], t[2], t[3]}),
                          (std::vector<int>{Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2), 0}))
                    << x << "," << y;
            }
        // The pitch's slack stays untouched.
        for (int y = 0; y < c.height; ++y)
            for (int k = c.width * 4; k < pitch; ++k) ASSERT_EQ(texture[size_t(y * pitch + k)], 0x55);
    }
}

// Three pixels need 9 source bytes and 12 texture bytes a row; the first two calls are one byte
// short of one or the other. Then come a width of 0 and a null source. The texture is looked at
// after all four, so a refusal has to come before the first byte is written.
TEST_P(TextureFill, RefusesWhatDoesNotFit) {
    std::vector<uint8_t> bits(64), texture(64, 0x55);
    EXPECT_FALSE(CopyBgrRowsToTexture(bits.data(), 8, 3, 2, false, texture.data(), 16));  // stride < 9
    EXPECT_FALSE(CopyBgrRowsToTexture(bits.data(), 9, 3, 2, false, texture.data(), 11));  // pitch < 12
    EXPECT_FALSE(CopyBgrRowsToTexture(bits.data(), 9, 0, 2, false, texture.data(), 12));
    EXPECT_FALSE(CopyBgrRowsToTexture(nullptr, 9, 3, 2, false, texture.data(), 12));
    for (uint8_t b : texture) ASSERT_EQ(b, 0x55);
}

// Through the DIB the items hand out: 24 bits with rows padded to four bytes, bottom-up; other
// depths are refused.
TEST_P(TextureFill, FromAPicture) {
    // The manager must be initialized before GetDIBManager is asked for it.
    InitDIBManager();
    CDIBManagerPtr manager;
    GetDIBManager(manager);
    CDIBPtr picture = manager->CreateDIB(5, 3, 24);
    ASSERT_FALSE(picture.IsNull());
    // 5 × 3 = 15 bytes, padded to 16; the copy has to step by this length and not by the pixels'
    // own.
    ASSERT_EQ(picture->GetBytesPerLine(), 16u);
    // MemoryRowOf turns a row counted from the top into the row in memory, so the loop needn't
    // know which way up the picture is stored.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int k = 0; k < 3; ++k) picture->GetScanLine(picture->MemoryRowOf(y))[x * 3 + k] = Channel(x, y, k);
    std::vector<uint8_t> texture(5 * 4 * 3);
    ASSERT_TRUE(CopyPictureToTexture(*picture, texture.data(), 20));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* t = texture.data() + y * 20 + x * 4;
            ASSERT_EQ((std::vector<int>{t[0], t[1], t[2], t[3]}),
                      (std::vector<int>{Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2), 0}))
                << x << "," << y;
        }
    // The same size but 8 bits with a palette: the depth alone must lead to the refusal, as the
    // texture and its pitch would fit.
    CDIBPtr grey = manager->CreateDIB(5, 3, 8, 256);
    ASSERT_FALSE(grey.IsNull());
    EXPECT_FALSE(CopyPictureToTexture(*grey, texture.data(), 20));
}

// Gives each test an empty folder of its own, in which it places or leaves out what the code under
// test looks for.
class TransitionListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char folder[] = "/tmp/lumvue-transitions-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
    }
    void TearDown() override {
        // The suite folder is a setting of the whole process; cleared here, it can't decide a
        // lookup in a later test.
        SetSlideShowSuiteFolder({});
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    static std::vector<std::wstring> Names(const std::vector<SlideTransitionEntry>& list) {
        std::vector<std::wstring> names;
        for (const auto& e : list) names.push_back(e.name);
        return names;
    }
    fs::path dir_;
};

TEST_F(TransitionListTest, VenetianBlindsOnlyWithItsMask) {
    const std::vector<std::wstring> eight{L"Cube",  L"Fade",  L"Flip side-to-side", L"Flip up-down",
                                          L"Pixelate", L"Slide", L"Spin",             L"Stretch"};
    const auto without = BuildTransitionList(dir_);
    EXPECT_EQ(Names(without), eight);
    std::vector<int> types;
    for (const auto& e : without) types.push_back(int(e.type));
    // In step with the names above: the list runs by English name, the type numbers don't, so a
    // place in the list is not a type.
    EXPECT_EQ(types, (std::vector<int>{9, 1, 7, 6, 3, 4, 8, 5}));

    fs::create_directory(dir_ / kVenetianBlindsMaskFile);  // a folder of the name is no mask
    EXPECT_EQ(BuildTransitionList(dir_).size(), 8u);
    fs::remove(dir_ / kVenetianBlindsMaskFile);
    // Four bytes are enough: building the list asks whether the mask is there as a file, not
    // whether it can be read as an image.
    std::ofstream(dir_ / kVenetianBlindsMaskFile) << "DDS ";
    const auto with = BuildTransitionList(dir_);
    ASSERT_EQ(with.size(), 9u);
    EXPECT_EQ(with.back().name, L"Venetian Blinds");
    EXPECT_EQ(with.back().type, SlideTransitionType::VenetianBlinds);
}

TEST_F(TransitionListTest, NamesFollowTheResourceStrings) {
    ResourceModule strings;
    strings.SetString(32040, L"W\u00fcrfel");
    strings.SetString(32032, L"\u00dcberblenden");
    // The module is a local of this test, so the previous default goes back before it is
    // destroyed, and before any expectation could fail.
    const ResourceModule* previous = GetDefaultResourceModule();
    SetDefaultResourceModule(&strings);
    const auto list = BuildTransitionList(dir_);
    SetDefaultResourceModule(previous);
    // Places 0 and 1 are still Cube and Fade: a translated name changes the text, not the order.
    EXPECT_EQ(list[0].name, L"W\u00fcrfel");
    EXPECT_EQ(list[1].name, L"\u00dcberblenden");
    EXPECT_EQ(list[2].name, L"Flip side-to-side");  // not in the module: the English text
}

// Three sources in rising rank: the installed share folder, a SlideShow folder beside the program
// once it exists, and a folder set by the caller, which wins even though it was never created.
TEST_F(TransitionListTest, TheSuiteFolderBesideTheProgramElseTheInstallation) {
    const fs::path program = dir_ / "bin";
    fs::create_directories(program);
    // Paths compare element by element, so the two ".." have to be spelled out here just as the
    // function leaves them.
    EXPECT_EQ(SlideShowSuiteFolder(program), program / ".." / ".." / "share" / "lumvue" / "SlideShow");
    fs::create_directory(program / "SlideShow");
    EXPECT_EQ(SlideShowSuiteFolder(program), program / "SlideShow");
    SetSlideShowSuiteFolder(dir_ / "elsewhere");
    EXPECT_EQ(SlideShowSuiteFolder(program), dir_ / "elsewhere");
}

}  // namespace
}  // namespace DisplayGeometryTest_cpp
