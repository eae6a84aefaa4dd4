// The pixel work on an image that came from a TWAIN source, before it is saved: the checks of a
// native transfer's packed DIB, the image of a memory transfer, the CMYK and planar fix-ups, the
// row flip and the 48 to 64-bit widening. Every size a source reports is untrusted: it is checked
// in 64 bits against the buffer it describes before a byte is touched.
#pragma once

#include <cstdint>

#include "ImageLib/DIB.h"
#include "Twain/TwainTypes.h"

namespace twainimage {

// The largest image buffer a transfer sets up: the image library's 2^31 - 1 bytes.
inline constexpr uint64_t kMaxImageBytes = (uint64_t(1) << 31) - 1;

// The layout of a memory transfer's image: each row `stride` bytes (on 4 bytes) of which the
// first `copyLength` carry pixels. Zero sizes for an image that cannot be laid out (no width,
// an unknown or negative length, no bits, or a buffer past kMaxImageBytes).
struct MemoryLayout {
    uint64_t copyLength = 0;
    uint64_t stride = 0;
    uint64_t rows = 0;
    uint64_t Size() const { return stride * rows; }
};
MemoryLayout LayoutOf(const TW_IMAGEINFO& info);

// Whether the packed DIB in `block` holds what its header says: a 40-byte header, a bit count
// the image library knows, a colour table and rows (and a stated image size) inside the block.
bool NativeDibFits(HGLOBAL block);

// The image of a memory transfer over `bits` (rows top-down in `layout`, from malloc, taken over
// even on failure): the header is the image's own (a white-then-black table for line art, a grey
// ramp for 8-bit grey and palette images, the 16-bit grey layout for one 16-bit sample), and the
// rows are turned bottom-up.
CDIBPtr MemoryImage(const TW_IMAGEINFO& info, const MemoryLayout& layout, uint8_t* bits);

// The pixel layout the source sent made one the encoders take: CMYK becomes a new 24-bit image
// (rows on 4 bytes, whatever the width), planar RGB is interleaved in place; anything else is
// given back as it is. Empty for a CMYK image that is not 8 bits a sample.
CDIBPtr FixupImage(const TW_IMAGEINFO& info, const CDIBPtr& image);

// The three planes (each a third of `size`) interleaved into triples; nothing when `size` is not
// a multiple of 3.
void PlanarToChunky(uint8_t* bits, uint64_t size);

// Swaps row i with row (rows - 1 - i) when `size` is a whole number of rows of `rowLength`.
void FlipRows(uint8_t* bits, uint64_t size, uint64_t rowLength);

// A 48-bit image as a new 64-bit one: each pixel's three samples in order, the fourth word 0.
CDIBPtr WidenTo64(const CDIBPtr& image);

}  // namespace twainimage
