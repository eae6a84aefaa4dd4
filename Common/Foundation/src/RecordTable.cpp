#include "Foundation/RecordTable.h"

#include <mutex>
#include <shared_mutex>

namespace {
const DataField kNoField;

const DataField& FieldOf(const DataRecord& row, uint32_t field) {
    const DataField* f = row.FieldAt(field);
    return f ? *f : kNoField;
}
}  // namespace

RecordTable::ReadersWriterLock::ReadersWriterLock() {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&lock_, &attr);
    pthread_rwlockattr_destroy(&attr);
}
RecordTable::ReadersWriterLock::~ReadersWriterLock() { pthread_rwlock_destroy(&lock_); }
void RecordTable::ReadersWriterLock::lock() { pthread_rwlock_wrlock(&lock_); }
void RecordTable::ReadersWriterLock::unlock() { pthread_rwlock_unlock(&lock_); }
void RecordTable::ReadersWriterLock::lock_shared() { pthread_rwlock_rdlock(&lock_); }
void RecordTable::ReadersWriterLock::unlock_shared() { pthread_rwlock_unlock(&lock_); }

RecordTable::RecordTable(uint32_t fieldCount, uint32_t bucketCount)
    : fieldCount_(fieldCount), bucketCount_(bucketCount ? bucketCount : kDefaultBuckets) {
    indexes_.reserve(fieldCount_);
    for (uint32_t i = 0; i < fieldCount_; ++i) indexes_.emplace_back(new Bucket[bucketCount_]);
}

RecordTable::~RecordTable() { ClearUnlocked(); }

uint32_t RecordTable::BucketOf(const DataField& key, uint32_t bucketCount) {
    if (bucketCount == 0) return 0;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < key.GetSize(); ++i) sum += (i + 1) * uint32_t(key.GetData()[i]);
    return sum % bucketCount;
}

RecordTable::Bucket& RecordTable::BucketFor(uint32_t field, const DataField& key) const {
    return indexes_[field][BucketOf(key, bucketCount_)];
}

DataRecord* RecordTable::FindUnlocked(uint32_t field, const DataField& key) const {
    if (field >= fieldCount_) return nullptr;
    Bucket& bucket = BucketFor(field, key);
    for (auto* node = bucket.GetHeadNode(); node; node = bucket.GetNextNode(node))
        if (node->value && FieldOf(*node->value, field) == key) return node->value;
    return nullptr;
}

void RecordTable::Index(DataRecord* row, uint32_t field) {
    if (!BucketFor(field, FieldOf(*row, field)).AddTail(row)) throw std::bad_alloc();
}

void RecordTable::Unindex(DataRecord* row, uint32_t field) { BucketFor(field, FieldOf(*row, field)).Remove(row); }

int32_t RecordTable::InsertUnlocked(const DataRecord& row) {
    if (row.GetFieldCount() < fieldCount_) return 0;
    auto copy = std::make_unique<DataRecord>(row);
    if (copy->GetFieldCount() != row.GetFieldCount()) return 0;
    uint32_t indexed = 0;
    try {
        for (; indexed < fieldCount_; ++indexed) Index(copy.get(), indexed);
        if (!rows_.AddTail(copy.get())) throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        // Leave the table as it was.
        for (uint32_t i = 0; i < indexed; ++i) Unindex(copy.get(), i);
        return 0;
    }
    copy.release();
    ++rowCount_;
    return 1;
}

void RecordTable::RemoveRow(DataRecord* row) {
    for (uint32_t i = 0; i < fieldCount_; ++i) Unindex(row, i);
    rows_.Remove(row);
    --rowCount_;
    delete row;
}

void RecordTable::ClearUnlocked() {
    for (auto& index : indexes_)
        for (uint32_t b = 0; b < bucketCount_; ++b) index[b].RemoveAll();
    while (rows_.GetCount()) delete rows_.RemoveHead();
    rowCount_ = 0;
}

uint32_t RecordTable::GetRowCount() const {
    std::shared_lock lock(lock_);
    return rowCount_;
}

int32_t RecordTable::Insert(const DataRecord& row) {
    std::unique_lock lock(lock_);
    return InsertUnlocked(row);
}

int32_t RecordTable::FindOrInsert(uint32_t field, const DataField& key, DataRecord& found, const DataRecord& newRow,
                                  int32_t& outFound) {
    outFound = 0;
    if (field >= fieldCount_) return 0;
    std::unique_lock lock(lock_);
    if (DataRecord* row = FindUnlocked(field, key)) {
        found = *row;
        outFound = 1;
        return 1;
    }
    return InsertUnlocked(newRow);
}

int32_t RecordTable::InsertIfAbsent(uint32_t field, const DataField& key, const DataRecord& newRow,
                                    int32_t& outFound) {
    outFound = 0;
    if (field >= fieldCount_) return 0;
    std::unique_lock lock(lock_);
    if (FindUnlocked(field, key)) {
        outFound = 1;
        return 1;
    }
    return InsertUnlocked(newRow);
}

DataRecord RecordTable::Find(uint32_t field, const DataField& key) const {
    std::shared_lock lock(lock_);
    DataRecord* row = FindUnlocked(field, key);
    return row ? *row : DataRecord();
}

uint32_t RecordTable::FindAll(uint32_t field, const DataField& key, std::vector<DataRecord>& rows) const {
    rows.clear();
    if (field >= fieldCount_) return 0;
    std::shared_lock lock(lock_);
    Bucket& bucket = BucketFor(field, key);
    for (auto* node = bucket.GetHeadNode(); node; node = bucket.GetNextNode(node))
        if (node->value && FieldOf(*node->value, field) == key) rows.push_back(*node->value);
    return uint32_t(rows.size());
}

DataRecord RecordTable::RemoveFirst(uint32_t field, const DataField& key) {
    std::unique_lock lock(lock_);
    DataRecord* row = FindUnlocked(field, key);
    if (!row) return DataRecord();
    DataRecord copy(*row);
    RemoveRow(row);
    return copy;
}

uint32_t RecordTable::RemoveAll(uint32_t field, const DataField& key, std::vector<DataRecord>& rows) {
    rows.clear();
    if (field >= fieldCount_) return 0;
    std::unique_lock lock(lock_);
    while (DataRecord* row = FindUnlocked(field, key)) {
        rows.push_back(*row);
        RemoveRow(row);
    }
    return uint32_t(rows.size());
}

DataRecord RecordTable::UpdateField(uint32_t field, const DataField& key, uint32_t target, const DataField& value) {
    if (target >= fieldCount_) return DataRecord();
    std::unique_lock lock(lock_);
    DataRecord* row = FindUnlocked(field, key);
    if (!row) return DataRecord();
    Unindex(row, target);
    row->SetField(target, value);
    Index(row, target);
    return *row;
}

DataRecord RecordTable::UpdateFields(uint32_t field, const DataField& key, const DataRecord& newValues,
                                     const int32_t* mask) {
    const uint32_t n = newValues.GetFieldCount();
    if (!mask || n == 0 || n > fieldCount_) return DataRecord();
    std::unique_lock lock(lock_);
    DataRecord* row = FindUnlocked(field, key);
    if (!row) return DataRecord();
    for (uint32_t i = 0; i < n; ++i) {
        if (!mask[i]) continue;
        Unindex(row, i);
        row->SetField(i, *newValues.FieldAt(i));
        Index(row, i);
    }
    return *row;
}

uint32_t RecordTable::GetAllRows(std::vector<DataRecord>& rows) const {
    std::shared_lock lock(lock_);
    rows.clear();
    rows.reserve(rowCount_);
    for (auto* node = rows_.GetHeadNode(); node; node = rows_.GetNextNode(node)) rows.push_back(*node->value);
    return uint32_t(rows.size());
}

uint32_t RecordTable::CopyRowsTo(LinkedList<DataRecord*>& list) const {
    std::shared_lock lock(lock_);
    uint32_t n = 0;
    for (auto* node = rows_.GetHeadNode(); node; node = rows_.GetNextNode(node)) {
        auto copy = std::make_unique<DataRecord>(*node->value);
        if (!list.AddTail(copy.get())) break;
        copy.release();
        ++n;
    }
    return n;
}

uint32_t RecordTable::RemoveAllRows(std::vector<DataRecord>& rows) {
    std::unique_lock lock(lock_);
    rows.clear();
    rows.reserve(rowCount_);
    for (auto* node = rows_.GetHeadNode(); node; node = rows_.GetNextNode(node)) rows.push_back(std::move(*node->value));
    ClearUnlocked();
    return uint32_t(rows.size());
}

uint32_t RecordTable::MoveAllRowsTo(LinkedList<DataRecord*>& list) {
    std::unique_lock lock(lock_);
    uint32_t n = 0;
    for (auto& index : indexes_)
        for (uint32_t b = 0; b < bucketCount_; ++b) index[b].RemoveAll();
    while (rows_.GetCount()) {
        DataRecord* row = rows_.RemoveHead();
        if (!list.AddTail(row)) {
            delete row;  // cannot be handed over; never leaked
            continue;
        }
        ++n;
    }
    rowCount_ = 0;
    return n;
}
