// The first byte picks the container type; the rest are the container's bytes. What parses must
// write back to the same container.
#include <cstdlib>

#include "Twain/Containers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static constexpr TW_UINT16 kTypes[] = {TWON_ARRAY, TWON_ENUMERATION, TWON_ONEVALUE, TWON_RANGE};
    const TW_UINT16 conType = kTypes[data[0] % 4];
    twain::Container container;
    if (!twain::ParseContainer(conType, {data + 1, size - 1}, container)) return 0;
    const std::vector<uint8_t> bytes = twain::SerializeContainer(container);
    twain::Container again;
    if (!twain::ParseContainer(conType, bytes, again) || !(again == container)) std::abort();
    TW_HANDLE block = twain::AllocContainer(container);
    if (block) {
        if (!twain::ReadContainer(conType, block, again) || !(again == container)) std::abort();
        GlobalFree(block);
    }
    return 0;
}
