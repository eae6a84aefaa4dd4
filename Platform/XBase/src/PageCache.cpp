#include "PageCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace xbase {

namespace {
constexpr long kDefaultBytes = 983040;  // what the catalog gives a shared connection
constexpr size_t kMinPages = 16;
}  // namespace

void PageCache::SetLimit(long bytes) {
    capacity_ = std::max(kMinPages, static_cast<size_t>(bytes > 0 ? bytes : kDefaultBytes) / sizeof(Page));
    Trim();
}

const uint8_t* PageCache::Find(const void* owner, uint32_t offset, uint32_t need) {
    auto it = map_.find({owner, offset});
    if (it == map_.end()) return nullptr;
    if (it->second->stamp < need) {
        lru_.erase(it->second);
        map_.erase(it);
        return nullptr;
    }
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->bytes.data();
}

const uint8_t* PageCache::Put(const void* owner, uint32_t offset, const uint8_t* bytes, uint32_t stamp) {
    if (!capacity_) SetLimit(0);
    auto it = map_.find({owner, offset});
    if (it != map_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
    } else {
        lru_.emplace_front();
        lru_.front().key = {owner, offset};
        map_.emplace(lru_.front().key, lru_.begin());
    }
    lru_.front().stamp = stamp;
    std::memcpy(lru_.front().bytes.data(), bytes, sizeof(Page));
    Trim();
    return lru_.front().bytes.data();
}

void PageCache::Drop(const void* owner, uint64_t from, uint64_t to) {
    if (to > from && (to - from) / sizeof(Page) <= map_.size()) {  // a short range: by look-up
        for (uint64_t at = (from + sizeof(Page) - 1) / sizeof(Page) * sizeof(Page); at < to && at <= UINT32_MAX; at += sizeof(Page)) {
            auto it = map_.find({owner, static_cast<uint32_t>(at)});
            if (it == map_.end()) continue;
            lru_.erase(it->second);
            map_.erase(it);
        }
        return;
    }
    for (auto it = lru_.begin(); it != lru_.end();) {
        if (it->key.owner == owner && it->key.offset >= from && it->key.offset < to) {
            map_.erase(it->key);
            it = lru_.erase(it);
        } else {
            ++it;
        }
    }
}

void PageCache::Trim() {
    while (map_.size() > capacity_) {
        map_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

}  // namespace xbase
