// The counted handle of a file item for component libraries. Every drop of a reference runs
// under the interface lock, which the folder factory holds while it hands these out; when only
// one reference is left (the factory's entry cache), the owner is told so that it lets go.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include "Data/DirEntryRefCountPtr.h"

class CFolderFactory;

// The lock of component handles' releases (the factory's data lock).
std::recursive_mutex& DirEntryInterfaceLock();

class CIDirEntryRefCountPtr {
public:
    struct Node {
        DirEntryRefCountPtr item;
        std::wstring path;                    // the key the owner keeps it under
        std::atomic<CFolderFactory*> owner;   // null once the owner has let go of it
        std::atomic<int32_t> count;
    };

    CIDirEntryRefCountPtr() = default;
    // A new handle of `item`, told to `owner` under `path`.
    CIDirEntryRefCountPtr(DirEntryRefCountPtr item, std::wstring path, CFolderFactory* owner)
        : m_node(new Node{std::move(item), std::move(path), {owner}, {1}}) {}
    CIDirEntryRefCountPtr(const CIDirEntryRefCountPtr& other) : m_node(other.m_node) {
        if (m_node) m_node->count.fetch_add(1, std::memory_order_relaxed);
    }
    CIDirEntryRefCountPtr(CIDirEntryRefCountPtr&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    CIDirEntryRefCountPtr& operator=(CIDirEntryRefCountPtr other) noexcept {
        std::swap(m_node, other.m_node);
        return *this;
    }
    ~CIDirEntryRefCountPtr() { Release(); }

    void Release();
    // The owner lets go: later releases tell nobody.
    void DetachOwner() {
        if (m_node) m_node->owner.store(nullptr, std::memory_order_release);
    }

    // Shares `other`'s node; nothing changes when both hold it already.
    CIDirEntryRefCountPtr& Assign(const CIDirEntryRefCountPtr& other) {
        if (m_node == other.m_node) return *this;
        Release();
        m_node = other.m_node;
        AddRef();
        return *this;
    }
    // A new node for `item` (the owner told under `path`): 1, or 0 for a null item, which leaves
    // the handle empty.
    int32_t Reset(DirEntryRefCountPtr item, std::wstring path, CFolderFactory* owner) {
        Release();
        if (item.IsNull()) return 0;
        m_node = new Node{std::move(item), std::move(path), {owner}, {1}};
        return 1;
    }
    // One more use of the node, without the lock: for the owner's cache, under that lock.
    void AddRef() {
        if (m_node) m_node->count.fetch_add(1, std::memory_order_relaxed);
    }
    // Empties the handle and leaves the node's count as it is: the use goes with the caller.
    Node* Detach() { return std::exchange(m_node, nullptr); }
    // A handle that takes over the use a Detach gave away.
    static CIDirEntryRefCountPtr Adopt(Node* node) {
        CIDirEntryRefCountPtr handle;
        handle.m_node = node;
        return handle;
    }

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    const DirEntryRefCountPtr& GetItem() const { return m_node->item; }
    // The item, without a test for the empty handle (callers ask IsNull first).
    CDirEntry* Get() const { return m_node->item.GetPointer(); }
    // The item, or null for the empty handle.
    CDirEntry* GetEntry() const { return m_node ? m_node->item.GetPointer() : nullptr; }
    // The empty handle holds the null item.
    bool IsEntry(const CDirEntry* entry) const { return GetEntry() == entry; }
    bool IsNotEntry(const CDirEntry* entry) const { return !IsEntry(entry); }
    bool IsSameNode(const CIDirEntryRefCountPtr& other) const { return m_node == other.m_node; }
    bool IsOtherNode(const CIDirEntryRefCountPtr& other) const { return m_node != other.m_node; }
    CDirEntry* operator->() const { return m_node->item.GetPointer(); }
    const Node* GetNode() const { return m_node; }
    bool operator==(const CIDirEntryRefCountPtr& other) const { return m_node == other.m_node; }

private:
    Node* m_node = nullptr;
};
