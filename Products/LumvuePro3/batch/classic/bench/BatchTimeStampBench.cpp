// The time-stamp run with the modified-time target over 2,000 files beside the least the change
// needs: open, futimens and close of each file. Both over the same files in the same run; the
// operation's items belong to no data manager, so that its catalog steps are left out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BatchClassic/BatchTimeStamp.h"
#include "Data/DirEntry.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;

struct Folder {
    Folder() {
        std::string t = (fs::temp_directory_path() / "timestamp-bench-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        path = t;
        for (int i = 0; i < kFiles; ++i) {
            files.push_back(path / ("f" + std::to_string(i) + ".jpg"));
            std::ofstream(files.back()) << "x";
        }
    }
    ~Folder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
    std::vector<fs::path> files;
};

Folder& Files() {
    static Folder folder;
    return folder;
}

void BM_TimeStampModifiedTime(benchmark::State& state) {
    Folder& folder = Files();
    // Items of no data manager: no asset, so no catalog step.
    CDirRefTable items, changed, added, removed;
    for (const fs::path& file : folder.files) {
        FindData data;
        data.name = win::Utf8ToWide(file.filename().string());
        items.Add(new CDirEntry(win::Utf8ToWide(file.string()), data));
    }
    int64_t round = 0;
    for (auto _ : state) {
        changed = {};
        CBatchTimeStamp operation(nullptr, &changed, &added, &removed, L"LumvuePro3.chm");
        operation.SetItems(&items);
        operation.Source = CBatchTimeStamp::kFileModified;
        operation.Destination = CBatchTimeStamp::kFixedDateTime;
        // Another time each round, so that every round sets one.
        operation.SavedFileTime = win::FileTimeFromUnixSeconds(1500000000 + ++round);
        operation.Execute(nullptr, nullptr, nullptr);
        if (changed.GetCount() != kFiles) state.SkipWithError("not every file changed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_OpenFutimensClose(benchmark::State& state) {
    Folder& folder = Files();
    int64_t round = 0;
    for (auto _ : state) {
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(1500000000 + ++round), 0}};
        int done = 0;
        for (const fs::path& file : folder.files) {
            const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) continue;
            done += ::futimens(fd, times) == 0;
            ::close(fd);
        }
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_TimeStampModifiedTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFutimensClose)->Unit(benchmark::kMillisecond);
