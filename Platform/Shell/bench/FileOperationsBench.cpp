// The shell's copy of a large file beside cp and sync, and its trash beside `gio trash`, on the
// same files in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Shell/FileOperations.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder beside the build's working folder; its data home takes the trash.
struct Scratch {
    Scratch() {
        std::string t = (fs::current_path() / "shell-bench-XXXXXX").string();
        if (!mkdtemp(t.data())) abort();
        root = t;
        fs::create_directories(root / "data");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    ~Scratch() { fs::remove_all(root); }
    fs::path root;
};

Scratch& Folder() {
    static Scratch scratch;
    return scratch;
}

const fs::path& BigFile() {
    static const fs::path path = [] {
        const fs::path p = Folder().root / "big.bin";
        std::ofstream out(p, std::ios::binary);
        std::string block(size_t(1) << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 2654435761u >> 13);
        for (int i = 0; i < 1024; ++i) out.write(block.data(), std::streamsize(block.size()));
        return p;
    }();
    return path;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

void CopyBig(benchmark::State& state, bool ours) {
    const fs::path from = BigFile(), to = Folder().root / "copy.bin";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(to);
        state.ResumeTiming();
        if (ours) {
            shell::CopyOptions options;
            options.sync = true;  // durable, as the peer's sync makes it
            if (shell::CopyFile(from, to, options)) state.SkipWithError("copy failed");
        } else if (Shell("cp '" + from.string() + "' '" + to.string() + "' && sync '" + to.string() + "'")) {
            state.SkipWithError("cp failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(from)));
}
void BM_CopyOneGiB_Shell(benchmark::State& state) { CopyBig(state, true); }
void BM_CopyOneGiB_CpAndSync(benchmark::State& state) { CopyBig(state, false); }
BENCHMARK(BM_CopyOneGiB_Shell)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyOneGiB_CpAndSync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

constexpr int kTrashFiles = 10000;

std::vector<fs::path> MakeFiles(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int i = 0; i < kTrashFiles; ++i) {
        files.push_back(folder / ("IMG_" + std::to_string(i) + ".jpg"));
        std::ofstream(files.back()) << i;
    }
    return files;
}

void Trash(benchmark::State& state, bool ours) {
    const fs::path folder = Folder().root / "trash-these";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(Folder().root / "data" / "Trash");
        const std::vector<fs::path> files = MakeFiles(folder);
        state.ResumeTiming();
        if (ours) {
            for (const fs::path& f : files)
                if (shell::Trash(f)) state.SkipWithError("trash failed");
        } else if (Shell("cd '" + folder.string() + "' && ls | xargs -n 1000 gio trash")) {
            state.SkipWithError("gio trash failed");
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTrashFiles);
}
void BM_Trash10000_Shell(benchmark::State& state) { Trash(state, true); }
void BM_Trash10000_GioTrash(benchmark::State& state) { Trash(state, false); }
BENCHMARK(BM_Trash10000_Shell)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Trash10000_GioTrash)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
