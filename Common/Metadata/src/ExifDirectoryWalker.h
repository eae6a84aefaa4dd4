// The one walker over the directories of EXIF/TIFF bytes: the block reader and the directory
// set both read their entries through it, each with its own limits.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Metadata/RawChains.h"
#include "Win/ByteCursor.h"

namespace md {

struct ExifDirectoryLimits {
    // Entries read from one directory; the rest are ignored.
    uint32_t maxEntries = 4096;
    // Refuse the directory when its entries do not all fit (else stop at the last that does).
    bool wholeOrNothing = false;
};

// One whole entry. `bytes` is type size x count (0 for an unknown type); `value` is a cursor at
// the value, in place or at its offset, failed when that lies outside the bytes.
struct ExifDirectoryEntry {
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    uint32_t field = 0;     // the entry's last four bytes as a number: the value or its offset
    uint64_t position = 0;  // of the entry itself
    uint64_t bytes = 0;
    win::ByteCursor value;
};

// Calls `visit` for each entry of the directory at `offset` until it answers false. False when
// the directory is refused (outside the bytes, no count, or cut with wholeOrNothing). `next`
// gets the next-directory offset, 0 when there is none or it cannot be read.
bool WalkExifDirectory(const win::ByteCursor& file, uint64_t offset, const ExifDirectoryLimits& limits,
                       const std::function<bool(const ExifDirectoryEntry&)>& visit, uint32_t* next = nullptr);

// `count` values of `type` at `in` in this machine's byte order (rationals as two 32-bit words;
// the text of a "UNICODE" UserComment little-endian); empty when they do not fit.
std::vector<uint8_t> ReadExifValues(win::ByteCursor in, uint16_t tag, uint16_t type, uint32_t count);

// The value bytes of an entry in the file's byte order (rationals as two 32-bit words; a
// "UNICODE" UserComment's text too).
std::vector<uint8_t> ExifValuesInOrder(const ExifRawEntry& entry, bool bigEndian);

}  // namespace md
