// In-memory table of DataRecords with a hash index on every field, safe for
// any number of threads: readers run together, writers alone.
//
// Rows passed in are copied; rows given out are copies the caller owns.
// A field number out of range makes an operation return 0 or an empty record.
#pragma once

#include "Foundation/DataRecord.h"
#include "Foundation/LinkedList.h"

#include <cstdint>
#include <memory>
#include <pthread.h>
#include <vector>

class RecordTable {
public:
    static constexpr uint32_t kDefaultBuckets = 1999;

    explicit RecordTable(uint32_t fieldCount, uint32_t bucketCount = kDefaultBuckets);
    ~RecordTable();

    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    uint32_t GetFieldCount() const { return fieldCount_; }
    uint32_t GetBucketCount() const { return bucketCount_; }
    uint32_t GetRowCount() const;

    // Rows must have at least the table's field count.
    int32_t Insert(const DataRecord& row);
    int32_t FindOrInsert(uint32_t field, const DataField& key, DataRecord& found, const DataRecord& newRow,
                         int32_t& outFound);
    int32_t InsertIfAbsent(uint32_t field, const DataField& key, const DataRecord& newRow, int32_t& outFound);
    DataRecord Find(uint32_t field, const DataField& key) const;
    uint32_t FindAll(uint32_t field, const DataField& key, std::vector<DataRecord>& rows) const;
    DataRecord RemoveFirst(uint32_t field, const DataField& key);
    uint32_t RemoveAll(uint32_t field, const DataField& key, std::vector<DataRecord>& rows);
    DataRecord UpdateField(uint32_t field, const DataField& key, uint32_t target, const DataField& value);
    // Sets field i of the first matching row to newValues' field i wherever
    // mask[i] is not 0, for i below newValues' field count.
    DataRecord UpdateFields(uint32_t field, const DataField& key, const DataRecord& newValues, const int32_t* mask);
    uint32_t GetAllRows(std::vector<DataRecord>& rows) const;
    uint32_t CopyRowsTo(LinkedList<DataRecord*>& list) const;  // the list's owner owns the copies
    uint32_t RemoveAllRows(std::vector<DataRecord>& rows);
    uint32_t MoveAllRowsTo(LinkedList<DataRecord*>& list);  // the rows now belong to the list's owner

    // Bucket of a key: the sum of (i + 1) x byte i, modulo 2^32, modulo the bucket count.
    static uint32_t BucketOf(const DataField& key, uint32_t bucketCount);

private:
    using Bucket = LinkedList<DataRecord*>;

    Bucket& BucketFor(uint32_t field, const DataField& key) const;
    DataRecord* FindUnlocked(uint32_t field, const DataField& key) const;
    int32_t InsertUnlocked(const DataRecord& row);
    void Index(DataRecord* row, uint32_t field);
    void Unindex(DataRecord* row, uint32_t field);
    void RemoveRow(DataRecord* row);  // from every index and the row list, then deletes it
    void ClearUnlocked();

    const uint32_t fieldCount_;
    const uint32_t bucketCount_;
    uint32_t rowCount_ = 0;
    std::vector<std::unique_ptr<Bucket[]>> indexes_;
    Bucket rows_;  // insertion order; owns the rows
    // Readers share it, writers hold it alone; a reader never enters beside a
    // writer, and a waiting writer goes before readers that come after it, so
    // that a steady stream of lookups cannot starve updates.
    class ReadersWriterLock {
    public:
        ReadersWriterLock();
        ~ReadersWriterLock();
        void lock();
        void unlock();
        void lock_shared();
        void unlock_shared();

    private:
        pthread_rwlock_t lock_;
    };
    mutable ReadersWriterLock lock_;
};
