// PNG over libpng: decoding of every colour type, encoding, and the metadata chunks.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <optional>
#include <span>
#include <string_view>

#include <png.h>
#include <zlib.h>

#include "Plugin.h"
#include "Win/ByteCursor.h"

namespace vyk {

namespace {

// The iTXt keyword that XMP packets are stored under. CollectBlocks, SetBlocks and
// RewritePngMetadata share it, so what one writes the others find again.
constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";

// A read position over bytes that someone else owns. `at` stays between 0 and `size`, and
// ReadBytes relies on that.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// libpng's read callback. libpng expects exactly n bytes, so a short supply has to end in
// png_error, which jumps away and does not return here.
void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // Comparing with what is left avoids an addition that could wrap. With size 100 and at 96, a
    // request for 8 is more than the remaining 4 and is refused.
    if (n > r->size - r->at) png_error(png, "read past the end");
    std::memcpy(out, r->data + r->at, n);
    r->at += n;
}

// Must not return to libpng: it jumps to the setjmp that was armed last on this png struct. Any
// code that calls into libpng therefore needs a setjmp in a function that is still running. The
// message is dropped.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// One chunk of a PNG file: its type, its data and where the whole chunk (length to CRC) lies.
struct Chunk {
    // Type and body are views into the file's bytes, good only while that buffer lives.
    std::string_view type;
    std::span<const uint8_t> body;
    // Offsets from the start of the file, `end` being one past the CRC, so that [start, end) can
    // be copied as one piece.
    size_t start = 0, end = 0;
};

// Calls `visit(const Chunk&)` for each chunk after the signature, up to and with IEND, until it
// answers false; false when a chunk runs past the end or IEND is missing.
template <class Visit>
bool ForEachChunk(const uint8_t* data, size_t size, Visit visit) {
    win::ByteCursor c(data, size, win::ByteOrder::Big);
    // The signature is stepped over without a look; a caller that cares compares it first, as
    // RewritePngMetadata does.
    c.skip(8);
    while (c.ok() && !c.empty()) {
        Chunk chunk;
        chunk.start = c.position();
        const auto length = c.u32();
        const auto type = c.bytes(4);
        // A length that could not be read counts as a missing body, so the one test below ends the
        // walk for both. The CRC is skipped there, not compared.
        const auto body = length ? c.bytes(*length) : std::nullopt;
        if (!body || !c.skip(4)) return false;
        chunk.type = std::string_view(reinterpret_cast<const char*>(type->data()), 4);
        chunk.body = *body;
        // An IEND chunk, with its length of 0, spans 12 bytes: 4 for the length, 4 for the type, 4
        // for the CRC.
        chunk.end = c.position();
        // A visitor that has seen enough is a success, not damage, so this answers true as well.
        if (!visit(chunk)) return true;
        if (chunk.type == "IEND") return true;
    }
    // The data ended between two chunks without an IEND.
    return false;
}

// The eXIf chunk wherever it stands: before the image data, or after it, where libpng reads it
// only at the end of a full decode.
std::vector<uint8_t> ExifChunk(const uint8_t* data, size_t size) {
    std::vector<uint8_t> exif;
    // The walk's own result is ignored: an eXIf chunk found before some later damage still counts.
    // Answering false stops at the first one, and without one the vector stays empty.
    ForEachChunk(data, size, [&exif](const Chunk& chunk) {
        if (chunk.type != "eXIf") return true;
        exif.assign(chunk.body.begin(), chunk.body.end());
        return false;
    });
    return exif;
}
// Given to libpng in place of its default handler, which would print to stderr.
void OnWarning(png_structp, png_const_charp) {}

// Copies what libpng has gathered so far. The pointers it hands out belong to `info` and die with
// it, hence the copies. Called after png_read_info, it sees the chunks that stand before the image
// data. A block that is not found leaves its field as it was.
void CollectBlocks(png_structp png, png_infop info, MetaBlocks& b) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) && profile)
        b.icc.assign(profile, profile + profileLength);
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i) {
        const std::string key = texts[i].key ? texts[i].key : "";
        const char* text = texts[i].text ? texts[i].text : "";
        // libpng marks iTXt entries with a positive compression value and keeps their length in a
        // field of its own; tEXt and zTXt use text_length.
        const size_t length = texts[i].compression > 0 ? texts[i].itxt_length : texts[i].text_length;
        // The text is cut at its first zero byte, should it hold one. A later XMP packet replaces
        // an earlier one, while for the comment the first text that is not empty stays.
        if (key == kXmpKeyword) b.xmp.assign(text, strnlen(text, length));
        else if ((key == "Comment" || key == "Description") && b.comment.empty()) b.comment.assign(text, strnlen(text, length));
    }
    png_uint_32 rx = 0, ry = 0;
    int unit = 0;
    // Without the metre as unit, pHYs gives just the shape of a pixel, which says nothing about
    // dots per inch.
    if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER && rx && ry) {
        b.hasResolution = true;
        // Dots per metre to dots per inch, rounded: 11811 * 0.0254 is 299.9994, which becomes 300.
        b.resolution.xDpi = int32_t(rx * 0.0254 + 0.5);
        b.resolution.yDpi = int32_t(ry * 0.0254 + 0.5);
    }
}

// Open reads the header and the metadata into the fields below, and Page and Metadata answer from
// them, so Open has to come first. Decode starts again from the first byte with a new libpng
// struct; nothing of libpng is kept between calls.
class PngDecoder : public Decoder {
public:
    int32_t Open() override { return Run(nullptr, nullptr); }

    int32_t Page(int32_t page, PageInfo& info) override {
        if (page != 0) return PI_E_NO_PAGE;
        info.width = int32_t(width_);
        info.height = int32_t(height_);
        info.bitsPerSample = depth_;
        // A palette type has the colour bit set too, so a palette page counts as colour even if
        // its entries are all grey.
        info.grey = (colorType_ & PNG_COLOR_MASK_COLOR) == 0;
        info.samplesPerPixel = colorType_ == PNG_COLOR_TYPE_PALETTE ? 1 : int32_t(channels_);
        return PI_OK;
    }

    int32_t Metadata(int32_t page, MetaBlocks& blocks) override {
        if (page != 0) return PI_E_NO_PAGE;
        blocks = blocks_;
        return PI_OK;
    }

    int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) override {
        if (page != 0) return PI_E_NO_PAGE;
        return Run(&params, &out);
    }

    // Non-interlaced pages step with libpng's rows.
    std::unique_ptr<Stepper> StartSteps(int32_t page, const DecodeParams& params, IDP_StripHeader& header,
                                        int32_t& code) override;

    // What Configure's transforms make of a row: bits per pixel, the number of table entries (0
    // for none), and a compression value of 1000 for 16-bit grey, 1001 for 64-bit RGBA and 0
    // otherwise.
    struct Layout {
        int bpp = 24;
        uint32_t compression = 0, palette = 0;
    };

    // Sets libpng's transforms for the result's layout by colour type.
    Layout Configure(png_structp png, png_infop info, bool highBitDepth) const {
        // Has to run between png_read_info and png_read_update_info. The layout and the transforms
        // must agree, since libpng writes rows of the transformed size into rows allocated by
        // `bpp`. Depth and colour type come from this decoder's fields, not from `info`, so Open
        // must have run on the same bytes.
        Layout l;
        const bool trns = png_get_valid(png, info, PNG_INFO_tRNS);
        const bool high = highBitDepth && depth_ == 16;
        if (colorType_ == PNG_COLOR_TYPE_PALETTE && !trns) {
            // Depths 1, 4 and 8 keep their packing and get 2, 16 and 256 entries; depth 2 becomes
            // 8 bits with 256 entries, of which the file fills at most 4 if it keeps to its depth.
            l.bpp = depth_ == 2 ? 8 : depth_;  // 2-bit rows are unpacked to bytes
            l.palette = 1u << l.bpp;
            if (depth_ == 2) png_set_packing(png);
        } else if (colorType_ == PNG_COLOR_TYPE_PALETTE) {
            // A table with transparency has no place in an indexed layout, so the entries are
            // written out as pixels. Red 10, green 20, blue 30 with alpha 128 gives the bytes 30,
            // 20, 10, 128.
            png_set_palette_to_rgb(png);
            png_set_tRNS_to_alpha(png);
            png_set_bgr(png);
            l.bpp = 32;
        } else if (colorType_ == PNG_COLOR_TYPE_GRAY && !trns) {
            if (high) {
                l.bpp = 16;
                l.compression = 1000;
                // PNG stores 16-bit samples high byte first; the picture wants them low byte
                // first.
                png_set_swap(png);
            } else {
                // Levels are stretched to the full range, so level 5 of a 4-bit page becomes 85
                // and the plain 256-level grey table fits every depth.
                if (depth_ < 8) png_set_expand_gray_1_2_4_to_8(png);
                // Keeps the high byte: 0x80FF becomes 0x80.
                if (depth_ == 16) png_set_strip_16(png);
                l.bpp = 8;
                l.palette = 256;
            }
        } else if (high) {
            // 16 bits per channel: red, green, blue, alpha words, little-endian. Grey with alpha
            // or a transparent level, and colour with a transparent key, keep their alpha.
            l.bpp = 64;
            l.compression = 1001;
            png_set_swap(png);
            if (!(colorType_ & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
            // Either source of alpha gives the fourth word: the transparent key, or else a
            // constant 0xFFFF for opaque pixels. A page that has an alpha channel already needs
            // neither.
            if (trns) png_set_tRNS_to_alpha(png);
            else if (!(colorType_ & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
        } else {
            if (depth_ == 16) png_set_strip_16(png);
            // Below 8 bits this is grey with a transparent level: palettes and plain grey were
            // taken above, and PNG has no other type at such depths.
            if (depth_ < 8) png_set_expand_gray_1_2_4_to_8(png);
            if (trns) png_set_tRNS_to_alpha(png);
            if (!(colorType_ & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
            png_set_bgr(png);
            // The alpha made from a transparent key needs its fourth byte just as a stored alpha
            // channel does.
            l.bpp = (colorType_ & PNG_COLOR_MASK_ALPHA) || trns ? 32 : 24;
        }
        return l;
    }

    void FillPalette(png_structp png, png_infop info, const Layout& l, uint32_t* palette) const {
        // Layouts without a table leave the target untouched. Otherwise it needs room for
        // l.palette entries.
        if (!l.palette) return;
        if (colorType_ == PNG_COLOR_TYPE_PALETTE) {
            png_colorp colours = nullptr;
            int n = 0;
            png_get_PLTE(png, info, &colours, &n);
            // A file may list fewer or more colours than the table holds: missing entries are left
            // as they were, surplus ones are dropped. Blue is the lowest byte, so pure red is
            // 0x00FF0000.
            for (int i = 0; i < n && i < int(l.palette); ++i)
                palette[i] = uint32_t(colours[i].blue) | uint32_t(colours[i].green) << 8 | uint32_t(colours[i].red) << 16;
        } else {
            // Level 0x80 becomes 0x00808080.
            for (uint32_t i = 0; i < l.palette; ++i) palette[i] = i | i << 8 | i << 16;
        }
    }

private:
    // Reads the header (and, with a picture, the pixels) under libpng's error recovery.
    int32_t Run(const DecodeParams* params, Picture* out) {
        // Starts at the first byte on each call, which lets Open and Decode both run the whole
        // sequence.
        Reader reader{data, size, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (!png) return PI_E_OUT_OF_MEMORY;
        png_infop info = png_create_info_struct(png);
        // The objects with destructors are made before setjmp, so that a jump out of libpng does
        // not pass over their construction and they are destroyed by the return below.
        std::vector<png_bytep> rows;
        Picture picture;
        // Changed after setjmp and read after the jump back; without volatile its value would be
        // indeterminate there.
        volatile int32_t code = PI_E_CORRUPT;
        // Every png_error up to the second setjmp lands here, and `code` says what went wrong.
        // Damage found by libpng itself needs no setting, as PI_E_CORRUPT is the value in place.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            return code;
        }
        // Checked after setjmp, because png_error needs somewhere to jump to.
        if (!info) png_error(png, "no memory");
        png_set_read_fn(png, &reader, ReadBytes);
        // Lifts libpng's own limit on the sides, a million each by default. The area is held
        // against the option further down instead.
        png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
        // 64 MiB for the memory of one chunk.
        png_set_chunk_malloc_max(png, 64u << 20);
        png_read_info(png, info);
        // Read before any transform is set, so these are the file's own values, which Configure
        // and Page depend on.
        width_ = png_get_image_width(png, info);
        height_ = png_get_image_height(png, info);
        depth_ = png_get_bit_depth(png, info);
        colorType_ = png_get_color_type(png, info);
        channels_ = png_get_channels(png, info);
        CollectBlocks(png, info, blocks_);
        blocks_.exif = ExifChunk(data, size);
        // Leaves before the pixel limit is tested, so the size of a picture too large to decode
        // can still be reported.
        if (!out) {
            png_destroy_read_struct(&png, &info, nullptr);
            return PI_OK;
        }
        // Multiplied in 64 bits: 100000 by 100000 would not fit in 32.
        if (uint64_t(width_) * height_ > CurrentOptions().maxPixels) {
            code = PI_E_LIMITS;
            png_error(png, "limits");
        }
        const Layout layout = Configure(png, info, params->highBitDepth);
        // 7 for an interlaced file, 1 otherwise. It has to be asked for before
        // png_read_update_info, which settles the transforms.
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // Create's own error is what the caller should see, so it is put in `code` before the
        // jump; afterwards the value goes back to corrupt for the reading that follows.
        code = picture.Create(int32_t(width_), int32_t(height_), layout.bpp, layout.compression, layout.palette);
        if (code) png_error(png, "create");
        code = PI_E_CORRUPT;
        FillPalette(png, info, layout, picture.Palette());
        rows.resize(height_);
        for (png_uint_32 y = 0; y < height_; ++y) rows[y] = picture.Row(int32_t(y));
        // Each pass goes over the same picture rows, and libpng adds the pixels of that pass to
        // what the earlier ones left, so the rows must not be cleared or moved in between.
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 y = 0; y < height_; ++y) {
                png_read_row(png, rows[y], nullptr);
                // Asked at every 64th row. Progress runs over all passes: with 7 passes of 100
                // rows, row 64 of pass 2 is 264 of 700.
                if ((y & 63) == 0 && !params->Report(int32_t(pass * height_ + y), int32_t(passes * height_))) {
                    code = PI_E_CANCELLED;
                    png_error(png, "stopped");
                }
            }
        }
        // Every row is there: damage in the chunks after the image data (a file cut inside a
        // trailing eXIf or before IEND) does not take the picture away, as the row steps keep it.
        *out = std::move(picture);
        // Takes the place of the first jump target. From here an error in libpng means a finished
        // decode, because the picture has already been handed over.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            return PI_OK;
        }
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return PI_OK;
    }

    // Filled anew by each Run; zero sides until then.
    png_uint_32 width_ = 0, height_ = 0;
    int depth_ = 8, colorType_ = 0;
    png_byte channels_ = 3;
    MetaBlocks blocks_;
};

// Rows straight from libpng, one per step, for pages stored without interlacing.
class PngStepper : public Stepper {
public:
    // libpng is given the address of reader_, so a stepper must not be moved once Begin has run.
    PngStepper(const uint8_t* data, size_t size) : reader_{data, size, 0} {}
    ~PngStepper() override {
        // Begin leaves its structs in place when it fails and relies on this to free them.
        if (png_) png_destroy_read_struct(&png_, &info_, nullptr);
    }

    // Opens a second, independent libpng struct over the same bytes, but takes the colour type and
    // depth from the decoder through Configure, so the decoder must have been opened.
    int32_t Begin(const PngDecoder& decoder, IDP_StripHeader& header) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (!png_) return PI_E_OUT_OF_MEMORY;
        info_ = png_create_info_struct(png_);
        if (!info_) return PI_E_OUT_OF_MEMORY;
        // This target is good until Begin returns; each Step arms its own.
        if (setjmp(png_jmpbuf(png_))) return PI_E_CORRUPT;
        png_set_read_fn(png_, &reader_, ReadBytes);
        png_set_chunk_malloc_max(png_, 64u << 20);
        png_read_info(png_, info_);
        // Interlaced rows are complete only after the last pass, so they cannot be handed out one
        // at a time from the top.
        if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) return PI_E_NOT_SUPPORTED;
        const PngDecoder::Layout layout = decoder.Configure(png_, info_, false);
        png_read_update_info(png_, info_);
        width_ = int32_t(png_get_image_width(png_, info_));
        height_ = int32_t(png_get_image_height(png_, info_));
        // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which take 4 words or
        // 16 bytes.
        row_.resize(size_t((uint64_t(width_) * uint64_t(layout.bpp) + 31) / 32 * 4));
        // libpng writes this many bytes per row after the transforms, so a larger figure than the
        // buffer must stop here.
        if (png_get_rowbytes(png_, info_) > row_.size()) return PI_E_CORRUPT;
        std::memset(&header, 0, sizeof header);
        header.flags = IDP_STRIP_TOP_FIRST;
        header.width = width_;
        header.height = height_;
        header.bitsPerPixel = layout.bpp;
        header.paletteCount = int32_t(layout.palette);
        decoder.FillPalette(png_, info_, layout, header.palette);
        return PI_OK;
    }

    int32_t Step(IDP_Strip& strip) override {
        // A failure is final: after an error jump libpng's reading state cannot be continued.
        if (!png_ || failed_ || next_ >= height_) return PI_E_FAILED;
        if (setjmp(png_jmpbuf(png_))) {
            failed_ = true;
            return PI_E_CORRUPT;
        }
        png_read_row(png_, row_.data(), nullptr);
        FillRowStrip(strip, next_, width_, height_, row_.data());
        ++next_;
        return PI_OK;
    }

private:
    Reader reader_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::vector<uint8_t> row_;
    // next_ is the row that the next step reads; at height_ the page is done.
    int32_t width_ = 0, height_ = 0, next_ = 0;
    bool failed_ = false;
};

// A null stepper has two meanings: with an error in `code` the page failed, with PI_OK it has to
// be decoded whole.
std::unique_ptr<Stepper> PngDecoder::StartSteps(int32_t page, const DecodeParams&, IDP_StripHeader& header,
                                                int32_t& code) {
    code = page == 0 ? PI_OK : PI_E_NO_PAGE;
    if (code) return nullptr;
    if (uint64_t(width_) * height_ > CurrentOptions().maxPixels) {
        code = PI_E_LIMITS;
        return nullptr;
    }
    auto stepper = std::make_unique<PngStepper>(data, size);
    const int32_t r = stepper->Begin(*this, header);
    if (r == PI_E_NOT_SUPPORTED) return nullptr;  // interlaced: decoded whole, then stepped
    code = r;
    return r ? nullptr : std::move(stepper);
}

// A short write, such as on a full disk, ends the encoding through png_error.
void WriteBytes(png_structp png, png_bytep bytes, png_size_t n) {
    if (std::fwrite(bytes, 1, n, static_cast<FILE*>(png_get_io_ptr(png))) != n) png_error(png, "write");
}
// Nothing to do: closing the stream in AddPage writes out what is buffered.
void Flush(png_structp) {}

// Has to run before png_write_info, which writes these chunks. `texts` belongs to the caller, so
// an error jump out of libpng does not skip its destructor.
void SetBlocks(png_structp png, png_infop info, const MetaBlocks& b, std::vector<png_text>& texts) {
    if (!b.exif.empty()) png_set_eXIf_1(png, info, png_uint_32(b.exif.size()), const_cast<png_bytep>(b.exif.data()));
    if (!b.icc.empty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, b.icc.data(), png_uint_32(b.icc.size()));
    if (!b.xmp.empty()) {
        png_text t{};
        t.compression = PNG_ITXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(kXmpKeyword);
        t.text = const_cast<char*>(b.xmp.c_str());
        t.itxt_length = b.xmp.size();
        texts.push_back(t);
    }
    if (!b.comment.empty()) {
        png_text t{};
        t.compression = PNG_ITXT_COMPRESSION_NONE;
        t.key = const_cast<char*>("Comment");
        t.text = const_cast<char*>(b.comment.c_str());
        t.itxt_length = b.comment.size();
        texts.push_back(t);
    }
    if (!texts.empty()) png_set_text(png, info, texts.data(), int(texts.size()));
    // Rounded to whole dots per metre: 96 dpi is 3779.53, stored as 3780, which CollectBlocks
    // turns back into 96.
    if (b.hasResolution && b.resolution.xDpi > 0 && b.resolution.yDpi > 0)
        png_set_pHYs(png, info, png_uint_32(b.resolution.xDpi / 0.0254 + 0.5),
                     png_uint_32(b.resolution.yDpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
}

// A PNG holds one picture, so AddPage writes the complete file and Finish has nothing left to
// write.
class PngWriter : public Writer {
public:
    explicit PngWriter(int fd) : fd_(fd) {}

    int32_t AddPage(const EncodePage& page, const void* block) override {
        // Counted before anything is written, so a second call is refused even after a failed
        // first one.
        if (pages_++) return PI_E_NOT_SUPPORTED;
        PngParams p;
        // Defaults first; a parameter block from the caller then replaces all of them.
        DefaultParams(kPng, &p);
        if (block) std::memcpy(&p, block, sizeof p);
        const DibView& v = page.dib;
        FILE* f = OpenStream(fd_);
        if (!f) return PI_E_IO;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        // As in the decoder, the vectors exist before setjmp so that a jump does not pass over
        // their construction.
        std::vector<png_text> texts;
        std::vector<uint8_t> row;
        std::vector<png_color> colours;
        const MetaBlocks blocks = BlocksOfList(page.metadata);
        volatile int32_t code = PI_E_IO;
        // One way out for failed creation and for later errors. The destroy call accepts null
        // pointers, and the stream is closed here as well.
        if (!png || !info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return code;
        }
        png_set_write_fn(png, f, WriteBytes, Flush);
        // libpng refuses to write a colour profile it has doubts about (a white point a rounding
        // away from D50, an sRGB profile it knows as an old one), which would fail the whole
        // picture: those doubts are warnings here, and a profile it cannot take at all is left out.
        png_set_benign_errors(png, 1);
        png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
        png_set_compression_level(png, std::clamp(p.compression, 0, 9));
        const int32_t fmt = page.pixelFormat;
        int colorType, depth;
        // The format decides colour type and depth. One that is not listed leaves through
        // png_error before a byte is written.
        if (fmt == 80) { colorType = PNG_COLOR_TYPE_GRAY; depth = 16; }
        else if (fmt == 48) { colorType = PNG_COLOR_TYPE_RGB; depth = 16; }
        else if (fmt == 40) { colorType = PNG_COLOR_TYPE_RGB; depth = 8; }
        else if (fmt == 296) { colorType = PNG_COLOR_TYPE_RGB_ALPHA; depth = 8; }
        else if (fmt == 72) { colorType = PNG_COLOR_TYPE_GRAY; depth = 8; }
        // 1- and 4-bit grey pages keep their table, whatever order its levels stand in.
        else if ((fmt >= 129 && fmt <= 136) || fmt == 65 || fmt == 68) { colorType = PNG_COLOR_TYPE_PALETTE; depth = v.bpp; }
        else { code = PI_E_NOT_SUPPORTED; png_error(png, "format"); }
        png_set_IHDR(png, info, png_uint_32(v.width), png_uint_32(v.height), depth, colorType,
                     p.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        // Table entries hold red in the third byte: 0x00FF8040 is written as red 255, green 128,
        // blue 64.
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            for (uint32_t i = 0; i < v.paletteCount; ++i)
                colours.push_back({uint8_t(v.palette[i] >> 16), uint8_t(v.palette[i] >> 8), uint8_t(v.palette[i])});
            png_set_PLTE(png, info, colours.data(), int(colours.size()));
        }
        SetBlocks(png, info, blocks, texts);
        // Header and metadata go out first; the transforms set from here on apply to the rows.
        png_write_info(png, info);
        if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
            // Pages of 8 bits per channel hold blue first, PNG wants red first. Pages of 16 bits
            // are in red-first order already and need just their bytes swapped.
            if (depth == 8) png_set_bgr(png);
            else png_set_swap(png);
        }
        if (fmt == 80) png_set_swap(png);
        // 64-bit pages carry a fourth word that is not written.
        if (fmt == 48) png_set_filler(png, 0, PNG_FILLER_AFTER);
        // With interlacing the whole page is sent 7 times, and libpng picks the pixels that belong
        // to each pass.
        const int passes = png_set_interlace_handling(png);
        row.resize(v.stride);
        for (int pass = 0; pass < passes; ++pass) {
            for (int32_t y = 0; y < v.height; ++y) {
                const uint8_t* src = v.Row(y);
                // Grey pages map their table onto levels.
                if (colorType == PNG_COLOR_TYPE_GRAY && depth == 8) {
                    // The table entry's lowest byte is the level: an index whose entry is
                    // 0x00404040 is written as 64.
                    for (int32_t x = 0; x < v.width; ++x) row[size_t(x)] = uint8_t(v.palette[src[x]] & 0xFF);
                    src = row.data();
                }
                png_write_row(png, const_cast<png_bytep>(src));
                if ((y & 63) == 0 && !page.Report(pass * v.height + y, passes * v.height)) {
                    code = PI_E_CANCELLED;
                    png_error(png, "stopped");
                }
            }
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        // Buffered bytes may fail to reach the file only now, so the result of closing counts.
        return std::fclose(f) == 0 ? PI_OK : PI_E_IO;
    }

    int32_t Finish() override { return pages_ ? PI_OK : PI_E_BAD_ARGUMENT; }

private:
    int fd_;
    int pages_ = 0;
};

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    win::Store32(&out[out.size() - 4], v, win::ByteOrder::Big);
}

// The length counts the body alone, while the CRC covers type and body. A 9-byte body makes a
// chunk of 21 bytes.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
    PutBig32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

std::unique_ptr<Decoder> NewPngDecoder() { return std::make_unique<PngDecoder>(); }
std::unique_ptr<Writer> NewPngWriter(int fd) { return std::make_unique<PngWriter>(fd); }

// `in` is read while `out` grows, so they must be different vectors. After PI_E_CORRUPT `out`
// holds a part of the file and is not to be used.
int32_t RewritePngMetadata(const std::vector<uint8_t>& in, const MetaBlocks& b, std::vector<uint8_t>& out) {
    if (in.size() < 8 || std::memcmp(in.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return PI_E_NOT_THIS_FORMAT;
    // The new chunks go right after IHDR; old metadata chunks are dropped; everything else is
    // copied byte for byte.
    std::vector<uint8_t> chunks;
    if (!b.exif.empty()) PutChunk(chunks, "eXIf", b.exif);
    if (!b.icc.empty()) {
        std::vector<uint8_t> body = Bytes("ICC profile");
        body.push_back(0);
        body.push_back(0);  // deflate
        // compress2 takes the room available in `n` and leaves the packed size there, so just the
        // first n bytes are copied.
        uLongf n = compressBound(uLong(b.icc.size()));
        std::vector<uint8_t> packed(n);
        if (compress2(packed.data(), &n, b.icc.data(), uLong(b.icc.size()), 9) != Z_OK) return PI_E_OUT_OF_MEMORY;
        body.insert(body.end(), packed.begin(), packed.begin() + ptrdiff_t(n));
        PutChunk(chunks, "iCCP", body);
    }
    auto itxt = [&chunks](const std::string& key, const std::string& text) {
        std::vector<uint8_t> body = Bytes(key);
        body.insert(body.end(), {0, 0, 0, 0, 0});  // end of keyword, no compression, no language, no translated key
        body.insert(body.end(), text.begin(), text.end());
        PutChunk(chunks, "iTXt", body);
    };
    if (!b.xmp.empty()) itxt(kXmpKeyword, b.xmp);
    if (!b.comment.empty()) itxt("Comment", b.comment);
    if (b.hasResolution && b.resolution.xDpi > 0 && b.resolution.yDpi > 0) {
        // 150 dpi gives 5906 dots per metre, stored high byte first as 0, 0, 0x17, 0x12. The
        // closing 1 names the metre as unit.
        const uint32_t x = uint32_t(b.resolution.xDpi / 0.0254 + 0.5), y = uint32_t(b.resolution.yDpi / 0.0254 + 0.5);
        PutChunk(chunks, "pHYs", {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 24),
                                  uint8_t(y >> 16), uint8_t(y >> 8), uint8_t(y), 1});
    }
    out.assign(in.begin(), in.begin() + 8);
    bool sawEnd = false;
    ForEachChunk(in.data(), in.size(), [&](const Chunk& chunk) {
        const std::string_view type = chunk.type;
        // These go even when `b` brings no replacement, so `b` has to carry whatever should
        // survive. An sRGB chunk gives way only to a new profile, as the two should not stand
        // together.
        bool drop = type == "eXIf" || type == "iCCP" || type == "pHYs" || (type == "sRGB" && !b.icc.empty());
        if (type == "iTXt" || type == "tEXt" || type == "zTXt") {
            const char* key = reinterpret_cast<const char*>(chunk.body.data());
            // All three text chunks begin with the keyword and a zero byte; the body's length
            // bounds the search when that zero is missing.
            const std::string_view k(key, strnlen(key, chunk.body.size()));
            drop = k == kXmpKeyword || k == "Comment" || k == "Description";
        }
        if (!drop) out.insert(out.end(), in.begin() + ptrdiff_t(chunk.start), in.begin() + ptrdiff_t(chunk.end));
        // Right after IHDR is before PLTE and IDAT, where PNG requires the profile and the
        // resolution to stand.
        if (type == "IHDR") out.insert(out.end(), chunks.begin(), chunks.end());
        // Holds for the last chunk visited, so it is true only when the walk got as far as IEND.
        sawEnd = type == "IEND";
        return true;
    });
    return sawEnd ? PI_OK : PI_E_CORRUPT;
}

}  // namespace vyk
