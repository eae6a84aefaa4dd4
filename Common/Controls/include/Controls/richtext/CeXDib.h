// A packed device-independent bitmap in one block (header, colour table, rows bottom-up): the
// 8-bit canvas on which the palette fill effects are computed before they are shown.
#pragma once

#include "Foundation/BitmapTypes.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class CCeXDib {
public:
    CCeXDib() = default;
    virtual ~CCeXDib() = default;
    CCeXDib(const CCeXDib&) = delete;
    CCeXDib& operator=(const CCeXDib&) = delete;

    // Frees what there was and makes a new block; its colour table is left for the caller to fill.
    // Null for a geometry without pixels or too large to allocate.
    void* Create(int width, int height, int bitCount);
    void Free();
    void Clone(const CCeXDib& other);

    // The first row in memory (the bottom one); null without a block.
    uint8_t* GetBits();
    const uint8_t* GetBits() const;
    int GetWidth() const { return int(m_header.biWidth); }
    int GetHeight() const { return int(m_header.biHeight); }
    int GetLineWidth() const { return m_lineWidth; }
    int GetBitCount() const { return m_header.biBitCount; }
    int GetNumColors() const { return m_colourCount; }
    int GetPaletteSize() const { return m_colourCount * 4; }
    size_t GetSize() const { return m_block.size(); }
    RGBQUAD* Palette();
    const RGBQUAD* Palette() const;

    // Entries at or past the colour count change nothing.
    void SetPaletteIndex(int index, BYTE red, BYTE green, BYTE blue);
    // Moves every entry `percent` (at most 100) of the way to the colour.
    void BlendPalette(COLORREF colour, int percent);
    // Entry i holds grey level i; the first is black and the last white.
    void SetGrayPalette();
    void Clear(BYTE value);
    // y counts from the top; positions outside change nothing.
    void SetPixelIndex(int x, int y, BYTE index);

    // The picture as 32-bit pixels (blue, green, red, alpha 0), top row first, `stride` pixels a
    // row; what a screen copy of the bitmap shows. 8-bit bitmaps only; false otherwise.
    bool ExpandTo(uint32_t* pixels, int stride) const;

    // A BMP file: the 14-byte file header and the block, through the atomic writer.
    bool WriteBmp(const std::filesystem::path& file) const;

    static RGBQUAD ColorToRgbQuad(COLORREF colour);

private:
    BITMAPINFOHEADER m_header{};
    int m_lineWidth = 0;
    int m_colourCount = 0;
    std::vector<uint8_t> m_block;
};
