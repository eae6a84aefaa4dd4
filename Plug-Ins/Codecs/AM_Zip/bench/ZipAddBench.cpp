// Adding files to a new ZIP: the plug-in against Info-ZIP's `zip` at the same level (6).
#include "PlugInABI/ArchivePlugIn.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Together 40 MiB of input for each pass over the files.
constexpr int kFiles = 40;
constexpr size_t kFileSize = 1 << 20;

// 40 files of 1 MiB, half text-like and half noise, made once per run.
struct Sources {
    fs::path dir;
    std::vector<std::string> paths;
    std::vector<std::string> names;
    int64_t bytes = 0;

    // The process id in the folder name keeps runs at the same time apart, and the fixed seed
    // gives the same bytes in each run.
    Sources() {
        dir = fs::temp_directory_path() / ("amzip-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "in");
        std::mt19937 random(1);
        std::vector<char> data(kFileSize);
        for (int f = 0; f < kFiles; ++f) {
            for (size_t i = 0; i < data.size(); ++i) {
                // Blocks of 4096 bytes alternate between letters and noise. Each letter stands
                // five times in a row and the file number shifts the start: file 0 begins with
                // aaaaabbbbb, file 1 with bbbbbccccc.
                data[i] = i % 8192 < 4096 ? static_cast<char>('a' + (i / 5 + f) % 26)
                                          : static_cast<char>(random());
            }
            const std::string name = "img" + std::to_string(f) + ".bin";
            std::ofstream(dir / "in" / name, std::ios::binary).write(data.data(), data.size());
            paths.push_back((dir / "in" / name).string());
            names.push_back(name);
            bytes += static_cast<int64_t>(data.size());
        }
    }
    // Takes the benchmarks' archives along too, since both are written into `dir`.
    ~Sources() { fs::remove_all(dir); }
};

// Made on the first call. Both benchmarks call this ahead of their timed loop, so writing the
// inputs is not measured.
const Sources& Files() {
    static const Sources sources;
    return sources;
}

template <typename Fn>
Fn Bind(void* module, const char* name) {
    return reinterpret_cast<Fn>(dlsym(module, name));
}

void BM_PlugInAddFiles(benchmark::State& state) {
    // RTLD_LOCAL keeps the plug-in's symbols out of the global scope, so each entry point is
    // looked up by name through `module`.
    void* module = dlopen(LUMVUE_PLUGIN_PATH.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        state.SkipWithError("plug-in not loaded");
        return;
    }
    auto init = Bind<AMP_InitFn>(module, "AMP_Init");
    auto create = Bind<AMP_CreateArchiveFn>(module, "AMP_CreateArchive");
    auto add = Bind<AMP_AddFilesFn>(module, "AMP_AddFiles");
    auto close = Bind<AMP_CloseArchiveFn>(module, "AMP_CloseArchive");
    auto defaults = Bind<AMP_GetDefaultAddParamsFn>(module, "AMP_GetDefaultAddParams");
    init(nullptr);
    AMP_AddParams params{};
    uint32_t size = sizeof params;
    defaults(AMP_FORMAT_ZIP, &size, &params);

    const Sources& files = Files();
    std::vector<const char*> sources;
    std::vector<const char*> names;
    for (int i = 0; i < kFiles; ++i) {
        // The pointers borrow from the strings in `files`, which is static and constant and so
        // outlives the loop.
        sources.push_back(files.paths[i].c_str());
        names.push_back(files.names[i].c_str());
    }
    // Both lists end with a null pointer, and the same index in each pairs a source path with its
    // member name.
    sources.push_back(nullptr);
    names.push_back(nullptr);
    const std::string archive = (files.dir / "plugin.zip").string();
    for (auto _ : state) {
        // Removed in every pass so that each one builds a new archive; the other benchmark does
        // the same, so both times include it.
        fs::remove(archive);
        AMP_CreateInfo info{0, archive.c_str(), AMP_FORMAT_ZIP, nullptr, nullptr};
        int32_t handle = 0;
        AMP_AddInfo addInfo{0, sources.data(), names.data(), nullptr, nullptr};
        if (create(&info, &handle) != AMP_OK || add(handle, &params, &addInfo, nullptr) != AMP_OK ||
            close(handle, nullptr) != AMP_OK) {
            // After SkipWithError the loop has to be left by hand.
            state.SkipWithError("adding failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
}
BENCHMARK(BM_PlugInAddFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ZipProgramAddFiles(benchmark::State& state) {
    const Sources& files = Files();
    const std::string archive = (files.dir / "program.zip").string();
    // Changing to the input folder first lets the shell expand the pattern to bare names, which
    // match the member names the plug-in is given.
    const std::string command =
        "cd '" + (files.dir / "in").string() + "' && zip -q -6 '" + archive + "' img*.bin";
    for (auto _ : state) {
        fs::remove(archive);
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("zip failed (is it installed?)");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
}
// Real time matters here: the work happens in a child process, which the CPU time of this one
// would not show.
BENCHMARK(BM_ZipProgramAddFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
