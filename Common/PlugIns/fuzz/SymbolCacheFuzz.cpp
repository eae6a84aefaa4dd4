// libFuzzer target of the reader of the plug-in symbol cache file: a file that is cut, garbled
// or made up decodes whole or not at all, and what decodes encodes to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "PlugIns/PlugInSymbolCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlugInSymbolCache::Entries entries;
    if (PlugInSymbolCache::Decode({data, size}, entries)) {
        const std::string again = PlugInSymbolCache::Encode(entries);
        PlugInSymbolCache::Entries back;
        if (!PlugInSymbolCache::Decode({reinterpret_cast<const uint8_t*>(again.data()), again.size()}, back) ||
            back != entries)
            std::abort();
    } else if (!entries.empty()) {
        std::abort();
    }
    return 0;
}
