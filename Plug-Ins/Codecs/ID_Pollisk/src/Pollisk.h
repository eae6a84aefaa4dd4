// Internal declarations of the RAW plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <libraw/libraw_const.h>

#include "CodecSupport/FormatRecords.h"
#include "CodecSupport/Guard.h"
#include "CodecSupport/Picture.h"
#include "Metadata/RawChains.h"
#include "PlugInABI/PlugInABI.h"

class LibRaw;

namespace pollisk {

class CountingStream;

inline constexpr char kPlugInName[] = "ID_Pollisk";

// The guard of every entry point of this plug-in: nothing thrown leaves it. LibRaw throws its own
// codes as well as std::bad_alloc; running out of memory either way answers -1003, anything else
// `otherwise`.
template <class F>
int32_t Guarded(F f, int32_t otherwise = PI_E_CORRUPT) noexcept {
    return codec::Guard([&]() -> int32_t {
        try {
            return f();
        } catch (LibRaw_exceptions e) {
            return e == LIBRAW_EXCEPTION_ALLOC || e == LIBRAW_EXCEPTION_MEMPOOL ? PI_E_OUT_OF_MEMORY : otherwise;
        }
    }, otherwise);
}

// The camera formats: four-letter ids and the extensions they are known by.
using CameraFormat = codec::FormatEntry;
extern const CameraFormat kCameraFormats[];
extern const int kCameraFormatCount;
// The format whose extension list holds `extension` (no dot, any case); -1 when none.
int FormatOfExtension(const std::string& extension);
// The extension of a path, lower case, without the dot.
std::string ExtensionOf(const std::string& path);

// The metadata kinds a camera format carries: `list` (of `n`) for ours; none for any other format.
int32_t SupportedMetadataOf(uint32_t formatId, const PI_GUID* list, size_t n, int32_t* count, const PI_GUID** kinds);

// Reads the settings at once (ReloadOptions); sets the pixel limit.
void ReloadSettings();
// Init: the settings are read when a picture first needs them, so that a process that loads the
// plug-in without decoding a RAW file does not open the settings store for it.
void ReadSettingsOnFirstUse();
void MarkInitialised();
bool Initialised();

// What the decoder's (IDP_) and the encoder's (IEP_) entry points share. `Build` fills one
// entry set's records, once.
template <void (*Build)()>
void BuildOnce() {
    static const bool built = (Build(), true);
    (void)built;
}
// Init: the records at once, the settings when a picture first needs them.
template <void (*Build)()>
int32_t InitEntryPoints() {
    return Guarded([] {
        BuildOnce<Build>();
        ReadSettingsOnFirstUse();
        MarkInitialised();
        return PI_OK;
    }, PI_E_FAILED);
}
// GetPlugInInfo: the built records.
template <void (*Build)(), class Info>
int32_t HandOutPlugInInfo(const Info** out, const Info& info) {
    if (!out) return PI_E_BAD_ARGUMENT;
    return Guarded([&] {
        BuildOnce<Build>();
        *out = &info;
        return PI_OK;
    }, PI_E_FAILED);
}

// What a file's TIFF structure says about camera data.
struct TiffSigns {
    bool tiff = false;              // starts as a TIFF
    bool directoryPastEnd = false;  // a TIFF whose first directory lies past the end
    bool dng = false;               // a DNGVersion field
    bool cfa = false;               // a colour filter array: CFA photometric or a CFA pattern field
    bool canon = false;             // Canon's raw TIFF ("CR" after the header)
};
TiffSigns ReadTiffSigns(const uint8_t* data, size_t size);
// True when the bytes start as a RAW family whose header names offsets past their end (Phase One,
// Fujifilm, Minolta): the file was cut short or damaged.
bool HeaderPastEnd(const uint8_t* data, size_t size);

struct DecodeParams {
    int32_t targetWidth = 0;  // upright; 0 = full size
    int32_t targetHeight = 0;
    bool highBitDepth = false;
    bool fullDevelop = false;  // decode mode 5: never a preview or half size
    bool sensorData = false;   // the sensor mosaic of a 2 x 2 Bayer sensor, else a full develop
    PI_ProgressCallback progress = nullptr;
    void* context = nullptr;
};

// The camera's values that a decode reports with its picture.
struct RawFacts {
    float multipliers[4] = {1, 1, 1, 1};  // as shot, green = 1
    double camXyz[4][3] = {};
    double rgbCam[3][4] = {};
    int32_t colours = 3;
    int32_t black = 0, white = 0;
    int32_t channelBlack[4] = {};
    int32_t rawBits = 0;
    int32_t iso = 0;
    int32_t rawWidth = 0, rawHeight = 0;
    int32_t flip = 0;
    int32_t shots = 1;
    uint32_t filters = 0;
    // Of the last decode: 1 when the picture is the sensor mosaic, and then its largest value
    // (white minus black); 0 for developed pictures.
    int32_t mosaic = 0;
    int32_t mosaicMaximum = 0;
};

// One RAW file open over the host's bytes (never copied, never read past their end).
class RawImage {
public:
    RawImage();
    ~RawImage();
    RawImage(const RawImage&) = delete;
    RawImage& operator=(const RawImage&) = delete;

    // PI_E_NOT_THIS_FORMAT when the bytes hold no camera raw data: a TIFF (by its bytes, or by
    // its name: `tiffNamed`) must be a DNG or carry a colour filter array, so that plain TIFFs go
    // to the TIFF decoder.
    int32_t Open(const uint8_t* data, size_t size, bool tiffNamed);
    // Upright size of the full develop.
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t FormatId() const;
    int32_t Decode(const DecodeParams& params, codec::Picture& out, int32_t& shrink);
    // Only after a decode: the values read with the raw data.
    const RawFacts& Facts() const { return facts_; }
    // EXIF tags from what LibRaw read (caller frees the chain).
    ExifRawEntry* Exif() const;
    // XMP that the file carries itself (DNG); empty when none.
    std::string EmbeddedXmp() const;
    std::string Make() const;
    std::string Model() const;
    static constexpr int kExifWhiteBalance = 41987, kExifLightSource = 37384;

private:
    int32_t Unpack();
    int32_t Develop(const DecodeParams& params, bool half, codec::Picture& out);
    int32_t Output(bool half, codec::Picture& out);
    int32_t Preview(const DecodeParams& params, codec::Picture& out);
    bool BayerSensor();
    int32_t Mosaic(codec::Picture& out);
    int32_t Code(int libRawCode) const;

    // The bytes as LibRaw reads them, counting what it asks for past their end; declared
    // before the LibRaw object that reads through it, so that it outlives it.
    std::unique_ptr<CountingStream> stream_;
    std::unique_ptr<LibRaw> raw_;  // a RawProcessor (RawImage.cpp)
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool tiffNamed_ = false;
    int32_t width_ = 0, height_ = 0;
    bool unpacked_ = false;
    // A full develop let go of the raw data: the next decode opens the bytes afresh.
    bool rawDropped_ = false;
    bool dataError_ = false;
    bool memoryError_ = false;
    bool cancelled_ = false;
    int32_t stage_ = 0;
    const DecodeParams* params_ = nullptr;
    RawFacts facts_;
    // EXIF WhiteBalance and LightSource of the file; -1 when it does not carry them.
    int32_t whiteBalance_ = -1, lightSource_ = -1;
    friend struct Callbacks;
};

// Packed RGB rows (3 or 1 samples of 8 or 16 bits) into a picture of 24 bits, or 64 bits with
// compression 1001 when `high`.
int32_t ToPicture(const uint8_t* rgb, int32_t width, int32_t height, int32_t colours, int32_t bits, bool high,
                  codec::Picture& out);

// The sidecar of a RAW file: its name with the extension replaced by ".xmp".
std::string SidecarPath(const std::string& rawPath);
// The sidecar's packet; empty when there is none or it is not a readable XMP file.
std::string ReadSidecar(const std::string& rawPath);
// Writes `xmp` (checked and normalised with exempi) to the sidecar through a temporary file.
int32_t WriteSidecar(const std::string& rawPath, const std::string& xmp);

}  // namespace pollisk
