/*
 * Holds a counted heap array of 32-bit values that is replaced as a whole: by copying, by sizing
 * it to zeros or by loading raw bytes in the machine's own byte order.
 */
#include "Data/IDArray.h"

#include <algorithm>
#include <cstring>

void CIDArray::Assign(const CIDArray& other) {
    // Without this test Clear would free the items before they were copied.
    if (this == &other) return;
    // Copied even when the other array is empty; Clear does not touch it.
    m_lead = other.m_lead;
    Clear();
    if (other.m_count <= 0) return;
    m_items = std::make_unique<int32_t[]>(size_t(other.m_count));
    std::copy_n(other.m_items.get(), other.m_count, m_items.get());
    m_count = other.m_count;
}

void CIDArray::Clear() {
    m_items.reset();
    m_count = 0;
}

int32_t CIDArray::SetSize(int32_t n) {
    Clear();
    if (n <= 0) return 0;
    m_items = std::make_unique<int32_t[]>(size_t(n));  // value-initialised: zeroed
    m_count = n;
    return 1;
}

std::unique_ptr<uint8_t[]> CIDArray::CopyItems(uint32_t& byteSize) const {
    byteSize = 0;
    if (m_count <= 0) return nullptr;
    byteSize = uint32_t(m_count) * 4;
    auto bytes = std::make_unique<uint8_t[]>(byteSize);
    std::memcpy(bytes.get(), m_items.get(), byteSize);
    return bytes;
}

int32_t CIDArray::SetFromBytes(const uint8_t* bytes, size_t length) {
    Clear();
    if (!bytes || length < 4) return 0;
    // Bytes left over after the last full value are dropped: 11 bytes give 2 values.
    const size_t count = std::min<size_t>(length / 4, INT32_MAX);
    m_items = std::make_unique<int32_t[]>(count);
    std::memcpy(m_items.get(), bytes, count * 4);
    m_count = int32_t(count);
    return 1;
}

int32_t CIDArray::CountOnes() const {
    return int32_t(std::count(m_items.get(), m_items.get() + m_count, 1));
}
