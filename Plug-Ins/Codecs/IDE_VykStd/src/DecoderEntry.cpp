// The decoder entry points (IDP_*).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CodecSupport/DecoderEntry.h"
#include "CodecSupport/FormatRecords.h"
#include "Plugin.h"

namespace vyk {
namespace {

// One open image: the format's decoder and the state of a stepped decode.
struct Handle {
    // Members are destroyed in reverse order, so a stepper goes before the decoder that made it.
    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<Stepper> stepper;  // a codec that decodes as it steps
    Picture steps;                     // or a page decoded whole, handed out row by row
    // Counts the rows of steps already handed out. IDP_PageDecodeStart sets it back to 0 when it
    // fills steps.
    int32_t nextRow = 0;
};

// These records have static storage because the host receives pointers to them and may keep using
// them after the call.
IDP_FormatInfo formatRecords[kFormatCount];
IDP_PlugInInfo info;

void Build() {
    for (int i = 0; i < kFormatCount; ++i) {
        const FormatDesc& d = kFormats[i];
        codec::FillDecoderFormat(formatRecords[i], {d.id, d.shortName, d.description, d.extensions}, 0, i);
    }
    codec::FillDecoderInfo(info, "Vyk Standard Image Decoder", IDP_CAP_FORMATS | IDP_CAP_PROGRESSIVE, formatRecords,
                           kFormatCount);
}

void BuildOnce() {
    // The static's initialiser runs Build a single time, even when threads arrive together; the
    // comma expression only supplies a value to store.
    static const bool built = (Build(), true);
    (void)built;
}

// Null is returned only for a number outside the six formats. SniffFormat never gives one apart
// from -1, which Make turns away first, so Make uses the result without a test.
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

// The format is found by the bytes' signature, never by the name.
int32_t Make(const codec::SourceBytes& bytes, std::unique_ptr<Handle>& h) {
    const int format = SniffFormat(bytes.data, bytes.size);
    if (format < 0) return PI_E_NOT_THIS_FORMAT;
    h = std::make_unique<Handle>();
    h->decoder = NewDecoder(format);
    h->decoder->format = Format(format);
    // The decoder borrows the source bytes, so they must live as long as the handle. Format, data
    // and size are set before Open because it takes no arguments and has to find them in the
    // decoder.
    h->decoder->data = bytes.data;
    h->decoder->size = bytes.size;
    return h->decoder->Open();
}

template <class Body>
int32_t With(IDP_Handle handle, Body body) {
    // All entry points that work on an open image turn the opaque handle into a Handle here; only
    // closing goes its own way.
    return codec::WithHandle<Handle>(handle, body);
}

DecodeParams ParamsOf(const IDP_DecodeRequest& r) {
    DecodeParams p;
    p.targetWidth = r.targetWidth;
    p.targetHeight = r.targetHeight;
    p.highBitDepth = (r.flags & IDP_REQ_HIGH_BIT_DEPTH) != 0;
    // An embedded preview may stand in only when the request names a target size, and one
    // dimension is enough. Mode 0 with a width of 160 and no height allows it; mode 0 with neither
    // dimension does not.
    p.embeddedAllowed = (r.decodeMode == 0 || r.decodeMode == 3) && (r.targetWidth > 0 || r.targetHeight > 0);
    p.progress = r.progress;
    p.context = r.progressContext;
    return p;
}

// SupportedKinds hands out pointers into these arrays and takes the counts from their sizes, so
// adding a kind to a row is enough to announce it.
const PI_GUID kJpegKinds[] = {md::kExif, md::kIptc, md::kXmp, md::kVyk, md::kColorProfile, md::kText, md::kResolution};
const PI_GUID kPngKinds[] = {md::kExif, md::kXmp, md::kVyk, md::kColorProfile, md::kText, md::kResolution};
const PI_GUID kTiffKinds[] = {md::kExif,         md::kIptc,       md::kXmp, md::kVyk,
                              md::kColorProfile, md::kResolution, md::kAudio};
const PI_GUID kWebpKinds[] = {md::kExif, md::kXmp, md::kVyk, md::kColorProfile};
const PI_GUID kGifKinds[] = {md::kXmp};
const PI_GUID kBmpKinds[] = {md::kResolution};

}  // namespace

// Serves both the decoder and the encoder, with writing telling them apart. The array stays the
// plug-in's own, and the caller must not free it.
int32_t SupportedKinds(uint32_t formatId, int32_t* count, const PI_GUID** kinds, bool writing) {
    if (!count || !kinds) return PI_E_BAD_ARGUMENT;
    switch (FormatOfId(formatId)) {
        case kJpeg: *kinds = kJpegKinds; *count = int32_t(std::size(kJpegKinds)); break;
        case kPng: *kinds = kPngKinds; *count = int32_t(std::size(kPngKinds)); break;
        case kTiff: *kinds = kTiffKinds; *count = int32_t(std::size(kTiffKinds)); break;
        case kWebp: *kinds = kWebpKinds; *count = int32_t(std::size(kWebpKinds)); break;
        // GIF and BMP metadata can be read but not rewritten, so writing reports a count of 0.
        // This has to agree with SetMetadata, which refuses both formats.
        case kGif: *kinds = kGifKinds; *count = writing ? 0 : 1; break;
        case kBmp: *kinds = kBmpKinds; *count = writing ? 0 : 1; break;
        // The outputs are cleared before the error, so a host that ignores the code finds an empty
        // list.
        default: *count = 0; *kinds = nullptr; return PI_E_NOT_THIS_FORMAT;
    }
    return PI_OK;
}

}  // namespace vyk

using namespace vyk;

// The initialised mark is set last, once the tables are built. The encoder's IEP_Init sets the
// same mark.
PI_EXPORT int32_t IDP_Init(const PI_InitInfo*) {
    BuildOnce();
    CurrentOptions();
    MarkInitialised();
    return PI_OK;
}

// Nothing is torn down: the tables are static and the initialised mark stays set.
PI_EXPORT int32_t IDP_Free(void) { return PI_OK; }

PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** out) {
    if (!out) return PI_E_BAD_ARGUMENT;
    // Building here as well lets the host ask for the description before IDP_Init.
    BuildOnce();
    *out = &info;
    return PI_OK;
}

PI_EXPORT int32_t IDP_ShowPlugInDialog(PI_HWND) { return PI_E_NOT_SUPPORTED; }
PI_EXPORT int32_t IDP_Help(PI_HWND, int32_t, int32_t) { return PI_E_NOT_SUPPORTED; }

// This and the narrow version differ only in the descriptor type; both let Make pick the decoder
// from the bytes.
PI_EXPORT int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) {
    return codec::OpenHandle<Handle>(Initialised(), source, handle, Make);
}

PI_EXPORT int32_t IDP_OpenImage(const IDP_SourceDescriptorA* source, IDP_Handle* handle) {
    return codec::OpenHandle<Handle>(Initialised(), source, handle, Make);
}

PI_EXPORT int32_t IDP_CloseImage(IDP_Handle handle) { return codec::CloseHandle<Handle>(handle); }

PI_EXPORT int32_t IDP_GetImageInfo(IDP_Handle handle, IDP_ImageInfo* out) {
    if (!out) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](Handle& h) {
        Decoder& d = *h.decoder;
        // The flags carry the host's wish in and the findings out, so the wish must be read before
        // the structure is cleared.
        const bool wantKinds = out->flags & IDP_IMAGE_KINDS;
        PageInfo page;
        // The page is read before out is cleared, so a failure leaves the host's structure as it
        // was.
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
        // Only a TIFF can carry the picture's sound, so only its metadata is read for the flag.
        MetaBlocks blocks;
        // Reading metadata costs work, so it is done only on request or for the sound flag. If it
        // fails, the call still succeeds, without kinds.
        if ((wantKinds || d.format == kTiff) && d.Metadata(0, blocks) == PI_OK) {
            if (!blocks.audio.empty()) out->flags |= IDP_IMAGE_SOUND;
            if (wantKinds) out->kinds = KindList(blocks, out->kindCount);
        }
        // The flag is set only when there is a list, so it tells the host that kinds holds memory
        // to release.
        if (out->kinds) out->flags |= IDP_IMAGE_KINDS;
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* out) {
    if (!out) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](Handle& h) {
        Decoder& d = *h.decoder;
        // As in IDP_GetImageInfo, the wish is saved before the structure is cleared.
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
            // The kinds are those of the page asked for, whereas IDP_GetImageInfo looks at page 0.
            if (d.Metadata(page, blocks) == PI_OK) out->kinds = KindList(blocks, out->kindCount);
            if (out->kinds) out->flags |= IDP_PAGE_KINDS;
        }
        return PI_OK;
    });
}

// The result is not an error code at first sight: a null handle gives -1, a decoder that rotates
// by itself gives 0, and one that does not gives 1.
PI_EXPORT int32_t IDP_IsAutoRotated(IDP_Handle handle) {
    if (!handle) return -1;
    return With(handle, [](Handle& h) { return h.decoder->AutoRotates() ? 0 : 1; });
}

PI_EXPORT int32_t IDP_PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result) {
    if (!request || !result) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](Handle& h) {
        // Clearing first means that a failed decode leaves a null dib and no flags.
        std::memset(result, 0, sizeof *result);
        Picture picture;
        // The mark lives in the decoder and outlasts a call, so it is reset lest an earlier decode
        // show up in this result.
        h.decoder->reducedResult = false;
        if (int32_t r = h.decoder->Decode(request->page, ParamsOf(*request), picture); r) return r;
        // Release passes the bitmap to the host; the local picture no longer frees it.
        result->dib = picture.Release();
        if (h.decoder->reducedResult) result->flags |= IDP_RES_PROP2;
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_PageDecodeStart(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_StripHeader* header) {
    if (!request || !header) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](Handle& h) {
        if (h.decoder->format != kJpeg && h.decoder->format != kPng && h.decoder->format != kTiff)
            return PI_E_NOT_SUPPORTED;  // the host steps the others itself
        DecodeParams params = ParamsOf(*request);
        // Strips carry at most 32 bits per pixel, so deep output is not asked for here.
        params.highBitDepth = false;
        // Starting again drops an unfinished stepped decode, whichever of the two ways it was
        // using.
        h.stepper.reset();
        h.steps = Picture();
        int32_t code = PI_OK;
        h.stepper = h.decoder->StartSteps(request->page, params, *header, code);
        // There are three outcomes. A stepper means the codec decodes as it goes, an error code
        // without one ends the call, and neither means the whole page is decoded below and handed
        // out by row.
        if (h.stepper || code) return code;
        Picture picture;
        h.decoder->reducedResult = false;
        if (int32_t r = h.decoder->Decode(request->page, params, picture); r) return r;
        // A decoder may still return a deep or compressed picture, which the strip header cannot
        // describe.
        if (picture.Bpp() > 32 || picture.Compression()) return PI_E_NOT_SUPPORTED;
        std::memset(header, 0, sizeof *header);
        header->flags = IDP_STRIP_TOP_FIRST;
        if (h.decoder->reducedResult) header->flags |= IDP_STRIP_PROP2;
        header->width = picture.Width();
        header->height = picture.Height();
        header->bitsPerPixel = picture.Bpp();
        header->paletteCount = int32_t(picture.PaletteCount());
        if (picture.PaletteCount()) std::memcpy(header->palette, picture.Palette(), 4 * size_t(picture.PaletteCount()));
        // The handle keeps the picture because each strip points into it. The header is filled
        // first, as the move empties the local picture.
        h.steps = std::move(picture);
        h.nextRow = 0;
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_PageDecodeStep(IDP_Handle handle, IDP_Strip* strip) {
    if (!strip) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](Handle& h) {
        if (h.stepper) return h.stepper->Step(*strip);
        // Fails when no decode was started and also after the last row. A picture of 3 rows gives
        // three strips, and the fourth call fails.
        if (h.steps.Empty() || h.nextRow >= h.steps.Height()) return PI_E_FAILED;
        const int32_t y = h.nextRow++;
        // The strip points into the kept picture, so its data is valid only until the decode is
        // stopped or restarted or the handle is closed.
        FillRowStrip(*strip, y, h.steps.Width(), h.steps.Height(), h.steps.Row(y));
        return PI_OK;
    });
}

// Both ways of stepping are cleared, so the call also works when nothing was started or it is
// repeated.
PI_EXPORT int32_t IDP_PageDecodeStop(IDP_Handle handle) {
    return With(handle, [](Handle& h) {
        h.stepper.reset();
        h.steps = Picture();
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_GetMetadataList(IDP_Handle handle, int32_t page, int32_t, void*, PI_MetadataList* list) {
    if (!list) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](Handle& h) {
        MetaBlocks blocks;
        // A read error leaves the list untouched. A page without metadata is a success that adds
        // nothing.
        if (int32_t r = h.decoder->Metadata(page, blocks); r) return r;
        AddMetadataItems(blocks, list);
        return PI_OK;
    });
}

PI_EXPORT int32_t IDP_GetColorProfileW(IDP_Handle handle, const IDP_ColorProfileRequestW* request) {
    if (!request || !request->path) return PI_E_BAD_ARGUMENT;
    return With(handle, [&](Handle& h) {
        MetaBlocks blocks;
        if (int32_t r = h.decoder->Metadata(0, blocks); r) return r;
        // Without a profile the call ends before the target path is touched. Otherwise the raw
        // profile bytes of page 0 become the file's whole content.
        if (blocks.icc.empty()) return PI_E_NOT_SUPPORTED;
        return ReplaceFile(WideToUtf8(request->path), blocks.icc);
    });
}

PI_EXPORT int32_t IDP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds) {
    // Passing false asks for the readable kinds, so GIF and BMP report one each.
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
    return codec::AnswerVersion(major, minor, build, revision);
}
