// The resize operation's preview tool while the pointer drags across its frame on a 1000 × 667
// preview: 100 moves given to the edit view, each followed by the view's repaint, beside redrawing
// the same preview bitmap in a plain wxStaticBitmap 100 times, so the tool keeps up with the mouse.
#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/statbmp.h>

#include "BatchUI/BatchResizeTool.h"
#include "BenchPictures.h"
#include "BenchToolkit.h"
#include "EditUI/EditDIBView.h"
#include "BatchUI/BatchChannelMixerTab.h"

namespace {

// Both benchmarks share this count, in their loops and in the "per move" counters, so their
// figures stay comparable.
constexpr int kMoves = 100;

// Hands a made-up mouse event straight to the view's handler, which runs before this returns. The
// left button's state is set by hand because no real pointer supplies it.
void Mouse(wxWindow* view, wxEventType type, int x, int y, bool left) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.m_leftDown = left;
    e.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(e);
}

void BM_ResizeToolDrag(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const int width = int(state.range(0)), height = int(state.range(1));
    wxFrame* frame = ShownFrame(wxSize(width, height));
    auto* view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
    const CDIBPtr picture = RampPicture(width, height);
    view->SetImage(picture);
    SettleOnScreen(view);
    // The view is given this local's address, so the tool must be detached before the function
    // returns.
    CBatchResizeTool tool;
    view->SetTool(&tool);
    // The tab's 50 % of a 3000 × 2000 file on the preview picture.
    tool.SetResizePreview(picture, 3000, 2000, 1500, 1000, 1500, 1000, RGB(255, 255, 255), RGB(0, 0, 0));
    view->Update();
    for (auto _ : state) {
        // At 1000 × 667 the press lands at (750, 333). Each move then goes 2 pixels left, ending
        // at x = 550, while y wobbles between 333 and 339.
        Mouse(view, wxEVT_LEFT_DOWN, width * 3 / 4, height / 2, true);
        for (int move = 1; move <= kMoves; ++move) {
            Mouse(view, wxEVT_MOTION, width * 3 / 4 - move * 2, height / 2 + (move % 7), true);
            view->Refresh(false);
            // Paints at once; otherwise the refreshes of several moves could merge into one paint.
            view->Update();
        }
        Mouse(view, wxEVT_LEFT_UP, width * 3 / 4 - kMoves * 2, height / 2, false);
        wxTheApp->Yield(true);
    }
    // An inverted rate gives time per move: 100 moves in 50 ms would show as 0.5 ms.
    state.counters["per move"] = benchmark::Counter(double(kMoves) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A plain total, not divided by the iterations.
    state.counters["composed"] = tool.GetComposeCount();
    view->SetTool(nullptr);
    frame->Destroy();
    // Destroy only queues a top-level window for deletion; yielding lets that happen before the
    // next benchmark.
    wxTheApp->Yield(true);
}

void BM_StaticBitmapRedraw(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const int width = int(state.range(0)), height = int(state.range(1));
    wxFrame* frame = ShownFrame(wxSize(width, height));
    // Converted once outside the loop, so only repainting is timed.
    const wxBitmap bitmap = BitmapOfPicture(RampPicture(width, height));
    auto* shown = new wxStaticBitmap(frame, wxID_ANY, bitmap, wxPoint(0, 0), wxSize(width, height));
    SettleOnScreen(shown);
    for (auto _ : state) {
        for (int move = 0; move < kMoves; ++move) {
            // Without this the update below would have nothing to paint.
            shown->Refresh(false);
            shown->Update();
        }
        wxTheApp->Yield(true);
    }
    state.counters["per move"] = benchmark::Counter(double(kMoves) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace

// The arguments arrive as range(0), the width, and range(1), the height.
BENCHMARK(BM_ResizeToolDrag)->Args({1000, 667})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticBitmapRedraw)->Args({1000, 667})->Unit(benchmark::kMillisecond);
