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
    if (!in.ok() || *headerSize < 40 || *width <= 0 || *height <= 0 || *width > 1024 || *height > 2048)
        return std::nullopt;
    IconImageInfo info;
    info.width = *width;
    info.height = *height / 2;
    const uint32_t bits = uint32_t(*planes) * uint32_t(*bitCount);
    if (info.height <= 0 || bits == 0 || bits > 32)
        return std::nullopt;
    info.bitsPerPixel = int(bits);
    uint64_t paletteEntries = *coloursUsed;
    if (paletteEntries == 0)
        paletteEntries = info.bitsPerPixel == 1 ? 2 : info.bitsPerPixel == 4 ? 16 : info.bitsPerPixel == 8 ? 256 : 0;
    if (paletteEntries > 256)
        return std::nullopt;
    info.colourStride = (size_t(info.width) * size_t(info.bitsPerPixel) + 31) / 32 * 4;
    info.maskStride = (size_t(info.width) + 31) / 32 * 4;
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

std::optional<IconImageInfo> FindIconImage(std::span<const uint8_t> file, int width, int height) {
    win::ByteCursor in(file);
    const auto reserved = in.u16();
    const auto type = in.u16();
    const auto count = in.u16();
    if (!in.ok() || *reserved != 0 || *type != 1)
        return std::nullopt;
    for (int i = 0; i < *count; ++i) {
        in.skip(8);  // width, height, colours, reserved, planes, bit count: the image header decides
        const auto size = in.u32();
        const auto offset = in.u32();
        if (!in.ok())
            return std::nullopt;
        if (*offset > file.size() || *size > file.size() - *offset)
            continue;
        const auto image = ParseIconImage(file.subspan(*offset, *size));
        if (image && image->width == width && image->height == height && image->bitsPerPixel == 32)
            return image;
    }
    return std::nullopt;
}
