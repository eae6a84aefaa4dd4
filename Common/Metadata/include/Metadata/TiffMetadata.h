// Metadata of a TIFF file rewritten without touching its pixels: the file is kept byte for
// byte, the new blocks and a new first directory are appended, and the header is pointed at
// that directory. The first directory keeps its image-structure fields as they were, and its
// resolution when the new tags give none.
#pragma once

#include <cstdint>
#include <vector>

#include "Metadata/RawChains.h"

namespace md {

// The picture's sound (the audio annotation item's bytes, a whole WAV file) as an UNDEFINED
// field of the first directory. TIFF has no standard field for a sound, so it takes a tag of the
// range that the TIFF 6.0 text leaves free for private reuse (65000 to 65535).
inline constexpr uint16_t kTiffAudioTag = 65280;

struct TiffMetadata {
    const ExifRawEntry* exif = nullptr;  // TIFF, EXIF and GPS tags; structure tags are ignored
    std::vector<uint8_t> xmp;           // tag 700
    std::vector<uint8_t> iptc;          // tag 33723
    std::vector<uint8_t> icc;           // tag 34675
    std::vector<uint8_t> audio;         // kTiffAudioTag; empty: the file keeps no sound
};

// 0, PI_E_NOT_THIS_FORMAT, PI_E_UNSUPPORTED_VARIANT (BigTIFF), PI_E_CORRUPT or PI_E_LIMITS.
int32_t RewriteTiffMetadata(const std::vector<uint8_t>& in, const TiffMetadata& meta, std::vector<uint8_t>& out);

}  // namespace md
