// libFuzzer target of the text lists' registry value: any bytes are a list or none, never a read
// past them, and a list written again reads back to the same texts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "BatchClassic/SetMetadataStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto texts = ParseTextListValue(std::span<const uint8_t>(data, size));
    if (!texts) return 0;
    const auto again = ParseTextListValue(EncodeTextListValue(*texts));
    if (!again || *again != *texts) {
        std::fprintf(stderr, "SetMetadataTextList_fuzz: a list written again reads back otherwise\n");
        std::abort();
    }
    return 0;
}
