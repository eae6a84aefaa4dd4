// The capture's .bmp files, read back by python3-PIL and by ImageMagick.
#include "Browser/BitmapFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/BitmapTypes.h"
#include "Win/TextCodec.h"

namespace BitmapFileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A packed DIB of `width` x `height` at `bits` per pixel with a grey ramp for its colour table;
// pixel (x, y) of the top-down picture is Value(x, y) (a palette index, or the three bytes of it).
struct DibFixture {
    int width, height, bits;
    // The sum wraps at 256: pixel (4, 2) is 148 + 182 + 5 = 335, stored as 79. Neighbours differ
    // in both directions, so swapped or shifted rows show up.
    static uint8_t Value(int x, int y) { return uint8_t(x * 37 + y * 91 + 5); }
    // Rows are padded to four bytes. Five pixels of 24 bits take 15 bytes and a stride of 16;
    // seven of 8 bits take 7 and a stride of 8.
    size_t Stride() const { return size_t((bits * width + 31) / 32 * 4); }
    size_t TableBytes() const { return bits <= 8 ? (size_t(1) << bits) * 4 : 0; }

    HGLOBAL Make(DWORD headerSize = 40, size_t shortBy = 0) const {
        // The 5 x 3 picture at 24 bits needs 40 + 16 * 3 = 88 bytes. A `shortBy` of 4 gives a
        // block of 84 under a header that still promises the full height.
        const size_t size = headerSize + TableBytes() + Stride() * size_t(height) - shortBy;
        // GHND clears the block, so row padding and header bytes past the first 40 are zero.
        HGLOBAL block = GlobalAlloc(GHND, size);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        BITMAPINFOHEADER header;
        header.biSize = headerSize;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bits);
        std::memcpy(bytes, &header, sizeof header);
        uint8_t* table = bytes + headerSize;
        for (size_t i = 0; i < TableBytes() / 4; ++i) {
            table[i * 4] = uint8_t(255 - i);  // blue
            table[i * 4 + 1] = uint8_t(i);     // green
            table[i * 4 + 2] = uint8_t(i / 2); // red
        }
        uint8_t* pixels = table + TableBytes();
        // A shortened block gets no pixels, as the last row would be written past its end.
        if (shortBy == 0)
            for (int y = 0; y < height; ++y) {
                // A positive height means the bottom row is stored first, so picture row 0 goes to
                // the end of the block.
                uint8_t* row = pixels + Stride() * size_t(height - 1 - y);
                for (int x = 0; x < width; ++x) {
                    if (bits == 8) row[x] = Value(x, y);
                    else for (int c = 0; c < 3; ++c) row[x * 3 + c] = uint8_t(Value(x, y) + c * 60);
                }
            }
        GlobalUnlock(block);
        return block;
    }

    // The picture's RGB bytes, top row first, as a reader should find them.
    std::string ExpectedRgb() const {
        std::string rgb;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t v = Value(x, y);
                // An index is looked up in the grey-ramp table by hand: index 200 gives red 100,
                // green 200 and blue 55. Without a table, the stored order blue, green, red is
                // turned round.
                if (bits == 8) rgb += {char(v / 2), char(v), char(255 - v)};
                else rgb += {char(uint8_t(v + 120)), char(uint8_t(v + 60)), char(v)};
            }
        return rgb;
    }
};

// Collects standard output alone. A command that cannot start gives an empty string, which then
// fails the comparison.
std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("lumvue-bmp-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(BitmapFileTest, PicturesReadBackByPilAndImageMagick) {
    // One picture has padded rows and no colour table, the other has a table of 256 entries.
    for (const DibFixture& fixture : {DibFixture{5, 3, 24}, DibFixture{7, 4, 8}}) {
        SCOPED_TRACE(fixture.bits);
        const fs::path file = folder_ / ("capture" + std::to_string(fixture.bits) + ".bmp");
        ASSERT_EQ(SaveDIBToBitmapFile(fixture.Make(), win::Utf8ToWide(file.string()).c_str()), kBitmapSaved);

        EXPECT_EQ(Output(IDENTIFY " -format '%w %h' " + file.string()),
                  std::to_string(fixture.width) + " " + std::to_string(fixture.height));
        // Raw RGB output has no header, so it can be compared byte for byte with the fixture's own
        // computation.
        EXPECT_EQ(Output(CONVERT " " + file.string() + " -depth 8 rgb:-"), fixture.ExpectedRgb());
        // The size is printed in front of the pixels, so one comparison covers both.
        EXPECT_EQ(Output(PYTHON3 " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                      "sys.stdout.buffer.write(b'%d %d ' % im.size + im.convert('RGB').tobytes())\" " + file.string()),
                  std::to_string(fixture.width) + " " + std::to_string(fixture.height) + " " + fixture.ExpectedRgb());
    }
}

TEST_F(BitmapFileTest, HeadersTheBlockCannotHoldWriteNoFile) {
    const DibFixture fixture{5, 3, 24};
    struct Case {
        const char* what;
        HGLOBAL block;
        int result;
    };
    const Case cases[] = {
        {"a 108-byte header", fixture.Make(108), kBitmapCannotWrite},
        {"a block shorter than its pixels", fixture.Make(40, 4), kBitmapCannotWrite},
        {"no block", nullptr, kBitmapNoMemory},
    };
    for (const Case& c : cases) {
        // The rows share one file name, so a file left behind by one row would show in the next as
        // well.
        const fs::path file = folder_ / "refused.bmp";
        EXPECT_EQ(SaveDIBToBitmapFile(c.block, win::Utf8ToWide(file.string()).c_str()), c.result) << c.what;
        EXPECT_FALSE(fs::exists(file)) << c.what;
    }
}

TEST_F(BitmapFileTest, UnwritableFolderAnswersThreeAndFreesTheBlock) {
    HGLOBAL block = DibFixture{5, 3, 24}.Make();
    // The parent folder does not exist, so the file cannot be created although the block itself is
    // sound.
    const fs::path file = folder_ / "missing" / "capture.bmp";
    EXPECT_EQ(SaveDIBToBitmapFile(block, win::Utf8ToWide(file.string()).c_str()), kBitmapCannotWrite);
    // The flags of a freed handle read as GMEM_INVALID_HANDLE, which shows that the call released
    // the block even though it failed.
    EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);
}

}  // namespace
}  // namespace
}  // namespace BitmapFileTest_cpp
