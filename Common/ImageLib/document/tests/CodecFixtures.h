// Small files of every format of the codec plug-ins, written once per test program by the
// plug-ins' own encoders (the DNG by the RAW plug-in's test writer).
#pragma once

#include "DngWriter.h"
#include "DocumentFixture.h"
#include "PlugIns/PlugInKinds.h"


// The DNG has no constant here: a Fixture with format 0 stands for it, and MakeFixture sends that
// to WriteBayerDng instead of Encode.
inline constexpr uint32_t kJPG = PI_FORMAT_ID('J', 'P', 'G', 0);
inline constexpr uint32_t kPNG = PI_FORMAT_ID('P', 'N', 'G', 0);
inline constexpr uint32_t kTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');
inline constexpr uint32_t kGIF = PI_FORMAT_ID('G', 'I', 'F', 0);
inline constexpr uint32_t kBMP = PI_FORMAT_ID('B', 'M', 'P', 0);
inline constexpr uint32_t kWEBP = PI_FORMAT_ID('W', 'E', 'B', 'P');

// A picture with smooth and sharp parts, different on each page.
inline CDIBPtr TestPicture(int width, int height, int bits, int page) {
    RGBQUAD palette[256];
    // Entries are blue, green, red. On page 1, entry 10 is 10, 245 and (70 + 50) & 255 = 120, so
    // the same index gives another red on each page.
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 7 + page * 50) & 255), 0};
    CDIBPtr dib = GetDIBManager()->CreateDIB(width, -height, bits, bits == 8 ? 256 : 0, bits == 8 ? palette : nullptr);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                row[x] = uint8_t((x * 5 + y * 3 + page * 17) & 255);
            } else {
                // At 48 x 36 and three pages the blue and green ramps stay within a byte (47 * 4 +
                // 2 * 30 = 248); larger pictures wrap around.
                row[3 * x] = uint8_t(x * 4 + page * 30);
                row[3 * x + 1] = uint8_t(y * 5);
                // Squares of 8 x 8 pixels alternate: x = 8, y = 0 gives 220, x = 8, y = 8 gives
                // 30.
                row[3 * x + 2] = uint8_t(((x / 8 + y / 8) & 1) ? 220 : 30);
            }
        }
    }
    return dib;
}

// One page goes through the one-shot call, any other number through a session. False means no
// encoder was found or a call returned nonzero.
inline bool Encode(uint32_t format, const fs::path& path, const std::vector<CDIBPtr>& pages, const void* block = nullptr) {
    int index = 0;
    IE_PlugIn* encoder = Env().manager->FindEncoderByFormat(format, &index);
    if (!encoder) return false;
    // Kept in a variable because target holds only a pointer to its characters.
    const std::wstring name = W(path);
    IEP_TargetW target{0, format, name.c_str()};
    IEP_EncodeInfo info{0, 1};
    // The record borrows the picture's header and bits, so the picture must outlive the call that
    // takes it.
    auto record = [](const CDIBPtr& dib) {
        IEP_PageW page{};
        page.header = dib->GetBitmapInfo();
        page.bits = dib->GetBits();
        page.reserved28 = -1;
        return page;
    };
    if (pages.size() == 1) {
        const IEP_PageW page = record(pages[0]);
        return encoder->ImageEncodeW(&target, block, &info, &page, nullptr) == 0;
    }
    IEP_Session session = nullptr;
    if (encoder->ImageEncodeStartW(1, &target, &info, &session) != 0) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        const IEP_PageW page = record(pages[i]);
        if (encoder->ImageEncodePageW(session, int32_t(i), block, &page, nullptr) != 0) return false;
    }
    return encoder->ImageEncodeFinish(session, nullptr) == 0;
}

struct Fixture {
    const char* name;
    uint32_t format;
    int pages, bits;
};

inline fs::path MakeFixture(const Fixture& f) {
    const fs::path path = Env().dir / f.name;
    // A file is reused by name alone, so fixtures with different content need different names.
    if (fs::exists(path)) return path;
    if (f.format == 0) {
        SyntheticDngDescription dng;
        EXPECT_TRUE(WriteBayerDng(path.string(), dng));
        return path;
    }
    std::vector<CDIBPtr> pages;
    for (int i = 0; i < f.pages; ++i) pages.push_back(TestPicture(48, 36, f.bits, i));
    const uint32_t gif[4] = {16, 0, 50, 0};
    EXPECT_TRUE(Encode(f.format, path, pages, f.format == kGIF && f.pages > 1 ? gif : nullptr)) << f.name;
    return path;
}

// CodecTests.cpp picks entries by index (0, 1, 4 and 6), so new ones belong at the end. Its page
// count is checked against the opened file, the DNG's included.
inline const Fixture kFixtures[] = {
    {"still.jpg", kJPG, 1, 24},  {"still.png", kPNG, 1, 24},   {"pages.tif", kTIFF, 3, 24},
    {"anim.gif", kGIF, 3, 8},    {"still.bmp", kBMP, 1, 24},   {"still.webp", kWEBP, 1, 24},
    {"bayer.dng", 0, 1, 24},
};

