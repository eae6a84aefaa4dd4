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
    void Detach() {
        if (m_node) m_node->owner.store(nullptr, std::memory_order_release);
    }

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    const DirEntryRefCountPtr& GetItem() const { return m_node->item; }
    CDirEntry* operator->() const { return m_node->item.GetPointer(); }
    const Node* GetNode() const { return m_node; }
    bool operator==(const CIDirEntryRefCountPtr& other) const { return m_node == other.m_node; }

private:
    Node* m_node = nullptr;
};
