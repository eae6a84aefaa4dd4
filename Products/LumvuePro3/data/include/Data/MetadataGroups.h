// Fixed value ranges (buckets) of the numeric metadata fields that items can be grouped
// by: file size, focal length, ISO speed, exposure time and f-number. The buckets are
// constant data shared by every data manager; only their labels follow the language, so
// a bucket carries its label's string id and callers load the text.
#pragma once

#include <cstdint>
#include <span>
#include <variant>

struct MetadataRational {
    int32_t numerator = 0;
    int32_t denominator = 0;  // 0: the value has no numeric meaning

    void Clear() { numerator = denominator = 0; }
    void Set(int32_t n, int32_t d) { numerator = n, denominator = d; }

    // numerator / denominator; false for a denominator of 0.
    bool ToDouble(double& out) const {
        if (denominator == 0) return false;
        out = double(numerator) / denominator;
        return true;
    }
};

// An item's value as the buckets read it: none, an integer, a number or a rational.
using MetadataGroupValue = std::variant<std::monostate, int32_t, double, MetadataRational>;

struct CMetadataGroupDefn {
    enum Kind : int32_t { kInteger = 3, kNumber = 4, kRational = 7 };
    enum Mode : int32_t { kRange = 1, kAtLeast = 2, kAtMost = 3 };

    int32_t labelID;
    int32_t kind;
    int32_t mode;
    double low;  // also the one bound of modes 2 and 3
    double high;

    // Whether `value` falls into this bucket (bounds included).
    bool Matches(const MetadataGroupValue& value) const;
};

namespace CMetadataGroupDefinitions {
// The buckets of a field in display order; empty for a field without buckets.
std::span<const CMetadataGroupDefn> Lookup(int32_t fieldID);
}  // namespace CMetadataGroupDefinitions
