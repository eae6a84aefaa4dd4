// The pictures of the file lists as the screen takes them: turning a DIB into a wxBitmap on every
// paint costs more than the paint, so each picture is converted once for the size, kind and gamma
// it is drawn at and kept, the least recently drawn going first past a bound. A list hands its
// cache to the thumbnail renderer and drops an item's entries when a new thumbnail of it comes,
// and all of them when the size, gamma, scheme or colour handling changes. User-interface thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>

#include <wx/bitmap.h>

#include "ImageLib/DIB.h"

class CDeviceBitmapCache {
public:
    struct Key {
        uintptr_t picture = 0;  // the source's identity
        int w = 0, h = 0, how = 0;
        double gamma = 1.0;
        auto operator<=>(const Key&) const = default;
    };

    explicit CDeviceBitmapCache(size_t maxEntries = 256, size_t maxBytes = size_t(32) << 20)
        : m_maxEntries(maxEntries), m_maxBytes(maxBytes) {}

    // The kept bitmap, marked as drawn now; null when it is not kept.
    const wxBitmap* Find(const Key& key);
    // Keeps a converted bitmap of `source` for `item` (-1 when the drawer names none); the source
    // is held so that its identity is not reused while the entry lives.
    const wxBitmap* Insert(const Key& key, const CDIBPtr& source, const wxBitmap& bitmap, int32_t item);
    void DropItem(int32_t item);
    void Clear();

    size_t Size() const { return m_entries.size(); }
    size_t Bytes() const { return m_bytes; }
    // How many conversions were kept since the cache was made.
    uint64_t Conversions() const { return m_conversions; }

private:
    struct Entry {
        CDIBPtr source;
        wxBitmap bitmap;
        uint64_t used = 0;
        size_t bytes = 0;
        int32_t item = -1;
    };
    size_t m_maxEntries, m_maxBytes;
    std::map<Key, Entry> m_entries;
    uint64_t m_tick = 0;
    size_t m_bytes = 0;
    uint64_t m_conversions = 0;
};
