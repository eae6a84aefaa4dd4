// Chained hash table over intrusive elements: each element carries its key and
// the link to the next element of its bucket, so the table never allocates nodes.
//
// `T` provides `T* m_hashNext` and `HashKey()` returning either an `int`
// (non-negative) or a `const wchar_t*` (compared exactly).
#pragma once

#include <cstdint>
#include <cwchar>
#include <type_traits>
#include <utility>

// h = h * 256 + unit * 33 over the UTF-16 units of the key, unsigned 32-bit.
uint32_t HashTableStringHash(const wchar_t* key);

template <class T>
class HashTable {
    using Key = decltype(std::declval<const T&>().HashKey());
    static constexpr bool kStringKey = std::is_pointer_v<Key>;

public:
    explicit HashTable(int bucketCount) : m_bucketCount(bucketCount <= 0 ? 1 : bucketCount) {
        m_buckets = new T*[size_t(m_bucketCount)]();
    }
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    virtual ~HashTable() {
        if (m_owner) {
            for (int b = 0; b < m_bucketCount; ++b) {
                for (T* e = m_buckets[b]; e;) {
                    T* next = e->m_hashNext;
                    delete e;
                    e = next;
                }
            }
        }
        delete[] m_buckets;
    }

    // No duplicate check: the newest element of a key is found first.
    void Insert(T* element) {
        if (!element) return;
        T*& head = m_buckets[BucketOf(element->HashKey())];
        element->m_hashNext = head;
        head = element;
        ++m_count;
    }

    T* Find(const T* probe) const { return probe ? Find(probe->HashKey()) : nullptr; }

    T* Find(Key key) const {
        if constexpr (kStringKey) {
            if (!key) return nullptr;
        }
        for (T* e = m_buckets[BucketOf(key)]; e; e = e->m_hashNext) {
            if constexpr (kStringKey) {
                if (std::wcscmp(e->HashKey(), key) == 0) return e;
            } else {
                if (e->HashKey() == key) return e;
            }
        }
        return nullptr;
    }

    int GetCount() const { return m_count; }
    int GetBucketCount() const { return m_bucketCount; }
    int BucketOf(Key key) const {
        if constexpr (kStringKey) {
            return int(HashTableStringHash(key) % uint32_t(m_bucketCount));
        } else {
            // Keys are non-negative; a negative one still lands in a real bucket.
            int r = int(key % m_bucketCount);
            return r < 0 ? -r : r;
        }
    }

    int m_owner = 0;

private:
    T** m_buckets = nullptr;
    int m_bucketCount;
    int m_count = 0;
};
