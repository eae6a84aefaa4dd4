// The CPU engine's transforms on small surfaces made here: a all black, b all white (or patterns
// where a mask cannot tell), each picture compared with the mask its definition in
// docs/cpu-transitions.md gives ('#' is b, '.' is a).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageLib/DIBManager.h"
#include "SlideShow/CpuTransforms.h"

namespace CpuTransformsTest_cpp {
namespace {

using Kind = CpuTransformKind;
using Mask = std::vector<std::string>;

// Both colours are opaque, so neither equals a zeroed pixel.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Takes y as a row of the picture and reads or writes that pixel as one 32-bit value. GetScanLine
// counts rows as they lie in memory, so without MemoryRowOf a surface stored bottom-up would come
// out upside down. Nothing checks x or y.
uint32_t& At(const CDIBPtr& surface, int x, int y) {
    return reinterpret_cast<uint32_t*>(surface->GetScanLine(surface->MemoryRowOf(y)))[x];
}

// The size must be one MakeSurface accepts, because a null surface is not caught here.
CDIBPtr Filled(int width, int height, uint32_t value) {
    CDIBPtr surface = MakeSurface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) At(surface, x, y) = value;
    return surface;
}

// Compares exact values: a blended pixel, or one the transform never wrote, becomes '?' and so
// matches no expected mask.
Mask MaskOf(const CDIBPtr& out) {
    Mask mask;
    for (int y = 0; y < out->GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < out->GetWidth(); ++x) {
            const uint32_t v = At(out, x, y);
            row += v == kWhite ? '#' : v == kBlack ? '.' : '?';
        }
        mask.push_back(row);
    }
    return mask;
}

// Masks are indexed by row and then column, for the 16 × 12 surfaces that Transform uses.
Mask Uniform(char c) { return Mask(12, std::string(16, c)); }

// Rows `first` to `last` with columns `left` to `right` (inclusive) b.
Mask Box(int left, int top, int right, int bottom) {
    // Both ends count: Box(4, 3, 11, 8) is 8 columns by 6 rows.
    Mask mask = Uniform('.');
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) mask[size_t(y)][size_t(x)] = '#';
    return mask;
}

// Runs one transform from black to white and returns the picture as a mask. With an empty property
// name the transform keeps its defaults.
Mask Transform(Kind kind, float progress, const std::wstring& property = {}, const std::wstring& value = {}) {
    // Has to come before the first surface is made, here as in each test that makes its own.
    InitDIBManager();
    // The output starts with a value that is neither a nor b, so skipped pixels show up in the
    // mask.
    const CDIBPtr a = Filled(16, 12, kBlack), b = Filled(16, 12, kWhite), out = Filled(16, 12, 0x12345678u);
    auto transform = MakeCpuTransform(kind);
    if (!property.empty()) {
        EXPECT_TRUE(transform->SetProperty(property, value));
    }
    EXPECT_TRUE(transform->Execute(*a, *b, progress, *out));
    return MaskOf(out);
}

// The tests of the ends and of the odd sizes run over this list; a kind that is not in it escapes
// both.
const Kind kAllKinds[] = {Kind::BarnDoors, Kind::Blinds,  Kind::Fade,    Kind::Inset,   Kind::Iris,
                          Kind::Pixelate,  Kind::RadialWipe, Kind::Slide, Kind::Glitter, Kind::Spiral,
                          Kind::Stretch,   Kind::Wheel,   Kind::ZigZag};

// The ends must be exact for the blending kinds too, so that the picture does not jump when the
// transition gives way to the plain slide.
TEST(CpuTransforms, EveryKindIsAAtTheStartAndBAtTheEnd) {
    for (Kind kind : kAllKinds) {
        EXPECT_EQ(Transform(kind, 0.0f), Uniform('.')) << int(kind);
        EXPECT_EQ(Transform(kind, 1.0f), Uniform('#')) << int(kind);
    }
    // The loop runs the slide with its default style only, so the push style needs its own check.
    EXPECT_EQ(Transform(Kind::Slide, 0.0f, L"slideStyle", L"PUSH"), Uniform('.'));
    EXPECT_EQ(Transform(Kind::Slide, 1.0f, L"slideStyle", L"PUSH"), Uniform('#'));
}

TEST(CpuTransforms, MidwayEachWipeShowsItsPattern) {
    Mask blinds = Uniform('.');
    for (int y = 0; y < 12; y += 2) blinds[size_t(y)] = std::string(16, '#');  // bands of 2 rows
    Mask spiral = Uniform('#');  // the outer two rings: 52 + 44 of the 192 cells
    // Rows 0, 1, 10 and 11 stay full. The first ring has 192 - 14 × 10 = 52 cells and the second
    // 140 - 12 × 8 = 44, together 96, which is half of the picture.
    for (int y = 2; y < 10; ++y) spiral[size_t(y)] = "##............##";
    struct Case {
        Kind kind;
        float progress;
        Mask expected;
    };
    // Kinds that fill cell by cell round their count: 0.3 × 192 = 57.6 becomes 58. Iris and inset
    // take half of each side, so midway they show only a quarter of the area. The glitter mask
    // fixes both the generator and the order in which cells use its numbers, so a change to either
    // fails here.
    const Case cases[] = {
        {Kind::BarnDoors, 0.5f, Box(4, 0, 11, 11)},
        {Kind::Blinds, 0.5f, blinds},
        {Kind::Inset, 0.5f, Box(8, 6, 15, 11)},
        {Kind::Iris, 0.5f, Box(4, 3, 11, 8)},
        {Kind::Pixelate, 0.5f, Uniform('#')},  // one 50-pixel block of b
        {Kind::RadialWipe, 0.5f, Box(8, 0, 15, 11)},
        {Kind::Slide, 0.5f, Box(8, 0, 15, 11)},
        {Kind::Stretch, 0.5f, Box(0, 0, 7, 11)},
        {Kind::Spiral, 0.5f, spiral},
        {Kind::ZigZag, 0.5f, Box(0, 0, 15, 5)},
        {Kind::Wheel, 0.5f,
         {"##......#####...", "###.....####....", "####....###.....", "#####...##......", "######..#.......",
          "#######.........", ".........#######", ".......#..######", "......##...#####", ".....###....####",
          "....####.....###", "...#####......##"}},
        // 58 cells: the top row, the right column, the bottom row, the left column, then six of
        // the second ring's top row.
        {Kind::Spiral, 0.3f,
         {"################", "#######........#", "#..............#", "#..............#", "#..............#",
          "#..............#", "#..............#", "#..............#", "#..............#", "#..............#",
          "#..............#", "################"}},
        // 58 cells: three rows, then ten of the fourth from the right.
        {Kind::ZigZag, 0.3f,
         {"################", "################", "################", "......##########", "................",
          "................", "................", "................", "................", "................",
          "................", "................"}},
        // Seed 1 of the classic generator.
        {Kind::Glitter, 0.5f,
         {"#.#..##...##.###", ".#..#....#..#.##", ".###...#......##", "#...###.###.#...", "..#.#.....######",
          ".##.##.##..#.#..", "##..#....##.#.#.", "#.####.###.#....", ".....###..#.#...", ".#####.#...##...",
          "##.########.#..#", "###...####.#.#.#"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Transform(c.kind, c.progress), c.expected) << int(c.kind) << " at " << c.progress;
}

// Here a is 0 in every channel, alpha included, so all four channels run from 0 to 255. The middle
// is 127.5, and rounding either way is accepted.
TEST(CpuTransforms, FadeMidwayIsHalfOfEachChannel) {
    InitDIBManager();
    const CDIBPtr a = Filled(16, 12, 0), b = Filled(16, 12, kWhite), out = MakeSurface(16, 12);
    ASSERT_TRUE(MakeCpuTransform(Kind::Fade)->Execute(*a, *b, 0.5f, *out));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint32_t channel = (At(out, x, y) >> (8 * c)) & 0xFF;
                EXPECT_TRUE(channel == 127 || channel == 128) << x << "," << y << ": " << channel;
            }
}

// Columns numbered in a (1 to 16) and b (101 to 116) show where each output column comes from.
TEST(CpuTransforms, MovingPicturesTakeTheirColumnsFromTheDefinition) {
    InitDIBManager();
    // The output is not filled first, because each of its pixels is compared below.
    const CDIBPtr a = MakeSurface(16, 12), b = MakeSurface(16, 12), out = MakeSurface(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // Counting from 1 keeps 0 free, so a pixel left at zero cannot pass for a column of a.
            At(a, x, y) = uint32_t(1 + x);
            At(b, x, y) = uint32_t(101 + x);
        }
    struct Case {
        Kind kind;
        bool push;
        std::vector<uint32_t> row;
    };
    // With the push, output column 0 shows a's column 8, numbered 9. The stretch takes column 2x
    // of b, so output column 3 shows 107, and a stays in place to the right of it.
    const Case cases[] = {
        // a's right half pushed to the left, b's left half coming in.
        {Kind::Slide, true, {9, 10, 11, 12, 13, 14, 15, 16, 101, 102, 103, 104, 105, 106, 107, 108}},
        // b slides over a, which stays.
        {Kind::Slide, false, {1, 2, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107, 108}},
        // the whole of b squeezed into the left half, every second column.
        {Kind::Stretch, false, {101, 103, 105, 107, 109, 111, 113, 115, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        auto transform = MakeCpuTransform(c.kind);
        if (c.push) {
            ASSERT_TRUE(transform->SetProperty(L"slideStyle", L"PUSH"));
        }
        ASSERT_TRUE(transform->Execute(*a, *b, 0.5f, *out));
        // Each row has to show the same columns, as these movements are purely horizontal.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_EQ(At(out, x, y), c.row[size_t(x)]) << int(c.kind) << " " << x;
    }
}

// Blocks of two pixels (the size at progress 1/98) are the rounded means of each channel.
TEST(CpuTransforms, PixelateBlocksAreTheMeansOfTheirPixels) {
    InitDIBManager();
    // Five columns do not divide into blocks of two, so the last block is one column wide and its
    // mean must count two pixels, not four.
    const CDIBPtr a = MakeSurface(5, 2), b = Filled(5, 2, kWhite), out = MakeSurface(5, 2);
    const uint32_t values[2][5] = {{0, 10, 20, 30, 200}, {40, 50, 60, 71, 100}};
    // The value goes into the lowest and the third byte, with zeros between them, so a sum that
    // carries over into the next channel is noticed.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) At(a, x, y) = values[y][x] | (values[y][x] << 16);
    // The block size fits 1 + 98 × progress: 2 here, and 50 midway as in the pattern test.
    ASSERT_TRUE(MakeCpuTransform(Kind::Pixelate)->Execute(*a, *b, 1.0f / 98.0f, *out));
    // (0+10+40+50)/4 = 25; (20+30+60+71)/4 = 45.25 -> 45; the last column alone: (200+100)/2 = 150.
    const uint32_t means[5] = {25, 25, 45, 45, 150};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(out, x, y), means[x] | (means[x] << 16)) << x << "," << y;
}

TEST(CpuTransforms, PropertiesAreTakenByNameAndValue) {
    struct Case {
        Kind kind;
        const wchar_t* name;
        const wchar_t* value;
        bool taken;
    };
    // Values are case-sensitive, and a kind refuses a property that belongs to another. A seed
    // must be a whole unsigned 32-bit number: 4294967295 is the last one taken, and a sign, a
    // trailing letter or an empty text is refused.
    const Case cases[] = {
        {Kind::Slide, L"slideStyle", L"PUSH", true},  {Kind::Slide, L"slideStyle", L"HIDE", true},
        {Kind::Slide, L"slideStyle", L"push", false}, {Kind::Slide, L"seed", L"3", false},
        {Kind::Glitter, L"seed", L"4294967295", true}, {Kind::Glitter, L"seed", L"4294967296", false},
        {Kind::Glitter, L"seed", L"-1", false},       {Kind::Glitter, L"seed", L"7x", false},
        {Kind::Glitter, L"seed", L"", false},         {Kind::Fade, L"slideStyle", L"PUSH", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCpuTransform(c.kind)->SetProperty(c.name, c.value), c.taken) << c.name << "=" << c.value;
    // Accepting the seed is not enough; it also has to change the pattern.
    EXPECT_NE(Transform(Kind::Glitter, 0.5f, L"seed", L"2"), Transform(Kind::Glitter, 0.5f));
}

TEST(CpuTransforms, SurfacesOfAnotherSizeOrDepthAreRefused) {
    InitDIBManager();
    const CDIBPtr a = Filled(4, 3, kBlack), b = Filled(4, 3, kWhite), out = Filled(4, 3, 7);
    const CDIBPtr wide = Filled(5, 3, 7);
    // The right size but 24 bits per pixel, so only the depth can be the reason for the refusal.
    const CDIBPtr rgb = GetDIBManager()->CreateDIB(4, 3, 24);
    auto transform = MakeCpuTransform(Kind::Fade);
    EXPECT_FALSE(transform->Execute(*a, *b, 0.5f, *wide));
    EXPECT_FALSE(transform->Execute(*a, *wide, 0.5f, *out));
    EXPECT_FALSE(transform->Execute(*a, *b, 0.5f, *rgb));
    // The output may not be one of the inputs, since a transform could then read pixels it has
    // already overwritten. The cast is there only to pass a as the output.
    EXPECT_FALSE(transform->Execute(*a, *b, 0.5f, const_cast<CDIB&>(*a)));
    // A refused call must leave its output alone: the fill value 7 is still in the first pixel
    // here and in the last pixel of the wide surface.
    EXPECT_EQ(At(out, 0, 0), 7u);
    EXPECT_EQ(At(wide, 4, 2), 7u);
    EXPECT_FALSE(CopySurface(*a, *wide));
    EXPECT_TRUE(MakeSurface(0, 3).IsNull());
    // At four bytes per pixel this would be 2^62 bytes. The size must not wrap to a small
    // allocation; the result is a null surface.
    EXPECT_TRUE(MakeSurface(1 << 30, 1 << 30).IsNull());
}

// Odd sizes walk the edges of every row and cell computation (and run under ASan): every pixel
// is a or b but for the blends, and the ends are a and b.
TEST(CpuTransforms, OddSizesKeepToTheirSurfaces) {
    InitDIBManager();
    // A single pixel, a single row, a single column, and a size in which neither side divides
    // evenly into halves or bands.
    const SIZE sizes[] = {{1, 1}, {3, 1}, {1, 3}, {17, 9}};
    // The steps next to 0 and 1 are where a rounded count of rows or cells can fall to none or
    // reach all of them.
    const float steps[] = {0.0f, 0.01f, 0.25f, 0.5f, 0.75f, 0.99f, 1.0f};
    for (const SIZE size : sizes)
        for (Kind kind : kAllKinds)
            for (float p : steps) {
                const CDIBPtr a = Filled(size.cx, size.cy, kBlack), b = Filled(size.cx, size.cy, kWhite);
                const CDIBPtr out = Filled(size.cx, size.cy, 0x12345678u);
                ASSERT_TRUE(MakeCpuTransform(kind)->Execute(*a, *b, p, *out));
                // Only these two mix pixels; the other kinds must copy each one whole from a or b.
                const bool blend = kind == Kind::Fade || kind == Kind::Pixelate;
                for (int y = 0; y < size.cy; ++y)
                    for (int x = 0; x < size.cx; ++x) {
                        const uint32_t v = At(out, x, y);
                        // Zero stands for no single expected value, which works because both
                        // colours have their alpha set.
                        const uint32_t expected = p == 0.0f ? kBlack : p == 1.0f ? kWhite : 0;
                        if (expected != 0) {
                            EXPECT_EQ(v, expected);
                        } else if (!blend) {
                            EXPECT_TRUE(v == kBlack || v == kWhite) << int(kind) << " " << p;
                        } else {
                            // Both inputs are opaque, so a blend of them has to stay opaque,
                            // whatever its colour.
                            EXPECT_EQ(v >> 24, 0xFFu);
                        }
                    }
            }
}

// The transitions are chosen by their index, so the order is part of the contract. Glitter sits at
// index 8 and moves all that follow by one: Push Slide is 8 without it and 9 with it.
TEST(CpuTransitionList, ListsItsTransitionsInOrderWithGlitterOnlyWhenAsked) {
    const auto plain = BuildCpuTransitionList(false);
    const auto glitter = BuildCpuTransitionList(true);
    // Asserted, not just expected, because the lines below index up to the last entry.
    ASSERT_EQ(plain.size(), 13u);
    ASSERT_EQ(glitter.size(), 14u);
    // The ids of the list with Glitter; without it 32130 drops out and the rest keep their order.
    const UINT ids[] = {32103, 32104, 32105, 32106, 32107, 32108, 32109, 32110, 32130, 32126, 32111, 32112, 32113, 32115};
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(glitter[i].nameId, ids[i]) << i;
    EXPECT_EQ(glitter[8].name, L"Glitter");
    EXPECT_EQ(plain[8].name, L"Push Slide");
    EXPECT_EQ(glitter[9].name, L"Push Slide");
    EXPECT_EQ(plain[0].name, L"Barn Doors");
    EXPECT_EQ(plain[12].name, L"ZigZag");
    // Push Slide is the slide with its one property, which the transform takes.
    EXPECT_EQ(plain[8].kind, CpuTransformKind::Slide);
    ASSERT_EQ(plain[8].properties.size(), 1u);
    EXPECT_EQ(plain[8].properties[0].first, L"slideStyle");
    EXPECT_EQ(plain[8].properties[0].second, L"PUSH");
    // An index below 0 or equal to the size gives null, not an exception, so the caller has to
    // test the result.
    EXPECT_TRUE(MakeTransitionTransform(plain, -1) == nullptr);
    EXPECT_TRUE(MakeTransitionTransform(plain, 13) == nullptr);
    // The same index 13 is valid here, where Glitter makes the list one longer.
    EXPECT_EQ(MakeTransitionTransform(glitter, 13)->Kind(), CpuTransformKind::ZigZag);
}

}  // namespace
}  // namespace CpuTransformsTest_cpp
