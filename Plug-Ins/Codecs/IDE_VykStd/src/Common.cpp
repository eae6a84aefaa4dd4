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
#include "Plugin.h"
#include "Win/TextCodec.h"

namespace vyk {

const FormatDesc kFormats[kFormatCount] = {
    {PI_FORMAT_ID('J', 'P', 'G', 0), "JPG", "JPEG Image", "jpg\0jpeg\0jpe\0jfif\0", 0},
    {PI_FORMAT_ID('P', 'N', 'G', 0), "PNG", "Portable Network Graphics", "png\0", 0},
    {PI_FORMAT_ID('T', 'I', 'F', 'F'), "TIFF", "Tagged Image File Format", "tif\0tiff\0", IEP_FORMAT_PAGES},
    {PI_FORMAT_ID('G', 'I', 'F', 0), "GIF", "Graphics Interchange Format", "gif\0", IEP_FORMAT_PAGES},
    {PI_FORMAT_ID('B', 'M', 'P', 0), "BMP", "Windows Bitmap", "bmp\0dib\0", 0},
    {PI_FORMAT_ID('W', 'E', 'B', 'P'), "WEBP", "WebP Image", "webp\0", 0},
};

int FormatOfId(uint32_t id) {
    for (int i = 0; i < kFormatCount; ++i)
        if (kFormats[i].id == id) return i;
    return -1;
}

Picture::Picture(Picture&& o) noexcept { *this = std::move(o); }
Picture& Picture::operator=(Picture&& o) noexcept {
    if (this != &o) {
        std::free(block_);
        block_ = std::exchange(o.block_, nullptr);
        width_ = o.width_;
        height_ = o.height_;
        bpp_ = o.bpp_;
        compression_ = o.compression_;
        paletteCount_ = o.paletteCount_;
        stride_ = o.stride_;
    }
    return *this;
}
Picture::~Picture() { std::free(block_); }

int32_t Picture::Create(int32_t width, int32_t height, int32_t bpp, uint32_t compression, uint32_t paletteCount) {
    if (width <= 0 || height <= 0 || paletteCount > 256) return PI_E_CORRUPT;
    if (uint64_t(width) * uint64_t(height) > CurrentOptions().maxPixels) return PI_E_LIMITS;
    const uint64_t stride = (uint64_t(width) * uint64_t(bpp) + 31) / 32 * 4;
    const uint64_t total = 40 + 4 * uint64_t(paletteCount) + stride * uint64_t(height);
    if (total > SIZE_MAX / 2 || total > INT32_MAX) return PI_E_LIMITS;
    auto* block = static_cast<uint8_t*>(std::calloc(1, size_t(total)));
    if (!block) return PI_E_OUT_OF_MEMORY;
    std::free(block_);
    block_ = block;
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    compression_ = compression;
    paletteCount_ = paletteCount;
    stride_ = size_t(stride);
    const int32_t header[10] = {40, width, -height, int32_t(1 | (bpp << 16)), int32_t(compression),
                                int32_t(stride * uint64_t(height)), 2835, 2835, int32_t(paletteCount),
                                int32_t(paletteCount)};
    std::memcpy(block_, header, 40);
    return PI_OK;
}

uint32_t* Picture::Palette() { return reinterpret_cast<uint32_t*>(block_ + 40); }
const uint32_t* Picture::Palette() const { return reinterpret_cast<const uint32_t*>(block_ + 40); }
uint8_t* Picture::Row(int32_t y) { return block_ + 40 + 4 * size_t(paletteCount_) + stride_ * size_t(y); }
const uint8_t* Picture::Row(int32_t y) const {
    return block_ + 40 + 4 * size_t(paletteCount_) + stride_ * size_t(y);
}
void* Picture::Release() { return std::exchange(block_, nullptr); }
void Picture::SetGreyPalette() {
    for (uint32_t i = 0; i < paletteCount_; ++i) {
        const uint32_t v = paletteCount_ > 1 ? i * 255 / (paletteCount_ - 1) : 0;
        Palette()[i] = v | v << 8 | v << 16;
    }
}

int32_t ViewDib(const void* header, const uint8_t* bits, DibView& v) {
    if (!header) return PI_E_BAD_ARGUMENT;
    int32_t h[10];
    std::memcpy(h, header, 40);
    if (h[0] < 40) return PI_E_BAD_ARGUMENT;
    v.width = h[1];
    v.topDown = h[2] < 0;
    v.height = h[2] == INT32_MIN ? 0 : h[2] < 0 ? -h[2] : h[2];
    v.bpp = (h[3] >> 16) & 0xFFFF;
    v.compression = uint32_t(h[4]);
    if (v.width <= 0 || v.height <= 0) return PI_E_BAD_ARGUMENT;
    switch (v.bpp) {
        case 1: case 4: case 8: case 16: case 24: case 32: case 48: case 64: break;
        default: return PI_E_NOT_SUPPORTED;
    }
    uint32_t used = uint32_t(h[8]);
    if (v.bpp <= 8) v.paletteCount = used ? std::min<uint32_t>(used, 256) : (1u << v.bpp);
    else v.paletteCount = std::min<uint32_t>(used, 256);
    v.palette = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(header) + h[0]);
    v.stride = size_t((uint64_t(v.width) * uint64_t(v.bpp) + 31) / 32 * 4);
    if (uint64_t(v.stride) * uint64_t(v.height) > (uint64_t(1) << 40)) return PI_E_LIMITS;
    v.bits = bits ? bits : reinterpret_cast<const uint8_t*>(v.palette + v.paletteCount);
    return PI_OK;
}

int32_t PixelFormatOf(const DibView& v) {
    if (v.compression == 1000) return 80;
    if (v.bpp <= 8) {
        bool grey = true;
        for (uint32_t i = 0; i < v.paletteCount && grey; ++i) {
            const uint32_t c = v.palette[i];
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

bool SwapsSides(int o) { return o >= 5 && o <= 8; }

int32_t Orient(const Picture& in, int o, Picture& out) {
    const int32_t bpp = in.Bpp();
    if (bpp != 1 && bpp != 4 && bpp % 8) return PI_E_NOT_SUPPORTED;
    const int32_t w = in.Width(), h = in.Height();
    const bool swap = SwapsSides(o);
    const int32_t ow = swap ? h : w, oh = swap ? w : h;
    if (int32_t r = out.Create(ow, oh, bpp, in.Compression(), in.PaletteCount()); r) return r;
    if (in.PaletteCount()) std::memcpy(out.Palette(), in.Palette(), 4 * size_t(in.PaletteCount()));
    const size_t px = size_t(bpp / 8);
    const int perByte = bpp < 8 ? 8 / bpp : 1;
    const uint8_t mask = uint8_t((1 << std::min(bpp, 8)) - 1);
    for (int32_t y = 0; y < oh; ++y) {
        uint8_t* dst = out.Row(y);
        for (int32_t x = 0; x < ow; ++x) {
            int32_t sx, sy;  // the stored pixel that lands at (x, y)
            switch (o) {
                case 2: sx = w - 1 - x; sy = y; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sx = x; sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: sx = x; sy = y; break;
            }
            if (bpp >= 8) {
                std::memcpy(dst + size_t(x) * px, in.Row(sy) + size_t(sx) * px, px);
                continue;
            }
            // Packed indices, the leftmost pixel in the high bits.
            const int from = (perByte - 1 - sx % perByte) * bpp, to = (perByte - 1 - x % perByte) * bpp;
            const uint8_t v = uint8_t((in.Row(sy)[sx / perByte] >> from) & mask);
            uint8_t& d = dst[x / perByte];
            d = uint8_t((d & ~(mask << to)) | (v << to));
        }
    }
    return PI_OK;
}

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
    md::FreeExifChain(chain);
    return o;
}

void AddMetadataItems(const MetaBlocks& b, MD_MetadataList* list) {
    if (!list) return;
    auto add = [list](CMetadataItem* item) {
        list->AddItem(item);
        item->Release();
    };
    if (!b.exif.empty()) {
        ExifRawEntry* chain = nullptr;
        if (md::ReadExifBlock(b.exif.data(), b.exif.size(), &chain) == PI_OK && chain)
            add(new CExifMetadataItem(chain));
    }
    if (!b.iptc.empty()) {
        IptcRawRecord* chain = nullptr;
        if (md::ReadIptcBlock(b.iptc.data(), b.iptc.size(), &chain) == PI_OK && chain)
            add(new CIptcMetadataItem(chain));
    }
    if (!b.xmp.empty()) add(new CStringMetadataItem(md::kXmp, b.xmp.c_str()));
    if (!b.icc.empty()) add(new CBlobMetadataItem(md::kColorProfile, b.icc.data(), uint32_t(b.icc.size())));
    if (!b.comment.empty()) add(new CStringMetadataItem(md::kText, b.comment.c_str()));
    if (b.hasResolution) add(new CImageResolutionMetadata(md::kResolution, &b.resolution));
}

PI_GUID* KindList(const MetaBlocks& b, int32_t& count) {
    std::vector<PI_GUID> kinds;
    if (!b.exif.empty()) kinds.push_back(md::kExif);
    if (!b.iptc.empty()) kinds.push_back(md::kIptc);
    if (!b.xmp.empty()) kinds.push_back(md::kXmp);
    if (!b.icc.empty()) kinds.push_back(md::kColorProfile);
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

MetaBlocks BlocksOfList(const MD_MetadataList* list) {
    MetaBlocks b;
    if (!list) return b;
    if (const ExifRawEntry* exif = FindExifMetadata(list)) b.exif = md::WriteExifBlock(exif);
    if (const IptcRawRecord* iptc = FindIptcMetadata(list)) b.iptc = md::WriteIptcBlock(iptc);
    uint32_t n = 0;
    if (const uint8_t* xmp = FindAuxiliaryBlob(list, &n))
        b.xmp.assign(reinterpret_cast<const char*>(xmp), strnlen(reinterpret_cast<const char*>(xmp), n));
    if (const uint8_t* icc = FindColorProfileBlob(list, &n)) b.icc.assign(icc, icc + n);
    if (const uint8_t* text = FindTextBlob(list, &n))
        b.comment.assign(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), n));
    if (const md::ResolutionRecord* r = FindImageResolution(list)) {
        b.hasResolution = true;
        b.resolution = *r;
    }
    return b;
}

std::string TempPathBeside(const std::string& target) {
    // Created like any new file (mode 0666 less the umask), under a name nobody else holds.
    std::filesystem::path p(target);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint32_t n = uint32_t(getpid()) * 7919u + counter++ * 104729u + uint32_t(attempt);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", n);
        const std::string candidate = dir + "/.vyk" + p.filename().string() + suffix;
        const int fd = open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno == ENOENT ? PI_E_MISSING_FILE : PI_E_IO;
    bytes.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    const bool bad = std::ferror(f);
    std::fclose(f);
    return bad ? PI_E_IO : PI_OK;
}

int32_t WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return PI_E_IO;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    return ok && closed ? PI_OK : PI_E_IO;
}

int32_t CommitFile(const std::string& temp, const std::string& target) {
    // Keep the permissions of a file being replaced.
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    if (!ec && std::filesystem::exists(status))
        std::filesystem::permissions(temp, status.permissions(), ec);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return PI_E_IO;
    }
    return PI_OK;
}

std::string WideToUtf8(const wchar_t* text) { return text ? win::WideToUtf8(text) : std::string(); }
std::wstring Utf8ToWide(const char* text) { return text ? win::Utf8ToWide(text) : std::wstring(); }

const char* ErrorText(int32_t code) {
    switch (code) {
        case PI_E_CORRUPT: return "The file is damaged.";
        case PI_E_NOTHING_DECODABLE: return "The file holds nothing that can be shown.";
        case PI_E_LIMITS: return "The picture is larger than this program accepts.";
        case PI_E_OUT_OF_MEMORY: return "There is not enough memory to open the picture.";
        case PI_E_UNSUPPORTED_VARIANT: return "This kind of file is not supported.";
        case PI_E_IO: return "The file could not be read or written.";
        default: return nullptr;
    }
}

std::vector<int32_t> ValidPixelFormats(Format format, const void* params) {
    switch (format) {
        case kJpeg: return {40, 72};
        case kPng: return {65, 68, 72, 129, 132, 136, 40, 296, 80, 48};
        case kTiff: {
            const auto* p = static_cast<const TiffParams*>(params);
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

int SniffFormat(const uint8_t* d, size_t n) {
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return kJpeg;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return kPng;
    if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0)) return kTiff;
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return kGif;
    if (n >= 14 && d[0] == 'B' && d[1] == 'M') return kBmp;
    if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0) return kWebp;
    return -1;
}

}  // namespace vyk
