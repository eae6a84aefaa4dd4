// Developing a Bayer DNG made by the test: sizes, depths, colours and the RAW values reported.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <libraw/libraw.h>

#include "DngWriter.h"
#include "RawTestSupport.h"

namespace DecodeTests_cpp {
namespace {
namespace {

class BayerDng : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        ASSERT_TRUE(WriteBayerDng(*dir / "scene.dng"));
    }
    static void TearDownTestSuite() { delete dir; }
    static std::string Path() { return *dir / "scene.dng"; }
    static TempDir* dir;
};
TempDir* BayerDng::dir = nullptr;

std::string Text(const PI_CHAR16* text) {
    std::string out;
    for (; *text; ++text) out.push_back(char(*text));
    return out;
}

TEST(RawPlugInInfo, NamesItselfAndListsCameraFormats) {
    RawPlugIn& p = RawPlugIn::Get();
    ASSERT_TRUE(p.Loaded()) << p.Error();
    const IDP_PlugInInfo* info = nullptr;
    ASSERT_EQ(p.IDP_GetPlugInInfo(&info), PI_OK);
    EXPECT_NE(std::string(info->name).find("RAW Plug-in"), std::string::npos);
    bool cr2 = false;
    for (uint32_t i = 0; i < info->formatCount; ++i) {
        EXPECT_EQ(info->formats[i].flags, uint32_t(IDP_FORMAT_CAMERA_RAW)) << info->formats[i].shortName;
        // A TIFF name must not lead the host's extension lookup here.
        for (const char* e = info->formats[i].extensions; *e; e += std::strlen(e) + 1) EXPECT_STRNE(e, "tif");
        cr2 |= info->formats[i].formatId == PI_FORMAT_ID('C', 'R', '2', 0);
    }
    EXPECT_TRUE(cr2);
    const PI_GUID* kinds = nullptr;
    int32_t count = 0;
    EXPECT_EQ(p.IEP_GetSupportedMetadata(PI_FORMAT_ID('C', 'R', '2', 0), &count, &kinds), PI_OK);
    EXPECT_EQ(count, 2);  // the packet and the own fields in it
    EXPECT_EQ(p.IEP_ImageEncodeW(nullptr, nullptr, nullptr, nullptr, nullptr), PI_E_NOT_SUPPORTED);
}

struct SizeCase {
    const char* name;
    DecodeOptions options;
    int32_t width, height, bpp;
    uint32_t compression;
};

class DngSizes : public BayerDng, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DngSizes, DevelopsToSanePixels) {
    const SizeCase& c = GetParam();
    const Decoded d = DecodeFile(Path(), c.options);
    ASSERT_EQ(d.open, PI_OK);
    ASSERT_EQ(d.decode, PI_OK);
    EXPECT_EQ(d.image.formatId, PI_FORMAT_ID('D', 'N', 'G', 0));
    EXPECT_EQ(d.page.width, 64);
    EXPECT_EQ(d.page.height, 64);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.bpp, c.bpp);
    EXPECT_EQ(d.compression, c.compression);
    // The left half is a red scene, the right half a blue one, under the as-shot white balance.
    const int32_t y = d.height / 2;
    for (int32_t x : {d.width / 8, d.width / 4}) {
        EXPECT_GT(d.At(x, y, 0), 2 * d.At(x, y, 2)) << "x " << x;
        EXPECT_GT(d.At(x, y, 0), d.At(x, y, 1)) << "x " << x;
    }
    for (int32_t x : {d.width * 3 / 4, d.width * 7 / 8}) {
        EXPECT_GT(d.At(x, y, 2), 2 * d.At(x, y, 0)) << "x " << x;
        EXPECT_GT(d.At(x, y, 2), d.At(x, y, 1)) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Raw, DngSizes,
    ::testing::Values(SizeCase{"full", {}, 64, 64, 24, 0},
                      SizeCase{"full16", {0, 0, true, 5, nullptr}, 64, 64, 64, 1001},
                      // High bit depth and decode mode 5 always develop the whole picture.
                      SizeCase{"small16", {16, 16, true, 1, nullptr}, 64, 64, 64, 1001},
                      SizeCase{"mode5small", {16, 16, false, 5, nullptr}, 64, 64, 24, 0},
                      SizeCase{"small", {16, 16, false, 1, nullptr}, 32, 32, 24, 0},
                      SizeCase{"justBelowHalf", {40, 40, false, 1, nullptr}, 64, 64, 24, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BayerDng, ReportsTheRawValues) {
    const Decoded d = DecodeFile(Path(), {0, 0, true, 5, nullptr});
    ASSERT_EQ(d.decode, PI_OK);
    ASSERT_TRUE(d.hasExtra);
    const IDP_ExtraInfo& e = d.extra;
    EXPECT_EQ(e.flags & IDP_EXTRA_DEVELOP_TEXT, 0u);
    EXPECT_EQ(e.flags & 0x3E, 0x3Eu);
    // As shot: the inverse of the neutral, green = 1.
    EXPECT_NEAR(e.factors[0], 2.0, 1e-3);
    EXPECT_NEAR(e.factors[1], 1.0, 1e-6);
    EXPECT_NEAR(e.factors[2], 1.25, 1e-3);
    EXPECT_EQ(e.values[2], 3);  // matrix rows
    const SyntheticDngDescription spec;
    double largest = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::fabs(e.matrix[r][c]));
    ASSERT_GT(largest, 0);
    // The camera matrix is the file's colour matrix, up to LibRaw's normalisation.
    const double scale = e.matrix[0][0] / spec.matrix[0];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(e.matrix[r][c], spec.matrix[3 * r + c] * scale, 1e-3 * std::fabs(scale));
    EXPECT_EQ(e.levels[0], 256);
    EXPECT_EQ(e.levels[1], 4095);
    EXPECT_EQ(e.values[3], 4095);
    EXPECT_EQ(e.values[4], 0);  // not a mosaic: the picture is developed
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e.more[i], 256) << i;  // black per channel
    EXPECT_EQ(e.more[4], 12);  // bits of the raw samples
    EXPECT_EQ(e.cameraValues[0], 64);
    EXPECT_EQ(e.cameraValues[1], 64);
    EXPECT_EQ(Text(e.texts[0]), "Lumvue");
    EXPECT_EQ(Text(e.texts[1]), "Test Bayer");
    EXPECT_EQ(Text(e.texts[2]), Path());
    EXPECT_NE(e.cameraValue, 0);  // the colour filter pattern
}

class RawPreview : public ::testing::TestWithParam<bool> {};

TEST_P(RawPreview, ServesSmallTargetsWhenItCoversThem) {
    TempDir dir;
    SyntheticDngDescription spec;
    spec.previewWidth = 32;
    spec.previewHeight = 32;
    spec.previewJpeg = GetParam();
    ASSERT_TRUE(WriteBayerDng(dir / "preview.dng", spec));
    struct Case {
        int32_t target;
        int32_t width;  // 0: a develop
    } cases[] = {{16, spec.previewJpeg ? 16 : 32}, {32, 32}, {40, 0}};  // JPEG previews scale by DCT
    for (const Case& c : cases) {
        const Decoded d = DecodeFile(dir / "preview.dng", {c.target, c.target, false, 1, nullptr});
        ASSERT_EQ(d.decode, PI_OK) << c.target;
        EXPECT_EQ(d.width, c.width ? c.width : 64) << c.target;
        const int tolerance = spec.previewJpeg ? 6 * 257 : 0;
        const bool green = std::abs(d.At(4, 4, 1) - 200 * 257) <= tolerance && std::abs(d.At(4, 4, 0) - 40 * 257) <= tolerance;
        EXPECT_EQ(green, c.width != 0) << c.target;
        EXPECT_EQ(d.extra.values[5], c.width ? 64 / c.width : 1) << c.target;  // how much smaller than the develop
    }
}

// A preview whose JPEG header claims 48000 x 45000: the scale search multiplies sizes beyond
// 32 bits (the sanitizer build catches an overflow). The proportions differ from the raw picture,
// so a half-size develop serves.
TEST(HugePreview, SizesAreComparedIn64Bits) {
    TempDir dir;
    SyntheticDngDescription description;
    description.previewWidth = description.previewHeight = 32;
    description.previewJpeg = true;
    ASSERT_TRUE(WriteBayerDng(dir / "huge.dng", description));
    std::vector<uint8_t> bytes = ReadBytes(dir / "huge.dng");
    const uint8_t frame[] = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x20, 0x00, 0x20};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(frame), std::end(frame));
    ASSERT_NE(at, bytes.end());
    const uint8_t huge[] = {0xAF, 0xC8, 0xBB, 0x80};  // 45000 high, 48000 wide
    std::copy(std::begin(huge), std::end(huge), at + 5);
    const Decoded d = DecodeBytes(bytes, dir / "huge.dng", {16, 16, false, 1, nullptr});
    ASSERT_EQ(d.decode, PI_OK);
    EXPECT_EQ(d.width, 32);
    EXPECT_EQ(d.extra.values[5], 2);
}

INSTANTIATE_TEST_SUITE_P(Raw, RawPreview, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "jpeg" : "rgb"); });

TEST_F(BayerDng, TiffNameIsTakenForCameraData) {
    const Decoded d = DecodeBytes(ReadBytes(Path()), *dir / "scene.tif", {16, 16, false, 1, nullptr});
    EXPECT_EQ(d.open, PI_OK);
    EXPECT_EQ(d.decode, PI_OK);
}

TEST(CameraTiff, ColourFilterArrayWithoutDngIsTaken) {
    TempDir dir;
    SyntheticDngDescription description;
    description.dng = false;
    ASSERT_TRUE(WriteBayerDng(dir / "cfa.tif", description));
    for (const char* name : {"cfa.tif", "cfa.nef", ""}) {
        const Decoded d = DecodeBytes(ReadBytes(dir / "cfa.tif"), *name ? dir / name : std::string());
        EXPECT_EQ(d.open, PI_OK) << name;
        EXPECT_EQ(d.decode, PI_OK) << name;
    }
}

struct PageCase {
    const char* name;
    uint32_t width, height;
    float scale[2];
    uint16_t orientation;
    int32_t pageWidth, pageHeight;
};

// The page information is the size of the full develop, for pixels that are not square (LibRaw
// stretches them) and turned pictures.
TEST(PageSize, IsTheSizeOfTheDevelopedPicture) {
    const PageCase cases[] = {
        {"square", 64, 64, {1, 1}, 1, 64, 64},
        {"widePixels", 64, 32, {2, 1}, 1, 128, 32},
        {"tallPixels", 32, 64, {1, 2}, 1, 32, 128},
        {"widePixelsTurned", 64, 32, {2, 1}, 6, 32, 128},
    };
    TempDir dir;
    const Decoded fuji = DecodeBytes(FujiRotatedRaf(), dir / "DSCF0001.raf");
    ASSERT_EQ(fuji.open, PI_OK);
    ASSERT_EQ(fuji.decode, PI_OK);
    EXPECT_EQ(fuji.page.width, fuji.width);
    EXPECT_EQ(fuji.page.height, fuji.height);
    EXPECT_EQ(fuji.image.width, fuji.width);
    EXPECT_EQ(fuji.image.height, fuji.height);
    EXPECT_EQ(fuji.width, 43);  // (64 / 2 - 1) / sqrt(0.5) across, (95 - 31) / sqrt(0.5) down
    EXPECT_EQ(fuji.height, 90);
    for (const PageCase& c : cases) {
        SyntheticDngDescription description;
        description.width = c.width;
        description.height = c.height;
        description.defaultScale[0] = c.scale[0];
        description.defaultScale[1] = c.scale[1];
        description.orientation = c.orientation;
        const std::string path = dir / (std::string(c.name) + ".dng");
        ASSERT_TRUE(WriteBayerDng(path, description)) << c.name;
        const Decoded d = DecodeFile(path);
        ASSERT_EQ(d.open, PI_OK) << c.name;
        ASSERT_EQ(d.decode, PI_OK) << c.name;
        EXPECT_EQ(d.page.width, d.width) << c.name;
        EXPECT_EQ(d.page.height, d.height) << c.name;
        EXPECT_EQ(d.image.width, d.width) << c.name;
        EXPECT_EQ(d.page.width, c.pageWidth) << c.name;
        EXPECT_EQ(d.page.height, c.pageHeight) << c.name;
    }
}

TEST_F(BayerDng, OneHandleDecodesAgainAtAnotherSize) {
    const std::vector<uint8_t> bytes = ReadBytes(Path());
    RawPlugIn& p = RawPlugIn::Get();
    IDP_SourceDescriptorW source{IDP_SOURCE_NOT_A_FILE, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    ASSERT_EQ(p.IDP_OpenImageW(&source, &h), PI_OK);
    EXPECT_EQ(p.IDP_IsAutoRotated(h), 0);  // developed pictures come out upright
    const struct {
        int32_t target;
        uint32_t flags;
        int32_t width;
    } steps[] = {{16, 0, 32}, {0, IDP_REQ_HIGH_BIT_DEPTH, 64}, {16, 0, 32}, {0, 0, 64}};
    for (const auto& step : steps) {
        IDP_DecodeRequest request{};
        request.flags = step.flags;
        request.targetWidth = request.targetHeight = step.target;
        IDP_DecodeResult result{};
        ASSERT_EQ(p.IDP_PageDecode(h, &request, &result), PI_OK);
        int32_t header[10];
        std::memcpy(header, result.dib, 40);
        EXPECT_EQ(header[1], step.width);
        EXPECT_EQ(-header[2], step.width);
        ASSERT_NE(result.extra, nullptr);
        EXPECT_EQ(result.extra->levels[0], 256);  // the values as read, whatever ran before
        EXPECT_NEAR(result.extra->factors[0], 2.0, 1e-3);
        EXPECT_EQ(result.extra->texts[2][0], 0);  // not a file: no path
        free(result.dib);
    }
    p.IDP_CloseImage(h);
}

TEST_F(BayerDng, StopsWhenProgressSaysSo) {
    const Decoded d = DecodeFile(Path(), {0, 0, false, 1, [](void*, int32_t, int32_t) { return 0; }});
    EXPECT_EQ(d.decode, PI_E_CANCELLED);
}


// The develop's pixels are LibRaw's own output (dcraw_make_mem_image with the plug-in's settings)
// sample for sample, whatever path copies them, on an odd-sized picture large enough for the row
// threads, upright and turned, at full and half size; also as the second decode of a handle whose
// full develop let go of the raw data, and with raw values down to 0 (below black) and a black
// level of 0, so that the white-balance scaling and the colour matrix meet their clipping.
struct LibRawOutputCase {
    uint16_t orientation;
    bool high, half;
    bool fullFirst = false;
    uint16_t black = 256;
    bool fromZero = false;  // raw values from 0 instead of from the black level
};

class LibRawOutput : public ::testing::TestWithParam<LibRawOutputCase> {};

TEST_P(LibRawOutput, DevelopEqualsLibRawsImage) {
    const LibRawOutputCase& c = GetParam();
    TempDir dir;
    SyntheticDngDescription s;
    s.width = 331;
    s.height = 245;
    s.orientation = c.orientation;
    s.black = c.black;
    std::vector<uint16_t> samples(size_t(s.width) * s.height);
    uint32_t seed = 12345;
    const uint32_t low = c.fromZero ? 0 : s.black;
    for (uint16_t& v : samples) {
        seed = seed * 1664525u + 1013904223u;
        v = uint16_t(low + (seed >> 8) % (s.white - low + 1));
    }
    s.samples = &samples;
    const std::string path = dir / "noise.dng";
    ASSERT_TRUE(WriteBayerDng(path, s));

    LibRaw raw;
    ASSERT_EQ(raw.open_file(path.c_str()), LIBRAW_SUCCESS);
    ASSERT_EQ(raw.unpack(), LIBRAW_SUCCESS);
    raw.imgdata.params.output_bps = 16;
    raw.imgdata.params.use_camera_wb = 1;
    raw.imgdata.params.output_color = 1;
    raw.imgdata.params.half_size = c.half;
    raw.imgdata.params.user_flip = -1;
    ASSERT_EQ(raw.dcraw_process(), LIBRAW_SUCCESS);
    int r = 0;
    libraw_processed_image_t* image = raw.dcraw_make_mem_image(&r);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->colors, 3);
    ASSERT_EQ(image->bits, 16);
    std::vector<uint16_t> expected(size_t(image->width) * image->height * 3);
    std::memcpy(expected.data(), image->data, expected.size() * 2);
    const int width = image->width, height = image->height;
    LibRaw::dcraw_clear_mem(image);

    // Without a preview, an 8-bit target of at most half the picture is served by a half-size develop.
    DecodeOptions options;
    options.high = c.high;
    options.fullFirst = c.fullFirst;
    if (c.half) {
        options.targetWidth = width / 2;
        options.targetHeight = height / 2;
    }
    const Decoded d = DecodeFile(path, options);
    ASSERT_EQ(d.decode, PI_OK);
    ASSERT_EQ(d.width, width);
    ASSERT_EQ(d.height, height);
    ASSERT_EQ(d.rgb.size(), expected.size());
    size_t differ = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        differ += d.rgb[i] != (c.high ? expected[i] : uint16_t((expected[i] >> 8) * 257));
    EXPECT_EQ(differ, 0u);
    if (c.high) {
        for (size_t i = 3; i < d.words.size(); i += 4) ASSERT_EQ(d.words[i], 0xFFFF) << "pixel " << i / 4;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LibRawOutput,
                         ::testing::Values(LibRawOutputCase{1, true, false}, LibRawOutputCase{6, true, false},
                                           LibRawOutputCase{1, false, false}, LibRawOutputCase{6, false, false},
                                           LibRawOutputCase{1, false, true}, LibRawOutputCase{6, false, true},
                                           LibRawOutputCase{6, true, false, true}, LibRawOutputCase{1, false, false, true},
                                           LibRawOutputCase{6, false, true, true}, LibRawOutputCase{3, true, false},
                                           LibRawOutputCase{1, true, false, true}, LibRawOutputCase{3, false, false},
                                           LibRawOutputCase{3, false, true},
                                           LibRawOutputCase{1, true, false, false, 256, true},
                                           LibRawOutputCase{3, true, false, false, 0, false},
                                           LibRawOutputCase{1, false, true, false, 256, true}));

}  // namespace
}  // namespace
}  // namespace DecodeTests_cpp
