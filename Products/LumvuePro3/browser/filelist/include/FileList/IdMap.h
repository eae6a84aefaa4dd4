// Which list indexes show an item of a given unique ID. One file can stand in a list more than
// once (a grouped view lists it under each of its groups), so each ID keeps a sorted array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CDirRefTable;
struct ItemSnapshot;

// Most IDs stand once in a list: the lowest value lives in the array itself, so such an ID costs
// no allocation of its own.
class CSortedIntArray {
public:
    // Keeps the values in ascending order; a value already present is added again.
    void Add(int32_t value);
    // Adds the value unless it is present; false when it was.
    bool AddOnce(int32_t value);
    bool Remove(int32_t value);
    bool Contains(int32_t value) const;
    int32_t GetCount() const { return m_count; }
    int32_t GetAt(int32_t index) const { return index == 0 ? m_first : m_more[size_t(index - 1)]; }
    bool IsEmpty() const { return m_count == 0; }
    void RemoveAll() {
        m_count = 0;
        m_more.clear();
    }

private:
    int32_t m_count = 0;
    int32_t m_first = 0;
    std::vector<int32_t> m_more;  // the values after the first, ascending
};

class CFileListIdMap {
public:
    // Empties the map, then enters every index i under the unique ID of the i-th item.
    void Rebuild(const CDirRefTable& items);
    void Rebuild(const ItemSnapshot& items);
    // True with the lowest index that shows the ID.
    bool FindIndexOfId(int32_t id, int32_t* index) const;
    const CSortedIntArray* Find(int32_t id) const;
    void RemoveAll() { m_map.clear(); }
    size_t GetCount() const { return m_map.size(); }

private:
    void Add(int32_t id, int32_t index) { m_map[id].Add(index); }
    std::unordered_map<int32_t, CSortedIntArray> m_map;
};
