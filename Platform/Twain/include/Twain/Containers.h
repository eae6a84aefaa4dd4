// Capability containers in global memory: one value, enumeration, array and range. A container's
// bytes come from the other side of the source manager, so reading one checks every count
// against the block's size before an item is touched.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Twain/TwainTypes.h"

namespace twain {

// A container with its items widened to 32 bits; signed item types keep their bit pattern.
struct Container {
    TW_UINT16 conType = TWON_ONEVALUE;
    TW_UINT16 itemType = TWTY_UINT16;
    std::vector<TW_UINT32> items;  // one value: one item; range: min, max, step, default, current
    TW_UINT32 currentIndex = 0;    // enumeration only
    TW_UINT32 defaultIndex = 0;    // enumeration only

    bool operator==(const Container&) const = default;
};

// 1, 2 or 4 bytes; 0 for an item type that no capability here uses.
size_t ItemSize(TW_UINT16 itemType);

// Reads a container of `conType` from its bytes. False for a short block, an unknown container or
// item type, or an enumeration whose indexes lie outside its items.
bool ParseContainer(TW_UINT16 conType, std::span<const uint8_t> bytes, Container& out);
// The container's bytes; empty when it cannot be written (as ParseContainer refuses).
std::vector<uint8_t> SerializeContainer(const Container& container);

// A movable global block holding the container; null when it cannot be written.
TW_HANDLE AllocContainer(const Container& container);
// Reads the block behind `handle` (locked only while reading).
bool ReadContainer(TW_UINT16 conType, TW_HANDLE handle, Container& out);

inline Container OneValue(TW_UINT16 itemType, TW_UINT32 value) { return {TWON_ONEVALUE, itemType, {value}}; }
inline Container Enumeration(TW_UINT16 itemType, std::vector<TW_UINT32> items, TW_UINT32 current = 0,
                             TW_UINT32 def = 0) {
    return {TWON_ENUMERATION, itemType, std::move(items), current, def};
}

}  // namespace twain
