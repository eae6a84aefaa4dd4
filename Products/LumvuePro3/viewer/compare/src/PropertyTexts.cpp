#include "Compare/PropertyTexts.h"

#include <cwchar>

#include "Foundation/NumberFormat.h"
#include "Properties/PropsRtf.h"

namespace {
constexpr size_t kTextLimit = 1024;

void EraseFirst(std::wstring& text, const std::wstring& part) {
    if (part.empty()) return;
    if (const size_t at = text.find(part); at != std::wstring::npos) text.erase(at, part.size());
}

// The framework's tokeniser: empty tokens are skipped.
std::vector<std::wstring> Tokens(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> tokens;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) tokens.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

std::wstring Shown(int on, const std::wstring& value) { return on ? value : std::wstring(); }
}  // namespace

std::wstring CleanTypeText(std::wstring type, const std::wstring& suffix) {
    EraseFirst(type, L"Lumvue ");
    EraseFirst(type, L" " + suffix);
    EraseFirst(type, suffix + L" ");
    return type;
}

std::wstring PlainItemText(const ComparedItemFields& fields, const ComparePropsRecord& record) {
    std::wstring text;
    for (const std::wstring& field :
         {Shown(record.showFileName, fields.name), Shown(record.showDims, fields.dimensions),
          Shown(record.showType, fields.type), Shown(record.showFileSize, fields.size),
          Shown(record.showDate, fields.date)})
        text += field + L"\t";
    if (record.showMetaData) text += fields.metadata;
    return text.substr(0, kTextLimit);
}

std::wstring HighlightedText(const std::wstring& own, const std::vector<std::wstring>& others, wchar_t separator,
                             int boldValue) {
    const std::vector<std::wstring> ownTokens = Tokens(own, separator);
    std::vector<int> differs(ownTokens.size(), 0);
    for (const std::wstring& other : others) {
        const std::vector<std::wstring> otherTokens = Tokens(other, separator);
        for (size_t at = 0; at < ownTokens.size() && at < otherTokens.size(); ++at)
            if (ownTokens[at] != otherTokens[at]) differs[at] = 1;
    }
    std::wstring text;
    for (size_t at = 0; at < ownTokens.size(); ++at) {
        const std::wstring token = RtfEscape(ownTokens[at]);
        text += L" " + (differs[at] == boldValue ? L"\\b " + token + L" \\b0" : token) + L" ";
    }
    return text;
}

std::wstring RichItemText(const ComparedItemFields& own, const std::vector<ComparedItemFields>& others,
                          const ComparePropsRecord& record) {
    std::vector<std::wstring> otherTexts;
    for (const ComparedItemFields& other : others) otherTexts.push_back(PlainItemText(other, record));
    return L"{\\rtf1 " + HighlightedText(PlainItemText(own, record), otherTexts, L'\t', 1) + L" }";
}

std::vector<std::wstring> StripCellTexts(const ComparedItemFields& fields, uint64_t fileSize,
                                         const ComparePropsRecord& group, const std::wstring& kilobytes) {
    constexpr size_t kCaptionLimit = 254;
    std::vector<std::wstring> lines;
    const auto add = [&](int on, const std::wstring& text) {
        if (on && !text.empty()) lines.push_back(text);
    };
    add(group.showFileSize, FormatNumber64(int64_t((fileSize + 1023) / 1024)) + L" " + kilobytes);
    add(group.showDate, fields.date);
    add(group.showDims, fields.dimensions);
    add(group.showType, fields.type);
    const size_t first = fields.metadata.find_first_not_of(L' ');
    if (group.showMetaData && first != std::wstring::npos) {
        const size_t last = fields.metadata.find_last_not_of(L' ');
        lines.push_back(fields.metadata.substr(first, last - first + 1).substr(0, kCaptionLimit));
    }
    return lines;
}

std::wstring PanelBasicText(const ComparedItemFields& fields, const ComparePropsRecord& record,
                            const PropertyTextWords& words) {
    const struct {
        int on;
        const std::wstring& label;
        const std::wstring& value;
    } rows[] = {{record.showFileName, words.name, fields.name},
                {record.showFileSize, words.size, fields.size},
                {record.showDims, words.dimensions, fields.dimensions},
                {record.showType, words.type, fields.type},
                {record.showDate, words.date, fields.date}};
    std::wstring text;
    for (const auto& row : rows)
        if (row.on) text += row.label + L"\t" + row.value + L"\t";
    return text.substr(0, kTextLimit);
}

std::vector<PropertyPanelRow> ParsePanelGroup(const std::wstring& text) {
    std::vector<PropertyPanelRow> rows;
    std::wstring label;
    bool labelPending = false;
    for (const std::wstring& token : Tokens(text, L'\t')) {
        if (token.back() == L':') {
            if (labelPending) rows.push_back({label, L""});
            label = token;
            labelPending = true;
        } else {
            rows.push_back({label, token});
            labelPending = false;
        }
    }
    if (labelPending) rows.push_back({label, L"", true});
    return rows;
}

std::wstring PaneStateKey(const std::wstring& profile, int id, int index) {
    wchar_t text[64];
    if (index == -1)
        std::swprintf(text, 64, L"BCGPControlBar-%d", id);
    else
        std::swprintf(text, 64, L"BCGPControlBar-%d%x", id, unsigned(index));
    return profile + text;
}
