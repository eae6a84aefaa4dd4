// The batch main page's files tab on 10,000 small JPEG files whose thumbnails are in the image
// cache, beside a plain wxListCtrl in icon mode holding the same pictures in its image list, in
// one run: making the window with its items and its first frame (the wait until a new window is
// on screen left out), and the frame after scrolling down a page.
// Both windows are 1280 x 900; every frame is drawn through gtk_widget_draw into a cairo image
// surface of that size, so that both are timed drawing, not waiting for the display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>

#include "BatchUI/BatchProcessFileListDlg.h"
#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"

namespace fs = std::filesystem;

namespace {

constexpr int kItems = 10000, kPictures = 200;
constexpr int kPictureWidth = 100, kPictureHeight = 75;
const wxSize kView(1280, 900);

wxImage Picture(int seed) {
    wxImage image(kPictureWidth, kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            image.SetRGB(x, y, (unsigned char)(x * 2 + seed), (unsigned char)(y * 3), (unsigned char)(seed * 7));
    return image;
}

CDIBPtr DibOf(const wxImage& image) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(image.GetWidth(), image.GetHeight(), 24);
    for (int y = 0; y < image.GetHeight(); ++y) {
        uint8_t* row = dib->GetScanLine(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            row[3 * x] = image.GetBlue(x, y);
            row[3 * x + 1] = image.GetGreen(x, y);
            row[3 * x + 2] = image.GetRed(x, y);
        }
    }
    return dib;
}

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueBench\\BatchFilesTab"), cache(&data, 4ull << 30) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return &data; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CDataManager data;
    CImageCache cache;
};

// 10,000 JPEG files of 200 pictures, their items, and their thumbnails in the cache; made once.
struct Pictures {
    Pictures() {
        char folder[] = "/tmp/lumvue-filestab-XXXXXX";
        if (!mkdtemp(folder)) return;
        root = folder;
        setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        InitDIBManager();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        std::vector<std::string> jpegs;
        for (int i = 0; i < kPictures; ++i) {
            const wxImage image = Picture(i);
            images.push_back(image);
            dibs.push_back(DibOf(image));
            wxMemoryOutputStream out;
            image.SaveFile(out, wxBITMAP_TYPE_JPEG);
            std::string bytes(out.GetLength(), '\0');
            out.CopyTo(bytes.data(), bytes.size());
            jpegs.push_back(bytes);
        }
        frame = std::make_unique<Frame>();
        frame->cache.SetCapacity(kItems);
        for (int i = 0; i < kItems; ++i) {
            const fs::path file = root / ("IMG_" + std::to_string(100000 + i) + ".jpg");
            std::ofstream(file, std::ios::binary) << jpegs[size_t(i % kPictures)];
            const DirEntryRefCountPtr item = frame->data.GetDirEntry(file.wstring());
            items.Add(item);
            stored += frame->cache.Store(item, dibs[size_t(i % kPictures)], true, false) ? 1 : 0;
        }
        if (stored != kItems) std::fprintf(stderr, "only %d of %d thumbnails are in the cache\n", stored, kItems);
    }
    ~Pictures() { fs::remove_all(root); }
    fs::path root;
    std::vector<wxImage> images;
    std::vector<CDIBPtr> dibs;
    std::unique_ptr<Frame> frame;
    CDirRefTable items;
    int stored = 0;
};

Pictures& ThePictures() {
    static Pictures pictures;
    return pictures;
}

// One frame of a window into the surface, as the toolkit draws it.
class Surface {
public:
    Surface() : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kView.x, kView.y)) {}
    ~Surface() { cairo_surface_destroy(m_surface); }
    void Draw(wxWindow* window) {
        GtkWidget* widget = window->GetHandle();
        // A scroll leaves the widget's layout to the next frame: do it here, in the frame.
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        gtk_widget_size_allocate(widget, &a);
        cairo_t* cr = cairo_create(m_surface);
        gtk_widget_draw(widget, cr);
        cairo_destroy(cr);
        cairo_surface_flush(m_surface);
    }
    // For a person to look at: the last frame, into LUMVUE_SHOT_DIR when it is set.
    void Save(const char* name) {
        if (const char* dir = getenv("LUMVUE_SHOT_DIR")) cairo_surface_write_to_png(m_surface, (std::string(dir) + "/" + name).c_str());
    }

private:
    cairo_surface_t* m_surface;
};

struct TabFixture {
    TabFixture() { window = ShownFrame(kView); }
    ~TabFixture() { window->Destroy(); }
    wxFrame* window;
    Surface surface;
};

void BM_FilesTabFirstPaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Pictures& pictures = ThePictures();
    TabFixture f;
    for (auto _ : state) {
        CDirRefTable items = pictures.items;
        auto* tab = new CBatchProcessFileListDlg(pictures.frame.get(), &items, f.window);
        tab->SetSize(f.window->GetClientSize());
        state.PauseTiming();
        SettleOnScreen(tab);
        state.ResumeTiming();
        f.surface.Draw(tab);
        state.PauseTiming();
        tab->Destroy();
        state.ResumeTiming();
    }
    f.surface.Save("bench-files-tab-first.png");
}
BENCHMARK(BM_FilesTabFirstPaint)->Unit(benchmark::kMillisecond);

void BM_IconListFirstPaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Pictures& pictures = ThePictures();
    TabFixture f;
    wxImageList images(kPictureWidth, kPictureHeight, false, kPictures);
    for (const wxImage& image : pictures.images) images.Add(wxBitmap(image));
    for (auto _ : state) {
        auto* list = new wxListCtrl(f.window, wxID_ANY, wxPoint(0, 0), f.window->GetClientSize(), wxLC_ICON);
        list->SetImageList(&images, wxIMAGE_LIST_NORMAL);
        for (int i = 0; i < kItems; ++i) list->InsertItem(i, wxString(), i % kPictures);
        state.PauseTiming();
        SettleOnScreen(list);
        state.ResumeTiming();
        f.surface.Draw(list);
        state.PauseTiming();
        list->Destroy();
        state.ResumeTiming();
    }
    f.surface.Save("bench-icon-list-first.png");
}
BENCHMARK(BM_IconListFirstPaint)->Unit(benchmark::kMillisecond);

void BM_FilesTabPageDown(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Pictures& pictures = ThePictures();
    TabFixture f;
    CDirRefTable items = pictures.items;
    auto* tab = new CBatchProcessFileListDlg(pictures.frame.get(), &items, f.window);
    tab->SetSize(f.window->GetClientSize());
    SettleOnScreen(tab);
    f.surface.Draw(tab);
    CGroupingListModel& model = tab->GetList()->Model();
    for (auto _ : state) {
        if (model.VScroll().pos >= model.VScroll().Limit()) model.OnVScroll(GL_THUMBTRACK, 0);
        model.OnVScroll(GL_PAGEDOWN);
        f.surface.Draw(tab->GetList());
    }
    f.surface.Save("bench-files-tab.png");
    tab->Destroy();
}
BENCHMARK(BM_FilesTabPageDown)->Unit(benchmark::kMillisecond);

void BM_IconListPageDown(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Pictures& pictures = ThePictures();
    TabFixture f;
    wxImageList images(kPictureWidth, kPictureHeight, false, kPictures);
    for (const wxImage& image : pictures.images) images.Add(wxBitmap(image));
    auto* list = new wxListCtrl(f.window, wxID_ANY, wxPoint(0, 0), f.window->GetClientSize(), wxLC_ICON);
    list->SetImageList(&images, wxIMAGE_LIST_NORMAL);
    for (int i = 0; i < kItems; ++i) list->InsertItem(i, wxString(), i % kPictures);
    SettleOnScreen(list);
    f.surface.Draw(list);
    const int page = list->GetClientSize().y;
    for (auto _ : state) {
        // At the end it starts again from the top, as the files tab's loop does.
        const int before = list->GetScrollPos(wxVERTICAL);
        list->ScrollList(0, page);
        if (list->GetScrollPos(wxVERTICAL) == before) list->ScrollList(0, -kItems * kPictureHeight);
        f.surface.Draw(list);
    }
    f.surface.Save("bench-icon-list.png");
    list->Destroy();
}
BENCHMARK(BM_IconListPageDown)->Unit(benchmark::kMillisecond);

}  // namespace
