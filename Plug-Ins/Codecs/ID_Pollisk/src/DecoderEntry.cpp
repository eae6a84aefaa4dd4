// The decoder entry points (IDP_*) of the RAW plug-in.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Metadata/XmpMapping.h"
#include "CodecSupport/DecoderEntry.h"
#include "CodecSupport/Errors.h"
#include "CodecSupport/FormatRecords.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "Pollisk.h"
#include "Win/TextCodec.h"

namespace pollisk {
namespace {

// One open RAW file and what its last decode reported.
struct Handle {
    RawImage image;
    std::string path;  // empty when the source is not a file
    // IDP_PageDecode hands out a pointer to this member, so the caller's view of it changes with
    // the next decode on the handle and ends when the handle is closed.
    IDP_ExtraInfo extra{};
};

// The plug-in record is filled with the address of this array, so both have static storage and
// outlive the call that builds them.
IDP_FormatInfo formatRecords[64];
IDP_PlugInInfo info;

// Both IDP_Init and IDP_GetPlugInInfo pass this function on, so the records do not depend on one
// particular entry being called first. kCameraFormatCount must stay within the array's 64 entries.
void Build() {
    static_assert(sizeof formatRecords / sizeof formatRecords[0] >= 19);
    for (int i = 0; i < kCameraFormatCount; ++i)
        codec::FillDecoderFormat(formatRecords[i], kCameraFormats[i], IDP_FORMAT_CAMERA_RAW, 0);
    codec::FillDecoderInfo(info, "Pollisk RAW Plug-in", IDP_CAP_FORMATS, formatRecords, uint32_t(kCameraFormatCount));
}

// Serves the wide and the narrow entry point alike; only the descriptor type differs. A non-zero
// code from RawImage::Open is passed back as the result of the open.
template <class Descriptor>
int32_t Open(const Descriptor* source, IDP_Handle* handle) {
    return codec::OpenHandle<Handle>(Initialised(), source, handle,
                                     [&](const codec::SourceBytes& bytes, std::unique_ptr<Handle>& h) {
        return Guarded([&] {
        const std::string name = codec::SourceName(source);
        // The host offers every ".tif" file here first; only camera raw data is taken.
        const bool tiffNamed = ExtensionOf(name).find("tif") != std::string::npos;
        h = std::make_unique<Handle>();
        if (int32_t r = h->image.Open(bytes.data, bytes.size, tiffNamed); r) return r;
        // The name of an in-memory source still decides tiffNamed, but it is not kept as a path,
        // so no sidecar is looked up under a name that is no file.
        if (!(source->flags & IDP_SOURCE_NOT_A_FILE)) h->path = name;
        return PI_OK;
        });
    });
}

// The entries that describe, decode or list metadata run their work through here: the body
// receives the Handle behind the opaque pointer, and its return code becomes the entry's.
template <class Body>
int32_t With(IDP_Handle handle, Body body) {
    return codec::WithHandle<Handle>(handle, [&](Handle& h) { return Guarded([&] { return body(h); }); });
}

// A non-empty sidecar replaces the embedded packet as a whole; the two are not merged.
std::string Xmp(const Handle& h) {
    std::string xmp = ReadSidecar(h.path);
    return xmp.empty() ? h.image.EmbeddedXmp() : xmp;
}

// Returns a malloc block that the caller frees, with room for the three kinds that can occur. If
// the allocation fails the result is null and count stays 0.
PI_GUID* KindList(const Handle& h, int32_t& count) {
    count = 0;
    auto* kinds = static_cast<PI_GUID*>(std::malloc(3 * sizeof(PI_GUID)));
    if (!kinds) return nullptr;
    kinds[count++] = md::kExif;
    if (const std::string xmp = Xmp(h); !xmp.empty()) {
        kinds[count++] = md::kXmp;
        // The item is created only to learn whether the packet holds one, and is released at once.
        // A packet without it gives a count of 2, one with it a count of 3.
        if (CVykMetadataItem* own = md::ReadVykFromPacket(xmp)) {
            kinds[count++] = md::kVyk;
            own->Release();
        }
    }
    return kinds;
}

// Keeps at most IDP_TEXT_UNITS - 1 UTF-16 units, leaving room for the closing zero. If the cut
// falls between D83D and DE00, the D83D is dropped too and the text ends one unit earlier.
void CopyText(PI_CHAR16 (&to)[IDP_TEXT_UNITS], const std::string& text) {
    const std::u16string wide = win::Utf8ToUtf16(text);
    size_t n = std::min(wide.size(), size_t(IDP_TEXT_UNITS - 1));
    if (n < wide.size() && n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] < 0xDC00) --n;  // no half pair
    std::memcpy(to, wide.data(), n * sizeof(PI_CHAR16));
    to[n] = 0;
}

// LibRaw's flip (bit 4 transpose, 2 rows reversed, 1 columns reversed) as a picture mirrored top
// to bottom first, then turned clockwise.
void OrientationOfFlip(int flip, int32_t& angle, int32_t& mirrored) {
    // Flip 6 (transpose and rows reversed) gives a plain turn of 90 degrees. Flip 1 (columns
    // reversed) gives mirror 1 and angle 180, because a top-to-bottom mirror followed by a half
    // turn equals a left-to-right mirror.
    static const int32_t angles[8] = {0, 180, 0, 180, 90, 270, 90, 270};
    static const int32_t mirrors[8] = {0, 1, 1, 0, 1, 0, 0, 1};
    // The mask keeps the index within the eight entries whatever higher bits flip carries.
    angle = angles[flip & 7];
    mirrored = mirrors[flip & 7];
}

// What a decode reports beside its picture. The host keeps these values in its RAW record.
void FillExtra(Handle& h, int32_t shrink) {
    const RawFacts& f = h.image.Facts();
    IDP_ExtraInfo& e = h.extra;
    // The record is reused for each decode on the handle, so it is cleared first; otherwise the
    // orientation of an earlier mosaic would remain when a developed picture follows.
    std::memset(&e, 0, sizeof e);
    e.flags = IDP_EXTRA_FACTORS | IDP_EXTRA_MATRIX | IDP_EXTRA_CAMERA | IDP_EXTRA_LEVELS | IDP_EXTRA_MORE |
              IDP_EXTRA_ORIENTATION;
    for (int i = 0; i < 4; ++i) {
        e.factors[i] = f.multipliers[i];
        e.doubles[i] = f.multipliers[i];
    }
    // Rows beyond the colour count are written as zero: with three colours the fourth row is 0, 0,
    // 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) e.matrix[r][c] = r < f.colours ? f.camXyz[r][c] : 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) e.runs[r][c] = f.rgbCam[r][c];
    // The fifth value tells the develop whether the picture is still the sensor mosaic, whose
    // largest value is then white minus black; the black level travels in the levels.
    const int32_t values[7] = {1, f.flip, f.colours, f.mosaic ? f.mosaicMaximum : f.white, f.mosaic, shrink, f.shots};
    std::memcpy(e.values, values, sizeof values);
    // Height comes before width in both pairs, first for the picture and then for the raw frame.
    const int32_t camera[5] = {h.image.Height(), h.image.Width(), f.iso, f.rawHeight, f.rawWidth};
    std::memcpy(e.cameraValues, camera, sizeof camera);
    CopyText(e.texts[0], h.image.Make());
    CopyText(e.texts[1], h.image.Model());
    CopyText(e.texts[2], h.path);
    // The filter pattern is an unsigned bit mask carried in a signed field. A value such as
    // 0x94949494 becomes negative here, and the reader has to cast it back to uint32_t.
    e.cameraValue = int32_t(f.filters);
    e.levels[0] = f.black;
    e.levels[1] = f.white;
    // The first four slots hold the black level of each channel; the raw bit depth follows in the
    // fifth.
    for (int i = 0; i < 4; ++i) e.more[i] = f.channelBlack[i];
    e.more[4] = f.rawBits;
    // Developed pictures are upright; the mosaic is as the sensor lies.
    if (f.mosaic) OrientationOfFlip(f.flip, e.orientationAngle, e.verticalFlip);
    // LibRaw does not say which picture settings the camera applied: no as-shot adjustment.
}

// These are the kinds that KindList and IDP_GetMetadataList can produce; a kind added to one
// belongs in all three.
const PI_GUID kReadKinds[] = {md::kExif, md::kXmp, md::kVyk};

}  // namespace
}  // namespace pollisk

using namespace pollisk;

PI_EXPORT int32_t IDP_Init(const PI_InitInfo*) { return InitEntryPoints<Build>(); }

PI_EXPORT int32_t IDP_Free(void) { return PI_OK; }

PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** out) { return HandOutPlugInInfo<Build>(out, info); }

PI_EXPORT int32_t IDP_ShowPlugInDialog(PI_HWND) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IDP_Help(PI_HWND, int32_t, int32_t) { return PI_E_NOT_SUPPORTED; }

PI_EXPORT int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) { return Open(source, handle); }

PI_EXPORT int32_t IDP_OpenImage(const IDP_SourceDescriptorA* source, IDP_Handle* handle) { return Open(source, handle); }

PI_EXPORT int32_t IDP_CloseImage(IDP_Handle handle) {
    return Guarded([&] { return codec::CloseHandle<Handle>(handle); }, PI_E_FAILED);
}

PI_EXPORT int32_t IDP_GetImageInfo(IDP_Handle handle, IDP_ImageInfo* out) {
    if (!out) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](const Handle& h) {
        // The structure is both input and output, so the request flag has to be read before the
        // memset wipes it. It is set again only when a list was really allocated.
        const bool wantKinds = out->flags & IDP_IMAGE_KINDS;
        std::memset(out, 0, sizeof *out);
        out->formatId = h.image.FormatId();
        out->width = h.image.Width();
        out->height = h.image.Height();
        out->bitsPerSample = 16;
        out->samplesPerPixel = 3;
        out->pageCount = 1;
        if (wantKinds) {
            out->kinds = KindList(h, out->kindCount);
            if (out->kinds) out->flags |= IDP_IMAGE_KINDS;
        }
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* out) {
    if (!handle || !out) return PI_E_BAD_ARGUMENT;
    if (page != 0) return PI_E_NO_PAGE;
    return With(handle, [&](const Handle& h) {
        // Read before the clearing, as in IDP_GetImageInfo.
        const bool wantKinds = out->flags & IDP_PAGE_KINDS;
        std::memset(out, 0, sizeof *out);
        out->width = h.image.Width();
        out->height = h.image.Height();
        out->bitsPerSample = 16;
        out->samplesPerPixel = 3;
        if (wantKinds) {
            out->kinds = KindList(h, out->kindCount);
            if (out->kinds) out->flags |= IDP_PAGE_KINDS;
        }
        return PI_OK;
    });
}

// Developed pictures come out upright.
PI_EXPORT int32_t IDP_IsAutoRotated(IDP_Handle handle) { return handle ? 0 : -1; }

PI_EXPORT int32_t IDP_PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result) {
    if (!handle || !request || !result) return PI_E_BAD_ARGUMENT;
    // Cleared before the page check, so after a wrong page or a failed decode dib is null and the
    // caller can pass it to free.
    std::memset(result, 0, sizeof *result);
    if (request->page != 0) return PI_E_NO_PAGE;
    return With(handle, [&](Handle& h) {
        DecodeParams params;
        params.targetWidth = request->targetWidth;
        params.targetHeight = request->targetHeight;
        params.highBitDepth = (request->flags & IDP_REQ_HIGH_BIT_DEPTH) != 0;
        params.fullDevelop = request->decodeMode == 5;
        params.sensorData = (request->flags & IDP_REQ_SENSOR_DATA) != 0;
        params.progress = request->progress;
        params.context = request->progressContext;
        codec::Picture picture;
        int32_t shrink = 1;
        // On failure the handle's extra record is left as the previous decode filled it, and the
        // result stays all zero.
        if (int32_t r = h.image.Decode(params, picture, shrink); r) return r;
        FillExtra(h, shrink);
        result->flags = IDP_RES_EXTRA;
        result->extra = &h.extra;
        // Release hands the bitmap over to the caller, who frees it; the local Picture no longer
        // owns it.
        result->dib = picture.Release();
        return PI_OK;
    });
}

// The host steps RAW pages itself, from one whole decode.
PI_EXPORT int32_t IDP_PageDecodeStart(IDP_Handle, const IDP_DecodeRequest*, IDP_StripHeader*) {
    return PI_E_NOT_SUPPORTED;
}
PI_EXPORT int32_t IDP_PageDecodeStep(IDP_Handle, IDP_Strip*) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IDP_PageDecodeStop(IDP_Handle) { return PI_E_NOT_SUPPORTED; }

PI_EXPORT int32_t IDP_GetMetadataList(IDP_Handle handle, int32_t page, int32_t, void*, PI_MetadataList* list) {
    if (!handle || !list) return PI_E_BAD_ARGUMENT;
    if (page != 0) return PI_E_NO_PAGE;
    return With(handle, [&](const Handle& h) {
        // Each item is created with a reference of our own, which is given up once the list has
        // been handed the item.
        auto add = [list](CMetadataItem* item) {
            list->AddItem(item);
            item->Release();
        };
        if (ExifRawEntry* chain = h.image.Exif()) add(new CExifMetadataItem(chain));
        if (const std::string xmp = Xmp(h); !xmp.empty()) {
            add(new CStringMetadataItem(md::kXmp, xmp.c_str()));
            // This item is parsed out of the same packet that was just added as text, so one
            // packet can yield two list entries.
            if (CVykMetadataItem* own = md::ReadVykFromPacket(xmp)) add(own);
        }
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_GetColorProfileW(IDP_Handle handle, const IDP_ColorProfileRequestW* request) {
    if (!handle || !request) return PI_E_BAD_ARGUMENT;
    return PI_E_NOT_SUPPORTED;  // developed pictures are sRGB
}

// Answers from the fixed list what can be read for a format; which kinds one open file holds is
// told by KindList.
PI_EXPORT int32_t IDP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds) {
    return SupportedMetadataOf(formatId, kReadKinds, std::size(kReadKinds), count, kinds);
}

PI_EXPORT int32_t IDP_GetError(int32_t code, char* buffer, int32_t size) {
    return Guarded([&] { return codec::CopyErrorText(code, buffer, size); }, PI_E_FAILED);
}

PI_EXPORT int32_t ReloadOptions(void) {
    return Guarded([] {
        ReloadSettings();
        return PI_OK;
    }, PI_E_FAILED);
}

PI_EXPORT int32_t APL_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision) {
    return codec::AnswerVersion(major, minor, build, revision);
}
