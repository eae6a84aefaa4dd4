// A counted pointer: one member, a pointer to a shared node {object, count}. Copies add a use;
// the last release deletes the object (through its virtual destructor) and the node.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

template <class T>
class RefCountPtr {
public:
    RefCountPtr() = default;
    explicit RefCountPtr(T* object) { Reset(object); }
    RefCountPtr(const RefCountPtr& other) : node_(other.node_) { AddUse(); }
    RefCountPtr(RefCountPtr&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    ~RefCountPtr() { Release(); }

    RefCountPtr& operator=(const RefCountPtr& other) {
        if (node_ != other.node_) {
            Node* old = node_;
            node_ = other.node_;
            AddUse();
            Drop(old);
        }
        return *this;
    }
    RefCountPtr& operator=(RefCountPtr&& other) noexcept {
        if (this != &other) {
            Release();
            node_ = std::exchange(other.node_, nullptr);
        }
        return *this;
    }

    // A new node with one use for `object` (null gives the empty pointer).
    void Reset(T* object = nullptr) {
        Node* old = node_;
        node_ = object ? new Node{object, 1} : nullptr;
        Drop(old);
    }
    void Release() { Drop(std::exchange(node_, nullptr)); }

    bool IsNull() const { return !node_ || !node_->object; }
    T* Get() const { return node_ ? node_->object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return !IsNull(); }
    int32_t UseCount() const { return node_ ? node_->count.load() : 0; }

private:
    struct Node {
        T* object;
        std::atomic<int32_t> count;
    };
    void AddUse() {
        if (node_) node_->count.fetch_add(1, std::memory_order_relaxed);
    }
    static void Drop(Node* node) {
        if (node && node->count.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
            delete node->object;
            delete node;
        }
    }

    Node* node_ = nullptr;
};
