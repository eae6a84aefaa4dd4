// Variant values and their table: conversions with the messages the readers note, and the
// table's ownership of its cells.
#include "BatchProfiles/XTData.h"
#include "BatchProfiles/XTable.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <optional>

namespace XTDataTest_cpp {
namespace {
namespace {

// What a conversion gave: the value, or the failure's message.
template <typename T>
struct Outcome {
    // Empty when the conversion threw.
    std::optional<T> value;
    // Empty when the conversion succeeded, so the tables below give L"" for the good rows.
    std::wstring message;
};

// T cannot be deduced from a lambda through std::function, so callers name it, as in Try<int32_t>.
// Only CXTException is caught; another exception leaves the helper and fails the test.
template <typename T>
Outcome<T> Try(const std::function<T()>& convert) {
    try {
        return {convert(), L""};
    } catch (const CXTException& failure) {
        return {std::nullopt, failure.GetMessage()};
    }
}

TEST(XTStr, IntegerReadsTakeASignAndDigitsOnly) {
    // A sign without digits reads as 0, while an empty text is a failure with a message of its
    // own. The message quotes the text unchanged, so " 7" shows two blanks after the equals sign.
    const struct {
        const wchar_t* text;
        std::optional<int32_t> value;
        const wchar_t* message;
    } cases[] = {
        {L"12", 12, L""},
        {L"-12", -12, L""},
        {L"+7", 7, L""},
        {L"+", 0, L""},
        {L"-", 0, L""},
        {L"007", 7, L""},
        {L"2147483647", 2147483647, L""},
        {L"-2147483648", int32_t(-2147483647 - 1), L""},
        {L"2147483648", std::nullopt, L"[XTStr 51] invalid string = 2147483648"},  // would wrap
        {L"99999999999999999999", std::nullopt, L"[XTStr 51] invalid string = 99999999999999999999"},
        {L"1 2", std::nullopt, L"[XTStr 51] invalid string = 1 2"},
        {L"7.5", std::nullopt, L"[XTStr 51] invalid string = 7.5"},
        {L" 7", std::nullopt, L"[XTStr 51] invalid string =  7"},
        {L"--1", std::nullopt, L"[XTStr 51] invalid string = --1"},
        {L"\u0663", std::nullopt, L"[XTStr 51] invalid string = \u0663"},  // no digits but 0 to 9
        {L"", std::nullopt, L"[XTStr 39]: empty string"},
    };
    for (const auto& c : cases) {
        // A named object, not a temporary, because its stored message is read after the conversion
        // has thrown.
        CXTStr value(c.text);
        const auto got = Try<int32_t>([&] { return value.GetInt(); });
        EXPECT_EQ(got.value, c.value) << testing::PrintToString(c.text);
        EXPECT_EQ(got.message, c.message) << testing::PrintToString(c.text);
        EXPECT_EQ(value.GetMessage(), c.message);  // the value keeps the message it threw
    }
}

TEST(XTStr, RealReadsTakeDigitsAndFullStopsInTheCLocale) {
    // A process locale with a decimal comma changes nothing.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // If the locale is not installed, the test stops here with the old one still in force, since a
    // failed setlocale changes nothing.
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    // Signs, digits and full stops are accepted, and the number ends at a second full stop:
    // "1.2.3" gives 1.2. An exponent, a comma, a hexadecimal prefix and the words for infinity and
    // not-a-number are refused, though C's own parser knows most of them.
    const struct {
        const wchar_t* text;
        std::optional<double> value;
    } cases[] = {
        {L"1.5", 1.5}, {L"1.2.3", 1.2}, {L"-0.25", -0.25}, {L"+3", 3.0}, {L".5", 0.5},  {L"7.", 7.0},
        {L"+", 0.0},   {L".", 0.0},     {L"1e5", std::nullopt}, {L"1,5", std::nullopt}, {L"inf", std::nullopt},
        {L"nan", std::nullopt}, {L"0x10", std::nullopt}, {L"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = Try<double>([&] { return CXTStr(c.text).GetDouble(); });
        EXPECT_EQ(got.value, c.value) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(Try<double>([] { return CXTStr(L"1e5").GetDouble(); }).message, L"[XTStr 51] invalid string = 1e5");
    // 400 nines are far above the largest double, about 1.8e308, and count as a failure.
    EXPECT_FALSE(Try<double>([] { return CXTStr(std::wstring(400, L'9')).GetDouble(); }).value);  // no infinity
    // The text stands for 1e-401, below the smallest double above zero. Unlike a number that is
    // too large, it does not throw.
    EXPECT_EQ(CXTStr(L"0." + std::wstring(400, L'0') + L"1").GetDouble(), 0.0);  // too small is 0
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(XTStr, BooleanReadsTakeTrueAndFalseInAnyCase) {
    // Only the two words count. A digit, another word, a trailing blank and an empty text are
    // refused.
    const struct {
        const wchar_t* text;
        std::optional<int32_t> value;
    } cases[] = {{L"true", 1}, {L"TRUE", 1}, {L"False", 0}, {L"fAlSe", 0}, {L"1", std::nullopt},
                 {L"yes", std::nullopt}, {L"true ", std::nullopt}, {L"", std::nullopt}};
    for (const auto& c : cases) {
        const auto got = Try<int32_t>([&] { return CXTStr(c.text).GetBool(); });
        EXPECT_EQ(got.value, c.value) << testing::PrintToString(c.text);
        // The message is compared for refused texts only. It does not quote the text, unlike the
        // one for numbers.
        if (!c.value) {
            EXPECT_EQ(got.message, L"[XTStr 76] invalid boolean string");
        }
    }
}

TEST(XTData, NoKindConvertsToAnotherNumericKind) {
    // One value of several kinds. The lambdas below capture them by reference, so they have to
    // outlive the table.
    CXTInt integer(5);
    CXTLong longValue(6);
    CXTDouble real(1.5);
    CXTNull none;
    int marker = 0;
    CXTPointer pointer(&marker);
    // A getter of another kind throws even where the number would fit, as with the long 6 read as
    // an int. Text converts to an int but not to a long. The messages are compared character for
    // character, spelling included.
    const struct {
        std::function<void()> convert;
        const wchar_t* message;
    } failures[] = {
        {[&] { longValue.GetInt(); }, L"[XTData 52] abstract base calss does not return int data."},
        {[&] { real.GetInt(); }, L"[XTData 52] abstract base calss does not return int data."},
        {[&] { integer.GetLong(); }, L"[XTData 62] abstract base calss does not return long data."},
        {[&] { real.GetLong(); }, L"[XTData 62] abstract base calss does not return long data."},
        {[&] { integer.GetDouble(); }, L"[XTData 68] abstract calss does not return double data."},
        {[&] { longValue.GetDouble(); }, L"[XTData 68] abstract calss does not return double data."},
        {[&] { integer.GetBool(); }, L"[XTData 59] abstract calss does not return bool data."},
        {[&] { none.GetInt(); }, L"[XTData 52] abstract base calss does not return int data."},
        {[&] { pointer.GetInt(); }, L"[XTData 52] abstract base calss does not return int data."},
        {[&] { CXTStr(L"5").GetLong(); }, L"[XTData 62] abstract base calss does not return long data."},
    };
    for (size_t i = 0; i < std::size(failures); ++i) {
        // The stored calls return nothing, so the lambda adds a 0 to give Try a value; it is
        // reached only if nothing was thrown.
        const auto got = Try<int>([&] {
            failures[i].convert();
            return 0;
        });
        EXPECT_FALSE(got.value) << i;
        EXPECT_EQ(got.message, failures[i].message) << i;
    }
    // The refused calls leave the values as they were, and the getter of the value's own kind
    // still works.
    EXPECT_EQ(integer.GetInt(), 5);
    EXPECT_EQ(longValue.GetLong(), 6);
    EXPECT_EQ(real.GetDouble(), 1.5);
}

TEST(XTData, KindsCarryTheirTypeCodesTextsAndCopies) {
    int marker = 0;
    // The type codes run from 0 to 5 and are the numbers TypeName takes. The pointer row's text is
    // not compared.
    const struct {
        std::unique_ptr<CXTData> value;
        int32_t type;
        const wchar_t* name;
        std::wstring text;
    } kinds[] = {
        {std::make_unique<CXTInt>(-3), 0, L"INT", L"-3"},
        {std::make_unique<CXTNull>(), 1, L"NULL", L"<CXTNull>"},
        {std::make_unique<CXTLong>(70000), 2, L"LONG", L"70000"},
        {std::make_unique<CXTDouble>(1.5), 3, L"DOUBLE", L"1.500000"},
        {std::make_unique<CXTDouble>(), 3, L"DOUBLE", L"0.000000"},
        {std::make_unique<CXTStr>(L"Web"), 4, L"STRING", L"Web"},
        {std::make_unique<CXTPointer>(nullptr), 5, L"POINTER", L""},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(k.value->GetType(), k.type);
        EXPECT_STREQ(CXTData::TypeName(k.type), k.name);
        if (k.type != 5) {
            EXPECT_EQ(k.value->ToString(), k.text);
        }
        // A copy has the same type and text but belongs to no table, so its column is -1.
        const auto copy = k.value->Clone();
        EXPECT_EQ(copy->GetType(), k.type);
        EXPECT_EQ(copy->ToString(), k.value->ToString());
        EXPECT_EQ(copy->GetColumn(), -1);
    }
    // A code outside 0 to 5 gives an empty name, not a null pointer, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(CXTData::TypeName(6), L"");
    EXPECT_STREQ(CXTData::TypeName(-1), L"");
    CXTPointer pointer(&marker);
    // rfind with start position 0 tests whether the text begins with the mark; what follows it is
    // not checked.
    EXPECT_EQ(pointer.ToString().rfind(L"<p>", 0), 0u);
    // The copy holds the same address: what the pointer refers to is not copied.
    EXPECT_EQ(static_cast<CXTPointer*>(pointer.Clone().get())->GetPointer(), &marker);
}

TEST(XTFlags, FlagsOutsideTheCountAreIgnored) {
    // A count of 0 gives the full 32 flags.
    CXTFlags flags(0);
    EXPECT_EQ(flags.GetCount(), 32);
    // Four flags with two names: flags 2 and 3 have none and give an empty name.
    CXTFlags four(4, {L"A", L"B"});
    four.Set(1);
    four.Set(9);
    four.Toggle(3);
    four.Toggle(-1);
    // Flag 0 is the leftmost character. Flags 1 and 3 are set, and the calls for 9 and -1 changed
    // nothing, so the text is 0101.
    EXPECT_EQ(four.GetText(), L"0101");
    EXPECT_TRUE(four.Test(3));
    EXPECT_FALSE(four.Test(9));
    EXPECT_EQ(four.GetName(1), L"B");
    EXPECT_EQ(four.GetName(3), L"");
    four.Clear(1);
    EXPECT_EQ(four.GetText(), L"0001");
    four.ClearAll();
    EXPECT_EQ(four.GetText(), L"0000");
}

// A value that counts how often it is deleted.
struct Counted : CXTStr {
    explicit Counted(int& deletes) : CXTStr(L"old"), deletes_(deletes) {}
    // An override, so it also runs when the value is deleted through a base class pointer.
    ~Counted() override { ++deletes_; }
    int& deletes_;
};

TEST(XTable, ReplacingACellDeletesTheOldValueOnce) {
    // Declared outside the block, because the table's destructor still counts into it at the
    // closing brace.
    int deletes = 0;
    {
        CXTable table;
        // The column comes first, then the row: position (2, 3) makes the table 3 columns wide and
        // 4 rows high.
        table.SetCell(2, 3, std::make_unique<Counted>(deletes));
        EXPECT_EQ(table.GetRowCount(), 4);
        EXPECT_EQ(table.GetColumnCount(), 3);
        table.SetString(2, 3, L"new");
        EXPECT_EQ(deletes, 1);
        EXPECT_EQ(table.GetCell(2, 3)->ToString(), L"new");
        // Storing a value tells it its position.
        EXPECT_EQ(table.GetCell(2, 3)->GetRow(), 3);
        EXPECT_EQ(table.GetCell(2, 3)->GetColumn(), 2);
        // Ignored: a null value and negative positions (the value is not kept).
        table.SetCell(0, 0, nullptr);
        // The table takes ownership even of a value it refuses, so this one is deleted at once and
        // the count goes from 1 to 2.
        table.SetCell(-1, 0, std::make_unique<Counted>(deletes));
        EXPECT_EQ(deletes, 2);
        EXPECT_EQ(table.GetColumnCount(), 3);
        table.SetCell(0, 0, std::make_unique<Counted>(deletes));
        table.Clear();
        EXPECT_EQ(deletes, 3);
        EXPECT_EQ(table.GetRowCount(), 0);
        // After Clear, a column that no longer exists starts again at row 0.
        EXPECT_EQ(table.NextFreeRow(2), 0);
        table.SetCell(0, 0, std::make_unique<Counted>(deletes));
    }
    EXPECT_EQ(deletes, 4);  // the destructor deletes what is left
}

TEST(XTable, FindValueWantsExactlyOneKeyIgnoringCase) {
    CXTable table;
    // Column 0 holds the keys and column 1 the value in the same row.
    const struct {
        const wchar_t* key;
        const wchar_t* value;  // null: an element row, a null value
    } rows[] = {{L"A.B", nullptr}, {L"A.B@RED", L"40"}, {L"A.B@Green", L"1"}, {L"A.B@green", L"2"},
                {L"A.B@Blue", nullptr}};
    for (const auto& r : rows) {
        table.AppendStringToColumn(0, r.key);
        // Appending uses the next free row of the one column. Without the null cell, "40" would
        // land in row 0 beside "A.B" instead of in row 1 beside its own key.
        if (r.value) table.AppendStringToColumn(1, r.value);
        else table.AppendToColumn(1, std::make_unique<CXTNull>());
    }
    EXPECT_EQ(table.FindValue(L"a.b@red")->ToString(), L"40");
    EXPECT_EQ(table.FindValue(L"A.B@Green"), nullptr);  // present twice, in two cases
    EXPECT_EQ(table.FindValue(L"A.B@Gree"), nullptr);
    // A row with a null value gives a CXTNull object, which callers can tell from the null pointer
    // for a key that is not found.
    EXPECT_EQ(table.FindValue(L"A.B")->GetType(), CXTData::TYPE_NULL);
    EXPECT_EQ(table.NextFreeRow(0), 5);

    // A key whose row has no value gives null.
    table.SetString(0, 7, L"lonely");
    EXPECT_EQ(table.FindValue(L"LONELY"), nullptr);

    // The vector gets plain pointers to cells that the table still owns.
    std::vector<CXTData*> found;
    // Ignoring case finds @Green and @green; the search below with case finds only @green.
    table.SelectInColumn(0, L"@g", CXTable::MATCH_CONTAIN | CXTable::MATCH_IGNORE_CASE, found);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    table.SelectInColumn(0, L"@g", CXTable::MATCH_CONTAIN, found);
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    // A column that does not exist finds nothing and does not fail.
    table.SelectInColumn(9, L"A.B", CXTable::MATCH_EQUAL, found);
    EXPECT_TRUE(found.empty());

    const auto copy = table.Clone();
    EXPECT_EQ(copy->GetRowCount(), table.GetRowCount());
    EXPECT_EQ(copy->FindValue(L"A.B@Red")->ToString(), L"40");
    // The copy has cells of its own at other addresses, so neither table deletes the other's
    // values.
    EXPECT_NE(copy->GetCell(0, 1), table.GetCell(0, 1));
}

}  // namespace
}  // namespace
}  // namespace XTDataTest_cpp
