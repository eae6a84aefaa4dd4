// The pointer moving between the red and the green weight of the channel mixer tab 100 times over
// a 1000 × 667 preview picture, each move drawing the channel view again; beside a plain
// wxStaticBitmap given one of two precomputed bitmaps of the same size as often.
#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include "BatchUI/BatchChannelMixerTab.h"
#include "BenchPictures.h"
#include "BenchToolkit.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/ChannelMixerPage.h"
#include "Edit/FilterPageBase.h"

namespace {

void BM_ChannelMixerHover(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    RegisterAllFilters();
    const CDIBPtr preview = RampPicture(1000, 667);  // starts the image manager the tab makes its strips with
    wxFrame* frame = ShownFrame(wxSize(420, 260));
    auto* area = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 220));
    auto* tab = new CDialogBatchChannelMixer;
    FilterTabInfo info;
    tab->AttachHost(&info, nullptr);
    tab->CreatePage(area);
    tab->TakePreviewPicture(preview);
    SettleOnScreen(tab);
    if (tab->GetChannelThumbnail(kMixerHoverRed).IsNull()) {
        state.SkipWithError("no thumbnails");
        frame->Destroy();
        return;
    }
    wxWindow* view = tab->GetChannelView();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) {
            tab->HoverSlider(i % 2 ? kMixerHoverGreen : kMixerHoverRed);
            view->Update();
        }
    frame->Destroy();
}

void BM_StaticBitmapSetBitmap(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    wxFrame* frame = ShownFrame(wxSize(420, 260));
    // The thumbnail's size in the tab's channel frame for a 3:2 picture.
    const wxSize size(126, 84);
    wxImage light(size), dark(size);
    light.SetRGB(wxRect(size), 220, 220, 220);
    dark.SetRGB(wxRect(size), 30, 30, 30);
    const wxBitmap bitmaps[2] = {wxBitmap(light), wxBitmap(dark)};
    auto* view = new wxStaticBitmap(frame, wxID_ANY, bitmaps[0], wxPoint(260, 20));
    SettleOnScreen(view);
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) {
            view->SetBitmap(bitmaps[(i + 1) % 2]);
            view->Update();
        }
    frame->Destroy();
}

}  // namespace

BENCHMARK(BM_ChannelMixerHover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticBitmapSetBitmap)->Unit(benchmark::kMillisecond);
