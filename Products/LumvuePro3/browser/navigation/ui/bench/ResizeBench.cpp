// A live resize of a dialog with 40 anchored controls, one size step at a time, beside the same
// dialog laid out by a wxBoxSizer/wxGridBagSizer tree in the same run. Needs a display: run under
// xvfb-run; on a shared machine interleave the two (--benchmark_repetitions=10
// --benchmark_enable_random_interleaving=true), as their steps are short and the load varies.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/gbsizer.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BrowserNavigationUI/ResizingDialog.h"
#include "Chrome/UiColorScheme.h"

namespace {

constexpr int kRows = 20;  // a label and a field each: 40 controls
constexpr int kWidth = 420, kHeight = 20 + kRows * 30;

bool StartToolkit() {
    static const bool started = [] {
        if (wxTheApp) return true;  // another benchmark of this program started it
        const auto root = std::filesystem::temp_directory_path() / ("navigation-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
        ::setenv("GDK_BACKEND", "x11", 1);
        static int argc = 1;
        static char name[] = "ResizeBench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) return false;
        wxTheApp->CallOnInit();
        FillUiColorSchemeTable();
        SetUiColorScheme(GetDefaultUiColorScheme());
        return true;
    }();
    return started;
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

class AnchoredDialog : public CResizingDialog {
public:
    AnchoredDialog() : CResizingDialog(0, nullptr, "Anchored") {
        SetClientSize(kWidth, kHeight);
        for (int row = 0; row < kRows; ++row) {
            new wxStaticText(this, 1000 + row, "Label", wxPoint(10, 10 + row * 30), wxSize(80, 24));
            new wxTextCtrl(this, 2000 + row, "value", wxPoint(100, 10 + row * 30), wxSize(kWidth - 110, 24));
        }
    }

protected:
    void OnInitDialog() override {
        CResizingDialog::OnInitDialog();
        for (int row = 0; row < kRows; ++row) {
            AddAnchor(1000 + row, kAnchorFixed, kAnchorProportional);
            AddAnchor(2000 + row, kAnchorStretch, kAnchorProportional);
        }
    }
};

// The same rows in a grid-bag sizer inside a box sizer: labels fixed, fields growing.
wxDialog* MakeSizerDialog() {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Sizers", wxDefaultPosition, wxDefaultSize,
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* grid = new wxGridBagSizer(6, 10);
    for (int row = 0; row < kRows; ++row) {
        grid->Add(new wxStaticText(dialog, wxID_ANY, "Label", wxDefaultPosition, wxSize(80, 24)), wxGBPosition(row, 0));
        grid->Add(new wxTextCtrl(dialog, wxID_ANY, "value", wxDefaultPosition, wxSize(200, 24)), wxGBPosition(row, 1),
                  wxDefaultSpan, wxEXPAND);
        grid->AddGrowableRow(row);
    }
    grid->AddGrowableCol(1);
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(grid, 1, wxEXPAND | wxALL, 10);
    dialog->SetSizer(box);
    dialog->SetClientSize(kWidth, kHeight);
    return dialog;
}

// The size of step `i`: growing and shrinking by a few pixels, as a drag does.
wxSize Step(int64_t i) {
    const int phase = int(i % 80);
    const int d = phase < 40 ? phase * 5 : (80 - phase) * 5;
    return wxSize(kWidth + d, kHeight + d);
}

void BM_AnchoredResizeStep(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    auto* dialog = new AnchoredDialog;
    dialog->Show();
    Settle();
    int64_t i = 0;
    for (auto _ : state) {
        const wxSize size = Step(++i);
        dialog->SetClientSize(size);
        dialog->LayOutAnchors();
        if (i % 20 == 0) {
            state.PauseTiming();
            Settle();
            state.ResumeTiming();
        }
    }
    dialog->Destroy();
    Settle();
}
BENCHMARK(BM_AnchoredResizeStep)->Unit(benchmark::kMicrosecond);

void BM_PeerSizerResizeStep(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    wxDialog* dialog = MakeSizerDialog();
    dialog->Show();
    Settle();
    int64_t i = 0;
    for (auto _ : state) {
        const wxSize size = Step(++i);
        dialog->SetClientSize(size);
        dialog->Layout();
        if (i % 20 == 0) {
            state.PauseTiming();
            Settle();
            state.ResumeTiming();
        }
    }
    dialog->Destroy();
    Settle();
}
BENCHMARK(BM_PeerSizerResizeStep)->Unit(benchmark::kMicrosecond);

}  // namespace
