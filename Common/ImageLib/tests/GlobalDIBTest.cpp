/*
 * Copies small images into packed global memory blocks and builds images from such blocks again,
 * comparing size, palette and pixels. Ownership of the block is the common thread: a successful
 * CreateDIBFromGlobal takes it over, keeps it locked and frees it with the image, while a refused
 * block stays unlocked with the caller. MakeIndexed supplies the source for each test, and one of
 * them goes through a DIB section first.
 */
#include "ImageLib/DIBManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace GlobalDIBTest_cpp {
namespace {
namespace {

// Indices stay inside the four-entry table, for example pixel (4, 2) gets 6 % 4 = 2.
CDIBPtr MakeIndexed() {
    RGBQUAD palette[4] = {{0, 0, 0, 0}, {10, 20, 30, 0}, {40, 50, 60, 0}, {255, 255, 255, 0}};
    CDIBPtr dib = GetDIBManager()->CreateDIB(5, 3, 8, 4, palette);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) dib->GetScanLine(y)[x] = uint8_t((x + y) % 4);
    return dib;
}

TEST(GlobalDIB, PackedBlockRoundTripsThroughAnImageThatOwnsIt) {
    CDIBPtr source = MakeIndexed();
    HGLOBAL block = source->CopyToGlobal();
    ASSERT_NE(block, nullptr);
    // A packed DIB is the 40-byte header, four palette entries of 4 bytes, then the rows.
    EXPECT_EQ(GlobalSize(block), 40u + 4 * 4 + source->GetImageSize());

    CDIBPtr copy = GetDIBManager()->CreateDIBFromGlobal(block);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_EQ(copy->GetWidth(), 5);
    EXPECT_EQ(copy->GetNumColors(), 4);
    EXPECT_EQ(copy->GetPalette()[2].rgbGreen, 50);
    EXPECT_EQ(std::memcmp(copy->GetBits(), source->GetBits(), size_t(source->GetImageSize())), 0);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);  // locked while the image lives
    copy.Release();
    EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);  // the image freed its block
}

TEST(GlobalDIB, BlocksThatDoNotHoldTheirPixelsAreRefusedAndStayTheCallers) {
    CDIBPtr source = MakeIndexed();
    const struct {
        const char* name;
        // The handle goes by reference because GlobalReAlloc may return a different one.
        void (*spoil)(HGLOBAL&);
    } cases[] = {
        {"truncated pixels", [](HGLOBAL& b) { b = GlobalReAlloc(b, GlobalSize(b) - 1, GMEM_MOVEABLE); }},
        {"header only", [](HGLOBAL& b) { b = GlobalReAlloc(b, 40, GMEM_MOVEABLE); }},
        {"shorter than a header", [](HGLOBAL& b) { b = GlobalReAlloc(b, 12, GMEM_MOVEABLE); }},
        {"huge height", [](HGLOBAL& b) {
             // 2^30 rows of 8 bytes make 2^33 bytes, which wraps to 0 in 32-bit arithmetic.
             static_cast<BITMAPINFOHEADER*>(GlobalLock(b))->biHeight = 1 << 30;
             GlobalUnlock(b);
         }},
        {"larger header kind", [](HGLOBAL& b) {
             static_cast<BITMAPINFOHEADER*>(GlobalLock(b))->biSize = 124;
             GlobalUnlock(b);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL block = source->CopyToGlobal();
        c.spoil(block);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(GetDIBManager()->CreateDIBFromGlobal(block).IsNull());
        EXPECT_EQ(GlobalFlags(block), 0u);  // unlocked and still live
        // GlobalFree returns null on success.
        EXPECT_EQ(GlobalFree(block), nullptr);
    }
    EXPECT_TRUE(GetDIBManager()->CreateDIBFromGlobal(nullptr).IsNull());
}

TEST(GlobalDIB, SectionPacksWithItsColourTable) {
    CDIBPtr source = MakeIndexed();
    HBITMAP section = source->CreateHBitmap();
    ASSERT_NE(section, nullptr);
    HGLOBAL block = CopyDIBSectionToGlobal(section);
    ASSERT_NE(block, nullptr);
    CDIBPtr back = GetDIBManager()->CreateDIBFromGlobal(block);
    ASSERT_FALSE(back.IsNull());
    EXPECT_EQ(back->GetBitmapInfo()->bmiHeader.biCompression, 0u);
    // RGBQUAD stores blue first, so {10, 20, 30} has red 30.
    EXPECT_EQ(back->GetPalette()[1].rgbRed, 30);
    EXPECT_EQ(std::memcmp(back->GetBits(), source->GetBits(), size_t(source->GetImageSize())), 0);
    DeleteObject(section);
    EXPECT_EQ(CopyDIBSectionToGlobal(nullptr), nullptr);
}

}  // namespace
}  // namespace
}  // namespace GlobalDIBTest_cpp
