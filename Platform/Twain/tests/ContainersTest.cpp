/*
 * Checks three byte-level parts of the scanning code against values worked out by hand: containers
 * in global memory, the checks on a device's frame layout, and the packed DIB of a native
 * transfer. Each test but the last runs a table of cases whose text names the failing row.
 * Expected bytes are spelled out in little-endian order, so a change in field order, width or
 * padding shows up directly.
 */
#include <gtest/gtest.h>

#include "Twain/Containers.h"
#include "Twain/DataSource.h"
#include "Twain/SaneSource.h"

namespace ContainersTest_cpp {
namespace {

using namespace twain;

// Containers written into global memory hold the protocol's bytes, and read back the same.
TEST(Containers, BytesRoundTrip) {
    struct Case {
        const char* what;
        Container container;
        std::vector<uint8_t> bytes;
    };
    // The enumeration row reads as item type 4, count 3, current index 2, default index 1, then
    // three 16-bit items: 14 header bytes and 6 of items make 20. A single value fills four bytes
    // even when its type is 16 bits wide.
    const Case cases[] = {
        {"one value, 16 bits", OneValue(TWTY_UINT16, 2), {4, 0, 2, 0, 0, 0}},
        {"one value, all transfers", OneValue(TWTY_INT16, 0xFFFF), {1, 0, 0xFF, 0xFF, 0, 0}},
        {"enumeration", Enumeration(TWTY_UINT16, {0, 1, 2}, 2, 1),
         {4, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 2, 0}},
        {"enumeration of bytes", Enumeration(TWTY_UINT8, {8, 16}, 1, 0), {3, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 16}},
        {"array of 32 bits", {TWON_ARRAY, TWTY_UINT32, {300, 0x01020304}},
         {5, 0, 2, 0, 0, 0, 0x2C, 1, 0, 0, 4, 3, 2, 1}},
        {"range", {TWON_RANGE, TWTY_INT32, {1, 1200, 1, 300, 150}},
         {2, 0, 1, 0, 0, 0, 0xB0, 4, 0, 0, 1, 0, 0, 0, 0x2C, 1, 0, 0, 0x96, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TW_HANDLE block = AllocContainer(c.container);
        ASSERT_NE(block, nullptr);
        // Asserted before the bytes are read, since the vector below is built from a range of the
        // expected length.
        ASSERT_EQ(GlobalSize(block), c.bytes.size());
        const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.bytes.size()), c.bytes);
        GlobalUnlock(block);
        Container back;
        ASSERT_TRUE(ReadContainer(c.container.conType, block, back));
        EXPECT_EQ(back, c.container);
        GlobalFree(block);
    }
}

TEST(Containers, MalformedBytesAreRefused) {
    struct Case {
        const char* what;
        TW_UINT16 conType;
        std::vector<uint8_t> bytes;
    };
    // Most rows break one rule. The count of 3 needs 6 bytes of items where 4 follow, and a count
    // of 1 makes a current index of 1 the first one outside. The huge count asks for almost 8 GiB
    // behind a 14-byte header.
    const Case cases[] = {
        {"empty", TWON_ONEVALUE, {}},
        {"one value cut short", TWON_ONEVALUE, {4, 0, 2, 0}},
        {"unknown item type", TWON_ONEVALUE, {9, 0, 0, 0, 0, 0}},
        {"enumeration counting past its end", TWON_ENUMERATION, {4, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0}},
        {"enumeration with a huge count", TWON_ENUMERATION, {4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"current index outside", TWON_ENUMERATION, {4, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
        {"default index outside", TWON_ENUMERATION, {4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 2, 0}},
        {"range cut short", TWON_RANGE, {2, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"unknown container", 0x22, {4, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Container out;
        EXPECT_FALSE(ParseContainer(c.conType, c.bytes, out)) << c.what;
    }
}

// A device's frame layout is checked before a buffer is sized.
TEST(FrameLayouts, OutsideLayoutsAreChecked) {
    struct Case {
        const char* what;
        FrameLayout layout;
        bool ok;
        uint64_t bytes;
    };
    // The fields are bytes per line, pixels per line, lines, depth and channels. Padding counts
    // towards the size: 304 bytes by 2 lines is 608, though the pixels fill 300. Thirteen one-bit
    // pixels need 2 bytes, so 4 lines take 8. A line count of -1 means the height is unknown and
    // gives 0 bytes. In the depth 12 row the line is long enough, so the depth alone is refused.
    const Case cases[] = {
        {"grey", {100, 100, 10, 8, 1}, true, 1000},
        {"colour with padding", {304, 100, 2, 8, 3}, true, 608},
        {"16 bits", {6, 3, 2, 16, 1}, true, 12},
        {"line art", {2, 13, 4, 1, 1}, true, 8},
        {"hand scanner", {300, 100, -1, 8, 3}, true, 0},
        {"line shorter than its pixels", {299, 100, 10, 8, 3}, false, 0},
        {"negative bytes per line", {-300, 100, 10, 8, 3}, false, 0},
        {"no pixels", {300, 0, 10, 8, 3}, false, 0},
        {"depth 12", {150, 100, 10, 12, 1}, false, 0},
        {"lines below -1", {100, 100, -2, 8, 1}, false, 0},
        {"larger than the cap", {INT32_MAX, INT32_MAX / 3, INT32_MAX, 8, 3}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value no case expects, so the hand scanner's 0 must have been written by the
        // call.
        uint64_t bytes = 77;
        EXPECT_EQ(CheckFrameLayout(c.layout, bytes), c.ok);
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

// The native transfer's DIB: header, palette and rows bottom-up, blue first.
TEST(PackedDib, HeaderPaletteAndRows) {
    ScannedImage rgb;
    rgb.width = 2;
    rgb.height = 2;
    rgb.samplesPerPixel = 3;
    rgb.bitsPerSample = 8;
    rgb.pixelType = TWPT_RGB;
    // 254 dots per inch are 10000 per metre, the 0x2710 found twice in the expected header.
    rgb.resolution = 254;
    rgb.rowBytes = 6;
    rgb.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TW_HANDLE block = MakePackedDib(rgb);
    ASSERT_NE(block, nullptr);
    // Each row of 6 bytes is padded to 8, so two rows add 16 bytes to the 40 of the header.
    ASSERT_EQ(GlobalSize(block), 40u + 16u);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    const std::vector<uint8_t> header(p, p + 40);
    const std::vector<uint8_t> expected = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                           16, 0, 0, 0, 0x10, 0x27, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(header, expected);
    EXPECT_EQ(std::vector<uint8_t>(p + 40, p + 56),
              (std::vector<uint8_t>{9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0}));
    GlobalUnlock(block);
    GlobalFree(block);

    ScannedImage art = rgb;
    art.samplesPerPixel = 1;
    art.bitsPerSample = 1;
    art.pixelType = TWPT_BW;
    // Nine pixels spill into a second byte, and the row is then padded to 4 bytes.
    art.width = 9;
    art.height = 1;
    art.rowBytes = 2;
    art.rows = {0x80, 0x80};
    block = MakePackedDib(art);
    ASSERT_NE(block, nullptr);
    p = static_cast<const uint8_t*>(GlobalLock(block));
    EXPECT_EQ(p[32], 2);  // colours used
    // Entry 0 is white and entry 1 black, so the set bits of line art are the black pixels and the
    // row bytes are copied without inversion.
    EXPECT_EQ(std::vector<uint8_t>(p + 40, p + 48), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(p + 48, p + 52), (std::vector<uint8_t>{0x80, 0x80, 0, 0}));
    GlobalUnlock(block);
    GlobalFree(block);

    art.rows.pop_back();  // rows that do not fill the image
    EXPECT_EQ(MakePackedDib(art), nullptr);
}

}  // namespace
}  // namespace ContainersTest_cpp
