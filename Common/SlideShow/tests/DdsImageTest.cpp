// The DDS reader and the venetian-blinds mask: the mask the build made read by ImageMagick and by
// ours to the same alpha, its bands' edges against the shape, and malformed headers refused with
// their codes, from memory and from files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SlideShow/DdsImage.h"
#include "Win/ByteCursor.h"
#include "WinTesting/RunProgram.h"

namespace DdsImageTest_cpp {
namespace {

namespace fs = std::filesystem;

// LUMVUE_BLINDS_MASK is a macro the build must define as a string; the path then serves the
// command-line programs and our own reader alike.
const fs::path kMask = LUMVUE_BLINDS_MASK;

// Fills four bytes per pixel with i × 7 cut to a byte, so byte 37 is 259 − 256 = 3. As 7 is odd,
// no value repeats within 256 bytes, and in a 4 × 4 picture (64 bytes) any shifted or swapped byte
// shows in a comparison.
std::vector<uint8_t> SmallDds(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    return EncodeDds(width, height, pixels);
}

TEST(DdsImage, TheBuiltMaskReadsAsImageMagickReadsIt) {
    const wintest::ProgramRun identify = wintest::RunProgram({"/usr/bin/identify", "-verbose", kMask.string()});
    ASSERT_EQ(identify.exitCode, 0) << identify.output;
    EXPECT_NE(identify.output.find("Geometry: 1024x1024+0+0"), std::string::npos) << identify.output;
    EXPECT_NE(identify.output.find("alpha: 8-bit"), std::string::npos) << identify.output;

    // The alpha channel comes back on standard output as bare 8-bit grey samples, one byte per
    // pixel, row after row and without a header. That is why y × width + x can index it directly
    // below.
    const wintest::ProgramRun alpha =
        wintest::RunProgram({"/usr/bin/convert", kMask.string(), "-alpha", "extract", "-depth", "8", "gray:-"});
    ASSERT_EQ(alpha.exitCode, 0);
    // This must hold before the loop below, which indexes the output by pixel without checking a
    // bound.
    ASSERT_EQ(alpha.output.size(), size_t(kBlindsMaskSide) * kBlindsMaskSide);

    DdsImage mask;
    ASSERT_EQ(DdsImage::Read(kMask, mask), DdsStatus::Ok);
    ASSERT_EQ(mask.width, kBlindsMaskSide);
    ASSERT_EQ(mask.height, kBlindsMaskSide);
    // Differences are counted and compared once, so a wrong mask gives one number instead of a
    // message for each pixel.
    size_t differ = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            differ += uint8_t(alpha.output[size_t(y) * size_t(mask.width) + size_t(x)]) != mask.Alpha(x, y);
    EXPECT_EQ(differ, 0u);

    // Each band's top row is 0 and its bottom row 255, rising between, in every column.
    const int band = kBlindsMaskSide / kBlindsMaskBands;
    for (int b = 0; b < kBlindsMaskBands; ++b) {
        SCOPED_TRACE(::testing::Message() << "band " << b);
        // The first, a middle and the last column; 1023 is the highest valid x for a side of 1024.
        for (int x : {0, 511, 1023}) {
            EXPECT_EQ(mask.Alpha(x, b * band), 0);
            EXPECT_EQ(mask.Alpha(x, b * band + 32), BlindsMaskAlpha(32));
            EXPECT_EQ(mask.Alpha(x, b * band + band - 1), 255);
        }
        // The rise must be strict: at 255 / 63, about 4.05 a row, rounding can't give two
        // neighbouring rows the same alpha.
        for (int r = 1; r < band; ++r) EXPECT_LT(BlindsMaskAlpha(r - 1), BlindsMaskAlpha(r));
    }
    // 32 × 255 = 8160, and 8160 / 63 = 129.52, so cutting instead of rounding would give 129.
    EXPECT_EQ(BlindsMaskAlpha(32), 130) << "32 × 255 / 63, rounded";
}

TEST(DdsImage, MalformedHeadersAreRefusedWithTheirCode) {
    struct Case {
        const char* what;
        // A small code as well as an offset: 0 cuts the file to value bytes (value 0 leaves it
        // whole), 1 means the magic at the file's start, and any other number is a byte offset
        // from that start.
        size_t at;       // a 32-bit field to change, or the length to cut to (field 0)
        uint32_t value;
        DdsStatus want;
    };
    // The whole file is 128 + 4 × 4 × 4 = 192 bytes; the cut in the pixels keeps 176, one row
    // short. "nothing" keeps one byte, because a value of 0 would mean no cut. Flags 0x45 contain
    // the compressed bit 0x4 next to the RGB ones, and that bit alone must be enough for a
    // refusal.
    for (const Case& c : {
             Case{"whole", 0, 0, DdsStatus::Ok},
             Case{"cut inside the header", 0, 100, DdsStatus::Truncated},
             Case{"nothing", 0, 1, DdsStatus::Truncated},
             Case{"cut in the pixels", 0, 128 + 4 * 4 * 3, DdsStatus::ShortPixels},
             Case{"magic", 1, 0x20534444 ^ 0x20, DdsStatus::NotDds},
             Case{"header size", 4, 123, DdsStatus::BadHeaderSize},
             Case{"pixel format size", 76, 0, DdsStatus::BadHeaderSize},
             Case{"compressed", 80, 0x4, DdsStatus::UnsupportedFormat},
             Case{"compressed with RGB flags", 80, 0x45, DdsStatus::UnsupportedFormat},
             Case{"no alpha", 80, 0x40, DdsStatus::UnsupportedFormat},
             Case{"24 bits", 88, 24, DdsStatus::UnsupportedFormat},
             Case{"red and blue swapped", 92, 0xFF, DdsStatus::BadMasks},
             Case{"no alpha mask", 104, 0, DdsStatus::BadMasks},
             Case{"width 0", 16, 0, DdsStatus::BadDimensions},
             Case{"huge width", 16, 0xFFFFFFFF, DdsStatus::BadDimensions},
             Case{"largest sides, few bytes", 12, 16384, DdsStatus::ShortPixels},
         }) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that one case's damage never reaches the next.
        std::vector<uint8_t> file = SmallDds(4, 4);
        if (c.at == 1) {
            win::Store32(file.data(), c.value, win::ByteOrder::Little);
        } else if (c.at == 0 && c.value) {
            file.resize(c.value);
        } else if (c.at) {
            win::Store32(file.data() + c.at, c.value, win::ByteOrder::Little);
            // Offset 12 is the height and 16 the width, so this case sets both to 16384. The
            // header then claims 16384 × 16384 × 4 bytes, 1 GiB, over 64 real ones: the sides
            // themselves pass, and the refusal has to come from the missing pixels.
            if (c.at == 12) win::Store32(file.data() + 16, c.value, win::ByteOrder::Little);
        }
        DdsImage image;
        // The second Parse belongs to the failure message and runs only when the comparison fails.
        EXPECT_EQ(DdsImage::Parse(file, image), c.want) << DdsStatusText(DdsImage::Parse(file, image));
        // A refused file must leave the image without pixels, not with half of them.
        EXPECT_EQ(image.bgra != nullptr, c.want == DdsStatus::Ok);

        // The unnamed stream closes at the end of its statement, so the bytes are on disk before
        // Read opens the same path.
        const fs::path path = fs::path(::testing::TempDir()) / "malformed.dds";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        DdsImage read;
        EXPECT_EQ(DdsImage::Read(path, read), c.want);
        if (c.want == DdsStatus::Ok) {
            ASSERT_EQ(read.width, 4);
            // The pixels must be the file's bytes from 128 on, in the same order: no row is
            // flipped and no channel swapped.
            EXPECT_EQ(std::vector<uint8_t>(read.bgra.get(), read.bgra.get() + read.Bytes()),
                      std::vector<uint8_t>(file.begin() + 128, file.end()));
        }
        fs::remove(path);
    }
    DdsImage none;
    EXPECT_EQ(DdsImage::Read(fs::path(::testing::TempDir()) / "no such.dds", none), DdsStatus::CannotOpen);
    EXPECT_EQ(DdsImage::Read(::testing::TempDir(), none), DdsStatus::CannotOpen) << "a folder";
}

}  // namespace
}  // namespace DdsImageTest_cpp
