// Loading the photo-editor list, as each switch between the viewer and the browser does: the
// eight App Paths probes and twenty user entries with their programs, beside the same number of
// plain registry reads (each key's default value, each user value by name).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Browser/PhotoEditors.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUserEntries = 20;
const std::wstring kKey = L"Software\\Lumvue Bench\\Editors";

void WriteText(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(text, true);
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
}

struct Fixture {
    fs::path root;
    std::vector<std::wstring> names;
    Fixture() {
        root = fs::temp_directory_path() / ("editorbench-" + std::to_string(::getpid()));
        fs::create_directories(root / "hives");
        fs::create_directories(root / "programs");
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "hives").c_str(), 1);
        registry::CloseHives();
        registry::SetMachineHiveWritable(true);
        auto program = [&](const std::string& name) {
            const fs::path path = root / "programs" / name;
            std::ofstream(path) << "#!/bin/sh\n";
            fs::permissions(path, fs::perms::owner_all);
            return path.wstring();
        };
        // Every known editor registered, the suite's third one gone from the disk: all eight probed.
        for (const wchar_t* executable : PhotoEditorList::kKnownEditors) {
            const std::wstring name = executable;
            const std::wstring path = name == L"VykPhotoEditor3.exe" ? (root / "gone").wstring()
                                                                     : program(win::WideToUtf8(name));
            WriteText(HKEY_LOCAL_MACHINE, std::wstring(PhotoEditorList::kAppPathsKey) + name, L"", path);
        }
        registry::SetMachineHiveWritable(false);
        for (int i = 0; i < kUserEntries; ++i) {
            names.push_back(L"Editor " + std::to_wstring(i));
            WriteText(HKEY_CURRENT_USER, kKey, names.back(), program("editor" + std::to_string(i)));
        }
        WriteText(HKEY_CURRENT_USER, kKey, L"", names.front());  // a stored default: no save on loading
        WriteText(HKEY_CURRENT_USER, kKey + L"\\MultipleSupport", names.front(), L"x");
    }
    ~Fixture() {
        registry::CloseHives();
        fs::remove_all(root);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadEditorList(benchmark::State& state) {
    Shared();
    PhotoEditorList list;
    list.Open(kKey);
    for (auto _ : state) {
        list.Load();
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["entries"] = list.GetCount();
}
BENCHMARK(BM_LoadEditorList)->Unit(benchmark::kMicrosecond);

// The peer: the same 28 strings read plainly, each through its key.
void BM_PlainRegistryReads(benchmark::State& state) {
    Fixture& f = Shared();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        auto read = [&](HKEY root, const std::wstring& path, const std::wstring& name) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
            BYTE data[520];
            DWORD size = sizeof(data), type = 0;
            found += RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size) == ERROR_SUCCESS;
            RegCloseKey(key);
        };
        for (const wchar_t* executable : PhotoEditorList::kKnownEditors)
            read(HKEY_LOCAL_MACHINE, std::wstring(PhotoEditorList::kAppPathsKey) + executable, L"");
        for (const std::wstring& name : f.names) read(HKEY_CURRENT_USER, kKey, name);
        benchmark::DoNotOptimize(found);
    }
    state.counters["reads"] = found;
}
BENCHMARK(BM_PlainRegistryReads)->Unit(benchmark::kMicrosecond);

}  // namespace
