#include "Controls/edits/EditLocale.h"
#include "Controls/edits/NumericBehavior.h"
#include "FakeEditHost.h"

#include <gtest/gtest.h>

namespace NumericBehaviorTest_cpp {
namespace {
namespace {

using B = CAMSEdit::NumericBehavior;

// Numeric edits under a pinned locale (the defaults: '.', ',', '-', "$" in front).
class Numeric : public ::testing::Test {
protected:
    EditLocale locale;
    FakeEditHost host;
    void SetUp() override { SetUserEditLocale(&locale); }
    void TearDown() override { SetUserEditLocale(nullptr); }
    template <class Edit>
    Edit& Join(Edit& edit, const std::wstring& text, int start, int end = -1) {
        edit.Attach(&host);
        host.text = text;
        host.Caret(start, end);
        return edit;
    }
};

struct TypeCase {
    const char* name;
    int whole, decimals, group;
    UINT flags;
    std::wstring text;
    int start;
    std::wstring typed;
    std::wstring expected;
    int caret;
};

}  // namespace

TEST_F(Numeric, Keystrokes) {
    const TypeCase cases[] = {
        {"whole digits fill", 3, 2, 0, 0, L"12", 2, L"3", L"123", 3},
        {"full whole part drops", 3, 2, 0, 0, L"123", 3, L"4", L"123", 3},
        {"automatic point", 3, 2, 0, B::AutoDecimalPoint, L"123", 3, L"4", L"123.4", 5},
        {"decimal overwritten", 3, 2, 0, 0, L"123.45", 5, L"9", L"123.49", 6},
        {"beyond the decimals", 3, 2, 0, 0, L"123.45", 6, L"9", L"123.45", 6},
        {"point moves the caret", 3, 2, 0, 0, L"12.5", 0, L".", L"12.5", 3},
        {"groups as typed", 9, 2, 3, 0, L"", 0, L"1234", L"1,234", 5},
        {"sign toggles in the middle", 9, 0, 0, 0, L"12", 1, L"-", L"-12", 2},
        {"sign toggles back", 9, 0, 0, 0, L"-12", 2, L"-", L"12", 1},
        {"no negative", 9, 0, 0, B::NoNegative, L"12", 0, L"-", L"12", 0},
        {"letters dropped", 9, 2, 0, 0, L"1", 1, L"a ", L"1", 1},
        {"no point in integers", 9, 0, 0, 0, L"1", 1, L".5", L"15", 2},
        {"backspace regroups", 9, 0, 3, 0, L"1,234", 5, L"\b", L"123", 3},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAMSNumericEdit edit(c.whole, c.decimals);
        edit.SetDigitsInGroup(c.group);
        edit.ChangeFlags(c.flags, 0);
        Join(edit, c.text, c.start);
        Type(edit, c.typed);
        EXPECT_EQ(host.text, c.expected);
        EXPECT_EQ(host.start, c.caret);
    }
}

TEST_F(Numeric, PasteAndSetTextFilter) {
    CAMSNumericEdit edit(3, 2);
    Join(edit, L"", 0);
    host.clipboard = L"-12a3.456";
    edit.OnPaste();
    EXPECT_EQ(host.text, L"-123.45");
    edit.AllowNegative(FALSE);
    EXPECT_EQ(host.text, L"123.45");
    edit.SetText(L"99999.999");
    EXPECT_EQ(host.text, L"999.99");
}

TEST_F(Numeric, PrefixIsNotPartOfTheNumber) {
    // A prefix with a point and a digit in it must not be read as the number.
    CAMSNumericEdit edit(5, 2);
    edit.SetPrefix(L"No.1 ");
    Join(edit, L"", 0);
    edit.SetText(L"42.5");
    EXPECT_EQ(host.text, L"No.1 42.5");
    edit.Refresh();
    EXPECT_EQ(host.text, L"No.1 42.5");
    EXPECT_DOUBLE_EQ(edit.GetValue(), 42.5);
    host.Caret(0);
    Type(edit, L"7");  // typing inside the prefix skips to the number
    EXPECT_EQ(host.text, L"No.1 742.5");
}

TEST_F(Numeric, DeleteStepsOverASeparator) {
    CAMSNumericEdit edit(9, 0);
    edit.SetDigitsInGroup(3);
    Join(edit, L"1,234", 1);
    edit.OnKeyDown(EditKeyDelete);
    EXPECT_EQ(host.text, L"134");
}

TEST_F(Numeric, ArrowsStepWithinTheRange) {
    const struct {
        std::wstring text;
        UINT key;
        std::wstring expected;
    } cases[] = {{L"5", EditKeyUp, L"5"}, {L"0", EditKeyDown, L"0"}, {L"3", EditKeyUp, L"4"}, {L"", EditKeyUp, L"1"}};
    for (const auto& c : cases) {
        CAMSIntegerEdit edit(3);
        edit.SetRange(0, 5);
        Join(edit, c.text, 0);
        edit.OnKeyDown(c.key);
        EXPECT_EQ(host.text, c.expected) << int(c.key);
    }
    CAMSNumericEdit money(9, 2);
    money.SetMask(L"$#,###.##");
    Join(money, L"$1,234.00", 0);
    money.OnKeyDown(EditKeyUp);
    EXPECT_EQ(host.text, L"$1,235.00");
}

TEST_F(Numeric, LeavingRepairs) {
    const struct {
        const char* name;
        UINT flags;
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {"empty fixed", B::LeaveFixIfEmpty, L"", L"0"},
        {"leading zeros", B::LeaveTrimLeadingZeros, L"007", L"7"},
        {"zero before the point", B::LeaveTrimLeadingZeros, L".5", L"0.5"},
        {"negative zero kept", B::LeaveTrimLeadingZeros, L"-0", L"-0"},
        {"decimals padded", B::LeavePadDecimalZeros, L"5", L"5.00"},
        {"sign alone padded", B::LeavePadDecimalZeros, L"-", L"0.00"},
        {"whole zeros", B::LeavePadWholeZeros, L"-5.1", L"-005.1"},
        {"empty left alone", B::LeavePadDecimalZeros | B::LeaveNoPadIfEmpty, L"", L""},
        {"no leaving flags", 0, L"007", L"007"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAMSNumericEdit edit(3, 2);
        edit.ChangeFlags(c.flags, 0);
        Join(edit, c.text, 0);
        edit.OnKillFocus();
        EXPECT_EQ(host.text, c.expected);
    }
}

TEST_F(Numeric, LeavingEmptyFixesToTheNearerBound) {
    CAMSNumericEdit edit(3, 2);
    edit.ChangeFlags(B::LeaveFixIfEmpty, 0);
    edit.SetRange(10, 20);
    Join(edit, L"", 0);
    edit.OnKillFocus();
    EXPECT_EQ(host.text, L"10");
}

TEST_F(Numeric, LeavingOutOfRangeWithAllFlags) {
    CAMSNumericEdit edit(3, 2);
    edit.SetRange(10, 20);
    edit.ChangeFlags(0x00FF, 0);
    Join(edit, L"5", 1);
    edit.OnKillFocus();
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(host.text, L"10");
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_NE(host.warnings[0].find(L"10"), std::wstring::npos);
    EXPECT_NE(host.warnings[0].find(L"20"), std::wstring::npos);
    EXPECT_EQ(host.focusTaken, 1);
    EXPECT_TRUE(edit.Validate(FALSE));
}

TEST_F(Numeric, WarningNamesOnlyPresentBounds) {
    CAMSNumericEdit edit(3, 2);
    Join(edit, L"", 0);
    edit.SetRange(-DBL_MAX, 7.5);
    edit.ShowRangeWarning();
    edit.SetRange(-DBL_MAX, DBL_MAX);
    edit.ShowRangeWarning();
    ASSERT_EQ(host.warnings.size(), 2u);
    EXPECT_NE(host.warnings[0].find(L"7.5"), std::wstring::npos);
    EXPECT_EQ(host.warnings[0].find(L"%s"), std::wstring::npos);
    EXPECT_EQ(host.warnings[1].find(L"%s"), std::wstring::npos);
}

TEST_F(Numeric, MaskRoundTrip) {
    CAMSNumericEdit edit(9, 4);
    Join(edit, L"", 0);
    edit.SetMask(L"$#,###.##");
    EXPECT_EQ(edit.GetPrefix(), L"$");
    EXPECT_EQ(edit.GetMaxWholeDigits(), 4);
    EXPECT_EQ(edit.GetMaxDecimalPlaces(), 2);
    EXPECT_EQ(edit.GetDigitsInGroup(), 3);
    EXPECT_EQ(edit.GetMask(), L"$#,###.##");
    edit.SetMask(L"#####");
    EXPECT_EQ(edit.GetMaxWholeDigits(), 5);
    EXPECT_EQ(edit.GetMaxDecimalPlaces(), 0);
    EXPECT_EQ(edit.GetMask(), L"#####");
}

TEST_F(Numeric, HugeValuesFormatWhole) {
    CAMSNumericEdit edit(400, 6);
    Join(edit, L"", 0);
    const std::wstring text = edit.FormatValue(DBL_MAX, FALSE);
    EXPECT_EQ(text.size(), 316u);
    edit.SetValue(-DBL_MAX, TRUE);
    EXPECT_DOUBLE_EQ(edit.GetValue(), -DBL_MAX);
}

TEST_F(Numeric, LocaleSeparators) {
    locale.decimalPoint = L",";
    locale.groupSeparator = L".";
    locale.negativeSign = L"\u2212\u2212";  // too long: the default sign stays
    CAMSNumericEdit edit(9, 2);
    edit.SetDigitsInGroup(3);
    Join(edit, L"", 0);
    edit.SetTextValue(L"1234,5");
    EXPECT_EQ(host.text, L"1.234,50");  // set untrimmed: all decimal places
    EXPECT_DOUBLE_EQ(edit.GetValue(), 1234.5);
    EXPECT_EQ(edit.GetTextValue(), L"1.234.50");
    edit.SetText(L"-7");
    EXPECT_EQ(host.text, L"-7");
}

TEST_F(Numeric, CurrencyFromTheLocale) {
    const struct {
        bool precedes, spaced;
        std::wstring symbol, expected;
    } cases[] = {{true, false, L"$", L"$1,234.50"},
                 {true, true, L"\u20AC", L"\u20AC 1,234.50"},
                 {false, true, L"\u20AC", L"1,234.50"},
                 {true, false, L"TOOLONGSYMB", L"$1,234.50"}};
    for (const auto& c : cases) {
        locale.currencyPrecedes = c.precedes;
        locale.currencySpaced = c.spaced;
        locale.currencySymbol = c.symbol;
        CAMSCurrencyEdit edit;
        Join(edit, L"", 0);
        edit.SetText(L"1234.5");
        EXPECT_EQ(host.text, c.expected);
    }
}

}  // namespace
}  // namespace NumericBehaviorTest_cpp
