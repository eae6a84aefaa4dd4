#include "Foundation/DataRecordQueue.h"

DataRecordQueue::~DataRecordQueue() {
    while (list_.GetCount()) delete list_.RemoveHead();
}

int32_t DataRecordQueue::Open() {
    std::lock_guard lock(lock_);
    if (open_) return 0;
    open_ = true;
    return 1;
}

int32_t DataRecordQueue::IsOpen() const {
    std::lock_guard lock(lock_);
    return open_ ? 1 : 0;
}

int32_t DataRecordQueue::Put(DataRecord* record) {
    {
        std::lock_guard lock(lock_);
        if (!open_ || !record || !list_.AddTail(record)) return 0;
        if (waiters_ == 0) return 1;
    }
    signal_.notify_one();
    return 1;
}

DataRecord* DataRecordQueue::Get() {
    std::unique_lock lock(lock_);
    const uint64_t closings = closings_;
    while (open_ && closings == closings_) {
        if (list_.GetCount()) return list_.RemoveHead();
        ++waiters_;
        signal_.wait(lock);
        --waiters_;
    }
    return nullptr;
}

DataRecord* DataRecordQueue::TryGet() {
    std::lock_guard lock(lock_);
    return open_ ? list_.RemoveHead() : nullptr;
}

int32_t DataRecordQueue::Close() {
    {
        std::lock_guard lock(lock_);
        if (!open_) return 0;
        open_ = false;
        ++closings_;
        while (list_.GetCount()) delete list_.RemoveHead();
    }
    signal_.notify_all();
    return 1;
}

int32_t DataRecordQueue::IsEmpty() const {
    std::lock_guard lock(lock_);
    return list_.GetCount() == 0 ? 1 : 0;
}

uint32_t DataRecordQueue::GetCount() const {
    std::lock_guard lock(lock_);
    return list_.GetCount();
}

uint32_t DataRecordQueue::GetWaiterCount() const {
    std::lock_guard lock(lock_);
    return waiters_;
}
