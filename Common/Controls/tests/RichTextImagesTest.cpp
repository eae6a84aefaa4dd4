// Image and string tags in the layout, on a fake surface that hands out pictures by resource
// number and records what the draw pass asks it to draw.
#include "Controls/richtext/RichPictures.h"
#include "Controls/richtext/RichTextLayout.h"
#include "ToolOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace RichTextImagesTest_cpp {
namespace {
namespace {

class PictureSurface : public IRichSurface {
public:
    std::vector<RichImageDraw> drawn;
    std::vector<std::pair<int, int>> iconSizes;

    void SelectFont(const RichTextStyle&) override {}
    RichFontMetrics FontMetrics() override { return {12, 4, 16, 8}; }
    int TextWidth(std::wstring_view text) override { return int(text.size()) * 10; }
    // Resource n is an n x (n / 2) picture; icons come at the size asked.
    RichPicture LoadPicture(int kind, const RichImageRequest& request, int width, int height) override {
        if (request.resourceId <= 0)
            return {};
        if (kind == kTagIcon) {
            iconSizes.emplace_back(width, height);
            return std::make_shared<const PixelBuffer>(width, height, 0xFF000000u);
        }
        return std::make_shared<const PixelBuffer>(request.resourceId, request.resourceId / 2, 0x00FF0000u);
    }
    std::wstring LoadString(int id) override { return id == 7 ? L"seven" : L""; }
    void DrawPicture(const RichImageDraw& image) override { drawn.push_back(image); }
};

struct Laid {
    CRichTextMarkup markup;
    PictureSurface surface;
    CRichTextLayout layout{markup, surface};
    RichSize Measure(std::wstring_view text, int wrap = 0) {
        layout.SetWrapWidth(wrap);
        return layout.Measure(text);
    }
};

}  // namespace

TEST(RichTextImages, SizesAndShadowSpace) {
    const struct {
        const wchar_t* text;
        RichSize size;
    } cases[] = {
        {L"<bmp idres=40>", {41, 21}},                        // the picture's size
        {L"<bmp idres=40 width=50%>", {21, 21}},
        {L"<bmp idres=40 width=16 height=300%>", {17, 61}},
        {L"<bmp>", {0, 0}},                                   // no source: nothing
        {L"<bmp idres=40 style=s>", {45, 21}},                // shadow space: + dx, not in line height
        {L"<ilst idres=40 cx=10 style=s>", {15, 15}},         // a strip cell; ilst counts the offset in height
        {L"<ilst idres=40>", {21, 21}},                       // cells of the strip's smaller side
        {L"<icon idres=1 width=50%>", {17, 33}},              // half the system icon size wide
        {L"<string idres=7>", {51, 17}},
        {L"<string idres=8>", {0, 0}},
    };
    for (const auto& c : cases) {
        Laid laid;
        EXPECT_EQ(laid.Measure(c.text), c.size) << c.text;
    }
    Laid wrapped;
    wrapped.Measure(L"abc<bmp idres=40>", 50);
    EXPECT_EQ(wrapped.layout.Lines().size(), 2u);  // the picture does not fit after the text
}

TEST(RichTextImages, DrawPassEffectsHoverAndDisabled) {
    Laid laid;
    laid.Measure(L"<a href=\"x\"><bmp idres=20 style=g hotstyle=d mask=#00ff00></a>");
    laid.layout.Paint(0, 0, 200);
    ASSERT_EQ(laid.surface.drawn.size(), 1u);
    EXPECT_EQ(laid.surface.drawn[0].effects, UINT(CPPDrawManager::EffectGrayscale));
    EXPECT_TRUE(laid.surface.drawn[0].useMask);
    EXPECT_EQ(laid.surface.drawn[0].maskColor, RGB(0, 255, 0));
    ASSERT_EQ(laid.layout.LinkAreas().size(), 1u);
    laid.layout.UpdateHover(2, 2);
    laid.surface.drawn.clear();
    laid.layout.Paint(0, 0, 200);
    EXPECT_EQ(laid.surface.drawn.at(0).effects, UINT(CPPDrawManager::EffectDarken));

    Laid disabled;
    disabled.markup.SetDisabled(true, RGB(128, 128, 128));
    disabled.Measure(L"<bmp idres=20 style=gs>");
    disabled.layout.Paint(0, 0, 200);
    ASSERT_EQ(disabled.surface.drawn.size(), 1u);
    EXPECT_EQ(disabled.surface.drawn[0].effects,
              UINT(CPPDrawManager::EffectMonochrome | CPPDrawManager::EffectSoftShadow));
    EXPECT_EQ(disabled.surface.drawn[0].shadowColour, RGB(128, 128, 128));
    EXPECT_TRUE(disabled.surface.drawn[0].shadowSpace);
}

TEST(RichTextImages, AnimatedStripsStepAtTheirSpeed) {
    Laid laid;
    // A 40 x 20 strip of 10 x 10 cells: 4 columns, 2 rows, 8 frames; speed 3 from frame 2.
    laid.Measure(L"<ilst idres=40 cx=10 index=2 speed=3><ilst idres=40 cx=10 index=7 speed=1>");
    ASSERT_EQ(laid.layout.Animations().size(), 2u);
    std::vector<int> frames;
    for (int step = 0; step < 7; ++step) {
        laid.layout.StepAnimations();
        frames.push_back(laid.layout.Animations()[0].frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 2, 3, 3, 3, 4, 4}));
    EXPECT_EQ(laid.layout.Animations()[1].frame, (7 + 7) % 8);  // wraps
    laid.layout.Paint(0, 0, 200);
    ASSERT_EQ(laid.surface.drawn.size(), 2u);
    EXPECT_EQ(laid.surface.drawn[0].picture.width, 10);
    // Past the last cell nothing is drawn.
    Laid past;
    past.Measure(L"<ilst idres=40 cx=10 index=8>");
    past.layout.Paint(0, 0, 200);
    EXPECT_TRUE(past.surface.drawn.empty());
}

TEST(RichTextImages, IconStripOfTheDrawer) {
    Laid laid;
    laid.layout.SetIconStrip(std::make_shared<const PixelBuffer>(48, 16, 0xFF112233u), 16, 16);
    EXPECT_EQ(laid.Measure(L"<ilst index=2>"), (RichSize{17, 17}));
    EXPECT_EQ(laid.Measure(L"<ilst index=3>"), (RichSize{0, 0}));
}

TEST(RichPictures, SectionsHandlesAndFiles) {
    // An 8-bit section with a palette.
    BITMAPINFO* info = static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)));
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = 3;
    info->bmiHeader.biHeight = 2;  // bottom-up
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biClrUsed = 256;
    RGBQUAD* palette = info->bmiColors;
    palette[5] = {1, 2, 3, 0};
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(info, &bits);
    free(info);
    ASSERT_TRUE(section);
    static_cast<uint8_t*>(bits)[0] = 5;  // bottom-left pixel
    const RichPicture picture = PictureFromSection(section);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels[3], 0x00030201u);  // row 1 from the top, column 0
    DeleteObject(section);

    // A stale or made-up handle gives nothing.
    RichImageRequest request;
    request.hasHandle = true;
    request.handle = 0x1234;
    EXPECT_FALSE(LoadRichPicture(kTagBmp, request, 0, 0, nullptr));
    EXPECT_FALSE(LoadRichPicture(kTagIcon, request, 16, 16, nullptr));

    // A file: a BMP written by ImageMagick reads back; a FIFO and a folder are refused.
    const auto folder = std::filesystem::temp_directory_path() / ("richpictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    request = {};
    request.file = (folder / "red.bmp").wstring();
    if (!ToolOutput("command -v convert").empty()) {
        ToolOutput("convert -size 3x2 xc:'rgb(200,10,20)' BMP3:" + (folder / "red.bmp").string());
        const RichPicture red = LoadRichPicture(kTagBmp, request, 0, 0, nullptr);
        ASSERT_TRUE(red);
        EXPECT_EQ(red->width, 3);
        EXPECT_EQ(red->pixels[0] & 0xFFFFFF, 0x00C80A14u);
    }
    const auto fifo = folder / "fifo.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    request.file = fifo.wstring();
    EXPECT_FALSE(LoadRichPicture(kTagBmp, request, 0, 0, nullptr));
    request.file = folder.wstring();
    EXPECT_FALSE(LoadRichPicture(kTagBmp, request, 0, 0, nullptr));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace RichTextImagesTest_cpp
