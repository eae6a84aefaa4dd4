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

// The files as a writer that renamed `rec` leaves them when killed after its journal (its
// commit) and before the record went into the file: the write taken whole from one that ended.
bool KilledAfterJournal(const std::string& path, long rec, const char* name) {
    const std::string dbf = path + ".dbf", cdx = path + ".cdx";
    const std::string dbfBefore = ReadFileBytes(dbf), cdxBefore = ReadFileBytes(cdx);
    CODE4* k = Context();
    DATA4* w = d4open(k, path.c_str());
    const bool written = w && d4go(w, rec) == 0 && f4assign(d4field(w, "NAME"), name) == 0 && d4write(w, -1) == 0;
    code4initUndo(k);
    if (!written) return false;
    const std::string dbfAfter = ReadFileBytes(dbf);
    uint16_t headerLen = 0, recordLen = 0;
    std::memcpy(&headerLen, dbfAfter.data() + 8, 2);
    std::memcpy(&recordLen, dbfAfter.data() + 10, 2);
    const uint64_t at = headerLen + uint64_t(rec - 1) * recordLen;
    WriteFileBytes(cdx, PendingJournalIndex(cdxBefore, ReadFileBytes(cdx), {{at, dbfAfter.substr(at, recordLen)}}));
    WriteFileBytes(dbf, dbfBefore);
    return true;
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

    const std::string dbf = path + ".dbf";
    const std::string dbfBefore = ReadFileBytes(dbf);
    ASSERT_TRUE(KilledAfterJournal(path, 5, "renamed"));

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


// A write replaces the keys of the record as the file holds it. A record read under the lock
// that the writer still holds is that record, and is not read again; anything that can have
// changed the file's record since makes the write read it: the lock let go and taken again
// around another handle's rename, or a dead writer's journal, carrying a rename of the record,
// that another writer put in place after this handle read it. Each leaves the tag with no
// entry for a name the record no longer has.
TEST_F(RecordCacheTest, AWriteReplacesTheKeysOfTheRecordTheFileHolds) {
    const std::string path = F("kept");
    auto nameIs = [](DATA4* d, const char* name) {
        return f4assign(d4field(d, "NAME"), name) == 0;
    };
    auto found = [](DATA4* d, const char* name) {  // the whole key: "n3" is not "n30"'s
        d4tagSelect(d, d4tag(d, "NAME_TAG"));
        std::string key = name;
        key.resize(20, ' ');
        return d4seek(d, key.c_str()) == 0;
    };
    CODE4* ownContext = Context();
    DATA4* own = d4open(ownContext, path.c_str());
    ASSERT_NE(own, nullptr);

    // Read under the lock, then written twice under it: nothing else can have moved it.
    ASSERT_TRUE(d4go(own, 3) == 0 && d4lock(own, 3) == 0 && nameIs(own, "first") && d4write(own, -1) == 0);
    ASSERT_TRUE(d4go(own, 3) == 0 && nameIs(own, "second") && d4write(own, -1) == 0 && d4unlock(own) == 0);
    EXPECT_FALSE(found(own, "first"));
    EXPECT_FALSE(found(own, "n3"));
    EXPECT_TRUE(found(own, "second"));

    // Locked and read, let go, renamed by another handle, locked again with a change made.
    CODE4* otherContext = Context();
    DATA4* other = d4open(otherContext, path.c_str());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(d4go(own, 4) == 0 && d4lock(own, 4) == 0 && d4unlock(own) == 0);
    ASSERT_TRUE(d4go(own, 4) == 0 && f4assignInt(d4field(own, "RATING"), 5) == 0);
    ASSERT_TRUE(d4go(other, 4) == 0 && nameIs(other, "by other") && d4write(other, -1) == 0 && d4unlock(other) == 0);
    ASSERT_TRUE(d4lock(own, 4) == 0 && d4write(own, -1) == 0 && d4unlock(own) == 0);
    EXPECT_FALSE(found(own, "by other"));
    EXPECT_TRUE(found(own, "n4"));
    code4initUndo(otherContext);

    // A dead writer's journal renaming record 5, in place only after this handle read it.
    ASSERT_TRUE(KilledAfterJournal(path, 5, "journaled"));
    ASSERT_TRUE(d4go(own, 5) == 0 && d4lock(own, 5) == 0);
    EXPECT_EQ(Trim(f4str(d4field(own, "NAME"))), "n5") << "the handle has not seen the journal";
    ASSERT_EQ(FileRows(path)[4].name, "journaled");  // a writer's open puts it in place
    ASSERT_TRUE(nameIs(own, "mine") && d4write(own, -1) == 0 && d4unlock(own) == 0);
    EXPECT_FALSE(found(own, "journaled"));
    EXPECT_TRUE(found(own, "mine"));
    EXPECT_EQ(i4check(d4index(own, nullptr)), 0);
    code4initUndo(ownContext);
}

// Memos read ahead within a span: a table whose records hold a short text, none, or one long
// enough to run past the read of its neighbours.
class SpanMemoTest : public EngineTest {
protected:
    static constexpr long kMemoRecords = 60;
    static std::string Text(long i) {
        if (i % 7 == 0) return "";
        if (i % 13 == 0) return std::string(9000, char('a' + i % 26));
        return "caption " + std::to_string(i) + " w" + std::to_string(i * 31 % 1000);
    }
    void SetUp() override {
        EngineTest::SetUp();
        const FIELD4INFO fields[] = {{"NAME", 'C', 20, 0, 0}, {"CAPTION", 'M', 10, 0, 0}, {"NOTES", 'M', 10, 0, 0},
                                     {nullptr, 0, 0, 0, 0}};
        DATA4* d = d4create(c, F("memos").c_str(), fields, nullptr);
        ASSERT_NE(d, nullptr);
        for (long i = 1; i <= kMemoRecords; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), ("n" + std::to_string(i)).c_str());
            f4memoAssign(d4field(d, "CAPTION"), Text(i).c_str());
            f4memoAssign(d4field(d, "NOTES"), i % 2 ? "odd" : "");
            ASSERT_EQ(d4append(d), 0);
        }
        d4close(d);
    }
    // The captions and notes of `records` read in one span, with the memos read ahead or not.
    static std::vector<std::string> Read(DATA4* d, const std::vector<long>& records, bool ahead) {
        FIELD4* memos[] = {d4field(d, "CAPTION"), d4field(d, "NOTES")};
        std::vector<std::string> out;
        EXPECT_EQ(d4readSpanBegin(d, records.data(), long(records.size())), 0);
        if (ahead) {
            EXPECT_EQ(d4readSpanMemos(d, memos, 2, records.data(), long(records.size())), 0);
        }
        for (long r : records) {
            EXPECT_EQ(d4go(d, r), 0);
            out.push_back(std::string(f4memoStr(memos[0])) + "|" + f4memoStr(memos[1]));
        }
        EXPECT_EQ(d4readSpanEnd(d), 0);
        return out;
    }
    static long MemoReads(CODE4* k) {
        INDEX4STATS s{};
        code4indexStats(k, &s, 1);
        return s.memoReads;
    }
};

TEST_F(SpanMemoTest, MemosReadAheadAreTheFilesInFewReads) {
    DATA4* d = d4open(c, F("memos").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4recordCache(d, 1 << 20), 0);
    std::vector<long> all, some;
    for (long r = 1; r <= kMemoRecords; ++r) all.push_back(r);
    for (long r = 3; r <= kMemoRecords; r += 4) some.push_back(r);
    for (const auto& [what, records] : {std::pair{"every record", all}, {"every fourth", some}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(d4recordCache(d, 1 << 20), 0);  // nothing kept
        MemoReads(c);
        const std::vector<std::string> plain = Read(d, records, false);
        const long plainReads = MemoReads(c);
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(plain[i], Text(records[i]) + "|" + (records[i] % 2 ? "odd" : ""));
        ASSERT_EQ(d4recordCache(d, 1 << 20), 0);
        MemoReads(c);
        EXPECT_EQ(Read(d, records, true), plain);
        const long aheadReads = MemoReads(c);
        // Two reads a memo before; now one a run. Each of the four long memos (every 13th
        // record) ends a run, being further from the next than a read through would pay for,
        // and may need a read of its own rest.
        EXPECT_GT(plainReads, long(records.size()));
        EXPECT_LE(aheadReads, 1 + 2 * (kMemoRecords / 13)) << "before: " << plainReads;
        EXPECT_EQ(Read(d, records, true), plain);
        EXPECT_EQ(MemoReads(c), 0) << "kept while the table is unchanged";
    }
    d4close(d);
}

// What a span read ahead never hides a change: this handle's rewrite of a memo within the
// span, another handle's between spans, and a damaged block still reports as without it.
TEST_F(SpanMemoTest, AChangedOrDamagedMemoIsReadAsWithoutReadingAhead) {
    const std::string path = F("memos");
    CODE4* otherContext = code4init();
    DATA4* d = d4open(c, path.c_str());
    DATA4* other = d4open(otherContext, path.c_str());
    ASSERT_TRUE(d && other);
    ASSERT_EQ(d4recordCache(d, 1 << 20), 0);
    std::vector<long> all;
    for (long r = 1; r <= kMemoRecords; ++r) all.push_back(r);
    std::vector<std::string> expected = Read(d, all, true);

    // Another handle between two spans.
    ASSERT_EQ(d4go(other, 5), 0);
    ASSERT_EQ(f4memoAssign(d4field(other, "CAPTION"), "changed by another"), 0);
    ASSERT_EQ(d4write(other, -1), 0);
    ASSERT_EQ(d4unlock(other), 0);
    expected[4] = "changed by another|odd";
    EXPECT_EQ(Read(d, all, true), expected);

    // This handle within a span, after its memos were read ahead.
    FIELD4* memos[] = {d4field(d, "CAPTION"), d4field(d, "NOTES")};
    ASSERT_EQ(d4readSpanBegin(d, all.data(), long(all.size())), 0);
    ASSERT_EQ(d4readSpanMemos(d, memos, 2, all.data(), long(all.size())), 0);
    ASSERT_EQ(d4go(d, 6), 0);
    ASSERT_EQ(f4memoAssign(memos[0], "changed here"), 0);
    ASSERT_EQ(d4write(d, -1), 0);
    ASSERT_EQ(d4unlock(d), 0);
    ASSERT_EQ(d4go(d, 8), 0);
    ASSERT_EQ(d4go(d, 6), 0);
    EXPECT_STREQ(f4memoStr(memos[0]), "changed here");
    EXPECT_EQ(d4readSpanEnd(d), 0);
    expected[5] = "changed here|";

    // Record 9's caption block given an unknown type behind the engine's back.
    ASSERT_EQ(d4go(other, 9), 0);
    uint32_t block = 0;
    std::memcpy(&block, f4ptr(d4field(other, "CAPTION")), 4);
    code4initUndo(otherContext);
    const int fd = ::open((path + ".fpt").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    uint8_t head[8];
    ASSERT_EQ(::pread(fd, head, 8, 0), 8);
    const uint32_t blockSize = uint32_t(head[6]) << 8 | head[7];
    ASSERT_EQ(::pwrite(fd, "\0\0\0\x07", 4, off_t(block) * blockSize), 4);
    ::close(fd);
    // An engine write: the next span reads the file again.
    ASSERT_TRUE(d4go(d, 1) == 0 && f4assign(d4field(d, "NAME"), "n1") == 0 && d4write(d, -1) == 0 && d4unlock(d) == 0);
    ASSERT_EQ(d4readSpanBegin(d, all.data(), long(all.size())), 0);
    ASSERT_EQ(d4readSpanMemos(d, memos, 2, all.data(), long(all.size())), 0) << "the damage is the read's to report";
    for (long r : all) {
        ASSERT_EQ(d4go(d, r), 0);
        HookLog::calls = 0;
        const std::string caption = f4memoStr(memos[0]);
        if (r == 9) {
            EXPECT_EQ(HookLog::lastError, e4memo);
            EXPECT_EQ(HookLog::calls, 1);
            error4set(c, 0);
        } else {
            EXPECT_EQ(caption + "|" + f4memoStr(memos[1]), expected[size_t(r - 1)]);
        }
    }
    EXPECT_EQ(d4readSpanEnd(d), 0);
    d4close(d);
}

}  // namespace
}  // namespace
}  // namespace RecordCacheTest_cpp
