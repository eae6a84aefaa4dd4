// LibRaw over the host's bytes: camera raw detection, develop, embedded previews and the
// camera's values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <libraw/libraw.h>
#include <sys/mman.h>
#include <turbojpeg.h>
#include <unistd.h>

#include "CodecSupport/Settings.h"
#include "ImageLib/RowThreads.h"
#include "Pollisk.h"
#include "Win/ByteCursor.h"

namespace pollisk {

struct Callbacks {
    static void Memory(void* self, const char*, const char*) { static_cast<RawImage*>(self)->memoryError_ = true; }
    // Every field of the file's EXIF directory as LibRaw walks it, the stream at the field's
    // value: the two that tell the camera's white-balance setting, which LibRaw keeps nowhere.
    static void Exif(void* context, int tag, int type, int count, unsigned order, void* stream, INT64) {
        constexpr int kShort = 3;
        if ((tag != RawImage::kExifWhiteBalance && tag != RawImage::kExifLightSource) || type != kShort || count < 1 || !stream) return;
        uint8_t bytes[2];
        if (static_cast<LibRaw_abstract_datastream*>(stream)->read(bytes, 1, 2) != 2) return;
        const int32_t value = order == 0x4949 ? bytes[0] | bytes[1] << 8 : bytes[0] << 8 | bytes[1];
        auto* self = static_cast<RawImage*>(context);
        (tag == RawImage::kExifWhiteBalance ? self->whiteBalance_ : self->lightSource_) = value;
    }
    // Called when the raw data runs past the end of the bytes or does not decode.
    static void Data(void* self, const char*, const int) { static_cast<RawImage*>(self)->dataError_ = true; }
    static int Progress(void* context, LibRaw_progress, int, int) {
        auto* self = static_cast<RawImage*>(context);
        const DecodeParams* p = self->params_;
        if (!p || !p->progress) return 0;
        // LibRaw reports stages; each counts as one step of a develop.
        const int32_t position = std::min(++self->stage_, 15);
        if (p->progress(p->context, position, 16) == 0) {
            self->cancelled_ = true;
            return 1;
        }
        return 0;
    }
};

// A float sample truncated to an integer and clipped to 16 bits, as LibRaw's loops do. A value
// beyond the integers is the processor's "indefinite" integer there, the lowest, which clips to 0.
inline ushort ClipToSample(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return ushort(std::clamp(int(v), 0, 65535));
}

// LibRaw with a way to let go of the raw data once a develop has made its working image from it.
class RawProcessor : public LibRaw {
public:
    using LibRaw::LibRaw;
    void DropRawData() {
        libraw_rawdata_t& r = imgdata.rawdata;
        if (r.raw_alloc) free(r.raw_alloc);
        r.raw_alloc = nullptr;
        r.raw_image = nullptr;
        r.color4_image = nullptr;
        r.color3_image = nullptr;
        r.float_image = nullptr;
        r.float3_image = nullptr;
        r.float4_image = nullptr;
    }

    // With `on`, the develop lets go of the raw data as soon as it has made its working image
    // from it, before the demosaic allocates its buffers: no later stage reads the raw data.
    void DropRawDataBeforeDemosaic(bool on) { callbacks.pre_interpolate_cb = on ? &DropRawDataOf : nullptr; }
    static void DropRawDataOf(void* self) { static_cast<RawProcessor*>(static_cast<LibRaw*>(self))->DropRawData(); }

    // LibRaw runs the white-balance scaling and the camera-to-output colour matrix (with the
    // histogram the output's white point comes from) on one thread, a third of a full develop's
    // time on a quiet machine, between its parallel stages. Here they run on the row threads
    // with the same arithmetic, sample for sample; the layouts they do not cover go to LibRaw's
    // own loops.
    void scale_colors_loop(float scale_mul[4]) override {
        const libraw_colordata_t& c = imgdata.color;
        const libraw_image_sizes_t& s = imgdata.sizes;
        // LibRaw has subtracted the black levels of a Bayer develop by now; where some are left
        // (a black pattern, Phase One's compressed data), its own loop subtracts them.
        bool black = c.cblack[4] && c.cblack[5];
        for (int k = 0; k < 4; ++k) black = black || c.cblack[k];
        if (black || !imgdata.image || s.iwidth == 0) {
            LibRaw::scale_colors_loop(scale_mul);
            return;
        }
        const float mul[4] = {scale_mul[0], scale_mul[1], scale_mul[2], scale_mul[3]};
        const size_t w = s.iwidth;
        ForEachRow(s.iheight, int64_t(w) * s.iheight >= 65536, [&](int y, bool) {
            ushort(*p)[4] = imgdata.image + size_t(y) * w;
            for (size_t x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k) p[x][k] = ClipToSample(float(p[x][k]) * mul[k]);
            return true;
        });
    }

    void convert_to_rgb_loop(float out_cam[3][4]) override {
        const libraw_image_sizes_t& s = imgdata.sizes;
        auto& histogram = libraw_internal_data.output_data.histogram;
        if (libraw_internal_data.internal_output_params.raw_color || imgdata.idata.colors != 3 || !histogram ||
            !imgdata.image || s.width == 0 || s.height == 0 ||
            uint64_t(s.width) * s.height > uint64_t(s.iwidth) * s.iheight) {
            LibRaw::convert_to_rgb_loop(out_cam);
            return;
        }
        std::memset(histogram, 0, sizeof(int) * LIBRAW_HISTOGRAM_SIZE * 4);
        float m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = out_cam[i][j];
        // LibRaw walks width x height pixels from the image's start; so do the bands.
        const size_t w = s.width;
        constexpr int kBand = 64;
        const int bands = (s.height + kBand - 1) / kBand;
        std::mutex merge;
        ForEachRow(bands, int64_t(w) * s.height >= 65536, [&](int b, bool) {
            std::vector<int> counts(3 * LIBRAW_HISTOGRAM_SIZE);
            const int y1 = std::min<int>(s.height, (b + 1) * kBand);
            for (int y = b * kBand; y < y1; ++y) {
                ushort(*p)[4] = imgdata.image + size_t(y) * w;
                for (size_t x = 0; x < w; ++x) {
                    const float r = float(p[x][0]), g = float(p[x][1]), bl = float(p[x][2]);
                    for (int k = 0; k < 3; ++k) {
                        const float o = m[k][0] * r + m[k][1] * g + m[k][2] * bl;
                        const ushort v = ClipToSample(o);
                        p[x][k] = v;
                        ++counts[size_t(k) * LIBRAW_HISTOGRAM_SIZE + (v >> 3)];
                    }
                }
            }
            std::lock_guard lock(merge);
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < LIBRAW_HISTOGRAM_SIZE; ++i) histogram[k][i] += counts[size_t(k) * LIBRAW_HISTOGRAM_SIZE + size_t(i)];
            return true;
        });
    }

    // The output of a develop that is upright or turned by 180 degrees, written into `out`
    // (16-bit samples into 64-bit pixels, 8-bit ones into 24-bit BGR pixels) on the row threads,
    // in bands of rows, no single thread writing the whole picture. With 16-bit output each band
    // of the working image goes back to the system once it is written: the working image and the
    // picture (the same size) never live whole side by side. An 8-bit picture is a third of the
    // working image, which is freed right after, so nothing goes back before. The same samples
    // as copy_mem_image: the same white point from the histogram, the same gamma curve, an 8-bit sample the curve's top byte. False (nothing
    // written) for other layouts, which go through copy_mem_image.
    bool OutputReleasingImage(codec::Picture& out) {
        libraw_image_sizes_t& s = imgdata.sizes;
        const libraw_output_params_t& o = imgdata.params;
        const bool high = o.output_bps == 16;
        if ((s.flip != 0 && s.flip != 3) || (o.output_bps != 16 && o.output_bps != 8) || imgdata.idata.colors != 3 ||
            !imgdata.image || libraw_internal_data.internal_output_params.fuji_width || s.iwidth != s.width ||
            s.iheight != s.height || out.Width() != s.width || out.Height() != s.height ||
            out.Bpp() != (high ? 64 : 24))
            return false;
        if (libraw_internal_data.output_data.histogram) {
            int white = 0x2000;
            const int perc = int(float(s.width * s.height) * o.auto_bright_thr);
            if (!((o.highlight & ~2) || o.no_auto_bright))
                for (int c = white = 0; c < imgdata.idata.colors; ++c) {
                    int v = 0x2000, total = 0;
                    while (--v > 32)
                        if ((total += libraw_internal_data.output_data.histogram[c][v]) > perc) break;
                    white = std::max(white, v);
                }
            gamma_curve(o.gamm[0], o.gamm[1], 2, int(float(white << 3) / o.bright));
        }
        const int32_t w = s.width, h = s.height;
        const bool turned = s.flip == 3;
        const ushort* curve = imgdata.color.curve;
        const auto* image = reinterpret_cast<const uint8_t*>(imgdata.image);
        const size_t imageRowBytes = size_t(w) * 8, page = size_t(sysconf(_SC_PAGESIZE));
        // Each thread takes bands of rows as it comes free and gives back the whole pages of its
        // band of the working image once written (a page across two bands stays until LibRaw
        // frees the block): no thread waits for the others between bands, and the bands in
        // flight, where the working image and the picture both live, stay a few megabytes.
        const int32_t band = high ? 16 : 1;
        const int32_t bands = (h + band - 1) / band;
        ForEachRow(bands, int64_t(w) * h >= 65536, [&](int b, bool) {
            const int32_t top = b * band, end = std::min(h, top + band);
            for (int32_t y = top; y < end; ++y) {  // rows of the working image
                const ushort(*src)[4] = imgdata.image + size_t(y) * size_t(w);
                uint8_t* row = out.Row(turned ? h - 1 - y : y);
                if (!high) {
                    for (int32_t x = 0; x < w; ++x) {
                        const ushort* p = src[turned ? w - 1 - x : x];
                        uint8_t* d = row + 3 * size_t(x);
                        d[0] = uint8_t(curve[p[2]] >> 8);
                        d[1] = uint8_t(curve[p[1]] >> 8);
                        d[2] = uint8_t(curve[p[0]] >> 8);
                    }
                    continue;
                }
                auto* dst = reinterpret_cast<uint16_t*>(row);
                for (int32_t x = 0; x < w; ++x) {
                    const ushort* p = src[turned ? w - 1 - x : x];
                    uint16_t* d = dst + 4 * size_t(x);
                    d[0] = curve[p[0]];
                    d[1] = curve[p[1]];
                    d[2] = curve[p[2]];
                    d[3] = 0xFFFF;
                }
            }
            if (high) {
                const uintptr_t from = reinterpret_cast<uintptr_t>(image + imageRowBytes * size_t(top));
                const uintptr_t to = reinterpret_cast<uintptr_t>(image + imageRowBytes * size_t(end));
                const uintptr_t first = (from + page - 1) / page * page, last = to / page * page;
                if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
            }
            return true;
        });
        return true;
    }
};

// The host's bytes as LibRaw reads them, counting the bytes it asked for past their end: some
// of LibRaw's loaders (Panasonic's among them) read on at the end of the data without a word,
// and would leave the rest of the raw data as it was before.
class CountingStream : public LibRaw_buffer_datastream {
public:
    using LibRaw_buffer_datastream::LibRaw_buffer_datastream;
    int read(void* ptr, size_t size, size_t count) override {
        const INT64 before = tell();
        const int got = LibRaw_buffer_datastream::read(ptr, size, count);
        if (got >= 0 && size_t(got) < count) missing += uint64_t(count - size_t(got)) * size;
        StopAReaderThatRunsOn();
        // What the raw data's loaders could not read is zeros, not whatever their buffer held: a
        // cut file then decodes the same in every process. Only there: other readers (the
        // embedded previews') may ask for more than their buffer holds when they know the file
        // ends first, so filling the rest of their request would write past it.
        const size_t copied = size_t(std::max<INT64>(0, tell() - before)), wanted = size * count;
        if (zeroShortReads && ptr && copied < wanted)
            std::memset(static_cast<uint8_t*>(ptr) + copied, 0, wanted - copied);
        return got;
    }
    int get_char() override {
        const int c = LibRaw_buffer_datastream::get_char();
        if (c < 0) ++missing;
        StopAReaderThatRunsOn();
        return c;
    }
    uint64_t missing = 0;
    bool zeroShortReads = false;

private:
    // A parser that takes a damaged count for a loop over the file's entries reads on at its end
    // for a count of up to four billion; far more asked for past the end than the file holds
    // ends it as LibRaw's own end of the data (its open and unpack answer that as an I/O error).
    void StopAReaderThatRunsOn() {
        if (missing > std::max<uint64_t>(uint64_t(size()), uint64_t(1) << 26) * 2) throw LIBRAW_EXCEPTION_IO_EOF;
    }
};

RawImage::RawImage() = default;
RawImage::~RawImage() = default;

int32_t RawImage::Code(int code) const {
    if (cancelled_ || code == LIBRAW_CANCELLED_BY_CALLBACK) return PI_E_CANCELLED;
    switch (code) {
        case LIBRAW_SUCCESS: return memoryError_ ? PI_E_OUT_OF_MEMORY : dataError_ ? PI_E_CORRUPT : PI_OK;
        case LIBRAW_FILE_UNSUPPORTED: return PI_E_NOT_THIS_FORMAT;
        case LIBRAW_UNSUFFICIENT_MEMORY: case LIBRAW_MEMPOOL_OVERFLOW: return PI_E_OUT_OF_MEMORY;
        case LIBRAW_TOO_BIG: return PI_E_LIMITS;
        case LIBRAW_NOT_IMPLEMENTED: return PI_E_UNSUPPORTED_VARIANT;
        case LIBRAW_IO_ERROR: case LIBRAW_DATA_ERROR: return PI_E_CORRUPT;
        default: return PI_E_CORRUPT;
    }
}

namespace {

// True when LibRaw holds a colour matrix of its own for the camera: it knows the model.
bool KnownCamera(const libraw_colordata_t& c) {
    for (const auto& row : c.cam_xyz)
        for (float v : row)
            if (v != 0) return true;
    return false;
}

}  // namespace

int32_t RawImage::Open(const uint8_t* data, size_t size, bool tiffNamed) {
    raw_.reset();
    stream_.reset();
    raw_ = std::make_unique<RawProcessor>(LIBRAW_OPTIONS_NONE);
    data_ = data;
    size_ = size;
    tiffNamed_ = tiffNamed;
    unpacked_ = rawDropped_ = false;
    raw_->set_memerror_handler(&Callbacks::Memory, this);
    raw_->set_dataerror_handler(&Callbacks::Data, this);
    raw_->set_progress_handler(&Callbacks::Progress, this);
    whiteBalance_ = lightSource_ = -1;
    raw_->set_exifparser_handler(&Callbacks::Exif, this);
    // LibRaw's own cap on the raw buffer, from the pixel limit at 8 bytes a pixel.
    const uint64_t rawMb = codec::PixelLimit() * 8 / (1u << 20);
    raw_->imgdata.params.max_raw_memory_mb = unsigned(std::clamp<uint64_t>(rawMb, 64, 1u << 20));
    // LibRaw would follow such a header into bytes that are not there, for a long time.
    if (HeaderPastEnd(data, size)) return PI_E_CORRUPT;
    const TiffSigns tiff = ReadTiffSigns(data, size);
    // LibRaw reads the bytes in place and only within `size`.
    int r = LIBRAW_IO_ERROR;
    if (data && size) {
        stream_ = std::make_unique<CountingStream>(const_cast<uint8_t*>(data), size);
        r = raw_->open_datastream(stream_.get());
    }
    if (r != LIBRAW_SUCCESS) {
        // A file that names itself camera raw and starts as a TIFF whose directory lies past the
        // end was cut short. Anything else that LibRaw cannot open (a GIF, a JPEG, a sound file,
        // bytes it stumbles over) is for another decoder.
        if (tiff.directoryPastEnd && !tiffNamed) return PI_E_CORRUPT;
        switch (r) {
            case LIBRAW_UNSUFFICIENT_MEMORY: case LIBRAW_MEMPOOL_OVERFLOW: return PI_E_OUT_OF_MEMORY;
            case LIBRAW_TOO_BIG: return PI_E_LIMITS;
            default: return PI_E_NOT_THIS_FORMAT;
        }
    }
    const libraw_iparams_t& id = raw_->imgdata.idata;
    const libraw_image_sizes_t& s = raw_->imgdata.sizes;
    // A TIFF is camera raw only as a DNG or when it carries a colour filter array (or is a
    // camera's own raw TIFF that LibRaw knows): LibRaw also opens plain single-band TIFFs and
    // would demosaic them into false colour. Files named ".tif" that are no TIFF at all and every
    // other file must at least show raw data or name their camera.
    const bool dng = id.dng_version != 0 || tiff.dng;
    if (tiff.tiff) {
        if (!dng && !tiff.cfa && !tiff.canon && !KnownCamera(raw_->imgdata.color)) return PI_E_NOT_THIS_FORMAT;
    } else if (tiffNamed) {
        if (!dng && id.filters == 0) return PI_E_NOT_THIS_FORMAT;
    } else if (id.filters == 0 && !dng && !id.is_foveon && !id.make[0]) {
        return PI_E_NOT_THIS_FORMAT;
    }
    if (s.raw_width == 0 || s.raw_height == 0 || s.width == 0 || s.height == 0) return PI_E_NOT_THIS_FORMAT;
    if (codec::AboveLimit(s.raw_width, s.raw_height)) return PI_E_LIMITS;
    // The size of the full develop, by LibRaw's own arithmetic: a 45-degree sensor (Fuji) is
    // turned upright, other pixels that are not square are stretched, then the picture is flipped.
    int64_t w = s.width, h = s.height;
    if (const int fuji = raw_->is_fuji_rotated()) {
        const int64_t across = fuji - 1;
        w = int64_t(double(across) / std::sqrt(0.5));
        h = int64_t(double(h - across) / std::sqrt(0.5));
    } else if (s.pixel_aspect < 1 && s.pixel_aspect > 0) {
        h = int64_t(double(h) / s.pixel_aspect + 0.5);
    } else if (s.pixel_aspect > 1) {
        w = int64_t(double(w) * s.pixel_aspect + 0.5);
    }
    if (s.flip & 4) std::swap(w, h);
    // LibRaw keeps sizes in 16 bits; a develop beyond that cannot come out at the size it claims.
    if (w <= 0 || h <= 0) return PI_E_NOT_THIS_FORMAT;
    if (w > 65535 || h > 65535 || codec::AboveLimit(w, h)) return PI_E_LIMITS;
    width_ = int32_t(w);
    height_ = int32_t(h);
    return PI_OK;
}

std::string RawImage::Make() const { return raw_ ? raw_->imgdata.idata.make : ""; }
std::string RawImage::Model() const { return raw_ ? raw_->imgdata.idata.model : ""; }

uint32_t RawImage::FormatId() const {
    if (raw_->imgdata.idata.dng_version) return PI_FORMAT_ID('D', 'N', 'G', 0);
    static const struct { const char* make; uint32_t id; } makers[] = {
        {"Canon", PI_FORMAT_ID('C', 'R', '2', 0)},     {"Nikon", PI_FORMAT_ID('N', 'E', 'F', 0)},
        {"Sony", PI_FORMAT_ID('A', 'R', 'W', 0)},      {"Olympus", PI_FORMAT_ID('O', 'R', 'F', 0)},
        {"Panasonic", PI_FORMAT_ID('R', 'W', '2', 0)}, {"Leica", PI_FORMAT_ID('R', 'W', '2', 0)},
        {"Fujifilm", PI_FORMAT_ID('R', 'A', 'F', 0)},  {"Pentax", PI_FORMAT_ID('P', 'E', 'F', 0)},
        {"Samsung", PI_FORMAT_ID('S', 'R', 'W', 0)},   {"Hasselblad", PI_FORMAT_ID('3', 'F', 'R', 0)},
        {"Phase One", PI_FORMAT_ID('I', 'I', 'Q', 0)}, {"Leaf", PI_FORMAT_ID('M', 'O', 'S', 0)},
        {"Minolta", PI_FORMAT_ID('M', 'R', 'W', 0)},   {"Epson", PI_FORMAT_ID('E', 'R', 'F', 0)},
        {"Kodak", PI_FORMAT_ID('K', 'D', 'C', 0)},     {"Mamiya", PI_FORMAT_ID('M', 'E', 'F', 0)},
        {"Sigma", PI_FORMAT_ID('X', '3', 'F', 0)},
    };
    const char* make = raw_->imgdata.idata.normalized_make[0] ? raw_->imgdata.idata.normalized_make
                                                               : raw_->imgdata.idata.make;
    for (const auto& m : makers)
        if (strncasecmp(make, m.make, std::strlen(m.make)) == 0) return m.id;
    return PI_FORMAT_ID('C', 'R', '2', 0);  // the host's id for camera raw in general
}

namespace {

// The camera's values from a colour record that no develop has scaled yet.
void ReadFacts(const LibRaw& raw, const libraw_colordata_t& c, RawFacts& f) {
    const float* mul = c.cam_mul[0] > 0 && c.cam_mul[1] > 0 ? c.cam_mul : c.pre_mul;
    const float green = mul[1] > 0 ? mul[1] : 1;
    for (int i = 0; i < 4; ++i) f.multipliers[i] = mul[i] > 0 ? mul[i] / green : (i == 3 ? f.multipliers[1] : 1);
    f.colours = std::clamp(raw.imgdata.idata.colors, 1, 4);
    // The camera matrix LibRaw knows for the model, else the file's own (DNG, daylight first).
    const float(*matrix)[3] = c.cam_xyz;
    auto empty = [](const float(*m)[3]) {
        for (int r4 = 0; r4 < 4; ++r4)
            for (int k = 0; k < 3; ++k)
                if (m[r4][k] != 0) return false;
        return true;
    };
    if (empty(matrix)) {
        const int first = c.dng_color[1].illuminant == 21 ? 1 : 0;
        for (int i : {first, 1 - first})
            if (!empty(c.dng_color[i].colormatrix)) {
                matrix = c.dng_color[i].colormatrix;
                break;
            }
    }
    for (int r4 = 0; r4 < 4; ++r4)
        for (int k = 0; k < 3; ++k) f.camXyz[r4][k] = matrix[r4][k];
    for (int r3 = 0; r3 < 3; ++r3)
        for (int k = 0; k < 4; ++k) f.rgbCam[r3][k] = c.rgb_cam[r3][k];
    f.black = int32_t(std::min<unsigned>(c.black, INT32_MAX));
    f.white = int32_t(std::min<unsigned>(c.maximum, INT32_MAX));
    for (int i = 0; i < 4; ++i) f.channelBlack[i] = int32_t(std::min<uint64_t>(uint64_t(c.black) + c.cblack[i], INT32_MAX));
    f.rawBits = 0;
    for (unsigned m = c.maximum; m; m >>= 1) ++f.rawBits;
    f.iso = int32_t(std::clamp(raw.imgdata.other.iso_speed, 0.0f, 1e9f));
    f.rawWidth = raw.imgdata.sizes.raw_width;
    f.rawHeight = raw.imgdata.sizes.raw_height;
    f.flip = raw.imgdata.sizes.flip;
    f.shots = int32_t(std::max(1u, raw.imgdata.idata.raw_count));
    f.filters = raw.imgdata.idata.filters;
}

}  // namespace

int32_t RawImage::Unpack() {
    if (unpacked_) return PI_OK;
    // A fresh LibRaw over the same bytes: the last develop changed the state a second unpack
    // would start from.
    if (rawDropped_) {
        if (int32_t r = Open(data_, size_, tiffNamed_); r) return r;
    }
    dataError_ = memoryError_ = false;
    stream_->missing = 0;
    stream_->zeroShortReads = true;
    const int r = raw_->unpack();
    stream_->zeroShortReads = false;
    if (int32_t code = Code(r); code) return code;
    // Raw data that ends before the loader's last read was cut off: what the loader did not read
    // is not the picture. A little is allowed for loaders that read a block ahead at the end
    // (Panasonic's reads 16 KiB blocks: its last may lie partly past the data).
    const libraw_image_sizes_t& s = raw_->imgdata.sizes;
    const uint64_t slack = std::max<uint64_t>(32 << 10, uint64_t(s.raw_width) * s.raw_height * 2 / 64);
    if (stream_->missing > slack) return PI_E_CORRUPT;
    unpacked_ = true;
    // LibRaw keeps the values as read beside the raw data; a develop scales its working copy.
    ReadFacts(*raw_, raw_->imgdata.rawdata.color, facts_);
    return PI_OK;
}

namespace {

// One packed row (3 or 1 samples of 8 or 16 bits) as picture pixels. `src` may be `dst` itself
// when every pixel grows (16-bit samples into 64-bit pixels, grey into 24-bit ones): walking
// right to left, pixel x is read before its wider place is written, and nothing written lies
// over a pixel still to be read.
void ConvertRow(const uint8_t* src, uint8_t* dst, int32_t width, int32_t colours, int32_t bits, bool high) {
    for (int32_t x = width - 1; x >= 0; --x) {
        uint16_t v[3];
        for (int c = 0; c < 3; ++c) {
            const size_t i = size_t(x) * size_t(colours) + size_t(colours == 3 ? c : 0);
            if (bits == 16) std::memcpy(&v[c], src + 2 * i, 2);
            else v[c] = uint16_t(src[i] * 257);
        }
        if (high) {
            const uint16_t px[4] = {v[0], v[1], v[2], 0xFFFF};
            std::memcpy(dst + 8 * size_t(x), px, 8);
        } else {
            for (int c = 0; c < 3; ++c) dst[3 * size_t(x) + size_t(2 - c)] = uint8_t(v[c] >> 8);
        }
    }
}

bool ParallelRows(const codec::Picture& out) { return int64_t(out.Width()) * out.Height() >= 65536; }

}  // namespace

int32_t ToPicture(const uint8_t* rgb, int32_t width, int32_t height, int32_t colours, int32_t bits, bool high,
                  codec::Picture& out) {
    if ((colours != 1 && colours != 3) || (bits != 8 && bits != 16)) return PI_E_UNSUPPORTED_VARIANT;
    if (int32_t r = out.Create(width, height, high ? 64 : 24, high ? 1001 : 0); r) return r;
    const size_t rowBytes = size_t(width) * size_t(colours) * size_t(bits / 8);
    ForEachRow(height, ParallelRows(out), [&](int y, bool) {
        ConvertRow(rgb + rowBytes * size_t(y), out.Row(y), width, colours, bits, high);
        return true;
    });
    return PI_OK;
}

namespace {

// LibRaw's AHD allocates its tile buffers inside its parallel loop, where a failure cannot be
// caught: the exception would end the process. So a develop first makes sure that its peak need
// (LibRaw's working image, the picture it writes into, and a tile buffer for each of its
// threads, one a processor) can be had, and answers out of memory when it cannot. The blocks
// are large, so the probe's address space goes back to the system at once.
bool RoomForDevelop(const libraw_image_sizes_t& s, bool half) {
    const uint64_t pixels = uint64_t(s.width) * s.height / (half ? 4 : 1);
    const uint64_t tiles = half ? 0 : uint64_t(std::max(std::thread::hardware_concurrency(), 1u)) * 26 * 512 * 512;
    const uint64_t need = pixels * (8 + 8) + tiles + (16u << 20);
    if (need > SIZE_MAX / 2) return false;
    void* probe = std::malloc(size_t(need));
    const bool room = probe != nullptr;
    std::free(probe);
    return room;
}

}  // namespace

int32_t RawImage::Develop(const DecodeParams& params, bool half, codec::Picture& out) {
    if (!RoomForDevelop(raw_->imgdata.sizes, half)) return PI_E_OUT_OF_MEMORY;
    libraw_output_params_t& o = raw_->imgdata.params;
    // LibRaw's 8-bit output is the top byte of its 16-bit output.
    o.output_bps = params.highBitDepth ? 16 : 8;
    o.use_camera_wb = 1;
    o.output_color = 1;  // sRGB
    o.half_size = half ? 1 : 0;
    o.user_flip = -1;    // upright, as the camera recorded it
    dataError_ = memoryError_ = false;
    // The full develop is the last a viewer asks of a handle: its raw data goes once the working
    // image is made, before the demosaic, as LibRaw's own programs hold only the working image
    // while they write. A half-size develop (a thumbnail, perhaps followed by the full one) keeps
    // it. Whatever the develop answers, the next decode opens the bytes afresh.
    auto& processor = static_cast<RawProcessor&>(*raw_);
    processor.DropRawDataBeforeDemosaic(!half);
    if (!half) {
        unpacked_ = false;
        rawDropped_ = true;
    }
    const int developed = raw_->dcraw_process();
    processor.DropRawDataBeforeDemosaic(false);
    if (!half) processor.DropRawData();
    if (int32_t code = Code(developed); code) return code;
    const int32_t code = Output(half, out);
    raw_->free_image();  // the develop's working copy
    return code;
}

// LibRaw writes its output (the same as dcraw_make_mem_image's) straight into the rows of the
// picture, which are wide enough: 16-bit RGB into 64-bit pixels, 8-bit BGR into 24-bit ones.
// Rows that are not yet picture pixels (16-bit samples, grey) are widened in place on the row
// threads: no other copy of the picture, and no single-threaded conversion.
int32_t RawImage::Output(bool half, codec::Picture& out) {
    int width = 0, height = 0, colours = 0, bits = 0;
    raw_->get_mem_image_format(&width, &height, &colours, &bits);
    // A develop short of memory can end "successfully" with an empty picture.
    if (width <= 0 || height <= 0) return PI_E_OUT_OF_MEMORY;
    // A full develop is exactly the size the page information gave.
    if ((!half && (width != width_ || height != height_)) || (colours != 1 && colours != 3)) return PI_E_UNSUPPORTED_VARIANT;
    const bool high = bits == 16;
    // A 16-bit picture is written while the working image, of its size, goes back page by page:
    // on small pages its faults take those pages again. Large ones would want fresh memory, which
    // the system must clear (and a virtual machine's host first hand back): a fifth of a whole
    // develop's processor time.
    if (int32_t r = out.Create(width, height, high ? 64 : 24, high ? 1001 : 0, 0,
                               high ? codec::Picture::Pages::Small : codec::Picture::Pages::Large);
        r)
        return r;
    if (out.Height() > 1 && out.Row(1) - out.Row(0) != ptrdiff_t(out.Stride())) return PI_E_UNSUPPORTED_VARIANT;
    if (static_cast<RawProcessor&>(*raw_).OutputReleasingImage(out)) return PI_OK;
    if (int32_t code = Code(raw_->copy_mem_image(out.Row(0), int(out.Stride()), 1 - int(high))); code) {
        out = codec::Picture();
        return code;
    }
    if (high || colours == 1)
        ForEachRow(height, ParallelRows(out), [&](int y, bool) {
            ConvertRow(out.Row(y), out.Row(y), width, colours, bits, high);
            return true;
        });
    return PI_OK;
}

namespace {

// LibRaw's flip as an EXIF orientation.
int OrientationOfFlip(int flip) {
    switch (flip) {
        case 3: return 3;
        case 5: return 8;
        case 6: return 6;
        default: return 1;
    }
}

// True for a baseline or extended JPEG; progressive previews (which may hold any number of
// scans) are left for a half-size develop.
bool SequentialJpeg(const uint8_t* d, size_t n) {
    win::ByteCursor c(d, n, win::ByteOrder::Big);
    if (c.u16() != 0xFFD8) return false;
    for (;;) {
        if (c.u8() != 0xFF) return false;
        auto marker = c.u8();
        while (marker == 0xFF) marker = c.u8();  // fill bytes before a marker
        if (!marker) return false;
        if (*marker >= 0xC0 && *marker <= 0xCF && *marker != 0xC4 && *marker != 0xC8 && *marker != 0xCC)
            return *marker == 0xC0 || *marker == 0xC1;
        const auto length = c.u16();
        if (!length || *length < 2 || !c.skip(*length - 2u)) return false;
    }
}

}  // namespace

int32_t RawImage::Preview(const DecodeParams& params, codec::Picture& out) {
    if (raw_->unpack_thumb() != LIBRAW_SUCCESS) return PI_E_NOT_SUPPORTED;
    const libraw_thumbnail_t& t = raw_->imgdata.thumbnail;
    if (!t.thumb || t.tlength == 0) return PI_E_NOT_SUPPORTED;
    const int orientation = OrientationOfFlip(raw_->imgdata.sizes.flip);
    const bool swap = codec::SwapsSides(orientation);
    codec::Picture stored;
    if (t.tformat == LIBRAW_THUMBNAIL_JPEG) {
        tjhandle tj = tjInitDecompress();
        if (!tj) return PI_E_OUT_OF_MEMORY;
        int w = 0, h = 0, sub = 0, space = 0;
        int32_t code = PI_E_NOT_SUPPORTED;
        if (SequentialJpeg(reinterpret_cast<const uint8_t*>(t.thumb), t.tlength) &&
            tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(t.thumb), t.tlength, &w, &h, &sub, &space) == 0 &&
            w > 0 && h > 0) {
            // The smallest DCT scale that still covers the target.
            const int tw = swap ? params.targetHeight : params.targetWidth;
            const int th = swap ? params.targetWidth : params.targetHeight;
            int count = 0;
            const tjscalingfactor* factors = tjGetScalingFactors(&count);
            int sw = w, sh = h;
            for (int i = 0; i < count; ++i) {
                const int fw = TJSCALED(w, factors[i]), fh = TJSCALED(h, factors[i]);
                if (fw >= tw && fh >= th && int64_t(fw) * fh < int64_t(sw) * sh) {
                    sw = fw;
                    sh = fh;
                }
            }
            // The preview must show the same picture as the develop: same proportions, big enough.
            const double rawAspect = swap ? double(height_) / width_ : double(width_) / height_;
            const bool fits = sw >= tw && sh >= th && std::fabs(double(w) / h - rawAspect) < 0.02 * rawAspect;
            if (fits && !codec::AboveLimit(sw, sh)) {
                code = stored.Create(sw, sh, 24);
                if (!code && tjDecompress2(tj, reinterpret_cast<const unsigned char*>(t.thumb), t.tlength,
                                           stored.Row(0), sw, int(stored.Stride()), sh, TJPF_BGR, 0) != 0)
                    code = tjGetErrorCode(tj) == TJERR_WARNING ? PI_OK : PI_E_NOT_SUPPORTED;
            }
        }
        tjDestroy(tj);
        if (code) return code;
    } else if (t.tformat == LIBRAW_THUMBNAIL_BITMAP) {
        const uint64_t need = uint64_t(t.twidth) * t.theight * uint64_t(std::max(t.tcolors, 0));
        if ((t.tcolors != 1 && t.tcolors != 3) || need == 0 || need > t.tlength) return PI_E_NOT_SUPPORTED;
        const int tw = swap ? params.targetHeight : params.targetWidth;
        const int th = swap ? params.targetWidth : params.targetHeight;
        if (t.twidth < tw || t.theight < th) return PI_E_NOT_SUPPORTED;
        if (int32_t r = ToPicture(reinterpret_cast<const uint8_t*>(t.thumb), t.twidth, t.theight, t.tcolors, 8, false, stored); r)
            return r;
    } else {
        return PI_E_NOT_SUPPORTED;
    }
    if (orientation == 1) {
        out = std::move(stored);
        return PI_OK;
    }
    return codec::Orient(stored, orientation, out);
}

// A sensor of three colours in a 2 x 2 Bayer cell (one red, one blue, two greens), square pixels,
// read into one value a pixel. Everything else (X-Trans, four colours, Foveon, linear DNG, 45-degree
// Fuji sensors) is demosaiced by LibRaw.
bool RawImage::BayerSensor() {
    const libraw_iparams_t& id = raw_->imgdata.idata;
    const libraw_image_sizes_t& s = raw_->imgdata.rawdata.sizes;
    const uint32_t f = id.filters;
    if (id.colors != 3 || f < 1000 || f != (f & 0xFF) * 0x01010101u || raw_->is_fuji_rotated() ||
        s.pixel_aspect != 1 || !raw_->imgdata.rawdata.raw_image)
        return false;
    int count[4] = {};
    for (int cell = 0; cell < 4; ++cell) ++count[f >> (2 * cell) & 3];
    return count[0] == 1 && count[2] == 1 && count[1] + count[3] == 2;
}

// The visible area of the raw data, black subtracted per site and clipped to white minus black,
// each value in the word of its colour (3: the green on the blue rows). Not turned upright.
int32_t RawImage::Mosaic(codec::Picture& out) {
    const libraw_rawdata_t& rd = raw_->imgdata.rawdata;
    const libraw_image_sizes_t& s = rd.sizes;
    const uint64_t pitch = s.raw_pitch / 2;
    if (uint64_t(s.top_margin) + s.height > s.raw_height || uint64_t(s.left_margin) + s.width > s.raw_width ||
        pitch < s.raw_width)
        return PI_E_CORRUPT;
    const uint32_t f = raw_->imgdata.idata.filters;
    auto colour = [f](int row, int col) { return int(f >> ((((row << 1) & 14) | (col & 1)) << 1) & 3); };
    int word[2][2];
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const int c = colour(row, col);
            const bool blueRow = colour(row, 0) == 2 || colour(row, 1) == 2;
            word[row][col] = (c == 1 || c == 3) ? (blueRow ? 3 : 1) : c;
        }
    // LibRaw's black levels: one for all, one per colour and an optional repeating pattern.
    const libraw_colordata_t& c = rd.color;
    const uint64_t patternRows = c.cblack[4], patternCols = c.cblack[5];
    const bool pattern = patternRows && patternCols && patternRows * patternCols <= LIBRAW_CBLACK_SIZE - 6;
    int64_t lowest = INT64_MAX;
    for (int i = 0; i < 4; ++i) lowest = std::min<int64_t>(lowest, int64_t(c.black) + c.cblack[i]);
    const int64_t maximum = std::clamp<int64_t>(int64_t(c.maximum) - lowest, 1, 65535);
    facts_.mosaicMaximum = int32_t(maximum);
    if (int32_t r = out.Create(s.width, s.height, 64, 1001); r) return r;
    for (int row = 0; row < s.height; ++row) {
        const uint16_t* in = rd.raw_image + (uint64_t(row) + s.top_margin) * pitch + s.left_margin;
        uint8_t* dst = out.Row(row);
        for (int col = 0; col < s.width; ++col) {
            const int w = word[row & 1][col & 1];
            int64_t black = int64_t(c.black) + c.cblack[w];
            if (pattern) black += c.cblack[6 + (uint64_t(row) % patternRows) * patternCols + uint64_t(col) % patternCols];
            const uint16_t v = uint16_t(std::clamp<int64_t>(int64_t(in[col]) - black, 0, maximum));
            std::memcpy(dst + 8 * size_t(col) + 2 * size_t(w), &v, 2);
        }
    }
    return PI_OK;
}

int32_t RawImage::Decode(const DecodeParams& params, codec::Picture& out, int32_t& shrink) {
    params_ = &params;
    stage_ = 0;
    cancelled_ = false;
    struct Reset {
        RawImage* self;
        ~Reset() { self->params_ = nullptr; }
    } reset{this};
    // A small target is served by the camera's preview, else by a half-size develop.
    const bool small = !params.fullDevelop && !params.highBitDepth && params.targetWidth > 0 &&
                       params.targetHeight > 0 && int64_t(params.targetWidth) * 2 <= width_ &&
                       int64_t(params.targetHeight) * 2 <= height_;
    shrink = 1;
    facts_.mosaic = 0;
    facts_.mosaicMaximum = 0;
    if (params.sensorData) {
        if (int32_t r = Unpack(); r) return r;
        if (!BayerSensor()) {
            DecodeParams full = params;
            full.highBitDepth = true;
            return Develop(full, false, out);
        }
        if (int32_t r = Mosaic(out); r) return r;
        facts_.mosaic = 1;
        return PI_OK;
    }
    if (small) {
        if (Preview(params, out) == PI_OK) {
            // The raw data is not read for a preview; the values are those of the file's header.
            if (!unpacked_ && !rawDropped_) ReadFacts(*raw_, raw_->imgdata.color, facts_);
            shrink = std::max(1, width_ / std::max(1, out.Width()));
            return PI_OK;
        }
        if (cancelled_) return PI_E_CANCELLED;
        shrink = 2;
    }
    if (int32_t r = Unpack(); r) return r;
    return Develop(params, shrink == 2, out);
}

std::string RawImage::EmbeddedXmp() const {
    const libraw_iparams_t& id = raw_->imgdata.idata;
    if (!id.xmpdata || id.xmplen == 0) return {};
    const size_t n = strnlen(id.xmpdata, id.xmplen);
    return std::string(id.xmpdata, n);
}

}  // namespace pollisk
