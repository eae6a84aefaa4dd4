// The grouping of recorded units into sets, the texts of dates and file kinds, and the copy
// that makes its folder first.
#include <gtest/gtest.h>

#include "Catalog/records/BackupRecords.h"
#include "Maintenance/BackupHelpers.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace BackupHelpersTest_cpp {
namespace {

// What a record brings into the grouping: its set (root), its own id, the span it names, or 0 for
// none, and its date.
struct Unit {
    int64_t root, unit, span;
    uint64_t date;
};
// What is compared after the grouping; the position in the list counts as well.
struct Grouped {
    int64_t unit, span;
    int32_t update;
    bool master;
    uint64_t firstDate;
};

// Runs the rows through GroupBackupRecords and copies back the fields it decides. Each
// UpdateNumber starts at 99, a value no case expects, so a number the grouping forgot to assign
// would show up.
std::vector<Grouped> Group(std::vector<Unit> units) {
    std::vector<CBackupInfo> infos;
    for (const Unit& u : units) {
        CBackupInfo info;
        info.RootID = u.root;
        info.UnitID = u.unit;
        info.SpanID = u.span;
        info.Date = U64ToFileTime(u.date);
        info.UpdateNumber = 99;
        infos.push_back(info);
    }
    GroupBackupRecords(infos);
    std::vector<Grouped> out;
    for (const CBackupInfo& i : infos)
        out.push_back({i.UnitID, i.SpanID, i.UpdateNumber, i.Master, FileTimeToU64(i.FirstDate)});
    return out;
}

void ExpectGrouped(const char* what, std::vector<Unit> units, const std::vector<Grouped>& expected) {
    const std::vector<Grouped> got = Group(std::move(units));
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves just this
    // helper, so the calling test goes on with its next case.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].unit, expected[i].unit) << what << " #" << i;
        EXPECT_EQ(got[i].span, expected[i].span) << what << " #" << i;
        EXPECT_EQ(got[i].update, expected[i].update) << what << " #" << i;
        EXPECT_EQ(got[i].master, expected[i].master) << what << " #" << i;
        EXPECT_EQ(got[i].firstDate, expected[i].firstDate) << what << " #" << i;
    }
}

TEST(BackupHelpers, GroupsUnitsIntoSets) {
    // Units 3, 1, 2 come back as 1, 2, 3, numbered from 1, and each carries the date 10 of the
    // set's earliest unit.
    ExpectGrouped("one set without spans, out of order", {{1, 3, 0, 30}, {1, 1, 0, 10}, {1, 2, 0, 20}},
                  {{1, 0, 1, false, 10}, {2, 0, 2, false, 10}, {3, 0, 3, false, 10}});
    // Units 10 to 12 share span 10 and the last of them becomes the master. Unit 13 has no span,
    // yet the update number runs on to 4, because it counts the units of the set and not those of
    // a span.
    ExpectGrouped("a three-disc span, then an update", {{1, 10, 10, 1}, {1, 11, 10, 2}, {1, 12, 10, 3}, {1, 13, 0, 4}},
                  {{10, 10, 1, false, 1}, {11, 10, 2, false, 1}, {12, 10, 3, true, 1}, {13, 0, 4, false, 1}});
    // A span's id is the unit id of its first disc. Unit 20 arrives with span 0, but unit 21 names
    // span 20, so unit 20 is given that span as well.
    ExpectGrouped("a span's first disc recorded before its span id",
                  {{2, 20, 0, 5}, {2, 21, 20, 6}, {2, 22, 20, 7}, {2, 23, 0, 8}},
                  {{20, 20, 1, false, 5}, {21, 20, 2, false, 5}, {22, 20, 3, true, 5}, {23, 0, 4, false, 5}});
    // The change from root 1 to root 3 closes the open span, so unit 2 is the master. The new set
    // starts again at update 1 with its own first date, 9.
    ExpectGrouped("a span ends with its set", {{1, 1, 1, 1}, {1, 2, 1, 2}, {3, 3, 0, 9}},
                  {{1, 1, 1, false, 1}, {2, 1, 2, true, 1}, {3, 0, 1, false, 9}});
    // A change of span id inside one set also closes a span: units 2 and 4 are both masters, while
    // the first date stays 1 throughout.
    ExpectGrouped("two spans one after the other", {{1, 1, 1, 1}, {1, 2, 1, 2}, {1, 3, 3, 3}, {1, 4, 3, 4}, {1, 5, 0, 5}},
                  {{1, 1, 1, false, 1}, {2, 1, 2, true, 1}, {3, 3, 3, false, 1}, {4, 3, 4, true, 1}, {5, 0, 5, false, 1}});
    ExpectGrouped("a single-disc unit is no master", {{4, 40, 0, 1}, {5, 50, 0, 2}},
                  {{40, 0, 1, false, 1}, {50, 0, 1, false, 2}});
    ExpectGrouped("nothing", {}, {});
}

// This unit belongs to no span and would not be made a master by the grouping, yet a mark it
// already carries is kept.
TEST(BackupHelpers, GroupingNeverClearsMaster) {
    std::vector<CBackupInfo> units(1);
    units[0].RootID = 1;
    units[0].UnitID = 1;
    units[0].Master = true;
    GroupBackupRecords(units);
    EXPECT_TRUE(units[0].Master);
}

TEST(BackupHelpers, DateTexts) {
    SYSTEMTIME time{};
    time.wYear = 2009, time.wMonth = 5, time.wDay = 7, time.wHour = 14, time.wMinute = 3, time.wSecond = 9;
    FILETIME date;
    ASSERT_TRUE(SystemTimeToFileTime(&time, &date));
    EXPECT_EQ(FormatBackupDateTime(date), L"May 07 2009 14:03:09");
    // The formatter is shared by the whole process and replaces the built-in text until it is
    // taken away. Passing nullptr brings the built-in one back, which later tests depend on.
    SetBackupDateFormatter([](const SYSTEMTIME& t) { return L"mai " + std::to_wstring(t.wDay); });
    EXPECT_EQ(FormatBackupDateTime(date), L"mai 7");
    SetBackupDateFormatter(nullptr);
    // A date of all ones cannot be turned into a calendar date; the result is an empty text, not
    // an error.
    EXPECT_EQ(FormatBackupDateTime(U64ToFileTime(~0ull)), L"");
}

TEST(BackupHelpers, FileKindTexts) {
    // The bits 0x10, 0x20 and 0x40 decide the text, and their eight combinations are all listed.
    // The last case adds 0x2, 0x8 and 0x200 to 0x40 and must give the same text as 0x40 alone.
    const std::pair<int, unsigned> cases[] = {{0, 6312},    {0x40, 6311}, {0x20, 6308}, {0x60, 6315},
                                              {0x10, 6309}, {0x50, 6316}, {0x30, 6314}, {0x70, 6317},
                                              {0x2 | 0x8 | 0x40 | 0x200, 6311}};
    for (auto [flags, id] : cases) EXPECT_EQ(FileKindStringID(flags), id) << flags;
}

TEST(BackupHelpers, CopiesIntoANewFolder) {
    ScratchFolder folder;
    const auto source = folder.Write("a.jpg", "new");
    const std::wstring from = win::Utf8ToWide(source.string());
    const std::wstring to = win::Utf8ToWide((folder.path() / "x/y/a.jpg").string());
    // The folders x and x/y do not exist yet, so the copy has to create both levels. The result is
    // 1 for a file copied and 0 for none.
    ASSERT_EQ(CopyFileCreatingFolder(from, to, true), 1);
    EXPECT_EQ(ReadFileBytes(folder.path() / "x/y/a.jpg"), "new");
    folder.Write("x/y/a.jpg", "old");
    // With true as the last argument an existing target is left as it is and the call returns 0;
    // with false the same target is replaced.
    EXPECT_EQ(CopyFileCreatingFolder(from, to, true), 0);
    EXPECT_EQ(ReadFileBytes(folder.path() / "x/y/a.jpg"), "old");
    EXPECT_EQ(CopyFileCreatingFolder(from, to, false), 1);
    EXPECT_EQ(ReadFileBytes(folder.path() / "x/y/a.jpg"), "new");
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "x/y"),
                            std::filesystem::directory_iterator()),
              1);
    // A file where a folder must go.
    EXPECT_EQ(CopyFileCreatingFolder(from, win::Utf8ToWide((folder.path() / "a.jpg/z.jpg").string()), false), 0);
}

}  // namespace
}  // namespace BackupHelpersTest_cpp
