// The RAW output options opening until their first paint, with 30 encoder formats and 50 stored
// presets; beside a plain wxDialog with the same controls (a 30-row checked list, the shared
// boxes, three slots of two sliders, edits and spin buttons with their lists) made and shown the
// same way in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "BatchRaw/RawOptionsPresets.h"
#include "BatchRawUI/BatchRawProcessingOptions.h"
#include "BenchToolkit.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"

namespace {

// Shows the dialog and runs the toolkit until it has painted once; then it goes.
void OpenToFirstPaint(wxDialog* dialog) {
    // The paint handler holds a reference to this local, so the dialog must receive no paint event
    // after the function returns.
    bool painted = false;
    dialog->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        painted = true;
        // Skipping the event lets the dialog's normal painting go on; the handler only takes note
        // of it.
        e.Skip();
    });
    dialog->Show();
    while (!painted) wxTheApp->Yield(true);
    // Destroy on a top-level window only marks it for deletion. The Yield after it gives the
    // toolkit a chance to carry that out, so windows do not pile up over the iterations; the
    // teardown is part of the measured time.
    dialog->Destroy();
    wxTheApp->Yield(true);
}

struct Fixture {
    Fixture() {
        char folder[] = "/tmp/lumvue-rawopt-bench-XXXXXX";
        // mkdtemp fills in the X's of the local array, and setenv copies the result. This has to
        // come before the presets are saved at the end of the constructor, so that they go to the
        // bench's own folder.
        if (mkdtemp(folder)) setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        for (int i = 0; i < 30; ++i) {
            IEP_FormatInfo format{};
            format.formatId = uint32_t(0x1000 + i);
            std::snprintf(format.shortName, sizeof format.shortName, "F%02d", i);
            std::snprintf(format.description, sizeof format.description, "Format number %d", i);
            std::snprintf(format.extension, sizeof format.extension, "f%02d", i);
            formats.push_back(format);
        }
        // Taken only after the loop, because a growing vector may move its elements and leave an
        // earlier data() pointer stale.
        IEP_PlugInInfo info{0, PI_INFO_VERSION, "enc", 0, uint32_t(formats.size()), formats.data()};
        plugIns.AddPlugIn(std::make_unique<IE_PlugIn>(&plugIns, L"/p/IE_Bench.apl", info))->SetEnabled(true);
        ProcessingOptionsList sets;
        for (const IEP_FormatInfo& format : formats) sets.push_back(NewFormatSet(format.formatId, 6000, 4000, L"", L"/tmp"));
        const std::wstring text = WriteOptionsXml(sets, std::vector<bool>(sets.size(), true));
        std::vector<NamedPreset> presets;
        // All fifty presets carry the same text, which itself holds thirty sets; only the names
        // differ.
        for (int i = 0; i < 50; ++i) presets.emplace_back(L"Preset " + std::to_wstring(i), text);
        SaveOptionPresets(OptionPresetsKeyPath(), presets);
    }
    // Declared before the manager and therefore destroyed after it, so the array handed to the
    // plug-in outlives the plug-in.
    std::vector<IEP_FormatInfo> formats;
    CPlugInManager plugIns;
};

// Built on the first call and kept until the program ends. Both benchmarks call it before their
// timed loop, so filling the list and saving the presets is not measured.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_RawOptionsOpen(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Fixture& fixture = Shared();
    for (auto _ : state) {
        // No delete is needed: OpenToFirstPaint destroys the dialog. The plug-ins and the image
        // size are set before it is shown, so that work is inside the timed loop too.
        auto* dialog = new CBatchRawProcessingOptions(nullptr, L"Software\\Bench", nullptr, nullptr, nullptr);
        dialog->SetPlugIns(&fixture.plugIns);
        dialog->SetImageSize(6000, 4000);
        OpenToFirstPaint(dialog);
    }
}

// The yardstick for the benchmark above: similar controls filled from memory, without stored
// presets or option sets behind them. The gap between the two results is roughly what the real
// dialog's own work costs.
void BM_PlainDialogOpen(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Fixture& fixture = Shared();
    for (auto _ : state) {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "Plain");
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(330, 200), wxLC_REPORT);
        // Check boxes must be switched on before CheckItem can have any effect on the rows below.
        list->EnableCheckBoxes(true);
        list->AppendColumn("Format", wxLIST_FORMAT_LEFT, 100);
        list->AppendColumn("Description", wxLIST_FORMAT_LEFT, 300);
        for (size_t i = 0; i < fixture.formats.size(); ++i) {
            list->InsertItem(long(i), fixture.formats[i].shortName);
            list->SetItem(long(i), 1, fixture.formats[i].description);
            list->CheckItem(long(i), true);
        }
        column->Add(list);
        auto* presets = new wxComboBox(dialog, wxID_ANY);
        for (int i = 0; i < 50; ++i) presets->Append(wxString::Format("Preset %d", i));
        column->Add(presets);
        column->Add(new wxComboBox(dialog, wxID_ANY));
        column->Add(new wxTextCtrl(dialog, wxID_ANY));
        for (int i = 0; i < 2; ++i) column->Add(new wxChoice(dialog, wxID_ANY));
        column->Add(new wxCheckBox(dialog, wxID_ANY, "Embed"));
        // Three slots with two dimensions each make six sliders, six edits, six spin buttons and
        // six lists.
        for (int k = 0; k < 3; ++k) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxCheckBox(dialog, wxID_ANY, "On"));
            row->Add(new wxCheckBox(dialog, wxID_ANY, "Full size"));
            for (int d = 0; d < 2; ++d) {
                row->Add(new wxSlider(dialog, wxID_ANY, 800, 3, 20000, wxDefaultPosition, wxSize(200, -1)));
                row->Add(new wxTextCtrl(dialog, wxID_ANY, "800"));
                row->Add(new wxSpinButton(dialog, wxID_ANY));
                row->Add(new wxChoice(dialog, wxID_ANY));
            }
            column->Add(row);
        }
        for (const char* label : {"Reset", "OK", "Cancel", "Help", "Settings", "..."})
            column->Add(new wxButton(dialog, wxID_ANY, label));
        // Comes last because it sizes the dialog to fit the controls already in the sizer.
        dialog->SetSizerAndFit(column);
        OpenToFirstPaint(dialog);
    }
}

}  // namespace

// Each benchmark runs for at least two seconds, which evens out the scatter of single window
// openings.
BENCHMARK(BM_RawOptionsOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainDialogOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
