// libFuzzer target for the colour buttons' table: archive bytes and registry values of any length
// and content. The ages stay a permutation of 1 to 20 and the stored form reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "Controls/choosers/ColorTable.h"
#include "Registry/Registry.h"

namespace {

void CheckAges(const CColorTable& table) {
    bool seen[CColorTable::kCount + 1] = {};
    for (int i = 0; i < CColorTable::kCount; ++i) {
        const int age = table.Age(i);
        if (age < 1 || age > CColorTable::kCount || seen[age]) std::abort();
        seen[age] = true;
    }
}

void CheckRoundTrip(const CColorTable& table) {
    CColorTable back;
    if (!back.Load(table.Store()) || back.Store() != table.Store()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A hive of its own, so that the fuzzer never touches the user's settings.
    static char folder[] = "/tmp/lumvue-colortable-fuzz-XXXXXX";
    if (!::mkdtemp(folder)) return 0;
    ::setenv("LUMVUE_REGISTRY_DIR", folder, 1);
    std::atexit([] { std::filesystem::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    CColorTable archive;
    archive.Load(bytes);
    CheckAges(archive);
    CheckRoundTrip(archive);

    // The first byte splits the rest into the colour value and the age value.
    if (size == 0) return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const auto colors = bytes.subspan(1, split), ages = bytes.subspan(1 + split);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Lumvue\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 0;
    RegSetValueExW(key, L"F-ClrTable", 0, REG_BINARY, colors.data(), DWORD(colors.size()));
    RegSetValueExW(key, L"F-ClrTableMRU", 0, REG_BINARY, ages.data(), DWORD(ages.size()));
    RegCloseKey(key);
    CColorTable loaded;
    loaded.Load(L"Software\\Lumvue\\Fuzz", L"F");
    CheckAges(loaded);
    CheckRoundTrip(loaded);
    return 0;
}
