// libFuzzer target of the reader of the plug-in symbol cache file: a file that is cut, garbled
// or made up decodes whole or not at all, and what decodes encodes to the same bytes. Each input
// is also tried with its last eight bytes made its checksum, so that the entries are reached.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PlugIns/PlugInSymbolCache.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    PlugInSymbolCache::Entries entries;
    if (PlugInSymbolCache::Decode(bytes, entries)) {
        const std::string again = PlugInSymbolCache::Encode(entries);
        PlugInSymbolCache::Entries back;
        if (!PlugInSymbolCache::Decode({reinterpret_cast<const uint8_t*>(again.data()), again.size()}, back) ||
            back != entries)
            std::abort();
    } else if (!entries.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check({data, size});
    if (size < 8) return 0;
    std::vector<uint8_t> sealed(data, data + size);
    const uint64_t sum = PlugInSymbolCache::Checksum({sealed.data(), size - 8});
    for (int i = 0; i < 8; ++i) sealed[size - 8 + size_t(i)] = uint8_t(sum >> (8 * i));
    Check(sealed);
    return 0;
}
