// A picture as a packed DIB in one C-heap block (header, colour table, rows) that the host can
// take over. Rows are stored top row first (negative header height).
#pragma once

#include <cstddef>
#include <cstdint>

namespace codec {

class Picture {
public:
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture();

    // Large pages serve a picture written into fresh memory (a few dozen faults instead of
    // thousands); small ones a picture written while a block of its size is given back page by
    // page, whose freed pages its faults then take again instead of fresh ones.
    enum class Pages { Large, Small };
    // Checks the pixel limit and the size arithmetic before allocating (zeroed).
    int32_t Create(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t compression = 0,
                   uint32_t paletteCount = 0, Pages pages = Pages::Large);
    bool Empty() const { return block_ == nullptr; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Bpp() const { return bpp_; }
    uint32_t Compression() const { return compression_; }
    size_t Stride() const { return stride_; }
    uint32_t PaletteCount() const { return paletteCount_; }
    uint32_t* Palette();
    const uint32_t* Palette() const;
    uint8_t* Row(int32_t y);
    const uint8_t* Row(int32_t y) const;
    // Hands the block over (malloc'd); the picture becomes empty.
    void* Release();
    void SetGreyPalette();

private:
    uint8_t* block_ = nullptr;
    int32_t width_ = 0, height_ = 0, bpp_ = 0;
    uint32_t compression_ = 0, paletteCount_ = 0;
    size_t stride_ = 0;
};

// EXIF orientation 1 to 8 turned into upright pixels; `out` is new, `in` unchanged. Pixels of
// 1, 4 or a whole number of bytes (PI_E_NOT_SUPPORTED for others).
int32_t Orient(const Picture& in, int orientation, Picture& out);
// True for the orientations that swap width and height.
bool SwapsSides(int orientation);

}  // namespace codec
