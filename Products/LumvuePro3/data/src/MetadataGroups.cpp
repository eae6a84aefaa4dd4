#include "Data/MetadataGroups.h"

namespace {

using D = CMetadataGroupDefn;

constexpr D kFileSize[] = {
    {17243, D::kNumber, D::kRange, 0, 307199},
    {17244, D::kNumber, D::kRange, 307200, 511999},
    {17218, D::kNumber, D::kRange, 512000, 1023999},
    {17219, D::kNumber, D::kRange, 1024000, 2047999},
    {17220, D::kNumber, D::kRange, 2048000, 4095999},
    {17245, D::kNumber, D::kRange, 4096000, 8191999},
    {17221, D::kNumber, D::kAtLeast, 8192000, 0},
};

constexpr D kFocalLength[] = {
    {17238, D::kNumber, D::kRange, 1, 33},
    {17239, D::kNumber, D::kRange, 34, 66},
    {17240, D::kNumber, D::kAtLeast, 67, 0},
};

constexpr D kIsoSpeed[] = {
    {17227, D::kInteger, D::kRange, 1, 74},       {17228, D::kInteger, D::kRange, 75, 149},
    {17235, D::kInteger, D::kRange, 150, 299},    {17236, D::kInteger, D::kRange, 300, 599},
    {17237, D::kInteger, D::kRange, 600, 1199},   {17241, D::kInteger, D::kRange, 1200, 2399},
    {17242, D::kInteger, D::kRange, 2400, 6400},
};

// The ranges stand as they are, gaps included.
constexpr D kExposureTime[] = {
    {17257, D::kRational, D::kAtLeast, 30.0001, 0},
    {17258, D::kRational, D::kRange, 21.5, 30},
    {17259, D::kRational, D::kRange, 11.5, 21.4999},
    {17260, D::kRational, D::kRange, 6, 11.4999},
    {17261, D::kRational, D::kRange, 3, 5.9999},
    {17262, D::kRational, D::kRange, 1.5, 2.9999},
    {17263, D::kRational, D::kRange, 0.75, 1.4999},
    {17264, D::kRational, D::kRange, 0.375, 0.74999},
    {17265, D::kRational, D::kRange, 0.1875, 0.374999},
    {17266, D::kRational, D::kRange, 0.09583, 0.18749},
    {17267, D::kRational, D::kRange, 0.05, 0.095829},
    {17268, D::kRational, D::kRange, 0.025, 0.049},
    {17269, D::kRational, D::kRange, 0.0124, 0.0249},
    {17270, D::kRational, D::kRange, 0.006, 0.01239},
    {17271, D::kRational, D::kRange, 0.003, 0.0059},
    {17272, D::kRational, D::kRange, 0.0015, 0.0029},
    {17273, D::kRational, D::kRange, 0.00075, 0.00149},
    {17274, D::kRational, D::kRange, 0.000375, 0.000749},
    {17275, D::kRational, D::kRange, 0.0001875, 0.0003749},
    {17276, D::kRational, D::kRange, 0.00012, 0.00018749},
};

constexpr D kFNumber[] = {
    {17277, D::kRational, D::kRange, 0.5, 1.19},   {17278, D::kRational, D::kRange, 1.2, 1.59},
    {17279, D::kRational, D::kRange, 1.6, 2.39},   {17280, D::kRational, D::kRange, 2.4, 3.39},
    {17281, D::kRational, D::kRange, 3.4, 4.79},   {17282, D::kRational, D::kRange, 4.8, 6.79},
    {17283, D::kRational, D::kRange, 6.8, 9.49},   {17284, D::kRational, D::kRange, 9.5, 13.49},
    {17285, D::kRational, D::kRange, 13.5, 18.9},  {17286, D::kRational, D::kRange, 19, 26.9},
    {17287, D::kRational, D::kRange, 27, 38.49},   {17288, D::kRational, D::kRange, 38.5, 47.9},
    {17289, D::kRational, D::kAtLeast, 48, 0},
};

double ReadNumber(const MetadataGroupValue& value, int32_t kind) {
    if (kind == D::kRational) {
        const auto* r = std::get_if<MetadataRational>(&value);
        return r && r->denominator != 0 ? double(r->numerator) / r->denominator : 0.0;
    }
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<int32_t>(&value)) return *i;
    return 0.0;
}

template <class V>
bool InBucket(V v, V low, V high, int32_t mode) {
    switch (mode) {
    case D::kRange: return low <= v && v <= high;
    case D::kAtLeast: return low <= v;
    case D::kAtMost: return v <= low;
    default: return false;
    }
}

}  // namespace

bool CMetadataGroupDefn::Matches(const MetadataGroupValue& value) const {
    if (kind == kInteger) {
        const auto* i = std::get_if<int32_t>(&value);
        return InBucket<int32_t>(i ? *i : 0, int32_t(low), int32_t(high), mode);
    }
    if (kind == kNumber || kind == kRational) return InBucket(ReadNumber(value, kind), low, high, mode);
    return false;
}

std::span<const CMetadataGroupDefn> CMetadataGroupDefinitions::Lookup(int32_t fieldID) {
    switch (fieldID) {
    case 8: return kFileSize;
    case 89: return kFocalLength;
    case 73: return kIsoSpeed;
    case 69: return kExposureTime;
    case 70: return kFNumber;
    default: return {};
    }
}
