// Internal declarations of the standard image plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CodecSupport/Errors.h"
#include "CodecSupport/Files.h"
#include "CodecSupport/Guard.h"
#include "CodecSupport/Picture.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "EncodeParams.h"
#include "PlugInABI/PlugInABI.h"

namespace vyk {

// Shared with our other image plug-ins.
using codec::Picture;
using codec::Orient;
using codec::SwapsSides;
using codec::Guard;
using codec::ReadWholeFile;
using codec::RewriteWholeFile;
using codec::OpenStream;
using codec::ReplaceFile;

enum Format { kJpeg, kPng, kTiff, kGif, kBmp, kWebp, kFormatCount };

struct FormatDesc {
    uint32_t id;
    const char* shortName;
    const char* description;
    const char* extensions;  // NUL-separated, ended by an empty one
    uint32_t encoderFlags;
};
extern const FormatDesc kFormats[kFormatCount];
int FormatOfId(uint32_t id);  // -1 when none

// Settings of the plug-in: read once at load and again by ReloadOptions.
struct Options {
    bool exifRotate = true;
    uint64_t maxPixels = uint64_t(1) << 30;
};
Options CurrentOptions();
void ReloadOptionsNow();
// Set by IDP_Init and IEP_Init; the file entry points answer PI_E_NOT_INITIALISED before.
void MarkInitialised();
bool Initialised();

// Size of a header, its colour table and its rows, from a BITMAPINFO that a host hands in.
struct DibView {
    int32_t width = 0, height = 0, bpp = 0;
    uint32_t compression = 0, paletteCount = 0;
    bool topDown = false;
    size_t stride = 0;
    const uint32_t* palette = nullptr;
    const uint8_t* bits = nullptr;
    const uint8_t* Row(int32_t y) const { return bits + stride * size_t(topDown ? y : height - 1 - y); }
};
// Checks the header's fields (sizes, counts) before use.
int32_t ViewDib(const void* header, const uint8_t* bits, DibView& view);

// Pixel-format code of a header, as the host derives it.
int32_t PixelFormatOf(const DibView& view);


// Metadata blocks of one page as bytes.
struct MetaBlocks {
    std::vector<uint8_t> exif;  // TIFF bytes, no "Exif\0\0" prefix
    std::vector<uint8_t> iptc;  // IIM datasets
    std::string xmp;            // with the own fields of the list merged in
    int32_t xmpMerge = 0;       // status of that merge; the packet stays as it was on failure
    std::vector<uint8_t> icc;
    std::vector<uint8_t> audio;  // the picture's sound, a whole WAV file as the file keeps it
    std::string comment;
    bool hasResolution = false;
    md::ResolutionRecord resolution{12, 0, 0};
};
// Adds one item per block present.
void AddMetadataItems(const MetaBlocks& blocks, MD_MetadataList* list);
// Kinds present, for the information records (malloc'd list; null for none).
PI_GUID* KindList(const MetaBlocks& blocks, int32_t& count);
// The blocks of a list (missing items give empty blocks).
MetaBlocks BlocksOfList(const MD_MetadataList* list);
// EXIF Orientation (274) of TIFF bytes; 1 when absent or odd.
int OrientationOf(const std::vector<uint8_t>& exifTiff);

struct DecodeParams {
    int32_t targetWidth = 0;  // upright sizes; 0 = full size
    int32_t targetHeight = 0;
    bool highBitDepth = false;
    // Sub-sampling modes 0 and 3 (the fast ones): a decoder may hand back a smaller picture the
    // file carries (the EXIF thumbnail) and says so through Decoder::reducedResult.
    bool embeddedAllowed = false;
    PI_ProgressCallback progress = nullptr;
    void* context = nullptr;
    // False once the callback asked to stop.
    bool Report(int32_t position, int32_t range) const { return !progress || progress(context, position, range) != 0; }
};

struct PageInfo {
    int32_t width = 0, height = 0;  // as the page comes out (upright when rotated)
    int32_t bitsPerSample = 8, samplesPerPixel = 3;
    int32_t delay = 0;
    bool grey = false;
};

// A strip of one row (top row first) of a picture `width` x `height`.
void FillRowStrip(IDP_Strip& strip, int32_t row, int32_t width, int32_t height, const uint8_t* data);

// Rows of one page delivered one by one as the codec decodes them.
class Stepper {
public:
    virtual ~Stepper() = default;
    virtual int32_t Step(IDP_Strip& strip) = 0;
};

// One open image of one format.
class Decoder {
public:
    virtual ~Decoder() = default;
    virtual int32_t Open() = 0;
    virtual int32_t PageCount() const { return 1; }
    virtual bool Animated() const { return false; }
    virtual int32_t Page(int32_t page, PageInfo& info) = 0;
    virtual int32_t Decode(int32_t page, const DecodeParams& params, Picture& out) = 0;
    virtual int32_t Metadata(int32_t page, MetaBlocks& blocks) = 0;
    // True when pages come out upright per their orientation tag.
    virtual bool AutoRotates() const { return false; }
    // A stepper that decodes as it goes, filling the header; null when the page is decoded whole
    // first and then handed out row by row.
    virtual std::unique_ptr<Stepper> StartSteps(int32_t page, const DecodeParams& params, IDP_StripHeader& header,
                                                int32_t& code) {
        return nullptr;
    }
    Format format = kJpeg;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Set by the last decode: the picture came from a reduced source, not the page itself.
    bool reducedResult = false;
};

std::unique_ptr<Decoder> NewJpegDecoder();
std::unique_ptr<Decoder> NewPngDecoder();
std::unique_ptr<Decoder> NewTiffDecoder();
std::unique_ptr<Decoder> NewGifDecoder();
std::unique_ptr<Decoder> NewBmpDecoder();
std::unique_ptr<Decoder> NewWebpDecoder();
// The format of the bytes by their signature; -1 for none.
int SniffFormat(const uint8_t* data, size_t size);


// A page to encode: the host's DIB with its metadata.
struct EncodePage {
    DibView dib;
    int32_t pixelFormat = 0;
    const MD_MetadataList* metadata = nullptr;
    const IEP_Progress* progress = nullptr;
    bool Report(int32_t position, int32_t range) const {
        return !progress || !progress->staged || progress->staged(progress->stage, position, range) != 0;
    }
};

// One file being written; pages go in one by one, Finish completes it.
class Writer {
public:
    virtual ~Writer() = default;
    virtual int32_t AddPage(const EncodePage& page, const void* params) = 0;
    virtual int32_t Finish() = 0;
};
// Writers into the open descriptor `fd` (the atomic writer's temporary file, which the caller
// commits). A writer that closes what it writes through works on a duplicate.
std::unique_ptr<Writer> NewJpegWriter(int fd);
std::unique_ptr<Writer> NewPngWriter(int fd);
std::unique_ptr<Writer> NewTiffWriter(int fd);
std::unique_ptr<Writer> NewGifWriter(int fd);
std::unique_ptr<Writer> NewBmpWriter(int fd);
std::unique_ptr<Writer> NewWebpWriter(int fd);
std::unique_ptr<Writer> NewWriter(Format format, int fd);

// Metadata rewrite of an existing file into `out`, pixels untouched.
// `out` is the new head of the file; the old file's bytes from `tail` on (the scans) follow it.
int32_t RewriteJpegMetadata(const std::vector<uint8_t>& in, const MetaBlocks& blocks, std::vector<uint8_t>& out,
                            size_t& tail);
int32_t RewritePngMetadata(const std::vector<uint8_t>& in, const MetaBlocks& blocks, std::vector<uint8_t>& out);
int32_t RewriteTiffMetadata(const std::vector<uint8_t>& in, const MetaBlocks& blocks, std::vector<uint8_t>& out);
int32_t RewriteWebpMetadata(const std::vector<uint8_t>& in, const MetaBlocks& blocks, std::vector<uint8_t>& out);


std::string WideToUtf8(const wchar_t* text);
std::wstring Utf8ToWide(const char* text);

// The accepted pixel formats of a format.
std::vector<int32_t> ValidPixelFormats(Format format, const void* params);

// Size of an option block and its defaults.
uint32_t ParamsSize(Format format);
void DefaultParams(Format format, void* block);

}  // namespace vyk
