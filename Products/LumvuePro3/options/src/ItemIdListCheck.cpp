/*
 * Checks, builds and recognises item lists kept as raw bytes: each item is a 16-bit size that
 * counts itself, followed by a name, and a zero size ends the list. Two reserved names, each alone
 * in a list, stand for virtual places, and all other valid lists are made of plain path
 * components. One helper extracts the name of a one-item list for both the check and the lookup.
 */
#include "Options/ItemIdListCheck.h"

#include <cstring>
#include <string_view>

#include "Win/ByteCursor.h"

namespace {

constexpr std::string_view kComputer = "computer:/";
constexpr std::string_view kNetwork = "network:/";

// The component of a one-item list, or nothing.
std::string_view SingleComponent(const uint8_t* p, size_t size) {
    if (size < 4) return {};
    // The low byte comes first and the size includes its own two bytes: "network:/" has 9
    // characters, so the size is 11 and the list takes 13 bytes with its terminator.
    size_t cb = size_t(p[0] | (p[1] << 8));
    // The bound is tested before the terminator bytes are read, which keeps p[cb + 1] inside the
    // buffer.
    if (cb < 3 || cb + 2 > size || p[cb] != 0 || p[cb + 1] != 0) return {};
    return std::string_view(reinterpret_cast<const char*>(p + 2), cb - 2);
}

}  // namespace

bool IsValidItemIdList(const void* bytes, size_t size) {
    if (!bytes || size < 2 || size > kMaxItemIdListBytes) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::string_view single = SingleComponent(p, size);
    // This has to come before the loop, which rejects names with a slash and so would refuse both
    // virtual items.
    if (single == kComputer || single == kNetwork) return true;
    win::ByteCursor in(p, size);
    for (;;) {
        const size_t start = in.position();
        std::optional<uint16_t> cb = in.u16();
        if (!cb) return false;  // no terminator inside the buffer
        // Bytes after the terminator are not looked at, and a lone zero size is a valid, empty
        // list.
        if (*cb == 0) return true;
        if (*cb < 3 || !in.seek(start + *cb)) return false;
        std::string_view name(reinterpret_cast<const char*>(p + start + 2), *cb - 2u);
        if (name == "." || name == ".." || name.find('\0') != name.npos || name.find('/') != name.npos) return false;
    }
}

LPITEMIDLIST MakeVirtualItemIdList(VirtualItem item) {
    std::string_view name = item == VirtualItem::Computer ? kComputer : item == VirtualItem::Network ? kNetwork : "";
    if (name.empty()) return nullptr;
    const size_t cb = name.size() + 2;
    // The trailing parentheses zero the block, which supplies the terminator after the name. The
    // caller owns the result.
    auto* block = new uint8_t[cb + 2]();
    block[0] = uint8_t(cb);
    block[1] = uint8_t(cb >> 8);
    std::memcpy(block + 2, name.data(), name.size());
    return reinterpret_cast<LPITEMIDLIST>(block);
}

VirtualItem GetVirtualItem(LPCITEMIDLIST list) {
    UINT size = GetItemIdListSize(list);
    if (size == 0) return VirtualItem::None;
    std::string_view single = SingleComponent(reinterpret_cast<const uint8_t*>(list), size);
    if (single == kComputer) return VirtualItem::Computer;
    if (single == kNetwork) return VirtualItem::Network;
    return VirtualItem::None;
}

std::wstring GetFileSystemPath(LPCITEMIDLIST list) {
    if (!list || GetVirtualItem(list) != VirtualItem::None) return {};
    return GetPathFromItemIdList(list);
}
