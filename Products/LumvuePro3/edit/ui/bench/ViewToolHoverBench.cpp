// The eyedropper's whole mouse move in sample mode 4 on a real edit view: the point mapped to the
// image, the 7 x 7 weighted sample of a 64-bit picture, the event to a page that answers with the
// values, and the readout moved beside the pointer; beside one ReadPixelRGB of the same picture.
// Goal: under 20 us a move, so that the readout follows the pointer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include <wx/panel.h>

#include "BenchToolkit.h"
#include "Edit/PixelReaders.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/PickerTools.h"
#include "ImageLib/DIBManager.h"

namespace {

struct Page : IObserver {
    CColorSelectTool* tool = nullptr;
    void Update(int, void* data) override {
        const auto* c = static_cast<const uint16_t*>(data);
        tool->SetColourValues(c[0] >> 8, c[1] >> 8, c[2] >> 8);
    }
};

struct Scene {
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    CColorSelectTool tool;
    Page page;
    Scene() {
        InitDIBManager();
        CDIBPtr image = GetDIBManager()->CreateDIB(600, 400, 64);
        auto* p = reinterpret_cast<uint16_t*>(image->GetBits());
        for (uint64_t i = 0; i < image->GetImageSize() / 2; ++i)
            p[i] = uint16_t(i * 2654435761u >> 7);
        frame = ShownFrame(wxSize(600, 400));
        auto* panel = new wxPanel(frame);
        view = new CEditDIBView(panel, wxID_ANY, wxPoint(0, 0), wxSize(600, 400));
        view->SetImage(image);
        SettleOnScreen(view);
        tool.SetValue(CColorSelectTool::kSixteenBitMode);
        tool.SetState(1);
        page.tool = &tool;
        tool.Attach(&page);
        view->SetTool(&tool);
        tool.OnSetCursor(view, 1, 512);  // makes the readout
        tool.SetColourValues(1, 2, 3);
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

void BM_ColourToolHoverMove16(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) {
        state.SkipWithError("no display");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(scene->tool.OnMouseMove(0, 100 + i % 300, 100 + i % 7));
    }
    wxTheApp->Yield(true);
}
BENCHMARK(BM_ColourToolHoverMove16)->Unit(benchmark::kMicrosecond);

void BM_ColourToolHoverMove16_ReadPixelRGB(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) {
        state.SkipWithError("no display");
        return;
    }
    const CDIBPtr& image = scene->view->GetImage();
    int i = 0;
    for (auto _ : state) {
        ++i;
        uint8_t bgr[3];
        benchmark::DoNotOptimize(ReadPixelRGB(image, 100 + i % 300, 100 + i % 7, bgr));
        benchmark::DoNotOptimize(bgr);
    }
}
BENCHMARK(BM_ColourToolHoverMove16_ReadPixelRGB)->Unit(benchmark::kMicrosecond);

}  // namespace
