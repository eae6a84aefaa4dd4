// What a file's TIFF structure says about camera data, read through the bounds-checked cursor.
#include <algorithm>
#include <vector>

#include "Pollisk.h"
#include "Win/ByteCursor.h"

namespace pollisk {
namespace {

constexpr uint16_t kPhotometric = 262, kSubIfds = 330, kExifIfd = 34665, kDngVersion = 50706;
constexpr uint16_t kCfaRepeatDim = 33421, kCfaPattern = 33422, kExifCfaPattern = 41730;
constexpr uint32_t kPhotometricCfa = 32803;
constexpr size_t kMaxDirectories = 64;
constexpr uint16_t kMaxEntries = 4096;
constexpr uint32_t kMaxSubIfds = 16;

// The offsets of a directory-pointer entry (LONG or IFD type); the cursor stands at its value.
void PushOffsets(win::ByteCursor entry, const win::ByteCursor& whole, uint16_t type, uint32_t count,
                 std::vector<uint32_t>& pending) {
    // Types 4 and 13 both hold 32-bit offsets, so one read width serves for either; other types
    // and empty entries add nothing.
    if ((type != 4 && type != 13) || count == 0) return;
    count = std::min(count, kMaxSubIfds);
    // One offset fits in the entry's four value bytes and is read in place. With two or more,
    // those bytes say where the list starts: a count of 3 seeks there and reads three offsets.
    if (count > 1) {
        const auto at = entry.u32();
        if (!at) return;
        entry = whole;
        if (!entry.seek(*at)) return;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (const auto offset = entry.u32()) pending.push_back(*offset);
}

}  // namespace

// Walks the directories with a work list instead of recursion; signs found before a malformed part
// are kept.
TiffSigns ReadTiffSigns(const uint8_t* data, size_t size) {
    TiffSigns s;
    win::ByteCursor whole(data, size);
    const auto mark = whole.u16();
    if (!mark || (*mark != 0x4949 && *mark != 0x4D4D)) return s;
    whole.setOrder(*mark == 0x4949 ? win::ByteOrder::Little : win::ByteOrder::Big);
    // An empty read also differs from 42, so a file that ends here is reported as no TIFF.
    if (whole.u16() != 42) return s;
    s.tiff = true;
    const auto first = whole.u32();
    // Summed in 64 bits, since 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and pass.
    if (!first || uint64_t(*first) + 2 > size) {
        s.directoryPastEnd = true;
        return s;
    }
    if (const auto tag = whole.bytes(2)) s.canon = (*tag)[0] == 'C' && (*tag)[1] == 'R';
    // The chain of directories, their SubIFDs and EXIF directories, each read once.
    std::vector<uint32_t> pending{*first}, seen;
    while (!pending.empty() && seen.size() < kMaxDirectories) {
        const uint32_t at = pending.back();
        pending.pop_back();
        // Offset 0 ends a chain, and skipping offsets already seen keeps directories that point at
        // each other from looping.
        if (at == 0 || std::find(seen.begin(), seen.end(), at) != seen.end()) continue;
        seen.push_back(at);
        win::ByteCursor dir = whole;
        if (!dir.seek(at)) continue;
        const auto count = dir.u16();
        if (!count) continue;
        for (uint16_t i = 0; i < std::min(*count, kMaxEntries); ++i) {
            const auto tag = dir.u16(), type = dir.u16();
            const auto n = dir.u32();
            // Copied before the skip, so reading the value never moves `dir` off its 12-byte entry
            // steps.
            win::ByteCursor value = dir;
            if (!tag || !type || !n || !dir.skip(4)) break;
            switch (*tag) {
                case kPhotometric: {
                    // A SHORT fills only the first two value bytes; read as 32 bits in big-endian
                    // order, 32803 (0x8023) would become 0x80230000.
                    const uint32_t v = *type == 3 ? value.u16().value_or(0) : value.u32().value_or(0);
                    s.cfa |= v == kPhotometricCfa;
                    break;
                }
                case kCfaRepeatDim: case kCfaPattern: case kExifCfaPattern: s.cfa = true; break;
                case kDngVersion: s.dng = true; break;
                case kSubIfds: case kExifIfd: PushOffsets(value, whole, *type, *n, pending); break;
                default: break;
            }
        }
        if (const auto next = dir.u32()) pending.push_back(*next);
    }
    return s;
}

}  // namespace pollisk
