// Opening the tiles picker over the whole field registry (378 slots in 22 groups) until it is
// on the screen: the model built from the registry and the settings, the tree and the list
// filled, the window shown and painted; beside it a plain dialog whose wxTreeCtrl is filled with
// the same nodes, shown and painted the same way. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "BenchToolkit.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "FileListUI/TilesPickerDialog.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"

namespace {

// The data manager with its fields loaded in English, and settings with two thumbnail lines.
struct Setting {
    Setting() {
        std::wstring error;
        LoadStringTableFile(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt", bundle, error);
        SetDefaultResourceModule(&bundle);
        CMetadataHandler* handler = manager.GetMetadataHandler();
        if (!handler->IsLoaded()) handler->Load();
        group = std::make_unique<CFileListOptions>(L"Software\\LumvueBench\\TilesPicker");
        options = group.get();
    }
    ResourceModule bundle;
    CDataManager manager;
    std::unique_ptr<CFileListOptions> group;
    OptionsPtr<CFileListOptions> options;
};

// Shown, mapped and painted.
void ShowAndPaint(wxWindow* window) {
    window->Show();
    while (!window->IsShownOnScreen()) wxTheApp->Yield(true);
    window->Update();
}

Setting& Shared() {
    static Setting setting;
    return setting;
}

void BM_TilesPickerOpened(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Setting& s = Shared();
    for (auto _ : state) {
        auto* picker = new CTilesPickerDialog(&s.manager, s.options, nullptr, TilesPickerModel::kThumbnails);
        ShowAndPaint(picker);
        state.PauseTiming();
        picker->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TilesPickerOpened)->Unit(benchmark::kMillisecond);

void BM_WxTreeCtrlSameNodesOpened(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Setting& s = Shared();
    const TilesPickerModel nodes(*s.manager.GetMetadataHandler(), TilesPickerModel::kThumbnails, CTilesInfoTable());
    size_t items = 0;
    for (auto _ : state) {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        auto* tree = new wxTreeCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(260, 360),
                                    wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
        const wxTreeItemId root = tree->AddRoot("");
        std::function<void(const PickerNode*, const wxTreeItemId&)> add = [&](const PickerNode* node,
                                                                               const wxTreeItemId& parent) {
            for (const auto& child : node->children) add(child.get(), tree->AppendItem(parent, child->text));
        };
        add(const_cast<TilesPickerModel&>(nodes).Tree().GetRoot(), root);
        items = tree->GetCount();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tree, 1, wxEXPAND | wxALL, 8);
        dialog->SetSizerAndFit(sizer);
        ShowAndPaint(dialog);
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_WxTreeCtrlSameNodesOpened)->Unit(benchmark::kMillisecond);

}  // namespace
