// One page printed through the toolkit's GTK print backend into a PDF file: a header measured
// and drawn with the print fonts, a picture with its flat drop shadow and a caption broken at any
// character. pdfinfo and pdftoppm (poppler-utils) read the file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstring>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Print/PrintDlgCore.h"
#include "Print/SoftShadow.h"
#include "PrintUI/PrintDocument.h"
#include "PrintUI/PrintDrawing.h"
#include "ImageLib/DIBManager.h"
#include "ProgramTesting/FrameTesting.h"
#include "WinTesting/RunProgram.h"
#include "PdfPrinting.h"

namespace PrintToPdfTest_cpp {
namespace {

namespace fs = std::filesystem;

// Where the printout put things, in device pixels from the paper's corner.
struct Placed {
    int ppi = 0;
    RECT header{};
    RECT picture{};  // right and bottom are its last pixels
    RECT caption{};
    int shadowD = 0, shadowE = 0;
};

constexpr COLORREF kShadow = RGB(120, 120, 160);

class SheetPrintout : public printtest::OnePagePrintout {
public:
    SheetPrintout(CPrintDlgCore& dlg, Placed& placed) : OnePagePrintout("Sheet"), m_dlg(dlg), m_placed(placed) {}

    bool OnBeginDocument(int, int) override { return StartPrintDocument(*GetDC(), m_dlg.m_request, nullptr) == 1; }
    void OnEndDocument() override { EndPrintDocument(*GetDC()); }

    bool OnPrintPage(int) override {
        wxDC& dc = *GetDC();
        m_dlg.m_page = PrinterPage();
        const int ppi = m_dlg.m_page.resolution.cy;
        const wxRect paper = GetPaperRectPixels();
        const POINT origin = m_dlg.m_page.offset;  // the physical offset
        m_placed.ppi = ppi;

        CPrintFonts fonts;
        CreateHeaderFooterFonts(m_dlg, fonts, ppi, 96);
        DcTextMeasure measure(dc, fonts);
        RECT page{ppi, ppi, paper.width - ppi, paper.height - ppi};
        int remaining = page.bottom - page.top, captionHeight = 0;
        m_dlg.MeasureHeaderFooter(measure, page, remaining, captionHeight);
        m_placed.header = {ppi, ppi, paper.width - ppi, page.top};
        dc.SetTextForeground(*wxBLACK);
        measure.SelectFont(PrintTextFont::kHeader);
        DrawPrintText(dc, measure, m_placed.header, m_dlg.ExpandPageNumbers(m_dlg.m_fullPageSettings.strHdrText, 1),
                      m_dlg.m_headerFormat, origin);

        // A 3 x 2 inch picture two inches below the header.
        const RECT at{2 * ppi, page.top + 2 * ppi, 5 * ppi - 1, page.top + 4 * ppi - 1};
        m_placed.picture = at;
        wxImage picture(30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) picture.SetRGB(x, y, 40 + x * 6, 90, 200 - y * 5);
        picture.Rescale(at.right - at.left + 1, at.bottom - at.top + 1);
        dc.DrawBitmap(wxBitmap(picture), at.left - origin.x, at.top - origin.y);
        DrawSoftShadow(dc, at.left, at.top, at.right, at.bottom, kShadow, true, origin);
        const SoftShadowSize s = ShadowSize(at.right - at.left, at.bottom - at.top);
        m_placed.shadowD = s.d;
        m_placed.shadowE = s.e;

        measure.SelectFont(PrintTextFont::kCaption);
        m_placed.caption = {at.left, at.bottom + s.d + s.e + ppi / 8, at.right + 1, at.bottom + s.d + s.e + ppi};
        DrawTextByCharacters(dc, measure, m_placed.caption, L"holiday_on_the_island_of_skye_2026_0042.jpg", 0,
                             origin);
        return ContinuePrinting();
    }

private:
    CPrintDlgCore& m_dlg;
    Placed& m_placed;
};

class PrintToPdfTest : public testing_frame::FrameHarness {
protected:
    PrintToPdfTest() : FrameHarness("lumvue-print-pdf") {}
};

// A pixel of the 72-dpi rendering, at a place given in device pixels of the page.
struct Rendering {
    wxImage image;
    int ppi;
    wxColour At(int x, int y) const {
        const int px = int(x * 72.0 / ppi), py = int(y * 72.0 / ppi);
        return wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py));
    }
    // Whether any pixel of the band of rows darker than `level` lies between the columns.
    bool HasInk(int left, int right, int top, int bottom, int level = 128) const {
        for (int y = int(top * 72.0 / ppi); y < int(bottom * 72.0 / ppi); ++y)
            for (int x = int(left * 72.0 / ppi); x < int(right * 72.0 / ppi); ++x)
                if (image.GetRed(x, y) < level && image.GetGreen(x, y) < level) return true;
        return false;
    }
};

void ExpectNear(const wxColour& got, COLORREF want, const char* what) {
    EXPECT_NEAR(got.Red(), GetRValue(want), 8) << what;
    EXPECT_NEAR(got.Green(), GetGValue(want), 8) << what;
    EXPECT_NEAR(got.Blue(), GetBValue(want), 8) << what;
}

TEST_F(PrintToPdfTest, APageWithAHeaderAShadowedPictureAndACaptionPrintsToAPdf) {
    InitDIBManager();
    const fs::path pdf = folder_ / "sheet.pdf";
    CPrintDlgCore dlg;
    dlg.m_printKind = kPrintFullPage;
    dlg.m_request.title = L"Contact sheet";
    dlg.m_request.show = 1;
    dlg.m_pageCount = 1;
    auto& r = dlg.m_fullPageSettings;
    r.fUseHeader = 1;
    r.strHdrText = L"Holidays, page [page] of [pages]";
    r.hdrAlign = 1;
    r.fntHeader.lfHeight = 24;
    r.fntCaption.lfHeight = 10;

    Placed placed;
    SheetPrintout printout(dlg, placed);
    ASSERT_TRUE(printtest::PrintToPdf(pdf, printout));
    EXPECT_EQ(CurrentPrintProgress(), nullptr);
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_GT(placed.ppi, 0);

    const std::string info = wintest::RunProgram({"/usr/bin/pdfinfo", pdf.string()}).output;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;

    const fs::path prefix = folder_ / "page";
    ASSERT_EQ(wintest::RunProgram({"/usr/bin/pdftoppm", "-r", "72", "-png", "-singlefile", pdf.string(), prefix.string()})
                  .exitCode,
              0);
    wxImage::AddHandler(new wxPNGHandler);
    Rendering page{wxImage(wxString((prefix.string() + ".png"))), placed.ppi};
    ASSERT_TRUE(page.image.IsOk());
    ASSERT_NEAR(page.image.GetWidth(), 595, 1);

    // The header's text lies in its band, centred, and nothing above it.
    const RECT& h = placed.header;
    const int third = (h.right - h.left) / 3;
    EXPECT_TRUE(page.HasInk(h.left + third, h.right - third, h.top, h.bottom));
    EXPECT_FALSE(page.HasInk(h.left, h.left + third / 2, h.top, h.bottom));
    EXPECT_FALSE(page.HasInk(0, 595 * placed.ppi / 72, 0, h.top - placed.ppi / 8));

    // The flat shadow's darkest column: right of the picture, in 0.6 times the shadow colour;
    // white past it, and above its top.
    const RECT& p = placed.picture;
    const int d = placed.shadowD, e = placed.shadowE, middle = (p.top + p.bottom) / 2;
    ExpectNear(page.At(p.right + (d + e) / 2, middle), FlatShadowColor(kShadow), "right band");
    ExpectNear(page.At((p.left + p.right) / 2, p.bottom + (d + e) / 2), FlatShadowColor(kShadow), "bottom band");
    ExpectNear(page.At(p.right + d + e + placed.ppi / 8, middle), RGB(255, 255, 255), "past the shadow");
    ExpectNear(page.At(p.right + (d + e) / 2, p.top + d / 2 - placed.ppi / 12), RGB(255, 255, 255), "above it");
    ExpectNear(page.At((p.left + p.right) / 2, middle), RGB(40 + 15 * 6, 90, 200 - 10 * 5), "the picture");

    // The caption's lines are inked under the picture.
    const RECT& c = placed.caption;
    EXPECT_TRUE(page.HasInk(c.left, c.right, c.top, c.bottom));
}

}  // namespace
}  // namespace PrintToPdfTest_cpp
