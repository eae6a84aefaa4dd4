// The stored selection's values as random bytes: the input is a sequence of (value number, 16-bit
// length, bytes) that becomes the values of one registry key, which the reader then reads. It
// answers whatever the values say, never reads past them and never holds more than they do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "BrowserNavigation/ViewFilterStore.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"

namespace {

const wchar_t* const kNames[] = {
    ViewFilterStore::kMode,        ViewFilterStore::kTOC,          ViewFilterStore::kBrowsingType,
    ViewFilterStore::kDiscCount,   ViewFilterStore::kDiscs,        ViewFilterStore::kArchiveCount,
    ViewFilterStore::kArchives,    ViewFilterStore::kFolderCount,  ViewFilterStore::kFolderSize,
    ViewFilterStore::kFolders,     ViewFilterStore::kCatCount,     ViewFilterStore::kCats,
    ViewFilterStore::kRatingCount, ViewFilterStore::kRatings,      ViewFilterStore::kMetadataSize,
    ViewFilterStore::kMetadata,    ViewFilterStore::kRangeCount,   ViewFilterStore::kRanges,
};
constexpr const wchar_t* kKey = L"Software\\Lumvue Fuzz\\ViewFilter";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char folder[] = "/tmp/lumvue-store-fuzz-XXXXXX";
    ::setenv("LUMVUE_REGISTRY_DIR", ::mkdtemp(folder), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kKey) != ERROR_SUCCESS) return 0;
    {
        registry::WriteBatch batch;
        for (const wchar_t* name : kNames) key.DeleteValue(name);
        for (size_t at = 0; at + 3 <= size;) {
            const wchar_t* name = kNames[data[at] % std::size(kNames)];
            const size_t length = std::min<size_t>(size_t(data[at + 1]) | size_t(data[at + 2]) << 8, size - at - 3);
            // String values travel as bytes too: the reader takes whatever type it finds.
            key.SetValue(name, data + at + 3, DWORD(length), name == ViewFilterStore::kArchives ? REG_SZ : REG_BINARY);
            at += 3 + length;
        }
    }
    const ViewFilterStore store = ViewFilterStore::Read(key, true);
    size_t held = store.discFolders.size() * 8 + store.categories.size() * 8 + store.ratings.size() * 4 +
                  store.metadata.size() + store.dateRanges.size() * 32;
    for (const auto& list : store.folderLists) held += list.size() + 4;
    for (const auto& path : store.archiveFolders) held += path.size();  // at least two bytes a character
    if (held > size) std::abort();
    return 0;
}
