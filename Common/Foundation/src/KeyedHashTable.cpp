#include "Foundation/KeyedHashTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string_view>

struct KeyedHashTable::Entry {
    void* record;
    std::vector<std::string> keys;
    std::vector<size_t> hashes;
};

namespace {

size_t HashOf(const void* key, size_t size) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(key), size));
}

bool SameBytes(const std::string& stored, const void* key, size_t size) {
    return stored.size() == size && (size == 0 || std::memcmp(stored.data(), key, size) == 0);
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
    for (int b = 0; b < bucketCount_; ++b)
        for (const Slot& slot : buckets_[size_t(b)]) delete slot.entry;
}

int KeyedHashTable::BucketOf(const void* key, size_t size) const {
    return int(HashOf(key, size) % size_t(bucketCount_));
}

std::vector<KeyedHashTable::Slot>& KeyedHashTable::Bucket(int keyIndex, size_t hash) {
    return buckets_[size_t(keyIndex) * size_t(bucketCount_) + hash % size_t(bucketCount_)];
}

const std::vector<KeyedHashTable::Slot>& KeyedHashTable::Bucket(int keyIndex, size_t hash) const {
    return buckets_[size_t(keyIndex) * size_t(bucketCount_) + hash % size_t(bucketCount_)];
}

std::shared_mutex& KeyedHashTable::LockOf(int keyIndex, size_t hash) const {
    const size_t bucket = size_t(keyIndex) * size_t(bucketCount_) + hash % size_t(bucketCount_);
    return stripes_[bucket % kStripes].lock;
}

KeyedHashTable::Entry* KeyedHashTable::FindLocked(int keyIndex, size_t hash, const void* key, size_t size) const {
    for (const Slot& slot : Bucket(keyIndex, hash))
        if (slot.hash == hash && SameBytes(slot.entry->keys[size_t(keyIndex)], key, size)) return slot.entry;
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
            entry->keys.emplace_back(static_cast<const char*>(keys[k].data), keys[k].size);
            entry->hashes.push_back(HashOf(keys[k].data, keys[k].size));
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }

    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.lock(); });
    void* result = nullptr;
    if (Entry* present = FindLocked(0, entry->hashes[0], keys[0].data, keys[0].size)) {
        if (existed) *existed = true;
        result = present->record;
    } else {
        int added = 0;
        try {
            for (; added < keyCount_; ++added) Bucket(added, entry->hashes[size_t(added)]).push_back({entry->hashes[size_t(added)], entry.get()});
            count_.fetch_add(1, std::memory_order_release);
            result = entry.release()->record;
        } catch (const std::bad_alloc&) {
            for (int k = 0; k < added; ++k) Bucket(k, entry->hashes[size_t(k)]).pop_back();
        }
    }
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.unlock(); });
    return result;
}

void* KeyedHashTable::Find(int keyIndex, const void* key, size_t size) const {
    if (keyIndex < 0 || keyIndex >= keyCount_ || (!key && size)) return nullptr;
    const size_t hash = HashOf(key, size);
    std::shared_lock lock(LockOf(keyIndex, hash));
    const Entry* entry = FindLocked(keyIndex, hash, key, size);
    return entry ? entry->record : nullptr;
}

void* KeyedHashTable::Remove(int keyIndex, const void* key, size_t size) {
    if (keyIndex < 0 || keyIndex >= keyCount_ || (!key && size)) return nullptr;
    const size_t hash = HashOf(key, size);
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.lock(); });
    Entry* entry = FindLocked(keyIndex, hash, key, size);
    if (entry) {
        for (int k = 0; k < keyCount_; ++k) {
            auto& bucket = Bucket(k, entry->hashes[size_t(k)]);
            bucket.erase(std::find_if(bucket.begin(), bucket.end(), [&](const Slot& s) { return s.entry == entry; }));
        }
        count_.fetch_sub(1, std::memory_order_release);
    }
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.unlock(); });
    if (!entry) return nullptr;
    void* record = entry->record;
    delete entry;
    return record;
}

void** KeyedHashTable::Snapshot(int* count) const {
    if (count) *count = 0;
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.lock_shared(); });
    const int n = count_.load(std::memory_order_relaxed);
    void** records = n > 0 ? new (std::nothrow) void*[size_t(n)] : nullptr;
    if (records) {
        int i = 0;
        for (int b = 0; b < bucketCount_; ++b)
            for (const Slot& slot : buckets_[size_t(b)]) records[i++] = slot.entry->record;
        if (count) *count = n;
    }
    ForEachStripe(stripes_, kStripes, [](std::shared_mutex& m) { m.unlock_shared(); });
    return records;
}
