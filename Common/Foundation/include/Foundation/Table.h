// Growable arrays of items held through a pointer or a handle type, the suite's
// everyday container. No iterators and no exceptions of their own: an index out
// of range is ignored or gives the empty item. Only allocation failure escapes,
// as std::bad_alloc.
//
// `P` is a raw pointer or a handle class with a default (empty) state, copy
// assignment and `explicit operator bool`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace foundation_detail {

// Largest slot count a table may hold: its byte size must fit in 32 bits and
// last index + growth step must stay inside a signed 32-bit value, whatever the
// slot size (8-byte pointers here, larger handle classes possibly).
template <class P>
constexpr int64_t MaxTableSlots() {
    constexpr int64_t byBytes = int64_t(UINT32_MAX) / int64_t(sizeof(P));
    constexpr int64_t byIndex = int64_t(INT32_MAX) - 64;
    return byBytes < byIndex ? byBytes : byIndex;
}

template <class P>
P* AllocateSlots(int64_t slots) {
    if (slots < 0 || slots > MaxTableSlots<P>()) throw std::bad_alloc();
    // Zero slots still get a distinct block so that the array is never null.
    return new P[size_t(slots > 0 ? slots : 1)]();
}

}  // namespace foundation_detail

template <class T, class P>
class Table {
public:
    using ReleaseFn = void (*)(P);

    static constexpr int kInitialCapacity = 32;
    static constexpr int kGrowthStep = 64;

    explicit Table(ReleaseFn release = nullptr) : Table(kInitialCapacity, release) {}

    Table(int capacity, ReleaseFn release) : m_release(release) {
        if (capacity < 0) capacity = 0;
        m_items = foundation_detail::AllocateSlots<P>(capacity);
        m_lastIndex = capacity - 1;
    }

    Table(const Table& other)
        : m_count(other.m_count), m_lastIndex(other.m_lastIndex), m_release(other.m_release) {
        m_items = foundation_detail::AllocateSlots<P>(int64_t(m_lastIndex) + 1);
        for (int i = 0; i < m_count; ++i) m_items[i] = other.m_items[i];
    }

    Table& operator=(const Table& other) {
        if (this == &other) return *this;
        P* items = foundation_detail::AllocateSlots<P>(int64_t(other.m_lastIndex) + 1);
        for (int i = 0; i < other.m_count; ++i) items[i] = other.m_items[i];
        ReleaseOwned();
        delete[] m_items;
        m_items = items;
        m_count = other.m_count;
        m_lastIndex = other.m_lastIndex;
        m_owner = 0;
        m_growBy = kGrowthStep;
        return *this;
    }

    virtual ~Table() {
        ReleaseOwned();
        delete[] m_items;
    }

    // Returns the new item's index, or -1 when the item is empty and so not stored.
    int Add(P item) {
        if (IsEmpty(item)) return -1;
        if (m_count == m_lastIndex + 1) Grow();
        m_items[m_count] = std::move(item);
        return m_count++;
    }

    void InsertAt(int index, P item) {
        if (index < 0 || index > m_count || IsEmpty(item)) return;
        Add(item);
        for (int i = m_count - 1; i > index; --i) m_items[i] = std::move(m_items[i - 1]);
        m_items[index] = std::move(item);
    }

    P GetAt(int index) const { return InRange(index) ? m_items[index] : P(); }
    P ElementAt(int index) const { return GetAt(index); }
    int GetCount() const { return m_count; }
    // Capacity in slots (last index + 1).
    int GetCapacity() const { return m_lastIndex + 1; }

    void RemoveAt(int index) {
        if (!InRange(index)) return;
        for (int i = index; i < m_count - 1; ++i) m_items[i] = std::move(m_items[i + 1]);
        m_items[m_count - 1] = P();
        --m_count;
    }

    void DeleteAt(int index) {
        if (!InRange(index)) return;
        if (m_owner && m_release) m_release(m_items[index]);
        RemoveAt(index);
    }

    void Move(int from, int to) {
        if (!InRange(from) || !InRange(to) || from == to) return;
        P item = std::move(m_items[from]);
        if (from < to) {
            for (int i = from; i < to; ++i) m_items[i] = std::move(m_items[i + 1]);
        } else {
            for (int i = from; i > to; --i) m_items[i] = std::move(m_items[i - 1]);
        }
        m_items[to] = std::move(item);
    }

    void RemoveAll() {
        P* fresh = foundation_detail::AllocateSlots<P>(kInitialCapacity);
        ReleaseOwned();
        delete[] m_items;
        m_items = fresh;
        m_count = 0;
        m_lastIndex = kInitialCapacity - 1;
        m_growBy = kGrowthStep;
    }

    // When set, the release callback runs on every item the table discards.
    int m_owner = 0;

protected:
    bool InRange(int index) const { return index >= 0 && index < m_count; }
    static bool IsEmpty(const P& item) { return !item; }

    void Grow() {
        const int64_t newSlots = int64_t(m_lastIndex) + 1 + m_growBy;
        P* items = foundation_detail::AllocateSlots<P>(newSlots);
        for (int i = 0; i <= m_lastIndex; ++i) items[i] = std::move(m_items[i]);
        delete[] m_items;
        m_items = items;
        m_lastIndex = int(newSlots - 1);
    }

    void ReleaseOwned() {
        if (!m_owner || !m_release) return;
        for (int i = 0; i < m_count; ++i) m_release(m_items[i]);
    }

    P* m_items = nullptr;
    int m_count = 0;
    int m_lastIndex = -1;
    int m_growBy = kGrowthStep;
    ReleaseFn m_release = nullptr;
};

// A table kept in the order of a per-instance comparator over slot pointers.
template <class T, class P>
class STable : public Table<T, P> {
public:
    using Compare = int (*)(const P* a, const P* b);
    using Base = Table<T, P>;

    STable(Compare compare, typename Base::ReleaseFn release = nullptr)
        : Base(release), m_compare(compare) {}
    STable(int capacity, Compare compare, typename Base::ReleaseFn release)
        : Base(capacity, release), m_compare(compare) {}

    void Sort() {
        if (this->m_count > 1)
            std::sort(this->m_items, this->m_items + this->m_count,
                      [this](const P& a, const P& b) { return m_compare(&a, &b) < 0; });
    }

    P Find(const P& key) const {
        int index = FindIndex(key);
        return index < 0 ? P() : this->m_items[index];
    }

    int FindIndex(const P& key) const {
        if (Base::IsEmpty(key)) return -1;
        int low = 0, high = this->m_count - 1;
        while (low <= high) {
            int mid = low + (high - low) / 2;
            int c = m_compare(&this->m_items[mid], &key);
            if (c == 0) return mid;
            if (c < 0) low = mid + 1; else high = mid - 1;
        }
        return -1;
    }

    // Returns the item's final index, or -1 when it is empty. Ties stay behind.
    int InsertSorted(P item) {
        int index = this->Add(std::move(item));
        while (index > 0 && m_compare(&this->m_items[index], &this->m_items[index - 1]) < 0) {
            std::swap(this->m_items[index], this->m_items[index - 1]);
            --index;
        }
        return index;
    }

private:
    Compare m_compare;
};

template <class T, class P>
class Stack : public Table<T, P> {
public:
    using Base = Table<T, P>;
    explicit Stack(typename Base::ReleaseFn release = nullptr) : Base(release) {}
    Stack(int capacity, typename Base::ReleaseFn release) : Base(capacity, release) {}

    int Push(P item) { return this->Add(std::move(item)); }
    P Top() const { return this->GetAt(this->m_count - 1); }
    void Pop() {
        if (this->m_count > 0) this->DeleteAt(this->m_count - 1);
    }
};

// Wide strings from the common allocator (new[]); the release callback frees them.
class StringTable : public Table<wchar_t, wchar_t*> {
public:
    StringTable();
    explicit StringTable(int capacity);

    // Appends and moves the string forward while it sorts before its predecessor
    // without regard to case; returns its index (-1 for a null string).
    int AddSorted(wchar_t* string);

    // Sorts without regard to case, or in exact UTF-16 unit order.
    void SortStrings(int ignoreCase);
    // Binary search in exact order; the address of the matching slot, or null.
    wchar_t** FindString(const wchar_t* key);

    static void FreeString(wchar_t* string);
};
