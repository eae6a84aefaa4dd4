#include "TestUtil.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace IndexTest_cpp {
namespace {

using namespace xbtest;

namespace {

class IndexTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FIELD4INFO f[] = {{"NAME", 'C', 12, 0, 0}, {"NUM", 'I', 4, 0, 0}, {"DAY", 'D', 8, 0, 0},
                          {"WHEN", 'T', 8, 0, 0},  {"ID", 'B', 8, 0, r4autoIncrement}, {nullptr, 0, 0, 0, 0}};
        TAG4INFO t[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0},
                        {"NUM_TAG", "NUM", nullptr, 0, 0},
                        {"DAY_TAG", "DAY", nullptr, 0, 0},
                        {"WHEN_TAG", "WHEN", nullptr, 0, 0},
                        {"LIVE_TAG", ".NOT. DELETED()", nullptr, 0, 0},
                        {"COMBO_TAG", "STRZERO(NUM, 10) + STRZERO(ID, 10)", nullptr, 0, 0},
                        {nullptr, nullptr, nullptr, 0, 0}};
        d = d4create(c, F("idx").c_str(), f, t);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        struct R {
            const char* name;
            int num;
            const char* day;
            const char* when;
        } rows[] = {
            {"apple", 5, "20090704", "2009070413:05:09.007"}, {"Banana", -3, "19991231", "1999123123:59:59.999"},
            {"apricot", 5, "20100101", "2010010100:00:00.000"}, {"cherry", 100, "20090703", "2009070413:05:09.008"},
            {"APPLE", 7, "20090704", "2009070413:05:09.006"},
        };
        for (auto& r : rows) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), r.name);
            f4assignLong(d4field(d, "NUM"), r.num);
            f4assign(d4field(d, "DAY"), r.day);
            f4assignDateTime(d4field(d, "WHEN"), r.when);
            ASSERT_EQ(d4append(d), 0);
        }
    }
    void TearDown() override {
        d4close(d);
        EngineTest::TearDown();
    }
    std::string Name() { return Trim(f4str(d4field(d, "NAME"))); }
    // The record numbers of every tag in its order.
    std::vector<std::vector<long>> TagOrders() {
        std::vector<std::vector<long>> out;
        for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) {
            d4tagSelect(d, t);
            std::vector<long> recs;
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) recs.push_back(d4recNo(d));
            out.push_back(recs);
        }
        return out;
    }
    DATA4* d = nullptr;
};

TEST_F(IndexTest, SeeksByTextOnEveryKeyType) {
    struct Case {
        const char* tag;
        const char* key;
        int result;
        const char* name;  // record found or positioned on; "" at end of file
    } cases[] = {
        {"NAME_TAG", "APRICOT", 0, "apricot"},
        {"NAME_TAG", "AP", 0, "apple"},          // prefix: the first of the matches
        {"NAME_TAG", "APPLE", 0, "apple"},       // equal keys: record order
        {"NAME_TAG", "AQ", r4after, "Banana"},  // positioned after
        {"NAME_TAG", "ZZZ", r4eof, ""},
        {"NAME_TAG", "APRICOT AND MORE TEXT", r4after, "Banana"},  // cut to the key length
        {"NUM_TAG", "-3", 0, "Banana"},
        {"NUM_TAG", "6", r4after, "APPLE"},
        {"DAY_TAG", "20090703", 0, "cherry"},
        {"DAY_TAG", "20091231", r4after, "apricot"},
        {"WHEN_TAG", "2009070413:05:09.007", 0, "apple"},
        {"WHEN_TAG", "2009070413:05:09", r4after, "APPLE"},
        {"COMBO_TAG", "00000000050000000003", 0, "apricot"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " " + k.key);
        d4tagSelect(d, d4tag(d, k.tag));
        EXPECT_EQ(d4seek(d, k.key), k.result);
        if (k.result == r4eof) {
            EXPECT_TRUE(d4eof(d));
        } else {
            EXPECT_EQ(Name(), k.name);
        }
    }
    d4tagSelect(d, d4tag(d, "NUM_TAG"));
    EXPECT_EQ(d4seekDouble(d, 100), 0);
    EXPECT_EQ(Name(), "cherry");
}

TEST_F(IndexTest, SeekNextWalksEqualKeysThenActsAsSeek) {
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    ASSERT_EQ(d4seek(d, "APPLE"), 0);
    EXPECT_EQ(d4recNo(d), 1);
    EXPECT_EQ(d4seekNext(d, "APPLE"), 0);
    EXPECT_EQ(d4recNo(d), 5);
    EXPECT_EQ(d4seekNext(d, "APPLE"), r4after);
    EXPECT_EQ(Name(), "apricot");
    // The current key no longer equals the sought one: a plain seek.
    EXPECT_EQ(d4seekNext(d, "CHERRY"), 0);
    EXPECT_EQ(Name(), "cherry");
    d4tagSelect(d, d4tag(d, "NUM_TAG"));
    ASSERT_EQ(d4seekDouble(d, 5), 0);
    EXPECT_EQ(d4seekNextDouble(d, 5), 0);
    EXPECT_EQ(Name(), "apricot");
    EXPECT_EQ(d4seekNextDouble(d, 5), r4after);
    // No selected tag: the first tag in creation order; no tags at all: 80.
    d4tagSelect(d, nullptr);
    EXPECT_EQ(d4seek(d, "APPLE"), 0);
    EXPECT_EQ(d4seekNext(d, "APPLE"), 0);
    EXPECT_EQ(d4recNo(d), 5);
    EXPECT_EQ(d4tagSelected(d), nullptr);  // the seek did not select the tag
    FIELD4INFO f[] = {{"A", 'C', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* bare = d4create(c, F("bare").c_str(), f, nullptr);
    EXPECT_EQ(d4seek(bare, "X"), r4noTag);
    d4close(bare);
}

TEST_F(IndexTest, TagSeekLeavesSelectionAndBuffer) {
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    d4top(d);
    long rec = d4recNo(d);
    EXPECT_EQ(t4seekN(d4tag(d, "NUM_TAG"), "100", 3, 0), 0);
    EXPECT_EQ(d4recNo(d), rec);
    EXPECT_EQ(d4tagSelected(d), d4tag(d, "NAME_TAG"));
    EXPECT_EQ(t4seekN(d4tag(d, "NUM_TAG"), "100", 3, 1), 0);
    EXPECT_EQ(Name(), "cherry");
    EXPECT_EQ(d4tagSelected(d), d4tag(d, "NAME_TAG"));
}

// The keys from a start, without the buffer or the position moving; an append under way is
// neither seen nor lost, and a visit's nonzero answer ends the walk.
TEST_F(IndexTest, KeyScanWalksKeysWithoutReadingRecords) {
    struct Seen {
        std::vector<long> records;
        std::vector<std::string> keys;
        long stopAt = 0;
        size_t keyLen = 0;
    };
    auto scan = [&](TAG4* tag, const std::string& from, long stopAt = 0) {
        Seen seen;
        seen.stopAt = stopAt;
        seen.keyLen = size_t(t4keyLen(tag));
        EXPECT_EQ(t4keyScan(tag, from.data(), int(from.size()),
                            [](void* context, const char* key, long record) -> int {
                                auto& s = *static_cast<Seen*>(context);
                                s.records.push_back(record);
                                s.keys.emplace_back(key, s.keyLen);
                                return record == s.stopAt;
                            },
                            &seen),
                  0);
        return seen;
    };
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    d4top(d);
    const long before = d4recNo(d);
    EXPECT_EQ(scan(d4tag(d, "NAME_TAG"), "AP").records, (std::vector<long>{1, 5, 3, 2, 4}));
    EXPECT_EQ(scan(d4tag(d, "NAME_TAG"), "B").records, (std::vector<long>{2, 4}));
    EXPECT_EQ(scan(d4tag(d, "NAME_TAG"), "").records.size(), 5u);
    EXPECT_EQ(scan(d4tag(d, "NAME_TAG"), "", 5).records, (std::vector<long>{1, 5}));  // stopped
    EXPECT_EQ(d4recNo(d), before);
    // Numbers: the key of a value is where the walk starts; equal keys in record order.
    TAG4* num = d4tag(d, "NUM_TAG");
    char key[8];
    ASSERT_EQ(t4keyDouble(num, 5, key), 8);
    Seen five = scan(num, std::string(key, 8));
    EXPECT_EQ(five.records, (std::vector<long>{1, 3, 5, 4}));
    EXPECT_EQ(five.keys[0], std::string(key, 8));
    EXPECT_EQ(five.keys[1], std::string(key, 8));
    EXPECT_EQ(t4keyDouble(d4tag(d, "NAME_TAG"), 5, key), -1);  // a character tag has no number keys
    // The date-time tag orders by the value, as DATETIME() gives it.
    EXPECT_EQ(scan(d4tag(d, "WHEN_TAG"), "").records, (std::vector<long>{2, 5, 1, 4, 3}));
    // An appended record is seen; one being appended is not, and its append still completes.
    d4appendStart(d, 0);
    d4blank(d);
    f4assign(d4field(d, "NAME"), "aardvark");
    ASSERT_EQ(d4append(d), 0);
    d4appendStart(d, 0);
    d4blank(d);
    f4assign(d4field(d, "NAME"), "zebra");
    f4assignLong(d4field(d, "NUM"), 5);
    EXPECT_EQ(scan(d4tag(d, "NAME_TAG"), "").records.front(), 6);
    EXPECT_EQ(scan(num, std::string(key, 8)).records.size(), 4u);
    ASSERT_EQ(d4append(d), 0);
    EXPECT_EQ(scan(d4tag(d, "NAME_TAG"), "").records.back(), 7);
    EXPECT_EQ(scan(num, std::string(key, 8)).records.size(), 5u);
    EXPECT_EQ(t4keyScan(nullptr, "", 0, [](void*, const char*, long) { return 0; }, nullptr), e4parm);
}

TEST_F(IndexTest, DeletingWhileWalkingAFilteredTagVisitsEachRecordOnce) {
    FIELD4INFO f[] = {{"ID", 'B', 8, 0, r4autoIncrement}, {"GRP", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"ID_ND_TAG", "ID", ".NOT. DELETED()", r4unique, 0},
                    {"GRP_TAG", "GRP", ".NOT. DELETED()", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* w = d4create(c, F("walk").c_str(), f, t);
    for (int i = 0; i < 50; ++i) {
        d4appendStart(w, 0);
        f4assignLong(d4field(w, "GRP"), i % 3);
        ASSERT_EQ(d4append(w), 0);
    }
    for (const char* tag : {"ID_ND_TAG", "GRP_TAG"}) {
        SCOPED_TRACE(tag);
        d4tagSelect(w, d4tag(w, tag));
        std::set<long> seen;
        int visits = 0;
        for (int rc = d4top(w); rc == 0; rc = d4skip(w, 1)) {
            ++visits;
            seen.insert(d4recNo(w));
            if (d4recNo(w) % 2 == 0 || std::string(tag) == "GRP_TAG") d4delete(w);
        }
        EXPECT_EQ(visits, static_cast<int>(seen.size()));
        EXPECT_EQ(visits, std::string(tag) == "ID_ND_TAG" ? 50 : 25);
    }
    d4tagSelect(w, d4tag(w, "ID_ND_TAG"));
    EXPECT_EQ(d4top(w), r4eof);
    d4close(w);
}

TEST_F(IndexTest, UniqueTagsRefuseSkipAndIgnoreFilteredRecords) {
    FIELD4INFO f[] = {{"K", 'C', 6, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"K_TAG", "K", ".NOT. DELETED()", r4unique, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* u = d4create(c, F("uniq").c_str(), f, t);
    auto add = [&](const char* k) {
        d4appendStart(u, 0);
        f4assign(d4field(u, "K"), k);
        return d4append(u);
    };
    ASSERT_EQ(add("a"), 0);
    EXPECT_EQ(add("a"), r4unique);  // refused, nothing written
    EXPECT_EQ(d4recCount(u), 1);
    t4uniqueSet(d4tag(u, "K_TAG"), r4uniqueContinue);
    EXPECT_EQ(add("a"), r4uniqueContinue);  // written, left out of the tag
    EXPECT_EQ(d4recCount(u), 2);
    t4uniqueSet(d4tag(u, "K_TAG"), r4unique);
    d4go(u, 1);
    d4delete(u);
    d4write(u, -1);
    EXPECT_EQ(add("a"), 0);  // the deleted record no longer passes the filter
    // Changing a key onto an existing one is refused and the record keeps its value.
    ASSERT_EQ(add("b"), 0);
    f4assign(d4field(u, "K"), "a");
    EXPECT_EQ(d4write(u, -1), r4unique);
    EXPECT_EQ(Trim(f4str(d4field(u, "K"))), "b");
    d4close(u);
}

// A filtered unique tag beside an unfiltered one of the same expression (the id tag of live
// records beside the one of all) is checked only where the unfiltered one may not answer for
// it: when that one clashed (and only skips), or when the expression differs.
TEST_F(IndexTest, FilteredUniqueTagsAreCheckedWhereTheirUnfilteredTwinCannotAnswer) {
    FIELD4INFO f[] = {{"K", 'C', 6, 0, 0}, {"N", 'C', 6, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"ALL_K", "K", nullptr, r4unique, 0},
                    {"LIVE_K", "K", ".NOT. DELETED()", r4unique, 0},
                    {"LIVE_N", "N", ".NOT. DELETED()", r4unique, 0},
                    {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* u = d4create(c, F("twins").c_str(), f, t);
    ASSERT_NE(u, nullptr) << error4text(c, error4code(c));
    auto add = [&](const char* k, const char* n) {
        d4appendStart(u, 0);
        f4assign(d4field(u, "K"), k);
        f4assign(d4field(u, "N"), n);
        return d4append(u);
    };
    ASSERT_EQ(add("a", "x"), 0);
    struct Case {
        const char* k;
        const char* n;
        int allMode;  // ALL_K's answer to a clash
        bool deleteFirst;  // record 1 ("a", "x") is deleted before the add
        int expected;
    } cases[] = {
        {"a", "y", r4unique, false, r4unique},          // ALL_K refuses
        {"b", "x", r4unique, false, r4unique},          // ALL_K passes; LIVE_N has its own key
        {"b", "y", r4unique, false, 0},
        {"c", "x", r4unique, true, 0},                  // the deleted "x" passes no filter
        {"a", "z", r4unique, true, r4unique},           // ALL_K still holds the deleted "a"
        {"a", "w", r4uniqueContinue, true, r4uniqueContinue},  // left out of ALL_K, into LIVE_K
        {"a", "v", r4uniqueContinue, true, r4unique},   // ALL_K only skips: LIVE_K has the live "a"
    };
    bool deleted = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.k) + "/" + k.n);
        if (k.deleteFirst && !deleted) {
            ASSERT_EQ(d4go(u, 1), 0);
            d4delete(u);
            ASSERT_EQ(d4write(u, -1), 0);
            deleted = true;
        }
        t4uniqueSet(d4tag(u, "ALL_K"), k.allMode);
        const long before = d4recCount(u);
        EXPECT_EQ(add(k.k, k.n), k.expected);
        EXPECT_EQ(d4recCount(u), before + (k.expected == r4unique ? 0 : 1));
    }
    ASSERT_EQ(d4flush(u), 0);
    EXPECT_EQ(i4check(d4index(u, nullptr)), 0) << error4text(c, error4code(c));
    d4close(u);
}

TEST_F(IndexTest, LogicalKeysAndSkipsBothWays) {
    d4go(d, 2);
    d4delete(d);
    d4tagSelect(d, d4tag(d, "LIVE_TAG"));
    EXPECT_EQ(d4seek(d, "T"), 0);
    int live = 0;
    for (int rc = 0; rc == 0 && !d4eof(d); rc = d4skip(d, 1)) ++live;
    EXPECT_EQ(live, 4);
    EXPECT_EQ(d4seek(d, "F"), 0);
    EXPECT_EQ(d4recNo(d), 2);
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    ASSERT_EQ(d4bottom(d), 0);
    EXPECT_EQ(Name(), "cherry");
    std::vector<std::string> back;
    int rc = 0;
    for (; rc == 0; rc = d4skip(d, -1)) back.push_back(Name());
    EXPECT_EQ(rc, r4bof);
    EXPECT_EQ(back, (std::vector<std::string>{"cherry", "Banana", "apricot", "APPLE", "apple"}));
}

TEST_F(IndexTest, RandomEditsKeepEveryTagEqualToARebuild) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        int op = static_cast<int>(rng() % 3);
        if (op == 0 || d4recCount(d) == 0) {
            d4appendStart(d, 0);
            d4blank(d);
        } else {
            d4go(d, 1 + static_cast<long>(rng() % static_cast<unsigned>(d4recCount(d))));
            if (op == 2) {
                d4deleted(d) ? d4recall(d) : d4delete(d);
                continue;
            }
        }
        f4assign(d4field(d, "NAME"), std::to_string(rng() % 50).c_str());
        f4assignLong(d4field(d, "NUM"), static_cast<long>(rng() % 20) - 10);
        if (op == 0) {
            ASSERT_EQ(d4append(d), 0);
        }
    }
    d4flush(d);
    auto incremental = TagOrders();
    ASSERT_EQ(d4reindex(d), 0);
    EXPECT_EQ(TagOrders(), incremental);
}

// A handle holding the table defers its key changes and seeks among them: a seek between the
// changes sees each entry's last change, and the tags written when the lock ends equal a rebuild.
TEST_F(IndexTest, DeferredChangesSeekBetweenAndWriteAsARebuild) {
    ASSERT_EQ(d4lockAll(d), 0);
    std::mt19937 rng(11);
    std::map<long, std::string> names;  // every record's name, deleted ones too (NAME_TAG has no filter)
    for (long r = 1; r <= d4recCount(d); ++r) names[r] = "";
    for (auto& [r, name] : names) {
        d4go(d, r);
        f4assign(d4field(d, "NAME"), "N00");
        name = "N00";
    }
    auto nameOf = [&] {
        char n[8];
        std::snprintf(n, sizeof n, "N%02u", unsigned(rng() % 40));
        return std::string(n);
    };
    for (int i = 0; i < 600; ++i) {
        const int op = static_cast<int>(rng() % 4);
        if (op == 3) {
            const std::string wanted = nameOf();
            d4tagSelect(d, d4tag(d, "NAME_TAG"));
            const bool held = std::any_of(names.begin(), names.end(), [&](const auto& e) { return e.second == wanted; });
            const int rc = d4seek(d, wanted.c_str());
            ASSERT_EQ(rc == 0, held) << wanted << " at step " << i;
            if (held) {
                ASSERT_EQ(Name(), wanted);
            }
            continue;
        }
        const std::string name = nameOf();
        if (op == 0) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), name.c_str());
            ASSERT_EQ(d4append(d), 0);
            names[d4recNo(d)] = name;
            continue;
        }
        const long r = 1 + static_cast<long>(rng() % static_cast<unsigned>(d4recCount(d)));
        ASSERT_EQ(d4go(d, r), 0);
        if (op == 2) {
            d4deleted(d) ? d4recall(d) : d4delete(d);
        } else {
            f4assign(d4field(d, "NAME"), name.c_str());
            names[r] = name;
        }
    }
    ASSERT_EQ(d4unlock(d), 0);
    auto incremental = TagOrders();
    ASSERT_EQ(d4reindex(d), 0);
    EXPECT_EQ(TagOrders(), incremental);
}

// Keys whose trailing pads the next key shares: a name, then the same name with a letter after
// blanks; an asset ID whose number ends in zero bytes, then one a little above it. Taking the
// first out of a leaf encodes the next against the one before, which needs more bytes than
// the two gave up, so the keys after them move down over what was the last entry's place. On
// a rebuild's packed leaves (no room left) that place still holds the last entry until the
// entries close up. A shared handle writes the leaf where it is; after each change the file
// passes the check, which compares every entry with its record.
TEST(IndexLeafTest, RemovingAKeyWhoseNextSharesItsPadsKeepsTheLeafWhole) {
    struct Case {
        const char* what;
        FIELD4INFO field;
        const char* filter;
        int count;         // records
        long first, step;  // the records whose key goes
    } cases[] = {
        // Keys "K000", "K000   Z", "K001", ...; each "K%03d" is renamed past them all.
        {"names", {"KEY", 'C', 8, 0, 0}, nullptr, 400, 1, 2},
        // IDs 8192 + 64 * (k + 10) and 3 above it: the pair at record 301 falls where its leaf
        // has no byte left.
        {"asset IDs", {"KEY", 'B', 8, 0, 0}, ".NOT. DELETED()", 400, 301, 400},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScratchDir dir;
        CODE4* c = code4init();
        ASSERT_NE(c, nullptr);
        const std::string base = dir.File("pads");
        FIELD4INFO f[] = {k.field, {nullptr, 0, 0, 0, 0}};
        TAG4INFO t[] = {{"KEY_TAG", "KEY", k.filter, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        code4accessMode(c, OPEN4DENY_RW);
        DATA4* d = d4create(c, base.c_str(), f, t);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        for (int i = 0; i < k.count; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            char name[16];
            std::snprintf(name, sizeof name, i % 2 ? "K%03d   Z" : "K%03d", i / 2);
            if (k.field.type == 'C')
                f4assign(d4field(d, "KEY"), name);
            else
                f4assignDouble(d4field(d, "KEY"), 8192.0 + 64 * (i / 2 + 10) + 3 * (i % 2));
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4reindex(d), 0);
        ASSERT_EQ(d4close(d), 0);
        code4accessMode(c, OPEN4DENY_NONE);
        d = d4open(c, base.c_str());
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        for (long r = k.first; r <= d4recCount(d); r += k.step) {
            ASSERT_EQ(d4go(d, r), 0);
            if (k.field.type == 'C')
                f4assign(d4field(d, "KEY"), "ZZZZZZZZ");
            else
                d4delete(d);
            ASSERT_EQ(d4flush(d), 0) << "record " << r << ": " << error4text(c, error4code(c));
            ASSERT_EQ(i4check(d4index(d, nullptr)), 0) << "record " << r << ": " << error4text(c, error4code(c));
        }
        d4close(d);
        code4initUndo(c);
    }
}

// A reindex whose index cannot be written fails and keeps the tags it rebuilt in memory: seeks
// and walks read them, in the order the file holds.
TEST_F(IndexTest, AReindexThatCannotWriteKeepsItsTagsForSeeksAndWalks) {
    const auto before = TagOrders();
    ASSERT_EQ(d4close(d), 0);
    code4readOnly(c, 1);
    d = d4open(c, F("idx").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4reindex(d), e4permiss);
    EXPECT_EQ(TagOrders(), before);
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    ASSERT_EQ(d4seek(d, "APRICOT"), 0);
    EXPECT_EQ(Name(), "apricot");
}

}  // namespace
}  // namespace
}  // namespace IndexTest_cpp
