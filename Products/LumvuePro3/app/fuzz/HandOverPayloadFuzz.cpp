// A payload from the hand-over channel: split, parsed as a command line, and built again, which
// must give back the same arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "LumvueApp/CommandLine.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring payload = win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::wstring> args;
    if (!SplitHandOverPayload(payload, args)) return 0;
    const CCommandLine parsed = ParseCommandLine(args, L"/home/u");
    for (const auto& file : parsed.files)
        if (file.empty() || file[0] != L'/') std::abort();
    std::vector<std::wstring> again;
    if (!SplitHandOverPayload(BuildHandOverPayload(args), again) || again != args) std::abort();
    return 0;
}
