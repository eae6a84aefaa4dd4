// TIFF over libtiff: pages, the usual layouts read row by row, others through libtiff's RGBA
// reader; encoding of several pages; metadata through our own TIFF structure code.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include <tiffio.h>

#include "Metadata/ExifBlock.h"
#include "Metadata/TiffMetadata.h"
#include "Plugin.h"

namespace vyk {

namespace {

constexpr tmsize_t kMaxAlloc = tmsize_t(256) << 20;
constexpr int kMaxPages = 10000;

struct Memory {
    const uint8_t* data;
    size_t size;
    size_t at;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (n < 0) return -1;
    const size_t k = std::min(size_t(n), m->size - std::min(m->at, m->size));
    std::memcpy(buf, m->data + m->at, k);
    m->at += k;
    return tmsize_t(k);
}
tmsize_t MemWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
    const uint64_t to = base + off;
    if (to > m->size) return toff_t(-1);
    m->at = size_t(to);
    return to;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<Memory*>(h)->size; }
int MemMap(thandle_t h, void** base, toff_t* size) {
    auto* m = static_cast<Memory*>(h);
    *base = const_cast<uint8_t*>(m->data);
    *size = m->size;
    return 1;
}
void MemUnmap(thandle_t, void*, toff_t) {}

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* OpenMemory(Memory& m) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                                  MemUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// Tags whose blocks are items of their own, not EXIF entries.
bool IsOwnItemTag(uint16_t tag) { return tag == 700 || tag == 33723 || tag == 34377 || tag == 34675; }

class TiffDecoder : public Decoder {
public:
    ~TiffDecoder() override {
        if (tif_) TIFFClose(tif_);
    }

    int32_t Open() override {
        memory_ = {data, size, 0};
        tif_ = OpenMemory(memory_);
        if (!tif_) return PI_E_CORRUPT;
        const tdir_t n = TIFFNumberOfDirectories(tif_);
        pages_ = n > kMaxPages ? kMaxPages : int32_t(n);
        if (pages_ <= 0) return PI_E_CORRUPT;
        return Select(0);
    }

    int32_t PageCount() const override { return pages_; }
    bool AutoRotates() const override { return CurrentOptions().exifRotate; }

    int32_t Page(int32_t page, PageInfo& info) override {
        if (int32_t r = Select(page); r) return r;
        uint32_t w = 0, h = 0;
        uint16_t bps = 1, spp = 1, photometric = 0;
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric);
        if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return PI_E_CORRUPT;
        const bool swap = SwapsSides(Orientation());
        info.width = int32_t(swap ? h : w);
        info.height = int32_t(swap ? w : h);
        info.bitsPerSample = bps;
        info.samplesPerPixel = spp;
        info.grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        return PI_OK;
    }

    int32_t Metadata(int32_t page, MetaBlocks& b) override {
        if (int32_t r = Select(page); r) return r;
        md::ExifReadOptions options;
        options.skipImageStructure = true;
        options.firstDirectory = uint32_t(TIFFCurrentDirOffset(tif_));
        ExifRawEntry* chain = nullptr;
        if (options.firstDirectory && md::ReadExifBlock(data, size, &chain, options) == PI_OK) {
            ExifRawEntry* kept = nullptr;
            ExifRawEntry** tail = &kept;
            while (chain) {
                ExifRawEntry* e = chain;
                chain = chain->next;
                e->next = nullptr;
                if (IsOwnItemTag(e->tag)) {
                    md::FreeExifEntry(e);
                } else {
                    *tail = e;
                    tail = &e->next;
                }
            }
            if (kept) b.exif = md::WriteExifBlock(kept);
            md::FreeExifChain(kept);
        }
        uint32_t n = 0;
        void* p = nullptr;
        if (TIFFGetField(tif_, TIFFTAG_XMLPACKET, &n, &p) && p)
            b.xmp.assign(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), n));
        if (TIFFGetField(tif_, TIFFTAG_RICHTIFFIPTC, &n, &p) && p) {
            const auto* bytes = static_cast<const uint8_t*>(p);
            b.iptc.assign(bytes, bytes + n);
        }
        if (TIFFGetField(tif_, TIFFTAG_ICCPROFILE, &n, &p) && p) {
            const auto* bytes = static_cast<const uint8_t*>(p);
            b.icc.assign(bytes, bytes + n);
        }
        float xr = 0, yr = 0;
        uint16_t unit = RESUNIT_INCH;
        if (TIFFGetField(tif_, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(tif_, TIFFTAG_YRESOLUTION, &yr) && xr > 0 &&
            yr > 0 && xr < 1e6f && yr < 1e6f) {
            TIFFGetFieldDefaulted(tif_, TIFFTAG_RESOLUTIONUNIT, &unit);
            const float f = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
            b.hasResolution = true;
            b.resolution.xDpi = int32_t(xr * f + 0.5f);
            b.resolution.yDpi = int32_t(yr * f + 0.5f);
        }
        return PI_OK;
    }

    int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) override {
        if (int32_t r = Select(page); r) return r;
        uint32_t w = 0, h = 0;
        uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG, extra = 0;
        uint16_t* extraTypes = nullptr;
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return PI_E_CORRUPT;
        if (uint64_t(w) * h > CurrentOptions().maxPixels) return PI_E_LIMITS;
        Picture stored;
        int32_t r = PI_E_UNSUPPORTED_VARIANT;
        const bool rows = !TIFFIsTiled(tif_) && planar == PLANARCONFIG_CONTIG;
        const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        if (rows && grey && spp == 1 && (bps == 1 || bps == 8 || bps == 16)) {
            r = ReadGrey(int32_t(w), int32_t(h), bps, photometric == PHOTOMETRIC_MINISWHITE, params, stored);
        } else if (rows && photometric == PHOTOMETRIC_PALETTE && spp == 1 && (bps == 1 || bps == 4 || bps == 8)) {
            r = ReadPalette(int32_t(w), int32_t(h), bps, params, stored);
        } else if (rows && photometric == PHOTOMETRIC_RGB && (bps == 8 || bps == 16) && (spp == 3 || spp == 4)) {
            r = ReadRgb(int32_t(w), int32_t(h), bps, spp, params, stored);
        } else {
            r = ReadRgba(int32_t(w), int32_t(h), extra > 0, stored);
        }
        if (r) return r;
        const int o = Orientation();
        if (o == 1 || stored.Bpp() < 8) {
            out = std::move(stored);
            return PI_OK;
        }
        return Orient(stored, o, out);
    }

private:
    int32_t Select(int32_t page) {
        if (page < 0 || page >= pages_) return PI_E_NO_PAGE;
        if (page == current_) return PI_OK;
        if (!TIFFSetDirectory(tif_, tdir_t(page))) return PI_E_CORRUPT;
        current_ = page;
        return PI_OK;
    }

    int Orientation() {
        uint16_t o = 1;
        if (!CurrentOptions().exifRotate || !TIFFGetField(tif_, TIFFTAG_ORIENTATION, &o) || o < 1 || o > 8) return 1;
        return o;
    }

    // Reads every row through `place`; stops on errors and on the caller's request.
    template <class Place>
    int32_t EachRow(int32_t h, const DecodeParams& params, Place place) {
        const tmsize_t length = TIFFScanlineSize(tif_);
        if (length <= 0) return PI_E_CORRUPT;
        std::vector<uint8_t> row(static_cast<size_t>(length));
        for (int32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(tif_, row.data(), uint32_t(y), 0) < 0) return y ? PI_OK : PI_E_CORRUPT;
            place(y, row.data());
            if ((y & 63) == 0 && !params.Report(y, h)) return PI_E_CANCELLED;
        }
        return PI_OK;
    }

    int32_t ReadGrey(int32_t w, int32_t h, uint16_t bps, bool whiteIsZero, const DecodeParams& params, Picture& out) {
        const bool high = bps == 16 && params.highBitDepth;
        int32_t r = out.Create(w, h, high ? 16 : bps == 1 ? 1 : 8, high ? 1000 : 0, high ? 0 : bps == 1 ? 2 : 256);
        if (r) return r;
        if (!high) out.SetGreyPalette();
        if (bps == 1 && whiteIsZero) std::swap(out.Palette()[0], out.Palette()[1]);
        return EachRow(h, params, [&](int32_t y, const uint8_t* src) {
            uint8_t* dst = out.Row(y);
            if (bps == 1 || high) {
                std::memcpy(dst, src, bps == 1 ? size_t(w + 7) / 8 : size_t(w) * 2);
                return;
            }
            for (int32_t x = 0; x < w; ++x) {
                uint8_t v = bps == 16 ? uint8_t(reinterpret_cast<const uint16_t*>(src)[x] >> 8) : src[x];
                dst[x] = whiteIsZero ? uint8_t(255 - v) : v;
            }
        });
    }

    int32_t ReadPalette(int32_t w, int32_t h, uint16_t bps, const DecodeParams& params, Picture& out) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tif_, TIFFTAG_COLORMAP, &red, &green, &blue)) return PI_E_CORRUPT;
        const uint32_t n = 1u << bps;
        if (int32_t r = out.Create(w, h, bps, 0, n); r) return r;
        for (uint32_t i = 0; i < n; ++i)
            out.Palette()[i] = uint32_t(blue[i] >> 8) | uint32_t(green[i] >> 8) << 8 | uint32_t(red[i] >> 8) << 16;
        const size_t bytes = (size_t(w) * bps + 7) / 8;
        return EachRow(h, params, [&](int32_t y, const uint8_t* src) { std::memcpy(out.Row(y), src, bytes); });
    }

    int32_t ReadRgb(int32_t w, int32_t h, uint16_t bps, uint16_t spp, const DecodeParams& params, Picture& out) {
        const bool high = bps == 16 && params.highBitDepth;
        const bool alpha = spp == 4;
        if (int32_t r = out.Create(w, h, high ? 64 : alpha ? 32 : 24, high ? 1001 : 0); r) return r;
        return EachRow(h, params, [&](int32_t y, const uint8_t* src) {
            uint8_t* dst = out.Row(y);
            if (high) {
                const auto* s = reinterpret_cast<const uint16_t*>(src);
                auto* d = reinterpret_cast<uint16_t*>(dst);
                for (int32_t x = 0; x < w; ++x) {
                    for (int c = 0; c < 3; ++c) d[4 * x + c] = s[spp * x + c];
                    d[4 * x + 3] = alpha ? s[spp * x + 3] : 0xFFFF;
                }
                return;
            }
            const int out3 = alpha ? 4 : 3;
            for (int32_t x = 0; x < w; ++x) {
                for (int c = 0; c < spp; ++c) {
                    const uint8_t v = bps == 16 ? uint8_t(reinterpret_cast<const uint16_t*>(src)[spp * x + c] >> 8)
                                                : src[spp * x + c];
                    const int to = c < 3 ? 2 - c : 3;
                    dst[out3 * x + to] = v;
                }
            }
        });
    }

    int32_t ReadRgba(int32_t w, int32_t h, bool alpha, Picture& out) {
        char message[1024] = "";
        TIFFRGBAImage image;
        if (!TIFFRGBAImageOK(tif_, message) || !TIFFRGBAImageBegin(&image, tif_, 0, message))
            return PI_E_UNSUPPORTED_VARIANT;
        image.req_orientation = image.orientation;  // rows as stored; turning upright is ours
        std::vector<uint32_t> raster;
        int32_t r = out.Create(w, h, alpha ? 32 : 24);
        if (!r) {
            try {
                raster.resize(size_t(w) * size_t(h));
            } catch (const std::bad_alloc&) {
                r = PI_E_OUT_OF_MEMORY;
            }
        }
        if (!r && !TIFFRGBAImageGet(&image, raster.data(), uint32_t(w), uint32_t(h))) r = PI_E_CORRUPT;
        TIFFRGBAImageEnd(&image);
        if (r) return r;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* dst = out.Row(y);
            const uint32_t* src = &raster[size_t(y) * size_t(w)];
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = src[x];
                uint8_t* d = dst + size_t(x) * (alpha ? 4 : 3);
                d[0] = uint8_t(TIFFGetB(p));
                d[1] = uint8_t(TIFFGetG(p));
                d[2] = uint8_t(TIFFGetR(p));
                if (alpha) d[3] = uint8_t(TIFFGetA(p));
            }
        }
        return PI_OK;
    }

    Memory memory_{};
    TIFF* tif_ = nullptr;
    int32_t pages_ = 0;
    int32_t current_ = 0;
};

class TiffWriter : public Writer {
public:
    explicit TiffWriter(std::string path) : path_(std::move(path)) {}
    ~TiffWriter() override {
        if (tif_) TIFFClose(tif_);
    }

    int32_t AddPage(const EncodePage& page, const void* block) override {
        TiffParams p;
        DefaultParams(kTiff, &p);
        if (block) std::memcpy(&p, block, sizeof p);
        if (!tif_) {
            TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
            TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
            TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
            tif_ = TIFFOpenExt(path_.c_str(), "w", options);
            TIFFOpenOptionsFree(options);
            if (!tif_) return PI_E_IO;
        }
        const DibView& v = page.dib;
        const int32_t fmt = page.pixelFormat;
        uint16_t compression = COMPRESSION_LZW;
        switch (p.compression) {
            case kTiffNone: compression = COMPRESSION_NONE; break;
            case kTiffDeflate: compression = COMPRESSION_ADOBE_DEFLATE; break;
            case kTiffJpeg: compression = COMPRESSION_JPEG; break;
            default: compression = COMPRESSION_LZW; break;
        }
        uint16_t bps = 8, spp = 3, photometric = PHOTOMETRIC_RGB;
        if (fmt == 80) { bps = 16; spp = 1; photometric = PHOTOMETRIC_MINISBLACK; }
        else if (fmt == 48) { bps = 16; }
        else if (fmt == 296) { spp = 4; }
        else if (fmt >= 65 && fmt <= 72) { bps = uint16_t(v.bpp); spp = 1; photometric = PHOTOMETRIC_MINISBLACK; }
        else if (fmt >= 129 && fmt <= 136) { bps = uint16_t(v.bpp); spp = 1; photometric = PHOTOMETRIC_PALETTE; }
        else if (fmt != 40) return PI_E_NOT_SUPPORTED;
        if (compression == COMPRESSION_JPEG && (bps != 8 || (spp != 3 && spp != 1) || photometric == PHOTOMETRIC_PALETTE))
            return PI_E_NOT_SUPPORTED;
        TIFFSetField(tif_, TIFFTAG_IMAGEWIDTH, uint32_t(v.width));
        TIFFSetField(tif_, TIFFTAG_IMAGELENGTH, uint32_t(v.height));
        TIFFSetField(tif_, TIFFTAG_BITSPERSAMPLE, bps);
        TIFFSetField(tif_, TIFFTAG_SAMPLESPERPIXEL, spp);
        TIFFSetField(tif_, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tif_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif_, TIFFTAG_COMPRESSION, compression);
        if (compression == COMPRESSION_JPEG) TIFFSetField(tif_, TIFFTAG_JPEGQUALITY, std::clamp(p.jpegQuality, 1, 100));
        if (spp == 4) {
            const uint16_t types[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tif_, TIFFTAG_EXTRASAMPLES, 1, types);
        }
        std::vector<uint16_t> map[3];
        if (photometric == PHOTOMETRIC_PALETTE) {
            const uint32_t n = 1u << bps;
            for (auto& m : map) m.assign(n, 0);
            for (uint32_t i = 0; i < n && i < v.paletteCount; ++i) {
                map[0][i] = uint16_t(((v.palette[i] >> 16) & 0xFF) * 257);
                map[1][i] = uint16_t(((v.palette[i] >> 8) & 0xFF) * 257);
                map[2][i] = uint16_t((v.palette[i] & 0xFF) * 257);
            }
            TIFFSetField(tif_, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        }
        if (pages_ > 0 || page.metadata) {
            TIFFSetField(tif_, TIFFTAG_SUBFILETYPE, pages_ > 0 ? FILETYPE_PAGE : 0);
        }
        TIFFSetField(tif_, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif_, 0));
        const tmsize_t lineSize = TIFFScanlineSize(tif_);
        if (lineSize <= 0) return PI_E_NOT_SUPPORTED;
        std::vector<uint8_t> row(static_cast<size_t>(lineSize));
        for (int32_t y = 0; y < v.height; ++y) {
            const uint8_t* src = v.Row(y);
            if (photometric == PHOTOMETRIC_RGB && bps == 8) {
                for (int32_t x = 0; x < v.width; ++x)
                    for (int c = 0; c < spp; ++c) row[size_t(spp * x + c)] = src[size_t(spp * x + (c < 3 ? 2 - c : 3))];
            } else if (fmt == 48) {
                const auto* s = reinterpret_cast<const uint16_t*>(src);
                auto* d = reinterpret_cast<uint16_t*>(row.data());
                for (int32_t x = 0; x < v.width; ++x)
                    for (int c = 0; c < 3; ++c) d[3 * x + c] = s[4 * x + c];
            } else if (photometric == PHOTOMETRIC_MINISBLACK && bps == 8) {
                for (int32_t x = 0; x < v.width; ++x) row[size_t(x)] = uint8_t(v.palette[src[x]] & 0xFF);
            } else {
                std::memcpy(row.data(), src, row.size());
            }
            if (TIFFWriteScanline(tif_, row.data(), uint32_t(y), 0) < 0) return PI_E_IO;
            if ((y & 63) == 0 && !page.Report(y, v.height)) return PI_E_CANCELLED;
        }
        if (!TIFFWriteDirectory(tif_)) return PI_E_IO;
        if (pages_++ == 0) first_ = BlocksOfList(page.metadata);
        return PI_OK;
    }

    int32_t Finish() override {
        if (!tif_ || pages_ == 0) return PI_E_BAD_ARGUMENT;
        TIFFClose(tif_);
        tif_ = nullptr;
        // The first page's metadata goes in through the same code that rewrites existing files.
        if (first_.exif.empty() && first_.xmp.empty() && first_.iptc.empty() && first_.icc.empty()) return PI_OK;
        std::vector<uint8_t> bytes, rewritten;
        if (int32_t r = ReadWholeFile(path_, bytes); r) return r;
        if (int32_t r = RewriteTiffMetadata(bytes, first_, rewritten); r) return r;
        return WriteWholeFile(path_, rewritten);
    }

private:
    std::string path_;
    TIFF* tif_ = nullptr;
    int pages_ = 0;
    MetaBlocks first_;
};

}  // namespace

std::unique_ptr<Decoder> NewTiffDecoder() { return std::make_unique<TiffDecoder>(); }
std::unique_ptr<Writer> NewTiffWriter(const std::string& path) { return std::make_unique<TiffWriter>(path); }

int32_t RewriteTiffMetadata(const std::vector<uint8_t>& in, const MetaBlocks& b, std::vector<uint8_t>& out) {
    ExifRawEntry* chain = nullptr;
    if (!b.exif.empty()) md::ReadExifBlock(b.exif.data(), b.exif.size(), &chain);
    md::TiffMetadata meta;
    meta.exif = chain;
    meta.xmp.assign(b.xmp.begin(), b.xmp.end());
    meta.iptc = b.iptc;
    meta.icc = b.icc;
    const int32_t r = md::RewriteTiffMetadata(in, meta, out);
    md::FreeExifChain(chain);
    return r;
}

}  // namespace vyk
