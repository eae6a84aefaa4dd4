/*
 * These tests pin down what the image manager promises about device-independent bitmaps: the
 * header and colour table it builds, the sizes it refuses, and who keeps a pixel buffer alive. An
 * image is reached through a counted pointer, while the manager keeps a record per image, so
 * several images of different geometry can lie over one buffer. Tests that create over existing
 * bits pass the address of a living image's buffer, so that image has to be held until the call
 * returns. Buffer counts are compared with a starting value, as the manager is shared between
 * tests.
 */
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace DIBTest_cpp {
namespace {
namespace {

CDIBManagerPtr Manager() { return GetDIBManager(); }

// Zeroed pixel memory from the C heap. The caller here never frees it, because the image created
// over it takes it over.
uint8_t* HeapBits(uint64_t size) { return static_cast<uint8_t*>(std::calloc(size_t(size), 1)); }

TEST(DIB, CreateBuildsHeaderAndColourTable) {
    struct Case {
        const char* name;
        int bits;
        // Without colours passed in, the depth decides the table: 5 asked for at 1 bit still gives
        // 2 entries, and 0 at 8 bits gives 256.
        int paletteSize;
        // At 16 bits this flag alone separates the two layouts: set, the image reports format 80
        // and compression 1000; clear, 37 and 0.
        bool gray16;
        int colors;
        DWORD compression;
        int format;
    } cases[] = {
        {"8-bit ramp whatever size is passed", 8, 0, false, 256, 0, 72},
        {"1-bit black and white", 1, 5, false, 2, 0, 65},
        {"4-bit ramp", 4, 0, false, 16, 0, 68},
        {"24-bit has no table", 24, 0, false, 0, 0, 40},
        {"64-bit with grey flag is 1001", 64, 0, true, 0, 1001, 48},
        {"16-bit grey", 16, 0, true, 0, 1000, 80},
        {"16-bit 5-5-5", 16, 0, false, 0, 0, 37},
        {"48-bit has no code", 48, 0, false, 0, 1001, 0},
        {"32-bit", 32, 0, false, 0, 0, 296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDIBPtr dib = Manager()->CreateDIB(100, 50, c.bits, c.paletteSize, nullptr, nullptr, c.gray16);
        ASSERT_FALSE(dib.IsNull());
        const BITMAPINFOHEADER& h = dib->GetBitmapInfo()->bmiHeader;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(dib->GetNumColors(), c.colors);
        EXPECT_EQ(h.biCompression, c.compression);
        EXPECT_EQ(dib->GetPixelFormat(), c.format);
        // Rows are padded to whole 32-bit words. For 100 pixels at 1 bit, (100 + 31) / 32 is 4
        // words, so 16 bytes; at 24 bits, 2431 / 32 is 75 words, so 300 bytes.
        EXPECT_EQ(dib->GetBytesPerLine(), (100u * unsigned(c.bits) + 31) / 32 * 4);
        // New buffers start zeroed.
        std::vector<uint8_t> zero(size_t(dib->GetImageSize()), 0);
        EXPECT_EQ(std::memcmp(dib->GetBits(), zero.data(), zero.size()), 0);
    }
    CDIBPtr grey = Manager()->CreateDIB(100, 50, 8, 0);
    EXPECT_EQ(grey->GetPalette()[255], (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(grey->GetPalette()[128], (RGBQUAD{128, 128, 128, 0}));
    CDIBPtr bw = Manager()->CreateDIB(8, 8, 1, 0);
    EXPECT_EQ(bw->GetPalette()[0], (RGBQUAD{0, 0, 0, 0}));
    EXPECT_EQ(bw->GetPalette()[1], (RGBQUAD{255, 255, 255, 0}));
}

TEST(DIB, RefusesImpossibleGeometry) {
    EXPECT_TRUE(Manager()->CreateDIB(0, 10, 24).IsNull());
    EXPECT_TRUE(Manager()->CreateDIB(10, 0, 24).IsNull());
    EXPECT_TRUE(Manager()->CreateDIB(10, 10, 7).IsNull());
    // A table of 300 entries is more than 8-bit pixels can index, and it is refused even though no
    // colours come with it.
    EXPECT_TRUE(Manager()->CreateDIB(10, 10, 8, 300, nullptr).IsNull());
    // 2^31 x 2^31 x 8 bytes would overflow 32-bit size arithmetic; it is refused, not wrapped.
    EXPECT_TRUE(Manager()->CreateDIB(INT32_MAX, INT32_MAX, 64).IsNull());
    EXPECT_TRUE(Manager()->CreateDIB(INT32_MIN, 10, 24).IsNull());
    // Sizes whose bytes pass 64 bits are held at the largest size, never wrapped to a small one.
    EXPECT_EQ(DibImageSize(INT32_MAX, INT32_MAX, 64), UINT64_MAX);
    // This height is chosen to land just past the limit: the stride is 2^34 - 8 bytes, and times
    // 2^30 + 1 that is 2^64 + 2^33 - 8. Wrapped, it would look like a believable 8 GB image.
    EXPECT_EQ(DibImageSize(INT32_MAX, 1073741825, 64), UINT64_MAX);
    EXPECT_TRUE(Manager()->CreateDIB(INT32_MAX, 1073741825, 64).IsNull());
    // A single row still fits, so the size is the plain stride and the cap must not set in early.
    EXPECT_EQ(DibImageSize(INT32_MAX, 1, 64), DibStride(INT32_MAX, 64));
}

TEST(DIB, SharingMapHandsOutTheImageOfTheSameGeometry) {
    CDIBPtr first = Manager()->CreateDIB(40, 10, 24);
    uint8_t* bits = first->GetBits();
    CDIBPtr again = Manager()->CreateDIB(40, 10, 24, 0, nullptr, bits);
    EXPECT_EQ(again.GetIdentity(), first.GetIdentity());
    EXPECT_EQ(Manager()->RecordCount(bits), 1u);
}

TEST(DIB, SameByteSizeOtherGeometryGivesTheGeometryAskedFor) {
    // 40 x 10 at 24 bits and 120 x 10 at 8 bits have the same stride x height.
    CDIBPtr first = Manager()->CreateDIB(40, 10, 24);
    // Both rows are 960 bits, 120 bytes, so a lookup by address and byte size alone would wrongly
    // return the 24-bit image.
    CDIBPtr other = Manager()->CreateDIB(120, 10, 8, 0, nullptr, first->GetBits());
    ASSERT_FALSE(other.IsNull());
    EXPECT_NE(other.GetIdentity(), first.GetIdentity());
    EXPECT_EQ(other->GetWidth(), 120);
    EXPECT_EQ(other->GetBitCount(), 8);
    EXPECT_EQ(other->GetBits(), first->GetBits());
    EXPECT_EQ(Manager()->RecordCount(first->GetBits()), 2u);
}

TEST(DIB, SharedBufferLivesUntilBothAreReleasedInEitherOrder) {
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst);
        const size_t before = Manager()->BufferCount();
        CDIBPtr first = Manager()->CreateDIB(40, 10, 24);
        uint8_t* bits = first->GetBits();
        // The second image needs 60 x 10 = 600 bytes of the 1200 already there, so it gets its own
        // record over the same memory.
        CDIBPtr second = Manager()->CreateDIB(20, 10, 24, 0, nullptr, bits);  // smaller: shares
        ASSERT_FALSE(second.IsNull());
        EXPECT_NE(second.GetIdentity(), first.GetIdentity());
        bits[0] = 7;
        if (firstGoesFirst) {
            first.Release();
            EXPECT_EQ(second->GetBits()[0], 7);  // still readable (ASan checks the memory)
            second.Release();
        } else {
            second.Release();
            EXPECT_EQ(first->GetBits()[0], 7);
            first.Release();
        }
        EXPECT_EQ(Manager()->BufferCount(), before);
    }
}

TEST(DIB, LargerGeometryOverRegisteredBitsIsRefused) {
    CDIBPtr first = Manager()->CreateDIB(10, 10, 24);
    // The registered buffer holds 32 x 10 = 320 bytes, while the new geometry would need 300 x 100
    // = 30000.
    EXPECT_TRUE(Manager()->CreateDIB(100, 100, 24, 0, nullptr, first->GetBits()).IsNull());
}

TEST(DIB, LastOutsideReferenceDestroysAtOnce) {
    const size_t before = Manager()->BufferCount();
    CDIBPtr dib = Manager()->CreateDIB(16, 16, 24);
    EXPECT_EQ(dib.UseCount(), 2);  // caller and the manager's record
    {
        CDIBPtr copy = dib;
        EXPECT_EQ(dib.UseCount(), 3);
        dib.Release();
        EXPECT_EQ(Manager()->BufferCount(), before + 1);  // the copy keeps it
    }
    // The copy went out of scope, leaving just the manager's own reference. That one must not keep
    // the image alive, or no buffer would ever be returned.
    EXPECT_EQ(Manager()->BufferCount(), before);
}

TEST(DIB, SharingBitsStaysInsideTheSourceBuffer) {
    CDIBPtr source = Manager()->CreateDIB(10, 10, 24);
    const uint64_t stride = source->GetBytesPerLine();
    // The stride is 32 bytes, so the view starts at byte 160 and its five rows end exactly at 320,
    // the end of the source.
    CDIBPtr lower = Manager()->CreateDIBSharingBits(10, 5, 24, 0, nullptr, false, source, 5 * stride);
    ASSERT_FALSE(lower.IsNull());
    EXPECT_EQ(lower->GetBits(), source->GetBits() + 5 * stride);  // a view, not a copy
    // One row more would end at 160 + 192 = 352, past the 320 bytes of the source.
    EXPECT_TRUE(Manager()->CreateDIBSharingBits(10, 6, 24, 0, nullptr, false, source, 5 * stride).IsNull());
    // With an offset of 2^64 - 1, adding the 32 bytes of the row wraps to 31, so a bounds check by
    // plain addition would let this through.
    EXPECT_TRUE(Manager()->CreateDIBSharingBits(10, 1, 24, 0, nullptr, false, source, ~uint64_t(0)).IsNull());
}

TEST(DIB, TopDownImageAndItsCopyKeepOrientation) {
    // A negative height asks for rows stored from the top down; the image then reports the height
    // as positive.
    CDIBPtr top = Manager()->CreateDIB(4, -3, 24);
    ASSERT_FALSE(top.IsNull());
    EXPECT_EQ(top->GetHeight(), 3);
    EXPECT_EQ(top->GetScanLine(0), top->GetBits());
    top->GetScanLine(0)[0] = 11;  // the top row
    CDIBPtr copy = Manager()->CopyDIB(top);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_TRUE(copy->IsTopDown());
    EXPECT_EQ(copy->GetScanLine(0)[0], 11);
    uint8_t bgr[3];
    copy->GetPixelRGB(0, 0, bgr);  // y counts from the top of the picture: memory row 0 here
    EXPECT_EQ(bgr[0], 11);
    copy->SetPixelRGB(1, 2, 0x000005);
    EXPECT_EQ(copy->GetScanLine(2)[3], 5);
    EXPECT_NE(copy->GetBits(), top->GetBits());
}

TEST(DIB, CopyKeepsTableAndGreyMarking) {
    RGBQUAD colors[16];
    for (int i = 0; i < 16; ++i)
        colors[i] = {BYTE(i), BYTE(2 * i), BYTE(3 * i), 0};
    // With colours supplied, the table keeps the 16 entries asked for instead of growing to 256,
    // and the copy has to carry that count over too.
    CDIBPtr small = Manager()->CreateDIB(5, 5, 8, 16, colors);
    CDIBPtr copy = Manager()->CopyDIB(small);
    EXPECT_EQ(copy->GetBitmapInfo()->bmiHeader.biClrUsed, 16u);
    EXPECT_EQ(std::memcmp(copy->GetPalette(), colors, sizeof colors), 0);
    CDIBPtr grey16 = Manager()->CreateDIB(5, 5, 16, 0, nullptr, nullptr, true);
    EXPECT_EQ(Manager()->CopyDIB(grey16)->GetPixelFormat(), 80);
}

TEST(DIB, PixelAccessors) {
    CDIBPtr rgb = Manager()->CreateDIB(3, 2, 24);
    // Rows are stored bottom-up here, so y = 0 is memory row 1 of 2. The value splits into red 10,
    // green 20 and blue 30.
    rgb->SetPixelRGB(1, 0, 0x0A141E);  // low byte to blue; top row = last row in memory
    const uint8_t* p = rgb->GetScanLine(1) + 3;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[2], 10);
    uint8_t bgr[3] = {1, 2, 3};
    rgb->GetPixelRGB(1, 0, bgr);
    EXPECT_EQ(bgr[0], 30);
    rgb->GetPixelRGB(3, 0, bgr);  // x = width reads nothing: black
    EXPECT_EQ(bgr[0] | bgr[1] | bgr[2], 0);
    CDIBPtr rgba = Manager()->CreateDIB(3, 2, 32);
    uint8_t keep[3] = {9, 9, 9};
    rgba->GetPixelRGB(0, 0, keep);
    EXPECT_EQ(keep[0], 9);  // 32 bits leave the output alone
    CDIBPtr wide = Manager()->CreateDIB(1, 1, 64);
    uint8_t* w = wide->GetBits();
    // Three little-endian 16-bit samples, red first: 0x1234, 0xABCD, 0x00FF. The reader keeps each
    // high byte, so the last one, blue, becomes 0 and not 255.
    const uint8_t pixel[8] = {0x34, 0x12, 0xCD, 0xAB, 0xFF, 0x00, 0, 0};
    std::memcpy(w, pixel, 8);
    wide->GetPixelRGB(0, 0, bgr);
    EXPECT_EQ(bgr[2], 0x12);
    EXPECT_EQ(bgr[1], 0xAB);
    EXPECT_EQ(bgr[0], 0x00);
    CDIBPtr five = Manager()->CreateDIB(1, 1, 16);
    // The word 0x7FFF sets all three 5-bit channels to 31. They are widened by a shift, 31 x 8 =
    // 248, and not stretched to 255.
    five->GetBits()[0] = 0xFF, five->GetBits()[1] = 0x7F;
    five->GetPixelRGB(0, 0, bgr);
    EXPECT_EQ(bgr[0], 248);
    EXPECT_EQ(bgr[1], 248);
    EXPECT_EQ(bgr[2], 248);
}

TEST(DIB, FromBitmapInfoTakesBlocksOverAndReusesRegisteredBits) {
    auto* header = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFO)));
    header->bmiHeader = {40, 8, 8, 1, 24, 0, 0, 0, 0, 0, 0};
    uint8_t* bits = HeapBits(DibImageSize(8, 8, 24));
    CDIBPtr dib = Manager()->CreateDIBFromBitmapInfo(header, bits);
    ASSERT_FALSE(dib.IsNull());
    EXPECT_EQ(dib->GetBits(), bits);
    // A second header of its own is needed because the call takes the block over. The bits are
    // already registered with this geometry, so the existing image comes back.
    auto* again = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFO)));
    again->bmiHeader = header->bmiHeader;
    EXPECT_EQ(Manager()->CreateDIBFromBitmapInfo(again, bits).GetIdentity(), dib.GetIdentity());
    EXPECT_TRUE(Manager()->CreateDIBFromBitmapInfo(header, nullptr).IsNull());
}

TEST(DIB, FromHBitmapNeedsADibSection) {
    HBITMAP device = CreateBitmap(4, 4, 1, 24, nullptr);
    // A device bitmap offers no directly addressable pixels, so there is nothing to build on, and
    // a refused handle is not taken over.
    EXPECT_TRUE(Manager()->CreateDIBFromHBitmap(device).IsNull());
    EXPECT_TRUE(DeleteObject(device));  // still the caller's
    BITMAPINFO info{};
    info.bmiHeader = {40, 4, 4, 1, 24, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(&info, &bits);
    CDIBPtr dib = Manager()->CreateDIBFromHBitmap(section);
    ASSERT_FALSE(dib.IsNull());
    EXPECT_EQ(dib->GetBits(), bits);
    EXPECT_EQ(dib->GetBitmapHandle(), section);
    dib.Release();
    EXPECT_FALSE(DeleteObject(section));  // the image owned and deleted it
}

TEST(DIB, ConcurrentCreateCopyRelease) {
    CDIBPtr shared = Manager()->CreateDIB(64, 64, 24);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                CDIBPtr own = Manager()->CreateDIB(16 + i % 5, 8, 24);
                // All threads ask for the same small geometry over one buffer, so finding an
                // existing record races with another thread dropping the last reference to it.
                CDIBPtr view = Manager()->CreateDIB(8, 8, 24, 0, nullptr, shared->GetBits());
                CDIBPtr copy = view;
                // The assignment drops the last outside reference to the image just made, so
                // destruction runs while other threads are creating.
                own = copy;
            }
        });
    for (auto& t : threads)
        t.join();
    // Once the threads have joined, every view must have removed its record, leaving the one of
    // the shared image.
    EXPECT_EQ(Manager()->RecordCount(shared->GetBits()), 1u);
}

}  // namespace

namespace {

TEST(DIB, PaletteAsDataThroughGamma) {
    CDIBPtr grey = GetDIBManager()->CreateDIB(4, 4, 8, 0);
    std::vector<PALETTEENTRY> plain = grey->CreatePalette(1.0);
    ASSERT_EQ(plain.size(), 256u);
    EXPECT_EQ(plain[128].peRed, 128);
    std::vector<PALETTEENTRY> bright = grey->CreatePalette(2.2);
    // Gamma brightens the middle: 255 x (128 / 255)^(1 / 2.2) is about 186.4, stored as 186.
    EXPECT_EQ(bright[128].peGreen, 186);
    EXPECT_EQ(grey->CreatePalette(0.0)[128].peBlue, 128);  // gamma 0 counts as 1
    // An image without a colour table yields an empty list, so callers must check the size before
    // indexing.
    EXPECT_TRUE(GetDIBManager()->CreateDIB(4, 4, 24)->CreatePalette(2.2).empty());
}

}  // namespace
}  // namespace
}  // namespace DIBTest_cpp
