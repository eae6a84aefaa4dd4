#include "Foundation/IntegerList.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

IntList::IntList() { Reallocate(kInitialCapacity); }

IntList::IntList(const IntList& other) {
    Reallocate(other.m_capacity);
    m_count = other.m_count;
    if (m_count) std::memcpy(m_store, other.m_store, size_t(m_count) * sizeof(int));
}

IntList::~IntList() { std::free(m_store); }

void IntList::Reallocate(int64_t capacity) {
    if (capacity < 1) capacity = 1;
    if (capacity > INT_MAX) throw std::bad_alloc();
    void* grown = std::realloc(m_store, size_t(capacity) * sizeof(int));
    if (!grown) throw std::bad_alloc();
    m_store = static_cast<int*>(grown);
    m_capacity = int(capacity);
}

void IntList::Clear() {
    std::free(m_store);
    m_store = nullptr;
    m_count = 0;
    Reallocate(kInitialCapacity);
}

void IntList::Reserve(int n) {
    Reallocate(n < m_count ? m_count : n);
}

int* IntList::At(int i) {
    if (i < 0) return nullptr;
    if (i >= m_capacity) {
        const int64_t byHalf = int64_t(m_capacity) + m_capacity / 2;
        Reallocate(byHalf > int64_t(i) + 1 ? byHalf : int64_t(i) + 1);
    }
    if (m_count < i + 1) m_count = i + 1;
    return &m_store[i];
}
