#include "NameTemplate.h"

#include <limits.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemNames.h"
#include "Data/MetadataUtility.h"
#include "Options/BrowserOptions.h"
#include "Win/TextCodec.h"

namespace nametemplate {
namespace {

struct Scratch {
    std::wstring nameTemplate, expanded, dateFormat, timeFormat, dateTaken;
};

// The date taken as the dialog's default template spells it, in English whatever language the
// string table speaks: field 76 is named by that table ("Date taken" in English), so the token
// is put in the field's own name before the expansion looks fields up by their names.
constexpr std::wstring_view kDateTakenToken = L"<Image:Date/time original>";
constexpr int32_t kDateTakenField = 76;

bool SameLetters(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return (x >= L'A' && x <= L'Z' ? x + 32 : x) == (y >= L'A' && y <= L'Z' ? y + 32 : y);
           });
}

// Each spelling of kDateTakenToken in the template (in any case, as the dialog finds its default
// entry) becomes the field's token in the handler's names; other text stays as it is.
void NameTheDateTaken(CMetadataHandler& handler, std::wstring& text, std::wstring& token) {
    if (text.size() < kDateTakenToken.size()) return;
    token.clear();
    for (size_t at = text.find(L'<'); at != std::wstring::npos; at = text.find(L'<', at + 1)) {
        if (!SameLetters(std::wstring_view(text).substr(at, kDateTakenToken.size()), kDateTakenToken)) continue;
        if (token.empty()) {
            const int32_t group = handler.GetFieldSlots()[kDateTakenField].group;
            CMetadataUtility::FormatFieldToken(token, handler, group, kDateTakenField);
            if (token.empty()) return;
        }
        text.replace(at, kDateTakenToken.size(), token);
        at += token.size() - 1;
    }
}

// "%0*d" of the counter in `width` digits (more when it has more) at `out`, of which at most
// `room` characters are written; answers how many were.
size_t WriteCounter(wchar_t* out, size_t room, size_t width, int counter) {
    char digits[16];
    const int64_t magnitude = counter < 0 ? -int64_t(counter) : int64_t(counter);
    const size_t count = size_t(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    const size_t sign = counter < 0 ? 1 : 0;
    const size_t zeros = width > count + sign ? width - count - sign : 0;
    size_t written = 0;
    if (sign && written < room) out[written++] = L'-';
    for (size_t i = 0; i < zeros && written < room; ++i) out[written++] = L'0';
    for (size_t i = 0; i < count && written < room; ++i) out[written++] = wchar_t(digits[i]);
    return written;
}

}  // namespace

const std::wstring& ExpandTokens(const DirEntryRefCountPtr& item, const OptionsPtr<CBrowserOptions>& browser,
                                 const wchar_t* nameTemplate) {
    thread_local Scratch scratch;
    scratch.nameTemplate.assign(nameTemplate ? nameTemplate : L"");
    CDataManager* owner = item->GetDataManager();
    CMetadataHandler* handler = owner ? owner->GetMetadataHandler() : nullptr;
    if (!handler) {
        scratch.expanded = scratch.nameTemplate;
        return scratch.expanded;
    }
    NameTheDateTaken(*handler, scratch.nameTemplate, scratch.dateTaken);
    bool customFormats = false;
    scratch.dateFormat.clear();
    scratch.timeFormat.clear();
    if (!!browser) {
        auto locked = browser.Lock();
        scratch.timeFormat.assign(locked->m_outputCustomTimeFormat);
        scratch.dateFormat.assign(locked->m_outputCustomDateFormat);
        customFormats = locked->m_outputCustomFormatSelected != 0;
    }
    CMetadataUtility::ExpandMetadataTemplate(*handler, scratch.nameTemplate, scratch.expanded, item, nullptr, false,
                                             customFormats, scratch.dateFormat, scratch.timeFormat);
    return scratch.expanded;
}

void FillName(std::wstring_view expanded, const std::wstring_view* source, int counter, std::wstring_view extension,
              std::wstring& name) {
    // One pass: the text before the counters is cut to 259 characters (`consumed` counts it
    // apart from the digits), and so is the name.
    wchar_t buffer[kMaxNameLength];
    size_t length = 0, consumed = 0;
    const auto put = [&](wchar_t c) {
        buffer[length++] = IsValidNameChar(c) ? c : L'-';
        ++consumed;
    };
    // An empty source name leaves the runs on either side of its "*" one run.
    const bool emptySource = source && source->empty();
    for (size_t at = 0; at < expanded.size() && consumed < kMaxNameLength && length < kMaxNameLength;) {
        const wchar_t c = expanded[at];
        if (c == L'*' && source) {
            for (size_t i = 0; i < source->size() && length < kMaxNameLength; ++i) put((*source)[i]);
            ++at;
        } else if (c == L'#') {
            size_t width = 0, end = at;
            for (; end < expanded.size() && (expanded[end] == L'#' || (expanded[end] == L'*' && emptySource)); ++end)
                width += expanded[end] == L'#';
            width = std::min(width, kMaxNameLength - consumed);
            length += WriteCounter(buffer + length, kMaxNameLength - length, width, counter);
            consumed += width;
            at = end;
        } else {
            put(c);
            ++at;
        }
    }
    name.assign(buffer, length);

    // One component of NAME_MAX bytes with the extension (a character takes at most four bytes,
    // so a short name with a short extension needs no count).
    if ((name.size() + extension.size()) * 4 > NAME_MAX) {
        const size_t reservedBytes = win::WideToUtf8(extension).size();
        const size_t limit = reservedBytes < NAME_MAX ? NAME_MAX - reservedBytes : NAME_MAX;
        if (std::string bytes = win::WideToUtf8(name); bytes.size() > limit)
            name = win::Utf8ToWide(win::TruncateUtf8(bytes, limit));
    }
    if (name == L"." || name == L"..") name = L"-";
}

}  // namespace nametemplate
