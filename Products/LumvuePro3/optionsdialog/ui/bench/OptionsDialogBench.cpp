// Opening the options dialog to its first painted page (20 page objects, the tree filled, the
// first page window made), beside a bare dialog with a tree of 20 items and one panel of the same
// controls; and the first showing of another page beside building the bare panel. Same run, under
// xvfb-run. Goals: at most 1.5 times the bare peers, and at most 150 ms to open.
#include <benchmark/benchmark.h>

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "OptionsTestPages.h"
#include "Options/Options.h"

namespace {

// The same controls as a test page, in a plain panel.
wxPanel* BarePanel(wxWindow* parent, bool& value, wxString& note) {
    auto* panel = new wxPanel(parent, wxID_ANY);
    panel->SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, "Behaviour");
    box->Add(new wxCheckBox(box->GetStaticBox(), TestOptionsPage::kSwitch, "Show the thing", wxDefaultPosition,
                            wxDefaultSize, 0, wxGenericValidator(&value)),
             0, wxALL, 6);
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Note:"), 0, wxLEFT | wxTOP, 6);
    box->Add(new wxTextCtrl(box->GetStaticBox(), TestOptionsPage::kNote, wxString(), wxDefaultPosition,
                            wxSize(220, -1), 0, wxGenericValidator(&note)),
             0, wxALL, 6);
    column->Add(box, 0, wxEXPAND | wxALL, 4);
    panel->SetSizer(column);
    panel->TransferDataToWindow();
    return panel;
}

void Paint(wxWindow* window) {
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
}

struct Frame : IBrowser {};

void BM_OptionsDialogOpen(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    COptions options(L"Software\\Lumvue Bench\\Options");
    TestOptionValues values;
    Frame frame;
    for (auto _ : state) {
        auto* dialog = new COptionsDlg(&frame, &options, 1);
        dialog->SetPageTable(OptionsPageTable(), TestPageFactories(values));
        dialog->SetInitialPage(kBrowserOptionsPage);
        dialog->Show();  // initialises: pages, tree, the first page window
        Paint(dialog);
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OptionsDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_BareDialogOpen(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    bool value = false;
    wxString note;
    for (auto _ : state) {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "Options");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* tree = new wxTreeCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(190, 380),
                                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
        const wxTreeItemId root = tree->AddRoot(wxString());
        for (int i = 0; i < 20; ++i) tree->AppendItem(root, wxString::Format("Page %d", i));
        row->Add(tree, 0, wxEXPAND);
        row->Add(BarePanel(dialog, value, note), 1, wxEXPAND);
        dialog->SetSizerAndFit(row);
        dialog->Show();
        Paint(dialog);
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_OptionsPageFirstShow(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    COptions options(L"Software\\Lumvue Bench\\Options");
    TestOptionValues values;
    Frame frame;
    for (auto _ : state) {
        state.PauseTiming();
        auto* dialog = new COptionsDlg(&frame, &options, 1);
        dialog->SetPageTable(OptionsPageTable(), TestPageFactories(values));
        dialog->SetInitialPage(kBrowserOptionsPage);
        dialog->Show();
        SettleOnScreen(dialog);  // as the bare peer's dialog: on screen and painted before the clock runs
        const wxTreeItemId other = dialog->GetTreeItem(dialog->Tree().FindPage(135));
        state.ResumeTiming();
        dialog->GetTree()->SelectItem(other);  // made, loaded, placed, shown
        Paint(dialog->GetSelectedPage());
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OptionsPageFirstShow)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_BarePanelBuild(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    bool value = false;
    wxString note;
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Options", wxDefaultPosition, wxSize(700, 480));
    dialog->Show();
    SettleOnScreen(dialog);
    for (auto _ : state) {
        wxPanel* panel = BarePanel(dialog, value, note);
        panel->SetSize(wxRect(210, 40, 460, 380));
        panel->Show();
        Paint(panel);
        state.PauseTiming();
        panel->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    dialog->Destroy();
}
BENCHMARK(BM_BarePanelBuild)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
