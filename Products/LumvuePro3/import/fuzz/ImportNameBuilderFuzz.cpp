// libFuzzer target of the import's name builder and the acquire flows' evaluator: the first byte
// picks the counter, the rest is the template, the source's file name and the caption the item
// answers, apart by 0 bytes. Whatever they hold, each name is one component that stays in its
// folder: no character a long name refuses, not "." or "..", at most 259 characters and NAME_MAX
// bytes (the import's with the source's extension); and the import's "*" gives a valid source
// name back as it was.
#include <limits.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Data/ItemNames.h"
#include "Import/AcquireNaming.h"
#include "Import/ImportFileName.h"
#include "ImportNameItem.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ImportNameWorld* const world = new ImportNameWorld;
    if (size == 0) return 0;
    constexpr int kCounters[] = {0, 7, 1234, -5, INT_MAX, INT_MIN, 99999};
    const int counter = kCounters[data[0] % std::size(kCounters)];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::wstring parts[3];
    for (std::wstring& part : parts) {
        const size_t end = rest.find('\0');
        part = win::Utf8ToWide(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const std::wstring& nameTemplate = parts[0];
    const std::wstring fileName = parts[1].empty() ? std::wstring(L"a.jpg") : parts[1];
    if (fileName.find(L'/') != std::wstring::npos || fileName.find(L'\0') != std::wstring::npos) return 0;
    SYSTEMTIME date{};
    date.wYear = 2009, date.wMonth = 5, date.wDay = 17;
    const DirEntryRefCountPtr item = world->Item(L"/fuzz/" + fileName, parts[2], date);
    std::wstring name;
    if (BuildImportFileName(item, nullptr, nameTemplate.c_str(), counter, &name) != 1) std::abort();

    const size_t dot = fileName.rfind(L'.');
    const bool hasExtension = dot != std::wstring::npos && dot != 0;
    const size_t extensionBytes = hasExtension ? win::WideToUtf8(fileName.substr(dot)).size() : 0;
    if (name.size() > 259) std::abort();
    if (!name.empty() && !IsValidFileName(name)) std::abort();
    if (win::WideToUtf8(name).size() + (extensionBytes < NAME_MAX ? extensionBytes : 0) > NAME_MAX) std::abort();
    const std::wstring base = hasExtension ? fileName.substr(0, dot) : fileName;
    if (nameTemplate == L"*" && IsValidFileName(fileName) && IsValidFileName(base) &&
        win::WideToUtf8(fileName).size() <= NAME_MAX && base.size() <= 259 && name != base)
        std::abort();
    std::wstring acquired;
    if (!RenderAcquireName(nameTemplate, acquired, item, counter, OptionsPtr<CBrowserOptions>())) std::abort();
    if (acquired.size() > 259 || (!acquired.empty() && !IsValidFileName(acquired)) ||
        win::WideToUtf8(acquired).size() > NAME_MAX)
        std::abort();
    return 0;
}
