#include "Foundation/IntHashMap.h"

#include <cstddef>
#include <vector>

const int IntHashMap::kPrimes[kPrimeCount] = {
    3,      7,      17,      37,      79,      163,     331,      673,
    1361,   2729,   5471,    10949,   21911,   43853,   87719,    175447,
    350899, 701819, 1403641, 2807303, 5614657, 11229331, 22458671};

IntHashMap::IntHashMap(int requestedSize) {
    // Past the last prime the map keeps the largest size and chains grow longer.
    m_primeIndex = kPrimeCount - 1;
    for (int i = 0; i < kPrimeCount; ++i) {
        if (kPrimes[i] >= requestedSize) {
            m_primeIndex = i;
            break;
        }
    }
    m_bucketCount = kPrimes[m_primeIndex];
    m_buckets = new Node*[size_t(m_bucketCount)]();
}

IntHashMap::~IntHashMap() {
    RemoveAll();
    delete[] m_buckets;
}

int IntHashMap::BucketOf(int key) const {
    int r = key % m_bucketCount;
    return r < 0 ? -r : r;
}

void IntHashMap::ResetCursor() {
    m_curKey = -1;
    m_curBucket = -1;
    m_curNode = nullptr;
}

bool IntHashMap::Add(int key, void* value) {
    bool found = false;
    Lookup(key, found);
    if (found) return false;
    if (m_count > int(m_bucketCount * 0.9)) Grow();
    Node*& head = m_buckets[BucketOf(key)];
    head = new Node{key, value, head};
    ++m_count;
    ResetCursor();
    return true;
}

void IntHashMap::Grow() {
    if (m_primeIndex + 1 >= kPrimeCount) return;
    const int newCount = kPrimes[m_primeIndex + 1];
    Node** fresh = new Node*[size_t(newCount)]();
    std::vector<Node*> nodes;
    nodes.reserve(size_t(m_count));
    for (int b = 0; b < m_bucketCount; ++b)
        for (Node* n = m_buckets[b]; n; n = n->next) nodes.push_back(n);
    delete[] m_buckets;
    m_buckets = fresh;
    m_bucketCount = newCount;
    ++m_primeIndex;
    for (Node* n : nodes) {
        Node*& head = m_buckets[BucketOf(n->key)];
        n->next = head;
        head = n;
    }
}

void** IntHashMap::Lookup(int key, bool& found) {
    found = false;
    if (m_count == 0) return nullptr;
    for (Node* n = m_buckets[BucketOf(key)]; n; n = n->next) {
        if (n->key == key) {
            found = true;
            return &n->value;
        }
    }
    return nullptr;
}

bool IntHashMap::Remove(int key) {
    for (Node** link = &m_buckets[BucketOf(key)]; *link; link = &(*link)->next) {
        if ((*link)->key == key) {
            Node* dead = *link;
            *link = dead->next;
            delete dead;
            --m_count;
            ResetCursor();
            return true;
        }
    }
    return false;
}

void* IntHashMap::GetFirst(bool& found) {
    ResetCursor();
    found = false;
    if (m_count == 0) return nullptr;
    for (int b = 0; b < m_bucketCount; ++b) {
        if (m_buckets[b]) {
            m_curBucket = b;
            m_curNode = m_buckets[b];
            m_curKey = m_curNode->key;
            found = true;
            return m_curNode->value;
        }
    }
    return nullptr;
}

void* IntHashMap::GetNext(bool& found) {
    found = false;
    if (!m_curNode) return nullptr;
    Node* next = m_curNode->next;
    int bucket = m_curBucket;
    while (!next && ++bucket < m_bucketCount) next = m_buckets[bucket];
    if (!next) {
        ResetCursor();
        return nullptr;
    }
    m_curBucket = bucket;
    m_curNode = next;
    m_curKey = next->key;
    found = true;
    return next->value;
}

void IntHashMap::RemoveAll() {
    for (int b = 0; b < m_bucketCount; ++b) {
        for (Node* n = m_buckets[b]; n;) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_buckets[b] = nullptr;
    }
    m_count = 0;
    ResetCursor();
}
