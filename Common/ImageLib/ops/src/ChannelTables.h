// Per-channel lookup: a routine that maps each channel on its own is run once on a ramp image to
// learn its tables, which then map the picture in parallel. The tables are the routine's
// own output, so the mapping stays the routine's.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace imageops {

// Tables of a 24-bit (256 entries) or 64-bit (65,536 entries) image, in the pixel's memory order
// (24 bits: blue, green, red; 64 bits: red, green, blue; a 64-bit pixel's fourth word is kept).
struct ChannelTables {
    bool deep = false;
    std::vector<uint16_t> channel[3];
};

// Runs `routine(rampHeader, rampBits, resultHeader, resultBits)` on a one-row image whose pixel i
// holds i in every channel; false when the depth is not 24 or 64 or the routine fails.
bool LearnChannelTables(int bitCount,
                        const std::function<int(const BITMAPINFOHEADER*, const uint8_t*, BITMAPINFOHEADER*, uint8_t*)>&
                            routine,
                        ChannelTables& tables);

// Maps the source rows into `resultBits` (same geometry). `report(rowsDone, height)` is called on
// the calling thread as rows get done, and once at the end; false from it cancels and the answer
// is false.
bool MapChannels(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, uint8_t* resultBits,
                 const ChannelTables& tables, const std::function<bool(int, int)>& report);

}  // namespace imageops
