// Numbers, byte sizes, dates and times as text for the user's locale, and back.
// The locale is read once, on first use, and kept for the life of the process.
#pragma once

#include <cstdint>
#include <string>

#include "Win/WinTypes.h"

class ResourceModule;

// What the formatting functions take from the user's locale. Date and time
// patterns use the d/M/y/h/H/m/s/t letters of the classic Windows patterns.
struct UserLocale {
    std::wstring decimalSeparator = L".";
    std::wstring thousandSeparator = L",";
    UINT grouping = 3;       // digits per group, 0 = no grouping
    UINT negativeOrder = 1;  // 0 "(1)", 1 "-1", 2 "- 1", 3 "1-", 4 "1 -"
    std::wstring shortDatePattern = L"M/d/yyyy";
    std::wstring timePattern = L"h:mm:ss tt";
    // A month's title ("MMMM yyyy", or "yyyy MMMM" where the short date leads with the year) and
    // the long date with full names; empty when the locale gives none.
    std::wstring yearMonthPattern = L"MMMM yyyy";
    std::wstring longDatePattern = L"dddd, MMMM d, yyyy";
    std::wstring amSymbol = L"AM";
    std::wstring pmSymbol = L"PM";
    std::wstring dayNames[7] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};
    std::wstring abbrevDayNames[7] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    std::wstring monthNames[12] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                   L"July",    L"August",   L"September", L"October", L"November", L"December"};
    std::wstring abbrevMonthNames[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                         L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
};

// The locale in use: read from the environment on first call and kept.
const UserLocale& GetUserLocale();
// Pins the locale (tests, or a program that chose its language itself). Call it
// before formatting starts; it replaces the kept copy.
void SetUserLocale(const UserLocale& locale);
// Reads the user's locale from the environment (LC_ALL / LC_NUMERIC / LC_TIME / LANG).
UserLocale ReadUserLocale();
// Converts a POSIX strftime pattern ("%d.%m.%Y") into the pattern letters above.
std::wstring PatternFromStrftime(const char* format);

// Grouped integer text. Each writes at most outSize characters with the
// terminator; returns the characters written, 0 when the buffer is too small.
int FormatNumber(int32_t value, wchar_t* out, int outSize);
int FormatNumber64(int64_t value, wchar_t* out, int outSize);
std::wstring FormatNumber64(int64_t value);
// Groups a plain decimal text ("-1234567") with the locale's number format.
std::wstring GroupDigits(const std::wstring& digits, const UserLocale& locale);

// "999 bytes", "1.0 KB" ... with unit strings 3009-3012 of `module`.
std::wstring FormatByteSize(const ResourceModule* module, int64_t bytes);
int FormatByteSize(const ResourceModule* module, int64_t bytes, wchar_t* out, int outSize);

// Text of a date and/or time in the user's short-date and time patterns.
int FormatDateTime(const SYSTEMTIME& time, wchar_t* out, int outSize, BOOL withDate, BOOL withTime);
std::wstring FormatDateTime(const SYSTEMTIME& time, BOOL withDate, BOOL withTime);
// The short-date and/or time pattern, joined by a space when both are asked.
std::wstring GetDateTimeFormat(BOOL withDate, BOOL withTime);
// A UTC file time in local time.
int FormatFileTime(const FILETIME& fileTime, wchar_t* out, int outSize, BOOL withDate, BOOL withTime);
// Formats `time` with one pattern of the letters above.
std::wstring FormatTimePattern(const std::wstring& pattern, const SYSTEMTIME& time, const UserLocale& locale);
// The same text appended to `out`, whose storage a caller formatting often keeps.
void AppendTimePattern(const std::wstring& pattern, const SYSTEMTIME& time, const UserLocale& locale, std::wstring& out);

// "YYYY:MM:DD hh:mm:ss" into a buffer of at least 50 characters; returns 1.
int FormatExifDateTime(const SYSTEMTIME& time, wchar_t* out);
bool IsValidSystemTime(const SYSTEMTIME& time);
bool IsNonZero64(DWORD low, DWORD high);
// -1, 0 or 1.
int CompareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
// Reads a date and/or time written in the user's patterns (numeric fields, month
// names); false and a zeroed record when the text does not parse.
bool ParseDateTimeText(const std::wstring& text, SYSTEMTIME& out);

// Decimal numbers with the locale's decimal separator.
float ParseLocaleFloat(wchar_t* text);
// `digits` significant digits; returns out, or null when the text holds no dot.
wchar_t* FormatLocaleFloat(double value, wchar_t* out, int outSize, int digits);

// printf-style formatting with a string resource as the format.
void FormatStringID(wchar_t* out, int outSize, const ResourceModule* module, UINT id, ...);
inline constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = HRESULT(0x8007007Au);
HRESULT FormatStringIDSafe(wchar_t* out, size_t outBytes, const ResourceModule* module, UINT id, ...);

// Character set of the user's ANSI code page; 0 when unknown (UTF-8 has none).
int GetUserCharset();
