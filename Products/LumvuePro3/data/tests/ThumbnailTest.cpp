/*
 * Stores generated pictures through CAssetStore over a fake catalog, then reads them back both
 * through the store and with the djpeg and identify command line tools, which must be on the path.
 * Kind 1 is the small thumbnail and kind 2 the large one. The fixture gives each test its own
 * runtime folder, where the encoder puts its scratch files, so finding it empty after a call shows
 * that they were removed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CodecPlugIns.h"
#include "FakeCatalog.h"

namespace ThumbnailTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Makes a 24-bit picture with bytes in the order blue, green, red. The gradients put the middle
// pixel near 128 in all three channels, which the colour checks rely on: at x = 80 of 160, blue is
// 80 * 255 / 160 = 127.
CDIBPtr Picture(int width, int height) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = uint8_t(x * 255 / width);       // blue runs across
            row[x * 3 + 1] = uint8_t(y * 255 / height);  // green runs down
            row[x * 3 + 2] = 128;
        }
    }
    return image;
}

// Gives a command's standard output. If the pipe cannot be opened or the tool is not installed,
// the text is empty and the comparisons on it fail.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class Thumbnails : public ::testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        InitDIBManager();  // other tests shut the process's image manager down
        // The process ID keeps test processes running side by side out of each other's folder.
        m_run = fs::path(::testing::TempDir()) / ("thumbs-" + std::to_string(getpid()));
        fs::create_directories(m_run);
        // Has to be set before the first thumbnail is encoded, or the scratch file would not land
        // in the folder the tests inspect.
        setenv("XDG_RUNTIME_DIR", m_run.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_run);
    }
    // Finds the first record of a kind, whichever asset it belongs to, so it suits tests that
    // store a single asset. Without a match it refers to a static empty record, which stays valid
    // after the return.
    const CDBThumbnailRec& Stored(int32_t kind) {
        for (const auto& [id, record] : m_catalog.thumbnails)
            if (record.ThumbDefnID == kind) return record;
        static const CDBThumbnailRec none;
        return none;
    }

    fs::path m_run;
    FakeCatalog m_catalog;
    // Holds on to the catalog, so it is declared after it: members are built in order and
    // destroyed in reverse.
    CAssetStore m_store{m_catalog};
};

}  // namespace

TEST_F(Thumbnails, StoredAsJpegThatDjpegReads) {
    // Set before storing, as the value ends up in the large record. The table below expects 77
    // there and 0 in the small one.
    m_store.SetColorTransformValue(77);
    ASSERT_TRUE(m_store.StoreThumbnails(9, Picture(160, 120), 1, Picture(320, 240)));
    EXPECT_TRUE(fs::is_empty(m_run));  // the encoder's scratch file is gone

    const struct {
        int32_t kind, width, height, transform;
    } cases[] = {{1, 160, 120, 0}, {2, 320, 240, 77}};
    for (const auto& c : cases) {
        const CDBThumbnailRec& record = Stored(c.kind);
        ASSERT_EQ(record.AssetID, 9) << c.kind;
        EXPECT_EQ(record.Width, c.width);
        EXPECT_EQ(record.Height, c.height);
        EXPECT_EQ(record.Quality, 90);
        EXPECT_EQ(record.CRC, 0);
        EXPECT_EQ(record.ColorTransform, c.transform);
        EXPECT_EQ(record.IsEmbedded, kDBYes);

        const fs::path file = m_run / "t.jpg";
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before djpeg opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(record.GetData()), record.GetDataSize());
        const std::string ppm = Output("djpeg -pnm '" + file.string() + "'");
        // A binary PPM starts with this text, so comparing it checks the decoded size, and its
        // length tells where the pixels begin.
        const std::string header = "P6\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n255\n";
        ASSERT_EQ(ppm.substr(0, header.size()), header);
        // The middle pixel keeps its colour (red 128, green and blue at half).
        const size_t middle = header.size() + (size_t(c.height / 2) * c.width + c.width / 2) * 3;
        // For the small picture the header is 15 bytes and the middle pixel starts at 15 + (60 *
        // 160 + 80) * 3 = 29055. The check keeps the three reads below inside the output.
        ASSERT_GT(ppm.size(), middle + 2);
        // PPM stores red first, unlike the DIB rows. JPEG is lossy, so the values only have to be
        // close.
        EXPECT_NEAR(uint8_t(ppm[middle]), 128, 6);
        EXPECT_NEAR(uint8_t(ppm[middle + 1]), 128, 6);
        EXPECT_NEAR(uint8_t(ppm[middle + 2]), 128, 6);
        // 2x2,1x1,1x1 means that the colour channels are stored at half the width and height of
        // the brightness. 90 is the quality identify estimates.
        EXPECT_EQ(Output("identify -format '%[jpeg:sampling-factor] %Q' '" + file.string() + "'"), "2x2,1x1,1x1 90");
        fs::remove(file);
    }

    // Round trip through the store.
    CDIBPtr small, large;
    ASSERT_TRUE(m_store.LoadThumbnail(9, small, false));
    ASSERT_TRUE(m_store.LoadThumbnail(9, large, true));
    EXPECT_EQ(small->GetWidth(), 160);
    EXPECT_EQ(large->GetHeight(), 240);
    // Only red is compared, as it is the same in every row and so does not depend on the order in
    // which the rows lie in memory.
    const uint8_t* pixel = small->GetScanLine(60) + 80 * 3;
    EXPECT_NEAR(pixel[2], 128, 6);

    // The picture keeps its proportions: 160 x 120 in a box of 80 x 80 is scaled by a half, to 80
    // x 60.
    const CDIBPtr fitted = m_store.LoadFittedThumbnail(9, false, 80, 80);
    ASSERT_FALSE(fitted.IsNull());
    EXPECT_EQ(fitted->GetWidth(), 80);
    EXPECT_EQ(fitted->GetHeight(), 60);
    EXPECT_EQ(m_store.LoadFittedThumbnail(9, false, 400, 400)->GetWidth(), 160);  // never enlarged
    EXPECT_TRUE(m_store.LoadFittedThumbnail(9, true, 80, 80).IsNull());
    EXPECT_TRUE(m_store.LoadFittedThumbnail(0, false, 80, 80).IsNull());
}

TEST_F(Thumbnails, NothingStoredWithoutBothPictures) {
    // An asset ID of 0 or either picture missing refuses the whole call before the catalog is
    // touched, so no half-stored pair can result.
    EXPECT_FALSE(m_store.StoreThumbnails(0, Picture(8, 8), 0, Picture(8, 8)));
    EXPECT_FALSE(m_store.StoreThumbnails(5, CDIBPtr(), 0, Picture(8, 8)));
    EXPECT_FALSE(m_store.StoreThumbnails(5, Picture(8, 8), 0, CDIBPtr()));
    EXPECT_EQ(m_catalog.Count("SetThumbnailInfo"), 0);
    EXPECT_FALSE(m_store.StoreLargeThumbnail(5, CDIBPtr(), 0));
    // The large picture may be stored alone. It is then marked as not embedded, whereas the one
    // stored together with a small picture is marked as embedded.
    ASSERT_TRUE(m_store.StoreLargeThumbnail(5, Picture(16, 8), 0));
    EXPECT_EQ(Stored(2).IsEmbedded, kDBNo);
    CDIBPtr image;
    EXPECT_FALSE(m_store.LoadThumbnail(5, image, false));  // no small one
    EXPECT_TRUE(fs::is_empty(m_run));
}

// A picture already at the thumbnail size is the asset's small thumbnail alone; the colour value
// belongs to the large one.
TEST_F(Thumbnails, TheSmallPictureAlone) {
    // A value other than 0 is set so that the 0 expected in the record shows it was not applied to
    // the small picture.
    m_store.SetColorTransformValue(77);
    EXPECT_FALSE(m_store.StoreThumbnailImage(0, Picture(8, 8), 1));
    EXPECT_FALSE(m_store.StoreThumbnailImage(5, CDIBPtr(), 1));
    ASSERT_TRUE(m_store.StoreThumbnailImage(5, Picture(16, 8), 1));
    ASSERT_EQ(m_catalog.thumbnails.size(), 1u);
    const CDBThumbnailRec& record = Stored(1);
    EXPECT_EQ(record.AssetID, 5);
    EXPECT_EQ(record.Width, 16);
    EXPECT_EQ(record.Height, 8);
    EXPECT_EQ(record.IsEmbedded, kDBYes);
    EXPECT_EQ(record.ColorTransform, 0);
    CDIBPtr small, large;
    ASSERT_TRUE(m_store.LoadThumbnail(5, small, false));
    EXPECT_EQ(small->GetWidth(), 16);
    EXPECT_FALSE(m_store.LoadThumbnail(5, large, true));
}

TEST_F(Thumbnails, OtherEncodings) {
    const CDIBPtr picture = Picture(12, 7);
    // These two quality values select lossless encodings instead of JPEG. Decoding needs the same
    // value as encoding, since it chooses how the bytes are read.
    for (int32_t quality : {0, -1}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(CAssetStore::EncodeThumbnail(picture, quality, bytes)) << quality;
        const CDIBPtr back = CAssetStore::DecodeThumbnail(bytes.data(), bytes.size(), quality);
        ASSERT_FALSE(back.IsNull()) << quality;
        ASSERT_EQ(back->GetWidth(), 12);
        // Rows are matched through MemoryRowOf on both sides, so the two images may lie in memory
        // in different row orders. 36 bytes are the 12 pixels of 3 bytes in a row.
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(std::memcmp(back->GetScanLine(back->MemoryRowOf(y)), picture->GetScanLine(picture->MemoryRowOf(y)), 36), 0)
                << quality;  // lossless
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CAssetStore::EncodeThumbnail(picture, 0, bytes));
    bytes.resize(bytes.size() - 1);  // a packed DIB one byte short
    EXPECT_TRUE(CAssetStore::DecodeThumbnail(bytes.data(), bytes.size(), 0).IsNull());
    // Bytes that are no JPEG at all give a null picture, just as the truncated DIB does.
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_TRUE(CAssetStore::DecodeThumbnail(junk, sizeof junk, 90).IsNull());
}

}  // namespace
}  // namespace ThumbnailTest_cpp
