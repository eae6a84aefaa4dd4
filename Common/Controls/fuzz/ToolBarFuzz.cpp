// libFuzzer target for the tool-bar resource reader: never more commands than the words given.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Controls/ResourceReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto toolBar = ParseToolBarResource(std::span<const uint8_t>(data, size));
    if (toolBar && toolBar->commands.size() * 2 + 8 > size)
        std::abort();
    return 0;
}
