// Latency of the settings reads and writes the option groups make at start-up,
// through RegistryKey, with and without a fallback key behind the read key.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Foundation/RegistryKey.h"
#include "Foundation/Table.h"
#include "Registry/RegistryStore.h"

namespace {

struct Hives {
    Hives() {
        char tmpl[] = "/tmp/lumvue-bench-hives-XXXXXX";
        if (::mkdtemp(tmpl)) dir = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        registry::SetMachineHiveWritable(true);
        RegistryKey machine;
        machine.Open(HKEY_LOCAL_MACHINE, L"Software\\Bench");
        machine.SetDWORD(L"MachineOnly", 5);
        StringTable list;
        list.m_owner = 1;
        for (int i = 0; i < 20; ++i) {
            std::wstring s = L"C:/Photos/Folder " + std::to_wstring(i);
            auto* copy = new wchar_t[s.size() + 1];
            s.copy(copy, s.size());
            copy[s.size()] = 0;
            list.Add(copy);
        }
        machine.SetStringList(L"List", list);
        RegistryKey user;
        user.Open(HKEY_CURRENT_USER, L"Software\\Bench");
        user.SetDWORD(L"Value", 1);
        user.SetStringList(L"List", list);
        registry::SetMachineHiveWritable(false);
    }
    ~Hives() {
        registry::CloseHives();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

Hives& TheHives() {
    static Hives hives;
    return hives;
}

// withFallback: the read key is the user's, the machine key stands behind it.
void OpenKey(RegistryKey& key, bool withFallback) {
    TheHives();
    if (withFallback) key.OpenAll(HKEY_CURRENT_USER, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, nullptr, L"Software\\Bench");
    else key.Open(HKEY_CURRENT_USER, L"Software\\Bench");
}

void BM_GetDWORD(benchmark::State& state) {
    RegistryKey key;
    OpenKey(key, state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(key.GetDWORD(L"Value", 0));
}
BENCHMARK(BM_GetDWORD)->Arg(0)->Arg(1)->ArgName("fallback");

// A value only the machine key holds: the read key misses, the fallback answers.
void BM_GetDWORDFromFallback(benchmark::State& state) {
    RegistryKey key;
    OpenKey(key, true);
    for (auto _ : state) benchmark::DoNotOptimize(key.GetDWORD(L"MachineOnly", 0));
}
BENCHMARK(BM_GetDWORDFromFallback);

void BM_SetDWORD(benchmark::State& state) {
    RegistryKey key;
    OpenKey(key, state.range(0) != 0);
    DWORD v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(key.SetDWORD(L"Value", ++v));
}
BENCHMARK(BM_SetDWORD)->Arg(0)->Arg(1)->ArgName("fallback");

void BM_GetStringList(benchmark::State& state) {
    RegistryKey key;
    OpenKey(key, state.range(0) != 0);
    for (auto _ : state) {
        StringTable table;
        benchmark::DoNotOptimize(key.GetStringList(L"List", table));
    }
}
BENCHMARK(BM_GetStringList)->Arg(0)->Arg(1)->ArgName("fallback");

}  // namespace
