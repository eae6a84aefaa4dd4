// A hash table of records found by any of several byte-string keys (a path and an address, say).
// The table copies the keys and holds the records without owning them. Any number of threads
// may read while no thread writes: readers share the lock of the part of the table they read,
// writers take every part, so readers of different buckets never meet on one lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

struct HashKeyBytes {
    const void* data = nullptr;
    size_t size = 0;
};

class KeyedHashTable {
public:
    // At least one key and one bucket.
    KeyedHashTable(int keyCount, int bucketCount);
    ~KeyedHashTable();
    KeyedHashTable(const KeyedHashTable&) = delete;
    KeyedHashTable& operator=(const KeyedHashTable&) = delete;

    // Inserts `record` with its `keys` (one per key index) unless a record with an equal first key
    // is present. Returns the record that the table now holds under that key, the present one when
    // *existed is set; null for a null record or keys.
    void* InsertOrFind(void* record, const HashKeyBytes* keys, bool* existed);
    // The record whose key of that index equals the bytes; null when none.
    void* Find(int keyIndex, const void* key, size_t size) const;
    // Takes the record out of the table (the caller still owns it); null when none.
    void* Remove(int keyIndex, const void* key, size_t size);
    int GetCount() const { return count_.load(std::memory_order_acquire); }
    // Every record at one moment, in a new array (new[]; the caller frees it with delete[]), or
    // null when the table is empty. Records removed later stay valid for as long as their owner
    // keeps them.
    void** Snapshot(int* count) const;

    int GetKeyCount() const { return keyCount_; }
    int GetBucketCount() const { return bucketCount_; }
    // The bucket of a key: a hash of its bytes modulo the bucket count.
    int BucketOf(const void* key, size_t size) const;

private:
    struct Entry;
    // A lookup reads only its bucket's slots: the hash, the key bytes and the record.
    struct Slot {
        size_t hash;
        const char* key;
        size_t size;
        void* record;
        Entry* entry;
    };
    struct alignas(64) Stripe {
        mutable std::shared_mutex lock;
    };
    static constexpr int kStripes = 16;

    // The low 32 bits of the hash: a 32-bit division is several times faster than a 64-bit one.
    size_t BucketIndex(int keyIndex, size_t hash) const {
        return size_t(keyIndex) * size_t(bucketCount_) + uint32_t(hash) % uint32_t(bucketCount_);
    }
    std::shared_mutex& LockOf(size_t bucket) const { return stripes_[bucket % kStripes].lock; }
    const Slot* FindLocked(size_t bucket, size_t hash, const void* key, size_t size) const;

    const int keyCount_;
    const int bucketCount_;
    std::vector<std::vector<Slot>> buckets_;  // keyCount_ * bucketCount_, by key index first
    std::unique_ptr<Stripe[]> stripes_;
    std::atomic<int> count_{0};
};
