/*
 * Creates images and keeps a map from pixel address to the images that use that address, so that
 * one buffer is never entered twice as if it had two owners. A request for a known address returns
 * the image with the same header and colours, or a new image that shares the buffer. A record
 * holds one counted use of its image, and the image holds the manager; CDIBPtr::Release breaks
 * this ring by calling ReleaseBuffer when only the record is left. The map is read and changed
 * under the manager's recursive lock, while a separate global lock guards the pointer to the
 * current manager.
 */
#include "ImageLib/DIBManager.h"

#include "MulDiv.h"
#include "PixelMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

std::mutex g_managerLock;
CDIBManagerPtr g_manager;

// 15 bits is not accepted for a new image, although GetPixelRGB can read it.
bool ValidBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 ||
           bits == 48 || bits == 64;
}

// The pixel block an image covers; 0 for a geometry that cannot be allocated.
uint64_t CheckedImageSize(int width, int height, int bitCount) {
    // Negative sizes pass, as a negative height means top-down. INT32_MIN is refused because its
    // negation does not fit an int.
    if (width == 0 || height == 0 || width == INT32_MIN || height == INT32_MIN ||
        !ValidBitCount(bitCount))
        return 0;
    const uint64_t size = DibImageSize(width, height, bitCount);
    return size > kMaxDibImageBytes || size > SIZE_MAX ? 0 : size;
}

// Header with its colour table, built the same way for every creator. Null on failure.
BITMAPINFO* BuildHeader(int width, int height, int bitCount, int paletteSize,
                        const RGBQUAD* palette, bool gray16) {
    // The 256-entry limit matches GetHeaderNumColors, which never reports more.
    if (paletteSize < 0 || paletteSize > 256)
        return nullptr;
    // A colour table of unknown length is not read: it becomes the full grey ramp.
    if (bitCount <= 8 && (!palette || paletteSize == 0)) {
        paletteSize = 1 << bitCount;
        palette = nullptr;
    }
    // A 24-bit header without colours needs 40 bytes, but BITMAPINFO declares one entry and takes
    // 44, so the larger of the two is allocated.
    const size_t bytes = 40 + size_t(paletteSize) * 4;
    auto* header = static_cast<BITMAPINFO*>(std::calloc(1, bytes < sizeof(BITMAPINFO) ? sizeof(BITMAPINFO) : bytes));
    if (!header)
        return nullptr;
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bitCount);
    h.biCompression = BI_RGB;
    // The count is written even for a full table, so later readers find the length of the table
    // from the header alone.
    h.biClrUsed = h.biClrImportant = DWORD(paletteSize);
    if (gray16)
        h.biCompression = BI_GRAY16;
    // Comes after the grey setting on purpose of order: for 48 and 64 bits this value replaces
    // BI_GRAY16.
    if (bitCount == 64 || bitCount == 48)
        h.biCompression = BI_16BITPERCHANNEL;
    RGBQUAD* colors = header->bmiColors;
    if (paletteSize > 0) {
        if (palette) {
            std::memcpy(colors, palette, size_t(paletteSize) * 4);
        } else if (paletteSize > 1) {
            for (int i = 0; i < paletteSize; ++i) {
                // Spreads the entries evenly from 0 to 255: with 16 entries the step is 17, so
                // entry 5 becomes 85.
                const BYTE v = BYTE(MulDiv(i, 255, paletteSize - 1));
                colors[i] = {v, v, v, 0};
            }
        }
    }
    return header;
}

bool SameGeometry(const BITMAPINFOHEADER& a, const BITMAPINFOHEADER& b) {
    // Heights are compared with their sign, so a top-down and a bottom-up image over one buffer
    // count as different.
    return a.biWidth == b.biWidth && a.biHeight == b.biHeight && a.biBitCount == b.biBitCount &&
           a.biCompression == b.biCompression && a.biClrUsed == b.biClrUsed;
}

bool SameColors(const BITMAPINFO* a, const BITMAPINFO* b) {
    // The counts must agree before the bytes are compared, or the longer table would be read past
    // the end of the shorter. Two images without colours match.
    const int n = GetHeaderNumColors(&a->bmiHeader);
    return n == GetHeaderNumColors(&b->bmiHeader) &&
           std::memcmp(a->bmiColors, b->bmiColors, size_t(n) * 4) == 0;
}

}  // namespace

int InitDIBManager() {
    std::lock_guard guard(g_managerLock);
    // A repeated call keeps the manager that is there, along with its map.
    if (!g_manager)
        g_manager = std::make_shared<CDIBManager>();
    return 1;
}

int ShutdownDIBManager() {
    CDIBManagerPtr gone;
    {
        std::lock_guard guard(g_managerLock);
        // Only the swap is done under the global lock; the manager, if this was the last hold on
        // it, is destroyed after the lock is free. Registered images keep it alive beyond this
        // call.
        gone.swap(g_manager);
    }
    return 1;
}

void GetDIBManager(CDIBManagerPtr& manager) {
    std::lock_guard guard(g_managerLock);
    manager = g_manager;
}

CDIBManagerPtr GetDIBManager() {
    std::lock_guard guard(g_managerLock);
    // The caller gets its own hold, so the manager outlives a shutdown that happens during use.
    // The result is null before InitDIBManager and after ShutdownDIBManager.
    return g_manager;
}

CDIBManager::~CDIBManager() {
    // Images still registered hold the manager themselves, so only an empty map remains here.
    std::lock_guard guard(m_lock);
    m_map.clear();
}

size_t CDIBManager::BufferCount() const {
    std::lock_guard guard(m_lock);
    return m_map.size();
}

size_t CDIBManager::RecordCount(const uint8_t* address) const {
    // Counts images at exactly this address. A view that starts at an offset into a buffer is
    // listed under its own address.
    std::lock_guard guard(m_lock);
    auto it = m_map.find(address);
    return it == m_map.end() ? 0 : it->second.size();
}

// The image of a list with exactly this header and colour table, or null.
const CDIBPtr* CDIBManager::FindSame(const std::vector<Record>& list, const BITMAPINFO* header, uint64_t size) {
    // The result points into the list, so callers copy the handle before the list changes or the
    // lock is released.
    for (const Record& record : list) {
        const BITMAPINFO* have = record.image->GetBitmapInfo();
        if (record.size == size && SameGeometry(have->bmiHeader, header->bmiHeader) && SameColors(have, header))
            return &record.image;
    }
    return nullptr;
}

void CDIBManager::Enter(CDIBPtr& image) {
    // The caller holds the lock. The record adds a second use beside the caller's, which is why
    // Release treats a count of 2 as the point where the lock is needed.
    image->m_manager = shared_from_this();
    m_map[image->GetBits()].push_back({image, image->GetImageSize()});
}

// A new image with `header` over the buffer of the list's first image. The buffer must be large
// enough for the header's geometry. Caller holds the lock.
CDIBPtr CDIBManager::AppendShared(std::vector<Record>& list, BITMAPINFO* header,
                                  const uint8_t* address) {
    // base refers into the list, so it is used up before the push_back below, which may move the
    // records.
    const CDIBPtr& base = list.front().image;
    const uint64_t need =
        DibImageSize(header->bmiHeader.biWidth, header->bmiHeader.biHeight, header->bmiHeader.biBitCount);
    // A buffer of 100 x 100 pixels at 24 bits has 30000 bytes: an 8-bit image of that size needs
    // 10000 and fits, a 32-bit one needs 40000 and is refused.
    if (need == 0 || need > list.front().size) {
        // The header belongs to this function from the call on, so a refusal frees it.
        std::free(header);
        return {};
    }
    auto* image = new CDIB;
    image->m_header = header;
    image->m_bits = base->GetBits();
    // This use keeps the buffer's owner alive as long as the new image, whose destructor will
    // leave the bits alone.
    image->m_shared = base;
    CDIBPtr result(image);
    image->m_manager = shared_from_this();
    m_map[address].push_back({result, need});
    return result;
}

CDIBPtr CDIBManager::CreateDIB(int width, int height, int bitCount, int paletteSize,
                               const RGBQUAD* palette, uint8_t* bits, bool gray16) {
    const uint64_t size = CheckedImageSize(width, height, bitCount);
    if (size == 0)
        return {};
    // Held from the lookup to the entry, so two threads with the same address cannot both enter it
    // as new.
    std::lock_guard guard(m_lock);
    if (bits) {
        auto it = m_map.find(bits);
        if (it != m_map.end() && !it->second.empty()) {
            BITMAPINFO* header = BuildHeader(width, height, bitCount, paletteSize, palette, gray16);
            if (!header)
                return {};
            // The image already there is handed out only when it has the geometry asked
            // for; otherwise a new image of that geometry shares its buffer.
            if (const CDIBPtr* same = FindSame(it->second, header, size)) {
                std::free(header);
                return *same;
            }
            return AppendShared(it->second, header, bits);
        }
    }

    BITMAPINFO* header = BuildHeader(width, height, bitCount, paletteSize, palette, gray16);
    if (!header)
        return {};
    // Bits passed in are taken over by the new image and must come from malloc or its kin, as the
    // destructor frees them with std::free. On failure they stay with the caller.
    if (!bits) {
        bits = AllocatePixels(size);
        if (!bits) {
            std::free(header);
            return {};
        }
    }
    return EnterNew(header, bits);
}

// The caller holds the lock and has found no record for bits. Header and bits pass to the image.
CDIBPtr CDIBManager::EnterNew(BITMAPINFO* header, uint8_t* bits) {
    auto* image = new CDIB;
    image->m_header = header;
    image->m_bits = bits;
    CDIBPtr result(image);
    Enter(result);
    return result;
}

CDIBPtr CDIBManager::CreateGrayDIB(int width, int height, uint8_t* bits) {
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return CreateDIB(width, height, 8, 256, ramp, bits, false);
}

CDIBPtr CDIBManager::CreateDIBFromBitmapInfo(BITMAPINFO* header, uint8_t* bits) {
    if (!bits || !header)
        return {};
    const BITMAPINFOHEADER& h = header->bmiHeader;
    const uint64_t size = CheckedImageSize(h.biWidth, h.biHeight, h.biBitCount);
    if (size == 0)
        return {};
    std::lock_guard guard(m_lock);
    auto it = m_map.find(bits);
    if (it != m_map.end() && !it->second.empty()) {
        // The header must be a heap block: it is freed here when a matching image exists, and
        // otherwise becomes the header of the new image.
        if (const CDIBPtr* same = FindSame(it->second, header, size)) {
            std::free(header);
            return *same;
        }
        return AppendShared(it->second, header, bits);
    }
    return EnterNew(header, bits);
}

CDIBPtr CDIBManager::CopyDIB(const CDIBPtr& source) {
    if (source.IsNull() || !source->GetBitmapInfo() || !source->GetBits())
        return {};
    const uint64_t size = source->GetImageSize();
    // Every byte is copied over at once: clearing the block first would write it twice.
    uint8_t* bits = AllocatePixels(size, false);
    if (!bits)
        return {};
    // Copied without the lock; the caller's handle keeps the source and its bits alive meanwhile.
    std::memcpy(bits, source->GetBits(), size_t(size));
    const BITMAPINFOHEADER& h = source->GetBitmapInfo()->bmiHeader;
    // The copy keeps the source's orientation: a top-down source gives a top-down copy.
    CDIBPtr copy = CreateDIB(source->GetWidth(), h.biHeight, source->GetBitCount(),
                             source->GetNumColors(), source->GetPalette(), bits,
                             source->IsGrayscale() && source->Is16BitPerChannel());
    // No image has taken the block over, so it would leak if it were not freed here.
    if (copy.IsNull())
        std::free(bits);
    return copy;
}

CDIBPtr CDIBManager::CreateDIBFromHBitmap(HBITMAP section) {
    DIBSECTION ds;
    if (GetObject(section, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits)
        return {};
    const int bits = ds.dsBmih.biBitCount;
    const int entries = bits <= 8 ? 1 << bits : 0;
    // Room for the full table of the depth, whatever the section's header claims. The last 4 bytes
    // bring a header without colours up to the size of BITMAPINFO.
    auto* header = static_cast<BITMAPINFO*>(std::calloc(1, 40 + size_t(entries) * 4 + 4));
    if (!header)
        return {};
    header->bmiHeader = ds.dsBmih;
    if (entries) {
        const UINT got = GetDIBColorTable(section, 0, UINT(entries), header->bmiColors);
        // The count really read replaces the section's own. If it is 0, GetHeaderNumColors falls
        // back to the full table, which is allocated and zeroed.
        header->bmiHeader.biClrUsed = header->bmiHeader.biClrImportant = got;
    } else {
        header->bmiHeader.biClrUsed = header->bmiHeader.biClrImportant = 0;
    }
    if (CheckedImageSize(ds.dsBmih.biWidth, ds.dsBmih.biHeight, bits) == 0) {
        // Only the header was made here; a refused section is still the caller's to delete.
        std::free(header);
        return {};
    }
    auto* image = new CDIB;
    image->m_header = header;
    image->m_section = section;
    image->m_bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
    CDIBPtr fresh(image);
    return RegisterDIB(fresh);
}

CDIBPtr CDIBManager::CreateDIBFromGlobal(HGLOBAL block) {
    // The block comes from the clipboard or a plug-in: every size in it is checked against
    // the block before the image points into it.
    const uint64_t blockSize = GlobalSize(block);
    if (blockSize < sizeof(BITMAPINFOHEADER))
        return {};
    // On success the block stays locked for the life of the image, because header and bits point
    // straight into it. The destructor unlocks and frees it if the image owns it.
    auto* header = static_cast<BITMAPINFO*>(GlobalLock(block));
    if (!header)
        return {};
    const BITMAPINFOHEADER& h = header->bmiHeader;
    const int bits = h.biBitCount;
    const uint64_t entrySize = (bits == 48 || bits == 64) ? 8 : 4;
    uint64_t entries = h.biClrUsed > 256 ? 256 : h.biClrUsed;
    if (entries == 0 && bits <= 8)
        entries = uint64_t(1) << bits;
    // Where the pixels start: an 8-bit block with no stated count has 256 entries, so 40 + 1024 =
    // 1064.
    const uint64_t offset = uint64_t(h.biSize) + entries * entrySize;
    const uint64_t size = CheckedImageSize(h.biWidth, h.biHeight, bits);
    // Only the 40-byte header: the image reads its colour table right after it.
    if (h.biSize != sizeof(BITMAPINFOHEADER) || size == 0 || offset > blockSize || size > blockSize - offset) {
        // Refusal undoes only the lock; the block is not freed. The pixels are compared with what
        // is left after offset, and only once offset is known to fit, so the subtraction cannot
        // wrap.
        GlobalUnlock(block);
        return {};
    }
    auto* image = new CDIB;
    image->m_global = block;
    image->m_header = header;
    image->m_bits = reinterpret_cast<uint8_t*>(header) + offset;
    CDIBPtr fresh(image);
    return RegisterDIB(fresh);
}

CDIBPtr CDIBManager::CreateDIBSharingBits(int width, int height, int bitCount, int paletteSize,
                                          const RGBQUAD* palette, bool gray16,
                                          const CDIBPtr& source, uint64_t byteOffset) {
    if (source.IsNull() || !source->GetBits())
        return {};
    const uint64_t size = CheckedImageSize(width, height, bitCount);
    // With 30000 bytes in the source and an offset of 20000, 10000 are left, which an 8-bit view
    // of 100 x 100 fills exactly.
    const uint64_t available = source->GetImageSize();
    // A view never reaches outside the source's buffer.
    if (size == 0 || byteOffset > available || size > available - byteOffset)
        return {};
    BITMAPINFO* header = BuildHeader(width, height, bitCount, paletteSize, palette, gray16);
    if (!header)
        return {};
    auto* image = new CDIB;
    image->m_header = header;
    image->m_bits = source->GetBits() + byteOffset;
    // The view holds the source, so the pixels outlive other handles to it, and the view's
    // destructor frees only its header.
    image->m_shared = source;
    CDIBPtr fresh(image);
    return RegisterDIB(fresh);
}

CDIBPtr CDIBManager::RegisterDIB(const CDIBPtr& image) {
    if (image.IsNull() || !image->GetBits() || !image->GetBitmapInfo())
        return {};
    std::lock_guard guard(m_lock);
    auto it = m_map.find(image->GetBits());
    if (it != m_map.end() && !it->second.empty()) {
        const uint64_t size = image->GetImageSize();
        if (const CDIBPtr* same = FindSame(it->second, image->GetBitmapInfo(), size)) {
            // The bits already belong to a registered image. Detaching the duplicate first keeps
            // them from being freed when its last handle goes.
            image->Detach();
            return *same;
        }
        // Another view of a registered buffer: it must not free the buffer, and keeps the
        // buffer's first image alive instead.
        if (size > it->second.front().size)
            return {};
        image->Detach();
        // A view made by CreateDIBSharingBits already holds its source and keeps it.
        if (image->m_shared.IsNull())
            image->m_shared = it->second.front().image;
        image->m_manager = shared_from_this();
        it->second.push_back({image, size});
        return image;
    }
    // Enter needs a handle it may change, so it gets a copy; both share one count.
    CDIBPtr entered = image;
    Enter(entered);
    return entered;
}

void CDIBManager::ReleaseBuffer(const uint8_t* address, const CDIB* image) {
    CDIBPtr dropped;
    {
        std::lock_guard guard(m_lock);
        auto it = m_map.find(address);
        if (it == m_map.end())
            return;
        auto& list = it->second;
        for (auto r = list.begin(); r != list.end(); ++r) {
            // Several images can share the address, so the record is found by image. If none
            // matches, nothing is dropped.
            if (r->image.Get() == image) {
                // The use is moved out before the record is erased, so the image is destroyed only
                // after the map is in order. Destroying a view releases the image it shares, which
                // can come back into this function for the same list.
                dropped = std::move(r->image);
                list.erase(r);
                break;
            }
        }
        // An address without images leaves the map, so BufferCount counts only addresses still in
        // use.
        if (list.empty())
            m_map.erase(it);
        // Released while the recursive lock is still held, so the test and the removal stay one
        // step for other threads.
        dropped.Release();
    }
}
