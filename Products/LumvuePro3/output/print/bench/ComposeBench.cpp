// The contact sheet of 1,000 pictures on A4 at 600 dpi with captions (measured by the fixed-width
// fake), beside a bare loop of the same grid arithmetic into the same pages; and the preview's
// decode of a page of 25 JPEGs of 12 megapixels at preview size, beside libjpeg-turbo's own
// decode at an eighth.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FixedWidthMeasure.h"
#include "ImageDocument/Image.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "Print/PrintDlgCore.h"
#include "Print/PrintText.h"
#include "StandInPictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 1000, kPagePictures = 25;
constexpr PrintPageMetrics kA4At600{{4960, 7016}, {600, 600}, {100, 100}};

// A 5 x 5 sheet with 0.1 in spacing, frames and one-line captions, of 3000 x 2000 pictures that
// each hold a 30 x 20 stand-in.
void SetUpSheet(CPrintDlgCore& dlg) {
    AddStandInPictures(dlg, kPictures, {3000, 2000}, {30, 20});
    dlg.m_printKind = kPrintContactSheet;
    dlg.m_page = kA4At600;
    auto& s = dlg.m_contactSheetSettings;
    s.xThumbSpacing = s.yThumbSpacing = 0.1f;
    s.fUseFrame = 1;
    s.fUseCaption = 1;
    s.strCaptionText = L"<File:Name>";
}

void BM_ComposeContactSheet(benchmark::State& state) {
    CPrintDlgCore dlg;
    SetUpSheet(dlg);
    printtest::FixedWidth measure;
    for (auto _ : state) {
        measure.selected.clear();
        benchmark::DoNotOptimize(dlg.ComposeContactSheet(measure));
    }
    state.counters["pages"] = dlg.m_pageCount;
}
BENCHMARK(BM_ComposeContactSheet)->Unit(benchmark::kMicrosecond);

// The peer: the cells of the same grid, each item given its cell, caption, box and fitted size.
void BM_BareGridLoop(benchmark::State& state) {
    CPrintDlgCore dlg;
    SetUpSheet(dlg);
    const auto& s = dlg.m_contactSheetSettings;
    const int sx = 60, sy = 60, fx = 150, fy = 150, columns = 5, rows = 5, k = 20;
    const int left = 600, top = 600, width = 4960 - 1200, height = 7016 - 1200;
    const int cw = (width - sx * (columns - 1)) / columns, ch = (height - (rows - 1) * sy - k * rows) / rows;
    const int tw = cw - 2 * fx, th = ch - 2 * fy;
    for (auto _ : state) {
        CPrintDlgCore::PageTable pages;
        CPrintDlgCore::PrintPageStruct* page = nullptr;
        for (int i = 0; i < kPictures; ++i) {
            const int cell = i % (columns * rows);
            if (cell == 0) pages.Add(page = new CPrintDlgCore::PrintPageStruct);
            CPrintImage& image = *dlg.m_images.GetAt(i);
            auto* item = new CPrintDlgCore::PrintItemStruct;
            item->image = &image;
            item->path = image.m_path;
            item->caption = s.strCaptionText;
            const int x0 = left + cell % columns * (cw + sx), y0 = top + cell / columns * (ch + k + sy);
            item->captionRect = {x0, y0, x0 + cw, y0 + k};
            item->cellX = x0;
            item->cellY = y0 + k + 1;
            item->thumbnailBox = {x0 + fx, item->cellY + fy, x0 + fx + tw, item->cellY + fy + th};
            int w = image.GetWidth(), h = image.GetHeight();
            FitSize(w, h, tw, th);
            item->width = w;
            item->height = h;
            item->x = item->thumbnailBox.left + (tw - w) / 2;
            item->y = item->thumbnailBox.top + (th - h) / 2;
            page->Add(item);
        }
        benchmark::DoNotOptimize(pages.GetCount());
    }
}
BENCHMARK(BM_BareGridLoop)->Unit(benchmark::kMicrosecond);

// One 4000 x 3000 JPEG made by the JPEG tools, its bytes, and the build's codec plug-ins.
struct PreviewFixture {
    fs::path folder, file;
    CPlugInManager plugIns;
    PreviewFixture() {
        std::string pattern = (fs::temp_directory_path() / "lumvue-print-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        file = folder / "photo.jpg";
        const std::string command =
            "convert -size 4000x3000 gradient:navy-orange -depth 8 ppm:- | cjpeg -quality 90 > '" + file.string() + "'";
        if (std::system(command.c_str()) != 0) std::abort();
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (folder / "journal").string());
    }
    ~PreviewFixture() {
        SetImagePlugInManager(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

PreviewFixture& Preview() {
    static PreviewFixture fixture;
    return fixture;
}

// A page of the sheet's 25 items shown on a preview page of 1000 x 1414 pixels: cells of about
// 150 x 180 preview pixels, so that each picture is decoded at an eighth and scaled down.
void BM_PreviewDecodePage(benchmark::State& state) {
    PreviewFixture& fixture = Preview();
    CPrintDlgCore dlg;
    dlg.m_images.m_owner = 1;
    const std::wstring path = fixture.file.wstring();
    for (int i = 0; i < kPagePictures; ++i) dlg.AddPrintImage(path, new Image(path.c_str()), 1);
    dlg.m_printKind = kPrintContactSheet;
    dlg.m_page = kA4At600;
    printtest::FixedWidth measure;
    if (!dlg.ComposeContactSheet(measure)) std::abort();
    const SIZE preview{1000, 1414};
    std::atomic<bool> stop{false};
    ImageLoadOptions options = dlg.PreviewDecodeOptions(24);
    options.progress = &CPrintDlgCore::StopPolling;
    options.progressContext = &stop;
    CPrintDlgCore::PrintPageStruct& page = *dlg.m_pages.GetAt(0);
    for (auto _ : state) {
        for (int i = 0; i < page.GetCount(); ++i) {
            CPrintImage& image = *page.GetAt(i)->image;
            image.Reset(0);
            dlg.DecodePreviewItem(*page.GetAt(i), preview, options, stop);
        }
    }
    const SIZE decoded{page.GetAt(0)->image->GetWidth(), page.GetAt(0)->image->GetHeight()};
    state.counters["width"] = decoded.cx;
    state.counters["height"] = decoded.cy;
}
BENCHMARK(BM_PreviewDecodePage)->Unit(benchmark::kMillisecond);

// The peer: the same 25 files' bytes decoded by libjpeg-turbo at an eighth.
void BM_TurboJpegEighth(benchmark::State& state) {
    PreviewFixture& fixture = Preview();
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> pixels(size_t(500) * 375 * 3);
    for (auto _ : state) {
        for (int i = 0; i < kPagePictures; ++i) {
            // The preview reads each file; so does the peer.
            std::ifstream in(fixture.file, std::ios::binary);
            std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
            tjDecompress2(tj, bytes.data(), (unsigned long)bytes.size(), pixels.data(), 500, 0, 375, TJPF_BGR, 0);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    tjDestroy(tj);
}
BENCHMARK(BM_TurboJpegEighth)->Unit(benchmark::kMillisecond);

}  // namespace
