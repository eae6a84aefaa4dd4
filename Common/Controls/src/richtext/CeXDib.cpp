#include "Controls/richtext/CeXDib.h"

#include "Win/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Large enough for any canvas the effects use (32,767 pixels a side at 8 bits), small enough that a
// bad size never asks for gigabytes.
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 30;

}  // namespace

void* CCeXDib::Create(int width, int height, int bitCount) {
    Free();
    if (width <= 0 || height <= 0 || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
        return nullptr;
    const uint64_t lineWidth = ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4;
    const uint64_t imageBytes = lineWidth * uint64_t(height);
    if (imageBytes > kMaxImageBytes)
        return nullptr;
    const int colours = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    header.biSizeImage = DWORD(imageBytes);
    try {
        m_block.assign(sizeof header + size_t(colours) * 4 + size_t(imageBytes), 0);
    } catch (const std::bad_alloc&) {
        m_block.clear();
        return nullptr;
    }
    m_header = header;
    m_lineWidth = int(lineWidth);
    m_colourCount = colours;
    std::memcpy(m_block.data(), &header, sizeof header);
    return m_block.data();
}

void CCeXDib::Free() {
    m_block.clear();
    m_block.shrink_to_fit();
    m_header = BITMAPINFOHEADER{};
    m_lineWidth = 0;
    m_colourCount = 0;
}

void CCeXDib::Clone(const CCeXDib& other) {
    if (&other == this)
        return;
    if (Create(other.GetWidth(), other.GetHeight(), other.GetBitCount()))
        m_block = other.m_block;
}

uint8_t* CCeXDib::GetBits() {
    return m_block.empty() ? nullptr : m_block.data() + sizeof(BITMAPINFOHEADER) + size_t(GetPaletteSize());
}

const uint8_t* CCeXDib::GetBits() const {
    return m_block.empty() ? nullptr : m_block.data() + sizeof(BITMAPINFOHEADER) + size_t(GetPaletteSize());
}

RGBQUAD* CCeXDib::Palette() {
    return m_block.empty() ? nullptr : reinterpret_cast<RGBQUAD*>(m_block.data() + sizeof(BITMAPINFOHEADER));
}

const RGBQUAD* CCeXDib::Palette() const {
    return m_block.empty() ? nullptr : reinterpret_cast<const RGBQUAD*>(m_block.data() + sizeof(BITMAPINFOHEADER));
}

void CCeXDib::SetPaletteIndex(int index, BYTE red, BYTE green, BYTE blue) {
    index &= 0xFF;
    if (m_block.empty() || index >= m_colourCount)
        return;
    Palette()[index] = RGBQUAD{blue, green, red, 0};
}

void CCeXDib::BlendPalette(COLORREF colour, int percent) {
    if (m_block.empty())
        return;
    percent = std::clamp(percent, 0, 100);
    const auto mix = [percent](int target, int entry) { return BYTE((target * percent + entry * (100 - percent)) / 100); };
    RGBQUAD* palette = Palette();
    for (int i = 0; i < m_colourCount; ++i) {
        palette[i].rgbRed = mix(GetRValue(colour), palette[i].rgbRed);
        palette[i].rgbGreen = mix(GetGValue(colour), palette[i].rgbGreen);
        palette[i].rgbBlue = mix(GetBValue(colour), palette[i].rgbBlue);
    }
}

void CCeXDib::SetGrayPalette() {
    if (m_block.empty() || m_colourCount == 0)
        return;
    for (int i = 0; i < m_colourCount; ++i)
        SetPaletteIndex(i, BYTE(i), BYTE(i), BYTE(i));
    SetPaletteIndex(0, 0, 0, 0);
    SetPaletteIndex(m_colourCount - 1, 255, 255, 255);
}

void CCeXDib::Clear(BYTE value) {
    if (uint8_t* bits = GetBits())
        std::memset(bits, value, m_header.biSizeImage);
}

void CCeXDib::SetPixelIndex(int x, int y, BYTE index) {
    uint8_t* bits = GetBits();
    if (!bits || GetBitCount() != 8 || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    bits[size_t(GetHeight() - y - 1) * size_t(m_lineWidth) + size_t(x)] = index;
}

bool CCeXDib::ExpandTo(uint32_t* pixels, int stride) const {
    const uint8_t* bits = GetBits();
    if (!bits || GetBitCount() != 8 || !pixels)
        return false;
    uint32_t colours[256];
    const RGBQUAD* palette = Palette();
    for (int i = 0; i < 256; ++i)
        colours[i] = uint32_t(palette[i].rgbBlue) | uint32_t(palette[i].rgbGreen) << 8 | uint32_t(palette[i].rgbRed) << 16;
    const int width = GetWidth(), height = GetHeight();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits + size_t(height - 1 - y) * size_t(m_lineWidth);
        uint32_t* out = pixels + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x)
            out[x] = colours[row[x]];
    }
    return true;
}

bool CCeXDib::WriteBmp(const std::filesystem::path& file) const {
    if (file.empty() || m_block.empty())
        return false;
    BITMAPFILEHEADER header;
    header.bfType = 0x4D42;
    header.bfSize = DWORD(sizeof header + m_block.size());
    header.bfOffBits = DWORD(sizeof header + sizeof(BITMAPINFOHEADER) + size_t(GetPaletteSize()));
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(m_block.data()), m_block.size());
    std::error_code error;
    return WriteFileAtomically(file, bytes, error);
}

RGBQUAD CCeXDib::ColorToRgbQuad(COLORREF colour) {
    return RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}
