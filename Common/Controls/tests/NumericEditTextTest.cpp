// The numeric edit's typing rules and its value in and out, with ',' as the separator.
#include "Controls/edits/NumericEditText.h"

#include <gtest/gtest.h>

namespace NumericEditTextTest_cpp {
namespace {

TEST(NumericEditText, TypedKeys) {
    struct Case {
        const wchar_t* text;
        wchar_t key;
        NumericEditKey::Action action;
        const wchar_t* replaced;
    };
    const Case cases[] = {
        {L"", L',', NumericEditKey::Replace, L"0,"}, {L"12", L',', NumericEditKey::Accept, L""},
        {L"1,5", L',', NumericEditKey::Drop, L""},   {L"1", L'7', NumericEditKey::Accept, L""},
        {L"1", 8, NumericEditKey::Accept, L""},       {L"1", L'a', NumericEditKey::Drop, L""},
        {L"", L'-', NumericEditKey::Drop, L""},       {L"1", L'.', NumericEditKey::Drop, L""},
        {L"1", L'+', NumericEditKey::Drop, L""},
    };
    for (const Case& c : cases) {
        const NumericEditKey got = ApplyNumericEditKey(c.text, c.key, L",");
        EXPECT_EQ(got.action, c.action) << int(c.key) << " after " << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(got.text, c.replaced);
    }
}

TEST(NumericEditText, ValuesInTheCLocaleWithTheSeparator) {
    struct Case {
        double value;
        const wchar_t* text;
    };
    for (const Case& c : {Case{3, L"3,00"}, Case{2.5, L"2,5"}, Case{0.125, L"0,125"}, Case{1000000, L"1000000,00"},
                          Case{0, L"0,00"}}) {
        EXPECT_EQ(FormatNumericEditValue(c.value, L","), c.text) << c.value;
        EXPECT_DOUBLE_EQ(ParseNumericEditValue(c.text, L","), c.value);
    }
    EXPECT_EQ(FormatNumericEditValue(2.5, L"."), L"2.5");
    EXPECT_DOUBLE_EQ(ParseNumericEditValue(L"", L","), 0);
    EXPECT_DOUBLE_EQ(ParseNumericEditValue(L"0,", L","), 0);
    EXPECT_DOUBLE_EQ(ParseNumericEditValue(L"12,75x", L","), 12.75);
}

}  // namespace
}  // namespace NumericEditTextTest_cpp
