// The plain walks of the identifier-vector set operations, with the cursor moves of a
// walk: the reference that the hash-assisted operations must equal (tests and bench).
#pragma once

#include <cstdint>
#include <vector>

#include "Catalog/records/IDContainers.h"

namespace reference {

// This vector's ids and the other's cursor, as a cursor walk leaves them.
struct Outcome {
    std::vector<int64_t> ids;
    size_t otherCursor;
};

inline Outcome Intersect(std::vector<int64_t> ids, CDBIDVector& other) {
    std::vector<int64_t> kept;
    for (int64_t id : ids) {
        int64_t x = 0;
        for (bool more = other.GetFirst(&x); more; more = other.GetNext(&x)) {
            if (x == id) {
                kept.push_back(id);
                break;
            }
        }
    }
    return {kept, other.GetCursor()};
}

inline Outcome Union(std::vector<int64_t> ids, CDBIDVector& other) {
    int64_t x = 0;
    for (bool more = other.GetFirst(&x); more; more = other.GetNext(&x)) {
        bool found = false;
        for (int64_t id : ids) found = found || id == x;
        if (!found) ids.push_back(x);
    }
    return {ids, other.GetCursor()};
}

inline Outcome RemoveIDs(std::vector<int64_t> ids, CDBIDVector& other) {
    int64_t x = 0;
    for (bool more = other.GetFirst(&x); more; more = other.GetNext(&x)) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == x) {
                ids.erase(ids.begin() + long(i));
                break;
            }
        }
    }
    return {ids, other.GetCursor()};
}

}  // namespace reference
