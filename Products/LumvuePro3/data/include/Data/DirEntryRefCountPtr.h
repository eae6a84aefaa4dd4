// The counted handle of a file item. Copies add a reference without a lock; every drop
// of a reference runs under one process-wide re-entrant lock, which the data manager's
// item cache also holds while it hands out handles, so an item is never deleted while
// the cache copies it. When the count falls to 1 the owning data manager is told that
// only its cache still holds the item.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

class CDirEntry;

// The lock that serialises releases with the item cache.
std::recursive_mutex& DirEntryHandleLock();

class DirEntryRefCountPtr {
public:
    struct Node {
        CDirEntry* entry;
        std::atomic<int32_t> count;
    };

    DirEntryRefCountPtr() = default;
    DirEntryRefCountPtr(CDirEntry* entry) { Wrap(entry); }  // NOLINT: the raw form converts
    DirEntryRefCountPtr(const DirEntryRefCountPtr& other) : m_node(other.m_node) { AddRef(); }
    DirEntryRefCountPtr(DirEntryRefCountPtr&& other) noexcept
        : m_node(std::exchange(other.m_node, nullptr)) {}
    ~DirEntryRefCountPtr() { Release(); }

    DirEntryRefCountPtr& operator=(const DirEntryRefCountPtr& other);
    DirEntryRefCountPtr& operator=(DirEntryRefCountPtr&& other) noexcept;
    DirEntryRefCountPtr& operator=(CDirEntry* entry) {
        Reset(entry);
        return *this;
    }

    void Reset(CDirEntry* entry = nullptr) {
        Release();
        Wrap(entry);
    }
    void AddRef() {
        if (m_node) m_node->count.fetch_add(1, std::memory_order_relaxed);
    }
    void Release();

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    CDirEntry* GetPointer() const { return m_node ? m_node->entry : nullptr; }
    CDirEntry* operator->() const { return m_node->entry; }
    const Node* GetNode() const { return m_node; }

    bool operator==(const DirEntryRefCountPtr& other) const { return m_node == other.m_node; }
    bool operator==(const CDirEntry* entry) const { return GetPointer() == entry; }

private:
    void Wrap(CDirEntry* entry) { m_node = entry ? new Node{entry, 1} : nullptr; }

    Node* m_node = nullptr;
};
