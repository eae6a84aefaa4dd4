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

// The order as its description gives it, component lists and the catalog's case-insensitive
// comparison of UTF-16 units, against which the one-pass comparison is checked.
int ReferenceOrder(const std::wstring& a, const std::wstring& b, wchar_t sep) {
    auto cls = [&](const std::wstring& p) {
        const size_t cut = p.rfind(sep);
        return p.empty() ? 2 : (cut == std::wstring::npos || cut < 2) ? 1 : 0;
    };
    auto parts = [&](const std::wstring& p) {
        std::vector<std::u16string> out;
        const size_t cut = p.rfind(sep);
        if (cut == std::wstring::npos) return out;
        size_t start = 0;
        for (size_t end; (end = p.find(sep, start)) != std::wstring::npos && end <= cut; start = end + 1)
            out.push_back(win::WideToUtf16(p.substr(start, end - start)));
        return out;
    };
    auto compare = [](const std::u16string& x, const std::u16string& y) {
        for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
            const char16_t cx = (x[i] >= u'A' && x[i] <= u'Z') ? char16_t(x[i] + 32) : x[i];
            const char16_t cy = (y[i] >= u'A' && y[i] <= u'Z') ? char16_t(y[i] + 32) : y[i];
            if (cx != cy) return cx < cy ? -1 : 1;
        }
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    };
    if (cls(a) != cls(b)) return cls(a) < cls(b) ? -1 : 1;
    if (cls(a) == 2) return 0;
    const auto pa = parts(a), pb = parts(b);
    for (size_t i = 0; i < pa.size() && i < pb.size(); ++i)
        if (int c = compare(pa[i], pb[i])) return c;
    if (pa.size() != pb.size()) return pa.size() < pb.size() ? -1 : 1;
    return compare(win::WideToUtf16(a), win::WideToUtf16(b));
}

TEST(BackupPaths, OnePassOrderIsTheDescribedOne) {
    std::mt19937 rng(356);
    // Case pairs, both separators, a character past U+E000 and one beyond the first plane, whose
    // UTF-16 units order them the other way round than their code points.
    const wchar_t pieces[] = {L'a', L'A', L'b', L'B', L'/', L'/', L'\\', L'\uE001', L'\U0001F4F7', L'.', L'~', L'\x01'};
    for (int round = 0; round < 20000; ++round) {
        std::wstring a, b;
        const std::wstring shared = [&] {
            std::wstring p;
            for (int n = int(rng() % 12); n > 0; --n) p += pieces[rng() % std::size(pieces)];
            return p;
        }();
        a = b = shared;
        for (int n = int(rng() % 6); n > 0; --n) a += pieces[rng() % std::size(pieces)];
        for (int n = int(rng() % 6); n > 0; --n) b += pieces[rng() % std::size(pieces)];
        for (const wchar_t sep : {L'/', L'\\'}) {
            const int expected = ReferenceOrder(a, b, sep);
            const CBackupPathKey ka(a, sep), kb(b, sep);
            const int got = CompareBackupPaths(ka, kb);
            ASSERT_EQ(got, expected) << win::WideToUtf8(a) << " / " << win::WideToUtf8(b) << " at " << char(sep);
            if (ka.Class == 0 && kb.Class == 0) {
                std::wstring keyA, keyB;
                AppendBackupPathSortKey(ka, keyA);
                AppendBackupPathSortKey(kb, keyB);
                const int keys = keyA.compare(keyB);
                ASSERT_EQ((keys > 0) - (keys < 0), expected)
                    << "sort keys of " << win::WideToUtf8(a) << " / " << win::WideToUtf8(b) << " at " << char(sep);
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
