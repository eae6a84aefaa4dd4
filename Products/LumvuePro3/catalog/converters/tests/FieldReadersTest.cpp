// The field readers of the converter framework over fields of a table the test makes, the
// legacy code page's text, and the keyword parser.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Converters/DBConverterBase.h"
#include "Converters/KeywordParser.h"
#include "Converters/LegacyText.h"
#include "XBase/XBase.h"

namespace {

namespace fs = std::filesystem;

// One record of every field kind the readers take, in a table of its own.
class FieldTable : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template must be a writable
        // string that ends in them; the path it returns is unique to this test.
        std::string t = (fs::temp_directory_path() / "conv-fields-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        code = code4init();
        const FIELD4INFO fields[] = {{"DT", 'T', 8, 0, 0},  {"LOG", 'L', 1, 0, 0}, {"NUM", 'N', 20, 0, 0},
                                     {"INT", 'I', 4, 0, 0}, {"TXT", 'C', 20, 0, 0}, {"SHORT", 'C', 4, 0, 0},
                                     {"DBL", 'B', 8, 0, 0}, {"MEMO", 'M', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
        data = d4create(code, (dir / "fields").c_str(), fields, nullptr);
        ASSERT_NE(data, nullptr);
        // The tests work on the buffer of this one started record and don't append it. The
        // blanking gives each field a known empty content before a test writes to it.
        ASSERT_EQ(d4appendStart(data, 0), 0);
        d4blank(data);
    }
    void TearDown() override {
        // The code base is undone first because that closes the table's files; only then is the
        // folder removed. The error_code overload keeps a failed removal from throwing out of the
        // teardown.
        code4initUndo(code);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    FIELD4* F(const char* name) { return d4field(data, name); }
    // Writes bytes straight into the record buffer, past the library's assign functions, so that a
    // test can store content those would not produce. The rest of the field is filled with blanks:
    // "1x" in NUM becomes "1x" and 18 blanks. The length comes from the string, so zero bytes are
    // copied too. A text wider than the field fails and ends this helper, but not the calling
    // test.
    void Raw(const char* name, const std::string& bytes) {
        FIELD4* f = F(name);
        ASSERT_LE(bytes.size(), size_t(f4len(f)));
        std::memset(f4ptr(f), ' ', size_t(f4len(f)));
        std::memcpy(f4ptr(f), bytes.data(), bytes.size());
    }

    fs::path dir;
    CODE4* code = nullptr;
    DATA4* data = nullptr;
};

// A date and time field is eight bytes: the day number in the first four, the milliseconds since
// midnight in the last four.
std::string Halves(const std::string& day, const std::string& ms) { return day + ms; }
// The bytes go out lowest first whatever the host's order is: 2451545 is 0x256859 and gives 59 68
// 25 00. The cast to unsigned keeps the shift well defined for negative values, so -1 gives four
// FF bytes.
std::string LE(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(uint32_t(v) >> (8 * i));
    return s;
}
const std::string kBlank4 = "    ";

// Each half is decoded by itself, so a blank day still yields a time and a blank time still yields
// a date. 45296789 ms is 12 * 3600000 + 34 * 60000 + 56 * 1000 + 789, thus 12:34:56.789. Day 0
// counts as no date. A year outside 1 to 9999 reads as 0 while month and day are kept, as 5373485
// shows with 0, 1, 1. An hour of 100 likewise reads as 0 and leaves the minute and second
// standing.
TEST_F(FieldTable, DateTimeHalvesDecodeAsTheCalendarSays) {
    struct Case {
        const char* what;
        std::string bytes;
        WORD year, month, day, hour, minute, second, ms;
    } cases[] = {
        {"day and time", Halves(LE(2451545), LE(45296789)), 2000, 1, 1, 12, 34, 56, 789},
        {"blank day", Halves(kBlank4, LE(45296789)), 0, 0, 0, 12, 34, 56, 789},
        {"blank time", Halves(LE(2451545), kBlank4), 2000, 1, 1, 0, 0, 0, 0},
        {"both blank", Halves(kBlank4, kBlank4), 0, 0, 0, 0, 0, 0, 0},
        {"zeros", Halves(LE(0), LE(0)), 0, 0, 0, 0, 0, 0, 0},
        {"leap day", Halves(LE(2460370), LE(86399999)), 2024, 2, 29, 23, 59, 59, 999},
        {"first day", Halves(LE(1721426), LE(1)), 1, 1, 1, 0, 0, 0, 1},
        {"last day", Halves(LE(5373484), LE(0)), 9999, 12, 31, 0, 0, 0, 0},
        {"after 9999", Halves(LE(5373485), LE(0)), 0, 1, 1, 0, 0, 0, 0},
        {"last day of year 0", Halves(LE(1721425), LE(0)), 0, 12, 31, 0, 0, 0, 0},
        {"before the epoch", Halves(LE(-1), LE(0)), 0, 11, 23, 0, 0, 0, 0},
        {"lowest day number", Halves(LE(INT32_MIN), LE(0)), 0, 5, 15, 0, 0, 0, 0},
        {"hour above 99", Halves(LE(2451545), LE(100 * 3600000 + 61000)), 2000, 1, 1, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Raw("DT", c.bytes);
        SYSTEMTIME st{};
        // A value other than zero beforehand, so that the expected 0 proves the reader sets the
        // weekday itself.
        st.wDayOfWeek = 3;
        CDBConverterBase::ReadDateTimeField(F("DT"), &st);
        EXPECT_EQ(std::vector<WORD>({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
                                     st.wDayOfWeek}),
                  std::vector<WORD>({c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms, 0}));
    }
    // A zero date is the empty timestamp; a calendar date is not.
    Raw("DT", Halves(kBlank4, kBlank4));
    EXPECT_TRUE(CDBConverterBase::ReadTimestamp(F("DT")).IsEmpty());
    Raw("DT", Halves(LE(2451545), LE(45296789)));
    EXPECT_EQ(CDBConverterBase::ReadTimestamp(F("DT")).FormatDateTime(), "20000101 12:34:56.789");
}

// Both readers answer in a byte: 1 for yes, 255 (that is, -1) for no and 0 for undecided. The
// logical one takes just the capitals T and F. The tri-state one goes by the numeric value of the
// field, whatever its type, so "-1.0" in a character field is 255, while 2, a blank field and text
// that is no number all give 0.
TEST_F(FieldTable, LogicalAndTriStateFlags) {
    struct Logical {
        const char* text;
        uint8_t expected;
    } logicals[] = {{"T", 1}, {"F", 255}, {" ", 0}, {"t", 0}, {"Y", 0}, {"?", 0}};
    for (const Logical& l : logicals) {
        Raw("LOG", l.text);
        EXPECT_EQ(CDBConverterBase::ReadLogicalField(F("LOG")), l.expected) << l.text;
    }
    struct Tri {
        const char* field;
        std::string bytes;
        uint8_t expected;
    } tris[] = {{"NUM", "1", 1},        {"NUM", "  -1", 255}, {"NUM", "2", 0},       {"NUM", "", 0},
                {"NUM", "1x", 0},       {"NUM", "0x1", 0},    {"INT", LE(1), 1},     {"INT", LE(-1), 255},
                {"INT", LE(2), 0},      {"TXT", " 1 ", 1},    {"TXT", "-1.0", 255},  {"TXT", "one", 0}};
    for (const Tri& t : tris) {
        Raw(t.field, t.bytes);
        EXPECT_EQ(CDBConverterBase::ReadTriState(F(t.field)), t.expected) << t.field << " '" << t.bytes << "'";
    }
}

// Numbers stored as text are read whole or not at all.
TEST_F(FieldTable, NumbersAsTextAreParsedStrictly) {
    // A blank field is a valid zero, and a fraction is accepted only if it is nothing but zeros:
    // "12.00" is 12, "12.5" is refused. INT64_MAX must come back exactly; a detour through a
    // double would round it to 2^63, which no longer fits.
    struct Case {
        std::string text;
        bool ok;
        int64_t value;
    } cases[] = {{"   42", true, 42},  {"-7", true, -7},           {"+3", true, 3},        {"", true, 0},
                 {"12.00", true, 12}, {"12.5", false, 0},         {"12 3", false, 0},     {"1e3", true, 1000},
                 {"0x10", false, 0},  {"--1", false, 0},          {"nan", false, 0},      {"inf", false, 0},
                 {"9223372036854775807", true, INT64_MAX},       {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        Raw("NUM", c.text);
        // Starting from -99 shows that the blank field's 0 was written by the reader and not left
        // over. After a refusal the value is not looked at.
        int64_t v = -99;
        EXPECT_EQ(CDBConverterBase::ReadNumber(F("NUM"), &v), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN is copied in as raw bytes of the binary double field; it has no integer value, so
    // the reader must refuse it, just as it refuses the text "nan".
    std::memcpy(f4ptr(F("DBL")), &nan, 8);
    int64_t v = 0;
    EXPECT_FALSE(CDBConverterBase::ReadNumber(F("DBL"), &v));
    f4assignDouble(F("DBL"), 1234.0);
    EXPECT_TRUE(CDBConverterBase::ReadNumber(F("DBL"), &v));
    EXPECT_EQ(v, 1234);
}

// Trailing blanks are the padding of a fixed-width field and are dropped, while leading ones
// belong to the text. A zero byte ends the text, and a byte the page does not map becomes U+FFFD,
// so one bad byte does not cost the whole string.
TEST_F(FieldTable, TextOfTheLegacyCodePageBecomesUtf8) {
    CLegacyText text;
    struct Case {
        const char* what;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"cafe and blanks", "caf\xe9   ", "caf\xc3\xa9"},
        {"blanks only", "     ", ""},
        {"euro sign", "\x80 5", "\xe2\x82\xac 5"},
        {"leading blanks kept", "  x", "  x"},
        {"cut at a zero byte", std::string("ab\0cd", 5), "ab"},
        {"unmapped byte", "a\x81z", "a\xef\xbf\xbdz"},
    };
    for (const Case& c : cases) EXPECT_EQ(text.ToUtf8(c.bytes), c.utf8) << c.what;

    // A Windows code page number names iconv's page; an unknown name falls back.
    EXPECT_EQ(CLegacyText("850").ToUtf8("\x82"), "\xc3\xa9");
    EXPECT_EQ(CLegacyText("850").CodePage(), "CP850");
    EXPECT_EQ(CLegacyText("NO-SUCH-PAGE").CodePage(), CLegacyText::kDefaultCodePage);

    // Into a character field the text is cut to the width on a character boundary.
    Raw("TXT", "caf\xe9   ");
    // The copying and text functions are called on an object, unlike the static readers above, so
    // a converter with trivial overrides stands in for a real one.
    class Probe : public CDBConverterBase {
    public:
        Probe() : CDBConverterBase(nullptr, "/", nullptr, nullptr, nullptr) {}
        int Convert() override { return CDBS_SUCCESS; }
        int OpenSource() override { return CDBS_SUCCESS; }
        int CloseSource() override { return CDBS_SUCCESS; }
    } probe;
    // The UTF-8 text is five bytes and SHORT holds four. A plain cut would leave the first byte of
    // the two-byte é behind, so the whole character goes and a blank fills the place.
    EXPECT_EQ(probe.CopyFieldValue(F("TXT"), F("SHORT")), CDBS_SUCCESS);
    EXPECT_EQ(std::string(f4ptr(F("SHORT")), 4), "caf ");
    // A memo has no fixed width, so all five bytes arrive, without padding.
    EXPECT_EQ(probe.CopyFieldValue(F("TXT"), F("MEMO")), CDBS_SUCCESS);
    EXPECT_EQ(std::string(f4memoPtr(F("MEMO")), f4memoLen(F("MEMO"))), "caf\xc3\xa9");
    EXPECT_EQ(probe.ReadText(F("TXT")), L"caf\u00e9");
}

// Parse must run before the walk, and a null pointer from GetFirst or GetNext ends it. The
// keywords are copied into strings, so the result outlives the parser.
std::vector<std::wstring> Keywords(const wchar_t* text) {
    CKeywordParser parser(text);
    parser.Parse();
    std::vector<std::wstring> out;
    for (const wchar_t* k = parser.GetFirst(); k; k = parser.GetNext()) out.push_back(k);
    return out;
}

// A run of separators counts as one, and those at either end yield no empty keyword. A null text
// behaves like an empty one: the walk ends at once.
TEST(KeywordParser, SplitsAtBlanksTabsAndLineEnds) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> keywords;
    } cases[] = {
        {L"sun\tsea\r\n  sand  ", {L"sun", L"sea", L"sand"}},
        {L" \t\r\n ", {}},
        {L"", {}},
        {nullptr, {}},
        {L"one", {L"one"}},
        {L"caf\u00e9 na\u00efve", {L"caf\u00e9", L"na\u00efve"}},
    };
    // The label says only whether there was a text, since the null case has nothing to print.
    for (const Case& c : cases) EXPECT_EQ(Keywords(c.text), c.keywords) << (c.text ? "text" : "none");
}

// More keywords than the fixed table of 511 slots held: every one is kept.
TEST(KeywordParser, KeepsEveryKeywordOfALongText) {
    std::wstring text;
    // The text ends in a blank, so a count of exactly 600 also shows that no empty keyword is
    // added at the end. The first and last are then checked for order.
    for (int i = 0; i < 600; ++i) text += L"k" + std::to_wstring(i) + L" ";
    const std::vector<std::wstring> got = Keywords(text.c_str());
    ASSERT_EQ(got.size(), 600u);
    EXPECT_EQ(got.front(), L"k0");
    EXPECT_EQ(got.back(), L"k599");
}

}  // namespace
