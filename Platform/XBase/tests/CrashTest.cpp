// Writers killed (SIGKILL) at random points: the next opener must find a sound index that
// names every counted record once in every tag it belongs to.
#include "TestUtil.h"

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>

using namespace xbtest;

namespace {

// ID is r4autoIncrement and Fill never assigns it, so the engine numbers the records itself. NAME
// is wide enough for the longest RandomName: 199 letters and 5 digits make 204 bytes of 240.
const FIELD4INFO kFields[] = {{"NAME", 'C', 240, 0, 0}, {"NUM", 'I', 4, 0, 0}, {"WHEN", 'T', 8, 0, 0},
                              {"ID", 'B', 8, 0, r4autoIncrement}, {nullptr, 0, 0, 0, 0}};
// Verify relies on this mix: a tag without a filter must list each counted record, even the
// r4unique one, which works only because no two IDs are meant to be equal. LIVE_TAG is recognised
// there by its name, so renaming it here means changing Verify too.
const TAG4INFO kTags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0},
                          {"NUM_TAG", "NUM", nullptr, 0, 0},
                          {"WHEN_TAG", "WHEN", nullptr, 0, 0},
                          {"LIVE_TAG", "NUM", ".NOT. DELETED()", 0, 0},
                          {"ID_TAG", "ID", nullptr, r4unique, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

enum class Op { Append, Edit, Delete };

std::string RandomName(std::mt19937& rng) {
    // Long shared prefixes, so keys fill pages and an edit moves a key far away.
    return std::string(static_cast<size_t>(rng() % 200), static_cast<char>('a' + rng() % 3)) + std::to_string(rng() % 100000);
}

void Fill(DATA4* d, std::mt19937& rng) {
    f4assign(d4field(d, "NAME"), RandomName(rng).c_str());
    // The cast comes before the subtraction so that the result can go negative: the range is -500
    // to 499.
    f4assignLong(d4field(d, "NUM"), static_cast<long>(rng() % 1000) - 500);
    // 10 + 0..14 always has two digits, giving years 2010 to 2024. With only 15 possible values,
    // WHEN_TAG gets many equal keys that differ just by record.
    f4assignDateTime(d4field(d, "WHEN"), ("20" + std::to_string(10 + rng() % 15) + "0101" + "12:00:00.000").c_str());
}

// The child: writes in shared mode until killed.
[[noreturn]] void Writer(const std::string& path, Op op, unsigned seed) {
    CODE4* c = code4init();
    code4lockDelay(c, 1);
    DATA4* d = d4open(c, path.c_str());
    // Leaves the forked child without running the exit handlers inherited from the test process. A
    // normal exit also makes WIFSIGNALED false in the parent, which fails the test.
    if (!d) ::_exit(2);
    std::mt19937 rng(seed);
    for (;;) {
        long n = d4recCount(d);
        // An empty table falls back to appending, since the modulo below would divide by zero.
        if (op == Op::Append || n == 0) {
            d4appendStart(d, 0);
            d4blank(d);
            Fill(d, rng);
            d4append(d);
        } else {
            d4go(d, 1 + static_cast<long>(rng() % static_cast<unsigned long>(n)));
            if (op == Op::Edit) {
                Fill(d, rng);
            } else {
                // Toggling makes records both leave and re-enter LIVE_TAG.
                d4deleted(d) ? d4recall(d) : d4delete(d);
            }
            d4write(d, -1);
        }
        d4unlock(d);
    }
}

class CrashTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        code4accessMode(c, OPEN4DENY_RW);
        DATA4* d = d4create(c, F("crash").c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        std::mt19937 rng(1);
        for (int i = 0; i < 300; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            Fill(d, rng);
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
        // Creation was exclusive; later opens through c are shared.
        code4accessMode(c, OPEN4DENY_NONE);
    }

    // Reopens, checks, and walks every tag: each counted record once, filters respected.
    void Verify(const std::string& what) {
        DATA4* d = d4open(c, F("crash").c_str());
        ASSERT_NE(d, nullptr) << what << ": " << error4text(c, error4code(c));
        ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << what << ": " << error4text(c, error4code(c));
        const long n = d4recCount(d);
        long live = 0;
        for (long r = 1; r <= n; ++r) {
            ASSERT_EQ(d4go(d, r), 0);
            live += d4deleted(d) ? 0 : 1;
        }
        for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) {
            d4tagSelect(d, t);
            std::set<long> seen;
            // A second visit to a record fails the insert. The walk ends on any nonzero code, so
            // one cut short shows up as too small a count below.
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ASSERT_TRUE(seen.insert(d4recNo(d)).second) << what << " " << t4alias(t);
            EXPECT_EQ(static_cast<long>(seen.size()), std::string(t4alias(t)) == "LIVE_TAG" ? live : n) << what << " " << t4alias(t);
        }
        d4close(d);
    }
};

// All 80 rounds (4 rows of 20 seeds) use the same table, so each writer starts from what earlier
// kills left behind.
TEST_F(CrashTest, KilledWritersLeaveASoundIndex) {
    struct Row {
        const char* what;
        Op op;
        bool appendAfter;  // another append takes the number a killed append may have keyed
    } rows[] = {
        {"appends", Op::Append, false},
        {"edits that move keys", Op::Edit, false},
        {"deletes and recalls", Op::Delete, false},
        {"an append after a killed append", Op::Append, true},
    };
    for (const auto& row : rows) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const std::string what = std::string(row.what) + ", seed " + std::to_string(seed);
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) Writer(F("crash"), row.op, seed);
            std::mt19937 rng(seed);
            // Waits 2000 to 31999 microseconds, so the kill may land during opening or in the
            // middle of a write.
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            // The wait has already reaped the writer, so it no longer runs when the table is
            // reopened.
            ASSERT_TRUE(WIFSIGNALED(status)) << what << ": the writer ended by itself, status " << status;
            if (row.appendAfter) {
                DATA4* d = d4open(c, F("crash").c_str());
                ASSERT_NE(d, nullptr) << what;
                d4appendStart(d, 0);
                d4blank(d);
                f4assign(d4field(d, "NAME"), ("after " + std::to_string(seed)).c_str());
                ASSERT_EQ(d4append(d), 0) << what;
                // Kept before the seek, which moves the current record. RandomName repeats a
                // single letter before its digits, so it can't produce "after 7" and the seek must
                // land on this record.
                const long rec = d4recNo(d);
                d4tagSelect(d, d4tag(d, "NAME_TAG"));
                ASSERT_EQ(d4seek(d, ("after " + std::to_string(seed)).c_str()), 0) << what;
                EXPECT_EQ(d4recNo(d), rec) << what;
                d4close(d);
            }
            Verify(what);
            // A failed ASSERT inside Verify returns only from Verify, so the loop has to stop here
            // itself.
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
