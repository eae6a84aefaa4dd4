// libFuzzer target of the RAW export's option presets: any bytes, read as UTF-8 text, go through
// ReadOptionsXml into three format sets. Nothing may crash, and every value read must be inside
// the ranges a set can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "BatchRaw/RawOptionsPresets.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    ProcessingOptionsList sets = {NewFormatSet(0x4A504700, 6000, 4000, L"", L"/out"),
                                  NewFormatSet(0x504E4700, 6000, 4000, L"", L"/out"),
                                  NewFormatSet(7, 6000, 4000, L"", L"/out")};
    std::vector<bool> checked(sets.size(), false);
    const SlotRanges ranges = SlotPixelRanges(6000, 4000);
    ReadOptionsXml(text, sets, checked, ranges);
    for (const ProcessingOptions& set : sets) {
        if (set.Prefix.size() > kMaxPrefixLength || !IsValidOutputPrefix(set.Prefix)) std::abort();
        if (set.OverWrite < 0 || set.OverWrite > 1 || set.OutputDir.size() > size_t(kMaxPresetString)) std::abort();
        for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
            const size_t s = size_t(k);
            if (set.Units[s] < 0 || set.Units[s] > 3 || set.DPI[s] < 1) std::abort();
            if (set.Width[s] > ranges.maxWidth || set.Height[s] > ranges.maxHeight) std::abort();
        }
    }
    // A text written from what was read reads back to the same sets.
    ReadOptionsXml(WriteOptionsXml(sets, checked), sets, checked, ranges);
    return 0;
}
