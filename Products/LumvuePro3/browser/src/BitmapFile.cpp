/*
 * Writes a device-independent bitmap held in a global memory block to a BMP file. The header is
 * copied out and checked first, then the sizes of the colour table and rows are worked out from it
 * and held against the block's size before the target is replaced. SaveDIBToBitmapFile owns the
 * block from the call on and frees it whatever the result, so the caller must not use it again.
 */
#include "Browser/BitmapFile.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Foundation/BitmapTypes.h"
#include "Win/AtomicFile.h"
#include "Win/WidePath.h"

namespace {

constexpr DWORD kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

// The bytes of the colour table (or the three masks of BI_BITFIELDS) that follow the header.
uint64_t ColourTableBytes(const BITMAPINFOHEADER& header) {
    if (header.biCompression == kBiBitfields && (header.biBitCount == 16 || header.biBitCount == 32)) return 12;
    if (header.biClrUsed) return uint64_t(header.biClrUsed) * sizeof(RGBQUAD);
    // With no count given, up to 8 bits a pixel means a full table: 8 bits give 256 entries of 4
    // bytes, 1024 in all.
    return header.biBitCount <= 8 ? (uint64_t(1) << header.biBitCount) * sizeof(RGBQUAD) : 0;
}

bool KnownLayout(const BITMAPINFOHEADER& header) {
    switch (header.biBitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return false;
    }
    // A negative height marks a top-down bitmap and is allowed; INT32_MIN has no positive
    // counterpart in 32 bits.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN || header.biPlanes != 1) return false;
    if (header.biClrUsed > 256 && header.biBitCount <= 8) return false;
    switch (header.biCompression) {
        case kBiRgb: return true;
        case kBiRle8: return header.biBitCount == 8;
        case kBiRle4: return header.biBitCount == 4;
        case kBiBitfields: return header.biBitCount == 16 || header.biBitCount == 32;
        default: return false;
    }
}

// Checks the block and writes the file; the block is locked and freed by the caller.
int WriteBitmap(const uint8_t* bytes, uint64_t blockSize, const wchar_t* fileName) {
    BITMAPINFOHEADER header;
    if (blockSize < sizeof header) return kBitmapCannotWrite;
    std::memcpy(&header, bytes, sizeof header);
    if (header.biSize != sizeof header || !KnownLayout(header)) return kBitmapCannotWrite;
    const uint64_t table = ColourTableBytes(header);
    const uint64_t rows = uint64_t(header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight);
    // Compressed rows have no fixed length: the header's size is theirs.
    const bool compressed = header.biCompression == kBiRle8 || header.biCompression == kBiRle4;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes a row.
    const uint64_t imageBytes =
        compressed ? header.biSizeImage : (uint64_t(header.biBitCount) * uint64_t(header.biWidth) + 31) / 32 * 4 * rows;
    const uint64_t dibBytes = sizeof header + table + imageBytes;
    const uint64_t fileBytes = sizeof(BITMAPFILEHEADER) + dibBytes;
    // The file header holds its size in 32 bits, so a larger file cannot be described.
    if (dibBytes > blockSize || fileBytes > UINT32_MAX || (compressed && imageBytes == 0)) return kBitmapCannotWrite;
    // Uncompressed bitmaps may carry 0 here; the written header gets the computed size.
    header.biSizeImage = DWORD(imageBytes);

    BITMAPFILEHEADER file;
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = DWORD(fileBytes);
    file.bfOffBits = DWORD(sizeof file + sizeof header + table);
    std::error_code error;
    const bool written = ReplaceFileWith(win::PathOfWide(fileName), [&](int fd) {
        return WriteAllBytes(fd, &file, sizeof file) && WriteAllBytes(fd, &header, sizeof header) &&
               WriteAllBytes(fd, bytes + sizeof header, size_t(table + imageBytes));
    }, error);
    return written ? kBitmapSaved : kBitmapCannotWrite;
}

}  // namespace

int SaveDIBToBitmapFile(HGLOBAL block, const wchar_t* fileName) {
    if (!block) return kBitmapNoMemory;
    const SIZE_T blockSize = GlobalSize(block);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return kBitmapCannotLock;
    }
    // A missing name is refused only here, after the lock, so that the block is still unlocked and
    // freed below.
    const int result = fileName && *fileName ? WriteBitmap(bytes, blockSize, fileName) : kBitmapCannotWrite;
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}
