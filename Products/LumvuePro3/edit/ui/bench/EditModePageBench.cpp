// Building the edit-mode page with every tab of the bundle's tools menu (tabs, groups, links,
// buttons, expand states read) and destroying it, beside building a wxNotebook with as many pages
// each holding as many wxHyperlinkCtrls as the page has links. Entering edit mode must feel
// instant: goal within 2 × of the peer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include "BenchToolkit.h"
#include "Chrome/UiColorScheme.h"
#include "Edit/EditModeMenu.h"
#include "EditUI/EditModePage.h"
#include "Foundation/ResourceModule.h"

namespace {

struct Scene {
    wxFrame* frame = nullptr;
    ResourceModule module;
    std::vector<EditModeTabItem> tabs;
    Scene() {
        char folder[] = "/tmp/lumvue-editpagebench-XXXXXX";
        if (mkdtemp(folder)) setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        std::wstring error;
        LoadResourceFiles(LUMVUE_BUNDLE, module, error);
        if (const auto menu = LoadMenuTemplate(&module, CEditModePage::kToolsMenu)) tabs = EditModeTabsFromMenu(*menu);
        SetUiColorScheme(0);
        frame = ShownFrame(wxSize(300, 600));
        SettleOnScreen(frame);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_EditModePageBuild(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    if (scene.tabs.empty()) return state.SkipWithError("no tools menu");
    for (auto _ : state) {
        auto* page = new CEditModePage;
        page->Create(scene.frame, CEditModePage::kTemplateId, &scene.module);
        page->SetSize(0, 0, 280, 580);
        benchmark::DoNotOptimize(page->GetTabCount());
        delete page;
    }
}
BENCHMARK(BM_EditModePageBuild)->Unit(benchmark::kMicrosecond);

void BM_NotebookOfHyperlinksBuild(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    for (auto _ : state) {
        auto* book = new wxNotebook(scene.frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 580));
        for (const EditModeTabItem& tab : scene.tabs) {
            auto* page = new wxPanel(book);
            int y = 0;
            for (const EditModeGroup& group : tab.groups)
                for (const EditModeLink& link : group.links)
                    if (!link.separator)
                        new wxHyperlinkCtrl(page, link.command, wxString(link.text), "https://example.invalid/",
                                            wxPoint(4, y += 20));
            book->AddPage(page, wxString(tab.text));
        }
        delete book;
    }
}
BENCHMARK(BM_NotebookOfHyperlinksBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
