// Random text as the service's plug-in list: the reader answers or refuses, and every record it
// gives keeps the list's rules (an any-version record has no version of its own; no record is in
// both lists).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Browser/UploaderPlugIns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i < size; ++i) text.push_back(wchar_t(data[i]));
    const auto records = ParseUploaderPlugInList(text);
    if (!records) return 0;
    for (const UploaderPlugInInfo& record : *records)
        if (record.anyVersion && record.HasAvailableVersion()) std::abort();
    const UploaderLists lists = SortUploaderPlugIns(*records);
    if (lists.installable.size() + lists.installed.size() > records->size()) std::abort();
    return 0;
}
