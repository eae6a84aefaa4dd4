// The settings base: name tables, copies and the page flag.
#include "BatchProfiles/BatchProOperation.h"

#include <gtest/gtest.h>

namespace BatchProOperationTest_cpp {
namespace {
namespace {

// The colour settings' white balances, as an operation class registers its names.
class ColorLike : public CBatchProOperation {
public:
    ColorLike() {
        const wchar_t* names[] = {L"Custom", L"Sunny", L"Cloudy", L"Shade", L"Tungsten", L"Fluorescent", L"Flash"};
        for (int32_t i = 0; i < 7; ++i) AddName(names[i], i);
    }
    ColorLike(const ColorLike& other) = default;
    void Dump() override {}
};

TEST(BatchProOperation, NamesAreFoundIgnoringCaseAndNothingElse) {
    ColorLike color;
    color.AddName(L"Daylight", 1);   // a second name for Sunny's value
    color.AddName(L"sunny", 40);     // a later duplicate never wins
    color.AddValueName(L"Straße", 7u);
    const struct {
        const wchar_t* name;
        int32_t value;
    } lookups[] = {{L"sunny", 1}, {L"SUNNY", 1}, {L"Sunny ", -1}, {L" Sunny", -1}, {L"Flash", 6},
                   {L"", -1},     {L"Sun", -1},  {L"daylight", 1}};
    for (const auto& c : lookups) EXPECT_EQ(color.LookupName(c.name), c.value) << testing::PrintToString(c.name);
    EXPECT_EQ(color.GetName(1), L"Sunny");  // the first name registered for the value
    EXPECT_EQ(color.GetName(6), L"Flash");
    EXPECT_EQ(color.GetName(7), L"");
    EXPECT_EQ(color.GetName(-1), L"");
    // Case as the registry's names fold it: each character upper-cased on its own.
    EXPECT_EQ(color.LookupValueName(L"STRASSE"), CBatchProOperation::kNoValue);
    EXPECT_EQ(color.LookupValueName(L"STRAßE"), 7u);
    EXPECT_EQ(color.GetValueName(7u), L"Straße");
    EXPECT_EQ(color.GetValueName(8u), L"");
}

TEST(BatchProOperation, CopiesTakeEverythingButThePageFlag) {
    ColorLike source;
    source.SetEnabled(1);
    source.AddDebugInfo(L"invalid value : a = b");
    source.AddValueName(L"JPEG", 3u);
    source.SetPageFlag(1);

    ColorLike target;
    target.Clear();
    target.AddName(L"Other", 9);
    target.SetPageFlag(1);
    target.CopyFrom(&source);
    EXPECT_EQ(target.IsEnabled(), 1);
    EXPECT_EQ(target.GetDebugInfo(), L"invalid value : a = b\n");
    EXPECT_EQ(target.GetNames(), source.GetNames());  // cleared first: "Other" is gone
    EXPECT_EQ(target.GetNameValues(), source.GetNameValues());
    EXPECT_EQ(target.GetValueNames(), std::vector<std::wstring>{L"JPEG"});
    EXPECT_EQ(target.GetPageFlag(), 1);  // neither CopyFrom nor Clear touches it

    const ColorLike copy(source);
    EXPECT_EQ(copy.GetNames(), source.GetNames());
    EXPECT_EQ(copy.GetPageFlag(), 0);  // a copy starts without it

    // A null source and the object itself leave everything as it was.
    const std::vector<std::wstring> names = target.GetNames();
    target.CopyFrom(nullptr);
    target.CopyFrom(&target);
    EXPECT_EQ(target.GetNames(), names);
    EXPECT_EQ(target.IsEnabled(), 1);
    EXPECT_EQ(target.GetDebugInfo(), L"invalid value : a = b\n");

    target.Clear();
    EXPECT_EQ(target.IsEnabled(), 0);
    EXPECT_TRUE(target.GetNames().empty());
    EXPECT_TRUE(target.GetValueNames().empty());
    EXPECT_TRUE(target.GetDebugInfo().empty());
    EXPECT_EQ(target.GetPageFlag(), 1);
    EXPECT_EQ(target.LookupName(L"Sunny"), -1);
}

}  // namespace
}  // namespace
}  // namespace BatchProOperationTest_cpp
