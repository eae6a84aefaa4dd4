// The print dialog run by the print component in the test's own process over JPEGs made by the
// JPEG tools: composing, paging and kind switching, the kinds' controls, the copies edit, the
// stored placement, and cancelling at any moment while the workers compose and decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontdata.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/ProgressWindow.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "PrintUI/ContactSheetFormatPage.h"
#include "PrintUI/ContactSheetOutputPage.h"
#include "PrintUI/PrintDocument.h"
#include "PrintUI/HeaderFooterPage.h"
#include "PrintUI/PrintComponent.h"
#include "ControlsUI/choosers/FontDialogRunner.h"
#include "Print/ContactSheetPageRules.h"
#include "PrintUI/PageSettingsPage.h"
#include "PrintUI/PrintDlg.h"
#include "PrintUI/PrinterSettingsPage.h"
#include "PrintUI/PrintSizesPage.h"
#include "ProgramTesting/ControlEvents.h"
#include "PrintBundle.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "FakePrinterAccess.h"
#include "PdfPrinting.h"
#include "PrintUI/PrintDrawing.h"
#include "PrintUI/PrintJob.h"
#include "Print/PrinterSettingsBlock.h"
#include "WinTesting/RunProgram.h"
#include "ThreadLayer.h"
#include "Win/MulDiv.h"

namespace PrintDlgTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

constexpr const wchar_t* kAppKey = L"Software\\Lumvue Tests\\Print";
const std::wstring kPrintKey = std::wstring(kAppKey) + kPrintOptionsKey;

using printtest::Bundle;

class PrintDlgTest : public testing_frame::FrameHarness {
public:
    // The cells of an output run's pages: page, centre, source picture and placed rectangle.
    struct Cell {
        int page, cx, cy, source, x, y, width, height;
    };
    std::vector<Cell> m_cells;

protected:
    PrintDlgTest() : FrameHarness("lumvue-print-dialog") {}
    void SetUp() override {
        FrameHarness::SetUp();
        ASSERT_TRUE(printtest::StartThreadLayer());
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (folder_ / "journal").string());
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&Bundle());
        owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(900, 700));
        owner->Show();
        ASSERT_TRUE(PumpUntil([&] { return owner->IsShownOnScreen(); }));
    }
    void TearDown() override {
        owner->Destroy();
        testing_frame::Pump();
        SetDefaultResourceModule(previous);
        SetImagePlugInManager(nullptr);
        FrameHarness::TearDown();
    }

    // `count` JPEGs of 600 x 400 made by convert and cjpeg, as file items.
    CDirRefTable Jpegs(int count, int width = 600, int height = 400) {
        const fs::path file = folder_ / ("p" + std::to_string(width) + ".jpg");
        if (!fs::exists(file)) {
            const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                        " gradient:gray-white -depth 8 ppm:- | cjpeg -quality 80 > '" +
                                        file.string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        std::vector<fs::path> files;
        for (int i = 0; i < count; ++i) {
            files.push_back(folder_ / ("p" + std::to_string(width) + "-" + std::to_string(i) + ".jpg"));
            std::error_code ignored;
            fs::copy_file(file, files.back(), fs::copy_options::overwrite_existing, ignored);
        }
        return Items(files);
    }

    // One 600 x 400 JPEG of each flat colour ("#rrggbb"), made by convert and cjpeg.
    CDirRefTable FlatJpegs(const std::vector<std::string>& colours) {
        std::vector<fs::path> files;
        for (const std::string& colour : colours) {
            files.push_back(folder_ / ("flat-" + colour.substr(1) + ".jpg"));
            const std::string command = "convert -size 600x400 'xc:" + colour + "' -depth 8 ppm:- | cjpeg -quality 95 > '" +
                                        files.back().string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        return Items(files);
    }

    static CDirRefTable Items(const std::vector<fs::path>& files) {
        CDirRefTable items;
        for (const fs::path& file : files) {
            FindData data;
            data.name = file.filename().wstring();
            items.Add(DirEntryRefCountPtr(new CDirEntry(file.wstring(), std::move(data))));
        }
        return items;
    }

    PrintRequest Request() {
        PrintRequest request = MakePrintRequest(kAppKey, L"Lumvue");
        request.ownerWindow = owner;
        return request;
    }

    // Runs the dialog through the component; `steps` run inside its modal loop and end it.
    int Run(const CDirRefTable& items, PrintLaunch launch, const std::function<void(CPrintDlg&)>& steps) {
        CPrintComponent component(folder_.wstring());
        component.SetModalRunner([&](CPrintDlg& dlg) {
            dlg.CallAfter([&dlg, &steps] {
                steps(dlg);
                if (dlg.IsModal() && !dlg.IsClosing()) dlg.CancelDialog();
            });
            return dlg.ShowModal();
        });
        return component.PrintItems(Request(), nullptr, items, launch);
    }

    static bool Composed(CPrintDlg& dlg) {
        return dlg.Workers().ArePagesReady() && !dlg.Workers().IsCompositionRunning();
    }
    static void Choose(CPrintDlg& dlg, int id) {
        auto* button = testing_controls::Control<wxRadioButton>(&dlg, id);
        ASSERT_NE(button, nullptr);
        button->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    CPlugInManager plugIns;
    const ResourceModule* previous = nullptr;
    wxFrame* owner = nullptr;
};

TEST_F(PrintDlgTest, TheGeneralDialogComposesAPageAPicturePagesThroughThemAndRecomposesForAContactSheet) {
    const CDirRefTable items = Jpegs(6);
    {
        // The output kind is not one of the general dialog's: it opens at the full page.
        RegistryKey key;
        ASSERT_EQ(key.CreateWriteKey(HKEY_CURRENT_USER, kPrintKey.c_str()), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(L"CurPrintFormat", 3), ERROR_SUCCESS);
    }
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchGeneral, kPrintFullPage}, [&](CPrintDlg& dlg) {
        EXPECT_EQ(dlg.GetPrintKind(), kPrintFullPage);
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        EXPECT_EQ(dlg.m_pageCount, 6);
        EXPECT_EQ(dlg.PageText(), "1/6");
        EXPECT_FALSE(dlg.Control(CPrintDlg::kPreviousPage)->IsEnabled());
        EXPECT_TRUE(dlg.Control(CPrintDlg::kNextPage)->IsEnabled());
        // No printer here: Print stays offered, to say so.
        EXPECT_TRUE(dlg.Control(CPrintDlg::kPrintButton)->IsEnabled());
        testing_controls::Click(&dlg, CPrintDlg::kNextPage);
        EXPECT_EQ(dlg.PageText(), "2/6");
        testing_controls::Click(&dlg, CPrintDlg::kLastPage);
        EXPECT_EQ(dlg.PageText(), "6/6");
        EXPECT_FALSE(dlg.Control(CPrintDlg::kNextPage)->IsEnabled());

        Choose(dlg, CPrintDlg::kContactSheetKindButton);
        EXPECT_EQ(dlg.GetPrintKind(), kPrintContactSheet);
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        EXPECT_EQ(dlg.m_pageCount, 1);
        EXPECT_EQ(dlg.PageText(), "1/1");
        EXPECT_NE(dlg.GetTitle().Find("Contact Sheet"), wxNOT_FOUND) << dlg.GetTitle();
        ran = true;
    });
    EXPECT_TRUE(ran);
    // Cancel stored where the dialog was.
    CPrintDlgSettings::WindowPlacementStruct stored;
    EXPECT_TRUE(CPrintDlgSettings::LoadWindowPlacement(kPrintKey, stored));
}

// Each kind's preview, painted into a bitmap as the preview window's paint does, shows every
// picture of the first page in its flat colour at the centre of its composed rectangle, and a
// repaint while the kind recomposes shows a blank page.
TEST_F(PrintDlgTest, ThePreviewShowsEachPictureAtItsComposedPlaceInEveryKind) {
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0", "#e0d020"};
    const CDirRefTable items = FlatJpegs(colours);
    const wxSize size(424, 600);
    using Painter = CPrintDlg::PreviewPaintCount (CPrintDlg::*)(wxDC&, wxSize);
    const struct {
        int button, kind;
        Painter paint;
    } kinds[] = {
        {CPrintDlg::kFullPageKindButton, kPrintFullPage, &CPrintDlg::PaintFullPagePreview},
        {CPrintDlg::kContactSheetKindButton, kPrintContactSheet, &CPrintDlg::DrawContactSheetPreview},
        {CPrintDlg::kLayoutKindButton, kPrintLayout, &CPrintDlg::PaintLayoutPreview},
    };
    int checked = 0;
    Run(items, {CPrintDlgSettings::kLaunchGeneral, kPrintFullPage}, [&](CPrintDlg& dlg) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(testing::Message() << "kind " << k.kind);
            Choose(dlg, k.button);
            ASSERT_EQ(dlg.GetPrintKind(), k.kind);
            if (!Composed(dlg)) {
                // Recomposing: no picture, and the page's centre keeps the page's colour.
                wxBitmap blank(size);
                wxMemoryDC dc(blank);
                EXPECT_EQ((dlg.*k.paint)(dc, size).items, 0);
                dc.SelectObject(wxNullBitmap);
                const wxImage image = blank.ConvertToImage();
                EXPECT_EQ(image.GetRed(size.x / 2, size.y / 2), 255);
                EXPECT_EQ(image.GetBlue(size.x / 2, size.y / 2), 255);
            }
            ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
            const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
            ASSERT_NE(page, nullptr);
            // The preview worker decodes the page's pictures one by one.
            wxBitmap shown(size);
            ASSERT_TRUE(PumpUntil([&] {
                wxMemoryDC dc(shown);
                return (dlg.*k.paint)(dc, size).items == page->GetCount();
            }));
            const wxImage image = shown.ConvertToImage();
            for (int i = 0; i < page->GetCount(); ++i) {
                const CPrintDlg::PrintItemStruct& item = *page->GetAt(i);
                const int x = MulDiv(item.x + item.width / 2, size.x, dlg.m_page.paper.cx);
                const int y = MulDiv(item.y + item.height / 2, size.y, dlg.m_page.paper.cy);
                const unsigned long rgb = std::stoul(colours[size_t(item.sourceIndex)].substr(1), nullptr, 16);
                SCOPED_TRACE(testing::Message() << "item " << i << " at " << x << ", " << y);
                EXPECT_NEAR(image.GetRed(x, y), int(rgb >> 16), 6);
                EXPECT_NEAR(image.GetGreen(x, y), int((rgb >> 8) & 0xFF), 6);
                EXPECT_NEAR(image.GetBlue(x, y), int(rgb & 0xFF), 6);
            }
            ++checked;
        }
    });
    EXPECT_EQ(checked, 3);
}

// A contact sheet written to files, drawn 1:1 as the job draws it: each thumbnail decoded at its
// drawn size in its flat colour with its bevel, inside its solid frame, at the composed pixels.
TEST_F(PrintDlgTest, AContactSheetForFilesDrawsEachFramedThumbnailAtItsComposedPixels) {
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0", "#e0d020"};
    const CDirRefTable items = FlatJpegs(colours);
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        auto& s = dlg.m_contactSheetSettings;
        s.fUseFrame = 1;
        s.fUseFrameSolidColor = 1;
        s.xFrameThickness = s.yFrameThickness = 12;  // pixels for files
        s.clrFrame = RGB(10, 200, 230);
        s.fUseBevelEdges = 1;
        ASSERT_TRUE(dlg.Workers().StartComposition(true));
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_TRUE(dlg.StopPreviewThread());
        const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetCount(), 4);
        wxBitmap sheet(dlg.m_page.paper.cx, dlg.m_page.paper.cy);
        {
            wxMemoryDC dc(sheet);
            EXPECT_EQ(dlg.DrawContactSheetPage(dc, 1, false), 4);
        }
        const wxImage image = sheet.ConvertToImage();
        for (int i = 0; i < page->GetCount(); ++i) {
            const CPrintDlg::PrintItemStruct& item = *page->GetAt(i);
            SCOPED_TRACE(testing::Message() << "item " << i);
            const unsigned long rgb = std::stoul(colours[size_t(item.sourceIndex)].substr(1), nullptr, 16);
            const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
            const int cx = item.x + item.width / 2, cy = item.y + item.height / 2;
            EXPECT_NEAR(image.GetRed(cx, cy), r, 6);
            EXPECT_NEAR(image.GetGreen(cx, cy), g, 6);
            EXPECT_NEAR(image.GetBlue(cx, cy), b, 6);
            // The bevel's left band: each channel times 1.25, clamped.
            EXPECT_NEAR(image.GetRed(item.x, cy), std::min(255, r * 5 / 4), 8);
            EXPECT_NEAR(image.GetGreen(item.x, cy), std::min(255, g * 5 / 4), 8);
            // Inside the frame, left of the thumbnail box.
            ASSERT_GT(item.thumbnailBox.left - item.cellX, 6);
            EXPECT_EQ(image.GetRed(item.cellX + 5, cy), 10);
            EXPECT_EQ(image.GetGreen(item.cellX + 5, cy), 200);
            EXPECT_EQ(image.GetBlue(item.cellX + 5, cy), 230);
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// Counts the pixels of `image` inside `r` whose channel `c` (0 red, 1 green, 2 blue) stands
// clearly above the other two: text drawn in that colour over a white page.
int ColouredPixels(const wxImage& image, const RECT& r, int c) {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.GetHeight()); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.GetWidth()); ++x) {
            const unsigned char* p = image.GetData() + (size_t(y) * image.GetWidth() + x) * 3;
            n += p[c] > 120 && p[(c + 1) % 3] + 60 < p[c] && p[(c + 2) % 3] + 60 < p[c];
        }
    return n;
}

// The header with its page number, the footer and the captions in their colours inside their
// composed bands, on the written sheet and in the preview.
TEST_F(PrintDlgTest, ASheetsHeaderFooterAndCaptionsAreDrawnInTheirBands) {
    const CDirRefTable items = FlatJpegs({"#808080", "#909090"});
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        auto& s = dlg.m_contactSheetSettings;
        s.clrBKGND = RGB(255, 255, 255);
        s.strHdrText = L"Page [page]";
        s.fUseHeader = 1;
        s.clrHeader = RGB(220, 0, 0);
        s.strFtrText = L"Footer of [pages]";
        s.fUseFooter = 1;
        s.clrFooter = RGB(0, 0, 220);
        s.strCaptionText = L"Caption";
        s.fUseCaption = 1;
        s.clrCaption = RGB(0, 200, 0);
        ASSERT_TRUE(dlg.Workers().StartComposition(true));
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_TRUE(dlg.StopPreviewThread());
        const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
        ASSERT_NE(page, nullptr);
        ASSERT_GT(dlg.m_headerHeight, 4);
        ASSERT_GT(dlg.m_footerHeight, 4);
        const RECT printable = dlg.PrintableRect();
        const RECT header{printable.left, printable.top, printable.right, printable.top + dlg.m_headerHeight};
        const RECT footer{printable.left, printable.bottom - dlg.m_footerHeight, printable.right, printable.bottom};
        const RECT above{0, 0, dlg.m_page.paper.cx, printable.top};
        wxBitmap sheet(dlg.m_page.paper.cx, dlg.m_page.paper.cy);
        {
            wxMemoryDC dc(sheet);
            dlg.DrawContactSheetPage(dc, 1, false);
        }
        const wxImage drawn = sheet.ConvertToImage();
        EXPECT_GT(ColouredPixels(drawn, header, 0), 10);
        EXPECT_EQ(ColouredPixels(drawn, above, 0), 0);
        EXPECT_GT(ColouredPixels(drawn, footer, 2), 10);
        for (int i = 0; i < page->GetCount(); ++i) {
            const CPrintDlg::PrintItemStruct& item = *page->GetAt(i);
            EXPECT_EQ(item.caption, L"Caption");
            EXPECT_GT(ColouredPixels(drawn, item.captionRect, 1), 5) << "item " << i;
        }

        // The preview shows the header in its band, scaled.
        const wxSize size(dlg.m_page.paper.cx / 2, dlg.m_page.paper.cy / 2);
        wxBitmap shown(size);
        {
            wxMemoryDC dc(shown);
            dlg.DrawContactSheetPreview(dc, size);
        }
        const wxImage preview = shown.ConvertToImage();
        const RECT half{header.left / 2, header.top / 2, header.right / 2, header.bottom / 2 + 1};
        EXPECT_GT(ColouredPixels(preview, half, 0), 5);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// The composition measures its texts in the page's pixels: a 12-point header on a 300 dpi page is
// a line of a 50-pixel font, whatever the context it is measured on, and the preview shows it
// at that share of the page.
TEST_F(PrintDlgTest, TextsAreMeasuredInThePagesPixelsAtThePrintersResolution) {
    const CDirRefTable items = FlatJpegs({"#808080"});
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        auto& s = dlg.m_contactSheetSettings;
        s.strHdrText = L"Page [page]";
        s.fUseHeader = 1;
        s.fntHeader.lfHeight = 12;
        for (const int dpi : {150, 300}) {
            SCOPED_TRACE(dpi);
            dlg.m_page = {{int(8.27 * dpi), int(11.69 * dpi)}, {dpi, dpi}, {0, 0}};
            ASSERT_TRUE(dlg.Workers().StartComposition(true));
            ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
            EXPECT_GE(dlg.m_headerHeight, dpi / 6);
            EXPECT_LT(dlg.m_headerHeight, dpi / 3);
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// The background picture tiles the sheet and the frame picture each cell's frame, on the written
// sheet and in the preview; a frame picture that does not load leaves the solid frame colour.
TEST_F(PrintDlgTest, TheBackgroundAndFramePicturesTileTheSheetAndTheFrames) {
    const CDirRefTable items = FlatJpegs({"#808080", "#909090"});
    const fs::path background = folder_ / "background.png", frame = folder_ / "frame.png";
    ASSERT_EQ(std::system(("convert -size 40x30 'xc:#30c0e0' '" + background.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 16x16 'xc:#e040c0' '" + frame.string() + "'").c_str()), 0);
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        auto& s = dlg.m_contactSheetSettings;
        s.fUseBkgndSolidColor = 0;
        s.strBkgndImageFN = background.wstring();
        s.fUseFrame = 1;
        s.xFrameThickness = s.yFrameThickness = 12;
        s.clrFrame = RGB(10, 200, 30);
        const struct {
            std::wstring frame;
            int r, g, b;
        } cases[] = {{frame.wstring(), 0xE0, 0x40, 0xC0}, {(folder_ / "missing.png").wstring(), 10, 200, 30}};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "frame " << c.r);
            s.fUseFrameSolidColor = 0;
            s.strFrameImageFN = c.frame;
            ASSERT_TRUE(dlg.Workers().StartComposition(true));
            ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
            ASSERT_TRUE(dlg.StopPreviewThread());
            const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
            ASSERT_NE(page, nullptr);
            const CPrintDlg::PrintItemStruct& item = *page->GetAt(0);
            wxBitmap sheet(dlg.m_page.paper.cx, dlg.m_page.paper.cy);
            {
                wxMemoryDC dc(sheet);
                dlg.DrawContactSheetPage(dc, 1, false);
            }
            const wxImage drawn = sheet.ConvertToImage();
            // Right of the first cell, and the last pixel of the page.
            const int fx = item.cellX + 5, fy = item.y + item.height / 2;
            const int gap = item.cellX + s.siThumbFrame.cx + 3;
            ASSERT_GT(s.xThumbSpacing, 6);
            for (const wxPoint at : {wxPoint(gap, fy), wxPoint(dlg.m_page.paper.cx - 1, dlg.m_page.paper.cy - 1)}) {
                EXPECT_NEAR(drawn.GetRed(at.x, at.y), 0x30, 4) << at.x;
                EXPECT_NEAR(drawn.GetBlue(at.x, at.y), 0xE0, 4) << at.x;
            }
            EXPECT_NEAR(drawn.GetRed(fx, fy), c.r, 4);
            EXPECT_NEAR(drawn.GetGreen(fx, fy), c.g, 4);
            EXPECT_NEAR(drawn.GetBlue(fx, fy), c.b, 4);

            const wxSize size(dlg.m_page.paper.cx / 2, dlg.m_page.paper.cy / 2);
            wxBitmap shown(size);
            {
                wxMemoryDC dc(shown);
                dlg.DrawContactSheetPreview(dc, size);
            }
            const wxImage preview = shown.ConvertToImage();
            EXPECT_NEAR(preview.GetBlue(gap / 2 + 1, fy / 2), 0xE0, 4);
            EXPECT_NEAR(preview.GetRed(fx / 2, fy / 2), c.r, 6);
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// A binary PPM's pixels, as netpbm writes them; empty when it is not one.
wxImage ReadPpm(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return {};
    in.get();
    wxImage image(width, height);
    in.read(reinterpret_cast<char*>(image.GetData()), std::streamsize(width) * height * 3);
    return in ? image : wxImage();
}

// A sheet of nine flat-colour pictures written to files, drawn 1:1, saved as PNG and read back by
// netpbm's pngtopnm: each cell's colour at its centre and the frame colour in its frame, at the
// composed pixels, without offsets.
TEST_F(PrintDlgTest, AWrittenSheetReadBackByPngtopnmShowsEachCellAtItsComposedPixels) {
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0", "#e0d020", "#20c0c0",
                                              "#c020c0", "#804020", "#208040", "#602080"};
    const CDirRefTable items = FlatJpegs(colours);
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        auto& s = dlg.m_contactSheetSettings;
        s.fUseFrame = s.fUseFrameSolidColor = 1;
        s.xFrameThickness = s.yFrameThickness = 10;
        s.clrFrame = RGB(250, 180, 20);
        ASSERT_TRUE(dlg.Workers().StartComposition(true));
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_TRUE(dlg.StopPreviewThread());
        const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetCount(), 9);
        wxBitmap sheet(dlg.m_page.paper.cx, dlg.m_page.paper.cy, 24);
        {
            wxMemoryDC dc(sheet);
            EXPECT_EQ(dlg.DrawContactSheetPage(dc, 1, false), 9);
        }
        const fs::path png = folder_ / "sheet.png", ppm = folder_ / "sheet.ppm";
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(sheet.ConvertToImage().SaveFile(wxString(png.string()), wxBITMAP_TYPE_PNG));
        const std::string command = "pngtopnm '" + png.string() + "' > '" + ppm.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const wxImage read = ReadPpm(ppm);
        ASSERT_TRUE(read.IsOk());
        ASSERT_EQ(read.GetWidth(), dlg.m_page.paper.cx);
        for (int i = 0; i < page->GetCount(); ++i) {
            const CPrintDlg::PrintItemStruct& item = *page->GetAt(i);
            SCOPED_TRACE(testing::Message() << "item " << i);
            const unsigned long rgb = std::stoul(colours[size_t(item.sourceIndex)].substr(1), nullptr, 16);
            const int cx = item.x + item.width / 2, cy = item.y + item.height / 2;
            EXPECT_NEAR(read.GetRed(cx, cy), int(rgb >> 16), 6);
            EXPECT_NEAR(read.GetGreen(cx, cy), int((rgb >> 8) & 0xFF), 6);
            EXPECT_NEAR(read.GetBlue(cx, cy), int(rgb & 0xFF), 6);
            EXPECT_EQ(read.GetRed(item.cellX + 4, cy), 250);
            EXPECT_EQ(read.GetGreen(item.cellX + 4, cy), 180);
            EXPECT_EQ(read.GetBlue(item.cellX + 4, cy), 20);
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// The dialog's contact sheet composed on the printer's page when it prints, and its page 1 drawn
// as the job draws it.
class ContactSheetPrintout : public printtest::OnePagePrintout {
public:
    explicit ContactSheetPrintout(CPrintDlg& dlg) : OnePagePrintout("Contact sheet"), m_dlg(dlg) {}
    bool OnPrintPage(int) override {
        wxDC& dc = *GetDC();
        m_dlg.m_page = PrinterPage();
        CreateHeaderFooterFonts(m_dlg, m_dlg.Workers().Fonts(), m_dlg.m_page.resolution.cy,
                                m_dlg.m_screenResolution.cy);
        {
            DcTextMeasure measure(dc, m_dlg.Workers().Fonts());
            composed = m_dlg.ComposeContactSheet(measure);
        }
        if (composed) drawn = m_dlg.DrawContactSheetPage(dc, 1, true);
        return true;
    }
    bool composed = false;
    int drawn = 0;

private:
    CPrintDlg& m_dlg;
};

// A sheet of nine flat-colour pictures printed through GTK's print backend into a PDF and read
// back by pdftoppm at 150 dpi: each cell's colour at its centre, the frame colour in its frame and
// the header's ink above the first row, each where the composition put it on the paper.
TEST_F(PrintDlgTest, APrintedSheetReadBackFromItsPdfShowsEachCellAtItsComposedPlace) {
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0", "#e0d020", "#20c0c0",
                                              "#c020c0", "#804020", "#208040", "#602080"};
    const CDirRefTable items = FlatJpegs(colours);
    const fs::path pdf = folder_ / "sheet.pdf";
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_TRUE(dlg.StopPreviewThread());
        auto& s = dlg.m_contactSheetSettings;
        s.iThumbColumns = s.iThumbRows = 3;
        s.fUseFrame = s.fUseFrameSolidColor = 1;
        s.xFrameThickness = s.yFrameThickness = 0.15f;
        s.clrFrame = RGB(250, 180, 20);
        s.strHdrText = L"Page [page]";
        s.fUseHeader = 1;
        s.fntHeader.lfHeight = 24;
        ContactSheetPrintout printout(dlg);
        ASSERT_TRUE(printtest::PrintToPdf(pdf, printout));
        ASSERT_TRUE(printout.composed);
        EXPECT_EQ(printout.drawn, 9);
        const fs::path prefix = folder_ / "sheet";
        const std::string command = "pdftoppm -r 150 -png -singlefile '" + pdf.string() + "' '" + prefix.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        const wxImage page(wxString(prefix.string() + ".png"));
        ASSERT_TRUE(page.IsOk());
        const int ppi = dlg.m_page.resolution.cy;
        const auto at = [&](int x, int y) {
            const int px = int(int64_t(x) * 150 / ppi), py = int(int64_t(y) * 150 / ppi);
            return wxColour(page.GetRed(px, py), page.GetGreen(px, py), page.GetBlue(px, py));
        };
        const CPrintDlg::PrintPageStruct* sheet = dlg.m_pages.GetAt(0);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->GetCount(), 9);
        int firstRow = dlg.m_page.paper.cy;
        for (int i = 0; i < sheet->GetCount(); ++i) {
            const CPrintDlg::PrintItemStruct& item = *sheet->GetAt(i);
            SCOPED_TRACE(testing::Message() << "item " << i);
            firstRow = std::min<int>(firstRow, item.cellY);
            const unsigned long rgb = std::stoul(colours[size_t(item.sourceIndex)].substr(1), nullptr, 16);
            const wxColour centre = at(item.x + item.width / 2, item.y + item.height / 2);
            EXPECT_NEAR(centre.Red(), int(rgb >> 16), 10);
            EXPECT_NEAR(centre.Green(), int((rgb >> 8) & 0xFF), 10);
            EXPECT_NEAR(centre.Blue(), int(rgb & 0xFF), 10);
            const wxColour frame = at(item.cellX + (item.x - item.cellX) / 2, item.y + item.height / 2);
            EXPECT_NEAR(frame.Red(), 250, 10);
            EXPECT_NEAR(frame.Green(), 180, 10);
            EXPECT_NEAR(frame.Blue(), 20, 10);
        }
        // The header's ink lies in its band, above the first row.
        const RECT printable = dlg.PrintableRect();
        ASSERT_GT(dlg.m_headerHeight, 0);
        ASSERT_LE(printable.top + dlg.m_headerHeight, firstRow);
        int ink = 0;
        for (int y = printable.top; y < printable.top + dlg.m_headerHeight; y += 2)
            for (int x = printable.left; x < printable.right; x += 2) ink += at(x, y).Red() < 100;
        EXPECT_GT(ink, 10);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// A printed contact sheet starts at the printer's printable corner: drawn with offsets, every
// layer (background, frame, thumbnail) lies where the sheet without offsets has it, moved by them.
TEST_F(PrintDlgTest, APrintedContactSheetMovesEveryLayerByThePrintersOffsets) {
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0"};
    const CDirRefTable items = FlatJpegs(colours);
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        // A small A4 page so that the sheet fits a bitmap.
        dlg.m_page = {{827, 1169}, {100, 100}, {0, 0}};
        auto& s = dlg.m_contactSheetSettings;
        s.fUseFrame = 1;
        s.fUseFrameSolidColor = 1;
        s.clrFrame = RGB(10, 200, 230);
        s.clrBKGND = RGB(250, 240, 200);
        ASSERT_TRUE(dlg.Workers().StartComposition(true));
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_TRUE(dlg.StopPreviewThread());
        const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
        ASSERT_NE(page, nullptr);
        const POINT offsets[] = {{0, 0}, {23, 31}};
        wxImage drawn[2];
        for (int i = 0; i < 2; ++i) {
            dlg.m_page.offset = offsets[i];
            wxBitmap sheet(827, 1169);
            {
                wxMemoryDC dc(sheet);
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                EXPECT_EQ(dlg.DrawContactSheetPage(dc, 1, true), page->GetCount());
            }
            drawn[i] = sheet.ConvertToImage();
        }
        const int dx = offsets[1].x, dy = offsets[1].y;
        int frames = 0, thumbnails = 0, background = 0;
        for (int y = dy; y < 1169; y += 7)
            for (int x = dx; x < 827; x += 7) {
                const unsigned char* a = drawn[0].GetData() + (size_t(y) * 827 + x) * 3;
                const unsigned char* b = drawn[1].GetData() + (size_t(y - dy) * 827 + (x - dx)) * 3;
                ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << ", " << y;
                frames += a[0] == 10 && a[1] == 200 && a[2] == 230;
                background += a[0] == 250 && a[1] == 240 && a[2] == 200;
                thumbnails += a[0] > 150 && a[1] < 60 && a[2] < 60;
            }
        EXPECT_GT(frames, 0);
        EXPECT_GT(background, 0);
        EXPECT_GT(thumbnails, 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// The job's full-page and layout drawers over a JPEG whose left half is red and right half blue:
// the picture lands at its place less the printer's offsets, the request's crop keeps its left
// half, netDPI with a filter only changes the pixels it is drawn from, and a layout's crop
// fractions keep the middle.
TEST_F(PrintDlgTest, TheFullPageAndLayoutDrawersPutThePictureAtItsPlaceCutAsAsked) {
    const fs::path file = folder_ / "halves.jpg";
    const std::string command = "convert -size 300x400 'xc:#d02020' -size 300x400 'xc:#2040d0' +append -depth 8 "
                                "ppm:- | cjpeg -quality 95 > '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const CDirRefTable items = Items({file});
    const struct {
        RECT crop;
        int netDPI, filter;
        POINT offset;
        bool rightIsBlue;
    } cases[] = {
        {{}, 0, -1, {0, 0}, true},
        {{}, 50, 4, {23, 31}, true},
        {{}, 300, 7, {0, 0}, true},  // no such filter: drawn as decoded
        {{0, 0, 300, 400}, 0, -1, {23, 31}, false},
        {{0, 0, 300, 400}, 50, 0, {0, 0}, false},
    };
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "netDPI " << c.netDPI << ", filter " << c.filter << ", crop "
                                            << c.crop.right);
            dlg.m_page = {{827, 1169}, {100, 100}, {0, 0}};
            dlg.m_request.crop = c.crop;
            dlg.m_fullPageSettings.netDPI = int16_t(c.netDPI);
            dlg.m_fullPageSettings.nFilter = c.filter;
            ASSERT_TRUE(dlg.Workers().StartComposition(false));
            ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
            ASSERT_TRUE(dlg.StopPreviewThread());
            const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
            ASSERT_NE(page, nullptr);
            const CPrintDlg::PrintItemStruct item = *page->GetAt(0);
            ASSERT_GT(item.width, 40);
            dlg.m_page.offset = c.offset;
            wxBitmap sheet(827, 1169);
            {
                wxMemoryDC dc(sheet);
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                EXPECT_TRUE(dlg.DrawFullPageItem(item, dc));
            }
            const wxImage image = sheet.ConvertToImage();
            const int left = item.x - c.offset.x, top = item.y - c.offset.y;
            const int cy = top + item.height / 2;
            EXPECT_NEAR(image.GetRed(left + item.width / 4, cy), 0xD0, 8);
            EXPECT_NEAR(image.GetBlue(left + item.width / 4, cy), 0x20, 8);
            EXPECT_NEAR(image.GetRed(left + item.width * 3 / 4, cy), c.rightIsBlue ? 0x20 : 0xD0, 8);
            EXPECT_NEAR(image.GetBlue(left + item.width * 3 / 4, cy), c.rightIsBlue ? 0xD0 : 0x20, 8);
            // Nothing outside its place.
            EXPECT_EQ(image.GetRed(left - 2, cy), 0);
            EXPECT_EQ(image.GetRed(left + item.width + 1, cy), 0);
            EXPECT_EQ(image.GetRed(left + item.width / 2, top - 2), 0);
        }

        // A layout's item cropped by a quarter at each side shows the middle half: red, then blue.
        dlg.m_request.crop = {};
        const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
        ASSERT_NE(page, nullptr);
        CPrintDlg::PrintItemStruct item = *page->GetAt(0);
        item.cropX = 0.25;
        for (const int netDPI : {0, 300}) {
            dlg.m_fullPageSettings.netDPI = int16_t(netDPI);
            dlg.m_fullPageSettings.nFilter = 4;
            wxBitmap sheet(400, 300);
            {
                wxMemoryDC dc(sheet);
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                EXPECT_TRUE(dlg.DrawLayoutItem(dc, {100, 50, 300, 250}, item));
            }
            const wxImage image = sheet.ConvertToImage();
            SCOPED_TRACE(testing::Message() << "layout, netDPI " << netDPI);
            EXPECT_NEAR(image.GetRed(110, 150), 0xD0, 8);
            EXPECT_NEAR(image.GetRed(190, 150), 0xD0, 8);
            EXPECT_NEAR(image.GetBlue(210, 150), 0xD0, 8);
            EXPECT_NEAR(image.GetBlue(290, 150), 0xD0, 8);
            EXPECT_EQ(image.GetRed(98, 150), 0);
            EXPECT_EQ(image.GetBlue(301, 150), 0);
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// Print on Print to File in the contact-sheet and layout kinds: page 1 of the PDF shows each
// picture's colour at the middle of the place its composition gave it, the paper's corner on the
// PDF's corner.
TEST_F(PrintDlgTest, PrintToFileDrawsEachKindsPicturesAtTheirComposedPlaces) {
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0"};
    const CDirRefTable items = FlatJpegs(colours);
    const fs::path pdf = folder_ / "Lumvue.pdf";
    const struct {
        PrintLaunch launch;
        const char* name;
    } kinds[] = {{{CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, "contact sheet"},
                 {{CPrintDlgSettings::kLaunchLayout, kPrintLayout}, "layout"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        std::error_code ignored;
        fs::remove(pdf, ignored);
        struct Placed {
            RECT rect;
            int source;
        };
        std::vector<Placed> placed;
        int ppi = 0;
        const int result = Run(items, k.launch, [&](CPrintDlg& dlg) {
            ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
            const CPrintDlg::PrintPageStruct* page = dlg.m_pages.GetAt(0);
            ASSERT_NE(page, nullptr);
            for (int i = 0; i < page->GetCount(); ++i) {
                const CPrintDlg::PrintItemStruct& item = *page->GetAt(i);
                placed.push_back({{item.x, item.y, item.x + item.width, item.y + item.height}, item.sourceIndex});
            }
            ppi = dlg.m_page.resolution.cy;
            dlg.m_outputFolder = folder_.wstring();
            bool answered = false;
            g_timeout_add(20, printtest::AnswerPrintDialog, &answered);
            testing_controls::Click(&dlg, CPrintDlg::kPrintButton);
            EXPECT_TRUE(answered);
        });
        EXPECT_EQ(result, wxID_OK);
        ASSERT_FALSE(placed.empty());
        ASSERT_TRUE(fs::exists(pdf));
        const fs::path prefix = folder_ / "printed";
        ASSERT_EQ(wintest::RunProgram({"/usr/bin/pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile",
                                       pdf.string(), prefix.string()})
                      .exitCode,
                  0);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        const wxImage page(wxString(prefix.string() + ".png"));
        ASSERT_TRUE(page.IsOk());
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.source);
            const int x = int(int64_t(p.rect.left + p.rect.right) / 2 * 72 / ppi);
            const int y = int(int64_t(p.rect.top + p.rect.bottom) / 2 * 72 / ppi);
            const unsigned long rgb = std::stoul(colours[size_t(p.source)].substr(1), nullptr, 16);
            EXPECT_NEAR(page.GetRed(x, y), int(rgb >> 16), 12);
            EXPECT_NEAR(page.GetGreen(x, y), int((rgb >> 8) & 0xFF), 12);
            EXPECT_NEAR(page.GetBlue(x, y), int(rgb & 0xFF), 12);
        }
    }
}

// Cancel in the print progress window once the job has begun prints no further page: the
// document still ends with the pages drawn so far, the progress window goes and the dialog ends.
TEST_F(PrintDlgTest, CancelInTheProgressWindowStopsTheJobAndStillEndsTheDocumentAndTheDialog) {
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    const CDirRefTable items = FlatJpegs({"#d02020", "#20b040", "#2040d0", "#e0d020"});
    const fs::path pdf = folder_ / "Lumvue.pdf";
    const int result = Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_EQ(dlg.m_pageCount, 4);
        dlg.m_outputFolder = folder_.wstring();
        bool answered = false;
        g_timeout_add(20, printtest::AnswerPrintDialog, &answered);
        // Cancel as soon as the job has its progress window: GTK turns the main loop between
        // pages, where this source comes due (each page decodes its picture in the codec's
        // worker, far longer than the period).
        g_timeout_add(1, [](gpointer) -> gboolean {
            ProgressWindow* progress = CurrentPrintProgress();
            if (!progress) return G_SOURCE_CONTINUE;
            progress->Cancel();
            return G_SOURCE_REMOVE;
        }, nullptr);
        testing_controls::Click(&dlg, CPrintDlg::kPrintButton);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(dlg.IsClosing());
        EXPECT_EQ(CurrentPrintProgress(), nullptr);
    });
    EXPECT_EQ(result, wxID_OK);
    if (fs::exists(pdf)) {
        const std::string info = wintest::RunProgram({"/usr/bin/pdfinfo", pdf.string()}).output;
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        EXPECT_LT(std::stoi(info.substr(at + 6)), 4) << info;
    }
}

// The device drawers hand the printer colour-managed pixels: a flat JPEG in the source profile
// (Adobe RGB, compatible) printed on an sRGB printer takes the colour that lcms2's jpgicc gives
// the same file with the same profiles and intent, through the full-page drawer and through the
// contact-sheet drawer; with colour management off the file's own colour is drawn.
TEST_F(PrintDlgTest, TheDeviceDrawersDrawTheColoursJpgiccConvertsThePictureTo) {
    const fs::path adobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", srgb = "/usr/share/color/icc/sRGB.icc";
    ASSERT_TRUE(fs::exists(adobe) && fs::exists(srgb));
    const CDirRefTable items = FlatJpegs({"#3080c0"});
    const fs::path file = folder_ / "flat-3080c0.jpg", converted = folder_ / "converted.jpg";
    ASSERT_EQ(wintest::RunProgram({"/usr/bin/jpgicc", "-t0", "-q95", "-i" + adobe.string(), "-o" + srgb.string(),
                                   file.string(), converted.string()})
                  .exitCode,
              0);
    // The first pixel of a JPEG as djpeg decodes it.
    const auto decoded = [&](const fs::path& jpeg) {
        const std::string ppm = wintest::RunProgram({"/usr/bin/djpeg", "-pnm", jpeg.string()}).output;
        const size_t data = ppm.find("255\n");
        EXPECT_NE(data, std::string::npos);
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + data + 4);
        return wxColour(p[0], p[1], p[2]);
    };
    const wxColour managed = decoded(converted), plain = decoded(file);
    // The profiles move this blue by more than the test's tolerance.
    ASSERT_GT(std::abs(managed.Red() - plain.Red()) + std::abs(managed.Green() - plain.Green()), 20);
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_TRUE(dlg.StopPreviewThread());
        dlg.m_page = {{827, 1169}, {100, 100}, {0, 0}};
        ASSERT_TRUE(dlg.Workers().StartComposition(false));
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_TRUE(dlg.StopPreviewThread());
        const CPrintDlg::PrintItemStruct item = *dlg.CurrentPreviewPage()->GetAt(0);
        for (const bool on : {true, false}) {
            SCOPED_TRACE(on ? "managed" : "off");
            PrintColorManagement& c = dlg.m_request.colorManagement;
            c.enabled = on;
            c.useEmbedded = 0;
            c.intent = 0;
            c.sourceProfile = adobe.wstring();
            c.printerProfile = c.displayProfile = srgb.wstring();
            const wxColour& want = on ? managed : plain;
            const auto expectNear = [&](const wxColour& got, const char* drawer) {
                EXPECT_NEAR(got.Red(), want.Red(), 3) << drawer;
                EXPECT_NEAR(got.Green(), want.Green(), 3) << drawer;
                EXPECT_NEAR(got.Blue(), want.Blue(), 3) << drawer;
            };
            wxBitmap sheet(827, 1169);
            {
                wxMemoryDC dc(sheet);
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                ASSERT_TRUE(dlg.DrawFullPageItem(item, dc));
            }
            const wxImage page = sheet.ConvertToImage();
            const int x = item.x + item.width / 2, y = item.y + item.height / 2;
            expectNear(wxColour(page.GetRed(x, y), page.GetGreen(x, y), page.GetBlue(x, y)), "full page");
            wxBitmap cell(60, 40);
            {
                wxMemoryDC dc(cell);
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                CPrintDlg::PrintItemStruct thumbnail = item;
                thumbnail.width = 60;
                thumbnail.height = 40;
                ASSERT_TRUE(dlg.DrawContactSheetItem(thumbnail, dc, {0, 0, 60, 40}));
            }
            const wxImage drawn = cell.ConvertToImage();
            expectNear(wxColour(drawn.GetRed(30, 20), drawn.GetGreen(30, 20), drawn.GetBlue(30, 20)), "contact sheet");
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST_F(PrintDlgTest, TheLayoutKindHasThePrinterTabAloneAndTheCopiesEditStaysIn1To999) {
    const CDirRefTable items = Jpegs(2);
    Run(items, {CPrintDlgSettings::kLaunchGeneral, kPrintFullPage}, [&](CPrintDlg& dlg) {
        auto* tabs = testing_controls::Control<wxNotebook>(&dlg, CPrintDlg::kSettingsTabs);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->GetPageCount(), 2u);
        Choose(dlg, CPrintDlg::kLayoutKindButton);
        EXPECT_EQ(tabs->GetPageCount(), 1u);
        EXPECT_TRUE(dlg.Control(kLayoutCopiesEdit)->IsShown());
        EXPECT_FALSE(dlg.Control(CPrintDlg::kTextTabs)->IsShown());
        auto* copies = testing_controls::Control<wxTextCtrl>(&dlg, kLayoutCopiesEdit);
        const struct {
            const char* typed;
            const char* shown;
            int copies;
        } cases[] = {{"0", "1", 1}, {"1500", "999", 999}, {"12", "12", 12}, {"x", "1", 1}};
        for (const auto& c : cases) {
            copies->SetValue(c.typed);
            EXPECT_EQ(copies->GetValue(), c.shown) << c.typed;
            EXPECT_EQ(dlg.m_copies, c.copies) << c.typed;
        }
        Choose(dlg, CPrintDlg::kFullPageKindButton);
        EXPECT_EQ(tabs->GetPageCount(), 2u);
        EXPECT_FALSE(dlg.Control(kLayoutCopiesEdit)->IsShown());
    });
}

TEST_F(PrintDlgTest, EachLaunchModeOpensAtItsKindWithItsTitleAndButtons) {
    const CDirRefTable items = Jpegs(1);
    const struct {
        int mode, kind;
        const char* title;
        bool kindButtons;
        size_t settingsTabs;
    } cases[] = {
        {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage, "Lumvue - Print", false, 2},
        {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet, "Lumvue - Print Contact Sheet", false, 2},
        {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput, "Lumvue - Create Contact Sheet", false,
         1},
        {CPrintDlgSettings::kLaunchLayout, kPrintLayout, "Lumvue - Print", false, 1},
        {CPrintDlgSettings::kLaunchGeneral, kPrintFullPage, "Lumvue - Print", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Run(items, {c.mode, c.kind}, [&](CPrintDlg& dlg) {
            EXPECT_EQ(dlg.GetPrintKind(), c.kind);
            EXPECT_EQ(dlg.GetTitle(), c.title);
            EXPECT_EQ(dlg.Control(CPrintDlg::kFullPageKindButton)->IsShown(), c.kindButtons);
            EXPECT_EQ(testing_controls::Control<wxNotebook>(&dlg, CPrintDlg::kSettingsTabs)->GetPageCount(),
                      c.settingsTabs);
            // Files are laid out in pixels whatever the locale measures in.
            if (c.kind == kPrintContactSheetOutput) {
                EXPECT_EQ(dlg.m_unitFactor, 1.0);
            }
            EXPECT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        });
    }
}

// A stopped printer does not print: Print says so under the caller's caption, prints nothing and
// the dialog stays.
TEST_F(PrintDlgTest, PrintOnAStoppedPrinterSaysSoUnderTheCallersCaption) {
    const CDirRefTable items = Jpegs(1);
    SetPrinterAccessFactory([] {
        auto fake = std::make_unique<FakePrinterAccess>();
        fake->destinations = {{L"Office", L"Laser", kPrinterStopped, true, false}};
        fake->defaultName = L"Office";
        fake->media[L"Office"] = {{L"iso_a4_210x297mm"}, L"iso_a4_210x297mm"};
        return fake;
    });
    std::vector<std::wstring> captions;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring& caption, UINT) {
        captions.push_back(caption);
        return IDOK;
    });
    Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        dlg.m_outputFolder = folder_.wstring();
        testing_controls::Click(&dlg, CPrintDlg::kPrintButton);
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_TRUE(dlg.IsShown());
    });
    SetMessageBoxHandler(previous);
    SetPrinterAccessFactory([] { return MakeCupsPrinterAccess(); });
    EXPECT_EQ(captions, std::vector<std::wstring>{L"Lumvue - Print"});
    EXPECT_FALSE(fs::exists(folder_ / "Lumvue.pdf"));
}

// Print on Print to File: GTK's file printer, answered in its dialog, writes the pages of the
// chosen range to a PDF that poppler reads back (the count of pages, each page's picture at the
// composed place), and the copies and the range are kept in the printer's block, which the next
// dialog shows again.
TEST_F(PrintDlgTest, PrintToFileWritesTheRangesPagesAndTheNextDialogKeepsItsCopiesAndRange) {
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0"};
    const CDirRefTable items = FlatJpegs(colours);
    const fs::path pdf = folder_ / "Lumvue.pdf";
    struct Placed {
        RECT item{};
        int ppi = 0;
        SIZE paper{};
    } placed;
    const int result = Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_EQ(dlg.m_pageCount, 3);
        auto* copies = testing_controls::Control<wxTextCtrl>(&dlg, CPrinterSettingsDlg::kCopiesEdit);
        ASSERT_NE(copies, nullptr);
        copies->SetValue("2");
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        Choose(dlg, CPrinterSettingsDlg::kPageRange);
        testing_controls::Control<wxTextCtrl>(&dlg, CPrinterSettingsDlg::kFirstPage)->SetValue("2");
        testing_controls::Control<wxTextCtrl>(&dlg, CPrinterSettingsDlg::kLastPage)->SetValue("2");
        const CPrintDlg::PrintItemStruct* item = dlg.m_pages.GetAt(1)->GetAt(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->sourceIndex, 1);
        placed = {{item->x, item->y, item->x + item->width, item->y + item->height}, int(dlg.m_page.resolution.cy),
                  dlg.m_page.paper};
        dlg.m_outputFolder = folder_.wstring();
        bool answered = false;
        g_timeout_add(20, printtest::AnswerPrintDialog, &answered);
        testing_controls::Click(&dlg, CPrintDlg::kPrintButton);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(dlg.IsClosing());
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = wintest::RunProgram({"/usr/bin/pdfinfo", pdf.string()}).output;
    // Print to File's first paper.
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
    // GTK's file printer makes the copies itself: page 2, twice.
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const fs::path prefix = folder_ / "printed";
    ASSERT_EQ(wintest::RunProgram({"/usr/bin/pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile",
                                   pdf.string(), prefix.string()})
                  .exitCode,
              0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxImage page(wxString(prefix.string() + ".png"));
    ASSERT_TRUE(page.IsOk());
    ASSERT_GT(placed.ppi, 0);
    // The composed page's paper lies on the PDF's page from its corner.
    const auto at = [&](int x, int y) {
        const int px = int(int64_t(x) * 72 / placed.ppi), py = int(int64_t(y) * 72 / placed.ppi);
        return wxColour(page.GetRed(px, py), page.GetGreen(px, py), page.GetBlue(px, py));
    };
    const wxColour centre = at((placed.item.left + placed.item.right) / 2, (placed.item.top + placed.item.bottom) / 2);
    EXPECT_NEAR(centre.Red(), 0x20, 12);
    EXPECT_NEAR(centre.Green(), 0xb0, 12);
    EXPECT_NEAR(centre.Blue(), 0x40, 12);
    const wxColour outside = at(placed.item.left / 2, placed.item.top / 2);
    EXPECT_GT(outside.Red(), 240);

    // The block names the printer and keeps one copy itself; its settings text keeps two copies
    // of page 2 alone, and the next dialog opens with them.
    CPrintDlgSettings stored(kPrintKey);
    stored.LoadFullPageSettings();
    EXPECT_EQ(stored.m_fullPageSettings.LastPrinter, L"Print to File");
    const std::optional<PrinterSettings> block = DecodePrinterSettings(stored.m_fullPageSettings.LastDevMode);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->copies, 1);
    EXPECT_EQ(ReadCopiesKeyFile(block->keyFile), 2);
    const std::optional<StoredPageRange> range = ReadPageRangeKeyFile(block->keyFile);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->first, 2);
    EXPECT_EQ(range->last, 2);
    Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        EXPECT_EQ(testing_controls::Control<wxTextCtrl>(&dlg, CPrinterSettingsDlg::kCopiesEdit)->GetValue(), "2");
        EXPECT_TRUE(testing_controls::Control<wxRadioButton>(&dlg, CPrinterSettingsDlg::kPageRange)->GetValue());
        EXPECT_EQ(testing_controls::Control<wxTextCtrl>(&dlg, CPrinterSettingsDlg::kFirstPage)->GetValue(), "2");
        EXPECT_EQ(testing_controls::Control<wxTextCtrl>(&dlg, CPrinterSettingsDlg::kLastPage)->GetValue(), "2");
    });
}

// A request that shows nothing (the print component's show flag 0) composes and prints its full
// page on the calling thread to Print to File, GTK's file printer reached without its dialog:
// no window shows, the answer is OK and the PDF holds the one page with the picture's colour
// where the page places it.
TEST_F(PrintDlgTest, ARequestThatShowsNothingPrintsItsPageToAPdfWithoutAWindow) {
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    const CDirRefTable items = FlatJpegs({"#2050c0"});
    const fs::path pdf = folder_ / "Lumvue.pdf";
    PrintRequest request = Request();
    request.show = 0;
    CPrintComponent component(folder_.wstring());
    bool shown = false;
    component.SetModalRunner([&](CPrintDlg& dlg) {
        dlg.m_outputFolder = folder_.wstring();
        dlg.Bind(wxEVT_SHOW, [&](wxShowEvent& event) { shown = shown || event.IsShown(); });
        const int answer = dlg.ShowModal();
        shown = shown || dlg.IsShown();
        return answer;
    });
    EXPECT_EQ(component.PrintItems(request, nullptr, items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}), wxID_OK);
    EXPECT_FALSE(shown);
    EXPECT_EQ(CurrentPrintProgress(), nullptr);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = wintest::RunProgram({"/usr/bin/pdfinfo", pdf.string()}).output;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
    const fs::path prefix = folder_ / "hidden";
    ASSERT_EQ(wintest::RunProgram({"/usr/bin/pdftoppm", "-r", "36", "-png", "-singlefile", pdf.string(), prefix.string()})
                  .exitCode,
              0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxImage page(wxString(prefix.string() + ".png"));
    ASSERT_TRUE(page.IsOk());
    // The landscape picture fills the printable width from the top margin: its middle lies at
    // the page's middle across and a quarter of the way down.
    const int x = page.GetWidth() / 2, y = page.GetHeight() / 4;
    EXPECT_NEAR(page.GetRed(x, y), 0x20, 12);
    EXPECT_NEAR(page.GetGreen(x, y), 0x50, 12);
    EXPECT_NEAR(page.GetBlue(x, y), 0xc0, 12);
}

TEST_F(PrintDlgTest, WithoutPicturesThePageCounterShowsNoPageAndEveryPageButtonIsOff) {
    const CDirRefTable none;
    Run(none, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        EXPECT_EQ(dlg.PageText(), "0/0");
        for (int id : {CPrintDlg::kFirstPage, CPrintDlg::kPreviousPage, CPrintDlg::kNextPage, CPrintDlg::kLastPage,
                       CPrintDlg::kPrintButton})
            EXPECT_FALSE(dlg.Control(id)->IsEnabled()) << id;
    });
}

TEST_F(PrintDlgTest, AStoredPlacementIsWhereTheDialogOpensAgain) {
    const CDirRefTable items = Jpegs(1);
    // On the 1280 x 1024 screen, above the minimum of 512 x 376 dialog units.
    CPrintDlgSettings::SaveWindowPlacement(kPrintKey, {{60, 50, 60 + 1150, 50 + 900}, 0});
    Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        EXPECT_LE(dlg.GetMinSize().x, 1150);
        EXPECT_EQ(dlg.GetSize(), wxSize(1150, 900));
        EXPECT_FALSE(dlg.IsMaximized());
    });
    CPrintDlgSettings::WindowPlacementStruct stored;
    ASSERT_TRUE(CPrintDlgSettings::LoadWindowPlacement(kPrintKey, stored));
    EXPECT_EQ(stored.rect.right - stored.rect.left, 1150);
    EXPECT_EQ(stored.rect.bottom - stored.rect.top, 900);
    EXPECT_EQ(stored.maximized, 0);
}

// Cancelled 20 times, each at a moment of its own while the pages compose or the preview
// decodes: every run ends with no worker left, and nothing reads freed pictures (the threads
// build checks that).
TEST_F(PrintDlgTest, CancellingAtAnyMomentOfTheWorkersLeavesNoWorkerBehind) {
    const CDirRefTable items = Jpegs(30, 1600, 1200);
    std::mt19937 random(379);
    const uint32_t threadsBefore = ThreadLib::GetThreadCount();
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        const int kind = run % 2 ? kPrintContactSheet : kPrintFullPage;
        const int waitUs = int(random() % 40000);
        Run(items, {kind == kPrintContactSheet ? CPrintDlgSettings::kLaunchContactSheet : CPrintDlgSettings::kLaunchFullPage, kind},
            [&](CPrintDlg& dlg) {
                // Until a composition or a preview runs, then a moment more.
                PumpUntil([&] { return dlg.Workers().IsCompositionRunning() || dlg.Workers().IsPreviewRunning(); });
                std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
                testing_controls::Click(&dlg, CPrintDlg::kCancelButton);
                EXPECT_TRUE(dlg.IsClosing());
            });
        EXPECT_EQ(ThreadLib::GetThreadCount(), threadsBefore);
    }
}

// The dialog under a light and a dark theme, left in LUMVUE_SHOT_DIR for a person to look at.
void KeepShotsForReader(wxWindow& window, const std::string& name) {
    const char* dir = std::getenv("LUMVUE_SHOT_DIR");
    if (!dir || !*dir) return;
    std::error_code error;
    fs::create_directories(dir, error);
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        ::setenv("GTK_THEME", theme, 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        window.Refresh();
        // Only for the reader's picture: the theme's repaint has no state to wait for.
        testing_frame::Pump(std::chrono::milliseconds(400));
        const wxImage shot = CaptureScreenArea(window.GetScreenRect());
        const std::string scheme = theme[7] ? "dark" : "light";
        if (!error && shot.IsOk()) shot.SaveFile((fs::path(dir) / (name + "-" + scheme + ".png")).string(), wxBITMAP_TYPE_PNG);
    }
    ::setenv("GTK_THEME", "Adwaita", 1);
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
}

// The sizes page over stored sizes: a size equal to a built-in row is refused with a message, one
// with a zero side dropped; a size added through the add dialog is checked by a click and prints
// at its proportions, one row stays checked, removing the current custom row checks the last
// built-in row, and the cancel stores the user's sizes with a point.
TEST_F(PrintDlgTest, TheSizesPageAddsAndRemovesTheUsersSizesAndStoresThemOnCancel) {
    const CDirRefTable items = Jpegs(1);
    {
        RegistryKey key;
        ASSERT_EQ(key.CreateWriteKey(HKEY_CURRENT_USER, (kPrintKey + L"\\FullPage").c_str()), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"CustomFormats", L"4 6|3 0|nan 5"), ERROR_SUCCESS);
    }
    std::vector<std::wstring> messages;
    const MessageBoxHandler kept = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        CFullPageFormatDlg* page = dlg.SizesPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(messages.size(), 1u);  // 4 x 6 is a built-in row
        auto* list = testing_controls::Control<wxListCtrl>(page, CFullPageFormatDlg::kList);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), kBuiltInPrintSizes);
        EXPECT_TRUE(list->IsItemChecked(5));
        EXPECT_EQ(dlg.m_fullPageSettings.nSize, kPrintSizeLastBuiltIn);
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));

        dlg.m_metric = false;
        page->modalRunner = [](CAddCustomFormat& add) {
            add.CallAfter([&add] {
                // The first value is the print's width, the second its height.
                testing_controls::Control<wxTextCtrl>(&add, CAddCustomFormat::kFirstEdit)->SetValue("6.5");
                testing_controls::Control<wxTextCtrl>(&add, CAddCustomFormat::kSecondEdit)->SetValue("4.5");
                add.OnOk();
            });
            return add.ShowModal();
        };
        page->AddFromDialog();
        ASSERT_EQ(list->GetItemCount(), kBuiltInPrintSizes + 1);
        EXPECT_EQ(list->GetItemText(6), "4.5\" x 6.5\" (114 x 165 mm)");
        EXPECT_FALSE(list->IsItemChecked(6));  // not checked by adding
        KeepShotsForReader(dlg, "print-sizes-page");

        list->CheckItem(6, true);
        EXPECT_TRUE(list->IsItemChecked(6));
        EXPECT_FALSE(list->IsItemChecked(5));
        EXPECT_EQ(dlg.m_fullPageSettings.nSize, kPrintSizeCustom);
        EXPECT_EQ(dlg.m_fullPageSettings.xSize, 6.5f);
        EXPECT_EQ(dlg.m_fullPageSettings.ySize, 4.5f);
        EXPECT_EQ(dlg.m_fullPageSettings.iLastUsedFormat, 6);
        EXPECT_TRUE(dlg.Control(CFullPageFormatDlg::kRemoveButton)->IsEnabled());
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_EQ(dlg.m_pages.GetCount(), 1);
        ASSERT_EQ(dlg.m_pages.GetAt(0)->GetCount(), 1);
        // The 3:2 picture kept in proportion inside 6.5 x 4.5 inches: as wide as the size.
        const CPrintDlgCore::PrintItemStruct& placed = *dlg.m_pages.GetAt(0)->GetAt(0);
        EXPECT_NEAR(placed.width, 6.5 * dlg.m_page.resolution.cx, 2.0);
        EXPECT_LE(placed.height, 4.5 * dlg.m_page.resolution.cy);

        list->CheckItem(6, false);  // one row is always checked
        EXPECT_TRUE(list->IsItemChecked(6));

        page->RemoveCurrent();
        EXPECT_EQ(list->GetItemCount(), kBuiltInPrintSizes);
        EXPECT_TRUE(list->IsItemChecked(5));
        EXPECT_EQ(dlg.m_fullPageSettings.nSize, kPrintSizeLastBuiltIn);
        EXPECT_FALSE(dlg.Control(CFullPageFormatDlg::kRemoveButton)->IsEnabled());

        page->AddFromDialog();
        EXPECT_EQ(messages.size(), 1u);
    });
    SetMessageBoxHandler(kept);
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, (kPrintKey + L"\\FullPage").c_str()), ERROR_SUCCESS);
    std::wstring stored;
    ASSERT_EQ(key.QueryStringValue(L"CustomFormats", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, L"4.500000 6.500000");
}

// The page tab in millimetres with a comma: a stored half inch shows as 12,70; typed margins are
// stored in inches and move the picture, bad ones become 0,00 and long ones the page side; the
// spins step a tenth; prints per image stay in 1-9999; a stored position out of range shows 1.
TEST_F(PrintDlgTest, ThePageTabStoresMarginsInInchesAndKeepsItsNumbersInRange) {
    const CDirRefTable items = Jpegs(1);
    Run(items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}, [&](CPrintDlg& dlg) {
        CPageSettingsDlg* page = dlg.PageSettingsPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        auto& full = dlg.m_fullPageSettings;
        dlg.m_unitFactor = 25.4;
        dlg.m_decimalSeparator = L",";
        dlg.m_page = {{2550, 3300}, {300, 300}, {0, 0}};  // Letter at 300 dpi: 11 inches high
        full.MarginLeft = 0.5f;
        full.nPosition = 9;
        full.fMaintainAspect = 1;
        page->LoadFromSettings();
        const auto edit = [&](int id) { return testing_controls::Control<wxTextCtrl>(page, id); };
        EXPECT_EQ(edit(CPageSettingsDlg::kLeftEdit)->GetValue(), "12,70");
        EXPECT_EQ(full.nPosition, 1);
        EXPECT_EQ(testing_controls::Control<wxComboBox>(page, CPageSettingsDlg::kPositionCombo)->GetSelection(), 1);

        // Top left, so that the picture starts at the left margin.
        full.nPosition = 0;
        edit(CPageSettingsDlg::kLeftEdit)->SetValue("12,7");
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        const int before = dlg.m_pages.GetAt(0)->GetAt(0)->x;
        edit(CPageSettingsDlg::kLeftEdit)->SetValue("25,4");
        EXPECT_FLOAT_EQ(full.MarginLeft, 1.0f);
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        EXPECT_EQ(dlg.m_pages.GetAt(0)->GetAt(0)->x - before, 150);  // half an inch at 300 dpi

        const struct {
            int id;
            const char* typed;
            const char* shown;
            float stored;
        } margins[] = {
            {CPageSettingsDlg::kRightEdit, "1a", "0,00", 0.0f},
            {CPageSettingsDlg::kTopEdit, "300", "279,40", 11.0f},  // the page side, not half of it
            {CPageSettingsDlg::kBottomEdit, "-3", "0,00", 0.0f},
            {CPageSettingsDlg::kBottomEdit, "5,08", "5,08", 0.2f},
        };
        for (const auto& c : margins) {
            SCOPED_TRACE(c.typed);
            edit(c.id)->SetValue(c.typed);
            EXPECT_EQ(edit(c.id)->GetValue(), c.shown);
        }
        EXPECT_FLOAT_EQ(full.MarginRight, 0.0f);
        EXPECT_FLOAT_EQ(full.MarginTop, 11.0f);
        EXPECT_FLOAT_EQ(full.MarginBottom, 0.2f);

        wxSpinEvent up(wxEVT_SPIN_UP, CPageSettingsDlg::kBottomSpin);
        page->ProcessWindowEvent(up);
        EXPECT_EQ(edit(CPageSettingsDlg::kBottomEdit)->GetValue(), "5,18");

        const struct {
            const char* typed;
            const char* shown;
            int prints;
        } prints[] = {{"3", "3", 3}, {"0", "1", 3}, {"10000", "1", 3}, {"9999", "9999", 9999}};
        for (const auto& c : prints) {
            SCOPED_TRACE(c.typed);
            edit(CPageSettingsDlg::kPrintsEdit)->SetValue(c.typed);
            EXPECT_EQ(edit(CPageSettingsDlg::kPrintsEdit)->GetValue(), c.shown);
            EXPECT_EQ(dlg.m_printsPerImage, c.prints);
        }
        wxSpinEvent more(wxEVT_SPIN_UP, CPageSettingsDlg::kPrintsSpin);
        page->ProcessWindowEvent(more);  // 10000 is refused and the text stays
        EXPECT_EQ(edit(CPageSettingsDlg::kPrintsEdit)->GetValue(), "9999");
        testing_controls::Control<wxNotebook>(&dlg, CPrintDlg::kSettingsTabs)->SetSelection(1);
        KeepShotsForReader(dlg, "print-page-tab");

        // The layout kind has no page tab; back at the full page it is there again.
        Choose(dlg, CPrintDlg::kLayoutKindButton);
        EXPECT_EQ(dlg.PageSettingsPage(), nullptr);
    });
}

// The printer tab over made printers: with no CUPS destination it says so beside "Print to
// File" and its Add printer button, which opens the CUPS page when the setup program is missing;
// over printers it opens at the last one ignoring case, keeps copies in 1-999 in the block and
// refuses a backward page range with a message.
TEST_F(PrintDlgTest, ThePrinterTabOffersToAddAPrinterAndKeepsCopiesAndPageRangesInRange) {
    const CDirRefTable items = Jpegs(2);
    auto printers = std::make_shared<FakePrinterAccess>();
    SetPrinterAccessFactory([printers] {
        auto access = std::make_unique<FakePrinterAccess>();
        *access = *printers;
        return access;
    });
    SetPrinterSetupProgram("lumvue-no-such-printer-setup");
    std::vector<std::string> links;
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        links.push_back(url);
        return true;
    });
    std::vector<std::wstring> messages;
    const MessageBoxHandler kept = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    Run(items, {CPrintDlgSettings::kLaunchGeneral, kPrintFullPage}, [&](CPrintDlg& dlg) {
        CPrinterSettingsDlg* page = dlg.PrinterSettingsPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->FindWindow(CPrinterSettingsDlg::kNoPrinterText)->IsShown());
        EXPECT_TRUE(page->FindWindow(CPrinterSettingsDlg::kAddPrinterButton)->IsShown());
        ASSERT_EQ(page->Destinations().size(), 1u);
        EXPECT_TRUE(page->Destinations()[0].toFile);
        EXPECT_EQ(page->GetPrinterName(), L"Print to File");
        testing_controls::Click(page, CPrinterSettingsDlg::kAddPrinterButton);
        EXPECT_EQ(links, std::vector<std::string>{kPrinterAdminLink});
    });

    PrinterDestination office;
    office.name = L"Office";
    office.driver = L"Laser 5";
    PrinterDestination lab = office;
    lab.name = L"Lab";
    printers->destinations = {lab, office};
    printers->defaultName = L"Lab";
    printers->media[L"Office"] = {{L"iso_a4_210x297mm", L"na_letter_8.5x11in"}, L"iso_a4_210x297mm"};
    {
        RegistryKey key;
        ASSERT_EQ(key.CreateWriteKey(HKEY_CURRENT_USER, (kPrintKey + L"\\FullPage").c_str()), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"LastPrinter", L"office"), ERROR_SUCCESS);
    }
    Run(items, {CPrintDlgSettings::kLaunchGeneral, kPrintFullPage}, [&](CPrintDlg& dlg) {
        CPrinterSettingsDlg* page = dlg.PrinterSettingsPage();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->FindWindow(CPrinterSettingsDlg::kNoPrinterText)->IsShown());
        EXPECT_EQ(page->GetPrinterName(), L"Office");
        EXPECT_EQ(page->CurrentSettings().mediaName, L"iso_a4_210x297mm");
        EXPECT_EQ(page->IsPrinterReady(), 1);
        auto* copies = testing_controls::Control<wxTextCtrl>(page, CPrinterSettingsDlg::kCopiesEdit);
        const struct {
            const char* typed;
            const char* shown;
            int copies;
        } cases[] = {{"0", "1", 1}, {"1000", "999", 999}, {"2.7", "2.7", 2}, {"2", "2", 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            copies->SetValue(c.typed);
            EXPECT_EQ(copies->GetValue(), c.shown);
            EXPECT_EQ(page->CurrentSettings().copies, c.copies);
        }
        const std::optional<PrinterSettings> stored = DecodePrinterSettings(dlg.m_fullPageSettings.LastDevMode);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->copies, 2);
        EXPECT_EQ(stored->printerName, L"Office");

        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        Choose(dlg, CPrinterSettingsDlg::kPageRange);
        testing_controls::Control<wxTextCtrl>(page, CPrinterSettingsDlg::kFirstPage)->SetValue("2");
        testing_controls::Control<wxTextCtrl>(page, CPrinterSettingsDlg::kLastPage)->SetValue("1");
        int first = 0, last = 0;
        EXPECT_EQ(page->GetPageRange(first, last), 0);
        EXPECT_EQ(messages.size(), 1u);
        // A new page count leaves a range the user chose; with all pages it is rewritten.
        page->SetPageRange(1, 2, 0);
        EXPECT_EQ(testing_controls::Control<wxTextCtrl>(page, CPrinterSettingsDlg::kFirstPage)->GetValue(), "2");
        Choose(dlg, CPrinterSettingsDlg::kAllPages);
        page->SetPageRange(1, 2, 0);
        EXPECT_EQ(testing_controls::Control<wxTextCtrl>(page, CPrinterSettingsDlg::kFirstPage)->GetValue(), "1");
        EXPECT_EQ(testing_controls::Control<wxTextCtrl>(page, CPrinterSettingsDlg::kLastPage)->GetValue(), "2");
        EXPECT_EQ(page->GetPageRange(first, last), 1);
        EXPECT_EQ(last, dlg.m_pageCount);
        // Gamma: 0.05 is raised at once; 0 stays while typing but 0.1 is used.
        auto* gammaCheck = testing_controls::Control<wxCheckBox>(page, CPrinterSettingsDlg::kGammaCheck);
        gammaCheck->SetValue(true);
        wxCommandEvent checked(wxEVT_CHECKBOX, CPrinterSettingsDlg::kGammaCheck);
        checked.SetEventObject(gammaCheck);
        gammaCheck->ProcessWindowEvent(checked);
        EXPECT_EQ(dlg.m_fullPageSettings.fGamma, 1);
        auto* gamma = testing_controls::Control<wxTextCtrl>(page, CPrinterSettingsDlg::kGammaEdit);
        gamma->SetValue("0.05");
        EXPECT_EQ(gamma->GetValue(), "0.10");
        EXPECT_FLOAT_EQ(dlg.m_fullPageSettings.gamma, 0.1f);
        gamma->SetValue("1.5");
        EXPECT_FLOAT_EQ(dlg.m_fullPageSettings.gamma, 1.5f);
        gamma->SetValue("0");
        EXPECT_EQ(gamma->GetValue(), "0");
        EXPECT_FLOAT_EQ(dlg.m_fullPageSettings.gamma, 0.1f);
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));

        testing_controls::Control<wxNotebook>(&dlg, CPrintDlg::kSettingsTabs)->SetSelection(0);
        KeepShotsForReader(dlg, "print-printer-tab");
    });
    SetMessageBoxHandler(kept);
    SetLinkLauncher(nullptr);
    SetPrinterAccessFactory([] { return MakeCupsPrinterAccess(); });
    SetPrinterSetupProgram("system-config-printer");
}

// The contact sheet's details page: a length spun and typed in inches, a refused text reset to
// zero with the stored length kept, the grid slider, and the page's scroll range and its reset
// on a resize.
TEST_F(PrintDlgTest, TheContactSheetDetailsPageSpinsAndTypesItsLengthsAndScrollsWithinItsRange) {
    const CDirRefTable items = Jpegs(4);
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        CContactSheetFormatDetailDlg& page = *dlg.ContactSheetDetails();
        dlg.m_unitFactor = 1.0;
        dlg.m_decimalSeparator = L".";
        page.UpdateControls();
        auto* spacing = testing_controls::Control<wxTextCtrl>(&page, CContactSheetFormatDetailDlg::kXSpacingEdit);
        ASSERT_NE(spacing, nullptr);
        spacing->SetValue("0.25");
        EXPECT_FLOAT_EQ(dlg.m_contactSheetSettings.xThumbSpacing, 0.25f);
        wxSpinEvent up(wxEVT_SPIN_UP, CContactSheetFormatDetailDlg::kXSpacingSpin);
        up.SetEventObject(page.FindWindow(CContactSheetFormatDetailDlg::kXSpacingSpin));
        page.FindWindow(CContactSheetFormatDetailDlg::kXSpacingSpin)->ProcessWindowEvent(up);
        EXPECT_EQ(spacing->GetValue(), "0.35");
        EXPECT_FLOAT_EQ(dlg.m_contactSheetSettings.xThumbSpacing, 0.35f);
        for (const char* refused : {"-", "1,5", ""}) {
            SCOPED_TRACE(refused);
            spacing->SetValue(refused);
            EXPECT_EQ(spacing->GetValue(), "0.00");
            EXPECT_FLOAT_EQ(dlg.m_contactSheetSettings.xThumbSpacing, 0.35f);
        }
        // Three columns of four rows: twelve pictures would fill one page.
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        ASSERT_GE(dlg.m_contactSheetSettings.iMaxColumns, 3);
        testing_controls::Slide(&page, CContactSheetFormatDetailDlg::kColumnsSlider, 3);
        EXPECT_EQ(dlg.m_contactSheetSettings.iThumbColumns, 3);
        EXPECT_EQ(testing_controls::Control<wxTextCtrl>(&page, CContactSheetFormatDetailDlg::kColumnsEdit)->GetValue(), "3");

        // A cancelled frame picture goes back to the frame's colour.
        auto& sheet = dlg.m_contactSheetSettings;
        sheet.fUseFrame = 1;
        sheet.fUseFrameSolidColor = 0;
        page.UpdateControls();
        EXPECT_TRUE(page.FindWindow(CContactSheetFormatDetailDlg::kFrameImage)->IsEnabled());
        std::function<void()> cancel = [&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* chooser = dynamic_cast<CImageOpenDialog*>(window); chooser && chooser->IsModal()) {
                    chooser->EndModal(wxID_CANCEL);
                    return;
                }
            page.CallAfter(cancel);  // not modal yet
        };
        page.CallAfter(cancel);
        testing_controls::Click(&page, CContactSheetFormatDetailDlg::kFrameImage);
        EXPECT_EQ(sheet.fUseFrameSolidColor, 1);
        EXPECT_TRUE(testing_controls::Control<wxRadioButton>(&page, CContactSheetFormatDetailDlg::kFrameColourRadio)->GetValue());
        EXPECT_TRUE(page.FindWindow(CContactSheetFormatDetailDlg::kFrameColour)->IsEnabled());
        EXPECT_FALSE(page.FindWindow(CContactSheetFormatDetailDlg::kFrameImage)->IsEnabled());

        // Scrolled past its end the page stops at the range; a new size starts at the top.
        const wxSize laidOut = page.GetSize();
        page.SetSize(page.GetSize().x, 200);
        ASSERT_GT(page.DesignHeight(), 200);
        const SheetScrollSteps steps = SheetScrollStepsOf(page.DesignHeight(), page.GetClientSize().y);
        page.ScrollPage(int(SheetScroll::Thumb), 100000);
        EXPECT_EQ(page.ScrollPosition(), steps.range);
        page.ScrollPage(int(SheetScroll::LineDown));
        EXPECT_EQ(page.ScrollPosition(), steps.range);
        page.ScrollPage(int(SheetScroll::PageUp));
        EXPECT_EQ(page.ScrollPosition(), steps.range - steps.page);
        page.SetSize(page.GetSize().x, 260);
        EXPECT_EQ(page.ScrollPosition(), 0);
        page.SetSize(laidOut);
        // The program's scheme colours the page.
        InstallUiColorSchemeSources();
        FillUiColorSchemeTable();
        SetUiColorScheme(GetDefaultUiColorScheme());
        EnableThemeTexture({dlg.FindWindow(CPrintDlg::kContactSheetFormatPage)});
        KeepShotsForReader(dlg, "print-contact-sheet-format");
        ResetUiColorSchemeForTesting();
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// Presets in the dialog's own registry: a saved name is listed again, a listed name answered No
// changes nothing, "default" saves the Default settings and is not listed, a changed value
// clears the selection and an applied one keeps it, and deleting the last empties the list.
TEST_F(PrintDlgTest, ContactSheetPresetsAreListedReplacedOnlyOnYesAppliedAndDeleted) {
    const CDirRefTable items = Jpegs(4);
    std::vector<std::wstring> names;
    CContactSheetFormatDetailDlg::SetPresetNameRunner([&](wxWindow*, std::wstring& name) {
        if (names.empty()) return int(wxID_CANCEL);
        name = names.front();
        names.erase(names.begin());
        return int(wxID_OK);
    });
    std::vector<int> answers;
    std::vector<std::wstring> asked;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        asked.push_back(text);
        const int answer = answers.empty() ? IDOK : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    });
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        CContactSheetFormatDetailDlg& page = *dlg.ContactSheetDetails();
        auto* list = testing_controls::Control<wxChoice>(&page, CContactSheetFormatDetailDlg::kPresetList);
        ASSERT_NE(list, nullptr);
        wxWindow* remove = page.FindWindow(CContactSheetFormatDetailDlg::kDeletePreset);
        const std::wstring folder = dlg.PresetFolderPath();
        const auto storedColumns = [&](const wchar_t* name) {
            RegistryKey key;
            if (key.Open(HKEY_CURRENT_USER, (folder + L"\\" + name).c_str()) != ERROR_SUCCESS) return -1;
            return int(key.GetDWORD(L"iThumbColumns", DWORD(-1)));
        };
        EXPECT_FALSE(list->IsEnabled());

        dlg.m_contactSheetSettings.iThumbColumns = 2;
        names = {L"Studio"};
        testing_controls::Click(&page, CContactSheetFormatDetailDlg::kSavePreset);
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(page.SelectedPresetName(), L"Studio");
        EXPECT_TRUE(remove->IsEnabled());
        EXPECT_EQ(storedColumns(L"Studio"), 2);
        page.FillPresetList();
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(list->GetString(0), "Studio");
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);

        // The same name again, answered No.
        list->SetSelection(0);
        dlg.m_contactSheetSettings.iThumbColumns = 3;
        dlg.m_contactSheetSettings.strPresetName = L"Studio";
        names = {L"Studio"};
        answers = {IDNO};
        asked.clear();
        testing_controls::Click(&page, CContactSheetFormatDetailDlg::kSavePreset);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(storedColumns(L"Studio"), 2);
        EXPECT_EQ(dlg.m_contactSheetSettings.strPresetName, L"Studio");

        // "default" is the Default settings.
        names = {L"default"};
        testing_controls::Click(&page, CContactSheetFormatDetailDlg::kSavePreset);
        EXPECT_EQ(storedColumns(L"Default"), 3);
        page.FillPresetList();
        EXPECT_EQ(list->GetCount(), 1u);

        // Applying keeps the selection through its composition; a change clears it.
        list->SetSelection(0);
        wxCommandEvent chosen(wxEVT_CHOICE, CContactSheetFormatDetailDlg::kPresetList);
        chosen.SetEventObject(list);
        chosen.SetInt(0);
        list->ProcessWindowEvent(chosen);
        EXPECT_EQ(dlg.m_contactSheetSettings.iThumbColumns, 2);
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        EXPECT_EQ(page.SelectedPresetName(), L"Studio");
        testing_controls::Toggle(&page, CContactSheetFormatDetailDlg::kBevelEdges,
                                 dlg.m_contactSheetSettings.fUseBevelEdges == 0);
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(remove->IsEnabled());

        // Deleting the last one, answered Yes.
        list->SetSelection(0);
        answers = {IDYES};
        asked.clear();
        testing_controls::Click(&page, CContactSheetFormatDetailDlg::kDeletePreset);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find(L"Studio"), std::wstring::npos) << win::WideToUtf8(asked[0]);
        EXPECT_EQ(list->GetCount(), 0u);
        EXPECT_FALSE(list->IsEnabled());
        EXPECT_FALSE(remove->IsEnabled());
        EXPECT_EQ(storedColumns(L"Studio"), -1);
        EXPECT_EQ(storedColumns(L"Default"), 3);
        ran = true;
    });
    SetMessageBoxHandler(previous);
    CContactSheetFormatDetailDlg::SetPresetNameRunner(nullptr);
    EXPECT_TRUE(ran);
}

// The caption page of a contact sheet: the position list, the font in points and at the screen's
// pixels, and the line count whose up arrow raises it and which never goes below zero.
TEST_F(PrintDlgTest, TheCaptionPageStoresPositionsFontsInPointsAndLineCountsFromZeroUp) {
    const CDirRefTable items = Jpegs(2);
    bool ran = false;
    int opened = 0;
    SetFontDialogRunner([&](wxWindow*, wxFontData& data) {
        ++opened;
        data.SetChosenFont(wxFont(wxFontInfo(12).FaceName("Serif")));
        data.SetColour(wxColour(10, 20, 30));
        return true;
    });
    Run(items, {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, [&](CPrintDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg); }));
        CHeaderFooterDlg& page = *dlg.TextPage(CHeaderFooterDlg::kCaption);
        auto& sheet = dlg.m_contactSheetSettings;
        sheet.capAlign = 7;
        page.UpdateControls();
        auto* position = testing_controls::Control<wxChoice>(&page, CHeaderFooterDlg::kCaptionPosition);
        ASSERT_NE(position, nullptr);
        EXPECT_TRUE(position->IsShown());
        EXPECT_FALSE(page.FindWindow(CHeaderFooterDlg::kAlignment)->IsShown());
        EXPECT_EQ(position->GetSelection(), 4);
        position->SetSelection(2);
        wxCommandEvent chosen(wxEVT_CHOICE, CHeaderFooterDlg::kCaptionPosition);
        chosen.SetEventObject(position);
        position->ProcessWindowEvent(chosen);
        EXPECT_EQ(sheet.capAlign, 2);

        sheet.fntCaption.lfHeight = 20;
        testing_controls::Click(&page, CHeaderFooterDlg::kFont);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(sheet.fntCaption.lfHeight, 12);
        EXPECT_EQ(sheet.clrCaption, RGB(10, 20, 30));
        dlg.m_screenResolution = {96, 96};
        EXPECT_EQ(page.FontDialogFont().lfHeight, -16);

        const auto spin = [&](wxEventType type) {
            wxSpinEvent event(type, CHeaderFooterDlg::kLinesSpin);
            event.SetEventObject(page.FindWindow(CHeaderFooterDlg::kLinesSpin));
            page.FindWindow(CHeaderFooterDlg::kLinesSpin)->ProcessWindowEvent(event);
        };
        auto* lines = testing_controls::Control<wxTextCtrl>(&page, CHeaderFooterDlg::kLines);
        sheet.CaptionNumLines = 1;
        spin(wxEVT_SPIN_UP);
        EXPECT_EQ(sheet.CaptionNumLines, 2);
        EXPECT_EQ(lines->GetValue(), "2");
        sheet.CaptionNumLines = 0;
        spin(wxEVT_SPIN_DOWN);
        EXPECT_EQ(sheet.CaptionNumLines, 0);
        lines->SetValue("-3");
        EXPECT_EQ(sheet.CaptionNumLines, 0);
        EXPECT_EQ(lines->GetValue(), "0");

        // Not printed: everything but the arrows is off; printed again, the count only with its box.
        testing_controls::Toggle(&page, CHeaderFooterDlg::kPrinted, false);
        for (int id : {CHeaderFooterDlg::kText, CHeaderFooterDlg::kInsert, CHeaderFooterDlg::kFont, CHeaderFooterDlg::kLimitLines,
                       CHeaderFooterDlg::kLines, CHeaderFooterDlg::kCaptionPosition})
            EXPECT_FALSE(page.FindWindow(id)->IsEnabled()) << id;
        EXPECT_TRUE(page.FindWindow(CHeaderFooterDlg::kLinesSpin)->IsEnabled());
        testing_controls::Toggle(&page, CHeaderFooterDlg::kPrinted, true);
        EXPECT_TRUE(page.FindWindow(CHeaderFooterDlg::kText)->IsEnabled());
        EXPECT_EQ(page.FindWindow(CHeaderFooterDlg::kLines)->IsEnabled(), sheet.bCaptionNumLines != 0);

        // The header's placeholders reach the text at the caret.
        CHeaderFooterDlg& header = *dlg.TextPage(CHeaderFooterDlg::kHeader);
        auto* text = testing_controls::Control<wxTextCtrl>(&header, CHeaderFooterDlg::kText);
        text->ChangeValue("Page ");
        text->SetInsertionPointEnd();
        wxCommandEvent insert(wxEVT_MENU, CHeaderFooterDlg::kInsertPage);
        header.ProcessWindowEvent(insert);
        EXPECT_EQ(sheet.strHdrText, L"Page [page]");
        auto* tabs = testing_controls::Control<wxNotebook>(&dlg, CPrintDlg::kTextTabs);
        for (int tab = 0; tab < 3; ++tab) {
            tabs->SetSelection(size_t(tab));
            KeepShotsForReader(dlg, "print-text-tab-" + std::to_string(tab));
        }
        ran = true;
    });
    SetFontDialogRunner(nullptr);
    EXPECT_TRUE(ran);
}

// The output job's question answers the button that ended it.
TEST_F(PrintDlgTest, TheOverwriteQuestionAnswersEachOfItsFourButtons) {
    const CDirRefTable items = Jpegs(1);
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet}, [&](CPrintDlg& dlg) {
        COverwriteWarning& question = dlg.OverwriteWarning();
        for (int button : {IDYES, IDNO, IDCANCEL, COverwriteWarning::kYesToAll}) {
            SCOPED_TRACE(button);
            question.CallAfter([&question, button] {
                EXPECT_TRUE(question.IsModal());
                testing_controls::Click(&question, button);
            });
            EXPECT_EQ(question.Ask(L"sheet2.jpg exists. Replace it?"), button);
            EXPECT_EQ(testing_controls::Control<wxStaticText>(&question, COverwriteWarning::kText)->GetLabel(),
                      "sheet2.jpg exists. Replace it?");
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// The details page made and destroyed over three stored presets: each time it lists them, and
// its records go with it (the sanitizers' build runs this).
TEST_F(PrintDlgTest, TheDetailsPageMadeAndDestroyedFiftyTimesListsAndFreesItsPresets) {
    CPrintDlg dlg(owner);
    dlg.SetPrintKey(kPrintKey);
    dlg.m_nLaunchMode = CPrintDlgSettings::kLaunchContactSheet;
    dlg.m_printKind = kPrintContactSheet;
    for (const wchar_t* name : {L"One", L"Two", L"Three"}) {
        CPrintDlgSettings::ContactSheetSettingsStruct preset;
        preset.strPresetName = name;
        ASSERT_EQ(dlg.SaveContactSheetPreset(preset, false), ERROR_SUCCESS);
    }
    for (int round = 0; round < 50; ++round) {
        auto* format = new CContactSheetFormatDlg(owner, &dlg);
        format->Details().OnInitDialog();
        ASSERT_EQ(testing_controls::Control<wxChoice>(&format->Details(), CContactSheetFormatDetailDlg::kPresetList)->GetCount(),
                  3u);
        format->Destroy();
        testing_frame::Pump();
    }
}

// The output kind over nine flat colours in a 2 x 2 grid: the output page takes the size, the
// names and the map from its controls, Print writes sheet.jpg, sheet2.jpg and sheet3.jpg that
// djpeg decodes at that size with each cell's colour at its centre, and a map beside each.
// A second run asks before each existing file: "Yes to all" on the second image writes the rest
// of the images, and the maps ask on their own.
class OutputRun {
public:
    // Answers the overwrite questions in order; IDYES once the list is used up.
    void Answer(COverwriteWarning& question, std::vector<int> answers) {
        m_answers = std::move(answers);
        question.Bind(wxEVT_SHOW, [this, &question](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown()) return;
            const int answer = m_next < m_answers.size() ? m_answers[m_next] : IDYES;
            ++m_next;
            m_asked.push_back(testing_controls::Control<wxStaticText>(&question, COverwriteWarning::kText)
                                  ->GetLabel()
                                  .ToStdString());
            question.CallAfter([&question, answer] { testing_controls::Click(&question, answer); });
        });
    }
    std::vector<std::string> m_asked;

private:
    std::vector<int> m_answers;
    size_t m_next = 0;
};

TEST_F(PrintDlgTest, TheOutputKindWritesNumberedImagesAndMapsAndAsksBeforeReplacingThem) {
    const std::vector<std::string> colours = {"#d02020", "#20b040", "#2040d0", "#e0d020", "#20c0c0",
                                              "#c020c0", "#804020", "#208040", "#602080"};
    const CDirRefTable items = FlatJpegs(colours);
    const fs::path out = folder_ / "out.d";
    fs::create_directories(out);
    const auto run = [&](const std::vector<int>& answers, std::vector<std::string>& asked, bool record) {
        OutputRun answering;
        return Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
            auto* page = dlg.OutputPage();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->m_bReady, 1);
            // The names of the last run stand first in their histories.
            if (!record) {
                auto* image = testing_controls::Control<wxComboBox>(page, CContactSheetOutputDlg::kImageName);
                auto* map = testing_controls::Control<wxComboBox>(page, CContactSheetOutputDlg::kMapName);
                ASSERT_GE(image->GetCount(), 1u);
                ASSERT_GE(map->GetCount(), 1u);
                EXPECT_EQ(image->GetString(0), wxString((out / "sheet.jpg").string()));
                EXPECT_EQ(map->GetString(0), wxString((out / "map.htm").string()));
            }
            auto& s = dlg.m_contactSheetSettings;
            s.iThumbColumns = s.iThumbRows = 2;
            testing_controls::Control<wxTextCtrl>(page, CContactSheetOutputDlg::kWidthEdit)->SetValue("1000");
            testing_controls::Control<wxTextCtrl>(page, CContactSheetOutputDlg::kHeightEdit)->SetValue("1000");
            testing_controls::Control<wxComboBox>(page, CContactSheetOutputDlg::kImageName)
                ->SetValue(wxString((out / "sheet.jpg").string()));
            testing_controls::Control<wxComboBox>(page, CContactSheetOutputDlg::kMapName)
                ->SetValue(wxString((out / "map.htm").string()));
            testing_controls::Toggle(page, CContactSheetOutputDlg::kImageMapCheck, true);
            ASSERT_TRUE(dlg.Workers().StartComposition(true));
            ASSERT_TRUE(PumpUntil([&] { return Composed(dlg) && dlg.Control(CPrintDlg::kPrintButton)->IsEnabled(); }));
            ASSERT_EQ(dlg.m_pageCount, 3);
            ASSERT_EQ(dlg.m_page.paper.cx, 1000);
            if (record) {
                m_cells.clear();
                for (int n = 1; n <= 3; ++n) {
                    const CPrintDlg::PrintPageStruct* items = dlg.m_pages.GetAt(n - 1);
                    for (int i = 0; i < items->GetCount(); ++i) {
                        const auto& item = *items->GetAt(i);
                        m_cells.push_back({n, item.x + item.width / 2, item.y + item.height / 2, item.sourceIndex,
                                           item.x, item.y, item.width, item.height});
                    }
                }
            }
            answering.Answer(dlg.OverwriteWarning(), answers);
            testing_controls::Click(&dlg, CPrintDlg::kPrintButton);
            EXPECT_TRUE(dlg.IsClosing());
            asked = answering.m_asked;
        });
    };
    std::vector<std::string> asked;
    EXPECT_EQ(run({}, asked, true), wxID_OK);
    EXPECT_TRUE(asked.empty());
    for (const auto& cell : m_cells) {
        const std::string name = cell.page == 1 ? "sheet" : "sheet" + std::to_string(cell.page);
        SCOPED_TRACE(name);
        const fs::path ppm = folder_ / (name + ".ppm");
        const std::string command = "djpeg -pnm '" + (out / (name + ".jpg")).string() + "' > '" + ppm.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const wxImage read = ReadPpm(ppm);
        ASSERT_EQ(read.GetWidth(), 1000);
        ASSERT_EQ(read.GetHeight(), 1000);
        const unsigned long rgb = std::stoul(colours[size_t(cell.source)].substr(1), nullptr, 16);
        EXPECT_NEAR(read.GetRed(cell.cx, cell.cy), int(rgb >> 16), 8);
        EXPECT_NEAR(read.GetGreen(cell.cx, cell.cy), int((rgb >> 8) & 0xFF), 8);
        EXPECT_NEAR(read.GetBlue(cell.cx, cell.cy), int(rgb & 0xFF), 8);
    }
    // Each map names its image and links every cell to its picture, as Python's parser reads it.
    const fs::path script = folder_ / "map.py";
    std::ofstream(script) << R"(import sys, html.parser, urllib.parse
class P(html.parser.HTMLParser):
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'img': print(urllib.parse.unquote(a['src']))
        if tag == 'area': print(urllib.parse.unquote(a['href']), a['coords'])
for name in sys.argv[1:]:
    p = P(); p.feed(open(name, encoding='utf-8').read()); p.close()
)";
    const wintest::ProgramRun parsed = wintest::RunProgram(
        {"/usr/bin/python3", script.string(), (out / "map.htm").string(), (out / "map2.htm").string(),
         (out / "map3.htm").string()});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.output;
    std::string expected;
    for (int n = 1; n <= 3; ++n) {
        expected += (n == 1 ? std::string("sheet.jpg") : "sheet" + std::to_string(n) + ".jpg") + "\n";
        for (const auto& cell : m_cells)
            if (cell.page == n)
                expected += "flat-" + colours[size_t(cell.source)].substr(1) + ".jpg " + std::to_string(cell.x) + "," +
                            std::to_string(cell.y) + "," + std::to_string(cell.x + cell.width) + "," +
                            std::to_string(cell.y + cell.height) + "\n";
    }
    EXPECT_EQ(parsed.output, expected);

    // The histories hold both names at the next opening; every file is asked about: the first
    // image Yes, the first map No, the second image Yes to all (the third is not asked), the
    // second map Yes to all (the third map is not asked).
    const auto before = fs::last_write_time(out / "map.htm");
    EXPECT_EQ(run({IDYES, IDNO, COverwriteWarning::kYesToAll, COverwriteWarning::kYesToAll}, asked, false), wxID_OK);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_NE(asked[0].find("sheet.jpg"), std::string::npos);
    EXPECT_NE(asked[1].find("map.htm"), std::string::npos);
    EXPECT_NE(asked[2].find("sheet2.jpg"), std::string::npos);
    EXPECT_NE(asked[3].find("map2.htm"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(out / "map.htm"), before);
    for (const char* left : {"sheet.jpg", "sheet2.jpg", "sheet3.jpg", "map.htm", "map2.htm", "map3.htm"})
        EXPECT_TRUE(fs::exists(out / left)) << left;
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 6);
}


// The names Print checks in the output kind: a folder under the image's name, or the map's while
// the map is on, says 13369 and leaves the dialog open with nothing written; sheet.png with the
// JPEG format asks 13372, and Yes writes sheet.jpg and shows it on the output tab.
TEST_F(PrintDlgTest, TheOutputKindRefusesAFolderAndOffersTheFormatsExtension) {
    const CDirRefTable items = FlatJpegs({"#d02020", "#20b040"});
    const fs::path out = folder_ / "named.d";
    fs::create_directories(out / "taken.jpg");
    fs::create_directories(out / "taken.htm");
    std::vector<std::wstring> told;
    int answer = IDYES;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        told.push_back(text);
        return answer;
    });
    const struct {
        const char* name;
        std::string image, map;
        bool withMap;
        const char* toldAbout;  // the name 13369 names; none: 13372 is asked, when a message is
        size_t messages;
        int answer;
        const char* written;
    } cases[] = {
        {"a folder under the image's name", "taken.jpg", "map.htm", false, "taken.jpg", 1, IDYES, nullptr},
        {"a folder under the map's name", "sheet.jpg", "taken.htm", true, "taken.htm", 1, IDYES, nullptr},
        {"a folder under an unused map's name", "plain.jpg", "taken.htm", false, nullptr, 0, IDYES, "plain.jpg"},
        {"png with the jpeg format, Yes", "sheet.png", "map.htm", false, nullptr, 1, IDYES, "sheet.jpg"},
        {"png with the jpeg format, No", "kept.png", "map.htm", false, nullptr, 1, IDNO, "kept.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        answer = c.answer;
        Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
            auto* page = dlg.OutputPage();
            ASSERT_NE(page, nullptr);
            auto* image = testing_controls::Control<wxComboBox>(page, CContactSheetOutputDlg::kImageName);
            image->SetValue(wxString((out / c.image).string()));
            testing_controls::Control<wxComboBox>(page, CContactSheetOutputDlg::kMapName)
                ->SetValue(wxString((out / c.map).string()));
            testing_controls::Toggle(page, CContactSheetOutputDlg::kImageMapCheck, c.withMap);
            ASSERT_TRUE(PumpUntil([&] { return Composed(dlg) && dlg.Control(CPrintDlg::kPrintButton)->IsEnabled(); }));
            testing_controls::Click(&dlg, CPrintDlg::kPrintButton);
            ASSERT_EQ(told.size(), c.messages);
            if (c.toldAbout) {
                EXPECT_NE(told[0].find(win::Utf8ToWide(c.toldAbout)), std::wstring::npos) << win::WideToUtf8(told[0]);
                EXPECT_FALSE(dlg.IsClosing());
            } else {
                EXPECT_TRUE(dlg.IsClosing());
                EXPECT_EQ(image->GetValue(), wxString((out / c.written).string()));
            }
        });
        if (c.written) {
            EXPECT_TRUE(fs::is_regular_file(out / c.written));
        }
    }
    SetMessageBoxHandler(previous);
    // Only the folders and the files written are there: no name was made empty, no temporary left.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kept.png", "plain.jpg", "sheet.jpg", "taken.htm", "taken.jpg"}));
}


// Cancel pressed while sheet2.jpg is encoded: sheet.jpg is written, sheet2.jpg keeps its earlier
// bytes, no later page is written, no temporary file stays beside them, and the dialog ends.
TEST_F(PrintDlgTest, CancelWhileAnOutputImageIsEncodedKeepsTheEarlierFile) {
    const CDirRefTable items = FlatJpegs({"#d02020", "#20b040", "#2040d0", "#e0d020", "#20c0c0"});
    const fs::path out = folder_ / "cancelled.d";
    fs::create_directories(out);
    { std::ofstream(out / "sheet2.jpg", std::ios::binary) << "earlier sheet"; }
    bool ran = false;
    Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
        auto& s = dlg.m_contactSheetSettings;
        s.iThumbColumns = 2;
        s.iThumbRows = 1;
        auto* page = dlg.OutputPage();
        testing_controls::Control<wxComboBox>(page, CContactSheetOutputDlg::kImageName)
            ->SetValue(wxString((out / "sheet.jpg").string()));
        ASSERT_TRUE(dlg.Workers().StartComposition(true));
        ASSERT_TRUE(PumpUntil([&] { return Composed(dlg) && dlg.Control(CPrintDlg::kPrintButton)->IsEnabled(); }));
        ASSERT_EQ(dlg.m_pageCount, 3);
        OutputRun answering;
        answering.Answer(dlg.OverwriteWarning(), {COverwriteWarning::kYesToAll});
        // The encoder's progress lets the toolkit run: the press comes as a person's would, while
        // page 2 is being encoded.
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (dlg.m_encodingPage == 2 && CurrentPrintProgress()) CurrentPrintProgress()->Cancel();
        });
        watch.Start(1);
        testing_controls::Click(&dlg, CPrintDlg::kPrintButton);
        watch.Stop();
        EXPECT_EQ(answering.m_asked.size(), 1u);
        EXPECT_TRUE(dlg.IsClosing());
        ran = true;
    });
    EXPECT_TRUE(ran);
    std::ifstream in(out / "sheet2.jpg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier sheet");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"sheet.jpg", "sheet2.jpg"}));
}


// The output tab's size edits take 1 to 3000 pixels and its margins up to half the side; text
// out of range is put back to the stored value.
TEST_F(PrintDlgTest, TheOutputTabKeepsItsSizeAndMarginsInRange) {
    const CDirRefTable items = Jpegs(1);
    Run(items, {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput}, [&](CPrintDlg& dlg) {
        auto* page = dlg.OutputPage();
        ASSERT_NE(page, nullptr);
        auto& s = dlg.m_contactSheetSettings;
        s.siOutputPage = {1000, 800};
        const struct {
            int edit;
            const char* typed;
            const char* shown;
            long width, height, top, left;
        } steps[] = {
            {CContactSheetOutputDlg::kWidthEdit, "3000", "3000", 3000, 800, -1, -1},
            {CContactSheetOutputDlg::kWidthEdit, "3001", "3000", 3000, 800, -1, -1},
            {CContactSheetOutputDlg::kHeightEdit, "0", "800", 3000, 800, -1, -1},
            {CContactSheetOutputDlg::kHeightEdit, "x", "800", 3000, 800, -1, -1},
            {CContactSheetOutputDlg::kTopEdit, "400", "400", 3000, 800, 400, -1},
            {CContactSheetOutputDlg::kTopEdit, "401", "400", 3000, 800, 400, -1},
            {CContactSheetOutputDlg::kLeftEdit, "1500", "1500", 3000, 800, 400, 1500},
            {CContactSheetOutputDlg::kLeftEdit, "-1", "1500", 3000, 800, 400, 1500},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.typed);
            auto* edit = testing_controls::Control<wxTextCtrl>(page, step.edit);
            edit->SetValue(step.typed);
            EXPECT_EQ(edit->GetValue(), step.shown);
            EXPECT_EQ(s.siOutputPage.cx, step.width);
            EXPECT_EQ(s.siOutputPage.cy, step.height);
            if (step.top >= 0) {
                EXPECT_EQ(s.MarginTop, float(step.top));
                EXPECT_EQ(s.MarginBottom, float(step.top));
            }
            if (step.left >= 0) {
                EXPECT_EQ(s.MarginLeft, float(step.left));
                EXPECT_EQ(s.MarginRight, float(step.left));
            }
        }
        EXPECT_TRUE(PumpUntil([&] { return Composed(dlg) && dlg.m_page.paper.cx == 3000; }));
    });
}


}  // namespace
}  // namespace PrintDlgTest_cpp
