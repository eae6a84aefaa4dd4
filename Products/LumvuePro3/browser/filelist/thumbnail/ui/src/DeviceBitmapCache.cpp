/*
 * Holds converted bitmaps in a map with a running byte total and a draw counter. Find and Insert
 * stamp an entry with the next tick, and Insert evicts the smallest ticks until the new bitmap
 * fits both bounds.
 */
#include "ThumbnailUI/DeviceBitmapCache.h"

const wxBitmap* CDeviceBitmapCache::Find(const Key& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return nullptr;
    it->second.used = ++m_tick;
    return &it->second.bitmap;
}

const wxBitmap* CDeviceBitmapCache::Insert(const Key& key, const CDIBPtr& source, const wxBitmap& bitmap, int32_t item) {
    if (!bitmap.IsOk()) return nullptr;
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        m_bytes -= it->second.bytes;
        m_entries.erase(it);
    }
    // Four bytes a pixel, so 100 x 100 counts 40000. A bitmap above the whole byte bound empties
    // the map and is still kept.
    const size_t bytes = size_t(bitmap.GetWidth()) * size_t(bitmap.GetHeight()) * 4;
    // The least recently drawn go first, so that a few pages of cells stay.
    while (!m_entries.empty() && (m_entries.size() >= m_maxEntries || m_bytes + bytes > m_maxBytes)) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        m_bytes -= oldest->second.bytes;
        m_entries.erase(oldest);
    }
    m_bytes += bytes;
    ++m_conversions;
    // Map nodes do not move, so the pointer holds until this entry is evicted, replaced, dropped
    // or cleared.
    return &m_entries.emplace(key, Entry{source, bitmap, ++m_tick, bytes, item}).first->second.bitmap;
}

void CDeviceBitmapCache::DropItem(int32_t item) {
    if (item < 0) return;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.item == item) {
            m_bytes -= it->second.bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void CDeviceBitmapCache::Clear() {
    m_entries.clear();
    m_bytes = 0;
}
