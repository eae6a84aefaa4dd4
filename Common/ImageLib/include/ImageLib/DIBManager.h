// The process-wide image manager: creates images and keeps the sharing map, so that several
// images of different geometry can look at one pixel buffer and keep it alive.
#pragma once

#include "ImageLib/DIB.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CDIBManager;
using CDIBManagerPtr = std::shared_ptr<CDIBManager>;
// The name holders of the manager use: copying adds a reference, destruction drops one.
using CDIBManagerRef = CDIBManagerPtr;

int InitDIBManager();
int ShutdownDIBManager();
void GetDIBManager(CDIBManagerPtr& manager);
CDIBManagerPtr GetDIBManager();

class CDIBManager : public std::enable_shared_from_this<CDIBManager> {
public:
    CDIBManager() = default;
    CDIBManager(const CDIBManager&) = delete;
    CDIBManager& operator=(const CDIBManager&) = delete;
    ~CDIBManager();

    // The process-wide manager and the one reference the library keeps to it (made once; the
    // manager ends with its last reference after the release). Both answer 1.
    static int CreateInstance() { return InitDIBManager(); }
    static int ReleaseInstance() { return ShutdownDIBManager(); }

    // Pixel memory comes from the C heap (malloc/calloc) and new buffers start zeroed. Bits handed
    // in are taken over and must come from that heap. Height may be negative (top-down rows).
    CDIBPtr CreateDIB(int width, int height, int bitCount, int paletteSize = 0,
                      const RGBQUAD* palette = nullptr, uint8_t* bits = nullptr, bool gray16 = false);
    CDIBPtr CreateGrayDIB(int width, int height, uint8_t* bits = nullptr);
    // Takes both blocks over (both from the C heap); the header must hold its colour table.
    CDIBPtr CreateDIBFromBitmapInfo(BITMAPINFO* header, uint8_t* bits);
    CDIBPtr CopyDIB(const CDIBPtr& source);
    CDIBPtr CreateDIBFromHBitmap(HBITMAP section);
    // An image over the locked packed DIB in `block`, which it then owns. The block's size must
    // hold the 40-byte header, its colour table and every pixel row, or the reference is empty
    // and the block stays the caller's.
    CDIBPtr CreateDIBFromGlobal(HGLOBAL block);
    // A view of the source's pixels at a byte offset; it must lie wholly inside the source buffer.
    CDIBPtr CreateDIBSharingBits(int width, int height, int bitCount, int paletteSize,
                                 const RGBQUAD* palette, bool gray16, const CDIBPtr& source,
                                 uint64_t byteOffset);
    CDIBPtr RegisterDIB(const CDIBPtr& image);

    // Drops the sharing record of `image` at `address`; called by CDIBPtr::Release only.
    void ReleaseBuffer(const uint8_t* address, const CDIB* image);

    std::recursive_mutex& Lock() { return m_lock; }

    // Inspection for tests and diagnostics.
    size_t BufferCount() const;
    size_t RecordCount(const uint8_t* address) const;

private:
    struct Record {
        CDIBPtr image;
        uint64_t size;
    };
    CDIBPtr AppendShared(std::vector<Record>& list, BITMAPINFO* header, const uint8_t* address);
    void Enter(CDIBPtr& image);
    CDIBPtr EnterNew(BITMAPINFO* header, uint8_t* bits);
    static const CDIBPtr* FindSame(const std::vector<Record>& list, const BITMAPINFO* header, uint64_t size);

    mutable std::recursive_mutex m_lock;
    std::map<const uint8_t*, std::vector<Record>> m_map;
};
