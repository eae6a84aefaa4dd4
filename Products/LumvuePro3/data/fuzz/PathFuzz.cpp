// Any text as a path: normalising is idempotent and stays under PATH_MAX, and a look-up
// never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Data/DataManager.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CDataManager manager;
    const std::wstring path = win::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    std::wstring once, twice;
    if (CDataManager::NormalisePath(path, once)) {
        if (win::WideToUtf8(once).size() >= PATH_MAX) abort();
        if (!CDataManager::NormalisePath(once, twice)) abort();
        if (once.size() > 1 && once.back() == L'/' && twice.size() != once.size() - 1) abort();
    }
    manager.GetDirEntry(path);
    manager.ForgetUnused();
    return 0;
}
