// A resource bundle's string table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Foundation/ResourceBundle.h"

// Loads the raw input as a string table into a fresh module each run; the result is ignored, so
// only crashes count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResourceModule module;
    std::wstring error;
    LoadStringTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", module, error);
    return 0;
}
