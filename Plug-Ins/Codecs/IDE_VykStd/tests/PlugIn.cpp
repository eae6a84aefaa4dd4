/*
 * Builds packed DIBs in memory, hands them to the plug-in's encode entry point, and turns what its
 * decode entry points return back into DIBs that a test can compare. The layout is always 40
 * header bytes, the palette, then rows stored bottom-up and padded to 4 bytes. MakeDib and
 * FillPattern produce the pictures Encode takes, while Decode runs open, query, decode and close
 * in that order and copies the result with FromPacked. Rgba flattens the supported depths to one
 * 16-bit channel sequence, so pictures of different layouts can be compared directly.
 */
#include "PlugIn.h"

#include <cstdlib>
#include <random>

Dib MakeDib(int32_t width, int32_t height, int32_t bpp, uint32_t compression, uint32_t colours) {
    Dib d;
    d.width = width;
    d.height = height;
    d.bpp = bpp;
    d.compression = compression;
    d.colours = colours;
    // At 7 x 5 and 24 bits the stride is 24 bytes, so without a palette the block is 40 + 24 * 5 =
    // 160 bytes.
    d.block.assign(40 + 4 * size_t(colours) + d.Stride() * size_t(height), 0);
    // The fourth value holds two 16-bit fields, planes (1) below bit depth; FromPacked gets the
    // depth back with a shift by 16. The positive height marks the bottom-up order that Row()
    // assumes.
    const int32_t header[10] = {40, width, height, 1 | (bpp << 16), int32_t(compression), 0, 2835, 2835,
                                int32_t(colours), int32_t(colours)};
    std::memcpy(d.block.data(), header, 40);
    return d;
}

void FillPattern(Dib& d, bool grey) {
    for (uint32_t i = 0; i < d.colours; ++i) {
        const uint32_t n = d.colours;
        if (grey) {
            // Spreads the ramp over 0 to 255: with 16 entries the step is 17. A single entry would
            // divide by zero, hence the test.
            const uint32_t v = n > 1 ? i * 255 / (n - 1) : 0;
            d.Palette()[i] = v | v << 8 | v << 16;
        } else {
            // The multipliers are odd, so over 256 entries each channel takes every byte value
            // once and no two entries are equal.
            d.Palette()[i] = (i * 37 & 0xFF) | ((i * 91 + 13) & 0xFF) << 8 | ((255 - i * 7) & 0xFF) << 16;
        }
    }
    // The seed depends only on size and depth, so a given layout gets the same picture on every
    // run.
    std::mt19937 random(uint32_t(d.width * 131 + d.height * 7 + d.bpp));
    for (int32_t y = 0; y < d.height; ++y) {
        uint8_t* row = d.Row(y);
        for (size_t i = 0; i < d.Stride(); ++i) row[i] = uint8_t(random());
        // Keeps each index inside the palette; Rgba would show one beyond it as black.
        if (d.bpp == 8 && d.colours) for (int32_t x = 0; x < d.width; ++x) row[x] = uint8_t(row[x] % d.colours);
        if (d.bpp == 32)  // alpha that every codec keeps
            for (int32_t x = 0; x < d.width; ++x) row[4 * x + 3] = uint8_t(128 + (row[4 * x + 3] & 127));
        // Five bits a channel leave the top bit of each pixel unused, so it is cleared.
        if (d.bpp == 16 && d.compression == 0)
            for (int32_t x = 0; x < d.width; ++x) row[2 * x + 1] &= 0x7F;
        // Smooth content for lossy codecs would be kinder; the tests bound their error instead.
    }
}

bool FromPacked(const void* packed, Dib& out) {
    int32_t h[10];
    std::memcpy(h, packed, 40);
    const int32_t bpp = h[3] >> 16;
    const bool topDown = h[2] < 0;
    const int32_t height = topDown ? -h[2] : h[2];
    uint32_t colours = uint32_t(h[8]);
    // A colour count of 0 stands for a full palette: 16 entries at 4 bits.
    if (!colours && bpp <= 8) colours = 1u << bpp;
    out = MakeDib(h[1], height, bpp, uint32_t(h[4]), colours);
    const auto* src = static_cast<const uint8_t*>(packed);
    std::memcpy(out.Palette(), src + 40, 4 * size_t(colours));
    const uint8_t* bits = src + 40 + 4 * size_t(colours);
    // Row() counts from the top, so for a bottom-up source of 5 rows, row 0 comes from stored row
    // 4. The copy is bottom-up either way.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(out.Row(y), bits + out.Stride() * size_t(topDown ? y : height - 1 - y), out.Stride());
    return true;
}

std::vector<uint16_t> Rgba(const Dib& cd) {
    // Row() has no const form; nothing is written through this reference.
    Dib& d = const_cast<Dib&>(cd);
    std::vector<uint16_t> out;
    out.reserve(size_t(d.width) * size_t(d.height) * 4);
    auto put = [&out](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        out.insert(out.end(), {uint16_t(r), uint16_t(g), uint16_t(b), uint16_t(a)});
    };
    auto palette = [&](uint32_t i) {
        const uint32_t c = i < d.colours ? d.Palette()[i] : 0;
        // Entries hold blue in the low byte. The factor 257 repeats the byte, so 255 becomes
        // 0xFFFF.
        put(((c >> 16) & 0xFF) * 257, ((c >> 8) & 0xFF) * 257, (c & 0xFF) * 257, 0xFFFF);
    };
    for (int32_t y = 0; y < d.height; ++y) {
        const uint8_t* row = d.Row(y);
        for (int32_t x = 0; x < d.width; ++x) {
            switch (d.bpp) {
                // The leftmost pixel sits in the highest bit, and at 4 bits in the high half of
                // the byte.
                case 1: palette((row[x / 8] >> (7 - x % 8)) & 1); break;
                case 4: palette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
                case 8: palette(row[x]); break;
                case 16: {
                    const uint16_t v = uint16_t(row[2 * x] | row[2 * x + 1] << 8);
                    if (d.compression == 1000) put(v, v, v, 0xFFFF);
                    else put(((v >> 10) & 31) * 0xFFFF / 31, ((v >> 5) & 31) * 0xFFFF / 31, (v & 31) * 0xFFFF / 31, 0xFFFF);
                    break;
                }
                case 24: put(row[3 * x + 2] * 257u, row[3 * x + 1] * 257u, row[3 * x] * 257u, 0xFFFF); break;
                case 32: put(row[4 * x + 2] * 257u, row[4 * x + 1] * 257u, row[4 * x] * 257u, row[4 * x + 3] * 257u); break;
                case 64: {
                    // These words are already in R, G, B, A order, unlike the B, G, R bytes of 24
                    // and 32 bits.
                    const auto* w = reinterpret_cast<const uint16_t*>(row) + 4 * x;
                    put(w[0], w[1], w[2], w[3]);
                    break;
                }
                default: put(0, 0, 0, 0);
            }
        }
    }
    return out;
}

std::vector<uint32_t> Argb(const Dib& dib) {
    const std::vector<uint16_t> v = Rgba(dib);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        // Undoes the 257 scaling by dividing down, so a true 16-bit alpha under 257 also counts as
        // transparent.
        const uint32_t a = v[i + 3] / 257u;
        pixels.push_back(a ? a << 24 | uint32_t(v[i] / 257u) << 16 | uint32_t(v[i + 1] / 257u) << 8 | v[i + 2] / 257u : 0);
    }
    return pixels;
}

int32_t Encode(uint32_t format, const std::wstring& path, Dib& dib, const void* params, CMetadataList* list) {
    IEP_TargetW target{0, format, path.c_str()};
    IEP_EncodeInfo info{0, 1};
    IEP_PageW page{};
    page.header = dib.block.data();
    page.bits = dib.Bits();
    page.flags = list ? IEP_PAGE_METADATA : 0;
    page.metadata = list;
    page.reserved28 = -1;
    return PlugIn::Get().IEP_ImageEncodeW(&target, params, &info, &page, nullptr);
}

Decoded Decode(const std::string& path, int32_t pageIndex, bool high, int32_t tw, int32_t th) {
    Decoded d;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::wstring name = std::filesystem::path(path).wstring();
    IDP_SourceDescriptorW source{0, name.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    PlugIn& p = PlugIn::Get();
    d.open = p.IDP_OpenImageW(&source, &h);
    // After a failed open, decode is still 0 and only open holds the error.
    if (d.open) return d;
    d.image.flags = IDP_IMAGE_KINDS;
    d.decode = p.IDP_GetImageInfo(h, &d.image);
    // The kinds array is freed here and its pointer cleared, so the returned copy of the info
    // doesn't point to released memory.
    free(d.image.kinds);
    d.image.kinds = nullptr;
    if (!d.decode) d.decode = p.IDP_GetPageInfo(h, pageIndex, &d.page);
    if (!d.decode) {
        IDP_DecodeRequest request{};
        request.page = pageIndex;
        request.flags = high ? IDP_REQ_HIGH_BIT_DEPTH : 0;
        request.targetWidth = tw;
        request.targetHeight = th;
        IDP_DecodeResult result{};
        d.decode = p.IDP_PageDecode(h, &request, &result);
        if (!d.decode && result.dib) {
            // FromPacked makes a full copy, which lets the block be freed at once.
            FromPacked(result.dib, d.dib);
            free(result.dib);
        }
    }
    d.autoRotated = p.IDP_IsAutoRotated(h);
    p.IDP_CloseImage(h);
    return d;
}

std::vector<uint16_t> MagickRgba(const std::string& path) {
    const std::string out = path + ".rgba";
    // "[0]" selects the first picture, and LSB order lets the samples be copied straight into
    // uint16_t on a little-endian machine.
    const std::string command = "convert-im6.q16 '" + path + "[0]' -depth 16 -endian LSB rgba:'" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    const std::vector<uint8_t> bytes = ReadBytes(out);
    std::vector<uint16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), 2 * v.size());
    return v;
}

CMetadataList* ReadMetadata(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    PlugIn& p = PlugIn::Get();
    if (p.IDP_OpenImageW(&source, &h)) return nullptr;
    // The caller owns this list and ends its use with Release().
    auto* list = new CMetadataList;
    p.IDP_GetMetadataList(h, 0, 0, nullptr, list);
    p.IDP_CloseImage(h);
    return list;
}
