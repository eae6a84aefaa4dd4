// One prepared slide image: a JPEG file on disk with its size in pixels and its length, as the
// gallery wizard hands it to the builder. The caller's words are copied and never read here.
#pragma once

#include <cstdint>
#include <string>

struct FlashImageInfo {
    uint16_t callerWord = 0;
    uint16_t width = 0, height = 0;  // pixels
    int32_t byteLength = 0;          // of the file
    uint32_t callerValue1 = 0, callerValue2 = 0;
    std::string fileName;  // UTF-8 path
    uint16_t bitmapId = 0;  // set when the image is registered
    uint8_t callerByte = 0;

    bool IsValid() const { return width != 0 && height != 0 && byteLength > 0 && !fileName.empty(); }
};
