#include "Catalog/util/IDBItem.h"

#include "Win/ByteCursor.h"

namespace {

// Reads an optional number of `width` bytes when its flag is set. A record may end before
// its flagged numbers (nothing left: not read); one that ends inside a number is damaged.
template <class T>
bool ReadOptional(win::ByteCursor& c, bool flagged, size_t width, std::optional<T>& out) {
    if (!flagged || c.empty()) return true;
    if (!c.has(width)) return false;
    out = T(width == 2 ? *c.u16() : *c.u32());
    return true;
}

}  // namespace

int IDBItem::ReadRecord(const uint8_t** cursor, uint32_t* remaining) {
    if (!cursor || !remaining || (!*cursor && *remaining)) return -1;
    win::ByteCursor input(*cursor, *remaining);
    // Unsigned, so that no length can move the cursor backwards.
    const auto total = input.u32();
    if (!total || *total < kMinRecordLength || *total > *remaining) return -1;

    win::ByteCursor c = win::ByteCursor(*cursor, *total);
    c.skip(4);
    IDBItem item;
    item.m_flags = *c.i32();
    for (int i = 0; i < 5; ++i) item.m_int[i] = *c.i32();
    item.m_short1 = *c.u16();
    item.m_short2 = *c.u16();
    item.m_byte1 = *c.u8();
    item.m_byte2 = *c.u8();
    item.m_short3 = *c.u16();
    for (int i = 5; i < 9; ++i) item.m_int[i] = *c.i32();
    c.skip(4);  // zero
    for (auto& text : item.m_text) {
        const auto length = c.u32();
        if (!length) return -1;
        const auto bytes = c.bytes(*length);
        if (!bytes) return -1;
        text.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    const int32_t f = item.m_flags;
    if (!ReadOptional(c, f & kHasA, 4, item.m_optA) || !ReadOptional(c, f & kHasB, 2, item.m_optB) ||
        !ReadOptional(c, f & kHasC, 4, item.m_optC) || !ReadOptional(c, f & kHasD, 4, item.m_optD) ||
        !ReadOptional(c, f & kHasE, 4, item.m_optE))
        return -1;

    *this = std::move(item);
    *cursor += *total;
    *remaining -= *total;
    return 0;
}
