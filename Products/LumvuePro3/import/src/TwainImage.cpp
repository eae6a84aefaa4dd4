/*
 * Turns what a scanner delivers into bitmaps the program can use. For a memory transfer, LayoutOf
 * sizes the buffer to fill, and MemoryImage wraps that buffer in a header, has FixupImage put the
 * pixels right and then turns the rows over. A native transfer brings a finished bitmap, which
 * NativeDibFits checks against its block and FixupImage then corrects. Functions that return an
 * image report failure with an empty one.
 */
#include "Import/TwainImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Effects/RowScaling.h"
#include "ImageLib/DIBManager.h"

namespace twainimage {
namespace {

constexpr uint32_t kHeaderBytes = sizeof(BITMAPINFOHEADER);

// Bitmap rows are padded to a multiple of four bytes: 7 becomes 8, and 8 stays 8.
uint64_t Align4(uint64_t bytes) { return (bytes + 3) & ~uint64_t(3); }

bool KnownBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 48 ||
           bits == 64;
}

}  // namespace

MemoryLayout LayoutOf(const TW_IMAGEINFO& info) {
    // ImageLength -1 (not known before the end) is refused: the image buffer is made beforehand.
    if (info.ImageWidth <= 0 || info.ImageLength <= 0 || info.BitsPerPixel <= 0) return {};
    const uint64_t bitsPerRow = uint64_t(info.ImageWidth) * uint64_t(info.BitsPerPixel);
    MemoryLayout layout;
    // copyLength is the bytes that carry pixels, stride the padded row: 10 pixels of 1 bit need 2
    // bytes in a row of 4.
    layout.copyLength = (bitsPerRow + 7) / 8;
    layout.stride = Align4(layout.copyLength);
    layout.rows = uint64_t(info.ImageLength);
    if (layout.Size() > kMaxImageBytes) return {};
    return layout;
}

bool NativeDibFits(HGLOBAL block) {
    const uint64_t blockSize = GlobalSize(block);
    if (blockSize < kHeaderBytes) return false;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    if (!header) return false;
    const BITMAPINFOHEADER h = *header;
    GlobalUnlock(block);
    if (h.biSize != kHeaderBytes || h.biPlanes != 1 || !KnownBitCount(h.biBitCount)) return false;
    // A negative height is allowed and means top-down rows; INT32_MIN has no positive counterpart
    // in 32 bits.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    // Compressed rows would not be what the size below counts.
    if (h.biCompression != BI_RGB && h.biCompression != BI_GRAY16) return false;
    const uint64_t maxEntries = h.biBitCount <= 8 ? uint64_t(1) << h.biBitCount : 256;
    if (h.biClrUsed > maxEntries) return false;
    // A count of 0 means a full table up to 8 bits and none above. An 8-bit image of 100 x 50 then
    // has its pixels at 40 + 256 * 4 = 1064 and needs a block of at least 6064 bytes.
    const uint64_t entries = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? maxEntries : 0);
    const uint64_t entrySize = (h.biBitCount == 48 || h.biBitCount == 64) ? 8 : 4;
    const uint64_t offset = uint64_t(kHeaderBytes) + entries * entrySize;
    const uint64_t rows = uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight));
    const uint64_t size = Align4((uint64_t(h.biWidth) * h.biBitCount + 7) / 8) * rows;
    // The offset is compared first, so the unsigned subtraction cannot wrap below zero.
    if (offset > blockSize || size > blockSize - offset) return false;
    return h.biSizeImage <= blockSize - offset;
}

// Takes over bits, which must come from malloc or calloc: they are freed here on failure or pass
// to the image, so the caller must not touch them afterwards.
CDIBPtr MemoryImage(const TW_IMAGEINFO& info, const MemoryLayout& layout, uint8_t* bits) {
    const int bitCount = info.BitsPerPixel;
    uint32_t colours = 0;
    DWORD compression = BI_RGB;
    // The table is sized by the pixel type. A 16-bit image of one sample is marked as grey,
    // because plain BI_RGB at 16 bits means packed colour.
    if (bitCount == 1 && info.PixelType == TWPT_BW) colours = 2;
    else if (bitCount <= 8 && (info.PixelType == TWPT_GRAY || info.PixelType == TWPT_PALETTE)) colours = 1u << bitCount;
    else if (bitCount == 16 && info.SamplesPerPixel == 1) compression = BI_GRAY16;
    auto* header = static_cast<BITMAPINFO*>(std::calloc(1, kHeaderBytes + size_t(std::max(colours, 1u)) * 4));
    if (!header || layout.Size() == 0 || !KnownBitCount(bitCount)) {
        std::free(header);
        std::free(bits);
        return {};
    }
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSize = kHeaderBytes;
    h.biWidth = info.ImageWidth;
    h.biHeight = info.ImageLength;  // positive: the rows are turned bottom-up below
    h.biPlanes = 1;
    h.biBitCount = WORD(bitCount);
    h.biCompression = compression;
    h.biSizeImage = DWORD(layout.Size());
    h.biXPelsPerMeter = h.biYPelsPerMeter = 72;
    h.biClrUsed = colours;
    RGBQUAD* table = header->bmiColors;
    // Other tables are an even grey ramp: in a 4-bit image entry 5 becomes 5 * 255 / 15 = 85.
    for (uint32_t i = 0; i < colours; ++i) {
        // Line art: 0 is white, 1 black.
        const auto level = BYTE(colours == 2 ? (i == 0 ? 255 : 0) : i * 255 / (colours - 1));
        table[i] = {level, level, level, 0};
    }
    CDIBPtr image = GetDIBManager()->CreateDIBFromBitmapInfo(header, bits);
    if (image.IsNull()) {
        std::free(header);
        std::free(bits);
        return {};
    }
    // This has to come before the flip: planar bits hold three whole planes, and reversing the
    // rows first would put the last plane in front.
    image = FixupImage(info, image);
    if (!image.IsNull()) FlipRows(image->GetBits(), image->GetImageSize(), image->GetBytesPerLine());
    return image;
}

// CMYK gives a new image; otherwise the same image comes back, its pixels regrouped in place if
// they were planar.
CDIBPtr FixupImage(const TW_IMAGEINFO& info, const CDIBPtr& image) {
    if (info.PixelType == TWPT_CMYK) {
        // The conversion makes 3-byte pixels of 4-byte ones: a new image with rows of its own
        // length, so that the header tells the truth for any width.
        if (image->GetBitCount() != 32) return {};
        const int width = image->GetWidth();
        // Read from the header with its sign, so the new image keeps the row direction of the old
        // one.
        const int height = image->GetBitmapInfo()->bmiHeader.biHeight;
        CDIBPtr rgb = GetDIBManager()->CreateDIB(width, height, 24);
        if (rgb.IsNull()) return {};
        static const CmykToRgbConverter converter;
        const uint64_t from = image->GetBytesPerLine(), to = rgb->GetBytesPerLine();
        const uint64_t rows = uint64_t(image->GetHeight());
        for (uint64_t y = 0; y < rows; ++y)
            if (!converter.Convert(image->GetBits() + y * from, rgb->GetBits() + y * to, width, true, false))
                return {};
        return rgb;
    }
    if (info.PixelType == TWPT_RGB && info.Planar) PlanarToChunky(image->GetBits(), image->GetImageSize());
    return image;
}

// Two pixels stored as R0 R1 G0 G1 B0 B1 become R0 G0 B0 R1 G1 B1. The copy is needed because
// writing in place would overwrite samples not yet read. A size that is no multiple of three
// leaves the bits as they are.
void PlanarToChunky(uint8_t* bits, uint64_t size) {
    if (!bits || size % 3 != 0) return;
    const uint64_t plane = size / 3;
    const std::vector<uint8_t> planes(bits, bits + size);
    for (uint64_t i = 0; i < plane; ++i) {
        bits[3 * i] = planes[i];
        bits[3 * i + 1] = planes[plane + i];
        bits[3 * i + 2] = planes[2 * plane + i];
    }
}

// Swaps rows from both ends inward: of five rows, 0 changes with 4 and 1 with 3, while the middle
// one stays.
void FlipRows(uint8_t* bits, uint64_t size, uint64_t rowLength) {
    if (!bits || rowLength == 0 || size % rowLength != 0) return;
    const uint64_t rows = size / rowLength;
    for (uint64_t i = 0; i < rows / 2; ++i)
        std::swap_ranges(bits + i * rowLength, bits + (i + 1) * rowLength, bits + (rows - 1 - i) * rowLength);
}

// Copies the three 16-bit samples of each pixel into an 8-byte one; the last two bytes stay as
// CreateDIB left them. An image of another depth gives an empty result.
CDIBPtr WidenTo64(const CDIBPtr& image) {
    if (image.IsNull() || image->GetBitCount() != 48) return {};
    const int width = image->GetWidth();
    CDIBPtr wide = GetDIBManager()->CreateDIB(width, image->GetBitmapInfo()->bmiHeader.biHeight, 64);
    if (wide.IsNull()) return {};
    const uint64_t from = image->GetBytesPerLine(), to = wide->GetBytesPerLine();
    const uint64_t rows = uint64_t(image->GetHeight());
    for (uint64_t y = 0; y < rows; ++y) {
        const uint8_t* in = image->GetBits() + y * from;
        uint8_t* out = wide->GetBits() + y * to;
        for (int x = 0; x < width; ++x) std::memcpy(out + size_t(x) * 8, in + size_t(x) * 6, 6);
    }
    return wide;
}

}  // namespace twainimage
