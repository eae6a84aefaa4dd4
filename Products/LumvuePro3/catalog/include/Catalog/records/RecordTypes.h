// Small pieces that many catalog records share: flag bytes and owned byte blocks.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

// A flag byte as the catalog stores it: 1 yes, 255 (-1 as a signed byte) no, 0 not set.
// Signed, so that a stored 255 never reads as a true bool.
using DBTriState = int8_t;
inline constexpr DBTriState kDBYes = 1;
inline constexpr DBTriState kDBNo = -1;
inline constexpr DBTriState kDBUnset = 0;

inline bool IsDBYes(DBTriState flag) { return flag == kDBYes; }
// The flag of a stored column value: 1 and 0 stand as they are, anything else is "no".
inline DBTriState DBTriStateFromColumn(int value) {
    return value == 1 ? kDBYes : (value == 0 ? kDBUnset : kDBNo);
}

// An owned block of bytes with its length (thumbnails, sync rules, binary memos).
class CDBByteBlock {
public:
    CDBByteBlock() = default;
    CDBByteBlock(const CDBByteBlock& other) { Set(other.Data(), other.Size()); }
    CDBByteBlock& operator=(const CDBByteBlock& other) {
        if (this != &other) Set(other.Data(), other.Size());
        return *this;
    }
    CDBByteBlock(CDBByteBlock&&) noexcept = default;
    CDBByteBlock& operator=(CDBByteBlock&&) noexcept = default;

    // Frees the old block and copies `size` bytes; null data gives an empty block.
    void Set(const void* data, uint32_t size) {
        std::unique_ptr<uint8_t[]> copy;
        if (data && size) {
            copy.reset(new uint8_t[size]);
            std::memcpy(copy.get(), data, size);
        }
        m_data = std::move(copy);
        m_size = m_data ? size : 0;
    }
    void Free() {
        m_data.reset();
        m_size = 0;
    }
    const uint8_t* Data() const { return m_data.get(); }
    uint32_t Size() const { return m_size; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_size = 0;
};
