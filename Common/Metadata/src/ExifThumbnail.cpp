#include "Metadata/ExifThumbnail.h"

#include "Win/ByteCursor.h"

namespace md {

namespace {

constexpr uint16_t kTagCompression = 259;
constexpr uint16_t kTagThumbnailOffset = 513;
constexpr uint16_t kTagThumbnailLength = 514;
constexpr uint16_t kCompressionJpeg = 6;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
// More entries than any real thumbnail directory has: a larger count is a broken block.
constexpr uint16_t kMaxThumbnailEntries = 64;

// The directory's entry count and entries after `offset`; false when they do not fit.
bool EnterDirectory(win::ByteCursor& in, uint32_t offset, uint16_t& count) {
    if (offset < 8 || !in.seek(offset)) return false;
    const auto n = in.u16();
    if (!n || !in.has(size_t(*n) * 12 + 4)) return false;
    count = *n;
    return true;
}

}  // namespace

bool FindExifThumbnail(const uint8_t* tiff, size_t size, ExifThumbnailSpan& span) {
    if (!tiff || size < 8) return false;
    win::ByteOrder order;
    if (tiff[0] == 'I' && tiff[1] == 'I') order = win::ByteOrder::Little;
    else if (tiff[0] == 'M' && tiff[1] == 'M') order = win::ByteOrder::Big;
    else return false;
    win::ByteCursor in(tiff, size, order);
    in.skip(2);
    const auto magic = in.u16();
    const auto first = in.u32();
    if (!magic || *magic != 42 || !first) return false;

    // Past the first directory's entries lies the link to the second.
    uint16_t count = 0;
    if (!EnterDirectory(in, *first, count) || !in.skip(uint64_t(count) * 12)) return false;
    const auto second = in.u32();
    if (!second || *second == 0 || *second == *first) return false;
    if (!EnterDirectory(in, *second, count) || count > kMaxThumbnailEntries) return false;

    uint64_t offset = 0, length = 0;
    uint16_t compression = kCompressionJpeg;  // files often leave it out for a JPEG thumbnail
    for (uint16_t i = 0; i < count; ++i) {
        const auto tag = in.u16(), type = in.u16();
        const auto n = in.u32();
        if (!tag || !type || !n || !in.has(4)) return false;
        uint32_t value = 0;
        if (*type == kTypeShort) value = *in.u16(), in.skip(2);
        else if (*type == kTypeLong) value = *in.u32();
        else in.skip(4);
        if (*n != 1 || (*type != kTypeShort && *type != kTypeLong)) continue;
        if (*tag == kTagThumbnailOffset) offset = value;
        else if (*tag == kTagThumbnailLength) length = value;
        else if (*tag == kTagCompression) compression = uint16_t(value);
    }
    if (compression != kCompressionJpeg || length < 2 || offset < 8 || offset + length > size) return false;
    if (tiff[offset] != 0xFF || tiff[offset + 1] != 0xD8) return false;
    span.offset = size_t(offset);
    span.length = size_t(length);
    return true;
}

}  // namespace md
