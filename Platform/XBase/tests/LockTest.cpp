#include "TestUtil.h"

#include "../src/OsFile.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace LockTest_cpp {
namespace {

using namespace xbtest;

namespace {

const FIELD4INFO kFields[] = {{"NAME", 'C', 20, 0, 0}, {"NOTE", 'M', 4, 0, 0},
                              {"ID", 'B', 8, 0, r4autoIncrement}, {"TS", 'T', 8, 0, r4autoTimestamp},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"ID_TAG", "ID", nullptr, r4unique, 0},
                          {"ID_ND_TAG", "ID", ".NOT. DELETED()", r4unique, 0}, {nullptr, nullptr, nullptr, 0, 0}};

CODE4* Context(int attempts) {
    CODE4* c = code4init();
    code4lockAttempts(c, attempts);
    code4lockDelay(c, 1);
    code4errDefaultUnique(c, r4unique);
    code4unlockAuto(c, 2);
    return c;
}

class LockTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DATA4* d = d4create(c, F("shared").c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 3; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), ("r" + std::to_string(i)).c_str());
            ASSERT_EQ(d4append(d), 0);
        }
        d4close(d);
    }
};

TEST_F(LockTest, TwoContextsInOneProcessConflict) {
    CODE4* a = Context(2);
    CODE4* b = Context(2);
    DATA4* da = d4open(a, F("shared").c_str());
    DATA4* db = d4open(b, F("shared").c_str());
    ASSERT_TRUE(da && db);
    ASSERT_EQ(d4lock(da, 1), 0);
    EXPECT_EQ(d4lock(db, 1), r4locked);
    EXPECT_EQ(d4lock(db, 2), 0);
    EXPECT_EQ(d4lockAll(db), r4locked);
    // Writing a record locked elsewhere: the implicit lock fails and the change waits.
    d4go(db, 1);
    f4assign(d4field(db, "NAME"), "changed");
    EXPECT_EQ(d4write(db, -1), r4locked);
    ASSERT_EQ(d4unlock(da), 0);
    EXPECT_EQ(d4write(db, -1), 0);
    ASSERT_EQ(d4lockAll(db), 0);
    EXPECT_EQ(d4lock(da, 3), r4locked);
    d4unlock(db);
    d4go(da, 1);
    EXPECT_EQ(Trim(f4str(d4field(da, "NAME"))), "changed");
    // Queued locks are taken all or none.
    d4lockAdd(da, 1);
    d4lockAdd(da, 2);
    ASSERT_EQ(d4lock(db, 2), 0);
    EXPECT_EQ(code4lock(a), r4locked);
    EXPECT_EQ(d4lock(db, 1), 0);  // record 1 was given back
    d4unlock(db);
    EXPECT_EQ(code4lock(a), 0);
    code4initUndo(a);
    code4initUndo(b);
}

// A tag seek that leaves the record alone still sees records another handle just appended,
// whether the tag was walked (held whole) or is read page by page.
TEST_F(LockTest, TagSeekWithoutPositioningFindsAnotherHandlesAppend) {
    CODE4* a = Context(2);
    CODE4* b = Context(2);
    DATA4* da = d4open(a, F("shared").c_str());
    DATA4* db = d4open(b, F("shared").c_str());
    ASSERT_TRUE(da && db);
    TAG4* walkedTag = d4tag(db, "NAME_TAG");
    TAG4* pagedTag = d4tag(db, "ID_TAG");
    d4tagSelect(db, walkedTag);
    ASSERT_EQ(d4top(db), 0);
    ASSERT_EQ(t4seekN(walkedTag, "r1", 2, 0), 0);
    for (int i = 0; i < 2; ++i) {
        d4appendStart(da, 0);
        d4blank(da);
        f4assign(d4field(da, "NAME"), ("new" + std::to_string(i)).c_str());
        ASSERT_EQ(d4append(da), 0);
        d4unlock(da);
        const std::string name = "new" + std::to_string(i), id = std::to_string(4 + i);
        EXPECT_EQ(t4seekN(walkedTag, name.c_str(), static_cast<int>(name.size()), 0), 0) << name;
        EXPECT_EQ(t4seekN(pagedTag, id.c_str(), static_cast<int>(id.size()), 0), 0) << id;
    }
    EXPECT_EQ(d4recNo(db), 1);
    code4initUndo(a);
    code4initUndo(b);
}

// What a caller learnt from a table's tags holds while the table's seen changes stay the same:
// they move with every change of that table, this handle's or another's, and with no other
// table's, so that writing a scratch table beside it keeps what was learnt.
TEST_F(LockTest, ATablesSeenChangesMoveWithItsOwnChangesOnly) {
    CODE4* a = Context(2);
    CODE4* b = Context(2);
    DATA4* da = d4open(a, F("shared").c_str());
    DATA4* scratch = d4create(a, F("scratch").c_str(), kFields, kTags);
    DATA4* db = d4open(b, F("shared").c_str());
    ASSERT_TRUE(da && scratch && db);
    auto append = [](DATA4* d, const char* name) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assign(d4field(d, "NAME"), name);
        return d4append(d) == 0 && d4unlock(d) == 0;
    };
    auto rename = [](DATA4* d, long rec, const char* name) {
        d4go(d, rec);
        f4assign(d4field(d, "NAME"), name);
        return d4write(d, -1) == 0 && d4unlock(d) == 0;
    };
    const struct {
        const char* change;
        std::function<bool()> make;
        bool moves;
    } cases[] = {
        {"another table of this handle's context is appended to", [&] { return append(scratch, "s1"); }, false},
        {"another table of this handle's context is edited", [&] { return rename(scratch, 1, "s2"); }, false},
        {"another handle appends", [&] { return append(db, "theirs"); }, true},
        {"another handle edits a key", [&] { return rename(db, 2, "edited"); }, true},
        {"another handle deletes", [&] { return d4go(db, 3) == 0 && d4delete(db) == 0 && d4unlock(db) == 0; }, true},
        {"this handle edits a key", [&] { return rename(da, 1, "mine"); }, true},
    };
    for (const auto& test : cases) {
        uint64_t before = 0, after = 0;
        ASSERT_EQ(d4seenChanges(da, &before), 0);
        ASSERT_TRUE(test.make()) << test.change;
        ASSERT_EQ(d4seenChanges(da, &after), 0);
        EXPECT_EQ(after != before, test.moves) << test.change;
    }
    code4initUndo(a);
    code4initUndo(b);
}

TEST_F(LockTest, LockEnforceRefusesChangesToUnlockedRecords) {
    code4lockEnforce(c, 1);
    DATA4* d = d4open(c, F("shared").c_str());
    d4go(d, 1);
    EXPECT_EQ(f4assign(d4field(d, "NAME"), "x"), e4lock);
    ASSERT_EQ(d4lock(d, 1), 0);
    EXPECT_EQ(f4assign(d4field(d, "NAME"), "x"), 0);
    EXPECT_EQ(d4unlock(d), 0);
    d4close(d);
}

TEST_F(LockTest, DenyReadWriteOpenGivesSeventy) {
    CODE4* a = Context(1);
    CODE4* b = Context(1);
    code4openError(b, 0);
    DATA4* da = d4open(a, F("shared").c_str());
    ASSERT_NE(da, nullptr);
    code4accessMode(b, OPEN4DENY_RW);
    EXPECT_EQ(d4open(b, F("shared").c_str()), nullptr);
    EXPECT_EQ(error4code(b), r4noOpen);
    d4close(da);
    DATA4* db = d4open(b, F("shared").c_str());
    ASSERT_NE(db, nullptr);
    code4openError(a, 0);
    EXPECT_EQ(d4open(a, F("shared").c_str()), nullptr);
    EXPECT_EQ(error4code(a), r4noOpen);
    // Exclusive handles need no locks.
    EXPECT_EQ(d4lockAll(db), 0);
    d4close(db);
    code4initUndo(a);
    code4initUndo(b);
}

TEST_F(LockTest, ReadOnlyHandlesTakeSharedLocksAndRefuseWrites) {
    CODE4* w = Context(1);
    DATA4* dw = d4open(w, F("shared").c_str());
    code4readOnly(c, 1);
    DATA4* r1 = d4open(c, F("shared").c_str());
    DATA4* r2 = d4open(c, F("shared").c_str());
    ASSERT_TRUE(dw && r1 && r2);
    EXPECT_EQ(d4readOnly(r1), 1);
    EXPECT_EQ(d4lock(r1, 1), 0);
    EXPECT_EQ(d4lock(r2, 1), 0);  // two readers share
    EXPECT_EQ(d4lock(dw, 1), r4locked);
    d4go(r1, 1);
    EXPECT_EQ(f4assign(d4field(r1, "NAME"), "x"), e4permiss);
    d4close(r1);
    d4close(r2);
    d4close(dw);
    code4initUndo(w);
}

TEST_F(LockTest, FilesWithoutWritePermissionOpenReadOnly) {
    ::chmod(dir.path().c_str(), 0755);
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) ::chmod(F(std::string("shared") + ext).c_str(), 0444);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As root every file is writable: drop to an unprivileged user first.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        CODE4* k = code4init();
        DATA4* d = d4open(k, F("shared").c_str());
        int ok = d && d4readOnly(d) && d4top(d) == 0 && d4recCount(d) == 3;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LockTest, AWaitingThreadGetsTheLockWhenReleased) {
    CODE4* a = Context(1);
    DATA4* da = d4open(a, F("shared").c_str());
    ASSERT_EQ(d4lockAll(da), 0);
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        CODE4* b = Context(WAIT4EVER);
        DATA4* db = d4open(b, F("shared").c_str());
        result = d4lock(db, 2);
        d4go(db, 2);
        f4assign(d4field(db, "NAME"), "from thread");
        d4unlock(db);
        code4initUndo(b);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(result.load(), -1);
    d4unlock(da);
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    d4go(da, 2);
    EXPECT_EQ(Trim(f4str(d4field(da, "NAME"))), "from thread");
    code4initUndo(a);
}

// A record or append lock another writer holds for one change is waited for, within the
// bound, past the single attempt; a table lock (a batch) is reported after the attempts.
TEST_F(LockTest, ShortLocksAreWaitedForWithinTheBoundTableLocksAreNot) {
    const struct {
        const char* what;
        char lock;     // 'r' record 2, 'a' the append byte, 't' the table, 's' the table for one change
        bool release;  // the holder lets go while the other waits
        int waitShort;
        int expected;
    } cases[] = {
        {"record lock, released", 'r', true, 10000, 0},
        {"append lock, released", 'a', true, 10000, 0},
        {"record lock, held past the bound", 'r', false, 50, r4locked},
        {"record lock, no wait set", 'r', true, 0, r4locked},
        {"table lock", 't', true, 10000, r4locked},
        {"table lock for one change, released", 's', true, 10000, 0},
        {"table lock for one change, held past the bound", 's', false, 50, r4locked},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CODE4* a = Context(1);
        CODE4* b = Context(1);
        code4lockWaitShort(b, k.waitShort);
        DATA4* da = d4open(a, F("shared").c_str());
        DATA4* db = d4open(b, F("shared").c_str());
        ASSERT_TRUE(da && db);
        ASSERT_EQ(k.lock == 'r'   ? d4lock(da, 2)
                  : k.lock == 'a' ? d4lockAppend(da)
                  : k.lock == 's' ? d4lockAllShort(da)
                                  : d4lockAll(da),
                  0);
        std::atomic<bool> started{false};
        std::thread releaser([&] {
            while (!started) std::this_thread::yield();
            if (!k.release) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            d4unlock(da);
        });
        started = true;
        const auto start = std::chrono::steady_clock::now();
        int rc = 0;
        if (k.lock == 'a') {
            d4appendStart(db, 0);
            d4blank(db);
            f4assign(d4field(db, "NAME"), "waited");
            rc = d4append(db);
        } else {
            rc = d4lock(db, 2);
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        releaser.join();
        EXPECT_EQ(rc, k.expected);
        // A table lock and an unset wait answer after the one attempt, not after the bound.
        if (k.expected == r4locked) {
            EXPECT_LT(waited, std::chrono::seconds(5));
        }
        d4unlock(da);
        d4unlock(db);
        code4initUndo(a);
        code4initUndo(b);
    }
}

// A handle that takes the table after another handle's appends numbers on after them, for
// either kind of table lock (before, it took the next number it had seen last: a duplicate).
TEST_F(LockTest, ATableTakenAfterAnotherHandlesAppendsNumbersOnAfterThem) {
    for (int (*take)(DATA4*) : {d4lockAll, d4lockAllShort}) {
        CODE4* a = Context(1);
        CODE4* b = Context(1);
        DATA4* da = d4open(a, F("shared").c_str());
        DATA4* db = d4open(b, F("shared").c_str());
        ASSERT_TRUE(da && db);
        auto append = [](DATA4* d, const char* name) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), name);
            const int rc = d4append(d);
            return rc == 0 ? d4unlock(d) : rc;
        };
        ASSERT_EQ(append(da, "a"), 0);
        ASSERT_EQ(append(db, "b"), 0);
        ASSERT_EQ(take(da), 0);
        EXPECT_EQ(append(da, "a again"), 0);
        EXPECT_EQ(f4long(d4field(da, "ID")), f4long(d4field(db, "ID")) + 1);
        code4initUndo(a);
        code4initUndo(b);
    }
}

// Under the append lock the count and the next number are read once and then kept, as nobody
// else may change them; once the lock goes, they are read again. A handle appends and seeks
// several times under one hold while another handle is refused, then the other appends, and
// the first, taking the table again in each way, numbers on after it (kept past the release,
// it would take the other's record number and id).
TEST_F(LockTest, AnAppendLockHeldOverSeveralAppendsKeepsTheCountAndNumberUntilItGoes) {
    const struct {
        const char* how;
        int (*take)(DATA4*);
    } ways[] = {{"the append lock", d4lockAppend}, {"the table", d4lockAll}, {"the table for one change", d4lockAllShort},
                {"an append's own lock", [](DATA4*) { return 0; }}};
    int round = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ++round;
        CODE4* a = Context(1);
        CODE4* b = Context(1);
        DATA4* da = d4open(a, F("shared").c_str());
        DATA4* db = d4open(b, F("shared").c_str());
        ASSERT_TRUE(da && db);
        auto append = [](DATA4* d, const std::string& name) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), name.c_str());
            return d4append(d);
        };
        const long first = d4recCount(db);
        ASSERT_EQ(d4lockAppend(da), 0);
        EXPECT_EQ(d4recCount(da), first);
        for (int i = 0; i < 3; ++i) {
            const std::string name = "held" + std::to_string(round) + "-" + std::to_string(i);
            ASSERT_EQ(append(da, name), 0);
            EXPECT_EQ(d4recNo(da), first + 1 + i);
            EXPECT_EQ(d4recCount(da), first + 1 + i);
            EXPECT_EQ(d4seek(da, name.c_str()), 0);
            EXPECT_EQ(d4recNo(da), first + 1 + i);
        }
        EXPECT_EQ(append(db, "refused"), r4locked);
        ASSERT_EQ(d4unlock(da), 0);
        ASSERT_EQ(append(db, "other"), 0);
        ASSERT_EQ(d4unlock(db), 0);
        const long otherId = f4long(d4field(db, "ID"));
        ASSERT_EQ(way.take(da), 0);
        ASSERT_EQ(append(da, "after"), 0);
        EXPECT_EQ(d4recNo(da), first + 5);
        EXPECT_EQ(f4long(d4field(da, "ID")), otherId + 1);
        ASSERT_EQ(d4unlock(da), 0);
        // A third opener sees every record once, each with its own number.
        CODE4* k = Context(1);
        DATA4* dk = d4open(k, F("shared").c_str());
        ASSERT_NE(dk, nullptr);
        EXPECT_EQ(d4recCount(dk), first + 5);
        std::set<long> ids;
        for (long r = 1; r <= d4recCount(dk); ++r) {
            ASSERT_EQ(d4go(dk, r), 0);
            ids.insert(f4long(d4field(dk, "ID")));
        }
        EXPECT_EQ(long(ids.size()), first + 5);
        ASSERT_EQ(d4go(dk, first + 4), 0);
        EXPECT_EQ(Trim(f4str(d4field(dk, "NAME"))), "other");
        code4initUndo(k);
        code4initUndo(a);
        code4initUndo(b);
    }
}

// Each writer process appends its records (each with a memo naming it) one at a time.
int AppendAsWriter(const std::string& path, int writer, int count) {
    CODE4* k = Context(WAIT4EVER);
    DATA4* d = d4open(k, path.c_str());
    if (!d) return 2;
    for (int i = 0; i < count; ++i) {
        std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
        d4appendStart(d, 0);
        d4blank(d);
        f4assign(d4field(d, "NAME"), name.c_str());
        f4memoAssign(d4field(d, "NOTE"), (name + std::string(static_cast<size_t>(i % 300), '.')).c_str());
        if (d4append(d) != 0 || d4unlock(d) != 0) return 3;
    }
    return code4initUndo(k) == 0 ? 0 : 4;
}

TEST_F(LockTest, TwoProcessesAppendWhileAThirdWatches) {
    code4safety(c, 0);
    DATA4* fresh = d4create(c, F("multi").c_str(), kFields, kTags);
    ASSERT_NE(fresh, nullptr);
    d4close(fresh);
    const int perWriter = 500;
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
        pids[w] = ::fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) ::_exit(AppendAsWriter(F("multi"), w, perWriter));
    }
    DATA4* watch = d4open(c, F("multi").c_str());
    ASSERT_NE(watch, nullptr);
    std::vector<long> seen;
    long counter = d4changeCounter(watch);
    d4tagSelect(watch, d4tag(watch, "ID_TAG"));
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < deadline;) {
        long n = d4recCount(watch);
        if (seen.empty() || seen.back() != n) seen.push_back(n);
        if (n == 2 * perWriter) break;
        // A walk while the writers work sees ids 1..k without gaps, k at least the count before.
        long expect = 1;
        for (int rc = d4top(watch); rc == 0; rc = d4skip(watch, 1), ++expect)
            ASSERT_EQ(f4long(d4field(watch, "ID")), expect);
        EXPECT_GE(expect - 1, n);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (pid_t p : pids) {
        int status = 0;
        ::waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 2 * perWriter);
    EXPECT_GT(d4changeCounter(watch), counter);
    // Ids 1..1000 once each, every tag complete, every memo intact.
    d4tagSelect(watch, d4tag(watch, "ID_TAG"));
    long expect = 1;
    for (int rc = d4top(watch); rc == 0; rc = d4skip(watch, 1), ++expect) {
        ASSERT_EQ(f4long(d4field(watch, "ID")), expect);
        std::string name = Trim(f4str(d4field(watch, "NAME")));
        std::string note = f4memoStr(d4field(watch, "NOTE"));
        int i = std::stoi(name.substr(name.find('-') + 1));
        ASSERT_EQ(note, name + std::string(static_cast<size_t>(i % 300), '.'));
    }
    EXPECT_EQ(expect - 1, 2 * perWriter);
    for (const char* tag : {"NAME_TAG", "ID_ND_TAG"}) {
        d4tagSelect(watch, d4tag(watch, tag));
        std::set<long> recs;
        for (int rc = d4top(watch); rc == 0; rc = d4skip(watch, 1)) recs.insert(d4recNo(watch));
        EXPECT_EQ(recs.size(), static_cast<size_t>(2 * perWriter)) << tag;
    }
    d4close(watch);
}

}  // namespace

// A waiter beside the holder in this process hears the release of the file's lock (an unlock or
// the close of the holder's descriptor) and retries at once; a release made between reading the
// count and waiting is not missed; another file's releases do not wake it.
TEST(OsFileReleases, AWaiterHearsThisFilesReleasesOnly) {
    const ScratchDir dir;
    const std::string path = dir.File("file"), other = dir.File("other");
    for (const char* how : {"unlock", "close", "unlock before the wait"}) {
        SCOPED_TRACE(how);
        const std::string h = how;
        xbase::OsFile holder, waiter, elsewhere;
        ASSERT_EQ(holder.create(path, false), 0);
        ASSERT_EQ(waiter.open(path, false, false), 0);
        ASSERT_EQ(elsewhere.create(other, false), 0);
        ASSERT_TRUE(holder.lock(7, 1, true, false));
        ASSERT_TRUE(elsewhere.lock(7, 1, true, false));
        const uint64_t seen = waiter.releases();
        EXPECT_FALSE(waiter.lock(7, 1, true, false));
        elsewhere.unlock(7, 1);
        EXPECT_FALSE(waiter.waitForRelease(seen, std::chrono::milliseconds(20)));
        if (h == "unlock before the wait") holder.unlock(7, 1);
        std::thread releaser([&] {
            if (h == "unlock") holder.unlock(7, 1);
            if (h == "close") holder.close();
        });
        // The bound is far beyond the release: false only when the release went unheard.
        EXPECT_TRUE(waiter.waitForRelease(seen, std::chrono::seconds(30)));
        releaser.join();
        EXPECT_TRUE(waiter.lock(7, 1, true, false));
    }
}

// Pieces written together land as the one write of their bytes joined would: more pieces than
// one call takes, empty ones among them, over bytes already there and past the end.
TEST(OsFileWrites, PiecesWrittenTogetherAreTheirJoinedBytes) {
    const ScratchDir dir;
    const std::string path = dir.File("pieces");
    const struct {
        const char* layout;
        size_t pieces, most;  // how many pieces, each of 0 to `most` bytes
        uint64_t at;
    } layouts[] = {{"none", 0, 0, 100}, {"one", 1, 700, 3}, {"pages apart", 40, 512, 512}, {"more than one call takes", 2500, 9, 0},
                   {"past the end", 300, 600, 70000}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.layout);
        xbase::OsFile file;
        ASSERT_EQ(file.create(path, false), 0);
        std::string before(5000, 'x');
        ASSERT_TRUE(file.writeAt(0, before.data(), before.size()));
        std::mt19937 rng(static_cast<unsigned>(layout.pieces));
        std::vector<std::string> bytes(layout.pieces);
        std::vector<xbase::OsFile::Piece> pieces;
        std::string joined;
        for (auto& b : bytes) {
            b.assign(layout.most ? rng() % (layout.most + 1) : 0, '\0');
            for (char& ch : b) ch = static_cast<char>('a' + rng() % 26);
            pieces.push_back({b.data(), b.size()});
            joined += b;
        }
        ASSERT_TRUE(file.writeAt(layout.at, pieces));
        std::string expected = before;
        if (expected.size() < layout.at + joined.size()) expected.resize(layout.at + joined.size(), '\0');
        expected.replace(layout.at, joined.size(), joined);
        ASSERT_EQ(file.size(), int64_t(expected.size()));
        std::string got(expected.size(), '?');
        ASSERT_TRUE(file.readAt(0, got.data(), got.size()));
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace LockTest_cpp
