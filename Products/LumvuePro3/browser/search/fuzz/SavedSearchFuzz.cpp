// Random files read as saved searches; what was read is written back and read again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "BrowserSearch/SavedSearch.h"

namespace {

// A scratch folder of the run, removed when it ends.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/lumvue-fuzz-search-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~Scratch() {
        unlink((path + "/input.search").c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

const SavedSearchFolder& Folder() {
    static const Scratch scratch;
    static const SavedSearchFolder folder(std::wstring(scratch.path.begin(), scratch.path.end()));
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
