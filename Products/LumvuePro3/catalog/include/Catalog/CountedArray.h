// A counted array of records as the request layer hands lists to its callers: the
// elements and their count in one owner, so that no error path leaks the block or
// leaves a count without its elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

template <class T>
class CountedArray {
public:
    CountedArray() = default;
    CountedArray(CountedArray&&) noexcept = default;
    CountedArray& operator=(CountedArray&&) noexcept = default;

    // Replaces the contents with `count` default-constructed elements; false, leaving the
    // array empty, when the block cannot be allocated.
    bool Allocate(int32_t count) {
        Reset();
        if (count <= 0) return count == 0;
        std::unique_ptr<T[]> items(new (std::nothrow) T[size_t(count)]);
        if (!items) return false;
        m_items = std::move(items);
        m_count = count;
        return true;
    }
    void Reset() {
        m_items.reset();
        m_count = 0;
    }

    int32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    T* GetData() { return m_items.get(); }
    const T* GetData() const { return m_items.get(); }
    T& operator[](int32_t i) { return m_items[size_t(i)]; }
    const T& operator[](int32_t i) const { return m_items[size_t(i)]; }
    T* begin() { return m_items.get(); }
    T* end() { return m_items.get() + m_count; }
    const T* begin() const { return m_items.get(); }
    const T* end() const { return m_items.get() + m_count; }

private:
    std::unique_ptr<T[]> m_items;
    int32_t m_count = 0;
};
