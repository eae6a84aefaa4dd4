// TIFF over libtiff: pages, the usual layouts read row by row, others through libtiff's RGBA
// reader; encoding of several pages; metadata through our own TIFF structure code.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <functional>

#include <tiffio.h>
#include <unistd.h>

#include "Metadata/ExifBlock.h"
#include "Metadata/TiffMetadata.h"
#include "Plugin.h"

namespace vyk {

namespace {

// The most libtiff may allocate in one piece: 256 MiB. It keeps a small file with huge claims from
// asking for more.
constexpr tmsize_t kMaxAlloc = tmsize_t(256) << 20;
// Pages past this count are not offered.
constexpr int kMaxPages = 10000;

// A read position over borrowed bytes. libtiff keeps the address of this struct as its file
// handle, so it must outlive the TIFF and stay where it is.
struct Memory {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// Gives as much as is left, as a read at the end of a file does: with size 100 and at 90, a
// request for 20 returns 10. libtiff takes the short count as the error.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (n < 0) return -1;
    const size_t k = std::min(size_t(n), m->size - std::min(m->at, m->size));
    std::memcpy(buf, m->data + m->at, k);
    m->at += k;
    return tmsize_t(k);
}
// The source is read-only, so a write fails.
tmsize_t MemWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    // Offsets are unsigned 64-bit values, and a negative one arrives wrapped round. From 50, an
    // offset of -10 wraps again in the addition and gives 40.
    uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
    const uint64_t to = base + off;
    // Keeps `at` within the data, which MemRead's pointer arithmetic needs. The position just past
    // the last byte is allowed.
    if (to > m->size) return toff_t(-1);
    m->at = size_t(to);
    return to;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<Memory*>(h)->size; }
// Would hand libtiff the buffer itself, with nothing to release afterwards, which is why MemUnmap
// is empty.
int MemMap(thandle_t h, void** base, toff_t* size) {
    auto* m = static_cast<Memory*>(h);
    *base = const_cast<uint8_t*>(m->data);
    *size = m->size;
    return 1;
}
void MemUnmap(thandle_t, void*, toff_t) {}

// A result other than 0 tells libtiff that the message has been dealt with, so its global
// handlers, which would print it, are not called.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The caller closes the result with TIFFClose while `m` is still there. Null when the bytes do not
// open as a TIFF.
TIFF* OpenMemory(Memory& m) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    // The m in the mode turns memory mapping off, so that reading goes through MemRead.
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                                  MemUnmap, options);
    // libtiff has taken over the settings by the time the open call returns, so the options are
    // freed whether it worked or not.
    TIFFOpenOptionsFree(options);
    return tif;
}

// The layout of picture rows made from a page's rows, and the conversion of one row.
struct RowPlan {
    int32_t bpp = 24;
    uint32_t compression = 0;
    // Entries as 0x00RRGGBB; empty for layouts without a table. Its size is what the picture or
    // the strip header is created with.
    std::vector<uint32_t> palette;
    // Turns one libtiff scanline into one picture row. It holds its settings by value, so that a
    // plan can outlive the call that made it and move into a stepper.
    std::function<void(const uint8_t* src, uint8_t* dst)> convert;
};

// A half-precision float as a double.
double Half(uint16_t h) {
    const int exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
    const double sign = (h & 0x8000) ? -1.0 : 1.0;
    // No implied leading bit here: the mantissa counts steps of 2 to the power -24, and 0 stays 0.
    if (exponent == 0) return sign * std::ldexp(mantissa, -24);
    if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
    // The implied bit is added as 1024. For 0x3C00 the exponent is 15 and the mantissa 0, giving
    // 1024 * 2^-10 = 1.
    return sign * std::ldexp(mantissa + 1024, exponent - 25);
}

// Sample `i` of a row of `bits`-bit samples as libtiff hands them over: 8, 16, 24, 32 and 64-bit
// samples in this machine's byte order, other depths as a bit stream, highest bit first.
double SampleAt(const uint8_t* row, size_t i, int bits, uint16_t format) {
    uint64_t u = 0;
    switch (bits) {
        case 8: u = row[i]; break;
        // Copied rather than read through a cast pointer, since the row need not be aligned for
        // the type.
        case 16: { uint16_t v; std::memcpy(&v, row + 2 * i, 2); u = v; break; }
        case 24: u = uint64_t(row[3 * i]) | uint64_t(row[3 * i + 1]) << 8 | uint64_t(row[3 * i + 2]) << 16; break;
        case 32: { uint32_t v; std::memcpy(&v, row + 4 * i, 4); u = v; break; }
        // Taken as a double whatever the format says, so 64-bit integers must be kept away; Unpack
        // lets 64 bits through for floating point alone.
        case 64: { double v; std::memcpy(&v, row + 8 * i, 8); return v; }
        default: {
            // Sample 1 of a 12-bit row starts at bit 12: the low half of byte 1, then all of byte
            // 2.
            const uint64_t first = uint64_t(i) * uint64_t(bits);
            for (int b = 0; b < bits; ++b) {
                const uint64_t at = first + uint64_t(b);
                u = u << 1 | ((row[at / 8] >> (7 - at % 8)) & 1);
            }
        }
    }
    // The bits are read as a number again. Only 16 and 32 bits come this far, as 64 has returned
    // above.
    if (format == SAMPLEFORMAT_IEEEFP) {
        if (bits == 16) return Half(uint16_t(u));
        float f;
        const uint32_t v = uint32_t(u);
        std::memcpy(&f, &v, 4);
        return f;
    }
    if (format == SAMPLEFORMAT_INT) {  // signed: shifted so that the lowest value is 0
        // Flipping the sign bit moves the range up: for 8 bits, -128 becomes 0, 0 becomes 128 and
        // 127 becomes 255. The mask drops anything above the sample's depth.
        const uint64_t half = uint64_t(1) << (bits - 1);
        return double((u ^ half) & ((half << 1) - 1));
    }
    return double(u);
}

// The same bytes opened once more at the same page, so that one plane of a page can be read in
// its own order.
struct PlaneReader {
    // A position of its own, so that reading here does not disturb the other handles over the same
    // bytes. libtiff holds its address.
    Memory memory;
    TIFF* tif = nullptr;
    PlaneReader(const Memory& m, tdir_t page) : memory{m.data, m.size, 0} {
        tif = OpenMemory(memory);
        // A null `tif` is how failure shows; whoever creates a reader has to test it.
        if (tif && !TIFFSetDirectory(tif, page)) {
            TIFFClose(tif);
            tif = nullptr;
        }
    }
    ~PlaneReader() {
        if (tif) TIFFClose(tif);
    }
    // A copy would close the same handle twice, and the handle would still point at the first
    // object's memory.
    PlaneReader(const PlaneReader&) = delete;
    PlaneReader& operator=(const PlaneReader&) = delete;
};

// The rows of the current page as samples, the first `keep` samples of every pixel together,
// from strips or tiles, stored contiguously or in planes. Tiled pages are read one band of tiles
// at a time. Samples past `keep` (extra bands) are never unpacked, so memory follows the picture.
class SampleRows {
public:
    // `tif` must already stand at the wanted page and stay there while rows are read. Any early
    // return leaves valid_ false, so Valid() has to be asked before the first Row().
    SampleRows(TIFF* tif, const Memory& memory, int32_t width, int spp, int keep, int bits, uint16_t format, bool planes)
        : tif_(tif), width_(width), spp_(spp), keep_(std::min(keep, spp)), bits_(bits), format_(format), planes_(planes) {
        // A stored pixel wider than 128 bytes would make one stored row far larger than the
        // picture it gives; such pages are left unread.
        if (uint64_t(spp) * uint64_t(bits) > 1024) return;
        tiled_ = TIFFIsTiled(tif);
        // libtiff reads the rows of a compressed strip only in order: reading row y of every
        // plane in turn would go back to the start of each plane's strip and fail at the second
        // row. Each further plane is read through a handle of its own, in order.
        if (!tiled_ && planes_)
            for (int s = 1; s < keep_; ++s) {
                // Plane 0 is read through `tif` itself, so reader s - 1 serves plane s.
                planeReaders_.push_back(std::make_unique<PlaneReader>(memory, TIFFCurrentDirectory(tif)));
                if (!planeReaders_.back()->tif) return;
            }
        if (tiled_) {
            TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth_);
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight_);
            uint32_t height = 0;
            TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
            // A tile needs to be no larger than the page padded to whole tiles of a usual size; a
            // larger one asks for memory the page cannot use (a few bytes can claim gigabytes).
            const auto fits = [](uint32_t tile, uint32_t page) { return tile <= std::max<uint32_t>(page, 1024) + 15; };
            // A page 3000 wide takes tiles up to 3015, a page 100 wide up to 1039. A tile that
            // does not fit gives a size of 0, which makes the page invalid before anything is
            // allocated.
            const tmsize_t n = fits(tileWidth_, uint32_t(width)) && fits(tileHeight_, height) ? TIFFTileSize(tif) : 0;
            valid_ = tileWidth_ > 0 && tileHeight_ > 0 && n > 0;
            if (valid_) raw_.resize(size_t(n));
        } else {
            const tmsize_t n = TIFFScanlineSize(tif);
            // A scanline size of 0 is how libtiff reports a failed calculation.
            valid_ = n > 0;
            if (valid_) raw_.resize(size_t(n));
        }
        // Each stored row must hold the samples it claims.
        const uint64_t across = tiled_ ? tileWidth_ : uint64_t(width);
        // Protects SampleAt, which does no checking, from running past raw_: 100 pixels of three
        // 8-bit samples need 300 bytes per row. Testing valid_ first also keeps a tile height of 0
        // out of the division.
        valid_ = valid_ && (across * uint64_t(planes ? 1 : spp) * uint64_t(bits) + 7) / 8 <= raw_.size() /
                                                                                        (tiled_ ? tileHeight_ : 1);
    }

    bool Valid() const { return valid_; }

    // Samples of row y (width x keep); null when the row cannot be read.
    const double* Row(int32_t y) {
        // The pointer returned is good until the next call. Rows of strips should be asked for
        // from the top down, because compressed strips decode in that order; starting over at row
        // 0 is possible.
        if (!tiled_) {
            row_.resize(size_t(width_) * size_t(keep_));
            // Contiguous rows are read once, and Place picks out all the kept samples; with planes
            // there is one read for each kept sample.
            for (int s = 0; s < (planes_ ? keep_ : 1); ++s) {
                TIFF* from = s ? planeReaders_[size_t(s - 1)]->tif : tif_;
                if (TIFFReadScanline(from, raw_.data(), uint32_t(y), uint16_t(s)) < 0) return nullptr;
                Place(raw_.data(), 0, width_, s, row_.data());
            }
            return row_.data();
        }
        // The first row of the band that holds y: with tiles 128 high, row 300 lies in the band
        // from 256.
        const uint32_t top = uint32_t(y) / tileHeight_ * tileHeight_;
        // The band stays unpacked between calls, so its rows cost one reading of the tiles, not
        // one per row.
        if (!bandRead_ || top != bandTop_) {
            if (!ReadBand(top)) return nullptr;
        }
        return &band_[size_t(uint32_t(y) - top) * size_t(width_) * size_t(keep_)];
    }

private:
    // Unpacks `count` pixels of a stored row into `out` from pixel `x` on; plane `s` alone when
    // the samples are stored in planes.
    void Place(const uint8_t* stored, int32_t x, int32_t count, int s, double* out) const {
        for (int32_t i = 0; i < count; ++i) {
            // The output is packed by `keep_`, the stored row by `spp_`. With 5 stored and 3 kept
            // samples, pixel 2 is read from sample 10 on and written from value 6 on.
            double* px = out + size_t(x + i) * size_t(keep_);
            if (planes_) px[s] = SampleAt(stored, size_t(i), bits_, format_);
            else
                for (int k = 0; k < keep_; ++k) px[k] = SampleAt(stored, size_t(i) * size_t(spp_) + size_t(k), bits_, format_);
        }
    }

    bool ReadBand(uint32_t top) {
        uint32_t height = 0;
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height);
        // The last band may be shorter: on a page 300 high with tiles of 128, the band from 256
        // has 44 rows.
        const uint32_t rows = std::min(tileHeight_, height - top);
        band_.assign(size_t(rows) * size_t(width_) * size_t(keep_), 0.0);
        // The distance between two rows inside a tile, padding included.
        const size_t rowBytes = raw_.size() / tileHeight_;
        for (int s = 0; s < (planes_ ? keep_ : 1); ++s)
            for (uint32_t x = 0; x < uint32_t(width_); x += tileWidth_) {
                if (TIFFReadTile(tif_, raw_.data(), x, top, 0, uint16_t(s)) < 0) return false;
                // The last tile across sticks out past the page: 300 pixels wide with tiles of
                // 128, the tile at 256 gives just 44 pixels.
                const int32_t count = int32_t(std::min<uint32_t>(tileWidth_, uint32_t(width_) - x));
                for (uint32_t r = 0; r < rows; ++r)
                    Place(&raw_[rowBytes * r], int32_t(x), count, s, &band_[size_t(r) * size_t(width_) * size_t(keep_)]);
            }
        // Noted after all the tiles of the band have been read, so a band that failed is not
        // recorded under its own top row.
        bandTop_ = top;
        bandRead_ = true;
        return true;
    }

    TIFF* tif_;
    int32_t width_;
    int spp_, keep_, bits_;
    uint16_t format_;
    bool planes_, tiled_ = false, valid_ = false, bandRead_ = false;
    uint32_t tileWidth_ = 0, tileHeight_ = 0, bandTop_ = 0;
    std::vector<uint8_t> raw_;
    // row_ serves strips and holds one row; band_ serves tiles and holds one band of rows.
    std::vector<double> row_, band_;
    std::vector<std::unique_ptr<PlaneReader>> planeReaders_;
};

// Tags whose blocks are items of their own, not EXIF entries.
bool IsOwnItemTag(uint16_t tag) {
    // Metadata leaves these out of the EXIF block it builds, so that such a block is not carried
    // twice.
    return tag == 700 || tag == 33723 || tag == 34377 || tag == 34675 || tag == md::kTiffAudioTag;
}

// One libtiff handle serves all pages and has one current page, so each method that looks at a
// page goes through Select first. Values fetched by pointer with TIFFGetField belong to that page
// and have to be copied or used up before another page is selected.
class TiffDecoder : public Decoder {
public:
    ~TiffDecoder() override {
        if (tif_) TIFFClose(tif_);
    }

    int32_t Open() override {
        // Kept as a member because libtiff reads through it until TIFFClose in the destructor.
        memory_ = {data, size, 0};
        tif_ = OpenMemory(memory_);
        if (!tif_) return PI_E_CORRUPT;
        const tdir_t n = TIFFNumberOfDirectories(tif_);
        // The count is capped before it is narrowed, so a file with a very long chain of pages
        // still opens.
        pages_ = n > kMaxPages ? kMaxPages : int32_t(n);
        if (pages_ <= 0) return PI_E_CORRUPT;
        // Opening has left libtiff at the first page and current_ starts at 0, so this returns
        // without reading the directory again.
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
        // The size is reported as Decode will deliver it: a page stored 400 by 300 that needs a
        // quarter turn is given as 300 by 400.
        const bool swap = SwapsSides(Orientation());
        info.width = int32_t(swap ? h : w);
        info.height = int32_t(swap ? w : h);
        info.bitsPerSample = bps;
        info.samplesPerPixel = spp;
        info.grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        return PI_OK;
    }

    // Blocks that the page does not have leave their fields as they were, and missing metadata is
    // not an error.
    int32_t Metadata(int32_t page, MetaBlocks& b) override {
        if (int32_t r = Select(page); r) return r;
        md::ExifReadOptions options;
        options.skipImageStructure = true;
        const uint64_t directory = TIFFCurrentDirOffset(tif_);
        // Points the EXIF reader at the directory of the selected page. The narrowing is harmless
        // because the reader is called only when the offset fits in 32 bits.
        options.firstDirectory = uint32_t(directory);
        ExifRawEntry* chain = nullptr;
        // Our TIFF structure code reads classic TIFF only; a BigTIFF page gives no EXIF item.
        if (!TIFFIsBigTIFF(tif_) && directory && directory <= UINT32_MAX &&
            md::ReadExifBlock(data, size, &chain, options) == PI_OK) {
            ExifRawEntry* kept = nullptr;
            // `tail` is the link to be filled next, so appending to an empty list needs no case of
            // its own and the entries keep their order.
            ExifRawEntry** tail = &kept;
            while (chain) {
                ExifRawEntry* e = chain;
                // The walk moves on before the entry is cut loose, since the entry may be freed
                // below. Each one ends either freed or in `kept`.
                chain = chain->next;
                e->next = nullptr;
                if (IsOwnItemTag(e->tag)) {
                    // The sound is an item of its own, read from the same walk of the directory.
                    if (e->tag == md::kTiffAudioTag && e->type == md::kUndefined) {
                        const uint8_t* bytes = md::ExifValueBytes(*e);
                        b.audio.assign(bytes, bytes + md::ExifValueSize(*e));
                    }
                    md::FreeExifEntry(e);
                } else {
                    *tail = e;
                    tail = &e->next;
                }
            }
            // The block is written out from the list, after which the list itself is freed.
            if (kept) b.exif = md::WriteExifBlock(kept);
            md::FreeExifChain(kept);
        }
        // Count and pointer are reused for the three blocks below. The memory belongs to libtiff,
        // so the bytes are copied at once.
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
        // Both values are needed, and the upper bound keeps the conversion to int32_t in range. A
        // NaN fails the comparisons and is left out too.
        if (TIFFGetField(tif_, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(tif_, TIFFTAG_YRESOLUTION, &yr) && xr > 0 &&
            yr > 0 && xr < 1e6f && yr < 1e6f) {
            TIFFGetFieldDefaulted(tif_, TIFFTAG_RESOLUTIONUNIT, &unit);
            // Dots per centimetre are turned into dots per inch: 118.11 * 2.54 is about 300. Any
            // other unit is taken as inches.
            const float f = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
            b.hasResolution = true;
            b.resolution.xDpi = int32_t(xr * f + 0.5f);
            b.resolution.yDpi = int32_t(yr * f + 0.5f);
        }
        return PI_OK;
    }

    // Tries three ways in turn: the row plans, then Unpack, then libtiff's RGBA reader. Only
    // PI_E_UNSUPPORTED_VARIANT passes the page on; any other error ends the decode, so a damaged
    // or cancelled page is not read again by the next way.
    int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) override {
        if (int32_t r = Select(page); r) return r;
        uint32_t w = 0, h = 0;
        uint16_t extra = 0;
        uint16_t* extraTypes = nullptr;
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return PI_E_CORRUPT;
        if (uint64_t(w) * h > CurrentOptions().maxPixels) return PI_E_LIMITS;
        // Holds the page in the orientation it is stored in. `out` is set only at the end, so a
        // failure before the turning leaves it alone.
        Picture stored;
        RowPlan plan;
        int32_t r = Plan(params, plan);
        if (r == PI_OK) {
            r = stored.Create(int32_t(w), int32_t(h), plan.bpp, plan.compression, uint32_t(plan.palette.size()));
            if (r == PI_OK && !plan.palette.empty())
                std::memcpy(stored.Palette(), plan.palette.data(), 4 * plan.palette.size());
            if (r == PI_OK)
                r = EachRow(int32_t(h), params, [&](int32_t y, const uint8_t* src) { plan.convert(src, stored.Row(y)); });
        } else if (r == PI_E_UNSUPPORTED_VARIANT) {
            r = Unpack(int32_t(w), int32_t(h), params, stored);
            if (r == PI_E_UNSUPPORTED_VARIANT) r = ReadRgba(int32_t(w), int32_t(h), extra > 0, stored);
        }
        if (r) return r;
        const int o = Orientation();
        // An upright page is moved out without a copy; the others need a second picture to be
        // turned into.
        if (o == 1) {
            out = std::move(stored);
            return PI_OK;
        }
        return Orient(stored, o, out);
    }

    // Upright pages read row by row step with libtiff's scanlines.
    std::unique_ptr<Stepper> StartSteps(int32_t page, const DecodeParams& params, IDP_StripHeader& header,
                                        int32_t& code) override;

    int32_t Select(int32_t page) {
        if (page < 0 || page >= pages_) return PI_E_NO_PAGE;
        // More than a saving of time: setting the directory again would reset libtiff's place in
        // the current strip, and TiffStepper calls this before every row.
        if (page == current_) return PI_OK;
        if (!TIFFSetDirectory(tif_, tdir_t(page))) return PI_E_CORRUPT;
        current_ = page;
        return PI_OK;
    }

    // 1 means upright. It is also the answer when the option is off, when the tag is missing and
    // when its value lies outside 1 to 8, so callers can use the result as it is.
    int Orientation() {
        uint16_t o = 1;
        if (!CurrentOptions().exifRotate || !TIFFGetField(tif_, TIFFTAG_ORIENTATION, &o) || o < 1 || o > 8) return 1;
        return o;
    }

    // Reads every row through `place`; stops on errors and on the caller's request.
    template <class Place>
    int32_t EachRow(int32_t h, const DecodeParams& params, Place place) {
        // The size of one row as libtiff unpacks it; a result of 0 or less means that the page's
        // fields make no usable row.
        const tmsize_t length = TIFFScanlineSize(tif_);
        if (length <= 0) return PI_E_CORRUPT;
        std::vector<uint8_t> row(static_cast<size_t>(length));
        for (int32_t y = 0; y < h; ++y) {
            // Damage after the first row keeps what was read: the rows so far stay and the decode
            // succeeds. With no row at all the page is corrupt.
            if (TIFFReadScanline(tif_, row.data(), uint32_t(y), 0) < 0) return y ? PI_OK : PI_E_CORRUPT;
            place(y, row.data());
            // Asked at rows 0, 64, 128 and so on, after the row has been placed.
            if ((y & 63) == 0 && !params.Report(y, h)) return PI_E_CANCELLED;
        }
        return PI_OK;
    }

    // How the rows of the current page become picture rows, for the layouts read row by row;
    // PI_E_UNSUPPORTED_VARIANT sends the page to libtiff's RGBA reader.
    int32_t Plan(const DecodeParams& params, RowPlan& plan) {
        // Looks at the fields of the current page alone and reads no pixels, so StartSteps can use
        // it to find out whether a page can be stepped.
        uint32_t w32 = 0;
        uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
        uint16_t format = SAMPLEFORMAT_UINT;
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w32);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLEFORMAT, &format);
        const int32_t w = int32_t(w32);
        // Half floats and signed samples share their depth with the plans' integers, not their
        // meaning: they are unpacked sample by sample.
        if (TIFFIsTiled(tif_) || planar != PLANARCONFIG_CONTIG || format != SAMPLEFORMAT_UINT) return PI_E_UNSUPPORTED_VARIANT;
        const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        // A 16-bit page is kept at 16 bits only on request; otherwise its samples are cut to their
        // high byte.
        const bool high = bps == 16 && params.highBitDepth;
        if (grey && spp == 1 && (bps == 1 || bps == 8 || bps == 16)) {
            const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
            plan.bpp = high ? 16 : bps == 1 ? 1 : 8;
            plan.compression = high ? 1000 : 0;
            if (!high) {
                const uint32_t n = bps == 1 ? 2 : 256;
                for (uint32_t i = 0; i < n; ++i) {
                    // Spreads the levels over 0 to 255: two entries become 0 and 255, 256 entries
                    // become their own index.
                    const uint32_t v = i * 255 / (n - 1);
                    plan.palette.push_back(v | v << 8 | v << 16);
                }
                // One-bit rows are copied as they stand, so white is zero is settled in the table.
                // The deeper rows have their levels turned over in `convert` instead.
                if (bps == 1 && whiteIsZero) std::swap(plan.palette[0], plan.palette[1]);
            }
            // Captured by value, because the function runs long after Plan has returned.
            plan.convert = [=](const uint8_t* src, uint8_t* dst) {
                if (bps == 1 || (high && !whiteIsZero)) {
                    // One-bit rows are counted in whole bytes: 10 pixels take 2.
                    std::memcpy(dst, src, bps == 1 ? size_t(w + 7) / 8 : size_t(w) * 2);
                    return;
                }
                if (high) {  // white is zero: levels turned over at 16 bits
                    const auto* s16 = reinterpret_cast<const uint16_t*>(src);
                    auto* d16 = reinterpret_cast<uint16_t*>(dst);
                    for (int32_t x = 0; x < w; ++x) d16[x] = uint16_t(65535 - s16[x]);
                    return;
                }
                for (int32_t x = 0; x < w; ++x) {
                    // The high byte of a 16-bit level: 0xABCD becomes 0xAB.
                    const uint8_t v = bps == 16 ? uint8_t(reinterpret_cast<const uint16_t*>(src)[x] >> 8) : src[x];
                    dst[x] = whiteIsZero ? uint8_t(255 - v) : v;
                }
            };
            return PI_OK;
        }
        if (photometric == PHOTOMETRIC_PALETTE && spp == 1 && (bps == 1 || bps == 4 || bps == 8)) {
            uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            // A palette page without its colour map cannot be shown by any of the other ways
            // either, so this is an error and not a variant to pass on.
            if (!TIFFGetField(tif_, TIFFTAG_COLORMAP, &red, &green, &blue)) return PI_E_CORRUPT;
            plan.bpp = bps;
            // The map holds 16-bit levels, of which the high byte is used: red 0xFFFF with green
            // and blue 0 becomes 0x00FF0000. The arrays are libtiff's, hence the copy into the
            // plan.
            for (uint32_t i = 0; i < (1u << bps); ++i)
                plan.palette.push_back(uint32_t(blue[i] >> 8) | uint32_t(green[i] >> 8) << 8 | uint32_t(red[i] >> 8) << 16);
            // Packed pixels are rounded up to bytes: 5 pixels of 4 bits are 20 bits, which take 3
            // bytes.
            const size_t bytes = (size_t(w) * bps + 7) / 8;
            plan.convert = [=](const uint8_t* src, uint8_t* dst) { std::memcpy(dst, src, bytes); };
            return PI_OK;
        }
        if (photometric == PHOTOMETRIC_RGB && (bps == 8 || bps == 16) && (spp == 3 || spp == 4)) {
            const bool alpha = spp == 4;
            // At 16 bits there is just the four-word layout, so a page without alpha gets an
            // opaque fourth word below.
            plan.bpp = high ? 64 : alpha ? 32 : 24;
            plan.compression = high ? 1001 : 0;
            plan.convert = [=](const uint8_t* src, uint8_t* dst) {
                if (high) {
                    const auto* s16 = reinterpret_cast<const uint16_t*>(src);
                    auto* d = reinterpret_cast<uint16_t*>(dst);
                    for (int32_t x = 0; x < w; ++x) {
                        // The 64-bit layout keeps red first, as the file has it; the 8-bit layouts
                        // further down are blue first.
                        for (int c = 0; c < 3; ++c) d[4 * x + c] = s16[spp * x + c];
                        d[4 * x + 3] = alpha ? s16[spp * x + 3] : 0xFFFF;
                    }
                    return;
                }
                const int out3 = alpha ? 4 : 3;
                for (int32_t x = 0; x < w; ++x)
                    for (int c = 0; c < spp; ++c) {
                        const uint8_t v = bps == 16 ? uint8_t(reinterpret_cast<const uint16_t*>(src)[spp * x + c] >> 8)
                                                    : src[spp * x + c];
                        // Red, sample 0, goes to byte 2 and blue, sample 2, to byte 0; green and
                        // alpha keep their places.
                        dst[out3 * x + (c < 3 ? 2 - c : 3)] = v;
                    }
            };
            return PI_OK;
        }
        return PI_E_UNSUPPORTED_VARIANT;
    }

    // Pages of depths and sample formats that neither the row plans nor libtiff's RGBA reader
    // take (2 to 32 bits of integers, floating point, 16-bit palettes, 16-bit CMYK), unpacked
    // sample by sample into the nearest picture layout: 8-bit grey or 16-bit grey, 24/32-bit
    // colour or 64-bit RGBA. Floating point is tone-mapped linearly: values up to 1 as they
    // stand, a page that goes above 1 scaled by its maximum. PI_E_UNSUPPORTED_VARIANT for what
    // this cannot read.
    int32_t Unpack(int32_t w, int32_t h, const DecodeParams& params, Picture& out) {
        uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
        uint16_t format = SAMPLEFORMAT_UINT, inkSet = INKSET_CMYK, extra = 0;
        uint16_t* extraTypes = nullptr;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLEFORMAT, &format);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_INKSET, &inkSet);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        const bool isFloat = format == SAMPLEFORMAT_IEEEFP;
        // Colour and palette pages that libtiff's RGBA reader takes as well as we do stay with it;
        // grey pages come out grey here.
        const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        const bool usual = !isFloat && format != SAMPLEFORMAT_INT && (bps == 1 || bps == 2 || bps == 4 || bps == 8);
        // libtiff's RGBA reader takes colour of 8 bits only: 1, 2 and 4-bit colour is ours.
        if (usual && !grey && !(photometric == PHOTOMETRIC_RGB && bps < 8)) return PI_E_UNSUPPORTED_VARIANT;
        // The upper limit of 32 keeps the shifts by the depth within 64 bits, and SampleAt reads
        // 64-bit samples as doubles only.
        if (isFloat ? bps != 16 && bps != 32 && bps != 64 : bps < 1 || bps > 32) return PI_E_UNSUPPORTED_VARIANT;
        // The samples that make up the colour; 0 stands for a colour space or an ink set that is
        // not handled here.
        int colours;
        switch (photometric) {
            case PHOTOMETRIC_MINISBLACK: case PHOTOMETRIC_MINISWHITE: colours = 1; break;
            case PHOTOMETRIC_RGB: colours = 3; break;
            case PHOTOMETRIC_PALETTE: colours = 1; break;
            case PHOTOMETRIC_SEPARATED: colours = inkSet == INKSET_CMYK ? 4 : 0; break;
            default: colours = 0; break;
        }
        if (!colours || spp < colours) return PI_E_UNSUPPORTED_VARIANT;
        const bool palette = photometric == PHOTOMETRIC_PALETTE;
        // The sample is an index into a map of 2^bps entries, which a fraction or a depth above 16
        // could not be.
        if (palette && (isFloat || bps > 16)) return PI_E_UNSUPPORTED_VARIANT;
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (palette && !TIFFGetField(tif_, TIFFTAG_COLORMAP, &red, &green, &blue)) return PI_E_CORRUPT;
        // Only the first extra sample is looked at, since it follows the colours directly. An
        // extra sample of unspecified meaning is not taken for alpha.
        const bool alpha = spp > colours && extra > 0 && extraTypes &&
                           (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
        const bool high = params.highBitDepth && bps > 8;
        // There is no layout for grey with alpha, so such a page goes out as colour with three
        // equal channels. RGB of 10 bits becomes 64 bits per pixel if high depth is asked for,
        // else 24.
        int32_t bpp = grey && !alpha ? (high ? 16 : 8) : high ? 64 : alpha ? 32 : 24;
        const int keep = colours + (alpha ? 1 : 0);
        SampleRows rows(tif_, memory_, w, spp, keep, bps, format, planar == PLANARCONFIG_SEPARATE);
        // What SampleRows will not take is left to libtiff's RGBA reader.
        if (!rows.Valid()) return PI_E_UNSUPPORTED_VARIANT;
        // Integers span their depth; floating point is scaled by the page's maximum above 1.
        double scale = isFloat ? 1.0 : 1.0 / double((uint64_t(1) << bps) - 1);
        // Floating-point pages are read twice, as the maximum has to be known before the first
        // pixel is written.
        if (isFloat) {
            double most = 0;
            for (int32_t y = 0; y < h; ++y) {
                const double* v = rows.Row(y);
                // Not an error yet: the second pass meets the same row and decides what becomes of
                // the page.
                if (!v) break;
                for (size_t i = 0; i < size_t(w) * size_t(keep); ++i)
                    if (std::isfinite(v[i])) most = std::max(most, v[i]);
            }
            // A page that reaches 4 is scaled by 0.25, so a value of 1 comes out at a quarter. A
            // page that stays below 1 is not brightened.
            if (most > 1) scale = 1.0 / most;
        }
        if (int32_t r = out.Create(w, h, bpp, bpp == 16 ? 1000 : bpp == 64 ? 1001 : 0, bpp == 8 ? 256 : 0); r) return r;
        if (bpp == 8) out.SetGreyPalette();
        const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        const size_t paletteSize = size_t(1) << std::min<int>(bps, 16);
        // Every sample goes through 16 bits, whatever the result's depth. In a 10-bit page 341 of
        // 1023 is a third and becomes 21845. NaN and infinities become 0, negative values are
        // clamped to 0.
        auto level = [scale](double v) {
            v = std::isfinite(v) ? v * scale : 0;
            return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
        };
        for (int32_t y = 0; y < h; ++y) {
            const double* v = rows.Row(y);
            if (!v) return y ? PI_OK : PI_E_CORRUPT;  // rows that cannot be read stay black
            uint8_t* dst = out.Row(y);
            // `v` moves by the kept samples, not by those stored in the file, because SampleRows
            // has already left out the rest.
            for (int32_t x = 0; x < w; ++x, v += keep) {
                uint16_t c[4] = {0, 0, 0, 0xFFFF};  // red, green, blue, alpha
                if (palette) {
                    // An index outside the map falls back to entry 0 instead of reading past the
                    // arrays.
                    const size_t i = size_t(v[0]) < paletteSize ? size_t(v[0]) : 0;
                    c[0] = red[i];
                    c[1] = green[i];
                    c[2] = blue[i];
                } else if (grey) {
                    const uint16_t g = level(v[0]);
                    // Turned over after scaling, so it works alike for every depth.
                    c[0] = c[1] = c[2] = whiteIsZero ? uint16_t(65535 - g) : g;
                } else if (colours == 3) {
                    for (int k = 0; k < 3; ++k) c[k] = level(v[k]);
                } else {  // CMYK: each ink takes its share of the light the black leaves
                    // No cyan with black at 32768 leaves 32767 of red; full cyan leaves 0 whatever
                    // the black. The largest product, 65535 * 65535, still fits in 32 unsigned
                    // bits.
                    const uint32_t white = 65535u - level(v[3]);
                    for (int k = 0; k < 3; ++k) c[k] = uint16_t((65535u - level(v[k])) * white / 65535u);
                }
                // The alpha sample stands right after the colours, which is why `keep` is one more
                // than `colours`.
                if (alpha) c[3] = level(v[colours]);
                switch (bpp) {
                    // The high byte gives 8-bit levels back unchanged: 200 was scaled to 51400,
                    // which is 200 * 257.
                    case 8: dst[x] = uint8_t(c[0] >> 8); break;
                    case 16: std::memcpy(dst + 2 * size_t(x), &c[0], 2); break;
                    case 64: std::memcpy(dst + 8 * size_t(x), c, 8); break;
                    default: {
                        uint8_t* d = dst + size_t(x) * size_t(bpp / 8);
                        // Blue first, as in the 8-bit rows that Plan makes.
                        d[0] = uint8_t(c[2] >> 8);
                        d[1] = uint8_t(c[1] >> 8);
                        d[2] = uint8_t(c[0] >> 8);
                        if (bpp == 32) d[3] = uint8_t(c[3] >> 8);
                    }
                }
            }
            if ((y & 63) == 0 && !params.Report(y, h)) return PI_E_CANCELLED;
        }
        return PI_OK;
    }

    int32_t ReadRgba(int32_t w, int32_t h, bool alpha, Picture& out) {
        // Filled by libtiff with the reason for a refusal; the refusal itself is all that is
        // passed on.
        char message[1024] = "";
        TIFFRGBAImage image;
        if (!TIFFRGBAImageOK(tif_, message) || !TIFFRGBAImageBegin(&image, tif_, 0, message))
            return PI_E_UNSUPPORTED_VARIANT;
        image.req_orientation = image.orientation;  // rows as stored; turning upright is ours
        std::vector<uint32_t> raster;
        int32_t r = out.Create(w, h, alpha ? 32 : 24);
        if (!r) {
            // The raster takes 4 bytes per pixel on top of the picture. The exception is caught
            // here so that TIFFRGBAImageEnd below still runs.
            try {
                raster.resize(size_t(w) * size_t(h));
            } catch (const std::bad_alloc&) {
                r = PI_E_OUT_OF_MEMORY;
            }
        }
        if (!r && !TIFFRGBAImageGet(&image, raster.data(), uint32_t(w), uint32_t(h))) r = PI_E_CORRUPT;
        // Frees what Begin set up, so every path after a successful Begin has to pass here before
        // returning.
        TIFFRGBAImageEnd(&image);
        if (r) return r;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* dst = out.Row(y);
            const uint32_t* src = &raster[size_t(y) * size_t(w)];
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = src[x];
                uint8_t* d = dst + size_t(x) * (alpha ? 4 : 3);
                // libtiff packs a pixel into one 32-bit word; its macros take the channels out,
                // written here blue first.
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
    // Starts at 0 because a freshly opened TIFF stands at its first directory. Select depends on
    // this matching libtiff's state.
    int32_t current_ = 0;
};

// Borrows the decoder's TIFF handle instead of opening its own, so the decoder must outlive the
// stepper and the stepper closes nothing.
class TiffStepper : public Stepper {
public:
    TiffStepper(TiffDecoder& decoder, TIFF* tif, int32_t page, int32_t width, int32_t height, RowPlan plan)
        : decoder_(decoder), tif_(tif), page_(page), width_(width), height_(height), plan_(std::move(plan)) {}

    int32_t Begin(IDP_StripHeader& header) {
        const tmsize_t length = TIFFScanlineSize(tif_);
        if (length <= 0) return PI_E_CORRUPT;
        in_.resize(static_cast<size_t>(length));
        // The picture row is padded to whole 32-bit words: 10 one-bit pixels take 4 bytes, while
        // the scanline in in_ may be 2.
        out_.resize(size_t((uint64_t(width_) * uint64_t(plan_.bpp) + 31) / 32 * 4));
        std::memset(&header, 0, sizeof header);
        header.flags = IDP_STRIP_TOP_FIRST;
        header.width = width_;
        header.height = height_;
        header.bitsPerPixel = plan_.bpp;
        header.paletteCount = int32_t(plan_.palette.size());
        // The memset above has zeroed the rest of the header's table.
        if (!plan_.palette.empty()) std::memcpy(header.palette, plan_.palette.data(), 4 * plan_.palette.size());
        return PI_OK;
    }

    int32_t Step(IDP_Strip& strip) override {
        if (row_ >= height_) return PI_E_FAILED;
        // Other calls on the decoder may have moved it to another page between two steps.
        if (int32_t r = decoder_.Select(page_); r) return r;
        // From the first row that cannot be read on, rows stay black, as the whole-page decode
        // leaves them: reading on after damage could give rows the whole decode never shows.
        if (!broken_ && TIFFReadScanline(tif_, in_.data(), uint32_t(row_), 0) >= 0) plan_.convert(in_.data(), out_.data());
        else if (row_ == 0) return PI_E_CORRUPT;
        else {
            // Stays set, so libtiff is not asked for the rows after the damage. A failure at row 0
            // is an error instead, as in EachRow.
            broken_ = true;
            std::fill(out_.begin(), out_.end(), 0);
        }
        FillRowStrip(strip, row_, width_, height_, out_.data());
        ++row_;
        return PI_OK;
    }

private:
    TiffDecoder& decoder_;
    TIFF* tif_;
    int32_t page_, width_, height_, row_ = 0;
    bool broken_ = false;
    RowPlan plan_;
    std::vector<uint8_t> in_, out_;
};

std::unique_ptr<Stepper> TiffDecoder::StartSteps(int32_t page, const DecodeParams& params, IDP_StripHeader& header,
                                                 int32_t& code) {
    code = Select(page);
    if (code) return nullptr;
    // A row of a turned page draws on many stored rows, so it cannot be stepped. Null with `code`
    // at PI_OK sends the caller to the whole-page decode.
    if (Orientation() != 1) return nullptr;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h);
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) {
        code = PI_E_CORRUPT;
        return nullptr;
    }
    if (uint64_t(w) * h > CurrentOptions().maxPixels) {
        code = PI_E_LIMITS;
        return nullptr;
    }
    RowPlan plan;
    // Any result but PI_OK also means decoding whole, errors included: Decode calls Plan again and
    // reports them itself.
    if (Plan(params, plan) != PI_OK) return nullptr;
    auto stepper = std::make_unique<TiffStepper>(*this, tif_, page, int32_t(w), int32_t(h), std::move(plan));
    code = stepper->Begin(header);
    return code ? nullptr : std::move(stepper);
}

// AddPage appends one page at a time to a single open TIFF, and Finish closes it. The larger
// metadata blocks of the first page are put in after that, by rewriting the finished file.
class TiffWriter : public Writer {
public:
    explicit TiffWriter(int fd) : fd_(fd) {}
    ~TiffWriter() override {
        // Reached with an open file only when Finish did not get as far as closing it.
        if (tif_) TIFFClose(tif_);
    }

    int32_t AddPage(const EncodePage& page, const void* block) override {
        TiffParams p;
        DefaultParams(kTiff, &p);
        if (block) std::memcpy(&p, block, sizeof p);
        // The file is opened with the first page and stays open for the later ones.
        if (!tif_) {
            TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
            TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
            TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
            // libtiff closes the descriptor it writes through: it gets a duplicate.
            const int copy = codec::DuplicateDescriptor(fd_);
            tif_ = copy < 0 ? nullptr : TIFFFdOpenExt(copy, "new.tif", "w", options);
            TIFFOpenOptionsFree(options);
            if (!tif_) {
                // When the open fails libtiff has not taken the duplicate over, so it is closed
                // here.
                if (copy >= 0) ::close(copy);
                return PI_E_IO;
            }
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
        // 8-bit RGB is the starting point, and each format below changes what differs from it.
        uint16_t bps = 8, spp = 3, photometric = PHOTOMETRIC_RGB;
        if (fmt == 80) { bps = 16; spp = 1; photometric = PHOTOMETRIC_MINISBLACK; }
        else if (fmt == 48) { bps = 16; }
        else if (fmt == 296) { spp = 4; }
        else if (fmt >= 65 && fmt <= 72) {
            bps = uint16_t(v.bpp);
            spp = 1;
            // A two-level table whose first entry is the lighter says white is zero.
            photometric = v.bpp == 1 && (v.palette[0] & 0xFF) > (v.palette[1] & 0xFF) ? PHOTOMETRIC_MINISWHITE
                                                                                    : PHOTOMETRIC_MINISBLACK;
        }
        else if (fmt >= 129 && fmt <= 136) { bps = uint16_t(v.bpp); spp = 1; photometric = PHOTOMETRIC_PALETTE; }
        else if (fmt != 40) return PI_E_NOT_SUPPORTED;
        // JPEG is allowed for 8-bit grey and three-sample RGB alone. It is refused before any tag
        // is set, so the open file is not left with half a page.
        if (compression == COMPRESSION_JPEG && (bps != 8 || (spp != 3 && spp != 1) || photometric == PHOTOMETRIC_PALETTE))
            return PI_E_NOT_SUPPORTED;
        // The tags have to stand before the first scanline, because libtiff works out the row size
        // and sets up the codec from them.
        TIFFSetField(tif_, TIFFTAG_IMAGEWIDTH, uint32_t(v.width));
        TIFFSetField(tif_, TIFFTAG_IMAGELENGTH, uint32_t(v.height));
        TIFFSetField(tif_, TIFFTAG_BITSPERSAMPLE, bps);
        TIFFSetField(tif_, TIFFTAG_SAMPLESPERPIXEL, spp);
        TIFFSetField(tif_, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tif_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif_, TIFFTAG_COMPRESSION, compression);
        // The quality tag belongs to the JPEG codec and is unknown to libtiff until the
        // compression has been set.
        if (compression == COMPRESSION_JPEG) TIFFSetField(tif_, TIFFTAG_JPEGQUALITY, std::clamp(p.jpegQuality, 1, 100));
        if (spp == 4) {
            // Declares the fourth sample as alpha that the colours have not been multiplied by;
            // without it a reader could not tell what the sample means.
            const uint16_t types[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tif_, TIFFTAG_EXTRASAMPLES, 1, types);
        }
        std::vector<uint16_t> map[3];
        if (photometric == PHOTOMETRIC_PALETTE) {
            const uint32_t n = 1u << bps;
            // libtiff takes 2^bps entries from each array, so all of them must exist; those beyond
            // the page's own table stay black.
            for (auto& m : map) m.assign(n, 0);
            for (uint32_t i = 0; i < n && i < v.paletteCount; ++i) {
                // 257 stretches 8 bits over 16 exactly: 255 becomes 65535 and 128 becomes 32896,
                // whose high byte is 128 again.
                map[0][i] = uint16_t(((v.palette[i] >> 16) & 0xFF) * 257);
                map[1][i] = uint16_t(((v.palette[i] >> 8) & 0xFF) * 257);
                map[2][i] = uint16_t((v.palette[i] & 0xFF) * 257);
            }
            TIFFSetField(tif_, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        }
        if (pages_ > 0 || page.metadata) {
            TIFFSetField(tif_, TIFFTAG_SUBFILETYPE, pages_ > 0 ? FILETYPE_PAGE : 0);
        }
        // Only the resolution is written as tags here, for any page. The other blocks are kept
        // from the first page and wait for Finish.
        const MetaBlocks blocks = BlocksOfList(page.metadata);
        if (blocks.hasResolution && blocks.resolution.xDpi > 0 && blocks.resolution.yDpi > 0) {
            TIFFSetField(tif_, TIFFTAG_XRESOLUTION, float(blocks.resolution.xDpi));
            TIFFSetField(tif_, TIFFTAG_YRESOLUTION, float(blocks.resolution.yDpi));
            TIFFSetField(tif_, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
        }
        // Asks libtiff for its own choice of strip height, which depends on the row size, so it
        // comes after the tags that fix it.
        TIFFSetField(tif_, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif_, 0));
        const tmsize_t lineSize = TIFFScanlineSize(tif_);
        if (lineSize <= 0) return PI_E_NOT_SUPPORTED;
        std::vector<uint8_t> row(static_cast<size_t>(lineSize));
        for (int32_t y = 0; y < v.height; ++y) {
            const uint8_t* src = v.Row(y);
            if (photometric == PHOTOMETRIC_RGB && bps == 8 && spp == 3) {
                // The common scan: each pixel's blue and red swapped, with no test per sample.
                for (int32_t x = 0; x < v.width; ++x) {
                    row[size_t(3 * x)] = src[size_t(3 * x + 2)];
                    row[size_t(3 * x + 1)] = src[size_t(3 * x + 1)];
                    row[size_t(3 * x + 2)] = src[size_t(3 * x)];
                }
            } else if (photometric == PHOTOMETRIC_RGB && bps == 8) {
                // Four samples per pixel: blue and red change places, and the alpha stays fourth.
                for (int32_t x = 0; x < v.width; ++x)
                    for (int c = 0; c < spp; ++c) row[size_t(spp * x + c)] = src[size_t(spp * x + (c < 3 ? 2 - c : 3))];
            } else if (fmt == 48) {
                // The page has four words per pixel and the file three; the fourth is left out.
                const auto* s = reinterpret_cast<const uint16_t*>(src);
                auto* d = reinterpret_cast<uint16_t*>(row.data());
                for (int32_t x = 0; x < v.width; ++x)
                    for (int c = 0; c < 3; ++c) d[3 * x + c] = s[4 * x + c];
            } else if (photometric == PHOTOMETRIC_MINISBLACK && bps == 8) {  // levels from the table
                for (int32_t x = 0; x < v.width; ++x) row[size_t(x)] = uint8_t(v.palette[src[x]] & 0xFF);
            } else {
                // One-bit, 4-bit, palette and 16-bit grey rows are stored as they stand. The
                // length is libtiff's row size, which leaves out the padding at the end of a page
                // row.
                std::memcpy(row.data(), src, row.size());
            }
            if (TIFFWriteScanline(tif_, row.data(), uint32_t(y), 0) < 0) return PI_E_IO;
            if ((y & 63) == 0 && !page.Report(y, v.height)) return PI_E_CANCELLED;
        }
        // Ends this page in the file; the next tags that are set start a new one.
        if (!TIFFWriteDirectory(tif_)) return PI_E_IO;
        // Noted only once the first page is in the file.
        if (pages_++ == 0) first_ = blocks;
        return PI_OK;
    }

    int32_t Finish() override {
        if (!tif_ || pages_ == 0) return PI_E_BAD_ARGUMENT;
        // Closing writes out what is pending and has to come before the file is read back. It
        // closes the duplicate descriptor, so fd_ is still usable below.
        TIFFClose(tif_);
        tif_ = nullptr;
        // The first page's metadata goes in through the same code that rewrites existing files.
        if (first_.exif.empty() && first_.xmp.empty() && first_.iptc.empty() && first_.icc.empty() &&
            first_.audio.empty())
            return PI_OK;
        // A first page that brings just a resolution does not come this far, because AddPage has
        // already written it as tags.
        std::vector<uint8_t> bytes, rewritten;
        if (int32_t r = ReadWholeFile(fd_, bytes); r) return r;
        // The rewritten copy is made entirely in memory, so an error here leaves the file as
        // TIFFClose left it.
        if (int32_t r = RewriteTiffMetadata(bytes, first_, rewritten); r) return r;
        return RewriteWholeFile(fd_, rewritten);
    }

private:
    int fd_;
    TIFF* tif_ = nullptr;
    int pages_ = 0;
    MetaBlocks first_;
};

}  // namespace

std::unique_ptr<Decoder> NewTiffDecoder() { return std::make_unique<TiffDecoder>(); }
std::unique_ptr<Writer> NewTiffWriter(int fd) { return std::make_unique<TiffWriter>(fd); }

int32_t RewriteTiffMetadata(const std::vector<uint8_t>& in, const MetaBlocks& b, std::vector<uint8_t>& out) {
    ExifRawEntry* chain = nullptr;
    if (!b.exif.empty()) md::ReadExifBlock(b.exif.data(), b.exif.size(), &chain);
    if (b.hasResolution && b.resolution.xDpi > 0 && b.resolution.yDpi > 0) {
        // The resolution item stands for the three resolution fields.
        ExifRawEntry** link = &chain;
        // `link` is the pointer that leads to the current entry, so the first entry is taken out
        // like any other. After the loop it is the end of the list, where the new entries are
        // attached.
        while (*link) {
            ExifRawEntry* e = *link;
            if (e->tag == 282 || e->tag == 283 || e->tag == 296) {
                *link = e->next;
                md::FreeExifEntry(e);
            } else {
                link = &e->next;
            }
        }
        // A rational is a numerator and a denominator: 300 dpi is stored as 300 over 1, in 8
        // bytes.
        const uint32_t x[2] = {uint32_t(b.resolution.xDpi), 1}, y[2] = {uint32_t(b.resolution.yDpi), 1};
        const uint16_t inch = RESUNIT_INCH;
        for (ExifRawEntry* e : {md::NewExifEntry(282, md::kRational, x, 8), md::NewExifEntry(283, md::kRational, y, 8),
                                md::NewExifEntry(296, md::kShort, &inch, 2)}) {
            // An entry that could not be made is left out and the others are still linked.
            if (!e) continue;
            *link = e;
            link = &e->next;
        }
    }
    md::TiffMetadata meta;
    // The chain is lent for the call below and stays this function's to free.
    meta.exif = chain;
    meta.xmp.assign(b.xmp.begin(), b.xmp.end());
    meta.iptc = b.iptc;
    meta.icc = b.icc;
    meta.audio = b.audio;
    const int32_t r = md::RewriteTiffMetadata(in, meta, out);
    // Freed whether the rewriting worked or not.
    md::FreeExifChain(chain);
    return r;
}

}  // namespace vyk
