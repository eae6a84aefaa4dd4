/*
 * Reads EXIF/TIFF directories out of a byte buffer and turns entry values between the file's byte
 * order and this machine's. WalkExifDirectory hands each entry to a callback with a cursor already
 * placed at its value; ReadExifValues can copy such a value into memory order, and
 * ExifValuesInOrder goes the other way. Both conversions share TurnUnicodeComment, because UTF-16
 * text stored as UNDEFINED has one-byte units and the numeric swap would pass it by.
 */
#include "ExifDirectoryWalker.h"

#include <algorithm>
#include <cstring>

#include "Metadata/RawChains.h"

namespace md {

namespace {

constexpr uint16_t kUserComment = 37510;

// A "UNICODE" UserComment is UTF-16 in the file's byte order but little-endian in memory (as
// DecodeUserComment reads it), so the units of a big-endian file are turned on the way in and out.
void TurnUnicodeComment(uint16_t tag, uint16_t type, std::vector<uint8_t>& value) {
    if (tag != kUserComment || type != kUndefined || value.size() < 8 || std::memcmp(value.data(), "UNICODE", 8) != 0)
        return;
    for (size_t i = 8; i + 1 < value.size(); i += 2) std::swap(value[i], value[i + 1]);
}

}  // namespace

bool WalkExifDirectory(const win::ByteCursor& file, uint64_t offset, const ExifDirectoryLimits& limits,
                       const std::function<bool(const ExifDirectoryEntry&)>& visit, uint32_t* next) {
    if (next) *next = 0;
    win::ByteCursor in = file;
    in.seek(offset);
    const auto declared = in.u16();
    if (!declared) return false;
    // An entry takes 12 bytes: tag 2, type 2, count 4, field 4.
    if (limits.wholeOrNothing && !in.has(uint64_t(*declared) * 12)) return false;
    const uint32_t n = std::min<uint32_t>(*declared, limits.maxEntries);
    for (uint32_t i = 0; i < n; ++i) {
        ExifDirectoryEntry e;
        e.position = in.position();
        const auto tag = in.u16(), type = in.u16();
        const auto count = in.u32(), field = in.u32();
        if (!field) return true;  // a failed read fails all later ones: only whole entries are seen
        e.tag = *tag;
        e.type = *type;
        e.count = *count;
        e.field = *field;
        e.bytes = uint64_t(ExifTypeSize(e.type)) * e.count;
        e.value = file;
        // Values of up to four bytes sit in the field itself, 8 bytes into the entry; longer ones
        // are at the offset the field holds.
        e.value.seek(e.bytes <= 4 ? e.position + 8 : uint64_t(e.field));
        if (!visit(e)) return true;
    }
    if (next) {
        win::ByteCursor after = file;
        // The link follows all declared entries, even those beyond maxEntries: offset 8 with 3
        // entries puts it at 8 + 2 + 36 = 46.
        after.seek(offset + 2 + uint64_t(*declared) * 12);
        if (const auto link = after.u32()) *next = *link;
    }
    return true;
}

std::vector<uint8_t> ReadExifValues(win::ByteCursor in, uint16_t tag, uint16_t type, uint32_t count) {
    const uint32_t unit = ExifTypeSize(type);
    const uint32_t word = (type == kRational || type == kSRational) ? 4 : unit;
    const uint64_t total = uint64_t(unit) * count;
    // This check covers all the reads below, so their results can be dereferenced without a test.
    if (unit == 0 || !in.has(total)) return {};
    std::vector<uint8_t> out(static_cast<size_t>(total));
    for (size_t at = 0; at < out.size(); at += word) {
        if (word == 1) out[at] = *in.u8();
        else if (word == 2) { const uint16_t v = *in.u16(); std::memcpy(&out[at], &v, 2); }
        else if (word == 4) { const uint32_t v = *in.u32(); std::memcpy(&out[at], &v, 4); }
        else { const uint64_t v = *in.u64(); std::memcpy(&out[at], &v, 8); }
    }
    if (in.order() == win::ByteOrder::Big) TurnUnicodeComment(tag, type, out);
    return out;
}

std::vector<uint8_t> ExifValuesInOrder(const ExifRawEntry& entry, bool bigEndian) {
    const uint8_t* p = ExifValueBytes(entry);
    std::vector<uint8_t> v(p, p + size_t(p ? ExifValueSize(entry) : 0));
    const uint32_t unit = ExifTypeSize(entry.type);
    // Reversing a rational as one 8-byte word would swap numerator and denominator, so its halves
    // turn separately.
    const uint32_t word = (entry.type == kRational || entry.type == kSRational) ? 4 : unit;
    if (bigEndian && word >= 2)
        for (size_t i = 0; i + word <= v.size(); i += word) std::reverse(v.begin() + i, v.begin() + i + word);
    if (bigEndian) TurnUnicodeComment(entry.tag, entry.type, v);
    return v;
}

}  // namespace md
