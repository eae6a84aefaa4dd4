// A rebuild's entries of one tag: gathered record by record as fixed-width (key, record)
// entries, then put in order in one sort, where a search tree took every entry in turn (the
// tree's node per entry, its comparisons of whole keys and its freeing were most of a
// rebuild). The layout packs the sorted entries into leaves and builds each level of the
// tree from the one below.
#pragma once

#include "CdxFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

class TagRun {
public:
    TagRun(size_t keyLen, bool unique) : keyLen_(keyLen), width_(keyLen + 4), unique_(unique) {}

    void Reserve(size_t entries) { bytes_.reserve(entries * width_); }
    // A record's key (keyLen bytes), records in ascending order.
    void Add(std::string_view key, uint32_t rec);
    // Puts the entries in (key, record) order; a unique tag keeps the first record of each key.
    void Sort();
    // The entries in order once sorted; the keys point into the run.
    const std::vector<CdxKeyRec>& Sorted() const { return sorted_; }
    size_t size() const { return bytes_.size() / width_; }

private:
    size_t keyLen_, width_;
    bool unique_;
    std::string bytes_;  // entries one after another: key, then the record big-endian
    std::vector<CdxKeyRec> sorted_;
};

}  // namespace xbase
