/*
 * Finds one picture of a wanted size in an icon or cursor file held in memory. The two finders
 * pass a callback to WalkDirectory, which bounds-checks each entry, has ParseIconImage read the
 * bitmap behind it and stops once the callback accepts one. Sizes are compared with the bitmap's
 * own header, not the directory entry, and failure gives an empty optional.
 */
#include "Controls/IconImage.h"

#include "Win/ByteCursor.h"

std::optional<IconImageInfo> ParseIconImage(std::span<const uint8_t> bytes) {
    win::ByteCursor in(bytes);
    const auto headerSize = in.u32();
    const auto width = in.i32();
    const auto height = in.i32();
    const auto planes = in.u16();
    const auto bitCount = in.u16();
    in.skip(16);  // compression, image size, resolutions
    const auto coloursUsed = in.u32();
    // One ok() check covers all the reads above, before anything is dereferenced. The height limit
    // is twice the width limit because the stored height counts colour rows and mask rows
    // together: a 32-pixel icon says 64.
    if (!in.ok() || *headerSize < 40 || *width <= 0 || *height <= 0 || *width > 1024 || *height > 2048)
        return std::nullopt;
    IconImageInfo info;
    info.width = *width;
    info.height = *height / 2;
    const uint32_t bits = uint32_t(*planes) * uint32_t(*bitCount);
    if (info.height <= 0 || bits == 0 || bits > 32)
        return std::nullopt;
    info.bitsPerPixel = int(bits);
    // Zero means a full palette at 1, 4 or 8 bits and none at other depths. 64 bits keep the sum
    // with headerSize below from wrapping.
    uint64_t paletteEntries = *coloursUsed;
    if (paletteEntries == 0)
        paletteEntries = info.bitsPerPixel == 1 ? 2 : info.bitsPerPixel == 4 ? 16 : info.bitsPerPixel == 8 ? 256 : 0;
    if (paletteEntries > 256)
        return std::nullopt;
    // Rows are padded to 32-bit units: 17 pixels at 4 bits are 68 bits, so 12 bytes, and their
    // mask row takes 4.
    info.colourStride = (size_t(info.width) * size_t(info.bitsPerPixel) + 31) / 32 * 4;
    info.maskStride = (size_t(info.width) + 31) / 32 * 4;
    // Rewinds because the header block includes the fields already read, with the palette after
    // them.
    in.seek(0);
    const auto header = in.bytes(*headerSize + paletteEntries * 4);
    const auto colour = in.bytes(info.colourStride * size_t(info.height));
    const auto mask = in.bytes(info.maskStride * size_t(info.height));
    if (!in.ok())
        return std::nullopt;
    info.header = *header;
    info.colour = *colour;
    info.mask = *mask;
    return info;
}

namespace {

// Walks the directory of an `.ico` (type 1) or `.cur` (type 2) file and gives each complete image
// with its entry's two 16-bit fields (planes and bit count; a cursor's hot spot) to `take`,
// until it returns true.
template <typename Take>
bool WalkDirectory(std::span<const uint8_t> file, uint16_t fileType, Take take) {
    win::ByteCursor in(file);
    const auto reserved = in.u16();
    const auto type = in.u16();
    const auto count = in.u16();
    if (!in.ok() || *reserved != 0 || *type != fileType)
        return false;
    for (int i = 0; i < *count; ++i) {
        in.skip(4);  // width, height, colours, reserved: the image header decides
        const auto first = in.u16();
        const auto second = in.u16();
        const auto size = in.u32();
        const auto offset = in.u32();
        if (!in.ok())
            return false;
        // Testing the offset first keeps the subtraction from wrapping. In a 100-byte file, offset
        // 90 with size 20 is skipped, as 20 > 10.
        if (*offset > file.size() || *size > file.size() - *offset)
            continue;
        if (const auto image = ParseIconImage(file.subspan(*offset, *size)); image && take(*image, *first, *second))
            return true;
    }
    return false;
}

}  // namespace

std::optional<IconImageInfo> FindIconImage(std::span<const uint8_t> file, int width, int height) {
    std::optional<IconImageInfo> found;
    WalkDirectory(file, 1, [&](const IconImageInfo& image, uint16_t, uint16_t) {
        if (image.width != width || image.height != height || image.bitsPerPixel != 32)
            return false;
        found = image;
        return true;
    });
    return found;
}

std::optional<CursorImageInfo> FindCursorImage(std::span<const uint8_t> file, int width, int height) {
    std::optional<CursorImageInfo> found;
    WalkDirectory(file, 2, [&](const IconImageInfo& image, uint16_t hotX, uint16_t hotY) {
        // Depth isn't compared, so the first image of this size in file order wins.
        if (image.width != width || image.height != height)
            return false;
        found = CursorImageInfo{image, hotX, hotY};
        return true;
    });
    return found;
}
