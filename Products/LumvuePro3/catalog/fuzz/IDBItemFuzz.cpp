// libFuzzer target of the old image database's item records: the input is a block of
// records read one after the other until one is refused. A refused record must leave the
// cursor where it was; a read one must move it by its own length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Catalog/util/IDBItem.h"
#include "Win/ByteCursor.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "IDBItem_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const uint8_t* cursor = data;
    uint32_t remaining = uint32_t(size);
    IDBItem item;
    for (;;) {
        const uint8_t* before = cursor;
        const uint32_t left = remaining;
        if (item.ReadRecord(&cursor, &remaining) != 0) {
            Check(cursor == before && remaining == left, "a refused record moves nothing");
            break;
        }
        const uint32_t length = win::Load32(before, win::ByteOrder::Little);
        Check(length >= IDBItem::kMinRecordLength && cursor == before + length && remaining == left - length,
              "a record moves the cursor by its length");
        size_t texts = 0;
        for (const auto& text : item.m_text) texts += text.size();
        Check(texts <= length, "texts lie inside the record");
    }
    return 0;
}
