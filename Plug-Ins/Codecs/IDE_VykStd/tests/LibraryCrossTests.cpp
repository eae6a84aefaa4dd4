// JPEG, WebP and GIF checked against the codec libraries called directly: files they write with
// known pixels read by the plug-in, and the plug-in's files read by them.
#include <algorithm>
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include "PlugIn.h"

namespace LibraryCrossTests_cpp {
namespace {
namespace {

// A picture whose quadrants are red, green, blue and a grey ramp: any swap of channels or rows shows.
std::vector<uint8_t> QuadrantsRgb(int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            // For 48 x 32 the right half starts at x = 24 and the lower half at y = 16. With an
            // odd size the extra column or row goes to the right or lower half.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            // The ramp must stay within a byte: at width 48 the last column gives 40 + 4 * 47 =
            // 228. A picture wider than 54 pixels would wrap back to 0.
            const uint8_t v = uint8_t(40 + 4 * x);
            if (!right && !bottom) p[0] = 230, p[1] = 20, p[2] = 30;
            else if (right && !bottom) p[0] = 20, p[1] = 220, p[2] = 40;
            else if (!right) p[0] = 30, p[1] = 40, p[2] = 210;
            else p[0] = p[1] = p[2] = v;
        }
    return rgb;
}

// The same picture as a host DIB (BGR rows).
Dib AsDib(const std::vector<uint8_t>& rgb, int w, int h) {
    Dib d = MakeDib(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) d.Row(y)[3 * x + c] = rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(2 - c)];
    return d;
}

// Every pixel of a decoded picture as R, G, B at 8 bits.
std::vector<uint8_t> Rgb8(const Dib& dib) {
    std::vector<uint8_t> out;
    const std::vector<uint16_t> v = Rgba(dib);
    // Rgba yields four 16-bit values per pixel. The step of 4 leaves out alpha, and dividing by
    // 257 undoes the widening of a byte exactly, as 255 * 257 = 65535.
    for (size_t i = 0; i < v.size(); i += 4)
        for (int c = 0; c < 3; ++c) out.push_back(uint8_t(v[i + size_t(c)] / 257));
    return out;
}

// Buffers of different sizes answer 256, more than two bytes can differ, so a wrong picture size
// fails whatever bound the caller sets.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Empty input counts as a failure as well, which keeps two failed decodes from comparing as
    // equal and avoids a division by zero.
    if (a.size() != b.size() || a.empty()) return 256;
    double total = 0;
    for (size_t i = 0; i < a.size(); ++i) total += std::abs(int(a[i]) - int(b[i]));
    return total / double(a.size());
}

std::vector<uint8_t> LibjpegEncode(const std::vector<uint8_t>& pixels, int w, int h, bool grey) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before the create call, which may already report
    // through it. The standard manager ends the process on a fatal error, so no return codes are
    // checked here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and enlarges it as needed. The
    // pointer and size are final only after jpeg_finish_compress, and the memory is the caller's
    // to free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. For RGB they select
    // YCbCr with chroma halved both ways (4:2:0), which the large-file test relies on.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the row.
        // The cast is needed because the interface takes non-const rows, though it only reads
        // them.
        JSAMPROW row = const_cast<uint8_t*>(&pixels[size_t(c.next_scanline) * size_t(w) * (grey ? 1 : 3)]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

// libjpeg's own decode, as R, G, B (grey repeated).
std::vector<uint8_t> LibjpegDecode(const std::vector<uint8_t>& bytes, int& w, int& h) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    // The output colour space can be chosen only between reading the header and starting the
    // decompression. The output size is read after the start, when libjpeg has settled it.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    w = int(d.output_width);
    h = int(d.output_height);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &rgb[size_t(d.output_scanline) * size_t(w) * 3];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return rgb;
}

// Equality is demanded to the bit, against libjpeg's own decode and not against the source pixels,
// because JPEG loses detail. It holds only while the plug-in decodes with the same transform and
// chroma upsampling as libjpeg's defaults.
TEST(Jpeg, FilesOfLibjpegDecodeAsLibjpegDecodesThem) {
    const int w = 48, h = 32;
    for (const bool grey : {false, true}) {
        std::vector<uint8_t> pixels = QuadrantsRgb(w, h);
        // The green channel becomes the grey picture in place. This works going forward because
        // the read position 3 * i + 1 is always ahead of the write position i: pixel 2 reads byte
        // 7 and writes byte 2. The resize then drops the tail.
        if (grey)
            for (size_t i = 0; i < pixels.size() / 3; ++i) pixels[i] = pixels[3 * i + 1];
        if (grey) pixels.resize(size_t(w) * size_t(h));
        const std::vector<uint8_t> bytes = LibjpegEncode(pixels, w, h, grey);
        TempDir dir;
        WriteBytes(dir.Narrow("l.jpg"), bytes);
        const Decoded d = Decode(dir.Narrow("l.jpg"));
        ASSERT_EQ(d.decode, 0);
        int lw = 0, lh = 0;
        const std::vector<uint8_t> reference = LibjpegDecode(bytes, lw, lh);
        EXPECT_EQ(Rgb8(d.dib), reference) << (grey ? "grey" : "colour");
        if (!grey) {  // 4:2:0 chroma blurs the quadrant edges, but red stays red
            EXPECT_LE(MeanDifference(Rgb8(d.dib), QuadrantsRgb(w, h)), 4.0);
        }
    }
}

TEST(Jpeg, TheEncodersFilesDecodeThroughLibjpegToThePicture) {
    const int w = 48, h = 32;
    const std::vector<uint8_t> rgb = QuadrantsRgb(w, h);
    Dib source = AsDib(rgb, w, h);
    std::vector<uint8_t> block(24);
    uint32_t size = 0;
    // The first call, with no buffer, only reports the size of the parameter block, and the second
    // fills it. Starting from the defaults keeps the fields the test does not set valid.
    PlugIn::Get().IEP_GetDefaultEncodeParams(kJPG, &size, nullptr);
    block.resize(size);
    PlugIn::Get().IEP_GetDefaultEncodeParams(kJPG, &size, block.data());
    const int32_t quality = 95, subsampling = 0;
    // The block is patched by byte offset: quality is the 32-bit value at 8 and subsampling the
    // one at 12. A change of the block's layout has to be followed in each test that does this.
    std::memcpy(&block[8], &quality, 4);
    std::memcpy(&block[12], &subsampling, 4);
    TempDir dir;
    ASSERT_EQ(Encode(kJPG, dir.File("o.jpg"), source, block.data()), 0);
    int lw = 0, lh = 0;
    const std::vector<uint8_t> decoded = LibjpegDecode(ReadBytes(dir.Narrow("o.jpg")), lw, lh);
    ASSERT_EQ(lw, w);
    ASSERT_EQ(lh, h);
    // Each byte has to be within 12 of the source, a bound that leaves no room for chroma smeared
    // across the quadrant edges. The subsampling value therefore differs from the 2 used for 4:2:0
    // below.
    EXPECT_LE(MaxDifference(decoded, rgb), 12);

    Dib grey = MakeDib(w, h, 8, 0, 256);
    FillPattern(grey, true);
    // Each index is replaced by a gentle slope that JPEG keeps closely. The largest is 3 * 47 + 2
    // * 31 = 203, so none wraps.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey.Row(y)[x] = uint8_t(3 * x + 2 * y);
    ASSERT_EQ(Encode(kJPG, dir.File("g.jpg"), grey, block.data()), 0);
    // LibjpegDecode repeats grey as three channels and Rgb8 looks the indices up in the palette,
    // so both sides have three bytes per pixel.
    EXPECT_LE(MaxDifference(LibjpegDecode(ReadBytes(dir.Narrow("g.jpg")), lw, lh), Rgb8(grey)), 6);
}

// A file many times the writer's buffer: from its first scan on it is byte for byte what libjpeg
// writes for the same pixels and settings (quality 95, 4:2:0), so that no buffer is lost, doubled
// or cut at a refill or at the end.
TEST(Jpeg, ALargeFileIsLibjpegsOwnScanByteForByte) {
    const int w = 1024, h = 768;
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    uint32_t state = 12345;
    // Noise hardly compresses, which is what makes the file large. The seed is fixed so that each
    // run gives the same picture, and the top byte is taken because the low bits of such a
    // generator repeat quickly.
    for (uint8_t& v : rgb) v = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> block;
    uint32_t size = 0;
    PlugIn::Get().IEP_GetDefaultEncodeParams(kJPG, &size, nullptr);
    block.resize(size);
    PlugIn::Get().IEP_GetDefaultEncodeParams(kJPG, &size, block.data());
    const int32_t quality = 95, subsampling = 2;  // 4:2:0, as libjpeg's defaults
    std::memcpy(&block[8], &quality, 4);
    std::memcpy(&block[12], &subsampling, 4);
    TempDir dir;
    Dib source = AsDib(rgb, w, h);
    ASSERT_EQ(Encode(kJPG, dir.File("big.jpg"), source, block.data()), 0);
    const std::vector<uint8_t> ours = ReadBytes(dir.Narrow("big.jpg"));
    const std::vector<uint8_t> theirs = LibjpegEncode(rgb, w, h, false);
    // The bound is 786432 bytes, against 2359296 bytes of raw pixels. Without it a smaller file
    // could pass the comparison without a single refill of the buffer.
    ASSERT_GT(ours.size(), size_t(3) * 256 * 1024) << "a file of several of the writer's buffers";
    const uint8_t sos[] = {0xFF, 0xDA};
    // The headers before the first start-of-scan marker may differ between the two writers, so the
    // comparison begins at FF DA in each file.
    const auto ourScan = std::search(ours.begin(), ours.end(), std::begin(sos), std::end(sos));
    const auto theirScan = std::search(theirs.begin(), theirs.end(), std::begin(sos), std::end(sos));
    ASSERT_NE(ourScan, ours.end());
    ASSERT_NE(theirScan, theirs.end());
    // Giving both end positions makes std::equal false for different lengths too, so a missing or
    // extra tail is caught as well as a changed byte.
    EXPECT_TRUE(std::equal(ourScan, ours.end(), theirScan, theirs.end()));
}

TEST(Webp, LosslessFilesOfLibwebpDecodeExactly) {
    const int w = 20, h = 12;
    const std::vector<uint8_t> rgb = QuadrantsRgb(w, h);
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessRGB(rgb.data(), w, h, w * 3, &out);
    ASSERT_GT(n, 0u);
    TempDir dir;
    WriteBytes(dir.Narrow("l.webp"), std::vector<uint8_t>(out, out + n));
    WebPFree(out);
    const Decoded d = Decode(dir.Narrow("l.webp"));
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(Rgb8(d.dib), rgb);

    std::vector<uint8_t> rgba;
    // The offset i runs in steps of 3, so alpha goes 1, 4, 7 up to 250 at i = 249, then starts
    // again at 3 for i = 252. It never reaches 0.
    for (size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], uint8_t(1 + i % 250)});  // libwebp may change the colour under alpha 0
    const size_t m = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    WriteBytes(dir.Narrow("a.webp"), std::vector<uint8_t>(out, out + m));
    WebPFree(out);
    const Decoded a = Decode(dir.Narrow("a.webp"));
    ASSERT_EQ(a.decode, 0);
    // The depth is checked before the pixels, since a decode to 24 bits would have lost the alpha
    // channel.
    ASSERT_EQ(a.dib.bpp, 32);
    std::vector<uint8_t> got;
    for (uint16_t v : Rgba(a.dib)) got.push_back(uint8_t(v / 257));
    EXPECT_EQ(got, rgba);
}

TEST(Webp, LossyFilesDecodeAsLibwebpDecodesThem) {
    const int w = 20, h = 12;
    const std::vector<uint8_t> rgb = QuadrantsRgb(w, h);
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeRGB(rgb.data(), w, h, w * 3, 90, &out);
    ASSERT_GT(n, 0u);
    const std::vector<uint8_t> bytes(out, out + n);
    WebPFree(out);
    int dw = 0, dh = 0;
    uint8_t* reference = WebPDecodeRGB(bytes.data(), bytes.size(), &dw, &dh);
    ASSERT_NE(reference, nullptr);
    TempDir dir;
    WriteBytes(dir.Narrow("l.webp"), bytes);
    const Decoded d = Decode(dir.Narrow("l.webp"));
    ASSERT_EQ(d.decode, 0);
    // The reference is libwebp's decode of the same file, so the loss of encoding drops out and
    // equality can be exact, as long as both use the same filtering and upsampling.
    EXPECT_EQ(Rgb8(d.dib), std::vector<uint8_t>(reference, reference + size_t(w) * size_t(h) * 3));
    WebPFree(reference);
}

TEST(Webp, TheEncodersLosslessFilesDecodeThroughLibwebpExactly) {
    const int w = 20, h = 12;
    Dib source = MakeDib(w, h, 32);
    FillPattern(source);
    std::vector<uint8_t> block;
    uint32_t size = 0;
    PlugIn::Get().IEP_GetDefaultEncodeParams(kWEBP, &size, nullptr);
    block.resize(size);
    PlugIn::Get().IEP_GetDefaultEncodeParams(kWEBP, &size, block.data());
    const int32_t lossless = 1;
    // The lossless switch is the 32-bit value at offset 12 of the WebP block. The same offset
    // holds the subsampling in the JPEG block, so the patches cannot be shared between formats.
    std::memcpy(&block[12], &lossless, 4);
    TempDir dir;
    ASSERT_EQ(Encode(kWEBP, dir.File("o.webp"), source, block.data()), 0);
    const std::vector<uint8_t> bytes = ReadBytes(dir.Narrow("o.webp"));
    int dw = 0, dh = 0;
    uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &dw, &dh);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    std::vector<uint8_t> want;
    for (uint16_t v : Rgba(source)) want.push_back(uint8_t(v / 257));
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + size_t(w) * size_t(h) * 4), want);
    WebPFree(rgba);
}

// giflib's own reader finds the encoder's colours and indices.
TEST(Gif, TheEncodersFilesReadThroughGiflib) {
    for (const int bpp : {8, 4, 1}) {
        // A width of 13 ends the rows inside a byte at the low depths: 52 bits at 4 bits per pixel
        // and 13 bits at 1. A mistake in unpacking the last pixels would show there.
        Dib source = MakeDib(13, 7, bpp, 0, 1u << bpp);
        FillPattern(source);
        TempDir dir;
        ASSERT_EQ(Encode(kGIF, dir.File("o.gif"), source), 0);
        int error = 0;
        GifFileType* gif = DGifOpenFileName(dir.Narrow("o.gif").c_str(), &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        ASSERT_EQ(gif->ImageCount, 1);
        const SavedImage& image = gif->SavedImages[0];
        // A frame's own colour table takes precedence over the screen's, as in any GIF reader, so
        // the encoder may write either.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(image.ImageDesc.Width, 13);
        ASSERT_EQ(image.ImageDesc.Height, 7);
        const std::vector<uint16_t> want = Rgba(source);
        for (size_t i = 0; i < size_t(13 * 7); ++i) {
            // RasterBits holds one index per byte at every depth. Colours are compared and not
            // indices, so the encoder is free to order its palette differently.
            const GifColorType c = map->Colors[image.RasterBits[i]];
            EXPECT_EQ((std::vector<int>{c.Red, c.Green, c.Blue}),
                      (std::vector<int>{want[4 * i] / 257, want[4 * i + 1] / 257, want[4 * i + 2] / 257}))
                << bpp << " bits, pixel " << i;
        }
        DGifCloseFile(gif, &error);
    }
}

}  // namespace
}  // namespace
}  // namespace LibraryCrossTests_cpp
