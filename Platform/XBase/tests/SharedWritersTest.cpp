// Writers in other processes: killed (SIGKILL) at random points, the next opener must find a
// sound index that names every counted record once in every tag it belongs to; running
// together, every tag stays equal to a sort of the records and a reader never meets damage.
#include "OutsideReaders.h"
#include "TestUtil.h"

#include "../src/Steps.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <tuple>

namespace SharedWritersTest_cpp {
namespace {

using namespace xbtest;

namespace {

const FIELD4INFO kFields[] = {{"NAME", 'C', 240, 0, 0}, {"NUM", 'I', 4, 0, 0}, {"WHEN", 'T', 8, 0, 0},
                              {"ID", 'B', 8, 0, r4autoIncrement}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0},
                          {"NUM_TAG", "NUM", nullptr, 0, 0},
                          {"WHEN_TAG", "WHEN", nullptr, 0, 0},
                          {"LIVE_TAG", "NUM", ".NOT. DELETED()", 0, 0},
                          {"ID_TAG", "ID", nullptr, r4unique, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

enum class Op { Append, Edit, Delete, Mixed, Batch };

std::string RandomName(std::mt19937& rng) {
    // Long shared prefixes, so keys fill pages and an edit moves a key far away.
    return std::string(static_cast<size_t>(rng() % 200), static_cast<char>('a' + rng() % 3)) + std::to_string(rng() % 100000);
}

void Fill(DATA4* d, std::mt19937& rng) {
    f4assign(d4field(d, "NAME"), RandomName(rng).c_str());
    f4assignLong(d4field(d, "NUM"), static_cast<long>(rng() % 1000) - 500);
    f4assignDateTime(d4field(d, "WHEN"), ("20" + std::to_string(10 + rng() % 15) + "0101" + "12:00:00.000").c_str());
}

// One write in shared mode: an append, a key edit, or a delete or recall.
void WriteOnce(DATA4* d, Op op, std::mt19937& rng) {
    if (op == Op::Mixed) op = static_cast<Op>(rng() % 10 < 4 ? 0 : 1 + rng() % 2);
    long n = d4recCount(d);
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
            d4deleted(d) ? d4recall(d) : d4delete(d);
        }
        d4write(d, -1);
    }
    d4unlock(d);
}

// The child: writes `count` times (for ever when negative), then ends.
[[noreturn]] void Writer(const std::string& path, Op op, unsigned seed, long count = -1) {
    CODE4* c = code4init();
    code4lockDelay(c, 1);
    DATA4* d = d4open(c, path.c_str());
    if (!d) ::_exit(2);
    std::mt19937 rng(seed);
    if (op == Op::Batch) {
        // The catalog's batch mode: appends under the table lock, whose count and keys wait
        // for the unlock that ends each batch of 100.
        for (long i = 0; count < 0 || i < count; ++i) {
            if (i % 100 == 0 && (d4unlock(d) < 0 || d4lockAll(d) != 0)) ::_exit(4);
            d4appendStart(d, 0);
            d4blank(d);
            Fill(d, rng);
            d4append(d);
        }
        d4unlock(d);
    }
    for (long i = 0; op != Op::Batch && (count < 0 || i < count); ++i) WriteOnce(d, op, rng);
    ::_exit(d4close(d) == 0 && code4initUndo(c) == 0 ? 0 : 3);
}

pid_t Spawn(const std::string& path, Op op, unsigned seed, long count = -1) {
    pid_t pid = ::fork();
    if (pid == 0) Writer(path, op, seed, count);
    return pid;
}

class SharedWriters : public EngineTest {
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
        code4accessMode(c, OPEN4DENY_NONE);
    }

    // Reopens, checks, and walks every tag: each counted record once, filters respected.
    void Verify(const std::string& what, bool sorted = false) { Verify(F("crash"), what, sorted); }
    void Verify(const std::string& base, const std::string& what, bool sorted) {
        // A read-only opener reads a killed writer's journal in place of the pages it holds.
        code4readOnly(c, 1);
        DATA4* r = d4open(c, base.c_str());
        code4readOnly(c, 0);
        ASSERT_NE(r, nullptr) << what << ": " << error4text(c, error4code(c));
        d4tagSelect(r, d4tag(r, "NAME_TAG"));
        std::set<long> seen;
        int rc = d4top(r);
        for (; rc == 0; rc = d4skip(r, 1)) ASSERT_TRUE(seen.insert(d4recNo(r)).second) << what;
        ASSERT_EQ(rc, r4eof) << what;
        EXPECT_EQ(static_cast<long>(seen.size()), d4recCount(r)) << what;
        d4close(r);
        DATA4* d = d4open(c, base.c_str());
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
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ASSERT_TRUE(seen.insert(d4recNo(d)).second) << what << " " << t4alias(t);
            EXPECT_EQ(static_cast<long>(seen.size()), std::string(t4alias(t)) == "LIVE_TAG" ? live : n) << what << " " << t4alias(t);
        }
        if (sorted) ExpectSortedWalks(d, what);
        d4close(d);
    }
    // Each tag's walk equals the records sorted by (key, record), filters applied.
    void ExpectSortedWalks(DATA4* d, const std::string& what) {
        struct Row {
            std::string name, when;
            long num;
            double id;
            bool deleted;
            long rec;
        };
        std::vector<Row> rows;
        d4tagSelect(d, nullptr);
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1))
            rows.push_back({f4str(d4field(d, "NAME")), f4dateTime(d4field(d, "WHEN")), f4long(d4field(d, "NUM")),
                            f4double(d4field(d, "ID")), d4deleted(d) != 0, d4recNo(d)});
        auto order = [&](auto key, bool liveOnly) {
            std::vector<const Row*> v;
            for (const auto& r : rows)
                if (!liveOnly || !r.deleted) v.push_back(&r);
            std::sort(v.begin(), v.end(), [&](const Row* a, const Row* b) { return std::make_pair(key(*a), a->rec) < std::make_pair(key(*b), b->rec); });
            std::vector<long> out;
            for (const Row* r : v) out.push_back(r->rec);
            return out;
        };
        const std::pair<const char*, std::vector<long>> expected[] = {
            {"NAME_TAG", order([](const Row& r) { return r.name; }, false)},
            {"NUM_TAG", order([](const Row& r) { return r.num; }, false)},
            {"WHEN_TAG", order([](const Row& r) { return r.when; }, false)},
            {"LIVE_TAG", order([](const Row& r) { return r.num; }, true)},
            {"ID_TAG", order([](const Row& r) { return r.id; }, false)},
        };
        for (const auto& [tag, recs] : expected) {
            d4tagSelect(d, d4tag(d, tag));
            std::vector<long> walk;
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) walk.push_back(d4recNo(d));
            EXPECT_EQ(walk, recs) << what << " " << tag;
        }
    }
};

TEST_F(SharedWriters, KilledWritersLeaveASoundIndex) {
    struct Row {
        const char* what;
        Op op;
        bool appendAfter;  // another append takes the number a killed append may have keyed
    } rows[] = {
        {"appends", Op::Append, false},
        {"edits that move keys", Op::Edit, false},
        {"deletes and recalls", Op::Delete, false},
        {"an append after a killed append", Op::Append, true},
        {"batches of appends under the table lock", Op::Batch, false},
    };
    for (const auto& row : rows) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const std::string what = std::string(row.what) + ", seed " + std::to_string(seed);
            const pid_t pid = Spawn(F("crash"), row.op, seed);
            ASSERT_GE(pid, 0);
            std::mt19937 rng(seed);
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << what << ": the writer ended by itself, status " << status;
            if (row.appendAfter) {
                DATA4* d = d4open(c, F("crash").c_str());
                ASSERT_NE(d, nullptr) << what;
                d4appendStart(d, 0);
                d4blank(d);
                f4assign(d4field(d, "NAME"), ("after " + std::to_string(seed)).c_str());
                ASSERT_EQ(d4append(d), 0) << what;
                const long rec = d4recNo(d);
                d4tagSelect(d, d4tag(d, "NAME_TAG"));
                ASSERT_EQ(d4seek(d, ("after " + std::to_string(seed)).c_str()), 0) << what;
                EXPECT_EQ(d4recNo(d), rec) << what;
                d4close(d);
            }
            Verify(what);
            if (HasFatalFailure()) return;
            // What the opener with write access left: no record past the count for readers
            // that read to the end of the file, and every tag walked alike.
            ExpectOtherReadersAgree({F("crash")}, what);
            if (HasFatalFailure()) return;
        }
    }
}

// A batch's unlock killed at each of its steps in turn (its held records, the index journal,
// its name in the header, the pages put in place, the first page, the cut, the count), over
// an index that edits, deletes and splits of long keys left uneven: the next opener finds a
// sound index that names every counted record once, and other programs' readers agree.
TEST_F(SharedWriters, ABatchKilledAtEachStepOfItsUnlockLeavesASoundIndex) {
    namespace fs = std::filesystem;
    {
        DATA4* d = d4open(c, F("crash").c_str());
        ASSERT_NE(d, nullptr);
        std::mt19937 rng(5);
        for (int i = 0; i < 600; ++i) WriteOnce(d, Op::Mixed, rng);
        ASSERT_EQ(d4close(d), 0);
    }
    const auto copyTable = [&](const std::string& to) {
        for (const char* ext : {".dbf", ".cdx"}) fs::copy_file(F("crash") + ext, to + ext, fs::copy_options::overwrite_existing);
    };
    // One batch of the catalog's kind, the unlock's steps passed to `hook`.
    const auto batch = [](CODE4* cc, const std::string& base, xbase::StepHook hook) {
        DATA4* d = d4open(cc, base.c_str());
        if (!d || d4lockAll(d) != 0) return false;
        std::mt19937 rng(6);
        for (int i = 0; i < 250; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            Fill(d, rng);
            if (d4append(d) != 0) return false;
        }
        xbase::SetStepHook(hook);
        const bool ok = d4unlock(d) == 0;
        xbase::SetStepHook(nullptr);
        return ok && d4close(d) == 0;
    };
    std::vector<std::string> steps;
    Steps::recorded = &steps;
    copyTable(F("dry"));
    ASSERT_TRUE(batch(c, F("dry"), Steps::Record)) << error4text(c, error4code(c));
    for (const char* step : {"held records written", "index journal written", "index journal named", "index pages written",
                             "index first page written", "index cut back", "count written"})
        ASSERT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    for (size_t k = 0; k <= steps.size(); ++k) {
        const std::string what = "killed at step " + std::to_string(k) + " (" + (k < steps.size() ? steps[k] : "none") + ")";
        const std::string base = F("k" + std::to_string(k));
        copyTable(base);
        const pid_t pid = ::fork();
        if (pid == 0) {
            Steps::killAt = k;
            CODE4* cc = code4init();
            ::_exit(batch(cc, base, Steps::KillAt) && code4initUndo(cc) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (k < steps.size()) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what << ": status " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": status " << status;
        }
        Verify(base, what, true);
        if (HasFatalFailure()) return;
        ExpectOtherReadersAgree({base}, what);
        if (HasFatalFailure()) return;
    }
}

// Two processes write at once; after every 1,000 writes the index is checked and every tag
// walks as a sort of the records.
TEST_F(SharedWriters, TwoWritersKeepEveryTagSorted) {
#if defined(LUMVUE_ADDRESS_SANITIZER) || defined(LUMVUE_THREAD_SANITIZER)
    const int rounds = 3;  // the sanitizer builds look for faults of memory and threads, not volume
#else
    const int rounds = 20;
#endif
    const int perWriter = 500;
    for (int round = 0; round < rounds; ++round) {
        const pid_t a = Spawn(F("crash"), Op::Mixed, 100 + 2 * static_cast<unsigned>(round), perWriter);
        const pid_t b = Spawn(F("crash"), Op::Mixed, 101 + 2 * static_cast<unsigned>(round), perWriter);
        for (pid_t p : {a, b}) {
            int status = 0;
            ::waitpid(p, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": status " << status;
        }
        Verify("round " + std::to_string(round), true);
        if (HasFatalFailure()) return;
        if (round == 0) ExpectOtherReadersAgree({F("crash")});
    }
}

// A reader walking a tag while two writers append and edit meets no damage and sees each
// record at most once per walk.
TEST_F(SharedWriters, AReaderWalksWhileTwoWritersWrite) {
    const pid_t a = Spawn(F("crash"), Op::Append, 7, 300), b = Spawn(F("crash"), Op::Edit, 8, 300);
    DATA4* d = d4open(c, F("crash").c_str());
    ASSERT_NE(d, nullptr);
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    int walks = 0;
    for (bool running = true; running; ++walks) {
        running = ::waitpid(a, nullptr, WNOHANG) == 0 || ::waitpid(b, nullptr, WNOHANG) == 0;
        std::set<long> seen;
        int rc = d4top(d);
        for (; rc == 0; rc = d4skip(d, 1)) ASSERT_TRUE(seen.insert(d4recNo(d)).second) << "walk " << walks;
        ASSERT_EQ(rc, r4eof) << error4text(c, rc);
        ASSERT_EQ(HookLog::calls, 0) << HookLog::lastText;
    }
    for (pid_t p : {a, b}) ::waitpid(p, nullptr, 0);
    EXPECT_GT(walks, 1);
    d4close(d);
    Verify("after the writers", true);
}

}  // namespace
}  // namespace
}  // namespace SharedWritersTest_cpp
