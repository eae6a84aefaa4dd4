// A growable array of 32-bit integers that grows (by half, or straight to the
// slot asked for) when a slot beyond its capacity is addressed.
#pragma once

#include <cstdint>

class IntList {
public:
    static constexpr int kInitialCapacity = 16;

    IntList();
    IntList(const IntList& other);
    IntList& operator=(const IntList&) = delete;
    ~IntList();

    void Clear();
    // Reallocates to exactly n slots (at least the count; at least 1).
    void Reserve(int n);
    // Address of slot i, growing the list when needed; valid until the next
    // operation that may grow or clear it. Null for a negative index.
    int* At(int i);

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }

private:
    void Reallocate(int64_t capacity);

    int m_count = 0;
    int m_capacity = 0;
    int* m_store = nullptr;
};
