// BMP of our own: the Windows and OS/2 headers, 1 to 32 bits, bit fields and run-length data.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "Plugin.h"
#include "Win/ByteCursor.h"

namespace vyk {

namespace {

// Codes other than these, such as 4 and 5, are refused by Open.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Open reads and checks the headers and keeps the results in the fields; the other calls rely on
// them, so they are valid only after it returned PI_OK. Decode reads the pixels from data again,
// so the bytes must stay in place until the last call.
class BmpDecoder : public Decoder {
public:
    int32_t Open() override {
        win::ByteCursor c(data, size);
        c.skip(10);  // "BM", file size, reserved
        const auto bitsAt = c.u32(), headerSize = c.u32();
        if (!bitsAt || !headerSize) return PI_E_CORRUPT;
        bitsAt_ = *bitsAt;
        headerSize_ = *headerSize;
        if (headerSize_ == 12) {  // OS/2 core header
            const auto width = c.u16();
            const auto height = c.i16();
            c.skip(2);  // planes
            const auto bpp = c.u16();
            // One check covers the reads above: the values may be dereferenced only when none of
            // them ran past the end.
            if (!c.ok()) return PI_E_CORRUPT;
            width_ = *width;
            height_ = *height;
            bpp_ = *bpp;
            paletteEntry_ = 3;
        } else if (headerSize_ >= 16 && c.sub(14, headerSize_).ok()) {
            // OS/2 version-2 headers (16 to 64 bytes) share the first 40 bytes' layout with the
            // Windows header and leave out the fields past their size, which are then 0.
            os2v2_ = headerSize_ < 40 || headerSize_ == 64;
            uint8_t fields[40] = {};
            // A 16-byte header ends right after the depth, so its compression reads as 0, which is
            // kRgb.
            std::memcpy(fields, data + 14, std::min<size_t>(headerSize_, sizeof fields));
            win::ByteCursor h(fields, sizeof fields);
            h.skip(4);  // size
            const auto width = h.i32(), height = h.i32();
            h.skip(2);  // planes
            const auto bpp = h.u16();
            const auto compression = h.u32();
            h.skip(4);  // image size
            const auto xppm = h.i32(), yppm = h.i32();
            const auto used = h.u32();
            if (!h.ok()) return PI_E_CORRUPT;
            width_ = *width;
            height_ = *height;
            bpp_ = *bpp;
            compression_ = *compression;
            xppm_ = *xppm;
            yppm_ = *yppm;
            used_ = *used;
            paletteEntry_ = 4;
            // OS/2's codes 3 and 4 are Huffman and 24-bit runs, not bit fields.
            if (os2v2_ && compression_ > kRle4) return PI_E_UNSUPPORTED_VARIANT;
            if (compression_ == kBitFields || compression_ == kAlphaBitFields) {
                // Masks follow a 40-byte header, or sit inside a longer one.
                const int n = compression_ == kAlphaBitFields || headerSize_ >= 56 ? 4 : 3;
                c.seek(14 + 40);
                // The order is red, green, blue, alpha. When only three are read, masks_[3] stays
                // 0 and Decode makes the pixels opaque.
                for (int i = 0; i < n; ++i) masks_[i] = c.u32().value_or(0);
                if (!c.ok()) return PI_E_CORRUPT;
                // Masks behind a 40-byte header push the colour table back by 12 or 16 bytes;
                // inside a longer header they are already part of headerSize_.
                masksLength_ = headerSize_ == 40 ? 4 * uint32_t(n) : 0;
            }
        } else {
            return PI_E_CORRUPT;
        }
        topDown_ = height_ < 0;
        // INT32_MIN has no positive counterpart, so it must be refused before the sign is changed.
        if (height_ == INT32_MIN) return PI_E_CORRUPT;
        if (topDown_) height_ = -height_;
        if (width_ <= 0 || height_ <= 0) return PI_E_CORRUPT;
        switch (bpp_) {
            case 1: case 4: case 8: case 16: case 24: case 32: break;
            default: return PI_E_UNSUPPORTED_VARIANT;
        }
        if (compression_ == kRle8 && bpp_ != 8) return PI_E_CORRUPT;
        if (compression_ == kRle4 && bpp_ != 4) return PI_E_CORRUPT;
        if (compression_ > kBitFields && compression_ != kAlphaBitFields) return PI_E_UNSUPPORTED_VARIANT;
        // The colour table: a count above what the depth allows, or past the pixel data, is damage.
        if (bpp_ <= 8) {
            const uint32_t most = 1u << bpp_;
            if (used_ > most) return PI_E_CORRUPT;
            // A count of 0 stands for the full table, 16 entries at 4 bits.
            colours_ = used_ ? used_ : most;
            const uint64_t at = 14 + uint64_t(headerSize_) + masksLength_;
            // OS/2 version-2 tables have 4-byte entries, but writers give them 3-byte ones too (as
            // ImageMagick reads them): the room before the pixels tells which.
            const uint64_t room = bitsAt_ > at ? bitsAt_ - at : 0;
            // With 16 colours, 4-byte entries need 64 bytes and 3-byte ones 48, so a room of 48 to
            // 63 bytes selects 3.
            if (os2v2_ && room < uint64_t(colours_) * 4 && room >= uint64_t(colours_) * 3) paletteEntry_ = 3;
            if (!c.sub(at, uint64_t(colours_) * paletteEntry_).ok()) return PI_E_CORRUPT;
            paletteAt_ = size_t(at);
        }
        // Only the start of the pixels has to lie inside the file; Decode copes with data that
        // ends early.
        if (bitsAt_ >= size) return PI_E_CORRUPT;
        return PI_OK;
    }

    int32_t Page(int32_t page, PageInfo& info) override {
        if (page != 0) return PI_E_NO_PAGE;
        info.width = width_;
        info.height = height_;
        info.bitsPerSample = bpp_ <= 8 ? bpp_ : 8;
        info.samplesPerPixel = bpp_ <= 8 ? 1 : bpp_ == 32 ? 4 : 3;
        return PI_OK;
    }

    int32_t Metadata(int32_t page, MetaBlocks& blocks) override {
        if (page != 0) return PI_E_NO_PAGE;
        if (xppm_ > 0 && yppm_ > 0) {
            blocks.hasResolution = true;
            // From pixels per metre to dots per inch, rounded: 2835 * 0.0254 + 0.5 is 72.5, cut to
            // 72.
            blocks.resolution.xDpi = int32_t(xppm_ * 0.0254 + 0.5);
            blocks.resolution.yDpi = int32_t(yppm_ * 0.0254 + 0.5);
        }
        return PI_OK;
    }

    // Creates the output and its palette, then leaves run-length data to DecodeRle or goes row by
    // row. Rows whose layout already fits are copied; bit-field pixels are taken apart channel by
    // channel.
    int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) override {
        if (page != 0) return PI_E_NO_PAGE;
        const bool fields = compression_ == kBitFields || compression_ == kAlphaBitFields;
        // Without masks a 16-bit pixel is 5-5-5, and such rows are copied unchanged. Any other
        // split, such as 5-6-5, is widened to 24 bits.
        const bool rgb555 = bpp_ == 16 && (!fields || (masks_[0] == 0x7C00 && masks_[1] == 0x3E0 && masks_[2] == 0x1F));
        int outBpp = bpp_;
        if (bpp_ == 16 && !rgb555) outBpp = 24;
        if (bpp_ == 32 && fields && !(masks_[0] == 0xFF0000 && masks_[1] == 0xFF00 && masks_[2] == 0xFF)) outBpp = 32;
        if (int32_t r = out.Create(width_, height_, outBpp, 0, bpp_ <= 8 ? colours_ : 0); r) return r;
        win::ByteCursor file(data, size);
        file.seek(paletteAt_);
        for (uint32_t i = 0; i < out.PaletteCount(); ++i) {
            const auto p = file.bytes(paletteEntry_);
            if (!p) return PI_E_CORRUPT;
            // Entries are blue, green, red; a fourth byte is ignored, so the top byte is 0 for
            // both entry sizes.
            out.Palette()[i] = uint32_t((*p)[0]) | uint32_t((*p)[1]) << 8 | uint32_t((*p)[2]) << 16;
        }
        if (compression_ == kRle8 || compression_ == kRle4) return DecodeRle(out);
        const uint64_t stride = (uint64_t(width_) * bpp_ + 31) / 32 * 4;
        for (int32_t y = 0; y < height_; ++y) {
            // Rows are normally stored from the bottom up: at a height of 100, output row 0 is
            // file row 99.
            const int32_t fileRow = topDown_ ? y : height_ - 1 - y;
            uint8_t* dst = out.Row(y);
            win::ByteCursor rows(data, size);
            if (!rows.seek(bitsAt_ + stride * uint64_t(fileRow)) || rows.empty()) continue;  // missing rows stay black
            // The last row may be cut off by the end of the file; what is there is still used.
            const std::span<const uint8_t> src = *rows.bytes(std::min<uint64_t>(stride, rows.remaining()));
            if (outBpp == bpp_ && !(bpp_ == 32 && fields)) {
                std::memcpy(dst, src.data(), std::min(src.size(), out.Stride()));
            } else {
                const size_t px = bpp_ / 8;
                const auto order = win::ByteOrder::Little;
                // The second condition stops at the last whole pixel of a shortened row.
                for (int32_t x = 0; x < width_ && size_t(x + 1) * px <= src.size(); ++x) {
                    const uint8_t* at = src.data() + px * size_t(x);
                    const uint32_t v = bpp_ == 16 ? win::Load16(at, order) : win::Load32(at, order);
                    uint8_t* d = dst + size_t(x) * size_t(outBpp / 8);
                    d[2] = Channel(v, masks_[0]);
                    d[1] = Channel(v, masks_[1]);
                    d[0] = Channel(v, masks_[2]);
                    if (outBpp == 32) d[3] = masks_[3] ? Channel(v, masks_[3]) : 255;
                }
            }
            // Progress goes out on every 256th row, and a false answer cancels the decode.
            if ((y & 255) == 0 && !params.Report(y, height_)) return PI_E_CANCELLED;
        }
        // With bit fields the fourth byte was already set from the alpha mask or to 255, so only
        // plain 32-bit files need this.
        if (bpp_ == 32 && !fields) OpaqueWhenAlphaUnused(out);
        return PI_OK;
    }

    // Most 32-bit files leave the fourth byte 0: that is no alpha, not a transparent picture.
    void OpaqueWhenAlphaUnused(Picture& out) const {
        // A single fourth byte other than 0 means the alpha is in use, and the picture is left as
        // it is.
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x)
                if (out.Row(y)[4 * size_t(x) + 3]) return;
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) out.Row(y)[4 * size_t(x) + 3] = 255;
    }

private:
    // A channel of a bit-field pixel scaled to 8 bits; 64-bit arithmetic, since a mask may be
    // up to 32 bits wide.
    static uint8_t Channel(uint32_t v, uint32_t mask) {
        // An empty mask would lead to a shift by 32 and a division by zero below.
        if (!mask) return 0;
        const int shift = std::countr_zero(mask);
        const uint64_t max = mask >> shift;
        // With the mask 0x7E0 the shift is 5 and max is 63, so a channel value of 32 becomes 32 *
        // 255 / 63 = 129.
        return uint8_t(uint64_t((v & mask) >> shift) * 255 / max);
    }

    // Replays the runs into the output, whose depth equals the file's. Data that ends early stops
    // the loop and still returns PI_OK, so the rows decoded so far are kept.
    int32_t DecodeRle(Picture& out) {
        int32_t x = 0, y = 0;  // y counts rows in the order the file stores them
        win::ByteCursor c(data, size);
        c.seek(bitsAt_);
        // Pixels outside the picture are dropped but still advance x, so a run that is too long
        // does not spill into the next row.
        auto put = [&](uint8_t index) {
            if (x < width_ && y < height_) {
                // Bottom row first, unless the header's negative height says top row first.
                uint8_t* row = out.Row(topDown_ ? y : height_ - 1 - y);
                // At 4 bits an even x takes the high half of the byte: x = 5 sets the low half of
                // byte 2 and keeps its high half.
                if (bpp_ == 8) row[x] = index;
                else row[x / 2] = uint8_t(x & 1 ? (row[x / 2] & 0xF0) | (index & 0xF) : (row[x / 2] & 0x0F) | index << 4);
            }
            ++x;
        };
        while (y < height_) {
            const auto count = c.u8(), value = c.u8();
            if (!count || !value) break;
            if (*count) {
                // At 4 bits the two halves of the value alternate: count 5 with value 0x3A gives
                // 3, 10, 3, 10, 3.
                for (int i = 0; i < *count; ++i) put(bpp_ == 8 ? *value : (i & 1 ? *value & 0xF : *value >> 4));
            } else if (*value == 0) {
                x = 0;
                ++y;
            } else if (*value == 1) {
                break;
            } else if (*value == 2) {
                const auto dx = c.u8(), dy = c.u8();
                if (!dx || !dy) break;
                // A jump adds to the current position in both directions, and x is not reset.
                x += *dx;
                y += *dy;
            } else {
                // An absolute run, padded to a whole number of 16-bit words.
                const size_t bytes = bpp_ == 8 ? *value : (*value + 1) / 2;
                const auto run = c.bytes(bytes);
                if (!run) break;
                for (int i = 0; i < *value; ++i)
                    put(bpp_ == 8 ? (*run)[size_t(i)] : (i & 1 ? (*run)[size_t(i / 2)] & 0xF : (*run)[size_t(i / 2)] >> 4));
                // Five 4-bit pixels take 3 bytes, so one padding byte has to be skipped before the
                // next pair.
                if (bytes & 1) c.skip(1);
            }
        }
        return PI_OK;
    }

    uint32_t bitsAt_ = 0, headerSize_ = 0, compression_ = kRgb, used_ = 0, colours_ = 0, masksLength_ = 0;
    // Starts as the 5-5-5 masks, which serve 16-bit pixels when the header brings none.
    uint32_t masks_[4] = {0x7C00, 0x3E0, 0x1F, 0};
    size_t paletteAt_ = 0, paletteEntry_ = 4;
    bool os2v2_ = false;
    int32_t width_ = 0, height_ = 0, bpp_ = 0, xppm_ = 0, yppm_ = 0;
    bool topDown_ = false;
};

// Writes a single page to the descriptor: 54 bytes of headers, the palette, then the rows from the
// bottom up. Finish fails if AddPage was never called.
class BmpWriter : public Writer {
public:
    explicit BmpWriter(int fd) : fd_(fd) {}

    int32_t AddPage(const EncodePage& page, const void*) override {
        // The count goes up before the other checks, so a page that fails also uses up the one
        // place.
        if (pages_++) return PI_E_NOT_SUPPORTED;
        const DibView& v = page.dib;
        if (v.compression != 0 || v.bpp > 32) return PI_E_NOT_SUPPORTED;
        const uint64_t paletteBytes = 4 * uint64_t(v.bpp <= 8 ? v.paletteCount : 0);
        const uint64_t pixels = uint64_t(v.stride) * uint64_t(v.height);
        const uint64_t total = 14 + 40 + paletteBytes + pixels;
        // The header keeps the file size in 32 bits.
        if (total > UINT32_MAX) return PI_E_LIMITS;
        const MetaBlocks blocks = BlocksOfList(page.metadata);
        // The inverse of the sum in Metadata: 72 / 0.0254 + 0.5 is 2835.1, cut to 2835, which is
        // also the value used when no resolution is given.
        const int32_t ppm[2] = {blocks.hasResolution ? int32_t(blocks.resolution.xDpi / 0.0254 + 0.5) : 2835,
                                blocks.hasResolution ? int32_t(blocks.resolution.yDpi / 0.0254 + 0.5) : 2835};
        std::vector<uint8_t> head(54, 0);
        // Copies bytes because offsets such as 2 and 10 are not aligned for a 32-bit store.
        auto put32 = [&head](size_t at, uint32_t value) { std::memcpy(&head[at], &value, 4); };
        head[0] = 'B';
        head[1] = 'M';
        put32(2, uint32_t(total));
        // The pixels start after the palette: with 256 entries at 54 + 1024 = 1078.
        put32(10, uint32_t(54 + paletteBytes));
        put32(14, 40);
        put32(18, uint32_t(v.width));
        put32(22, uint32_t(v.height));
        put32(26, uint32_t(1 | v.bpp << 16));
        put32(34, uint32_t(pixels));
        put32(38, uint32_t(ppm[0]));
        put32(42, uint32_t(ppm[1]));
        put32(46, v.bpp <= 8 ? v.paletteCount : 0);
        FILE* f = OpenStream(fd_);
        if (!f) return PI_E_IO;
        bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
        if (ok && paletteBytes) ok = std::fwrite(v.palette, 1, size_t(paletteBytes), f) == paletteBytes;
        // The height was written as positive, which means bottom row first, so the loop runs
        // downwards.
        for (int32_t y = v.height - 1; ok && y >= 0; --y) ok = std::fwrite(v.Row(y), 1, v.stride, f) == v.stride;
        // fclose stands first so that the stream is closed even after a failed write; it can also
        // be the first to report an error from buffered data.
        ok = std::fclose(f) == 0 && ok;
        return ok ? PI_OK : PI_E_IO;
    }

    int32_t Finish() override { return pages_ ? PI_OK : PI_E_BAD_ARGUMENT; }

private:
    int fd_;
    int pages_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> NewBmpDecoder() { return std::make_unique<BmpDecoder>(); }
std::unique_ptr<Writer> NewBmpWriter(int fd) { return std::make_unique<BmpWriter>(fd); }

}  // namespace vyk
