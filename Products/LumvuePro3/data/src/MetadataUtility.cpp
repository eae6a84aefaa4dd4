#include "Data/MetadataUtility.h"

#include "Data/DirEntry.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Foundation/NumberFormat.h"
#include "Win/WinTime.h"

namespace {

// The date and time of a (local) file time; empty for a zero one.
std::wstring FormatDate(uint64_t ticks, bool customFormats, const std::wstring& dateFormat,
                        const std::wstring& timeFormat) {
    if (ticks == 0) return {};
    const FILETIME fileTime = U64ToFileTime(ticks);
    SYSTEMTIME time{};
    if (!FileTimeToSystemTime(&fileTime, &time)) return {};
    if (!customFormats) return FormatDateTime(time, TRUE, TRUE);
    const UserLocale& locale = GetUserLocale();
    const std::wstring date = FormatTimePattern(dateFormat, time, locale);
    const std::wstring clock = FormatTimePattern(timeFormat, time, locale);
    return date.empty() || clock.empty() ? date + clock : date + L" " + clock;
}

}  // namespace

void CMetadataUtility::AppendTemplatePiece(const TemplatePiece& piece) {
    if (piece.withNames) {
        piece.out += piece.fieldName;
        piece.out += L":";
        if (piece.separator) piece.out += piece.separator;
    }
    piece.out += piece.text;
    if (piece.separator) piece.out += piece.separator;
}

void CMetadataUtility::ExpandMetadataTemplate(CMetadataHandler& handler, const std::wstring& text, std::wstring& out,
                                              const DirEntryRefCountPtr& item, const wchar_t* separator,
                                              bool withNames, bool customFormats, const std::wstring& dateFormat,
                                              const std::wstring& timeFormat) {
    // Marking each bracket's inner side tells a reference (|Group:Field|) from text beside a
    // lone bracket once the text is split at the brackets.
    std::wstring marked;
    for (const wchar_t c : text) marked += c == L'<' ? L"<|" : c == L'>' ? L"|>" : std::wstring(1, c);

    std::wstring result;
    const std::wstring noName;
    const auto literal = [&](const std::wstring& piece) {
        AppendTemplatePiece({noName, piece, result, separator, false});
    };
    size_t start = 0;
    while (start < marked.size()) {
        size_t end = marked.find_first_of(L"<>", start);
        if (end == std::wstring::npos) end = marked.size();
        std::wstring token = marked.substr(start, end - start);
        start = end + 1;
        if (token.empty()) continue;
        const bool opens = token.front() == L'|';
        const bool closes = token.size() >= 2 && token.back() == L'|';
        if (!opens) {
            if (closes) token.pop_back();
            literal(token);
            continue;
        }
        if (!closes) {
            literal(token.substr(1));
            continue;
        }
        const std::wstring reference = token.substr(1, token.size() - 2);
        const size_t colon = reference.rfind(L':');
        bool done = false;
        if (colon != std::wstring::npos && colon >= 1) {
            const std::wstring fieldName = reference.substr(colon + 1);
            const int32_t field = handler.FindFieldByNames(reference.substr(0, colon), fieldName);
            MetadataValue value;
            if (field >= 0 && item && item->GetMetadataValue(field, value, 0, true)) {
                done = true;
                std::wstring valueText;
                if (!value.HasValue()) {
                    AppendTemplatePiece({fieldName, valueText, result, separator, withNames});
                } else if (value.GetKind() != MetadataField::kDateTime) {
                    if (value.GetText(valueText))
                        AppendTemplatePiece({fieldName, valueText, result, separator, withNames});
                } else {
                    uint64_t ticks = 0;
                    value.GetInt64(&ticks);
                    valueText = FormatDate(ticks, customFormats, dateFormat, timeFormat);
                    if (!valueText.empty()) AppendTemplatePiece({fieldName, valueText, result, separator, withNames});
                }
            }
        }
        if (!done) literal(L"<" + reference + L">");
    }
    out = std::move(result);
}

void CMetadataUtility::FormatFieldToken(std::wstring& out, CMetadataHandler& handler, int32_t group, int32_t field) {
    if (group < 0 || group >= CMetadataHandler::kGroupCount) {
        out.clear();
        return;
    }
    out = L"<" + handler.GetGroupName(group) + L":" + handler.GetFieldName(field) + L">";
}

void CMetadataUtility::FormatMetadataConditionList(std::wstring& out, CMetadataHandler& handler,
                                                   const std::vector<int32_t>& groups,
                                                   const std::vector<int32_t>& fields) {
    out.clear();
    for (size_t i = 0; i < groups.size() && i < fields.size(); ++i) {
        std::wstring token;
        FormatFieldToken(token, handler, groups[i], fields[i]);
        out += token;
    }
}
