// The import dialog's grouping by day over 20,000 files (made records: a date and a name each,
// 40 days over two years, nothing read from a disk), beside a plain sort of the same 20,000 day
// keys: the groups' map, their newest-first order and one row of text per day.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Import/ImportFileGroups.h"

namespace {

constexpr int kFiles = 20000;

class MadeFiles : public IImportGroupFiles {
public:
    MadeFiles() {
        for (int i = 0; i < kFiles; ++i) {
            SYSTEMTIME date;
            date.wYear = WORD(2008 + (i * 7) % 2);
            date.wMonth = WORD(1 + (i * 13) % 4);
            date.wDay = WORD(1 + (i * 31) % 5);
            date.wHour = WORD(i % 24);
            dates.push_back(date);
            names.push_back(L"IMG_" + std::to_wstring(1000 + i) + L".JPG");
        }
    }
    int GetFileCount() override { return int(dates.size()); }
    SYSTEMTIME GetFileDate(int index) override { return dates[size_t(index)]; }
    std::wstring GetFileName(int index) override { return names[size_t(index)]; }
    bool IsFileMarked(int) override { return false; }
    void MarkFiles(const std::vector<int>&, int) override {}
    void MarkAllFiles(int) override {}
    void SetIndexFromFullList(int) override {}

    std::vector<SYSTEMTIME> dates;
    std::vector<std::wstring> names;
};

MadeFiles& Files() {
    static MadeFiles files;
    return files;
}

void BM_FillGroupsByDay(benchmark::State& state) {
    MadeFiles& files = Files();
    CImportFileGroups groups;
    for (auto _ : state) {
        groups.FillByDay(files, [](const SYSTEMTIME& day) {
            return std::to_wstring(day.wYear) + L"/" + std::to_wstring(day.wMonth) + L"/" + std::to_wstring(day.wDay);
        });
        benchmark::DoNotOptimize(groups.GetRows().data());
    }
    state.counters["days"] = double(groups.GetRows().size() - 1);
}
BENCHMARK(BM_FillGroupsByDay)->Unit(benchmark::kMicrosecond);

// The peer: the same files' day keys, sorted newest first.
void BM_SortDayKeys(benchmark::State& state) {
    MadeFiles& files = Files();
    std::vector<uint32_t> keys(files.dates.size());
    for (auto _ : state) {
        for (size_t i = 0; i < keys.size(); ++i) keys[i] = CFileDate(files.dates[i]).GetKey();
        std::sort(keys.begin(), keys.end(), [](uint32_t a, uint32_t b) { return a > b; });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_SortDayKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
