/*
 * Files each record under several byte-string keys, so that it can be found or removed by
 * whichever key the caller has. An insert builds one Entry owning copies of the keys, then one
 * Slot per key that points back into it. Lookups share a single stripe, while inserts and removals
 * take the whole set exclusively because their slots lie in several buckets. The table owns its
 * entries but not the records, which it hands back without freeing.
 */
#include "Foundation/KeyedHashTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

struct KeyedHashTable::Entry {
    void* record;
    // Slots point at the bytes of these strings, so the vector must not grow or change once the
    // first slot has been pushed.
    std::vector<std::string> keys;
    std::vector<size_t> hashes;
};

namespace {

size_t HashOf(const void* key, size_t size) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(key), size));
}

// Every stripe, exclusively or shared, always in the same order.
template <class Stripes, class Lock>
void ForEachStripe(Stripes& stripes, int count, Lock&& lock) {
    for (int i = 0; i < count; ++i) lock(stripes[i].lock);
}

}  // namespace

KeyedHashTable::KeyedHashTable(int keyCount, int bucketCount)
    : keyCount_(std::max(keyCount, 1)),
      bucketCount_(std::max(bucketCount, 1)),
      buckets_(size_t(keyCount_) * size_t(bucketCount_)),
      stripes_(new Stripe[kStripes]) {}

KeyedHashTable::~KeyedHashTable() {
    // Relies on key 0 of each entry lying in the first bucketCount_ buckets: walking only those
    // meets each entry once, so none is deleted twice.
    for (int b = 0; b < bucketCount_; ++b)
        for (const Slot& slot : buckets_[size_t(b)]) delete slot.entry;
}

int KeyedHashTable::BucketOf(const void* key, size_t size) const {
    return int(BucketIndex(0, HashOf(key, size)));
}

const KeyedHashTable::Slot* KeyedHashTable::FindLocked(size_t bucket, size_t hash, const void* key,
                                                       size_t size) const {
    // With size 0 the key may be null, so memcmp is skipped and equal sizes decide.
    for (const Slot& slot : buckets_[bucket])
        if (slot.hash == hash && slot.size == size && (size == 0 || std::memcmp(slot.key, key, size) == 0))
            return &slot;
    return nullptr;
}

void* KeyedHashTable::InsertOrFind(void* record, const HashKeyBytes* keys, bool* existed) {
    if (existed) *existed = false;
    if (!record || !keys) return nullptr;
    for (int k = 0; k < keyCount_; ++k)
        if (!keys[k].data && keys[k].size) return nullptr;

    // Keys are copied and hashed before the lock is taken.
    auto entry = std::unique_ptr<Entry>(new (std::nothrow) Entry{record, {}, {}});
    if (!entry) return nullptr;
    try {
        for (int k = 0; k < keyCount_; ++k) {
            if (keys[k].size) entry->keys.emplace_back(static_cast<const char*>(keys[k].data), keys[k].size);
            else entry->keys.emplace_back();
            entry->hashes.push_back(HashOf(keys[k].data, keys[k].size));
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }

    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.lock(); });
    void* result = nullptr;
    // Only key 0 has to be unique. Later keys may repeat among records, and Find then returns the
    // earliest inserted one still present. When key 0 is taken, the unique_ptr discards the new
    // entry.
    if (const Slot* present = FindLocked(BucketIndex(0, entry->hashes[0]), entry->hashes[0], keys[0].data, keys[0].size)) {
        if (existed) *existed = true;
        result = present->record;
    } else {
        int added = 0;
        try {
            for (; added < keyCount_; ++added) {
                const size_t hash = entry->hashes[size_t(added)];
                const std::string& key = entry->keys[size_t(added)];
                buckets_[BucketIndex(added, hash)].push_back({hash, key.data(), key.size(), record, entry.get()});
            }
            count_.fetch_add(1, std::memory_order_release);
            entry.release();
            result = record;
        } catch (const std::bad_alloc&) {
            // The locks are still held, so the last slot of each touched bucket is the one just
            // pushed. After the rollback the entry is freed and the caller gets null.
            for (int k = 0; k < added; ++k) buckets_[BucketIndex(k, entry->hashes[size_t(k)])].pop_back();
        }
    }
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.unlock(); });
    return result;
}

void* KeyedHashTable::Find(int keyIndex, const void* key, size_t size) const {
    if (keyIndex < 0 || keyIndex >= keyCount_ || (!key && size)) return nullptr;
    const size_t hash = HashOf(key, size);
    const size_t bucket = BucketIndex(keyIndex, hash);
    // One shared stripe is enough, because a writer has to hold this one too.
    std::shared_lock lock(LockOf(bucket));
    const Slot* slot = FindLocked(bucket, hash, key, size);
    return slot ? slot->record : nullptr;
}

void* KeyedHashTable::Remove(int keyIndex, const void* key, size_t size) {
    if (keyIndex < 0 || keyIndex >= keyCount_ || (!key && size)) return nullptr;
    const size_t hash = HashOf(key, size);
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.lock(); });
    const Slot* slot = FindLocked(BucketIndex(keyIndex, hash), hash, key, size);
    // Taken out now, because the erasures below invalidate the slot pointer.
    Entry* entry = slot ? slot->entry : nullptr;
    if (entry) {
        for (int k = 0; k < keyCount_; ++k) {
            auto& bucket = buckets_[BucketIndex(k, entry->hashes[size_t(k)])];
            bucket.erase(std::find_if(bucket.begin(), bucket.end(), [&](const Slot& s) { return s.entry == entry; }));
        }
        count_.fetch_sub(1, std::memory_order_release);
    }
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.unlock(); });
    // No slot leads to the entry any more, so it can be freed outside the locks.
    if (!entry) return nullptr;
    void* record = entry->record;
    delete entry;
    return record;
}

void** KeyedHashTable::Snapshot(int* count) const {
    if (count) *count = 0;
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.lock_shared(); });
    // Writers are shut out, so the count matches the slots and the array cannot overrun. An empty
    // table gives null and a count of 0, as does a failed allocation. The caller releases the
    // array with delete[].
    const int n = count_.load(std::memory_order_relaxed);
    void** records = n > 0 ? new (std::nothrow) void*[size_t(n)] : nullptr;
    if (records) {
        int i = 0;
        for (int b = 0; b < bucketCount_; ++b)
            for (const Slot& slot : buckets_[size_t(b)]) records[i++] = slot.record;
        if (count) *count = n;
    }
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.unlock_shared(); });
    return records;
}
