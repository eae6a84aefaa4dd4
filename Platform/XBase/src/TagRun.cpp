#include "TagRun.h"

#include "Win/ByteCursor.h"

#include <algorithm>
#include <cstring>

namespace xbase {

void TagRun::Add(std::string_view key, uint32_t rec) {
    bytes_.append(key.data(), std::min(key.size(), keyLen_));
    if (key.size() < keyLen_) bytes_.append(keyLen_ - key.size(), '\0');
    uint8_t b[4];
    win::Store32(b, rec, win::ByteOrder::Big);
    bytes_.append(reinterpret_cast<const char*>(b), 4);
}

void TagRun::Sort() {
    const size_t n = size();
    const char* base = bytes_.data();
    // The bytes every entry shares say nothing about their order: each entry is ordered by the
    // sixteen bytes after them first (two compares of numbers), and by the rest only where
    // those are equal. Keys of one prefix ("IMG_", a number's exponent) then rarely reach the
    // rest; entries are distinct by their records, so no two compare equal.
    size_t shared = n ? width_ : 0;
    for (size_t i = 1; i < n && shared; ++i) {
        const char* e = base + i * width_;
        shared = static_cast<size_t>(std::mismatch(base, base + shared, e).first - base);
    }
    const size_t skip = width_ >= 16 ? std::min(shared, width_ - 16) : 0;
    const size_t restFrom = std::min(width_, skip + 16), restLen = width_ - restFrom;
    struct Item {
        uint64_t high, low;
        uint32_t index;
    };
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t head[16] = {};
        std::memcpy(head, base + i * width_ + skip, restFrom - skip);
        items[i] = {win::Load64(head, win::ByteOrder::Big), win::Load64(head + 8, win::ByteOrder::Big), static_cast<uint32_t>(i)};
    }
    const size_t width = width_;
    std::sort(items.begin(), items.end(), [base, width, restFrom, restLen](const Item& a, const Item& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return restLen && std::memcmp(base + a.index * width + restFrom, base + b.index * width + restFrom, restLen) < 0;
    });
    sorted_.clear();
    sorted_.reserve(n);
    for (const Item& item : items) {
        const char* e = base + item.index * width_;
        const std::string_view key(e, keyLen_);
        // Of equal keys the lowest record sorts first: it is the one a unique tag keeps.
        if (unique_ && !sorted_.empty() && sorted_.back().key == key) continue;
        sorted_.push_back({key, win::Load32(reinterpret_cast<const uint8_t*>(e) + keyLen_, win::ByteOrder::Big)});
    }
}

}  // namespace xbase
