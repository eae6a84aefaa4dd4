// Plain values and strings serialised into one block of bytes and read back in
// the same order. Values are copied byte for byte (little-endian); strings keep
// their terminators and carry no length. Wide strings are UTF-16 units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CMemoryWriter {
public:
    // A capacity of 0 is taken as 1.
    explicit CMemoryWriter(uint32_t capacity);
    ~CMemoryWriter();
    CMemoryWriter(const CMemoryWriter&) = delete;
    CMemoryWriter& operator=(const CMemoryWriter&) = delete;

    // 1; 0 (nothing written) when the data would pass 4 GiB.
    int Write(const void* source, size_t count);
    int WriteStringA(const char* text);
    int WriteStringW(const char16_t* text);
    // Program text, stored as UTF-16.
    int WriteStringW(std::wstring_view text);
    // A sequence of strings ended by an empty one.
    int WriteMultiStringA(const char* strings);
    int WriteMultiStringW(const char16_t* strings);

    uint32_t GetSize() const { return uint32_t(m_pos - m_start); }
    uint32_t GetCapacity() const { return m_capacity; }
    const uint8_t* GetData() const { return m_start; }

private:
    uint8_t* m_start = nullptr;
    uint32_t m_capacity = 0;
    uint8_t* m_pos = nullptr;
};

// Reads data it does not own; reading past the end is refused and moves nothing.
class CMemoryReader {
public:
    CMemoryReader(const void* data, uint32_t length);

    uint32_t GetRemaining() const { return uint32_t(m_start + m_length - m_pos); }
    int Read(void* destination, size_t count);
    int Skip(size_t count);
    // New buffers (new[]) owned by the caller, or null.
    char* ReadStringA();
    char16_t* ReadStringW();
    char* ReadMultiStringA();
    char16_t* ReadMultiStringW();

private:
    uint32_t m_length;
    const uint8_t* m_start;
    const uint8_t* m_pos;
};
