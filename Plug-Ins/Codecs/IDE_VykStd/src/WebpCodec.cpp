// WebP over libwebp: stills, animations through the demuxer, metadata chunks through the muxer.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "Plugin.h"

namespace vyk {

namespace {

// Reads stills straight into the picture and animations through libwebp's animation decoder. Open
// must succeed before the other methods are called, since they rely on demux_, the canvas size and
// delays_.
class WebpDecoder : public Decoder {
public:
    // Also cleans up after an Open that failed halfway: both pointers stay null until their
    // objects exist.
    ~WebpDecoder() override {
        if (anim_) WebPAnimDecoderDelete(anim_);
        if (demux_) WebPDemuxDelete(demux_);
    }

    int32_t Open() override {
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return PI_E_CORRUPT;
        // WebPData only points at the bytes. The demuxer reads from them without a copy, so data
        // must stay in place as long as demux_ is in use.
        const WebPData bytes{data, size};
        demux_ = WebPDemux(&bytes);
        if (!demux_) return PI_E_CORRUPT;
        width_ = int32_t(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_WIDTH));
        height_ = int32_t(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_HEIGHT));
        frames_ = int32_t(WebPDemuxGetI(demux_, WEBP_FF_FRAME_COUNT));
        alpha_ = features.has_alpha;
        animated_ = features.has_animation;
        if (width_ <= 0 || height_ <= 0 || frames_ <= 0) return PI_E_CORRUPT;
        // The product is taken in 64 bits because two sides of up to 2^24 multiply to 2^48, which
        // would overflow an int32_t.
        if (uint64_t(width_) * uint64_t(height_) > CurrentOptions().maxPixels) return PI_E_LIMITS;
        // No WebP picture is more than 16383 pixels a side (a still's canvas is its picture), but
        // an animation's canvas field can claim 2^24, and libwebp's animation decoder then writes
        // two canvases of that size for every frame: one changed byte made a 320 x 240 animation
        // of 101 frames 168 megapixels a frame.
        if (width_ > WEBP_MAX_DIMENSION || height_ > WEBP_MAX_DIMENSION) return PI_E_LIMITS;
        // Frame delays, in order.
        WebPIterator it;
        // The demuxer counts frames from 1, and 0 would mean the last frame. A still has one frame
        // here too, so delays_ gets an entry for its single page.
        if (WebPDemuxGetFrame(demux_, 1, &it)) {
            do delays_.push_back(it.duration);
            while (WebPDemuxNextFrame(&it));
            WebPDemuxReleaseIterator(&it);
        }
        // Keeps each page number below delays_.size(), which Page relies on when it indexes the
        // delays without a check.
        frames_ = std::min<int32_t>(frames_, int32_t(delays_.size()));
        return frames_ > 0 ? PI_OK : PI_E_CORRUPT;
    }

    // An animation of one frame has one page and is not reported as animated, yet animated_ stays
    // true, so Decode still composes it on the canvas and gives 32 bits.
    int32_t PageCount() const override { return animated_ ? frames_ : 1; }
    bool Animated() const override { return animated_ && frames_ > 1; }

    int32_t Page(int32_t page, PageInfo& info) override {
        if (page < 0 || page >= PageCount()) return PI_E_NO_PAGE;
        info.width = width_;
        info.height = height_;
        // Must agree with the depth Decode creates: 24 bits for a still without alpha, 32 for
        // everything else. The size is that of the canvas, also for animation frames that cover
        // only a part of it.
        info.samplesPerPixel = alpha_ || animated_ ? 4 : 3;
        info.delay = delays_[size_t(page)];
        return PI_OK;
    }

    // The chunks belong to the file, not to a frame, so every valid page gets the same blocks. A
    // chunk that is absent leaves its block untouched.
    int32_t Metadata(int32_t page, MetaBlocks& b) override {
        if (page < 0 || page >= PageCount()) return PI_E_NO_PAGE;
        WebPChunkIterator chunk;
        if (WebPDemuxGetChunk(demux_, "EXIF", 1, &chunk)) {
            const uint8_t* p = chunk.chunk.bytes;
            size_t n = chunk.chunk.size;
            // Some files keep the JPEG-style prefix before the TIFF header. It is cut off so that
            // b.exif starts at the TIFF header either way; the length test comes first so that a
            // shorter chunk is not read past its end.
            if (n >= 6 && std::memcmp(p, "Exif\0\0", 6) == 0) {
                p += 6;
                n -= 6;
            }
            b.exif.assign(p, p + n);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        if (WebPDemuxGetChunk(demux_, "XMP ", 1, &chunk)) {
            b.xmp.assign(reinterpret_cast<const char*>(chunk.chunk.bytes), chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        if (WebPDemuxGetChunk(demux_, "ICCP", 1, &chunk)) {
            b.icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        return PI_OK;
    }

    int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) override {
        if (page < 0 || page >= PageCount()) return PI_E_NO_PAGE;
        if (!animated_) {
            const bool alpha = alpha_;
            if (int32_t r = out.Create(width_, height_, alpha ? 32 : 24); r) return r;
            uint8_t* first = out.Row(0);
            const size_t total = out.Stride() * size_t(height_);
            const uint8_t* ok = alpha ? WebPDecodeBGRAInto(data, size, first, total, int(out.Stride()))
                                      : WebPDecodeBGRInto(data, size, first, total, int(out.Stride()));
            return ok ? PI_OK : PI_E_CORRUPT;
        }
        // The animation decoder stays at the last page decoded: pages asked in order compose one
        // frame each, as a player asks for them; an earlier page starts again from the first.
        if (!anim_ || page < next_ - 1) {
            if (int32_t r = Restart(); r) return r;
        }
        // With next_ at 5, frame_ holds page 4. Asking for page 4 skips the loop and copies it
        // again; page 6 composes frames 5 and 6 and reports (0, 2) and (1, 2); page 2 has
        // restarted above and composes frames 0 to 2. Frames can't be skipped, as each may build
        // on the canvas before it.
        for (const int32_t first = next_; next_ <= page;) {
            int timestamp = 0;
            if (!WebPAnimDecoderGetNext(anim_, &frame_, &timestamp)) {
                // Forgets the decoder and its position, so the next request starts from the first
                // frame instead of going on from a failed one.
                Drop();
                return PI_E_CORRUPT;
            }
            ++next_;
            // next_ has already moved on, so after a cancel it still matches frame_ and a later
            // call can continue from here.
            if (!params.Report(next_ - 1 - first, page + 1 - first)) return PI_E_CANCELLED;
        }
        if (int32_t r = out.Create(width_, height_, 32); r) return r;
        // The canvas belongs to the decoder and is overwritten by its next frame, so it is copied
        // out. It has no padding between rows, while the picture has its own row layout, hence one
        // copy per row.
        for (int32_t y = 0; y < height_; ++y) std::memcpy(out.Row(y), frame_ + size_t(y) * size_t(width_) * 4, size_t(width_) * 4);
        return PI_OK;
    }

private:
    int32_t Restart() {
        Drop();
        WebPAnimDecoderOptions options;
        WebPAnimDecoderOptionsInit(&options);
        // Gives the same byte order as the still path's WebPDecodeBGRAInto, with colours not
        // premultiplied by alpha.
        options.color_mode = MODE_BGRA;
        const WebPData bytes{data, size};
        anim_ = WebPAnimDecoderNew(&bytes, &options);
        return anim_ ? PI_OK : PI_E_CORRUPT;
    }
    // Clears the three fields together: frame_ points into memory owned by anim_, and next_ is a
    // position within it.
    void Drop() {
        if (anim_) WebPAnimDecoderDelete(anim_);
        anim_ = nullptr;
        frame_ = nullptr;
        next_ = 0;
    }

    WebPDemuxer* demux_ = nullptr;
    int32_t width_ = 0, height_ = 0, frames_ = 0;
    bool alpha_ = false, animated_ = false;
    // One delay per frame in milliseconds, filled by Open and indexed by page.
    std::vector<int> delays_;
    // The animation decoder, the composed canvas of the frame it gave last (its own, valid until
    // its next frame) and the index of the frame it gives next.
    WebPAnimDecoder* anim_ = nullptr;
    uint8_t* frame_ = nullptr;
    int32_t next_ = 0;
};

// Encodes a single picture in memory, adds the metadata in a second pass and then writes the file
// in one go.
class WebpWriter : public Writer {
public:
    explicit WebpWriter(int fd) : fd_(fd) {}

    int32_t AddPage(const EncodePage& page, const void* block) override {
        // The format is written as a still here, so a second page is refused.
        if (pages_++) return PI_E_NOT_SUPPORTED;
        WebpParams p;
        DefaultParams(kWebp, &p);
        // The block replaces all the defaults at once, so it must hold a whole WebpParams.
        if (block) std::memcpy(&p, block, sizeof p);
        const DibView& v = page.dib;
        if (v.bpp != 24 && v.bpp != 32) return PI_E_NOT_SUPPORTED;
        // Rows top first, as libwebp reads them.
        std::vector<uint8_t> rows(v.stride * size_t(v.height));
        for (int32_t y = 0; y < v.height; ++y) std::memcpy(&rows[v.stride * size_t(y)], v.Row(y), v.stride);
        uint8_t* encoded = nullptr;
        size_t n = 0;
        // Only the lossy encoders take the quality. Values outside 0 to 100 are pulled to the
        // nearest end, so 150 becomes 100.
        const float quality = float(std::clamp(p.quality, 0, 100));
        const int stride = int(v.stride);
        if (v.bpp == 32)
            n = p.lossless ? WebPEncodeLosslessBGRA(rows.data(), v.width, v.height, stride, &encoded)
                           : WebPEncodeBGRA(rows.data(), v.width, v.height, stride, quality, &encoded);
        else
            n = p.lossless ? WebPEncodeLosslessBGR(rows.data(), v.width, v.height, stride, &encoded)
                           : WebPEncodeBGR(rows.data(), v.width, v.height, stride, quality, &encoded);
        if (!n || !encoded) return PI_E_OUT_OF_MEMORY;
        // Copied so that libwebp's buffer can be released at once, before the returns below.
        std::vector<uint8_t> bytes(encoded, encoded + n);
        WebPFree(encoded);
        const MetaBlocks blocks = BlocksOfList(page.metadata);
        std::vector<uint8_t> withMeta;
        if (int32_t r = RewriteWebpMetadata(bytes, blocks, withMeta); r) return r;
        // The descriptor is first touched here, so a failed encode or metadata pass leaves the
        // file's contents as they were.
        return RewriteWholeFile(fd_, withMeta);
    }

    int32_t Finish() override { return pages_ ? PI_OK : PI_E_BAD_ARGUMENT; }

private:
    int fd_;
    int pages_ = 0;
};

}  // namespace

// Replaces the three metadata chunks rather than merging them: a block that is empty in b means
// its chunk is gone from the result. The image data is carried over without being encoded again,
// and out is assigned only on success.
int32_t RewriteWebpMetadata(const std::vector<uint8_t>& in, const MetaBlocks& b, std::vector<uint8_t>& out) {
    const WebPData bytes{in.data(), in.size()};
    WebPMux* mux = WebPMuxCreate(&bytes, 1);
    if (!mux) return PI_E_CORRUPT;
    // A chunk that isn't there makes the delete return an error, which is of no interest here.
    WebPMuxDeleteChunk(mux, "EXIF");
    WebPMuxDeleteChunk(mux, "XMP ");
    WebPMuxDeleteChunk(mux, "ICCP");
    bool ok = true;
    std::vector<uint8_t> exif;
    if (!b.exif.empty()) {
        exif.assign(b.exif.begin(), b.exif.end());
        const WebPData chunk{exif.data(), exif.size()};
        // The last argument makes the mux keep its own copy of the chunk, as it did with the input
        // file above.
        ok = WebPMuxSetChunk(mux, "EXIF", &chunk, 1) == WEBP_MUX_OK;
    }
    if (ok && !b.xmp.empty()) {
        const WebPData chunk{reinterpret_cast<const uint8_t*>(b.xmp.data()), b.xmp.size()};
        ok = WebPMuxSetChunk(mux, "XMP ", &chunk, 1) == WEBP_MUX_OK;
    }
    if (ok && !b.icc.empty()) {
        const WebPData chunk{b.icc.data(), b.icc.size()};
        ok = WebPMuxSetChunk(mux, "ICCP", &chunk, 1) == WEBP_MUX_OK;
    }
    // Starts out null because the failure path clears it even when the assembly was skipped.
    WebPData assembled{nullptr, 0};
    ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    if (!ok) {
        WebPDataClear(&assembled);
        return PI_E_CORRUPT;
    }
    // The assembled bytes are libwebp's allocation, so they are copied and then released through
    // WebPDataClear.
    out.assign(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    return PI_OK;
}

std::unique_ptr<Decoder> NewWebpDecoder() { return std::make_unique<WebpDecoder>(); }
std::unique_ptr<Writer> NewWebpWriter(int fd) { return std::make_unique<WebpWriter>(fd); }

}  // namespace vyk
