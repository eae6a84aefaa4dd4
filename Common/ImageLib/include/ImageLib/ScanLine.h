// One-row converters and nearest-neighbour resamplers over plain byte buffers.
#pragma once

#include "Foundation/BitmapTypes.h"

#include <cstdint>

void Convert555To24(const uint8_t* source, uint8_t* dest, int count);
void Convert32To24(const uint8_t* source, uint8_t* dest, int count);
inline constexpr auto& Copy32To24Row = Convert32To24;
// The expanders write from the last pixel to the first, so a row may expand in place.
void Expand1To24(const uint8_t* source, uint8_t* dest, int count, const RGBQUAD* palette);
void Expand4To24(const uint8_t* source, uint8_t* dest, int count, const RGBQUAD* palette);
void Expand8To24(const uint8_t* source, uint8_t* dest, int count, const RGBQUAD* palette);
void ExpandBitsToBytes(const uint8_t* source, uint8_t* dest, int count, uint8_t zero, uint8_t one);
void ExpandNibblesToBytes(const uint8_t* source, uint8_t* dest, int count);
void PackBitsFromBytes(const uint8_t* source, uint8_t* dest, int count);
void PackNibblesFromBytes(const uint8_t* source, uint8_t* dest, int count);

// 512-byte clamp table for CMYK rows: entries 0..255 are 0, entry 256 + i is i.
class CMYKTable {
public:
    ~CMYKTable() { Release(); }
    bool Create();
    void Release();
    const uint8_t* Get() const { return m_table; }

private:
    uint8_t* m_table = nullptr;
};
void ConvertCMYKToRGB(const uint8_t* source, uint8_t* dest, int count, const uint8_t* clampTable,
                      bool inverted, bool planar);

void ResampleRow1(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
void ResampleRow4(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
void ResampleRow8(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
void ResampleRow16(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
void ResampleRow24(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
void ResampleRow32(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
void ResampleRow64(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
void ResampleRow555To24(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount);
// Dispatches 1, 4, 8, 16, 24 and 32 bits; 0 for any other depth.
int ResampleRow(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount, int bitsPerPixel);
// The drawing code's name; it also takes 64-bit rows.
int StretchRow(const uint8_t* source, int sourceCount, uint8_t* dest, int destCount, int bitsPerPixel);
