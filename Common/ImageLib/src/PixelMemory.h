// Pixel buffers, freed with std::free like every buffer an image owns.
#pragma once

#include <cstdint>

// Memory for `size` bytes of pixels, or null; zeroed unless the caller writes every byte itself
// (`zeroed` false: a block from the heap's free lists would otherwise be cleared only to be
// overwritten). Large buffers are backed by huge pages where
// the system offers them: a 72 MB picture then costs a few dozen page faults instead of some
// eighteen thousand, which matters when every band thread is filling fresh memory at once.
uint8_t* AllocatePixels(uint64_t size, bool zeroed = true);
