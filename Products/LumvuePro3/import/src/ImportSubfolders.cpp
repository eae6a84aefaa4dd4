/*
 * Turns the subfolder text a user types into folder names and nothing else: the functions keep no
 * state and touch no disk. FilterSubfolderText cleans the text while it is edited,
 * ValidateSubfolder decides whether it is acceptable, and NormaliseSubfolder brings it to one form
 * with "\" between folders. When folders are needed, FormatSubfolderDate fills a date pattern for
 * a given day and SubfolderPath swaps "\" for the "/" of real paths. The mode passed in decides
 * which characters and patterns apply.
 */
#include "Import/ImportSubfolders.h"

#include <cwctype>

#include "Foundation/NumberFormat.h"

namespace importsub {

namespace {

constexpr std::wstring_view kNameDropped = L"\\/\"*<>?|:";
constexpr std::wstring_view kDateKept = L"ydM \\/,.-";
constexpr std::wstring_view kDateFolded = L"YDm";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// What a long file name may hold: no control character and none of " * : < > ? |.
bool IsFileNameCharacter(wchar_t c) { return c >= 0x20 && std::wstring_view(L"\"*:<>?|").find(c) == std::wstring_view::npos; }

std::wstring TrimSpaces(std::wstring_view text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] == L' ') ++first;
    while (last > first && text[last - 1] == L' ') --last;
    return std::wstring(text.substr(first, last - first));
}

// The parts between separators, each trimmed of spaces.
std::vector<std::wstring> Parts(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    // The loop runs one step past the end so that the last part is pushed too: "a//b" gives "a",
    // "" and "b", and empty text gives one empty part.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || IsSeparator(text[i])) {
            parts.push_back(TrimSpaces(std::wstring_view(text).substr(start, i - start)));
            start = i + 1;
        }
    return parts;
}

}  // namespace

std::vector<int> OrganiseModesFor(int sourceKind) {
    std::vector<int> modes;
    for (int mode = 0; mode < kModeCount; ++mode)
        if (mode != kSourceFolders || sourceKind != kCameraSourceKind) modes.push_back(mode);
    return modes;
}

// This range test relies on the date modes being numbered without a gap from kOneByDate to
// kManyByFileDate.
bool IsDateMode(int mode) { return mode >= kOneByDate && mode <= kManyByFileDate; }

std::wstring SubfolderHistoryValue(int mode) {
    switch (mode) {
    case kByName: return L"ImportSubfolderFormatOneByName";
    case kOneByDate: return L"ImportSubfolderFormatOneByDate";
    case kManyByDate:
    case kManyByFileDate: return L"ImportSubfolderFormatManyByDate";
    default: return {};
    }
}

unsigned DefaultPatternsText(int mode) {
    if (mode == kOneByDate) return kOneDatePatterns;
    return mode == kManyByDate || mode == kManyByFileDate ? kManyDatePatterns : 0;
}

std::vector<std::wstring> SplitPatterns(const std::wstring& patterns) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    // Empty pieces are skipped, so "yyyy;;MM;" gives just "yyyy" and "MM".
    for (size_t i = 0; i <= patterns.size(); ++i)
        if (i == patterns.size() || patterns[i] == L';') {
            if (i > start) parts.push_back(patterns.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

FilteredText FilterSubfolderText(int mode, const std::wstring& text, long caret) {
    FilteredText out{text, caret};
    if (mode < kByName || mode > kManyByFileDate) return out;
    const auto kept = [mode](wchar_t c) {
        if (mode == kByName) return kNameDropped.find(c) == std::wstring_view::npos;
        return kDateKept.find(c) != std::wstring_view::npos || kDateFolded.find(c) != std::wstring_view::npos;
    };
    out.text.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (kept(text[i])) out.text += text[i];
        else if (long(i) < caret) --out.caret;
    }
    if (IsDateMode(mode))
        for (wchar_t& c : out.text) {
            if (c == L'Y') c = L'y';
            else if (c == L'D') c = L'd';
            else if (c == L'm') c = L'M';
        }
    return out;
}

// Returns 0 for acceptable text, otherwise the refusal that fits the mode; empty text is refused
// in both cases.
unsigned ValidateSubfolder(int mode, const std::wstring& text) {
    const unsigned refused = mode == kByName ? kNameRefused : kDateRefused;
    if (text.empty()) return refused;
    if (mode == kByName)
        for (const wchar_t c : text)
            if (!IsSeparator(c) && !IsFileNameCharacter(c)) return refused;
    // The separators nest folders: no part may name the folder itself or its parent.
    for (const std::wstring& part : Parts(text))
        if (part == L"." || part == L"..") return refused;
    return 0;
}

std::wstring NormaliseSubfolder(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    // Only text with a space is rebuilt: "2024 / 05 /" becomes "2024\05", losing the blanks and
    // the empty last part. Text without spaces keeps its empty parts, and text of spaces alone
    // becomes empty.
    if (out.find(L' ') == std::wstring::npos) return out;
    std::wstring joined;
    for (const std::wstring& part : Parts(out)) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += L'\\';
        joined += part;
    }
    return joined;
}

std::wstring FormatSubfolderDate(const std::wstring& pattern, const SYSTEMTIME& day) {
    std::wstring picture = pattern;
    // A pattern that never went through FilterSubfolderText may still hold "m", which has to mean
    // the month here as well.
    for (wchar_t& c : picture)
        if (c == L'm') c = L'M';
    return FormatTimePattern(picture, day, GetUserLocale());
}

std::wstring SubfolderPath(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return text;
}

std::wstring TrimText(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(wint_t(text[first]))) ++first;
    while (last > first && std::iswspace(wint_t(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

}  // namespace importsub
