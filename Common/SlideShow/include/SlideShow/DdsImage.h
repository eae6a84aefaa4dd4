// The uncompressed A8R8G8B8 DDS pictures of the suite (the venetian-blinds mask): a bounds-checked
// reader that refuses every other kind of DDS with a code, its writer, and the mask's own shape
// (docs/slideshow-mask.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

enum class DdsStatus {
    Ok,
    CannotOpen,         // the file cannot be opened or read
    Truncated,          // shorter than the 128-byte header
    NotDds,             // no "DDS " magic
    BadHeaderSize,      // the header's size is not 124 or its pixel format's not 32
    UnsupportedFormat,  // compressed (FourCC), without alpha or RGB, or not 32 bits a pixel
    BadMasks,           // not the masks of A8R8G8B8
    BadDimensions,      // a width or height of 0, or above 16384
    ShortPixels,        // fewer than width × height × 4 bytes after the header
};
const char* DdsStatusText(DdsStatus status);

inline constexpr size_t kDdsHeaderBytes = 128;

struct DdsImage {
    int width = 0, height = 0;
    // Rows top first, four bytes a pixel: blue, green, red, alpha (the texture's staging order).
    std::unique_ptr<uint8_t[]> bgra;

    uint8_t Alpha(int x, int y) const { return bgra[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
    size_t Bytes() const { return size_t(width) * size_t(height) * 4; }

    // The picture of a whole file in memory; on failure the image stays empty.
    static DdsStatus Parse(std::span<const uint8_t> file, DdsImage& out);
    // The header first, then the pixels straight into the image.
    static DdsStatus Read(const std::filesystem::path& path, DdsImage& out);
};

// Checks the 128 bytes of a header against the whole file's size; the size on success.
DdsStatus ReadDdsHeader(std::span<const uint8_t> header, uint64_t fileBytes, int& width, int& height);
// A whole DDS file of w × h A8R8G8B8 pixels given as blue, green, red, alpha.
std::vector<uint8_t> EncodeDds(int width, int height, std::span<const uint8_t> bgra);

// The venetian-blinds mask: 1024 × 1024, 16 horizontal bands of 64 rows whose alpha runs from 0
// at a band's top row to 255 at its bottom row; white where it is opaque.
inline constexpr int kBlindsMaskSide = 1024;
inline constexpr int kBlindsMaskBands = 16;
uint8_t BlindsMaskAlpha(int row);
std::vector<uint8_t> BlindsMaskFile();
