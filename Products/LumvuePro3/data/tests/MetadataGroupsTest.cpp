#include <gtest/gtest.h>

#include "Data/MetadataGroups.h"

namespace MetadataGroupsTest_cpp {
namespace {
namespace {

// The label of the bucket that `value` falls into, or 0; at most one bucket may match.
int32_t Bucket(int32_t field, const MetadataGroupValue& value) {
    int32_t found = 0;
    for (const CMetadataGroupDefn& b : CMetadataGroupDefinitions::Lookup(field)) {
        if (!b.Matches(value)) continue;
        EXPECT_EQ(found, 0) << "two buckets for one value";
        found = b.labelID;
    }
    return found;
}

}  // namespace

TEST(MetadataGroups, BucketsByField) {
    const struct {
        int32_t field;
        MetadataGroupValue value;
        int32_t label;
    } cases[] = {
        {69, MetadataRational{30, 1}, 17258},
        {69, MetadataRational{300001, 10000}, 17257},
        {69, MetadataRational{1, 0}, 0},  // denominator 0 reads 0.0: below every bucket
        {69, MetadataRational{1, 250}, 17271},
        {8, 307200.0, 17244},
        {8, 8192000.0, 17221},
        {8, 9e9, 17221},
        {8, 0.0, 17243},
        {73, int32_t(6400), 17242},
        {73, int32_t(6401), 0},
        {73, int32_t(0), 0},
        {73, std::monostate{}, 0},
        {70, MetadataRational{1195, 1000}, 0},  // in the gap between 1.19 and 1.2
        {70, MetadataRational{28, 10}, 17280},
        {89, 67.0, 17240},
    };
    for (const auto& c : cases) EXPECT_EQ(Bucket(c.field, c.value), c.label) << c.field;
    EXPECT_TRUE(CMetadataGroupDefinitions::Lookup(76).empty());
    EXPECT_EQ(CMetadataGroupDefinitions::Lookup(69).size(), 20u);
}

}  // namespace
}  // namespace MetadataGroupsTest_cpp
