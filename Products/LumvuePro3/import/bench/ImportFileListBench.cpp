// The import file list over a folder of small pictures: listing 5,000 JPEGs of which 1,000 have
// an ".xmp" sidecar, beside the bare listing of the same folder that it starts from; and entering
// the marked-only view with 2,500 of 10,000 files marked, beside a plain copy of the item table.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/ImportTestFrame.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

// A folder of `files` JPEGs of a few bytes, the first `sidecars` of them with an ".xmp".
struct Folder {
    Folder(int files, int sidecars) {
        char templ[] = "/tmp/lumvue-import-list-bench-XXXXXX";
        if (!mkdtemp(templ)) abort();
        dir = templ;
        for (int i = 0; i < files; ++i) {
            wchar_t name[32];
            std::swprintf(name, 32, L"IMG_%05d", i);
            const fs::path stem = dir / win::WideToUtf8(name);
            std::ofstream(fs::path(stem).concat(".jpg")) << "jpeg";
            if (i < sidecars) std::ofstream(fs::path(stem).concat(".xmp")) << "<x/>";
        }
        manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    }
    ~Folder() { fs::remove_all(dir); }
    std::wstring Path() const { return win::Utf8ToWide(dir.string()); }

    fs::path dir;
    CDataManager manager;
    ImportTestFrame frame{&manager};
};

void BM_ImportListFolder(benchmark::State& state) {
    static Folder folder(5000, 1000);
    for (auto _ : state) {
        CImportSession session(&folder.frame, folder.Path().c_str());
        session.SetSourceKind(17);
        CImportFileListModel model(&session);
        benchmark::DoNotOptimize(model.GetItemCount(1));
    }
}
BENCHMARK(BM_ImportListFolder)->Unit(benchmark::kMillisecond);

// The peer: the listing the model makes first, alone.
void BM_BrowsePathAlone(benchmark::State& state) {
    static Folder folder(5000, 1000);
    for (auto _ : state) {
        CBrowseParam options;
        options.imagesOnly = 1;
        CDirRefTable items;
        CBrowseAndScanManager::BrowsePath(&folder.manager, folder.Path(), &items, {}, options, true, {L".mov", L".qt"});
        benchmark::DoNotOptimize(items.GetCount());
    }
}
BENCHMARK(BM_BrowsePathAlone)->Unit(benchmark::kMillisecond);

// The listing with the data layer's sort by name after it: the part of the model's listing
// that is not its own.
void BM_BrowsePathAndSortByName(benchmark::State& state) {
    static Folder folder(5000, 1000);
    for (auto _ : state) {
        CBrowseParam options;
        options.imagesOnly = 1;
        CDirRefTable items;
        CBrowseAndScanManager::BrowsePath(&folder.manager, folder.Path(), &items, {}, options, true, {L".mov", L".qt"});
        items.Sort(&folder.manager, 4, 0, 0, 0, 0, 0, 0);
        benchmark::DoNotOptimize(items.GetCount());
    }
}
BENCHMARK(BM_BrowsePathAndSortByName)->Unit(benchmark::kMillisecond);

struct Marked {
    Marked() : folder(10000, 0), session(&folder.frame, folder.Path().c_str()) {
        session.SetSourceKind(17);
        model = std::make_unique<CImportFileListModel>(&session);
        std::vector<int> every4th;
        for (int i = 0; i < model->GetItemCount(1); i += 4) every4th.push_back(i);
        model->SetItemsChecked(every4th, 1);
    }
    Folder folder;
    CImportSession session;
    std::unique_ptr<CImportFileListModel> model;
};

void BM_EnterCheckedOnly(benchmark::State& state) {
    static Marked marked;
    for (auto _ : state) {
        marked.model->EnterCheckedOnly();
        state.PauseTiming();
        marked.model->LeaveCheckedOnly(0);
        state.ResumeTiming();
    }
    state.counters["shown"] = double(marked.model->GetCheckedCount());
}
BENCHMARK(BM_EnterCheckedOnly)->Unit(benchmark::kMicrosecond);

// The peer: one copy of the item table, as the view makes of it.
void BM_CopyItemTable(benchmark::State& state) {
    static Marked marked;
    for (auto _ : state) {
        CDirRefTable copy = marked.model->GetItems();
        benchmark::DoNotOptimize(copy.GetCount());
    }
}
BENCHMARK(BM_CopyItemTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
