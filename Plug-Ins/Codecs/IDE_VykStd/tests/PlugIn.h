// Loads the plug-in module and gives the tests its entry points, plus helpers that make
// pictures, files and metadata lists.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Metadata/MetadataList.h"
#include "PlugInABI/PlugInABI.h"

// Settings go to a registry of this test run, never the user's.
void UsePrivateRegistry();

struct PlugIn {
    void* module = nullptr;
#define ENTRY(name) decltype(&::name) name = nullptr;
    ENTRY(IDP_Init) ENTRY(IDP_OpenImageW) ENTRY(IDP_CloseImage) ENTRY(IDP_GetImageInfo) ENTRY(IDP_GetPageInfo)
    ENTRY(IDP_PageDecode) ENTRY(IDP_PageDecodeStart) ENTRY(IDP_PageDecodeStep) ENTRY(IDP_PageDecodeStop)
    ENTRY(IDP_GetMetadataList) ENTRY(IDP_IsAutoRotated) ENTRY(IDP_GetError) ENTRY(IDP_GetPlugInInfo)
    ENTRY(IDP_GetColorProfileW)
    ENTRY(IEP_Init) ENTRY(IEP_GetPlugInInfo) ENTRY(IEP_GetDefaultEncodeParams) ENTRY(IEP_GetValidPixelFormats)
    ENTRY(IEP_ImageEncodeW) ENTRY(IEP_ImageEncodeStartW) ENTRY(IEP_ImageEncodePageW) ENTRY(IEP_ImageEncodeFinish)
    ENTRY(IEP_SetMetadataListW) ENTRY(IEP_GetError) ENTRY(IEP_ShowEncodeParamsDialog) ENTRY(JPEGTransW)
    ENTRY(JPEGTrans) ENTRY(ReloadOptions)
#undef ENTRY

    static PlugIn& Get() {
        static PlugIn p = Load();
        return p;
    }

private:
    static PlugIn Load() {
        PlugIn p;
        UsePrivateRegistry();
        p.module = dlopen(LUMVUE_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!p.module) return p;
#define BIND(name) p.name = reinterpret_cast<decltype(p.name)>(dlsym(p.module, #name));
        BIND(IDP_Init) BIND(IDP_OpenImageW) BIND(IDP_CloseImage) BIND(IDP_GetImageInfo) BIND(IDP_GetPageInfo)
        BIND(IDP_PageDecode) BIND(IDP_PageDecodeStart) BIND(IDP_PageDecodeStep) BIND(IDP_PageDecodeStop)
        BIND(IDP_GetMetadataList) BIND(IDP_IsAutoRotated) BIND(IDP_GetError) BIND(IDP_GetPlugInInfo)
        BIND(IDP_GetColorProfileW)
        BIND(IEP_Init) BIND(IEP_GetPlugInInfo) BIND(IEP_GetDefaultEncodeParams) BIND(IEP_GetValidPixelFormats)
        BIND(IEP_ImageEncodeW) BIND(IEP_ImageEncodeStartW) BIND(IEP_ImageEncodePageW) BIND(IEP_ImageEncodeFinish)
        BIND(IEP_SetMetadataListW) BIND(IEP_GetError) BIND(IEP_ShowEncodeParamsDialog) BIND(JPEGTransW)
        BIND(JPEGTrans) BIND(ReloadOptions)
#undef BIND
        PI_InitInfo init{};
        init.size = sizeof init;
        if (p.IDP_Init) p.IDP_Init(&init);
        if (p.IEP_Init) p.IEP_Init(&init);
        return p;
    }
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

struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    std::wstring File(const std::string& name) const { return (path / name).wstring(); }
    std::string Narrow(const std::string& name) const { return (path / name).string(); }
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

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
// The metadata list of page 0 of a file (null when it does not open).
CMetadataList* ReadMetadata(const std::string& path);
