/*
 * Checks a table whose rows can be searched by the content of a field, through an index of hash
 * buckets. Lookups and changes take a field number and a key, and the single-row ones hand back a
 * record; one with no fields means that nothing was found or the call was refused. Most tests
 * change rows through one field and then search through another, since a change must reach the
 * index of every field it touches. The last test does this from several threads.
 */
#include "Foundation/RecordTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace RecordTableTest_cpp {
namespace {
namespace {
// Four raw bytes, the same content SetInt stores, so such a key compares equal to the field.
DataField Int(int32_t v) { return DataField(&v, 4); }
// The terminator is not part of the key.
DataField Text(const char* s) { return DataField(s, uint32_t(std::strlen(s))); }

// Four fields, as many as the tables here are made with; fields 2 and 3 stay unset.
DataRecord Row(int32_t id, const char* name) {
    DataRecord r(4);
    r.SetInt(0, id);
    r.SetField(1, Text(name));
    return r;
}
}  // namespace

TEST(RecordTable, KeysFallIntoTheDocumentedBuckets) {
    struct Case {
        DataField key;
        uint32_t buckets, expected;
    };
    const uint8_t k1234[] = {0x34, 0x12, 0x00, 0x00};
    const uint8_t kFF[] = {0xFF, 0xFF};
    // The first byte counts once and the second twice: 0x34 + 2 * 0x12 = 52 + 36 = 88, which is 4
    // modulo 7 and stays 88 modulo 1999. An empty key falls into bucket 0.
    const Case cases[] = {
        {DataField(k1234, 4), 7, 4},
        {DataField(k1234, 4), 1999, 88},
        {DataField(), 1999, 0},
        {DataField(kFF, 2), 1999, (255 + 2 * 255) % 1999},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordTable::BucketOf(c.key, c.buckets), c.expected);
}

TEST(RecordTable, FindRemoveAndUpdateKeepTheIndexesTrue) {
    RecordTable table(4, 7);
    ASSERT_EQ(table.Insert(Row(1, "a")), 1);
    ASSERT_EQ(table.Insert(Row(2, "a")), 1);
    std::vector<DataRecord> rows;
    EXPECT_EQ(table.FindAll(1, Text("a"), rows), 2u);

    // Removed through field 0, the row must vanish from the index of field 1 as well, where both
    // rows share the key "a".
    DataRecord removed = table.RemoveFirst(0, Int(2));
    EXPECT_EQ(removed.GetInt(0), 2);
    EXPECT_EQ(table.GetRowCount(), 1u);
    EXPECT_EQ(table.Find(1, Text("a")).GetInt(0), 1);

    // The row has to change its place in the index of field 1: a search for "a" finds nothing now,
    // and "b" finds it.
    DataRecord updated = table.UpdateField(0, Int(1), 1, Text("b"));
    EXPECT_TRUE(updated.GetField(1) == Text("b"));
    EXPECT_EQ(table.Find(1, Text("a")).GetFieldCount(), 0u);
    EXPECT_EQ(table.Find(1, Text("b")).GetInt(0), 1);

    // Several fields at once, under a mask.
    DataRecord values(3);
    values.SetInt(0, 9);
    values.SetField(1, Text("ignored"));
    values.SetField(2, Text("z"));
    // One entry for each field of values; a zero leaves the field of the row alone, so "ignored"
    // never arrives.
    const int32_t mask[] = {1, 0, 1};
    DataRecord after = table.UpdateFields(1, Text("b"), values, mask);
    EXPECT_EQ(after.GetInt(0), 9);
    EXPECT_TRUE(after.GetField(1) == Text("b"));
    EXPECT_EQ(table.Find(0, Int(9)).GetFieldCount(), 4u);
    EXPECT_EQ(table.Find(0, Int(1)).GetFieldCount(), 0u);
    EXPECT_EQ(table.Find(2, Text("z")).GetInt(0), 9);
    EXPECT_EQ(table.UpdateFields(1, Text("b"), values, nullptr).GetFieldCount(), 0u);
    // The new values may have fewer fields than the table, as above, but not more: five for a
    // table of four is refused.
    EXPECT_EQ(table.UpdateFields(1, Text("b"), DataRecord(5), mask).GetFieldCount(), 0u);

    // Field numbers out of range.
    EXPECT_EQ(table.Find(4, Int(9)).GetFieldCount(), 0u);
    EXPECT_EQ(table.FindAll(4, Int(9), rows), 0u);
    EXPECT_EQ(table.UpdateField(0, Int(9), 4, Int(1)).GetFieldCount(), 0u);
    EXPECT_EQ(table.Insert(DataRecord(2)), 0);  // too few fields
}

TEST(RecordTable, DuplicatesAndConditionalInserts) {
    RecordTable table(4);
    table.Insert(Row(1, "a"));
    table.Insert(Row(1, "b"));  // the same key: kept, behind the first
    EXPECT_EQ(table.GetRowCount(), 2u);

    DataRecord found;
    int32_t wasFound = -1;
    // The result is 1 whether the row was found or inserted; only wasFound tells which. Here the
    // key exists, so the offered row is dropped and found gets the stored one.
    EXPECT_EQ(table.FindOrInsert(0, Int(1), found, Row(5, "x"), wasFound), 1);
    EXPECT_EQ(wasFound, 1);
    EXPECT_EQ(found.GetInt(0), 1);
    EXPECT_TRUE(found.GetField(1) == Text("a"));  // the first of equal keys
    EXPECT_EQ(table.FindOrInsert(0, Int(5), found, Row(5, "x"), wasFound), 1);
    EXPECT_EQ(wasFound, 0);
    EXPECT_EQ(table.InsertIfAbsent(0, Int(5), Row(5, "y"), wasFound), 1);
    EXPECT_EQ(wasFound, 1);
    EXPECT_EQ(table.GetRowCount(), 3u);

    std::vector<DataRecord> rows;
    EXPECT_EQ(table.RemoveAll(0, Int(1), rows), 2u);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].GetField(1) == Text("a"));
    EXPECT_TRUE(rows[1].GetField(1) == Text("b"));
    EXPECT_EQ(table.GetRowCount(), 1u);
}

TEST(RecordTable, BulkCopiesKeepInsertionOrder) {
    // Ten rows in three buckets must share some, so the order checked below cannot come from the
    // buckets.
    RecordTable table(4, 3);
    for (int32_t i = 0; i < 10; ++i) table.Insert(Row(i, i % 2 ? "odd" : "even"));
    std::vector<DataRecord> rows;
    ASSERT_EQ(table.GetAllRows(rows), 10u);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(rows[i].GetInt(0), i);

    // The list receives separate copies, which the caller has to delete; the table keeps its ten
    // rows.
    LinkedList<DataRecord*> copies;
    EXPECT_EQ(table.CopyRowsTo(copies), 10u);
    EXPECT_EQ(copies.GetValue(copies.GetTailNode())->GetInt(0), 9);
    while (copies.GetCount()) delete copies.RemoveHead();
    EXPECT_EQ(table.GetRowCount(), 10u);

    // Here the rows leave the table and its indexes, and deleting them becomes the caller's job.
    LinkedList<DataRecord*> moved;
    EXPECT_EQ(table.MoveAllRowsTo(moved), 10u);
    EXPECT_EQ(table.GetRowCount(), 0u);
    EXPECT_EQ(table.Find(1, Text("odd")).GetFieldCount(), 0u);
    EXPECT_EQ(moved.GetValue(moved.GetHeadNode())->GetInt(0), 0);
    while (moved.GetCount()) delete moved.RemoveHead();

    table.Insert(Row(1, "a"));
    table.Insert(Row(2, "b"));
    // The vector still holds the ten rows from above. Position 1 now has ID 2, so the old content
    // is replaced and not appended to.
    EXPECT_EQ(table.RemoveAllRows(rows), 2u);
    EXPECT_EQ(rows[1].GetInt(0), 2);
    EXPECT_EQ(table.GetRowCount(), 0u);
    EXPECT_EQ(table.GetAllRows(rows), 0u);
}

// Readers must never see a row half-updated: every row keeps field 2 equal to
// field 0, and a writer changes both under one exclusive lock.
TEST(RecordTable, ConcurrentReadersAndWritersStayConsistent) {
    RecordTable table(4, 31);
    constexpr int kKeys = 64;
    for (int32_t i = 0; i < kKeys; ++i) {
        DataRecord r = Row(i, "k");
        r.SetInt(2, i);
        table.Insert(r);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w) {
        threads.emplace_back([&, w] {
            for (int n = 0; n < 2000; ++n) {
                // 7 and 64 have no common factor, so each writer passes through all 64 keys, and
                // the three of them keep meeting on the same ones.
                int32_t key = (n * 7 + w) % kKeys;
                DataRecord values(3);
                // At least 64 higher than the key, so a moved row never lands on one of the
                // ordinary keys.
                int32_t next = key + kKeys * (1 + (n % 3));
                values.SetInt(0, next);
                values.SetInt(2, next);
                const int32_t mask[] = {1, 0, 1};
                // Moves the row from key to next, changing fields 0 and 2 in one call. Two
                // separate calls would let a reader in between them.
                if (table.UpdateFields(0, Int(key), values, mask).GetFieldCount() == 0) {
                    // Another writer moved it: put a fresh row back under the key.
                    DataRecord r = Row(key, "k");
                    r.SetInt(2, key);
                    int32_t found = 0;
                    table.InsertIfAbsent(0, Int(key), r, found);
                } else {
                    std::vector<DataRecord> removed;
                    // Takes the moved row out again and puts a fresh one under the old key. If
                    // another writer filled the gap meanwhile, two rows now share that key, so the
                    // final number of rows is not fixed at 64.
                    table.RemoveAll(0, Int(next), removed);
                    DataRecord r = Row(key, "k");
                    r.SetInt(2, key);
                    table.Insert(r);
                }
            }
        });
    }
    for (int r = 0; r < 4; ++r) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                std::vector<DataRecord> rows;
                table.FindAll(1, Text("k"), rows);
                for (const auto& row : rows)
                    if (row.GetInt(0) != row.GetInt(2)) ++badReads;
                table.GetAllRows(rows);
                for (const auto& row : rows)
                    if (row.GetInt(0) != row.GetInt(2)) ++badReads;
                ++reads;
            }
        });
    }
    // The first three threads are the writers. Readers run until stop is set, so joining them
    // before that would wait forever.
    for (int w = 0; w < 3; ++w) threads[w].join();
    stop = true;
    for (size_t i = 3; i < threads.size(); ++i) threads[i].join();
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_GT(reads.load(), 0);
    std::vector<DataRecord> rows;
    table.GetAllRows(rows);
    for (const auto& row : rows) EXPECT_EQ(row.GetInt(0), row.GetInt(2));
    // Each row has "k" in field 1, so its index must lead to exactly as many rows as the table
    // counts; a lost or stale entry would break this.
    EXPECT_EQ(table.FindAll(1, Text("k"), rows), table.GetRowCount());
}

}  // namespace
}  // namespace RecordTableTest_cpp
