// BMP files laid out byte by byte by the test (every header field written here, not by our
// encoder), read by the plug-in; and the plug-in's own files checked byte by byte.
#include "PlugIn.h"

namespace BmpTests_cpp {
namespace {
namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// File header, 40-byte info header, masks, colour table (0x00RRGGBB) and the pixel bytes as given.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bpp, uint32_t compression,
                         const std::vector<uint32_t>& masks, const std::vector<uint32_t>& palette,
                         const std::vector<uint8_t>& pixels) {
    const uint32_t bitsAt = uint32_t(14 + 40 + 4 * masks.size() + 4 * palette.size());
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, bitsAt + uint32_t(pixels.size()));
    Put32(b, 0);
    Put32(b, bitsAt);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, compression);
    Put32(b, uint32_t(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, uint32_t(palette.size()));
    Put32(b, 0);
    for (uint32_t m : masks) Put32(b, m);
    for (uint32_t c : palette) Put32(b, c);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

constexpr uint32_t K = 0xFF000000, Wh = 0xFFFFFFFF, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;

struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint32_t> top2x2;  // the decoded pixels, top row first
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BmpLayouts : public ::testing::TestWithParam<Case> {};

TEST_P(BmpLayouts, DecodeToTheKnownPixels) {
    const Case& c = GetParam();
    TempDir dir;
    WriteBytes(dir.Narrow("x.bmp"), c.file);
    const Decoded d = Decode(dir.Narrow("x.bmp"));
    ASSERT_EQ(d.open, 0);
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(Argb(d.dib), c.top2x2) << c.name;
}

const std::vector<uint32_t> kRgbKw = {R, G, B, Wh};  // red, green / blue, white

const Case kCases[] = {
    // Rows bottom first, BGR, padded to 4 bytes.
    {"rgb24-bottom-up", Bmp(2, 2, 24, 0, {}, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}), kRgbKw},
    {"rgb24-top-down", Bmp(2, -2, 24, 0, {}, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}), kRgbKw},
    {"indexed8", Bmp(2, 2, 8, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {2, 3, 0, 0, 0, 1, 0, 0}), kRgbKw},
    {"indexed4", Bmp(2, 2, 4, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0x23, 0, 0, 0, 0x01, 0, 0, 0}), kRgbKw},
    {"indexed1", Bmp(2, 2, 1, 0, {}, {0x000000, 0xFFFFFF}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}), {Wh, K, K, Wh}},
    // 16-bit 5-6-5 bit fields.
    {"rgb565", Bmp(2, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}), kRgbKw},
    // Masks wider than 24 bits: a 32-bit red channel, green and blue in the low bytes.
    {"wide-masks",
     Bmp(2, 2, 32, 3, {0xFFFFFFFF, 0x0000FF00, 0x000000FF}, {},
         {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
     {K, K, Wh, 0xFF7F0000}},
    // Run-length rows: bottom row first, or top row first when the height is negative.
    {"rle8-bottom-up", Bmp(2, 2, 8, 1, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {2, 2, 0, 0, 1, 0, 1, 1, 0, 1}), {R, G, B, B}},
    {"rle8-top-down", Bmp(2, -2, 8, 1, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {2, 2, 0, 0, 1, 0, 1, 1, 0, 1}), {B, B, R, G}},
    {"rle4-top-down", Bmp(2, -2, 4, 2, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {2, 0x01, 0, 0, 2, 0x22, 0, 1}), {R, G, B, B}},
};

INSTANTIATE_TEST_SUITE_P(Files, BmpLayouts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.name); });

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Our encoder's files read field by field: headers, table, rows bottom first in BGR order.
TEST(BmpLayouts, TheEncoderWritesTheStandardLayout) {
    TempDir dir;
    Dib rgb = MakeDib(3, 2, 24);
    const uint8_t top[9] = {0, 0, 255, 0, 255, 0, 255, 0, 0};  // red, green, blue (BGR in memory)
    std::memcpy(rgb.Row(0), top, 9);
    std::memset(rgb.Row(1), 0xFF, 9);
    ASSERT_EQ(Encode(kBMP, dir.File("rgb.bmp"), rgb), 0);
    const std::vector<uint8_t> f = ReadBytes(dir.Narrow("rgb.bmp"));
    ASSERT_EQ(f.size(), 54u + 2 * 12);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), f.size());
    EXPECT_EQ(Le32(f, 10), 54u);
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), 3u);
    EXPECT_EQ(Le32(f, 22), 2u);  // positive: bottom row first
    EXPECT_EQ(Le32(f, 28) & 0xFFFF, 24u);
    EXPECT_EQ(Le32(f, 30), 0u);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.begin() + 63), std::vector<uint8_t>(9, 0xFF));
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 66, f.begin() + 75), std::vector<uint8_t>(top, top + 9));

    Dib indexed = MakeDib(2, 1, 8, 0, 2);
    indexed.Palette()[0] = 0x00FF0000;
    indexed.Palette()[1] = 0x000000FF;
    indexed.Row(0)[0] = 1;
    ASSERT_EQ(Encode(kBMP, dir.File("i.bmp"), indexed), 0);
    const std::vector<uint8_t> g = ReadBytes(dir.Narrow("i.bmp"));
    ASSERT_EQ(g.size(), 54u + 8 + 4);
    EXPECT_EQ(Le32(g, 10), 62u);
    EXPECT_EQ(Le32(g, 46), 2u);
    EXPECT_EQ(Le32(g, 54), 0x00FF0000u);  // blue, green, red, 0: red
    EXPECT_EQ(Le32(g, 58), 0x000000FFu);
    EXPECT_EQ(g[62], 1);
    EXPECT_EQ(g[63], 0);
}

// An OS/2 version-2 file: a header of 16 to 64 bytes (the fields past its size left out), a
// colour table of 3 or 4-byte entries and rows bottom first.
std::vector<uint8_t> Os2v2Bmp(uint32_t headerSize, int32_t width, int32_t height, uint16_t bpp, uint32_t used,
                              const std::vector<uint32_t>& palette, size_t entry, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> h;
    Put32(h, headerSize);
    Put32(h, uint32_t(width));
    Put32(h, uint32_t(height));
    Put16(h, 1);
    Put16(h, bpp);
    for (uint32_t v : {0u, uint32_t(pixels.size()), 2835u, 2835u, used, 0u}) Put32(h, v);
    h.resize(64, 0);  // units, reserved, recording, rendering, sizes, encoding, identifier
    h.resize(headerSize);
    const uint32_t bitsAt = uint32_t(14 + headerSize + entry * palette.size());
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, bitsAt + uint32_t(pixels.size()));
    Put32(b, 0);
    Put32(b, bitsAt);
    b.insert(b.end(), h.begin(), h.end());
    for (uint32_t c : palette) {
        Put32(b, c);
        b.resize(b.size() - (4 - entry));
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// OS/2 version-2 files with a 16-entry table of 3 or 4-byte entries, short and full headers, 4
// and 8 bits: the known pixels, and the pixels ImageMagick reads where it reads the file
// (3-byte entries under a 64-byte header; it takes no shorter header).
TEST(BmpLayouts, OsTwoVersionTwoFilesDecodeAsImageMagickReadsThem) {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i) palette.push_back((i * 16) << 16 | (255 - i * 15) << 8 | (i * 37 % 256));
    const int32_t w = 5, h = 3;
    auto index = [](int32_t x, int32_t y) { return uint8_t((x * 3 + y * 5) % 16); };
    auto rows = [&](uint16_t bpp) {
        const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
        std::vector<uint8_t> px(stride * size_t(h), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* row = &px[stride * size_t(h - 1 - y)];
                if (bpp == 8) row[x] = index(x, y);
                else row[x / 2] |= uint8_t(index(x, y) << (x % 2 ? 0 : 4));
            }
        return px;
    };
    std::vector<uint32_t> want;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) want.push_back(0xFF000000 | palette[index(x, y)]);
    const struct {
        const char* name;
        uint32_t headerSize;
        uint16_t bpp;
        uint32_t used;
        size_t entry;
        bool magick;
    } files[] = {{"4 bits, 64-byte header, 3-byte entries", 64, 4, 0, 3, true},
                 {"8 bits, 64-byte header, 16 colours, 3-byte entries", 64, 8, 16, 3, true},
                 {"4 bits, 64-byte header, 4-byte entries", 64, 4, 0, 4, false},
                 {"4 bits, 16-byte header", 16, 4, 0, 4, false},
                 {"4 bits, 24-byte header, 3-byte entries", 24, 4, 0, 3, false}};
    for (const auto& f : files) {
        TempDir dir;
        WriteBytes(dir.Narrow("o.bmp"), Os2v2Bmp(f.headerSize, w, h, f.bpp, f.used, palette, f.entry, rows(f.bpp)));
        const Decoded d = Decode(dir.Narrow("o.bmp"));
        ASSERT_EQ(d.open, 0) << f.name;
        ASSERT_EQ(d.decode, 0) << f.name;
        EXPECT_EQ(Argb(d.dib), want) << f.name;
        if (!f.magick) continue;
        const std::vector<uint16_t> magick = MagickRgba(dir.Narrow("o.bmp"));
        ASSERT_EQ(magick.size(), 4 * want.size()) << f.name;
        std::vector<uint32_t> theirs;
        for (size_t i = 0; i < magick.size(); i += 4)
            theirs.push_back(0xFF000000 | uint32_t(magick[i] >> 8) << 16 | uint32_t(magick[i + 1] >> 8) << 8 | magick[i + 2] >> 8);
        EXPECT_EQ(Argb(d.dib), theirs) << f.name;
    }
}

}  // namespace
}  // namespace
}  // namespace BmpTests_cpp
