// Keyed record collections: an ordered map by key for lookup plus a vector in
// insertion order for iteration, with one shared cursor per collection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

template <class K, class T>
class CollectionClassBase {
public:
    explicit CollectionClassBase(bool owner) : m_owner(owner) {}
    CollectionClassBase(const CollectionClassBase&) = delete;
    CollectionClassBase& operator=(const CollectionClassBase&) = delete;
    virtual ~CollectionClassBase() { RemoveAll(); }

    // False when the key is present: the record is not stored and stays the caller's.
    virtual bool Add(K key, T* record) {
        // Keys mostly come in ascending order (a search delivers its records in the order of
        // their ids): one past the last goes in at the end without a walk down the tree.
        auto at = m_index.empty() || m_index.rbegin()->first < key ? m_index.end() : m_index.lower_bound(key);
        if (at != m_index.end() && !(key < at->first)) return false;
        m_index.emplace_hint(at, key, record);
        m_records.push_back(record);
        return true;
    }

    T* Find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second;
    }

    // The map's slot of a key, as the folder tree's look-up by id uses it: an unknown key gets
    // a null slot in the map (so a later Add of it is refused) but no place in the read order.
    T*& operator[](const K& key) { return m_index[key]; }

    T* GetFirst() {
        m_cursor = 0;
        return m_records.empty() ? nullptr : m_records[0];
    }

    T* GetNext() {
        if (m_cursor < m_records.size()) ++m_cursor;
        return m_cursor < m_records.size() ? m_records[m_cursor] : nullptr;
    }

    int GetCount() const { return int(m_records.size()); }

    void RemoveAll() {
        if (m_owner)
            for (auto& entry : m_index) delete entry.second;
        m_records.clear();
        m_index.clear();
    }

protected:
    std::map<K, T*> m_index;
    std::vector<T*> m_records;
    size_t m_cursor = 0;
    bool m_owner;
};

// Records keyed by their 64-bit id, owned by the collection.
template <class T>
class CollectionClass : public CollectionClassBase<int64_t, T> {
public:
    CollectionClass() : CollectionClassBase<int64_t, T>(true) {}
    ~CollectionClass() override = default;
};

// Vector-only form: users fill `m_records` and read it back directly.
template <class T>
class VectorClassBase {
public:
    explicit VectorClassBase(int owner) : m_owner(owner) {}
    VectorClassBase(const VectorClassBase&) = delete;
    VectorClassBase& operator=(const VectorClassBase&) = delete;
    virtual ~VectorClassBase() { RemoveAll(); }

    // Owned records are deleted from the first on, up to the first null slot.
    void RemoveAll() {
        m_cursor = 0;
        if (m_owner) {
            for (; m_cursor < m_records.size() && m_records[m_cursor]; ++m_cursor) delete m_records[m_cursor];
        }
        m_records.clear();
    }

    std::vector<T*> m_records;
    size_t m_cursor = 0;
    int m_owner;
};
