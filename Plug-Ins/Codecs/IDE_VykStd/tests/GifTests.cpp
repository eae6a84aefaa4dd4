// GIF frames written by giflib itself, composed on the logical screen: every disposal, a frame
// partly and one wholly outside the screen, pages read in and out of order.
#include <gif_lib.h>

#include "PlugIn.h"

namespace GifTests_cpp {
namespace {
namespace {

struct GifFrame {
    int left, top, width, height;
    std::vector<uint8_t> indices;
    int disposal;
    int transparent;  // -1: none
};

int Append(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

// A GIF89a of `frames` on a `width` x `height` screen with the colours red, green, blue, white.
std::vector<uint8_t> MakeGif(int width, int height, const std::vector<GifFrame>& frames) {
    std::vector<uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, Append, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif) return bytes;
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EXPECT_NE(EGifPutScreenDesc(gif, width, height, 2, 0, map), GIF_ERROR);
    for (const GifFrame& f : frames) {
        GraphicsControlBlock gcb{f.disposal, false, 0, f.transparent < 0 ? NO_TRANSPARENT_COLOR : f.transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EXPECT_NE(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), GIF_ERROR);
        EXPECT_NE(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr), GIF_ERROR);
        std::vector<uint8_t> pixels = f.indices;
        EXPECT_NE(EGifPutLine(gif, pixels.data(), int(pixels.size())), GIF_ERROR);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, T = 0;

// Six frames on a 4 x 3 screen and the screen after each.
const std::vector<GifFrame> kFrames = {
    {0, 0, 4, 3, std::vector<uint8_t>(12, 0), 1, -1},  // red everywhere, kept
    {1, 1, 2, 1, {1, 1}, 2, -1},                       // green, then cleared to transparent
    {0, 0, 1, 1, {2}, 3, -1},                          // blue, then what it covered put back
    {2, 0, 2, 1, {3, 1}, 0, 3},                        // white is transparent: only the green shows
    {300, 0, 2, 2, {1, 1, 1, 1}, 2, -1},               // wholly outside: draws and clears nothing
    {3, 2, 3, 1, {2, 2, 2}, 0, -1},                    // partly outside: one blue pixel
};
const std::vector<std::vector<uint32_t>> kScreens = {
    {R, R, R, R, R, R, R, R, R, R, R, R},
    {R, R, R, R, R, G, G, R, R, R, R, R},
    {B, R, R, R, R, T, T, R, R, R, R, R},
    {R, R, R, G, R, T, T, R, R, R, R, R},
    {R, R, R, G, R, T, T, R, R, R, R, R},
    {R, R, R, G, R, T, T, R, R, R, R, B},
};

TEST(Gif, FramesComposeWithEveryDisposalAndClipToTheScreen) {
    TempDir dir;
    WriteBytes(dir.Narrow("a.gif"), MakeGif(4, 3, kFrames));
    for (int32_t page = 0; page < 6; ++page) {
        const Decoded d = Decode(dir.Narrow("a.gif"), page);
        ASSERT_EQ(d.decode, 0) << page;
        EXPECT_EQ(d.image.pageCount, 6);
        EXPECT_EQ(Argb(d.dib), kScreens[size_t(page)]) << "page " << page;
    }
}

// A two-frame file of 85 bytes whose first frame lies right of the screen and is disposed to
// the background: the clearing must stay on the screen.
TEST(Gif, AFrameOutsideTheScreenIsDisposedWithoutTouchingMemoryOutsideIt) {
    const std::vector<uint8_t> bytes =
        MakeGif(2, 2, {{0x7FF0, 0x7FF0, 1, 1, {1}, 2, -1}, {0, 0, 2, 2, {2, 2, 2, 2}, 0, -1}});
    TempDir dir;
    WriteBytes(dir.Narrow("out.gif"), bytes);
    const Decoded d = Decode(dir.Narrow("out.gif"), 1);
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(Argb(d.dib), (std::vector<uint32_t>{B, B, B, B}));
}

// Neither a global nor a local colour table (giflib will not write one, so the bytes are spelled
// out: a 2 x 1 screen, one frame, LZW codes clear, 1, 2, end): the palette stays black.
TEST(Gif, AFileWithoutColourTablesDecodesBlack) {
    const std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0, 0, 0,
                                        0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x8C, 0x0A, 0, 0x3B};
    TempDir dir;
    WriteBytes(dir.Narrow("bare.gif"), bytes);
    const Decoded d = Decode(dir.Narrow("bare.gif"), 0);
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(Argb(d.dib), (std::vector<uint32_t>{0xFF000000u, 0xFF000000u}));
}

int32_t Count(void* context, int32_t, int32_t) {
    ++*static_cast<int*>(context);
    return 1;
}

// Pages read in order apply one frame each; out of order they start again and come out the same.
TEST(Gif, PagesInOrderApplyOneFrameEachAndAnyOrderGivesTheSamePictures) {
    const std::vector<uint8_t> bytes = MakeGif(4, 3, kFrames);
    PlugIn& p = PlugIn::Get();
    IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    ASSERT_EQ(p.IDP_OpenImageW(&source, &h), 0);
    int steps = 0;
    auto page = [&](int32_t k) {
        IDP_DecodeRequest request{};
        request.page = k;
        request.progress = Count;
        request.progressContext = &steps;
        IDP_DecodeResult result{};
        EXPECT_EQ(p.IDP_PageDecode(h, &request, &result), 0);
        Dib dib;
        if (result.dib) FromPacked(result.dib, dib);
        free(result.dib);
        return Argb(dib);
    };
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(page(k), kScreens[size_t(k)]) << k;
    EXPECT_EQ(steps, 6);
    for (int32_t k : {3, 1, 5, 5, 0, 2}) EXPECT_EQ(page(k), kScreens[size_t(k)]) << k;
    p.IDP_CloseImage(h);
}

}  // namespace
}  // namespace
}  // namespace GifTests_cpp
