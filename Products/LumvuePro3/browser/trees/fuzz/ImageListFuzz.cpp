// Any bytes as an image list: decoding never reads past the input, and every line it gives is
// non-empty, trimmed and free of line ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "BrowserTrees/ImageListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::wstring> lines;
    if (!ImageListFile::ReadLines(std::string_view(reinterpret_cast<const char*>(data), size), lines)) return 0;
    for (const std::wstring& line : lines) {
        if (line.empty() || line.front() == L' ' || line.back() == L' ') std::abort();
        if (line.find_first_of(L"\r\n") != std::wstring::npos) std::abort();
        (void)ImageListFile::IsForeignPath(line);
    }
    return 0;
}
