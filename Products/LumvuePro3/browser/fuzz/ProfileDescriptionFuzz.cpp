// Random bytes as a profile: the reader answers or refuses, never reads outside them, and keeps
// its limit on the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Browser/ProfileDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    const bool found = ReadProfileDescription(data, size, text);
    if (found == text.empty() || text.size() > kMaxProfileDescription) std::abort();
    return 0;
}
