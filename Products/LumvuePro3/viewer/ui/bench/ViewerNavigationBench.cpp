// The viewer's next step on 6000 x 4000 JPEGs (quality 90, written by cjpeg in the setup) in a
// 1920 x 1080 frame, fit mode 3, from the injected Right key to the end of the paint that shows
// the new picture, with the next picture read ahead (warm). Beside it in the same run the plain
// peer: tjDecompress2 at the nearest DCT scaling factor, wxImage to wxBitmap, painted in a
// wxPanel, without read-ahead; ours with read-ahead off, the file in the page cache; and a
// full-decode peer that scales the whole picture to the window bilinearly. Holding Right through
// 50 pictures at 30 Hz, from the release to the paint where it stopped, beside the plain peer
// decoding every picture it passes. Needs a display: run under xvfb-run.
// With the same picture shown: the status bar's rebuild of a step beside a plain wxStatusBar
// given the same eleven texts, and entering full screen until the first complete paint at fit
// beside the same picture fitted again and repainted without the mode change. Leaving edit mode
// without changes (over the scripted editor) until view mode's picture is painted, beside the
// next step of the same run. Entering develop mode on a 24 MP Bayer DNG until the editor has its
// first develop image, beside LibRaw's `dcraw_emu -h` (half size) on the same file. Deleting the
// shown picture to the trash until the next one (read ahead) is painted, beside GIO's trash of a
// file of the same size (what `gio trash` calls); the warm next step above is the other summand.
// Turning the shown sideways picture upright until the turned file is painted, beside `jpegtran
// -rotate 90 -copy all` of the same file. Leaving edit mode over the viewer's own editor too.
// A comparison slot stepped to the next picture of the same files, held decoded in the image
// bar's cache, until the slot has painted it, beside the viewer's warm next step: no slower.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <gio/gio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include "Chrome/UiColorScheme.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/ImageView.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PlugIns/PlugInManager.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "DngWriter.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Compare/ICompareHost.h"
#include "CompareUI/ImageBar.h"
#include "ViewerTesting/FakeEditManager.h"
#include "Viewer/HostCallbacks.h"
#include "ViewerUI/Viewer.h"
#include "ViewerBenching.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewerNavigationBench";
using viewer_bench::kPictureHeight, viewer_bench::kPictureWidth, viewer_bench::kScreenHeight, viewer_bench::kScreenWidth;

// The bench's setting and its two JPEGs of the same picture.
struct Setup : viewer_bench::Setting {
    std::vector<fs::path> jpegs{folder / "a.jpg", folder / "b.jpg"};

    Setup() : Setting("viewer-navigation-bench") {
        ok = ok && viewer_bench::WriteJpegs(viewer_bench::PhotoLikePicture(), jpegs, folder);
    }
};

Setup& S() {
    static Setup setup;
    return setup;
}

using viewer_bench::RunUntil;
using viewer_bench::Turn;

DirEntryRefCountPtr Item(const fs::path& path) {
    FindData data;
    data.name = path.filename().wstring();
    return DirEntryRefCountPtr(new CDirEntry(path.wstring(), std::move(data)));
}

void PressKey(Viewer* viewer, int code) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(viewer);
    viewer->ProcessWindowEvent(key);
}

// A shown viewer at fit, with nothing open yet.
Viewer* EmptyViewer(COptions& options) {
    options.GetViewerOptions().Lock()->SetViewerZoomMode(3);
    auto* viewer = new Viewer(nullptr, &options, nullptr, nullptr, nullptr, nullptr, kKey);
    viewer->LoadFrame(kViewerMenu, &S().bundle);
    viewer->SetSize(0, 0, kScreenWidth, kScreenHeight);
    viewer->Show();
    for (int i = 0; i < 20; ++i) Turn();
    return viewer;
}

// `readAhead` off: the file is in the page cache and the step decodes it; the step ends with the
// paint after the view's decode has ended.
void ViewerNext(benchmark::State& state, bool readAhead) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    {
        auto viewerOptions = options.GetViewerOptions();
        auto locked = viewerOptions.Lock();
        locked->SetViewerZoomMode(3);
        locked->SetViewerSSReadAhead(readAhead ? 1 : 0);
        locked->SetViewerSSCacheBehind(readAhead ? 1 : 0);
    }
    auto* viewer = new Viewer(nullptr, &options, nullptr, nullptr, nullptr, nullptr, kKey);
    viewer->LoadFrame(kViewerMenu, &S().bundle);
    viewer->SetSize(0, 0, kScreenWidth, kScreenHeight);
    viewer->Show();
    bool painted = false, decoded = false;
    viewer->Windows().imageWindow->GetImageView()->GetWindow()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        e.Skip();
        painted = decoded || readAhead;
    });
    viewer->Bind(EVT_IMAGEVIEW_DECODE_ENDED, [&](wxCommandEvent& e) {
        e.Skip();
        decoded = true;
        viewer->Windows().imageWindow->GetImageView()->GetWindow()->Refresh();
    });
    for (int i = 0; i < 20; ++i) Turn();
    CDirRefTable items;
    for (const fs::path& path : S().jpegs) items.Add(Item(path));
    viewer->Navigation().OpenItems(items, 0);
    ViewerDocuments& documents = viewer->Documents();
    auto readAheadReady = [&] {
        return documents.m_nReadAheadIndex == 1 - viewer->Images().Current() && documents.m_pReadAheadImage &&
               documents.m_pReadAheadImage->IsPageDecoded() && !documents.m_pWorkerImage;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the first picture (the kept one), its neighbour read ahead again.
        if (viewer->Images().Current() != 0) PressKey(viewer, WXK_LEFT);
        RunUntil([&] {
            return (!readAhead || readAheadReady()) && !viewer->Windows().imageWindow->GetImageView()->IsDecodeThreadRunning();
        });
        for (int i = 0; i < 3; ++i) Turn();
        painted = decoded = false;
        state.ResumeTiming();
        PressKey(viewer, WXK_RIGHT);
        viewer->Windows().imageWindow->GetImageView()->GetWindow()->Refresh();
        RunUntil([&] { return painted; });
    }
    state.counters["decodes"] = viewer->Navigation().NewDocumentsMade();
    viewer_bench::DestroyAndTurn(viewer);
}
void BM_ViewerNextWithReadAheadWarm(benchmark::State& state) { ViewerNext(state, true); }
void BM_ViewerNextWithoutReadAhead(benchmark::State& state) { ViewerNext(state, false); }
BENCHMARK(BM_ViewerNextWithoutReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_ViewerNextWithReadAheadWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// The plain peers' window: a frame of the viewer's size whose panel paints a bitmap, and tells
// when it did; destroyed with the peer.
struct PeerWindow {
    wxFrame* frame;
    wxPanel* panel;
    wxBitmap bitmap;
    bool painted = false;

    explicit PeerWindow(const char* title)
        : frame(new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(kScreenWidth, kScreenHeight))),
          panel(new wxPanel(frame)) {
        panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(panel);
            if (bitmap.IsOk()) dc.DrawBitmap(bitmap, 0, 0);
            painted = true;
        });
        frame->Show();
        for (int i = 0; i < 20; ++i) Turn();
    }
    ~PeerWindow() { viewer_bench::DestroyAndTurn(frame); }
    PeerWindow(const PeerWindow&) = delete;
    PeerWindow& operator=(const PeerWindow&) = delete;
    // `image` painted in the panel; returns once the paint has ended.
    void Paint(const wxImage& image) {
        bitmap = wxBitmap(image);
        painted = false;
        panel->Refresh();
        RunUntil([&] { return painted; });
    }
};

// The size of the picture decoded at the nearest DCT scaling factor (n/8) that covers the frame.
wxSize DctScaledSize() {
    int num = 1;
    for (; num < 8; ++num)
        if ((kPictureWidth * num + 7) / 8 >= kScreenWidth || (kPictureHeight * num + 7) / 8 >= kScreenHeight) break;
    return wxSize((kPictureWidth * num + 7) / 8, (kPictureHeight * num + 7) / 8);
}

// The plain peer: each step decodes the file at the nearest DCT scaling factor covering the
// frame, turns it into a bitmap and paints it in a panel.
void BM_PeerPlainViewerNext(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    const std::vector<uint8_t> bytes = viewer_bench::FileBytes(S().jpegs[1]);
    PeerWindow peer("Plain");
    tjhandle tj = tjInitDecompress();
    const wxSize scaled = DctScaledSize();
    const int w = scaled.x, h = scaled.y;
    for (auto _ : state) {
        auto* out = static_cast<unsigned char*>(std::malloc(size_t(w) * size_t(h) * 3));
        if (tjDecompress2(tj, bytes.data(), bytes.size(), out, w, 0, h, TJPF_RGB, 0) != 0)
            state.SkipWithError("tjDecompress2 failed");
        peer.Paint(wxImage(w, h, out));  // the image takes the buffer
    }
    state.SetLabel(std::to_string(w) + " x " + std::to_string(h));
    tjDestroy(tj);
}
BENCHMARK(BM_PeerPlainViewerNext)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// The full-decode peer, as common desktop viewers show a picture: each step decodes the file at
// full size with libjpeg-turbo, scales it to the window with a bilinear filter and paints it.
void BM_PeerFullDecodeBilinearNext(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    const std::vector<uint8_t> bytes = viewer_bench::FileBytes(S().jpegs[1]);
    PeerWindow peer("Full");
    tjhandle tj = tjInitDecompress();
    const wxSize client = peer.panel->GetClientSize();
    const double fit = std::min(double(client.x) / kPictureWidth, double(client.y) / kPictureHeight);
    const int w = int(kPictureWidth * fit), h = int(kPictureHeight * fit);
    for (auto _ : state) {
        auto* out = static_cast<unsigned char*>(std::malloc(size_t(kPictureWidth) * size_t(kPictureHeight) * 3));
        if (tjDecompress2(tj, bytes.data(), bytes.size(), out, kPictureWidth, 0, kPictureHeight, TJPF_RGB, 0) != 0)
            state.SkipWithError("tjDecompress2 failed");
        const wxImage image(kPictureWidth, kPictureHeight, out);  // takes the buffer
        peer.Paint(image.Scale(w, h, wxIMAGE_QUALITY_BILINEAR));
    }
    state.SetLabel(std::to_string(w) + " x " + std::to_string(h));
    tjDestroy(tj);
}
BENCHMARK(BM_PeerFullDecodeBilinearNext)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// Holding Right through 50 pictures: the key repeats at 30 Hz (each press at its own time, as the
// window system delivers them), and the time counted runs from the last press (the release) to
// the paint of the picture where it stopped, decoded at full quality.
constexpr int kHeldSteps = 50;
constexpr auto kRepeatInterval = std::chrono::microseconds(1000000 / 30);

// Runs `press` at each repeat time, turning the event loop in between; the time of the last.
template <class Press>
std::chrono::steady_clock::time_point HoldKey(Press press) {
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last;
    for (int i = 0; i < kHeldSteps; ++i) {
        const auto due = start + i * kRepeatInterval;
        while (std::chrono::steady_clock::now() < due) {
            Turn();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        last = std::chrono::steady_clock::now();
        press(i, last);
    }
    return last;
}

void BM_ViewerHoldRightThroughFifty(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    Viewer* viewer = EmptyViewer(options);
    CDirRefTable items;
    for (int i = 0; i <= kHeldSteps; ++i) items.Add(Item(S().jpegs[size_t(i) % S().jpegs.size()]));
    viewer->Navigation().OpenItems(items, 0);
    ImageView* view = viewer->Windows().imageWindow->GetImageView();
    const auto settled = [&](int index) {
        return viewer->Images().Current() == index && view->GetImage() && !view->IsDecodeThreadRunning() &&
               view->GetImage()->IsDecodeComplete();
    };
    bool painted = false;
    view->GetWindow()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        e.Skip();
        painted = true;
    });
    const int before = viewer->Navigation().NewDocumentsMade();
    int runs = 0;
    for (auto _ : state) {
        if (viewer->Images().Current() != 0) viewer->Navigation().OnFirst();
        RunUntil([&] { return settled(0) && !viewer->Documents().m_pWorkerImage; });
        const auto released = HoldKey([&](int, auto) { PressKey(viewer, WXK_RIGHT); });
        RunUntil([&] { return settled(kHeldSteps); });
        painted = false;
        view->GetWindow()->Refresh();
        RunUntil([&] { return painted; });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - released).count());
        ++runs;
    }
    // Documents made per run (0 for each picture passed over means only the stop was decoded).
    state.counters["documents per run"] = runs ? double(viewer->Navigation().NewDocumentsMade() - before) / runs : 0;
    viewer_bench::DestroyAndTurn(viewer);
}
BENCHMARK(BM_ViewerHoldRightThroughFifty)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// The plain peer held the same way: it decodes every picture it passes, one key at a time, so
// the presses queue behind its decodes; the time runs from the last press to its last paint.
void BM_PeerPlainHoldRightThroughFifty(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    std::vector<std::vector<uint8_t>> files;
    for (const fs::path& path : S().jpegs) files.push_back(viewer_bench::FileBytes(path));
    PeerWindow peer("Plain");
    tjhandle tj = tjInitDecompress();
    const wxSize scaled = DctScaledSize();
    const int w = scaled.x, h = scaled.y;
    for (auto _ : state) {
        // The presses arrive on time; each waits until the decode of the one before has painted.
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point end;
        for (int i = 1; i <= kHeldSteps; ++i) {
            const auto due = start + (i - 1) * kRepeatInterval;
            while (std::chrono::steady_clock::now() < due) {
                Turn();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const std::vector<uint8_t>& bytes = files[size_t(i) % files.size()];
            auto* out = static_cast<unsigned char*>(std::malloc(size_t(w) * size_t(h) * 3));
            if (tjDecompress2(tj, bytes.data(), bytes.size(), out, w, 0, h, TJPF_RGB, 0) != 0)
                state.SkipWithError("tjDecompress2 failed");
            peer.Paint(wxImage(w, h, out));
            end = std::chrono::steady_clock::now();
        }
        const auto released = start + (kHeldSteps - 1) * kRepeatInterval;
        state.SetIterationTime(std::chrono::duration<double>(end - released).count());
    }
    tjDestroy(tj);
}
BENCHMARK(BM_PeerPlainHoldRightThroughFifty)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// A viewer at fit with the first picture shown and decoded.
Viewer* ShownViewer(COptions& options) {
    Viewer* viewer = EmptyViewer(options);
    CDirRefTable items;
    for (const fs::path& path : S().jpegs) items.Add(Item(path));
    viewer->Navigation().OpenItems(items, 0);
    RunUntil([&] {
        ImageView* view = viewer->Windows().imageWindow->GetImageView();
        return view->GetImage() && !view->IsDecodeThreadRunning() && view->GetImage()->IsDecodeComplete();
    });
    for (int i = 0; i < 10; ++i) Turn();
    return viewer;
}

// The status bar's rebuild of a navigation step: eleven panes, the type icon unchanged.
void BM_ViewerUpdateStatusBar(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    Viewer* viewer = ShownViewer(options);
    // Each rebuild follows a step to the other item: the position and name change.
    int step = 0;
    for (auto _ : state) {
        viewer->Images().SetCurrent(++step % 2);
        viewer->Status().UpdateStatusBar();
    }
    viewer_bench::DestroyAndTurn(viewer);
}
BENCHMARK(BM_ViewerUpdateStatusBar)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinWarmUpTime(0.2);

// The peer: a plain wxStatusBar of eleven fields given the same eleven texts of the two items in turn.
void BM_PeerPlainStatusBarTexts(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    Viewer* viewer = ShownViewer(options);
    std::array<std::array<std::wstring, kViewerStatusPanes>, 2> texts;
    for (int item = 0; item < 2; ++item) {
        viewer->Images().SetCurrent(item);
        viewer->Status().UpdateStatusBar();
        texts[size_t(item)] = viewer->Status().LastStatusLayout().texts;
    }
    viewer->Destroy();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Plain", wxDefaultPosition, wxSize(kScreenWidth, kScreenHeight));
    wxStatusBar* bar = frame->CreateStatusBar(kViewerStatusPanes);
    frame->Show();
    for (int i = 0; i < 20; ++i) Turn();
    int step = 0;
    for (auto _ : state) {
        const auto& shown = texts[size_t(++step % 2)];
        for (int pane = 0; pane < kViewerStatusPanes; ++pane) bar->SetStatusText(shown[size_t(pane)], pane);
    }
    viewer_bench::DestroyAndTurn(frame);
}
BENCHMARK(BM_PeerPlainStatusBarTexts)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinWarmUpTime(0.2);

// Waits for the image window's next paint once the view is not decoding.
struct PaintWatch {
    Viewer* viewer;
    bool painted = false;
    explicit PaintWatch(Viewer* v) : viewer(v) {
        viewer->Windows().imageWindow->GetImageView()->GetWindow()->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            e.Skip();
            painted = true;
        });
    }
    void Wait() {
        RunUntil([&] { return painted && !viewer->Windows().imageWindow->GetImageView()->IsDecodeThreadRunning(); });
    }
};

// Entering full screen (2242) until the first complete paint of the 24-megapixel picture at fit.
void BM_ViewerEnterFullScreenToPaint(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    Viewer* viewer = ShownViewer(options);
    PaintWatch watch(viewer);
    auto toggle = [&] {
        wxCommandEvent command(wxEVT_MENU, kCommandFullScreen);
        viewer->ProcessWindowEvent(command);
    };
    double switching = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (viewer->IsFullScreen()) {
            toggle();
            watch.painted = false;
            watch.Wait();
        }
        for (int i = 0; i < 3; ++i) Turn();
        watch.painted = false;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        toggle();
        switching += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        watch.Wait();
    }
    // How much of it the mode change itself takes (the rest is the decode and paint at the new size).
    state.counters["switch_ms"] = benchmark::Counter(switching / double(state.iterations()));
    viewer_bench::DestroyAndTurn(viewer);
}
BENCHMARK(BM_ViewerEnterFullScreenToPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// The peer: the same picture fitted again and repainted in the captioned window.
void BM_PeerFitRepaint(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    Viewer* viewer = ShownViewer(options);
    PaintWatch watch(viewer);
    for (auto _ : state) {
        watch.painted = false;
        viewer->Zoom().ApplyFit();
        viewer->Windows().imageWindow->GetImageView()->GetWindow()->Refresh();
        watch.Wait();
    }
    viewer_bench::DestroyAndTurn(viewer);
}
BENCHMARK(BM_PeerFitRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// Leaving edit mode without changes, from the command to the paint of view mode's picture: over
// the scripted editor, and over the viewer's own (its page built, the image window its edit view).
void LeaveEditModeUnchanged(benchmark::State& state, bool ownEditor) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    Viewer* viewer = ShownViewer(options);
    FakeEditManager editor;
    if (ownEditor)
        viewer->EditMode().UseOwnEditor();
    else
        viewer->EditMode().SetEditManager(&editor);
    PaintWatch watch(viewer);
    auto run = [&](int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        viewer->ProcessWindowEvent(event);
    };
    for (auto _ : state) {
        state.PauseTiming();
        run(kCommandEdit);
        for (int i = 0; i < 5; ++i) Turn();
        watch.painted = false;
        const int made = viewer->Navigation().NewDocumentsMade();
        state.ResumeTiming();
        run(kCommandLeaveEdit);
        watch.Wait();
        state.counters["docs"] = viewer->Navigation().NewDocumentsMade() - made;
    }
    if (viewer->Modes().editMode) state.SkipWithError("edit mode was not left");
    viewer_bench::DestroyAndTurn(viewer);
}
void BM_ViewerLeaveEditModeUnchanged(benchmark::State& state) { LeaveEditModeUnchanged(state, false); }
void BM_ViewerLeaveEditModeUnchangedOwnEditor(benchmark::State& state) { LeaveEditModeUnchanged(state, true); }
BENCHMARK(BM_ViewerLeaveEditModeUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_ViewerLeaveEditModeUnchangedOwnEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// The shown picture standing on its side (orientation 6), made once from the first picture.
const fs::path& SidewaysJpeg() {
    static const fs::path path = [] {
        const fs::path file = S().folder / "sideways.jpg";
        fs::copy_file(S().jpegs[0], file, fs::copy_options::overwrite_existing);
        const std::string tag = "exiftool -q -overwrite_original -n -Orientation=6 '" + file.string() + "'";
        return std::system(tag.c_str()) == 0 ? file : fs::path();
    }();
    return path;
}

// Image › Turn the File Upright (no question) on the shown sideways picture, from the command to
// the paint of the turned file decoded again; a fresh sideways copy is shown before each step.
void BM_ViewerAutoRotateToPaint(benchmark::State& state) {
    if (!S().ok || SidewaysJpeg().empty()) {
        state.SkipWithError("no display, no cjpeg or no exiftool");
        return;
    }
    COptions options(kKey);
    Viewer* viewer = EmptyViewer(options);
    const fs::path folder = S().folder / "turns";
    fs::create_directories(folder);
    const fs::path turned = folder / "turn.jpg";
    PaintWatch watch(viewer);
    const auto decoded = [&] {
        ImageView* view = viewer->Windows().imageWindow->GetImageView();
        return view->GetImage() && !view->IsDecodeThreadRunning() && view->GetImage()->IsDecodeComplete();
    };
    // The catalog's record holds the orientation the scan read (this manager has no catalog).
    CDataManager manager;
    manager.GetMetadataHandler()->Load({});
    MetadataValue sideways;
    sideways.SetString(manager.GetMetadataHandler()->GetField(56), L"6");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder / "[Originals]");
        fs::copy_file(SidewaysJpeg(), turned, fs::copy_options::overwrite_existing);
        const DirEntryRefCountPtr item = manager.GetDirEntry(turned.wstring());
        CDirRefTable items;
        items.Add(item);
        viewer->Navigation().OpenItems(items, 0);
        RunUntil(decoded);
        // Known sideways only once shown: the showing itself would turn it (after a question).
        item->SetMetadataValue(56, sideways, 0, true);
        for (int i = 0; i < 5; ++i) Turn();
        watch.painted = false;
        // The turned file replaces the sideways one (keeping its time): a new inode.
        const auto inode = [&] {
            struct stat facts {};
            return ::stat(turned.c_str(), &facts) == 0 ? facts.st_ino : 0;
        };
        const auto before = inode();
        state.ResumeTiming();
        viewer->ImageCommands().AutoRotate(false);
        if (inode() == before) {
            state.SkipWithError("the file was not turned");
            break;
        }
        RunUntil([&] { return watch.painted && decoded(); });
    }
    viewer_bench::DestroyAndTurn(viewer);
}
BENCHMARK(BM_ViewerAutoRotateToPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The same sideways file turned by jpegtran, as a process, as a user would run it.
void BM_PeerJpegtranRotate90CopyAll(benchmark::State& state) {
    if (!S().ok || SidewaysJpeg().empty()) {
        state.SkipWithError("no display, no cjpeg or no exiftool");
        return;
    }
    const std::string command = "jpegtran -rotate 90 -copy all -outfile '" + (S().folder / "peer.jpg").string() + "' '" +
                                SidewaysJpeg().string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("jpegtran failed");
}
BENCHMARK(BM_PeerJpegtranRotate90CopyAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The DNG, written once per run by the RAW plug-in's test writer.
const fs::path& DevelopDng() {
    static const fs::path path = [] {
        SyntheticDngDescription spec;
        spec.width = kPictureWidth;
        spec.height = kPictureHeight;
        const fs::path file = S().folder / "develop.dng";
        return WriteBayerDng(file.string(), spec) ? file : fs::path();
    }();
    return path;
}

// From the mode bar's edit button to the editor's first develop image (view mode shows the DNG,
// decoded, before each step).
void BM_ViewerEnterDevelopModeToFirstImage(benchmark::State& state) {
    if (!S().ok || DevelopDng().empty()) {
        state.SkipWithError("no display, no cjpeg or no DNG");
        return;
    }
    COptions options(kKey);
    Viewer* viewer = EmptyViewer(options);
    CDirRefTable items;
    items.Add(Item(DevelopDng()));
    viewer->Navigation().OpenItems(items, 0);
    RunUntil([&] {
        ImageView* view = viewer->Windows().imageWindow->GetImageView();
        return view->GetImage() && !view->IsDecodeThreadRunning() && view->GetImage()->IsDecodeComplete();
    });
    FakeEditManager editor;
    viewer->EditMode().SetEditManager(&editor);
    auto handedIn = [&] {
        for (const std::string& call : editor.calls)
            if (call.rfind("source", 0) == 0) return true;
        return false;
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (viewer->Modes().editMode) {
            DevelopDoneResult closing;
            closing.closing = 1;
            viewer->EditMode().OnDoneDevelopMode(closing);
        }
        for (int i = 0; i < 3; ++i) Turn();
        editor.calls.clear();
        state.ResumeTiming();
        wxCommandEvent edit(wxEVT_MENU, kModeEditCommand);
        viewer->ProcessWindowEvent(edit);
        RunUntil(handedIn);
    }
    if (!viewer->Modes().developMode) state.SkipWithError("develop mode was not entered");
    state.counters["request"] = double(viewer->EditMode().LastDevelopRequest().code);
    viewer_bench::DestroyAndTurn(viewer);
}
BENCHMARK(BM_ViewerEnterDevelopModeToFirstImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// The peer: LibRaw's half-size decode of the same file.
void BM_PeerDcrawEmuHalfSize(benchmark::State& state) {
    if (!S().ok || DevelopDng().empty() || std::system("command -v dcraw_emu > /dev/null 2>&1") != 0) {
        state.SkipWithError("no DNG or no dcraw_emu (libraw-bin)");
        return;
    }
    const std::string command = "dcraw_emu -h -Z - '" + DevelopDng().string() + "' > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("dcraw_emu failed");
}
BENCHMARK(BM_PeerDcrawEmuHalfSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// A copy of the first picture to be deleted, in a folder of its own; the trash emptied first.
fs::path FreshVictim() {
    const fs::path folder = S().folder / "victims";
    fs::create_directories(folder);
    fs::remove_all(S().folder / "data" / "Trash");
    const fs::path victim = folder / "victim.jpg";
    fs::copy_file(S().jpegs[0], victim, fs::copy_options::overwrite_existing);
    return victim;
}

// Delete (to the trash, no question) of the shown picture until the next one, read ahead, is
// painted.
void BM_ViewerDeleteToTrashAndShowNext(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    {
        auto viewerOptions = options.GetViewerOptions();
        auto locked = viewerOptions.Lock();
        locked->SetViewerZoomMode(3);
        locked->SetViewerSSReadAhead(1);
        locked->SetViewerSSCacheBehind(1);
    }
    // The data manager and the thumbnail cache of a frame record, as the program gives them.
    CDataManager dataManager;
    CImageCache cache(nullptr, 64ull << 20);
    auto* viewer = new Viewer(nullptr, &options, nullptr, &dataManager, nullptr, &cache, kKey);
    viewer->LoadFrame(kViewerMenu, &S().bundle);
    viewer->SetSize(0, 0, kScreenWidth, kScreenHeight);
    viewer->Show();
    bool painted = false;
    viewer->Windows().imageWindow->GetImageView()->GetWindow()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        e.Skip();
        painted = true;
    });
    for (int i = 0; i < 20; ++i) Turn();
    ViewerDocuments& documents = viewer->Documents();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path victim = FreshVictim();
        CDirRefTable items;
        items.Add(dataManager.GetDirEntry(victim.wstring()));
        items.Add(dataManager.GetDirEntry(S().jpegs[1].wstring()));
        viewer->Navigation().OpenItems(items, 0);
        RunUntil([&] {
            return documents.m_nReadAheadIndex == 1 && documents.m_pReadAheadImage &&
                   documents.m_pReadAheadImage->IsPageDecoded() && !documents.m_pWorkerImage &&
                   !viewer->Windows().imageWindow->GetImageView()->IsDecodeThreadRunning();
        });
        for (int i = 0; i < 3; ++i) Turn();
        painted = false;
        state.ResumeTiming();
        viewer->ItemCommands().DeleteCurrent(false, true);
        viewer->Windows().imageWindow->GetImageView()->GetWindow()->Refresh();
        RunUntil([&] { return painted; });
        state.PauseTiming();
        if (fs::exists(victim) || viewer->Images().GetCount() != 1) state.SkipWithError("the picture was not deleted");
        state.ResumeTiming();
    }
    state.counters["decodes"] = viewer->Navigation().NewDocumentsMade();
    viewer->ReleaseImageCache();
    viewer_bench::DestroyAndTurn(viewer);
    fs::remove_all(S().folder / "data" / "Trash");
}
BENCHMARK(BM_ViewerDeleteToTrashAndShowNext)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// The peer: GIO's trash of a file of the same size.
void BM_PeerGioTrashSameSize(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path victim = FreshVictim();
        state.ResumeTiming();
        GFile* file = g_file_new_for_path(victim.c_str());
        if (!g_file_trash(file, nullptr, nullptr)) state.SkipWithError("g_file_trash failed");
        g_object_unref(file);
    }
    fs::remove_all(S().folder / "data" / "Trash");
}
BENCHMARK(BM_PeerGioTrashSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.2);

// The comparison window in single-image mode over the two pictures, fitting each to the slot.
class StepHost : public ICompareHost {
public:
    bool IsSingleImageMode() const override { return true; }
    bool IsExplicitZoom() const override { return false; }
    int GetZoomMode() const override { return 3; }
    bool IsPanLocked() const override { return true; }
    bool IsZoomLocked() const override { return true; }
    bool IsPropertiesPanelShown() const override { return false; }
    int GetItemCount() const override { return int(S().jpegs.size()); }
    std::wstring GetItemPath(int item) const override { return S().jpegs[size_t(item)].wstring(); }
    bool IsItemMarked(int) const override { return false; }
    Image* GetItemDocument(int item) override { return new Image(GetItemPath(item).c_str()); }
    std::wstring GetItemCaption(int) override { return L"{\\rtf1 }"; }
    void OnActiveItemChanged(int) override {}
    void OnSlotItemStepped(int, int) override {}
    void RefreshPropertiesPanel(int) override {}
    void OnSlotImageShown(int) override {}
    bool OpenFileIntoSlot(const std::wstring&, int) override { return false; }
    void OnSlotCommand(int, int) override {}
    std::vector<CompareMenuEntry> GetCategoryMenu(int) override { return {}; }
    void OnSurveyZoom(int) override {}
    void OnSlotResized(int) override {}
};

void BM_CompareStepSlotCached(benchmark::State& state) {
    if (!viewer_bench::Ready(S(), state)) return;
    COptions options(kKey);
    StepHost host;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "compare", wxPoint(0, 0));
    auto* bar = new CImageBar;
    bar->CreateImageBar(frame, &host, &options);
    frame->SetClientSize(kScreenWidth, kScreenHeight);
    frame->Show();
    bar->SetSize(frame->GetClientSize());
    bar->LayoutSlots(1);
    bar->FillEmptySlot(0);
    while (bar->IsDecoding()) Turn();
    bar->StepSlot(0, 1);  // both pictures decoded and cached
    while (bar->IsDecoding()) Turn();
    for (int i = 0; i < 20; ++i) Turn();
    double stepMs = 0, paintMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar->StepSlot(0, -1);
        bar->GetSlotView(0)->GetWindow()->Update();
        for (int i = 0; i < 3; ++i) Turn();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        bar->StepSlot(0, 1);
        const auto t1 = std::chrono::steady_clock::now();
        bar->GetSlotView(0)->GetWindow()->Update();
        stepMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        paintMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
        ++rounds;
    }
    state.counters["stepMs"] = stepMs / std::max(1, rounds);
    state.counters["paintMs"] = paintMs / std::max(1, rounds);
    state.counters["cached"] = double(bar->GetCache().size());
    viewer_bench::DestroyAndTurn(frame);
}
BENCHMARK(BM_CompareStepSlotCached)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

}  // namespace
