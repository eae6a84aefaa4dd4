// The text overlay's preview tool while its box is dragged: 100 records, each with the box moved,
// handed to the tool on an edit view and painted, the worker's last picture shown at the end;
// beside the window's own way of showing a new picture (wxStaticBitmap::SetBitmap of the preview
// and its paint, 100 times). On the smaller preview each move is the tab's: the drag step turned
// into the box's sides (SidesAfterDrag) and the settings laid out again, the automatic side
// measuring the text, beside drawing the same text with wxGraphicsContext::DrawText 100 times.
// A third run moves only the box's left side, so that the text is laid out in a new width and
// drawn again at each step (a resize, not a move).
#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/statbmp.h>

#include <chrono>
#include <thread>

#include "BatchOperations/BatchFilterTextOverlay.h"
#include "BatchOperations/BatchTextOverlay.h"
#include "BatchUI/BatchTextTool.h"
#include "BenchPictures.h"
#include "BenchToolkit.h"
#include "EditUI/EditDIBView.h"
#include "BatchUI/BatchChannelMixerTab.h"
#include "BatchWizard/TextOverlayPlacement.h"

namespace {

constexpr int kMoves = 100;
const wchar_t* const kText = L"Shot on Dune Camera 7 at dawn";

std::unique_ptr<TextOverlayDrawParams> Record(int width, int height, int move) {
    auto r = std::make_unique<TextOverlayDrawParams>();
    const int boxWidth = width * 7 / 8, boxHeight = height * 9 / 32;
    const int x = (width - boxWidth) * (move % 20) / 20, y = (height - boxHeight) * (move % 13) / 13;
    r->box.rcBox = {x, y, x + boxWidth, y + boxHeight};
    r->box.bFill = 1;
    r->box.nFillOpacity = 50;
    r->box.shadow.bApply = 1;
    r->box.shadow.nOpacity = 60;
    r->text.strFaceName = L"DejaVu Sans";
    r->text.nSize = boxHeight / 3;
    r->text.strText = kText;
    r->text.nOpacity = 100;
    r->text.shadow.bApply = 1;
    r->text.shadow.nOpacity = 70;
    r->nEffectMarginX = r->nEffectMarginY = 8;
    return r;
}

// An edit view of the preview's size with the text tool set on it.
struct ToolOnView {
    ToolOnView(int width, int height) {
        frame = ShownFrame(wxSize(width, height));
        view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
        view->SetImage(RampPicture(width, height));
        SettleOnScreen(view);
        view->SetTool(&tool);
    }
    ~ToolOnView() {
        view->SetTool(nullptr);
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    // `layOut`: 0 the records as they are, 1 the tab's drag of the box, 2 the tab's move of its
    // left side.
    void Drag(benchmark::State& state, int width, int height, int layOut) {
        for (int move = 0; move < kMoves; ++move) {
            auto record = Record(width, height, move);
            if (layOut == 1) {
                // Back and forth across the picture, as a hand drags, the record laid out from the
                // sides that the tab takes from the step.
                const int dx = (move / 25) % 2 ? -7 : 7, dy = (move / 10) % 2 ? -3 : 3;
                const RECT before = shown;
                const RECT after{before.left + dx, before.top + dy, before.right + dx, before.bottom + dy};
                SetSides(SidesAfterDrag(Sides(), after, before, width, height, width, height));
            } else if (layOut == 2) {
                settings.GetText().SetLeftOffset(1 + move % 40);
            }
            if (layOut) {
                CBatchFilterTextOverlay::FillDrawParams(settings, *record, width, height, width, height, {}, nullptr);
                shown = record->box.rcBox;
            }
            tool.SetTextOverlay(std::move(record));
            view->Update();
        }
        // The worker's results come through the application's queue: taking them is the window's
        // time too, the wait for the worker is not.
        state.PauseTiming();
        WaitForWorker();
        state.ResumeTiming();
        wxTheApp->Yield(true);
    }
    TextBoxSides Sides() {
        const CBatchTextOverlayText& t = settings.GetText();
        TextBoxSides sides;
        sides.kind = {t.GetLeftOffsetType(), t.GetRightOffsetType(), t.GetTopOffsetType(), t.GetBottomOffsetType()};
        sides.value = {t.GetLeftOffset(), t.GetRightOffset(), t.GetTopOffset(), t.GetBottomOffset()};
        return sides;
    }
    void SetSides(const TextBoxSides& sides) {
        CBatchTextOverlayText& t = settings.GetText();
        t.SetLeftOffsetType(sides.kind[0]), t.SetLeftOffset(sides.value[0]);
        t.SetRightOffsetType(sides.kind[1]), t.SetRightOffset(sides.value[1]);
        t.SetTopOffsetType(sides.kind[2]), t.SetTopOffset(sides.value[2]);
        t.SetBottomOffsetType(sides.kind[3]), t.SetBottomOffset(sides.value[3]);
    }
    // The box a third of the picture wide, its bottom a tenth up, its top following the text.
    void StartOfDrag(int width, int height) {
        SetSides(TextBoxSides{{kPercentFromLeft, kPercentFromRight, kLocationAutomatic, kPercentFromBottom},
                              {20, 45, 0, 10}});
        TextOverlayDrawParams record;
        CBatchFilterTextOverlay::FillDrawParams(settings, record, width, height, width, height, {}, nullptr);
        shown = record.box.rcBox;
    }
    void WaitForWorker() {
        for (int i = 0; i < 2000 && tool.IsTextPending(); ++i) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    CBatchTextTool tool;
    CBatchTextOverlay settings;
    RECT shown{};  // the box of the last record laid out
};

void BM_TextToolDrag(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const int width = int(state.range(0)), height = int(state.range(1));
    ToolOnView on(width, height);
    const int layOut = int(state.range(2));
    if (layOut) on.settings.GetText().SetText(kText);
    if (layOut == 1) on.StartOfDrag(width, height);
    for (auto _ : state) on.Drag(state, width, height, layOut);
    state.counters["per change"] =
        benchmark::Counter(double(kMoves) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}

void BM_StaticBitmapSetBitmap(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const int width = int(state.range(0)), height = int(state.range(1));
    wxFrame* frame = ShownFrame(wxSize(width, height));
    auto* shown = new wxStaticBitmap(frame, wxID_ANY, wxNullBitmap, wxPoint(0, 0), wxSize(width, height));
    SettleOnScreen(shown);
    const wxBitmap bitmap = BitmapOfPicture(RampPicture(width, height));
    for (auto _ : state) {
        for (int move = 0; move < kMoves; ++move) {
            shown->SetBitmap(bitmap);
            shown->Update();
        }
        wxTheApp->Yield(true);
    }
    state.counters["per change"] =
        benchmark::Counter(double(kMoves) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
    frame->Destroy();
    wxTheApp->Yield(true);
}

void BM_GraphicsContextDrawText(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const int width = int(state.range(0)), height = int(state.range(1));
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC canvas(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(canvas));
    const auto record = Record(width, height, 0);
    gc->SetFont(wxFontInfo(record->text.nSize).FaceName("DejaVu Sans"), *wxWHITE);
    for (auto _ : state)
        for (int move = 0; move < kMoves; ++move) {
            const auto moved = Record(width, height, move);
            gc->DrawText(kText, moved->box.rcBox.left, moved->box.rcBox.top);
        }
    gc.reset();
    canvas.SelectObject(wxNullBitmap);
}

}  // namespace

// The large preview: the worker draws the text.
BENCHMARK(BM_TextToolDrag)->Args({1600, 1067, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticBitmapSetBitmap)->Args({1600, 1067})->Unit(benchmark::kMillisecond);
// The smaller preview: the tab lays the text out on this thread at each step of the drag.
BENCHMARK(BM_TextToolDrag)->Args({1000, 667, 1})->Unit(benchmark::kMillisecond);
// The same with only the left side moved: the text is drawn again at each step.
BENCHMARK(BM_TextToolDrag)->Args({1000, 667, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphicsContextDrawText)->Args({1000, 667})->Unit(benchmark::kMillisecond);
