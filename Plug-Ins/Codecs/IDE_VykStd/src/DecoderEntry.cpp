// The decoder entry points (IDP_*).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CodecSupport/FormatRecords.h"
#include "CodecSupport/Source.h"
#include "Plugin.h"

namespace vyk {
namespace {

// One open image: the format's decoder and the state of a stepped decode.
struct Handle {
    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<Stepper> stepper;  // a codec that decodes as it steps
    Picture steps;                     // or a page decoded whole, handed out row by row
    int32_t nextRow = 0;
};

IDP_FormatInfo formatRecords[kFormatCount];
IDP_PlugInInfo info;

void Build() {
    for (int i = 0; i < kFormatCount; ++i) {
        const FormatDesc& d = kFormats[i];
        codec::FillDecoderFormat(formatRecords[i], {d.id, d.shortName, d.description, d.extensions}, 0, i);
    }
    info.reserved = 0;
    info.version = PI_INFO_VERSION;
    std::strncpy(info.name, "Vyk Standard Image Decoder", sizeof info.name - 1);
    info.flags = IDP_CAP_FORMATS | IDP_CAP_PROGRESSIVE;
    info.formatCount = kFormatCount;
    info.formats = formatRecords;
}

std::unique_ptr<Decoder> NewDecoder(int format) {
    switch (format) {
        case kJpeg: return NewJpegDecoder();
        case kPng: return NewPngDecoder();
        case kTiff: return NewTiffDecoder();
        case kGif: return NewGifDecoder();
        case kBmp: return NewBmpDecoder();
        case kWebp: return NewWebpDecoder();
        default: return nullptr;
    }
}

template <class Descriptor>
int32_t Open(const Descriptor* source, IDP_Handle* handle) {
    if (!Initialised()) return PI_E_NOT_INITIALISED;
    if (!source || !handle) return PI_E_BAD_ARGUMENT;
    *handle = nullptr;
    codec::SourceBytes bytes;
    if (int32_t r = codec::ReadSource(source, bytes); r) return r;
    const int format = SniffFormat(bytes.data, bytes.size);
    if (format < 0) return PI_E_NOT_THIS_FORMAT;
    auto h = std::make_unique<Handle>();
    h->decoder = NewDecoder(format);
    h->decoder->format = Format(format);
    h->decoder->data = bytes.data;
    h->decoder->size = bytes.size;
    if (int32_t r = h->decoder->Open(); r) return r;
    *handle = h.release();
    return PI_OK;
}

Handle* Of(IDP_Handle handle) { return static_cast<Handle*>(handle); }

DecodeParams ParamsOf(const IDP_DecodeRequest& r) {
    DecodeParams p;
    p.targetWidth = r.targetWidth;
    p.targetHeight = r.targetHeight;
    p.highBitDepth = (r.flags & IDP_REQ_HIGH_BIT_DEPTH) != 0;
    p.progress = r.progress;
    p.context = r.progressContext;
    return p;
}

const PI_GUID kJpegKinds[] = {md::kExif, md::kIptc, md::kXmp, md::kColorProfile, md::kText, md::kResolution};
const PI_GUID kPngKinds[] = {md::kExif, md::kXmp, md::kColorProfile, md::kText, md::kResolution};
const PI_GUID kTiffKinds[] = {md::kExif, md::kIptc, md::kXmp, md::kColorProfile, md::kResolution};
const PI_GUID kWebpKinds[] = {md::kExif, md::kXmp, md::kColorProfile};
const PI_GUID kGifKinds[] = {md::kXmp};
const PI_GUID kBmpKinds[] = {md::kResolution};

}  // namespace

int32_t SupportedKinds(uint32_t formatId, int32_t* count, const PI_GUID** kinds, bool writing) {
    if (!count || !kinds) return PI_E_BAD_ARGUMENT;
    switch (FormatOfId(formatId)) {
        case kJpeg: *kinds = kJpegKinds; *count = 6; break;
        case kPng: *kinds = kPngKinds; *count = 5; break;
        case kTiff: *kinds = kTiffKinds; *count = 5; break;
        case kWebp: *kinds = kWebpKinds; *count = 3; break;
        case kGif: *kinds = kGifKinds; *count = writing ? 0 : 1; break;
        case kBmp: *kinds = kBmpKinds; *count = writing ? 0 : 1; break;
        default: *count = 0; *kinds = nullptr; return PI_E_NOT_THIS_FORMAT;
    }
    return PI_OK;
}

}  // namespace vyk

using namespace vyk;

PI_EXPORT int32_t IDP_Init(const PI_InitInfo*) {
    static const bool built = (Build(), true);
    (void)built;
    CurrentOptions();
    MarkInitialised();
    return PI_OK;
}

PI_EXPORT int32_t IDP_Free(void) { return PI_OK; }

PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** out) {
    if (!out) return PI_E_BAD_ARGUMENT;
    static const bool built = (Build(), true);
    (void)built;
    *out = &info;
    return PI_OK;
}

PI_EXPORT int32_t IDP_ShowPlugInDialog(PI_HWND) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IDP_Help(PI_HWND, int32_t, int32_t) { return PI_E_NOT_SUPPORTED; }

PI_EXPORT int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) {
    return Guard([&] { return Open(source, handle); });
}

PI_EXPORT int32_t IDP_OpenImage(const IDP_SourceDescriptorA* source, IDP_Handle* handle) {
    return Guard([&] { return Open(source, handle); });
}

PI_EXPORT int32_t IDP_CloseImage(IDP_Handle handle) {
    delete Of(handle);
    return PI_OK;
}

PI_EXPORT int32_t IDP_GetImageInfo(IDP_Handle handle, IDP_ImageInfo* out) {
    if (!handle || !out) return PI_E_BAD_ARGUMENT;
    return Guard([&] {
        Decoder& d = *Of(handle)->decoder;
        const bool wantKinds = out->flags & IDP_IMAGE_KINDS;
        PageInfo page;
        if (int32_t r = d.Page(0, page); r) return r;
        std::memset(out, 0, sizeof *out);
        out->formatId = kFormats[d.format].id;
        out->width = page.width;
        out->height = page.height;
        out->bitsPerSample = page.bitsPerSample;
        out->samplesPerPixel = page.samplesPerPixel;
        out->pageCount = d.PageCount();
        if (d.PageCount() > 1) out->flags |= IDP_IMAGE_MULTIPAGE;
        if (d.Animated()) out->flags |= IDP_IMAGE_ANIMATED;
        if (wantKinds) {
            MetaBlocks blocks;
            if (d.Metadata(0, blocks) == PI_OK) out->kinds = KindList(blocks, out->kindCount);
            if (out->kinds) out->flags |= IDP_IMAGE_KINDS;
        }
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* out) {
    if (!handle || !out) return PI_E_BAD_ARGUMENT;
    return Guard([&] {
        Decoder& d = *Of(handle)->decoder;
        const bool wantKinds = out->flags & IDP_PAGE_KINDS;
        PageInfo p;
        if (int32_t r = d.Page(page, p); r) return r;
        std::memset(out, 0, sizeof *out);
        out->width = p.width;
        out->height = p.height;
        out->bitsPerSample = p.bitsPerSample;
        out->samplesPerPixel = p.samplesPerPixel;
        out->frameDelay = p.delay;
        if (p.grey) out->flags |= IDP_PAGE_GREY;
        if (wantKinds) {
            MetaBlocks blocks;
            if (d.Metadata(page, blocks) == PI_OK) out->kinds = KindList(blocks, out->kindCount);
            if (out->kinds) out->flags |= IDP_PAGE_KINDS;
        }
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_IsAutoRotated(IDP_Handle handle) {
    if (!handle) return -1;
    return Of(handle)->decoder->AutoRotates() ? 0 : 1;
}

PI_EXPORT int32_t IDP_PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result) {
    if (!handle || !request || !result) return PI_E_BAD_ARGUMENT;
    return Guard([&] {
        std::memset(result, 0, sizeof *result);
        Picture picture;
        if (int32_t r = Of(handle)->decoder->Decode(request->page, ParamsOf(*request), picture); r) return r;
        result->dib = picture.Release();
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_PageDecodeStart(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_StripHeader* header) {
    if (!handle || !request || !header) return PI_E_BAD_ARGUMENT;
    return Guard([&] {
        Handle& h = *Of(handle);
        if (h.decoder->format != kJpeg && h.decoder->format != kPng && h.decoder->format != kTiff)
            return PI_E_NOT_SUPPORTED;  // the host steps the others itself
        DecodeParams params = ParamsOf(*request);
        params.highBitDepth = false;
        h.stepper.reset();
        h.steps = Picture();
        int32_t code = PI_OK;
        h.stepper = h.decoder->StartSteps(request->page, params, *header, code);
        if (h.stepper || code) return code;
        Picture picture;
        if (int32_t r = h.decoder->Decode(request->page, params, picture); r) return r;
        if (picture.Bpp() > 32 || picture.Compression()) return PI_E_NOT_SUPPORTED;
        std::memset(header, 0, sizeof *header);
        header->flags = IDP_STRIP_TOP_FIRST;
        header->width = picture.Width();
        header->height = picture.Height();
        header->bitsPerPixel = picture.Bpp();
        header->paletteCount = int32_t(picture.PaletteCount());
        if (picture.PaletteCount()) std::memcpy(header->palette, picture.Palette(), 4 * size_t(picture.PaletteCount()));
        h.steps = std::move(picture);
        h.nextRow = 0;
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_PageDecodeStep(IDP_Handle handle, IDP_Strip* strip) {
    if (!handle || !strip) return PI_E_BAD_ARGUMENT;
    Handle& h = *Of(handle);
    if (h.stepper) return Guard([&] { return h.stepper->Step(*strip); });
    if (h.steps.Empty()) return PI_E_FAILED;
    if (h.nextRow >= h.steps.Height()) return PI_E_FAILED;
    const int32_t y = h.nextRow++;
    FillRowStrip(*strip, y, h.steps.Width(), h.steps.Height(), h.steps.Row(y));
    return PI_OK;
}

PI_EXPORT int32_t IDP_PageDecodeStop(IDP_Handle handle) {
    if (!handle) return PI_E_BAD_ARGUMENT;
    Of(handle)->stepper.reset();
    Of(handle)->steps = Picture();
    return PI_OK;
}

PI_EXPORT int32_t IDP_GetMetadataList(IDP_Handle handle, int32_t page, int32_t, void*, PI_MetadataList* list) {
    if (!handle || !list) return PI_E_BAD_ARGUMENT;
    return Guard([&] {
        MetaBlocks blocks;
        if (int32_t r = Of(handle)->decoder->Metadata(page, blocks); r) return r;
        AddMetadataItems(blocks, list);
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_GetColorProfileW(IDP_Handle handle, const IDP_ColorProfileRequestW* request) {
    if (!handle || !request || !request->path) return PI_E_BAD_ARGUMENT;
    return Guard([&] {
        MetaBlocks blocks;
        if (int32_t r = Of(handle)->decoder->Metadata(0, blocks); r) return r;
        if (blocks.icc.empty()) return PI_E_NOT_SUPPORTED;
        return ReplaceFile(WideToUtf8(request->path), blocks.icc);
    });
}

PI_EXPORT int32_t IDP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds) {
    return SupportedKinds(formatId, count, kinds, false);
}

PI_EXPORT int32_t IDP_GetError(int32_t code, char* buffer, int32_t size) {
    return codec::CopyErrorText(code, buffer, size);
}

PI_EXPORT int32_t ReloadOptions(void) {
    ReloadOptionsNow();
    return PI_OK;
}

PI_EXPORT int32_t APL_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision) {
    if (major) *major = 1;
    if (minor) *minor = 0;
    if (build) *build = 0;
    if (revision) *revision = 0;
    return PI_OK;
}
