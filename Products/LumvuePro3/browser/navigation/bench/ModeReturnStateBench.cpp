// The mode-return state's own share of a switch to the viewer and back: the capture of three
// folder trees with 1,000 expanded folders each and a file list of 1,000 selected items, the
// viewer's item handed back, and the apply (goal: capture and apply at most 5 ms). Beside it,
// the copy of the same tables and selection alone, which any keeping of the state pays.
#include <benchmark/benchmark.h>

#include "BrowserNavigation/ModeReturnState.h"
#include "Data/DirEntry.h"

namespace {

CDirRefTable Entries(const std::wstring& under, int count) {
    CDirRefTable items;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = L"f" + std::to_wstring(i);
        items.Add(DirEntryRefCountPtr(new CDirEntry(under + name, FindData{name})));
    }
    return items;
}

struct Host : IModeReturnHost {
    CDirRefTable expanded = Entries(L"/photos/", 1000);
    CDirRefTable listed = Entries(L"/photos/list/", 1000);
    SavedSelection selection;
    Host() {
        for (int i = 0; i < listed.GetCount(); ++i) selection.ids.insert(listed.GetAt(i)->GetUniqueID());
        selection.focus = listed.GetAt(0)->GetUniqueID();
        selection.valid = true;
    }
    std::unique_ptr<FolderTreeStateRecord> CaptureTreeState(int) override {
        auto state = std::make_unique<FolderTreeStateRecord>();
        state->SetExpandedEntries(expanded);
        return state;
    }
    bool HasTreePane(int) override { return true; }
    void RestoreTreeState(int, const FolderTreeStateRecord& state) override { benchmark::DoNotOptimize(&state); }
    void CaptureFileListSelection(SavedSelection& s) override { s = selection; }
    void RestoreFileListSelection(const SavedSelection& s) override { benchmark::DoNotOptimize(&s); }
    bool IsListedInFileList(int32_t id) override { return selection.ids.count(id) != 0; }
    CViewFilter* GetModeViewFilter() override { return nullptr; }
    std::unique_ptr<PaneState> CapturePaneState(int) override { return nullptr; }
    void RestorePaneState(int, const PaneState&) override {}
    void BrowseCurrentSourceAgain() override {}
    void BrowseToFolder(const DirEntryRefCountPtr&) override {}
};

void BM_CaptureAndApply(benchmark::State& state) {
    Host host;
    NoCatalogFolders folders;
    ModeReturnState modeReturn;
    for (auto _ : state) {
        modeReturn.SetReturnTarget(true, {});
        modeReturn.CaptureFromBrowser(host, 0);
        modeReturn.SetViewerItem(host.listed.GetAt(1), false, folders);
        modeReturn.ApplyToBrowser(host, folders);
    }
}
BENCHMARK(BM_CaptureAndApply)->Unit(benchmark::kMillisecond);

void BM_CopyOfTheSameTables(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        for (int tree = 0; tree < 3; ++tree) {
            CDirRefTable copy = host.expanded;
            benchmark::DoNotOptimize(copy);
        }
        SavedSelection copy = host.selection;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyOfTheSameTables)->Unit(benchmark::kMillisecond);

}  // namespace
