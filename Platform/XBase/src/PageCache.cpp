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
        Forget(it->second);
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
        if (map_.size() >= capacity_ && !lru_.empty()) {
            // Full: the least recent page's entry and look-up node take the new page (no
            // allocation per page).
            auto last = std::prev(lru_.end());
            auto node = map_.extract(last->key);
            // Mostly the same index's page gives way (a commit's, a batch's): its count stays.
            if (last->key.owner != owner) {
                if (--owned_[last->key.owner] == 0) owned_.erase(last->key.owner);
                ++owned_[owner];
            }
            lru_.splice(lru_.begin(), lru_, last);
            lru_.front().key = {owner, offset};
            node.key() = lru_.front().key;
            node.mapped() = lru_.begin();
            map_.insert(std::move(node));
        } else {
            lru_.emplace_front();
            lru_.front().key = {owner, offset};
            map_.emplace(lru_.front().key, lru_.begin());
            ++owned_[owner];
        }
    }
    lru_.front().stamp = stamp;
    std::memcpy(lru_.front().bytes.data(), bytes, sizeof(Page));
    Trim();
    return lru_.front().bytes.data();
}

void PageCache::Forget(std::list<Entry>::iterator it) {
    map_.erase(it->key);
    if (--owned_[it->key.owner] == 0) owned_.erase(it->key.owner);
    lru_.erase(it);
}

void PageCache::Drop(const void* owner, uint64_t from, uint64_t to) {
    auto held = owned_.find(owner);
    if (held == owned_.end() || to <= from) return;
    if ((to - from) / sizeof(Page) <= held->second) {  // a short range: by look-up
        for (uint64_t at = (from + sizeof(Page) - 1) / sizeof(Page) * sizeof(Page); at < to && at <= UINT32_MAX; at += sizeof(Page)) {
            auto it = map_.find({owner, static_cast<uint32_t>(at)});
            if (it != map_.end()) Forget(it->second);
        }
        return;
    }
    size_t left = held->second;  // the walk ends at the owner's last page
    for (auto it = lru_.begin(); it != lru_.end() && left > 0;) {
        if (it->key.owner != owner) {
            ++it;
            continue;
        }
        --left;
        if (it->key.offset >= from && it->key.offset < to)
            Forget(it++);
        else
            ++it;
    }
}

void PageCache::Trim() {
    while (map_.size() > capacity_) Forget(std::prev(lru_.end()));
}

}  // namespace xbase
