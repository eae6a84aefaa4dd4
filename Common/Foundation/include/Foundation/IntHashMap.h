// Map from a signed 32-bit key to an untyped pointer, with a prime-sized bucket
// array that grows when it is 90 % full. The map does not own its values.
#pragma once

#include <cstdint>

class IntHashMap {
public:
    static constexpr int kPrimeCount = 23;
    static const int kPrimes[kPrimeCount];

    explicit IntHashMap(int requestedSize);
    ~IntHashMap();
    IntHashMap(const IntHashMap&) = delete;
    IntHashMap& operator=(const IntHashMap&) = delete;

    // False, changing nothing, when the key is present.
    bool Add(int key, void* value);
    // The address of the stored value (the caller may replace it), or null.
    void** Lookup(int key, bool& found);
    bool Remove(int key);
    void* GetFirst(bool& found);
    void* GetNext(bool& found);
    void RemoveAll();

    int GetCount() const { return m_count; }
    int GetBucketCount() const { return m_bucketCount; }
    // Key of the entry the cursor stands on (-1 when not iterating).
    int GetCurrentKey() const { return m_curKey; }

private:
    struct Node {
        int key;
        void* value;
        Node* next;
    };

    int BucketOf(int key) const;
    void Grow();
    void ResetCursor();

    Node** m_buckets = nullptr;
    int m_bucketCount = 0;
    int m_count = 0;
    int m_primeIndex = 0;
    int m_curKey = -1;
    int m_curBucket = -1;
    Node* m_curNode = nullptr;
};
