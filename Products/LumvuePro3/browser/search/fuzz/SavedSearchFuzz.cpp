// Random files read as saved searches; what was read is written back and read again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "BrowserSearch/SavedSearch.h"

namespace {

const SavedSearchFolder& Folder() {
    static const SavedSearchFolder folder = [] {
        char pattern[] = "/tmp/lumvue-fuzz-search-XXXXXX";
        const char* made = mkdtemp(pattern);
        return SavedSearchFolder(std::wstring(made, made + std::char_traits<char>::length(made)));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SavedSearchFolder& folder = Folder();
    const std::wstring file = folder.GetFilePath(L"input");
    FILE* out = fopen(std::string(file.begin(), file.end()).c_str(), "wb");
    if (!out) return 0;
    fwrite(data, 1, size, out);
    fclose(out);
    SavedSearch record;
    if (folder.Read(L"input", record)) {
        // Whatever was read writes and reads back whole.
        SavedSearch again;
        if (!DecodeSavedSearch(EncodeSavedSearch(record), again) || again.criteria.size() != record.criteria.size())
            abort();
    }
    return 0;
}
