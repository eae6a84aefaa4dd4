// libFuzzer target for the RTF list reader: bytes as UTF-16 units. Every run has text, no two
// neighbours share a style, and the text never holds more characters than the input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Controls/richtext/RtfRuns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring input;
    for (size_t i = 0; i + 1 < size; i += 2) input.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
    const std::vector<RtfRun> runs = ReadRtfRuns(input);
    size_t total = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].text.empty()) std::abort();
        if (i && runs[i].bold == runs[i - 1].bold && runs[i].italic == runs[i - 1].italic) std::abort();
        total += runs[i].text.size();
    }
    if (total > input.size()) std::abort();
    return 0;
}
