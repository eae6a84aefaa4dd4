// The plug-in module with the entry points the tests call, plus helpers that make
// pictures, files and metadata lists.
#pragma once

#include <cstdint>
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

struct PlugIn : codec::testing::PlugInModule {
    PlugIn() : PlugInModule(LUMVUE_PLUGIN_PATH) { Initialise(); }
    static PlugIn& Get() {
        static PlugIn p;
        return p;
    }

    CODEC_PLUGIN_ENTRY(IDP_Init) CODEC_PLUGIN_ENTRY(IDP_OpenImageW) CODEC_PLUGIN_ENTRY(IDP_CloseImage)
    CODEC_PLUGIN_ENTRY(IDP_GetImageInfo) CODEC_PLUGIN_ENTRY(IDP_GetPageInfo) CODEC_PLUGIN_ENTRY(IDP_PageDecode)
    CODEC_PLUGIN_ENTRY(IDP_PageDecodeStart) CODEC_PLUGIN_ENTRY(IDP_PageDecodeStep)
    CODEC_PLUGIN_ENTRY(IDP_PageDecodeStop) CODEC_PLUGIN_ENTRY(IDP_GetMetadataList)
    CODEC_PLUGIN_ENTRY(IDP_IsAutoRotated) CODEC_PLUGIN_ENTRY(IDP_GetError) CODEC_PLUGIN_ENTRY(IDP_GetPlugInInfo)
    CODEC_PLUGIN_ENTRY(IDP_GetColorProfileW)
    CODEC_PLUGIN_ENTRY(IEP_Init) CODEC_PLUGIN_ENTRY(IEP_GetPlugInInfo) CODEC_PLUGIN_ENTRY(IEP_GetDefaultEncodeParams)
    CODEC_PLUGIN_ENTRY(IEP_GetValidPixelFormats) CODEC_PLUGIN_ENTRY(IEP_ImageEncodeW)
    CODEC_PLUGIN_ENTRY(IEP_ImageEncodeStartW) CODEC_PLUGIN_ENTRY(IEP_ImageEncodePageW)
    CODEC_PLUGIN_ENTRY(IEP_ImageEncodeFinish) CODEC_PLUGIN_ENTRY(IEP_SetMetadataListW) CODEC_PLUGIN_ENTRY(IEP_GetError)
    CODEC_PLUGIN_ENTRY(IEP_ShowEncodeParamsDialog) CODEC_PLUGIN_ENTRY(JPEGTransW) CODEC_PLUGIN_ENTRY(JPEGTrans)
    CODEC_PLUGIN_ENTRY(ReloadOptions)
    CODEC_PLUGIN_ENTRY(IDP_GetSupportedMetadata) CODEC_PLUGIN_ENTRY(IEP_GetSupportedMetadata)
};

constexpr uint32_t kJPG = PI_FORMAT_ID('J', 'P', 'G', 0);
constexpr uint32_t kPNG = PI_FORMAT_ID('P', 'N', 'G', 0);
constexpr uint32_t kTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');
constexpr uint32_t kGIF = PI_FORMAT_ID('G', 'I', 'F', 0);
constexpr uint32_t kBMP = PI_FORMAT_ID('B', 'M', 'P', 0);
constexpr uint32_t kWEBP = PI_FORMAT_ID('W', 'E', 'B', 'P');

// A file name as a test name: letters and digits, others become '_'.
inline std::string TestName(std::string name) {
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// A packed DIB (header, colour table, rows bottom-up) the way the host hands pictures over.
struct Dib {
    std::vector<uint8_t> block;
    int32_t width = 0, height = 0, bpp = 0;
    uint32_t compression = 0, colours = 0;
    size_t Stride() const { return (size_t(width) * size_t(bpp) + 31) / 32 * 4; }
    uint8_t* Header() { return block.data(); }
    uint32_t* Palette() { return reinterpret_cast<uint32_t*>(block.data() + 40); }
    const uint32_t* Palette() const { return reinterpret_cast<const uint32_t*>(block.data() + 40); }
    uint8_t* Bits() { return block.data() + 40 + 4 * colours; }
    // Row y counted from the top.
    uint8_t* Row(int32_t y) { return Bits() + Stride() * size_t(height - 1 - y); }
};

Dib MakeDib(int32_t width, int32_t height, int32_t bpp, uint32_t compression = 0, uint32_t colours = 0);
// Fills a picture with a pattern that uses every channel (and every palette entry).
void FillPattern(Dib& dib, bool grey = false);
// Reads a host-style packed DIB (either row order) into one; false when the header is odd.
bool FromPacked(const void* packed, Dib& out);

// Every pixel as R, G, B, A (16 bits each, 8-bit values scaled by 257).
std::vector<uint16_t> Rgba(const Dib& dib);
// Every pixel as 0xAARRGGBB at 8 bits a channel; a transparent pixel is 0 whatever its colour.
std::vector<uint32_t> Argb(const Dib& dib);

// One-call encode of a picture; params may be null; list may be null.
int32_t Encode(uint32_t format, const std::wstring& path, Dib& dib, const void* params = nullptr,
               CMetadataList* list = nullptr);

struct Decoded {
    int32_t open = 0, decode = 0;
    IDP_ImageInfo image{};
    IDP_PageInfo page{};
    int32_t autoRotated = -1;
    Dib dib;
};
// Opens the file's bytes (as the host does, from memory) and decodes one page.
Decoded Decode(const std::string& path, int32_t page = 0, bool highBitDepth = false, int32_t targetWidth = 0,
               int32_t targetHeight = 0);
// Every pixel of page 0 as ImageMagick reads it (`convert-im6.q16`): R, G, B, A at 16 bits; empty
// when it cannot read the file.
std::vector<uint16_t> MagickRgba(const std::string& path);

// The metadata list of page 0 of a file (null when it does not open).
CMetadataList* ReadMetadata(const std::string& path);
