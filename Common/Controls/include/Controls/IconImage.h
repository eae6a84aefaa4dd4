// Icon images in the BMP form of `.ico` files: an information header whose height counts the
// colour rows and the mask rows together, a colour table, the colour (XOR) rows and the mask (AND)
// rows. Parsing only points into the caller's bytes, after checking that every part is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct IconImageInfo {
    int width = 0;
    int height = 0;  // the header's height halved
    int bitsPerPixel = 0;
    std::span<const uint8_t> header;  // the information header and its colour table
    std::span<const uint8_t> colour;
    std::span<const uint8_t> mask;
    size_t colourStride = 0;
    size_t maskStride = 0;
};

// Null when the bytes are not a complete icon image in BMP form.
std::optional<IconImageInfo> ParseIconImage(std::span<const uint8_t> bytes);

// A cursor image of a `.cur` file with its hot spot.
struct CursorImageInfo {
    IconImageInfo image;
    int hotX = 0;
    int hotY = 0;
};

// The first image of a `.cur` file with exactly this size, at any depth; null when none.
std::optional<CursorImageInfo> FindCursorImage(std::span<const uint8_t> file, int width, int height);

// The first image of an `.ico` file with exactly this size at 32 bits per pixel; null when there
// is none (an image of that size at another depth does not count) or the file is broken.
std::optional<IconImageInfo> FindIconImage(std::span<const uint8_t> file, int width, int height);
