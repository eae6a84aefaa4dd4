#include "Foundation/DibSection.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Larger pixel blocks than this are refused outright (a header from a file cannot ask for more).
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 40;

struct Bitmap {
    BITMAPINFOHEADER header;
    std::vector<RGBQUAD> colors;
    uint8_t* bits = nullptr;
    uint64_t size = 0;
    uint32_t stride = 0;
    bool section = false;
    ~Bitmap() { std::free(bits); }
};

struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<Bitmap>> items;
    uintptr_t next = 0x10;
};

Table& table() {
    static Table t;
    return t;
}

HBITMAP Insert(std::unique_ptr<Bitmap> bitmap) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    const uintptr_t id = t.next;
    t.next += 0x10;
    t.items.emplace(id, std::move(bitmap));
    return reinterpret_cast<HBITMAP>(id);
}

Bitmap* Find(HBITMAP handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.items.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.items.end() ? nullptr : it->second.get();
}

bool ValidBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 ||
           bits == 48 || bits == 64;
}

std::unique_ptr<Bitmap> Make(int width, int height, int bitCount) {
    if (width <= 0 || height == 0 || height == INT32_MIN || !ValidBitCount(bitCount))
        return nullptr;
    const uint64_t absHeight = uint64_t(height < 0 ? -int64_t(height) : height);
    const uint64_t stride = (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
    if (stride > UINT32_MAX || stride * absHeight > kMaxPixelBytes)
        return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->stride = uint32_t(stride);
    bitmap->size = stride * absHeight;
    bitmap->bits = static_cast<uint8_t*>(std::calloc(size_t(bitmap->size), 1));
    if (!bitmap->bits)
        return nullptr;
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->header.biWidth = width;
    bitmap->header.biHeight = height;
    bitmap->header.biPlanes = 1;
    bitmap->header.biBitCount = WORD(bitCount);
    return bitmap;
}

}  // namespace

HBITMAP CreateDIBSection(const BITMAPINFO* info, void** bits) {
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    auto bitmap = Make(h.biWidth, h.biHeight, h.biBitCount);
    if (!bitmap)
        return nullptr;
    bitmap->header = h;
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->section = true;
    size_t colors = h.biClrUsed ? (h.biClrUsed > 256 ? 256 : h.biClrUsed)
                                : (h.biBitCount <= 8 ? size_t(1) << h.biBitCount : 0);
    bitmap->colors.assign(info->bmiColors, info->bmiColors + colors);
    if (bits)
        *bits = bitmap->bits;
    return Insert(std::move(bitmap));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (planes != 1)
        return nullptr;
    auto bitmap = Make(width, height, int(bitCount));
    if (!bitmap)
        return nullptr;
    if (bits)
        std::memcpy(bitmap->bits, bits, size_t(bitmap->size));
    return Insert(std::move(bitmap));
}

BOOL DeleteObject(HBITMAP bitmap) {
    Table& t = table();
    std::unique_ptr<Bitmap> gone;
    {
        std::lock_guard guard(t.lock);
        auto it = t.items.find(reinterpret_cast<uintptr_t>(bitmap));
        if (it == t.items.end())
            return FALSE;
        gone = std::move(it->second);
        t.items.erase(it);
    }
    return TRUE;
}

int GetObject(HBITMAP handle, int size, void* out) {
    Bitmap* bitmap = Find(handle);
    if (!bitmap || !out || size < int(sizeof(BITMAP)))
        return 0;
    BITMAP bm;
    bm.bmWidth = bitmap->header.biWidth;
    bm.bmHeight = bitmap->header.biHeight < 0 ? -bitmap->header.biHeight : bitmap->header.biHeight;
    bm.bmWidthBytes = LONG(bitmap->stride);
    bm.bmPlanes = 1;
    bm.bmBitsPixel = bitmap->header.biBitCount;
    bm.bmBits = bitmap->section ? bitmap->bits : nullptr;
    if (bitmap->section && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds;
        ds.dsBm = bm;
        ds.dsBmih = bitmap->header;
        std::memcpy(out, &ds, sizeof ds);
        return int(sizeof ds);
    }
    std::memcpy(out, &bm, sizeof bm);
    return int(sizeof bm);
}

UINT GetDIBColorTable(HBITMAP handle, UINT start, UINT count, RGBQUAD* colors) {
    Bitmap* bitmap = Find(handle);
    if (!bitmap || !bitmap->section || !colors || start >= bitmap->colors.size())
        return 0;
    UINT n = UINT(bitmap->colors.size()) - start;
    if (n > count)
        n = count;
    std::memcpy(colors, bitmap->colors.data() + start, n * sizeof(RGBQUAD));
    return n;
}

LONG GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
    Bitmap* bitmap = Find(handle);
    if (!bitmap || !bits || size <= 0)
        return 0;
    const uint64_t n = uint64_t(size) < bitmap->size ? uint64_t(size) : bitmap->size;
    std::memcpy(bits, bitmap->bits, size_t(n));
    return LONG(n);
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
    Bitmap* bitmap = Find(handle);
    if (!bitmap || !bits)
        return 0;
    const uint64_t n = uint64_t(size) < bitmap->size ? uint64_t(size) : bitmap->size;
    std::memcpy(bitmap->bits, bits, size_t(n));
    return LONG(n);
}
