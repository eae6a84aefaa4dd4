// The JPEG thumbnail of an EXIF block: the second directory (IFD1) names it by offset
// (JPEGInterchangeFormat, 513) and length (JPEGInterchangeFormatLength, 514). Only the first
// directory's entries and the thumbnail directory are read, so a scan can take the thumbnail
// without parsing the rest of the block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace md {

struct ExifThumbnailSpan {
    size_t offset = 0;  // into the TIFF bytes
    size_t length = 0;
};

// Finds the JPEG thumbnail in TIFF bytes (an EXIF block without "Exif\0\0"). False when there
// is none: no second directory, an uncompressed one, an offset or length outside the bytes, or
// bytes there that do not start a JPEG stream (FF D8).
bool FindExifThumbnail(const uint8_t* tiff, size_t size, ExifThumbnailSpan& span);

}  // namespace md
