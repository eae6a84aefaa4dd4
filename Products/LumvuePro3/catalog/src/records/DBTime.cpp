#include "Catalog/records/DBTime.h"

#include <cstdio>
#include <optional>

#include "Win/ByteCursor.h"
#include "Win/WinTime.h"

namespace {

bool IsAllZero(const SYSTEMTIME& st) {
    return st.wYear == 0 && st.wMonth == 0 && st.wDay == 0 && st.wHour == 0 && st.wMinute == 0 &&
           st.wSecond == 0 && st.wMilliseconds == 0;
}

// The wide text as bytes, so that every column is taken through the bounds-checked cursor.
win::ByteCursor TextCursor(std::wstring_view text) {
    return win::ByteCursor(text.data(), text.size() * sizeof(wchar_t));
}

// The decimal number at the start of a fixed column (after blanks); 0 when it holds no
// digits. Empty when the column lies past the end of the text.
std::optional<int> ReadColumn(win::ByteCursor& text, size_t first, size_t width) {
    win::ByteCursor column = text.sub(first * sizeof(wchar_t), width * sizeof(wchar_t));
    if (!column.ok()) return std::nullopt;
    int value = 0;
    bool digits = false;
    while (auto unit = column.u32()) {
        const wchar_t c = wchar_t(*unit);
        if (c >= L'0' && c <= L'9') {
            value = value * 10 + (c - L'0');
            digits = true;
        } else if (digits || c != L' ') {
            break;
        }
    }
    return value;
}

struct Column {
    size_t first, width;
};

// Reads the columns into a SYSTEMTIME; false when a column lies past the end.
template <size_t N>
bool ReadColumns(std::wstring_view text, const Column (&columns)[N], WORD* const (&fields)[N]) {
    win::ByteCursor cursor = TextCursor(text);
    int values[N];
    for (size_t i = 0; i < N; ++i) {
        auto v = ReadColumn(cursor, columns[i].first, columns[i].width);
        if (!v) return false;
        values[i] = *v;
    }
    for (size_t i = 0; i < N; ++i) *fields[i] = WORD(values[i]);
    return true;
}

}  // namespace

int CDBTimestamp::Compare(const CDBTimestamp& other) const {
    const uint64_t a = m_value / kTicksPerMillisecond, b = other.m_value / kTicksPerMillisecond;
    return a < b ? -1 : (a > b ? 1 : 0);
}

void CDBTimestamp::SetToNow() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    Set(ft);
}

void CDBTimestamp::Set(const FILETIME& ft) { m_value = FileTimeToU64(ft); }

FILETIME CDBTimestamp::GetFileTime() const { return U64ToFileTime(m_value); }

bool CDBTimestamp::SetSystemTime(const SYSTEMTIME& st) {
    if (IsAllZero(st)) {
        m_value = 0;
        return true;
    }
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft)) return false;
    m_value = FileTimeToU64(ft);
    return true;
}

SYSTEMTIME CDBTimestamp::GetSystemTime() const {
    SYSTEMTIME st{};
    if (m_value == 0) return st;
    const FILETIME ft = U64ToFileTime(m_value);
    if (!FileTimeToSystemTime(&ft, &st)) st = SYSTEMTIME{};
    return st;
}

std::string CDBTimestamp::FormatDateTime() const {
    const SYSTEMTIME st = GetSystemTime();
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

std::string CDBTimestamp::FormatDate() const {
    const SYSTEMTIME st = GetSystemTime();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
    return text;
}

bool CDBTimestamp::ParseDateTime(std::wstring_view text) {
    static const Column columns[] = {{0, 4}, {4, 2}, {6, 2}, {9, 2}, {12, 2}, {15, 2}, {18, 3}};
    SYSTEMTIME st{};
    WORD* const fields[] = {&st.wYear, &st.wMonth, &st.wDay, &st.wHour, &st.wMinute, &st.wSecond, &st.wMilliseconds};
    return ReadColumns(text, columns, fields) && SetSystemTime(st);
}

void CDBDate::Set(const FILETIME& ft) { m_value = Truncate(FileTimeToU64(ft)); }

bool CDBDate::SetSystemTime(const SYSTEMTIME& st) {
    CDBTimestamp t;
    if (!t.SetSystemTime(st)) return false;
    *this = t;
    return true;
}

bool CDBDate::SetFromText(std::wstring_view text) {
    static const Column columns[] = {{0, 4}, {4, 2}, {6, 2}};
    SYSTEMTIME st{};
    WORD* const fields[] = {&st.wYear, &st.wMonth, &st.wDay};
    return ReadColumns(text, columns, fields) && SetSystemTime(st);
}

bool CDBDate::ParseDateTime(std::wstring_view text) {
    CDBTimestamp t;
    if (!t.ParseDateTime(text)) return false;
    *this = t;
    return true;
}
