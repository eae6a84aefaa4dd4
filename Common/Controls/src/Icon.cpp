/*
 * Implements icon handles as keys into one process-wide table guarded by a mutex.
 * CreateIconIndirect stores copies of the caller's bitmaps, GetIconInfo hands out fresh copies
 * that the caller must delete, and DestroyIcon removes the record and frees its bitmaps. Apart
 * from the table, LoadAlphaIconWithMask finds an icon image in a module and AlphaIconSections
 * turns it into bitmap sections.
 */
#include "Controls/Icon.h"

#include "Controls/AlphaBitmapHelper.h"
#include "Controls/ResourceReaders.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct IconRecord {
    BOOL isIcon;
    DWORD hotX, hotY;
    HBITMAP mask, colour;
};

struct IconTable {
    std::mutex lock;
    std::map<uintptr_t, IconRecord> icons;
    // Keys start at 1 so that a null HICON matches no record.
    uintptr_t next = 1;
};

IconTable& Table() {
    static IconTable table;
    return table;
}

// A copy of a section; null for anything else.
HBITMAP CopySection(HBITMAP source) {
    DIBSECTION ds;
    return source && GetObject(source, sizeof ds, &ds) == int(sizeof ds) ? CopyBitmap(source) : nullptr;
}

bool SizeOf(HBITMAP bitmap, LONG& width, LONG& height) {
    BITMAP bm;
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm))
        return false;
    width = bm.bmWidth;
    height = bm.bmHeight;
    return true;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
    LONG mw = 0, mh = 0, cw = 0, ch = 0;
    // Mask and colour must be of equal size, and both must be DIB sections, since CopySection
    // yields null for others. The caller keeps its own bitmaps.
    if (!info || !SizeOf(info->hbmMask, mw, mh) || !SizeOf(info->hbmColor, cw, ch) || mw != cw || mh != ch)
        return nullptr;
    HBITMAP mask = CopySection(info->hbmMask);
    HBITMAP colour = CopySection(info->hbmColor);
    if (!mask || !colour) {
        DeleteObject(mask);
        DeleteObject(colour);
        return nullptr;
    }
    IconTable& table = Table();
    std::lock_guard guard(table.lock);
    const uintptr_t key = table.next++;
    table.icons[key] = IconRecord{info->fIcon, info->xHotspot, info->yHotspot, mask, colour};
    return reinterpret_cast<HICON>(key);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    if (!info)
        return FALSE;
    IconRecord record;
    {
        IconTable& table = Table();
        std::lock_guard guard(table.lock);
        const auto it = table.icons.find(reinterpret_cast<uintptr_t>(icon));
        if (it == table.icons.end())
            return FALSE;
        record = it->second;
        // Copied under the lock, so that a concurrent DestroyIcon cannot free them meanwhile.
        info->hbmMask = CopySection(record.mask);
        info->hbmColor = CopySection(record.colour);
    }
    info->fIcon = record.isIcon;
    info->xHotspot = record.hotX;
    info->yHotspot = record.hotY;
    return info->hbmMask && info->hbmColor;
}

BOOL DestroyIcon(HICON icon) {
    IconRecord record;
    {
        IconTable& table = Table();
        std::lock_guard guard(table.lock);
        const auto it = table.icons.find(reinterpret_cast<uintptr_t>(icon));
        if (it == table.icons.end())
            return FALSE;
        record = it->second;
        table.icons.erase(it);
    }
    // With the record out of the table no other thread can reach these bitmaps, so they are freed
    // after the lock is released.
    DeleteObject(record.mask);
    DeleteObject(record.colour);
    return TRUE;
}

HBITMAP LoadAlphaIconWithMask(const ResourceModule* module, UINT id, int width, int height, HBITMAP* mask) {
    if (mask)
        *mask = nullptr;
    std::vector<uint8_t> file;
    // The image's own width and height, which size the sections, come from the loaded image and
    // not from the request.
    const auto image = LoadIconGroupImage(module, id, width, height, file);
    return image ? AlphaIconSections(*image, mask) : nullptr;
}

HBITMAP AlphaIconSections(const IconImageInfo& image, HBITMAP* mask) {
    if (mask)
        *mask = nullptr;
    // Only 32-bit images carry an alpha channel; others give null, which callers must expect even
    // for an icon that exists.
    if (image.bitsPerPixel != 32)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(&info, &bits);
    if (!colour)
        return nullptr;
    // Both are bottom-up with rows padded to 4 bytes, as in the file.
    std::memcpy(bits, image.colour.data(), image.colour.size());
    if (!mask)
        return colour;
    std::vector<uint8_t> maskInfo(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* m = reinterpret_cast<BITMAPINFO*>(maskInfo.data());
    m->bmiHeader = info.bmiHeader;
    m->bmiHeader.biBitCount = 1;
    m->bmiHeader.biClrUsed = 2;
    // Entry 0 stays black from the zeroed vector, so set mask bits read as white and clear ones as
    // black.
    reinterpret_cast<RGBQUAD*>(maskInfo.data() + sizeof(BITMAPINFOHEADER))[1] = RGBQUAD{255, 255, 255, 0};
    void* maskBits = nullptr;
    *mask = CreateDIBSection(m, &maskBits);
    // A caller that asks for a mask gets both bitmaps or neither, so the finished colour section
    // is given up here.
    if (!*mask) {
        DeleteObject(colour);
        return nullptr;
    }
    std::memcpy(maskBits, image.mask.data(), image.mask.size());
    return colour;
}
