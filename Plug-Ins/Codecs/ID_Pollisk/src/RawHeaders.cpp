// The headers of RAW families that name offsets into the file, checked before LibRaw parses them:
// LibRaw follows them into bytes that are not there, and took a minute and a half to give up on a
// Phase One file cut to a few KB.
#include <algorithm>
#include <cstring>

#include "Pollisk.h"
#include "Win/ByteCursor.h"

namespace pollisk {
namespace {

// True when `length` bytes from `offset` lie inside the file.
bool Inside(uint64_t offset, uint64_t length, size_t size) { return offset <= size && length <= size - offset; }

// Phase One (IIQ): a header "IIII?waR" or "MMMMRaw?" where LibRaw looks for it (the first of
// either mark in the first 32 bytes), the directory's offset, then the count of 16-byte entries
// (tag, format, size, value or offset); a value above 4 bytes lies at its offset.
bool PhaseOnePastEnd(const uint8_t* data, size_t size) {
    const size_t look = std::min<size_t>(size, 32);
    const auto find = [&](const char* mark) -> const uint8_t* {
        for (size_t i = 0; i + 4 <= look; ++i)
            if (std::memcmp(data + i, mark, 4) == 0) return data + i;
        return nullptr;
    };
    const uint8_t* at = find("MMMM");
    if (!at) at = find("IIII");
    if (!at) return false;
    const size_t base = size_t(at - data);
    win::ByteCursor c(data, size, *at == 'I' ? win::ByteOrder::Little : win::ByteOrder::Big);
    c.seek(base + 4);
    // Without Phase One's "Raw" LibRaw goes no further.
    if (const auto magic = c.u32(); !magic || *magic >> 8 != 0x526177) return false;
    const auto directory = c.u32();
    if (!directory || !Inside(uint64_t(base) + *directory, 8, size)) return true;
    c.seek(base + *directory);
    const auto entries = c.u32();
    if (!entries || !c.skip(4) || !Inside(c.position(), uint64_t(*entries) * 16, size)) return true;
    for (uint32_t i = 0; i < *entries; ++i) {
        c.skip(8);
        const uint32_t length = c.u32().value_or(0), value = c.u32().value_or(0);
        if (length > 4 && !Inside(uint64_t(base) + value, length, size)) return true;
    }
    return false;
}

// Fujifilm (RAF): "FUJIFILM", then at 84 three big-endian offset and length pairs (the JPEG, the
// directory LibRaw parses, the raw data). The raw data is left to the unpack, which answers a cut
// one as damaged; the preview and the directory are read at open.
bool FujiPastEnd(const uint8_t* data, size_t size) {
    if (size < 8 || std::memcmp(data, "FUJIFILM", 8) != 0) return false;
    win::ByteCursor c(data, size, win::ByteOrder::Big);
    if (!c.seek(84)) return true;
    for (int pair = 0; pair < 2; ++pair) {
        const auto offset = c.u32(), length = c.u32();
        if (!offset || !length) return true;
        if (*offset && !Inside(*offset, *length, size)) return true;
    }
    return false;
}

// Minolta (MRW): "\0MRM" and the big-endian length of the blocks before the raw data.
bool MinoltaPastEnd(const uint8_t* data, size_t size) {
    if (size < 4 || std::memcmp(data, "\0MRM", 4) != 0) return false;
    win::ByteCursor c(data, size, win::ByteOrder::Big);
    c.skip(4);
    const auto length = c.u32();
    return !length || !Inside(8, *length, size);
}

}  // namespace

bool HeaderPastEnd(const uint8_t* data, size_t size) {
    if (!data || !size) return false;
    return PhaseOnePastEnd(data, size) || FujiPastEnd(data, size) || MinoltaPastEnd(data, size);
}

}  // namespace pollisk
