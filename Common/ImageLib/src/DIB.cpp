/*
 * Turns bitmap headers into row and block sizes, counts the uses of images held through CDIBPtr,
 * and reads or copies the pixels of a CDIB. A CDIBPtr points to a heap block holding the image and
 * its count. A registered image has one further use, held by the manager's record, so its end
 * begins when the count falls to one. Release then calls the manager under its lock, and the
 * manager's own drop comes back through Release to delete the image. Pixel rows are addressed in
 * memory order, and MemoryRowOf translates picture rows for either orientation.
 */
#include "ImageLib/DIB.h"

#include "ImageLib/DIBManager.h"
#include "ImageLib/GammaTable.h"
#include "ImageLib/PixelFormat.h"

#include <cstdlib>
#include <cstring>

uint64_t DibStride(int64_t width, int bitCount) {
    if (width < 0)
        width = -width;
    // Zero stands for an unusable geometry and carries through DibImageSize as a size of 0. The
    // two limits also keep the product below far inside 64 bits.
    if (bitCount <= 0 || bitCount > 64 || width > INT32_MAX)
        return 0;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes hold 15 bytes of pixels.
    return (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
}

uint64_t DibImageSize(int64_t width, int64_t height, int bitCount) {
    if (height < 0)
        height = -height;
    // A header height of INT32_MIN becomes 2^31 after the 64-bit negation and is refused here.
    if (height > INT32_MAX)
        return 0;
    // The stride reaches 2^34 and the height 2^31, so the product can pass 64 bits: it is held at
    // the largest size instead of wrapping to a small one that a caller would allocate and overrun.
    const uint64_t stride = DibStride(width, bitCount);
    if (stride != 0 && uint64_t(height) > UINT64_MAX / stride)
        return UINT64_MAX;
    return stride * uint64_t(height);
}

int GetHeaderNumColors(const BITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    // A count in the header wins at any depth, held to 256 entries. With none, a 4-bit image has
    // 16 colours and a 24-bit one has 0.
    if (header->biClrUsed)
        return header->biClrUsed > 256 ? 256 : int(header->biClrUsed);
    return header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
}

// ---------------------------------------------------------------------------------------------
// CDIBPtr

CDIBPtr::CDIBPtr(const CDIBPtr& other) : m_block(other.m_block) {
    if (m_block)
        m_block->count.fetch_add(1, std::memory_order_relaxed);
}

CDIBPtr& CDIBPtr::operator=(const CDIBPtr& other) {
    if (m_block == other.m_block)
        return *this;
    // The new use is counted before the old one is dropped, because dropping an image can run its
    // destructor, which drops further uses.
    if (other.m_block)
        other.m_block->count.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_block = other.m_block;
    return *this;
}

CDIBPtr& CDIBPtr::operator=(CDIBPtr&& other) noexcept {
    // Without this test a self-move would release the handle's own use and leave it empty.
    if (this != &other) {
        Release();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

// Starts a fresh count at 1, so the image must not already belong to another block: two counts
// would each delete it.
void CDIBPtr::Attach(CDIB* image) {
    Release();
    if (image)
        m_block = new Block{image, 1};
}

CDIB* CDIBPtr::Get() const { return m_block ? m_block->image : nullptr; }

int32_t CDIBPtr::UseCount() const { return m_block ? m_block->count.load() : 0; }

void CDIBPtr::Release() {
    Block* block = m_block;
    if (!block)
        return;
    // The handle is emptied first, so it no longer refers to the block while the image is being
    // destroyed.
    m_block = nullptr;

    // Drops that cannot reach the manager's record (more than two uses) need no lock.
    int32_t count = block->count.load(std::memory_order_relaxed);
    // A failed exchange reloads count, so the limit is tested again before the next try. Going
    // from 3 to 2 ends here; a drop from 2 must take the lock.
    while (count > 2) {
        if (block->count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
            return;
    }

    CDIB* image = block->image;
    // This copy keeps the manager alive until the guard below has unlocked, even if deleting the
    // image drops the last other hold on it.
    std::shared_ptr<CDIBManager> manager = image->m_manager;
    if (!manager) {
        // Never registered: the last use destroys it.
        if (block->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete image;
            delete block;
        }
        return;
    }
    std::lock_guard guard(manager->Lock());
    // The manager copies handles out of its map under the same lock, so no lookup can revive the
    // image between this drop and the test. With one caller and the record, 2 becomes 1,
    // ReleaseBuffer drops the record, and the nested Release reaches 0.
    const int32_t now = block->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (now == 1) {
        // The remaining use is normally the manager's record: dropping it destroys the image.
        manager->ReleaseBuffer(image->GetBits(), image);
    } else if (now == 0) {
        delete image;
        delete block;
    }
}

// ---------------------------------------------------------------------------------------------
// CDIB

CDIB::~CDIB() {
    // Where the header and bits live decides how they are freed. An image with m_shared set has
    // bits that belong to another image, so only its own header goes.
    if (!m_shared.IsNull()) {
        std::free(m_header);
    } else if (m_global) {
        // Header and bits live inside the block.
        if (m_owner) {
            GlobalUnlock(m_global);
            GlobalFree(m_global);
        }
    } else {
        if (m_owner) {
            // The bits of a section are part of the section and go with it; they must not reach
            // std::free.
            if (m_section)
                DeleteObject(m_section);
            else
                std::free(m_bits);
        }
        std::free(m_header);
    }
    m_header = nullptr;
    m_bits = nullptr;
    // This may destroy the image that owns the bits, so it comes after the pointers into them are
    // cleared.
    m_shared.Release();
}

int CDIB::GetWidth() const {
    if (!m_header)
        return 0;
    // Held in 64 bits so that INT32_MIN can be negated; the result 2147483648 is then cut to
    // INT32_MAX.
    const int64_t w = m_header->bmiHeader.biWidth;
    return int(w < 0 ? (-w > INT32_MAX ? INT32_MAX : -w) : w);
}

int CDIB::GetHeight() const {
    if (!m_header)
        return 0;
    const int64_t h = m_header->bmiHeader.biHeight;
    return int(h < 0 ? (-h > INT32_MAX ? INT32_MAX : -h) : h);
}

int CDIB::GetNumColors() const { return m_header ? GetHeaderNumColors(&m_header->bmiHeader) : 0; }

RGBQUAD* CDIB::GetPalette() const {
    if (!m_header)
        return nullptr;
    // The table starts right after the 40-byte header. The pointer leads into the image's own
    // header and is valid only while the image lives.
    if (m_header->bmiHeader.biClrUsed != 0 || m_header->bmiHeader.biBitCount <= 8)
        return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(m_header) + 40);
    return nullptr;
}

uint32_t CDIB::GetBytesPerLine() const {
    return m_header ? uint32_t(DibStride(m_header->bmiHeader.biWidth, GetBitCount())) : 0;
}

uint64_t CDIB::GetImageSize() const {
    return m_header ? DibImageSize(m_header->bmiHeader.biWidth, m_header->bmiHeader.biHeight,
                                   GetBitCount())
                    : 0;
}

int CDIB::GetPixelFormat() const {
    return m_header ? GetPixelFormatOfHeader(&m_header->bmiHeader) : 0;
}

bool CDIB::Is16BitPerChannel() const {
    const int format = GetPixelFormat();
    return format == 48 || format == 80;
}

bool CDIB::IsGrayscale() const {
    if (!m_header)
        return false;
    if (m_header->bmiHeader.biCompression == BI_GRAY16)
        return true;
    // Up to 8 bits the colour table decides, not the pixels: one tinted entry makes the answer
    // false even if no pixel uses it.
    if (GetBitCount() > 8)
        return false;
    const RGBQUAD* colors = GetPalette();
    const int n = GetNumColors();
    for (int i = 0; i < n; ++i)
        if (colors[i].rgbBlue != colors[i].rgbGreen || colors[i].rgbGreen != colors[i].rgbRed)
            return false;
    return true;
}

uint8_t* CDIB::GetScanLine(int row) const {
    if (!m_bits || !m_header || row < 0 || row >= GetHeight())
        return nullptr;
    // The row offset is computed in 64 bits, since row times stride can pass 32 bits in a large
    // image.
    return m_bits + uint64_t(row) * GetBytesPerLine();
}

// Row y counted from the top of the picture: the last memory row of a bottom-up image, the first
// of a top-down one.
int CDIB::MemoryRowOf(int y) const { return IsTopDown() ? y : GetHeight() - 1 - y; }

// Writes three bytes, blue first, with y counted from the top. A point outside the picture gives
// black, but an image without header or bits leaves bgr untouched.
void CDIB::GetPixelRGB(int x, int y, uint8_t* bgr) const {
    if (!m_header || !m_bits)
        return;
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) {
        bgr[0] = bgr[1] = bgr[2] = 0;
        return;
    }
    const uint8_t* row = GetScanLine(MemoryRowOf(y));
    const RGBQUAD* colors = GetPalette();
    auto fromIndex = [&](int index) {
        // A pixel may hold an index past a short table, such as 20 with 16 entries; it reads as
        // black instead of memory beyond the table.
        if (index >= GetNumColors()) {
            bgr[0] = bgr[1] = bgr[2] = 0;
            return;
        }
        bgr[0] = colors[index].rgbBlue;
        bgr[1] = colors[index].rgbGreen;
        bgr[2] = colors[index].rgbRed;
    };
    switch (GetBitCount()) {
    case 1:
        // The leftmost pixel is the high bit: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
        fromIndex((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
    case 4:
        // Even x takes the high half of the byte, odd x the low half: x = 5 is the low half of
        // byte 2.
        fromIndex((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
        break;
    case 8:
        fromIndex(row[x]);
        break;
    case 15:
    case 16: {
        // Five bits a channel, with the top bit ignored. The low three bits of each result stay
        // zero, so 0x7FFF reads as 248, 248, 248.
        const uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
        bgr[0] = uint8_t(v << 3);
        bgr[1] = uint8_t((v >> 2) & 0xF8);
        bgr[2] = uint8_t((v >> 7) & 0xF8);
        break;
    }
    case 24:
        std::memcpy(bgr, row + 3 * x, 3);
        break;
    case 64: {
        const uint8_t* p = row + 8 * x;  // words red, green, blue: take their high bytes
        bgr[0] = p[5];
        bgr[1] = p[3];
        bgr[2] = p[1];
        break;
    }
    default:
        break;
    }
}

void CDIB::SetPixelRGB(int x, int y, COLORREF value) {
    if (!m_bits || GetBitCount() != 24 || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    uint8_t* p = GetScanLine(MemoryRowOf(y)) + 3 * x;
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
}

HBITMAP CDIB::CreateHBitmap() const {
    if (!m_header || !m_bits)
        return nullptr;
    void* bits = nullptr;
    // The section is made from the same header, so its block takes the same number of bytes. The
    // caller owns the returned handle.
    HBITMAP section = CreateDIBSection(m_header, &bits);
    if (section)
        std::memcpy(bits, m_bits, size_t(GetImageSize()));
    return section;
}

namespace {

// Header, colour table and pixel rows laid out one after another in a new global block.
HGLOBAL PackToGlobal(const BITMAPINFOHEADER& header, const RGBQUAD* colors, int colorCount,
                     const uint8_t* bits, uint64_t imageSize) {
    const uint64_t tableBytes = uint64_t(colorCount) * sizeof(RGBQUAD);
    // Checked before the sum, which a held size would wrap.
    if (imageSize > SIZE_MAX - sizeof(BITMAPINFOHEADER) - tableBytes)
        return nullptr;
    const uint64_t total = sizeof(BITMAPINFOHEADER) + tableBytes + imageSize;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(total));
    auto* out = static_cast<uint8_t*>(block ? GlobalLock(block) : nullptr);
    if (!out) {
        // A block that was allocated but could not be locked has no other owner yet.
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(out, &header, sizeof header);
    // colors may be null when the count is 0, so the copy is skipped then.
    if (tableBytes)
        std::memcpy(out + sizeof header, colors, size_t(tableBytes));
    std::memcpy(out + sizeof header + tableBytes, bits, size_t(imageSize));
    GlobalUnlock(block);
    return block;
}

}  // namespace

HGLOBAL CDIB::CopyToGlobal() const {
    if (!m_header || !m_bits)
        return nullptr;
    const RGBQUAD* colors = GetPalette();
    return PackToGlobal(m_header->bmiHeader, colors, colors ? GetNumColors() : 0, m_bits, GetImageSize());
}

HGLOBAL CopyDIBSectionToGlobal(HBITMAP section) {
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a DIB section; other bitmaps return a smaller
    // size and are refused.
    if (GetObject(section, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits)
        return nullptr;
    BITMAPINFOHEADER header = ds.dsBmih;
    header.biCompression = 0;
    const int bits = header.biBitCount;
    int count = int(header.biClrUsed > 256 ? 256 : header.biClrUsed);
    // A count of 0 at low depth means the full table, so 8 bits give 256 entries.
    if (count == 0 && bits <= 8)
        count = 1 << bits;
    RGBQUAD colors[256] = {};
    if (count)
        GetDIBColorTable(section, 0, UINT(count), colors);
    const uint64_t imageSize = DibImageSize(header.biWidth, header.biHeight, bits);
    if (imageSize == 0)
        return nullptr;
    return PackToGlobal(header, colors, count, static_cast<const uint8_t*>(ds.dsBm.bmBits), imageSize);
}

std::vector<PALETTEENTRY> CDIB::CreatePalette(double gamma) const {
    std::vector<PALETTEENTRY> entries;
    if (!m_header || GetBitCount() > 8)
        return entries;
    GammaTable table;
    table.SetGamma(gamma);
    const RGBQUAD* colors = GetPalette();
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the channels are picked by name
    // while gamma is applied to each.
    for (int i = 0; i < GetNumColors(); ++i)
        entries.push_back({table.Table8(colors[i].rgbRed), table.Table8(colors[i].rgbGreen),
                           table.Table8(colors[i].rgbBlue), 0});
    return entries;
}
