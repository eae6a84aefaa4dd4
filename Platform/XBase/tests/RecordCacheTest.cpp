#include "TestUtil.h"

#include <fcntl.h>
#include <functional>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

namespace RecordCacheTest_cpp {
namespace {

using namespace xbtest;

namespace {

const FIELD4INFO kFields[] = {{"NAME", 'C', 20, 0, 0}, {"RATING", 'N', 3, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
constexpr long kRecords = 40;

CODE4* Context() {
    CODE4* c = code4init();
    code4lockAttempts(c, 20);
    code4lockDelay(c, 1);
    code4unlockAuto(c, 2);
    return c;
}

struct Row {
    bool deleted = false;
    std::string name;
    int rating = 0;
    bool operator==(const Row&) const = default;
};
void PrintTo(const Row& r, std::ostream* os) { *os << (r.deleted ? "*" : "") << r.name << "/" << r.rating; }

// Every record as a reader with kept records sees it in one span: those kept served from
// memory, the rest read then.
std::vector<Row> Rows(DATA4* d) {
    const long count = d4recCount(d);
    std::vector<long> records;
    for (long r = 1; r <= count; ++r) records.push_back(r);
    std::vector<Row> rows;
    EXPECT_EQ(d4readSpanBegin(d, records.data(), long(records.size())), 0);
    for (long r : records) {
        EXPECT_EQ(d4go(d, r), 0);
        rows.push_back({d4deleted(d) != 0, Trim(f4str(d4field(d, "NAME"))), f4int(d4field(d, "RATING"))});
    }
    EXPECT_EQ(d4readSpanEnd(d), 0);
    return rows;
}

// The same records read one by one from the file by a handle that keeps none (read-only: one
// that puts no journal in place).
std::vector<Row> FileRows(const std::string& path, bool readOnly = false) {
    CODE4* k = Context();
    code4readOnly(k, readOnly ? 1 : 0);
    DATA4* d = d4open(k, path.c_str());
    std::vector<Row> rows;
    for (long r = 1; d && r <= d4recCount(d); ++r) {
        EXPECT_EQ(d4go(d, r), 0);
        rows.push_back({d4deleted(d) != 0, Trim(f4str(d4field(d, "NAME"))), f4int(d4field(d, "RATING"))});
    }
    code4initUndo(k);
    return rows;
}

bool Rate(DATA4* d, long rec, int rating) {
    return d4go(d, rec) == 0 && f4assignInt(d4field(d, "RATING"), rating) == 0 && d4write(d, -1) == 0 &&
           d4unlock(d) == 0;
}

// Runs `change` in a child process on its own handle of the table; true when it succeeded.
bool InAnotherProcess(const std::string& path, const std::function<bool(DATA4*)>& change) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        CODE4* k = Context();
        DATA4* d = d4open(k, path.c_str());
        const bool ok = d && change(d);
        code4initUndo(k);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class RecordCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DATA4* d = d4create(c, F("kept").c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        for (long i = 1; i <= kRecords; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), ("n" + std::to_string(i)).c_str());
            f4assignInt(d4field(d, "RATING"), int(i % 6));
            ASSERT_EQ(d4append(d), 0);
        }
        d4close(d);
    }
};

// Every change this engine makes, by the reading handle, another handle of the process or
// another process, is seen by the reader's next span, whatever it kept before: a rewrite of a
// field no tag holds leaves the index as it was, so only the header's stamp tells.
TEST_F(RecordCacheTest, EveryWriterChangeIsSeenByTheNextSpan) {
    const std::string path = F("kept");
    CODE4* readerContext = Context();
    CODE4* otherContext = Context();
    DATA4* reader = d4open(readerContext, path.c_str());
    DATA4* other = d4open(otherContext, path.c_str());
    ASSERT_TRUE(reader && other);
    ASSERT_EQ(d4recordCache(reader, 1 << 20), 0);
    const struct {
        const char* change;
        std::function<bool()> make;
    } cases[] = {
        {"this handle rewrites a field no tag holds", [&] { return Rate(reader, 7, 9); }},
        {"another handle rewrites a field no tag holds", [&] { return Rate(other, 8, 9); }},
        {"another process rewrites a field no tag holds",
         [&] { return InAnotherProcess(path, [](DATA4* d) { return Rate(d, 9, 9); }); }},
        {"another handle rewrites the same record twice",
         [&] { return Rate(other, 10, 1) && Rate(other, 10, 2); }},
        {"another handle appends",
         [&] {
             d4appendStart(other, 0);
             d4blank(other);
             f4assign(d4field(other, "NAME"), "appended");
             return d4append(other) == 0 && d4unlock(other) == 0;
         }},
        {"another handle deletes", [&] { return d4go(other, 11) == 0 && d4delete(other) == 0 && d4unlock(other) == 0; }},
        {"another process deletes and recalls",
         [&] {
             return InAnotherProcess(path, [](DATA4* d) {
                 return d4go(d, 12) == 0 && d4delete(d) == 0 && d4go(d, 13) == 0 && d4delete(d) == 0 &&
                        d4go(d, 12) == 0 && d4recall(d) == 0 && d4unlock(d) == 0;
             });
         }},
        {"another process packs the table",
         [&] { return InAnotherProcess(path, [](DATA4* d) { return d4pack(d) == 0; }); }},
        {"another handle writes a batch under the table lock",
         [&] {
             if (d4lockAll(other) != 0) return false;
             for (long r = 1; r <= 5; ++r)
                 if (d4go(other, r) != 0 || f4assignInt(d4field(other, "RATING"), 7) != 0) return false;
             return d4unlock(other) == 0;
         }},
        {"another process reindexes and rewrites", [&] {
             return InAnotherProcess(path, [](DATA4* d) { return d4reindex(d) == 0 && Rate(d, 2, 8); });
         }},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.change);
        ASSERT_EQ(Rows(reader), FileRows(path));  // everything kept
        ASSERT_EQ(Rows(reader), FileRows(path));  // served from what was kept
        ASSERT_TRUE(change.make());
        EXPECT_EQ(Rows(reader), FileRows(path));
    }
    code4initUndo(readerContext);
    code4initUndo(otherContext);
}

// A writer killed after its journal, which carries a renamed record, and before that record
// went into the file leaves the file as it was, its stamp too. A reader whose index reads the
// journal reads the journal's record over what it kept, as a reader that kept nothing does,
// and the file's once a writer has put the journal in place.
TEST_F(RecordCacheTest, ARecordOfAJournalNotInPlaceIsReadOverTheKeptOne) {
    const std::string path = F("kept");
    CODE4* readerContext = Context();
    DATA4* reader = d4open(readerContext, path.c_str());
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(d4recordCache(reader, 1 << 20), 0);
    const std::vector<Row> kept = Rows(reader);
    ASSERT_EQ(kept, FileRows(path));

    // The write the killed writer made, taken whole from one that ended.
    const std::string dbf = path + ".dbf", cdx = path + ".cdx";
    const std::string dbfBefore = ReadFileBytes(dbf), cdxBefore = ReadFileBytes(cdx);
    {
        CODE4* k = Context();
        DATA4* w = d4open(k, path.c_str());
        ASSERT_TRUE(w && d4go(w, 5) == 0 && f4assign(d4field(w, "NAME"), "renamed") == 0 && d4write(w, -1) == 0);
        code4initUndo(k);
    }
    const std::string dbfAfter = ReadFileBytes(dbf);
    uint16_t headerLen = 0, recordLen = 0;
    std::memcpy(&headerLen, dbfAfter.data() + 8, 2);
    std::memcpy(&recordLen, dbfAfter.data() + 10, 2);
    const uint64_t at = headerLen + 4 * uint64_t{recordLen};
    WriteFileBytes(cdx, PendingJournalIndex(cdxBefore, ReadFileBytes(cdx), {{at, dbfAfter.substr(at, recordLen)}}));
    WriteFileBytes(dbf, dbfBefore);

    // The seek reads the index, with the journal.
    d4tagSelect(reader, d4tag(reader, "NAME_TAG"));
    ASSERT_EQ(d4seek(reader, "renamed"), 0);
    EXPECT_EQ(d4recNo(reader), 5);
    std::vector<Row> renamed = kept;
    renamed[4].name = "renamed";
    EXPECT_EQ(Rows(reader), renamed);
    EXPECT_EQ(FileRows(path, true), renamed);
    EXPECT_EQ(Rows(reader), renamed);  // nothing kept meanwhile serves the record the file holds
    EXPECT_EQ(ReadFileBytes(dbf), dbfBefore) << "a reader writes nothing";

    EXPECT_EQ(FileRows(path), renamed);  // a writer's open puts the journal in place
    EXPECT_NE(ReadFileBytes(dbf), dbfBefore);
    ASSERT_EQ(d4seek(reader, "renamed"), 0);
    EXPECT_EQ(Rows(reader), renamed);
    EXPECT_EQ(Rows(reader), renamed);
    code4initUndo(readerContext);
}

// Within a span the kept records are the memory's: bytes put into the file behind the engine's
// back (no writer this engine supports) are not read, and the next write of this engine makes
// every reader read the file again. Outside a span and without a budget the file is read.
TEST_F(RecordCacheTest, KeptRecordsAreServedUntilTheStampMoves) {
    const std::string path = F("kept");
    DATA4* d = d4open(c, path.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4recordCache(d, 1 << 20), 0);
    const std::vector<Row> before = Rows(d);
    // Record 3's name, written straight into the file.
    const int fd = ::open((path + ".dbf").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    uint8_t head[12];
    ASSERT_EQ(::pread(fd, head, sizeof head, 0), ssize_t(sizeof head));
    const uint32_t headerLen = head[8] | head[9] << 8, recordLen = head[10] | head[11] << 8;
    const off_t at = off_t(headerLen) + 2 * off_t(recordLen) + f4offset(d4field(d, "NAME"));
    ASSERT_EQ(::pwrite(fd, "zz", 2, at), 2);
    ::close(fd);
    EXPECT_EQ(Rows(d), before);
    ASSERT_EQ(d4go(d, 3), 0);  // outside a span: the file's
    EXPECT_EQ(Trim(f4str(d4field(d, "NAME"))), "zz");
    ASSERT_TRUE(Rate(d, 30, 4));  // an engine write anywhere in the table
    const std::vector<Row> after = Rows(d);
    EXPECT_EQ(after[2].name, "zz");
    EXPECT_EQ(after, FileRows(path));
    // A budget smaller than the records keeps those that fit and reads the others.
    ASSERT_EQ(d4recordCache(d, 10 * 30), 0);
    EXPECT_EQ(Rows(d), after);
    EXPECT_EQ(Rows(d), after);
    ASSERT_EQ(d4recordCache(d, 0), 0);
    EXPECT_EQ(Rows(d), after);
    d4close(d);
}

}  // namespace
}  // namespace
}  // namespace RecordCacheTest_cpp
