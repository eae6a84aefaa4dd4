// The newsletter sign-up offered at start: when it is shown, its two stored values, the check of
// what the user typed and the XML sent to the maker's service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Win/WinTypes.h"

inline constexpr const wchar_t* kSignupDateValue = L"JoinSignupDate";
inline constexpr const wchar_t* kShowSignupValue = L"ShowJoinSignup";

// The stored values are read with their sizes checked: the date is a SYSTEMTIME of 16 bytes that
// names a real moment, the flag 4 bytes. Anything else counts as unreadable.
std::optional<SYSTEMTIME> ReadSignupDate(const uint8_t* bytes, size_t size);
std::optional<uint32_t> ReadShowSignupFlag(const uint8_t* bytes, size_t size);

// The two-letter code of a language id (its primary language: 0x09 "EN", 0x0C "FR", 0x10 "IT",
// 0x07 "DE", 0x0A "ES"); empty for the others, which the sign-up does not speak.
std::wstring SignupLanguageCode(uint16_t languageId);

// Whether the program's language is one the sign-up speaks ("EN", "FR", "IT", "DE", "ES", any case).
bool IsSignupLanguage(const std::wstring& language);

// The show rule over the values under `keyPath` (HKEY_CURRENT_USER): never for another language
// or a missing key; shown when the flag cannot be read; not when it is set or the date cannot be
// read; else shown once more than six whole days have passed since the date. `now` is UTC.
bool ShouldShowSignup(const std::wstring& language, const std::wstring& keyPath, const SYSTEMTIME& now);

// The current time as the values store it (UTC).
SYSTEMTIME SignupNow();

// Writes the flag and the date (the key made when missing).
void WriteSignupValues(const std::wstring& keyPath, uint32_t showFlag, const SYSTEMTIME& now);

// The e-mail address rule: none of '<', '>', '&'; its first '@' after the first character no
// later than four before the end; and a '.' at least two after it, no later than two before the end.
bool IsValidSignupAddress(const std::wstring& address);

// The check of OK: the string to warn with (0 when the fields are good) and which field then gets
// the focus. The address is tested before the first name.
enum class SignupField { kNone, kEmail, kFirstName };
struct SignupCheck {
    unsigned textId = 0;
    SignupField focus = SignupField::kNone;
};
// The bundle's 2120 and 2121 are the preview commands' texts: the sign-up's page address and its
// address warning have ids of their own.
inline constexpr unsigned kSignupEmptyFieldText = 2124, kSignupBadAddressText = 2126, kSignupPageAddress = 2125;
SignupCheck CheckSignupFields(const std::wstring& firstName, const std::wstring& address);

// The sign-up text; '<', '>' and '&' of the first name become '_' (the address cannot hold them).
std::wstring BuildSignupXml(const std::wstring& firstName, const std::wstring& address, bool newsletters);
