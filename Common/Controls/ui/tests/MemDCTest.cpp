/*
 * Draws through CMemDC and CBufferMemDC onto a bitmap, a PostScript file and a window's paint DC,
 * then checks which of them put a buffer in between. The results are read back as pixels, or as
 * the marked area that Ghostscript reports. A buffer copies to its target when it goes out of
 * scope, so the inner blocks are part of the tests: what is checked inside one comes before the
 * copy, what follows it comes after.
 */
#include "ControlsUI/MemDC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dcclient.h>
#include <wx/dcps.h>
#include <wx/frame.h>

#include "ToolOutput.h"

namespace MemDCTest_cpp {
namespace {

TEST(MemDC, DrawsOffScreenInTheSameCoordinatesThenCopies) {
    wxBitmap bitmap(100, 80, 24);
    wxMemoryDC target(bitmap);
    target.SetBackground(*wxWHITE_BRUSH);
    target.Clear();
    // Set after Clear, so the bitmap stays white while the buffer starts out filled with blue. The
    // point (21, 11) lies inside the area but outside the red rectangle, and so shows the fill.
    target.SetBackground(wxBrush(wxColour(0, 0, 255)));
    const wxRect area(20, 10, 50, 40);
    {
        CMemDC mem(target, &area);
        ASSERT_TRUE(mem.IsBuffered());
        mem->SetBrush(*wxRED_BRUSH);
        mem->SetPen(*wxTRANSPARENT_PEN);
        mem->DrawRectangle(30, 20, 10, 10);
        wxColour seen;
        target.GetPixel(35, 25, &seen);
        EXPECT_EQ(seen, *wxWHITE);  // nothing reaches the target before the copy
    }
    // The DC lets go of the bitmap before its pixels are converted.
    target.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(wxColour(image.GetRed(35, 25), image.GetGreen(35, 25), image.GetBlue(35, 25)), *wxRED);
    EXPECT_EQ(image.GetBlue(21, 11), 255);  // the target's background colour
    EXPECT_EQ(image.GetRed(21, 11), 0);
    EXPECT_EQ(image.GetRed(5, 5), 255);  // outside the rectangle: untouched
    EXPECT_EQ(image.GetGreen(5, 5), 255);
}

// The last argument, true, leaves out the copy at the end of the scope; then only Flush brings the
// green to the target.
TEST(MemDC, BufferCanSkipOrFlushTheCopy) {
    wxBitmap bitmap(40, 40, 24);
    wxMemoryDC target(bitmap);
    target.SetBackground(*wxWHITE_BRUSH);
    target.Clear();
    { CBufferMemDC skipped(target, wxRect(0, 0, 40, 40), *wxGREEN, true); }
    wxColour seen;
    target.GetPixel(10, 10, &seen);
    EXPECT_EQ(seen, *wxWHITE);
    CBufferMemDC buffer(target, wxRect(0, 0, 40, 40), *wxGREEN, true);
    buffer.Flush();
    target.GetPixel(10, 10, &seen);
    EXPECT_EQ(seen, *wxGREEN);
}

TEST(MemDC, PostScriptTargetsGetTheDrawingDirectly) {
    const auto path = std::filesystem::temp_directory_path() / ("controls-memdc-" + std::to_string(getpid()) + ".ps");
    double pointsPerUnit = 0;
    wxPrintData print;
    print.SetFilename(path.string());
    print.SetPrintMode(wxPRINT_MODE_FILE);
    {
        wxPostScriptDC ps(print);
        ASSERT_TRUE(ps.IsOk());
        // PostScript measures in points, 72 to the inch: at 600 units per inch a unit is 0.12
        // points, and the left edge at 100 units lies at 12.
        pointsPerUnit = 72.0 / ps.GetResolution();
        ASSERT_TRUE(ps.StartDoc("memdc"));
        ps.StartPage();
        {
            const wxRect area(0, 0, 400, 400);
            CMemDC mem(ps, &area);
            EXPECT_FALSE(mem.IsBuffered());
            EXPECT_EQ(&*mem, static_cast<wxDC*>(&ps));
            mem->SetBrush(*wxBLACK_BRUSH);
            mem->DrawRectangle(100, 100, 200, 100);
        }
        ps.EndPage();
        ps.EndDoc();
    }
    // The bbox device reports on stderr, hence 2>&1. The DC's block has ended by now, so the file
    // is complete.
    const std::string box = ToolOutput("gs -q -dBATCH -dNOPAUSE -sDEVICE=bbox '" + path.string() + "' 2>&1");
    std::filesystem::remove(path);
    // The marked box of the page is the rectangle: 200 x 100 units from (100, 100).
    const auto at = box.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << box;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(box.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4) << box;
    EXPECT_NEAR(x0, 100 * pointsPerUnit, 0.5);
    EXPECT_NEAR(x1, 300 * pointsPerUnit, 0.5);
    // PostScript counts y upwards from the foot of the page, so the height is compared and not the
    // position.
    EXPECT_NEAR(y1 - y0, 100 * pointsPerUnit, 0.5);
}

// A window's paint DC is the toolkit's own off-screen buffer: the buffer draws on it directly,
// filled first, unless its copy may be left out.
TEST(MemDC, BufferDrawsStraightIntoThePaintBuffer) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "memdc", wxPoint(0, 0), wxSize(80, 60));
    auto* window = new wxWindow(frame, wxID_ANY);
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    int paints = 0;
    bool direct = false, keptForNoCopy = false;
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(window);
        ++paints;
        {
            // Asked to leave out its copy, the buffer must be a real one: what is drawn straight
            // into the paint DC could not be held back.
            CBufferMemDC buffer(dc, wxRect(0, 0, 40, 40), *wxGREEN, true);
            keptForNoCopy = buffer.IsBuffered();
        }
        CBufferMemDC buffer(dc, wxRect(0, 0, 40, 40), *wxGREEN);
        direct = !buffer.IsBuffered() && &*buffer == &dc;
    });
    frame->Show();
    // Waits for the first paint, at most 300 rounds of 5 ms.
    for (int i = 0; i < 300 && paints == 0; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    ASSERT_GT(paints, 0);
    EXPECT_TRUE(direct);
    EXPECT_TRUE(keptForNoCopy);
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace MemDCTest_cpp
