/*
 * Tests a hash table that stores record pointers and finds each record by any of several
 * byte-string keys. PoolEntry supplies two keys, its path and its own address, passed to
 * InsertOrFind as an array in key order. The first key decides whether a record is already
 * present; Find and Remove take the index of the key to use. The records belong to the tests, so
 * they must outlive their use through the table. The last test shares one table between four
 * readers and a writer.
 */
#include "Foundation/KeyedHashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace KeyedHashTableTest_cpp {
namespace {
namespace {

// A record as the connection pool keeps it: a path (with its terminator) and its own address.
struct PoolEntry {
    explicit PoolEntry(std::string p = {}) : path(std::move(p)) {}
    // Copies the path only, so self gets its initializer and points at the new object. A
    // memberwise copy would carry over the other record's address and break the second key.
    PoolEntry(const PoolEntry& other) : path(other.path) {}
    // Leaves self alone for the same reason: assignment changes the path, not where the record
    // lives.
    PoolEntry& operator=(const PoolEntry& other) {
        path = other.path;
        return *this;
    }

    std::string path;
    PoolEntry* self = this;

    // The key covers the closing zero and points into the string's own buffer, so it is valid only
    // until path changes.
    HashKeyBytes PathKey() const { return {path.c_str(), path.size() + 1}; }
    // The order sets the key indexes: 0 is the path, 1 the address. The second key's bytes are the
    // pointer value held in self, not the record it points to.
    std::vector<HashKeyBytes> Keys() const { return {PathKey(), {&self, sizeof self}}; }
};

// Adds one to the length for the terminator, to match what PathKey stores.
void* FindPath(const KeyedHashTable& table, const std::string& path) {
    return table.Find(0, path.c_str(), path.size() + 1);
}

TEST(KeyedHashTable, InsertOrFindReportsAPresentFirstKey) {
    KeyedHashTable table(2, 23);
    PoolEntry a("/photos/a.cat"), twin("/photos/a.cat");
    // Starts as true so that the check below proves the insertion wrote false.
    bool existed = true;
    EXPECT_EQ(table.InsertOrFind(&a, a.Keys().data(), &existed), &a);
    EXPECT_FALSE(existed);
    // twin has another address but the same path. The first key alone settles it, so the stored
    // record comes back and twin is not added.
    EXPECT_EQ(table.InsertOrFind(&twin, twin.Keys().data(), &existed), &a);
    EXPECT_TRUE(existed);
    EXPECT_EQ(table.GetCount(), 1);
    // A path that differs only by its terminator is another key.
    EXPECT_EQ(table.Find(0, "/photos/a.cat", 13), nullptr);
    // A null record or a null key array is refused, even though the path is already in the table.
    EXPECT_EQ(table.InsertOrFind(nullptr, a.Keys().data(), &existed), nullptr);
    EXPECT_EQ(table.InsertOrFind(&a, nullptr, &existed), nullptr);
}

TEST(KeyedHashTable, FindsAndRemovesByEachKey) {
    KeyedHashTable table(2, 23);
    PoolEntry a("/a"), b("/b");
    table.InsertOrFind(&a, a.Keys().data(), nullptr);
    table.InsertOrFind(&b, b.Keys().data(), nullptr);
    EXPECT_EQ(FindPath(table, "/a"), &a);
    EXPECT_EQ(table.Find(1, &b.self, sizeof b.self), &b);
    EXPECT_EQ(table.Find(2, "/a", 3), nullptr) << "no third key";

    EXPECT_EQ(table.Remove(1, &a.self, sizeof a.self), &a);  // by the second key
    EXPECT_EQ(FindPath(table, "/a"), nullptr) << "the first key goes with it";
    EXPECT_EQ(table.Remove(1, &a.self, sizeof a.self), nullptr);
    EXPECT_EQ(table.Remove(0, "/b", 3), &b);  // by the first key
    EXPECT_EQ(table.Find(1, &b.self, sizeof b.self), nullptr);
    EXPECT_EQ(table.GetCount(), 0);
    // Starts at -1 to show that Snapshot sets the count even when it returns null for an empty
    // table.
    int count = -1;
    EXPECT_EQ(table.Snapshot(&count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(KeyedHashTable, KeepsCollidingKeysApartIn23Buckets) {
    KeyedHashTable table(1, 23);
    // Keys of one bucket, found by the table's own bucket function.
    std::vector<std::string> same;
    // Number 0 always matches itself, so "query 0" is the first of the six. These keys are stored
    // without a terminator, hence size() and the length 7.
    for (int i = 0; same.size() < 6; ++i) {
        std::string key = "query " + std::to_string(i);
        if (table.BucketOf(key.data(), key.size()) == table.BucketOf("query 0", 7)) same.push_back(key);
    }
    std::vector<int> records(same.size());
    for (size_t i = 0; i < same.size(); ++i) {
        HashKeyBytes key{same[i].data(), same[i].size()};
        table.InsertOrFind(&records[i], &key, nullptr);
    }
    // Removes one record from amid the colliding ones; the other five must remain reachable,
    // whichever side of it they were linked on.
    EXPECT_EQ(table.Remove(0, same[2].data(), same[2].size()), &records[2]);
    for (size_t i = 0; i < same.size(); ++i)
        EXPECT_EQ(table.Find(0, same[i].data(), same[i].size()), i == 2 ? nullptr : &records[i]) << same[i];
    EXPECT_EQ(table.GetCount(), 5);
}

TEST(KeyedHashTable, SnapshotHoldsEveryRecordOnce) {
    KeyedHashTable table(2, 23);
    std::vector<std::unique_ptr<PoolEntry>> entries;
    // 100 records in 23 buckets put at least five in some bucket, so the snapshot has to follow
    // whole chains and not just take their first records.
    for (int i = 0; i < 100; ++i) {
        entries.push_back(std::make_unique<PoolEntry>("/c/" + std::to_string(i)));
        table.InsertOrFind(entries.back().get(), entries.back()->Keys().data(), nullptr);
    }
    int count = 0;
    // The array is the caller's to free with delete[]; the records in it still belong to entries.
    std::unique_ptr<void*[]> snapshot(table.Snapshot(&count));
    ASSERT_EQ(count, 100);
    std::vector<void*> got(snapshot.get(), snapshot.get() + count), want;
    for (auto& e : entries) want.push_back(e.get());
    // The table promises no order, so both sides are sorted. Comparing them then exposes a missing
    // record as well as a duplicate.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

// Readers find and snapshot while a writer inserts and removes; run under ThreadSanitizer too.
TEST(KeyedHashTable, ReadersAndAWriterShareTheTable) {
    KeyedHashTable table(2, 23);
    constexpr int kStable = 64, kChurn = 64;
    // Both vectors get their full size at once. Growing them later would move the records and
    // invalidate the addresses used as keys.
    std::vector<PoolEntry> stable(kStable), churn(kChurn);
    for (int i = 0; i < kStable; ++i) {
        stable[i].path = "/stable/" + std::to_string(i);
        table.InsertOrFind(&stable[i], stable[i].Keys().data(), nullptr);
    }
    // The paths are complete before any thread starts, since the readers use them without a lock.
    for (int i = 0; i < kChurn; ++i) churn[i].path = "/churn/" + std::to_string(i);

    std::atomic<bool> done{false};
    // Readers only count failures here; the main thread checks the total after joining them.
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            for (int round = 0; !done.load(); ++round) {
                // Adding r starts each reader at a different record, so they don't walk the table
                // in step.
                const PoolEntry& e = stable[(round + r) % kStable];
                // Stable records are never removed, so either key must find them at any moment,
                // whatever the writer is doing.
                if (FindPath(table, e.path) != &e || table.Find(1, &e.self, sizeof e.self) != &e) ++misses;
                // The result is ignored because this record may or may not be present; the lookup
                // is there to meet the writer's changes.
                FindPath(table, churn[round % kChurn].path);
                if (round % 8) continue;
                int count = 0;
                std::unique_ptr<void*[]> snapshot(table.Snapshot(&count));
                // The 64 stable records are always included and at most 64 more can be present, so
                // a count outside 64 to 128 is wrong.
                if (count < kStable || count > kStable + kChurn) ++misses;
                // Records of the snapshot may be removed meanwhile; they stay readable here.
                for (int i = 0; i < count; ++i)
                    if (static_cast<PoolEntry*>(snapshot[i])->path.empty()) ++misses;
            }
        });
    }
    for (int round = 0; round < 50; ++round) {
        for (auto& e : churn) table.InsertOrFind(&e, e.Keys().data(), nullptr);
        // Removal goes by the second key, so the writer must also unlink the path key that readers
        // may be looking up.
        for (auto& e : churn) table.Remove(1, &e.self, sizeof e.self);
    }
    // Must come before the joins, as the readers loop until they see it.
    done = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(table.GetCount(), kStable);
}

}  // namespace
}  // namespace
}  // namespace KeyedHashTableTest_cpp
