// JPEG over libjpeg-turbo: decoding with DCT scaling, encoding, and the metadata segments.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "Metadata/ExifDirectorySet.h"
#include "Metadata/ExifThumbnail.h"
#include "Metadata/IptcBlock.h"

#include "Plugin.h"

namespace vyk {

namespace {

// Turns JPEG data into pictures and pictures into JPEG files, and swaps the metadata of a file
// without decoding its scans. Open reads the header once and keeps size, components, orientation
// and metadata; decoding then sets up a new libjpeg object over the same bytes and relies on those
// values. A page comes whole, perhaps from the EXIF thumbnail, or row by row through a stepper if
// it needs neither turning nor CMYK conversion. libjpeg errors jump to the running method's
// setjmp, so objects that own memory must be declared before it.
constexpr int kMaxScans = 500;
constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";  // followed by a zero byte
constexpr char kIccHeader[] = "ICC_PROFILE";
constexpr char kPhotoshopHeader[] = "Photoshop 3.0";

// `pub` has to stay the first member: libjpeg hands back a pointer to it, and the handlers cast
// that to the whole structure. `code` is what a caller returns after the jump unless a handler
// picks something more exact.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    int32_t code = PI_E_CORRUPT;
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (err->pub.msg_code == JERR_IMAGE_TOO_BIG) err->code = PI_E_LIMITS;
    else if (err->pub.msg_code == JERR_OUT_OF_MEMORY) err->code = PI_E_OUT_OF_MEMORY;
    else if (err->pub.msg_code == JERR_BAD_PRECISION) err->code = PI_E_UNSUPPORTED_VARIANT;
    // libjpeg requires that error_exit does not return. The jump skips the destructors of objects
    // created in between.
    longjmp(err->jump, 1);
}

// Warnings (a truncated file) are not failures; they are counted, so that a decode which must be
// whole (the EXIF thumbnail, which has the file itself to fall back to) can tell.
void OnMessage(j_common_ptr cinfo, int level) {
    // A negative level marks a warning. Trace messages have levels from 0 up and are dropped.
    if (level < 0) ++cinfo->err->num_warnings;
}

// The one set-up of libjpeg's error handling: errors jump back to the caller's setjmp with a
// code of ours, warnings are ignored.
jpeg_error_mgr* UseErrors(ErrorManager& err) {
    // jpeg_std_error fills in the whole table, so our two handlers must be set after it. It also
    // sets the warning count to zero.
    jpeg_error_mgr* pub = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    return pub;
}

// Stops files that run to thousands of progressive scans.
void OnProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        // libjpeg calls this while it reads, also during the long pass through a progressive file
        // inside jpeg_start_decompress, so the limit acts before any row comes out.
        if (d->input_scan_number > kMaxScans) {
            reinterpret_cast<ErrorManager*>(cinfo->err)->code = PI_E_LIMITS;
            longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
        }
    }
}

// The smallest DCT scale (in eighths) whose result is not below the target.
unsigned ScaleFor(int32_t width, int32_t height, int32_t tw, int32_t th) {
    if (tw <= 0 && th <= 0) return 8;
    for (unsigned m = 1; m <= 8; ++m) {
        // Sides are rounded up, as libjpeg does for its scaled output. For 4000 x 3000 and a
        // target of 1000 x 750, m = 2 gives exactly that size and is returned; a target width of
        // 1001 needs m = 3. If even m = 8 is too small, the full size is used.
        const uint64_t w = (uint64_t(width) * m + 7) / 8, h = (uint64_t(height) * m + 7) / 8;
        if ((tw <= 0 || w >= uint64_t(tw)) && (th <= 0 || h >= uint64_t(th))) return m;
    }
    return 8;
}

// Whether a picture fitted into the target box fills it one way at least: one smaller than the
// box both ways would show smaller than its cell. A side of 0 or less asks for no size.
bool ReachesTarget(int32_t width, int32_t height, int32_t tw, int32_t th) {
    // For a box of 160 x 120, a picture of 160 x 90 passes because its width fills the box, while
    // 120 x 90 reaches neither side and fails.
    return (tw > 0 && width >= tw) || (th > 0 && height >= th) || (tw <= 0 && th <= 0);
}

bool StartsWith(const jpeg_saved_marker_ptr m, const void* prefix, size_t n) {
    return m->data_length >= n && std::memcmp(m->data, prefix, n) == 0;
}

// Collects the metadata segments of a decompressor whose markers were saved.
void CollectBlocks(j_decompress_ptr d, MetaBlocks& b) {
    std::vector<std::pair<int, std::vector<uint8_t>>> iccParts;
    for (jpeg_saved_marker_ptr m = d->marker_list; m; m = m->next) {
        // The first EXIF segment wins and is stored without its six-byte header, so it begins with
        // the TIFF data. The prefix check must come first, as it proves that there are 6 bytes to
        // skip.
        if (m->marker == JPEG_APP0 + 1 && StartsWith(m, kExifHeader, 6) && b.exif.empty()) {
            b.exif.assign(m->data + 6, m->data + m->data_length);
        } else if (m->marker == JPEG_APP0 + 1 && StartsWith(m, kXmpHeader, sizeof kXmpHeader) && b.xmp.empty()) {
            const char* text = reinterpret_cast<const char*>(m->data + sizeof kXmpHeader);
            // The text ends at the first zero byte or at the end of the segment, whichever comes
            // first, because saved marker data carries no terminator of its own.
            b.xmp.assign(text, strnlen(text, m->data_length - sizeof kXmpHeader));
        } else if (m->marker == JPEG_APP0 + 13 && StartsWith(m, kPhotoshopHeader, sizeof kPhotoshopHeader)) {
            size_t n = 0;
            // The result points into the marker's memory, which goes away with the decompressor,
            // so the bytes are copied. If several segments hold IPTC data, the last one stays.
            if (const uint8_t* iptc = md::FindIptcInPhotoshop(m->data, m->data_length, &n)) b.iptc.assign(iptc, iptc + n);
        } else if (m->marker == JPEG_COM && b.comment.empty()) {
            const char* text = reinterpret_cast<const char*>(m->data);
            b.comment.assign(text, strnlen(text, m->data_length));
        }
    }
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    // The library joins the numbered chunks of the profile and returns a malloc'ed block that the
    // caller has to free. It reports failure if chunks are missing, and then no profile is set.
    if (jpeg_read_icc_profile(d, &icc, &iccLength) && icc) {
        b.icc.assign(icc, icc + iccLength);
        free(icc);
    }
    // Density unit 0 gives just the pixel's shape, not a resolution, so it is not taken.
    if (d->saw_JFIF_marker && d->X_density && d->Y_density && (d->density_unit == 1 || d->density_unit == 2)) {
        b.hasResolution = true;
        // Unit 2 counts dots per centimetre: 118 * 2.54 = 299.72, which is rounded to 300 dpi.
        const double f = d->density_unit == 2 ? 2.54 : 1.0;
        b.resolution.xDpi = int32_t(d->X_density * f + 0.5);
        b.resolution.yDpi = int32_t(d->Y_density * f + 0.5);
    }
}

class JpegDecoder : public Decoder {
public:
    int32_t Open() override {
        jpeg_decompress_struct d;
        ErrorManager err;
        d.err = UseErrors(err);
        // Set before the decompressor is created, as creation can fail too. jpeg_create_decompress
        // first marks the object as having no memory manager, so destroying it is valid even then.
        if (setjmp(err.jump)) {
            jpeg_destroy_decompress(&d);
            return err.code;
        }
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, data, static_cast<unsigned long>(size));
        // Markers are kept only if asked for before jpeg_read_header, which is the call that walks
        // over them. 0xFFFF covers the longest segment possible.
        jpeg_save_markers(&d, JPEG_COM, 0xFFFF);
        for (int i = 0; i < 16; ++i) jpeg_save_markers(&d, JPEG_APP0 + i, 0xFFFF);
        jpeg_read_header(&d, TRUE);
        width_ = int32_t(d.image_width);
        height_ = int32_t(d.image_height);
        components_ = d.num_components;
        colorSpace_ = d.jpeg_color_space;
        // This has to run before the destroy below, since the saved markers belong to the
        // decompressor.
        CollectBlocks(&d, blocks_);
        jpeg_destroy_decompress(&d);
        if (width_ <= 0 || height_ <= 0) return PI_E_CORRUPT;
        if (components_ != 1 && components_ != 3 && components_ != 4) return PI_E_UNSUPPORTED_VARIANT;
        // Orientation 1 means upright, so with exifRotate off the page is later handled as stored.
        orientation_ = CurrentOptions().exifRotate ? OrientationOf(blocks_.exif) : 1;
        return PI_OK;
    }

    int32_t Page(int32_t page, PageInfo& info) override {
        if (page != 0) return PI_E_NO_PAGE;
        // Orientations that turn the picture by a quarter exchange its sides, so a stored 4000 x
        // 3000 page is reported as 3000 x 4000.
        const bool swap = SwapsSides(orientation_);
        info.width = swap ? height_ : width_;
        info.height = swap ? width_ : height_;
        info.grey = components_ == 1;
        // A CMYK page counts as 3 samples because Decode converts it to BGR.
        info.samplesPerPixel = components_ == 1 ? 1 : 3;
        return PI_OK;
    }

    int32_t Metadata(int32_t page, MetaBlocks& blocks) override {
        if (page != 0) return PI_E_NO_PAGE;
        blocks = blocks_;
        return PI_OK;
    }

    bool AutoRotates() const override { return CurrentOptions().exifRotate; }

    std::unique_ptr<Stepper> StartSteps(int32_t page, const DecodeParams& params, IDP_StripHeader& header,
                                        int32_t& code) override;

    int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) override {
        if (page != 0) return PI_E_NO_PAGE;
        // Any failure of the thumbnail falls through to the page itself. As this comes before the
        // pixel limit, a page too large to decode can still be shown by its thumbnail.
        if (params.embeddedAllowed && DecodeEmbedded(params, out) == PI_OK) {
            reducedResult = true;
            return PI_OK;
        }
        if (uint64_t(width_) * uint64_t(height_) > CurrentOptions().maxPixels) return PI_E_LIMITS;
        // Declared ahead of setjmp, so that after an error the jump lands where both still exist
        // and the return frees them.
        Picture stored;
        std::vector<uint8_t> cmykRow;
        jpeg_decompress_struct d;
        ErrorManager err;
        jpeg_progress_mgr progress{};
        d.err = UseErrors(err);
        if (setjmp(err.jump)) {
            jpeg_destroy_decompress(&d);
            return err.code;
        }
        jpeg_create_decompress(&d);
        progress.progress_monitor = OnProgress;
        // Must follow jpeg_create_decompress, which clears the structure apart from a few fields
        // and would wipe the pointer.
        d.progress = &progress;
        jpeg_mem_src(&d, data, static_cast<unsigned long>(size));
        jpeg_read_header(&d, TRUE);
        // Targets are upright sizes.
        int32_t tw = params.targetWidth, th = params.targetHeight;
        // The scale applies to the stored, unturned picture. A page stored as 4000 x 3000 and
        // shown as 3000 x 4000 with target 750 x 1000 is compared with 1000 x 750, which gives
        // 2/8.
        if (SwapsSides(orientation_)) std::swap(tw, th);
        d.scale_num = ScaleFor(width_, height_, tw, th);
        d.scale_denom = 8;
        const bool grey = d.num_components == 1;
        const bool cmyk = d.num_components == 4;
        // Set between reading the header, which fills in defaults, and starting. JCS_EXT_BGR gives
        // the byte order of a 24-bit picture directly. libjpeg does not convert CMYK to colour, so
        // that is done row by row below.
        d.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
        jpeg_start_decompress(&d);
        int32_t r = stored.Create(int32_t(d.output_width), int32_t(d.output_height), grey ? 8 : 24, 0, grey ? 256 : 0);
        if (r) {
            jpeg_destroy_decompress(&d);
            return r;
        }
        if (grey) stored.SetGreyPalette();
        cmykRow.resize(cmyk ? size_t(d.output_width) * 4 : 0);
        bool stopped = false;
        int32_t nextReport = 0;
        JSAMPROW rows[16];
        while (d.output_scanline < d.output_height) {
            const int32_t y = int32_t(d.output_scanline);
            if (!cmyk) {
                // Several rows a call, as TurboJPEG reads them: the upsampler then writes straight
                // into the picture instead of through its spare row.
                const int32_t n = std::min<int32_t>(16, int32_t(d.output_height) - y);
                // The call may return fewer rows than offered. The loop therefore takes its
                // position from output_scanline each time instead of adding n.
                for (int32_t i = 0; i < n; ++i) rows[i] = stored.Row(y + i);
                jpeg_read_scanlines(&d, rows, JDIMENSION(n));
            } else {
                JSAMPROW row = cmykRow.data();
                jpeg_read_scanlines(&d, &row, 1);
                // Adobe files store CMYK inverted; the product is the visible channel.
                uint8_t* dst = stored.Row(y);
                const bool inverted = d.saw_Adobe_marker;
                for (JDIMENSION x = 0; x < d.output_width; ++x) {
                    const uint8_t* p = &cmykRow[size_t(x) * 4];
                    // Index 2 - c pairs yellow with blue, magenta with green and cyan with red.
                    // For an inverted file, a value of 200 with black 128 gives 200 * 128 / 255 =
                    // 100.
                    const int k = inverted ? p[3] : 255 - p[3];
                    for (int c = 0; c < 3; ++c) {
                        const int v = inverted ? p[2 - c] : 255 - p[2 - c];
                        dst[size_t(x) * 3 + size_t(c)] = uint8_t(v * k / 255);
                    }
                }
            }
            if (y >= nextReport) {
                // Rows advance in uneven steps, so the next report is set to the following
                // multiple of 64: at y = 70 it becomes 128. The first report comes at row 0, which
                // lets a cancel act early.
                nextReport = (y / 64 + 1) * 64;
                if (!params.Report(y, int32_t(d.output_height))) {
                    stopped = true;
                    break;
                }
            }
        }
        if (stopped) {
            // jpeg_finish_decompress raises an error while rows are still unread, so a stopped
            // decode is aborted instead.
            jpeg_abort_decompress(&d);
            jpeg_destroy_decompress(&d);
            return PI_E_CANCELLED;
        }
        jpeg_finish_decompress(&d);
        const bool damaged = err.pub.num_warnings > 0;
        jpeg_destroy_decompress(&d);
        // libjpeg fills in what it cannot read and just warns. A page is accepted like that, but a
        // thumbnail is turned down so that the page can be decoded in its place.
        if (damaged && wholeOnly_) return PI_E_CORRUPT;
        if (orientation_ == 1) {
            out = std::move(stored);
            return PI_OK;
        }
        return Orient(stored, orientation_, out);
    }

private:
    // The EXIF thumbnail (IFD1), decoded toward the target and turned as the page is; an error
    // when the file has none, it reaches neither side of the target (the caller would only decode
    // the file again: the DCT-scaled decode of the page follows in the same call instead), or it
    // does not decode whole (a damaged one would show grey rows where the file has a picture).
    int32_t DecodeEmbedded(const DecodeParams& params, Picture& out) {
        md::ExifThumbnailSpan span;
        if (!md::FindExifThumbnail(blocks_.exif.data(), blocks_.exif.size(), span)) return PI_E_FAILED;
        JpegDecoder thumbnail;
        // The thumbnail decoder reads straight from blocks_.exif, so that buffer must not change
        // until Decode below returns.
        thumbnail.data = blocks_.exif.data() + span.offset;
        thumbnail.size = span.length;
        if (int32_t r = thumbnail.Open(); r) return r;
        // A "thumbnail" larger than the page is no thumbnail.
        if (uint64_t(thumbnail.width_) * uint64_t(thumbnail.height_) > uint64_t(width_) * uint64_t(height_))
            return PI_E_CORRUPT;
        int32_t uprightWidth = thumbnail.width_, uprightHeight = thumbnail.height_;
        // The target is an upright size, so the thumbnail is compared as it will look after
        // turning.
        if (SwapsSides(orientation_)) std::swap(uprightWidth, uprightHeight);
        if (!ReachesTarget(uprightWidth, uprightHeight, params.targetWidth, params.targetHeight)) return PI_E_FAILED;
        // The page's orientation replaces whatever the thumbnail's own Open found, so that both
        // ways of decoding give the same view.
        thumbnail.orientation_ = orientation_;
        thumbnail.wholeOnly_ = true;
        DecodeParams whole = params;
        // Without this, Decode would look for a thumbnail inside the thumbnail.
        whole.embeddedAllowed = false;
        return thumbnail.Decode(0, whole, out);
    }

    bool wholeOnly_ = false;  // a decode that met damaged data fails instead of filling in

    int32_t width_ = 0, height_ = 0, components_ = 0;
    J_COLOR_SPACE colorSpace_ = JCS_UNKNOWN;
    int orientation_ = 1;
    MetaBlocks blocks_;
};

// Scanlines straight from libjpeg, for upright colour and grey pages.
class JpegStepper : public Stepper {
public:
    // The bytes are not copied, so they have to outlive the stepper.
    JpegStepper(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    ~JpegStepper() override {
        if (live_) jpeg_destroy_decompress(&d_);
    }

    int32_t Start(const DecodeParams& params, int32_t width, int32_t height, IDP_StripHeader& header) {
        // libjpeg's object points to `err_` and `progress_` in this same object, so a started
        // stepper must stay at one address.
        d_.err = UseErrors(err_);
        progress_.progress_monitor = OnProgress;
        if (setjmp(err_.jump)) return Fail();
        jpeg_create_decompress(&d_);
        // Set only once creation has succeeded. From here on Fail or the destructor has to destroy
        // the decompressor, and the flag makes sure that just one of them does.
        live_ = true;
        d_.progress = &progress_;
        jpeg_mem_src(&d_, data_, static_cast<unsigned long>(size_));
        jpeg_read_header(&d_, TRUE);
        // Width and height are the stored page's full size. No swapping of the target is needed,
        // as StartSteps lets only orientation 1 through.
        d_.scale_num = ScaleFor(width, height, params.targetWidth, params.targetHeight);
        d_.scale_denom = 8;
        grey_ = d_.num_components == 1;
        d_.out_color_space = grey_ ? JCS_GRAYSCALE : JCS_EXT_BGR;
        jpeg_start_decompress(&d_);
        // Filled after jpeg_start_decompress, because the output size is known only then and is
        // the scaled one.
        std::memset(&header, 0, sizeof header);
        header.flags = IDP_STRIP_TOP_FIRST;
        header.width = int32_t(d_.output_width);
        header.height = int32_t(d_.output_height);
        header.bitsPerPixel = grey_ ? 8 : 24;
        header.paletteCount = grey_ ? 256 : 0;
        for (uint32_t i = 0; grey_ && i < 256; ++i) header.palette[i] = i | i << 8 | i << 16;
        row_.resize(size_t(d_.output_width) * (grey_ ? 1 : 3));
        return PI_OK;
    }

    int32_t Step(IDP_Strip& strip) override {
        if (!live_) return PI_E_FAILED;
        // One call gives one row, so a caller may step header.height times; a further call fails
        // rather than repeating the last row.
        if (d_.output_scanline >= d_.output_height) return PI_E_FAILED;
        // A jump target is valid only while the function that set it is running, so the one from
        // Start cannot serve here.
        if (setjmp(err_.jump)) return Fail();
        const int32_t y = int32_t(d_.output_scanline);
        JSAMPROW row = row_.data();
        jpeg_read_scanlines(&d_, &row, 1);
        // `row_` is overwritten by the next Step.
        FillRowStrip(strip, y, int32_t(d_.output_width), int32_t(d_.output_height), row_.data());
        return PI_OK;
    }

private:
    int32_t Fail() {
        // Clearing the flag afterwards makes later Step calls return an error instead of using a
        // destroyed object.
        if (live_) jpeg_destroy_decompress(&d_);
        live_ = false;
        return err_.code;
    }

    const uint8_t* data_;
    size_t size_;
    jpeg_decompress_struct d_{};
    ErrorManager err_;
    jpeg_progress_mgr progress_{};
    std::vector<uint8_t> row_;
    bool live_ = false, grey_ = false;
};

std::unique_ptr<Stepper> JpegDecoder::StartSteps(int32_t page, const DecodeParams& params, IDP_StripHeader& header,
                                                 int32_t& code) {
    // A null result has two meanings: with PI_OK the caller should use Decode for the page, with
    // another code the request has failed.
    code = PI_OK;
    if (page != 0) {
        code = PI_E_NO_PAGE;
        return nullptr;
    }
    // Turned and CMYK pages, and a fast decode that may take the EXIF thumbnail, are decoded
    // whole first.
    md::ExifThumbnailSpan span;
    if (orientation_ != 1 || components_ == 4) return nullptr;
    // Finding a thumbnail is enough to choose the whole decode; whether it is large enough and
    // intact is settled in DecodeEmbedded.
    if (params.embeddedAllowed && md::FindExifThumbnail(blocks_.exif.data(), blocks_.exif.size(), span)) return nullptr;
    if (uint64_t(width_) * uint64_t(height_) > CurrentOptions().maxPixels) {
        code = PI_E_LIMITS;
        return nullptr;
    }
    auto stepper = std::make_unique<JpegStepper>(data, size);
    code = stepper->Start(params, width_, height_, header);
    // When Start fails, the stepper is destroyed on return and its code is passed on.
    return code ? nullptr : std::move(stepper);
}

// Segments of one metadata block, each below the 65533-byte limit of a marker.
void WriteBlocks(j_compress_ptr c, const MetaBlocks& b) {
    // Markers must be written after jpeg_start_compress and before the first row. With its 6-byte
    // header an EXIF block may have 65527 bytes; a larger one is left out and the picture is still
    // written.
    if (!b.exif.empty() && b.exif.size() + 6 <= 65533) {
        std::vector<uint8_t> seg(kExifHeader, kExifHeader + 6);
        seg.insert(seg.end(), b.exif.begin(), b.exif.end());
        jpeg_write_marker(c, JPEG_APP0 + 1, seg.data(), unsigned(seg.size()));
    }
    if (!b.xmp.empty() && b.xmp.size() + sizeof kXmpHeader <= 65533) {
        // sizeof counts the zero byte that ends the constant, and the format wants exactly that
        // byte between the header and the packet.
        std::vector<uint8_t> seg(kXmpHeader, kXmpHeader + sizeof kXmpHeader);
        seg.insert(seg.end(), b.xmp.begin(), b.xmp.end());
        jpeg_write_marker(c, JPEG_APP0 + 1, seg.data(), unsigned(seg.size()));
    }
    // The library splits the profile into numbered segments itself, so no size check is needed
    // here.
    if (!b.icc.empty()) jpeg_write_icc_profile(c, b.icc.data(), unsigned(b.icc.size()));
    if (!b.iptc.empty()) {
        const std::vector<uint8_t> seg = md::ReplaceIptcInPhotoshop(nullptr, 0, b.iptc);
        if (seg.size() <= 65533) jpeg_write_marker(c, JPEG_APP0 + 13, seg.data(), unsigned(seg.size()));
    }
    // The extra byte is the terminating zero, which is stored with the comment.
    if (!b.comment.empty() && b.comment.size() + 1 <= 65533)
        jpeg_write_marker(c, JPEG_COM, reinterpret_cast<const JOCTET*>(b.comment.c_str()), unsigned(b.comment.size() + 1));
}

// The file's bytes handed to the stream 256 KiB at a time: libjpeg's own stdio destination
// writes 4 KiB pieces, one system call each (hundreds for a camera picture, which is most of an
// encode's kernel time when the target is a memory file).
struct StreamDestination {
    static constexpr size_t kBuffer = 256 * 1024;
    // `pub` must come first among the data members, because Of turns libjpeg's pointer to it back
    // into the whole object.
    jpeg_destination_mgr pub{};
    FILE* file;
    std::vector<JOCTET> buffer;

    // Made before the error handler's setjmp, so that nothing it owns changes after it.
    explicit StreamDestination(FILE* f) : file(f), buffer(kBuffer) {}
    void Use(j_compress_ptr c) {
        pub.init_destination = &Init;
        pub.empty_output_buffer = &Empty;
        pub.term_destination = &Term;
        c->dest = &pub;
    }
    static StreamDestination& Of(j_compress_ptr c) { return *reinterpret_cast<StreamDestination*>(c->dest); }
    static void Init(j_compress_ptr c) {
        // Also used by Empty to start the buffer over after it has been written out.
        StreamDestination& d = Of(c);
        d.pub.next_output_byte = d.buffer.data();
        d.pub.free_in_buffer = d.buffer.size();
    }
    static boolean Empty(j_compress_ptr c) {
        // libjpeg asks only when the whole buffer is full, whatever free_in_buffer says.
        StreamDestination& d = Of(c);
        // A short write, such as on a full disk, becomes a libjpeg error and so jumps to AddPage's
        // setjmp.
        if (std::fwrite(d.buffer.data(), 1, d.buffer.size(), d.file) != d.buffer.size()) ERREXIT(c, JERR_FILE_WRITE);
        Init(c);
        return TRUE;
    }
    static void Term(j_compress_ptr c) {
        StreamDestination& d = Of(c);
        // The last piece seldom fills the buffer: with 262144 bytes of room and 200000 still free,
        // 62144 are written.
        const size_t used = d.buffer.size() - d.pub.free_in_buffer;
        if (used && std::fwrite(d.buffer.data(), 1, used, d.file) != used) ERREXIT(c, JERR_FILE_WRITE);
        // The flush brings errors of the stream's own buffering to light while libjpeg can still
        // report them.
        if (std::fflush(d.file) != 0 || std::ferror(d.file)) ERREXIT(c, JERR_FILE_WRITE);
    }
};

class JpegWriter : public Writer {
public:
    explicit JpegWriter(int fd) : fd_(fd) {}

    int32_t AddPage(const EncodePage& page, const void* block) override {
        // A JPEG file holds one picture, so a second page is refused before anything is written.
        if (pages_++) return PI_E_NOT_SUPPORTED;
        JpegParams p;
        DefaultParams(kJpeg, &p);
        if (block) std::memcpy(&p, block, sizeof p);
        const DibView& v = page.dib;
        const bool grey = v.bpp == 8;
        if (!grey && v.bpp != 24) return PI_E_NOT_SUPPORTED;
        const MetaBlocks blocks = BlocksOfList(page.metadata);
        FILE* f = OpenStream(fd_);
        if (!f) return PI_E_IO;
        jpeg_compress_struct c;
        ErrorManager err;
        c.err = UseErrors(err);
        std::vector<uint8_t> greyRow;
        StreamDestination destination(f);
        // The stream, the row buffer and the destination exist before this point, so this branch
        // can close the file and the return frees the rest. `f` is not changed afterwards and
        // keeps its value across the jump.
        if (setjmp(err.jump)) {
            jpeg_destroy_compress(&c);
            std::fclose(f);
            return PI_E_IO;
        }
        jpeg_create_compress(&c);
        // Has to follow jpeg_create_compress, which clears the structure.
        destination.Use(&c);
        c.image_width = JDIMENSION(v.width);
        c.image_height = JDIMENSION(v.height);
        c.input_components = grey ? 1 : 3;
        c.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
        jpeg_set_defaults(&c);
        // TRUE keeps the quantisation values within 8 bits, as baseline decoders need.
        jpeg_set_quality(&c, std::clamp(p.quality, 1, 100), TRUE);
        if (!grey) {
            // Only the brightness component is changed, as jpeg_set_defaults leaves both colour
            // components at 1 x 1. Factors of 2 x 2 halve colour both ways (k420), 2 x 1 halves it
            // across, and 1 x 1 keeps it whole (k444). Set earlier, the defaults would overwrite
            // them.
            const int h = p.subsampling == k444 ? 1 : 2, vv = p.subsampling == k420 ? 2 : 1;
            c.comp_info[0].h_samp_factor = h;
            c.comp_info[0].v_samp_factor = vv;
        }
        if (p.progressive) jpeg_simple_progression(&c);
        // The JFIF header has 16 bits for each density, so values outside 1 to 65535 are not
        // written and the default of no unit stays.
        if (blocks.hasResolution && blocks.resolution.xDpi > 0 && blocks.resolution.xDpi <= 65535 &&
            blocks.resolution.yDpi > 0 && blocks.resolution.yDpi <= 65535) {
            c.density_unit = 1;
            c.X_density = UINT16(blocks.resolution.xDpi);
            c.Y_density = UINT16(blocks.resolution.yDpi);
        }
        jpeg_start_compress(&c, TRUE);
        WriteBlocks(&c, blocks);
        // A grey page's table maps indices to levels.
        if (grey) greyRow.resize(size_t(v.width));
        bool stopped = false;
        while (c.next_scanline < c.image_height) {
            const int32_t y = int32_t(c.next_scanline);
            const uint8_t* src = v.Row(y);
            JSAMPROW row;
            if (grey) {
                // The low byte of the entry is taken as the level, which relies on entries whose
                // three channels are equal.
                for (int32_t x = 0; x < v.width; ++x) greyRow[size_t(x)] = uint8_t(v.palette[src[x]] & 0xFF);
                row = greyRow.data();
            } else {
                row = const_cast<JSAMPROW>(src);
            }
            jpeg_write_scanlines(&c, &row, 1);
            // Asked at rows 0, 64, 128 and so on, so a cancel takes effect within 64 rows.
            if ((y & 63) == 0 && !page.Report(y, v.height)) {
                stopped = true;
                break;
            }
        }
        if (stopped) {
            // Aborting does not call Term, so bytes still in the buffer are dropped. What was
            // already written stays in the file.
            jpeg_abort_compress(&c);
            jpeg_destroy_compress(&c);
            std::fclose(f);
            return PI_E_CANCELLED;
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        // Closing can be the first place where a write error shows, so its result decides the
        // outcome.
        return std::fclose(f) == 0 ? PI_OK : PI_E_IO;
    }

    int32_t Finish() override { return pages_ ? PI_OK : PI_E_BAD_ARGUMENT; }

private:
    int fd_;
    int pages_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> NewJpegDecoder() { return std::make_unique<JpegDecoder>(); }
std::unique_ptr<Writer> NewJpegWriter(int fd) { return std::make_unique<JpegWriter>(fd); }

// Builds in `out` the part of the file before its first scan, with the metadata of `b` in place of
// the old. `tail` is the offset in `in` from which the caller has to append the rest. Blocks
// absent from `b` disappear. `in` and `out` must be different vectors, as `in` is still read after
// `out` is cleared. On failure both outputs are left as they were.
int32_t RewriteJpegMetadata(const std::vector<uint8_t>& in, const MetaBlocks& b, std::vector<uint8_t>& out,
                            size_t& tail) {
    // Walk the segments before the first scan; everything from SOS on is copied as it stands.
    const size_t n = in.size();
    if (n < 4 || in[0] != 0xFF || in[1] != 0xD8) return PI_E_NOT_THIS_FORMAT;
    std::vector<std::pair<size_t, size_t>> keep;  // [start, end) of segments kept
    // `jfif` is the offset of the JFIF payload in `in`. Zero can mean "none" because no payload
    // starts before offset 6.
    size_t at = 2, insertAfter = 0, jfif = 0;
    std::pair<size_t, size_t> oldExif{0, 0};  // payload of the EXIF segment being replaced
    bool sawScan = false;
    while (at + 4 <= n) {
        if (in[at] != 0xFF) return PI_E_CORRUPT;
        const uint8_t marker = in[at + 1];
        // A marker may be preceded by extra 0xFF bytes. They are stepped over one at a time and
        // not copied.
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA) {
            sawScan = true;
            break;
        }
        // The length is big-endian and counts its own two bytes but not the marker. A JFIF segment
        // at offset 2 with length 16 covers bytes 2 to 19, and the next begins at 20.
        const size_t length = size_t(in[at + 2]) << 8 | in[at + 3];
        if (length < 2 || length > n - at - 2) return PI_E_CORRUPT;
        const uint8_t* payload = &in[at + 4];
        const size_t payloadLength = length - 2;
        auto has = [&](const void* prefix, size_t k) { return payloadLength >= k && std::memcmp(payload, prefix, k) == 0; };
        const bool metadata = (marker == 0xE1 && (has(kExifHeader, 6) || has(kXmpHeader, sizeof kXmpHeader))) ||
                              (marker == 0xE2 && has(kIccHeader, sizeof kIccHeader)) ||
                              (marker == 0xED && has(kPhotoshopHeader, sizeof kPhotoshopHeader)) || marker == 0xFE;
        // Only the first EXIF segment is remembered, the same one that CollectBlocks reads. Its
        // length is at least 6, so 0 can stand for "none found".
        if (marker == 0xE1 && has(kExifHeader, 6) && oldExif.second == 0) oldExif = {at + 4, payloadLength};
        if (!metadata) {
            keep.push_back({at, at + 2 + length});
            // The unit and the densities occupy payload bytes 7 to 11, hence the 12 bytes
            // required. The segment must also be the first one kept, because the patch at the end
            // assumes that it directly follows the start marker.
            if (marker == 0xE0 && keep.size() == 1 && has("JFIF", 5) && payloadLength >= 12) {
                insertAfter = 1;  // after JFIF, whose density is ours to set
                jfif = at + 4;
            }
        }
        at += 2 + length;
    }
    if (!sawScan) return PI_E_CORRUPT;

    // The new segments, made by the same code that writes new files.
    std::vector<uint8_t> segments;
    auto put = [&segments](uint8_t marker, const uint8_t* head, size_t headLength, const void* body, size_t bodyLength) {
        const size_t length = headLength + bodyLength + 2;
        // The length field has 16 bits. Unlike WriteBlocks, which leaves an oversized block out,
        // most callers here turn false into an error, so that metadata is not lost silently.
        if (length > 65535) return false;
        segments.insert(segments.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
        segments.insert(segments.end(), head, head + headLength);
        const auto* p = static_cast<const uint8_t*>(body);
        segments.insert(segments.end(), p, p + bodyLength);
        return true;
    };
    // The list's EXIF has no thumbnail: the one of the segment it replaces goes with it.
    std::vector<uint8_t> exif = b.exif;
    // With no EXIF in `b` the old segment goes together with its thumbnail.
    if (!exif.empty() && oldExif.second) {
        md::ExifDirectorySet before, after;
        uint32_t length = 0;
        bool isJpeg = false;
        if (before.ReadExifSegment(&in[oldExif.first], oldExif.second, true) &&
            before.GetThumbnail(length, isJpeg) && after.ReadTiff(exif.data(), exif.size(), false)) {
            uint32_t x[2] = {}, y[2] = {};
            uint16_t unit = 0;
            // The bits of `known` tell which values were found: 1 for x, 2 for y and 4 for the
            // unit. Missing ones are passed as null.
            const int known = before.GetThumbnailResolution(x, y, unit);
            after.SetThumbnail(before.GetThumbnail(length, isJpeg), length, isJpeg, (known & 1) ? x : nullptr,
                               (known & 2) ? y : nullptr, (known & 4) ? &unit : nullptr);
            // The block is written in the byte order in which the list's EXIF was read.
            after.SetWriteByteOrder(after.IsReadBigEndian());
            uint32_t size = 0;
            bool withoutNote = false;
            // If no size can be had, or `withoutNote` is set, the EXIF is written as the list gave
            // it, without the old thumbnail.
            if (after.GetWriteSize(size, withoutNote) && !withoutNote) exif = after.WriteTiff(false);
        }
    }
    if (!exif.empty() && !put(0xE1, kExifHeader, 6, exif.data(), exif.size())) return PI_E_UNSUPPORTED_VARIANT;
    if (!b.xmp.empty() && !put(0xE1, reinterpret_cast<const uint8_t*>(kXmpHeader), sizeof kXmpHeader, b.xmp.data(), b.xmp.size()))
        return PI_E_UNSUPPORTED_VARIANT;
    if (!b.icc.empty()) {
        // Chunks of at most 65519 bytes, numbered from 1.
        const size_t chunk = 65519;
        // Rounded up: 100000 bytes need 2 chunks, of 65519 and 34481 bytes. Number and count are
        // stored in one byte each, hence the limit of 255.
        const size_t count = (b.icc.size() + chunk - 1) / chunk;
        if (count > 255) return PI_E_UNSUPPORTED_VARIANT;
        for (size_t i = 0; i < count; ++i) {
            uint8_t head[14];
            std::memcpy(head, kIccHeader, sizeof kIccHeader);
            head[12] = uint8_t(i + 1);
            head[13] = uint8_t(count);
            const size_t from = i * chunk;
            put(0xE2, head, 14, b.icc.data() + from, std::min(chunk, b.icc.size() - from));
        }
    }
    if (!b.iptc.empty()) {
        const std::vector<uint8_t> seg = md::ReplaceIptcInPhotoshop(nullptr, 0, b.iptc);
        if (!put(0xED, nullptr, 0, seg.data(), seg.size())) return PI_E_UNSUPPORTED_VARIANT;
    }
    if (!b.comment.empty() && !put(0xFE, nullptr, 0, b.comment.c_str(), b.comment.size() + 1))
        return PI_E_UNSUPPORTED_VARIANT;

    out.clear();
    // `at` covers the start marker and all that can be kept, and 18 is the size of an added JFIF
    // segment, so the buffer does not have to grow.
    out.reserve(at + segments.size() + 18);
    out.insert(out.end(), {0xFF, 0xD8});
    const bool density = b.hasResolution && b.resolution.xDpi > 0 && b.resolution.xDpi <= 65535 &&
                         b.resolution.yDpi > 0 && b.resolution.yDpi <= 65535;
    // JFIF has to come directly after the start marker, so this is written before both the new and
    // the kept segments.
    if (density && !jfif) {
        // A JFIF segment of our own carries the resolution.
        out.insert(out.end(), {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, uint8_t(b.resolution.xDpi >> 8),
                               uint8_t(b.resolution.xDpi), uint8_t(b.resolution.yDpi >> 8), uint8_t(b.resolution.yDpi),
                               0, 0});
    }
    for (size_t i = 0; i < keep.size(); ++i) {
        // With JFIF kept, `insertAfter` is 1 and the new segments go between it and the second
        // kept one. Otherwise it is 0 and they come first.
        if (i == insertAfter) out.insert(out.end(), segments.begin(), segments.end());
        out.insert(out.end(), in.begin() + ptrdiff_t(keep[i].first), in.begin() + ptrdiff_t(keep[i].second));
    }
    // Covers the case where the loop never reached the insertion point: nothing was kept, or just
    // the JFIF segment.
    if (insertAfter >= keep.size()) out.insert(out.end(), segments.begin(), segments.end());
    if (density && jfif) {
        // Units 1 (dots per inch) and the two densities of the kept JFIF segment.
        const size_t p = 2 + (jfif - keep[0].first) + 7;
        out[p] = 1;
        out[p + 1] = uint8_t(b.resolution.xDpi >> 8);
        out[p + 2] = uint8_t(b.resolution.xDpi);
        out[p + 3] = uint8_t(b.resolution.yDpi >> 8);
        out[p + 4] = uint8_t(b.resolution.yDpi);
    }
    // The walk stopped on the 0xFF of the start-of-scan marker, so the tail begins with that
    // marker.
    tail = at;
    return PI_OK;
}

}  // namespace vyk
