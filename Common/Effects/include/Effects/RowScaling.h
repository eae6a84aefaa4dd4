// Row helpers under the names the browser, the layer editor and the scanner session use: the
// nearest-neighbour row scalers of the image library (an error accumulator: per destination pixel
// sum += source count, and while sum > destination count the source steps one pixel), the 5-5-5
// widening, and the CMYK converter of scanned samples.
#pragma once

#include "ImageLib/ScanLine.h"

#include <cstdint>

// Both return the end of the written destination row.
inline uint8_t* ScaleRow24(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount) {
    ResampleRow24(source, sourceCount, dest, destCount);
    return dest + 3 * (destCount > 0 ? destCount : 0);
}
inline uint8_t* ScaleRow555To24(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount) {
    ResampleRow555To24(source, sourceCount, dest, destCount);
    return dest + 3 * (destCount > 0 ? destCount : 0);
}
inline void ConvertRow555To24(const uint8_t* source, uint8_t* dest, int count) { Convert555To24(source, dest, count); }

// CMYK samples of 8 bits to 3-byte pixels through the 512-byte table of CMYKTable (256 zeros,
// then 0..255). Per ink X: s = X (255 - K) / 255 + K, and the result is 255 for s = 0, else
// 256 - s; the pixel holds the results for yellow, magenta, cyan (blue, green, red).
class CmykToRgbConverter {
public:
    CmykToRgbConverter() { m_table.Create(); }
    // Interleaved: X0, X1, X2, K per pixel; planar: four planes of `count` bytes. `inverted`
    // first replaces every sample by 255 minus itself. False when the table could not be made.
    bool Convert(const uint8_t* source, uint8_t* dest, int count, bool inverted, bool planar) const;

private:
    CMYKTable m_table;
};
