/*
 * Decides when the newsletter sign-up dialog is due, checks what the user typed and builds the XML
 * to send. ShouldShowSignup reads back the flag and date that WriteSignupValues stores as raw
 * bytes under the same kind of per-user key, so both sides must agree on the sizes and on the
 * clock, which SignupNow takes as UTC. CheckSignupFields has to pass before BuildSignupXml runs,
 * because the address goes into the XML with its markup characters unreplaced.
 */
#include "Browser/JoinSignup.h"

#include <cstring>
#include <memory>

#include "Foundation/RegistryKey.h"
#include "Win/CaseFold.h"
#include "Win/WinTime.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kShownAfterDays = 6;

// Seconds since the start of 1900; a moment before it counts as 0, as calendar time does.
int64_t CalendarSeconds(const SYSTEMTIME& time) {
    if (time.wYear < 1900) return 0;
    FILETIME fileTime{};
    if (!SystemTimeToFileTime(&time, &fileTime)) return 0;
    const int64_t since1601 = int64_t(FileTimeToU64(fileTime) / kFileTimeTicksPerSecond);
    return since1601 - win::DaysFromCivil(1900, 1, 1) * kSecondsPerDay;
}

struct ValueBytes {
    std::unique_ptr<BYTE[]> bytes;
    DWORD size = 0;
};

ValueBytes ReadValue(const RegistryKey& key, const wchar_t* name) {
    ValueBytes value;
    value.bytes.reset(key.QueryValueAlloc(name, &value.size));
    return value;
}

}  // namespace

// Bytes of the right size can still hold nonsense such as month 13. SystemTimeToFileTime refuses
// those, so the caller gets either a real date or none.
std::optional<SYSTEMTIME> ReadSignupDate(const uint8_t* bytes, size_t size) {
    if (!bytes || size != sizeof(SYSTEMTIME)) return std::nullopt;
    SYSTEMTIME time;
    std::memcpy(&time, bytes, sizeof time);
    FILETIME check{};
    if (!SystemTimeToFileTime(&time, &check)) return std::nullopt;
    return time;
}

std::optional<uint32_t> ReadShowSignupFlag(const uint8_t* bytes, size_t size) {
    if (!bytes || size != sizeof(uint32_t)) return std::nullopt;
    uint32_t flag;
    std::memcpy(&flag, bytes, sizeof flag);
    return flag;
}

// The low ten bits of a language id are the primary language and the rest is the region: 0x0C0C,
// French in Canada, leaves 0x0C and gives FR. Other languages give an empty code, which
// IsSignupLanguage turns down.
std::wstring SignupLanguageCode(uint16_t languageId) {
    switch (languageId & 0x3FF) {
        case 0x09: return L"EN";
        case 0x0C: return L"FR";
        case 0x10: return L"IT";
        case 0x07: return L"DE";
        case 0x0A: return L"ES";
        default: return {};
    }
}

bool IsSignupLanguage(const std::wstring& language) {
    for (const wchar_t* code : {L"EN", L"FR", L"IT", L"DE", L"ES"})
        if (win::EqualsNoCase(language, code)) return true;
    return false;
}

bool ShouldShowSignup(const std::wstring& language, const std::wstring& keyPath, const SYSTEMTIME& now) {
    if (!IsSignupLanguage(language)) return false;
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return false;
    const ValueBytes flagValue = ReadValue(key, kShowSignupValue);
    const std::optional<uint32_t> flag = ReadShowSignupFlag(flagValue.bytes.get(), flagValue.size);
    // A missing or wrongly sized flag shows the dialog at once, a non-zero one hides it whatever
    // the date, and zero leaves the decision to the date.
    if (!flag) return true;
    if (*flag != 0) return false;
    const ValueBytes dateValue = ReadValue(key, kSignupDateValue);
    const std::optional<SYSTEMTIME> date = ReadSignupDate(dateValue.bytes.get(), dateValue.size);
    if (!date) return false;
    // The division drops the part of a day: after 6 days and 23 hours it gives 6 and the dialog
    // stays hidden, after 7 full days it gives 7 and the dialog shows. A stored date in the future
    // gives no positive number of days, so it hides the dialog too.
    return (CalendarSeconds(now) - CalendarSeconds(*date)) / kSecondsPerDay > kShownAfterDays;
}

SYSTEMTIME SignupNow() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now;
}

void WriteSignupValues(const std::wstring& keyPath, uint32_t showFlag, const SYSTEMTIME& now) {
    RegistryKey key;
    // Registry failures are not reported: the dialog then behaves as if the values were absent.
    if (key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return;
    key.SetBinary(kShowSignupValue, &showFlag, sizeof showFlag);
    key.SetBinary(kSignupDateValue, &now, sizeof now);
}

bool IsValidSignupAddress(const std::wstring& address) {
    if (address.find_first_of(L"<>&") != std::wstring::npos) return false;
    // Signed lengths let length - 4 go below zero for a short text; unsigned, it would wrap to a
    // huge number and the test would pass.
    const long length = long(address.size());
    const size_t atFound = address.find(L'@', 1);
    if (atFound == std::wstring::npos) return false;
    const long at = long(atFound);
    if (at < 1 || at > length - 4) return false;
    const size_t dot = address.find(L'.', size_t(at + 2));
    return dot != std::wstring::npos && long(dot) <= length - 2;
}

// The first failure wins, and its field tells the caller where the user has to correct something.
// An empty address is reported before an empty name.
SignupCheck CheckSignupFields(const std::wstring& firstName, const std::wstring& address) {
    if (address.empty()) return {kSignupEmptyFieldText, SignupField::kEmail};
    if (firstName.empty()) return {kSignupEmptyFieldText, SignupField::kFirstName};
    if (!IsValidSignupAddress(address)) return {kSignupBadAddressText, SignupField::kEmail};
    return {};
}

std::wstring BuildSignupXml(const std::wstring& firstName, const std::wstring& address, bool newsletters) {
    // A control character is no XML at all: the service could not read the text.
    const auto clean = [](std::wstring text, bool markup) {
        for (wchar_t& c : text)
            if ((markup && (c == L'<' || c == L'>' || c == L'&')) || (c < 0x20 && c != L'\t') || c == 0xFFFE || c == 0xFFFF)
                c = L'_';
        return text;
    };
    return L"<NewsletterSub version=\"1.0\">\r\n<FirstName>" + clean(firstName, true) +
           L"</FirstName>\r\n<EmailAddress>" + clean(address, false) +
           L"</EmailAddress>\r\n<Newsletters>" + (newsletters ? L"true" : L"false") +
           L"</Newsletters>\r\n</NewsletterSub>";
}
