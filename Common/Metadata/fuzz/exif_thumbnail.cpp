#include <cstdlib>

#include "Metadata/ExifThumbnail.h"

// The span found always lies inside the bytes and starts a JPEG stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    md::ExifThumbnailSpan span;
    if (md::FindExifThumbnail(data, size, span) &&
        (span.offset > size || span.length > size - span.offset || data[span.offset] != 0xFF))
        std::abort();
    return 0;
}
