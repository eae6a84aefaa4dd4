// The manage-mode list window beside the toolkit's own lists, all in one run under xvfb-run:
// 10 000 items (200 distinct 100 x 75 pictures cycled over them, names of 20 characters) in a
// 1280 x 900 client area, every frame drawn through gtk_widget_draw into a cairo image surface of
// that size. Thumbnails beside a GtkIconView over a GtkListStore of the same rows and pictures:
// the first frame after setting the items, a frame at an arbitrary position, a page-down step.
// Details with five columns beside wxListCtrl in virtual report mode. 100 wheel steps through the
// thumbnails with the 99th percentile frame time as a counter. A position change is left out of
// the timing (ours repaints on screen at once, the toolkit's later); the frame after it is timed. Rows plus layout for 100 000 items
// in 500 groups, with 10 000 beside it. The other lists' window (the basket's) in the same run: its
// thumbnails and details frames at an arbitrary position, beside the same peers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "BenchToolkit.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FileList/AdvancedFileListLayout.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListControllerBase.h"
#include "FileListUI/FileListCtrl.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

namespace {

constexpr int kItems = 10000;
// With 10 000 items, each picture is shown by 50 of them.
constexpr int kPictures = 200;
// Shared by the windows, the drawing surface and the layout model, so that both sides of a
// comparison fill the same number of pixels.
const wxSize kView(1280, 900);

// The seed alone makes pictures differ: at x = 0 the first byte is the seed itself, so seeds 0 to
// 199 give 200 distinct images.
CDIBPtr Picture(int seed) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(100, 75, 24);
    for (int y = 0; y < 75; ++y) {
        uint8_t* row = dib->GetScanLine(y);
        for (int x = 0; x < 100; ++x) {
            // The cast wraps at 256 on purpose of staying in a byte: x = 99 with seed 199 gives
            // 397, stored as 141.
            row[3 * x] = uint8_t(x * 2 + seed);
            row[3 * x + 1] = uint8_t(y * 3);
            row[3 * x + 2] = uint8_t(seed * 7);
        }
    }
    return dib;
}

const std::vector<CDIBPtr>& Pictures() {
    // Built once, on the first call, and kept until exit. Both the lists and the icon view read
    // this one set, so they show the same pixels.
    static const std::vector<CDIBPtr> pictures = [] {
        // Has to come before Picture(), which takes its bitmaps from the DIB manager.
        InitDIBManager();
        std::vector<CDIBPtr> out;
        for (int i = 0; i < kPictures; ++i) out.push_back(Picture(i));
        return out;
    }();
    return pictures;
}

// Names of 20 characters.
std::wstring Name(int i) {
    wchar_t buffer[32];
    // Four characters, six digits, six characters and the extension make 20: item 42 becomes
    // IMG_000042_holid.jpg. The cut below would matter only for numbers of seven digits or more.
    swprintf(buffer, 32, L"IMG_%06d_holid.jpg", i);
    return std::wstring(buffer).substr(0, 20);
}

// The least a controller needs from its surroundings: real options and a real image cache, but no
// data manager, so callers of GetDataManager() get null here.
class Frame : public IFileListFrame {
public:
    Frame() : options(L"Software\\LumvueBench\\AdvancedList"), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return nullptr; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

// The pictures come from memory, as the image cache's cached-only answer would give them.
class Controller : public CFileListControllerBase, public IAFLThumnailController, public IAdvancedFileListOwner {
public:
    explicit Controller(Frame& frame) : CFileListControllerBase(&frame, frame.options.GetFileListOptions(), 0) {}
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}
    // Opens the base class's group table to ListFixture::Build(), which hands it to the list.
    CGroupTable* Groups() { return &m_groups; }
    CDIBPtr GetThumbnailImageLarge(int g, int i) override { return GetThumbnailImage(g, i); }
    // The group is ignored and the item wraps over the pictures: item 437 gets picture 37. No
    // decoding or disk access enters the frame times.
    CDIBPtr GetThumbnailImage(int, int item) override { return Pictures()[size_t(item % kPictures)]; }
    int GetItemIconIndex(int, int) override { return -1; }
    IconRef GetItemIcon(int, int, BOOL) override { return {}; }
    // Matches the size that Picture() creates.
    SIZE GetItemDimensions(int, int) override { return SIZE{100, 75}; }
    // Returns 0 and leaves the string untouched, as the tiles variant below does.
    BOOL GetThumbsLineText(int, int, int, std::wstring&) override { return 0; }
    BOOL GetTilesLineText(int, int, int, std::wstring&) override { return 0; }
    void DrawOverlays(int, int, wxDC&, const wxRect&, BOOL) override {}
    // The visible ranges are dropped, since the pictures are already in memory and nothing has to
    // be loaded for them.
    void SetVisibleRanges(const std::vector<AdvancedFileList::GroupRange>&, int) override {}
    bool GetGroupName(int group, std::wstring& name) override { return m_groups.GetGroupName(group, name); }
    bool GetCategoryName(int, std::wstring&) override { return false; }
    bool IsCustomSortOrder() override { return false; }
};

// Each benchmark calls this first and skips itself on false. The static runs the start-up once per
// process, so a failure is remembered as well and not tried again.
bool Setup() {
    static const bool ready = [] {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/lumvue-listbench-XXXXXX";
        if (!::mkdtemp(tmpl)) return false;
        ::setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
        // The environment variable is set by now, and the fixtures create their options only after
        // Setup() has succeeded, so both come after it.
        return StartToolkit();
    }();
    return ready;
}

// One frame of a window into the surface, as the toolkit draws it.
class Surface {
public:
    // One surface serves all frames of a fixture, which keeps its allocation (1280 x 900 x 4 = 4
    // 608 000 bytes) out of the timed loops.
    Surface() : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kView.x, kView.y)) {}
    ~Surface() { cairo_surface_destroy(m_surface); }
    void Draw(GtkWidget* widget) {
        // A scroll leaves the widget's layout to the next frame: do it here, in the frame.
        GtkAllocation a;
        // Hands the widget the rectangle it already has: the size does not change, but GTK carries
        // out a layout that is still pending.
        gtk_widget_get_allocation(widget, &a);
        gtk_widget_size_allocate(widget, &a);
        // A fresh context for each frame, so no clip or transform is carried over from the last
        // one. The pixels of the surface do stay.
        cairo_t* cr = cairo_create(m_surface);
        gtk_widget_draw(widget, cr);
        cairo_destroy(cr);
        // Completes any outstanding drawing inside the call, so that its cost counts towards this
        // frame.
        cairo_surface_flush(m_surface);
    }

private:
    cairo_surface_t* m_surface;
};

// Pictures 100 wide in the style; details with five columns.
void SetStyle(Frame& data, int style) {
    // The fixtures call this before they create the controller and the list, so both start out
    // with these options.
    data.options.GetThumbnailOptions().Lock()->m_thumbWidth = 100;
    auto listOptions = data.options.GetFileListOptions();
    listOptions.Lock()->m_flStyle = style;
    // Style 1 is the details view and needs columns; the thumbnails, style 0, are done here.
    if (style != 1) return;
    ColumnInfoTable columns;
    // Five columns, as many as VirtualList has, to keep the two details views comparable.
    for (int32_t tag : {4, 9, 10, 11, 12}) columns.Add(new ColumnInfo{tag, 1, -1});
    listOptions.Lock()->SetColumns(columns);
}

CDirRefTable BenchItems() {
    CDirRefTable items;
    for (int i = 0; i < kItems; ++i) {
        FindData found;
        // Only the name is filled in; the path is made up from it.
        found.name = Name(i);
        items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + found.name, found)));
    }
    return items;
}

// Order matters throughout: options before controller, items before list, and the list settled on
// screen before anything is timed. Rows are left to Build(), because one benchmark times that
// step.
struct ListFixture {
    explicit ListFixture(int style) {
        frame = ShownFrame(kView);
        SetStyle(data, style);
        controller = std::make_unique<Controller>(data);
        controller->SetItems(BenchItems());
        // Stops the background thumbnail work before the list exists, so that it cannot compete
        // with the timed drawing.
        controller->StopThumbnailThread(2000);
        // One controller object fills all three roles the list asks for. The frame is the parent
        // window and owns the list, hence no delete for it here.
        list = new CAdvancedFileListCtrl(frame, controller.get(), controller.get(), controller.get());
        list->SetSize(0, 0, kView.x, kView.y);
        // Without animation a position change takes effect as one jump, not spread over the frames
        // that follow.
        list->Model().m_bAnimate = false;
        SettleOnScreen(list);
    }
    ~ListFixture() {
        // The list is shut down while its controller still exists: members are destroyed only
        // after this body has run.
        list->Shutdown();
        frame->Destroy();
        // wxWidgets puts off deleting a top-level window until idle time. Yielding lets that
        // happen now, before the controller goes and before the next benchmark opens its own
        // window.
        wxTheApp->Yield(true);
    }
    // Needed before the scroll limit is read or a frame is drawn with items in it.
    void Build() { list->BuildRows(controller->Groups()); }
    GtkWidget* Widget() { return list->GetHandle(); }
    // Declared ahead of the controller, which is built on it, and therefore destroyed after it.
    Frame data;
    std::unique_ptr<Controller> controller;
    wxFrame* frame = nullptr;
    CAdvancedFileListCtrl* list = nullptr;
    Surface surface;
};

// ---- the GtkIconView peer: the same rows and pictures as pixbufs, cells of the same size.

struct IconViewFixture {
    IconViewFixture() {
        // An offscreen window is realized and can be drawn without appearing on the display.
        window = gtk_offscreen_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), kView.x, kView.y);
        scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_widget_set_size_request(scrolled, kView.x, kView.y);
        gtk_container_add(GTK_CONTAINER(window), scrolled);
        for (const CDIBPtr& dib : Pictures()) {
            GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 100, 75);
            guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
            // The row length comes from the pixbuf, as it may be padded beyond the 300 bytes of
            // 100 RGB pixels.
            const int stride = gdk_pixbuf_get_rowstride(pixbuf);
            for (int y = 0; y < 75; ++y) {
                // A pixbuf stores its top row first, so y is translated to the DIB's row in memory
                // instead of being used directly.
                const uint8_t* row = dib->GetScanLine(dib->MemoryRowOf(y));
                for (int x = 0; x < 100; ++x) {
                    // The DIB keeps blue first and the pixbuf red first, so bytes 0 and 2 change
                    // places and green stays.
                    pixels[y * stride + 3 * x] = row[3 * x + 2];
                    pixels[y * stride + 3 * x + 1] = row[3 * x + 1];
                    pixels[y * stride + 3 * x + 2] = row[3 * x];
                }
            }
            // The vector keeps the creation reference of each pixbuf. The store takes further ones
            // of its own, and the destructor gives these back.
            pixbufs.push_back(pixbuf);
        }
        store = gtk_list_store_new(2, G_TYPE_STRING, GDK_TYPE_PIXBUF);
        for (int i = 0; i < kItems; ++i) {
            GtkTreeIter iter;
            gtk_list_store_append(store, &iter);
            const std::string name = wxString(Name(i)).ToStdString();
            // The store copies the string, so the temporary name may go. The -1 ends the column
            // list.
            gtk_list_store_set(store, &iter, 0, name.c_str(), 1, pixbufs[size_t(i % kPictures)], -1);
        }
        view = gtk_icon_view_new();
        gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
        gtk_icon_view_set_pixbuf_column(GTK_ICON_VIEW(view), 1);
        // Leaves 10 pixels beside a picture 100 wide.
        gtk_icon_view_set_item_width(GTK_ICON_VIEW(view), 110);
        gtk_container_add(GTK_CONTAINER(scrolled), view);
        gtk_widget_show_all(window);
        Pump();
    }
    ~IconViewFixture() {
        // The window goes first and takes the view with it, which drops the view's hold on the
        // model. Only then are the fixture's own references released.
        gtk_widget_destroy(window);
        g_object_unref(store);
        for (GdkPixbuf* p : pixbufs) g_object_unref(p);
    }
    void SetModel(bool on) {
        // Null detaches the rows from the view, so setting the store again makes it start over
        // with all 10 000.
        gtk_icon_view_set_model(GTK_ICON_VIEW(view), on ? GTK_TREE_MODEL(store) : nullptr);
    }
    static void Pump() {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }
    // Lays out as the toolkit would before a frame.
    void Layout() {
        // Gives the scrolled window the full view size directly, without waiting for the main loop
        // to get to it.
        GtkAllocation a{0, 0, kView.x, kView.y};
        gtk_widget_size_allocate(scrolled, &a);
    }
    // The scrolled window and the view share this adjustment, so setting its value scrolls the
    // view.
    GtkAdjustment* Vertical() { return gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)); }
    GtkWidget* window = nullptr;
    GtkWidget* scrolled = nullptr;
    GtkWidget* view = nullptr;
    GtkListStore* store = nullptr;
    std::vector<GdkPixbuf*> pixbufs;
    Surface surface;
};

// ---------------------------------------------------------------- thumbnails

void BM_ListThumbnailsFirstFrame(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    ListFixture f(0);
    for (auto _ : state) {
        // Timed together with the drawing: a first frame includes making the rows.
        f.Build();
        f.surface.Draw(f.Widget());
    }
}
BENCHMARK(BM_ListThumbnailsFirstFrame)->Unit(benchmark::kMillisecond);

void BM_IconViewFirstFrame(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    IconViewFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to an empty, laid-out view outside the timing, so that each pass pays for the
        // model, the layout and the frame anew.
        f.SetModel(false);
        f.Layout();
        state.ResumeTiming();
        f.SetModel(true);
        f.Layout();
        f.surface.Draw(f.scrolled);
    }
}
BENCHMARK(BM_IconViewFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ListThumbnailsAtPosition(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    ListFixture f(0);
    f.Build();
    // Read after Build(), since the limit depends on the rows.
    const int limit = f.list->Model().VScroll().Limit();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Multiplying by a prime scatters the positions over the whole range, yet each run repeats
        // the same ones. The 64-bit product avoids an int overflow past step 271 181, and max()
        // avoids a division by zero when everything fits in the window.
        f.list->Model().OnVScroll(GL_THUMBTRACK, int((int64_t(++step) * 7919) % std::max(1, limit)));
        state.ResumeTiming();
        f.surface.Draw(f.Widget());
    }
}
BENCHMARK(BM_ListThumbnailsAtPosition)->Unit(benchmark::kMillisecond);

void BM_IconViewAtPosition(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    IconViewFixture f;
    f.SetModel(true);
    f.Layout();
    // An untimed frame, so that the first-frame costs do not fall on the first measured position.
    f.surface.Draw(f.scrolled);
    GtkAdjustment* v = f.Vertical();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The highest value the view can scroll to is the upper bound less one page, not the upper
        // bound itself.
        const double limit = gtk_adjustment_get_upper(v) - gtk_adjustment_get_page_size(v);
        gtk_adjustment_set_value(v, double((int64_t(++step) * 7919) % std::max<int64_t>(1, int64_t(limit))));
        state.ResumeTiming();
        f.surface.Draw(f.scrolled);
    }
}
BENCHMARK(BM_IconViewAtPosition)->Unit(benchmark::kMillisecond);

void BM_ListThumbnailsPageDown(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    ListFixture f(0);
    f.Build();
    for (auto _ : state) {
        state.PauseTiming();
        CGroupingListModel& m = f.list->Model();
        // At the end the list returns to the top before it pages down, so each timed frame still
        // follows a real page step.
        if (m.VScroll().pos >= m.VScroll().Limit()) m.OnVScroll(GL_THUMBTRACK, 0);
        m.OnVScroll(GL_PAGEDOWN);
        state.ResumeTiming();
        f.surface.Draw(f.Widget());
    }
}
BENCHMARK(BM_ListThumbnailsPageDown)->Unit(benchmark::kMillisecond);

void BM_IconViewPageDown(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    IconViewFixture f;
    f.SetModel(true);
    f.Layout();
    f.surface.Draw(f.scrolled);
    GtkAdjustment* v = f.Vertical();
    for (auto _ : state) {
        state.PauseTiming();
        const double page = gtk_adjustment_get_page_size(v);
        const double limit = gtk_adjustment_get_upper(v) - page;
        const double next = gtk_adjustment_get_value(v) + page;
        // A step past the end wraps to the top. With a page of 900 and an upper bound of 10 000
        // the limit is 9100: 8100 moves on to 9000, then 9900 is too far and becomes 0.
        gtk_adjustment_set_value(v, next > limit ? 0 : next);
        state.ResumeTiming();
        f.surface.Draw(f.scrolled);
    }
}
BENCHMARK(BM_IconViewPageDown)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- details

void BM_ListDetailsFrame(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    // Style 1 selects details with the five columns; otherwise this follows the thumbnail
    // benchmark at scattered positions.
    ListFixture f(1);
    f.Build();
    const int limit = f.list->Model().VScroll().Limit();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.list->Model().OnVScroll(GL_THUMBTRACK, int((int64_t(++step) * 7919) % std::max(1, limit)));
        state.ResumeTiming();
        f.surface.Draw(f.Widget());
    }
}
BENCHMARK(BM_ListDetailsFrame)->Unit(benchmark::kMillisecond);

// A virtual list stores no rows: it asks the two overrides below for text and image as it draws,
// much as the project's list asks its controller.
class VirtualList : public wxListCtrl {
public:
    VirtualList(wxWindow* parent)
        : wxListCtrl(parent, wxID_ANY, wxPoint(0, 0), kView, wxLC_REPORT | wxLC_VIRTUAL), m_images(16, 16, true) {
        wxBitmap icon(16, 16, 24);
        m_images.Add(icon);
        // SetImageList does not take ownership, which is why the image list is a member and lives
        // as long as the control.
        SetImageList(&m_images, wxIMAGE_LIST_SMALL);
        for (const char* title : {"Name", "Type", "Size", "Date", "Dimensions"}) AppendColumn(title, wxLIST_FORMAT_LEFT, 120);
        SetItemCount(kItems);
    }
    wxString OnGetItemText(long item, long column) const override {
        // The first column shows the same names as the other lists; the rest is made up from the
        // numbers, so item 42 in column 3 reads 42-3.
        return column == 0 ? wxString(Name(int(item))) : wxString::Format("%ld-%ld", item, column);
    }
    int OnGetItemImage(long) const override { return 0; }

private:
    wxImageList m_images;
};

void BM_ListCtrlDetailsFrame(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    auto* list = new VirtualList(frame);
    SettleOnScreen(list);
    Surface surface;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Scattered like the other positions, but counted in items: 7919, 5838, 3757 and so on. As
        // 7919 shares no factor with 10 000, no item repeats within 10 000 steps.
        list->EnsureVisible((int64_t(++step) * 7919) % kItems);
        state.ResumeTiming();
        surface.Draw(list->GetHandle());
    }
    // Destroying the frame also destroys the list, its child; the yield then lets the postponed
    // deletion run.
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_ListCtrlDetailsFrame)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the other lists' window

// The pictures from memory, as for the manage list.
class PlainController : public CFileListControllerBase {
public:
    explicit PlainController(Frame& frame) : CFileListControllerBase(&frame, frame.options.GetFileListOptions(), 0) {}
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}
    // This list asks by a single index, without a group, and the pictures wrap in the same way as
    // in Controller.
    CDIBPtr GetThumbnail(int index, int) override { return Pictures()[size_t(index % kPictures)]; }
};

// The counterpart of ListFixture for the other window class. It has no Build(): the list is linked
// to its controller and then takes its view style.
struct PlainListFixture {
    explicit PlainListFixture(int style) {
        frame = ShownFrame(kView);
        SetStyle(data, style);
        controller = std::make_unique<PlainController>(data);
        controller->SetItems(BenchItems());
        controller->StopThumbnailThread(2000);
        list = new CFileListCtrl(frame, wxID_ANY, controller.get(), false);
        list->SetSize(0, 0, kView.x, kView.y);
        // The controller can be linked only once the list exists, and this comes before the view
        // style is applied.
        controller->SetList(list, list);
        list->ApplyViewStyle();
        SettleOnScreen(list);
    }
    ~PlainListFixture() {
        // Unlinks the list before its window is destroyed, so that the controller, which lives a
        // little longer, is not left pointing at it.
        controller->SetList(nullptr, nullptr);
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    Frame data;
    std::unique_ptr<PlainController> controller;
    wxFrame* frame = nullptr;
    CFileListCtrl* list = nullptr;
    Surface surface;
};

// Shared by the thumbnails and details benchmarks below, which differ only in the style; the
// positions are chosen as in the manage list's benchmarks.
void PlainListAtPositions(benchmark::State& state, int style) {
    if (!Setup()) return state.SkipWithError("no display");
    PlainListFixture f(style);
    const int limit = f.list->Model().VScroll().Limit();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.list->Model().OnVScroll(GL_THUMBTRACK, int((int64_t(++step) * 7919) % std::max(1, limit)));
        state.ResumeTiming();
        f.surface.Draw(f.list->GetHandle());
    }
}
void BM_OtherListThumbnailsAtPosition(benchmark::State& state) { PlainListAtPositions(state, 0); }
BENCHMARK(BM_OtherListThumbnailsAtPosition)->Unit(benchmark::kMillisecond);
void BM_OtherListDetailsFrame(benchmark::State& state) { PlainListAtPositions(state, 1); }
BENCHMARK(BM_OtherListDetailsFrame)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- smooth scrolling

void BM_ListThumbnailsWheel100(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    ListFixture f(0);
    f.Build();
    // Collects the frames of all iterations, so the percentile covers the whole run and not just
    // one pass of 100.
    std::vector<double> frames;
    for (auto _ : state) {
        CGroupingListModel& m = f.list->Model();
        // Each iteration starts from the top and scrolls the same stretch. The time reported per
        // iteration covers all 100 steps with their frames.
        m.OnVScroll(GL_THUMBTRACK, 0);
        for (int i = 0; i < 100; ++i) {
            m.OnMouseWheel(-120, false, 3);  // the step itself, then its frame
            // The clock starts after the wheel step, so the counter holds drawing time only, while
            // the benchmark's own time includes the step.
            const auto start = std::chrono::steady_clock::now();
            f.surface.Draw(f.Widget());
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(frames.begin(), frames.end());
    // Picks from the sorted times by index: 1000 frames give index 990, and 100 frames give 99,
    // the slowest. The outer check leaves the counter out when no frame was drawn.
    if (!frames.empty()) state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
BENCHMARK(BM_ListThumbnailsWheel100)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- scale

void RowsAndLayout(benchmark::State& state, int items, int groups) {
    std::vector<AdvancedFileList::ListGroup> list;
    // Integer division, so the item count should be a multiple of the group count; both callers
    // below get 200 items per group.
    for (int g = 0; g < groups; ++g) list.push_back({L"Group " + std::to_wstring(g), items / groups});
    // The model works without a window, so this benchmark needs neither Setup() nor a display.
    CGroupingListModel model;
    model.SetScrollBarWidth(16);
    model.OnSize(kView.x, kView.y);
    // The sizes are set once before the loop, leaving the rows and their layout as the measured
    // work.
    model.SetThumbnailSize(130, 120);
    for (auto _ : state) {
        model.SetRows(AdvancedFileList::BuildRows(list, true, {}), true);
        // Uses the resulting height, so that the compiler cannot drop the work as unused.
        benchmark::DoNotOptimize(model.ContentHeight());
    }
}
void BM_BuildRowsAndLayout100k(benchmark::State& state) { RowsAndLayout(state, 100000, 500); }
BENCHMARK(BM_BuildRowsAndLayout100k)->Unit(benchmark::kMillisecond);
// Same group size as the 100 000 run with a tenth of the items, so a cost that grows linearly
// shows up as a ratio of about ten.
void BM_BuildRowsAndLayout10k(benchmark::State& state) { RowsAndLayout(state, 10000, 50); }
BENCHMARK(BM_BuildRowsAndLayout10k)->Unit(benchmark::kMillisecond);

}  // namespace
