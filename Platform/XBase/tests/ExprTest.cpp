#include "TestUtil.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace ExprTest_cpp {
namespace {

using namespace xbtest;

namespace {

class ExprTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FIELD4INFO f[] = {{"NAME", 'C', 10, 0, 0}, {"NUM", 'N', 8, 2, 0}, {"ID", 'B', 8, 0, r4autoIncrement},
                          {"WHEN", 'T', 8, 0, 0},  {"DONE", 'L', 1, 0, 0}, {"NOTE", 'M', 4, 0, 0},
                          {nullptr, 0, 0, 0, 0}};
        d = d4create(c, F("expr").c_str(), f, nullptr);
        ASSERT_NE(d, nullptr);
        const struct {
            const char* name;
            double num;
            const char* when;
            const char* done;
            const char* note;
        } rows[] = {{"apple", 5, "2009070413:05:09.007", "T", "Red\x04Green"},
                    {"Ab\"c", -2.5, "", "F", ""},
                    {"\xC3\xA9t\xC3\xA9", 0, "2010010100:00:00.000", "F", "x"}};
        for (auto& r : rows) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4field(d, "NAME"), r.name);
            f4assignDouble(d4field(d, "NUM"), r.num);
            if (*r.when) f4assignDateTime(d4field(d, "WHEN"), r.when);
            f4assign(d4field(d, "DONE"), r.done);
            f4memoAssign(d4field(d, "NOTE"), r.note);
            ASSERT_EQ(d4append(d), 0);
        }
        FIELD4INFO g[] = {{"CODE", 'C', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
        other = d4create(c, F("Other").c_str(), g, nullptr);
        d4appendStart(other, 0);
        f4assign(d4field(other, "CODE"), "xy");
        d4append(other);
    }
    void TearDown() override {
        d4close(other);
        d4close(d);
        EngineTest::TearDown();
    }
    // Value as text: logicals T/F, numbers %g, date-times as stored text.
    std::string Eval(const char* text, int& code) {
        error4set(c, 0);
        EXPR4* e = expr4parse(d, text);
        code = error4code(c);
        if (!e) return "";
        std::string out;
        switch (expr4type(e)) {
            case 'L': out = expr4true(e) ? "T" : "F"; break;
            case 'C': {
                const char* r;
                int n = expr4vary(e, &r);
                out.assign(r, static_cast<size_t>(n));
                break;
            }
            default: {
                char b[64];
                std::snprintf(b, sizeof b, "%.10g", expr4double(e));
                out = b;
            }
        }
        expr4free(e);
        return out;
    }
    DATA4* d = nullptr;
    DATA4* other = nullptr;
};

TEST_F(ExprTest, ValuesAndErrorsOnTheFixture) {
    static const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    struct Case {
        long rec;
        const char* expr;
        const char* value;
        int code;
    } cases[] = {
        {1, "NAME", "apple     ", 0},
        {1, "UPPER(NAME) = \"APP\"", "T", 0},  // over the right operand's length: a prefix
        {1, "NAME = \"apple and more\"", "F", 0},
        {1, "UPPER(NAME) = PADR(\"APPLE\",20)", "T", 0},
        {1, "UPPER(NAME) = PADR(\"APPL\",20)", "F", 0},
        {1, "\"PL\" $ UPPER(NAME)", "T", 0},
        {1, "\"\" $ NAME", "F", 0},
        {1, "STRZERO(ID, 10) + STRZERO(NUM,5)", "000000000100005", 0},
        {2, "STRZERO(NUM, 4)", "-003", 0},
        {1, "STRZERO(123456, 3)", "***", 0},
        {1, "STRZERO(0.4, 3)", "000", 0},
        {1, "STRZERO(2.5, 3)", "003", 0},  // halves away from zero
        {1, "STRZERO(1234567890123, 15)", "001234567890123", 0},
        {1, "STRZERO(9007199254740993, 20)", "00009007199254740992", 0},  // the nearest double
        {1, "STRZERO(12345678901234567890, 20)", "12345678901234567168", 0},
        {1, "LEFT(UPPER(NAME), 3)", "APP", 0},
        {1, "PADR(TRIM(NAME), 7) + \"|\"", "apple  |", 0},
        {1, "LTRIM('  x')", "x", 0},
        {1, "NUM > 4 .AND. .NOT. DELETED()", "T", 0},
        {2, "NUM = -2.5 .OR. ID = 99", "T", 0},
        {1, "(1 + 2) = 3", "T", 0},
        {1, "WHEN >= DATETIME( 2009, 7, 4, 13, 5, 9, 7)", "T", 0},
        {1, "WHEN > DATETIME(2009,7,4,13,5,9,7)", "F", 0},
        {2, "WHEN < DATETIME( 1000, 1, 1, 0, 0, 0, 0)", "T", 0},  // empty date-time is the smallest
        {1, "DONE = DONE .AND. DONE", "T", 0},
        {1, "UPPER(NOTE)+'\x04' = UPPER(\"RED\x04\")", "T", 0},   // value-list member test
        {1, "UPPER(NOTE)+'\x04' = UPPER(\"GREEN\x04\")", "F", 0},
        {2, "UPPER(NAME) = \"AB\" + '\"' + \"C\"", "T", 0},       // a quoted quote, as literals build it
        {2, "NAME = 'Ab\"c'", "T", 0},
        {3, "UPPER(NAME) = \"\xC3\x89T\xC3\x89\"", "T", 0},         // Unicode upper-casing
        {3, "\"\x01\xFF\" $ \"a\x01\xFF\"", "T", 0},               // any byte inside a string
        {1, "OTHER->CODE = \"xy\"", "T", 0},
        {1, "NAME +", "", e4expr},
        {1, "UPPER(NAME) X", "", e4expr},  // trailing garbage
        {1, "\"abc", "", e4expr},
        {1, "LEFT(NAME)", "", e4expr},
        {1, "NAME = 1", "", e4exprType},
        {1, ".NOT. NAME", "", e4exprType},
        {1, "NOPE = 1", "", e4exprName},
        {1, "NOSUCH()", "", e4exprName},
        {1, "NOBODY->NAME", "", e4exprName},
        {1, "EVALUATE(\"1\")", "", e4exprName},
        {1, deep.c_str(), "", e4expr},  // nesting is bounded
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expr);
        ASSERT_EQ(d4go(d, k.rec), 0);
        int code = 0;
        std::string v = Eval(k.expr, code);
        EXPECT_EQ(code, k.code);
        if (k.code == 0) {
            EXPECT_EQ(v, k.value);
        }
    }
}

TEST_F(ExprTest, NamedCalculationsAreReplacedByName) {
    EXPR4* e = expr4parse(d, "UPPER(NAME) = \"APPLE\"");
    ASSERT_EQ(expr4calcCreate(c, e, "IsApple"), 0);
    int code;
    d4go(d, 1);
    EXPECT_EQ(Eval("ISAPPLE() .AND. ID = 1", code), "T");
    EXPR4* q = expr4parse(d, "ISAPPLE() .AND. ID = 1");
    ASSERT_EQ(expr4calcCreate(c, expr4parse(d, "NUM < 0"), "ISAPPLE"), 0);
    EXPECT_FALSE(expr4true(q));  // calls the calculation registered now
    d4go(d, 2);
    EXPECT_EQ(Eval("ISAPPLE()", code), "T");
    expr4free(q);
    code4calcReset(c);
    EXPECT_EQ(Eval("ISAPPLE()", code), "");
    EXPECT_EQ(code, e4exprName);
}

// The keys a tag holds are the interpreter's values of its expression, padded or cut to the key
// length, for every record and filter, whichever step wrote them: the appends, a rewrite and a
// delete, and a reindex. The common forms are written without the interpreter (a field, UPPER
// and LEFT of one, STRZERO of a number, literals and their concatenations, a number or date
// field alone, the DELETED() filters); the rest stand beside them as the interpreter writes them.
TEST_F(ExprTest, TagKeysAreTheInterpretersValuesOfTheirExpressions) {
    FIELD4INFO f[] = {{"NAME", 'C', 12, 0, 0}, {"CODE", 'C', 3, 0, 0}, {"NUM", 'N', 10, 2, 0},
                      {"ID", 'B', 8, 0, 0},    {"CNT", 'I', 4, 0, 0},  {"DAY", 'D', 8, 0, 0},
                      {"WHEN", 'T', 8, 0, 0},  {"DONE", 'L', 1, 0, 0}, {nullptr, 0, 0, 0, 0}};
    static const struct {
        const char* expr;
        const char* filter;
    } forms[] = {
        {"NAME", nullptr},
        {"UPPER(NAME)", nullptr},
        {"LEFT(UPPER(NAME), 5)", nullptr},
        {"LEFT(UPPER(NAME), 1)", nullptr},  // the field upper-cased only as far as the key reaches
        {"LEFT(UPPER(NAME), 3) + UPPER(CODE)", nullptr},
        {"LEFT(UPPER(NAME), 2) + CODE", ".NOT. DELETED()"},
        {"LEFT(NAME, 40)", "DELETED()"},
        {"LEFT(LEFT(NAME, 8), 3) + CODE", nullptr},
        {"STRZERO(ID, 10) + STRZERO(NUM, 6)", ".NOT. DELETED()"},
        {"STRZERO(CNT, 3) + NAME + '-' + UPPER(CODE)", nullptr},
        {"CODE + STRZERO(DAY, 8) + STRZERO(WHEN, 9)", nullptr},
        {"LEFT(STRZERO(ID, 12), 4) + LEFT(NAME, 3)", nullptr},
        {"'ab' + LEFT(UPPER(CODE), 1) + \"\" + NAME", nullptr},
        {"STRZERO(NUM, 2)", nullptr},
        {"NUM", ".NOT. DELETED()"},
        {"ID", nullptr},
        {"CNT", "DELETED()"},
        {"DAY", nullptr},
        {"WHEN", nullptr},
        // The interpreter's.
        {"TRIM(NAME) + CODE", nullptr},
        {"LEFT(NAME + CODE, 14)", nullptr},
        {"UPPER(LEFT(NAME, 3))", nullptr},
        {"DONE", nullptr},
        {"CNT + 1", ".NOT. DELETED() .AND. CNT > 0"},
    };
    std::vector<std::string> names;
    std::vector<TAG4INFO> tags;
    for (size_t i = 0; i < std::size(forms); ++i) names.push_back("T" + std::to_string(i));
    for (size_t i = 0; i < std::size(forms); ++i) tags.push_back({names[i].c_str(), forms[i].expr, forms[i].filter, 0, 0});
    tags.push_back({nullptr, nullptr, nullptr, 0, 0});
    DATA4* k = d4create(c, F("keys").c_str(), f, tags.data());
    ASSERT_NE(k, nullptr);
    static const struct {
        const char *name, *code;
        double num, id;
        int cnt;
        const char *day, *when, *done;
    } rows[] = {
        {"apple", "xy", 5, 1, 7, "20090704", "2009070413:05:09.007", "T"},
        {"Ab\"c", "Q", -2.5, 42, -3, "", "", "F"},
        // é and the dotless i, whose capital is one byte shorter; the name is cut to its field
        {"\xC3\xA9\xC4\xB1t\xC3\xA9 long name", "\xC3\xA9", 0.4, 9999999999999, 123456, "19991231", "1999123100:00:00.000", "F"},
        {"", "", 0, 0, 0, "", "", ""},
        {"  mixed Case", "abc", 123456.78, -17, 2147483647, "20240229", "2024022923:59:59.999", "T"},
        {"z", "z", -0.4, 2.5, -2147483647, "20000101", "", "F"},
        // Dotless i (two bytes, whose capital takes one) up to a euro sign cut in its middle by the
        // field; then an ASCII start before two-byte letters whose capitals take three.
        {"\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xE2\x82\xAC", "\xC9\x90", 1, 3, 1, "", "", ""},
        {"ab\xC9\x90\xC9\x90\xC9\x90\xC9\x90\xC9\x90", "a\xC9\x90", 2, 4, 2, "", "", ""},
    };
    for (const auto& r : rows) {
        d4appendStart(k, 0);
        d4blank(k);
        f4assign(d4field(k, "NAME"), r.name);
        f4assign(d4field(k, "CODE"), r.code);
        f4assignDouble(d4field(k, "NUM"), r.num);
        f4assignDouble(d4field(k, "ID"), r.id);
        f4assignInt(d4field(k, "CNT"), r.cnt);
        if (*r.day) f4assign(d4field(k, "DAY"), r.day);
        if (*r.when) f4assignDateTime(d4field(k, "WHEN"), r.when);
        if (*r.done) f4assign(d4field(k, "DONE"), r.done);
        ASSERT_EQ(d4append(k), 0);
    }
    struct Held {
        TAG4* tag;
        std::map<long, std::string> keys;
    };
    // Every tag's keys against the interpreter's, record by record.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (size_t i = 0; i < std::size(forms); ++i) {
            SCOPED_TRACE(forms[i].expr);
            Held held{d4tag(k, names[i].c_str()), {}};
            ASSERT_NE(held.tag, nullptr);
            ASSERT_EQ(t4keyScan(held.tag, "", 0,
                                [](void* context, const char* key, long rec) {
                                    auto& h = *static_cast<Held*>(context);
                                    h.keys[rec].assign(key, size_t(t4keyLen(h.tag)));
                                    return 0;
                                },
                                &held),
                      0);
            EXPR4* e = expr4parse(k, forms[i].expr);
            EXPR4* filter = forms[i].filter ? expr4parse(k, forms[i].filter) : nullptr;
            ASSERT_NE(e, nullptr);
            std::map<long, std::string> expected;
            for (long rec = 1; rec <= d4recCount(k); ++rec) {
                ASSERT_EQ(d4go(k, rec), 0);
                const std::string f = forms[i].filter ? forms[i].filter : "";
                const bool passes = f == "DELETED()"          ? d4deleted(k) != 0
                                    : f == ".NOT. DELETED()" ? d4deleted(k) == 0
                                                              : !filter || expr4true(filter);
                if (!passes) continue;
                std::string key;
                if (expr4type(e) == 'C') {
                    // The length first: it also sets `value`, which an argument beside it would
                    // read in whatever order the compiler evaluates arguments.
                    const char* value = nullptr;
                    const int length = expr4vary(e, &value);
                    key.assign(value, size_t(length));
                    key.resize(size_t(expr4len(e)), ' ');
                } else if (expr4type(e) == 'L') {
                    key = expr4true(e) ? "T" : "F";
                } else {
                    char bytes[8];
                    key.assign(bytes, size_t(t4keyDouble(held.tag, expr4double(e), bytes)));
                }
                expected[rec] = key;
            }
            EXPECT_EQ(held.keys, expected);
            expr4free(e);
            expr4free(filter);
        }
    };
    check("the appends");
    // A rewrite and two deletes: each replaces the keys of the record as it was.
    ASSERT_EQ(d4go(k, 1), 0);
    f4assign(d4field(k, "NAME"), "Apple Pie");
    f4assignDouble(d4field(k, "ID"), -1e15);
    ASSERT_EQ(d4go(k, 2), 0);
    ASSERT_EQ(d4delete(k), 0);
    ASSERT_EQ(d4go(k, 4), 0);
    ASSERT_EQ(d4delete(k), 0);
    ASSERT_EQ(d4flush(k), 0);
    check("the rewrites");
    ASSERT_EQ(d4reindex(k), 0);
    check("the reindex");
    d4close(k);
}

}  // namespace
}  // namespace
}  // namespace ExprTest_cpp
