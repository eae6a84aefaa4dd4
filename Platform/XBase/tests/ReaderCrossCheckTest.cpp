// Other programs' readers read the engine's files: Debian's python3-dbfread and Perl's
// XBase module (dbf_dump, index_dump). A missing reader skips its test by name.
#include "OutsideReaders.h"
#include "TestUtil.h"

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include <sys/wait.h>

namespace ReaderCrossCheckTest_cpp {
namespace {

using namespace xbtest;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The records of a tag in Perl's index_dump's order.
std::vector<long> IndexDumpRecords(const std::string& cdx, const std::string& tag, const std::string& type) {
    int status = 0;
    const std::string out = RunCommand("index_dump -type=" + type + " " + cdx + " " + tag + " 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string line;
    std::vector<long> recs;
    while (std::getline(lines, line)) recs.push_back(std::stol(line.substr(line.rfind(' ') + 1)));
    return recs;
}

class ReaderCrossCheck : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FIELD4INFO f[] = {{"NAME", 'C', 30, 0, 0}, {"SIZE", 'B', 8, 2, 0}, {"COUNT", 'I', 4, 0, 0},
                          {"WHEN", 'T', 8, 0, 0},  {"DAY", 'D', 8, 0, 0},   {"NOTE", 'M', 4, 0, 0},
                          {"ID", 'B', 8, 0, r4autoIncrement}, {nullptr, 0, 0, 0, 0}};
        TAG4INFO t[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0}, {"ID_TAG", "ID", nullptr, r4unique, 0},
                        {"COUNT_TAG", "COUNT", ".NOT. DELETED()", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        DATA4* d = d4create(c, F("cross").c_str(), f, t);
        ASSERT_NE(d, nullptr);
        struct Row {
            const char* name;
            double size;
            int count;
            const char* when;
            const char* day;
            const char* note;
        };
        static const std::string longNote(700, 'x');
        const Row rows[] = {{"Caf\xC3\xA9", 1.5, 30, "2009070413:05:09.007", "20090704", "first memo"},
                    {"zebra", -2.25, -7, "2020022920:00:00.500", "20200229", ""},
                    {"Apple", 1e9, 12, "1999123123:59:59.000", "19991231", longNote.c_str()}};
        names.clear();
        for (int k = 0; k < 60; ++k) {
            const auto& r = rows[k % 3];
            d4appendStart(d, 0);
            d4blank(d);
            std::string name = std::string(r.name) + (k < 3 ? "" : std::to_string(k));
            names.push_back(name);
            f4assign(d4field(d, "NAME"), name.c_str());
            f4assignDouble(d4field(d, "SIZE"), r.size);
            f4assignLong(d4field(d, "COUNT"), r.count + k);
            f4assignDateTime(d4field(d, "WHEN"), r.when);
            f4assign(d4field(d, "DAY"), r.day);
            f4memoAssign(d4field(d, "NOTE"), r.note);
            ASSERT_EQ(d4append(d), 0);
        }
        // Walk orders as the engine sees them.
        for (const char* tag : {"NAME_TAG", "ID_TAG", "COUNT_TAG"}) {
            d4tagSelect(d, d4tag(d, tag));
            std::vector<long>& recs = order[tag];
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) recs.push_back(d4recNo(d));
        }
        d4close(d);
    }
    std::vector<std::string> names;
    std::map<std::string, std::vector<long>> order;
};

TEST_F(ReaderCrossCheck, PythonDbfread) {
    if (!Available("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread missing";
    std::string script =
        "import sys\nfrom dbfread import DBF\n"
        "for r in DBF(sys.argv[1], encoding='utf-8', char_decode_errors='strict'):\n"
        "    print('%s|%.2f|%d|%s|%s|%d|%d' % (r['NAME'], r['SIZE'], r['COUNT'], r['WHEN'].isoformat(timespec='milliseconds'), r['DAY'].isoformat(), len(r['NOTE'] or ''), r['ID']))\n";
    std::ofstream(F("read.py")) << script;
    int status = 0;
    std::string out = RunCommand("/usr/bin/python3 " + F("read.py") + " " + F("cross.dbf") + " 2>&1", status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) got.push_back(line);
    ASSERT_EQ(got.size(), 60u) << out;
    EXPECT_EQ(got[0], "Caf\xC3\xA9|1.50|30|2009-07-04T13:05:09.007|2009-07-04|10|1");
    EXPECT_EQ(got[1], "zebra|-2.25|-6|2020-02-29T20:00:00.500|2020-02-29|0|2");
    EXPECT_EQ(got[2], "Apple|1000000000.00|14|1999-12-31T23:59:59.000|1999-12-31|700|3");
    EXPECT_EQ(got[59].substr(0, 7), "Apple59");
}

TEST_F(ReaderCrossCheck, PerlDbfDump) {
    if (!Available("perl -MXBase -e 1") || !Available("command -v dbf_dump")) GTEST_SKIP() << "Perl XBase (libdbd-xbase-perl) missing";
    int status = 0;
    std::string out = RunCommand("dbf_dump --fs '|' " + F("cross.dbf") + " 2>&1", status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string line;
    size_t n = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(n, names.size()) << out;
        EXPECT_EQ(line.substr(0, line.find('|')), names[n]) << line;
        ++n;
    }
    EXPECT_EQ(n, names.size());
}

TEST_F(ReaderCrossCheck, PerlIndexDumpWalksLikeTheEngine) {
    if (!Available("perl -MXBase::Index -e 1") || !Available("command -v index_dump")) GTEST_SKIP() << "Perl XBase index_dump missing";
    struct Case {
        const char* tag;
        const char* type;
    } cases[] = {{"NAME_TAG", "char"}, {"ID_TAG", "num"}, {"COUNT_TAG", "num"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tag);
        int status = 0;
        std::string out = RunCommand(std::string("index_dump -type=") + k.type + " " + F("cross.cdx") + " " + k.tag + " 2>&1", status);
        ASSERT_EQ(status, 0) << out;
        std::istringstream lines(out);
        std::string line;
        std::vector<long> recs;
        while (std::getline(lines, line)) recs.push_back(std::stol(line.substr(line.rfind(' ') + 1)));
        EXPECT_EQ(recs, order[k.tag]) << out;
    }
    int status = 0;
    std::string tags = RunCommand("index_dump -type=char " + F("cross.cdx") + " 2>&1", status);
    EXPECT_NE(tags.find("COUNT_TAG"), std::string::npos) << tags;
}

// Shared writes change pages in place: leaves split at every level, keys move between pages
// and emptied leaves go on the free page list. Perl's reader still walks each tag in the
// engine's order, Python's reads every live record, and the check passes.
TEST_F(EngineTest, ReadersWalkPagesChangedInPlace) {
    const bool perl = Available("perl -MXBase::Index -e 1") && Available("command -v index_dump");
    const FIELD4INFO f[] = {{"NAME", 'C', 60, 0, 0}, {"NUM", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO t[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"LIVE_TAG", "NUM", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(c, F("inplace").c_str(), f, t);
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    std::mt19937 rng(7);
    auto name = [&] { return std::string(rng() % 40, "abc"[rng() % 3]) + std::to_string(rng() % 100000); };
    for (int i = 0; i < 1500; ++i) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assign(d4field(d, "NAME"), name().c_str());
        f4assignLong(d4field(d, "NUM"), static_cast<long>(rng() % 100));
        ASSERT_EQ(d4append(d), 0) << error4text(c, error4code(c));
    }
    // Edits move names across the tag; deleting a run of numbers empties whole leaves of the
    // filtered tag.
    for (long r = 1; r <= 1500; ++r) {
        ASSERT_EQ(d4go(d, r), 0);
        if (r % 3 == 0) f4assign(d4field(d, "NAME"), name().c_str());
        if (f4long(d4field(d, "NUM")) < 60) d4delete(d);
        ASSERT_EQ(d4write(d, -1), 0) << error4text(c, error4code(c));
    }
    INDEX4STATS s{};
    code4indexStats(c, &s, 0);
    ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
    std::map<std::string, std::vector<long>> order;
    for (const char* tag : {"NAME_TAG", "LIVE_TAG"}) {
        d4tagSelect(d, d4tag(d, tag));
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) order[tag].push_back(d4recNo(d));
    }
    d4close(d);
    const std::string cdx = ReadAll(F("inplace.cdx"));
    EXPECT_NE(Get32(cdx, 4), 0xFFFFFFFFu);  // the free page list is in use
    if (perl) {
        for (const char* tag : {"NAME_TAG", "LIVE_TAG"})
            EXPECT_EQ(IndexDumpRecords(F("inplace.cdx"), tag, tag[0] == 'N' ? "char" : "num"), order[tag]) << tag;
    }
    if (Available("/usr/bin/python3 -c 'import dbfread'")) {
        int status = 0;
        std::string out = RunCommand("/usr/bin/python3 -c \"import sys; from dbfread import DBF; print(len(list(DBF(sys.argv[1], ignore_missing_memofile=True))))\" " + F("inplace.dbf") + " 2>&1", status);
        EXPECT_EQ(out, std::to_string(order["LIVE_TAG"].size()) + "\n");  // it leaves deleted records out
    }
}

// Deleting from the top of a tag empties the last child of each parent, which has no right sibling
// there: its left sibling takes it in, and a root left with one child gives the tree to it. A tag
// that grew and shrank back reads as few pages as one that never grew, and the readers agree.
TEST_F(EngineTest, TagsShrinkBackAsTheirLastKeysGo) {
    const FIELD4INFO f[] = {{"NAME", 'C', 60, 0, 0}, {"NUM", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO t[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"LIVE_TAG", "NUM", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
    auto fill = [&](const char* name, long count) {
        DATA4* d = d4create(c, F(name).c_str(), f, t);
        EXPECT_NE(d, nullptr) << error4text(c, error4code(c));
        for (long i = 1; i <= count; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), (std::string(40, 'k') + std::to_string(i)).c_str());
            f4assignLong(d4field(d, "NUM"), i);
            EXPECT_EQ(d4append(d), 0) << error4text(c, error4code(c));
        }
        return d;
    };
    DATA4* grown = fill("grown", 3000);
    for (long r = 3000; r > 10; --r) {
        ASSERT_EQ(d4go(grown, r), 0);
        d4delete(grown);
        ASSERT_EQ(d4write(grown, -1), 0) << error4text(c, error4code(c));
    }
    ASSERT_EQ(i4check(d4index(grown, nullptr)), 0) << error4text(c, error4code(c));
    std::vector<long> live;
    d4tagSelect(grown, d4tag(grown, "LIVE_TAG"));
    for (int rc = d4top(grown); rc == 0; rc = d4skip(grown, 1)) live.push_back(d4recNo(grown));
    EXPECT_EQ(live, (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    d4close(grown);
    d4close(fill("small", 10));
    // The first seek of a fresh context walks the tag from its root.
    auto seekPages = [&](const char* name) {
        CODE4* fresh = code4init();
        DATA4* d = d4open(fresh, F(name).c_str());
        EXPECT_NE(d, nullptr);
        d4tagSelect(d, d4tag(d, "LIVE_TAG"));
        INDEX4STATS s{};
        code4indexStats(fresh, &s, 1);
        EXPECT_EQ(d4seekDouble(d, 5), 0);
        EXPECT_EQ(d4recNo(d), 5);
        code4indexStats(fresh, &s, 0);
        code4initUndo(fresh);
        return s.pagesRead;
    };
    EXPECT_EQ(seekPages("grown"), seekPages("small"));
    if (Available("perl -MXBase::Index -e 1") && Available("command -v index_dump")) {
        EXPECT_EQ(IndexDumpRecords(F("grown.cdx"), "LIVE_TAG", "num"), live);
    }
}

// Keys of 240 bytes leave two entries to an interior page, and appends in name order keep
// splitting the same few pages up to the root, so the tree grows a level every few leaves: past
// a bound it is laid out again, packed. Written one by one, or collected under the table lock
// and read between appends, the tag stays readable, checked, and in Perl's order.
TEST_F(EngineTest, LongKeysKeepTheirTreesShallow) {
    const FIELD4INFO f[] = {{"NAME", 'C', 240, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO t[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "table locked" : "shared");
        const std::string name = locked ? "deep_locked" : "deep_shared";
        DATA4* d = d4create(c, F(name).c_str(), f, t);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        if (locked) {
            ASSERT_EQ(d4lockAll(d), 0);
        }
        d4tagSelect(d, d4tag(d, "NAME_TAG"));
        std::vector<std::pair<std::string, long>> sorted;
        for (long i = 0; i < 4000; ++i) {
            const std::string key = "IMG_" + std::to_string(i) + ".JPG";
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), key.c_str());
            ASSERT_EQ(d4append(d), 0) << i << ": " << error4text(c, error4code(c));
            if (locked) {
                ASSERT_EQ(d4seek(d, key.c_str()), 0) << i << ": " << error4text(c, error4code(c));
            } else {
                d4unlock(d);
            }
            sorted.push_back({key, i + 1});
        }
        ASSERT_EQ(d4unlock(d), 0);
        ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
        std::sort(sorted.begin(), sorted.end());
        std::vector<long> order, walked;
        for (const auto& [key, rec] : sorted) order.push_back(rec);
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) walked.push_back(d4recNo(d));
        EXPECT_EQ(walked, order);
        d4close(d);
        // A seek of another context reads the tag's path from the root to a leaf: interior
        // pages hold two of these keys, and pages split into halves of one entry each grew
        // the shared writes' tree to 20 pages read here (the locked one's, written once, to 8).
        CODE4* other = code4init();
        DATA4* fresh = d4open(other, F(name).c_str());
        ASSERT_NE(fresh, nullptr);
        d4tagSelect(fresh, d4tag(fresh, "NAME_TAG"));
        INDEX4STATS stats{};
        code4indexStats(other, &stats, 1);
        EXPECT_EQ(d4seek(fresh, "IMG_3999.JPG"), 0);
        code4indexStats(other, &stats, 0);
        EXPECT_LE(stats.pagesRead, 14);
        d4close(fresh);
        code4initUndo(other);
        if (Available("perl -MXBase::Index -e 1") && Available("command -v index_dump")) {
            EXPECT_EQ(IndexDumpRecords(F(name + ".cdx"), "NAME_TAG", "char"), order);
        }
    }
}

// Interior pages of 240-byte keys hold two entries, and one that takes a third hands an entry to
// a sibling instead of splitting. Edits leave bounds above the entries they bound; a key put
// past its subtree's last entry then splits a leaf whose page hands an entry on, and the bound
// above that page still grows to its new last key, up the right edge. Random appends and edits
// (seeds that reach such a hand-over), written one by one and in batches under the table lock:
// every bound covers its child after each batch and seeks find every key.
TEST_F(EngineTest, LongKeysHandedToASiblingKeepTheBoundsAboveThem) {
    const FIELD4INFO f[] = {{"NAME", 'C', 240, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO t[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const struct {
        unsigned seed;
        int perBatch;
    } rows[] = {{16, 25}, {21, 40}, {22, 40}};
    for (const auto& row : rows) {
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(std::string(locked ? "table locked" : "shared") + ", seed " + std::to_string(row.seed));
            const std::string name = "handed_" + std::to_string(row.seed) + (locked ? "_locked" : "_shared");
            DATA4* d = d4create(c, F(name).c_str(), f, t);
            ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
            d4tagSelect(d, d4tag(d, "NAME_TAG"));
            std::mt19937 rng(row.seed);
            // Long shared prefixes: keys fill pages and land anywhere in the tree.
            auto randomName = [&] { return std::string(rng() % 200, static_cast<char>('a' + rng() % 3)) + std::to_string(rng() % 100000); };
            std::vector<std::string> keys;
            for (int batch = 0; batch < 20; ++batch) {
                if (locked) {
                    ASSERT_EQ(d4lockAll(d), 0);
                }
                for (int i = 0; i < row.perBatch; ++i) {
                    const bool append = rng() % 2 == 0 || keys.size() < 50;
                    if (append) {
                        keys.push_back(randomName());
                        d4appendStart(d, 0);
                        d4blank(d);
                        f4assign(d4field(d, "NAME"), keys.back().c_str());
                        ASSERT_EQ(d4append(d), 0) << error4text(c, error4code(c));
                    } else {
                        const size_t rec = rng() % keys.size();
                        ASSERT_EQ(d4go(d, static_cast<long>(rec + 1)), 0);
                        keys[rec] = randomName();
                        f4assign(d4field(d, "NAME"), keys[rec].c_str());
                        ASSERT_EQ(d4write(d, -1), 0) << error4text(c, error4code(c));
                    }
                    if (!locked) d4unlock(d);
                }
                ASSERT_EQ(d4unlock(d), 0);
                ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << "batch " << batch << ": " << error4text(c, error4code(c));
            }
            for (const std::string& key : keys) EXPECT_EQ(d4seek(d, key.c_str()), 0) << key;
            d4close(d);
        }
    }
}

}  // namespace

namespace {

// A shared writer of a table with many tags marks each tag it changes (its counter, and its
// root when that moved) at every change. Its next append reads the first page and the leaves
// it does not hold, not a header per tag. A header another context changed in between is read
// again, so the tags name both writers' records, in order, for the engine's check and for
// Perl's reader.
TEST_F(EngineTest, ASharedWriterReadsAgainOnlyTheHeadersAnotherWriterChanged) {
    const FIELD4INFO f[] = {{"NUM", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const std::vector<std::string> exprs = {"NUM", "NUM+1", "NUM+2", "NUM+3", "NUM+4", "NUM+5", "NUM+6", "NUM+7"};
    std::vector<std::string> names;
    std::vector<TAG4INFO> t;
    for (size_t i = 0; i < exprs.size(); ++i) names.push_back("TAG" + std::to_string(i));
    for (size_t i = 0; i < exprs.size(); ++i) t.push_back({names[i].c_str(), exprs[i].c_str(), nullptr, 0, 0});
    t.push_back({nullptr, nullptr, nullptr, 0, 0});
    DATA4* d = d4create(c, F("headers").c_str(), f, t.data());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    auto append = [](DATA4* table, long num) {
        d4appendStart(table, 0);
        d4blank(table);
        f4assignLong(d4field(table, "NUM"), num);
        const int rc = d4append(table);
        return rc ? rc : d4unlock(table);
    };
    for (long i = 0; i < 300; ++i) ASSERT_EQ(append(d, i), 0) << error4text(c, error4code(c));
    INDEX4STATS s{};
    code4indexStats(c, &s, 1);
    ASSERT_EQ(append(d, 300), 0);
    code4indexStats(c, &s, 1);
    // The change counter and the first page; every leaf written last time is held.
    EXPECT_LE(s.pagesRead, 3);

    CODE4* other = code4init();
    DATA4* beside = d4open(other, F("headers").c_str());
    ASSERT_NE(beside, nullptr);
    ASSERT_EQ(append(beside, 301), 0) << error4text(other, error4code(other));
    ASSERT_EQ(append(d, 302), 0) << error4text(c, error4code(c));
    code4indexStats(c, &s, 0);
    EXPECT_GE(s.pagesRead, long(exprs.size()));  // the other's headers, read again
    d4close(beside);
    code4initUndo(other);

    ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
    d4close(d);
    CODE4* fresh = code4init();
    DATA4* reader = d4open(fresh, F("headers").c_str());
    ASSERT_NE(reader, nullptr);
    const bool perl = Available("perl -MXBase::Index -e 1") && Available("command -v index_dump");
    for (size_t i = 0; i < exprs.size(); ++i) {
        SCOPED_TRACE(exprs[i]);
        d4tagSelect(reader, d4tag(reader, names[i].c_str()));
        std::vector<long> walked;
        for (int rc = d4top(reader); rc == 0; rc = d4skip(reader, 1)) walked.push_back(d4recNo(reader));
        std::vector<long> order(303);
        for (long r = 0; r < 303; ++r) order[size_t(r)] = r + 1;
        EXPECT_EQ(walked, order);
        if (perl) {
            EXPECT_EQ(IndexDumpRecords(F("headers.cdx"), names[i], "num"), order);
        }
    }
    d4close(reader);
    code4initUndo(fresh);
}

}  // namespace

namespace {

void WriteAllBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The offset of each tag's header page: the page before the one that starts with its
// expression (the expression pool of a header).
std::vector<size_t> HeaderPages(const std::string& cdx, const std::vector<std::string>& exprs) {
    std::vector<size_t> out;
    for (const auto& e : exprs)
        for (size_t at = 1024; at + 512 <= cdx.size(); at += 512)
            if (cdx.compare(at, e.size() + 1, e + '\0') == 0) {
                out.push_back(at - 512);
                break;
            }
    return out;
}

// A table of 3,000 records, record r holding NUM 10 (r - 1) (room between keys), with six tags
// TAG0-TAG5 on NUM to NUM+5, laid out whole (every tree packed).
const std::vector<std::string> kNumExprs = {"NUM", "NUM+1", "NUM+2", "NUM+3", "NUM+4", "NUM+5"};
constexpr long kNumRecords = 3000;
std::vector<std::string> NumTagNames() {
    std::vector<std::string> names;
    for (size_t i = 0; i < kNumExprs.size(); ++i) names.push_back("TAG" + std::to_string(i));
    return names;
}
void CreateNumTable(CODE4* c, const std::string& path) {
    const FIELD4INFO f[] = {{"NUM", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const std::vector<std::string> names = NumTagNames();
    std::vector<TAG4INFO> t;
    for (size_t i = 0; i < kNumExprs.size(); ++i) t.push_back({names[i].c_str(), kNumExprs[i].c_str(), nullptr, 0, 0});
    t.push_back({nullptr, nullptr, nullptr, 0, 0});
    DATA4* w = d4create(c, path.c_str(), f, t.data());
    ASSERT_NE(w, nullptr) << error4text(c, error4code(c));
    ASSERT_EQ(d4lockAll(w), 0);
    for (long r = 1; r <= kNumRecords; ++r) {
        d4appendStart(w, 0);
        f4assignLong(d4field(w, "NUM"), 10 * (r - 1));
        ASSERT_EQ(d4append(w), 0);
    }
    ASSERT_EQ(d4close(w), 0);
}

// Seeks `num` in every tag of a handle; the records found (0 for none).
std::vector<long> SeekEveryTag(DATA4* d, const std::vector<std::string>& names, long num) {
    std::vector<long> found;
    for (size_t i = 0; i < names.size(); ++i) {
        d4tagSelect(d, d4tag(d, names[i].c_str()));
        found.push_back(d4seekDouble(d, double(num + long(i))) == 0 ? d4recNo(d) : 0);
    }
    return found;
}

// An append whose keys fall inside leaves changes no tag's root: the commit leaves every
// tag's header page as it is and writes the change counters in the directory header's stamps.
// Each reader follows: another handle of this process that holds the pages it walked, another
// process that does, and a reader of a journal a writer killed before the pages went in place;
// the next writer puts that journal in place; the engine's check and Perl's reader read
// every tag with every record.
TEST_F(EngineTest, ACommitThatKeepsARootLeavesTheTagsHeaderAndEveryReaderFollows) {
    const std::vector<std::string> exprs = kNumExprs;
    const std::vector<std::string> names = NumTagNames();
    const long filled = kNumRecords;
    CreateNumTable(c, F("stamps"));
    if (HasFatalFailure()) return;
    const std::string cdx = F("stamps.cdx");
    const std::vector<size_t> headers = HeaderPages(ReadAll(cdx), exprs);
    ASSERT_EQ(headers.size(), exprs.size());
    // Appends the record of `num` through a shared writer of its own; the file before and after.
    auto append = [&](long num, std::string& before, std::string& after, bool keepsHeaders = true) {
        before = ReadAll(cdx);
        CODE4* wc = code4init();
        DATA4* w = d4open(wc, F("stamps").c_str());
        ASSERT_NE(w, nullptr);
        d4appendStart(w, 0);
        f4assignLong(d4field(w, "NUM"), num);
        ASSERT_EQ(d4append(w), 0) << error4text(wc, error4code(wc));
        ASSERT_EQ(d4unlock(w), 0);
        ASSERT_EQ(d4close(w), 0);
        code4initUndo(wc);
        after = ReadAll(cdx);
        for (size_t i = 0; keepsHeaders && i < headers.size(); ++i)
            EXPECT_EQ(before.compare(headers[i], 512, after, headers[i], 512), 0) << names[i] << ": its header page was written";
        EXPECT_NE(before.compare(0, 512, after, 0, 512), 0) << "the directory header carries the commit";
    };
    auto expected = [&](long rec) { return std::vector<long>(exprs.size(), rec); };

    // Readers that walked the tags before the writes: this process's other handle, and a child.
    CODE4* other = code4init();
    DATA4* beside = d4open(other, F("stamps").c_str());
    ASSERT_NE(beside, nullptr);
    ASSERT_EQ(SeekEveryTag(beside, names, 10), expected(2));
    int go[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CODE4* cc = code4init();
        DATA4* r = d4open(cc, F("stamps").c_str());
        bool ok = r && SeekEveryTag(r, names, 10) == expected(2);
        char b = ok ? 1 : 0;
        (void)!::write(done[1], &b, 1);
        (void)!::read(go[0], &b, 1);  // the parent committed
        ok = ok && SeekEveryTag(r, names, 15001) == expected(filled + 1) && SeekEveryTag(r, names, 10) == expected(2);
        ::_exit(ok ? 0 : 1);
    }
    char ready = 0;
    ASSERT_EQ(::read(done[0], &ready, 1), 1);
    ASSERT_EQ(ready, 1) << "the child reads the tags";

    std::string before, after;
    append(15001, before, after);
    if (HasFatalFailure()) return;
    EXPECT_EQ(SeekEveryTag(beside, names, 15001), expected(filled + 1)) << "another handle";
    char b = 1;
    ASSERT_EQ(::write(go[1], &b, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process, status " << status;

    // A writer killed after its journal and before its pages: the old pages with the journal
    // past the end, named in the directory header.
    append(7005, before, after);
    if (HasFatalFailure()) return;
    WriteAllBytes(cdx, PendingJournalIndex(before, after));
    EXPECT_EQ(SeekEveryTag(beside, names, 7005), expected(filled + 2)) << "a pending journal's reader";
    EXPECT_EQ(SeekEveryTag(beside, names, 15001), expected(filled + 1));
    d4close(beside);
    code4initUndo(other);

    // The next writer puts the journal in place (its key lands in the first leaf, whose split
    // reaches a packed root).
    append(23, before, after, false);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Get32(after, 16), 0u) << "no journal left";
    DATA4* d = d4open(c, F("stamps").c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
    EXPECT_EQ(SeekEveryTag(d, names, 7005), expected(filled + 2));
    EXPECT_EQ(SeekEveryTag(d, names, 23), expected(filled + 3));
    d4close(d);
    if (Available("perl -MXBase::Index -e 1") && Available("command -v index_dump")) {
        std::vector<std::pair<long, long>> byNum;
        for (long r = 1; r <= filled; ++r) byNum.push_back({10 * (r - 1), r});
        byNum.push_back({15001, filled + 1});
        byNum.push_back({7005, filled + 2});
        byNum.push_back({23, filled + 3});
        std::sort(byNum.begin(), byNum.end());
        std::vector<long> order;
        for (const auto& [num, rec] : byNum) order.push_back(rec);
        for (const auto& name : names) EXPECT_EQ(IndexDumpRecords(cdx, name, "num"), order) << name;
    }
}

// A handle's own commits leave what it holds of a tag current: a change in a part of the trees
// it changed before reads neither that leaf nor the path above it again. Another writer's
// change (another handle, another process) makes what it holds of the tags that writer touched
// stale: its next change in the same leaves keeps the other writer's keys, and every key is
// found, by the handle, by a new one and by Perl's reader.
TEST_F(EngineTest, AHandlesOwnCommitsKeepItsPagesCurrentAndAnotherWritersMakeThemStale) {
    const std::vector<std::string> exprs = kNumExprs;
    const std::vector<std::string> names = NumTagNames();
    CreateNumTable(c, F("held"));
    if (HasFatalFailure()) return;
    std::vector<std::pair<long, long>> byNum;  // (NUM, record)
    for (long r = 1; r <= kNumRecords; ++r) byNum.push_back({10 * (r - 1), r});
    auto append = [&](CODE4* code, DATA4* d, long num) {
        d4appendStart(d, 0);
        f4assignLong(d4field(d, "NUM"), num);
        int rc = d4append(d);
        if (rc == 0) rc = d4unlock(d);
        EXPECT_EQ(rc, 0) << error4text(code, error4code(code));
        byNum.push_back({num, d4recNo(d)});
    };
    auto recOf = [&](long num) {
        for (const auto& [n, r] : byNum)
            if (n == num) return r;
        return 0L;
    };
    DATA4* d = d4open(c, F("held").c_str());
    ASSERT_NE(d, nullptr);
    // Two parts of the trees, each changed once (the packed leaves split here).
    append(c, d, 1001);
    append(c, d, 20001);
    INDEX4STATS s{};
    code4indexStats(c, &s, 1);
    append(c, d, 1003);  // beside 1001, after the commit of 20001
    code4indexStats(c, &s, 1);
    // The directory header (the change counter, the free list); no page of a tree.
    EXPECT_LE(s.pagesRead, 4) << "pages read for an append into leaves the handle wrote";

    // Another handle of this process, then another process, writes into the same leaves.
    CODE4* other = code4init();
    DATA4* beside = d4open(other, F("held").c_str());
    ASSERT_NE(beside, nullptr);
    append(other, beside, 1005);
    d4close(beside);
    code4initUndo(other);
    append(c, d, 1007);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CODE4* cc = code4init();
        DATA4* w = cc ? d4open(cc, F("held").c_str()) : nullptr;
        bool ok = w != nullptr;
        if (ok) {
            d4appendStart(w, 0);
            f4assignLong(d4field(w, "NUM"), 20003);
            ok = d4append(w) == 0 && d4unlock(w) == 0 && d4close(w) == 0;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's append, status " << status;
    byNum.push_back({20003, long(byNum.size()) + 1});
    append(c, d, 20005);
    for (long num : {1001L, 1003L, 1005L, 1007L, 20001L, 20003L, 20005L})
        EXPECT_EQ(SeekEveryTag(d, names, num), std::vector<long>(exprs.size(), recOf(num))) << "the writer, " << num;
    ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
    d4close(d);
    CODE4* fresh = code4init();
    DATA4* r = d4open(fresh, F("held").c_str());
    ASSERT_NE(r, nullptr);
    for (long num : {1001L, 1003L, 1005L, 1007L, 20001L, 20003L, 20005L})
        EXPECT_EQ(SeekEveryTag(r, names, num), std::vector<long>(exprs.size(), recOf(num))) << "a new handle, " << num;
    d4close(r);
    code4initUndo(fresh);
    if (Available("perl -MXBase::Index -e 1") && Available("command -v index_dump")) {
        std::sort(byNum.begin(), byNum.end());
        std::vector<long> order;
        for (const auto& [num, rec] : byNum) order.push_back(rec);
        for (const auto& name : names) EXPECT_EQ(IndexDumpRecords(F("held.cdx"), name, "num"), order) << name;
    }
}

// Each tag's root page of `base`.cdx, as the engine left it and as a layout of a copy of the
// table (`d4reindex`) gives it, for tags of one leaf each.
struct RootsBeside {
    std::vector<std::string> edited, packed;
};
RootsBeside RootsAndTheirLayout(CODE4* c, const std::string& base, const std::string& copy, const std::vector<std::string>& exprs) {
    auto roots = [&](const std::string& cdx) {
        const std::string bytes = ReadAll(cdx);
        std::vector<std::string> out;
        for (size_t header : HeaderPages(bytes, exprs)) out.push_back(bytes.substr(Get32(bytes, header), 512));
        return out;
    };
    for (const char* ext : {".dbf", ".cdx"})
        std::filesystem::copy_file(base + ext, copy + ext, std::filesystem::copy_options::overwrite_existing);
    DATA4* laid = d4open(c, copy.c_str());
    EXPECT_NE(laid, nullptr);
    if (!laid) return {};
    EXPECT_EQ(d4reindex(laid), 0) << error4text(c, error4code(c));
    EXPECT_EQ(d4close(laid), 0);
    return {roots(base + ".cdx"), roots(copy + ".cdx")};
}

// A key added to a leaf goes into the leaf where it is; the leaf must hold what packing all
// its entries gives, as a layout of the whole tag does. Tags of one leaf each, added to one
// record at a time by a shared writer, are compared byte for byte with the same tags laid out
// again (`d4reindex` of a copy) after each append: keys equal to the last (record numbers alone
// grow, their bit width too past record 63 in a 1-byte key), growing keys with trailing blanks,
// blank keys, keys that go to the front and keys that land anywhere among the others (the
// entry after each is encoded again against it), one record a commit and six in one commit.
// Perl's reader then reads every tag in the engine's order.
TEST_F(EngineTest, AKeyAddedToALeafPacksItAsALayoutDoes) {
    const FIELD4INFO f[] = {{"KIND", 'C', 1, 0, 0}, {"CODE", 'C', 6, 0, 0}, {"NUM", 'I', 4, 0, 0},
                            {"NOTE", 'C', 5, 0, 0}, {"BACK", 'C', 4, 0, 0}, {"MID", 'C', 3, 0, 0},
                            {nullptr, 0, 0, 0, 0}};
    struct Case {
        const char* tag;
        const char* expr;
        const char* type;  // for index_dump
    };
    const std::vector<Case> cases = {
        {"KIND_TAG", "KIND", "char"},   // one key for every record
        {"CODE_TAG", "CODE", "char"},   // growing, with trailing blanks
        {"NUM_TAG", "NUM", "num"},      // growing numbers
        {"NOTE_TAG", "NOTE", "char"},   // blank
        {"DOWN_TAG", "BACK", "char"},    // each new key first
        {"MID_TAG", "MID", "char"},      // anywhere: the entry after it is encoded again
    };
    // A scattered order with repeats, some sharing a prefix, some with trailing blanks.
    auto Mid = [](long r) { return std::to_string((r * 37) % 101 / 3) + (r % 4 == 0 ? "" : "x"); };
    std::vector<TAG4INFO> t;
    for (const auto& k : cases) t.push_back({k.tag, k.expr, nullptr, 0, 0});
    t.push_back({nullptr, nullptr, nullptr, 0, 0});
    DATA4* d = d4create(c, F("append").c_str(), f, t.data());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    ASSERT_EQ(d4close(d), 0);
    CODE4* wc = code4init();
    DATA4* w = d4open(wc, F("append").c_str());  // shared: each append commits its keys in place
    ASSERT_NE(w, nullptr);
    std::vector<std::string> exprs;
    for (const auto& k : cases) exprs.push_back(k.expr);
    for (long r = 1; r <= 90; ++r) {
        if (r == 41) {  // records 41-46 in one commit, added one after the other
            ASSERT_EQ(d4lockAll(w), 0);
        }
        d4appendStart(w, 0);
        d4blank(w);
        f4assign(d4field(w, "KIND"), "J");
        f4assign(d4field(w, "CODE"), ("C" + std::to_string(100 + r)).c_str());
        f4assignLong(d4field(w, "NUM"), r);
        f4assign(d4field(w, "BACK"), std::to_string(1000 - r).c_str());
        f4assign(d4field(w, "MID"), Mid(r).c_str());
        ASSERT_EQ(d4append(w), 0) << error4text(wc, error4code(wc));
        if (r == 46) {
            ASSERT_EQ(d4unlock(w), 0);
        }
        if (r > 3 && r != 46 && r != 62 && r != 63 && r != 64 && r != 65 && (r % 20 != 0 || (r > 40 && r < 46))) continue;
        const auto [edited, packed] = RootsAndTheirLayout(c, F("append"), F("laid"), exprs);
        ASSERT_EQ(edited.size(), cases.size());
        ASSERT_EQ(packed.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            ASSERT_EQ(edited[i][0], 3) << cases[i].tag << " after record " << r << ": still one leaf, the root";
            EXPECT_EQ(edited[i], packed[i]) << cases[i].tag << " after record " << r;
        }
    }
    ASSERT_EQ(i4check(d4index(w, nullptr)), 0) << error4text(wc, error4code(wc));
    ASSERT_EQ(d4close(w), 0);
    code4initUndo(wc);
    if (Available("perl -MXBase::Index -e 1") && Available("command -v index_dump")) {
        std::vector<long> up, down, mid;
        std::vector<std::pair<std::string, long>> byMid;
        for (long r = 1; r <= 90; ++r) up.push_back(r), down.insert(down.begin(), r), byMid.push_back({Mid(r), r});
        for (auto& [key, r] : byMid) key.resize(3, ' ');
        std::sort(byMid.begin(), byMid.end());
        for (const auto& [key, r] : byMid) mid.push_back(r);
        for (const auto& k : cases) {
            const std::string tag = k.tag;
            EXPECT_EQ(IndexDumpRecords(F("append.cdx"), tag, k.type), tag == "DOWN_TAG" ? down : tag == "MID_TAG" ? mid : up) << tag;
        }
    }
}

// A key taken out of a leaf goes from the leaf where it is, as long as the leaf keeps its bit
// fields; the leaf must hold what packing the entries left gives. Tags of one leaf each, with
// the live records alone, are changed by a shared writer one step at a time (deletes and
// rewrites: the first entry, the last, one among keys that share a prefix or end in blanks,
// one among equal keys, runs of them in one commit, and a run whose last delete narrows the
// record numbers' bits, which the leaf then takes packed whole) and compared byte for byte
// after each with the same tags laid out again; Perl's reader then reads every tag in the
// engine's order.
TEST_F(EngineTest, AKeyTakenFromALeafPacksItAsALayoutDoes) {
    const FIELD4INFO f[] = {{"KIND", 'C', 1, 0, 0}, {"CODE", 'C', 6, 0, 0}, {"NUM", 'I', 4, 0, 0},
                            {"MID", 'C', 3, 0, 0}, {nullptr, 0, 0, 0, 0}};
    struct Tag {
        const char* tag;
        const char* expr;
        const char* type;  // for index_dump
    };
    const std::vector<Tag> tags = {
        {"KIND_TAG", "KIND", "char"},  // one key for nearly every record
        {"CODE_TAG", "CODE", "char"},  // growing, with trailing blanks
        {"NUM_TAG", "NUM", "num"},     // growing numbers
        {"MID_TAG", "MID", "char"},    // scattered, with shared prefixes and repeats
    };
    auto Mid = [](long r) { return std::to_string((r * 37) % 101 / 3) + (r % 4 == 0 ? "" : "x"); };
    std::vector<TAG4INFO> t;
    for (const auto& k : tags) t.push_back({k.tag, k.expr, ".NOT. DELETED()", 0, 0});
    t.push_back({nullptr, nullptr, nullptr, 0, 0});
    constexpr long kRecords = 70;  // past 63: a 1-byte key's record numbers take two bytes
    DATA4* d = d4create(c, F("take").c_str(), f, t.data());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    for (long r = 1; r <= kRecords; ++r) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assign(d4field(d, "KIND"), "J");
        f4assign(d4field(d, "CODE"), ("C" + std::to_string(100 + r)).c_str());
        f4assignLong(d4field(d, "NUM"), r);
        f4assign(d4field(d, "MID"), Mid(r).c_str());
        ASSERT_EQ(d4append(d), 0) << error4text(c, error4code(c));
    }
    ASSERT_EQ(d4close(d), 0);
    struct Step {
        const char* what;
        std::vector<long> records;  // in one commit
        const char* field;          // rewritten to `value`; none: deleted
        const char* value;
    };
    const std::vector<Step> steps = {
        {"the first entry of most tags", {1}, nullptr, nullptr},
        {"the last entry of most tags", {kRecords}, nullptr, nullptr},
        {"a key among shared prefixes, rewritten", {10}, "MID", "3"},
        {"a key ending in blanks, rewritten", {20}, "CODE", "C1"},
        {"one of many equal keys, moved to the end", {40}, "KIND", "K"},
        {"a run in one commit", {30, 31, 32, 33, 34, 35}, nullptr, nullptr},
        {"a run whose last delete narrows the record numbers", {64, 65, 66, 67, 68, 69}, nullptr, nullptr},
        {"the entry a rewrite left last", {40}, nullptr, nullptr},
    };
    CODE4* wc = code4init();
    DATA4* w = d4open(wc, F("take").c_str());  // shared: each commit changes the leaves in place
    ASSERT_NE(w, nullptr);
    std::vector<std::string> exprs;
    for (const auto& k : tags) exprs.push_back(k.expr);
    std::set<long> deleted;
    for (const Step& step : steps) {
        if (step.records.size() > 1) {
            ASSERT_EQ(d4lockAll(w), 0);
        }
        for (long r : step.records) {
            ASSERT_EQ(d4go(w, r), 0);
            ASSERT_EQ(d4lock(w, r), 0);
            if (step.field) {
                f4assign(d4field(w, step.field), step.value);
            } else {
                d4delete(w);
                deleted.insert(r);
            }
            ASSERT_EQ(d4write(w, -1), 0) << step.what << ": " << error4text(wc, error4code(wc));
        }
        ASSERT_EQ(d4unlock(w), 0);
        const auto [edited, packed] = RootsAndTheirLayout(c, F("take"), F("laid"), exprs);
        ASSERT_EQ(edited.size(), tags.size());
        ASSERT_EQ(packed.size(), tags.size());
        for (size_t i = 0; i < tags.size(); ++i) {
            ASSERT_EQ(edited[i][0], 3) << tags[i].tag << " after " << step.what << ": still one leaf, the root";
            EXPECT_EQ(edited[i], packed[i]) << tags[i].tag << " after " << step.what;
        }
    }
    ASSERT_EQ(i4check(d4index(w, nullptr)), 0) << error4text(wc, error4code(wc));
    std::map<std::string, std::vector<long>> order;
    for (const auto& k : tags) {
        d4tagSelect(w, d4tag(w, k.tag));
        for (int rc = d4top(w); rc == 0; rc = d4skip(w, 1)) order[k.tag].push_back(d4recNo(w));
        EXPECT_EQ(order[k.tag].size(), size_t(kRecords) - deleted.size()) << k.tag;
    }
    ASSERT_EQ(d4close(w), 0);
    code4initUndo(wc);
    if (Available("perl -MXBase::Index -e 1") && Available("command -v index_dump")) {
        for (const auto& k : tags) EXPECT_EQ(IndexDumpRecords(F("take.cdx"), k.tag, k.type), order[k.tag]) << k.tag;
    }
}

}  // namespace

namespace {

// A table of NUM (unique tag) and a 200-byte PAD, `count` records holding NUM 1..count.
void CreatePaddedTable(CODE4* c, const std::string& path, long count) {
    const FIELD4INFO f[] = {{"NUM", 'I', 4, 0, 0}, {"PAD", 'C', 200, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO t[] = {{"NUM", "NUM", nullptr, r4unique, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* w = d4create(c, path.c_str(), f, t);
    ASSERT_NE(w, nullptr) << error4text(c, error4code(c));
    for (long r = 1; r <= count; ++r) {
        d4appendStart(w, 0);
        f4assignLong(d4field(w, "NUM"), r);
        ASSERT_EQ(d4append(w), 0);
    }
    ASSERT_EQ(d4close(w), 0);
}

// Appends NUM from..to under the handle's table lock; the first failure's result.
int AppendRange(DATA4* w, long from, long to) {
    for (long n = from; n <= to; ++n) {
        d4appendStart(w, 0);
        f4assignLong(d4field(w, "NUM"), n);
        f4assign(d4field(w, "PAD"), ("pad" + std::to_string(n)).c_str());
        if (int rc = d4append(w); rc != 0) return rc;
    }
    return 0;
}

long FoundRecord(DATA4* d, long num) { return d4seekDouble(d, double(num)) == 0 ? d4recNo(d) : 0; }

}  // namespace

// A handle holding the whole table keeps its appends back and writes them in one run before
// the keys and the count that name them. Its own reads, seeks, unique checks and rewrites see
// them; another handle, another process and the outside readers see the table as it was until
// the unlock; a writer killed under the lock leaves nothing past the count; a dead writer's
// record past the count is taken over; a run that outgrows its bound is written mid-way.
TEST_F(EngineTest, AppendsHeldUnderTheTableLockReachTheFileBeforeTheirCount) {
    const std::string base = F("held");
    CreatePaddedTable(c, base, 100);
    if (HasFatalFailure()) return;
    const std::string dbf = base + ".dbf";
    DATA4* w = d4open(c, base.c_str());
    ASSERT_NE(w, nullptr);
    const std::string head = ReadAll(dbf).substr(0, 12);
    const uintmax_t header = uint8_t(head[8]) | uint8_t(head[9]) << 8, width = uint8_t(head[10]) | uint8_t(head[11]) << 8;
    auto sizeFor = [&](long count) { return header + uintmax_t(count) * width + 1; };
    d4tagSelect(w, d4tag(w, "NUM"));

    CODE4* other = code4init();
    DATA4* beside = d4open(other, base.c_str());
    ASSERT_NE(beside, nullptr);
    d4tagSelect(beside, d4tag(beside, "NUM"));
    auto childSees = [&](long count, long num, long rec) {
        const pid_t child = ::fork();
        if (child == 0) {
            CODE4* cc = code4init();
            DATA4* r = d4open(cc, base.c_str());
            d4tagSelect(r, d4tag(r, "NUM"));
            ::_exit(r && d4recCount(r) == count && FoundRecord(r, num) == rec ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    ASSERT_EQ(d4lockAll(w), 0);
    ASSERT_EQ(AppendRange(w, 101, 150), 0);
    EXPECT_EQ(std::filesystem::file_size(dbf), sizeFor(100)) << "the appends are held";
    EXPECT_EQ(d4go(w, 120), 0);
    EXPECT_EQ(f4long(d4field(w, "NUM")), 120) << "a held record read back";
    EXPECT_EQ(FoundRecord(w, 131), 131);
    d4appendStart(w, 0);
    f4assignLong(d4field(w, "NUM"), 140);
    EXPECT_EQ(d4append(w), r4unique) << "a held key clashes";
    ASSERT_EQ(d4go(w, 125), 0);
    f4assignLong(d4field(w, "NUM"), 900125);
    ASSERT_EQ(d4write(w, -1), 0) << "a held record written again";
    EXPECT_EQ(d4recCount(beside), 100) << "another handle";
    EXPECT_EQ(FoundRecord(beside, 131), 0);
    EXPECT_TRUE(childSees(100, 131, 0)) << "another process";
    xbtest::ExpectOtherReadersAgree({base}, "during the batch");
    ASSERT_EQ(d4unlock(w), 0);
    EXPECT_EQ(std::filesystem::file_size(dbf), sizeFor(150));
    EXPECT_EQ(FoundRecord(beside, 131), 131);
    EXPECT_EQ(FoundRecord(beside, 900125), 125);
    EXPECT_EQ(FoundRecord(beside, 125), 0);
    EXPECT_TRUE(childSees(150, 150, 150));
    ASSERT_EQ(d4go(beside, 125), 0);
    EXPECT_EQ(f4long(d4field(beside, "NUM")), 900125) << "the held record's rewrite";
    ASSERT_EQ(d4go(beside, 149), 0);
    EXPECT_EQ(Trim(f4str(d4field(beside, "PAD"))), "pad149");

    // A writer killed while it holds the table and its appends.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        CODE4* cc = code4init();
        DATA4* k = d4open(cc, base.c_str());
        if (!k || d4lockAll(k) != 0 || AppendRange(k, 151, 180) != 0) ::_exit(1);
        ::_exit(0);  // as a kill: nothing flushed, nothing unlocked
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::filesystem::file_size(dbf), sizeFor(150)) << "nothing past the count";
    EXPECT_EQ(FoundRecord(beside, 160), 0);

    // A dead writer's record past the count (written, never counted), then a batch beside it.
    {
        std::ofstream out(dbf, std::ios::binary | std::ios::in | std::ios::out);
        std::string dead(width, ' ');
        const int32_t num = 999999;
        std::memcpy(dead.data() + 1, &num, 4);
        out.seekp(std::streamoff(sizeFor(150) - 1));
        out.write(dead.data(), std::streamsize(dead.size()));
        out.put(0x1A);
    }
    // More than the bound of held bytes (1 MiB): written once mid-way, then at the unlock.
    const long last = 150 + long((uintmax_t{3} << 20) / 2 / width);
    ASSERT_EQ(d4lockAll(w), 0);
    ASSERT_EQ(AppendRange(w, 151, last), 0);
    ASSERT_EQ(d4unlock(w), 0);
    EXPECT_EQ(std::filesystem::file_size(dbf), sizeFor(last));
    EXPECT_EQ(FoundRecord(beside, 999999), 0);
    for (long r : {151L, 152L, (151 + last) / 2, last}) {
        ASSERT_EQ(d4go(beside, r), 0);
        EXPECT_EQ(f4long(d4field(beside, "NUM")), r);
        EXPECT_EQ(Trim(f4str(d4field(beside, "PAD"))), "pad" + std::to_string(r));
        EXPECT_EQ(FoundRecord(beside, r), r);
    }
    EXPECT_EQ(i4check(d4index(w, nullptr)), 0) << error4text(c, error4code(c));
    d4close(beside);
    code4initUndo(other);
    d4close(w);
    xbtest::ExpectOtherReadersAgree({base}, "after the batches");
}

// A rebuild sorts each tag's keys and lays its tree out level by level from the leaves. Perl's
// reader walks every tag of a rebuilt table of 3,000 records given in a scattered order (the
// 40-byte keys make trees four levels deep) and finds every key the records give, in (key,
// record) order: equal keys by record, only the first record of each key in a unique tag, only
// live records in a filtered one, negative numbers before positive ones.
TEST_F(EngineTest, PerlReadsEveryKeyOfARebuiltIndexInOrder) {
    if (!Available("perl -MXBase::Index -e 1")) GTEST_SKIP() << "Perl XBase::Index missing";
    const FIELD4INFO f[] = {{"NAME", 'C', 40, 0, 0}, {"CODE", 'C', 6, 0, 0}, {"NUM", 'I', 4, 0, 0},
                            {"SIZE", 'B', 8, 2, 0}, {nullptr, 0, 0, 0, 0}};
    struct Case {
        const char *tag, *expr, *filter;
        short unique;
        bool number;
    };
    const std::vector<Case> cases = {
        {"NAME_TAG", "UPPER(NAME)", nullptr, 0, false},
        {"CODE_TAG", "UPPER(CODE)", nullptr, r4uniqueContinue, false},
        {"NUM_TAG", "NUM", nullptr, 0, true},
        {"SIZE_TAG", "SIZE", nullptr, 0, true},
        {"LIVE_TAG", "NUM", ".NOT. DELETED()", 0, true},
        {"MIX_TAG", "LEFT(UPPER(NAME), 8) + UPPER(CODE)", nullptr, 0, false},
    };
    std::vector<TAG4INFO> t;
    for (const auto& k : cases) t.push_back({k.tag, k.expr, k.filter, k.unique, 0});
    t.push_back({nullptr, nullptr, nullptr, 0, 0});
    DATA4* d = d4create(c, F("rebuilt").c_str(), f, t.data());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    constexpr long kRecords = 3000;
    struct Row {
        std::string name, code;
        long num;
        double size;
        bool deleted;
    };
    std::vector<Row> rows;
    for (long r = 1; r <= kRecords; ++r) {
        const long k = r * 7919 % kRecords;
        Row row{(k % 2 ? "Photo " : "pHOTO ") + std::to_string(k % 700), "c" + std::to_string(k % 250), k % 900 - 450,
                static_cast<double>(k) * 0.25, r % 7 == 0};
        d4appendStart(d, 0);
        d4blank(d);
        f4assign(d4field(d, "NAME"), row.name.c_str());
        f4assign(d4field(d, "CODE"), row.code.c_str());
        f4assignLong(d4field(d, "NUM"), row.num);
        f4assignDouble(d4field(d, "SIZE"), row.size);
        const int rc = d4append(d);  // a code seen before is left out of the unique tag
        ASSERT_TRUE(rc == 0 || rc == r4uniqueContinue) << r << ": " << rc;
        if (row.deleted) {
            ASSERT_EQ(d4delete(d), 0);
        }
        rows.push_back(row);
    }
    ASSERT_EQ(d4reindex(d), 0) << error4text(c, error4code(c));
    EXPECT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
    ASSERT_EQ(d4close(d), 0);

    // Each tag's (key, record) entries from the rows, in order.
    auto upper = [](std::string s, size_t width) {
        for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        s.resize(width, ' ');
        return s;
    };
    std::map<std::string, std::vector<std::pair<std::string, long>>> expected;
    for (const auto& k : cases) {
        std::vector<std::pair<std::string, long>> text;
        std::vector<std::pair<double, long>> numbers;
        for (long r = 1; r <= kRecords; ++r) {
            const Row& row = rows[size_t(r - 1)];
            const std::string tag = k.tag;
            if (tag == "NAME_TAG") text.push_back({upper(row.name, 40), r});
            if (tag == "CODE_TAG") text.push_back({upper(row.code, 6), r});
            if (tag == "MIX_TAG") text.push_back({upper(row.name, 8) + upper(row.code, 6), r});
            if (tag == "NUM_TAG" || (tag == "LIVE_TAG" && !row.deleted)) numbers.push_back({double(row.num), r});
            if (tag == "SIZE_TAG") numbers.push_back({row.size, r});
        }
        std::sort(text.begin(), text.end());
        std::sort(numbers.begin(), numbers.end());
        auto& out = expected[k.tag];
        for (const auto& [key, r] : text)
            if (!k.unique || out.empty() || out.back().first != Trim(key.c_str())) out.push_back({Trim(key.c_str()), r});
        for (const auto& [value, r] : numbers) {
            std::ostringstream v;
            v << value;
            out.push_back({v.str(), r});
        }
    }
    ASSERT_EQ(expected["CODE_TAG"].size(), 250u);
    ASSERT_EQ(expected["LIVE_TAG"].size(), size_t(kRecords - kRecords / 7));

    // Perl's walk: "tag<TAB>record<TAB>key" lines; a number's key in hex, as the file holds it
    // (eight bytes big-endian: a positive double with its sign bit set, a negative one inverted).
    // Text keys lose their trailing blanks, and the zero bytes the reader puts in their place
    // where a key repeats the one before it whole.
    const std::string script =
        "use XBase::Index; while (my ($f, $t, $y) = splice(@ARGV, 0, 3)) { my $i = XBase::Index->new($f, tag => $t, "
        "type => $y) or die XBase::Index->errstr; $i->prepare_select or die $i->errstr; "
        "while (my @d = $i->fetch) { my $k = $d[0]; $k = $y eq \"num\" ? unpack(\"H*\", $k) : $k =~ s/[ \\0]+$//r; "
        "print \"$t\\t$d[-1]\\t$k\\n\" } die $i->errstr if $i->errstr }";
    std::string args;
    for (const auto& k : cases) args += " " + F("rebuilt.cdx") + " " + k.tag + (k.number ? " num" : " char");
    int status = 0;
    const std::string out = RunCommand("perl -e '" + script + "'" + args + " 2>&1", status);
    ASSERT_EQ(status, 0) << out;
    std::map<std::string, std::vector<std::pair<std::string, long>>> read;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        std::string key = line.substr(b + 1);
        const std::string tag = line.substr(0, a);
        if (tag == "NUM_TAG" || tag == "LIVE_TAG" || tag == "SIZE_TAG") {
            ASSERT_LE(key.size(), 16u) << line;
            key.resize(16, '0');  // the reader gives the key without the zero bytes a leaf leaves off
            uint64_t bits = std::stoull(key, nullptr, 16);
            bits = bits >> 63 ? bits & ~(uint64_t{1} << 63) : ~bits;
            double value;
            std::memcpy(&value, &bits, 8);
            std::ostringstream v;
            v << value;
            key = v.str();
        }
        read[tag].push_back({key, std::stol(line.substr(a + 1, b - a - 1))});
    }
    for (const auto& k : cases) EXPECT_EQ(read[k.tag], expected[k.tag]) << k.tag;
}

}  // namespace
}  // namespace ReaderCrossCheckTest_cpp
