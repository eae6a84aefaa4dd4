// The listing hooks and the caption beside the peers of the same run: 100,000 listed items in
// batches of 1,000 classified into a table grouped by date (the filter's workers), beside
// std::stable_sort of the same items by the same key on one thread; and the caption of 500
// selected folders beside formatting the same 500 paths into one string with fmt::format (the
// library std::format was taken from; this compiler's standard library has no <format> yet) and
// with swprintf.
#include <benchmark/benchmark.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "../tests/ViewFilterTesting.h"
#include "BrowserNavigation/ViewFilterSnapshot.h"
#include "Data/DirEntry.h"
#include "Data/FindData.h"
#include "Data/GroupTable.h"

using namespace navtest;

namespace {

constexpr int kItems = 100000, kBatch = 1000, kFolders = 500;

const std::vector<CDirRefTable>& Batches() {
    static const std::vector<CDirRefTable> batches = [] {
        std::vector<CDirRefTable> out(kItems / kBatch);
        for (int i = 0; i < kItems; ++i) {
            FindData data;
            data.name = L"p" + std::to_wstring(i) + L".jpg";
            data.modified = 1700000000 + int64_t(i % 977) * 86400;
            out[size_t(i / kBatch)].Add(DirEntryRefCountPtr(new CDirEntry(L"/bench/" + data.name, data)));
        }
        return out;
    }();
    return batches;
}

void ClassifyBatches(benchmark::State& state) {
    Fixture f;
    const auto& batches = Batches();
    for (auto _ : state) {
        CGroupTable groups(76, 2, false);  // by date, by month
        for (const CDirRefTable& batch : batches) f.filter.ClassifyBatch(&groups, batch, 0);
        benchmark::DoNotOptimize(groups.GetTotalItemCount(true));
    }
}
BENCHMARK(ClassifyBatches)->Unit(benchmark::kMillisecond);

// Peer: the same items sorted by the same key (the file's date) on one thread.
void StableSortByDate(benchmark::State& state) {
    const auto& batches = Batches();
    for (auto _ : state) {
        std::vector<DirEntryRefCountPtr> items;
        items.reserve(kItems);
        for (const CDirRefTable& batch : batches)
            for (int32_t i = 0; i < batch.GetCount(); ++i) items.push_back(batch.GetAt(i));
        std::stable_sort(items.begin(), items.end(), [](const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
            return a->GetModifiedTime() < b->GetModifiedTime();
        });
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(StableSortByDate)->Unit(benchmark::kMillisecond);

CDirRefTable FolderTable() {
    CDirRefTable folders;
    for (int i = 0; i < kFolders; ++i) {
        FindData data;
        data.name = L"folder-" + std::to_wstring(i);
        data.attributes = kAttrDirectory;
        folders.Add(DirEntryRefCountPtr(new CDirEntry(L"/home/someone/Pictures/" + data.name, data)));
    }
    return folders;
}

void CaptionOf500Folders(benchmark::State& state) {
    Fixture f;
    CViewFilterSnapshot set;
    set.SetModeWord(kModeFolders);
    set.SetFolders(FolderTable());
    set.Restore(f.filter);
    f.frame.manager.CancelAllAndWait();
    std::wstring text;
    for (auto _ : state) {
        f.filter.GetCaption(text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(CaptionOf500Folders)->Unit(benchmark::kMicrosecond);

std::vector<std::wstring> FolderPaths() {
    const CDirRefTable folders = FolderTable();
    std::vector<std::wstring> paths;
    for (int32_t i = 0; i < folders.GetCount(); ++i) paths.push_back(folders.GetAt(i)->GetPath());
    return paths;
}

// Peer: the 500 paths formatted into one string, as std::format would.
void StdFormatOf500Paths(benchmark::State& state) {
    const std::vector<std::wstring> paths = FolderPaths();
    for (auto _ : state) {
        std::wstring text;
        for (const std::wstring& path : paths) fmt::format_to(std::back_inserter(text), L"{}, ", path);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(StdFormatOf500Paths)->Unit(benchmark::kMicrosecond);

// The same with swprintf.
void FormatOf500Paths(benchmark::State& state) {
    const std::vector<std::wstring> paths = FolderPaths();
    for (auto _ : state) {
        std::wstring text;
        wchar_t buffer[512];
        for (const std::wstring& path : paths) {
            const int n = std::swprintf(buffer, std::size(buffer), L"%ls, ", path.c_str());
            if (n > 0) text.append(buffer, size_t(n));
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(FormatOf500Paths)->Unit(benchmark::kMicrosecond);

}  // namespace
