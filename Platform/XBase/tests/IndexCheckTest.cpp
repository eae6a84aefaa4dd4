#include "TestUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace IndexCheckTest_cpp {
namespace {

using namespace xbtest;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void Put32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

const FIELD4INFO kFields[] = {{"K", 'C', 1, 0, 0}, {"NUM", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"K_TAG", "K", nullptr, 0, 0}, {"LIVE_TAG", "NUM", ".NOT. DELETED()", 0, 0},
                          {"U_TAG", "NUM", nullptr, r4uniqueContinue, 0}, {nullptr, nullptr, nullptr, 0, 0}};

class IndexCheckTest : public EngineTest {
protected:
    // Records a, b, c with numbers 1, 2, 2 (the third left out of the unique tag).
    void SetUp() override {
        EngineTest::SetUp();
        DATA4* d = d4create(c, F("chk").c_str(), kFields, kTags);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        const struct {
            const char* k;
            int num;
        } rows[] = {{"a", 1}, {"b", 2}, {"c", 2}};
        for (auto& r : rows) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "K"), r.k);
            f4assignLong(d4field(d, "NUM"), r.num);
            ASSERT_GE(d4append(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
    }
    int Check(bool readOnly = false) {
        code4readOnly(c, readOnly);
        DATA4* d = d4open(c, F("chk").c_str());
        code4readOnly(c, 0);
        if (!d) return error4code(c);
        int rc = i4check(d4index(d, nullptr));
        d4close(d);
        return rc;
    }
};

// The directory (header and one page) comes first; the first tag's header follows it.
constexpr size_t kFirstTag = 1536;

TEST_F(IndexCheckTest, FindsEachDefectAndNamesIt) {
    ASSERT_EQ(std::string(ReadAll(F("chk.cdx")).c_str() + kFirstTag + 512), "K");
    struct Case {
        const char* what;
        const char* file;
        std::function<void(std::string&)> damage;
        const char* text;  // part of the error text; "" for a clean file
        bool readOnly = false;
    } cases[] = {
        {"clean", "chk.cdx", [](std::string&) {}, ""},
        {"a record changed beneath its key", "chk.dbf",
         [](std::string& b) { b[(Get32(b, 8) & 0xFFFF) + 1] = 'z'; }, "tag K_TAG: the entry of record 1 does not match"},
        {"a record deleted beneath a filtered tag", "chk.dbf",
         [](std::string& b) { b[Get32(b, 8) & 0xFFFF] = '*'; },
         "tag LIVE_TAG: the entry of record 1 does not match"},
        // A writable check drops the entries of a record never counted, as an append would.
        {"an entry beyond the count, read-only", "chk.dbf", [](std::string& b) { Put32(b, 4, 2); },
         "tag K_TAG: an entry names record 3 beyond the count 2", true},
        {"an entry beyond the count, dropped", "chk.dbf", [](std::string& b) { Put32(b, 4, 2); }, ""},
        {"keys out of order", "chk.cdx",
         [](std::string& b) {
             const size_t leaf = Get32(b, kFirstTag);
             std::swap(b[leaf + 511], b[leaf + 510]);
         },
         "tag K_TAG: keys out of order"},
        {"a leaf chain that loops", "chk.cdx",
         [](std::string& b) {
             const size_t leaf = Get32(b, kFirstTag);
             Put32(b, leaf + 8, static_cast<uint32_t>(leaf));
         },
         "leaf chain loops"},
        {"a broken free list", "chk.cdx", [](std::string& b) { Put32(b, 4, 7); }, "free page list: offset 7 is invalid"},
        {"a free page in use", "chk.cdx", [](std::string& b) { Put32(b, 4, Get32(b, kFirstTag)); }, "is in use"},
    };
    const std::string dbf = ReadAll(F("chk.dbf")), cdx = ReadAll(F("chk.cdx"));
    for (const auto& k : cases) {
        std::string bytes = std::string(k.file) == "chk.dbf" ? dbf : cdx;
        k.damage(bytes);
        WriteAll(F(k.file), bytes);
        HookLog::calls = 0;
        const int rc = Check(k.readOnly);
        if (!*k.text) {
            EXPECT_EQ(rc, 0) << k.what << ": " << error4text(c, rc);
        } else {
            EXPECT_EQ(rc, e4index) << k.what;
            const std::string text = error4text(c, rc) ? error4text(c, rc) : "";
            EXPECT_NE(text.find("chk.cdx"), std::string::npos) << k.what << ": " << text;
            EXPECT_NE(text.find(k.text), std::string::npos) << k.what << ": " << text;
            EXPECT_GE(HookLog::calls, 1) << k.what;
        }
        WriteAll(F("chk.dbf"), dbf);
        WriteAll(F("chk.cdx"), cdx);
    }
}

// A writer that dies after its keys and before the header's count leaves entries naming the
// next record; the append that takes that number must not inherit them.
TEST_F(IndexCheckTest, AnAppendDropsTheKeysOfARecordNeverCounted) {
    code4errDefaultUnique(c, r4unique);
    DATA4* d = d4open(c, F("chk").c_str());
    ASSERT_NE(d, nullptr);
    d4appendStart(d, 0);
    d4blank(d);
    f4assign(d4field(d, "K"), "x");
    f4assignLong(d4field(d, "NUM"), 9);
    ASSERT_EQ(d4append(d), 0);
    ASSERT_EQ(d4close(d), 0);
    std::string dbf = ReadAll(F("chk.dbf"));
    Put32(dbf, 4, 3);  // the count never written
    WriteAll(F("chk.dbf"), dbf);

    d = d4open(c, F("chk").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 3);
    d4appendStart(d, 0);
    d4blank(d);
    f4assign(d4field(d, "K"), "y");
    f4assignLong(d4field(d, "NUM"), 9);  // the dead key of the unique tag is free again
    ASSERT_EQ(d4append(d), 0);
    ASSERT_EQ(d4recNo(d), 4);
    // Neither tag finds the dead record's keys; each finds the new record once.
    d4tagSelect(d, d4tag(d, "K_TAG"));
    EXPECT_EQ(d4seek(d, "x"), r4after);
    EXPECT_EQ(d4seek(d, "y"), 0);
    EXPECT_EQ(d4recNo(d), 4);
    EXPECT_EQ(d4skip(d, 1), r4eof);
    d4tagSelect(d, d4tag(d, "U_TAG"));
    EXPECT_EQ(d4seekDouble(d, 9), 0);
    EXPECT_EQ(Trim(f4str(d4field(d, "K"))), "y");
    EXPECT_EQ(d4skip(d, 1), r4eof);
    EXPECT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
    d4close(d);
}

TEST_F(IndexCheckTest, StatisticsCountIndexPages) {
    DATA4* d = d4open(c, F("chk").c_str());
    ASSERT_NE(d, nullptr);
    INDEX4STATS s{};
    ASSERT_EQ(code4indexStats(c, &s, 1), 0);
    const long filePages = s.pagesCached;
    EXPECT_EQ(filePages * 512, static_cast<long>(std::ifstream(F("chk.cdx"), std::ios::binary | std::ios::ate).tellg()));
    d4tagSelect(d, d4tag(d, "K_TAG"));
    ASSERT_EQ(d4seek(d, "b"), 0);  // the first seek walks pages the opening read
    code4indexStats(c, &s, 1);
    EXPECT_EQ(s.pagesRead, 1);
    ASSERT_EQ(d4seek(d, "b"), 0);  // then a shared seek reads the change counter only
    code4indexStats(c, &s, 1);
    EXPECT_EQ(s.pagesRead, 1);
    EXPECT_EQ(s.pagesWritten, 0);
    d4lock(d, 2);
    f4assign(d4field(d, "K"), "q");  // one leaf and the directory, through the journal
    ASSERT_EQ(d4write(d, -1), 0);
    code4indexStats(c, &s, 1);
    EXPECT_GE(s.pagesWritten, 4);
    // Another context's write to one tag: the next seek reads the directory, the tag headers
    // and that tag's region, not the whole index.
    CODE4* other = code4init();
    DATA4* o = d4open(other, F("chk").c_str());
    ASSERT_NE(o, nullptr);
    d4go(o, 1);
    f4assign(d4field(o, "K"), "r");
    ASSERT_EQ(d4write(o, -1), 0);
    code4initUndo(other);
    ASSERT_EQ(d4seek(d, "r"), 0);
    code4indexStats(c, &s, 0);
    EXPECT_GT(s.pagesRead, 1 + 3 * 2);
    EXPECT_LT(s.pagesRead, 1 + s.pagesCached);
    d4close(d);
}

}  // namespace

namespace {

// Names spread over the key space, so appends land all over a name tag.
std::string AssetName(long i) { return "asset " + std::to_string(i * 7919 % 1000003) + " " + std::to_string(i); }

// A new table of `records` records, record i named AssetName(i) with ID i, appended under the table lock.
void CreateNamedTable(CODE4* c, const std::string& path, const FIELD4INFO* fields, const TAG4INFO* tags, long records) {
    DATA4* w = d4create(c, path.c_str(), fields, tags);
    ASSERT_NE(w, nullptr) << error4text(c, error4code(c));
    ASSERT_EQ(d4lockAll(w), 0);
    for (long i = 1; i <= records; ++i) {
        d4appendStart(w, 0);
        f4assign(d4field(w, "NAME"), AssetName(i).c_str());
        f4assignLong(d4field(w, "ID"), i);
        ASSERT_EQ(d4append(w), 0);
    }
    ASSERT_EQ(d4close(w), 0);
}

// The same table opened, and locked whole when `locked` (its keys are then deferred).
void OpenNamedTable(CODE4* c, const std::string& path, const FIELD4INFO* fields, const TAG4INFO* tags, long records,
                    bool locked, DATA4*& d) {
    ASSERT_NO_FATAL_FAILURE(CreateNamedTable(c, path, fields, tags, records));
    d = d4open(c, path.c_str());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    if (locked) {
        ASSERT_EQ(d4lockAll(d), 0);
    }
}

// A writer killed right after writing its journal (step 2 of an index write) leaves it
// pending until the next writer. A read-only handle reads the index once with the journal
// applied and walks it from memory: no step reads the index again while the journal waits.
TEST_F(EngineTest, AReadOnlyHandleReadsAPendingJournalOnce) {
    const FIELD4INFO fields[] = {{"NAME", 'C', 60, 0, 0}, {"ID", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"ID_TAG", "ID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    CreateNamedTable(c, F("jr"), fields, tags, 3000);
    const std::string before = ReadAll(F("jr.cdx"));
    DATA4* w = d4open(c, F("jr").c_str());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(d4go(w, 1), 0);
    f4assign(d4field(w, "NAME"), "zzz renamed");
    ASSERT_EQ(d4write(w, -1), 0);
    ASSERT_EQ(d4close(w), 0);
    const std::string after = ReadAll(F("jr.cdx"));
    // The old index with the new pages in a journal past its end, named by the directory.
    std::vector<uint32_t> changed;
    for (size_t at = 0; at + 512 <= after.size(); at += 512)
        if (at + 512 > before.size() || before.compare(at, 512, after, at, 512) != 0) changed.push_back(static_cast<uint32_t>(at));
    ASSERT_GT(changed.size(), 1u);
    const std::string cdx = PendingJournalIndex(before, after);
    WriteAll(F("jr.cdx"), cdx);

    code4readOnly(c, 1);
    DATA4* r = d4open(c, F("jr").c_str());
    code4readOnly(c, 0);
    ASSERT_NE(r, nullptr) << error4text(c, error4code(c));
    d4tagSelect(r, d4tag(r, "NAME_TAG"));
    ASSERT_EQ(d4bottom(r), 0);
    EXPECT_EQ(d4recNo(r), 1) << "the journal's key";
    INDEX4STATS s{};
    code4indexStats(c, &s, 1);
    const int steps = 200;
    long walked = 1;
    for (int rc = d4skip(r, -1); rc == 0 && walked < steps; rc = d4skip(r, -1)) ++walked;
    ASSERT_EQ(walked, steps);
    ASSERT_EQ(d4seek(r, AssetName(17).c_str()), 0);
    EXPECT_EQ(d4recNo(r), 17);
    code4indexStats(c, &s, 0);
    // One look at the change counter per step; reading the index again would cost its pages.
    EXPECT_LE(s.pagesRead, 2 * (steps + 1)) << static_cast<long>(cdx.size() / 512) << " pages in the file";
    EXPECT_EQ(ReadAll(F("jr.cdx")), cdx) << "a reader writes nothing";
    d4close(r);
    // The next opener with write access puts the journal in place; the index checks.
    DATA4* d = d4open(c, F("jr").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
    d4close(d);
}

// A seek in a tag the handle has not read walks the pages from the root: it finds what a walk
// of the whole tag finds, reads a few pages rather than the tag, and follows another program's
// write.
TEST_F(EngineTest, SeeksInAnUnreadTagReadTheirPathOnly) {
    const FIELD4INFO fields[] = {{"NAME", 'C', 40, 0, 0}, {"NUM", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"NUM_TAG", "NUM", ".NOT. DELETED()", 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* w = d4create(c, F("big").c_str(), fields, tags);
    ASSERT_NE(w, nullptr) << error4text(c, error4code(c));
    ASSERT_EQ(d4lockAll(w), 0);
    std::mt19937 rng(41);
    std::vector<std::string> names;
    for (int i = 0; i < 12000; ++i) {
        names.push_back("n" + std::to_string(rng() % 100000) + " " + std::to_string(rng()));
        d4appendStart(w, 0);
        d4blank(w);
        f4assign(d4field(w, "NAME"), names.back().c_str());
        f4assignLong(d4field(w, "NUM"), static_cast<long>(rng() % 5000));
        ASSERT_EQ(d4append(w), 0);
    }
    ASSERT_EQ(d4unlock(w), 0);
    const long fileBytes = static_cast<long>(std::ifstream(F("big.cdx"), std::ios::binary | std::ios::ate).tellg());

    CODE4* pc = code4init();
    CODE4* rc = code4init();
    DATA4* p = d4open(pc, F("big").c_str());
    DATA4* r = d4open(rc, F("big").c_str());
    ASSERT_TRUE(p && r);
    for (DATA4* h : {p, r}) d4tagSelect(h, d4tag(h, "NAME_TAG"));
    ASSERT_EQ(d4top(r), 0);  // the reference reads the tag whole
    std::vector<std::string> probes = {"", "n", "n5", "n99999", "o", "m"};
    for (int i = 0; i < 200; ++i) probes.push_back(names[rng() % names.size()]);
    for (int i = 0; i < 100; ++i) probes.push_back(names[rng() % names.size()].substr(0, 3 + rng() % 3));
    INDEX4STATS s{};
    for (const auto& k : probes) {
        SCOPED_TRACE(k);
        code4indexStats(pc, &s, 1);
        const int got = d4seek(p, k.c_str());
        code4indexStats(pc, &s, 0);
        EXPECT_LE(s.pagesRead, 8);
        EXPECT_EQ(got, d4seek(r, k.c_str()));
        EXPECT_EQ(d4recNo(p), d4recNo(r));
    }
    // The numeric tag is filtered.
    for (DATA4* h : {p, r}) d4tagSelect(h, d4tag(h, "NUM_TAG"));
    for (long v : {-1L, 0L, 17L, 2500L, 4999L, 5000L}) {
        EXPECT_EQ(d4seekDouble(p, static_cast<double>(v)), d4seekDouble(r, static_cast<double>(v))) << v;
        EXPECT_EQ(d4recNo(p), d4recNo(r)) << v;
    }
    // The paged handle holds the opening read of the file's head and the paths it walked.
    code4indexStats(pc, &s, 0);
    EXPECT_LT(s.pagesCached * 512, fileBytes * 2 / 3);
    // A walk goes on from a paged seek's entry (and reads the tag).
    for (DATA4* h : {p, r}) d4tagSelect(h, d4tag(h, "NAME_TAG"));
    for (const auto& k : probes) {
        SCOPED_TRACE(k);
        EXPECT_EQ(d4seek(p, k.c_str()), d4seek(r, k.c_str()));
        EXPECT_EQ(d4skip(p, 1), d4skip(r, 1));
        EXPECT_EQ(d4recNo(p), d4recNo(r));
    }

    // Another program's write moves the counter: the paged handle finds the new key.
    d4go(w, 7);
    f4assign(d4field(w, "NAME"), "zz moved");
    ASSERT_EQ(d4write(w, -1), 0);
    for (DATA4* h : {p, r}) d4tagSelect(h, d4tag(h, "NAME_TAG"));
    EXPECT_EQ(d4seek(p, "zz moved"), 0);
    EXPECT_EQ(d4recNo(p), 7);
    for (const auto& k : probes) {
        EXPECT_EQ(d4seek(p, k.c_str()), d4seek(r, k.c_str())) << k;
        EXPECT_EQ(d4recNo(p), d4recNo(r)) << k;
    }
    code4initUndo(pc);
    code4initUndo(rc);
    d4close(w);
}

// Ten handles of one context on a large table share one page cache bounded by the context's
// memory setting: seeking through all of them keeps the pages held within it, and the seeks
// still find what the records hold.
TEST_F(EngineTest, TenHandlesKeepTheirPagesWithinTheMemorySetting) {
#if defined(LUMVUE_ADDRESS_SANITIZER) || defined(LUMVUE_THREAD_SANITIZER)
    const long records = 20000, limit = 131072;
#else
    const long records = 100000, limit = 983040;  // what the catalog gives a shared connection
#endif
    const FIELD4INFO fields[] = {{"NAME", 'C', 60, 0, 0}, {"ID", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"ID_TAG", "ID", nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NO_FATAL_FAILURE(CreateNamedTable(c, F("mem"), fields, tags, records));
    const long fileBytes = static_cast<long>(std::ifstream(F("mem.cdx"), std::ios::binary | std::ios::ate).tellg());
    ASSERT_GT(fileBytes, 2 * limit);  // the bound has to bite
    code4memStartMax(c, limit);
    std::vector<DATA4*> handles;
    for (int h = 0; h < 10; ++h) {
        handles.push_back(d4open(c, F("mem").c_str()));
        ASSERT_NE(handles.back(), nullptr) << error4text(c, error4code(c));
    }
    std::mt19937 rng(10);
    INDEX4STATS s{};
    for (int round = 0; round < 40; ++round) {
        for (DATA4* d : handles) {
            const long i = 1 + static_cast<long>(rng() % static_cast<unsigned>(records));
            d4tagSelect(d, d4tag(d, "ID_TAG"));
            ASSERT_EQ(d4seekDouble(d, static_cast<double>(i)), 0);
            ASSERT_EQ(d4recNo(d), i);
            d4tagSelect(d, d4tag(d, "NAME_TAG"));
            ASSERT_EQ(d4seek(d, AssetName(i).c_str()), 0);
            ASSERT_EQ(d4recNo(d), i);
        }
        code4indexStats(c, &s, 0);
        ASSERT_LE(s.pagesCached * 512, limit);
    }
    EXPECT_GT(s.pagesCached * 512, limit / 2);  // the cache is used, not bypassed
    // Walks both ways from where the seeks left each handle, from the ends and across the
    // leaves: records in key order, memory still within the bound.
    for (int round = 0; round < 4; ++round) {
        for (DATA4* d : handles) {
            const bool byId = (round + (d == handles.front())) % 2 == 0;
            d4tagSelect(d, d4tag(d, byId ? "ID_TAG" : "NAME_TAG"));
            const int from = static_cast<int>(rng() % 3);
            const long at = 1 + static_cast<long>(rng() % static_cast<unsigned>(records));
            ASSERT_EQ(from == 0   ? d4top(d)
                      : from == 1 ? d4bottom(d)
                      : byId      ? d4seekDouble(d, static_cast<double>(at))
                                  : d4seek(d, AssetName(at).c_str()),
                      0);
            const long step = from == 1 ? -1 : 1;
            std::string last = byId ? std::string() : Trim(f4str(d4field(d, "NAME")));
            long lastId = f4long(d4field(d, "ID"));
            for (int i = 0; i < 300; ++i) {
                const int r = d4skip(d, step);
                if (r == r4eof || r == r4bof) break;
                ASSERT_EQ(r, 0);
                const long id = f4long(d4field(d, "ID"));
                if (byId) {
                    ASSERT_EQ(id, lastId + step);
                } else {
                    const std::string name = Trim(f4str(d4field(d, "NAME")));
                    ASSERT_TRUE(step > 0 ? name > last : name < last) << name << " after " << last;
                    last = name;
                }
                lastId = id;
            }
        }
        code4indexStats(c, &s, 0);
        ASSERT_LE(s.pagesCached * 512, limit);
    }
    // A relation in name order, narrowed by an id, with a slave found through its id tag: the
    // master tag is scanned through the pages too.
    d4tagSelect(handles[0], d4tag(handles[0], "NAME_TAG"));
    RELATE4* rel = relate4init(handles[0]);
    RELATE4* slave = relate4createSlave(rel, handles[1], "ID", d4tag(handles[1], "ID_TAG"));
    ASSERT_TRUE(rel && slave);
    ASSERT_EQ(relate4querySet(rel, "ID = 77"), 0);
    ASSERT_EQ(relate4top(rel), 0);
    EXPECT_EQ(f4long(d4field(handles[0], "ID")), 77);
    EXPECT_EQ(d4recNo(handles[1]), 77);
    EXPECT_EQ(relate4skip(rel, 1), r4eof);
    relate4free(rel, 0);
    code4indexStats(c, &s, 0);
    ASSERT_LE(s.pagesCached * 512, limit);
    for (DATA4* d : handles) d4close(d);
    code4indexStats(c, &s, 0);
    EXPECT_EQ(s.pagesCached, 0);
}

// A handle that defers its index (exclusive, or holding the table lock) changes the trees'
// pages: before writing it finds its own changes, unique checks see them, it holds no tag
// whole, and its flush writes the pages it changed, not the index.
TEST_F(EngineTest, DeferredWritesChangeOnlyThePagesTheyTouch) {
    const long records = 30000;
    const FIELD4INFO fields[] = {{"NAME", 'C', 40, 0, 0}, {"ID", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"ID_TAG", "ID", nullptr, r4unique, 0},
                             {"LIVE_TAG", "NAME", ".NOT. DELETED()", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    code4errDefaultUnique(c, r4unique);
    std::map<long, std::pair<std::string, long>> model;  // record -> name, id
    std::set<long> deleted;
    // Each tag walked from the top and from the bottom gives the records in the model's order.
    auto expectWalks = [&](DATA4* r) {
        for (const char* tag : {"NAME_TAG", "ID_TAG", "LIVE_TAG"}) {
            SCOPED_TRACE(tag);
            const bool ids = std::string(tag) == "ID_TAG";
            auto entry = [&] {
                return std::pair{ids ? std::to_string(1000000000 + f4long(d4field(r, "ID"))) : Trim(f4str(d4field(r, "NAME"))),
                                 d4recNo(r)};
            };
            std::vector<std::pair<std::string, long>> expected, walked, back;
            for (const auto& [rec, v] : model)
                if (std::string(tag) != "LIVE_TAG" || !deleted.count(rec))
                    expected.push_back({ids ? std::to_string(1000000000 + v.second) : v.first, rec});
            std::sort(expected.begin(), expected.end());
            d4tagSelect(r, d4tag(r, tag));
            for (int rc = d4top(r); rc == 0; rc = d4skip(r, 1)) walked.push_back(entry());
            for (int rc = d4bottom(r); rc == 0; rc = d4skip(r, -1)) back.push_back(entry());
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(walked, expected);
            EXPECT_EQ(back, expected);
        }
    };
    ASSERT_NO_FATAL_FAILURE(CreateNamedTable(c, F("def"), fields, tags, records));
    for (long i = 1; i <= records; ++i) model[i] = {AssetName(i), i};
    const long fileBytes = static_cast<long>(std::ifstream(F("def.cdx"), std::ios::binary | std::ios::ate).tellg());
    std::mt19937 rng(7);
    auto pick = [&] { return 1 + static_cast<long>(rng() % static_cast<unsigned>(records)); };
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "table locked");
        code4accessMode(c, exclusive ? OPEN4DENY_RW : OPEN4DENY_NONE);
        DATA4* d = d4open(c, F("def").c_str());
        code4accessMode(c, OPEN4DENY_NONE);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        if (!exclusive) {
            ASSERT_EQ(d4lockAll(d), 0);
        }
        INDEX4STATS s{};
        code4indexStats(c, &s, 1);
        std::vector<std::pair<std::string, std::string>> renamed;  // old, new
        for (int k = 0; k < 10; ++k) {
            long r = pick();
            while (model[r].first.rfind("renamed", 0) == 0) r = pick();
            ASSERT_EQ(d4go(d, r), 0);
            const std::string name = "renamed " + std::to_string(r) + (exclusive ? " x" : " t");
            renamed.push_back({model[r].first, name});
            f4assign(d4field(d, "NAME"), name.c_str());
            ASSERT_EQ(d4write(d, r), 0);
            model[r].first = name;
            const long gone = pick();
            ASSERT_EQ(d4go(d, gone), 0);
            ASSERT_EQ(d4delete(d), 0);
            ASSERT_EQ(d4write(d, gone), 0);
            deleted.insert(gone);
        }
        // Unique: an id in use is refused, one this handle freed is taken.
        const long freed = exclusive ? 5 : 6;
        ASSERT_EQ(d4go(d, freed), 0);
        f4assignLong(d4field(d, "ID"), 1000000 + freed);
        ASSERT_EQ(d4write(d, freed), 0);
        model[freed].second = 1000000 + freed;
        for (const long id : {freed + 1, freed}) {
            d4appendStart(d, 0);
            f4assign(d4field(d, "NAME"), ("new " + std::to_string(id)).c_str());
            f4assignLong(d4field(d, "ID"), id);
            const int rc = d4append(d);
            if (id == freed) {
                ASSERT_EQ(rc, 0);
                model[d4recNo(d)] = {"new " + std::to_string(id), id};
            } else {
                EXPECT_EQ(rc, r4unique);
            }
        }
        // Seeks find the new keys and not the old ones before anything is written.
        d4tagSelect(d, d4tag(d, "NAME_TAG"));
        for (const auto& [before, after] : renamed) {
            EXPECT_EQ(d4seek(d, after.c_str()), 0) << after;
            EXPECT_NE(d4seek(d, before.c_str()), 0) << before;
        }
        d4tagSelect(d, d4tag(d, "ID_TAG"));
        ASSERT_EQ(d4seekDouble(d, static_cast<double>(freed)), 0);
        EXPECT_EQ(Trim(f4str(d4field(d, "NAME"))), "new " + std::to_string(freed));
        code4indexStats(c, &s, 0);
        EXPECT_LT(s.pagesCached * 512, fileBytes / 4);
        // The deferring handle's own walks meet its changes in their places, both ways.
        expectWalks(d);
        code4indexStats(c, &s, 1);
        ASSERT_EQ(exclusive ? d4flush(d) : d4unlock(d), 0) << error4text(c, error4code(c));
        code4indexStats(c, &s, 0);
        EXPECT_GT(s.pagesWritten, 0);
        EXPECT_LT(s.pagesWritten * 512, fileBytes / 8);
        EXPECT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
        ASSERT_EQ(d4close(d), 0);
    }
    // Another context walks every tag in the order the records give.
    CODE4* o = code4init();
    DATA4* r = d4open(o, F("def").c_str());
    ASSERT_NE(r, nullptr);
    expectWalks(r);
    code4initUndo(o);
}

// A unique check of a key past a tree's last entry (a new record's id) is answered by the root's
// last bound; one at that entry, or below a bound left above the tree's last entry once that
// entry went, still looks at the leaves. Written in place (shared) and deferred (table locked).
TEST_F(EngineTest, UniqueChecksAtAndPastATreesEndSeeItsLastEntry) {
    const long records = 3000;  // the id tag's tree has an interior root
    const FIELD4INFO fields[] = {{"NAME", 'C', 40, 0, 0}, {"ID", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"ID_TAG", "ID", nullptr, r4unique, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    code4errDefaultUnique(c, r4unique);
    enum Action { kAdd, kRenumberLast };  // add a record of the id; give the last one added the id
    const struct Step {
        Action action;
        long id;
        int expected;
    } steps[] = {
        {kAdd, records, r4unique},          // the tree's last entry
        {kAdd, records + 1, 0},             // past it
        {kAdd, records + 1, r4unique},      // the one just added
        {kRenumberLast, -5, 0},             // the last entry goes; the bounds above it stay
        {kAdd, records + 1, 0},             // below those bounds, in no leaf
        {kAdd, -5, r4unique},               // below every other entry
        {kAdd, records + 2, 0},
        {kAdd, records / 2, r4unique},
    };
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "table locked" : "shared");
        DATA4* d = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenNamedTable(c, F(locked ? "ulocked" : "ushared"), fields, tags, records, locked, d));
        long last = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(std::to_string(s.id));
            const long before = d4recCount(d);
            if (s.action == kAdd) {
                d4appendStart(d, 0);
                f4assign(d4field(d, "NAME"), ("new " + std::to_string(s.id)).c_str());
                f4assignLong(d4field(d, "ID"), s.id);
                EXPECT_EQ(d4append(d), s.expected);
                EXPECT_EQ(d4recCount(d), before + (s.expected == 0 ? 1 : 0));
                if (s.expected == 0) last = d4recNo(d);
            } else {
                ASSERT_EQ(d4go(d, last), 0);
                f4assignLong(d4field(d, "ID"), s.id);
                EXPECT_EQ(d4write(d, last), s.expected);
            }
        }
        ASSERT_EQ(locked ? d4unlock(d) : d4flush(d), 0) << error4text(c, error4code(c));
        EXPECT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
        // Every id once, in order.
        std::vector<long> ids;
        d4tagSelect(d, d4tag(d, "ID_TAG"));
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ids.push_back(f4long(d4field(d, "ID")));
        EXPECT_EQ(ids.size(), static_cast<size_t>(records + 3));
        EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<long>()) == ids.end());
        ASSERT_EQ(d4close(d), 0);
    }
}

// A deferring handle's unique checks look at its own changes unless the key lies above every
// entry it changed: then at the pages alone. Keys in the tree above all own entries, an own
// entry that is the highest (added, or taken out of a record that keeps the key in the tree),
// and keys freed and taken again; written in place (shared) and deferred (table locked).
TEST_F(EngineTest, UniqueChecksAboveAHandlesOwnChangesStillSeeTheTreeAndThem) {
    const long records = 300;
    const FIELD4INFO fields[] = {{"NAME", 'C', 40, 0, 0}, {"ID", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME_TAG", "NAME", nullptr, r4unique, 0}, {"ID_TAG", "ID", nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    code4errDefaultUnique(c, r4unique);
    const struct Step {
        long rename;  // the record given the name, or 0: a record of the name added
        std::string name;
        int expected;
    } steps[] = {
        {0, "a 1", 0},                     // below every name of the tree ("asset ...")
        {0, AssetName(5), r4unique},       // in the tree, above every own entry
        {0, "b 1", 0},                     // above the tree
        {0, "b 1", r4unique},              // the own entry that is the highest
        {5, "a 4", 0},                     // the tree's entry goes: its removal is the highest own entry
        {0, AssetName(5), 0},              // taken again once freed
        {0, AssetName(5), r4unique},       // and only once
        {0, "zzz", 0},                     // above all
        {0, AssetName(6), r4unique},       // below own entries again, in the tree
        {6, "zzzz", 0},
        {0, AssetName(6), 0},
    };
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "table locked" : "shared");
        DATA4* d = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenNamedTable(c, F(locked ? "uown_locked" : "uown_shared"), fields, tags, records, locked, d));
        long added = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            if (s.rename == 0) {
                d4appendStart(d, 0);
                f4assign(d4field(d, "NAME"), s.name.c_str());
                f4assignLong(d4field(d, "ID"), records + ++added);
                EXPECT_EQ(d4append(d), s.expected);
            } else {
                ASSERT_EQ(d4go(d, s.rename), 0);
                f4assign(d4field(d, "NAME"), s.name.c_str());
                EXPECT_EQ(d4write(d, s.rename), s.expected);
            }
        }
        ASSERT_EQ(locked ? d4unlock(d) : d4flush(d), 0) << error4text(c, error4code(c));
        EXPECT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(c, error4code(c));
        // Each name once, in order, the refused ones not added.
        std::vector<std::string> names;
        d4tagSelect(d, d4tag(d, "NAME_TAG"));
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) names.push_back(f4str(d4field(d, "NAME")));
        EXPECT_EQ(names.size(), static_cast<size_t>(records + 5));
        EXPECT_TRUE(std::adjacent_find(names.begin(), names.end(), std::greater_equal<std::string>()) == names.end());
        ASSERT_EQ(d4close(d), 0);
    }
}

// Pages one program frees go on the free list; another program that holds those pages from an
// earlier seek must take the list from the file, not from what it held, when its own writes
// need new pages.
TEST_F(EngineTest, AWriterTakesFreePagesAnotherProgramFreed) {
    const FIELD4INFO fields[] = {{"NAME", 'C', 80, 0, 0}, {"NUM", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"LIVE_TAG", "NAME", ".NOT. DELETED()", 0, 0}, {"NUM_TAG", "NUM", nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* w = d4create(c, F("free").c_str(), fields, tags);
    ASSERT_NE(w, nullptr) << error4text(c, error4code(c));
    auto name = [](long i) { return "name " + std::to_string(100000 + i) + std::string(60, 'x'); };
    for (long i = 1; i <= 600; ++i) {
        d4appendStart(w, 0);
        d4blank(w);
        f4assign(d4field(w, "NAME"), name(i).c_str());
        f4assignLong(d4field(w, "NUM"), i);
        ASSERT_EQ(d4append(w), 0);
    }
    // The other program holds every page of the filtered tag from its seeks.
    CODE4* oc = code4init();
    code4lockAttempts(oc, 1);  // a lock left held fails the test instead of waiting
    ASSERT_EQ(d4unlock(w), 0);
    DATA4* o = d4open(oc, F("free").c_str());
    ASSERT_NE(o, nullptr);
    d4tagSelect(o, d4tag(o, "LIVE_TAG"));
    for (long i = 1; i <= 600; i += 5) ASSERT_EQ(d4seek(o, name(i).c_str()), 0);
    // Deleting a run of neighbouring names empties leaves of the filtered tag: they are freed.
    for (long i = 100; i <= 400; ++i) {
        ASSERT_EQ(d4go(w, i), 0);
        d4delete(w);
        ASSERT_EQ(d4write(w, -1), 0);
    }
    ASSERT_EQ(d4unlock(w), 0);
    const std::string cdx = ReadAll(F("free.cdx"));
    ASSERT_NE(Get32(cdx, 4), 0xFFFFFFFFu);
    // Its first write splits a full leaf of the other tag, unchanged since it read the freed
    // pages; then appends split more pages.
    ASSERT_EQ(d4go(o, 600), 0);
    f4assignLong(d4field(o, "NUM"), 1);
    ASSERT_EQ(d4write(o, -1), 0) << error4text(oc, error4code(oc));
    ASSERT_EQ(i4check(d4index(o, nullptr)), 0) << error4text(oc, error4code(oc));
    for (long i = 601; i <= 900; ++i) {
        d4appendStart(o, 0);
        d4blank(o);
        f4assign(d4field(o, "NAME"), name(i).c_str());
        f4assignLong(d4field(o, "NUM"), i);
        ASSERT_EQ(d4append(o), 0) << i << ": " << error4text(oc, error4code(oc));
        ASSERT_EQ(d4unlock(o), 0);
    }
    EXPECT_EQ(i4check(d4index(o, nullptr)), 0) << error4text(oc, error4code(oc));
    code4initUndo(oc);
    EXPECT_EQ(i4check(d4index(w, nullptr)), 0) << error4text(c, error4code(c));
    d4close(w);
}

}  // namespace
}  // namespace
}  // namespace IndexCheckTest_cpp
