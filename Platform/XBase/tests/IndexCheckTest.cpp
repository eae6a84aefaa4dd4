#include "TestUtil.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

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
    ASSERT_EQ(d4seek(d, "b"), 0);  // the first seek reads the tag
    code4indexStats(c, &s, 1);
    EXPECT_GE(s.pagesRead, 3);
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
