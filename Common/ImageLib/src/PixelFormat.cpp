/*
 * Classifies DIB headers by format code, ranks conversions between codes and converts whole images
 * from one code to another. ConvertBitmapBits is the entry point for pixels: it hands back the
 * input when nothing has to change, otherwise it builds a Converter and lets ConvertInto choose
 * the route for the target. A route first calls Allocate, then reads source rows, often through
 * Expand as 24-bit pixels, and writes target rows and palette. The Converter owns the new buffers
 * until Hand passes them on, so a failed or cancelled conversion frees them.
 */
#include "ImageLib/PixelFormat.h"

#include "ImageLib/ColorCubeQuantizer.h"
#include "ImageLib/DIB.h"
#include "ImageLib/MedianCutQuantizer.h"
#include "ImageLib/ScanLine.h"

#include "PixelMemory.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// A palette image is grey, 64 plus the depth, while all its entries have equal blue, green and
// red; the first entry that differs makes it 128 plus the depth. An 8-bit image thus yields 72 or
// 136, and an empty table counts as grey.
int GetPixelFormatOfHeader(const BITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    // Has to precede the switch, which looks at the depth alone.
    if (header->biCompression == BI_GRAY16)
        return PF_GRAY16;
    switch (header->biBitCount) {
    case 64: return PF_RGB48;
    case 32: return PF_RGBA32;
    case 24: return PF_RGB24;
    case 16: return PF_RGB555;
    case 1:
    case 4:
    case 8: {
        // The colour table is taken to start 40 bytes in, whatever biSize says; Converter relies
        // on the same offset.
        const auto* colors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + 40);
        const int n = GetHeaderNumColors(header);
        for (int i = 0; i < n; ++i)
            if (colors[i].rgbBlue != colors[i].rgbGreen || colors[i].rgbGreen != colors[i].rgbRed)
                return 128 + header->biBitCount;
        return 64 + header->biBitCount;
    }
    default:
        return 0;
    }
}

namespace {

// The position of a code here is its row and column in kCost, so the two must change together.
constexpr int kCodes[11] = {37, 40, 48, 65, 68, 72, 80, 129, 132, 136, 296};

int CodeIndex(int code) {
    for (int i = 0; i < 11; ++i)
        if (kCodes[i] == code)
            return i;
    return -1;
}

// lossy * 16 + cost; -1 = no conversion. Rows are sources, columns targets, in kCodes order.
constexpr int kCost[11][11] = {
    {0x00, 0x01, 0x02, 0x19, 0x17, 0x15, 0x16, 0x18, 0x14, 0x13, -1},
    {0x12, 0x00, 0x01, 0x19, 0x17, 0x15, 0x16, 0x18, 0x14, 0x13, -1},
    {0x12, 0x11, 0x00, 0x19, 0x17, 0x16, 0x15, 0x18, 0x14, 0x13, -1},
    {0x07, 0x08, 0x09, 0x00, 0x02, 0x04, 0x06, 0x01, 0x03, 0x05, -1},
    {0x05, 0x06, 0x07, 0x19, 0x00, 0x02, 0x04, 0x18, 0x01, 0x03, -1},
    {0x15, 0x03, 0x04, 0x19, 0x17, 0x00, 0x02, 0x18, 0x16, 0x01, -1},
    {0x15, 0x14, 0x01, 0x19, 0x17, 0x12, 0x00, 0x18, 0x16, 0x13, -1},
    {0x15, 0x03, 0x04, 0x19, 0x18, 0x16, 0x17, 0x00, 0x01, 0x02, -1},
    {0x14, 0x02, 0x03, 0x19, 0x17, 0x15, 0x16, 0x18, 0x00, 0x01, -1},
    {0x13, 0x01, 0x02, 0x19, 0x17, 0x14, 0x15, 0x18, 0x16, 0x00, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0x00},
};

}  // namespace

// Splits a table entry into its two parts: from 37 to 72 the entry is 0x15, so lossy becomes 1 and
// the cost returned is 5. An unknown code or an impossible pair gives -1 and leaves *lossy
// unwritten.
int GetFormatConversionCost(int source, int target, int* lossy) {
    const int s = CodeIndex(source), t = CodeIndex(target);
    if (s < 0 || t < 0 || kCost[s][t] < 0)
        return -1;
    if (lossy)
        *lossy = kCost[s][t] >> 4;
    return kCost[s][t] & 0x0F;
}

// Only the cost counts, not the lossy flag: from 136 with targets 72 and 40 the costs are 4 and 1,
// so 40 wins. The result is -1 when no target can be reached, an empty list included.
int ChooseBestPixelFormat(int source, const int* targets, int count) {
    int best = -1, bestCost = 0;
    for (int i = count - 1; i >= 0; --i) {
        const int cost = GetFormatConversionCost(source, targets[i]);
        if (cost >= 0 && (best < 0 || cost < bestCost)) {
            best = targets[i];
            bestCost = cost;
        }
    }
    return best;
}

namespace {

// Valid compares this with the header's depth, so a format code that contradicts the header is
// refused before rows are read with the wrong layout.
int BitsOfFormat(int code) {
    switch (code) {
    case 37: return 16;
    case 40:
    case 48: return 24;  // 48 is served as 24-bit
    case 65:
    case 129: return 1;
    case 68:
    case 132: return 4;
    case 72:
    case 136: return 8;
    case 296: return 32;
    default: return 0;
    }
}

bool Is1(int f) { return f == 65 || f == 129; }
bool Is4(int f) { return f == 68 || f == 132; }
bool Is8(int f) { return f == 72 || f == 136; }
// The formats Expand can turn into 24-bit rows. Codes 48, 80 and 296 are absent and so cannot be
// conversion sources.
bool IsExpandable(int f) { return f == 37 || f == 40 || Is1(f) || Is4(f) || Is8(f); }

// State of one conversion: borrowed source header and pixels, a private copy of the palette, and
// the output buffers it owns. The order is Valid, Allocate, the row work, then Hand after success.
// The scratch rows are shared by the methods, so rows are processed one at a time.
class Converter {
public:
    Converter(int sourceFormat, const BITMAPINFOHEADER* header, const uint8_t* bits,
              PixelProgressFunc progress, void* context)
        : m_source(sourceFormat), m_header(header), m_bits(bits), m_progress(progress), m_context(context) {
        // Widened before negating, because the negative of INT32_MIN does not fit in 32 bits;
        // Valid then rejects the resulting 2147483648.
        m_width = header->biWidth < 0 ? -int64_t(header->biWidth) : header->biWidth;
        m_height = header->biHeight < 0 ? -int64_t(header->biHeight) : header->biHeight;
        m_sourceStride = DibStride(m_width, header->biBitCount);
        // Indices beyond the table read black instead of memory past it.
        const int n = GetHeaderNumColors(header);
        const auto* colors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + 40);
        if (header->biBitCount <= 8)
            std::memcpy(m_palette, colors, size_t(n) * 4);
        m_paletteCount = n;
    }

    bool Valid() const {
        return m_width > 0 && m_height > 0 && m_width <= INT32_MAX && m_height <= INT32_MAX &&
               m_sourceStride > 0 && BitsOfFormat(m_source) == m_header->biBitCount;
    }

    bool Allocate(int targetBits, int paletteEntries) {
        m_targetStride = DibStride(m_width, targetBits);
        const uint64_t size = m_targetStride * uint64_t(m_height);
        if (m_targetStride == 0 || size > kMaxDibImageBytes)
            return false;
        m_outHeader.reset(static_cast<BITMAPINFOHEADER*>(std::calloc(1, 40 + size_t(paletteEntries) * 4)));
        // Zeroed by default, so padding at the row ends that a row loop does not write stays 0.
        m_outBits.reset(AllocatePixels(size));
        m_scratch.assign(size_t(m_width) * 3 + 8, 0);
        m_bytes.assign(size_t(m_width) + 8, 0);
        if (!m_outHeader || !m_outBits)
            return false;
        BITMAPINFOHEADER& h = *m_outHeader;
        h.biSize = 40;
        // The signs are kept, so a top-down image stays top-down and rows can be converted in
        // memory order.
        h.biWidth = m_header->biWidth;
        h.biHeight = m_header->biHeight;
        h.biPlanes = 1;
        h.biBitCount = WORD(targetBits);
        h.biCompression = BI_RGB;
        return true;
    }

    RGBQUAD* OutPalette() { return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(m_outHeader.get()) + 40); }
    void SetColorCount(int n) { m_outHeader->biClrUsed = m_outHeader->biClrImportant = DWORD(n); }
    const uint8_t* SourceRow(int y) const { return m_bits + uint64_t(y) * m_sourceStride; }
    uint8_t* TargetRow(int y) const { return m_outBits.get() + uint64_t(y) * m_targetStride; }
    int Width() const { return int(m_width); }
    int Height() const { return int(m_height); }

    // False means stop, because the callback returned 0. Without a callback the work runs to the
    // end.
    bool Report(int done, int total) const { return !m_progress || m_progress(m_context, done, total) != 0; }

    // The source row as 24-bit pixels in the scratch row.
    const uint8_t* Expand(int y) {
        const uint8_t* row = SourceRow(y);
        // A 24-bit source row is returned directly; for the other formats the result lives in
        // m_scratch and lasts only until the next call.
        uint8_t* out = m_scratch.data();
        const int w = Width();
        if (m_source == 37)
            Convert555To24(row, out, w);
        else if (m_source == 40)
            return row;
        else if (Is1(m_source))
            Expand1To24(row, out, w, m_palette);
        else if (Is4(m_source))
            Expand4To24(row, out, w, m_palette);
        else
            Expand8To24(row, out, w, m_palette);
        return out;
    }

    void CopyRows() {
        const size_t n = size_t(m_sourceStride < m_targetStride ? m_sourceStride : m_targetStride);
        for (int y = 0; y < Height(); ++y)
            std::memcpy(TargetRow(y), SourceRow(y), n);
    }

    void CopyPalette(int count) {
        std::memcpy(OutPalette(), m_palette, size_t(count) * 4);
        SetColorCount(count);
    }

    // Rows to 1 or 4 bit indices through a quantiser over `colors`, one pass.
    bool MapFixed(const RGBQUAD* colors, int count, int bits, int base, int total) {
        // base and total place this pass on the caller's progress scale: for 100 rows, base 100
        // and total 200 it reports 100 to 199.
        CMedianCutQuantizer q(count, true, Width());
        q.SetColorMap(colors);
        for (int y = 0; y < Height(); ++y) {
            // 8-bit indices go straight into the target row; smaller ones wait in m_bytes for
            // Pack, which does nothing for 8 bits.
            q.QuantizeRow(Expand(y), bits == 8 ? TargetRow(y) : m_bytes.data(), Width());
            Pack(y, bits);
            if (!Report(base + y, total))
                return false;
        }
        std::memcpy(OutPalette(), colors, size_t(count) * 4);
        SetColorCount(count);
        return true;
    }

    // Goes over the image twice: the first pass shows the rows to the quantiser, the second maps
    // them to indices. Expanding each row twice avoids holding a 24-bit copy of the image.
    // Progress for 100 rows runs from 0 to 99 and then from 100 to 199, out of 200.
    bool MedianCut(int count, int bits) {
        CMedianCutQuantizer q(count, true, Width());
        for (int y = 0; y < Height(); ++y) {
            q.PrescanRow(Expand(y));
            if (!Report(y, 2 * Height()))
                return false;
        }
        q.FinishPrescan();
        for (int y = 0; y < Height(); ++y) {
            q.QuantizeRow(Expand(y), bits == 8 ? TargetRow(y) : m_bytes.data(), Width());
            Pack(y, bits);
            if (!Report(Height() + y, 2 * Height()))
                return false;
        }
        // The header records the number of colours GetColorMap returns, not the count asked for.
        SetColorCount(q.GetColorMap(OutPalette()));
        return true;
    }

    void Pack(int y, int bits) {
        if (bits == 1)
            PackBitsFromBytes(m_bytes.data(), TargetRow(y), Width());
        else if (bits == 4)
            PackNibblesFromBytes(m_bytes.data(), TargetRow(y), Width());
    }

    // Source indices (1 or 4 bits) widened to 4- or 8-bit indices, palette copied.
    bool Unpack(int bits) {
        // Index values stay as they are and only their width grows, so the source palette still
        // fits.
        for (int y = 0; y < Height(); ++y) {
            if (Is1(m_source))
                ExpandBitsToBytes(SourceRow(y), m_bytes.data(), Width(), 0, 1);
            else
                ExpandNibblesToBytes(SourceRow(y), m_bytes.data(), Width());
            if (bits == 8)
                std::memcpy(TargetRow(y), m_bytes.data(), size_t(Width()));
            else
                Pack(y, bits);
            if (!Report(y, Height()))
                return false;
        }
        // A 1-bit source gets two entries even when its table is shorter; the missing ones are
        // black from m_palette.
        CopyPalette(Is1(m_source) ? 2 : m_paletteCount);
        return true;
    }

    bool PerRow(auto&& convert) {
        for (int y = 0; y < Height(); ++y) {
            convert(y);
            if (!Report(y, Height()))
                return false;
        }
        return true;
    }

    // Gives up ownership of both buffers, which the caller then has to free with std::free. It
    // comes last, as the converter has no output afterwards.
    void Hand(BITMAPINFOHEADER** header, uint8_t** bits) {
        *header = m_outHeader.release();
        *bits = m_outBits.release();
    }

    int m_source;
    RGBQUAD m_palette[256] = {};
    int m_paletteCount = 0;

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    const BITMAPINFOHEADER* m_header;
    const uint8_t* m_bits;
    PixelProgressFunc m_progress;
    void* m_context;
    int64_t m_width = 0, m_height = 0;
    uint64_t m_sourceStride = 0, m_targetStride = 0;
    std::unique_ptr<BITMAPINFOHEADER, Free> m_outHeader;
    std::unique_ptr<uint8_t, Free> m_outBits;
    std::vector<uint8_t> m_scratch;
    std::vector<uint8_t> m_bytes;
};

// Chooses the route by target, then by source: row copy, index widening, a fixed palette or median
// cut. False means an unsupported target, a failed Allocate or a stop asked by the progress
// callback; the output is then incomplete and must not be handed out.
bool ConvertInto(Converter& c, int target, const RGBQUAD* palette, int colorCount) {
    const int s = c.m_source;
    const int w = c.Width();
    switch (target) {
    case 37: {
        if (!c.Allocate(16, 0))
            return false;
        if (s == 37) {
            c.CopyRows();
            return c.Report(c.Height() - 1, c.Height());
        }
        CColorReducer reducer(32878, 3, w, 24);
        return c.PerRow([&](int y) { reducer.QuantizeRow(c.Expand(y), c.TargetRow(y), y); });
    }
    case 40:
    case 48:
        if (!c.Allocate(24, 0))
            return false;
        return c.PerRow([&](int y) { std::memcpy(c.TargetRow(y), c.Expand(y), size_t(w) * 3); });
    case 129:
        if (s == 129) {
            if (!c.Allocate(1, 2))
                return false;
            c.CopyRows();
            c.CopyPalette(2);
            return c.Report(c.Height() - 1, c.Height());
        }
        // Other sources bring no matching 1-bit palette to keep, so 129 gets the same black and
        // white as 65.
        [[fallthrough]];
    case 65: {
        if (!c.Allocate(1, 2))
            return false;
        const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        return c.MapFixed(bw, 2, 1, 0, c.Height());
    }
    case 68: {
        if (!c.Allocate(4, 16))
            return false;
        if (s == 65)
            return c.Unpack(4);
        if (s == 68) {
            c.CopyRows();
            c.CopyPalette(c.m_paletteCount);
            return c.Report(c.Height() - 1, c.Height());
        }
        RGBQUAD greys[16];
        // Steps of 17 spread the 16 greys evenly: 0, 17, 34 and so on up to 15 * 17 = 255.
        for (int i = 0; i < 16; ++i)
            greys[i] = {BYTE(17 * i), BYTE(17 * i), BYTE(17 * i), 0};
        return c.MapFixed(greys, 16, 4, 0, c.Height());
    }
    case 132:
    case 136: {
        const int bits = target == 132 ? 4 : 8;
        const int full = target == 132 ? 16 : 256;
        if (!c.Allocate(bits, full))
            return false;
        // A colorCount of 0 or beyond the depth means the full table, so a palette passed with it
        // must hold 16 or 256 entries.
        const int count = colorCount > 0 && colorCount <= full ? colorCount : full;
        // A given palette takes precedence over the routes below, the plain copy included.
        // Progress starts halfway, on the same scale as MedianCut's second pass.
        if (palette)
            return c.MapFixed(palette, count, bits, c.Height(), 2 * c.Height());
        if (s == 37 || s == 40)
            return c.MedianCut(target == 132 ? 16 : count, bits);
        if (Is1(s) || (bits == 8 && Is4(s)))
            return c.Unpack(bits);
        if ((bits == 4 && Is4(s)) || (bits == 8 && Is8(s))) {
            c.CopyRows();
            c.CopyPalette(c.m_paletteCount);
            return c.Report(c.Height() - 1, c.Height());
        }
        return c.MedianCut(count, bits);  // 8-bit sources to 4 bits
    }
    case 72: {
        if (!c.Allocate(8, 256))
            return false;
        RGBQUAD* out = c.OutPalette();
        for (int i = 0; i < 256; ++i)
            out[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
        c.SetColorCount(256);
        // The weights sum to 1024, so the shift by 10 divides them out and white stays 255; pure
        // red gives 306 * 255 >> 10 = 76.
        auto grey = [](int r, int g, int b) { return uint8_t((306 * r + 601 * g + 117 * b) >> 10); };
        if (s == 37 || s == 40) {
            return c.PerRow([&](int y) {
                const uint8_t* in = c.Expand(y);
                uint8_t* o = c.TargetRow(y);
                for (int x = 0; x < w; ++x)
                    o[x] = grey(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            });
        }
        // For palette sources the grey is worked out once per entry and then looked up per pixel.
        // All 256 slots are filled, so an index past the source table finds black and gives 0.
        uint8_t lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = grey(c.m_palette[i].rgbRed, c.m_palette[i].rgbGreen, c.m_palette[i].rgbBlue);
        std::vector<uint8_t> idx(size_t(w) + 8);
        return c.PerRow([&](int y) {
            const uint8_t* in = c.SourceRow(y);
            if (Is1(s))
                ExpandBitsToBytes(in, idx.data(), w, 0, 1);
            else if (Is4(s))
                ExpandNibblesToBytes(in, idx.data(), w);
            else
                std::memcpy(idx.data(), in, size_t(w));
            uint8_t* o = c.TargetRow(y);
            for (int x = 0; x < w; ++x)
                o[x] = lut[idx[size_t(x)]];
        });
    }
    default:
        return false;
    }
}

}  // namespace

int ConvertBitmapBits(int sourceFormat, const BITMAPINFOHEADER* header, const uint8_t* bits,
                      int targetFormat, BITMAPINFOHEADER** outHeader, uint8_t** outBits,
                      PixelProgressFunc progress, void* context, const RGBQUAD* palette,
                      int colorCount) {
    if (!header || !bits || !outHeader || !outBits)
        return 0;
    *outHeader = nullptr;
    *outBits = nullptr;
    // Nothing to convert: the outputs are the input pointers themselves, so a caller has to
    // compare them before freeing or it releases its source twice. A given palette sends an
    // indexed image through the converter even when the code stays the same.
    if (targetFormat == sourceFormat && (header->biBitCount > 8 || !palette)) {
        *outHeader = const_cast<BITMAPINFOHEADER*>(header);
        *outBits = const_cast<uint8_t*>(bits);
        return 1;
    }
    if (!IsExpandable(sourceFormat))
        return 0;
    Converter c(sourceFormat, header, bits, progress, context);
    // On failure the converter's destructor frees what was built and both outputs stay null.
    if (!c.Valid() || !ConvertInto(c, targetFormat, palette, colorCount))
        return 0;
    c.Hand(outHeader, outBits);
    return 1;
}
