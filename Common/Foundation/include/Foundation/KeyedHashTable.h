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
#include <string>
#include <utility>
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
    struct Slot {
        size_t hash;
        Entry* entry;
    };
    struct alignas(64) Stripe {
        mutable std::shared_mutex lock;
    };
    static constexpr int kStripes = 16;

    std::vector<Slot>& Bucket(int keyIndex, size_t hash);
    const std::vector<Slot>& Bucket(int keyIndex, size_t hash) const;
    std::shared_mutex& LockOf(int keyIndex, size_t hash) const;
    Entry* FindLocked(int keyIndex, size_t hash, const void* key, size_t size) const;

    const int keyCount_;
    const int bucketCount_;
    std::vector<std::vector<Slot>> buckets_;  // keyCount_ * bucketCount_, by key index first
    std::unique_ptr<Stripe[]> stripes_;
    std::atomic<int> count_{0};
};
