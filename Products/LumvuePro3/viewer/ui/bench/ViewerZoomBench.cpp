// Zoom and pan of the viewer on a 6000 x 4000 JPEG (written by cjpeg in the setup) in a frame of
// 1920 x 1080, each beside a plain peer in the same run:
// - a pan of 16 pixels at 100 % and at 400 % to the end of its paint; the peer keeps the whole
//   picture as one wxBitmap and blits the visible part with wxDC::Blit (at 400 % it stretches the
//   visible quarter, a bitmap of the whole zoomed picture being 6 GB);
// - one zoom step (fit to the next step, 100 % to 150 %) to the first complete paint; the peer
//   rescales the visible part with wxImage::Scale(wxIMAGE_QUALITY_BILINEAR);
// - a changed option (the display gamma) to the first repaint at fit, beside the fit repaint alone;
// - a right click on the picture at fit to the first paint of its menu, beside a plain wxMenu of
//   the same entries popped up on a plain frame;
// - continuous keyboard scrolling for 2 s, frames painted per second; the peer scrolls 16 pixels
//   on a timer at the refresh interval and blits.
// Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/ImageView.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PlugIns/PlugInManager.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/Viewer.h"
#include "Viewer/ZoomSteps.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "PropertiesUI/PropertyBar2.h"
#include "Win/TextCodec.h"
#include "ViewerBenching.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewerZoomBench";
using viewer_bench::kPictureHeight, viewer_bench::kPictureWidth, viewer_bench::kScreenHeight, viewer_bench::kScreenWidth;

// The bench's setting, its JPEG, and the picture the peers draw from.
struct Setup : viewer_bench::Setting {
    fs::path jpeg = folder / "picture.jpg";
    wxImage picture = viewer_bench::PhotoLikePicture();  // the peer's copy

    Setup() : Setting("viewer-zoom-bench") { ok = ok && viewer_bench::WriteJpegs(picture, {jpeg}, folder); }
};

Setup& S() {
    static Setup setup;
    return setup;
}

using viewer_bench::RunUntil;
using viewer_bench::Turn;

int RefreshRate() {
    const int rate = wxDisplay(0u).GetCurrentMode().refresh;
    return rate > 0 ? rate : 60;
}

// The viewer with only its image window and bottom bar, sized so that the image window is
// 1920 x 1080, showing the picture completely decoded at `percent` (0: fit).
struct ShownViewer {
    COptions options{kKey};
    Viewer* viewer = nullptr;
    bool painted = false;
    explicit ShownViewer(int percent) {
        viewer = new Viewer(nullptr, &options, nullptr, nullptr, nullptr, nullptr, kKey);
        viewer->LoadFrame(kViewerMenu, &S().bundle);
        const std::pair<int, wxWindow*> panes[] = {{kViewerHistogramCommand, viewer->Windows().histogramBar},
                                                   {kViewerSurveyCommand, viewer->Windows().surveyBar},
                                                   {kViewerMagnifierCommand, viewer->Windows().magnifyBar},
                                                   {kViewerPropertiesCommand, viewer->Windows().propertyBar}};
        for (const auto& [command, pane] : panes) {
            wxCommandEvent toggle(wxEVT_MENU, command);
            if (pane && viewer->Manager().GetPane(pane).IsShown()) viewer->ProcessWindowEvent(toggle);
        }
        viewer->SetSize(0, 0, kScreenWidth, kScreenHeight);
        viewer->Show();
        for (int i = 0; i < 20; ++i) Turn();
        const wxSize client = viewer->Windows().imageWindow->GetClientSize();
        viewer->SetSize(0, 0, kScreenWidth * 2 - client.x, kScreenHeight * 2 - client.y);
        for (int i = 0; i < 20; ++i) Turn();
        CDirRefTable items;
        FindData data;
        data.name = S().jpeg.filename().wstring();
        items.Add(DirEntryRefCountPtr(new CDirEntry(S().jpeg.wstring(), std::move(data))));
        viewer->Navigation().OpenItems(items, 0);
        Settle();
        if (percent > 0) viewer->Zoom().SetZoom(percent / 100.0);
        Settle();
        View()->GetWindow()->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            e.Skip();
            painted = true;
        });
    }
    ~ShownViewer() {
        viewer_bench::DestroyAndTurn(viewer);
    }
    ImageView* View() const { return viewer->Windows().imageView; }
    void Settle() {
        for (int i = 0; i < 20; ++i) Turn();
        RunUntil([this] {
            IViewerDocument* shown = viewer->Documents().m_pImage;
            return shown && shown->IsPageDecoded() && !View()->IsDecodeThreadRunning();
        });
        for (int i = 0; i < 10; ++i) Turn();
    }
    std::string Label() const {
        const wxSize client = viewer->Windows().imageWindow->GetClientSize();
        return std::to_string(client.x) + " x " + std::to_string(client.y);
    }
};

// The plain peer: a window that blits the visible part of one bitmap of the picture.
struct PlainPeer {
    wxFrame* frame = nullptr;
    wxWindow* window = nullptr;
    wxBitmap bitmap;
    double zoom = 1.0;
    wxPoint scroll{0, 0};
    bool painted = false;
    PlainPeer() {
        bitmap = wxBitmap(S().picture);
        frame = new wxFrame(nullptr, wxID_ANY, "Plain", wxPoint(0, 0), wxSize(kScreenWidth, kScreenHeight));
        window = new wxWindow(frame, wxID_ANY);
        window->SetBackgroundStyle(wxBG_STYLE_PAINT);
        window->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(window);
            wxMemoryDC source(bitmap);
            const wxSize size = window->GetClientSize();
            if (zoom == 1.0)
                dc.Blit(0, 0, size.x, size.y, &source, scroll.x, scroll.y);
            else
                dc.StretchBlit(0, 0, size.x, size.y, &source, int(scroll.x / zoom), int(scroll.y / zoom), int(size.x / zoom),
                               int(size.y / zoom));
            painted = true;
        });
        frame->Show();
        for (int i = 0; i < 20; ++i) Turn();
        const wxSize client = window->GetClientSize();
        frame->SetSize(0, 0, kScreenWidth * 2 - client.x, kScreenHeight * 2 - client.y);
        for (int i = 0; i < 20; ++i) Turn();
    }
    ~PlainPeer() {
        viewer_bench::DestroyAndTurn(frame);
    }
    void Pan(int dx) {
        scroll.x += dx;
        painted = false;
        window->Refresh(false);
        window->Update();
    }
};

void BM_ViewerPan16(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    ShownViewer shown(int(state.range(0)));
    ImageView* view = shown.View();
    view->ScrollTo(POINT{0, 0});
    int direction = 16;
    for (auto _ : state) {
        // Back and forth inside the scroll range.
        if (view->GetScrollPosition().x + direction > view->GetScrollLimit().x || view->GetScrollPosition().x + direction < 0)
            direction = -direction;
        view->ScrollBy(direction, 0);
        view->GetWindow()->Update();
    }
    state.SetLabel(shown.Label());
}
BENCHMARK(BM_ViewerPan16)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

void BM_PeerBitmapBlitPan16(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    PlainPeer peer;
    peer.zoom = state.range(0) / 100.0;
    int direction = 16;
    const int limit = int(kPictureWidth * peer.zoom) - peer.window->GetClientSize().x;
    for (auto _ : state) {
        if (peer.scroll.x + direction > limit || peer.scroll.x + direction < 0) direction = -direction;
        peer.Pan(direction);
    }
}
BENCHMARK(BM_PeerBitmapBlitPan16)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

// From fit (0) or 100 % to the next step, to the end of the first paint at the new zoom.
void BM_ViewerZoomStep(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    const int from = int(state.range(0));
    ShownViewer shown(from);
    const double start = shown.View()->GetZoom();
    for (auto _ : state) {
        state.PauseTiming();
        shown.viewer->Zoom().SetZoom(start);
        shown.Settle();
        shown.painted = false;
        state.ResumeTiming();
        shown.viewer->Zoom().ZoomStep(true);
        shown.View()->GetWindow()->Update();
        RunUntil([&] { return shown.painted; });
    }
    state.SetLabel(shown.Label() + ", " + std::to_string(ZoomPercentOf(start)) + " % to " +
                   std::to_string(NextZoomPercent(start, true)) + " %");
}
BENCHMARK(BM_ViewerZoomStep)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

void BM_PeerBilinearScaleZoomStep(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    PlainPeer peer;
    const wxSize size = peer.window->GetClientSize();
    const double fit = std::min(double(size.x) / kPictureWidth, double(size.y) / kPictureHeight);
    const double from = state.range(0) == 0 ? fit : 1.0;
    const double to = NextZoomPercent(from, true) / 100.0;
    wxBitmap scaled;
    peer.window->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        if (!scaled.IsOk()) return e.Skip();
        wxPaintDC dc(peer.window);
        dc.DrawBitmap(scaled, 0, 0);
        peer.painted = true;
    });
    for (auto _ : state) {
        // The visible part of the picture at the new zoom, around the centre.
        const int w = std::min(kPictureWidth, int(size.x / to)), h = std::min(kPictureHeight, int(size.y / to));
        const wxImage part = S().picture.GetSubImage(wxRect((kPictureWidth - w) / 2, (kPictureHeight - h) / 2, w, h));
        scaled = wxBitmap(part.Scale(int(w * to), int(h * to), wxIMAGE_QUALITY_BILINEAR));
        peer.painted = false;
        peer.window->Refresh(false);
        peer.window->Update();
        RunUntil([&] { return peer.painted; });
    }
}
BENCHMARK(BM_PeerBilinearScaleZoomStep)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

// An options change (the display gamma turned on or off, as the options dialog reports it) to the
// first repaint of the picture at fit, beside the fit repaint alone (Fit Picture chosen again and
// the view painted) in the same run.
void BM_ViewerGammaOptionToRepaint(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    ShownViewer shown(0);
    for (auto _ : state) {
        state.PauseTiming();
        // Each turn flips the gamma the options hold (a run may start from the last run's value).
        const ViewerOptionSnapshot before = shown.viewer->HandOffs().OptionSnapshot();
        {
            auto display = shown.options.GetDisplayOptions();
            auto locked = display.Lock();
            locked->m_useGamma = before.useGamma ? 0 : 1;
            locked->m_gammaVal = 2.2;
        }
        shown.painted = false;
        state.ResumeTiming();
        shown.viewer->HandOffs().ApplyOptionChanges(before, 0x400);
        // To the first repaint: the view paints a new gamma at once; one that had only asked for
        // a paint is updated, as the peer is.
        if (!shown.painted) shown.View()->GetWindow()->Update();
        RunUntil([&] { return shown.painted; });
    }
    state.SetLabel(shown.Label());
}
BENCHMARK(BM_ViewerGammaOptionToRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

void BM_ViewerFitRepaint(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    ShownViewer shown(0);
    for (auto _ : state) {
        shown.painted = false;
        wxCommandEvent fit(wxEVT_MENU, kViewerFitWholeCommand);
        shown.viewer->ProcessWindowEvent(fit);
        shown.View()->GetWindow()->Refresh(false);
        shown.View()->GetWindow()->Update();
        RunUntil([&] { return shown.painted; });
    }
    state.SetLabel(shown.Label());
}
BENCHMARK(BM_ViewerFitRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

// The time from `start` to the first paint of the next menu that pops up over `owner`; the menu
// is closed then, so that the pop-up returns.
struct FirstMenuPaint {
    std::chrono::steady_clock::time_point start, painted;
    bool done = false;
    explicit FirstMenuPaint(wxWindow* owner) {
        owner->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            e.Skip();
            if (wxMenu* menu = e.GetMenu(); menu && menu->m_menu)
                g_signal_connect_after(menu->m_menu, "draw", G_CALLBACK(&FirstMenuPaint::OnDraw), this);
        });
    }
    void Start() {
        done = false;
        start = std::chrono::steady_clock::now();
    }
    double Seconds() const { return std::chrono::duration<double>(painted - start).count(); }
    static gboolean OnDraw(GtkWidget* menu, cairo_t*, gpointer self) {
        auto* watch = static_cast<FirstMenuPaint*>(self);
        if (!watch->done) {
            watch->done = true;
            watch->painted = std::chrono::steady_clock::now();
            g_idle_add([](gpointer shell) {
                gtk_menu_shell_cancel(GTK_MENU_SHELL(shell));
                return gboolean(G_SOURCE_REMOVE);
            }, menu);
        }
        return FALSE;
    }
};

void BM_ViewerContextMenuToFirstPaint(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    ShownViewer shown(0);
    wxWindow* window = shown.viewer->Windows().imageWindow;
    const wxPoint centre = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    FirstMenuPaint watch(shown.viewer);
    size_t entries = 0;
    for (auto _ : state) {
        watch.Start();
        wxContextMenuEvent click(wxEVT_CONTEXT_MENU, window->GetId(), centre);
        click.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(click);
        if (!watch.done) return state.SkipWithError("the menu did not paint");
        state.SetIterationTime(watch.Seconds());
        // The picture under the closed menu is painted again before the next click.
        for (int i = 0; i < 5; ++i) Turn();
        shown.View()->GetWindow()->Update();
        for (int i = 0; i < 5; ++i) Turn();
    }
    entries = shown.viewer->HandOffs().ContextMenuItems(centre).size();
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_ViewerContextMenuToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.3);

// The peer: the same entries (texts and separators) as a plain wxMenu, made and popped up each
// time on a plain frame.
void BM_PeerPlainMenuToFirstPaint(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    std::vector<MenuItem> items;
    {
        ShownViewer shown(0);
        wxWindow* window = shown.viewer->Windows().imageWindow;
        items = shown.viewer->HandOffs().ContextMenuItems(
            window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)));
    }
    PlainPeer peer;
    const wxPoint centre(peer.window->GetClientSize().x / 2, peer.window->GetClientSize().y / 2);
    FirstMenuPaint watch(peer.window);
    for (auto _ : state) {
        watch.Start();
        wxMenu menu;
        for (const MenuItem& item : items)
            item.separator ? menu.AppendSeparator() : menu.Append(item.command, item.text);
        peer.window->PopupMenu(&menu, centre);
        if (!watch.done) return state.SkipWithError("the menu did not paint");
        state.SetIterationTime(watch.Seconds());
        for (int i = 0; i < 5; ++i) Turn();
    }
    state.counters["entries"] = double(items.size());
}
BENCHMARK(BM_PeerPlainMenuToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.3);

// Right held for 2 s at 100 %: frames painted per second beside the display's refresh rate.
void BM_ViewerKeyboardScroll2s(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    ShownViewer shown(100);
    shown.View()->ScrollTo(POINT{0, 0});
    int frames = 0;
    shown.View()->GetWindow()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        e.Skip();
        ++frames;
    });
    double seconds = 0;
    for (auto _ : state) {
        frames = 0;
        const auto begin = std::chrono::steady_clock::now();
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RIGHT;
        key.SetEventObject(shown.viewer);
        shown.viewer->ProcessWindowEvent(key);
        RunUntil([&] { return std::chrono::steady_clock::now() - begin >= std::chrono::seconds(2); });
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_RIGHT;
        up.SetEventObject(shown.viewer);
        shown.viewer->ProcessWindowEvent(up);
    }
    state.counters["fps"] = frames / seconds;
    state.counters["refresh"] = RefreshRate();
}
BENCHMARK(BM_ViewerKeyboardScroll2s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerTimerBlitScroll2s(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    PlainPeer peer;
    int frames = 0;
    peer.window->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        e.Skip();
        ++frames;
    });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (peer.scroll.x + 16 < kPictureWidth - peer.window->GetClientSize().x) peer.Pan(16);
    });
    double seconds = 0;
    for (auto _ : state) {
        frames = 0;
        const auto begin = std::chrono::steady_clock::now();
        timer.Start(std::max(1, 1000 / RefreshRate()));
        RunUntil([&] { return std::chrono::steady_clock::now() - begin >= std::chrono::seconds(2); });
        timer.Stop();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["fps"] = frames / seconds;
    state.counters["refresh"] = RefreshRate();
}
BENCHMARK(BM_PeerTimerBlitScroll2s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
