/*
 * Checks that StrCmpLogicalW orders digit runs by their numeric value and that it is a total order
 * usable for sorting. A table fixes the exact results -1, 0 and 1 for chosen pairs. A second test
 * then sorts a generated set of names from two random starting orders and expects one outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Win/LogicalOrder.h"

namespace LogicalOrderTest_cpp {
namespace {
namespace {

TEST(StrCmpLogicalW, Table) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    };
    const Case cases[] = {
        {L"IMG_9.JPG", L"IMG_10.JPG", -1},
        {L"img_9.jpg", L"IMG_10.JPG", -1},   // case does not decide before the numbers do
        {L"a.jpg", L"B.jpg", -1},
        {L"A.JPG", L"a.jpg", -1},            // equal without case: code units, 'A' before 'a'
        {L"a.jpg", L"a.jpg", 0},
        {L"x01", L"x1", -1},                 // equal numbers: code units ('0' before '1')
        {L"x1", L"x01b", -1},                // the number ties, the longer rest decides
        {L"x2", L"x10", -1},
        {L"99999999999999999999999", L"100000000000000000000000", -1},  // beyond 64 bits
        {L"abc", L"abcd", -1},
        {L"", L"a", -1},
        {nullptr, L"", 0},
        {L"photo 2", L"photo 2 (1)", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrCmpLogicalW(c.a, c.b), c.order) << (c.a ? c.a : L"null") << " / " << c.b;
        // Swapping the arguments must flip the sign; a comparison without this symmetry is
        // undefined behaviour in std::sort.
        EXPECT_EQ(StrCmpLogicalW(c.b, c.a), -c.order) << c.b << " / " << (c.a ? c.a : L"null");
    }
}

TEST(StrCmpLogicalW, SortsShuffledNamesToOneOrder) {
    std::vector<std::wstring> names;
    const wchar_t* stems[] = {L"IMG_", L"img_", L"Img_", L"DSC", L"dsc", L"x"};
    // Builds names that differ only in case or a leading zero: i = 7 gives "img_07.JPG" and i =
    // 174 gives "IMG_7.jpg", which only the code-unit tie-break can separate.
    for (int i = 0; i < 1000; ++i) {
        const std::wstring number = (i % 7 == 0 ? L"0" : L"") + std::to_wstring(i % 167);
        names.push_back(stems[i % 6] + number + (i % 2 ? L".JPG" : L".jpg"));
    }
    std::sort(names.begin(), names.end());
    // std::unique drops adjacent equals only, hence the sort before it. Equal names would compare
    // as 0 and fail the strict check at the end.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    auto less = [](const std::wstring& x, const std::wstring& y) { return StrCmpLogicalW(x.c_str(), y.c_str()) < 0; };
    std::mt19937 random(160);
    std::vector<std::wstring> first = names, second = names;
    std::shuffle(first.begin(), first.end(), random);
    // Continues the same generator, so this order differs from the first one.
    std::shuffle(second.begin(), second.end(), random);
    std::sort(first.begin(), first.end(), less);
    std::sort(second.begin(), second.end(), less);
    EXPECT_EQ(first, second);
    // Neighbours are strictly ordered: no two different names tie.
    for (size_t i = 1; i < first.size(); ++i) EXPECT_LT(StrCmpLogicalW(first[i - 1].c_str(), first[i].c_str()), 0);
}

}  // namespace
}  // namespace
}  // namespace LogicalOrderTest_cpp
