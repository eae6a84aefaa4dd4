// libFuzzer target for the packed field values: the input is a packed collection. What
// unpacks must pack to its own packed size and read back to the same bytes; every value
// kind also unpacks the input on its own. The same bytes, taken as wide text, go through
// the time-text parse, whose result must survive its own text form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/FieldValues.h"
#include "Win/TextCodec.h"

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
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(wchar_t));
    CDBTimestamp t;
    if (t.ParseDateTime(text)) {
        CDBTimestamp again;
        Check(again.ParseDateTime(win::Utf8ToWide(t.FormatDateTime())), "formatted time parses");
        Check(again.GetValue() == t.GetValue(), "formatted time reads back the same");
    }
    CDBDate day;
    day.SetFromText(text);
    return 0;
}
