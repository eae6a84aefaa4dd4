// The camera settings derived from field texts of any content.
// Input: records of (field index, length, UTF-16 units).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "Foundation/ResourceModule.h"
#include "Metadata/MetadataStrings.h"
#include "ViewerHelpers/CameraSettingsReader.h"

namespace {

// Turns the input into a map of field texts, lets the reader derive a record from them, and aborts
// when a tone or the white balance leaves its range. Only these field ids are ever filled.
constexpr int32_t kFields[] = {188, 189, 190, 211, 322, 120, 239, 212, 321, 121, 242, 210, 323, 246,
                               289, 122, 318, 224, 208, 247, 195, 115};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first run and kept for the whole process, since the strings don't depend on the
    // input.
    static const ResourceModule* module = [] {
        auto* m = new ResourceModule;
        AddMetadataStrings(*m);
        return m;
    }();
    std::map<int32_t, std::wstring> fields;
    size_t at = 0;
    while (at + 2 <= size) {
        const int32_t field = kFields[data[at] % (sizeof kFields / sizeof kFields[0])];
        // Clamped to the whole units left: with 7 bytes in all and a length byte of 200, (7 - 0 -
        // 2) / 2 gives 2 units. The loop condition keeps the subtraction from wrapping.
        const size_t units = std::min<size_t>(data[at + 1], (size - at - 2) / 2);
        at += 2;
        std::wstring text;
        for (size_t i = 0; i < units; ++i, at += 2) text += wchar_t(data[at] | data[at + 1] << 8);
        // A repeated field replaces its earlier text.
        fields[field] = text;
    }
    const CCameraSettingsReader reader(
        [&fields](int32_t id, std::wstring& text) {
            auto it = fields.find(id);
            if (it == fields.end()) return false;
            text = it->second;
            return true;
        },
        module);
    const CameraSettingsRecord record = reader.Read();
    // The finite test is needed because a NaN would pass the comparison; 1e-9 allows for rounding.
    for (double tone : {record.toneA, record.toneB, record.toneC})
        if (!std::isfinite(tone) || std::fabs(tone) > 0.7 + 1e-9) std::abort();
    if (record.whiteBalance < 1 || record.whiteBalance > 9) std::abort();
    return 0;
}
