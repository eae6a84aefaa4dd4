/*
 * Holds a picture as one calloc block: a 40-byte header, the palette, then the rows from the top
 * down, each padded to 4 bytes. Create makes the block, Palette and Row compute addresses inside
 * it from the stored sizes, and Release hands it to the caller, who must then free it. Orient
 * builds a second picture by finding, for each target pixel, the stored pixel that belongs there.
 */
#include "CodecSupport/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "CodecSupport/Settings.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/LargePages.h"

namespace codec {

Picture::Picture(Picture&& o) noexcept { *this = std::move(o); }
Picture& Picture::operator=(Picture&& o) noexcept {
    // Without this test a move onto itself would free the block and then keep the dead pointer.
    if (this != &o) {
        std::free(block_);
        block_ = std::exchange(o.block_, nullptr);
        width_ = o.width_;
        height_ = o.height_;
        bpp_ = o.bpp_;
        compression_ = o.compression_;
        paletteCount_ = o.paletteCount_;
        stride_ = o.stride_;
    }
    return *this;
}
Picture::~Picture() { std::free(block_); }

int32_t Picture::Create(int32_t width, int32_t height, int32_t bpp, uint32_t compression, uint32_t paletteCount,
                        Pages pages) {
    if (width <= 0 || height <= 0 || paletteCount > 256) return PI_E_CORRUPT;
    if (AboveLimit(width, height)) return PI_E_LIMITS;
    // Bits are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so (120 + 31) /
    // 32 * 4 = 16 bytes.
    const uint64_t stride = (uint64_t(width) * uint64_t(bpp) + 31) / 32 * 4;
    const uint64_t total = 40 + 4 * uint64_t(paletteCount) + stride * uint64_t(height);
    // This bound also keeps the int32_t image size in the header from overflowing.
    if (total > SIZE_MAX / 2 || total > INT32_MAX) return PI_E_LIMITS;
    auto* block = static_cast<uint8_t*>(std::calloc(1, size_t(total)));
    if (!block) return PI_E_OUT_OF_MEMORY;
    // Written once, row after row: a 24-megapixel picture takes a few dozen faults, not 17,600.
    if (pages == Pages::Large) win::AskForLargePages(block, size_t(total));
    // The old block goes only once the new one exists, so a failed Create leaves the picture as it
    // was.
    std::free(block_);
    block_ = block;
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    compression_ = compression;
    paletteCount_ = paletteCount;
    stride_ = size_t(stride);
    // The negative height says that the top row comes first.
    const int32_t header[10] = {40, width, -height, int32_t(1 | (bpp << 16)), int32_t(compression),
                                int32_t(stride * uint64_t(height)), 2835, 2835, int32_t(paletteCount),
                                int32_t(paletteCount)};
    std::memcpy(block_, header, 40);
    return PI_OK;
}

uint32_t* Picture::Palette() { return reinterpret_cast<uint32_t*>(block_ + 40); }
const uint32_t* Picture::Palette() const { return reinterpret_cast<const uint32_t*>(block_ + 40); }
uint8_t* Picture::Row(int32_t y) { return block_ + 40 + 4 * size_t(paletteCount_) + stride_ * size_t(y); }
const uint8_t* Picture::Row(int32_t y) const {
    return block_ + 40 + 4 * size_t(paletteCount_) + stride_ * size_t(y);
}
// The sizes stay as they were, so Row and Palette must not be used until Create has succeeded
// again.
void* Picture::Release() { return std::exchange(block_, nullptr); }
void Picture::SetGreyPalette() {
    for (uint32_t i = 0; i < paletteCount_; ++i) {
        // Spreads the entries evenly: 4 of them become 0, 85, 170 and 255. A single entry is 0,
        // which avoids dividing by zero.
        const uint32_t v = paletteCount_ > 1 ? i * 255 / (paletteCount_ - 1) : 0;
        Palette()[i] = v | v << 8 | v << 16;
    }
}

bool SwapsSides(int o) { return o >= 5 && o <= 8; }

int32_t Orient(const Picture& in, int o, Picture& out) {
    const int32_t bpp = in.Bpp();
    if (bpp != 1 && bpp != 4 && bpp % 8) return PI_E_NOT_SUPPORTED;
    const int32_t w = in.Width(), h = in.Height();
    const bool swap = SwapsSides(o);
    const int32_t ow = swap ? h : w, oh = swap ? w : h;
    if (int32_t r = out.Create(ow, oh, bpp, in.Compression(), in.PaletteCount()); r) return r;
    if (in.PaletteCount()) std::memcpy(out.Palette(), in.Palette(), 4 * size_t(in.PaletteCount()));
    const size_t px = size_t(bpp / 8);
    const int perByte = bpp < 8 ? 8 / bpp : 1;
    const uint8_t mask = uint8_t((1 << std::min(bpp, 8)) - 1);
    for (int32_t y = 0; y < oh; ++y) {
        uint8_t* dst = out.Row(y);
        for (int32_t x = 0; x < ow; ++x) {
            int32_t sx, sy;  // the stored pixel that lands at (x, y)
            // Example for 6: a stored picture 3 wide and 2 high becomes 2 by 3, and (0, 0) takes
            // sx = 0, sy = 1, the bottom left pixel, which is a quarter turn clockwise.
            switch (o) {
                case 2: sx = w - 1 - x; sy = y; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sx = x; sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: sx = x; sy = y; break;
            }
            if (bpp >= 8) {
                std::memcpy(dst + size_t(x) * px, in.Row(sy) + size_t(sx) * px, px);
                continue;
            }
            // Packed indices, the leftmost pixel in the high bits.
            const int from = (perByte - 1 - sx % perByte) * bpp, to = (perByte - 1 - x % perByte) * bpp;
            const uint8_t v = uint8_t((in.Row(sy)[sx / perByte] >> from) & mask);
            uint8_t& d = dst[x / perByte];
            // Clears the target's bits before setting them, so the neighbours in the same byte
            // survive.
            d = uint8_t((d & ~(mask << to)) | (v << to));
        }
    }
    return PI_OK;
}

}  // namespace codec
