// The import's file groups without a window: day keys and their order, types by upper-cased
// extension, each row's check state from the marks, a row's marks through the full-list switch
// (which is back at 0 afterwards).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Import/ImportFileGroups.h"

namespace ImportFileGroupsTest_cpp {
namespace {

SYSTEMTIME Day(WORD year, WORD month, WORD day, WORD hour = 12) {
    SYSTEMTIME time;
    time.wYear = year, time.wMonth = month, time.wDay = day, time.wHour = hour;
    return time;
}

// Files with dates and names, their marks, and what was asked with which switch.
class FakeFiles : public IImportGroupFiles {
public:
    // The names decide the count, so a test about days must fill `names` to the same length as
    // `dates`; a missing date makes at() throw.
    int GetFileCount() override { return int(names.size()); }
    SYSTEMTIME GetFileDate(int index) override { return dates.at(size_t(index)); }
    std::wstring GetFileName(int index) override { return names.at(size_t(index)); }
    bool IsFileMarked(int index) override {
        // Counts the questions asked while the switch is 0. The answer itself does not depend on
        // the switch, so this counter is what reveals a wrong order of calls.
        questionsWithoutSwitch += fullList == 0;
        return marks.count(index) != 0;
    }
    // The switch is noted during the pass, because it is expected back at 0 by the time a test can
    // look. The casts to void give both branches of the conditional one type, as insert and erase
    // return different ones.
    void MarkFiles(const std::vector<int>& indices, int mark) override {
        ++passes;
        passSwitch = fullList;
        for (const int index : indices) mark ? void(marks.insert(index)) : void(marks.erase(index));
    }
    // Counts as one pass like MarkFiles. Clearing first makes mark 0 complete by itself; any other
    // mark then inserts every position.
    void MarkAllFiles(int mark) override {
        ++passes;
        passSwitch = fullList;
        marks.clear();
        if (mark)
            for (int i = 0; i < GetFileCount(); ++i) marks.insert(i);
    }
    void SetIndexFromFullList(int flag) override { fullList = flag; }

    std::vector<SYSTEMTIME> dates;
    std::vector<std::wstring> names;
    std::set<int> marks;
    // A passSwitch of -1 means that no marking pass has run yet, which neither switch value could
    // express.
    int fullList = 0, passSwitch = -1, passes = 0, questionsWithoutSwitch = 0;
};

// Handed to FillByDay to make each day row's text. "2009-05-17" takes ten characters and the zero,
// which fits in 16.
std::wstring Iso(const SYSTEMTIME& day) {
    wchar_t text[16];
    swprintf(text, 16, L"%04u-%02u-%02u", day.wYear, day.wMonth, day.wDay);
    return text;
}

TEST(CFileDate, KeyIsYearMonthDayInTheirBitsAndEqualDaysAreOne) {
    struct Case {
        SYSTEMTIME a, b;
        // The key is year * 65536 + month * 4096 + day. The 17th of May 2009 gives 131661824 +
        // 20480 + 17 = 131682321. Month and day reach at most 12 * 4096 + 31 = 49183, below 65536,
        // so a later year always has the larger key.
        uint32_t keyA;
        bool equal;
    };
    const Case cases[] = {
        {Day(2009, 5, 17, 1), Day(2009, 5, 17, 23), 2009u * 65536 + 5 * 4096 + 17, true},
        {Day(2009, 12, 31), Day(2010, 1, 1), 2009u * 65536 + 12 * 4096 + 31, false},
        {Day(2009, 5, 17), Day(2009, 5, 18), 2009u * 65536 + 5 * 4096 + 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Iso(c.a));
        EXPECT_EQ(CFileDate(c.a).GetKey(), c.keyA);
        EXPECT_EQ(CFileDate(c.a) == CFileDate(c.b), c.equal);
        // Differing hashes are expected for these pairs of days; a hash in general may give
        // unequal values the same result.
        EXPECT_EQ(CFileDateHash()(CFileDate(c.a)) == CFileDateHash()(CFileDate(c.b)), c.equal);
        // A positive result puts the first argument after the second, which is how the newest day
        // comes to the top.
        EXPECT_EQ(CFileDates::Compare(CFileDate(c.a), CFileDate(c.b)), c.equal ? 0 : 1) << "the earlier first is 1";
        EXPECT_EQ(CFileDates::Compare(CFileDate(c.b), CFileDate(c.a)), c.equal ? 0 : -1);
    }
}

// Three days over two years, two files of one day at other hours: one row per day, newest
// first, below the all-files row with every file.
TEST(CImportFileGroups, DaysAreRowsNewestFirstWithTheirCounts) {
    FakeFiles files;
    // Out of order on purpose: files 1 and 3 share the newest day, files 0 and 4 the oldest, with
    // other hours each time.
    files.dates = {Day(2008, 12, 30), Day(2009, 1, 2, 8), Day(2009, 1, 1), Day(2009, 1, 2, 22), Day(2008, 12, 30, 3)};
    files.names.assign(files.dates.size(), L"a.jpg");
    CImportFileGroups groups;
    groups.FillByDay(files, Iso);
    struct Expected {
        std::wstring text;
        // The day's key for a day row, 0 for the all-files row.
        uint32_t param;
        int count;
    };
    const std::vector<Expected> expected = {
        {L"", 0, 5},  // the all-files row's text is the bundle's
        {L"2009-01-02", 2009u * 65536 + 1 * 4096 + 2, 2},
        {L"2009-01-01", 2009u * 65536 + 1 * 4096 + 1, 1},
        {L"2008-12-30", 2008u * 65536 + 12 * 4096 + 30, 2},
    };
    ASSERT_EQ(groups.GetRows().size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        if (row != 0) {
            EXPECT_EQ(groups.GetRows()[row].text, expected[row].text);
        }
        EXPECT_EQ(groups.GetRows()[row].param, expected[row].param);
        EXPECT_EQ(groups.GetRows()[row].count, expected[row].count);
    }
    EXPECT_FALSE(groups.GetRows()[0].text.empty());
    // Rows count from the all-files row at 0, so row 1 is the newest day. The lists hold file
    // positions in ascending order. Row 0 has no list of its own and gives null, as does row 4,
    // one past the end.
    EXPECT_EQ(*groups.FilesOfRow(1), (std::vector<int>{1, 3}));
    EXPECT_EQ(*groups.FilesOfRow(3), (std::vector<int>{0, 4}));
    EXPECT_EQ(groups.FilesOfRow(0), nullptr);
    EXPECT_EQ(groups.FilesOfRow(4), nullptr);
    EXPECT_EQ(groups.GetDays().size(), 3u);
}

TEST(CImportFileGroups, TypesAreUpperCasedExtensionsInAscendingOrder) {
    FakeFiles files;
    // The extension starts at the last dot: "e.tar.gz" counts as .GZ and "IMG.1.jpG" as .JPG. "c"
    // has none and gets a row with empty text, which sorts first.
    files.names = {L"a.jpg", L"b.JPG", L"c", L"d.Cr2", L"e.tar.gz", L"IMG.1.jpG"};
    files.dates.assign(files.names.size(), Day(2009, 5, 17));
    CImportFileGroups groups;
    groups.FillByType(files);
    std::vector<std::wstring> texts;
    std::vector<int> counts;
    std::vector<uint32_t> params;
    // Starts at 1 to pass over the all-files row, whose count is checked separately below.
    for (size_t row = 1; row < groups.GetRows().size(); ++row) {
        texts.push_back(groups.GetRows()[row].text);
        counts.push_back(groups.GetRows()[row].count);
        params.push_back(groups.GetRows()[row].param);
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"", L".CR2", L".GZ", L".JPG"}));
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 3}));
    EXPECT_EQ(params, (std::vector<uint32_t>{1, 2, 3, 4})) << "a type's parameter is its row";
    EXPECT_EQ(*groups.FilesOfRow(4), (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(groups.GetRows()[0].count, 6);
    EXPECT_EQ(groups.GetGrouping(), kGroupByType);
}

// Two days of two files each: the rows' states for none, all and some marked, and the all-files
// row's rule over them.
TEST(CImportFileGroups, EachRowShowsNoneAllOrSomeMarked) {
    FakeFiles files;
    files.dates = {Day(2009, 5, 17), Day(2009, 5, 17), Day(2009, 5, 18), Day(2009, 5, 18)};
    files.names.assign(4, L"a.jpg");
    CImportFileGroups groups;
    groups.FillByDay(files, Iso);
    struct Case {
        std::set<int> marks;
        std::vector<int> states;  // all files, the 18th, the 17th
    };
    // With {0, 1} the 17th is fully marked and the 18th not at all. Neither day is partly marked,
    // yet the all-files row must show some.
    const Case cases[] = {
        {{}, {kGroupNoneMarked, kGroupNoneMarked, kGroupNoneMarked}},
        {{0, 1, 2, 3}, {kGroupAllMarked, kGroupAllMarked, kGroupAllMarked}},
        {{2}, {kGroupSomeMarked, kGroupSomeMarked, kGroupNoneMarked}},
        {{0, 1}, {kGroupSomeMarked, kGroupNoneMarked, kGroupAllMarked}},
        {{0, 2, 3}, {kGroupSomeMarked, kGroupAllMarked, kGroupSomeMarked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.marks));
        // The groups are filled once and only the marks change, so CheckStates has to ask the
        // files anew on each call.
        files.marks = c.marks;
        EXPECT_EQ(groups.CheckStates(files), c.states);
        EXPECT_EQ(files.questionsWithoutSwitch, 0) << "the marks are asked by full-list position";
        EXPECT_EQ(files.fullList, 0) << "the switch is back afterwards";
    }
    // Filling again replaces the earlier rows. With no files just the all-files row remains, and
    // it shows none marked, although "all of zero" would hold as well.
    FakeFiles none;
    groups.FillByDay(none, Iso);
    EXPECT_EQ(groups.CheckStates(none), std::vector<int>{kGroupNoneMarked});
}

TEST(CImportFileGroups, ARowMarksItsFilesByFullListPosition) {
    FakeFiles files;
    files.dates = {Day(2009, 5, 17), Day(2009, 5, 18), Day(2009, 5, 17)};
    files.names.assign(3, L"a.jpg");
    CImportFileGroups groups;
    groups.FillByDay(files, Iso);
    // Newest first, row 2 is the 17th with files 0 and 2, and row 1 is the 18th with file 1.
    ASSERT_TRUE(groups.MarkRow(files, 2, 1));
    EXPECT_EQ(files.marks, (std::set<int>{0, 2}));
    EXPECT_EQ(files.passSwitch, 1);
    EXPECT_EQ(files.fullList, 0);
    // Row 0 has no file list, but marking it still reaches every file.
    ASSERT_TRUE(groups.MarkRow(files, 0, 1));
    EXPECT_EQ(files.marks, (std::set<int>{0, 1, 2}));
    ASSERT_TRUE(groups.MarkRow(files, 1, 0));
    EXPECT_EQ(files.marks, (std::set<int>{0, 2}));
    // Three rows exist, so row 3 is out of range. It is refused before any marking, and the passes
    // stay at the three made above.
    EXPECT_FALSE(groups.MarkRow(files, 3, 1));
    EXPECT_EQ(files.passes, 3);
    EXPECT_EQ(files.fullList, 0);
}

}  // namespace
}  // namespace ImportFileGroupsTest_cpp
