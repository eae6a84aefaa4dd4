#include "NameTemplate.h"

#include <limits.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemNames.h"
#include "Data/MetadataUtility.h"
#include "Options/BrowserOptions.h"
#include "Win/TextCodec.h"

namespace nametemplate {
namespace {

struct Scratch {
    std::wstring nameTemplate, expanded, dateFormat, timeFormat;
};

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
