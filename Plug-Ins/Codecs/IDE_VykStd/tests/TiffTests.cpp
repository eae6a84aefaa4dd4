// TIFF pages written by libtiff itself with known samples (every depth, floating point, 16-bit
// palettes and CMYK, tiles, planes, BigTIFF), read by the plug-in; and the plug-in's files read
// back by libtiff.
#include <cmath>

#include <tiffio.h>

#include "PlugIn.h"

namespace TiffTests_cpp {
namespace {
namespace {

// The defaults describe a 4 x 1 page of 8-bit greys in strips, so a case sets just the fields that
// differ. rows has to hold exactly height rows for each plane, because WriteTiff works out the row
// length from its size.
struct TiffSpec {
    uint32_t width = 4, height = 1;
    uint16_t bps = 8, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, format = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    std::vector<uint8_t> rows;  // every row as libtiff takes it (planes one after the other)
    std::vector<uint16_t> map;  // colour map: red, green, blue runs
    bool alpha = false;
    bool big = false;
    // Tiles are written as contiguous pixels of whole-byte samples, so planar and depths such as
    // 12 bits belong with the strip layout.
    uint32_t tile = 0;  // tile width and height; 0: strips
    uint32_t rowsPerStrip = 1;
    uint16_t compression = COMPRESSION_NONE, predictor = PREDICTOR_NONE;
};

// Samples packed highest bit first, each row starting on a byte.
std::vector<uint8_t> Pack(const std::vector<uint64_t>& samples, int bits, size_t perRow) {
    // perRow has to be above zero and divide the sample count exactly, since the inner loop reads
    // perRow samples from every start.
    std::vector<uint8_t> out;
    for (size_t start = 0; start < samples.size(); start += perRow) {
        // The length is rounded up to whole bytes and the padding bits stay zero: five 1-bit
        // samples take 1 byte, six 12-bit samples take 9.
        std::vector<uint8_t> row((perRow * size_t(bits) + 7) / 8, 0);
        for (size_t i = 0; i < perRow; ++i)
            for (int b = 0; b < bits; ++b)
                if ((samples[start + i] >> (bits - 1 - b)) & 1) {
                    // at counts bits from the start of the row. With 12-bit samples, the top bit
                    // of sample 1 is bit 12, which lands in byte 1 under the mask 0x08.
                    const size_t at = i * size_t(bits) + size_t(b);
                    row[at / 8] |= uint8_t(0x80 >> (at % 8));
                }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Samples of 8, 16, 24 or 32 bits in this machine's order, as libtiff takes them.
std::vector<uint8_t> Bytes(const std::vector<uint64_t>& samples, int bits) {
    // Depths that don't fill bytes are packed as one single row, which is right for pages of
    // height 1. Taller pages have to call Pack with their own row length.
    if (bits % 8) return Pack(samples, bits, samples.size());
    std::vector<uint8_t> out;
    // The low byte goes first, so 0x1234 at 16 bits becomes 34 12, the order of a little-endian
    // machine.
    for (uint64_t v : samples)
        for (int k = 0; k < bits / 8; ++k) out.push_back(uint8_t(v >> (8 * k)));
    return out;
}

// Copies the bit patterns unchanged, so negative values and values above 1 reach the file as they
// are.
std::vector<uint8_t> Floats(const std::vector<float>& values) {
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// Writes one page from the spec. A failed ASSERT returns from this helper alone and not from the
// calling test, which runs on and then meets the missing or incomplete file in its own checks.
void WriteTiff(const std::string& path, const TiffSpec& s) {
    // Mode "w8" makes libtiff write a BigTIFF file, and "w" a classic one.
    TIFF* tif = TIFFOpen(path.c_str(), s.big ? "w8" : "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, s.format);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    // The predictor tag belongs to the compression codec, so libtiff knows it only after the
    // compression has been set above.
    if (s.predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, s.predictor);
    if (s.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    // Marks the one sample beyond the colour channels as alpha that is not multiplied into the
    // colours. Without this tag an additional band is just data.
    if (s.alpha) {
        const uint16_t types[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, types);
    }
    if (!s.map.empty()) {
        // map holds three runs of equal length. libtiff copies 2^bps entries from each pointer, so
        // the depth has to be set first and the map has to hold 3 * 2^bps values.
        const size_t n = s.map.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, s.map.data(), s.map.data() + n, s.map.data() + 2 * n);
    }
    if (s.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, s.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, s.tile);
        // Whole-byte samples only: each tile copied out of the rows.
        const size_t px = size_t(s.bps / 8) * s.spp, rowBytes = px * s.width;
        // The size follows from the tile dimensions, depth and sample count, so it can be asked
        // for only once those fields are set.
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)), 0);
        for (uint32_t ty = 0; ty < s.height; ty += s.tile)
            for (uint32_t tx = 0; tx < s.width; tx += s.tile) {
                // Clears what the previous tile left behind, so the part of an edge tile that lies
                // outside the page is written as zeros.
                std::fill(tile.begin(), tile.end(), 0);
                // Copying stops at the page edge while the tile keeps its full stride. On a 20 x
                // 18 page with tiles of 16, the tile at (16, 16) receives 4 columns and 2 rows.
                for (uint32_t y = ty; y < std::min(ty + s.tile, s.height); ++y)
                    for (uint32_t x = tx; x < std::min(tx + s.tile, s.width); ++x)
                        std::memcpy(&tile[((y - ty) * s.tile + (x - tx)) * px], &s.rows[y * rowBytes + x * px], px);
                ASSERT_GE(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        const int planes = s.planar == PLANARCONFIG_SEPARATE ? s.spp : 1;
        // Derived from the data rather than from the depth, so packed rows need no special case.
        // The planes16 case has 12 bytes, 1 row and 3 planes, which gives 4 bytes a row.
        const size_t rowBytes = s.rows.size() / s.height / size_t(planes);
        // A whole plane is written before the next one starts, and its rows go in rising order, as
        // compressed strips require. Contiguous pages make a single pass with plane 0.
        for (int p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < s.height; ++y) {
                // libtiff takes a buffer it may change, for instance while applying a predictor,
                // so each row is handed over as a copy and the spec stays intact.
                std::vector<uint8_t> row(s.rows.begin() + ptrdiff_t((size_t(p) * s.height + y) * rowBytes),
                                         s.rows.begin() + ptrdiff_t((size_t(p) * s.height + y + 1) * rowBytes));
                ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, uint16_t(p)), 0);
            }
    }
    // Closing writes the directory; until then the file can't be read back.
    TIFFClose(tif);
}

// One page with the result expected from it. high is passed to Decode to ask for high bit depth,
// and bpp is the depth the decoded picture must then have.
struct Case {
    const char* name;
    TiffSpec spec;
    bool high;
    int32_t bpp;
    std::vector<uint16_t> rgba;  // expected, 16 bits a channel; 8-bit results compare at 8 bits
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Failures then show the case name instead of a dump of bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Stretches a sample to the 16-bit range with rounding, so the highest code gives 65535 at any
// depth. Level(2048, 12) is 2048 * 65535 / 4095 = 32775.502, which rounds to 32776. The 64-bit
// shift keeps depth 32 valid.
uint16_t Level(uint64_t v, int bits) { return uint16_t(std::lround(double(v) * 65535.0 / double((uint64_t(1) << bits) - 1))); }

// Repeats each level as red, green and blue and adds an opaque alpha, to match the four values a
// pixel that the tests compare.
std::vector<uint16_t> Greys(const std::vector<uint16_t>& levels) {
    std::vector<uint16_t> out;
    for (uint16_t v : levels) out.insert(out.end(), {v, v, v, 0xFFFF});
    return out;
}

// Height stays 1 and the layout contiguous in strips; callers change the returned spec for
// anything else.
TiffSpec Layout(uint32_t width, uint16_t bps, uint16_t spp, uint16_t photometric, std::vector<uint8_t> rows) {
    TiffSpec s;
    s.width = width;
    s.bps = bps;
    s.spp = spp;
    s.photometric = photometric;
    s.rows = std::move(rows);
    return s;
}

// One row whose width is the number of samples, which is what makes the single-row packing in
// Bytes correct here.
TiffSpec Grey(int bits, const std::vector<uint64_t>& samples) {
    TiffSpec s;
    s.width = uint32_t(samples.size());
    s.bps = uint16_t(bits);
    s.rows = Bytes(samples, bits);
    return s;
}

Case GreyCase(const char* name, int bits, bool high) {
    const uint64_t most = (uint64_t(1) << bits) - 1;
    // Both ends of the range, a third, and the first code above the middle. At 4 bits that is 0,
    // 5, 8 and 15; at 2 bits it covers every code.
    const std::vector<uint64_t> samples = {0, most / 3, most / 2 + 1, most};
    std::vector<uint16_t> levels;
    for (uint64_t v : samples) levels.push_back(Level(v, bits));
    return {name, Grey(bits, samples), high, high ? 16 : 8, Greys(levels)};
}

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        GreyCase("grey2", 2, false),   GreyCase("grey4", 4, false),   GreyCase("grey6", 6, false),
        GreyCase("grey10", 10, true),  GreyCase("grey12", 12, true),  GreyCase("grey14", 14, true),
        GreyCase("grey24", 24, true),  GreyCase("grey32", 32, true),  GreyCase("grey12-at-8", 12, false),
    };
    {
        TiffSpec s;
        s.bps = 32;
        s.format = SAMPLEFORMAT_IEEEFP;
        // The maximum is 1, so nothing is scaled: 0.25 becomes 16383.75, rounded to 16384, and the
        // negative sample is clamped to 0.
        s.rows = Floats({0.0f, 0.25f, 1.0f, -3.0f});
        cases.push_back({"float-grey", s, true, 16, Greys({0, 16384, 65535, 0})});
    }
    {
        // White is zero, at 16 bits as at 8.
        TiffSpec s = Grey(16, {0, 0x1234, 0xFFFF});
        // Each level is expected as its distance from white: 0xFFFF - 0x1234 = 0xEDCB.
        s.photometric = PHOTOMETRIC_MINISWHITE;
        cases.push_back({"white-is-zero16", s, true, 16, Greys({0xFFFF, 0xEDCB, 0})});
        cases.push_back({"white-is-zero16-at-8", s, false, 8, Greys({0xFFFF, 0xEDCB, 0})});
    }
    {
        // Values above 1: the page is scaled by its maximum, 4.
        TiffSpec s = Layout(2, 32, 3, PHOTOMETRIC_RGB, Floats({4.0f, 2.0f, 1.0f, 0.0f, 0.5f, 3.0f}));
        s.format = SAMPLEFORMAT_IEEEFP;
        // Each value is divided by 4 and then stretched: 2 gives 32767.5, rounded to 32768, 0.5
        // gives 8192 and 3 gives 49151. Negative or alpha samples play no part here.
        cases.push_back({"float-rgb-hdr", s, true, 64, {65535, 32768, 16384, 65535, 0, 8192, 49151, 65535}});
    }
    {
        TiffSpec s = Layout(3, 16, 1, PHOTOMETRIC_PALETTE, Bytes({0, 65535, 300}, 16));
        // Three runs of 65536 entries, red first, so green entry i sits at 65536 + i and blue
        // entry i at 131072 + i.
        s.map.assign(3 * 65536, 0);
        s.map[0] = 0xFFFF;                   // entry 0 red
        s.map[2 * 65536 + 65535] = 0xFFFF;   // entry 65535 blue
        s.map[65536 + 300] = 0x8000;         // entry 300 half green
        cases.push_back({"palette16", s, true, 64, {0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF, 0, 0x8000, 0, 0xFFFF}});
        // The low bytes don't matter at this depth: 0x8080 and the map's 0x8000 both compare as
        // 0x80.
        cases.push_back({"palette16-at-8", s, false, 24, {0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF, 0, 0x8080, 0, 0xFFFF}});
    }
    // Cyan, black, no ink.
    cases.push_back({"cmyk16", Layout(3, 16, 4, PHOTOMETRIC_SEPARATED, Bytes({0xFFFF, 0, 0, 0, 0, 0, 0, 0xFFFF, 0, 0, 0, 0}, 16)),
                     true, 64, {0, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}});
    // The two pixels form one row of 72 bits, which fills 9 bytes with no padding. Sample
    // boundaries fall in the middle of bytes.
    cases.push_back({"rgb12", Layout(2, 12, 3, PHOTOMETRIC_RGB, Pack({4095, 0, 0, 0, 2048, 4095}, 12, 6)), true, 64,
                     {65535, 0, 0, 65535, 0, Level(2048, 12), 65535, 65535}});
    {
        TiffSpec s = Layout(2, 16, 2, PHOTOMETRIC_MINISBLACK, Bytes({0x1000, 0xFFFF, 0xF000, 0x8000}, 16));
        // With alpha, a grey page is expected as 64-bit colour instead of 16-bit grey. The colour
        // isn't multiplied by alpha: 0xF000 stays 0xF000 beside alpha 0x8000.
        s.alpha = true;
        cases.push_back({"grey-alpha16", s, true, 64, {0x1000, 0x1000, 0x1000, 0xFFFF, 0xF000, 0xF000, 0xF000, 0x8000}});
    }
    {
        // Red plane, green plane, blue plane.
        TiffSpec s = Layout(2, 16, 3, PHOTOMETRIC_RGB, Bytes({0x1111, 0x4444, 0x2222, 0x5555, 0x3333, 0x6666}, 16));
        s.planar = PLANARCONFIG_SEPARATE;
        cases.push_back({"planes16", s, true, 64, {0x1111, 0x2222, 0x3333, 0xFFFF, 0x4444, 0x5555, 0x6666, 0xFFFF}});
    }
    {
        // Four extra bands after the grey one (as multispectral cameras write): only the first
        // shows, contiguous or in planes.
        TiffSpec s = Layout(2, 16, 5, PHOTOMETRIC_MINISBLACK, Bytes({0x1000, 9, 9, 9, 9, 0x2000, 9, 9, 9, 9}, 16));
        // The case takes its own copy of the spec, so s can be reused below for the variant in
        // planes.
        cases.push_back({"extra-bands16", s, true, 16, Greys({0x1000, 0x2000})});
        // The same two pixels as five planes of two samples each, so both greys now stand at the
        // front.
        s.rows = Bytes({0x1000, 0x2000, 9, 9, 9, 9, 9, 9, 9, 9}, 16);
        s.planar = PLANARCONFIG_SEPARATE;
        cases.push_back({"extra-band-planes16", s, true, 16, Greys({0x1000, 0x2000})});
    }
    {
        TiffSpec s = Layout(2, 8, 3, PHOTOMETRIC_RGB, {255, 0, 0, 0, 0, 255});
        // Plain 8-bit colour, so that the container is what this case exercises.
        s.big = true;
        cases.push_back({"bigtiff", s, false, 24, {0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF}});
    }
    return cases;
}

// An empty fixture that carries the parameter. The parameterized tests run under the prefix
// Layouts, apart from the plain tests that share its name.
class TiffFromLibtiff : public ::testing::TestWithParam<Case> {};

TEST_P(TiffFromLibtiff, DecodesToTheSamplesWritten) {
    const Case& c = GetParam();
    TempDir dir;
    WriteTiff(dir.Narrow("x.tif"), c.spec);
    const Decoded d = Decode(dir.Narrow("x.tif"), 0, c.high);
    ASSERT_EQ(d.open, 0);
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(d.dib.bpp, c.bpp);
    std::vector<uint16_t> got = Rgba(d.dib), want = c.rgba;
    // Up to 32 bits a pixel, only the high byte of each channel is compared; the 64-bit results
    // have to match in all 16 bits.
    if (c.bpp <= 32) {
        for (auto& v : got) v = uint16_t(v >> 8);
        for (auto& v : want) v = uint16_t(v >> 8);
    }
    EXPECT_EQ(got, want);
}

// GoogleTest accepts only letters, digits and underscores in these names, while case names such as
// "grey12-at-8" hold hyphens, hence the conversion. The resulting names also have to be unique.
INSTANTIATE_TEST_SUITE_P(Layouts, TiffFromLibtiff, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return TestName(info.param.name); });

// A tiled 16-bit page whose tiles run past the right and bottom edges.
TEST(TiffFromLibtiff, TiledSixteenBitPagesKeepTheirSamples) {
    // The rows are left empty here and filled in once the samples are computed. Tiles of 16 cover
    // the 20 x 18 page in a 2 x 2 grid.
    TiffSpec s = Layout(20, 16, 3, PHOTOMETRIC_RGB, {});
    s.height = 18;
    s.tile = 16;
    std::vector<uint64_t> samples;
    std::vector<uint16_t> want;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            // Red identifies the column and green the row, so a misplaced tile or pixel shows up.
            // The largest values are 57000, 51000 and 32300, so nothing wraps at 16 bits.
            const uint16_t r = uint16_t(x * 3000), g = uint16_t(y * 3000), b = uint16_t(x * y * 100);
            samples.insert(samples.end(), {r, g, b});
            want.insert(want.end(), {r, g, b, 0xFFFF});
        }
    s.rows = Bytes(samples, 16);
    TempDir dir;
    WriteTiff(dir.Narrow("t.tif"), s);
    const Decoded d = Decode(dir.Narrow("t.tif"), 0, true);
    ASSERT_EQ(d.decode, 0);
    ASSERT_EQ(d.dib.bpp, 64);
    EXPECT_EQ(Rgba(d.dib), want);
}

// A small page whose directory claims tiles of 65520 x 65520 (gigabytes each): refused before
// anything that size is allocated.
TEST(TiffFromLibtiff, TilesFarLargerThanThePageAreRefused) {
    TiffSpec s = Layout(16, 16, 3, PHOTOMETRIC_RGB, {});
    s.tile = 16;
    // Exactly one real tile of 1536 bytes, which makes a valid file before its directory is
    // altered.
    s.rows = Bytes(std::vector<uint64_t>(16 * 16 * 3, 1000), 16);
    TempDir dir;
    WriteTiff(dir.Narrow("t.tif"), s);
    std::vector<uint8_t> bytes = ReadBytes(dir.Narrow("t.tif"));
    ASSERT_GE(bytes.size(), 8u);
    ASSERT_EQ(bytes[0], 'I');  // little-endian, as libtiff writes on this machine
    // A classic TIFF header keeps the offset of the first directory in bytes 4 to 7. The directory
    // starts with a 2-byte entry count.
    const uint32_t ifd = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
    const uint32_t entries = uint32_t(bytes[ifd]) | uint32_t(bytes[ifd + 1]) << 8;
    int patched = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes long and follow the count: tag in bytes 0 and 1, type in 2 and 3,
        // number of values in 4 to 7, the value itself from byte 8.
        uint8_t* e = &bytes[ifd + 2 + 12 * i];
        const uint16_t tag = uint16_t(e[0] | e[1] << 8);
        if (tag != TIFFTAG_TILEWIDTH && tag != TIFFTAG_TILELENGTH) continue;
        // 65520 is a multiple of 16, as TIFF asks of tile sizes, so the claim is well formed. At 6
        // bytes a pixel, one such tile would take about 25.7 GB.
        e[8] = 0xF0, e[9] = 0xFF, e[10] = 0, e[11] = 0;  // 65520, as SHORT or LONG
        ++patched;
    }
    // Both dimensions have to be changed, otherwise the test would run on a different page from
    // the one it describes.
    ASSERT_EQ(patched, 2);
    WriteBytes(dir.Narrow("t.tif"), bytes);
    const Decoded d = Decode(dir.Narrow("t.tif"), 0, true);
    // The refusal may come from opening or from decoding, so the first nonzero code of the two
    // counts.
    EXPECT_NE(d.open ? d.open : d.decode, 0);
}

// What neither our unpacking nor libtiff's RGBA reader takes stays an unsupported variant.
TEST(TiffFromLibtiff, PagesNothingCanReadAreAnUnsupportedVariant) {
    TiffSpec s = Layout(4, 32, 3, PHOTOMETRIC_CIELAB, Floats(std::vector<float>(12, 0.5f)));
    s.format = SAMPLEFORMAT_IEEEFP;
    TempDir dir;
    WriteTiff(dir.Narrow("lab.tif"), s);
    const Decoded d = Decode(dir.Narrow("lab.tif"));
    EXPECT_EQ(d.open ? d.open : d.decode, PI_E_UNSUPPORTED_VARIANT);
}

// 65 samples of 16 bits (a stored pixel wider than 128 bytes) are not unpacked by us; libtiff's
// RGBA reader, whose memory follows the picture, reads the first band.
TEST(TiffFromLibtiff, PixelsWiderThan128BytesGoToLibtiffsReader) {
    std::vector<uint64_t> samples(130, 0);
    // Only the first band of the first pixel is set. The expected picture is therefore one white
    // pixel followed by one black one, and any other band showing through would spoil it.
    samples[0] = 0xFFFF;
    TiffSpec wide = Layout(2, 16, 65, PHOTOMETRIC_MINISBLACK, Bytes(samples, 16));
    TempDir dir;
    WriteTiff(dir.Narrow("wide.tif"), wide);
    const Decoded d = Decode(dir.Narrow("wide.tif"), 0, true);
    ASSERT_EQ(d.decode, 0);
    const std::vector<uint16_t> rgba = Rgba(d.dib);
    ASSERT_EQ(rgba.size(), 8u);
    // Compares red, green and blue of each pixel and leaves alpha out.
    EXPECT_EQ(std::vector<uint16_t>(rgba.begin(), rgba.begin() + 3), std::vector<uint16_t>(3, 0xFFFF));
    EXPECT_EQ(std::vector<uint16_t>(rgba.begin() + 4, rgba.begin() + 7), std::vector<uint16_t>(3, 0));
}

// The plug-in's files read by libtiff: every layout the encoder takes, through its RGBA reader,
// 16-bit layouts sample by sample.
TEST(TiffFromLibtiff, TheEncodersFilesReadBackThroughLibtiff) {
    // Inside this test the name hides the Layout function above.
    struct Layout {
        int32_t bpp;
        uint32_t compression, colours;
        bool grey;
    };
    for (const Layout l : {Layout{24, 0, 0, false}, {32, 0, 0, false}, {8, 0, 256, true}, {8, 0, 256, false},
                           {4, 0, 16, false}, {1, 0, 2, true}, {64, 1001, 0, false}, {16, 1000, 0, false}}) {
        TempDir dir;
        // A width of 7 makes the 1-bit and 4-bit rows end inside a byte, so row padding is
        // exercised too.
        Dib source = MakeDib(7, 5, l.bpp, l.compression, l.colours);
        FillPattern(source, l.grey);
        ASSERT_EQ(Encode(kTIFF, dir.File("o.tif"), source), 0) << l.bpp;
        TIFF* tif = TIFFOpen(dir.Narrow("o.tif").c_str(), "r");
        ASSERT_NE(tif, nullptr);
        const std::vector<uint16_t> want = Rgba(source);
        if (l.bpp == 64 || l.bpp == 16) {
            // 16-bit samples as stored, row by row.
            const int spp = l.bpp == 64 ? 3 : 1;
            // The scanline size is in bytes, so half of it is the number of 16-bit samples: 42
            // bytes and 21 samples for seven colour pixels.
            std::vector<uint16_t> row(size_t(TIFFScanlineSize(tif)) / 2);
            for (uint32_t y = 0; y < 5; ++y) {
                ASSERT_GE(TIFFReadScanline(tif, row.data(), y, 0), 0);
                // A grey page stores one sample a pixel, so that sample is checked against red,
                // green and blue in turn.
                for (size_t x = 0; x < 7; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(row[x * size_t(spp) + size_t(spp == 3 ? c : 0)], want[4 * (y * 7 + x) + size_t(c)])
                            << l.bpp << " bits, pixel " << x << "," << y;
            }
            TIFFClose(tif);
            // The RGBA reader below returns 8 bits a channel, which would lose the low bytes just
            // checked.
            continue;
        }
        std::vector<uint32_t> raster(7 * 5);
        // Top-left orientation puts row 0 first, in the order of want; libtiff's plain RGBA call
        // starts with the bottom row.
        ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, 7, 5, raster.data(), ORIENTATION_TOPLEFT, 0));
        TIFFClose(tif);
        for (size_t i = 0; i < raster.size(); ++i) {
            const uint32_t p = raster[i];
            const int got[4] = {int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p)), int(TIFFGetA(p))};
            const int a = want[4 * i + 3] >> 8;
            // Alpha is compared for the 32-bit layout alone.
            for (int c = 0; c < (l.bpp == 32 ? 4 : 3); ++c) {
                int expected = want[4 * i + size_t(c)] >> 8;
                // Rounded in integers as libtiff does it: a level of 200 under alpha 128 gives
                // (25600 + 127) / 255 = 100.
                if (l.bpp == 32 && c < 3) expected = (expected * a + 127) / 255;  // libtiff premultiplies
                ASSERT_EQ(got[c], expected) << l.bpp << " bits, pixel " << i << " channel " << c;
            }
        }
    }
}

// Half-precision bits of a normal number that half precision holds exactly (at most 11
// significant bits: whole numbers up to 2048, multiples of 1/1024 below 1).
uint16_t ToHalf(double v) {
    // The logarithm needs v above zero, so the test patterns start at 9 or at 1/1024 and never
    // contain 0.
    const int exponent = int(std::floor(std::log2(v)));
    // For 9 the exponent is 3 and the fraction 9 / 8 - 1 = 0.125, so the mantissa is 128. With the
    // bias of 15 the result is 18 << 10 | 128 = 0x4880.
    const auto mantissa = uint16_t(std::lround((v / std::ldexp(1.0, exponent) - 1.0) * 1024));
    return uint16_t((exponent + 15) << 10 | mantissa);
}

// Floating-point samples of 16, 32 or 64 bits in this machine's order.
std::vector<uint8_t> FloatBytes(const std::vector<double>& values, int bits) {
    std::vector<uint8_t> out;
    for (double v : values) {
        uint8_t b[8];
        if (bits == 16) {
            const uint16_t h = ToHalf(v);
            std::memcpy(b, &h, 2);
        } else if (bits == 32) {
            const float f = float(v);
            std::memcpy(b, &f, 4);
        } else {
            std::memcpy(b, &v, 8);
        }
        // Copies just the bytes filled for this depth; the rest of b is never read.
        out.insert(out.end(), b, b + bits / 8);
    }
    return out;
}

// Samples of a colour page in the order libtiff takes them: pixel by pixel, or plane by plane.
template <class Value>
auto ColourSamples(uint32_t w, uint32_t h, uint16_t planar, Value value) {
    // The element type follows from what value returns, so the same helper serves floating-point
    // and integer samples.
    std::vector<decltype(value(0u, 0u, 0))> out;
    if (planar == PLANARCONFIG_SEPARATE) {
        for (int c = 0; c < 3; ++c)
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) out.push_back(value(x, y, c));
    } else {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) out.push_back(value(x, y, c));
    }
    return out;
}

// Floating-point colour pages of 16, 32 and 64 bits, contiguous and in planes, three rows to a
// Deflate strip (with and without the floating-point predictor), values from 9 to 946: every
// row comes out, scaled by the page's maximum, at 8 bits and at high bit depth.
TEST(TiffFromLibtiff, FloatColourPagesDecodeEveryRow) {
    const uint32_t w = 13, h = 11;
    // Whole numbers up to 946 are exact even in half precision, so one expected picture holds for
    // 16, 32 and 64 bits.
    auto value = [](uint32_t x, uint32_t y, int c) { return 9.0 + double((x * 37 + y * 101 + uint32_t(c) * 311) % 938); };
    double most = 0;
    std::vector<uint16_t> want;
    // The maximum has to be known before any level can be computed, hence a separate pass over the
    // page.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) most = std::max(most, value(x, y, c));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) want.push_back(uint16_t(std::lround(value(x, y, c) / most * 65535)));
            want.push_back(0xFFFF);
        }
    for (const int bits : {16, 32, 64})
        for (const uint16_t planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE})
            for (const uint16_t predictor : {PREDICTOR_NONE, PREDICTOR_FLOATINGPOINT}) {
                TiffSpec s = Layout(w, uint16_t(bits), 3, PHOTOMETRIC_RGB, FloatBytes(ColourSamples(w, h, planar, value), bits));
                s.height = h;
                s.format = SAMPLEFORMAT_IEEEFP;
                s.planar = planar;
                // 11 rows make three full strips and a last one of 2 rows, so the short strip is
                // covered as well.
                s.rowsPerStrip = 3;
                s.compression = COMPRESSION_ADOBE_DEFLATE;
                s.predictor = predictor;
                TempDir dir;
                WriteTiff(dir.Narrow("f.tif"), s);
                for (const bool high : {false, true}) {
                    const std::string name = std::to_string(bits) + " bits, " + (planar == PLANARCONFIG_SEPARATE ? "planes" : "contiguous") +
                                             (predictor == PREDICTOR_FLOATINGPOINT ? ", predictor" : "") + (high ? ", high" : ", 8 bits");
                    const Decoded d = Decode(dir.Narrow("f.tif"), 0, high);
                    ASSERT_EQ(d.open, 0) << name;
                    ASSERT_EQ(d.decode, 0) << name;
                    ASSERT_EQ(d.dib.bpp, high ? 64 : 24) << name;
                    std::vector<uint16_t> got = Rgba(d.dib), expected = want;
                    if (!high) {
                        for (auto& v : got) v = uint16_t(v >> 8);
                        for (auto& v : expected) v = uint16_t(v >> 8);
                    }
                    EXPECT_EQ(got, expected) << name;
                }
            }
}

// Floating-point colour pages whose values stay within 0 to 1 (taken as they stand), of 16, 32
// and 64 bits, contiguous and in planes, in Deflate strips of three rows with the predictor:
// the levels ImageMagick reads.
TEST(TiffFromLibtiff, FloatColourPagesUpToOneDecodeAsImageMagickReadsThem) {
    const uint32_t w = 13, h = 11;
    // Values run from 1/1024 to at most 938/1024, exact in half precision. As the maximum stays
    // below 1, a decoder that scaled by it would give brighter levels and fail.
    auto value = [](uint32_t x, uint32_t y, int c) { return double((x * 37 + y * 101 + uint32_t(c) * 311) % 938 + 1) / 1024.0; };
    for (const int bits : {16, 32, 64})
        for (const uint16_t planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE}) {
            TiffSpec s = Layout(w, uint16_t(bits), 3, PHOTOMETRIC_RGB, FloatBytes(ColourSamples(w, h, planar, value), bits));
            s.height = h;
            s.format = SAMPLEFORMAT_IEEEFP;
            s.planar = planar;
            s.rowsPerStrip = 3;
            s.compression = COMPRESSION_ADOBE_DEFLATE;
            s.predictor = PREDICTOR_FLOATINGPOINT;
            TempDir dir;
            WriteTiff(dir.Narrow("f.tif"), s);
            const std::string name = std::to_string(bits) + (planar == PLANARCONFIG_SEPARATE ? " bits in planes" : " bits");
            const Decoded d = Decode(dir.Narrow("f.tif"), 0, true);
            ASSERT_EQ(d.decode, 0) << name;
            ASSERT_EQ(d.dib.bpp, 64) << name;
            const std::vector<uint16_t> magick = MagickRgba(dir.Narrow("f.tif"));
            const std::vector<uint16_t> got = Rgba(d.dib);
            ASSERT_EQ(magick.size(), got.size()) << name;
            // The two readers may round differently, so a difference of one level in 65535 is
            // accepted.
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_LE(std::abs(int(got[i]) - int(magick[i])), 1) << name << ", sample " << i;
        }
}

// 1-, 2- and 4-bit colour pages, contiguous and in planes: the levels span the depth, as
// ImageMagick reads them.
TEST(TiffFromLibtiff, LowDepthColourPagesDecodeAsImageMagickReadsThem) {
    const uint32_t w = 5, h = 3;
    for (const int bits : {1, 2, 4})
        for (const uint16_t planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE}) {
            const uint64_t most = (uint64_t(1) << bits) - 1;
            // Repeats through every code of the depth. At 2 bits, the pixel at x = 1, y = 0 has
            // the codes 1, 0 and 3.
            auto value = [most](uint32_t x, uint32_t y, int c) { return uint64_t(x + 2 * y + uint32_t(c) * 3) % (most + 1); };
            const std::vector<uint64_t> samples = ColourSamples(w, h, planar, value);
            // Each row starts on a byte, so the row length in samples depends on the layout: 15
            // samples when contiguous, 5 in a plane. At 1 bit that is 2 bytes or 1.
            TiffSpec s = Layout(w, uint16_t(bits), 3, PHOTOMETRIC_RGB, Pack(samples, bits, planar == PLANARCONFIG_SEPARATE ? w : 3 * w));
            s.height = h;
            s.planar = planar;
            s.rowsPerStrip = 2;
            TempDir dir;
            WriteTiff(dir.Narrow("c.tif"), s);
            const std::string name = std::to_string(bits) + (planar == PLANARCONFIG_SEPARATE ? " bits in planes" : " bits");
            const Decoded d = Decode(dir.Narrow("c.tif"));
            ASSERT_EQ(d.open, 0) << name;
            ASSERT_EQ(d.decode, 0) << name;
            ASSERT_EQ(d.dib.bpp, 24) << name;
            std::vector<uint16_t> want;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    // Code 1 at 2 bits is level 21845, or 0x5555, whose high byte 0x55 is the
                    // value expected at 8 bits.
                    for (int c = 0; c < 3; ++c) want.push_back(uint16_t(Level(value(x, y, c), bits) >> 8));
                    want.push_back(0xFF);
                }
            std::vector<uint16_t> got = Rgba(d.dib), magick = MagickRgba(dir.Narrow("c.tif"));
            for (auto& v : got) v = uint16_t(v >> 8);
            for (auto& v : magick) v = uint16_t(v >> 8);
            EXPECT_EQ(got, want) << name;
            EXPECT_EQ(got, magick) << name;
        }
}

}  // namespace
}  // namespace
}  // namespace TiffTests_cpp
