// The rename wizard's preview over 10,000 selected names, scrolled through page by page with every
// row's new name formatted once, beside GetPreviewName called for the same rows in a loop (goal:
// at most 1.3 times). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "BatchClassicUI/RenameWizard.h"
#include "BatchRename/BatchRename.h"
#include "BenchToolkit.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 10000;

struct Files {
    Files() {
        root = fs::temp_directory_path() / "rename-preview-bench";
        fs::create_directories(root);
        for (int i = 0; i < kFiles; ++i) {
            const fs::path path = root / ("IMG_" + std::to_string(10000 + i) + ".jpg");
            if (!fs::exists(path)) std::ofstream(path) << "x";
            items.Add(manager.GetDirEntry(win::Utf8ToWide(path.string())));
        }
        rename.SetItems(items);
        rename.GroupItemsByBaseName();
        rename.templ = L"Trip_*_#####";
        rename.startNumber = 1;
    }
    fs::path root;
    FakeCatalog catalog;
    CDataManager manager{&catalog};
    CDirRefTable items;
    CBatchRename rename{&manager, nullptr};
};

Files& TheFiles() {
    static Files files;
    return files;
}

// The list counting the new names it formats.
class CountingPreview : public CRenamePreviewList {
public:
    using CRenamePreviewList::CRenamePreviewList;
    mutable long formatted = 0;

protected:
    wxString OnGetItemText(long row, long column) const override {
        if (column == 1) ++formatted;
        return CRenamePreviewList::OnGetItemText(row, column);
    }
};

// Scrolls `list` through page by page; at each page `format` works out the rows in view.
template <class Format>
void ScrollThrough(benchmark::State& state, Format format) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Files& files = TheFiles();
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Preview", wxDefaultPosition, wxSize(520, 420));
    auto* list = new CountingPreview(frame, files.rename);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!list->IsShownOnScreen() && std::chrono::steady_clock::now() < end) wxTheApp->Yield(true);
    list->Update();
    const long perPage = std::max(list->GetCountPerPage(), 1);
    long formatted = 0;
    for (auto _ : state) {
        list->EnsureVisible(0);
        list->formatted = 0;
        for (long last = perPage - 1; last < kFiles + perPage - 1; last += perPage) {
            list->EnsureVisible(std::min<long>(last, kFiles - 1));
            format(*list);
        }
        formatted = list->formatted;
    }
    state.counters["formatted"] = double(formatted);
    state.counters["rows"] = kFiles;
    frame->Destroy();
    wxTheApp->Yield(true);
}

// What a paint asks of the list: the new names of the rows in view. (GTK paints on its frame
// clock, after the scroll, so the rows are asked for here as the paint would.)
void BM_PreviewScrolledThrough10000Names(benchmark::State& state) {
    ScrollThrough(state, [](CountingPreview& list) {
        const long top = std::max(list.GetTopItem(), 0L);
        const long end = std::min<long>(list.GetItemCount(), top + list.GetCountPerPage());
        for (long row = top; row < end; ++row) benchmark::DoNotOptimize(list.GetItemText(row, 1));
    });
}
BENCHMARK(BM_PreviewScrolledThrough10000Names)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same with the refresh a settings change makes at each page: the new-name column sized to
// the rows in view (their text measured) and the toolkit's paint.
void BM_PreviewRefreshedAtEveryPage(benchmark::State& state) {
    ScrollThrough(state, [](CountingPreview& list) {
        list.ShowNames();
        wxTheApp->Yield(true);
    });
}
BENCHMARK(BM_PreviewRefreshedAtEveryPage)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GetPreviewNameFor10000Rows(benchmark::State& state) {
    Files& files = TheFiles();
    for (auto _ : state)
        for (int row = 0; row < kFiles; ++row) benchmark::DoNotOptimize(files.rename.GetPreviewName(row));
    state.counters["rows"] = kFiles;
}
BENCHMARK(BM_GetPreviewNameFor10000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
