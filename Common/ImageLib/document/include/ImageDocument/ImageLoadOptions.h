// The decode request of an image document and the job's copy of it for one page.
#pragma once

#include <cstdint>
#include <string>

#include "PlugInABI/DecoderPlugIn.h"

struct ImageLoadOptions {
    ImageLoadOptions() = default;

    int32_t width = 0;         // box for the result (0 = no limit)
    int32_t height = 0;
    int32_t bitsPerPixel = 24; // largest depth of the result
    int32_t paletteMode = 1;   // 8 bits: 3 optimal palette, 0..2 fixed; 16 bits: 0, 1
    double gamma = 1.0;
    int32_t topDown = 0;
    int32_t fastScaling = 0;
    int32_t fixedPalette = 0;
    int32_t allPages = 0;
    int32_t renderMetafiles = 1;
    int32_t decoderOption4 = 0;
    int32_t pixelArea = 0;
    int32_t metafileOversize = 1;
    int32_t decodeMode = 1;    // 5 also copies the decoder's RAW information
    int32_t keepAspect = 1;
    PI_ProgressCallback progress = nullptr;
    void* progressContext = nullptr;
    int32_t highBitDepth = 0;
    void* developInfoRequest = nullptr;
    float decoderOption8 = 0.0f;
};
// The names other parts of the suite use for the same records.
using ImageDecodeRequest = ImageLoadOptions;
using RawDecodeRecord = IDP_RawInfo;

// Settings flags of a page decode.
inline constexpr uint32_t kSettingsTopDown = 0x1;
inline constexpr uint32_t kSettingsFixedPalette = 0x2;
inline constexpr uint32_t kSettingsRenderMetafiles = 0x4;
inline constexpr uint32_t kSettingsFastScaling = 0x8;
inline constexpr uint32_t kSettingsMetafileOversize = 0x10;
inline constexpr uint32_t kSettingsOption4 = 0x20;

// One page's request as the decode job keeps it.
struct DecodeSettings {
    int32_t page = 0;
    int32_t width = 0, height = 0;
    int32_t bitsPerPixel = 24;
    int32_t paletteMode = 1;
    double gamma = 1.0;
    uint32_t flags = 0;
    int32_t decodeMode = 1;
    int32_t keepAspect = 1;
    PI_ProgressCallback progress = nullptr;
    void* progressContext = nullptr;
    int32_t highBitDepth = 0;
    std::wstring developSettings;
    void* developInfoRequest = nullptr;
    std::wstring decoderDevelopText;  // from the decoder's extra information
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool hasFactors = false;
    IDP_RawInfo raw{};
    bool isRaw = false;
    float decoderOption8 = 0.0f;
};

// The start values of the RAW information record.
void InitRawInfo(IDP_RawInfo& raw);
