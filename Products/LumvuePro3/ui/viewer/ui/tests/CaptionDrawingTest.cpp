// Captions drawn into a memory picture, compared with reference pictures and with the rectangles
// they report.
#include <cstring>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "ReferenceImage.h"
#include "ViewerDialogTesting.h"
#include "ViewerHelpersUI/CaptionDrawing.h"

namespace CaptionDrawingTest_cpp {
namespace {
namespace {

// An enabled part with fixed font and colours, so that a reference picture varies only with the
// text, position and background given here.
CCaptionPart Part(const wchar_t* text, int pos, bool background) {
    CCaptionPart part;
    part.text = text;
    part.enabled = 1;
    part.horzPos = pos;
    part.showBackground = background ? 1 : 0;
    part.color = RGB(20, 20, 120);
    part.backColor = RGB(255, 250, 200);
    part.font.lfHeight = -16;  // 12 points
    part.font.lfWeight = 400;
    std::wcscpy(part.font.lfFaceName, L"DejaVu Sans");
    return part;
}

// The rectangles start at -1, a value no drawn caption reports, which shows whether DrawCaptions
// left one untouched.
struct Drawn {
    wxImage image;
    RECT header{-1, -1, -1, -1}, footer{-1, -1, -1, -1};
};

// Draws on a plain ground of one colour and expects DrawCaptions to return 1, also when a part is
// skipped or disabled.
Drawn Draw(const CCaptionSettings& settings, int width, int height) {
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(90, 110, 90)));
    dc.Clear();
    Drawn drawn;
    const RECT image{0, 0, width, height};
    EXPECT_EQ(DrawCaptions(dc, settings, image, &drawn.header, &drawn.footer), 1);
    // The bitmap is taken out of the device context before it is converted, as wxWidgets wants it
    // free of any context when its pixels are read.
    dc.SelectObject(wxNullBitmap);
    drawn.image = bitmap.ConvertToImage();
    return drawn;
}

}  // namespace

TEST(CaptionDrawing, PositionsAndBackground) {
    struct Case {
        const char* name;
        int pos;
        bool background;
    } cases[] = {{"caption-left-box", 0, true}, {"caption-centre-box", 1, true}, {"caption-right-plain", 2, false}};
    for (const Case& c : cases) {
        CCaptionSettings settings;
        settings.header = Part(L"Header text", c.pos, c.background);
        settings.footer = Part(L"Footer", c.pos, c.background);
        const Drawn drawn = Draw(settings, 320, 200);
        EXPECT_TRUE(MatchesReference(drawn.image, c.name));
        // The header touches the top edge and the footer the bottom one in all three cases, with
        // or without a background.
        EXPECT_EQ(drawn.header.top, 0) << c.name;
        EXPECT_EQ(drawn.footer.bottom, 200) << c.name;
        if (c.pos == 0) {
            EXPECT_EQ(drawn.header.left, 0) << c.name;
        } else if (c.pos == 2) {
            EXPECT_EQ(drawn.header.right, 320) << c.name;
        } else {
            // A centred box has equal margins, give or take a pixel: a box 101 wide in 320 leaves
            // 219, which splits into 109 and 110.
            EXPECT_NEAR(drawn.header.left, 320 - drawn.header.right, 1) << c.name;
        }
    }
}

TEST(CaptionDrawing, LongHeaderIsCutAndLargeFooterSkipped) {
    CCaptionSettings settings;
    settings.header = Part(L"A header far too long to fit across this small picture of ours, with more words", 1, true);
    settings.footer = Part(L"Footer", 1, true);
    // A font 80 pixels high is far over a tenth of the 300 pixel picture, which is 30.
    settings.footer.font.lfHeight = -80;
    const Drawn drawn = Draw(settings, 400, 300);
    EXPECT_TRUE(MatchesReference(drawn.image, "caption-long-header"));
    EXPECT_EQ(drawn.header.left, 0);
    EXPECT_EQ(drawn.header.right, 400);  // the text is cut at the width less 8, the box spans it all
    // Only the size is compared, which is zero wherever the empty rectangle lies.
    EXPECT_EQ(drawn.footer.right - drawn.footer.left, 0);  // over a tenth of the picture: skipped
    EXPECT_EQ(drawn.footer.bottom - drawn.footer.top, 0);
}

// Each part fails one condition: the header is enabled but has no text, the footer has a text but
// is disabled. Either is enough to leave the rectangle at its -1.
TEST(CaptionDrawing, DisabledOrEmptyPartsLeaveTheirRectangle) {
    CCaptionSettings settings;
    settings.header = Part(L"", 0, true);
    settings.footer = Part(L"Footer", 0, true);
    settings.footer.enabled = 0;
    const Drawn drawn = Draw(settings, 100, 100);
    EXPECT_EQ(drawn.header.left, -1);
    EXPECT_EQ(drawn.footer.left, -1);
}

TEST(CaptionDrawing, FontsConvertAtNinetySixDpi) {
    LOGFONTW font;
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfItalic = 1;
    std::wcscpy(font.lfFaceName, L"DejaVu Serif");
    const wxFont wx = LogFontToWxFont(font);
    // At 96 dpi 16 pixels are 16 * 72 / 96 = 12 points. The way back gives 12 * 96 / 72 = 16,
    // negative because lfHeight then means the character height and not the cell height.
    EXPECT_DOUBLE_EQ(wx.GetFractionalPointSize(), 12.0);
    EXPECT_EQ(wx.GetNumericWeight(), 700);
    const LOGFONTW back = WxFontToLogFont(wx);
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_STREQ(back.lfFaceName, L"DejaVu Serif");

    InstallSystemCaptionDefaults();
    const CaptionDefaults defaults = GetCaptionDefaults();
    EXPECT_NE(defaults.font.lfFaceName[0], 0);
    EXPECT_EQ(defaults.backColor, COLORREF(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK).GetRGB()));
    // The defaults are shared by the whole process, so the built-in ones are put back for the
    // tests that run afterwards.
    SetCaptionDefaults(BuiltinCaptionDefaults());
}

}  // namespace
}  // namespace CaptionDrawingTest_cpp
