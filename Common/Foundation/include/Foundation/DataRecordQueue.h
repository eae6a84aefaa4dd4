// Blocking first-in first-out queue of DataRecords for any number of
// producers and consumers. A new queue is closed until Open is called.
#pragma once

#include "Foundation/DataRecord.h"
#include "Foundation/LinkedList.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class DataRecordQueue {
public:
    DataRecordQueue() = default;
    // Deletes the records still queued: they belong to the queue.
    virtual ~DataRecordQueue();

    DataRecordQueue(const DataRecordQueue&) = delete;
    DataRecordQueue& operator=(const DataRecordQueue&) = delete;

    int32_t Open();  // 1 when it was closed
    int32_t IsOpen() const;
    // Takes the record on success (1). On 0 (closed, or no memory) the record
    // stays the caller's.
    int32_t Put(DataRecord* record);
    // The head record, waiting while the queue is open and empty; null when
    // the queue is or becomes closed. The caller owns the record.
    DataRecord* Get();
    DataRecord* TryGet();
    // Deletes every queued record and wakes every waiting consumer, each of
    // which returns null. 1 when it was open.
    int32_t Close();
    int32_t IsEmpty() const;
    uint32_t GetCount() const;
    uint32_t GetWaiterCount() const;

private:
    mutable std::mutex lock_;
    std::condition_variable signal_;
    LinkedList<DataRecord*> list_;
    bool open_ = false;
    uint32_t waiters_ = 0;
    uint64_t closings_ = 0;  // a consumer woken by a close returns null even if reopened since
};
