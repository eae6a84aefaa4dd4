// The animation base on the render device under the test's own X server: its defaults, the
// styles it copies, the box behind a text read back pixel by pixel, and the slide texts placed in
// the picture's area as the fonts measure them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>

#include "Render/HiddenWindow.h"
#include "SlideShowUI/ImageAnimation.h"
#include "TextFrame.h"

namespace ImageAnimationTest_cpp {
namespace {

using namespace render;

constexpr int kWidth = 320, kHeight = 240;
constexpr COLORREF kBackground = RGB(0x10, 0x20, 0x30);
constexpr COLORREF kTextColour = RGB(0xFF, 0x00, 0x00);
constexpr COLORREF kBoxColour = RGB(0x00, 0x00, 0xFF);

CTextProperties Style(int align, int useBG, int height = -16) {
    CTextProperties style;
    style.font = LOGFONTW{};
    style.font.lfHeight = height;
    style.font.lfWeight = 400;
    wcscpy(style.font.lfFaceName, L"DejaVu Sans");
    style.bgColor = kBoxColour;
    style.fontColor = kTextColour;
    style.align = align;
    style.useBG = useBG;
    return style;
}

class ImageAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        window_ = std::make_unique<CHiddenWindow>(kWidth, kHeight);
        if (!window_->IsOpen()) std::exit(75);  // no display: the run is tried again
        ASSERT_EQ(device_.Create(window_->Native(), kWidth, kHeight), S_OK);
        animation_.SetDevice(&device_);
        animation_.SetBackgroundColor(kBackground);
        animation_.SetClientRect(0, 0, kWidth, kHeight);
    }
    // The frame of the box drawn for a text, found from its colours in a read-back column or row.
    PixelBlock Frame(const TextureEntry& entry) {
        animation_.Prepare({entry}, 0);
        EXPECT_EQ(animation_.RenderStill(0), 1);
        return device_.ReadPixels({0, 0, kWidth, kHeight});
    }

    std::unique_ptr<CHiddenWindow> window_;  // made before the device and ended after it
    CRenderDevice device_;
    TextFrame animation_;
};

// Where a box is: the first and last column and row in the text colour on the row / column given.
struct Span {
    int first = -1, last = -1;
};
// Along row `line` (across) or column `line` (down).
Span Along(const PixelBlock& b, int line, bool across, uint32_t rgb) {
    Span s;
    for (int i = 0; i < (across ? b.width : b.height); ++i) {
        if ((across ? b.Rgb(i, line) : b.Rgb(line, i)) != rgb) continue;
        if (s.first < 0) s.first = i;
        s.last = i;
    }
    return s;
}
Span Across(const PixelBlock& b, int y, uint32_t rgb) { return Along(b, y, true, rgb); }
Span Down(const PixelBlock& b, int x, uint32_t rgb) { return Along(b, x, false, rgb); }

constexpr uint32_t Rgb(COLORREF c) { return OpaqueColor(c) & 0xFFFFFFu; }

TEST(ImageAnimation, ConstructionAndSetUp) {
    TextFrame animation;
    EXPECT_EQ(animation.m_duration, 0.5);
    EXPECT_EQ(animation.GetFitToScreen(), 0);
    EXPECT_EQ(animation.RenderStill(0), 1);  // the test display's; the base's is below
    animation.SetClientRect(0, 0, 1024, 768);
    EXPECT_EQ(animation.m_cx, 512.0f);
    EXPECT_EQ(animation.m_cy, 384.0f);
    const RECT r = animation.GetClientRect();
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    animation.SetFitToScreen(1);
    EXPECT_EQ(animation.GetFitToScreen(), 1);
    animation.SetDuration(3.0);
    EXPECT_EQ(animation.m_duration, 3.0);
    EXPECT_EQ(OpaqueColor(0x00336699), 0xFF996633u);

    // Without a device the styles are taken and nothing is made.
    animation.SetTextProperties(Style(0, 0), Style(1, 1), Style(2, 0));
    EXPECT_EQ(animation.m_headerProperties.align, 0);
    EXPECT_EQ(animation.m_footerProperties.align, 1);
    EXPECT_EQ(animation.m_footerProperties.useBG, 1);
    EXPECT_EQ(animation.m_subHeaderProperties.align, 2);
    EXPECT_FALSE(animation.m_headerFont);
    EXPECT_FALSE(animation.m_boxTexture);
}

class BaseOnly : public CImageAnimation {
public:
    HRESULT Animate(double) override { return S_OK; }
    void Prepare(const std::vector<TextureEntry>&, unsigned) override {}
};

TEST(ImageAnimation, TheBaseDrawsNoStill) { EXPECT_EQ(BaseOnly().RenderStill(0.0), 0); }

// A text at (100, 50)-(200, 70): framed from (98, 48) to (203, 72) in the frame colour, filled
// from (99, 49) to (202, 71) in the box colour; right and bottom are outside.
TEST_F(ImageAnimationTest, TheBoxIsAOnePixelFrameAroundItsFill) {
    animation_.CreateBoxTexture();
    ASSERT_TRUE(animation_.m_boxTexture);
    EXPECT_EQ(animation_.m_boxTexture->GetLevelDesc().width, 16);
    device_.Clear(kClearTarget, OpaqueColor(kBackground), 0, 0);
    animation_.DrawBox(100, 50, 200, 70, OpaqueColor(kTextColour), OpaqueColor(kBoxColour));
    const PixelBlock b = device_.ReadPixels({0, 0, kWidth, kHeight});
    for (int y = 44; y < 76; ++y) {
        for (int x = 94; x < 208; ++x) {
            const bool outer = x >= 98 && x < 203 && y >= 48 && y < 72;
            const bool inner = x >= 99 && x < 202 && y >= 49 && y < 71;
            const uint32_t want = inner ? Rgb(kBoxColour) : outer ? Rgb(kTextColour) : Rgb(kBackground);
            ASSERT_EQ(b.Rgb(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(ImageAnimationTest, NoFontsAndNoBoxTextureDrawNothing) {
    animation_.Prepare({TextureEntry{nullptr, 1, L"Header", L"Footer", L"Sub-header"}}, 0);
    animation_.RenderStill(0);
    animation_.DrawBox(10, 10, 50, 50, 0xFFFFFFFF, 0xFFFFFFFF);
    const PixelBlock b = device_.ReadPixels({0, 0, kWidth, kHeight});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(b.Rgb(x, y), Rgb(kBackground)) << x << "," << y;
    EXPECT_EQ(animation_.Animate(0.02), S_OK);
}

// The boxes show where each text went: the frame spans the text's placed rectangle grown by 2
// (3 on the right). Widths and heights are the fonts' own measures.
TEST_F(ImageAnimationTest, SlideTextsLandWhereTheLayoutPutsThem) {
    animation_.SetTextProperties(Style(1, 1), Style(2, 1), Style(1, 1));
    ASSERT_TRUE(animation_.m_headerFont && animation_.m_footerFont && animation_.m_boxTexture);
    const auto measure = [&](const wchar_t* text, int margin, DWORD extra) {
        RECT r{margin, 0, kWidth - margin, kHeight};
        animation_.m_headerFont->DrawText(text, -1, &r, DT_CENTER | DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK | extra,
                                          0xFFFFFFFF);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    const uint32_t frame = Rgb(kTextColour);

    struct Case {
        const char* what;
        const wchar_t *header, *subHeader, *footer;
    };
    for (const Case& c : {Case{"header and sub-header", L"Harbour", L"at dusk", L""},
                          Case{"sub-header alone", L"", L"at dusk", L""},
                          Case{"two-line footer", L"", L"", L"Fishing boats in the harbour of the old town at dusk "
                                                           L"after a long day at sea"}}) {
        SCOPED_TRACE(c.what);
        const PixelBlock b = Frame(TextureEntry{nullptr, 1, c.header, c.footer, c.subHeader});
        if (*c.header) {
            // Centred: left = (320 / 2 − w / 2) + 0, top 8.
            const SIZE size = measure(c.header, 10, 0);
            const int left = kWidth / 2 - size.cx / 2;
            const Span row = Across(b, 8 - 2, frame);
            EXPECT_EQ(row.first, left - 2);
            EXPECT_EQ(row.last, left + size.cx + 2);
            const Span column = Down(b, left - 2, frame);
            EXPECT_EQ(column.first, 6);
            // The sub-header's box starts 8 below the header's bottom (its frame 2 above that).
            const SIZE sub = measure(c.subHeader, 10, 0);
            const int subLeft = kWidth / 2 - sub.cx / 2;
            const Span subColumn = Down(b, subLeft - 2, frame);
            EXPECT_EQ(subColumn.last, 8 + size.cy + 8 + sub.cy + 1);
        } else if (*c.subHeader) {
            const SIZE sub = measure(c.subHeader, 10, 0);
            const Span column = Down(b, kWidth / 2 - sub.cx / 2 - 2, frame);
            EXPECT_EQ(column.first, 6);
            EXPECT_EQ(column.last, 8 + sub.cy + 1);
        } else {
            // Right-aligned, ending 8 before the area's right and 8 above its bottom.
            const SIZE size = measure(c.footer, 5, DT_BOTTOM);
            EXPECT_GT(size.cy, 30) << "wraps to two lines";
            const Span column = Down(b, kWidth - 8 + 2, frame);
            EXPECT_EQ(column.last, kHeight - 8 + 1);
            EXPECT_EQ(column.first, kHeight - 8 - size.cy - 2);
            EXPECT_EQ(Across(b, kHeight - 8 + 1, frame).first, kWidth - 8 - size.cx - 2);
        }
    }
}

// Alignment 3 takes the client's left and right, not the area's: the box spans the window
// though the area is the left half.
TEST_F(ImageAnimationTest, AlignmentThreeSpansTheClientRectangle) {
    animation_.SetTextProperties(Style(3, 1), Style(0, 0), Style(0, 0));
    animation_.Prepare({TextureEntry{nullptr, 1, L"Harbour", L"", L""}}, 0);
    device_.Clear(kClearTarget, OpaqueColor(kBackground), 0, 0);
    animation_.DrawSlideTexts(L"Harbour", L"", L"", 0, 0, kWidth / 2, kHeight);
    const PixelBlock b = device_.ReadPixels({0, 0, kWidth, kHeight});
    EXPECT_EQ(Across(b, 6, Rgb(kTextColour)).first, 0);
    EXPECT_EQ(Across(b, 6, Rgb(kTextColour)).last, kWidth - 1);
    EXPECT_EQ(b.Rgb(kWidth - 2, 12), Rgb(kBoxColour));
}

}  // namespace
}  // namespace ImageAnimationTest_cpp
