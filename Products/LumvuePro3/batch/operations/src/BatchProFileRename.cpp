#include "BatchOperations/BatchProFileRename.h"

#include <limits.h>

#include <algorithm>
#include <cwchar>

#include "BatchRename/RenameNames.h"
#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"

namespace {

// The text before the last "." (all of it without one) and from the last "." on ("" without one).
std::wstring WithoutExtension(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}
std::wstring ExtensionOf(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

std::wstring Digits(int width, int32_t number) {
    wchar_t text[32];
    const int clamped = std::min(width, 20);
    std::swprintf(text, sizeof text / sizeof text[0], L"%0*d", clamped, number);
    std::wstring digits = text;
    // A run wider than any number is zeros on the left.
    if (width > clamped) digits.insert(number < 0 ? 1 : 0, size_t(width - clamped), L'0');
    return digits;
}

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

// The characters a long Windows file name may not hold: outputs are copied to the other
// platform, so they are kept out of names made here too.
bool IsInvalidOnWindows(wchar_t c) {
    return IsControl(c) || std::wcschr(L"\"\\/:*?<>|", c) != nullptr;
}

size_t Utf8Length(wchar_t c) {
    const auto code = uint32_t(c);
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

size_t Utf8Length(const std::wstring& text) {
    size_t bytes = 0;
    for (wchar_t c : text) bytes += Utf8Length(c);
    return bytes;
}

// The whole characters of the text that fit in `limit` bytes of UTF-8.
std::wstring CutToBytes(const std::wstring& text, size_t limit) {
    size_t bytes = 0, count = 0;
    for (; count < text.size() && bytes + Utf8Length(text[count]) <= limit; ++count) bytes += Utf8Length(text[count]);
    return text.substr(0, count);
}

// Whatever the template, the source name or the metadata gave, the name stays one component of
// a path that this system can create: no separator, no control character, not "." or "..", at
// most NAME_MAX bytes with its extension kept. Nor is it a hidden file: a name with nothing
// before its extension (an empty field as the whole template) takes the source's stem, and a
// leading "." becomes "_".
void MakeOneComponent(std::wstring& name, const std::wstring& sourceStem) {
    for (wchar_t& c : name)
        if (c == L'/' || IsControl(c)) c = L'-';
    if (name == L"." || name == L"..") name = L"_";
    if (name.empty() || name.rfind(L'.') == 0) name.insert(0, sourceStem.empty() ? std::wstring(L"_") : sourceStem);
    if (name.front() == L'.') name.front() = L'_';
    if (Utf8Length(name) <= NAME_MAX) return;
    std::wstring extension = ExtensionOf(name);
    if (extension.size() == name.size() || Utf8Length(extension) >= NAME_MAX) extension.clear();
    name = CutToBytes(name.substr(0, name.size() - extension.size()), NAME_MAX - Utf8Length(extension)) + extension;
}

}  // namespace

// One letter counter with the batch rename's.
std::wstring CBatchProFileRename::LettersFromNumber(int width, int32_t value) {
    return NumberToLetters(std::clamp(width, 1, kMaxLetters), value);
}

int32_t CBatchProFileRename::NumberFromLetters(const std::wstring& text) { return LettersToNumber(text); }

void CBatchProFileRename::ExpandTokens(std::wstring& name, const DirEntryRefCountPtr& item) const {
    if (!m_pDataManager || !m_pOptions) return;
    CMetadataHandler* handler = m_pDataManager->GetMetadataHandler();
    if (!handler) return;
    bool customFormats = false;
    std::wstring dateFormat, timeFormat;
    {
        auto browser = m_pOptions->GetBrowserOptions();
        auto locked = browser.Lock();
        customFormats = locked->m_outputCustomFormatSelected != 0;
        dateFormat = locked->GetOutputCustomDateFormat();
        timeFormat = locked->GetOutputCustomTimeFormat();
    }
    std::wstring expanded;
    CMetadataUtility::ExpandMetadataTemplate(*handler, name, expanded, item, nullptr, false, customFormats, dateFormat,
                                             timeFormat);
    name = std::move(expanded);
}

void CBatchProFileRename::ExpandTemplate(const std::wstring& sourceName, const std::wstring& templ, int32_t number,
                                         bool digits, DirEntryRefCountPtr item, bool metadata,
                                         std::wstring& result) const {
    // A "%" of the source name stays one "%": nothing later reads the name as a format.
    std::wstring name;
    for (size_t at = 0; at < templ.size();) {
        const size_t special = templ.find_first_of(L"\\#*", at);
        if (special == std::wstring::npos) {
            name.append(templ, at);
            break;
        }
        name.append(templ, at, special - at);
        switch (templ[special]) {
            case L'#': {
                size_t end = special;
                while (end < templ.size() && templ[end] == L'#') ++end;
                const int width = int(end - special);
                name += digits ? Digits(width, number) : LettersFromNumber(width, number);
                at = end;
                break;
            }
            case L'*':
                name += WithoutExtension(sourceName);
                at = special + 1;
                break;
            default:  // "\": the next character as it is; a "\" at the end stands for itself
                if (special + 1 < templ.size()) {
                    name += templ[special + 1];
                    at = special + 2;
                } else {
                    name += L'\\';
                    at = special + 1;
                }
        }
    }
    if (metadata) {
        ExpandTokens(name, item);
        for (wchar_t& c : name)
            if (IsInvalidOnWindows(c)) c = L'-';
    }
    const size_t templateDot = templ.rfind(L'.');
    if (templateDot == std::wstring::npos)
        name += ExtensionOf(sourceName);
    else if (templateDot + 1 == templ.size() && !name.empty() && name.back() == L'.')
        name.pop_back();
    if (!name.empty() && name.back() == L'.') name.pop_back();
    MakeOneComponent(name, WithoutExtension(sourceName));
    result += name;
}
