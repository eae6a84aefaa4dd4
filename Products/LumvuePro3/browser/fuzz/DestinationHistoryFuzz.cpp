// Random bytes as a stored destination history: the reader takes whole records only, and what it
// took is written and read back as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Browser/DestinationHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto entries = destination_history::Decode(std::span<const uint8_t>(data, size));
    const auto again = destination_history::Decode(destination_history::Encode(entries, entries.size() + 1));
    if (again.size() != entries.size()) std::abort();
    for (size_t i = 0; i < entries.size(); ++i)
        if (again[i].kind != entries[i].kind || again[i].idList != entries[i].idList) std::abort();
    return 0;
}
