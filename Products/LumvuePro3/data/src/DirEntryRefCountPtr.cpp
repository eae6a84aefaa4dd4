#include "Data/DirEntryRefCountPtr.h"

#include "Data/DataManager.h"
#include "Data/DirEntry.h"

std::recursive_mutex& DirEntryHandleLock() {
    // Never destroyed: handles in static tables may still be released at exit.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

DirEntryRefCountPtr& DirEntryRefCountPtr::operator=(const DirEntryRefCountPtr& other) {
    if (m_node != other.m_node) {
        Node* node = other.m_node;
        if (node) node->count.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_node = node;
    }
    return *this;
}

DirEntryRefCountPtr& DirEntryRefCountPtr::operator=(DirEntryRefCountPtr&& other) noexcept {
    if (this != &other) {
        Release();
        m_node = std::exchange(other.m_node, nullptr);
    }
    return *this;
}

void DirEntryRefCountPtr::Release() {
    if (!m_node) return;
    // A drop that leaves two or more references tells nobody and frees nothing: it needs
    // no lock. Only the steps to 1 and to 0 run under the handle lock.
    int32_t count = m_node->count.load(std::memory_order_relaxed);
    while (count > 2) {
        if (m_node->count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                std::memory_order_relaxed)) {
            m_node = nullptr;
            return;
        }
    }
    std::lock_guard lock(DirEntryHandleLock());
    Node* node = std::exchange(m_node, nullptr);
    const int32_t left = node->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 1) {
        if (node->entry && node->entry->GetDataManager())
            node->entry->GetDataManager()->OnEntryCacheOnly(*node->entry);
    } else if (left == 0) {
        delete node->entry;
        delete node;
    }
}
