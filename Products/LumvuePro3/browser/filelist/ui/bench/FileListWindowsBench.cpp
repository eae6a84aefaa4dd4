// The file-list area's windows: CreateWindows (the wrapper, the list, both bars loaded from their
// resources, the panes, the size control, the caption bar, the 17 overlay icons and the first
// layout), beside as many plain windows and two plain wxAuiToolBars with the same buttons; and
// the groups pane refilled for a listing of 500 groups. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <mutex>

#include <wx/aui/auibar.h>
#include <wx/frame.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Data/GroupTable.h"
#include "Data/ImageCache.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"

namespace {

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueBench\\Windows"), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override {
        std::lock_guard guard(lock);
        target.CopyFrom(&table);
    }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    std::recursive_mutex lock;
    CGroupTable table;
};

const ResourceModule& Bundle() {
    static ResourceModule module;
    static const bool loaded = [] {
        ThreadLib::Init(0);
        InitDIBManager();
        std::wstring error;
        const bool ok = LoadResourceFiles(LUMVUE_RESOURCES, module, error);
        SetDefaultResourceModule(&module);
        return ok;
    }();
    (void)loaded;
    return module;
}

void BM_CreateWindows(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Bundle();
    Frame browser;
    Filter filter;
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    for (auto _ : state) {
        auto controller = std::make_unique<CFileListController>(&browser, nullptr, &filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = L"Software\\LumvueBench\\Windows";
        if (!controller->CreateWindows(frame, nullptr, std::move(setup))) return state.SkipWithError("no bars");
        controller->GetWrapperWnd()->SetSize(frame->GetClientSize());
        state.PauseTiming();
        controller.reset();
        state.ResumeTiming();
    }
    frame->Destroy();
}
BENCHMARK(BM_CreateWindows)->Unit(benchmark::kMillisecond);

// The peer: a panel with the same eight children as plain windows, two wxAuiToolBars with the
// same four buttons and 17 bitmaps of 16 × 16, laid out once.
void BM_PlainWindowsAndToolBars(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    const wxBitmap image(16, 16, 32);
    for (auto _ : state) {
        auto* panel = new wxPanel(frame);
        for (int i = 0; i < 6; ++i) new wxWindow(panel, wxID_ANY);
        for (int b = 0; b < 2; ++b) {
            auto* bar = new wxAuiToolBar(panel, wxID_ANY);
            for (int t = 0; t < (b ? 1 : 3); ++t) bar->AddTool(2155 + t, "tool", image);
            if (!b) bar->AddSeparator();
            bar->Realize();
        }
        std::vector<wxBitmap> icons(17, wxBitmap(16, 16, 32));
        benchmark::DoNotOptimize(icons.data());
        panel->SetSize(frame->GetClientSize());
        int y = 0;
        for (wxWindow* child : panel->GetChildren()) {
            child->SetSize(0, y, 1000, 40);
            y += 40;
        }
        state.PauseTiming();
        panel->Destroy();
        state.ResumeTiming();
    }
    frame->Destroy();
}
BENCHMARK(BM_PlainWindowsAndToolBars)->Unit(benchmark::kMillisecond);

void BM_UpdateTocPane500Groups(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Bundle();
    Frame browser;
    Filter filter;
    {
        // Names of 500 different first letters, two each: 500 groups.
        std::lock_guard guard(filter.lock);
        filter.table.SetField(CDirEntry::kNameField);
        for (int g = 0; g < 500; ++g)
            for (int i = 0; i < 2; ++i) {
                FindData data;
                data.name = std::wstring(1, wchar_t(0x4E00 + g)) + std::to_wstring(i) + L".jpg";
                filter.table.AddItem(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
            }
    }
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    {
        auto controller = std::make_unique<CFileListController>(&browser, nullptr, &filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = L"Software\\LumvueBench\\Windows";
        if (!controller->CreateWindows(frame, nullptr, std::move(setup))) return state.SkipWithError("no bars");
        controller->RefreshFromGroupTable();
        if (controller->GetGroupCount() != 500) return state.SkipWithError("not 500 groups");
        for (auto _ : state) controller->UpdateTocPane();
    }
    frame->Destroy();
}
BENCHMARK(BM_UpdateTocPane500Groups)->Unit(benchmark::kMillisecond);

}  // namespace
