// Opening the print dialog over 500 selected JPEGs until its first composition is done (the page
// information of every picture read, the full pages composed), beside opening GTK's print dialog
// (wxPrintDialog) until it is on the screen; and a contact-sheet page of 35 thumbnails with
// frame, matte, bevel and edge fade drawn at 300 dpi on A4 into a memory context, beside the
// same cells drawn as plain graphics-context rectangles and bitmaps; and a full-page print of a
// 24-megapixel JPEG at 300 dpi on A4 (decode, reduce, resample with filter 4), beside
// libjpeg-turbo's decode at the nearest DCT scale and ResampleDIBEx; and one 3000 x 3000 sheet of
// 35 thumbnails written by the output kind (drawn, JPEG at quality 90, atomic write), beside the
// same page drawn, compressed by tjCompress2 and written plainly; and twenty full pages printed
// without a window to GTK's file printer, beside the same pictures at the same places drawn by a
// wxPrintout through wxPrinter. Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/printdlg.h>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Foundation/ThreadLib.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "PrintUI/PrintComponent.h"
#include "PdfPrinting.h"
#include "PrintUI/PrintDlg.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 500;
constexpr int kSheetPictures = 35;
constexpr PrintPageMetrics kA4At300{{2480, 3508}, {300, 300}, {0, 0}};

// A contact sheet's drawn layers, as the peer draws them.
struct SheetCell {
    wxRect cell, box, thumbnail;
    wxBitmap picture;
};

// The toolkit, the thread layer, the codecs and a registry of the run's own, once.
struct Setting {
    fs::path folder;
    CPlugInManager plugIns;
    CDirRefTable items, sheetItems;
    std::vector<SheetCell> cells;  // the sheet's page as composed
    SIZE fullPageItem{};            // the large picture's place on its page
    bool ok = false;
    Setting() {
        std::string pattern = (fs::temp_directory_path() / "lumvue-print-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::create_directories(folder / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder / "hives").c_str(), 1);
        static int argc = 1;
        static wxChar arg0[] = wxT("print_dialog_bench");
        static wxChar* argv[] = {arg0, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !ThreadLib::Init(31, 0)) return;
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (folder / "journal").string());
        const fs::path first = folder / "p.jpg";
        const std::string command = "convert -size 640x480 gradient:gray-white -depth 8 ppm:- | cjpeg -quality 80 > '" +
                                    first.string() + "'";
        if (std::system(command.c_str()) != 0) return;
        for (int i = 0; i < kPictures; ++i) {
            const fs::path copy = folder / ("p" + std::to_string(i) + ".jpg");
            fs::copy_file(first, copy, fs::copy_options::overwrite_existing);
            FindData data;
            data.name = copy.filename().wstring();
            items.Add(DirEntryRefCountPtr(new CDirEntry(copy.wstring(), std::move(data))));
        }
        for (int i = 0; i < kSheetPictures; ++i) {
            const fs::path flat = folder / ("flat" + std::to_string(i) + ".jpg");
            const std::string colour = "rgb(" + std::to_string(40 + 6 * i) + ",120," + std::to_string(220 - 5 * i) + ")";
            const std::string make =
                "convert -size 640x480 'xc:" + colour + "' -depth 8 ppm:- | cjpeg -quality 90 > '" + flat.string() + "'";
            if (std::system(make.c_str()) != 0) return;
            FindData data;
            data.name = flat.filename().wstring();
            sheetItems.Add(DirEntryRefCountPtr(new CDirEntry(flat.wstring(), std::move(data))));
        }
        ok = true;
    }
    ~Setting() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Setting& Once() {
    static Setting setting;
    return setting;
}

void BM_OpenPrintDialogToFirstComposition(benchmark::State& state) {
    Setting& s = Once();
    if (!s.ok) return state.SkipWithError("no display or no JPEG tools");
    CPrintComponent component;
    component.SetModalRunner([](CPrintDlg& dlg) {
        // Ended as soon as the first composition's pages are there.
        dlg.Bind(wxEVT_IDLE, [&dlg](wxIdleEvent& event) {
            if (dlg.IsModal() && !dlg.IsClosing() && dlg.Workers().ArePagesReady()) dlg.CancelDialog();
            else event.RequestMore();
        });
        return dlg.ShowModal();
    });
    for (auto _ : state) {
        component.PrintItems(MakePrintRequest(L"Software\\Lumvue Bench", L"Bench"), nullptr, s.items,
                             {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage});
    }
    state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_OpenPrintDialogToFirstComposition)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cancels GTK's print dialog once it is on the screen.
gboolean CancelWhenShown(gpointer) {
    bool answered = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
        gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
        answered = true;
    }
    g_list_free(windows);
    return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// The peer: the toolkit's own print dialog, opened and shown on the same display.
void BM_OpenGtkPrintDialog(benchmark::State& state) {
    if (!Once().ok) return state.SkipWithError("no display");
    for (auto _ : state) {
        wxPrintDialogData data;
        wxPrintDialog dialog(nullptr, &data);
        g_timeout_add(1, CancelWhenShown, nullptr);
        dialog.ShowModal();
    }
}
BENCHMARK(BM_OpenGtkPrintDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sheet composed once in the dialog (5 columns of 7 rows on A4 at 300 dpi, with frame, matte,
// bevel and edge fade), then its first page drawn 1:1 as the job draws it. The thumbnails stay
// decoded at their drawn size between iterations, as they do between the pages of one job.
void BM_DrawContactSheetPage(benchmark::State& state) {
    Setting& s = Once();
    if (!s.ok) return state.SkipWithError("no display or no JPEG tools");
    CPrintComponent component;
    component.SetModalRunner([&](CPrintDlg& dlg) {
        dlg.CallAfter([&] {
            auto& sheet = dlg.m_contactSheetSettings;
            sheet.iThumbColumns = 5;
            sheet.iThumbRows = 7;
            sheet.fUseFrame = sheet.fUseFrameSolidColor = 1;
            sheet.fUseColorMatte = sheet.fUseBevelEdges = sheet.fUseColorEdgeFrame = 1;
            sheet.fUseDropShadow = 0;
            dlg.m_page = kA4At300;
            while (!dlg.Workers().ArePagesReady()) wxYield();
            dlg.Workers().StartComposition(true);
            while (!dlg.Workers().ArePagesReady()) wxYield();
            dlg.StopPreviewThread();
            wxBitmap page(kA4At300.paper.cx, kA4At300.paper.cy, 24);
            int drawn = 0;
            for (auto _ : state) {
                wxMemoryDC dc(page);
                drawn = dlg.DrawContactSheetPage(dc, 1, false);
            }
            state.counters["thumbnails"] = drawn;
            // The peer's cells: the same rectangles, each picture at its drawn size.
            s.cells.clear();
            const CPrintDlg::PrintPageStruct* first = dlg.CurrentPreviewPage();
            for (int i = 0; first && i < first->GetCount(); ++i) {
                const CPrintDlg::PrintItemStruct& item = *first->GetAt(i);
                const RECT& b = item.thumbnailBox;
                wxImage picture(item.width, item.height);
                picture.SetRGB(wxRect(0, 0, item.width, item.height), 40 + 6 * i, 120, 220 - 5 * i);
                s.cells.push_back({wxRect(item.cellX, item.cellY, sheet.siThumbFrame.cx, sheet.siThumbFrame.cy),
                                   wxRect(b.left, b.top, b.right - b.left, b.bottom - b.top),
                                   wxRect(item.x, item.y, item.width, item.height), wxBitmap(picture, 24)});
            }
            dlg.CancelDialog();
        });
        return dlg.ShowModal();
    });
    component.PrintItems(MakePrintRequest(L"Software\\Lumvue Bench", L"Bench"), nullptr, s.sheetItems,
                         {CPrintDlgSettings::kLaunchContactSheet, kPrintContactSheet});
}
BENCHMARK(BM_DrawContactSheetPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same page's background, frames, mattes and pictures as plain graphics-context
// rectangles and bitmaps, without edge effects.
void BM_PlainGraphicsContextSheetPage(benchmark::State& state) {
    Setting& s = Once();
    if (s.cells.empty()) return state.SkipWithError("the sheet was not drawn first");
    wxBitmap page(kA4At300.paper.cx, kA4At300.paper.cy, 24);
    for (auto _ : state) {
        wxMemoryDC dc(page);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(*wxWHITE_BRUSH);
        gc->DrawRectangle(0, 0, kA4At300.paper.cx, kA4At300.paper.cy);
        for (const SheetCell& cell : s.cells) {
            gc->SetBrush(wxBrush(wxColour(0xD7, 0xD7, 0xFF)));
            gc->DrawRectangle(cell.cell.x, cell.cell.y, cell.cell.width, cell.cell.height);
            gc->SetBrush(wxBrush(wxColour(0xAE, 0xAE, 0xFF)));
            gc->DrawRectangle(cell.box.x, cell.box.y, cell.box.width, cell.box.height);
            gc->DrawBitmap(cell.picture, cell.thumbnail.x, cell.thumbnail.y, cell.thumbnail.width, cell.thumbnail.height);
        }
    }
    state.counters["thumbnails"] = double(s.cells.size());
}
BENCHMARK(BM_PlainGraphicsContextSheetPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 6000 x 4000 JPEG, made the first time it is asked for.
const fs::path& LargeJpeg() {
    static const fs::path file = [] {
        const fs::path made = Once().folder / "large.jpg";
        const std::string command = "convert -size 6000x4000 gradient:'#2060c0'-'#e0c040' -depth 8 ppm:- | "
                                    "cjpeg -quality 90 > '" + made.string() + "'";
        return std::system(command.c_str()) == 0 ? made : fs::path();
    }();
    return file;
}

// The job's drawer of a full page: the picture decoded by the twice-the-need rule, resampled to
// its place at netDPI 300 with filter 4 and drawn on a 300 dpi A4 page; decoded anew each time,
// as a job that does not keep its pictures does.
void BM_DrawFullPageItem24Megapixels(benchmark::State& state) {
    Setting& s = Once();
    if (!s.ok || LargeJpeg().empty()) return state.SkipWithError("no display or no JPEG tools");
    CDirRefTable items;
    FindData data;
    data.name = LargeJpeg().filename().wstring();
    items.Add(DirEntryRefCountPtr(new CDirEntry(LargeJpeg().wstring(), std::move(data))));
    CPrintComponent component;
    component.SetModalRunner([&](CPrintDlg& dlg) {
        dlg.CallAfter([&] {
            dlg.m_fullPageSettings.netDPI = 300;
            dlg.m_fullPageSettings.nFilter = 4;
            dlg.m_page = kA4At300;
            while (!dlg.Workers().ArePagesReady()) wxYield();
            dlg.Workers().StartComposition(false);
            while (!dlg.Workers().ArePagesReady()) wxYield();
            dlg.StopPreviewThread();
            const CPrintDlg::PrintPageStruct* page = dlg.CurrentPreviewPage();
            if (!page || !page->GetAt(0)) {
                state.SkipWithError("no page");
            } else {
                const CPrintDlg::PrintItemStruct item = *page->GetAt(0);
                s.fullPageItem = {item.width, item.height};
                wxBitmap paper(kA4At300.paper.cx, kA4At300.paper.cy, 24);
                for (auto _ : state) {
                    wxMemoryDC dc(paper);
                    dlg.DrawFullPageItem(item, dc);
                }
                state.counters["width"] = item.width;
                state.counters["height"] = item.height;
            }
            dlg.CancelDialog();
        });
        return dlg.ShowModal();
    });
    component.PrintItems(MakePrintRequest(L"Software\\Lumvue Bench", L"Bench"), nullptr, items,
                         {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage});
}
BENCHMARK(BM_DrawFullPageItem24Megapixels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the file's bytes decoded by libjpeg-turbo at the smallest DCT scale that still covers
// the place, into a bitmap, then ResampleDIBEx with filter 4 to the place.
void BM_TurboJpegScaledAndResampled(benchmark::State& state) {
    Setting& s = Once();
    if (s.fullPageItem.cx <= 0) return state.SkipWithError("the full page was not drawn first");
    tjhandle tj = tjInitDecompress();
    int factors = 0;
    const tjscalingfactor* scales = tjGetScalingFactors(&factors);
    for (auto _ : state) {
        std::ifstream in(LargeJpeg(), std::ios::binary);
        std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(tj, bytes.data(), (unsigned long)bytes.size(), &width, &height, &subsampling, &colourspace);
        int w = width, h = height;
        for (int i = 0; i < factors; ++i) {
            const int sw = TJSCALED(width, scales[i]), sh = TJSCALED(height, scales[i]);
            if (sw >= s.fullPageItem.cx && sh >= s.fullPageItem.cy && sw < w) {
                w = sw;
                h = sh;
            }
        }
        CDIBPtr decoded = GetDIBManager()->CreateDIB(w, h, 24);
        tjDecompress2(tj, bytes.data(), (unsigned long)bytes.size(), decoded->GetBits(), w,
                      int(decoded->GetBytesPerLine()), h, TJPF_BGR, decoded->IsTopDown() ? 0 : TJFLAG_BOTTOMUP);
        CDIBPtr resampled;
        ResampleDIBEx(decoded, resampled, s.fullPageItem.cx, s.fullPageItem.cy, 4);
        benchmark::DoNotOptimize(resampled);
    }
    tjDestroy(tj);
}
BENCHMARK(BM_TurboJpegScaledAndResampled)->Unit(benchmark::kMillisecond)->UseRealTime();

// The output kind's sheet: 3000 x 3000 pixels, 35 thumbnails in five columns of seven rows.
constexpr PrintPageMetrics kOutputSheet{{3000, 3000}, {96, 96}, {0, 0}};
constexpr int kOutputQuality = 90;

// The JPEG encoder's option block (its size, flags, quality, subsampling, progressive, spare),
// allocated as the dialog frees it.
void* JpegQualityBlock(int quality) {
    struct Block {
        uint32_t size, flags;
        int32_t quality, subsampling, progressive, reserved;
    };
    auto* block = static_cast<Block*>(std::calloc(1, sizeof(Block)));
    *block = {uint32_t(sizeof(Block)), 0, quality, 2 /* 4:2:0 */, 0, 0};
    return block;
}

// The output kind over the 35 flat pictures, composed into one 3000 x 3000 sheet, then `body`
// on the dialog.
void OnComposedOutputSheet(Setting& s, const std::function<void(CPrintDlg&)>& body) {
    CPrintComponent component;
    component.SetModalRunner([&](CPrintDlg& dlg) {
        dlg.CallAfter([&] {
            auto& sheet = dlg.m_contactSheetSettings;
            sheet.iThumbColumns = 5;
            sheet.iThumbRows = 7;
            sheet.fImageMap = 0;
            // The output kind's page is its output size.
            sheet.siOutputPage = kOutputSheet.paper;
            dlg.UseOutputPageSize();
            while (!dlg.Workers().ArePagesReady()) wxYield();
            dlg.Workers().StartComposition(true);
            while (!dlg.Workers().ArePagesReady()) wxYield();
            dlg.StopPreviewThread();
            body(dlg);
            dlg.CancelDialog();
        });
        return dlg.ShowModal();
    });
    component.PrintItems(MakePrintRequest(L"Software\\Lumvue Bench", L"Bench"), nullptr, s.sheetItems,
                         {CPrintDlgSettings::kLaunchContactSheetOutput, kPrintContactSheetOutput});
}

// One sheet written by the output kind's job: drawn, encoded as JPEG at quality 90 by the codec
// plug-in and replaced atomically, its progress window shown. The earlier file is removed outside
// the timing, so that no overwrite question comes.
void BM_WriteOutputContactSheet(benchmark::State& state) {
    Setting& s = Once();
    if (!s.ok) return state.SkipWithError("no display or no JPEG tools");
    const fs::path out = s.folder / "sheet.jpg";
    OnComposedOutputSheet(s, [&](CPrintDlg& dlg) {
        if (dlg.m_pageCount != 1 || dlg.m_page.paper.cx != kOutputSheet.paper.cx)
            return state.SkipWithError("not one page of the sheet's size");
        dlg.m_contactSheetSettings.dwFormatID = 0x0047504A;
        dlg.m_outputFileName = out.wstring();
        for (auto _ : state) {
            state.PauseTiming();
            std::error_code ignored;
            fs::remove(out, ignored);
            dlg.m_encoderSettings.reset(JpegQualityBlock(kOutputQuality));
            state.ResumeTiming();
            dlg.WriteContactSheetImages();
        }
        std::error_code ignored;
        state.counters["bytes"] = double(fs::file_size(out, ignored));
    });
}
BENCHMARK(BM_WriteOutputContactSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same sheet drawn by DrawContactSheetPage into a bitmap of the same size, its
// pixels compressed by libjpeg-turbo's tjCompress2 at the same quality and subsampling and put
// in place by a plain write.
void BM_DrawSheetTurboJpegAndWrite(benchmark::State& state) {
    Setting& s = Once();
    if (!s.ok) return state.SkipWithError("no display or no JPEG tools");
    const fs::path out = s.folder / "peer-sheet.jpg";
    OnComposedOutputSheet(s, [&](CPrintDlg& dlg) {
        tjhandle tj = tjInitCompress();
        unsigned long size = 0;
        for (auto _ : state) {
            wxBitmap bitmap(int(dlg.m_page.paper.cx), int(dlg.m_page.paper.cy), 24);
            {
                wxMemoryDC dc(bitmap);
                dlg.DrawContactSheetPage(dc, 1, false);
            }
            const wxImage image = bitmap.ConvertToImage();
            unsigned char* jpeg = nullptr;
            size = 0;
            tjCompress2(tj, image.GetData(), image.GetWidth(), 0, image.GetHeight(), TJPF_RGB, &jpeg, &size, TJSAMP_420,
                        kOutputQuality, 0);
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, jpeg, size);
                ::close(fd);
            }
            tjFree(jpeg);
        }
        tjDestroy(tj);
        state.counters["bytes"] = double(size);
    });
}
BENCHMARK(BM_DrawSheetTurboJpegAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kPrintedPages = 20;

// The first twenty pictures, a page each.
CDirRefTable PrintedItems(const Setting& s) {
    CDirRefTable items;
    for (int i = 0; i < kPrintedPages; ++i) {
        const fs::path file = s.folder / ("p" + std::to_string(i) + ".jpg");
        FindData data;
        data.name = file.filename().wstring();
        items.Add(DirEntryRefCountPtr(new CDirEntry(file.wstring(), std::move(data))));
    }
    return items;
}

// Where the full-page kind placed each page's picture, in the page's pixels.
struct PlacedPage {
    fs::path file;
    wxRect place;
};
struct PlacedPages {
    std::vector<PlacedPage> pages;
    int resolution = 0;
};
PlacedPages& Placed() {
    static PlacedPages placed;
    return placed;
}

// Twenty full pages printed by a request that shows no window, as the print component's show
// flag 0 prints: composed, then each picture decoded at its printed size and drawn at the
// printer's 300 dpi on GTK's file printer, exported to a PDF.
void BM_PrintFullPagesToPdf(benchmark::State& state) {
    Setting& s = Once();
    if (!s.ok) return state.SkipWithError("no display or no JPEG tools");
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    const CDirRefTable items = PrintedItems(s);
    PrintRequest request = MakePrintRequest(L"Software\\Lumvue Bench", L"Bench");
    request.show = 0;
    CPrintComponent component;
    int pages = 0;
    component.SetModalRunner([&](CPrintDlg& dlg) {
        dlg.m_outputFolder = s.folder.wstring();
        const int answer = dlg.ShowModal();
        pages = dlg.m_pageCount;
        PlacedPages& placed = Placed();
        placed.pages.clear();
        placed.resolution = int(dlg.m_page.resolution.cy);
        for (int n = 0; n < dlg.m_pages.GetCount(); ++n)
            if (const CPrintDlg::PrintItemStruct* item = dlg.m_pages.GetAt(n)->GetAt(0))
                placed.pages.push_back({fs::path(dlg.m_images.GetAt(item->sourceIndex)->m_path),
                                        wxRect(item->x, item->y, item->width, item->height)});
        return answer;
    });
    for (auto _ : state) {
        if (component.PrintItems(request, nullptr, items, {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage}) != wxID_OK)
            return state.SkipWithError("nothing printed");
    }
    state.counters["pages"] = pages;
    state.counters["dpi"] = Placed().resolution;
}
BENCHMARK(BM_PrintFullPagesToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer's document: each page's picture decoded by the toolkit, scaled to its place and drawn.
class PlacedPicturesPrintout : public wxPrintout {
public:
    explicit PlacedPicturesPrintout(const PlacedPages& placed) : wxPrintout("Peer"), m_placed(placed) {}
    bool HasPage(int page) override { return page >= 1 && page <= int(m_placed.pages.size()); }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *from = 1;
        *maxPage = *to = int(m_placed.pages.size());
    }
    bool OnPrintPage(int page) override {
        const PlacedPage& p = m_placed.pages[size_t(page - 1)];
        wxDC& dc = *GetDC();
        const double scale = double(dc.GetPPI().y) / m_placed.resolution;
        const wxRect paper = GetPaperRectPixels();
        wxImage picture(wxString(p.file.string()), wxBITMAP_TYPE_JPEG);
        const wxSize size(int(p.place.width * scale), int(p.place.height * scale));
        picture.Rescale(size.x, size.y, wxIMAGE_QUALITY_BICUBIC);
        dc.DrawBitmap(wxBitmap(picture, 24), int(p.place.x * scale) + paper.x, int(p.place.y * scale) + paper.y);
        return true;
    }

private:
    const PlacedPages& m_placed;
};

// The peer: the same pictures at the same places drawn by a wxPrintout through wxPrinter on the
// same file printer, its dialog answered at once.
void BM_WxPrinterPlacedPicturesToPdf(benchmark::State& state) {
    const PlacedPages& placed = Placed();
    if (placed.pages.empty() || placed.resolution <= 0) return state.SkipWithError("the pages were not printed first");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    const fs::path pdf = Once().folder / "peer.pdf";
    for (auto _ : state) {
        PlacedPicturesPrintout printout(placed);
        if (!printtest::PrintToPdf(pdf, printout)) return state.SkipWithError("the toolkit printed nothing");
    }
    state.counters["pages"] = double(placed.pages.size());
}
BENCHMARK(BM_WxPrinterPlacedPicturesToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
