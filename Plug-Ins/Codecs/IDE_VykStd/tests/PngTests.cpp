// PNG files written by libpng itself with known samples, read by the plug-in; and the plug-in's
// files read back by libpng.
#include <png.h>

#include "Metadata/ExifBlock.h"
#include "PlugIn.h"

namespace PngTests_cpp {
namespace {
namespace {

// Describes one PNG for WritePng. The samples must fill width x height pixels, and key is only
// borrowed, so what it points to has to outlive the spec.
struct PngSpec {
    uint32_t width = 2, height = 1;
    int depth = 8, colourType = PNG_COLOR_TYPE_RGB;
    std::vector<uint16_t> samples;  // row by row, as stored (16-bit or 8-bit values)
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
    const png_color_16* key = nullptr;  // a transparent colour or level
    std::vector<uint8_t> exif;
    bool exifAfterImage = false;
};

// Write callback for libpng: the I/O pointer is the vector that WritePng registered, and each
// piece of the file is added at its end.
void Append(png_structp png, png_bytep bytes, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + n);
}

std::vector<uint8_t> WritePng(const PngSpec& s) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The test is then marked as failed and
    // the caller gets an empty file.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng failed";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    // One tRNS chunk serves both uses: alpha values for palette entries, or a single key colour
    // for grey and RGB pictures.
    if (!s.paletteAlpha.empty() || s.key)
        png_set_tRNS(png, info, s.paletteAlpha.empty() ? nullptr : s.paletteAlpha.data(), int(s.paletteAlpha.size()),
                     s.key);
    if (!s.exif.empty() && !s.exifAfterImage)
        png_set_eXIf_1(png, info, png_uint_32(s.exif.size()), const_cast<png_bytep>(s.exif.data()));
    // Writes the chunks that come before the image data, so the palette, transparency and early
    // EXIF must be set by now.
    png_write_info(png, info);
    // Counts samples, not pixels: two RGB pixels in one row give 6.
    const size_t perRow = s.samples.size() / s.height;
    std::vector<uint8_t> row;
    for (uint32_t y = 0; y < s.height; ++y) {
        row.clear();
        for (size_t i = 0; i < perRow; ++i) {
            const uint16_t v = s.samples[y * perRow + i];
            // PNG stores 16-bit samples high byte first, so 0x1234 goes out as 0x12, 0x34.
            if (s.depth == 16) row.insert(row.end(), {uint8_t(v >> 8), uint8_t(v)});
            else row.push_back(uint8_t(v));
        }
        png_write_row(png, row.data());
    }
    // Set now, libpng writes it after the image data.
    if (!s.exif.empty() && s.exifAfterImage)
        png_set_eXIf_1(png, info, png_uint_32(s.exif.size()), const_cast<png_bytep>(s.exif.data()));
    // Passing info again is what lets libpng write the EXIF block that was set after the rows.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Size stays at the default 2 x 1, so samples must describe exactly two pixels.
PngSpec Spec(int depth, int colourType, std::vector<uint16_t> samples, std::vector<png_color> palette = {},
             std::vector<uint8_t> paletteAlpha = {}, const png_color_16* key = nullptr) {
    PngSpec s;
    s.depth = depth;
    s.colourType = colourType;
    s.samples = std::move(samples);
    s.palette = std::move(palette);
    s.paletteAlpha = std::move(paletteAlpha);
    s.key = key;
    return s;
}

// One row of the decode table: high asks Decode for high bit depth, and bpp is the depth the
// resulting DIB must have.
struct Case {
    const char* name;
    PngSpec spec;
    bool high;
    int32_t bpp;
    std::vector<uint16_t> rgba;  // expected, 16 bits a channel (8-bit values x 257)
};

// GoogleTest finds this by argument type and shows the case's name in its messages instead of raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The fields are index, red, green, blue, grey, so an RGB key fills the middle three and a grey
// key the last. Both live at namespace scope because the specs keep their addresses until the
// tests run.
const png_color_16 kRgbKey{0, 0x1234, 0x5678, 0x9ABC, 0};
const png_color_16 kGreyKey{0, 0, 0, 0, 0x4000};

// The palette cases store indices 1, 0, so the second entry, red, has to come out first; with
// alphas {0, 255} the blue pixel turns transparent and the result needs 32 bits. In the key cases
// the second pixel misses the key by one (0x9ABD against 0x9ABC), so matching on the high bytes
// alone would wrongly clear both. Reduced to 8 bits, alpha 0x8000 is expected as 128, which is
// 0x8080 after scaling.
std::vector<Case> Cases() {
    return {
        {"rgb8", Spec(8, PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 0, 255}), false, 24,
         {0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF}},
        {"rgba8", Spec(8, PNG_COLOR_TYPE_RGB_ALPHA, {255, 0, 0, 128, 0, 0, 255, 255}), false, 32,
         {0xFFFF, 0, 0, 128 * 257, 0, 0, 0xFFFF, 0xFFFF}},
        {"grey8", Spec(8, PNG_COLOR_TYPE_GRAY, {10, 200}), false, 8,
         {2570, 2570, 2570, 0xFFFF, 51400, 51400, 51400, 0xFFFF}},
        {"palette", Spec(8, PNG_COLOR_TYPE_PALETTE, {1, 0}, {{0, 0, 255}, {255, 0, 0}}), false, 8,
         {0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF}},
        {"palette-alpha", Spec(8, PNG_COLOR_TYPE_PALETTE, {1, 0}, {{0, 0, 255}, {255, 0, 0}}, {0, 255}), false, 32,
         {0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0}},
        {"grey16", Spec(16, PNG_COLOR_TYPE_GRAY, {0x0102, 0xFEDC}), true, 16,
         {0x0102, 0x0102, 0x0102, 0xFFFF, 0xFEDC, 0xFEDC, 0xFEDC, 0xFFFF}},
        {"rgb16", Spec(16, PNG_COLOR_TYPE_RGB, {0x1111, 0x2222, 0x3333, 0xAAAA, 0xBBBB, 0xCCCC}), true, 64,
         {0x1111, 0x2222, 0x3333, 0xFFFF, 0xAAAA, 0xBBBB, 0xCCCC, 0xFFFF}},
        {"rgba16", Spec(16, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 4, 0xFFF0, 0xFFF1, 0xFFF2, 0xFFF3}), true, 64,
         {1, 2, 3, 4, 0xFFF0, 0xFFF1, 0xFFF2, 0xFFF3}},
        // A transparent key colour keeps its alpha at 16 bits.
        {"rgb16-key", Spec(16, PNG_COLOR_TYPE_RGB, {0x1234, 0x5678, 0x9ABC, 0x1234, 0x5678, 0x9ABD}, {}, {}, &kRgbKey),
         true, 64, {0x1234, 0x5678, 0x9ABC, 0, 0x1234, 0x5678, 0x9ABD, 0xFFFF}},
        {"grey16-key", Spec(16, PNG_COLOR_TYPE_GRAY, {0x4000, 0x4001}, {}, {}, &kGreyKey), true, 64,
         {0x4000, 0x4000, 0x4000, 0, 0x4001, 0x4001, 0x4001, 0xFFFF}},
        // Grey with alpha stays at 16 bits when asked.
        {"grey-alpha16", Spec(16, PNG_COLOR_TYPE_GRAY_ALPHA, {0x0102, 0x8000, 0xFEDC, 0xFFFF}), true, 64,
         {0x0102, 0x0102, 0x0102, 0x8000, 0xFEDC, 0xFEDC, 0xFEDC, 0xFFFF}},
        {"grey-alpha16-at-8", Spec(16, PNG_COLOR_TYPE_GRAY_ALPHA, {0x0102, 0x8000, 0xFEDC, 0xFFFF}), false, 32,
         {257, 257, 257, 0x8080, 0xFEFE, 0xFEFE, 0xFEFE, 0xFFFF}},
    };
}

class PngFromLibpng : public ::testing::TestWithParam<Case> {};

TEST_P(PngFromLibpng, DecodesToTheSamplesWritten) {
    const Case& c = GetParam();
    TempDir dir;
    WriteBytes(dir.Narrow("x.png"), WritePng(c.spec));
    const Decoded d = Decode(dir.Narrow("x.png"), 0, c.high);
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(d.dib.bpp, c.bpp);
    std::vector<uint16_t> got = Rgba(d.dib);
    // Rounds down to a multiple of 257, here and for the expected values, so 0x0102 counts as
    // 0x0101. The 64-bit cases skip this and must match to the last bit.
    if (c.bpp <= 32)  // 8-bit results: compare at 8 bits
        for (auto& v : got) v = uint16_t(v / 257 * 257);
    std::vector<uint16_t> want = c.rgba;
    if (c.bpp <= 32)
        for (auto& v : want) v = uint16_t(v / 257 * 257);
    EXPECT_EQ(got, want);
}

// Test names can't contain a hyphen, so "rgb16-key" becomes "rgb16_key".
INSTANTIATE_TEST_SUITE_P(Layouts, PngFromLibpng, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return TestName(info.param.name); });

// An EXIF block with one description tag.
std::vector<uint8_t> Exif() {
    // Little-endian TIFF with its directory at offset 8 and one entry: tag 0x010E, type 2 (ASCII),
    // count 4. The four bytes "abc" plus terminator fit in the entry's value field, so no offset
    // is needed; the last four zeros say that no directory follows.
    return {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x0E, 0x01, 2, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0};
}

TEST(PngExif, IsReadBeforeOrAfterTheImageData) {
    for (const bool after : {false, true}) {
        PngSpec spec = Spec(8, PNG_COLOR_TYPE_GRAY, {1, 2});
        spec.exif = Exif();
        spec.exifAfterImage = after;
        TempDir dir;
        const std::vector<uint8_t> bytes = WritePng(spec);
        // Where libpng put it: after IDAT only when asked.
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find("eXIf") > text.find("IDAT"), after);
        WriteBytes(dir.Narrow("e.png"), bytes);
        CMetadataList* list = ReadMetadata(dir.Narrow("e.png"));
        ASSERT_NE(list, nullptr);
        const ExifRawEntry* exif = FindExifMetadata(list);
        ASSERT_NE(exif, nullptr) << "after the image data: " << after;
        // 270 is 0x010E, the tag that Exif() writes.
        const ExifRawEntry* description = md::FindExifEntry(exif, 270);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(md::ExifValueBytes(*description))), "abc");
        list->Release();
    }
}

// The plug-in's files read by libpng: every layout the encoder takes, to 16-bit RGBA.
TEST(PngFromLibpng, TheEncodersFilesReadBackThroughLibpng) {
    struct Layout {
        int32_t bpp;
        uint32_t compression, colours;
    };
    for (const Layout l : {Layout{24, 0, 0}, {32, 0, 0}, {8, 0, 256}, {4, 0, 16}, {1, 0, 2}, {64, 1001, 0}, {16, 1000, 0}}) {
        TempDir dir;
        // Seven pixels don't fill whole bytes at 1 and 4 bits, and at 24 bits they leave 3 bytes
        // of padding in each row, so mistakes in packing or stride show up.
        Dib source = MakeDib(7, 5, l.bpp, l.compression, l.colours);
        FillPattern(source);
        ASSERT_EQ(Encode(kPNG, dir.File("o.png"), source), 0) << l.bpp;
        const std::vector<uint8_t> bytes = ReadBytes(dir.Narrow("o.png"));
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
        // Selects the layouts with 16-bit samples. libpng's simplified reader gives 16-bit output
        // as linear light, which would change the values, so these go through the row reader.
        const bool wide = l.bpp > 32 || l.compression == 1000;
        std::vector<uint16_t> got;
        if (!wide) {
            image.format = PNG_FORMAT_RGBA;
            std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
            ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
            // Brings the bytes to the same scale as Rgba, where 255 is 0xFFFF.
            for (uint8_t v : pixels) got.push_back(uint16_t(v * 257));
        } else {
            // Only the header was read through this image, so it is released by hand; in the other
            // branch png_image_finish_read does that.
            png_image_free(&image);
            // 16-bit samples as stored: through libpng's row reader.
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            struct Source {
                const std::vector<uint8_t>* bytes;
                size_t at;
            } src{&bytes, 0};
            // A lambda without captures converts to the C callback libpng expects; the read
            // position travels in src, which must stay alive until the last row is read.
            png_set_read_fn(png, &src, [](png_structp p, png_bytep out, png_size_t n) {
                auto* s = static_cast<Source*>(png_get_io_ptr(p));
                std::memcpy(out, s->bytes->data() + s->at, n);
                s->at += n;
            });
            png_read_info(png, info);
            // Grey is widened to RGB and an opaque alpha added where the file has none, so a row
            // always has four samples per pixel. These requests must come before
            // png_read_update_info, so that the row size includes them: 7 * 8 = 56 bytes.
            png_set_gray_to_rgb(png);
            png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
            png_read_update_info(png, info);
            std::vector<uint8_t> row(png_get_rowbytes(png, info));
            for (int32_t y = 0; y < source.height; ++y) {
                png_read_row(png, row.data(), nullptr);
                // Joins each pair of bytes, high byte first as PNG stores them.
                for (size_t i = 0; i + 1 < row.size(); i += 2) got.push_back(uint16_t(row[i] << 8 | row[i + 1]));
            }
            png_destroy_read_struct(&png, &info, nullptr);
        }
        std::vector<uint16_t> want = Rgba(source);
        // Only the 32-bit layout is expected to keep its alpha. FillPattern also puts random
        // values in the fourth word of 64-bit pixels, so those are replaced by opaque before
        // comparing.
        if (l.bpp != 32)
            for (size_t i = 3; i < want.size(); i += 4) want[i] = 0xFFFF;
        EXPECT_EQ(got, want) << "layout of " << l.bpp << " bits";
    }
}

}  // namespace
}  // namespace
}  // namespace PngTests_cpp
