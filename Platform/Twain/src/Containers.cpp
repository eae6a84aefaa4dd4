/*
 * Turns capability containers into the protocol's bytes and back, and moves those bytes in and out
 * of global memory blocks. Reading copies a block's bytes into a Container through ParseContainer;
 * writing goes through SerializeContainer and then AllocContainer. Both directions take an item's
 * width from ItemSize, whose 0 for an unknown type stops the work. In memory an item is a plain
 * 32-bit value whatever its type, so its sign is for the user of the container to restore.
 */
#include "Twain/Containers.h"

#include <cstring>

#include "Win/ByteCursor.h"

namespace twain {
namespace {

// These match the packed sizes asserted in TwainTypes.h, such as 2 + 3 * 4 = 14 for an
// enumeration's header. They only size the reservations below.
constexpr size_t kOneValueBytes = 6, kEnumerationHeader = 14, kArrayHeader = 6, kRangeBytes = 22;

// Narrow items are widened with zeros: a TWTY_INT16 of -1 comes out as 65535. When the bytes run
// out, out keeps its value and the answer is false.
bool ReadItem(win::ByteCursor& cursor, size_t size, TW_UINT32& out) {
    if (size == 1) {
        const auto v = cursor.u8();
        if (v) out = *v;
        return v.has_value();
    }
    if (size == 2) {
        const auto v = cursor.u16();
        if (v) out = *v;
        return v.has_value();
    }
    const auto v = cursor.u32();
    if (v) out = *v;
    return v.has_value();
}

// Low byte first: 0x0102 with size 2 becomes 02 01. Bytes of value above size are dropped.
void WriteItem(std::vector<uint8_t>& out, size_t size, TW_UINT32 value) {
    for (size_t i = 0; i < size; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void Write16(std::vector<uint8_t>& out, TW_UINT16 v) { WriteItem(out, 2, v); }
void Write32(std::vector<uint8_t>& out, TW_UINT32 v) { WriteItem(out, 4, v); }

}  // namespace

size_t ItemSize(TW_UINT16 itemType) {
    switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8: return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL: return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32: return 4;
    default: return 0;
    }
}

bool ParseContainer(TW_UINT16 conType, std::span<const uint8_t> bytes, Container& out) {
    win::ByteCursor cursor(bytes);
    const auto itemType = cursor.u16();
    if (!itemType) return false;
    const size_t size = ItemSize(*itemType);
    if (size == 0) return false;
    Container result;
    result.conType = conType;
    result.itemType = *itemType;
    TW_UINT32 value = 0;
    switch (conType) {
    case TWON_ONEVALUE:
        // The item field is 32 bits wide whatever the item type; only its low bytes count.
        if (!ReadItem(cursor, 4, value)) return false;
        // A two-byte type keeps value & 0xFFFF, so 0x12340001 is read as 1. Four-byte types skip
        // the mask because shifting a 32-bit 1 by 32 is undefined.
        result.items.push_back(size == 4 ? value : value & ((1u << (8 * size)) - 1));
        break;
    case TWON_RANGE:
        for (int i = 0; i < 5; ++i) {
            if (!ReadItem(cursor, 4, value)) return false;
            result.items.push_back(value);
        }
        break;
    case TWON_ENUMERATION:
    case TWON_ARRAY: {
        const auto count = cursor.u32();
        if (!count) return false;
        if (conType == TWON_ENUMERATION) {
            const auto current = cursor.u32();
            const auto def = cursor.u32();
            if (!current || !def) return false;
            result.currentIndex = *current;
            result.defaultIndex = *def;
        }
        // Checked in 64 bits and before the reserve, so a false count can neither wrap (0x80000000
        // * 2 is 0 in 32 bits) nor ask for a huge allocation.
        if (uint64_t(*count) * size > cursor.remaining()) return false;
        result.items.reserve(*count);
        for (TW_UINT32 i = 0; i < *count; ++i) {
            if (!ReadItem(cursor, size, value)) return false;
            result.items.push_back(value);
        }
        // Callers may index items with currentIndex once this holds. An empty enumeration passes
        // with whatever indexes it carries, so they must test for empty first.
        if (conType == TWON_ENUMERATION && *count != 0 &&
            (result.currentIndex >= *count || result.defaultIndex >= *count))
            return false;
        break;
    }
    default: return false;
    }
    // Written only here, so a failed parse leaves the caller's container as it was.
    out = std::move(result);
    return true;
}

// An empty result means failure; it cannot be mistaken for a container, since even an empty array
// has its six header bytes.
std::vector<uint8_t> SerializeContainer(const Container& c) {
    const size_t size = ItemSize(c.itemType);
    std::vector<uint8_t> out;
    if (size == 0) return out;
    switch (c.conType) {
    case TWON_ONEVALUE:
        if (c.items.size() != 1) return out;
        out.reserve(kOneValueBytes);
        Write16(out, c.itemType);
        Write32(out, c.items[0]);
        break;
    case TWON_RANGE:
        if (c.items.size() != 5) return out;
        out.reserve(kRangeBytes);
        Write16(out, c.itemType);
        for (TW_UINT32 v : c.items) Write32(out, v);
        break;
    case TWON_ENUMERATION:
    case TWON_ARRAY:
        if (c.items.size() > UINT32_MAX / size) return out;
        if (c.conType == TWON_ENUMERATION && !c.items.empty() &&
            (c.currentIndex >= c.items.size() || c.defaultIndex >= c.items.size()))
            return out;
        out.reserve((c.conType == TWON_ENUMERATION ? kEnumerationHeader : kArrayHeader) + c.items.size() * size);
        Write16(out, c.itemType);
        Write32(out, TW_UINT32(c.items.size()));
        if (c.conType == TWON_ENUMERATION) {
            Write32(out, c.currentIndex);
            Write32(out, c.defaultIndex);
        }
        for (TW_UINT32 v : c.items) WriteItem(out, size, v);
        break;
    default: break;
    }
    return out;
}

// The returned block is unlocked and passes to the caller. Null stands both for a container that
// cannot be serialised and for a failed allocation.
TW_HANDLE AllocContainer(const Container& container) {
    const std::vector<uint8_t> bytes = SerializeContainer(container);
    if (bytes.empty()) return nullptr;
    TW_HANDLE block = GlobalAlloc(GHND, bytes.size());
    if (!block) return nullptr;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return nullptr;
}

bool ReadContainer(TW_UINT16 conType, TW_HANDLE handle, Container& out) {
    // The whole block is offered to the parser, which ignores what follows the last item, so a
    // block larger than its container is fine.
    const SIZE_T size = GlobalSize(handle);
    if (size == 0) return false;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(handle));
    if (!p) return false;
    const bool ok = ParseContainer(conType, {p, size}, out);
    GlobalUnlock(handle);
    return ok;
}

}  // namespace twain
