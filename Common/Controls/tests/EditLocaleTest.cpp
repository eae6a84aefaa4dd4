/*
 * Reads several system locales into an EditLocale and compares each field with what the `locale`
 * command prints for the same name, so the expectations come from the machine's own data and not
 * from copied tables. Two helpers put both sides into one form: one parses the command's output
 * into a map, the other writes grouping bytes as the tool does. The remaining tests set fields by
 * hand to check the derived answers.
 */
#include "Controls/edits/EditLocale.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <map>
#include <sstream>

namespace EditLocaleTest_cpp {
namespace {
namespace {

// The keywords of `locale -k` for a locale, quotes taken off.
std::map<std::string, std::string> LocaleKeywords(const std::string& name) {
    std::map<std::string, std::string> values;
    std::istringstream lines(ToolOutput("LC_ALL=" + name + " locale -k LC_NUMERIC LC_MONETARY LC_TIME 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

// Grouping is a string of small numbers, not of digits: the bytes 3, 3 become "3;3". The cast
// makes a byte of 255 read as -1 also where char is unsigned. An empty string stands for no
// grouping, written -1.
std::string GroupingText(const std::string& grouping) {
    std::string text;
    for (const char size : grouping)
        text += (text.empty() ? "" : ";") + std::to_string(int(static_cast<signed char>(size)));
    return text.empty() ? "-1" : text;
}

}  // namespace

TEST(EditLocale, MatchesTheSystemLocaleTool) {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(name);
        const auto expected = LocaleKeywords(name);
        const locale_t installed = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
        if (!installed) {
            ADD_FAILURE() << "locale missing (scripts/bootstrap installs locales-all)";
            continue;
        }
        // Only whether the locale could be opened matters, so the handle is freed at once. A
        // missing one is recorded as a failure, and the loop goes on with the next name.
        freelocale(installed);
        const EditLocale locale = ReadEditLocale(name);
        EXPECT_EQ(win::WideToUtf8(locale.decimalPoint), expected.at("decimal_point"));
        EXPECT_EQ(win::WideToUtf8(locale.groupSeparator), expected.at("thousands_sep"));
        EXPECT_EQ(GroupingText(locale.grouping), expected.at("grouping"));
        EXPECT_EQ(win::WideToUtf8(locale.currencySymbol), expected.at("currency_symbol"));
        EXPECT_EQ(locale.currencyPrecedes ? "1" : "0", expected.at("p_cs_precedes"));
        EXPECT_EQ(win::WideToUtf8(locale.dateFormat), expected.at("d_fmt"));
        EXPECT_EQ(win::WideToUtf8(locale.am + L";" + locale.pm), expected.at("am_pm"));
    }
}

// Empty text and two characters give the fallback. One character alone is not enough either: the
// narrow no-break space U+202F is refused, while the no-break space U+00A0 is kept.
TEST(EditLocale, LongValuesKeepTheDefault) {
    EXPECT_EQ(SingleChar(L",", L'.'), L',');
    EXPECT_EQ(SingleChar(L"", L','), L',');
    EXPECT_EQ(SingleChar(L"..", L','), L',');
    EXPECT_EQ(SingleChar(L"\u202F", L','), L',');
    EXPECT_EQ(SingleChar(L"\u00A0", L','), L'\u00A0');
}

TEST(EditLocale, CurrencyPlacement) {
    // By default the symbol stands in front without a space, which is 0. The changes add up, so
    // the last check still has the space flag set.
    EditLocale locale;
    EXPECT_EQ(locale.CurrencyPlacement(), 0);
    locale.currencySpaced = true;
    EXPECT_EQ(locale.CurrencyPlacement(), 2);
    locale.currencyPrecedes = false;
    EXPECT_EQ(locale.CurrencyPlacement(), 1);
}

// The date edits' order and separators follow the C library's date and time formats.
TEST(EditLocale, DateOrderAndSeparatorsFollowTheFormats) {
    const struct {
        const char* name;
        wchar_t dateSeparator;
        bool dayFirst;
        wchar_t timeSeparator;
    } rows[] = {
        {"de_DE.UTF-8", L'.', true, L':'},
        {"fr_FR.UTF-8", L'/', true, L':'},
        {"en_US.UTF-8", L'/', false, L':'},
        {"ja_JP.UTF-8", L'/', false, L':'},  // "%Y年%m月%d日": no single punctuation mark
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto expected = LocaleKeywords(row.name);
        const EditLocale locale = ReadEditLocale(row.name);
        EXPECT_EQ(win::WideToUtf8(locale.timeFormat), expected.at("t_fmt"));
        EXPECT_EQ(locale.DateSeparator(), row.dateSeparator);
        EXPECT_EQ(locale.DayFirst(), row.dayFirst);
        EXPECT_EQ(locale.TimeSeparator(), row.timeSeparator);
    }
    // %F is short for year-month-day, so the separator must be found although the format itself
    // contains no dash.
    EditLocale iso;
    iso.dateFormat = L"%F";
    EXPECT_EQ(iso.DateSeparator(), L'-');
    EXPECT_FALSE(iso.DayFirst());
    iso.timeFormat = L"%H.%M.%S";
    EXPECT_EQ(iso.TimeSeparator(), L'.');
}

}  // namespace
}  // namespace EditLocaleTest_cpp
