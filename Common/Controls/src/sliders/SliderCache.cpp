// Styled channels and their cache files. A cache file is outside data: it is read through the
// checked BMP reader and must have the resource's size, else it is built again and replaced.
#include "Controls/sliders/SliderBitmaps.h"

#include "Controls/ResourceReaders.h"
#include "Foundation/BitmapTypes.h"
#include "ImageLib/FilterParams.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLib/ImageFilter.h"
#include "Shell/Folders.h"
#include "Win/AtomicFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include "Win/WidePath.h"

namespace {

CDIBPtr RunFilter(const char* name, const CDIBPtr& source, const CFilterParams& params) {
    auto filter = CreateFilterByName(name);
    // An unknown filter or a null source gives null, so a chain of filters needs only one check at
    // its end.
    if (!filter || source.IsNull())
        return {};
    return filter->Run(source, params);
}

CDIBPtr Resampled(const CDIBPtr& source, int width, int height) {
    CResampleParams params;
    params.width = width;
    params.height = height;
    return RunFilter("CResample", source, params);
}

// A bevelled channel: the enlarged picture framed by a bevel tinted with the background colour.
// The radii are worked out for the unenlarged size; the drop-shadow fields keep their defaults.
CDIBPtr Bevelled(const CDIBPtr& enlarged, COLORREF background, int width, int height) {
    CBorderParams params;
    params.textureMode = 0;
    params.backgroundColour = background;
    params.maskFromFile = 0;
    params.marginTop = params.marginBottom = params.marginLeft = params.marginRight = 285;
    params.lightAngle = 225;
    params.edgeSoftness = 0;
    params.bevelWidth = 180;
    params.embossSize = 20;
    params.distance = 0.3;
    params.colourizeBevel = 1;
    params.edgeStyle = 2;
    params.referenceWidth = width;
    params.referenceHeight = height;
    return RunFilter("CBorder", enlarged, params);
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Copies memory as it lies, so numbers land in the little-endian order a BMP file needs on
// Windows.
void Put(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

std::filesystem::path SliderCacheFolder() {
    return win::PathOfWide(shell::CacheHome()) / "Vyk Systems" / "SliderCache" / "Lumvue Pro" / "3.0";
}

std::filesystem::path GetSliderCacheFileName(UINT id, int kind, COLORREF colour) {
    char name[64];
    // The name carries the inputs that select a picture: id 100, kind 1 and pure red give
    // 100-1-0000FF.bmp, as COLORREF keeps red in the low byte. The bevel settings are not part of
    // it, so files written before a change to them still match.
    std::snprintf(name, sizeof name, "%u-%d-%06X.bmp", id, kind, unsigned(colour));
    return SliderCacheFolder() / name;
}

std::vector<uint8_t> BitmapFileBytes(const CDIB& image) {
    std::vector<uint8_t> out;
    const BITMAPINFO* info = image.GetBitmapInfo();
    if (!info || !image.GetBits())
        return out;
    BITMAPINFOHEADER header = info->bmiHeader;
    // Only the plain header is written, so its size field must say so whatever header the image
    // came with.
    header.biSize = sizeof header;
    // The true palette count is stored, since 0 would mean the full palette for the bit depth.
    header.biClrUsed = DWORD(image.GetNumColors());
    header.biSizeImage = DWORD(image.GetImageSize());
    const uint32_t palette = uint32_t(image.GetNumColors()) * 4;
    // 14 bytes of file header, 40 of picture header and 4 for each palette entry: 54 without a
    // palette, 1078 with 256 colours.
    const uint32_t offset = 14 + sizeof header + palette;
    const uint64_t size = uint64_t(offset) + image.GetImageSize();
    // The file's size field has 32 bits; the empty result keeps LoadStyledBitmap from writing a
    // file.
    if (size > UINT32_MAX)
        return out;
    // The letters BM in little-endian order. The file header goes out field by field because a
    // plain struct would be padded after these 2 bytes.
    const uint16_t magic = 0x4D42;
    const uint32_t fileSize = uint32_t(size), reserved = 0;
    Put(out, &magic, 2);
    Put(out, &fileSize, 4);
    Put(out, &reserved, 4);
    Put(out, &offset, 4);
    Put(out, &header, sizeof header);
    if (palette)
        Put(out, image.GetPalette(), palette);
    Put(out, image.GetBits(), size_t(image.GetImageSize()));
    return out;
}

CDIBPtr ReadSliderCacheFile(std::span<const uint8_t> file, int width, int height) {
    CDIBPtr image = ReadBitmapFile(file);
    if (image.IsNull() || image->GetWidth() != width || image->GetHeight() != height ||
        (image->GetBitCount() != 24 && image->GetBitCount() != 32))
        return {};
    return image;
}

bool LoadStyledBitmap(const ResourceModule* module, UINT id, const BitmapSliderStyle& style, StyledBitmap& out) {
    out.frame = style.nKind == 2;
    out.frameClosed = style.nKind == 3;
    // Loaded even when a cache file exists, since its size is what that file is checked against.
    const CDIBPtr loaded = LoadBitmapResource(module, id);
    if (loaded.IsNull())
        return false;
    const int width = loaded->GetWidth(), height = loaded->GetHeight();
    const auto path = GetSliderCacheFileName(id, style.nKind, style.clrBackground);
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path, bytes)) {
        out.image = ReadSliderCacheFile(bytes, width, height);
        if (!out.image.IsNull())
            return true;
    }
    CDIBPtr result = loaded;
    // Other kinds keep the loaded picture and differ only in the flags set above.
    if (style.nKind == 1) {
        // Bevelling at three times the size and shrinking afterwards smooths the edges: 300 by 20
        // is bevelled at 900 by 60. A null from one of the three steps is passed on to the check
        // below them.
        result = Resampled(loaded, width * 3, height * 3);
        result = Bevelled(result, style.clrBackground, width, height);
        result = Resampled(result, width, height);
        if (result.IsNull())
            return false;
    }
    std::error_code error;
    // Caching is optional: an error here or in the write costs only the file, and the picture is
    // still returned.
    std::filesystem::create_directories(path.parent_path(), error);
    const auto file = BitmapFileBytes(*result);
    if (!error && !file.empty())
        WriteFileAtomically(path, {reinterpret_cast<const char*>(file.data()), file.size()}, error);
    out.image = result;
    return true;
}
