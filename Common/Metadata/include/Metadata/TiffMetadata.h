// Metadata of a TIFF file rewritten without touching its pixels: the file is kept byte for
// byte, the new blocks and a new first directory are appended, and the header is pointed at
// that directory. The first directory keeps its image-structure fields as they were, and its
// resolution when the new tags give none.
#pragma once

#include <cstdint>
#include <vector>

#include "Metadata/RawChains.h"

namespace md {

struct TiffMetadata {
    const ExifRawEntry* exif = nullptr;  // TIFF, EXIF and GPS tags; structure tags are ignored
    std::vector<uint8_t> xmp;           // tag 700
    std::vector<uint8_t> iptc;          // tag 33723
    std::vector<uint8_t> icc;           // tag 34675
};

// 0, PI_E_NOT_THIS_FORMAT, PI_E_UNSUPPORTED_VARIANT (BigTIFF), PI_E_CORRUPT or PI_E_LIMITS.
int32_t RewriteTiffMetadata(const std::vector<uint8_t>& in, const TiffMetadata& meta, std::vector<uint8_t>& out);

}  // namespace md
