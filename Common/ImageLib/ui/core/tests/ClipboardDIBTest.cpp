/*
 * Checks ImportPackedDIB on bitmap blocks built byte by byte in memory. Header writes the
 * little-endian header through Put32 and Put16; a test then appends masks, palette or pixel rows
 * in the order a packed DIB holds them and hands pointer and size to the importer. Accepted blocks
 * are compared by depth or raw bytes, while refused ones must give a null picture. The fixture
 * calls InitDIBManager before each test.
 */
#include "ImageViewCore/ClipboardDIB.h"

#include "ImageLib/DIBManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ClipboardDIBTest_cpp {
namespace {
namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Pushes the 40 bytes of a BITMAPINFOHEADER, so the order of the calls is the layout. A negative
// height, which marks a top-down bitmap, survives the cast: -1 is stored as 0xFFFFFFFF.
std::vector<uint8_t> Header(int width, int height, int bits, uint32_t compression, uint32_t colours = 0) {
    std::vector<uint8_t> b;
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, uint16_t(bits));
    Put32(b, compression);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colours);
    Put32(b, 0);
    return b;
}

struct ClipboardTest : ::testing::Test {
    void SetUp() override { InitDIBManager(); }
};

TEST_F(ClipboardTest, ThirtyTwoBitRowsBecomeTwentyFour) {
    std::vector<uint8_t> b = Header(2, 2, 32, 0);
    const uint8_t px[16] = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99};
    b.insert(b.end(), px, px + 16);
    const CDIBPtr image = ImportPackedDIB(b.data(), b.size());
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image->GetBitCount(), 24);
    const uint8_t* bits = image->GetBits();
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Two 24-bit pixels take 6 bytes and the row is padded to 8, so the second row starts at
    // offset 8.
    EXPECT_EQ(std::vector<uint8_t>(bits + 8, bits + 14), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));
}

TEST_F(ClipboardTest, SixteenBitMasksConvertTo555) {
    // Compression 3 is BI_BITFIELDS: three 32-bit masks stand between header and pixels. Red
    // 0xF800 holds 31 in its top five bits, which 5-5-5 keeps in bits 10 to 14, giving 0x7C00.
    std::vector<uint8_t> b = Header(2, 1, 16, 3);
    Put32(b, 0xF800);
    Put32(b, 0x07E0);
    Put32(b, 0x001F);
    Put16(b, 0xFFFF);  // white
    Put16(b, 0xF800);  // red
    const CDIBPtr image = ImportPackedDIB(b.data(), b.size());
    ASSERT_FALSE(image.IsNull());
    const uint8_t* bits = image->GetBits();
    EXPECT_EQ(bits[0] | bits[1] << 8, 0x7FFF);
    EXPECT_EQ(bits[2] | bits[3] << 8, 0x7C00);
    // 5-5-5 masks come out unchanged except bit 15.
    uint8_t in[4] = {0x34, 0xD2, 0, 0}, out[4] = {};
    ConvertBitfields16To555(0x7C00, 0x03E0, 0x001F, in, out, 1, 1, 16);
    EXPECT_EQ(out[0] | out[1] << 8, 0x5234);
}

TEST_F(ClipboardTest, PaletteAndRowsAsTheyLie) {
    std::vector<uint8_t> b = Header(3, -1, 8, 0, 2);
    Put32(b, 0x00FF0000);
    Put32(b, 0x000000FF);
    // Three 8-bit pixels need a fourth byte to fill the row to a multiple of four.
    const uint8_t row[4] = {0, 1, 1, 0};
    b.insert(b.end(), row, row + 4);
    const CDIBPtr image = ImportPackedDIB(b.data(), b.size());
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image->GetBitCount(), 8);
    EXPECT_EQ(image->GetBits()[1], 1);
}

TEST_F(ClipboardTest, BlocksThatDoNotHoldTheirHeaderAreRefused) {
    const std::vector<uint8_t> good = [] {
        std::vector<uint8_t> b = Header(4, 4, 24, 0);
        b.resize(b.size() + 48);
        return b;
    }();
    // The intact block has to import first, or the refusals below could come from something the
    // blocks share.
    ASSERT_FALSE(ImportPackedDIB(good.data(), good.size()).IsNull());
    struct Case { const char* what; std::vector<uint8_t> block; };
    // Where length is not the point, the block is long enough that size cannot explain the
    // refusal: the run-length case adds 2048 bytes, though 256 palette entries and 16 pixels take
    // 1040. The huge height tests the size arithmetic, since 12 bytes times 0x7FFFFFFF rows wraps
    // to -12 in 32 bits.
    std::vector<Case> cases = {
        {"one row short", std::vector<uint8_t>(good.begin(), good.end() - 12)},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"core header", [] { auto b = Header(4, 4, 24, 0); b[0] = 12; b.resize(b.size() + 48); return b; }()},
        {"run-length rows", [] { auto b = Header(4, 4, 8, 1); b.resize(b.size() + 2048); return b; }()},
        {"palette past the end", [] { auto b = Header(4, 4, 8, 0); b.resize(b.size() + 100); return b; }()},
        {"more than 256 colours", [] { auto b = Header(1, 1, 8, 0, 257); b.resize(b.size() + 2000); return b; }()},
        {"zero width", [] { auto b = Header(0, 4, 24, 0); b.resize(b.size() + 48); return b; }()},
        {"odd depth", [] { auto b = Header(4, 4, 7, 0); b.resize(b.size() + 48); return b; }()},
        {"masks on 24 bits", [] { auto b = Header(4, 4, 24, 3); b.resize(b.size() + 60); return b; }()},
        {"huge height", [] { auto b = Header(4, 0x7FFFFFFF, 24, 0); b.resize(b.size() + 48); return b; }()},
        {"masks cut", [] { auto b = Header(1, 1, 16, 3); b.resize(b.size() + 6); return b; }()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ImportPackedDIB(c.block.data(), c.block.size()).IsNull()) << c.what;
    EXPECT_TRUE(ImportPackedDIB(nullptr, 100).IsNull());
}

}  // namespace
}  // namespace
}  // namespace ClipboardDIBTest_cpp
