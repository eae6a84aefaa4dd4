#include "OptionsDialog/DisplayPageText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "Options/DisplayOptions.h"

namespace {

std::wstring WithPoint(const std::wstring& text, const std::wstring& separator) {
    if (separator.empty() || separator == L".") return text;
    std::wstring out = text;
    for (size_t at = out.find(separator); at != std::wstring::npos; at = out.find(separator, at + 1))
        out.replace(at, separator.size(), L".");
    return out;
}

bool IsAsciiLetterOrDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

}  // namespace

int GammaPosition(double gamma) {
    const long position = std::lround(SavedGamma(gamma) * 100.0);
    return int(position);
}

std::wstring GammaText(int position, const std::wstring& separator) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%0d%ls%02d", position / 100, separator.c_str(), position % 100);
    return text;
}

double GammaFromText(const std::wstring& text, const std::wstring& separator) {
    // The C-locale reader of the stored gamma: the program's locale never changes the point.
    return ParseGamma(WithPoint(text, separator));
}

bool IsGammaTextAcceptable(const std::wstring& text, const std::wstring& separator) {
    const std::wstring plain = WithPoint(text, separator);
    for (wchar_t c : plain)
        if (!(c >= L'0' && c <= L'9') && c != L'.') return false;
    const double value = ParseGamma(plain);
    return value >= kMinGamma && value <= kMaxGamma;
}

const std::vector<std::wstring>& DateFormatEntries() {
    static const std::vector<std::wstring> entries = {
        L"yyyy/MM/dd", L"M/d/yyyy",  L"MM/dd/yyyy", L"d-MMM-yyyy", L"MMMM d, yyyy", L"yy/MM/dd", L"MM/dd/yy",
        L"d/M/yyyy",   L"d/M/yy",    L"dd/MM/yyyy", L"dd/MM/yy",   L"MMMM d, yy",   L"yyyy/MM",  L"M/yyyy",
        L"M/yy",       L"MM/yyyy",   L"MMM-yyyy",   L"MMM-yy",     L"MMMM-yyyy",    L"MMMM-yy",  L"MMMM yyyy",
        L"M/d",        L"M/d/yy",    L"MM/yy",      L"yy/MM",      L"d-MMM",        L"d-MMM-yy", L"",
    };
    return entries;
}

std::vector<std::wstring> TimeFormatEntries(bool hasDesignator) {
    if (hasDesignator) return {L"HH:mm:ss", L"h:mm:ss tt", L"HH:mm", L"h:mm tt", L"mm:ss"};
    return {L"HH:mm:ss", L"HH:mm", L"mm:ss"};
}

bool HasTimeDesignator(const SYSTEMTIME& now, const UserLocale& locale) {
    return !FormatTimePattern(L"tt", now, locale).empty();
}

FormatTextCheck CheckFormatText(const std::wstring& typed, long caret, const std::wstring& lastAccepted,
                                const wchar_t* letters) {
    for (wchar_t c : typed)
        if (IsAsciiLetterOrDigit(c) && !std::wcschr(letters, c))
            return {false, lastAccepted, caret > 0 ? caret - 1 : 0};
    return {true, typed, caret};
}

std::wstring FormatPreview(const std::wstring& label, bool ownFormats, const std::wstring& dateFormat,
                           const std::wstring& timeFormat, const SYSTEMTIME& sample) {
    // The buffers the texts are formatted into: 261 characters for each own format, 256 for the
    // system's date and time, the terminator included.
    auto cut = [](std::wstring text, size_t chars) {
        if (text.size() > chars - 1) text.resize(chars - 1);
        return text;
    };
    std::wstring preview;
    preview.reserve(label.size() + 64);
    preview += label;
    preview += L": ";
    if (ownFormats) {
        const UserLocale& locale = GetUserLocale();
        const std::wstring date = dateFormat.empty() ? std::wstring() : cut(FormatTimePattern(dateFormat, sample, locale), 261);
        const std::wstring time = timeFormat.empty() ? std::wstring() : cut(FormatTimePattern(timeFormat, sample, locale), 261);
        preview += date;
        if (!date.empty() && !time.empty()) preview += L' ';
        preview += time;
    } else {
        preview += cut(FormatDateTime(sample, TRUE, TRUE), 256);
    }
    return preview;
}

FormatSavePlan PlanFormatSave(int choice, int loadedChoice, const std::wstring& date, const std::wstring& loadedDate,
                              const std::wstring& time, const std::wstring& loadedTime) {
    FormatSavePlan plan{};
    plan.writeDate = date != loadedDate;
    plan.writeTime = time != loadedTime;
    if (choice != loadedChoice) {
        plan.writeChoice = true;
        plan.modified = true;
    } else if (choice == 1) {
        // Own formats in use: a changed format changes the output.
        plan.modified = plan.writeDate || plan.writeTime;
    }
    // System formats in use: the own ones are kept for later without counting as a change.
    return plan;
}
