// Pictures of every layout go through encode and decode: exact for lossless formats, within a
// bound for JPEG and lossy WebP.
#include <cmath>

#include <webp/encode.h>
#include <webp/mux.h>

#include "PlugIn.h"
#include "../../../../Common/Foundation/tests/ToolOutput.h"

namespace RoundTripTests_cpp {
namespace {
namespace {

// Pushes synthetic bitmaps through the plug-in's C-style interface and checks what comes back. A
// table of cases drives one encode and decode test over the still formats, and separate tests
// cover multi-page TIFF, animated GIF and WebP, scaled JPEG decoding, row-by-row decoding and the
// list of metadata kinds. Encoder sessions run start, pages in index order, finish; decoder
// handles run open, decode or start, step and stop, then close. Source pictures stay in memory as
// the reference, except where a lossy format makes a second decode the fairer yardstick. Each test
// that writes files has its own temporary folder, so none depends on another.
struct Case {
    const char* name;
    uint32_t format;
    int32_t bpp;
    uint32_t compression;
    // Palette entries: two to the power of bpp in the 1, 4 and 8 bit rows (2, 16, 256), and 0
    // where pixels hold their colour directly.
    uint32_t colours;
    bool grey;
    bool high;          // decode keeping 16 bits per channel
    // Also picks the picture: 0 keeps the fill pattern and demands equality, anything else swaps
    // in a smooth gradient.
    int maxError;       // per channel, in 8-bit steps
    std::vector<int32_t> params;  // option block after its size and flags words; empty: defaults
};

// Asks for the size with a null buffer first, then fetches the defaults, so options a case leaves
// out keep their default values. The values go in as consecutive 32-bit words from byte 8: {9, 1}
// puts 9 in bytes 8 to 11 and 1 in bytes 12 to 15. Values that would run past the block are
// dropped silently, so a list that is too long does not fail here.
std::vector<uint8_t> Block(uint32_t format, const std::vector<int32_t>& values) {
    uint32_t size = 0;
    PlugIn::Get().IEP_GetDefaultEncodeParams(format, &size, nullptr);
    std::vector<uint8_t> block(size);
    PlugIn::Get().IEP_GetDefaultEncodeParams(format, &size, block.data());
    for (size_t i = 0; i < values.size() && 8 + 4 * i + 4 <= block.size(); ++i) std::memcpy(&block[8 + 4 * i], &values[i], 4);
    return block;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure prints the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, PixelsComeBack) {
    const Case& c = GetParam();
    TempDir dir;
    // An odd width makes rows end inside a byte and need padding: 37 pixels take 4 bytes and 5
    // bits at 1 bit, and 111 bytes at 24 bits, padded to 112 in a DIB.
    Dib source = MakeDib(37, 23, c.bpp, c.compression, c.colours);
    FillPattern(source, c.grey);
    // The case's name switches this on, so renaming the row would turn it into a second plain
    // bilevel test. Only the two palette colours trade places; the pixel bits stay as they were.
    if (std::string(c.name).find("white-first") != std::string::npos) std::swap(source.Palette()[0], source.Palette()[1]);
    if (c.maxError) {
        // Lossy codecs get a smooth picture, so that the bound means something.
        const int channels = c.bpp / 8;
        // The largest value is at the right bottom corner in the third channel: 40 + 3 * 36 + 2 *
        // 22 + 20 * 2 = 232. It fits in a byte, so no wrap-around puts a hard edge into the
        // gradient.
        for (int32_t y = 0; y < source.height; ++y)
            for (int32_t x = 0; x < source.width; ++x)
                for (int k = 0; k < channels; ++k) source.Row(y)[x * channels + k] = uint8_t(40 + 3 * x + 2 * y + 20 * k);
    }
    const std::string name = std::string("file.") + c.name;
    std::vector<uint8_t> block;
    if (!c.params.empty()) block = Block(c.format, c.params);
    // A null block makes the encoder use its own defaults, which is what a row with empty params
    // tests.
    ASSERT_EQ(Encode(c.format, dir.File(name), source, block.empty() ? nullptr : block.data()), 0);
    Decoded d = Decode(dir.Narrow(name), 0, c.high);
    ASSERT_EQ(d.open, 0);
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(d.image.formatId, c.format);
    ASSERT_EQ(d.dib.width, source.width);
    ASSERT_EQ(d.dib.height, source.height);
    const std::vector<uint16_t> want = Rgba(source), got = Rgba(d.dib);
    ASSERT_EQ(want.size(), got.size());
    const bool alpha = c.bpp == 32;
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        // Every fourth value is alpha, which counts only for 32-bit sources; the other layouts
        // have none to preserve.
        if (i % 4 == 3 && !alpha) continue;
        // 65535 / 257 = 255, so dividing by 257 turns a 16-bit difference into 8-bit steps. The
        // division rounds down: with a bound of 12, differences up to 12 * 257 + 256 = 3340 pass
        // and 3341 fails. The 16 and 64 bit rows decoded with high set use 1 instead, so there a
        // difference of a single 16-bit unit fails. rgb555.bmp is 16 bits too but has high off,
        // and is measured in 8-bit steps.
        const int scale = (c.high && c.bpp > 8 && c.bpp != 24 && c.bpp != 32) ? 1 : 257;
        worst = std::max(worst, std::abs(int(want[i]) - int(got[i])) / scale);
    }
    EXPECT_LE(worst, c.maxError) << c.name;
}

// Columns follow the fields of Case. A row with a nonzero bound must be 8 or 24 bits deep, because
// the gradient in the test writes whole bytes per channel.
const Case kCases[] = {
    {"rgb.png", kPNG, 24, 0, 0, false, false, 0, {}},
    {"rgba.png", kPNG, 32, 0, 0, false, false, 0, {}},
    {"grey.png", kPNG, 8, 0, 256, true, false, 0, {}},
    {"indexed8.png", kPNG, 8, 0, 256, false, false, 0, {}},
    {"indexed4.png", kPNG, 4, 0, 16, false, false, 0, {}},
    {"indexed1.png", kPNG, 1, 0, 2, false, false, 0, {}},
    {"grey16.png", kPNG, 16, 1000, 0, false, true, 0, {}},
    {"rgb16.png", kPNG, 64, 1001, 0, false, true, 0, {}},
    {"interlaced.png", kPNG, 24, 0, 0, false, false, 0, {9, 1}},
    {"none.tif", kTIFF, 24, 0, 0, false, false, 0, {1}},
    {"lzw.tif", kTIFF, 24, 0, 0, false, false, 0, {5}},
    {"deflate.tif", kTIFF, 32, 0, 0, false, false, 0, {8}},
    {"grey.tif", kTIFF, 8, 0, 256, true, false, 0, {}},
    {"bilevel.tif", kTIFF, 1, 0, 2, true, false, 0, {}},
    {"bilevel-white-first.tif", kTIFF, 1, 0, 2, true, false, 0, {}},
    {"grey1.png", kPNG, 1, 0, 2, true, false, 0, {}},
    {"grey4.png", kPNG, 4, 0, 16, true, false, 0, {}},
    {"palette.tif", kTIFF, 8, 0, 256, false, false, 0, {}},
    {"palette4.tif", kTIFF, 4, 0, 16, false, false, 0, {}},
    {"grey16.tif", kTIFF, 16, 1000, 0, false, true, 0, {}},
    {"rgb16.tif", kTIFF, 64, 1001, 0, false, true, 0, {}},
    {"jpeg.tif", kTIFF, 24, 0, 0, false, false, 12, {7, 95}},
    {"indexed.gif", kGIF, 8, 0, 256, false, false, 0, {}},
    {"indexed4.gif", kGIF, 4, 0, 16, false, false, 0, {}},
    {"rgb.bmp", kBMP, 24, 0, 0, false, false, 0, {}},
    {"rgba.bmp", kBMP, 32, 0, 0, false, false, 0, {}},
    {"indexed8.bmp", kBMP, 8, 0, 256, false, false, 0, {}},
    {"indexed4.bmp", kBMP, 4, 0, 16, false, false, 0, {}},
    {"indexed1.bmp", kBMP, 1, 0, 2, false, false, 0, {}},
    {"rgb555.bmp", kBMP, 16, 0, 0, false, false, 0, {}},
    {"lossless.webp", kWEBP, 24, 0, 0, false, false, 0, {100, 1}},
    {"lossless-alpha.webp", kWEBP, 32, 0, 0, false, false, 0, {100, 1}},
    {"lossy.webp", kWEBP, 24, 0, 0, false, false, 24, {95, 0}},
    {"colour.jpg", kJPG, 24, 0, 0, false, false, 12, {95, 0}},
    {"grey.jpg", kJPG, 8, 0, 256, true, false, 6, {95, 0}},
    {"progressive.jpg", kJPG, 24, 0, 0, false, false, 24, {90, 2, 1}},
};

// GoogleTest allows only letters, digits and underscores in these names and wants them unique, so
// "rgb.png" cannot be used as it stands.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::ValuesIn(kCases), [](const auto& info) { return TestName(info.param.name); });

TEST(Pages, ThreePageTiffKeepsEveryPage) {
    TempDir dir;
    PlugIn& p = PlugIn::Get();
    const std::wstring path = dir.File("pages.tif");
    IEP_TargetW target{0, kTIFF, path.c_str()};
    IEP_EncodeInfo info{0, 1};
    IEP_Session session = nullptr;
    ASSERT_EQ(p.IEP_ImageEncodeStartW(1, &target, &info, &session), 0);
    std::vector<Dib> pages;
    for (int i = 0; i < 3; ++i) {
        // The pages measure 10 x 8, 11 x 9 and 12 x 10, so a page returned for the wrong index
        // shows up in its size as well as its pixels.
        pages.push_back(MakeDib(10 + i, 8 + i, 24));
        FillPattern(pages.back());
        IEP_PageW page{};
        // Taken after the push_back, which may move the earlier elements of the vector; the
        // pointers serve only this iteration's call.
        page.header = pages.back().block.data();
        page.bits = pages.back().Bits();
        ASSERT_EQ(p.IEP_ImageEncodePageW(session, i, nullptr, &page, nullptr), 0);
    }
    ASSERT_EQ(p.IEP_ImageEncodeFinish(session, nullptr), 0);
    for (int i = 0; i < 3; ++i) {
        Decoded d = Decode(dir.Narrow("pages.tif"), i);
        ASSERT_EQ(d.decode, 0) << i;
        EXPECT_EQ(d.image.pageCount, 3);
        EXPECT_TRUE(d.image.flags & IDP_IMAGE_MULTIPAGE);
        EXPECT_EQ(Rgba(d.dib), Rgba(pages[size_t(i)])) << i;
    }
    // Indexes start at 0, so 3 is the first one past the end and must give the specific error, not
    // the last page again.
    EXPECT_EQ(Decode(dir.Narrow("pages.tif"), 3).decode, PI_E_NO_PAGE);
}

TEST(Pages, AnimatedGifGivesFramesWithDelays) {
    TempDir dir;
    PlugIn& p = PlugIn::Get();
    const std::wstring path = dir.File("anim.gif");
    IEP_TargetW target{0, kGIF, path.c_str()};
    IEP_EncodeInfo info{0, 1};
    IEP_Session session = nullptr;
    ASSERT_EQ(p.IEP_ImageEncodeStartW(1, &target, &info, &session), 0);
    std::vector<uint8_t> block(16);
    // The size word (16 bytes), the flags word, then the options; the 70 is expected back as each
    // frame's delay.
    const int32_t params[4] = {16, 0, 70, 0};
    std::memcpy(block.data(), params, 16);
    std::vector<Dib> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(MakeDib(12, 9, 8, 0, 256));
        FillPattern(frames.back());
        // Gives each frame its own index in one pixel, so that a frame delivered for the wrong
        // page can be told from the right one.
        frames.back().Row(0)[0] = uint8_t(i);
        IEP_PageW page{};
        page.header = frames.back().block.data();
        page.bits = frames.back().Bits();
        ASSERT_EQ(p.IEP_ImageEncodePageW(session, i, block.data(), &page, nullptr), 0);
    }
    ASSERT_EQ(p.IEP_ImageEncodeFinish(session, nullptr), 0);
    for (int i = 0; i < 3; ++i) {
        Decoded d = Decode(dir.Narrow("anim.gif"), i);
        ASSERT_EQ(d.decode, 0);
        EXPECT_EQ(d.image.pageCount, 3);
        EXPECT_TRUE(d.image.flags & IDP_IMAGE_ANIMATED);
        EXPECT_EQ(d.page.frameDelay, 70);
        // The frames went in with 8 bits and a palette but come out as 32-bit pictures, hence the
        // comparison through Rgba.
        EXPECT_EQ(d.dib.bpp, 32);
        EXPECT_EQ(Rgba(d.dib), Rgba(frames[size_t(i)])) << i;
    }
}

// An animation of `count` lossless frames of 10 x 6 pixels (blue 40 k, green by position, red
// 200, opaque) shown 100, 200, 300 ... ms, made with libwebp's animation encoder; `frames` gets
// each frame's BGRA pixels. Empty when the encoder fails.
std::vector<uint8_t> AnimatedWebp(int count, std::vector<std::vector<uint8_t>>& frames) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return {};
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(10, 6, &options);
    if (!encoder) return {};
    frames.clear();
    bool ok = true;
    // Start time of the next frame. A frame lasts until the following timestamp, so three frames
    // start at 0, 100 and 300 and the end mark at 600 gives the last one its 300 ms.
    int timestamp = 0;
    for (int k = 0; k < count && ok; ++k) {
        frames.emplace_back(10 * 6 * 4);
        for (size_t i = 0; i < frames.back().size(); i += 4) {
            // Stays distinct without wrapping up to k = 6 (240); a frame with k = 7 would wrap to
            // 24.
            frames.back()[i] = uint8_t(40 * k);
            // The byte offset of the pixel, 0 to 236 in steps of 4, so each of the 60 pixels has a
            // green value of its own.
            frames.back()[i + 1] = uint8_t(i);
            frames.back()[i + 2] = 200;
            frames.back()[i + 3] = 255;
        }
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Keeps the import in ARGB. The default is YUV with subsampled chroma, which would lose
        // the exact values before the lossless coder sees them.
        picture.use_argb = 1;
        picture.width = 10;
        picture.height = 6;
        // 40 is the stride: 10 pixels of 4 bytes. The import allocates the picture's own buffer,
        // which WebPPictureFree releases below even when adding the frame failed.
        WebPPictureImportBGRA(&picture, frames.back().data(), 40);
        WebPConfig config;
        WebPConfigInit(&config);
        config.lossless = 1;
        ok = WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += 100 * (k + 1);
    }
    WebPData data;
    // Lets WebPDataClear run below even when a failure skips the assembly.
    WebPDataInit(&data);
    // The null frame marks the end of the animation and has to come after the last real frame and
    // before the assembly.
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr) && WebPAnimEncoderAssemble(encoder, &data);
    WebPAnimEncoderDelete(encoder);
    // Copied out first, because WebPDataClear frees the assembled bytes.
    std::vector<uint8_t> bytes = ok ? std::vector<uint8_t>(data.bytes, data.bytes + data.size) : std::vector<uint8_t>();
    WebPDataClear(&data);
    return bytes;
}

TEST(Pages, AnimatedWebpGivesComposedFramesWithDelays) {
    std::vector<std::vector<uint8_t>> frames;
    const std::vector<uint8_t> bytes = AnimatedWebp(3, frames);
    ASSERT_FALSE(bytes.empty());
    TempDir dir;
    WriteBytes(dir.Narrow("anim.webp"), bytes);
    for (int k = 0; k < 3; ++k) {
        Decoded d = Decode(dir.Narrow("anim.webp"), k);
        ASSERT_EQ(d.decode, 0) << k;
        EXPECT_EQ(d.image.pageCount, 3);
        EXPECT_TRUE(d.image.flags & IDP_IMAGE_ANIMATED);
        EXPECT_EQ(d.page.frameDelay, 100 * (k + 1));
        ASSERT_EQ(d.dib.bpp, 32);
        // The first row is enough to tell the frames apart, since blue is 0, 40 or 80 throughout a
        // frame.
        EXPECT_EQ(std::memcmp(d.dib.Row(0), frames[size_t(k)].data(), 40), 0) << k;
    }
}

// One handle decodes the pages of an animation in any order, each the frame it names: in order
// the animation decoder goes on from the page before (the progress counts the frames composed),
// asked again or backwards it starts over. Every page composed all frames before it, so a player
// stepping through 101 pages composed 5,151 frames.
TEST(Pages, AnimatedWebpPagesOfOneHandleInAnyOrder) {
    std::vector<std::vector<uint8_t>> frames;
    const std::vector<uint8_t> bytes = AnimatedWebp(5, frames);
    ASSERT_FALSE(bytes.empty());
    PlugIn& p = PlugIn::Get();
    IDP_SourceDescriptorW desc{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    ASSERT_EQ(p.IDP_OpenImageW(&desc, &h), 0);
    // Each row depends on the one before it, so the order matters. Page 4 after page 2 composes
    // frames 3 and 4, which makes 2; page 1 after page 4 starts over with frames 0 and 1, again 2;
    // page 2 asked a second time expects 0.
    const struct {
        int32_t page, composed;
    } rows[] = {{0, 1}, {1, 1}, {2, 1}, {2, 0}, {4, 2}, {1, 2}, {3, 2}, {0, 1}, {4, 4}};
    for (const auto& r : rows) {
        const int32_t page = r.page;
        IDP_DecodeRequest request{};
        request.page = page;
        // Reset for every request, so a decode that reports no progress reads as 0 and not as the
        // previous count.
        int32_t composed = 0;
        // A lambda without captures converts to the plain function pointer the request needs; the
        // counter therefore travels through progressContext.
        request.progress = [](void* context, int32_t, int32_t range) {
            *static_cast<int32_t*>(context) = range;
            return int32_t(1);
        };
        request.progressContext = &composed;
        IDP_DecodeResult result{};
        ASSERT_EQ(p.IDP_PageDecode(h, &request, &result), 0) << page;
        EXPECT_EQ(composed, r.composed) << page;
        Dib dib;
        ASSERT_TRUE(FromPacked(result.dib, dib));
        // The caller owns the packed bitmap and releases it with free; the comparisons below use
        // the unpacked Dib.
        free(result.dib);
        ASSERT_EQ(dib.bpp, 32);
        for (int32_t y = 0; y < 6; ++y)
            EXPECT_EQ(std::memcmp(dib.Row(y), frames[size_t(page)].data() + 40 * y, 40), 0) << page << " row " << y;
    }
    EXPECT_EQ(p.IDP_CloseImage(h), 0);
}

// One changed byte of the canvas height (320 x 524,528 in the file that showed it) made every
// frame of an animation a picture of 168 megapixels. No WebP picture is more than 16383 pixels a
// side: such a canvas is above the limits, while webpmux still reads the container as it claims.
TEST(Pages, AnimatedWebpCanvasBeyondAWebpPictureIsRefused) {
    std::vector<std::vector<uint8_t>> frames;
    const std::vector<uint8_t> good = AnimatedWebp(3, frames);
    // The height field ends at byte 29: 12 bytes of RIFF header, 8 of chunk header, 4 of flags and
    // reserved bytes, 3 of width and 3 of height. VP8X at byte 12 confirms that layout before
    // anything is patched.
    ASSERT_GE(good.size(), 30u);
    ASSERT_EQ(std::memcmp(&good[12], "VP8X", 4), 0);
    TempDir dir;
    WriteBytes(dir.Narrow("good.webp"), good);
    // The unpatched file decodes up to its last frame, so a refusal below comes from the height
    // alone.
    EXPECT_EQ(Decode(dir.Narrow("good.webp"), 2).decode, 0);
    // The largest side allowed, the first one beyond it, and the height from the damaged file.
    for (const uint32_t height : {16383u, 16384u, 524528u}) {
        SCOPED_TRACE(height);
        // Only the canvas changes; the frames inside remain 10 x 6. A height of 16384 is stored as
        // 0x3FFF, bytes FF 3F 00, and 524528 as 0x800EF, bytes EF 00 08.
        std::vector<uint8_t> patched = good;
        // The canvas height less one, 24 bits little-endian, after the flags and the width.
        for (int i = 0; i < 3; ++i) patched[27 + size_t(i)] = uint8_t((height - 1) >> (8 * i));
        const std::string name = "tall" + std::to_string(height) + ".webp";
        WriteBytes(dir.Narrow(name), patched);
        // An independent reader confirms that the patch hit the height field and left a readable
        // container. The test needs webpmux installed.
        EXPECT_NE(ToolOutput("webpmux -info '" + dir.Narrow(name) + "'").find("Canvas size: 10 x " + std::to_string(height)),
                  std::string::npos);
        const Decoded d = Decode(dir.Narrow(name));
        if (height <= 16383) {
            EXPECT_EQ(d.open, 0);
            EXPECT_EQ(d.decode, 0);
            // The page takes its height from the canvas, not from the 6-row frames.
            EXPECT_EQ(d.page.height, int32_t(height));
        } else {
            // The refusal comes on opening, before a decode is asked for.
            EXPECT_EQ(d.open, PI_E_LIMITS);
        }
    }
}

TEST(Scaling, JpegDecodesToTheSmallestScaleNotBelowTheTarget) {
    TempDir dir;
    Dib source = MakeDib(400, 200, 24);
    FillPattern(source);
    ASSERT_EQ(Encode(kJPG, dir.File("big.jpg"), source), 0);
    // The expected sizes are eighths of 400 x 200, and 0 sets no limit for that side. For 101 x 0,
    // two eighths give a width of 100, just too small, so three eighths give 150 x 75. For 40 x
    // 40, one eighth gives 50 x 25, too low, so two eighths give 100 x 50. 1 x 1 stops at one
    // eighth.
    const struct {
        int32_t tw, th, w, h;
    } rows[] = {{0, 0, 400, 200}, {100, 50, 100, 50}, {101, 0, 150, 75}, {40, 40, 100, 50}, {1, 1, 50, 25}};
    for (const auto& r : rows) {
        Decoded d = Decode(dir.Narrow("big.jpg"), 0, false, r.tw, r.th);
        ASSERT_EQ(d.decode, 0);
        EXPECT_EQ(d.dib.width, r.w) << r.tw << "x" << r.th;
        EXPECT_EQ(d.dib.height, r.h) << r.tw << "x" << r.th;
    }
}

TEST(Stepping, RowsArriveTopFirstAndMatchTheOneShotDecode) {
    for (const auto& [name, format] : {std::pair{"s.png", kPNG}, {"s.jpg", kJPG}, {"s.tif", kTIFF}}) {
        TempDir dir;
        Dib source = MakeDib(33, 17, 24);
        FillPattern(source);
        ASSERT_EQ(Encode(format, dir.File(name), source), 0);
        // The reference is a decode of the same file, not the source, because the JPEG pixels
        // differ from the source.
        Decoded whole = Decode(dir.Narrow(name));
        ASSERT_EQ(whole.decode, 0);
        const std::vector<uint8_t> bytes = ReadBytes(dir.Narrow(name));
        IDP_SourceDescriptorW desc{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
        PlugIn& p = PlugIn::Get();
        IDP_Handle h = nullptr;
        ASSERT_EQ(p.IDP_OpenImageW(&desc, &h), 0);
        IDP_DecodeRequest request{};
        IDP_StripHeader header{};
        ASSERT_EQ(p.IDP_PageDecodeStart(h, &request, &header), 0) << name;
        EXPECT_EQ(header.flags, unsigned(IDP_STRIP_TOP_FIRST));
        EXPECT_EQ(header.width, 33);
        EXPECT_EQ(header.height, 17);
        EXPECT_EQ(header.bitsPerPixel, 24);
        for (int32_t y = 0; y < 17; ++y) {
            IDP_Strip strip{};
            ASSERT_EQ(p.IDP_PageDecodeStep(h, &strip), 0);
            EXPECT_EQ(strip.top, y);
            EXPECT_EQ(strip.rowsDone, y + 1);
            EXPECT_EQ(strip.rowsTotal, 17);
            // Compares 99 bytes, the pixels of a row, and leaves out the padding byte that follows
            // them in the DIB.
            EXPECT_EQ(std::memcmp(strip.data, whole.dib.Row(y), 33 * 3), 0) << name << " row " << y;
        }
        // A step after the last row has to fail rather than repeat a row, and stopping must still
        // succeed afterwards.
        IDP_Strip past{};
        EXPECT_NE(p.IDP_PageDecodeStep(h, &past), 0);
        EXPECT_EQ(p.IDP_PageDecodeStop(h), 0);
        p.IDP_CloseImage(h);
    }
}

TEST(Information, KindListsNameTheMetadataOfThePage) {
    TempDir dir;
    Dib dib = MakeDib(8, 8, 24);
    FillPattern(dib);
    auto* list = new CMetadataList;
    auto* text = new CStringMetadataItem(md::kText, "note");
    list->AddItem(text);
    // Gives up the creator's reference; the list keeps the item for the encoder, and is itself
    // released only after Encode has returned.
    text->Release();
    ASSERT_EQ(Encode(kJPG, dir.File("k.jpg"), dib, nullptr, list), 0);
    list->Release();
    const std::vector<uint8_t> bytes = ReadBytes(dir.Narrow("k.jpg"));
    IDP_SourceDescriptorW desc{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    PlugIn& p = PlugIn::Get();
    IDP_Handle h = nullptr;
    ASSERT_EQ(p.IDP_OpenImageW(&desc, &h), 0);
    IDP_ImageInfo info{};
    // The flag works both ways: set on entry it asks for the list, and set on return it says that
    // kinds and kindCount were filled in.
    info.flags = IDP_IMAGE_KINDS;
    ASSERT_EQ(p.IDP_GetImageInfo(h, &info), 0);
    ASSERT_TRUE(info.flags & IDP_IMAGE_KINDS);
    ASSERT_NE(info.kinds, nullptr);
    bool found = false;
    // Searches the whole list, so other kinds and their order do not matter.
    for (int32_t i = 0; i < info.kindCount; ++i) found |= info.kinds[i] == md::kText;
    EXPECT_TRUE(found);
    // The list belongs to the caller, who releases it with free.
    free(info.kinds);
    IDP_ImageInfo plain{};
    ASSERT_EQ(p.IDP_GetImageInfo(h, &plain), 0);  // without the flag no list is made
    EXPECT_EQ(plain.kinds, nullptr);
    p.IDP_CloseImage(h);
}

}  // namespace
}  // namespace
}  // namespace RoundTripTests_cpp
