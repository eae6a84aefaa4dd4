// GIF over giflib: every frame read once at open, frames composed on the logical screen.
#include <algorithm>
#include <cstring>

#include <gif_lib.h>
#include <unistd.h>

#include "Plugin.h"

namespace vyk {

namespace {

// Loads a GIF held in memory into palette-indexed frames, and writes collected pages out as a GIF.
// Opening the decoder reads all the frames it can; later calls work from that list, so Open must
// succeed first. A lone opaque full-screen frame is returned as 8-bit indices, otherwise frames
// are drawn in order on a 32-bit canvas and undone as their disposal asks. The canvas, the saved
// pixels and the number of the last composed frame persist between calls and must change together.
// The writer holds its pages back because the screen size and the looping block depend on all of
// them.
struct Memory {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// The copy is cut to the bytes left, so at the end giflib gets a short count, which it takes as a
// read error. With 10 bytes left and n = 13 it gets 10, and 0 on the next call. `at` never passes
// `size`, so the subtraction cannot wrap.
int ReadGif(GifFileType* gif, GifByteType* out, int n) {
    auto* m = static_cast<Memory*>(gif->UserData);
    if (n < 0) return 0;
    const size_t k = std::min(size_t(n), m->size - m->at);
    std::memcpy(out, m->data + m->at, k);
    m->at += k;
    return int(k);
}

// Shared by the decoder and the writer. `indices` holds width * height bytes, row after row
// without padding, and is not clipped to the screen. A `transparent` of -1 matches no index, as an
// index is a byte from 0 to 255.
struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;  // BGR
    int transparent = -1;
    int disposal = 0;
    int delay = 0;  // milliseconds
};

class GifDecoder : public Decoder {
public:
    int32_t Open() override {
        // ReadGif finds its position through this object, so it must outlive `gif`. ReadAll copies
        // out what is kept, which lets both go at the end of the call.
        Memory m{data, size, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&m, ReadGif, &error);
        if (!gif) return PI_E_CORRUPT;
        const int32_t r = ReadAll(gif);
        DGifCloseFile(gif, &error);
        if (r) return r;
        // ReadAll also returns PI_OK when the data breaks off, so an empty list is what tells a
        // useless file from one that can be shown up to the break.
        return frames_.empty() ? PI_E_CORRUPT : PI_OK;
    }

    int32_t PageCount() const override { return int32_t(frames_.size()); }
    bool Animated() const override { return frames_.size() > 1; }

    int32_t Page(int32_t page, PageInfo& info) override {
        if (page < 0 || page >= PageCount()) return PI_E_NO_PAGE;
        // The size is that of the logical screen, not of the frame's own rectangle, because Decode
        // returns the whole screen for each page.
        info.width = width_;
        info.height = height_;
        info.bitsPerSample = 8;
        info.samplesPerPixel = 1;
        info.delay = frames_[size_t(page)].delay;
        return PI_OK;
    }

    int32_t Metadata(int32_t page, MetaBlocks& blocks) override {
        if (page < 0 || page >= PageCount()) return PI_E_NO_PAGE;
        blocks.xmp = xmp_;
        return PI_OK;
    }

    int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) override {
        if (page < 0 || page >= PageCount()) return PI_E_NO_PAGE;
        const Frame& only = frames_[0];
        // A single opaque frame covering the screen stays indexed, so its colours round-trip.
        if (frames_.size() == 1 && only.transparent < 0 && only.left == 0 && only.top == 0 &&
            only.width == width_ && only.height == height_) {
            if (int32_t r = out.Create(width_, height_, 8, 0, 256); r) return r;
            // A file with neither a global nor a local colour table leaves the palette black.
            if (!only.palette.empty())
                std::memcpy(out.Palette(), only.palette.data(), 4 * std::min<size_t>(256, only.palette.size()));
            for (int32_t y = 0; y < height_; ++y)
                std::memcpy(out.Row(y), &only.indices[size_t(y) * size_t(width_)], size_t(width_));
            return PI_OK;
        }
        if (int32_t r = Compose(page, params); r) return r;
        if (int32_t r = out.Create(width_, height_, 32); r) return r;
        // The canvas is copied rather than handed over, since the next page is composed on top of
        // it. Its rows are packed, so each is placed through Row(y).
        const size_t row = size_t(width_) * 4;
        for (int32_t y = 0; y < height_; ++y) std::memcpy(out.Row(y), &canvas_[size_t(y) * size_t(width_)], row);
        return PI_OK;
    }

private:
    // Brings the canvas to `page`: on from the page composed last when that is not later, else
    // from a clear screen, so that reading the pages in order applies each frame once.
    int32_t Compose(int32_t page, const DecodeParams& params) {
        // After page 5, asking for 7 draws frames 6 and 7, asking for 5 again draws nothing, and
        // asking for 3 clears the canvas and draws 0 to 3. Going back needs the restart because
        // drawing over pixels cannot be undone in general.
        if (composed_ < 0 || composed_ > page) {
            canvas_.assign(size_t(width_) * size_t(height_), 0);
            composed_ = -1;
        }
        const int32_t first = composed_ + 1;
        while (composed_ < page) {
            // Disposal waits until the next frame is due, because the page of a frame must still
            // show it.
            if (composed_ >= 0) Dispose(frames_[size_t(composed_)]);
            const Frame& f = frames_[size_t(++composed_)];
            // This must come before Draw, which overwrites the pixels to be saved. One buffer is
            // enough: its frame is disposed of before the next Keep.
            if (f.disposal == 3) Keep(f);
            Draw(f);
            // A cancel leaves `composed_` on a fully drawn frame, so a later call can go on from
            // there. Progress counts this call's frames: going from page 5 to 7 reports 1 of 2,
            // then 2 of 2.
            if (!params.Report(composed_ - first + 1, page - first + 1)) return PI_E_CANCELLED;
        }
        return PI_OK;
    }

    // The part of a frame that lies on the screen, in 64-bit arithmetic: a frame partly or wholly
    // outside is clipped (wholly outside: an empty rectangle).
    struct Rect {
        int32_t left, top, right, bottom;
        bool Empty() const { return left >= right || top >= bottom; }
    };
    // On a screen 100 wide, a frame at left 90 with width 20 gives columns 90 to 100, the right
    // end excluded. One at left 120 gives 100 to 100, which is empty.
    Rect OnScreen(const Frame& f) const {
        auto clip = [](int64_t v, int32_t most) { return int32_t(std::clamp<int64_t>(v, 0, most)); };
        return {clip(f.left, width_), clip(f.top, height_), clip(int64_t(f.left) + f.width, width_),
                clip(int64_t(f.top) + f.height, height_)};
    }

    void Draw(const Frame& f) {
        const Rect r = OnScreen(f);
        for (int32_t y = r.top; !r.Empty() && y < r.bottom; ++y) {
            // The source offset is counted from the frame's own corner and uses its full width, so
            // clipped columns are skipped without shifting the rows below.
            const uint8_t* src = &f.indices[size_t(y - f.top) * size_t(f.width) + size_t(r.left - f.left)];
            uint32_t* dst = &canvas_[size_t(y) * size_t(width_)];
            for (int32_t x = r.left; x < r.right; ++x, ++src) {
                const uint8_t i = *src;
                // A transparent index, or one past the end of the colour table, leaves the pixel
                // as it was. Palette entries have a zero top byte, so the OR makes a drawn pixel
                // opaque.
                if (int(i) != f.transparent && i < f.palette.size()) dst[x] = f.palette[i] | 0xFF000000u;
            }
        }
    }

    // What a frame to be restored (disposal 3) is about to cover.
    void Keep(const Frame& f) {
        // Saves the clipped rectangle as packed rows. Dispose computes the same rectangle from the
        // same frame, which is what makes its offsets match.
        const Rect r = OnScreen(f);
        under_.clear();
        for (int32_t y = r.top; !r.Empty() && y < r.bottom; ++y) {
            const uint32_t* row = &canvas_[size_t(y) * size_t(width_)];
            under_.insert(under_.end(), row + r.left, row + r.right);
        }
    }

    // Disposal 2 clears the frame's rectangle to transparent, disposal 3 puts back what it covered.
    void Dispose(const Frame& f) {
        // Other disposal values leave the frame's pixels in place for the next one to draw over.
        if (f.disposal != 2 && f.disposal != 3) return;
        const Rect r = OnScreen(f);
        if (r.Empty()) return;
        const size_t w = size_t(r.right - r.left);
        for (int32_t y = r.top; y < r.bottom; ++y) {
            uint32_t* dst = &canvas_[size_t(y) * size_t(width_) + size_t(r.left)];
            if (f.disposal == 2) std::fill(dst, dst + w, 0u);
            else if (under_.size() >= w * size_t(r.bottom - r.top))
                std::copy_n(&under_[size_t(y - r.top) * w], w, dst);
        }
    }

    int32_t ReadAll(GifFileType* gif) {
        width_ = gif->SWidth;
        height_ = gif->SHeight;
        if (width_ <= 0 || height_ <= 0) return PI_E_CORRUPT;
        const uint64_t limit = CurrentOptions().maxPixels;
        // Checked before anything is allocated, since the canvas takes four bytes for each screen
        // pixel.
        if (uint64_t(width_) * uint64_t(height_) > limit) return PI_E_LIMITS;
        std::vector<uint32_t> global = Colours(gif->SColorMap);
        // A graphics control extension comes before the image it describes, so its values wait
        // here for the next image descriptor.
        Frame pending;
        uint64_t total = 0;
        GifRecordType type;
        do {
            if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* ext = nullptr;
                if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) break;
                bool xmp = false;
                // ext[0] is the length of the block and its data starts at ext[1]. A packed byte
                // of 0x09 gives disposal 2 with transparency on. Delay bytes 0x2C 0x01 make 300
                // hundredths of a second, stored as 3000 ms.
                if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                    pending.disposal = (ext[1] >> 2) & 7;
                    pending.delay = (ext[2] | ext[3] << 8) * 10;
                    pending.transparent = (ext[1] & 1) ? ext[4] : -1;
                } else if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] == 11 &&
                           std::memcmp(ext + 1, "XMP DataXMP", 11) == 0) {
                    xmp = true;
                }
                // The sub-blocks have to be read to the end even for an extension of no interest,
                // or the next record type would be taken from the middle of it.
                while (ext) {
                    if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return frames_.empty() ? PI_E_CORRUPT : PI_OK;
                    if (xmp && ext) xmp_.append(reinterpret_cast<const char*>(ext + 1), ext[0]);
                }
                if (xmp) {
                    // The packet ends with a "magic trailer" of 258 bytes.
                    const size_t end = xmp_.rfind("<?xpacket end");
                    if (end != std::string::npos) {
                        const size_t close = xmp_.find("?>", end);
                        if (close != std::string::npos) xmp_.resize(close + 2);
                    }
                }
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif) == GIF_ERROR) break;
                const GifImageDesc& d = gif->Image;
                Frame f = pending;
                // Cleared so that delay, disposal and transparency apply to one image and do not
                // leak into a following image without its own control extension.
                pending = Frame();
                f.left = d.Left;
                f.top = d.Top;
                f.width = d.Width;
                f.height = d.Height;
                if (f.width <= 0 || f.height <= 0) break;
                total += uint64_t(f.width) * uint64_t(f.height);
                // The sum counts the frames' own areas: 100 frames of 1000 x 1000 count as 100
                // million pixels even on a small screen. Past the limit, the frames read so far
                // are kept and the rest is left out.
                if (total > limit) return frames_.empty() ? PI_E_LIMITS : PI_OK;
                f.palette = d.ColorMap ? Colours(d.ColorMap) : global;
                // Rows are kept as they are decoded, so that memory follows the data the file
                // really holds, not the size its descriptor claims.
                bool ok = true;
                const size_t w = size_t(f.width);
                for (int y = 0; y < f.height && ok; ++y) {
                    f.indices.resize(f.indices.size() + w);
                    ok = DGifGetLine(gif, &f.indices[f.indices.size() - w], f.width) != GIF_ERROR;
                }
                // Interlaced rows arrive in four passes and are put in display order. With height
                // 10 the stored rows go to 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. This runs
                // only when all rows were read, as it copies every one.
                if (ok && d.Interlace) {
                    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                    std::vector<uint8_t> ordered(f.indices.size());
                    size_t next = 0;
                    for (int pass = 0; pass < 4; ++pass)
                        for (int y = start[pass]; y < f.height; y += step[pass], next += w)
                            std::memcpy(&ordered[size_t(y) * w], &f.indices[next], w);
                    f.indices.swap(ordered);
                }
                // A frame whose data is broken is dropped, with everything after it.
                if (!ok) break;
                frames_.push_back(std::move(f));
            }
        } while (type != TERMINATE_RECORD_TYPE);
        return PI_OK;
    }

    // Red 0x12, green 0x34 and blue 0x56 become 0x00123456. A missing map gives an empty table,
    // with which Draw leaves every pixel untouched.
    static std::vector<uint32_t> Colours(const ColorMapObject* map) {
        std::vector<uint32_t> out;
        if (!map || !map->Colors) return out;
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            out.push_back(uint32_t(map->Colors[i].Blue) | uint32_t(map->Colors[i].Green) << 8 |
                          uint32_t(map->Colors[i].Red) << 16);
        return out;
    }

    int32_t width_ = 0, height_ = 0;
    std::vector<Frame> frames_;
    std::string xmp_;
    std::vector<uint32_t> canvas_;  // the screen with frame `composed_` drawn, before its disposal
    std::vector<uint32_t> under_;   // what that frame covers, when it is to be restored
    // -1 means that nothing is composed yet, and makes Compose start from a clear canvas.
    int32_t composed_ = -1;
};

// Frames are kept until Finish, which writes the whole file.
class GifWriter : public Writer {
public:
    explicit GifWriter(int fd) : fd_(fd) {}

    int32_t AddPage(const EncodePage& page, const void* block) override {
        GifParams p;
        DefaultParams(kGif, &p);
        // The block must be at least as long as GifParams; without one the defaults stand.
        if (block) std::memcpy(&p, block, sizeof p);
        const DibView& v = page.dib;
        if (v.bpp > 8) return PI_E_NOT_SUPPORTED;
        Frame f;
        f.width = v.width;
        f.height = v.height;
        f.delay = p.delay;
        // The loop count belongs to the file, not to a page, so the value of the page added last
        // is the one written.
        loop_ = p.loop;
        f.palette.assign(v.palette, v.palette + v.paletteCount);
        f.indices.resize(size_t(v.width) * size_t(v.height));
        for (int32_t y = 0; y < v.height; ++y) {
            const uint8_t* src = v.Row(y);
            for (int32_t x = 0; x < v.width; ++x) {
                uint8_t i;
                // Pixels are widened to one byte each, as giflib takes them. In 4-bit data the
                // left pixel is the high half: 0xA3 gives 10, then 3. In 1-bit data x = 10 is read
                // from byte 1, shifted right by 5.
                if (v.bpp == 4) i = (src[x / 2] >> (x & 1 ? 0 : 4)) & 0xF;
                else if (v.bpp == 1) i = (src[x / 8] >> (7 - (x & 7))) & 1;
                else i = src[x];
                f.indices[size_t(y) * size_t(v.width) + size_t(x)] = i;
            }
        }
        frames_.push_back(std::move(f));
        return PI_OK;
    }

    int32_t Finish() override {
        if (frames_.empty()) return PI_E_BAD_ARGUMENT;
        int error = 0;
        // giflib closes the descriptor it writes through: it gets a duplicate.
        const int copy = codec::DuplicateDescriptor(fd_);
        GifFileType* gif = copy < 0 ? nullptr : EGifOpenFileHandle(copy, &error);
        if (!gif) {
            if (copy >= 0) ::close(copy);
            return PI_E_IO;
        }
        int32_t r = Write(gif);
        // Closing happens even after a failed Write because it also frees `gif`. It writes the end
        // of the file, so it can fail by itself, but an earlier error code is kept.
        if (EGifCloseFile(gif, &error) == GIF_ERROR && r == PI_OK) r = PI_E_IO;
        return r;
    }

private:
    // giflib wants a power of two of entries, so 5 colours become a table of 8 whose last 3 are
    // black. The smallest table has 2 entries, the largest 256.
    static ColorMapObject* Map(const std::vector<uint32_t>& palette) {
        int n = 2;
        while (n < int(palette.size()) && n < 256) n *= 2;
        ColorMapObject* map = GifMakeMapObject(n, nullptr);
        if (!map) return nullptr;
        for (int i = 0; i < n; ++i) {
            const uint32_t c = i < int(palette.size()) ? palette[size_t(i)] : 0;
            map->Colors[i] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        }
        return map;
    }

    int32_t Write(GifFileType* gif) {
        // The screen takes the largest width and the largest height separately: pages of 200 x 100
        // and 150 x 300 give 200 x 300. Smaller pages sit in the top left corner.
        int width = 0, height = 0;
        for (const Frame& f : frames_) {
            width = std::max(width, f.width);
            height = std::max(height, f.height);
        }
        // True selects GIF89a, the version that defines the extensions written for several frames.
        EGifSetGifVersion(gif, frames_.size() > 1);
        ColorMapObject* global = Map(frames_[0].palette);
        if (!global) return PI_E_OUT_OF_MEMORY;
        const int bits = global->BitsPerPixel;
        const bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, global) != GIF_ERROR;
        // giflib keeps its own copy of the map, so this one can be freed whether or not the call
        // succeeded.
        GifFreeMapObject(global);
        if (!ok) return PI_E_IO;
        if (frames_.size() > 1) {
            const uint8_t netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
            // The loop count is stored low byte first: 300 becomes 44, 1. The block stands before
            // the first image because it applies to the whole animation.
            const uint8_t loop[] = {1, uint8_t(loop_), uint8_t(loop_ >> 8)};
            if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
                EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_ERROR ||
                EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
                return PI_E_IO;
        }
        for (size_t k = 0; k < frames_.size(); ++k) {
            const Frame& f = frames_[k];
            if (frames_.size() > 1) {
                // The file counts in hundredths of a second, so the remainder is dropped: 125 ms
                // becomes 12. The 0x04 in the block below is disposal 1, which leaves the frame in
                // place, with no transparent index.
                const int centis = f.delay / 10;
                const uint8_t gce[4] = {0x04, uint8_t(centis), uint8_t(centis >> 8), 0};
                if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_ERROR) return PI_E_IO;
            }
            // The global table was made from the first frame's palette, so that frame needs no
            // table of its own. Later frames bring theirs.
            ColorMapObject* local = k ? Map(f.palette) : nullptr;
            const bool put = EGifPutImageDesc(gif, 0, 0, f.width, f.height, false, local) != GIF_ERROR;
            if (local) GifFreeMapObject(local);
            if (!put) return PI_E_IO;
            // giflib expects exactly height lines of width pixels after the descriptor, in plain
            // top-to-bottom order as interlacing is off.
            for (int y = 0; y < f.height; ++y)
                if (EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[size_t(y) * size_t(f.width)]), f.width) ==
                    GIF_ERROR)
                    return PI_E_IO;
        }
        return PI_OK;
    }

    int fd_;
    std::vector<Frame> frames_;
    int loop_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> NewGifDecoder() { return std::make_unique<GifDecoder>(); }
std::unique_ptr<Writer> NewGifWriter(int fd) { return std::make_unique<GifWriter>(fd); }

}  // namespace vyk
