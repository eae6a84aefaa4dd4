// A small array of 32-bit IDs behind a leading value; the online client keeps item IDs and
// their states in it and moves it through its queue files as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CIDArray {
public:
    CIDArray() = default;
    CIDArray(const CIDArray& other) { Assign(other); }
    CIDArray& operator=(const CIDArray& other) {
        Assign(other);
        return *this;
    }

    void Assign(const CIDArray& other);
    // Frees the items; the leading value stays.
    void Clear();
    // n zeroed items (answers 1), or none for n <= 0 (answers 0).
    int32_t SetSize(int32_t n);
    int32_t GetCount() const { return m_count; }
    // Item i, or the leading value for an index out of range.
    int32_t* ElementAt(int32_t i) { return i >= 0 && i < m_count ? &m_items[i] : &m_lead; }
    // A copy of the items and its size in bytes; null and 0 when empty.
    std::unique_ptr<uint8_t[]> CopyItems(uint32_t& byteSize) const;
    // The items from raw bytes (whole 4-byte items only); 0 and empty below 4 bytes.
    int32_t SetFromBytes(const uint8_t* bytes, size_t length);
    int32_t CountOnes() const;

private:
    int32_t m_lead = -1;
    std::unique_ptr<int32_t[]> m_items;
    int32_t m_count = 0;
};
