/*
 * Builds a picture from a block by reading it front to back: header, masks, colour table, rows.
 * Sizes are derived from the header and then requested from a bounded cursor, so a block that is
 * too short ends in an empty reference. Rows then go one of three ways: 32-bit ones are narrowed,
 * masked 16-bit ones are repacked through the channel helpers, and the others are copied whole.
 */
#include "ImageViewCore/ClipboardDIB.h"

#include "ImageLib/DIBManager.h"
#include "ImageLib/ScanLine.h"
#include "Win/ByteCursor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kRgb = 0, kBitfields = 3;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int64_t kMaxSide = 1 << 16;

// Bytes of a row padded to 4: 3 pixels of 24 bits are 72 bits, so 12 bytes.
int64_t Stride(int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

struct Channel {
    int shift = 0;
    int bits = 0;
};

// Takes the lowest set bit as the shift and counts the set bits, which presumes a contiguous mask:
// 0x07E0 gives shift 5, bits 6. An empty mask gives 0 bits.
Channel ChannelOf(uint32_t mask) {
    Channel c;
    for (int bit = 0; bit < 32; ++bit)
        if (mask & (1u << bit)) {
            if (c.bits++ == 0)
                c.shift = bit;
        }
    return c;
}

// Brings a channel to 8 bits; the final 0xFF cuts off neighbouring channels above it. An absent
// channel reads as 0.
uint32_t Scale8(uint16_t word, const Channel& c) {
    if (c.bits == 0 || c.bits > 8)
        return c.bits > 8 ? (uint32_t(word) >> c.shift >> (c.bits - 8)) & 0xFF : 0;
    return ((uint32_t(word) >> c.shift) << (8 - c.bits)) & 0xFF;
}

}  // namespace

void ConvertBitfields16To555(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, const uint8_t* source,
                             uint8_t* dest, int width, int height, int bitCount) {
    if (bitCount != 16 || width <= 0 || height <= 0)
        return;
    const Channel red = ChannelOf(redMask), green = ChannelOf(greenMask), blue = ChannelOf(blueMask);
    const size_t stride = size_t(width + 1) / 2 * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source + y * stride;
        uint8_t* out = dest + y * stride;
        for (int x = 0; x < width; ++x) {
            const uint16_t w = uint16_t(in[2 * x] | in[2 * x + 1] << 8);
            const uint32_t r = Scale8(w, red), g = Scale8(w, green), b = Scale8(w, blue);
            // Red's top five bits land at bit 10 and green's at bit 5 after the multiplication by
            // 4. A 6-bit green of 63 arrives as 0xFC and becomes 31, losing its lowest bit.
            const uint16_t v = uint16_t(((((r >> 3) << 8) & 0x1FFF) | (g & 0xF8)) * 4 | ((b >> 3) & 0x1F));
            out[2 * x] = uint8_t(v);
            out[2 * x + 1] = uint8_t(v >> 8);
        }
    }
}

CDIBPtr ImportPackedDIB(const uint8_t* block, size_t size) {
    if (!block)
        return CDIBPtr();
    win::ByteCursor cursor(block, size);
    const auto headerSize = cursor.u32();
    const auto width = cursor.i32();
    const auto height = cursor.i32();
    const auto planes = cursor.u16();
    const auto bits = cursor.u16();
    const auto compression = cursor.u32();
    cursor.skip(12);  // image size and resolution: the rows are measured from the width
    const auto colours = cursor.u32();
    if (!cursor.ok() || !headerSize || !colours || *headerSize < kInfoHeaderSize || *headerSize > size)
        return CDIBPtr();
    (void)planes;
    const int bitCount = *bits;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return CDIBPtr();
    const bool masks = *compression == kBitfields;
    if (*compression != kRgb && !(masks && (bitCount == 16 || bitCount == 32)))
        return CDIBPtr();
    // Widened before negating, because the lowest 32-bit value has no positive counterpart. The
    // side limit also keeps stride times height well within 64 bits.
    const int64_t w = *width, h = *height < 0 ? -int64_t(*height) : *height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || *colours > 256)
        return CDIBPtr();

    // Masks stand after a plain info header; longer headers hold them inside.
    uint32_t mask[3] = {0x7C00, 0x03E0, 0x001F};
    size_t offset = *headerSize;
    if (masks) {
        win::ByteCursor at(block, size);
        // Both header kinds have the masks at byte 40; only after a plain header do they push the
        // colour table back, to byte 52.
        at.seek(kInfoHeaderSize);
        for (uint32_t& m : mask)
            m = at.u32().value_or(0);
        if (!at.ok())
            return CDIBPtr();
        if (*headerSize == kInfoHeaderSize)
            offset += 12;
    }
    // A count of 0 means the full table for the depth, 16 entries at 4 bits.
    const uint32_t tableCount = *colours ? *colours : bitCount <= 8 ? (1u << bitCount) : 0;
    std::vector<RGBQUAD> table(tableCount);
    win::ByteCursor rows(block, size);
    if (!rows.seek(offset))
        return CDIBPtr();
    const auto tableBytes = rows.bytes(uint64_t(tableCount) * 4);
    if (!tableBytes)
        return CDIBPtr();
    if (tableCount)
        std::memcpy(table.data(), tableBytes->data(), tableBytes->size());
    const int64_t stride = Stride(w, bitCount);
    const auto pixels = rows.bytes(uint64_t(stride * h));
    if (!pixels)
        return CDIBPtr();

    const int outBits = bitCount == 32 ? 24 : bitCount;
    // Above 8 bits a table is still stepped over to reach the rows, but not handed to the picture.
    const int paletteSize = bitCount <= 8 ? int(tableCount) : 0;
    // The height keeps its sign, so rows are stored in the order they came.
    CDIBPtr image = GetDIBManager()->CreateDIB(int(w), *height < 0 ? -int(h) : int(h), outBits, paletteSize,
                                               paletteSize ? table.data() : nullptr);
    if (image.IsNull() || !image->GetBits())
        return CDIBPtr();
    uint8_t* out = image->GetBits();
    const int64_t outStride = Stride(w, outBits);
    if (bitCount == 32) {
        for (int64_t y = 0; y < h; ++y)
            Copy32To24Row(pixels->data() + y * stride, out + y * outStride, int(w));
    } else if (bitCount == 16 && masks) {
        ConvertBitfields16To555(mask[0], mask[1], mask[2], pixels->data(), out, int(w), int(h), 16);
    } else {
        // Depth is unchanged here, so source and destination strides are equal.
        std::memcpy(out, pixels->data(), size_t(stride * h));
    }
    return image;
}
