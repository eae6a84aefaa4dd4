#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Win/TextCodec.h"

namespace QueryRecordsTest_cpp {
namespace {
namespace {

TEST(QueryPhrase, Values) {
    CDBQueryPhraseRec phrase;
    EXPECT_EQ(phrase.GetValueCount(), 1);
    EXPECT_EQ(phrase.GetValue(1), L"");
    phrase.Values = std::wstring(L"a") + kQueryValueSeparator + kQueryValueSeparator + L"b";
    EXPECT_EQ(phrase.GetValueCount(), 3);
    EXPECT_EQ(phrase.GetValue(1), L"a");
    EXPECT_EQ(phrase.GetValue(2), L"b");  // empty values are skipped
    EXPECT_EQ(phrase.GetValue(3), L"");
    EXPECT_EQ(phrase.GetValue(0), L"");

    CDBQueryPhraseRec built;
    built.AppendValue(L"x");
    built.AppendValue(L"\u00e9t\u00e9");
    EXPECT_EQ(built.Values, std::wstring(L"x") + kQueryValueSeparator + L"\u00e9t\u00e9");
    built.UppercaseValues();
    EXPECT_EQ(built.GetValue(2), L"\u00c9T\u00c9");
}

TEST(QueryPhrase, SetTrimsTheFieldNameAndCopies) {
    CDBTimestamp from;
    from.SetValue(5 * CDBTimestamp::kTicksPerDay);
    CDBQueryPhraseRec phrase(" \tAssetTypeID  ", 1, L"4", &from, nullptr);
    EXPECT_EQ(phrase.FieldName, "AssetTypeID");
    EXPECT_EQ(phrase.From, from);
    EXPECT_TRUE(phrase.To.IsEmpty());
    CDBQueryPhraseRec copy;
    copy.Copy(phrase);
    EXPECT_EQ(copy.FieldName, "AssetTypeID");
    EXPECT_EQ(copy.Kind, 1);
    EXPECT_EQ(copy.Values, L"4");
}

TEST(DateRanges, KeyedInOrder) {
    CDBDateRangeRec ranges[2];
    ranges[0].Start.SetValue(10 * CDBTimestamp::kTicksPerDay);
    ranges[1].Start.SetValue(20 * CDBTimestamp::kTicksPerDay);
    CDBDateRangeArray list;
    ASSERT_TRUE(list.AddArray(ranges, 2));
    ASSERT_NE(list.Find(1), nullptr);
    EXPECT_EQ(list.Find(1)->Start, ranges[0].Start);
    EXPECT_EQ(list.Find(2)->Start, ranges[1].Start);
    EXPECT_FALSE(list.AddArray(ranges, 1));  // key 1 is taken
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(ActivityQuery, MonthRange) {
    struct Case {
        int year, month;
        const char *from, *to;
    } cases[] = {
        {2008, 12, "20081201", "20090101"},
        {2009, 2, "20090201", "20090301"},
    };
    for (const Case& c : cases) {
        CDBActivityQueryRec q;
        q.Year = c.year;
        q.Month = c.month;
        CDBTimestamp from, to;
        ASSERT_TRUE(q.GetRange(&from, &to));
        EXPECT_EQ(from.FormatDateTime(), std::string(c.from) + " 00:00:00.000");
        EXPECT_EQ(to.FormatDateTime(), std::string(c.to) + " 00:00:00.000");
    }
    CDBActivityQueryRec bad;
    bad.Year = 2008;
    bad.Month = 13;
    CDBTimestamp from, to;
    EXPECT_FALSE(bad.GetRange(&from, &to));
}

TEST(BackupPaths, ExampleSortsFolderByFolder) {
    std::vector<std::wstring> paths = {L"C:\\B\\z.jpg", L"", L"C:\\a\\b\\y.jpg", L"x.jpg", L"C:\\a\\x.jpg", L"\\r"};
    std::stable_sort(paths.begin(), paths.end(),
                     [](const std::wstring& a, const std::wstring& b) { return CompareBackupPaths(a, b) < 0; });
    const std::vector<std::wstring> expected = {L"C:\\a\\x.jpg", L"C:\\a\\b\\y.jpg", L"C:\\B\\z.jpg", L"x.jpg", L"\\r",
                                                L""};
    EXPECT_EQ(paths, expected);

    std::vector<CBackupAsset> assets(3);
    assets[0].AssetID = 2;
    assets[1].AssetID = 9;
    assets[2].AssetID = 5;
    std::sort(assets.begin(), assets.end(), BackupAssetLargerIDFirst);
    EXPECT_EQ(assets[0].AssetID, 9);
    EXPECT_EQ(assets[2].AssetID, 2);
}

// The order is a strict weak order on any paths, so that sorting is safe.
TEST(BackupPaths, StrictWeakOrderOnRandomPaths) {
    std::mt19937 rng(125);
    const wchar_t pieces[] = {L'a', L'A', L'b', L'\\', L'\\', L'.', L'c'};
    std::vector<std::wstring> paths = {L"", L"", L"a", L"\\", L"a\\", L"\\\\"};
    for (int i = 0; i < 60; ++i) {
        std::wstring p;
        for (int n = int(rng() % 7); n > 0; --n) p += pieces[rng() % std::size(pieces)];
        paths.push_back(p);
    }
    auto less = [](const std::wstring& a, const std::wstring& b) { return CompareBackupPaths(a, b) < 0; };
    auto equivalent = [&](const std::wstring& a, const std::wstring& b) { return !less(a, b) && !less(b, a); };
    for (const auto& a : paths) {
        ASSERT_FALSE(less(a, a)) << win::WideToUtf8(a);
        for (const auto& b : paths) {
            ASSERT_FALSE(less(a, b) && less(b, a)) << win::WideToUtf8(a) << " / " << win::WideToUtf8(b);
            for (const auto& c : paths) {
                ASSERT_FALSE(less(a, b) && less(b, c) && !less(a, c));
                ASSERT_FALSE(equivalent(a, b) && equivalent(b, c) && !equivalent(a, c));
            }
        }
    }
}

TEST(BackupInfo, CopyKeepsTheMiddleTexts) {
    CBackupInfo source;
    source.RootName = L"root";
    source.Text1 = L"1";
    source.Text2 = L"2";
    source.Text3 = L"3";
    source.Text4 = L"4";
    source.Text5 = L"5";
    source.UnitID = 8;
    CBackupInfo target;
    target.Text3 = L"kept";
    target = source;
    EXPECT_EQ(target.RootName, L"root");
    EXPECT_EQ(target.Text1, L"1");
    EXPECT_EQ(target.Text2, L"");
    EXPECT_EQ(target.Text3, L"kept");
    EXPECT_EQ(target.Text5, L"5");
    EXPECT_EQ(target.UnitID, 8);
    EXPECT_EQ(CBackupInfo().Flag, 1);
}

}  // namespace
}  // namespace
}  // namespace QueryRecordsTest_cpp
