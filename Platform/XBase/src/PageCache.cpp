/*
 * Keeps copies of 512-byte pages, found by owner and offset, up to a limit, and gives up the least
 * recently used first. One page number ties the parts together: it indexes the key in meta_ and
 * the image in bytes_, and table_ and the recency list both refer to it. Find and Put move a page
 * to the front. Forget takes it out of table, list and counts together, and Drop and Trim remove
 * pages through it alone.
 */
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
    // The default gives 983040 / 512 = 1920 pages, and the loop below then stops at 4096 slots.
    capacity_ = std::max(kMinPages, static_cast<size_t>(bytes > 0 ? bytes : kDefaultBytes) / sizeof(Page));
    // Trimmed before the table may shrink, as Rehash needs a free slot for every page still
    // listed.
    Trim();
    size_t slots = 32;
    while (slots < 2 * capacity_) slots *= 2;
    if (slots != table_.size()) Rehash(slots);
}

// The owner counts only by its address, so its pages must be dropped before another owner can take
// that address. The result depends on the table's size, so a new size needs a Rehash.
size_t PageCache::Home(const void* owner, uint32_t offset) const {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)) ^ (uint64_t{offset} * 0x9E3779B97F4A7C15ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (table_.size() - 1);
}

// The search ends because the table is at most half full, so every run reaches an empty slot.
size_t PageCache::SlotOf(const void* owner, uint32_t offset) const {
    if (table_.empty()) return kNone;
    const size_t mask = table_.size() - 1;
    for (size_t i = Home(owner, offset);; i = (i + 1) & mask) {
        const uint32_t e = table_[i];
        if (e == kNone) return kNone;
        if (meta_[e].offset == offset && meta_[e].owner == owner) return i;
    }
}

void PageCache::EraseSlot(size_t slot) {
    // The pages after it in its run move back into the gap where their search passes it, so
    // that no run has a hole (linear probing without markers of removal).
    const size_t mask = table_.size() - 1;
    for (size_t j = slot;;) {
        j = (j + 1) & mask;
        const uint32_t e = table_[j];
        if (e == kNone) break;
        const size_t home = Home(meta_[e].owner, meta_[e].offset);
        // It stays when its home lies cyclically in (slot, j].
        const bool stays = slot <= j ? (slot < home && home <= j) : (slot < home || home <= j);
        // With 32 slots, a gap at 30 and a page at 1, a home of 31 stays, while a home of 30 moves
        // back into the gap.
        if (!stays) {
            table_[slot] = e;
            slot = j;
        }
    }
    table_[slot] = kNone;
}

void PageCache::Unlink(uint32_t e) {
    Meta& m = meta_[e];
    (m.prev == kNone ? head_ : meta_[m.prev].next) = m.next;
    (m.next == kNone ? tail_ : meta_[m.next].prev) = m.prev;
    m.prev = m.next = kNone;
}

void PageCache::PushFront(uint32_t e) {
    Meta& m = meta_[e];
    m.prev = kNone;
    m.next = head_;
    (head_ == kNone ? tail_ : meta_[head_].prev) = e;
    head_ = e;
}

void PageCache::Rehash(size_t slots) {
    table_.assign(slots, kNone);
    const size_t mask = slots - 1;
    for (uint32_t e = head_; e != kNone; e = meta_[e].next) {
        size_t i = Home(meta_[e].owner, meta_[e].offset);
        while (table_[i] != kNone) i = (i + 1) & mask;
        table_[i] = e;
    }
}

const uint8_t* PageCache::Find(const void* owner, uint32_t offset, uint32_t need) {
    const size_t slot = SlotOf(owner, offset);
    if (slot == kNone) return nullptr;
    const uint32_t e = table_[slot];
    // With a need of 0 no page is stale.
    if (meta_[e].stamp < need) {
        Forget(e);
        return nullptr;
    }
    if (head_ != e) {
        Unlink(e);
        PushFront(e);
    }
    return bytes_[e].data();
}

const uint8_t* PageCache::Put(const void* owner, uint32_t offset, const uint8_t* bytes, uint32_t stamp) {
    // Home masks with the table's size, so the table must exist before the first page goes in.
    if (!capacity_) SetLimit(0);
    const size_t slot = SlotOf(owner, offset);
    uint32_t e = slot == kNone ? kNone : table_[slot];
    if (e != kNone) {
        if (head_ != e) {
            Unlink(e);
            PushFront(e);
        }
    } else {
        if (used_ >= capacity_ && tail_ != kNone) {
            // Full: the least recent page's place takes the new page.
            e = tail_;
            // Done while meta_ still holds the old key, which is what finds the slot.
            EraseSlot(SlotOf(meta_[e].owner, meta_[e].offset));
            Unlink(e);
            // Mostly the same index's page gives way (a commit's, a batch's): its count stays.
            if (meta_[e].owner != owner) {
                if (--owned_[meta_[e].owner] == 0) owned_.erase(meta_[e].owner);
                ++owned_[owner];
            }
        } else {
            if (free_.empty()) {
                free_.push_back(static_cast<uint32_t>(meta_.size()));
                meta_.emplace_back();
                bytes_.emplace_back();
            }
            e = free_.back();
            free_.pop_back();
            ++used_;
            ++owned_[owner];
        }
        meta_[e].owner = owner;
        meta_[e].offset = offset;
        const size_t mask = table_.size() - 1;
        size_t i = Home(owner, offset);
        while (table_[i] != kNone) i = (i + 1) & mask;
        table_[i] = e;
        PushFront(e);
    }
    meta_[e].stamp = stamp;
    std::memcpy(bytes_[e].data(), bytes, sizeof(Page));
    Trim();
    return bytes_[e].data();
}

// The slot goes first, since it is found by the owner cleared below. The image stays in bytes_
// until Put reuses the number.
void PageCache::Forget(uint32_t e) {
    EraseSlot(SlotOf(meta_[e].owner, meta_[e].offset));
    Unlink(e);
    if (--owned_[meta_[e].owner] == 0) owned_.erase(meta_[e].owner);
    meta_[e].owner = nullptr;
    free_.push_back(e);
    --used_;
}

void PageCache::Drop(const void* owner, uint64_t from, uint64_t to) {
    auto held = owned_.find(owner);
    if (held == owned_.end() || to <= from) return;
    if ((to - from) / sizeof(Page) <= held->second) {  // a short range: by look-up
        // Rounded up to a page start (700 gives 1024), so this finds only pages kept at multiples
        // of 512.
        for (uint64_t at = (from + sizeof(Page) - 1) / sizeof(Page) * sizeof(Page); at < to && at <= UINT32_MAX; at += sizeof(Page)) {
            const size_t slot = SlotOf(owner, static_cast<uint32_t>(at));
            if (slot != kNone) Forget(table_[slot]);
        }
        return;
    }
    // Copied, because Forget erases the owner's count with its last page.
    size_t left = held->second;  // the walk ends at the owner's last page
    for (uint32_t e = head_; e != kNone && left > 0;) {
        // Read first, as Forget clears the links.
        const uint32_t next = meta_[e].next;
        if (meta_[e].owner == owner) {
            --left;
            if (meta_[e].offset >= from && meta_[e].offset < to) Forget(e);
        }
        e = next;
    }
}

void PageCache::Trim() {
    while (used_ > capacity_) Forget(tail_);
}

}  // namespace xbase
