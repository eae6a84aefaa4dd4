// The cost of one guarded call, and of a cold and a cached scan of 50 plug-in files beside
// readelf listing the dynamic symbols of the same files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// A throwaway directory tree for the whole run: registry hives, a cache folder and 50 copies of
// one plug-in, removed again when the program exits. Two environment variables point the registry
// and the cache into it.
struct Setup {
    Setup() {
        char tmpl[] = "/tmp/lumvue-plugin-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir / "hives");
        fs::create_directories(dir / "PlugIns");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        // Runs after the variables are set, so that hives opened from now on come from the new
        // directory.
        registry::CloseHives();
        // Makes PX_100.apl to PX_149.apl. The benchmarks below rely on these names and on the
        // count of 50.
        for (int i = 0; i < 50; ++i)
            fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_pane.apl",
                          dir / "PlugIns" / ("PX_" + std::to_string(100 + i) + ".apl"));
    }
    ~Setup() {
        registry::CloseHives();
        fs::remove_all(dir);
    }
    // A new manager for each caller, so that no scan result is carried over in memory, only in the
    // cache file.
    std::unique_ptr<CPlugInManager> Manager() const {
        auto m = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.defaultFolders = false;
        m->Init(host, 1);
        m->AddPlugInFolder(win::Utf8ToWide((dir / "PlugIns").string()).c_str());
        return m;
    }
    // A missing file is no error here: fs::remove then just returns false, as before the first
    // scan.
    void ForgetCache() const {
        fs::remove(PlugInSymbolCache::FileFor(std::wstring(CPlugInManager::kApplicationKey) + L"\\PlugIns"));
    }
    fs::path dir;
};

// Built on first use and shared by the benchmarks, so a cache file written by one is there for the
// next.
Setup& Shared() {
    static Setup setup;
    return setup;
}

void BM_GuardedCall(benchmark::State& state) {
    auto m = Shared().Manager();
    m->LoadPlugInFile(PI_KIND_PANE, L"PX_100.apl");
    PX_PlugIn* pane = m->GetPane(0);
    PI_Message message{};
    for (auto _ : state) benchmark::DoNotOptimize(pane->PreTranslateMessage(nullptr, &message));
}
BENCHMARK(BM_GuardedCall);

void BM_ScanCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Shared().ForgetCache();
        auto m = Shared().Manager();
        state.ResumeTiming();
        benchmark::DoNotOptimize(m->ScanFolders());
        // A file answered from the cache would make this a cached scan, so fewer than 50 reads
        // ends the benchmark with an error.
        if (m->GetScanStats().filesRead != 50) {
            state.SkipWithError("the cold scan did not read every file");
            break;
        }
    }
}
BENCHMARK(BM_ScanCold)->Unit(benchmark::kMillisecond);

// The peer of the cold scan: one readelf process reading the dynamic symbol tables of the same
// 50 files (binutils), its listing thrown away.
void BM_ReadelfDynSyms(benchmark::State& state) {
    std::vector<std::string> args = {"readelf", "-W", "--dyn-syms"};
    for (int i = 0; i < 50; ++i) args.push_back((Shared().dir / "PlugIns" / ("PX_" + std::to_string(100 + i) + ".apl")).string());
    std::vector<char*> argv;
    // Pointers are taken only once args is complete: growing the vector moves its strings, and a
    // short string's characters move with it.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("readelf failed (binutils)");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
// The work happens in a child process, whose processor time is not counted for this one, so
// wall-clock time is used.
BENCHMARK(BM_ReadelfDynSyms)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanCached(benchmark::State& state) {
    // An untimed scan fills the cache file first, whichever benchmark ran before.
    Shared().Manager()->ScanFolders();
    for (auto _ : state) {
        state.PauseTiming();
        auto m = Shared().Manager();
        state.ResumeTiming();
        benchmark::DoNotOptimize(m->ScanFolders());
    }
}
BENCHMARK(BM_ScanCached)->Unit(benchmark::kMillisecond);

}  // namespace
