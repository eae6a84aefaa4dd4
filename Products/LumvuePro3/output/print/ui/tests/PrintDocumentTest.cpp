// The print document's progress window and cancel, the pages' theme colours, and text and the
// soft shadow on a memory context.
#include <gtest/gtest.h>

#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "Chrome/UiColorScheme.h"
#include "FoundationUI/ProgressWindow.h"
#include "Print/SoftShadow.h"
#include "PrintUI/PrintDocument.h"
#include "PrintUI/PrintDrawing.h"
#include "ProgramTesting/FrameTesting.h"

namespace PrintDocumentTest_cpp {
namespace {

// Each test drives the print code through memory contexts or ordinary widgets, so no printer is
// needed. The document test steps through start, poll, cancel and end, reading the shared progress
// window between calls. The colour test switches the global scheme and puts it back at the end.
// The shadow test draws the same shadow through a context and through a raw buffer and compares
// the pixels, while the font test checks the rounding from points to device pixels.
void CheckShadowOnContext(int depth);

class PrintDocumentTest : public testing_frame::FrameHarness {
protected:
    PrintDocumentTest() : FrameHarness("lumvue-print-document") {}
};

TEST_F(PrintDocumentTest, TheProgressWindowLivesFromTheDocumentsStartToItsEndAndItsCancelStopsTheJob) {
    wxBitmap page(200, 100, 24);
    wxMemoryDC dc(page);
    PrintRequest request;
    request.title = L"Sheet";
    request.show = 1;
    ASSERT_EQ(StartPrintDocument(dc, request, nullptr), 1);
    // Must stop here on null, since the pointer is dereferenced for the cancel below.
    ASSERT_NE(CurrentPrintProgress(), nullptr);
    EXPECT_TRUE(ContinuePrinting());
    // Cancelling ends nothing by itself: the job learns of it at its next ContinuePrinting, and
    // EndPrintDocument still has to be called and still returns 1.
    CurrentPrintProgress()->Cancel();
    EXPECT_FALSE(ContinuePrinting());
    EXPECT_EQ(EndPrintDocument(dc), 1);
    EXPECT_EQ(CurrentPrintProgress(), nullptr);

    // Hidden, the job is never cancelled.
    request.show = 0;
    ASSERT_EQ(StartPrintDocument(dc, request, nullptr), 1);
    EXPECT_EQ(CurrentPrintProgress(), nullptr);
    EXPECT_TRUE(ContinuePrinting());
    EndPrintDocument(dc);

    // A document that cannot start leaves no progress window.
    wxMemoryDC none;
    request.show = 1;
    EXPECT_EQ(StartPrintDocument(none, request, nullptr), 0);
    EXPECT_EQ(CurrentPrintProgress(), nullptr);
}

TEST_F(PrintDocumentTest, ThePagesTakeThePaneColoursOfTheScheme) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pages");
    auto* page = new wxPanel(frame);
    auto* label = new wxStaticText(page, wxID_ANY, "Header");
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        // Only the page is listed, yet the label is checked too, so the colours have to reach a
        // listed window's children. The null entry must be tolerated.
        EnableThemeTexture({page, nullptr});
        const COLORREF back = GetUiPaneBackColor(), text = GetUiPaneTextColor();
        EXPECT_EQ(page->GetBackgroundColour(), wxColour(GetRValue(back), GetGValue(back), GetBValue(back)));
        EXPECT_EQ(label->GetBackgroundColour(), page->GetBackgroundColour());
        EXPECT_EQ(label->GetForegroundColour(), wxColour(GetRValue(text), GetGValue(text), GetBValue(text)));
    }
    // The scheme is global and would otherwise carry over into later tests.
    ResetUiColorSchemeForTesting();
    frame->Destroy();
}

// The shadow on a memory context mixes as the buffer form does, channel by channel: mixed in
// place in an opaque picture, read back and drawn again in one with an alpha channel.
TEST_F(PrintDocumentTest, TheSoftShadowOnAContextMatchesTheBufferForm) {
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        CheckShadowOnContext(depth);
    }
}

void CheckShadowOnContext(int depth) {
    const int width = 180, height = 150;
    wxImage background(width, height);
    // InitAlpha makes every pixel opaque, so the colours read back can be compared directly with
    // the buffer's.
    if (depth == 32) background.InitAlpha();
    // Each channel varies on its own, so swapped channels or shifted rows would show up. The
    // largest value is 200 + 49 = 249, so no byte wraps.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) background.SetRGB(x, y, 200 + x % 50, 150 + y % 90, 100 + (x + y) % 120);
    wxBitmap bitmap(background, depth);
    const COLORREF shadow = RGB(30, 90, 200);
    {
        // The inner scope destroys the context, which releases the bitmap before it is converted
        // to an image.
        wxMemoryDC dc(bitmap);
        DrawSoftShadow(dc, 20, 20, 120, 100, shadow, false);
    }
    const wxImage drawn = bitmap.ConvertToImage();

    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are packed without padding, three bytes a pixel: x = 2, y = 1 starts at (180 +
            // 2) * 3 = 546.
            uint8_t* p = &bgr[(size_t(y) * width + x) * 3];
            p[0] = background.GetBlue(x, y);
            p[1] = background.GetGreen(x, y);
            p[2] = background.GetRed(x, y);
        }
    // The canvas points into the vector, so the shadow is mixed straight into the bytes compared
    // below.
    PixelCanvas canvas{bgr.data(), ptrdiff_t(width) * 3, width, height, 3, 0, 0};
    DrawSoftShadow(canvas, 20, 20, 120, 100, shadow, false);
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &bgr[(size_t(y) * width + x) * 3];
            ASSERT_EQ(drawn.GetRed(x, y), p[2]) << x << "," << y;
            ASSERT_EQ(drawn.GetGreen(x, y), p[1]) << x << "," << y;
            ASSERT_EQ(drawn.GetBlue(x, y), p[0]) << x << "," << y;
            changed += drawn.GetBlue(x, y) != background.GetBlue(x, y);
        }
    // Two forms that both drew nothing would also match, so a minimum of altered pixels is
    // required out of the 27000.
    EXPECT_GT(changed, 500);
}

TEST_F(PrintDocumentTest, PrintFontsAreSizedForTheDevice) {
    LOGFONTW font;
    font.lfHeight = 12;
    font.lfHeight = 10;
    // 41.67 pixels at 300 dpi are 42, which the context draws from 10.08 points.
    EXPECT_NEAR(PrintFontForDevice(font, 300).GetFractionalPointSize(), 42 * 72.0 / 300, 0.01);
    // 10 points at 96 dpi are 13.33 pixels, rounded to 13, which is 9.75 points.
    EXPECT_NEAR(PrintFontForDevice(font, 96).GetFractionalPointSize(), 13 * 72.0 / 96, 0.01);

    CPrintDlgCore dlg;
    dlg.m_printKind = kPrintLayout;
    CPrintFonts fonts;
    CreateHeaderFooterFonts(dlg, fonts, 300, 96);
    EXPECT_TRUE(fonts.Get(PrintTextFont::kCaption).IsOk());
    // A layout print gets a caption font but no header font; the contact sheet below does get one.
    EXPECT_FALSE(fonts.Get(PrintTextFont::kHeader).IsOk());
    // 33 pixels at 300 dpi are 7.92 points, the result of rounding 8 points' 33.33 pixels.
    EXPECT_NEAR(fonts.Get(PrintTextFont::kCaption).GetFractionalPointSize(), 33 * 72.0 / 300, 0.01);
    dlg.m_printKind = kPrintContactSheetOutput;
    dlg.m_contactSheetSettings.fntHeader.lfHeight = 11;
    CreateHeaderFooterFonts(dlg, fonts, 300, 96);
    // At the screen's 96 dots: 14.67 pixels are 15.
    EXPECT_NEAR(fonts.Get(PrintTextFont::kHeader).GetFractionalPointSize(), 15 * 72.0 / 96, 0.01);
}

}  // namespace
}  // namespace PrintDocumentTest_cpp
