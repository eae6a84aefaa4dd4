/*
 * Holds the typed values that fill table cells, and a set of named flags kept as a string of '0'
 * and '1'. The base class answers Clone and the typed reads by throwing, so a value type supports
 * just the reads it overrides. CXTStr keeps its text as given and parses it anew at each typed
 * read. Failures go through Fail, which stores the message in the object before it throws a
 * CXTException.
 */
#include "BatchProfiles/XTData.h"

#include <algorithm>
#include <charconv>
#include <cwchar>
#include <limits>

#include "Win/CaseFold.h"

// The string's length is the number of flags; a count of zero or less gives 32.
CXTFlags::CXTFlags(int count) : m_strFlags(size_t(count > 0 ? count : 32), L'0') {}

CXTFlags::CXTFlags(int count, const std::vector<std::wstring>& names) : CXTFlags(count) {
    for (size_t i = 0; i < names.size(); ++i) SetName(int(i), names[i]);
}

void CXTFlags::Set(int index) {
    if (Inside(index)) m_strFlags[size_t(index)] = L'1';
}

// As in Set and Toggle, an index that Inside refuses is ignored without an error.
void CXTFlags::Clear(int index) {
    if (Inside(index)) m_strFlags[size_t(index)] = L'0';
}

void CXTFlags::Toggle(int index) {
    if (Inside(index)) m_strFlags[size_t(index)] = m_strFlags[size_t(index)] == L'1' ? L'0' : L'1';
}

bool CXTFlags::Test(int index) const { return Inside(index) && m_strFlags[size_t(index)] == L'1'; }

// Resets the flags but keeps their number and their names.
void CXTFlags::ClearAll() { m_strFlags.assign(m_strFlags.size(), L'0'); }

void CXTFlags::SetName(int index, std::wstring_view name) {
    if (!Inside(index)) return;
    // The name list is made at the first SetName, at full size, so a set without names carries
    // none. GetName therefore checks the list's size as well as the index.
    if (m_names.size() < m_strFlags.size()) m_names.resize(m_strFlags.size());
    m_names[size_t(index)] = name;
}

std::wstring CXTFlags::GetName(int index) const {
    return Inside(index) && size_t(index) < m_names.size() ? m_names[size_t(index)] : std::wstring();
}

// Does not return, which is why the reads below need no return statement after it.
void CXTData::Fail(std::wstring message) const {
    m_strMessage = std::move(message);
    throw CXTException(m_strMessage);
}

std::unique_ptr<CXTData> CXTData::Clone() const { Fail(L"[XTData 77] abstract calss does not return cloned data."); }
int32_t CXTData::GetInt() const { Fail(L"[XTData 52] abstract base calss does not return int data."); }
int32_t CXTData::GetLong() const { Fail(L"[XTData 62] abstract base calss does not return long data."); }
int32_t CXTData::GetBool() const { Fail(L"[XTData 59] abstract calss does not return bool data."); }
double CXTData::GetDouble() const { Fail(L"[XTData 68] abstract calss does not return double data."); }

const wchar_t* CXTData::TypeName(int32_t type) {
    // The order is that of the type codes, so a new type must be added at its own index.
    // CXTable::Dump prints only the first letter, and the six differ in it.
    static const wchar_t* const kNames[] = {L"INT", L"NULL", L"LONG", L"DOUBLE", L"STRING", L"POINTER"};
    return type >= 0 && type < 6 ? kNames[type] : L"";
}

// Copies never carry the position: a clone belongs to no table yet.
std::unique_ptr<CXTData> CXTInt::Clone() const { return std::make_unique<CXTInt>(m_nValue); }
std::wstring CXTInt::ToString() const { return std::to_wstring(m_nValue); }

std::unique_ptr<CXTData> CXTNull::Clone() const { return std::make_unique<CXTNull>(); }

std::unique_ptr<CXTData> CXTLong::Clone() const { return std::make_unique<CXTLong>(m_nValue); }
std::wstring CXTLong::ToString() const { return std::to_wstring(m_nValue); }

std::unique_ptr<CXTData> CXTDouble::Clone() const { return std::make_unique<CXTDouble>(m_dValue); }
std::wstring CXTDouble::ToString() const {
    char text[400];
    // Six decimals in fixed notation, whatever the locale: 0.5 becomes "0.500000".
    const auto end = std::to_chars(text, text + sizeof text, m_dValue, std::chars_format::fixed, 6);
    return std::wstring(text, end.ptr);
}

std::unique_ptr<CXTData> CXTPointer::Clone() const { return std::make_unique<CXTPointer>(m_pValue); }
std::wstring CXTPointer::ToString() const {
    wchar_t text[40];
    std::swprintf(text, 40, L"<p>%p", m_pValue);
    return text;
}

std::unique_ptr<CXTData> CXTStr::Clone() const { return std::make_unique<CXTStr>(m_strText); }

namespace {

// The checks both number reads share: not empty, an optional sign, then only characters that
// `allowed` takes. Gives the position after the sign, or npos when the text fails.
template <typename Allowed>
size_t CheckNumberText(const std::wstring& text, Allowed allowed) {
    // "-12" gives 1 and "12" gives 0. A lone "+" also passes and gives 1, with no digits after it;
    // both reads then yield zero.
    size_t at = 0;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) ++at;
    for (size_t i = at; i < text.size(); ++i)
        if (!allowed(text[i])) return std::wstring::npos;
    return at;
}

// Takes ASCII digits only, so subtracting L'0' in GetInt gives 0 to 9.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

int32_t CXTStr::GetInt() const {
    if (m_strText.empty()) Fail(L"[XTStr 39]: empty string");
    const size_t digits = CheckNumberText(m_strText, IsDigit);
    if (digits == std::wstring::npos) Fail(L"[XTStr 51] invalid string = " + m_strText);
    const bool negative = m_strText[0] == L'-';
    // 64 bits leave room for one more digit after the largest value the loop lets through, so the
    // step before the break cannot overflow.
    int64_t value = 0;
    for (size_t i = digits; i < m_strText.size(); ++i) {
        value = value * 10 + (m_strText[i] - L'0');
        // One past the largest magnitude a 32-bit number has: the text cannot fit.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
    }
    // The sign is applied before the range check so that "-2147483648" is accepted while
    // "2147483648" is refused.
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        Fail(L"[XTStr 51] invalid string = " + m_strText);
    return int32_t(value);
}

double CXTStr::GetDouble() const {
    if (m_strText.empty()) Fail(L"[XTStr 39]: empty string");
    const size_t digits = CheckNumberText(m_strText, [](wchar_t c) { return IsDigit(c) || c == L'.'; });
    if (digits == std::wstring::npos) Fail(L"[XTStr 51] invalid string = " + m_strText);
    // Only ASCII digits and full stops are left, so the narrow copy is exact.
    const std::string narrow(m_strText.begin() + std::ptrdiff_t(digits), m_strText.end());
    double value = 0;
    // Reading stops at the first character that does not fit, so "1.2.3" gives 1.2.
    const auto read = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, std::chars_format::fixed);
    // Nothing that reads as a number ("+", ".") is 0, as the stored form has it; a number too
    // large for a double is refused rather than read as infinity, one too small is 0.
    if (read.ec == std::errc::result_out_of_range) {
        // A nonzero digit before the full stop means the number was too large. In "0.000...1" the
        // first character other than '0' is the full stop itself, so the number was too small.
        const size_t whole = narrow.find('.');
        if (narrow.find_first_not_of('0') < std::min(whole, narrow.size()))
            Fail(L"[XTStr 51] invalid string = " + m_strText);
        value = 0;
    } else if (read.ec != std::errc()) {
        value = 0;
    }
    return m_strText[0] == L'-' ? -value : value;
}

// Takes the two words in any case and nothing else: "1", "yes" and empty text throw.
int32_t CXTStr::GetBool() const {
    if (win::EqualsNoCase(m_strText, L"TRUE")) return 1;
    if (win::EqualsNoCase(m_strText, L"FALSE")) return 0;
    Fail(L"[XTStr 76] invalid boolean string");
}
