/*
 * Builds new file names from a template, a counter and the old name, and checks whether a finished
 * name can be used. BuildNewName fills in the template, cleans the text, adds the old extension,
 * searches and replaces, and leaves the final letter case to ApplyFileNameCase. The replacement
 * comes after the cleaning and can bring forbidden characters back, so a finished name still has
 * to pass CheckNewName. The letter counter counts in base 26 with A as zero. The functions keep no
 * state between calls.
 */
#include "BatchRename/RenameNames.h"

#include <limits.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "Win/CaseFold.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"

namespace {

size_t LastDot(const std::wstring& name) { return name.rfind(L'.'); }

// The cast keeps a negative wchar_t, possible where the type is signed, from counting as below
// 0x20.
bool IsControl(wchar_t c) { return uint32_t(c) < 0x20 || c == 0x7F; }

// Kept out of names although this system allows some of them, so that the files can be copied
// to the other platforms' media as they are.
bool IsInvalidInName(wchar_t c) { return IsControl(c) || std::wcschr(L"\\/:*?\"<>|", c) != nullptr; }

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towlower(wint_t(c)));
    return text;
}
std::wstring Upper(const std::wstring& text) { return win::SimpleUpperWide(text); }

// The width counts digits without the sign, so width 3 turns -5 into "-005". A longer number is
// never cut. Widening to 64 bits before negating keeps INT32_MIN from overflowing.
std::wstring Digits(int width, int32_t number) {
    std::wstring digits = std::to_wstring(number < 0 ? -int64_t(number) : int64_t(number));
    if (int(digits.size()) < width) digits.insert(0, size_t(width - int(digits.size())), L'0');
    if (number < 0) digits.insert(0, 1, L'-');
    return digits;
}

}  // namespace

// Replaces the last run of digits before the extension with as many '#' and returns the run's
// value. "IMG_1234.JPG" gives "IMG_####" and 1234, and "a12b.jpg" gives "a##b" and 12. Without
// digits the result is 0 and "###" is appended, unless the name already holds a '#'.
int32_t DeriveTemplateFromName(const std::wstring& name, std::wstring& templ) {
    size_t end = LastDot(name);
    // A leading dot is no extension here, so ".hidden" is taken whole.
    if (end == std::wstring::npos || end == 0) end = name.size();
    // The nearest digit before the extension, then the start of its run.
    size_t last = end;
    while (last > 0 && !std::iswdigit(wint_t(name[last - 1]))) --last;
    templ = name.substr(0, end);
    int32_t number = 0;
    if (last > 0) {
        size_t first = last - 1;
        while (first > 0 && std::iswdigit(wint_t(name[first - 1]))) --first;
        for (size_t i = first; i < last; ++i) {
            // Wraps like the digits it reads rather than overflowing.
            number = int32_t(uint32_t(number) * 10u + uint32_t(name[i] - L'0'));
            templ[i] = L'#';
        }
    }
    if (templ.find(L'#') == std::wstring::npos) templ += L"###";
    return number;
}

// Everything but the case mode's work on the base name happens here, and the order matters: search
// and replace sees the expanded name with its extension already attached.
std::wstring BuildNewName(const std::wstring& oldName, const RenameRule& rule, int32_t counter,
                          const RenameTokenExpander& expand) {
    const std::wstring& templ = rule.templ;
    std::wstring name;
    for (size_t at = 0; at < templ.size(); ++at) {
        const wchar_t c = templ[at];
        if (c == L'#') {
            size_t end = at;
            while (end < templ.size() && templ[end] == L'#') ++end;
            const int width = int(end - at);
            // The length of the '#' run is the minimum width: "##" with counter 7 gives "07" as
            // digits and "AH" as letters.
            name += rule.digits ? Digits(width, counter) : NumberToLetters(width, counter);
            // Stops on the last '#', because the loop's own increment moves past it.
            at = end - 1;
        } else if (c == L'*') {
            // The old name without its extension; a name without one is inserted whole, and the
            // text before the '*' keeps its own dots.
            const size_t dot = LastDot(oldName);
            name.append(oldName, 0, dot == std::wstring::npos ? oldName.size() : dot);
        } else if (c == L'\\') {
            // A backslash makes the next character literal, so "\#" inserts a plain '#'. One at
            // the very end of the template adds nothing.
            if (at + 1 < templ.size()) name += templ[++at];
        } else {
            name += c;
        }
    }
    if (expand) name = expand(name);
    // Runs after the expander so that a slash or colon in expanded text becomes '-' too.
    for (wchar_t& ch : name)
        if (IsInvalidInName(ch)) ch = L'-';

    // The template itself is searched, not the expanded name, so dots brought in by '*' or by the
    // expander do not count as an extension. "x#.png" therefore keeps .png, while "x#" takes the
    // old extension.
    const size_t templDot = LastDot(templ);
    if (templDot == std::wstring::npos) {
        const size_t dot = LastDot(oldName);
        if (dot != std::wstring::npos) {
            std::wstring extension = oldName.substr(dot);
            for (wchar_t& ch : extension)
                if (IsInvalidInName(ch)) ch = L'-';
            // Done before the search so that a case-sensitive search already meets the changed
            // extension: "A.JPG" in lower-extension mode matches ".jpg".
            if (rule.caseMode == kRenameCaseLowerExtension) extension = Lower(extension);
            if (rule.caseMode == kRenameCaseUpperExtension) extension = Upper(extension);
            name += extension;
        }
    } else if (templDot + 1 == templ.size() && !name.empty() && name.back() == L'.') {
        // A template ending in a dot asks for a name without extension, and the dot itself goes.
        name.pop_back();
    }

    if (rule.searchAndReplace && !rule.searchFor.empty()) {
        if (rule.caseSensitive) {
            // Each search resumes behind the inserted text, so replacing "a" with "aa" ends.
            for (size_t at = name.find(rule.searchFor); at != std::wstring::npos;
                 at = name.find(rule.searchFor, at + rule.replaceWith.size()))
                name.replace(at, rule.searchFor.size(), rule.replaceWith);
        } else {
            name = ReplaceNoCase(name, rule.searchFor, rule.replaceWith);
        }
    }
    return ApplyFileNameCase(name, rule.caseMode);
}

// Splits at the last dot and changes the chosen half. An empty extension is joined without its
// dot, so "name." comes back as "name" in every mode.
std::wstring ApplyFileNameCase(const std::wstring& name, int32_t mode) {
    const size_t dot = LastDot(name);
    std::wstring base = dot == std::wstring::npos ? name : name.substr(0, dot);
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
    switch (mode) {
    case kRenameCaseLowerBase: base = Lower(base); break;
    case kRenameCaseLowerExtension: extension = Lower(extension); break;
    case kRenameCaseLowerAll: base = Lower(base), extension = Lower(extension); break;
    case kRenameCaseUpperBase: base = Upper(base); break;
    case kRenameCaseUpperExtension: extension = Upper(extension); break;
    case kRenameCaseUpperAll: base = Upper(base), extension = Upper(extension); break;
    default: break;
    }
    return extension.empty() ? base : base + L"." + extension;
}

// Searches a folded copy and repeats each replacement in it, so that a position found there also
// points into the result, which keeps the case of the untouched text.
std::wstring ReplaceNoCase(const std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
    if (search.empty()) return text;
    std::wstring result = text;
    std::wstring folded = win::FoldCase(text);
    const std::wstring foldedSearch = win::FoldCase(search), foldedReplacement = win::FoldCase(replacement);
    for (size_t at = folded.find(foldedSearch); at != std::wstring::npos;
         at = folded.find(foldedSearch, at + replacement.size())) {
        result.replace(at, search.size(), replacement);
        folded.replace(at, search.size(), foldedReplacement);
    }
    return result;
}

// Puts the number before the last dot: "a.jpg" with 1 becomes "a_1.jpg", and a name without a dot
// gets it at the end.
std::wstring InsertSuffix(int32_t n, int width, const std::wstring& name) {
    const size_t dot = LastDot(name);
    const size_t at = dot == std::wstring::npos ? name.size() : dot;
    std::wstring result = name;
    result.insert(at, L"_" + Digits(width, n));
    return result;
}

std::wstring InsertNumberSuffix(const std::wstring& name, int32_t n) { return InsertSuffix(n, 1, name); }

// Gaining or losing an extension counts as a change, while a difference in case alone, such as
// .JPG to .jpg, does not.
bool ExtensionChanged(const std::wstring& oldName, const std::wstring& newName) {
    const size_t oldDot = LastDot(oldName), newDot = LastDot(newName);
    if (oldDot == std::wstring::npos) return newDot != std::wstring::npos;
    if (newDot == std::wstring::npos) return true;
    return !win::EqualsNoCase(std::wstring_view(oldName).substr(oldDot + 1), std::wstring_view(newName).substr(newDot + 1));
}

// Expects capital letters: "BA" is 1 * 26 + 0 = 26, and leading 'A's add nothing.
int32_t LettersToNumber(const std::wstring& text) {
    // Unsigned, so that a text too long for 32 bits wraps instead of overflowing.
    uint32_t value = 0;
    for (wchar_t c : text) value = value * 26u + uint32_t(int32_t(c) - int32_t(L'A'));
    return int32_t(value);
}

// Zero and negative values need 0 letters, 25 needs one and 26 needs two.
int LetterCount(int32_t value) {
    int count = 0;
    for (; value > 0; value /= 26) ++count;
    return count;
}

// Pads with 'A', the zero digit: width 2 gives "AB" for 1, and 27 gives "BB". A negative value
// counts as 0, and 0 with width 0 gives an empty text.
std::wstring NumberToLetters(int width, int32_t value) {
    std::wstring letters;
    for (int32_t v = std::max(value, 0); v > 0; v /= 26) letters.insert(letters.begin(), wchar_t(L'A' + v % 26));
    if (int(letters.size()) < width) letters.insert(0, size_t(width - int(letters.size())), L'A');
    return letters;
}

// Returns 0 for a usable name, 3 for a bad or too long name and 6 for a too long path. Lengths are
// measured in UTF-8 bytes, as the file system counts them, so a name with accents reaches the
// limit sooner than its character count suggests.
int32_t CheckNewName(const std::wstring& folder, const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return 3;
    if (std::any_of(name.begin(), name.end(), IsInvalidInName)) return 3;
    const size_t bytes = win::WideToUtf8(name).size();
    if (bytes > NAME_MAX) return 3;
    // The added 1 is the separator; equality fails too because PATH_MAX includes the terminating
    // zero.
    if (win::WideToUtf8(folder).size() + 1 + bytes >= PATH_MAX) return 6;
    return 0;
}
