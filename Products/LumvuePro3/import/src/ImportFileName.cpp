#include "Import/ImportFileName.h"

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
#include "Options/Options.h"
#include "ImportPathNames.h"
#include "Win/TextCodec.h"

namespace {

constexpr size_t kMaxNameLength = 259;

// What a call reuses from the last one on its thread: the builder runs once for every imported
// file and for every preview, and its own work should stay small beside the expansion's.
struct Scratch {
    std::wstring nameTemplate, expanded, dateFormat, timeFormat;
};
Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// The template's tokens for the item into `scratch.expanded`, dates in the browser's formats.
void ExpandTokens(const DirEntryRefCountPtr& item, COptions* options, Scratch& scratch) {
    CDataManager* owner = item->GetDataManager();
    CMetadataHandler* handler = owner ? owner->GetMetadataHandler() : nullptr;
    if (!handler) {
        scratch.expanded = scratch.nameTemplate;
        return;
    }
    bool customFormats = false;
    scratch.dateFormat.clear();
    scratch.timeFormat.clear();
    if (options) {
        if (OptionsPtr<CBrowserOptions> browser = options->GetBrowserOptions(); !!browser) {
            auto locked = browser.Lock();
            scratch.timeFormat.assign(locked->m_outputCustomTimeFormat);
            scratch.dateFormat.assign(locked->m_outputCustomDateFormat);
            customFormats = locked->m_outputCustomFormatSelected != 0;
        }
    }
    CMetadataUtility::ExpandMetadataTemplate(*handler, scratch.nameTemplate, scratch.expanded, item, nullptr, false,
                                             customFormats, scratch.dateFormat, scratch.timeFormat);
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

int BuildImportFileName(const DirEntryRefCountPtr& item, COptions* options, const wchar_t* nameTemplate, int counter,
                        std::wstring* out) {
    if (item.IsNull() || !out) return 0;
    Scratch& scratch = ThreadScratch();
    scratch.nameTemplate.assign(nameTemplate ? nameTemplate : L"");
    ExpandTokens(item, options, scratch);
    const std::wstring& expanded = scratch.expanded;
    // The last part of the item's path.
    const std::wstring fileName = item->GetName();
    const std::wstring_view sourceName = fileName;
    const size_t dot = importpath::ExtensionAt(sourceName);
    const std::wstring_view source = sourceName.substr(0, dot);

    // One pass over the expanded text: each "*" takes the source's base name, which is never read
    // as a counter; each run of "#" takes the counter; each character a long name refuses becomes
    // "-". The text before the counters is cut to 259 characters (`consumed` counts it apart from
    // the digits), and so is the name.
    wchar_t buffer[kMaxNameLength];
    size_t length = 0, consumed = 0;
    const auto put = [&](wchar_t c) {
        buffer[length++] = IsValidNameChar(c) ? c : L'-';
        ++consumed;
    };
    for (size_t at = 0; at < expanded.size() && consumed < kMaxNameLength && length < kMaxNameLength;) {
        const wchar_t c = expanded[at];
        if (c == L'*') {
            for (size_t i = 0; i < source.size() && length < kMaxNameLength; ++i) put(source[i]);
            ++at;
        } else if (c == L'#') {
            // An empty source name leaves the runs on either side of its "*" one run.
            size_t width = 0, end = at;
            for (; end < expanded.size() && (expanded[end] == L'#' || (expanded[end] == L'*' && source.empty())); ++end)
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
    std::wstring& name = *out;
    name.assign(buffer, length);

    // One component of NAME_MAX bytes with the extension the copy keeps (a character takes at most
    // four bytes, so a short name with a short extension needs no count).
    const std::wstring_view extension = dot == std::wstring::npos ? std::wstring_view() : sourceName.substr(dot);
    if ((name.size() + extension.size()) * 4 > NAME_MAX) {
        const size_t extensionBytes = win::WideToUtf8(extension).size();
        const size_t limit = extensionBytes < NAME_MAX ? NAME_MAX - extensionBytes : NAME_MAX;
        if (std::string bytes = win::WideToUtf8(name); bytes.size() > limit)
            name = win::Utf8ToWide(win::TruncateUtf8(bytes, limit));
    }
    if (name == L"." || name == L"..") name = L"-";
    return 1;
}
