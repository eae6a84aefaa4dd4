/*
 * Checks that comparing without case and folding both strings give the same verdict, over several
 * scripts, unequal lengths and empty strings.
 */
#include "Win/CaseFold.h"

#include <gtest/gtest.h>

namespace CaseFoldTest_cpp {
namespace {

TEST(CaseFold, ComparesNamesWithoutCase) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    } cases[] = {
        {L"Software", L"SOFTWARE", true},
        {L"\u00C4rger", L"\u00E4RGER", true},        // Latin-1
        {L"\u0391\u03B2", L"\u03B1\u0392", true},    // Greek
        {L"\u0416", L"\u0436", true},                // Cyrillic
        {L"stra\u00DFe", L"STRASSE", false},          // one character never becomes two
        {L"a", L"ab", false},
        {L"\U0001F4F7", L"\U0001F4F7", true},
        {L"", L"", true},
    };
    for (const auto& c : cases) {
        // The row's index is traced instead of its wide strings.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(win::EqualsNoCase(c.a, c.b), c.equal);
        // Code that folds names once and compares the results later relies on this agreeing with
        // EqualsNoCase.
        EXPECT_EQ(win::FoldCase(c.a) == win::FoldCase(c.b), c.equal);
    }
    EXPECT_EQ(win::FoldCase(L"mixed Case 1"), L"MIXED CASE 1");
}

}  // namespace
}  // namespace CaseFoldTest_cpp
