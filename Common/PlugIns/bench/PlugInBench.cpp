// The cost of one guarded call, and of a cold and a cached scan of 50 plug-in files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct Setup {
    Setup() {
        char tmpl[] = "/tmp/lumvue-plugin-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir / "hives");
        fs::create_directories(dir / "PlugIns");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        registry::CloseHives();
        for (int i = 0; i < 50; ++i)
            fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_pane.apl",
                          dir / "PlugIns" / ("PX_" + std::to_string(100 + i) + ".apl"));
    }
    ~Setup() {
        registry::CloseHives();
        fs::remove_all(dir);
    }
    std::unique_ptr<CPlugInManager> Manager() const {
        auto m = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.defaultFolders = false;
        m->Init(host, 1);
        m->AddPlugInFolder(win::Utf8ToWide((dir / "PlugIns").string()).c_str());
        return m;
    }
    void ForgetCache() const {
        HKEY key = nullptr;
        const std::wstring path = std::wstring(CPlugInManager::kApplicationKey) + L"\\PlugIns";
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) == 0) {
            RegDeleteKeyW(key, L"Cache");
            RegCloseKey(key);
        }
    }
    fs::path dir;
};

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
    }
}
BENCHMARK(BM_ScanCold)->Unit(benchmark::kMillisecond);

void BM_ScanCached(benchmark::State& state) {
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
