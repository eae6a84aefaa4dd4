/*
 * Drives the table engine through its C calls on small tables in a test folder and compares what
 * is read back with what was written. Most tests build a table, close it and open it again, so
 * that the values come from the files and not from the handle. MakeNumbered, Append and Walk
 * supply the usual table, a row and the order a tag gives. The tests share the fixture's engine
 * `c`, whose error code and settings outlast a call, so a code from an expected failure is cleared
 * with error4set where a later result must be told apart from it. Other tests change file bytes,
 * environment variables or file names between two opens and check which code, text and hook call
 * follow.
 */
#include "TestUtil.h"

#include "Win/TempFolder.h"

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace TableTest_cpp {
namespace {

using namespace xbtest;

namespace {

// Two declarations differ on purpose from what a reopened table reports: WHEN is given as '7' and
// read as 'T', and COUNT is given a length of 10 and read as 4. ID and TS carry the markers that
// let the engine fill them. The row with a null name ends the list.
const FIELD4INFO kFields[] = {
    {"NAME", 'C', 255, 0, 0},  {"WIDE", 'C', 781, 0, 0}, {"ONE", 'C', 1, 0, 0},
    {"SIZE", 'B', 8, 0, 0},    {"COUNT", 'I', 10, 0, 0}, {"WHEN", '7', 8, 0, 0},
    {"DAY", 'D', 8, 0, 0},     {"NOTES", 'M', 4, 0, 0},  {"BLOB", 'X', 4, 0, 0},
    {"ID", 'B', 8, 0, r4autoIncrement}, {"TS", '7', 8, 0, r4autoTimestamp},
    {nullptr, 0, 0, 0, 0}};
// NAME is 255 bytes wide, more than a key may be, so its key is cut to 100 bytes with LEFT. The
// two ID tags differ in their filter: a deleted record stays in ID_TAG and leaves ID_ND_TAG.
const TAG4INFO kTags[] = {{"NAME_TAG", "LEFT(UPPER(NAME), 100)", nullptr, 0, 0},
                          {"ID_TAG", "ID", nullptr, r4unique, 0},
                          {"ID_ND_TAG", "ID", ".NOT. DELETED()", r4unique, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

// One record's expected values. An empty `when` or `day` means the field is left blank, and `blob`
// is a std::string because it may hold zero bytes.
struct Row {
    std::string name, wide, one;
    double size;
    int count;
    std::string when, day, notes, blob;
};

// Writes the rows, closes, reopens and compares field by field, so a value kept right in memory
// but wrong on disk would be caught.
TEST_F(EngineTest, RoundTripsEveryTypeAndWidth) {
    const std::string utf8Name = "Caf\xC3\xA9 \xD0\x96";
    std::string wide(781, 'w');
    // Two signs of three bytes each take the place of six letters, so the text stays at 781 bytes
    // and fills the field exactly.
    wide.replace(0, 6, "\xE2\x82\xAC\xE2\x82\xAC");  // UTF-8 at the start of a 781-byte field
    // The length 5 must be given: built from the bare literal, the string would end at its first
    // zero byte and hold just "a".
    std::string blob("a\0b\0\xFF", 5);
    // The numbers sit at the edges: 9007199254740992 is 2 to the power 53, and the smallest int is
    // written as -2147483647 - 1 because 2147483648 does not fit an int.
    const std::vector<Row> rows = {
        {utf8Name, wide, "x", 9007199254740992.0, 2147483647, "2009070413:05:09.007", "20090704", "memo text", blob},
        {"neg", "", "", -1234.5, -2147483647 - 1, "", "", "", ""},  // blanks and extremes
        {std::string(255, 'Z'), std::string(781, 'q'), "1", 0.0, 0, "1999123123:59:59.999", "19000101", std::string(5000, 'm'), std::string(3, '\0')},
    };
    DATA4* d = d4create(c, F("t1").c_str(), kFields, kTags);
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    for (const auto& r : rows) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        // Fields the row skips below, such as an empty WHEN or DAY, keep this blank and must read
        // back as empty strings.
        d4blank(d);
        f4assign(d4field(d, "NAME"), r.name.c_str());
        f4assignN(d4field(d, "WIDE"), r.wide.data(), static_cast<unsigned>(r.wide.size()));
        f4assign(d4field(d, "ONE"), r.one.c_str());
        f4assignDouble(d4field(d, "SIZE"), r.size);
        f4assignLong(d4field(d, "COUNT"), r.count);
        if (!r.when.empty()) f4assignDateTime(d4field(d, "WHEN"), r.when.c_str());
        if (!r.day.empty()) f4assign(d4field(d, "DAY"), r.day.c_str());
        f4memoAssign(d4field(d, "NOTES"), r.notes.c_str());
        // The memo is passed with its length because the blobs hold zero bytes; the third row's
        // blob is nothing but three of them.
        f4memoAssignN(d4field(d, "BLOB"), r.blob.data(), static_cast<unsigned>(r.blob.size()));
        ASSERT_EQ(d4append(d), 0) << error4text(c, error4code(c));
    }
    ASSERT_EQ(d4close(d), 0);

    d = d4open(c, F("t1").c_str());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    ASSERT_EQ(d4recCount(d), 3);
    EXPECT_EQ(f4type(d4field(d, "BLOB")), 'X');
    EXPECT_EQ(f4type(d4field(d, "WHEN")), 'T');
    EXPECT_EQ(f4len(d4field(d, "WIDE")), 781);
    EXPECT_EQ(f4len(d4field(d, "COUNT")), 4);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        ASSERT_EQ(d4go(d, static_cast<long>(i + 1)), 0);
        // Character fields come back padded with blanks to their width, so they are trimmed before
        // the comparison. The memos below keep their own length and are compared as they are.
        EXPECT_EQ(Trim(f4str(d4field(d, "NAME"))), r.name);
        EXPECT_EQ(Trim(f4str(d4field(d, "WIDE"))), r.wide);
        EXPECT_EQ(Trim(f4str(d4field(d, "ONE"))), r.one);
        EXPECT_EQ(f4double(d4field(d, "SIZE")), r.size);
        EXPECT_EQ(f4long(d4field(d, "COUNT")), r.count);
        EXPECT_EQ(std::string(f4dateTime(d4field(d, "WHEN"))), r.when);
        EXPECT_EQ(Trim(f4str(d4field(d, "DAY"))), r.day);
        EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTES"))), r.notes);
        FIELD4* b = d4field(d, "BLOB");
        // Pointer and length are read together, since a plain C string would stop at the blob's
        // first zero.
        EXPECT_EQ(std::string(f4memoPtr(b), f4memoLen(b)), r.blob);
        // The test never assigned ID: the engine numbered the rows 1, 2 and 3 in the order they
        // were appended.
        EXPECT_EQ(f4double(d4field(d, "ID")), static_cast<double>(i + 1));
    }
    d4close(d);
}

// Each case has one flaw in an otherwise plain definition, and d4create must answer it with its
// own code, one hook call and no table file left behind.
TEST_F(EngineTest, CreateRefusesBadDefinitions) {
    // A case whose tag has a null name is about the field alone. The long name has 11 characters
    // where a dbf field name holds 10, the last member of the descending tag is 1, and the field
    // of 241 bytes is too wide to be a key.
    const struct {
        const char* what;
        FIELD4INFO field;
        TAG4INFO tag;
        int code;
    } cases[] = {
        {"wide character type", {"W", 'W', 10, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}, e4fieldType},
        {"unknown type", {"Q", 'Q', 10, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}, e4fieldType},
        {"long name", {"ABCDEFGHIJK", 'C', 10, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}, e4fieldName},
        {"descending tag", {"A", 'C', 10, 0, 0}, {"T", "A", nullptr, 0, 1}, e4tagInfo},
        {"key too long", {"A", 'C', 241, 0, 0}, {"T", "A", nullptr, 0, 0}, e4tagInfo},
        {"bad key expression", {"A", 'C', 10, 0, 0}, {"T", "A +", nullptr, 0, 0}, e4expr},
        {"unknown field in key", {"A", 'C', 10, 0, 0}, {"T", "B", nullptr, 0, 0}, e4exprName},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        FIELD4INFO fields[] = {k.field, {nullptr, 0, 0, 0, 0}};
        // The list ends at the first null name, so a case without a tag gives an empty list here
        // and not a list of one.
        TAG4INFO tags[] = {k.tag, {nullptr, nullptr, nullptr, 0, 0}};
        // Without this the code left by the case before could pass for this one's.
        error4set(c, 0);
        int before = HookLog::calls;
        EXPECT_EQ(d4create(c, F("bad").c_str(), fields, tags), nullptr);
        EXPECT_EQ(error4code(c), k.code);
        EXPECT_EQ(HookLog::calls, before + 1);
        EXPECT_FALSE(std::filesystem::exists(F("bad.dbf")));
    }
}

// The first table is closed before the second create, so the refusal comes from the file being
// there and not from its being open.
TEST_F(EngineTest, SafetyRefusesOverwriteUnlessOff) {
    FIELD4INFO f[] = {{"A", 'C', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = d4create(c, F("s").c_str(), f, nullptr);
    ASSERT_NE(d, nullptr);
    d4close(d);
    EXPECT_EQ(d4create(c, F("s").c_str(), f, nullptr), nullptr);
    EXPECT_EQ(error4code(c), r4noCreate);
    code4safety(c, 0);
    error4set(c, 0);
    d = d4create(c, F("s").c_str(), f, nullptr);
    EXPECT_NE(d, nullptr);
    d4close(d);
}

// Makes the table most tests below use and returns null on failure; the caller closes it. Its four
// fields are what Append fills or leaves to the engine: NAME and NOTE come from the caller, ID and
// TS from the markers.
DATA4* MakeNumbered(CODE4* c, const std::string& path) {
    FIELD4INFO f[] = {{"NAME", 'C', 10, 0, 0}, {"NOTE", 'M', 4, 0, 0}, {"ID", 'B', 8, 0, r4autoIncrement},
                      {"TS", '7', 8, 0, r4autoTimestamp}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"NAME_TAG", "NAME", nullptr, 0, 0}, {"ID_TAG", "ID", nullptr, r4unique, 0},
                    {"ID_ND_TAG", "ID", ".NOT. DELETED()", r4unique, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    return d4create(c, path.c_str(), f, t);
}

// Returns d4append's result for the caller to check. The new record stays current, so a test can
// read the ID it was given straight afterwards.
int Append(DATA4* d, const char* name, const char* note = "") {
    d4appendStart(d, 0);
    d4blank(d);
    f4assign(d4field(d, "NAME"), name);
    f4memoAssign(d4field(d, "NOTE"), note);
    return d4append(d);
}

// Collects NAME in the order of a tag, or in record order when `tag` is null. The loop ends on the
// first nonzero result, so an error shortens the list, which the callers notice by comparing its
// content or size. The tag stays selected and the handle stands past the last record, so go to a
// record before reading fields.
std::vector<std::string> Walk(DATA4* d, const char* tag) {
    std::vector<std::string> out;
    d4tagSelect(d, tag ? d4tag(d, tag) : nullptr);
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) out.push_back(Trim(f4str(d4field(d, "NAME"))));
    return out;
}

TEST_F(EngineTest, AutoIncrementSurvivesReopenAndCanBeSet) {
    DATA4* d = MakeNumbered(c, F("n"));
    ASSERT_NE(d, nullptr);
    for (const char* n : {"a", "b", "c"}) ASSERT_EQ(Append(d, n), 0);
    EXPECT_EQ(f4double(d4field(d, "ID")), 3);
    d4close(d);
    d = d4open(c, F("n").c_str());
    ASSERT_EQ(Append(d, "d"), 0);
    // The next number is kept in the file: a new handle goes on with 4 after 1, 2 and 3.
    EXPECT_EQ(f4double(d4field(d, "ID")), 4);
    // Numbering off: the caller's key is kept and raises the stored next value.
    d4autoIncrementOff(d);
    EXPECT_EQ(d4autoIncrementField(d), nullptr);
    d4appendStart(d, 0);
    d4blank(d);
    f4assign(d4field(d, "NAME"), "e");
    f4assignDouble(d4field(d, "ID"), 40);
    ASSERT_EQ(d4append(d), 0);
    EXPECT_EQ(f4double(d4field(d, "ID")), 40);
    d4close(d);
    d = d4open(c, F("n").c_str());
    // Switching the numbering off held for that handle alone; a fresh open finds the marker again.
    ASSERT_NE(d4autoIncrementField(d), nullptr);
    ASSERT_EQ(Append(d, "f"), 0);
    // The caller's 40 moved the stored next value to 41, where the count of records would have
    // suggested 6.
    EXPECT_EQ(f4double(d4field(d, "ID")), 41);
    ASSERT_EQ(d4autoIncrementNextSet(d, 100), 0);
    d4close(d);
    d = d4open(c, F("n").c_str());
    ASSERT_EQ(Append(d, "g"), 0);
    EXPECT_EQ(f4double(d4field(d, "ID")), 100);
    // A duplicate id is refused by the unique tags and nothing is written.
    d4autoIncrementOff(d);
    d4appendStart(d, 0);
    d4blank(d);
    // ID 4 belongs to "d". The seven records a to g stay seven, so the refused append left no
    // record behind.
    f4assignDouble(d4field(d, "ID"), 4);
    EXPECT_EQ(d4append(d), r4unique);
    EXPECT_EQ(d4recCount(d), 7);
    d4close(d);
}

TEST_F(EngineTest, TimestampsAreStrictlyLaterOnEveryWrite) {
    DATA4* d = MakeNumbered(c, F("ts"));
    ASSERT_EQ(Append(d, "a"), 0);
    std::string first = f4dateTime(d4field(d, "TS"));
    // Eight digits of date and twelve characters of time, 20 in all. As the parts run from year to
    // millisecond at fixed widths, comparing the strings compares the times.
    EXPECT_EQ(first.size(), 20u);
    std::string prev = first;
    for (int i = 0; i < 5; ++i) {  // several writes inside one millisecond
        // The name alternates between "y" and "x", so each pass really changes the record and
        // gives d4write something to write.
        f4assign(d4field(d, "NAME"), i % 2 ? "x" : "y");
        ASSERT_EQ(d4write(d, -1), 0);
        std::string now = f4dateTime(d4field(d, "TS"));
        EXPECT_GT(now, prev);
        prev = now;
    }
    // Turned off for this handle: the caller's stamp stays.
    d4autoTimestampOff(d);
    f4assignDateTime(d4field(d, "TS"), "2001010112:00:00.000");
    d4write(d, -1);
    d4go(d, 1);
    EXPECT_EQ(std::string(f4dateTime(d4field(d, "TS"))), "2001010112:00:00.000");
    d4close(d);
}

// Takes one table through the calls that rebuild its files and checks after them that tags, memos
// and records still belong together.
TEST_F(EngineTest, PackZapMemoCompressAndReindexKeepTagsRight) {
    DATA4* d = MakeNumbered(c, F("p"));
    std::string big(3000, 'b');
    // The names run from n100 down to n81, against the order of the records. As text n100 sorts
    // before n81, and the later check compares text as well.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Append(d, ("n" + std::to_string(100 - i)).c_str(), big.c_str()), 0);
    // Rewrite the memos several times: the memo file grows with dead blocks.
    for (int pass = 0; pass < 3; ++pass)
        for (long r = 1; r <= 20; ++r) {
            d4go(d, r);
            // There is no d4write here: going to the next record writes the changed one, and the
            // d4flush after the loops writes the last.
            f4memoAssign(d4field(d, "NOTE"), (big + std::to_string(pass)).c_str());
        }
    d4flush(d);
    auto fptSize = [&] { return std::filesystem::file_size(F("p.fpt")); };
    auto grown = fptSize();
    // Three of the 20 records go, which leaves the 17 expected below.
    for (long r : {2L, 5L, 6L}) {
        d4go(d, r);
        d4delete(d);
    }
    ASSERT_EQ(d4pack(d), 0);
    EXPECT_EQ(d4recCount(d), 17);
    auto names = Walk(d, "NAME_TAG");
    ASSERT_EQ(names.size(), 17u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    d4tagSelect(d, d4tag(d, "ID_TAG"));
    EXPECT_EQ(d4seekDouble(d, 3), 0);
    // Packing does not renumber IDs. The key 2 is gone, so the seek stops at the next key, 3, and
    // the memo read on the next line is that record's; it ends in "2" from the last pass.
    EXPECT_EQ(d4seekDouble(d, 2), r4after);  // packed away
    EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTE"))), big + "2");
    ASSERT_EQ(d4memoCompress(d), 0);
    EXPECT_LT(fptSize(), grown);
    // Record 17 is now the last one. Its memo must still be found after the compression moved the
    // blocks.
    d4go(d, 17);
    EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTE"))), big + "2");

    // A reindexed index equals the one written record by record.
    d4close(d);
    // The index is read after the close, so what the handle still held is in the file.
    std::ifstream a(F("p.cdx"), std::ios::binary);
    std::string before((std::istreambuf_iterator<char>(a)), {});
    d = d4open(c, F("p").c_str());
    ASSERT_EQ(d4reindex(d), 0);
    d4close(d);
    std::ifstream b(F("p.cdx"), std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(b)), {});
    ASSERT_EQ(before.size(), after.size());
    // Only the change counters (bytes 8-11 of each header) differ.
    size_t diffs = 0;
    for (size_t i = 0; i < before.size(); ++i) diffs += before[i] != after[i];
    // Four headers, one for the list of tags and one for each of the three tags, with four counter
    // bytes each, allow at most 16 differing bytes.
    EXPECT_LE(diffs, 4u * 4);

    d = d4open(c, F("p").c_str());
    // The range may run far past the end: records 3 to 17 go and two are left.
    ASSERT_EQ(d4zap(d, 3, 1000000000), 0);
    EXPECT_EQ(d4recCount(d), 2);
    EXPECT_EQ(Walk(d, "ID_ND_TAG").size(), 2u);
    d4close(d);
}

TEST_F(EngineTest, CopyTableAndFieldChanges) {
    DATA4* d = MakeNumbered(c, F("src"));
    for (const char* n : {"b", "a"}) Append(d, n, "memo");
    DATA4* copy = d4copyTable(d, F("dst").c_str());
    ASSERT_NE(copy, nullptr) << error4text(c, error4code(c));
    EXPECT_EQ(Walk(copy, "NAME_TAG"), (std::vector<std::string>{"a", "b"}));
    d4close(copy);
    FIELD4INFO more[] = {{"EXTRA", 'I', 4, 0, 0}};
    // The list needs no closing null row because its count is passed. From here on the test uses
    // the returned handle and leaves `d` alone.
    DATA4* wider = d4fieldsAdd(d, 1, more);
    ASSERT_NE(wider, nullptr) << error4text(c, error4code(c));
    EXPECT_EQ(d4numFields(wider), 5);
    EXPECT_EQ(Walk(wider, "NAME_TAG"), (std::vector<std::string>{"a", "b"}));
    d4go(wider, 1);
    EXPECT_EQ(std::string(f4memoStr(d4field(wider, "NOTE"))), "memo");
    Append(wider, "c");
    // The two copied rows hold 1 and 2, so the new table took over the numbering along with the
    // data.
    EXPECT_EQ(f4double(d4field(wider, "ID")), 3);
    const char* drop[] = {"EXTRA"};
    DATA4* narrow = d4fieldsRemove(wider, 1, drop);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(d4numFields(narrow), 4);
    d4close(narrow);
}

TEST_F(EngineTest, TemporaryTablesLeaveNoFile) {
    code4createTemp(c, 1);
    FIELD4INFO f[] = {{"TEMPID", 'B', 8, 0, 0}, {"NOTE", 'M', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"TEMPID_TAG", "TEMPID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // Counts entries whose names begin with "xb" in both folders a temporary table might use;
    // rfind from position 0 finds a match at the very start or none.
    auto count = [] {
        size_t n = 0;
        for (const auto& folder : {std::filesystem::temp_directory_path(), win::UserTempFolder()})
            for (auto& e : std::filesystem::directory_iterator(folder))
                n += e.path().filename().string().rfind("xb", 0) == 0;
        return n;
    };
    size_t before = count();
    DATA4* d = d4create(c, nullptr, f, t);
    ASSERT_NE(d, nullptr);
    // Checked while the table is open, so a file that vanishes only on closing would fail here.
    EXPECT_EQ(count(), before);
    // The values run from 5 down to 1, so record 2 holds 4. Once it is deleted and packed away,
    // the seek for 4 stops at the next key and 5 is still found.
    for (int i = 5; i > 0; --i) {
        d4appendStart(d, 0);
        f4assignDouble(d4field(d, "TEMPID"), i);
        f4memoAssign(d4field(d, "NOTE"), "x");
        ASSERT_EQ(d4append(d), 0);
    }
    d4go(d, 2);
    d4delete(d);
    ASSERT_EQ(d4pack(d), 0);
    d4tagSelect(d, d4tag(d, "TEMPID_TAG"));
    EXPECT_EQ(d4seekDouble(d, 4), r4after);
    EXPECT_EQ(d4seekDouble(d, 5), 0);
    d4close(d);
    EXPECT_EQ(count(), before);
}

// Names planted in the shared temporary folder, where temporary tables were once made under
// predictable names: a dangling link (which a plain create follows) and a file of someone
// else's. Temporary tables live in our own 0700 folder under random names instead.
TEST_F(EngineTest, TemporaryTablesIgnoreNamesPlantedInTheSharedFolder) {
    namespace fs = std::filesystem;
    const char* saved = std::getenv("TMPDIR");
    // The text is copied because a later setenv may invalidate the pointer getenv returned; after
    // this `saved` is used just to tell set from unset.
    const std::string savedTmp = saved ? saved : "";
    const fs::path shared = dir.path() / "tmp";
    fs::create_directories(shared);
    ::setenv("TMPDIR", shared.c_str(), 1);
    const fs::path runtime = dir.path() / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    code4createTemp(c, 1);
    // Builds the beginning of such a name from the process id and the engine's address; the
    // planted names add the numbers 1 and 2.
    const std::string stem = "xb" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(c) % 100000) + "_";
    // The target does not exist, so if a create followed the link, victim.dbf would appear, which
    // is checked below.
    fs::create_symlink(dir.path() / "victim.dbf", shared / (stem + "1.dbf"));
    std::ofstream(shared / (stem + "2.dbf")) << "planted";
    std::ofstream(shared / (stem + "2.cdx")) << "planted";
    FIELD4INFO f[] = {{"TEMPID", 'B', 8, 0, 0}, {"NOTE", 'M', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"TEMPID_TAG", "TEMPID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // Three tables, one more than the planted numbers. Record n holds n times 10, so 70 is record
    // 7 and 75, between two keys, gives r4after.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        DATA4* d = d4create(c, nullptr, f, t);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        for (int i = 1; i <= 20; ++i) {
            d4appendStart(d, 0);
            f4assignDouble(d4field(d, "TEMPID"), i * 10);
            f4memoAssign(d4field(d, "NOTE"), "note");
            ASSERT_EQ(d4append(d), 0);
        }
        d4tagSelect(d, d4tag(d, "TEMPID_TAG"));
        EXPECT_EQ(d4seekDouble(d, 70), 0);
        EXPECT_EQ(d4recNo(d), 7);
        EXPECT_EQ(d4seekDouble(d, 75), r4after);
        EXPECT_EQ(d4close(d), 0);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "victim.dbf")) << "the planted link was followed";
    std::ifstream planted(shared / (stem + "2.dbf"));
    std::string text((std::istreambuf_iterator<char>(planted)), {});
    EXPECT_EQ(text, "planted");
    const fs::path ours = runtime / "lumvue/tmp";
    struct stat st {};
    // lstat looks at the entry itself, so a link to some folder would not pass for the folder. The
    // mask 0777 leaves the permission bits without the file type.
    ASSERT_EQ(::lstat(ours.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_empty(ours));
    // Without a private folder to be had (ours open to others, the cache folder a file, no shared
    // folder for one of the process) the creation is refused.
    fs::permissions(ours, fs::perms::all);
    // With a plain file in its place, no folder can be made below that path.
    std::ofstream(dir.path() / "cache") << "a file";
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string cache = savedCache ? savedCache : "";
    ::setenv("XDG_CACHE_HOME", (dir.path() / "cache").c_str(), 1);
    ::setenv("TMPDIR", (dir.path() / "missing").c_str(), 1);
    EXPECT_EQ(d4create(c, nullptr, f, t), nullptr);
    EXPECT_LT(error4code(c), 0);
    // The environment belongs to the whole process and later tests use it too. A variable that was
    // unset is removed again, because an empty value is not the same as none.
    if (savedCache) ::setenv("XDG_CACHE_HOME", cache.c_str(), 1); else ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_RUNTIME_DIR");
    if (saved) ::setenv("TMPDIR", savedTmp.c_str(), 1); else ::unsetenv("TMPDIR");
}

TEST_F(EngineTest, NamesResolveWithoutCaseAndAnyExtensionOpens) {
    FIELD4INFO f[] = {{"A", 'C', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"A_TAG", "A", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(c, F("Folder").c_str(), f, t);
    ASSERT_NE(d, nullptr);
    d4close(d);
    // The table is now Folder.dbf and its index FOLDER.CDX, while the open below asks for
    // folder.DBF: both must be found, and the alias follows the name on disk.
    std::filesystem::rename(F("Folder.cdx"), F("FOLDER.CDX"));
    d = d4open(c, F("folder.DBF").c_str());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    EXPECT_NE(d4tag(d, "A_TAG"), nullptr);
    EXPECT_STREQ(d4alias(d), "Folder");
    d4close(d);
    std::filesystem::copy_file(F("Folder.dbf"), F("other.tbl"));
    // Only the table was copied, so there is no index beside other.tbl, and opening with the
    // automatic index on would fail for that reason.
    code4autoOpen(c, 0);
    d = d4open(c, F("other.tbl").c_str());
    EXPECT_NE(d, nullptr);
    d4close(d);
}

// ---- Damaged files ----

std::vector<uint8_t> ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}
// Truncating matters when one path is written again and again: a shorter content, such as the
// 20-byte header, must not keep the tail of the one before.
void WriteAll(const std::string& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Takes the bytes of a sound table once, changes a copy for each case and expects an error code, a
// text that names the file and the fault, and a call of the hook.
TEST_F(EngineTest, DamagedFilesGiveNamedErrorsAndCallTheHook) {
    DATA4* d = MakeNumbered(c, F("good"));
    for (const char* n : {"a", "b", "c"}) Append(d, n, "some memo text");
    d4close(d);
    const auto dbf = ReadAll(F("good.dbf"));
    const auto cdx = ReadAll(F("good.cdx"));
    const auto fpt = ReadAll(F("good.fpt"));
    // Two bytes, low byte first: 0xA8 and 0x01 would give 0x01A8, or 424.
    const uint16_t headerLen = static_cast<uint16_t>(dbf[8] | (dbf[9] << 8));
    // `damage` gets the bytes of the table, the index and the memo file, in that order. With
    // `readMemo` set the open must succeed, because the fault shows only when the memo is read.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&, std::vector<uint8_t>&, std::vector<uint8_t>&)> damage;
        int code;
        const char* words;  // part of the error text
        bool readMemo;
    };
    // The offsets follow the file formats. Field entries of 32 bytes start at byte 32 with the
    // type at byte 11 of each, so 32 + 11 is NAME's type. The terminator sits 264 bytes before the
    // header's end. In the memo file, block 8 of 64 bytes begins at 512 with four bytes of type
    // and four of length, high byte first, so 0x7F in byte 4 claims a length near 2 GB.
    const Case cases[] = {
        {"short header", [](auto& b, auto&, auto&) { b.resize(20); }, e4data, "short", false},
        {"bad version byte", [](auto& b, auto&, auto&) { b[0] = 0x8B; }, e4data, "version byte 0x8B", false},
        {"header length beyond file", [](auto& b, auto&, auto&) { b[8] = 0xFF; b[9] = 0x7F; }, e4data, "header length", false},
        {"record length", [](auto& b, auto&, auto&) { b[10] += 1; }, e4data, "record length", false},
        {"missing terminator", [headerLen](auto& b, auto&, auto&) { b[headerLen - 264] = 'X'; }, e4data, "terminator", false},
        {"count beyond file", [](auto& b, auto&, auto&) { b[4] = 200; }, e4data, "record count 200", false},
        {"unknown field type", [](auto& b, auto&, auto&) { b[32 + 11] = 'Q'; }, e4fieldType, "field NAME", false},
        {"bad tag header", [](auto&, auto& x, auto&) { x[1536 + 14] = 0x12; }, e4index, "unknown index flags", false},
        {"bad tag key length", [](auto&, auto& x, auto&) { x[1536 + 12] = 250; }, e4index, "key length", false},
        {"memo length past end", [](auto&, auto&, auto& m) { m[8 * 64 + 4] = 0x7F; }, e4memo, "past the end", true},
        {"unknown memo block type", [](auto&, auto&, auto& m) { m[8 * 64 + 3] = 7; }, e4memo, "unknown type 7", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Fresh copies keep the damage of one case out of the next, and all three files are
        // written again each time.
        auto b = dbf, x = cdx, m = fpt;
        k.damage(b, x, m);
        WriteAll(F("bad.dbf"), b);
        WriteAll(F("bad.cdx"), x);
        WriteAll(F("bad.fpt"), m);
        error4set(c, 0);
        int before = HookLog::calls;
        DATA4* t = d4open(c, F("bad").c_str());
        if (k.readMemo) {
            ASSERT_NE(t, nullptr) << error4text(c, error4code(c));
            d4top(t);
            f4memoStr(d4field(t, "NOTE"));
            d4close(t);
        } else {
            EXPECT_EQ(t, nullptr);
        }
        EXPECT_EQ(error4code(c), k.code);
        std::string text = error4text(c, error4code(c));
        EXPECT_NE(text.find(F("bad")), std::string::npos) << text;
        EXPECT_NE(text.find(k.words), std::string::npos) << text;
        // At least one call is asked for, not exactly one as for refused definitions.
        EXPECT_GT(HookLog::calls, before);
    }
}

// A missing file is an ordinary result when open errors are off: the code is r4noOpen and the hook
// stays silent. With them on, the same open is an error and calls the hook.
TEST_F(EngineTest, MissingFileIsResultSeventyWithOpenErrorOff) {
    code4openError(c, 0);
    EXPECT_EQ(d4open(c, F("none").c_str()), nullptr);
    EXPECT_EQ(error4code(c), r4noOpen);
    EXPECT_EQ(HookLog::calls, 0);
    code4openError(c, 1);
    EXPECT_EQ(d4open(c, F("none").c_str()), nullptr);
    EXPECT_EQ(error4code(c), e4open);
    EXPECT_EQ(HookLog::calls, 1);
}

// Puts a false count into the header, sees the open refused, then works out the true count from
// the file's length and opens the table again.
TEST_F(EngineTest, RawFileCallsRepairAHeaderCount) {
    DATA4* d = MakeNumbered(c, F("fix"));
    for (const char* n : {"a", "b"}) Append(d, n);
    d4close(d);
    FILE4* f = file4open(c, F("fix.dbf").c_str(), 0);
    ASSERT_NE(f, nullptr);
    uint8_t h[32];
    ASSERT_EQ(file4read(f, 0, h, 32), 32u);
    h[4] = 100;
    ASSERT_EQ(file4write(f, 0, h, 32), 0);
    long long len = file4len(f);
    EXPECT_EQ(file4close(f), 0);
    EXPECT_EQ(d4open(c, F("fix").c_str()), nullptr);
    EXPECT_EQ(error4code(c), e4data);
    f = file4open(c, F("fix.dbf").c_str(), 0);
    const int H = h[8] | (h[9] << 8), R = h[10] | (h[11] << 8);
    // The length was taken while the records were untouched. With two records of R bytes after H
    // bytes of header the quotient is 2, and the division drops anything shorter than a record at
    // the end.
    h[4] = static_cast<uint8_t>((len - H) / R);
    file4write(f, 0, h, 32);
    // Cuts the file right after the last counted record, so length and count agree.
    file4lenSet(f, H + R * h[4]);
    file4close(f);
    error4set(c, 0);
    d = d4open(c, F("fix").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 2);
    d4close(d);
}

}  // namespace

namespace {

// Packing puts new files in place of the old ones, so the exclusive hold has to pass to the new
// files while the handle stays open.
TEST_F(EngineTest, ExclusivePackReplacesTheFilesAndKeepsDenyingOthers) {
    DATA4* d = MakeNumbered(c, F("ex"));
    for (const char* n : {"a", "b", "c", "d"}) Append(d, n, n);
    d4close(d);
    code4accessMode(c, OPEN4DENY_RW);
    d = d4open(c, F("ex").c_str());
    ASSERT_NE(d, nullptr);
    d4go(d, 2);
    d4delete(d);
    ASSERT_EQ(d4pack(d), 0);
    EXPECT_EQ(Walk(d, "NAME_TAG"), (std::vector<std::string>{"a", "c", "d"}));
    d4go(d, 3);
    EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTE"))), "d");
    // The renamed files are still held against other openers.
    CODE4* other = code4init();
    // A refusal then counts as a plain result, r4noOpen, for this second engine.
    code4openError(other, 0);
    EXPECT_EQ(d4open(other, F("ex").c_str()), nullptr);
    EXPECT_EQ(error4code(other), r4noOpen);
    d4close(d);
    // The same open succeeds once the first handle is closed, which shows that the hold, and not
    // the state of the files, caused the refusal.
    DATA4* again = d4open(other, F("ex").c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(d4recCount(again), 3);
    code4initUndo(other);
}

}  // namespace

namespace {

TEST_F(EngineTest, MissingIndexIsAnErrorAndCanBeRebuiltFromDefinitions) {
    DATA4* d = MakeNumbered(c, F("ix"));
    for (const char* n : {"b", "a"}) Append(d, n);
    // An empty copy of the structure without the markers, as the catalog's copies make it.
    FIELD4INFOS* fields = d4fieldInfo(d);
    // The markers for numbering and timestamps sit in this member, so zeroing it makes them plain
    // fields; the copy then reports no auto-increment field.
    for (int i = 0; i < field4infoCount(fields); ++i) field4infoAt(fields, i)->nulls = 0;
    // This list is needed after `d` is closed, to build the index again, so it is freed at the
    // very end of the test.
    TAG4INFOS* tags = i4tagInfo(d4index(d, nullptr));
    DATA4* copy = d4create(c, F("ixcopy").c_str(), field4infoList(fields), tag4infoList(tags));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(d4autoIncrementField(copy), nullptr);
    EXPECT_EQ(t4unique(d4tag(copy, "ID_TAG")), r4unique);
    EXPECT_STREQ(t4filter(d4tag(copy, "ID_ND_TAG")), ".NOT. DELETED()");
    d4close(copy);
    d4close(d);

    std::filesystem::remove(F("ix.cdx"));
    EXPECT_EQ(d4open(c, F("ix").c_str()), nullptr);
    EXPECT_EQ(error4code(c), e4open);
    // With the automatic index off the table opens alone, which is what lets a new index be made
    // for it.
    code4autoOpen(c, 0);
    error4set(c, 0);
    d = d4open(c, F("ix").c_str());
    ASSERT_NE(d, nullptr);
    // Without a name the index goes where the automatic open looks for it, as the last open of
    // this test shows.
    ASSERT_NE(i4create(d, nullptr, tag4infoList(tags)), nullptr);
    ASSERT_EQ(i4reindex(d4index(d, nullptr)), 0);
    d4close(d);
    code4autoOpen(c, 1);
    d = d4open(c, F("ix").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Walk(d, "NAME_TAG"), (std::vector<std::string>{"a", "b"}));
    d4close(d);
    field4infoFree(fields);
    tag4infoFree(tags);
}

}  // namespace

// Reading every record in runs gives what d4go gives record by record: deleted ones marked,
// the handle's unwritten change first written, a stop where the visit asks, the current
// record left where it was.
TEST_F(EngineTest, RecordsReadInRunsAreTheRecordsOneByOne) {
    // A record takes 209 bytes: one for the deletion mark, 8 for NUM and 200 for TEXT.
    const FIELD4INFO fields[] = {{"NUM", 'B', 8, 0, 0}, {"TEXT", 'C', 200, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = d4create(c, F("runs").c_str(), fields, nullptr);
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    constexpr long kCount = 3000;  // about 1,250 records a run: three runs, the last one short
    for (long i = 1; i <= kCount; ++i) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        f4assignDouble(d4field(d, "NUM"), double(i * 7));
        f4assign(d4field(d, "TEXT"), ("row " + std::to_string(i)).c_str());
        ASSERT_EQ(d4append(d), 0);
    }
    for (long r : {1L, 1250L, 2999L}) {
        ASSERT_EQ(d4go(d, r), 0);
        ASSERT_EQ(d4delete(d), 0);
    }
    ASSERT_EQ(d4go(d, 1300), 0);
    f4assignDouble(d4field(d, "NUM"), -1.0);  // changed, not written yet
    // Passed to the visit as its context. Record numbers start at 1, so a `stopAt` of 0 never
    // matches and the whole table is read.
    struct Seen {
        int at;
        std::vector<std::pair<bool, double>> rows;
        long stopAt = 0;
    } seen{f4offset(d4field(d, "NUM")), {}, 0};
    // The lambda captures nothing, so it can be passed as a plain function, and its state comes
    // through `context`. A nonzero return ends the reading.
    auto visit = [](void* context, long rec, const char* record) -> int {
        auto& s = *static_cast<Seen*>(context);
        EXPECT_EQ(rec, long(s.rows.size()) + 1);
        double value = 0;
        // Copied byte by byte because NUM follows the one-byte deletion mark and need not be
        // aligned for a double.
        std::memcpy(&value, record + s.at, 8);
        s.rows.emplace_back(record[0] == '*', value);
        return rec == s.stopAt;
    };
    ASSERT_EQ(d4readRecords(d, visit, &seen), 0);
    EXPECT_EQ(d4recNo(d), 1300);
    ASSERT_EQ(long(seen.rows.size()), kCount);
    for (long r = 1; r <= kCount; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(d4go(d, r), 0);
        EXPECT_EQ(seen.rows[size_t(r - 1)].first, d4deleted(d) != 0);
        EXPECT_EQ(seen.rows[size_t(r - 1)].second, f4double(d4field(d, "NUM")));
    }
    // Index 1299 is record 1300, whose change had not been written when the reading began.
    EXPECT_EQ(seen.rows[1299].second, -1.0);
    seen.rows.clear();
    // The visit stores a record before it asks to stop, so 1251 rows are expected, and a stop it
    // asked for still returns 0.
    seen.stopAt = 1251;
    ASSERT_EQ(d4readRecords(d, visit, &seen), 0);
    EXPECT_EQ(seen.rows.size(), 1251u);
    d4close(d);
}

}  // namespace
}  // namespace TableTest_cpp
