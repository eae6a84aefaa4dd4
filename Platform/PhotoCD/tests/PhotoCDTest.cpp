/*
 * Runs the Photo CD readers over synthetic files written to a scratch directory, so that each
 * expected value follows from known inputs. Fields, error codes, plane layout and rotation are
 * each checked on their own. The decoding test computes its expected colours with YccToRgb itself,
 * so it proves the layout and chroma placement, while the colour matrix is checked by the neutral
 * and clipping test and by a comparison with ImageMagick. That last test needs the convert command
 * on the machine.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PhotoCD/PhotoCD.h"
#include "PhotoCDTesting/SyntheticDisc.h"

namespace PhotoCDTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace photocd;
using namespace photocd::testing;

namespace {

// Known ramps: luma across, chroma slowly down and across, all well inside the gamut.
uint8_t Luma(int x, int y) { return static_cast<uint8_t>(40 + (x * 160) / 767 + (y % 2)); }
// C1 changes only across and C2 only down, so swapped planes or swapped axes would show as wrong
// colours. Over its range C1 runs from 136 to 176, on both sides of the neutral 156.
uint8_t C1(int x, int) { return static_cast<uint8_t>(136 + (x * 40) / 383); }
// Runs from 120 to 150 over rows 0 to 255, on both sides of the neutral 137.
uint8_t C2(int, int y) { return static_cast<uint8_t>(120 + (y * 30) / 255); }

class PhotoCDTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; clearing the directory
        // first removes anything left by a run that did not reach TearDown.
        dir_ = fs::temp_directory_path() / ("photocd-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Pack(uint8_t rotation, const char* name = "IMG0001.PCD") {
        const auto path = dir_ / name;
        WriteFile(path, ImagePackBytes(1'000'000'000, rotation, Luma, C1, C2));
        return path;
    }

    fs::path dir_;
};

TEST_F(PhotoCDTest, DiscInfoFillsOurRecord) {
    // The serial has exactly 12 characters and so fills the disc id with no padding. The time and
    // count are big-endian in the file and little-endian in the record, so both conversions must
    // agree for the values to come back.
    WriteFile(dir_ / "INFO.PCD", InfoBytes("SERIAL000042", 946'684'800, 7));
    DiscInfo info;
    ASSERT_EQ(ReadDiscInfo(dir_ / "INFO.PCD", info), kOK);
    EXPECT_EQ(std::string(info.DiscId().begin(), info.DiscId().end()), "SERIAL000042");
    EXPECT_EQ(info.CreationTime(), 946'684'800u);
    EXPECT_EQ(info.ImageCount(), 7);
}

TEST_F(PhotoCDTest, DamagedFilesGiveClearErrors) {
    auto info = InfoBytes("S", 1, 1);
    auto badInfo = info;
    badInfo[0] = 'X';
    // Two images, so the file cut at 0x101 below still claims two orientation bytes but holds one.
    auto overview = OverviewBytes({0, 5});
    auto pack = ImagePackBytes(1, 0, Luma, C1, C2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        int (*read)(const fs::path&);
    };
    const auto readInfo = [](const fs::path& p) { DiscInfo d; return ReadDiscInfo(p, d); };
    const auto readOverview = [](const fs::path& p) { Overview o; return o.Open(p); };
    const auto readImage = [](const fs::path& p) { ImageInfo i; return ReadImageInfo(p, i); };
    const auto decodeSmall = [](const fs::path& p) { Picture pic; return DecodeImage(p, Resolution::Small, pic); };
    const auto decodeLarge = [](const fs::path& p) { Picture pic; return DecodeImage(p, Resolution::Large, pic); };
    // Where the cut falls decides the code: a file that ends before its signature is complete,
    // even an empty one, answers kErrorSignature, and one that ends later answers kErrorTruncated.
    // The cut at 0x30000 falls exactly where Base begins, 96 * 0x800, so Base/16 is whole and Base
    // has no bytes at all.
    const Case cases[] = {
        {"info: empty", {}, kErrorSignature, readInfo},
        {"info: wrong signature", badInfo, kErrorSignature, readInfo},
        {"info: cut in the count", {info.begin(), info.begin() + 31}, kErrorTruncated, readInfo},
        {"overview: count beyond the sector", {overview.begin(), overview.begin() + 0x101}, kErrorTruncated,
         readOverview},
        {"overview: not an overview", info, kErrorSignature, readOverview},
        {"image: no IPI sector", {pack.begin(), pack.begin() + 0x800}, kErrorSignature, readImage},
        {"image: cut before the rotation", {pack.begin(), pack.begin() + 0xE00}, kErrorTruncated, readImage},
        {"decode: Base/16 cut short", {pack.begin(), pack.begin() + 0x2000 + 100}, kErrorTruncated, decodeSmall},
        {"decode: Base cut by one byte", {pack.begin(), pack.end() - 1}, kErrorTruncated, decodeLarge},
        {"decode: Base/16 present, Base missing", {pack.begin(), pack.begin() + 0x30000}, kErrorTruncated,
         decodeLarge},
    };
    for (const auto& c : cases) {
        const auto path = dir_ / "case";
        // Each case reuses the one path; opening it for writing drops the previous contents.
        WriteFile(path, c.bytes);
        EXPECT_EQ(c.read(path), c.expected) << c.what;
    }
    DiscInfo d;
    EXPECT_EQ(ReadDiscInfo(dir_ / "missing", d), kErrorOpen);
}

TEST_F(PhotoCDTest, OverviewSelectsOneBasedImages) {
    WriteFile(dir_ / "OVERVIEW.PCD", OverviewBytes({0, 5, 2}));
    Overview ov;
    ASSERT_EQ(ov.Open(dir_ / "OVERVIEW.PCD"), kOK);
    EXPECT_EQ(ov.ImageCount(), 3);
    // With three images, 0 and 4 are the nearest numbers outside the range. Number 2 must then
    // give the second byte, 5, and not the third.
    EXPECT_EQ(ov.Select(0), kErrorRange);
    EXPECT_EQ(ov.Select(4), kErrorRange);
    ASSERT_EQ(ov.Select(2), kOK);
    EXPECT_EQ(ov.Orientation(), 5);
}

TEST_F(PhotoCDTest, NeutralChromaGivesGrey) {
    for (int y : {0, 1, 100, 200, 255}) {
        // At C1 156 and C2 137 the chroma terms are zero, so each channel equals the luma.
        const auto rgb = YccToRgb(static_cast<uint8_t>(y), 156, 137);
        EXPECT_EQ(rgb[0], y);
        EXPECT_EQ(rgb[1], y);
        EXPECT_EQ(rgb[2], y);
    }
    // Strong chroma clips instead of wrapping.
    EXPECT_EQ(YccToRgb(250, 255, 255)[2], 255);
    // Blue would be 5 - 254.7, far below zero, and must stop at 0.
    EXPECT_EQ(YccToRgb(5, 0, 0)[2], 0);
}

TEST_F(PhotoCDTest, DecodesBothResolutionsFromTheKnownPlanes) {
    const auto path = Pack(0);
    ImageInfo info;
    ASSERT_EQ(ReadImageInfo(path, info), kOK);
    EXPECT_EQ(info.scanTime, 1'000'000'000u);
    // The scale maps a position in the picture to the coordinates given to the sample functions:
    // Base/16 takes every fourth one.
    struct Case { Resolution res; int w, h, scale; };
    for (const auto& c : {Case{Resolution::Small, 192, 128, 4}, Case{Resolution::Large, 768, 512, 1}}) {
        Picture pic;
        ASSERT_EQ(DecodeImage(path, c.res, pic), kOK);
        ASSERT_EQ(pic.width, c.w);
        ASSERT_EQ(pic.height, c.h);
        // Even positions sit on a chroma sample, so their colour is exactly known.
        for (int y = 0; y < c.h; y += 14) {
            // Steps of 14 and 22 keep both coordinates even, where no averaging takes place.
            for (int x = 0; x < c.w; x += 22) {
                // Halving before scaling gives the chroma sample's own coordinate: x = 22 in
                // Base/16 is chroma column 11, drawn as C1(44) = 140, beside Luma(88) = 58 on row
                // 0. The zeros stand for the arguments that C1 and C2 ignore.
                const auto want = YccToRgb(Luma(x * c.scale, y * c.scale), C1(x / 2 * c.scale, 0),
                                           C2(0, y / 2 * c.scale));
                const uint8_t* got = &pic.rgb[(static_cast<size_t>(y) * c.w + x) * 3];
                EXPECT_EQ(got[0], want[0]) << x << "," << y;
                EXPECT_EQ(got[1], want[1]) << x << "," << y;
                EXPECT_EQ(got[2], want[2]) << x << "," << y;
            }
        }
    }
}

TEST_F(PhotoCDTest, RotationTurnsThePicture) {
    Picture upright;
    ASSERT_EQ(DecodeImage(Pack(0, "up.pcd"), Resolution::Small, upright), kOK);
    const auto px = [](const Picture& p, int x, int y) {
        const uint8_t* q = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
        return std::array<uint8_t, 3>{q[0], q[1], q[2]};
    };
    // Where the upright top-right corner lands after each turn.
    struct Case { uint8_t rotation; int w, h; int x, y; };
    // The upright corner is (191, 0). A quarter turn anticlockwise takes it to (0, 191 - 191), a
    // half turn to (0, 127), and a quarter turn clockwise to (127, 191). The quarter turns also
    // swap width and height.
    const Case cases[] = {{1, 128, 192, 0, 0}, {2, 192, 128, 0, 127}, {3, 128, 192, 127, 191}};
    for (const auto& c : cases) {
        Picture turned;
        ASSERT_EQ(DecodeImage(Pack(c.rotation, "turned.pcd"), Resolution::Small, turned), kOK);
        EXPECT_EQ(turned.width, c.w);
        EXPECT_EQ(turned.height, c.h);
        EXPECT_EQ(px(turned, c.x, c.y), px(upright, 191, 0)) << int(c.rotation);
    }
}

// ImageMagick's own Photo CD reader decodes the same Base picture.
TEST_F(PhotoCDTest, BaseMatchesImageMagick) {
    const auto path = Pack(0);
    Picture ours;
    ASSERT_EQ(DecodeImage(path, Resolution::Large, ours), kOK);
    const auto ppm = dir_ / "magick.ppm";
    // The pcd: prefix names the reader whatever the file is called, and a depth of 8 gives one
    // byte per sample, as the read below expects.
    const std::string cmd = "convert 'pcd:" + path.string() + "' -depth 8 '" + ppm.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    // One whitespace byte ends the header, and the extraction of maxval leaves it unread. Skipping
    // more than that one could swallow pixel bytes that look like whitespace.
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, 768);
    ASSERT_EQ(h, 512);
    std::vector<uint8_t> theirs(static_cast<size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(theirs.data()), static_cast<std::streamsize>(theirs.size()));
    // A file shorter than the full picture sets the fail bit in the read and stops the test here.
    ASSERT_TRUE(in);
    int worst = 0;
    // Keeps the largest difference over all channel bytes; up to 2 levels are allowed, since two
    // decoders may round differently.
    for (size_t i = 0; i < theirs.size(); ++i) worst = std::max(worst, std::abs(int{ours.rgb[i]} - int{theirs[i]}));
    EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace
}  // namespace PhotoCDTest_cpp
