// The user's number, currency, date and time conventions as the masked edits use them. Read once
// from the C library's locale data for the environment's locale; tests put a locale of their own.
#pragma once

#include <string>

struct EditLocale {
    std::wstring negativeSign = L"-";
    std::wstring decimalPoint = L".";
    std::wstring groupSeparator = L",";
    std::string grouping = "\3";  // group sizes from the right, as the C library gives them
    std::wstring currencySymbol = L"$";
    bool currencyPrecedes = true;
    bool currencySpaced = false;
    int currencyDigits = 2;
    std::wstring monDecimalPoint = L".";
    std::wstring monGroupSeparator = L",";
    std::string monGrouping = "\3";
    std::wstring dateFormat = L"%m/%d/%Y";  // the C library's d_fmt
    std::wstring timeFormat = L"%I:%M:%S %p";  // its t_fmt
    bool clock24 = false;
    std::wstring am = L"AM";
    std::wstring pm = L"PM";

    // The system's currency placement number: 0 symbol in front, 2 in front with a space, 1 after.
    int CurrencyPlacement() const { return currencyPrecedes ? (currencySpaced ? 2 : 0) : 1; }

    // From the date format: the character between its fields ('/' when that is not a single
    // punctuation mark) and whether the day comes before the month (a leading year decides nothing).
    wchar_t DateSeparator() const;
    bool DayFirst() const;
    // The character after the hour in the time format (':' when none).
    wchar_t TimeSeparator() const;
};

// The locale named (empty: the environment's, as LC_ALL, LC_* and LANG say); the defaults above
// when the C library does not know it.
EditLocale ReadEditLocale(const char* name = "");
// The locale new edits take their conventions from.
const EditLocale& UserEditLocale();
// Replaces it (null: back to the environment's); for tests.
void SetUserEditLocale(const EditLocale* locale);

// A locale value taken as one character: a value of any other length, or a narrow no-break space,
// keeps the default.
wchar_t SingleChar(const std::wstring& value, wchar_t fallback);
