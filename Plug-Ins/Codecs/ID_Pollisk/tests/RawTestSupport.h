// Loads the RAW plug-in and gives the tests its entry points and a decode helper.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CodecTesting/PlugInHarness.h"
#include "Metadata/MetadataList.h"
#include "PlugInABI/PlugInABI.h"

using codec::testing::ReadBytes;
using codec::testing::TempDir;
using codec::testing::WriteBytes;

struct RawPlugIn : codec::testing::PlugInModule {
    RawPlugIn() : PlugInModule(LUMVUE_PLUGIN_PATH) { Initialise(); }
    static RawPlugIn& Get() {
        static RawPlugIn p;
        return p;
    }

    CODEC_PLUGIN_ENTRY(IDP_Init) CODEC_PLUGIN_ENTRY(IDP_GetPlugInInfo) CODEC_PLUGIN_ENTRY(IDP_OpenImageW)
    CODEC_PLUGIN_ENTRY(IDP_CloseImage) CODEC_PLUGIN_ENTRY(IDP_GetImageInfo) CODEC_PLUGIN_ENTRY(IDP_GetPageInfo)
    CODEC_PLUGIN_ENTRY(IDP_PageDecode) CODEC_PLUGIN_ENTRY(IDP_GetMetadataList) CODEC_PLUGIN_ENTRY(IDP_IsAutoRotated)
    CODEC_PLUGIN_ENTRY(IDP_GetError) CODEC_PLUGIN_ENTRY(IDP_GetSupportedMetadata) CODEC_PLUGIN_ENTRY(IEP_Init)
    CODEC_PLUGIN_ENTRY(IEP_GetPlugInInfo) CODEC_PLUGIN_ENTRY(IEP_ImageEncodeW) CODEC_PLUGIN_ENTRY(IEP_SetMetadataListW)
    CODEC_PLUGIN_ENTRY(IEP_GetSupportedMetadata) CODEC_PLUGIN_ENTRY(ReloadOptions)
};

// A decoded picture: sizes, depth and every pixel as R, G, B (16 bits; 8-bit values x 257).
struct Decoded {
    int32_t open = 0, decode = 0;
    IDP_ImageInfo image{};
    IDP_PageInfo page{};
    int32_t width = 0, height = 0, bpp = 0;
    uint32_t compression = 0;
    std::vector<uint16_t> rgb;
    std::vector<uint16_t> words;  // 64-bit pictures: all four words of every pixel
    bool hasExtra = false;
    IDP_ExtraInfo extra{};
    uint16_t At(int32_t x, int32_t y, int c) const { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]; }
};

struct DecodeOptions {
    int32_t targetWidth = 0, targetHeight = 0;
    bool high = false;
    int32_t mode = 1;
    PI_ProgressCallback progress = nullptr;
    bool sensor = false;  // the sensor-data request
    bool fullFirst = false;  // a full 16-bit develop on the same handle before this decode
};

// Opens the bytes from memory, named `name` (as the host does), and decodes page 0.
inline Decoded DecodeBytes(const std::vector<uint8_t>& bytes, const std::string& name, const DecodeOptions& o = {}) {
    Decoded d;
    RawPlugIn& p = RawPlugIn::Get();
    const std::wstring wide = std::filesystem::path(name).wstring();
    IDP_SourceDescriptorW source{0, wide.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    d.open = p.IDP_OpenImageW(&source, &h);
    if (d.open) return d;
    d.decode = p.IDP_GetImageInfo(h, &d.image);
    if (!d.decode) d.decode = p.IDP_GetPageInfo(h, 0, &d.page);
    if (!d.decode && o.fullFirst) {
        IDP_DecodeRequest full{};
        full.flags = IDP_REQ_HIGH_BIT_DEPTH;
        full.decodeMode = o.mode;
        IDP_DecodeResult result{};
        d.decode = p.IDP_PageDecode(h, &full, &result);
        free(result.dib);
    }
    if (!d.decode) {
        IDP_DecodeRequest request{};
        request.flags = (o.high ? IDP_REQ_HIGH_BIT_DEPTH : 0) | (o.sensor ? IDP_REQ_SENSOR_DATA : 0);
        request.targetWidth = o.targetWidth;
        request.targetHeight = o.targetHeight;
        request.decodeMode = o.mode;
        request.progress = o.progress;
        IDP_DecodeResult result{};
        d.decode = p.IDP_PageDecode(h, &request, &result);
        if (!d.decode && result.dib) {
            int32_t header[10];
            std::memcpy(header, result.dib, 40);
            d.width = header[1];
            d.height = header[2] < 0 ? -header[2] : header[2];
            d.bpp = header[3] >> 16;
            d.compression = uint32_t(header[4]);
            const size_t stride = (size_t(d.width) * size_t(d.bpp) + 31) / 32 * 4;
            const auto* bits = static_cast<const uint8_t*>(result.dib) + 40;
            for (int32_t y = 0; y < d.height; ++y) {
                const uint8_t* row = bits + stride * size_t(header[2] < 0 ? y : d.height - 1 - y);
                for (int32_t x = 0; x < d.width; ++x) {
                    if (d.bpp == 64) {
                        uint16_t w[4];
                        std::memcpy(w, row + 8 * size_t(x), 8);
                        d.rgb.insert(d.rgb.end(), {w[0], w[1], w[2]});
                        d.words.insert(d.words.end(), w, w + 4);
                    } else {
                        const uint8_t* px = row + 3 * size_t(x);
                        d.rgb.insert(d.rgb.end(), {uint16_t(px[2] * 257), uint16_t(px[1] * 257), uint16_t(px[0] * 257)});
                    }
                }
            }
            free(result.dib);
        }
        if (!d.decode && (result.flags & IDP_RES_EXTRA) && result.extra) {
            d.hasExtra = true;
            d.extra = *result.extra;
        }
    }
    p.IDP_CloseImage(h);
    return d;
}

inline Decoded DecodeFile(const std::string& path, const DecodeOptions& o = {}) {
    return DecodeBytes(ReadBytes(path), path, o);
}

// A Fuji RAF of the S5Pro kind: the sensor's photosites lie at 45 degrees, so LibRaw's develop
// turns a 96 x 95 canvas into a smaller upright picture. Big-endian header, a JPEG whose EXIF
// names the camera, Fuji's directory (raw size, layout) and 16-bit samples.
inline std::vector<uint8_t> FujiRotatedRaf() {
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); };
    auto text = [&](const char* t, size_t n) { for (size_t i = 0; i < n; ++i) out.push_back(i < std::strlen(t) ? uint8_t(t[i]) : 0); };
    const uint32_t side = 64, exifSize = 8 + 2 + 24 + 4 + 9 + 14, jpegSize = 4 + 2 + 6 + exifSize + 2;
    const uint32_t jpegAt = 160, directoryAt = jpegAt + jpegSize, rawAt = directoryAt + 4 + 3 * 4 + 10;
    text("FUJIFILMCCD-RAW 0201FF393501", 28);
    text("FinePix S5Pro", 32);
    text("0100", 24);
    u32(jpegAt), u32(jpegSize), u32(directoryAt), u32(16 + 6), u32(rawAt), u32(side * side * 2);
    out.resize(jpegAt);
    u16(0xFFD8), u16(0xFFE1), u16(2 + 6 + exifSize);
    text("Exif", 6);
    text("MM", 2), u16(42), u32(8), u16(2);
    u16(271), u16(2), u32(9), u32(8 + 2 + 24 + 4);
    u16(272), u16(2), u32(14), u32(8 + 2 + 24 + 4 + 9);
    u32(0);
    text("FUJIFILM", 9), text("FinePix S5Pro", 14);
    u16(0xFFD9);
    u32(3), u16(0x100), u16(4), u16(side), u16(side), u16(0x121), u16(4), u16(side), u16(side);
    u16(0x130), u16(2), u16(0);  // layout 0, photosites at 45 degrees
    out.resize(out.size() + side * side * 2, 0x02);
    return out;
}
