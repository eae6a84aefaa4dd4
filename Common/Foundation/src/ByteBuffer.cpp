#include "Foundation/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Win/TextCodec.h"

namespace {

template <class C>
size_t UnitLength(const C* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Units of a multi-string up to and including its final empty string.
template <class C>
size_t MultiLength(const C* s) {
    size_t n = 0;
    while (s[n]) n += UnitLength(s + n) + 1;
    return n + 1;
}

}  // namespace

CMemoryWriter::CMemoryWriter(uint32_t capacity) {
    m_capacity = capacity ? capacity : 1;
    m_start = new uint8_t[m_capacity];
    m_pos = m_start;
}

CMemoryWriter::~CMemoryWriter() { delete[] m_start; }

int CMemoryWriter::Write(const void* source, size_t count) {
    if (count == 0) return 1;
    if (!source) return 0;
    const uint64_t used = uint64_t(m_pos - m_start);
    if (m_capacity - used < count) {
        const uint64_t wanted = std::max(uint64_t(m_capacity) * 2, uint64_t(m_capacity) + count);
        if (uint64_t(m_capacity) + count > UINT32_MAX) return 0;
        const uint32_t capacity = uint32_t(std::min<uint64_t>(wanted, UINT32_MAX));
        uint8_t* grown = new uint8_t[capacity];
        std::memcpy(grown, m_start, size_t(used));
        delete[] m_start;
        m_start = grown;
        m_pos = grown + used;
        m_capacity = capacity;
    }
    std::memcpy(m_pos, source, count);
    m_pos += count;
    return 1;
}

int CMemoryWriter::WriteStringA(const char* text) {
    if (!text) text = "";
    return Write(text, UnitLength(text) + 1);
}

int CMemoryWriter::WriteStringW(const char16_t* text) {
    if (!text) text = u"";
    return Write(text, (UnitLength(text) + 1) * sizeof(char16_t));
}

int CMemoryWriter::WriteStringW(std::wstring_view text) {
    std::u16string units = win::WideToUtf16(text);
    return WriteStringW(units.c_str());
}

int CMemoryWriter::WriteMultiStringA(const char* strings) {
    if (!strings) strings = "";
    return Write(strings, MultiLength(strings));
}

int CMemoryWriter::WriteMultiStringW(const char16_t* strings) {
    if (!strings) strings = u"";
    return Write(strings, MultiLength(strings) * sizeof(char16_t));
}

CMemoryReader::CMemoryReader(const void* data, uint32_t length)
    : m_length(data ? length : 0), m_start(static_cast<const uint8_t*>(data)), m_pos(m_start) {}

int CMemoryReader::Read(void* destination, size_t count) {
    if (count > GetRemaining() || (count && !destination)) return 0;
    if (count) std::memcpy(destination, m_pos, count);
    m_pos += count;
    return 1;
}

int CMemoryReader::Skip(size_t count) {
    if (count > GetRemaining()) return 0;
    m_pos += count;
    return 1;
}

namespace {

// Units up to and including the terminator of a string (or, for a multi-string,
// of its final empty string) within `units` whole units at `p`; 0 when none.
template <class C>
size_t FindEnd(const uint8_t* p, size_t units, bool multi) {
    bool previousZero = false;
    for (size_t i = 0; i < units; ++i) {
        C c;
        std::memcpy(&c, p + i * sizeof(C), sizeof(C));
        if (c == 0) {
            // A multi-string ends at an empty string: the first unit or a second zero.
            if (!multi || i == 0 || previousZero) return i + 1;
            previousZero = true;
        } else {
            previousZero = false;
        }
    }
    return 0;
}

template <class C>
C* ReadUnits(const uint8_t*& pos, uint32_t remaining, bool multi) {
    const size_t n = FindEnd<C>(pos, remaining / sizeof(C), multi);
    if (n == 0) return nullptr;
    C* out = new C[n];
    std::memcpy(out, pos, n * sizeof(C));
    pos += n * sizeof(C);
    return out;
}

}  // namespace

char* CMemoryReader::ReadStringA() { return ReadUnits<char>(m_pos, GetRemaining(), false); }
char16_t* CMemoryReader::ReadStringW() { return ReadUnits<char16_t>(m_pos, GetRemaining(), false); }
char* CMemoryReader::ReadMultiStringA() { return ReadUnits<char>(m_pos, GetRemaining(), true); }
char16_t* CMemoryReader::ReadMultiStringW() { return ReadUnits<char16_t>(m_pos, GetRemaining(), true); }
