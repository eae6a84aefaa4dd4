// Row-by-row decoding against the whole-page decode on damaged files: the fuzz seeds and bilevel
// TIFF pages (CCITT, PackBits, LZW, Deflate, none) written by libtiff and then damaged by the test.
// Both paths give the same rows, or the same error.
#include <filesystem>
#include <random>

#include <tiffio.h>

#include "PlugIn.h"

namespace StepAndWholeTests_cpp {
namespace {
namespace {

struct Outcome {
    int32_t code = 0;  // the first failure of the path, 0 when every row came
    int32_t width = 0, height = 0, bpp = 0;
    std::vector<std::vector<uint8_t>> rows;  // the rows' pixel bytes, top first
};

size_t RowBytes(int32_t width, int32_t bpp) { return (size_t(width) * size_t(bpp) + 7) / 8; }

Outcome Whole(const std::vector<uint8_t>& bytes) {
    Outcome o;
    IDP_SourceDescriptorW desc{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    PlugIn& p = PlugIn::Get();
    IDP_Handle h = nullptr;
    if ((o.code = p.IDP_OpenImageW(&desc, &h))) return o;
    IDP_DecodeRequest request{};
    IDP_DecodeResult result{};
    o.code = p.IDP_PageDecode(h, &request, &result);
    if (!o.code && result.dib) {
        Dib dib;
        FromPacked(result.dib, dib);
        free(result.dib);
        o.width = dib.width, o.height = dib.height, o.bpp = dib.bpp;
        for (int32_t y = 0; y < dib.height; ++y)
            o.rows.emplace_back(dib.Row(y), dib.Row(y) + RowBytes(dib.width, dib.bpp));
    }
    p.IDP_CloseImage(h);
    return o;
}

Outcome Stepped(const std::vector<uint8_t>& bytes) {
    Outcome o;
    IDP_SourceDescriptorW desc{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    PlugIn& p = PlugIn::Get();
    IDP_Handle h = nullptr;
    if ((o.code = p.IDP_OpenImageW(&desc, &h))) return o;
    IDP_DecodeRequest request{};
    IDP_StripHeader header{};
    o.code = p.IDP_PageDecodeStart(h, &request, &header);
    if (!o.code) {
        o.width = header.width, o.height = header.height, o.bpp = header.bitsPerPixel;
        for (int32_t y = 0; y < header.height; ++y) {
            IDP_Strip strip{};
            if ((o.code = p.IDP_PageDecodeStep(h, &strip))) break;
            const auto* data = static_cast<const uint8_t*>(strip.data);
            o.rows.emplace_back(data, data + RowBytes(o.width, o.bpp));
        }
        p.IDP_PageDecodeStop(h);
    }
    p.IDP_CloseImage(h);
    if (o.code) o.rows.clear();
    return o;
}

void ExpectSameOutcome(const std::vector<uint8_t>& bytes, const std::string& name) {
    const Outcome whole = Whole(bytes), stepped = Stepped(bytes);
    EXPECT_EQ(stepped.code, whole.code) << name;
    if (whole.code || stepped.code) return;
    ASSERT_EQ(stepped.width, whole.width) << name;
    ASSERT_EQ(stepped.height, whole.height) << name;
    ASSERT_EQ(stepped.bpp, whole.bpp) << name;
    for (size_t y = 0; y < whole.rows.size(); ++y) ASSERT_EQ(stepped.rows[y], whole.rows[y]) << name << " row " << y;
}

// A 1-bit page of 61 x 40 (stripes and a disc, white is zero) in strips of 8 rows.
std::vector<uint8_t> Bilevel(uint16_t compression, const std::string& path) {
    const uint32_t w = 61, h = 40;
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8u);
    std::vector<uint8_t> row((w + 7) / 8);
    for (uint32_t y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (uint32_t x = 0; x < w; ++x) {
            const int dx = int(x) - 30, dy = int(y) - 20;
            if ((x / 3 + y) % 5 == 0 || dx * dx + dy * dy < 150) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) break;
    }
    TIFFClose(tif);
    return ReadBytes(path);
}

TEST(StepAndWhole, DamagedBilevelPagesGiveTheSameRowsBothWays) {
    TempDir dir;
    for (const uint16_t compression : {COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4, COMPRESSION_CCITTRLE,
                                       COMPRESSION_PACKBITS, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_NONE}) {
        const std::vector<uint8_t> clean = Bilevel(compression, dir.Narrow("b.tif"));
        ASSERT_GT(clean.size(), 16u) << compression;
        ExpectSameOutcome(clean, "clean " + std::to_string(compression));
        // libtiff writes the pixel data between the header and the directory.
        const uint32_t ifd = uint32_t(clean[4]) | uint32_t(clean[5]) << 8 | uint32_t(clean[6]) << 16 | uint32_t(clean[7]) << 24;
        ASSERT_LT(ifd, clean.size());
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            std::mt19937 random(seed * 7919 + compression);
            std::vector<uint8_t> bad = clean;
            // A run of noise, or a few bytes here and there, inside the pixel data.
            const size_t start = 8 + random() % (ifd - 8);
            const size_t n = seed % 2 ? 1 + random() % 6 : std::min<size_t>(ifd - start, 4 + random() % 24);
            for (size_t i = 0; i < n; ++i) {
                const size_t at = seed % 2 ? 8 + random() % (ifd - 8) : start + i;
                bad[at] = uint8_t(random());
            }
            ExpectSameOutcome(bad, "compression " + std::to_string(compression) + ", damage " + std::to_string(seed));
        }
    }
}

// Every seed of the decoders' fuzz corpus that the plug-in steps (TIFF, PNG, JPEG), whole and cut
// at three lengths.
TEST(StepAndWhole, FuzzSeedsGiveTheSameRowsBothWays) {
    const std::filesystem::path corpus = (std::filesystem::path(LUMVUE_TEST_DATA) / ".." / ".." / "fuzz" / "corpus").lexically_normal();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".tif" && ext != ".png" && ext != ".jpg") continue;
        const std::vector<uint8_t> bytes = ReadBytes(entry.path().string());
        ++files;
        ExpectSameOutcome(bytes, entry.path().filename().string());
        for (const size_t part : {2u, 3u, 5u}) {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(bytes.size() * (part - 1) / part));
            ExpectSameOutcome(cut, entry.path().filename().string() + " cut to " + std::to_string(part - 1) + "/" +
                                       std::to_string(part));
        }
    }
    EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace
}  // namespace StepAndWholeTests_cpp
