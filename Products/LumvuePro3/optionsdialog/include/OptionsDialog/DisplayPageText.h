// What the display page of the options dialog decides about its texts without a window: the
// gamma as the edit shows it (hundredths with the user's decimal separator) and back, the check
// before leaving, the format lists, the letters each format box accepts, the preview of the
// output formats, and which format values a save writes.
#pragma once

#include <string>
#include <vector>

#include "Foundation/NumberFormat.h"
#include "Win/WinTypes.h"

// ---- Gamma.

inline constexpr double kMinGamma = 0.1, kMaxGamma = 3.0;
inline constexpr int kMinGammaPosition = 10, kMaxGammaPosition = 300;

// The spin's position of a gamma, clamped to 0.1 to 3.0.
int GammaPosition(double gamma);
// The edit's text of a position: the whole part, the separator, two digits of hundredths.
std::wstring GammaText(int position, const std::wstring& separator);
// The edit's value: the separator read as ".", the leading number in the C locale (0 when none).
double GammaFromText(const std::wstring& text, const std::wstring& separator);
// Whether the page may be left with `text` in the edit: digits and "." only (after the
// separator is replaced) and a value from 0.1 to 3.0.
bool IsGammaTextAcceptable(const std::wstring& text, const std::wstring& separator);
// The gamma a save compares and stores: the edit's value clamped to 0.1 to 3.0.
inline double SavedGamma(double fromEdit) {
    return fromEdit < kMinGamma ? kMinGamma : fromEdit > kMaxGamma ? kMaxGamma : fromEdit;
}

// ---- The output formats.

inline constexpr int kFormatBoxChars = 32;
// The date list's 28 entries, the last one empty.
const std::vector<std::wstring>& DateFormatEntries();
// The time list: 5 entries when the locale has an AM/PM designator, else 3.
std::vector<std::wstring> TimeFormatEntries(bool hasDesignator);
// Whether formatting `now` with "tt" in `locale` gives any text.
bool HasTimeDesignator(const SYSTEMTIME& now, const UserLocale& locale);

inline constexpr const wchar_t* kDateFormatLetters = L"yMdg";
inline constexpr const wchar_t* kTimeFormatLetters = L"hHmst";

// A typed format text: accepted as it is, or the last accepted text back with the caret one
// character before where it was, at the first letter or digit not among `letters`.
struct FormatTextCheck {
    bool accepted;
    std::wstring text;
    long caret;
};
FormatTextCheck CheckFormatText(const std::wstring& typed, long caret, const std::wstring& lastAccepted,
                                const wchar_t* letters);

// "<label>: <time>", the time in the own formats (date and time joined by a space when both are
// non-empty) or in the user's short date and time, in the user's locale.
std::wstring FormatPreview(const std::wstring& label, bool ownFormats, const std::wstring& dateFormat,
                           const std::wstring& timeFormat, const SYSTEMTIME& sample);

// What a save does with the format choice (0 system, 1 own formats) and the two formats.
struct FormatSavePlan {
    bool writeChoice, writeDate, writeTime;
    bool modified;
};
FormatSavePlan PlanFormatSave(int choice, int loadedChoice, const std::wstring& date, const std::wstring& loadedDate,
                              const std::wstring& time, const std::wstring& loadedTime);
