/*
 * Turns bitmaps and icons into one shared, read-only pixel form: 32-bit values with blue in the
 * low byte and alpha in the top one, top row first. LoadRichPicture chooses the source and loads
 * it through the bitmap or icon readers, then one of the PictureFrom functions copies the pixels
 * out. After that copy the temporary icon or bitmap is no longer needed, so a picture doesn't
 * depend on the handle it came from. A failure on the way comes back as an empty picture.
 */
#include "Controls/richtext/RichPictures.h"

#include "Controls/ResourceReaders.h"
#include "Controls/richtext/IconSources.h"
#include "Foundation/ResourceModule.h"

#include <fstream>
#include <system_error>
#include "Win/WidePath.h"

namespace {

RichPicture Make(PixelBuffer&& pixels) {
    // An empty buffer becomes a null picture, so callers need a single test.
    if (pixels.Empty())
        return {};
    return std::make_shared<const PixelBuffer>(std::move(pixels));
}

// A regular file (not a device, FIFO or folder, also behind a link) of at most the size limit.
bool ReadSmallRegularFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMaxRichPictureFile)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(size_t(size));
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)));
}

}  // namespace

RichPicture PictureFromDib(const CDIB& dib) {
    const int width = dib.GetWidth(), height = dib.GetHeight();
    if (width <= 0 || height <= 0 || !dib.GetBits())
        return {};
    PixelBuffer pixels(width, height);
    // Only 32-bit sources carry alpha; for the others the top byte stays 0.
    const bool alpha = dib.GetBitCount() == 32;
    for (int y = 0; y < height; ++y) {
        uint32_t* out = &pixels.pixels[size_t(y) * size_t(width)];
        if (alpha) {
            const uint8_t* row = dib.GetScanLine(dib.MemoryRowOf(y));
            for (int x = 0; x < width; ++x, row += 4)
                out[x] = uint32_t(row[0]) | uint32_t(row[1]) << 8 | uint32_t(row[2]) << 16 | uint32_t(row[3]) << 24;
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint8_t bgr[3];
            dib.GetPixelRGB(x, y, bgr);
            out[x] = uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16;
        }
    }
    return Make(std::move(pixels));
}

RichPicture PictureFromSection(HBITMAP section) {
    DIBSECTION info;
    // GetObject fills a whole DIBSECTION only for a section. A plain device bitmap returns the
    // smaller BITMAP size and a null handle returns 0, so both end here.
    if (GetObject(section, sizeof info, &info) != int(sizeof info) || !info.dsBm.bmBits)
        return {};
    const int width = int(info.dsBmih.biWidth), height = int(std::abs(info.dsBmih.biHeight));
    const int bits = info.dsBmih.biBitCount;
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return {};
    RGBQUAD palette[256];
    const UINT colours = bits <= 8 ? GetDIBColorTable(section, 0, 1u << bits, palette) : 0;
    const bool topDown = info.dsBmih.biHeight < 0;
    const size_t stride = size_t(info.dsBm.bmWidthBytes);
    const auto* base = static_cast<const uint8_t*>(info.dsBm.bmBits);
    PixelBuffer pixels(width, height);
    for (int y = 0; y < height; ++y) {
        // With a positive height the rows are stored bottom-up: of 10 rows, picture row 0 is
        // stored row 9. The stride is used because rows are padded.
        const uint8_t* row = base + size_t(topDown ? y : height - 1 - y) * stride;
        uint32_t* out = &pixels.pixels[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            if (bits == 32) {
                const uint8_t* p = row + size_t(x) * 4;
                out[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            } else if (bits == 24) {
                const uint8_t* p = row + size_t(x) * 3;
                out[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            } else {
                const int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits. With 4 bits, x = 3 gives byte 1 and
                // shift 0, the low half; with 1 bit, x = 10 gives byte 1 and shift 5.
                const int shift = (perByte - 1 - x % perByte) * bits;
                const UINT index = (row[size_t(x / perByte)] >> shift) & ((1u << bits) - 1);
                // An index past the colours the section reported becomes black instead of reading
                // an unset palette entry.
                const RGBQUAD c = index < colours ? palette[index] : RGBQUAD{};
                out[x] = uint32_t(c.rgbBlue) | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbRed) << 16;
            }
        }
    }
    return Make(std::move(pixels));
}

RichPicture PictureFromIcon(HICON icon) {
    ICONINFO info;
    // GetIconInfo hands out new bitmaps that belong to this function, hence the two deletions at
    // the end; the icon itself stays with the caller.
    if (!GetIconInfo(icon, &info))
        return {};
    RichPicture colour = PictureFromSection(info.hbmColor);
    if (colour) {
        bool anyAlpha = false;
        for (const uint32_t p : colour->pixels)
            anyAlpha |= (p >> 24) != 0;
        // The mask matters only when the alpha bytes are all zero; one non-zero alpha means that
        // the image has its own transparency.
        const RichPicture mask = anyAlpha ? nullptr : PictureFromSection(info.hbmMask);
        if (mask && mask->width == colour->width && mask->height == colour->height) {
            // A set mask bit (white) is transparent.
            PixelBuffer withAlpha = *colour;
            for (size_t i = 0; i < withAlpha.pixels.size(); ++i)
                if ((mask->pixels[i] & 0xFFFFFF) == 0)
                    withAlpha.pixels[i] |= 0xFF000000u;
            colour = Make(std::move(withAlpha));
        }
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return colour;
}

namespace {

RichPicture FromResources(int kind, const ResourceModule* module, int id, int width, int height) {
    if (kind == kTagIcon) {
        const HICON icon = LoadIconFromResource(module, UINT(id), width, height);
        RichPicture picture = PictureFromIcon(icon);
        DestroyIcon(icon);
        return picture;
    }
    const CDIBPtr dib = LoadBitmapResource(module, UINT(id));
    return dib.IsNull() ? RichPicture() : PictureFromDib(*dib);
}

}  // namespace

// The first source set decides, in the order resourceId, file, dllResourceId, handle; when it
// fails to load, the later ones are not tried. Width and height reach only the icon loaders.
RichPicture LoadRichPicture(int kind, const RichImageRequest& request, int width, int height,
                            const ResourceModule* drawerModule) {
    if (request.resourceId != 0)
        return FromResources(kind, nullptr, request.resourceId, width, height);
    if (!request.file.empty()) {
        const std::filesystem::path path = win::PathOfWide(request.file);
        if (kind == kTagIcon) {
            // LoadIconFromFile looks at the size but not at the kind of file, so that test comes
            // first here; bitmaps get it in ReadSmallRegularFile.
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error))
                return {};
            const HICON icon = LoadIconFromFile(path, width, height);
            RichPicture picture = PictureFromIcon(icon);
            DestroyIcon(icon);
            return picture;
        }
        std::vector<uint8_t> bytes;
        if (!ReadSmallRegularFile(path, bytes))
            return {};
        const CDIBPtr dib = ReadBitmapFile(bytes);
        return dib.IsNull() ? RichPicture() : PictureFromDib(*dib);
    }
    if (request.dllResourceId != 0) {
        // A named bundle is a folder of resource files: read, never run.
        if (!request.sourceDll.empty()) {
            ResourceModule bundle;
            std::wstring error;
            if (!LoadResourceFiles(win::PathOfWide(request.sourceDll), bundle, error))
                return {};
            return FromResources(kind, &bundle, request.dllResourceId, width, height);
        }
        return drawerModule ? FromResources(kind, drawerModule, request.dllResourceId, width, height) : RichPicture();
    }
    // The handle is only read and not destroyed, unlike the icons loaded above.
    if (request.hasHandle) {
        if (kind == kTagIcon)
            return PictureFromIcon(reinterpret_cast<HICON>(request.handle));
        return PictureFromSection(reinterpret_cast<HBITMAP>(request.handle));
    }
    return {};
}
