// libFuzzer target for the packed field values: the input is a packed collection. What
// unpacks must pack to its own packed size and read back to the same bytes; every value
// kind also unpacks the input on its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Catalog/records/FieldValues.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "FieldValues_fuzz: %s\n", what);
    std::abort();
}

std::vector<uint8_t> Pack(const CDBFieldValueRecMap& map) {
    std::vector<uint8_t> bytes(map.GetPackedSize());
    Check(map.Pack(bytes.data(), uint32_t(bytes.size())) == 1, "pack into its own size");
    if (!bytes.empty()) Check(map.Pack(bytes.data(), uint32_t(bytes.size() - 1)) == 0, "pack into one byte less");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CDBFieldValueRecMap map;
    if (map.Unpack(data, uint32_t(size))) {
        const std::vector<uint8_t> first = Pack(map);
        CDBFieldValueRecMap again;
        Check(again.Unpack(first.data(), uint32_t(first.size())) == 1, "packed form unpacks");
        Check(again.GetCount() == map.GetCount(), "same number of values");
        Check(Pack(again) == first, "packed form is stable");
    }
    for (int32_t type = kDBFieldInteger; type <= kDBFieldMultiStringList; ++type) {
        auto value = CreateFieldValue(type, 1);
        if (value->Unpack(data, uint32_t(size))) {
            std::vector<uint8_t> bytes(value->GetPackedSize());
            Check(value->Pack(bytes.data(), uint32_t(bytes.size())) == 1, "value packs");
        }
    }
    return 0;
}
