/*
 * Fills the fixed-size format records of a decoder or an encoder from one FormatEntry. Each record
 * is zeroed first, so a text cut to one byte less than its array still ends in a null.
 */
#include "CodecSupport/FormatRecords.h"

#include <cstring>

namespace codec {

void FillDecoderFormat(IDP_FormatInfo& f, const FormatEntry& e, uint32_t flags, int32_t iconIndex) {
    std::memset(&f, 0, sizeof f);
    f.flags = flags;
    f.formatId = e.id;
    std::strncpy(f.description, e.description, sizeof f.description - 1);
    std::strncpy(f.shortName, e.shortName, sizeof f.shortName - 1);
    size_t at = 0;
    // The list is strings laid end to end: "jpg" and "jpeg" take 4 and 5 bytes, which leaves at on
    // 9.
    for (const char* x = e.extensions; *x; x += std::strlen(x) + 1) {
        const size_t n = std::strlen(x) + 1;
        if (at + n + 1 > sizeof f.extensions) break;  // room for the closing empty one
        std::memcpy(f.extensions + at, x, n);
        at += n;
    }
    f.colour = -1;
    f.iconIndex = iconIndex;
}

void FillEncoderFormat(IEP_FormatInfo& f, const FormatEntry& e, uint32_t flags, int32_t iconIndex) {
    std::memset(&f, 0, sizeof f);
    f.flags = flags;
    f.formatId = e.id;
    std::strncpy(f.description, e.description, sizeof f.description - 1);
    std::strncpy(f.shortName, e.shortName, sizeof f.shortName - 1);
    // strncpy stops at the first null, so an encoder record gets only the first extension.
    std::strncpy(f.extension, e.extensions, sizeof f.extension - 1);
    f.iconIndex = iconIndex;
}

}  // namespace codec
