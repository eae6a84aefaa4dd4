// libFuzzer target of one decoder of dropped or pasted bytes. Whatever a decoder accepts must
// survive our own writer and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Browser/DropFormats.h"
#include "Win/UriList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input, so that a read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
#if defined(DROP_DECODER_filelist)
    if (const auto paths = ReadDropFiles(bytes)) {
        std::vector<std::wstring> kept;
        for (const std::wstring& path : *paths)
            if (!path.empty()) kept.push_back(path);
        const auto again = ReadDropFiles(WriteDropFiles(kept));
        if (!again || again->size() != kept.size()) std::abort();
    }
#elif defined(DROP_DECODER_urilist)
    const win::UriListEntries entries = win::ReadUriList(text);
    if (win::ReadUriList(win::WriteUriList(entries.files)).files.size() != entries.files.size()) std::abort();
#elif defined(DROP_DECODER_copiedfiles)
    if (const auto files = ReadGnomeCopiedFiles(text)) {
        const auto again = ReadGnomeCopiedFiles(WriteGnomeCopiedFiles(files->cut, files->paths));
        if (!again || again->cut != files->cut || again->paths.size() != files->paths.size()) std::abort();
    }
    ReadKdeCutSelection(text);
#elif defined(DROP_DECODER_values)
    if (const auto value = ReadDropValue32(bytes); value && WriteDropValue32(*value) != bytes) std::abort();
    if (const auto id = ReadCategoryDrop(bytes); id && WriteCategoryDrop(*id) != bytes) std::abort();
    // A catalog identity's length never leads the read past the block.
    if (const auto identity = ReadCatalogIdentity(bytes); identity && identity->path.size() > bytes.size()) std::abort();
#endif
    return 0;
}
