// Registry reads and writes per second on a hive in a fresh folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace {

class Hive {
public:
    Hive() {
        char tmpl[] = "/tmp/lumvue-reg-bench-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Lumvue\\Options", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
    }
    ~Hive() {
        RegCloseKey(key_);
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
    }
    HKEY key() const { return key_; }

private:
    std::filesystem::path dir_;
    HKEY key_ = nullptr;
};

std::vector<std::wstring> Names(int n) {
    std::vector<std::wstring> names;
    for (int i = 0; i < n; ++i) names.push_back(L"Option" + std::to_wstring(i));
    return names;
}

// An option group reading its values at start: one DWORD query each.
void BM_ReadDword(benchmark::State& state) {
    Hive hive;
    const auto names = Names(500);
    for (DWORD i = 0; i < names.size(); ++i)
        RegSetValueExW(hive.key(), names[i].c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
    size_t i = 0;
    for (auto _ : state) {
        DWORD v = 0, size = 4;
        RegQueryValueExW(hive.key(), names[i++ % names.size()].c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v),
                         &size);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ReadDword);

// A string read the way the settings classes do it: ask the size, then read.
void BM_ReadStringWithSizeQuery(benchmark::State& state) {
    Hive hive;
    const std::u16string text = u"C:\\Users\\someone\\Pictures\\Lumvue";
    RegSetValueExW(hive.key(), L"Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * 2));
    BYTE buffer[512];
    for (auto _ : state) {
        DWORD size = 0;
        RegQueryValueExW(hive.key(), L"Folder", nullptr, nullptr, nullptr, &size);
        RegQueryValueExW(hive.key(), L"Folder", nullptr, nullptr, buffer, &size);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ReadStringWithSizeQuery);

// Opening a key by path, reading one value and closing it.
void BM_OpenReadClose(benchmark::State& state) {
    Hive hive;
    DWORD one = 1;
    RegSetValueExW(hive.key(), L"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    for (auto _ : state) {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Lumvue\\Options", 0, KEY_READ, &key);
        DWORD v = 0, size = 4;
        RegQueryValueExW(key, L"Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
        RegCloseKey(key);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_OpenReadClose);

// A durable write: one transaction that reaches the disk before the call returns.
void BM_WriteDword(benchmark::State& state) {
    Hive hive;
    const auto names = Names(100);
    DWORD i = 0;
    for (auto _ : state) {
        RegSetValueExW(hive.key(), names[i % names.size()].c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
        ++i;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_WriteDword)->UseRealTime();

}  // namespace
