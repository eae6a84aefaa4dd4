/*
 * Checks how images are classified by format code, what a conversion between two codes costs, and
 * the conversions themselves at three levels: single scan lines, raw header and bits, and whole
 * images. A code comes from a header and its palette, and the cost table ranks the targets a
 * source can reach. Failure shows as 0, -1 or an empty image depending on the level, and a
 * progress callback that returns 0 ends a conversion without a result.
 */
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "ImageLib/ScanLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace PixelFormatTest_cpp {
namespace {
namespace {

CDIBPtr Make(int w, int h, int bits, int paletteSize = 0, const RGBQUAD* palette = nullptr, bool gray16 = false) {
    return GetDIBManager()->CreateDIB(w, h, bits, paletteSize, palette, nullptr, gray16);
}

// In these tests 40 is 24-bit colour, 37 is 5-5-5, 48 is 16 bits per channel, 72 and 80 are 8-bit
// and 16-bit grey, 136 is 8 bits with a colour palette and 296 is 32 bits with alpha.
TEST(PixelFormat, CodesOfHeaders) {
    RGBQUAD reversed[256], coloured[256];
    for (int i = 0; i < 256; ++i) {
        reversed[i] = {BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0};
        coloured[i] = reversed[i];
    }
    // The backwards ramp still counts as grey, since each entry has equal channels. One unequal
    // entry is enough to make the palette a coloured one.
    coloured[17].rgbRed = 1;
    EXPECT_EQ(Make(4, 4, 8, 256, reversed)->GetPixelFormat(), 72);
    EXPECT_EQ(Make(4, 4, 8, 256, coloured)->GetPixelFormat(), 136);
    // Twelve bits per pixel is no known layout and gives code 0.
    BITMAPINFOHEADER h{40, 1, 1, 1, 12, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetPixelFormatOfHeader(&h), 0);
    h.biCompression = 1000;
    EXPECT_EQ(GetPixelFormatOfHeader(&h), 80);  // whatever the bit count
}

TEST(PixelFormat, CostAndChoice) {
    int lossy = -1;
    EXPECT_EQ(GetFormatConversionCost(72, 136, &lossy), 1);
    EXPECT_EQ(lossy, 0);
    EXPECT_EQ(GetFormatConversionCost(40, 37, &lossy), 2);
    EXPECT_EQ(lossy, 1);
    // A cost of -1 means there is no route, either because the pair is not served or because a
    // code such as 41 is unknown. The lossy argument may be left out.
    EXPECT_EQ(GetFormatConversionCost(296, 40), -1);
    EXPECT_EQ(GetFormatConversionCost(41, 40), -1);
    const int a[] = {40, 136};
    // A grey ramp fits into a palette at cost 1, so the palette format wins over 24 bits.
    EXPECT_EQ(ChooseBestPixelFormat(72, a, 2), 136);
    const int b[] = {40, 48};
    EXPECT_EQ(ChooseBestPixelFormat(37, b, 2), 40);
    const int tie[] = {129, 132};  // 65 -> 129 costs 1, 65 -> 132 costs 3; 37 -> 132 = 4, 37 -> 136 = 3
    EXPECT_EQ(ChooseBestPixelFormat(65, tie, 2), 129);
    const int none[] = {296};
    EXPECT_EQ(ChooseNearestFormat(40, none, 1), -1);
    // Each source ranks the formats it reaches without a tie, so the choice is the cheapest
    // whatever the order of the list; the walk from the last entry could only decide a tie.
    const int codes[] = {37, 40, 48, 65, 68, 72, 80, 129, 132, 136, 296};
    for (const int source : codes)
        for (const int first : codes)
            for (const int second : codes) {
                if (first == second) continue;
                const int one = GetFormatConversionCost(source, first), two = GetFormatConversionCost(source, second);
                EXPECT_TRUE(one < 0 || two < 0 || one != two) << source << ": " << first << ", " << second;
                const int pair[] = {first, second}, reversed[] = {second, first};
                // A negative cost means unreachable and must not win as the smallest number: costs
                // -1 and 3 choose the second format, and -1 with -1 gives -1.
                const int cheaper = one < 0 ? (two < 0 ? -1 : second) : (two >= 0 && two < one ? second : first);
                EXPECT_EQ(ChooseBestPixelFormat(source, pair, 2), cheaper) << source << ": " << first << ", " << second;
                EXPECT_EQ(ChooseBestPixelFormat(source, reversed, 2), cheaper) << source << ": " << second << ", " << first;
            }
}

// Frees a converted header and its bits with std::free at the end of a scope. It must not receive
// the result of an identity conversion, whose pointers belong to the source image.
struct Converted {
    BITMAPINFOHEADER* header = nullptr;
    uint8_t* bits = nullptr;
    ~Converted() {
        std::free(header);
        std::free(bits);
    }
    // The colour table follows the 40-byte header directly, so this needs a successful conversion
    // into a format with a palette.
    const RGBQUAD* Palette() const { return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<uint8_t*>(header) + 40); }
};

TEST(PixelFormat, ConvertBitmapBits) {
    // Nine pixels take 27 bytes and each row is padded to 28. The fill writes the padding as well,
    // so a conversion that took it for pixels would show.
    CDIBPtr rgb = Make(9, 3, 24);
    for (uint64_t i = 0; i < rgb->GetImageSize(); ++i)
        rgb->GetBits()[i] = uint8_t(i * 37);
    const BITMAPINFOHEADER* h = &rgb->GetBitmapInfo()->bmiHeader;
    {
        // Plain pointers here, because a Converted would free memory that the image owns.
        BITMAPINFOHEADER* oh;
        uint8_t* ob;
        ASSERT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 40, &oh, &ob), 1);
        EXPECT_EQ(oh, h);  // identity hands back the input
        EXPECT_EQ(ob, rgb->GetBits());
    }
    {
        Converted c;  // 40 -> 48 is served as 24 bits
        ASSERT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 48, &c.header, &c.bits), 1);
        EXPECT_EQ(c.header->biBitCount, 24);
        for (int y = 0; y < 3; ++y)  // padding bytes are not pixels
            EXPECT_EQ(std::memcmp(c.bits + 28 * y, rgb->GetScanLine(y), 27), 0);
    }
    {
        Converted c;  // odd width to 4 bits: last nibble of a row stays 0
        ASSERT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 68, &c.header, &c.bits), 1);
        EXPECT_EQ(c.header->biClrUsed, 16u);
        EXPECT_EQ(c.Palette()[15], (RGBQUAD{255, 255, 255, 0}));
        // Pixel 8 sits in the high nibble of byte 4, and the low nibble has no pixel.
        EXPECT_EQ(c.bits[4] & 0x0F, 0);
    }
    {
        Converted c;  // width 9 to 1 bit: the second byte holds one bit at the top
        ASSERT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 65, &c.header, &c.bits), 1);
        EXPECT_EQ(c.bits[1] & 0x7F, 0);
        EXPECT_EQ(c.header->biClrUsed, 2u);
    }
    {
        Converted c;
        ASSERT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 72, &c.header, &c.bits), 1);
        const uint8_t* p = rgb->GetBits();
        // The weights add up to 1024, so the shift by 10 keeps white at 255. Here blue, green and
        // red are 0, 37 and 74, which gives 44881 >> 10 = 43.
        EXPECT_EQ(c.bits[0], (306 * p[2] + 601 * p[1] + 117 * p[0]) >> 10);
    }
    {
        Converted c;
        ASSERT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 136, &c.header, &c.bits), 1);
        EXPECT_LE(c.header->biClrUsed, 256u);
        EXPECT_GE(c.header->biClrUsed, 1u);
    }
    {
        Converted c;  // 5-5-5 by ordered dither
        ASSERT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 37, &c.header, &c.bits), 1);
        EXPECT_EQ(c.header->biBitCount, 16);
    }
    // Starts as a non-null value to show that a failed call resets the output pointer.
    BITMAPINFOHEADER* oh = reinterpret_cast<BITMAPINFOHEADER*>(1);
    uint8_t* ob = nullptr;
    EXPECT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 296, &oh, &ob), 0);
    EXPECT_EQ(oh, nullptr);
    // The stated source code 48 contradicts the 24-bit header, so the call is refused.
    EXPECT_EQ(ConvertBitmapBits(48, h, rgb->GetBits(), 40, &oh, &ob), 0);
    auto cancel = [](void*, int, int) { return 0; };
    // Nothing is freed here after the cancelled call, so the conversion has to release its own
    // partly filled buffers.
    EXPECT_EQ(ConvertBitmapBits(40, h, rgb->GetBits(), 72, &oh, &ob, cancel), 0);  // ASan: nothing leaks
}

TEST(PixelFormat, OneBitToFourBitKeepsTwoEntries) {
    CDIBPtr bw = Make(10, 2, 1);
    bw->GetBits()[0] = 0xA0;  // pixels 0 and 2 set
    Converted c;
    ASSERT_EQ(ConvertBitmapBits(65, &bw->GetBitmapInfo()->bmiHeader, bw->GetBits(), 68, &c.header, &c.bits), 1);
    EXPECT_EQ(c.header->biBitCount, 4);
    EXPECT_EQ(c.header->biClrUsed, 2u);
    // The pixels 1, 0, 1, 0 become one nibble each. Index 1 stays 1 and is not stretched to 15,
    // because the two-entry palette comes along.
    EXPECT_EQ(c.bits[0], 0x10);
    EXPECT_EQ(c.bits[1], 0x10);
}

TEST(PixelFormat, IndicesPastTheTableReadBlack) {
    RGBQUAD two[2] = {{10, 10, 10, 0}, {20, 20, 20, 0}};
    CDIBPtr small = Make(4, 1, 8, 2, two);
    small->GetBits()[0] = 200;  // outside the two-entry table
    Converted c;
    ASSERT_EQ(ConvertBitmapBits(small->GetPixelFormat(), &small->GetBitmapInfo()->bmiHeader, small->GetBits(), 40,
                                &c.header, &c.bits),
              1);
    // The table ends after entry 1, so index 200 has to be caught before the lookup.
    EXPECT_EQ(c.bits[0] | c.bits[1] | c.bits[2], 0);
}

TEST(ScanLine, Converters) {
    const uint8_t white555[2] = {0xFF, 0x7F};
    uint8_t out[6] = {};
    Convert555To24(white555, out, 1);
    // The five bits are only shifted up, 31 << 3 = 248, so 5-5-5 white does not reach 255.
    EXPECT_EQ(out[0], 248);
    EXPECT_EQ(out[2], 248);
    const uint8_t ones[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t packed[2] = {0xFF, 0xFF};
    PackBitsFromBytes(ones, packed, 10);
    // Ten pixels fill one byte and the top two bits of the next. The preset 0xFF shows that the
    // unused six bits are cleared.
    EXPECT_EQ(packed[1], 0xC0);
    CMYKTable table;
    ASSERT_TRUE(table.Create());
    // The first pixel has no ink and the second has full black, hence 255 and 0 in the output.
    const uint8_t cmyk[8] = {0, 0, 0, 0, 0, 0, 0, 255};
    ConvertCMYKToRGB(cmyk, out, 2, table.Get(), false, false);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[3], 0);
    // With the inverted flag 255 means no ink, so this is white again.
    const uint8_t inverted[4] = {255, 255, 255, 255};
    ConvertCMYKToRGB(inverted, out, 1, table.Get(), true, false);
    EXPECT_EQ(out[0], 255);
}

TEST(ScanLine, NearestNeighbourWalks) {
    struct Case {
        int s, d;
        // These are the picks of the stepping walk and not of j * s / d, which would take pixels 0
        // and 2 for 4 -> 2.
        std::vector<int> expect;
    } cases[] = {{4, 2, {0, 1}}, {6, 3, {0, 1, 3}}, {2, 4, {0, 0, 0, 1}}};
    for (const Case& c : cases) {
        // Each source byte holds its own position, so the output reads as the list of pixels
        // picked.
        uint8_t src[8] = {0, 1, 2, 3, 4, 5, 6, 7}, dst[8] = {};
        ResampleRow8(src, c.s, dst, c.d);
        for (int j = 0; j < c.d; ++j)
            EXPECT_EQ(dst[j], c.expect[size_t(j)]) << c.s << "->" << c.d;
    }
    const uint8_t bits = 0x50;  // pixels 1 and 3 of 4 set
    uint8_t out = 0xFF;
    ResampleRow1(&bits, 4, &out, 2);
    // Both output pixels are set, whereas pixels 0 and 1, the picks of the byte walk for 4 -> 2,
    // would give 0x40. The two walks therefore step differently. The six spare bits are cleared.
    EXPECT_EQ(out, 0xC0);
    EXPECT_EQ(ResampleRow(&bits, 4, &out, 2, 2), 0);
}

TEST(BitDepth, Conversions) {
    CDIBPtr wide = Make(1, 1, 64);
    // The words are little-endian and run red, green, blue, the reverse of the 24-bit order. Only
    // the high byte survives: red 0x1234 becomes 0x12, and blue 0x00FF becomes 0 without rounding.
    const uint8_t px[8] = {0x34, 0x12, 0xCD, 0xAB, 0xFF, 0x00, 0, 0};
    std::memcpy(wide->GetBits(), px, 8);
    CDIBPtr rgb = ConvertImage48To24(wide);
    ASSERT_FALSE(rgb.IsNull());
    EXPECT_EQ(rgb->GetBits()[2], 0x12);
    EXPECT_EQ(rgb->GetBits()[1], 0xAB);
    EXPECT_EQ(rgb->GetBits()[0], 0x00);

    CDIBPtr white = Make(1, 1, 24);
    std::memset(white->GetBits(), 255, 3);
    CDIBPtr g = ConvertImage24ToGray16(white);
    // White reaches the full 65535, where a plain shift of 255 by 8 bits would stop at 65280.
    EXPECT_EQ(g->GetBits()[0] | g->GetBits()[1] << 8, 65535);
    CDIBPtr red = Make(1, 1, 24);
    red->GetBits()[2] = 255;
    g = ConvertImage24ToGray16(red);
    // This path weighs red with 0.30, as 0.3 * 65535 = 19660.5 is cut to 19660. The 306 / 1024
    // used for 8-bit grey would give 19583.
    EXPECT_EQ(g->GetBits()[0] | g->GetBits()[1] << 8, 19660);
    EXPECT_EQ(g->GetPixelFormat(), 80);

    CDIBPtr grey16 = Make(3, 2, 16, 0, nullptr, true);  // one padding word per row
    EXPECT_EQ(grey16->GetBytesPerLine(), 8u);
    CDIBPtr grey8 = grey16;
    // The call replaces the image in the handle it is given. An image that already has 8 bits per
    // channel stays in place, as the identity check below shows.
    EXPECT_TRUE(ReduceTo8BitsPerChannel(grey8));
    EXPECT_EQ(grey8->GetPixelFormat(), 72);
    CDIBPtr eight = Make(3, 2, 8);
    CDIBPtr same = eight;
    EXPECT_TRUE(ReduceTo8BitsPerChannel(same));
    EXPECT_EQ(same.GetIdentity(), eight.GetIdentity());
    auto cancel = [](void*, int, int) { return 0; };
    EXPECT_TRUE(ConvertImage24To48(white, cancel).IsNull());
}

// Large enough for the row threads: every row converted once, progress on the calling thread
// only, and a stop anywhere ends the conversion empty.
TEST(BitDepth, LargeConversionsRunOnRowThreads) {
    CDIBPtr rgb = Make(1024, 300, 24);
    // i * 7 repeats every 256 bytes and a row is 3072 bytes, so without the i / 4093 term all rows
    // would be equal and a swapped row would go unnoticed.
    for (uint64_t i = 0; i < rgb->GetImageSize(); ++i)
        rgb->GetBits()[i] = uint8_t(i * 7 + i / 4093);
    // Collects what the callback sees. The caller id is taken on the constructing thread, and the
    // atomics keep the log well defined even if a row thread were to report.
    struct Log {
        std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> calls{0};
        std::atomic<bool> elsewhere{false};
        int stopAt = -1;
    };
    auto report = [](void* data, int, int) {
        auto& log = *static_cast<Log*>(data);
        if (std::this_thread::get_id() != log.caller)
            log.elsewhere = true;
        // A negative stopAt lets the conversion run on without counting. Otherwise the call
        // numbered stopAt returns 0: with 5, four calls pass and the fifth stops.
        return int(log.stopAt < 0 || ++log.calls < log.stopAt);
    };
    Log log;
    CDIBPtr wide = ConvertImage24To48(rgb, report, &log);
    ASSERT_FALSE(wide.IsNull());
    CDIBPtr back = ConvertImage48To24(wide);
    ASSERT_FALSE(back.IsNull());
    EXPECT_EQ(std::memcmp(back->GetBits(), rgb->GetBits(), size_t(rgb->GetImageSize())), 0);
    EXPECT_FALSE(log.elsewhere);
    for (int stopAt : {1, 5}) {
        Log stopping;
        stopping.stopAt = stopAt;
        EXPECT_TRUE(ConvertImage24To48(rgb, report, &stopping).IsNull()) << stopAt;
    }
}

TEST(BitDepth, ConvertDIBFormatRoutes) {
    CDIBPtr rgb = Make(5, 4, 24);
    for (uint64_t i = 0; i < rgb->GetImageSize(); ++i)
        rgb->GetBits()[i] = uint8_t(i * 11);
    // Asking for the format an image already has returns the same image, not a copy.
    EXPECT_EQ(ConvertDIBFormat(rgb, 40).GetIdentity(), rgb.GetIdentity());
    CDIBPtr wide = ConvertDIBFormat(rgb, 48);
    ASSERT_FALSE(wide.IsNull());
    EXPECT_EQ(wide->GetPixelFormat(), 48);
    CDIBPtr back = ConvertDIBFormat(wide, 40);
    ASSERT_FALSE(back.IsNull());
    // Five pixels take 15 bytes, and the sixteenth byte of each row is padding.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(std::memcmp(back->GetScanLine(y), rgb->GetScanLine(y), 15), 0);
    EXPECT_EQ(ConvertDIBFormat(wide, 80)->GetPixelFormat(), 80);
    EXPECT_EQ(ConvertDIBFormat(rgb, 72)->GetPixelFormat(), 72);
    EXPECT_EQ(ConvertDIBFormat(ConvertDIBFormat(rgb, 80), 48)->GetPixelFormat(), 48);
    // 32 bits go through 24: alpha dropped going down, opaque coming up, colours kept both ways.
    CDIBPtr rgba = ConvertDIBFormat(rgb, 296);
    ASSERT_FALSE(rgba.IsNull());
    ASSERT_EQ(rgba->GetPixelFormat(), 296);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(std::memcmp(rgba->GetScanLine(y) + 4 * x, rgb->GetScanLine(y) + 3 * x, 3), 0);
            EXPECT_EQ(rgba->GetScanLine(y)[4 * x + 3], 255);
        }
    // An alpha of 7 must not darken the colours when it is dropped below.
    rgba->GetScanLine(0)[3] = 7;
    CDIBPtr down = ConvertDIBFormat(rgba, 40);
    ASSERT_FALSE(down.IsNull());
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(std::memcmp(down->GetScanLine(y), rgb->GetScanLine(y), 15), 0);
    EXPECT_EQ(ConvertDIBFormat(rgba, 48)->GetPixelFormat(), 48);
    EXPECT_EQ(ConvertDIBFormat(wide, 296)->GetPixelFormat(), 296);
    // Code 0 stands for an unknown layout, so it has no route and the result is empty.
    EXPECT_TRUE(ConvertDIBFormat(rgba, 0).IsNull());
    // A top-down image converts without turning over.
    CDIBPtr top = Make(2, -2, 24);
    top->GetScanLine(0)[0] = 99;
    CDIBPtr topWide = ConvertDIBFormat(top, 48);
    EXPECT_TRUE(topWide->IsTopDown());
    // Blue is the third word of a wide pixel, so its high byte is byte 5.
    EXPECT_EQ(topWide->GetScanLine(0)[5], 99);
}

}  // namespace
}  // namespace
}  // namespace PixelFormatTest_cpp
