/*
 * These helpers are shared by the decoder and encoder entry points and tie one format number to
 * its table row, file signature, option block and accepted pixel layouts. On the way in, a host
 * bitmap header becomes a view without copying pixels, and that view becomes a numeric pixel
 * format code to check against the format's list. Metadata travels both ways: blocks read from a
 * file become items in the host's list, and a host list becomes blocks for a writer. None of the
 * functions keeps state between calls.
 */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>

#include "Metadata/ExifBlock.h"
#include "Metadata/IptcBlock.h"
#include "Metadata/XmpMapping.h"
#include "Plugin.h"
#include "Win/TextCodec.h"

namespace vyk {

// A row's position is its Format value, because callers cast the index to Format and index back
// with it, so reordering rows means reordering the enum. Each extension ends in a zero byte, and
// the literal's own terminator adds the empty string that closes the list.
const FormatDesc kFormats[kFormatCount] = {
    {PI_FORMAT_ID('J', 'P', 'G', 0), "JPG", "JPEG Image", "jpg\0jpeg\0jpe\0jfif\0", 0},
    {PI_FORMAT_ID('P', 'N', 'G', 0), "PNG", "Portable Network Graphics", "png\0", 0},
    {PI_FORMAT_ID('T', 'I', 'F', 'F'), "TIFF", "Tagged Image File Format", "tif\0tiff\0", IEP_FORMAT_PAGES},
    {PI_FORMAT_ID('G', 'I', 'F', 0), "GIF", "Graphics Interchange Format", "gif\0", IEP_FORMAT_PAGES},
    {PI_FORMAT_ID('B', 'M', 'P', 0), "BMP", "Windows Bitmap", "bmp\0dib\0", 0},
    {PI_FORMAT_ID('W', 'E', 'B', 'P'), "WEBP", "WebP Image", "webp\0", 0},
};

// The index found doubles as the Format value. Unknown ids give -1, which callers must test before
// casting.
int FormatOfId(uint32_t id) {
    for (int i = 0; i < kFormatCount; ++i)
        if (kFormats[i].id == id) return i;
    return -1;
}

// The view borrows the caller's memory, so header and pixels must outlive it. At least 40 bytes
// must be readable at the header.
int32_t ViewDib(const void* header, const uint8_t* bits, DibView& v) {
    if (!header) return PI_E_BAD_ARGUMENT;
    int32_t h[10];
    std::memcpy(h, header, 40);
    if (h[0] < 40) return PI_E_BAD_ARGUMENT;
    v.width = h[1];
    v.topDown = h[2] < 0;
    // A negative height marks rows stored top first. INT32_MIN has no positive counterpart, so it
    // becomes 0 and is refused by the size check below.
    v.height = h[2] == INT32_MIN ? 0 : h[2] < 0 ? -h[2] : h[2];
    // The bit count is the upper half of this word, above the plane count: 0x00180001 gives 24.
    v.bpp = (h[3] >> 16) & 0xFFFF;
    v.compression = uint32_t(h[4]);
    if (v.width <= 0 || v.height <= 0) return PI_E_BAD_ARGUMENT;
    switch (v.bpp) {
        case 1: case 4: case 8: case 16: case 24: case 32: case 48: case 64: break;
        default: return PI_E_NOT_SUPPORTED;
    }
    uint32_t used = uint32_t(h[8]);
    // A zero colour count means a full palette for the depth, so 4 bits give 16 entries and 8 bits
    // give 256.
    if (v.bpp <= 8) v.paletteCount = used ? std::min<uint32_t>(used, 256) : (1u << v.bpp);
    else v.paletteCount = std::min<uint32_t>(used, 256);
    // The header's own size places the palette, so headers longer than 40 bytes work too.
    v.palette = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(header) + h[0]);
    // Rows are padded to whole 4-byte words. Width 5 at 24 bits is 120 bits, and (120 + 31) / 32 *
    // 4 gives 16 bytes. The 64-bit arithmetic keeps large widths from overflowing.
    v.stride = size_t((uint64_t(v.width) * uint64_t(v.bpp) + 31) / 32 * 4);
    if (uint64_t(v.stride) * uint64_t(v.height) > (uint64_t(1) << 40)) return PI_E_LIMITS;
    // Without a separate pixel pointer the bitmap is packed, and its pixels follow the palette
    // directly.
    v.bits = bits ? bits : reinterpret_cast<const uint8_t*>(v.palette + v.paletteCount);
    return PI_OK;
}

// The codes are the ones ValidPixelFormats lists. The compression test comes first because it
// decides the code whatever the depth. A result of 0 is in none of those lists, so AddPage refuses
// such a bitmap.
int32_t PixelFormatOf(const DibView& v) {
    if (v.compression == 1000) return 80;
    if (v.bpp <= 8) {
        bool grey = true;
        for (uint32_t i = 0; i < v.paletteCount && grey; ++i) {
            const uint32_t c = v.palette[i];
            // Only the three colour bytes are compared; the top byte is ignored. One unequal entry
            // makes the palette a colour one, so 8 bits give 72 for grey and 136 for colour.
            grey = (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
        }
        return (grey ? 64 : 128) + v.bpp;
    }
    switch (v.bpp) {
        case 16: return 37;
        case 24: return 40;
        case 32: return 296;
        case 64: return 48;
        default: return 0;
    }
}

// Describes a single row. Row 0 of 100 reports 1 of 100 done, and row 99 reports 100 of 100. The
// pixels are not copied, so data must stay valid while the strip is in use.
void FillRowStrip(IDP_Strip& strip, int32_t row, int32_t width, int32_t height, const uint8_t* data) {
    std::memset(&strip, 0, sizeof strip);
    strip.top = row;
    strip.right = width;
    strip.bottom = row + 1;
    strip.data = data;
    strip.rowsDone = row + 1;
    strip.rowsTotal = height;
    strip.progressNumerator = row + 1;
    strip.progressDenominator = height;
}

// Gives a value from 1 to 8. A missing tag 274 (Orientation), another type or a value out of range
// all fall back to 1, the upright position.
int OrientationOf(const std::vector<uint8_t>& exif) {
    if (exif.empty()) return 1;
    ExifRawEntry* chain = nullptr;
    md::ReadExifBlock(exif.data(), exif.size(), &chain);
    int o = 1;
    if (const ExifRawEntry* e = md::FindExifEntry(chain, 274); e && e->type == md::kShort && e->count >= 1) {
        uint16_t v;
        std::memcpy(&v, md::ExifValueBytes(*e), 2);
        if (v >= 1 && v <= 8) o = v;
    }
    // The entry found lies inside the chain, so the chain is freed only after its value has been
    // copied out.
    md::FreeExifChain(chain);
    return o;
}

void AddMetadataItems(const MetaBlocks& b, MD_MetadataList* list) {
    if (!list) return;
    // The creating reference is dropped as soon as the list has the item, so nothing here has to
    // be released later.
    auto add = [list](CMetadataItem* item) {
        list->AddItem(item);
        item->Release();
    };
    if (!b.exif.empty()) {
        ExifRawEntry* chain = nullptr;
        // A block that cannot be parsed is left out without failing the others. The new item takes
        // over the chain, which is why it is not freed here.
        if (md::ReadExifBlock(b.exif.data(), b.exif.size(), &chain) == PI_OK && chain)
            add(new CExifMetadataItem(chain));
    }
    if (!b.iptc.empty()) {
        IptcRawRecord* chain = nullptr;
        if (md::ReadIptcBlock(b.iptc.data(), b.iptc.size(), &chain) == PI_OK && chain)
            add(new CIptcMetadataItem(chain));
    }
    if (!b.xmp.empty()) {
        add(new CStringMetadataItem(md::kXmp, b.xmp.c_str()));
        // The suite's own fields live in the packet's "lumvue:" properties.
        if (CVykMetadataItem* own = md::ReadVykFromPacket(b.xmp)) add(own);
    }
    if (!b.icc.empty()) add(new CBlobMetadataItem(md::kColorProfile, b.icc.data(), uint32_t(b.icc.size())));
    // The limit keeps the size of the item, which is four bytes longer than the recording, within
    // 32 bits. A 1000-byte recording becomes a 1004-byte item, and BlocksOfList takes the prefix
    // off again.
    if (!b.audio.empty() && b.audio.size() <= UINT32_MAX - 8) {
        // A decoder hands the sound out as the recording's length followed by the recording.
        std::vector<uint8_t> item(b.audio.size() + 4);
        const uint32_t length = uint32_t(b.audio.size());
        std::memcpy(item.data(), &length, 4);
        std::memcpy(item.data() + 4, b.audio.data(), b.audio.size());
        add(new CBlobMetadataItem(md::kAudio, item.data(), uint32_t(item.size())));
    }
    if (!b.comment.empty()) add(new CStringMetadataItem(md::kText, b.comment.c_str()));
    if (b.hasResolution) add(new CImageResolutionMetadata(md::kResolution, &b.resolution));
}

// The list comes from malloc and belongs to the caller. With no kinds, or when the allocation
// fails, the result is null and count is 0.
PI_GUID* KindList(const MetaBlocks& b, int32_t& count) {
    std::vector<PI_GUID> kinds;
    if (!b.exif.empty()) kinds.push_back(md::kExif);
    if (!b.iptc.empty()) kinds.push_back(md::kIptc);
    if (!b.xmp.empty()) kinds.push_back(md::kXmp);
    // The item is built only to learn whether the packet holds such fields, then released.
    if (CVykMetadataItem* own = md::ReadVykFromPacket(b.xmp)) {
        kinds.push_back(md::kVyk);
        own->Release();
    }
    if (!b.icc.empty()) kinds.push_back(md::kColorProfile);
    if (!b.audio.empty()) kinds.push_back(md::kAudio);
    if (!b.comment.empty()) kinds.push_back(md::kText);
    if (b.hasResolution) kinds.push_back(md::kResolution);
    count = int32_t(kinds.size());
    if (kinds.empty()) return nullptr;
    auto* list = static_cast<PI_GUID*>(std::malloc(kinds.size() * sizeof(PI_GUID)));
    if (!list) {
        count = 0;
        return nullptr;
    }
    std::memcpy(list, kinds.data(), kinds.size() * sizeof(PI_GUID));
    return list;
}

// The reverse of AddMetadataItems. A null list gives empty blocks.
MetaBlocks BlocksOfList(const MD_MetadataList* list) {
    MetaBlocks b;
    if (!list) return b;
    if (const ExifRawEntry* exif = FindExifMetadata(list)) b.exif = md::WriteExifBlock(exif);
    if (const IptcRawRecord* iptc = FindIptcMetadata(list)) b.iptc = md::WriteIptcBlock(iptc);
    uint32_t n = 0;
    // The text ends at its first zero byte, or after n bytes if there is none.
    if (const uint8_t* xmp = FindAuxiliaryBlob(list, &n))
        b.xmp.assign(reinterpret_cast<const char*>(xmp), strnlen(reinterpret_cast<const char*>(xmp), n));
    // This must follow the reading of the packet, since the fields are merged into b.xmp. The
    // result is kept in the blocks so that SetMetadata can stop on it.
    if (const IptcRawRecord* own = FindVykMetadata(list)) b.xmpMerge = md::MergeVykIntoPacket(own, b.xmp);
    if (const uint8_t* icc = FindColorProfileBlob(list, &n)) b.icc.assign(icc, icc + n);
    if (const uint8_t* audio = FindAudioBlob(list, &n)) {
        // The host hands in a sound file's bytes as they are (an embed: a WAV file, "RIFF"
        // first), or the item a decoder gave out, the recording's length first (a rewrite of
        // other kinds, a save as).
        uint32_t length = 0;
        if (n >= 4) std::memcpy(&length, audio, 4);
        const bool wav = n >= 4 && std::memcmp(audio, "RIFF", 4) == 0;
        // With n = 1004 and a prefix of 1000, the 1000 bytes after the prefix are kept. A zero
        // prefix, or one larger than n - 4, means there is no prefix and all bytes are taken.
        // Testing n >= 4 first keeps n - 4 from wrapping.
        if (!wav && n >= 4 && length > 0 && length <= n - 4)
            b.audio.assign(audio + 4, audio + 4 + length);
        else
            b.audio.assign(audio, audio + n);
    }
    if (const uint8_t* text = FindTextBlob(list, &n))
        b.comment.assign(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), n));
    if (const md::ResolutionRecord* r = FindImageResolution(list)) {
        b.hasResolution = true;
        b.resolution = *r;
    }
    return b;
}

// A null path becomes an empty string, which StartSession and SetMetadata refuse as a bad
// argument.
std::string WideToUtf8(const wchar_t* text) { return text ? win::WideToUtf8(text) : std::string(); }
std::wstring Utf8ToWide(const char* text) { return text ? win::Utf8ToWide(text) : std::wstring(); }

// An 8-bit grey bitmap, code 72, thus passes for PNG but not for WebP. Only TIFF looks at the
// option block.
std::vector<int32_t> ValidPixelFormats(Format format, const void* params) {
    switch (format) {
        case kJpeg: return {40, 72};
        case kPng: return {65, 68, 72, 129, 132, 136, 40, 296, 80, 48};
        case kTiff: {
            const auto* p = static_cast<const TiffParams*>(params);
            // The size is compared before the compression is believed. A null block or another
            // size gets the general list.
            if (p && p->size == sizeof(TiffParams) && p->compression == kTiffJpeg) return {40, 72};
            return {65, 72, 129, 132, 136, 40, 296, 80, 48};
        }
        case kGif: return {65, 68, 72, 129, 132, 136};
        case kBmp: return {65, 68, 72, 129, 132, 136, 37, 40, 296};
        case kWebp: return {40, 296};
        default: return {};
    }
}

uint32_t ParamsSize(Format format) {
    switch (format) {
        case kJpeg: return sizeof(JpegParams);
        case kPng: return sizeof(PngParams);
        case kTiff: return sizeof(TiffParams);
        case kGif: return sizeof(GifParams);
        case kBmp: return sizeof(BmpParams);
        case kWebp: return sizeof(WebpParams);
        default: return 0;
    }
}

// The block must have room for ParamsSize bytes. Its first word is set to that size, so the result
// passes CheckParams unchanged.
void DefaultParams(Format format, void* block) {
    switch (format) {
        case kJpeg: *static_cast<JpegParams*>(block) = {sizeof(JpegParams), 0, 90, k420, 0, 0}; break;
        case kPng: *static_cast<PngParams*>(block) = {sizeof(PngParams), 0, 6, 0}; break;
        case kTiff: *static_cast<TiffParams*>(block) = {sizeof(TiffParams), 0, kTiffLzw, 90}; break;
        case kGif: *static_cast<GifParams*>(block) = {sizeof(GifParams), 0, 100, 0}; break;
        case kBmp: *static_cast<BmpParams*>(block) = {sizeof(BmpParams), 0}; break;
        case kWebp: *static_cast<WebpParams*>(block) = {sizeof(WebpParams), 0, 80, 0}; break;
        default: break;
    }
}

// Each length test comes before its comparison, so short or empty input falls through to -1.
int SniffFormat(const uint8_t* d, size_t n) {
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return kJpeg;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return kPng;
    // Classic TIFF and BigTIFF, either byte order.
    if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0 ||
                   std::memcmp(d, "II+\0", 4) == 0 || std::memcmp(d, "MM\0+", 4) == 0))
        return kTiff;
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return kGif;
    if (n >= 14 && d[0] == 'B' && d[1] == 'M') return kBmp;
    // Bytes 4 to 7 hold the container's length and are skipped. The tag at byte 8 tells WebP from
    // other RIFF files such as WAV.
    if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0) return kWebp;
    return -1;
}

}  // namespace vyk
