// Pictures another program put on the clipboard as a packed DIB (header, colour table or masks,
// rows). The block is untrusted: header, table and rows must fit it before any pixel is read.
#pragma once

#include "ImageLib/DIB.h"

#include <cstddef>
#include <cstdint>

// The picture of a packed DIB block: 32-bit rows become 24-bit, 16-bit rows with masks become
// 5-5-5; an empty reference for a block that does not hold what its header says, for core headers
// and for run-length-encoded rows.
CDIBPtr ImportPackedDIB(const uint8_t* block, size_t size);

// 16-bit pixels with the given channel masks to 5-5-5; rows of (width + 1) / 2 x 4 bytes.
void ConvertBitfields16To555(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, const uint8_t* source,
                             uint8_t* dest, int width, int height, int bitCount);
