// Doubly linked list of pointer-sized values (pointers or integers).
//
// The list owns its nodes, never the values: removing an entry or destroying
// the list frees nodes only. It does no locking; every user guards its lists
// with its own lock.
#pragma once

#include <cstdint>
#include <new>

template <typename T>
class LinkedList {
public:
    struct Node {
        T value;
        Node* prev;
        Node* next;
    };

    LinkedList() = default;
    ~LinkedList() { RemoveAll(); }

    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    // 1, or 0 when the node cannot be allocated.
    int32_t AddTail(T value) {
        Node* node = new (std::nothrow) Node{value, tail_, nullptr};
        if (!node) return 0;
        if (tail_)
            tail_->next = node;
        else
            head_ = node;
        tail_ = node;
        ++count_;
        return 1;
    }

    // Inserts before `before`, or at the tail when it is null. 1, or 0 when the node cannot be
    // allocated.
    int32_t InsertBefore(Node* before, T value) {
        if (!before) return AddTail(value);
        Node* node = new (std::nothrow) Node{value, before->prev, before};
        if (!node) return 0;
        if (before->prev)
            before->prev->next = node;
        else
            head_ = node;
        before->prev = node;
        ++count_;
        return 1;
    }

    // The head's value; T() when empty.
    T RemoveHead() {
        if (!head_) return T();
        T value = head_->value;
        Unlink(head_);
        return value;
    }

    // The tail's value; T() when empty.
    T RemoveTail() {
        if (!tail_) return T();
        T value = tail_->value;
        Unlink(tail_);
        return value;
    }

    int32_t RemoveNode(Node* node) {
        if (!node) return 0;
        Unlink(node);
        return 1;
    }

    // Removes the first node, from the head, that holds value.
    int32_t Remove(T value) {
        for (Node* node = head_; node; node = node->next) {
            if (node->value == value) {
                Unlink(node);
                return 1;
            }
        }
        return 0;
    }

    void RemoveAll() {
        Node* node = head_;
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }

    uint32_t GetCount() const { return count_; }
    Node* GetHeadNode() const { return head_; }
    Node* GetTailNode() const { return tail_; }
    Node* GetNextNode(const Node* node) const { return node ? node->next : nullptr; }
    T GetValue(const Node* node) const { return node->value; }
    void SetValue(Node* node, T value) { node->value = value; }

    bool Contains(T value) const {
        for (Node* node = head_; node; node = node->next)
            if (node->value == value) return true;
        return false;
    }

private:
    void Unlink(Node* node) {
        if (node->prev)
            node->prev->next = node->next;
        else
            head_ = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            tail_ = node->prev;
        delete node;
        --count_;
    }

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    uint32_t count_ = 0;
};
