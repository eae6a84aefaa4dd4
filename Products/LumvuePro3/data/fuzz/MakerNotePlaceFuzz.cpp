// Any bytes as an image file: finding a maker note's place walks the JPEG segments or takes a
// TIFF file whole, never reading outside the bytes, and a place found holds the note.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "Data/MetadataImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte says how long the note is; the note is the file's last bytes.
    const size_t noteSize = std::min<size_t>(data[0], size - 1);
    const std::span<const uint8_t> file(data + 1, size - 1);
    const std::span<const uint8_t> note = file.subspan(file.size() - noteSize);
    int64_t offset = -1;
    bool little = false;
    if (!FindMakerNoteInFile(file, note, offset, little)) return 0;
    if (offset < 0 || note.empty()) abort();
    return 0;
}
