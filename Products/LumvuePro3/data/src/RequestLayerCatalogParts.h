// Conversions between the request layer's lists and the seam's vectors, shared by the
// request-layer catalog's files.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Catalog/CountedArray.h"
#include "Foundation/CollectionClass.h"

namespace requestlayer {

// A collection whose records the caller takes over or lends.
template <class T>
class Collection : public CollectionClass<T> {
public:
    // Records the collection only refers to (the caller's own).
    void Borrow() { this->m_owner = false; }
    std::vector<std::unique_ptr<T>> Release() { return TakeFrom(*this); }
    // Takes the records of a collection that owns them (one the catalog filled), in insertion
    // order; the collection is left empty.
    static std::vector<std::unique_ptr<T>> TakeFrom(CollectionClass<T>& owner) {
        auto records = &Collection::m_records;
        auto index = &Collection::m_index;
        std::vector<std::unique_ptr<T>> out;
        out.reserve((owner.*records).size());
        for (T* record : owner.*records) out.emplace_back(record);
        (owner.*records).clear();
        (owner.*index).clear();
        return out;
    }
    // Copies in insertion order.
    std::vector<T> Copy() const {
        std::vector<T> out;
        out.reserve(this->m_records.size());
        for (const T* record : this->m_records) out.push_back(*record);
        return out;
    }
};

// A list's items as the catalog's operations take them: null for none.
template <class T>
const T* DataOrNull(const std::vector<T>& items) {
    return items.empty() ? nullptr : items.data();
}

template <class T>
std::vector<T> ToVector(const CountedArray<T>& array) {
    return std::vector<T>(array.begin(), array.end());
}

// `status` unchanged; the list filled only on success.
template <class T>
int Fill(int status, const CountedArray<T>& array, std::vector<T>& out) {
    if (status == 513) out = ToVector(array);
    else out.clear();
    return status;
}

}  // namespace requestlayer
