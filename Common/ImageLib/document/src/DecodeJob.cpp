// One page's decode: at once, or strip by strip into an output picture that fills while views
// show it.
#include "ImageDocument/DecodeJob.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Develop/Gamma.h"
#include "ImageDocument/DevelopProcessing.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/ScanLine.h"
#include "ImageOps/DisplayOps.h"
#include "ImageOps/GeometryOps.h"
#include "PlugIns/PlugInKinds.h"
#include "WholeDecodeCalls.h"
#include "Win/MulDiv.h"

namespace {

// Progress is counted in ten-thousandths. kHalf is the share of the first pass when a page needs
// two.
constexpr int kComplete = 10000;
constexpr int kHalf = 5000;

bool KnownBitCount(int bits) {
    switch (bits) {
        case 1: case 4: case 8: case 16: case 24: case 32: case 48: case 64: return true;
        default: return false;
    }
}

// Depths below 8 count as one byte, so the result is a true pixel step only from 8 bits up;
// PlaceColumn turns shallower sources away for that reason.
int BytesPerPixel(int bits) { return bits <= 8 ? 1 : bits / 8; }

}  // namespace

DecodeJob::DecodeJob(ID_PlugIn* decoder, IDP_Handle handle) : decoder_(decoder), handle_(handle) {}

DecodeJob::~DecodeJob() { Clean(); }

// Brings the job back to its empty state, for the destructor and at the start of each decode. The
// palette and the metafile are deleted only while the job still owns them. A block left in result_
// is freed here, which is why TakeResultDib takes the pointer out of the record before it uses the
// block.
void DecodeJob::Clean() {
    // A step decode that is still open is closed first; clearing the flag afterwards keeps a
    // second Clean from stopping it again.
    if (decoderSteps_ && decoder_) decoder_->PageDecodeStop(handle_);
    decoderSteps_ = false;
    if (ownsPalette_ && palette_) DeletePalette(palette_);
    if (ownsMetafile_ && metafile_) DeleteEnhMetaFile(metafile_);
    palette_ = nullptr;
    metafile_ = nullptr;
    ownsPalette_ = ownsMetafile_ = false;
    if (result_.dib) std::free(result_.dib);
    result_ = {};
    display_.Release();
    sixteen_.Release();
    source_.Release();
    output_.Release();
    intermediate_.Release();
    shrinker_.reset();
    reducer_.reset();
    builder_.reset();
    gamma_.reset();
    row1_.clear();
    row2_.clear();
    sourcePalette_.clear();
    header_ = {};
    metafileOnly_ = false;
    rowsDone_ = hostStrip_ = progress_ = overall_ = 0;
    passes_ = pass_ = 1;
    decoded_ = {};
}

// The request only points at the text of `settings`, so it is usable no longer than that string
// lives unchanged. An empty text is passed as null.
IDP_DecodeRequest DecodeJob::RequestFor(const DecodeSettings& settings) {
    IDP_DecodeRequest request{};
    if (settings.highBitDepth) request.flags |= IDP_REQ_HIGH_BIT_DEPTH;
    if (settings.flags & kSettingsOption4) request.flags |= IDP_REQ_OPTION4;
    if (settings.decoderOption8 != 0.0f) request.flags |= IDP_REQ_OPTION8;
    request.page = settings.page;
    request.targetWidth = settings.width;
    request.targetHeight = settings.height;
    request.decodeMode = settings.decodeMode;
    request.progress = settings.progress;
    request.progressContext = settings.progressContext;
    request.developSettings = settings.developSettings.empty() ? nullptr : settings.developSettings.c_str();
    return request;
}

void DecodeJob::BuildRequest() {
    request_ = RequestFor(settings_);
    // The pointer set by RequestFor is replaced by one into the job's own copy, which stays in
    // place for the decode calls that use request_, whatever happens to settings_.developSettings.
    requestText_ = settings_.developSettings;
    request_.developSettings = requestText_.empty() ? nullptr : requestText_.c_str();
}

// Takes the decoder's additional data into settings_, where Develop reads it, so it has to run
// after the decode call and before Develop. Each group is copied only if its flag is set; a group
// without its flag leaves the earlier values standing.
void DecodeJob::CopyExtra(const IDP_ExtraInfo* extra) {
    if (!(result_.flags & IDP_RES_EXTRA) || !extra) return;
    DecodeSettings& s = settings_;
    if ((extra->flags & IDP_EXTRA_DEVELOP_TEXT) && extra->developText) s.decoderDevelopText = extra->developText;
    if (extra->flags & IDP_EXTRA_FACTORS) {
        std::copy(extra->factors, extra->factors + 4, s.factors);
        s.hasFactors = true;
    }
    if (extra->flags & IDP_EXTRA_MATRIX) {
        std::memcpy(s.raw.values, extra->values, sizeof s.raw.values);
        // The row count comes from the decoder and bounds the copy into the matrix. A count of 7
        // copies four rows, and the clamped 4 is stored too, so that later readers see the number
        // of rows really present.
        const int rows = std::clamp(extra->values[2], 0, 4);
        s.raw.values[2] = rows;
        for (int r = 0; r < rows; ++r) std::copy(extra->matrix[r], extra->matrix[r] + 3, s.raw.matrix[r]);
        std::memcpy(s.raw.runs, extra->runs, sizeof s.raw.runs);
    }
    if (extra->flags & IDP_EXTRA_CAMERA) {
        std::memcpy(s.raw.cameraValues, extra->cameraValues, sizeof s.raw.cameraValues);
        std::memcpy(s.raw.texts, extra->texts, sizeof s.raw.texts);
        // The texts were copied as plain memory, so the last unit of each is set to zero to make
        // sure that every one ends inside its field.
        for (auto& text : s.raw.texts) text[IDP_TEXT_UNITS - 1] = 0;
        s.raw.cameraValue = extra->cameraValue;
    }
    if (extra->flags & IDP_EXTRA_LEVELS) std::copy(extra->levels, extra->levels + 2, s.raw.levels);
    if (extra->flags & IDP_EXTRA_MORE) std::copy(extra->more, extra->more + 5, s.raw.more);
}

// Turns the decoder's block into a picture and settles who frees it. Taking the pointer out of
// result_ keeps Clean from freeing it as well; until the owner picture exists, freeBlock releases
// it on each early return. A null result means that there was no block, that its header failed a
// check or that a picture could not be made.
CDIBPtr DecodeJob::TakeResultDib() {
    void* block = result_.dib;
    result_.dib = nullptr;
    if (!block) return CDIBPtr();
    struct Free {
        void* block;
        ~Free() { std::free(block); }
    } freeBlock{block};
    // The block comes from the decoder's malloc: its header is believed only as far as it is
    // sane and its rows lie inside the block.
    const uint64_t blockSize = malloc_usable_size(block);
    if (blockSize < sizeof(BITMAPINFOHEADER)) return CDIBPtr();
    BITMAPINFOHEADER h;
    std::memcpy(&h, block, sizeof h);
    const bool grey16 = h.biCompression == BI_GRAY16;
    const bool deep = h.biCompression == BI_16BITPERCHANNEL;
    // INT32_MIN is refused because the sign change for top-down pictures further down would
    // overflow on it.
    if (h.biSize < sizeof h || h.biSize > blockSize || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN || !KnownBitCount(h.biBitCount) || h.biClrUsed > 256 ||
        !(h.biCompression == 0 || (grey16 && h.biBitCount == 16) || (deep && (h.biBitCount == 48 || h.biBitCount == 64))))
        return CDIBPtr();
    // Up to 8 bits a biClrUsed of 0 stands for the full table, so a 4-bit picture has 1 << 4 = 16
    // entries. Deeper pictures are taken to have none.
    const int colors = h.biBitCount <= 8 ? (h.biClrUsed ? int(h.biClrUsed) : 1 << h.biBitCount) : 0;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const uint64_t bytes = DibImageSize(h.biWidth, height, h.biBitCount);
    const uint64_t offset = uint64_t(h.biSize) + uint64_t(colors) * 4;
    // Header, palette and pixels must fit together: 100 by 50 pixels at 24 bits need 40 + 15000
    // bytes. Testing `bytes` against the block first keeps the subtraction from wrapping below
    // zero.
    if (bytes == 0 || bytes > blockSize || offset > blockSize - bytes) return CDIBPtr();
    // The picture is a view into the decoder's block, which one 32-bit row of its whole size
    // owns: no second buffer of the picture's size is made or touched.
    auto* base = static_cast<uint8_t*>(block);
    // The owner is described as a single row of 32-bit pixels, so its width is a quarter of the
    // block's size and has to fit in an int32_t.
    const uint64_t words = blockSize / 4;
    if (words > uint64_t(INT32_MAX)) return CDIBPtr();
    auto* whole = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFO)));
    if (!whole) return CDIBPtr();
    whole->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    whole->bmiHeader.biWidth = int32_t(words);
    whole->bmiHeader.biHeight = 1;
    whole->bmiHeader.biPlanes = 1;
    whole->bmiHeader.biBitCount = 32;
    CDIBPtr owner = GetDIBManager()->CreateDIBFromBitmapInfo(whole, base);
    if (owner.IsNull()) {
        std::free(whole);
        return CDIBPtr();
    }
    // From here the owner holds the block, and freeBlock must not release it again when the method
    // returns.
    freeBlock.block = nullptr;
    // The palette starts directly behind the biSize bytes of the header and the pixels follow it
    // at `offset`. Passing the owner along ties the block's life to the view that reads from it.
    return GetDIBManager()->CreateDIBSharingBits(h.biWidth, h.biHeight, h.biBitCount, colors,
                                                 colors ? reinterpret_cast<const RGBQUAD*>(base + h.biSize) : nullptr,
                                                 grey16, owner, offset);
}

// Draws the vector page into a new 24-bit picture of the requested size, where a side of 0 becomes
// 1. With the oversize flag both sides are multiplied by four, so 200 by 100 is drawn as 800 by
// 400, which FinishWhole can then scale down into the box.
int DecodeJob::RenderMetafile(CDIBPtr& picture) {
    int rc = decoder_->GetPageInfo(handle_, settings_.page, &pageInfo_);
    // The list is freed before the return code is looked at, so a failed call does not leak it.
    // The pointer is cleared because pageInfo_ stays in the job.
    if (pageInfo_.flags & IDP_PAGE_KINDS) std::free(pageInfo_.kinds);
    pageInfo_.kinds = nullptr;
    if (rc < 0) return rc;
    int w = std::max(1, settings_.width), h = std::max(1, settings_.height);
    if (settings_.flags & kSettingsMetafileOversize) {
        w *= 4;
        h *= 4;
    }
    picture = GetDIBManager()->CreateDIB(w, (settings_.flags & kSettingsTopDown) ? -h : h, 24);
    if (picture.IsNull()) return -1;
    // The window colour of the desktop's light themes.
    std::memset(picture->GetBits(), 0xFF, picture->GetImageSize());
    return metafile_->Render(*picture) ? 0 : -1;
}

// Replaces the picture with its developed form. A return of 0 also covers the cases with nothing
// to do: no picture, no text, or a developInfoRequest, which leaves the picture undeveloped.
int DecodeJob::Develop(CDIBPtr& picture) {
    const DecodeSettings& s = settings_;
    if (s.developInfoRequest || picture.IsNull()) return 0;
    // For RAW pages the decoder's own text decides whether there is anything to do, for other
    // pages the caller's settings.
    const std::wstring& text = s.isRaw ? s.decoderDevelopText : s.developSettings;
    if (text.empty()) return 0;
    CDIBPtr developed;
    ApplyDevelopProcessing(developed, picture, s.isRaw, s.factors, &s.raw, s.decoderDevelopText.c_str(),
                           s.developSettings.c_str(), s.progress, s.progressContext);
    if (developed.IsNull()) return -1;
    picture = developed;
    return 0;
}

// Decodes the page in one call and leaves it in display_ or sixteen_, or as metafile_ alone. On
// success the decoder's own code is returned, so callers should test for a negative value and not
// for exactly 0.
int DecodeJob::DecodeWhole(const DecodeSettings& settings, AfterWhole after) {
    Clean();
    settings_ = settings;
    BuildRequest();
    const WholeDecodeCalls then(after, settings_.page);
    const int rc = decoder_->PageDecode(handle_, &request_, &result_, then.Calls());
    if (rc < 0) {
        // A failed call hands nothing over, whatever the record says.
        if (result_.dib) std::free(result_.dib);
        result_ = {};
        return rc;
    }
    if (result_.metafile) {
        // Ownership is recorded before anything below can fail, so that the next Clean deletes the
        // metafile on those paths too.
        metafile_ = static_cast<HENHMETAFILE>(result_.metafile);
        ownsMetafile_ = true;
    }
    CDIBPtr picture;
    if (result_.dib) {
        picture = TakeResultDib();
        if (picture.IsNull()) return -1;
    } else if (metafile_ && (settings_.flags & kSettingsRenderMetafiles)) {
        const int r = RenderMetafile(picture);
        if (r < 0) return r;
    }
    if (picture.IsNull() && !metafile_) return rc == PI_E_WRONG_SIZE ? rc : -1;
    CopyExtra(result_.extra);
    // A metafile that was not to be rendered is a complete result without a picture, so there is
    // nothing to finish.
    if (picture.IsNull()) return rc;
    return FinishWhole(std::move(picture)) < 0 ? -1 : (display_.IsNull() && sixteen_.IsNull() ? -1 : rc);
}

// Takes the decoded picture through developing, conversion, scaling, colour reduction and gamma,
// in that order. Scaling comes before the reduction so that it works on the picture's full colours
// and not on those of the reduced one.
int DecodeJob::FinishWhole(CDIBPtr picture) {
    const DecodeSettings& s = settings_;
    if (Develop(picture) < 0) return -1;
    if (picture->GetBitCount() == 64 && !(request_.flags & IDP_REQ_HIGH_BIT_DEPTH)) {
        CImagePtr converted;
        if (ConvertDIBFormat(converted, picture, PF_RGB24).IsNull()) return -1;
        picture = converted;
    }
    const int rc = decoder_->GetPageInfo(handle_, s.page, &pageInfo_);
    if (pageInfo_.flags & IDP_PAGE_KINDS) std::free(pageInfo_.kinds);
    pageInfo_.kinds = nullptr;
    if (rc < 0) return rc;
    // Requests for high bit depth or for develop information skip scaling, reduction and gamma and
    // receive the picture at the size it was decoded in.
    if (!s.highBitDepth && !s.developInfoRequest) {
        int tw = s.width, th = s.height;
        const int pw = picture->GetWidth(), ph = picture->GetHeight();
        // The picture is only ever made smaller here. One that fits the box stays as it is, and so
        // does any picture when a side of the box is 0.
        if (tw > 0 && th > 0 && (pw > tw || ph > th)) {
            if (!s.keepAspect && (s.decodeMode == 0 || s.decodeMode == 3)) {
                // One factor serves both sides: 4000 by 3000 pixels in a box of 800 by 800 give
                // min(0.2, 0.267) = 0.2 and so 800 by 600. The minimum of 1 keeps a very narrow
                // picture from losing a side.
                const double scale = std::min(double(tw) / pw, double(th) / ph);
                if (scale <= 1.0) {
                    tw = std::max(1, int(pw * scale + 0.5));
                    th = std::max(1, int(ph * scale + 0.5));
                }
            }
            // The page's size is compared, not the picture's, because the decoder was given the
            // target size and may have delivered fewer pixels. The division is whole: 4000 to 1000
            // gives 4 and method 1, 3999 to 1000 gives 3 and method 0.
            int method = (pageInfo_.width / tw > 3 || pageInfo_.height / th > 3) ? 1 : 0;
            if ((s.flags & kSettingsFastScaling) && (picture->GetBitCount() > 8 || picture->IsGrayscale())) method = 3;
            CImagePtr resized;
            if (ResizeDIB(resized, picture, tw, th, method, s.progress, s.progressContext).IsNull()) return -1;
            picture = resized;
        }
        int mode = s.paletteMode;
        if (mode == 3 && (s.flags & kSettingsFixedPalette)) mode = 2;
        const int depth = s.bitsPerPixel;
        // Depth is only ever lowered, and only to 16 bits or less: a request for 8 bits reduces a
        // 24-bit picture, a request for 24 leaves a 32-bit one alone. The fixed palette flag
        // forces the step even at equal depth.
        if ((depth < picture->GetBitCount() && depth <= 16) || (s.flags & kSettingsFixedPalette)) {
            CImagePtr reduced;
            const int count = depth == 8 ? (mode == 3 ? 236 : 240) : 0;
            if (ReduceColors(reduced, picture, mode, depth, count).IsNull()) return -1;
            picture = reduced;
        }
        if (s.gamma != 1.0) {
            CGamma filter;
            CGammaParams params;
            params.gamma = s.gamma;
            CDIBPtr corrected = filter.Run(picture, params);
            // A failed correction is not an error; the uncorrected picture is kept.
            if (!corrected.IsNull()) picture = corrected;
        }
    }
    // Pictures with 16-bit samples end in sixteen_, all others in display_, so one of the two
    // stays null. Only display pictures of up to 8 bits get a palette handle.
    if (picture->Is16BitPerChannel() || picture->GetBitmapInfo()->bmiHeader.biCompression == BI_GRAY16) {
        sixteen_ = picture;
    } else {
        display_ = picture;
        if (picture->GetBitCount() <= 8) {
            palette_ = CreatePaletteFromColors(picture->GetPalette(), picture->GetNumColors());
            ownsPalette_ = palette_ != nullptr;
        }
    }
    return 0;
}

// With `release` the caller takes over the palette and has to delete it; the job forgets the
// pointer. Without it the job remains the owner, and the pointer is good only until the next Clean
// or, on a two-pass page, until StartPass2 replaces the palette.
HPALETTE DecodeJob::TakePalette(bool release) {
    if (release) ownsPalette_ = false;
    HPALETTE palette = palette_;
    if (release) palette_ = nullptr;
    return palette;
}

// The handover works as in TakePalette: after a release the job no longer deletes the vector page.
HENHMETAFILE DecodeJob::TakeMetafile(bool release) {
    if (release) ownsMetafile_ = false;
    HENHMETAFILE metafile = metafile_;
    if (release) metafile_ = nullptr;
    return metafile;
}

int DecodeJob::IsAutoRotated() { return decoder_ && decoder_->IsAutoRotated(handle_) == 0 ? 1 : 0; }

// ---- Progressive pages -------------------------------------------------------------------

int DecodeJob::StartPage(const DecodeSettings& settings) {
    // The page is only prepared here, apart from the cases that decode it whole: the strips are
    // fetched and placed by the calls of Step that follow.
    Clean();
    settings_ = settings;
    BuildRequest();
    IDP_ImageInfo image{};
    int rc = decoder_->GetImageInfo(handle_, &image);
    if (image.flags & IDP_IMAGE_KINDS) std::free(image.kinds);
    if (rc < 0) return rc;
    pageCount_ = std::max(1, image.pageCount);
    // The clamped index serves the overall progress in NextStrip; the decoder itself is asked for
    // the page as it was requested.
    pageIndex_ = std::clamp(settings_.page, 0, pageCount_ - 1);
    pageInfo_ = {};
    rc = decoder_->GetPageInfo(handle_, settings_.page, &pageInfo_);
    if (pageInfo_.flags & IDP_PAGE_KINDS) std::free(pageInfo_.kinds);
    pageInfo_.kinds = nullptr;
    if (rc < 0) return rc;

    if (pageInfo_.flags & IDP_PAGE_SCALABLE) {
        // A scalable page has no strips, so it is decoded whole and metafileOnly_ makes Step
        // return at once. The members below are set after the call because DecodeWhole runs Clean,
        // which would reset them.
        rc = DecodeWhole(settings);
        if (rc < 0) return rc;
        metafileOnly_ = true;
        output_ = display_;
        progress_ = overall_ = kComplete;
        if (!output_.IsNull()) decoded_ = output_->GetRect();
        return rc;
    }

    // Developing works on a complete picture, so a request with develop settings does not use the
    // decoder's steps. The whole decode is also the way out when the decoder has no steps or
    // refuses to start them.
    const bool developHere = !settings_.developSettings.empty() && !settings_.developInfoRequest;
    if (!developHere && decoder_->HasPageDecodeStart() && decoder_->PageDecodeStart(handle_, &request_, &header_) == 0) {
        decoderSteps_ = true;
    } else {
        // A refused start may have written part of the header, so it is emptied before the host
        // fills it in.
        header_ = {};
        rc = decoder_->PageDecode(handle_, &request_, &result_);
        if (rc < 0) {
            if (result_.dib) std::free(result_.dib);
            result_ = {};
            return rc;
        }
        if (!result_.dib) return -1;
        source_ = TakeResultDib();
        if (source_.IsNull()) return -1;
        CopyExtra(result_.extra);
        if (Develop(source_) < 0) return -1;
        // Strip rows hold at most 32 bits a pixel, as the header check below demands, so deeper
        // pictures are brought to 24 bits first.
        if (source_->GetBitCount() > 32) {
            CImagePtr converted;
            if (ConvertDIBFormat(converted, source_, PF_RGB24).IsNull()) return -1;
            source_ = converted;
        }
        // The header is filled in as a decoder would do it, so the rest of the setup and Step
        // treat both sources alike. Bottom first matches the order in which NextStrip walks
        // source_.
        header_.flags = IDP_STRIP_BOTTOM_FIRST;
        if (result_.flags & IDP_RES_PROP2) header_.flags |= IDP_STRIP_PROP2;
        if (result_.flags & IDP_RES_PROP4) header_.flags |= IDP_STRIP_PROP4;
        if (result_.flags & IDP_RES_PROP8) header_.flags |= IDP_STRIP_PROP8;
        header_.width = source_->GetWidth();
        header_.height = source_->GetHeight();
        header_.bitsPerPixel = source_->GetBitCount();
        header_.paletteCount = source_->GetBitCount() <= 8 ? source_->GetNumColors() : 0;
        if (header_.paletteCount) std::memcpy(header_.palette, source_->GetPalette(), size_t(header_.paletteCount) * 4);
        hostStrip_ = 0;
    }

    // The header comes from the decoder: checked before anything is sized by it.
    const IDP_StripHeader& h = header_;
    // The palette count sizes the copy that follows, so it must not exceed the 256 entries of the
    // table. Depths above 32 are refused because the row buffers are laid out for 32 bits a pixel.
    if (h.width <= 0 || h.height <= 0 || !KnownBitCount(h.bitsPerPixel) || h.bitsPerPixel > 32 ||
        h.paletteCount < 0 || h.paletteCount > 256 || DibImageSize(h.width, h.height, h.bitsPerPixel) == 0)
        return -2;
    const bool columns = (h.flags & (IDP_STRIP_LEFT_FIRST | IDP_STRIP_RIGHT_FIRST)) != 0;
    // The table has all 256 entries whatever the count, so a pixel index beyond the decoder's
    // colours reads a zero entry and not memory behind the table.
    sourcePalette_.assign(256, RGBQUAD{});
    std::memcpy(sourcePalette_.data(), h.palette, size_t(h.paletteCount) * 4);
    grey_ = h.bitsPerPixel <= 8 && (pageInfo_.flags & IDP_PAGE_GREY);

    // A requested side of 0 takes the source's size. Strips are never enlarged: if one side of the
    // box is larger than the source, both fall back to it, so a box of 300 by 100 for a source of
    // 200 by 200 gives 200 by 200.
    outWidth_ = std::max(1, settings_.width ? settings_.width : h.width);
    outHeight_ = std::max(1, settings_.height ? settings_.height : h.height);
    // Columns are placed at the source's size.
    if (columns || outWidth_ > h.width || outHeight_ > h.height) {
        outWidth_ = h.width;
        outHeight_ = h.height;
    }
    scaling_ = outWidth_ < h.width || outHeight_ < h.height;
    workBits_ = h.bitsPerPixel;
    RGBQUAD greyRamp[256];
    for (int i = 0; i < 256; ++i) greyRamp[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    const RGBQUAD* workPalette = h.paletteCount ? sourcePalette_.data() : nullptr;
    int workColors = h.bitsPerPixel <= 8 ? h.paletteCount : 0;
    if (scaling_) {
        fastStretch_ = (settings_.flags & kSettingsFastScaling) && h.bitsPerPixel > 8;
        if (!fastStretch_) {
            shrinker_ = std::make_unique<CAreaShrinker>();
            const int sharpen = (pageInfo_.width / outWidth_ > 3 || pageInfo_.height / outHeight_ > 3) ? 1 : 0;
            // The shrinker is set up for 24 bits when the source has 32; ProcessRow drops the
            // fourth byte of each pixel before it hands the row over.
            const int bits = h.bitsPerPixel == 32 ? 24 : h.bitsPerPixel;
            std::vector<RGBQUAD> table(sourcePalette_);
            if (bits <= 8 && h.paletteCount == 0) std::copy(greyRamp, greyRamp + 256, table.begin());
            if (shrinker_->Setup(h.width, h.height, outWidth_, outHeight_, bits, grey_ ? 1 : 0,
                                 bits <= 8 ? table.data() : nullptr, sharpen) != 0)
                return -2;
            workBits_ = shrinker_->OutputBits();
            // An 8-bit result of the shrinker is read as grey levels, so the ramp takes the place
            // of the source's palette.
            workPalette = workBits_ == 8 ? greyRamp : nullptr;
            workColors = workBits_ == 8 ? 256 : 0;
        }
    }

    int mode = settings_.paletteMode;
    if (mode == 3 && (settings_.flags & kSettingsFixedPalette)) mode = 2;
    if (mode == 2 && (h.flags & IDP_STRIP_ANY_ORDER)) mode = 1;
    settings_.paletteMode = mode;
    const int depth = settings_.bitsPerPixel;
    // With 24 working bits a depth of 8 or 16 is a reduction, while a depth of 24 for 32-bit rows
    // is not, as it lies above 16.
    const bool reduce = (depth < workBits_ && depth <= 16) || (settings_.flags & kSettingsFixedPalette);
    // The quantisers read 24-bit rows; alpha has no place in a reduced picture.
    if (reduce && workBits_ == 32) workBits_ = 24;
    outBits_ = workBits_;
    // Both possible tables have 256 entries, so the copy stays inside them even when fewer colours
    // are in use.
    std::vector<RGBQUAD> outPalette(workPalette ? workPalette : greyRamp, (workPalette ? workPalette : greyRamp) + 256);
    int outColors = workColors;
    if (reduce) {
        const RGBQUAD* inPalette = workBits_ <= 8 ? (workPalette ? workPalette : greyRamp) : nullptr;
        if (depth == 16) {
            if (mode != 0 && mode != 1) return PI_E_BAD_ARGUMENT;
            reducer_ = std::make_unique<CColorCubeQuantizer>(65536, mode == 1 ? 3 : 0, outWidth_, workBits_, inPalette);
            outColors = 0;
        } else if (depth == 8) {
            if (mode < 0 || mode > 3) return PI_E_BAD_ARGUMENT;
            reducer_ = std::make_unique<CColorCubeQuantizer>(240, std::min(mode, 2), outWidth_, workBits_, inPalette);
            outColors = reducer_->GetColorMap(outPalette.data());
            // In mode 3 the fixed colours made above serve for the first pass, so that views have
            // something to show, while builder_ gathers the picture's own colours for the second.
            if (mode == 3) {
                if (workBits_ != 24) return -1;
                builder_ = std::make_unique<CMedianCutQuantizer>(236, true, outWidth_);
            }
        } else {
            return -1;
        }
        outBits_ = depth;
    }
    passes_ = builder_ ? 2 : 1;
    pass_ = 1;
    if (settings_.gamma != 1.0) {
        gamma_ = std::make_unique<GammaTable>();
        gamma_->SetGamma(settings_.gamma);
    }
    const bool topDown = settings_.flags & kSettingsTopDown;
    if (builder_) {
        // The first pass keeps its scaled rows here, because the second reads them again with the
        // finished palette.
        intermediate_ = GetDIBManager()->CreateDIB(outWidth_, topDown ? -outHeight_ : outHeight_, workBits_);
        if (intermediate_.IsNull()) return -1;
    }
    if (gamma_ && outColors) gamma_->ApplyToQuads(outPalette.data(), outColors);
    output_ = GetDIBManager()->CreateDIB(outWidth_, topDown ? -outHeight_ : outHeight_, outBits_, outColors,
                                         outColors ? outPalette.data() : nullptr);
    if (output_.IsNull()) return -1;
    if (outColors) {
        palette_ = CreatePaletteFromColors(outPalette.data(), outColors);
        ownsPalette_ = palette_ != nullptr;
    }
    const int along = columns ? h.height : h.width;
    const size_t bytes = size_t((int64_t(along) * 32 + 31) / 32) * 4;
    row1_.assign(bytes + 16, 0);
    row2_.assign(size_t(DibStride(std::max(along, outWidth_), 32)) + 16, 0);
    rowsDone_ = 0;
    progress_ = 0;
    interlacedRows_.assign(size_t(outHeight_), 0);
    return 0;
}

// Delivers the next strip in one form, whether the decoder steps or the host walks source_. Host
// strips are single rows from the bottom up: with a height of 100 the first has top 99 and bottom
// 100.
int DecodeJob::NextStrip(IDP_Strip& strip) {
    strip = {};
    if (decoderSteps_) return decoder_->PageDecodeStep(handle_, &strip);
    const int height = source_->GetHeight(), width = source_->GetWidth();
    const int n = hostStrip_;
    // Step stops asking once the progress is complete, so this is reached only by a call beyond
    // the last row.
    if (n >= height) return -2;
    strip.left = 0;
    strip.top = height - n - 1;
    strip.right = width;
    strip.bottom = height - n;
    strip.data = source_->GetScanLine(source_->MemoryRowOf(height - n - 1));
    strip.rowsDone = n + 1;
    strip.rowsTotal = height;
    // Each page counts for 1000 parts. After 50 of 100 rows on the second of four pages this is
    // 500 + 1000 = 1500, out of 4000.
    strip.progressNumerator = int(int64_t(n + 1) * 1000 / height + int64_t(pageIndex_) * 1000);
    strip.progressDenominator = pageCount_ * 1000;
    ++hostStrip_;
    return 0;
}

// Takes one source row through conversion, scaling, gamma and colour reduction into `out`. False
// means that the shrinker needs further source rows and `out` holds nothing to store. With
// `direct` the row is reduced on its own, without waiting for its neighbours, as rows in any order
// require.
bool DecodeJob::ProcessRow(const uint8_t* source, int sourceCount, int outCount, uint8_t* out, int rowNumber,
                           bool direct) {
    const int bits = header_.bitsPerPixel;
    const uint8_t* row = source;
    int rowBits = bits;
    if (bits == 32 && workBits_ == 24) {
        Convert32To24(source, row2_.data(), sourceCount);
        row = row2_.data();
        rowBits = 24;
    }
    std::vector<uint8_t> scaled;
    if (scaling_) {
        scaled.assign(size_t(DibStride(outCount, 32)) + 16, 0);
        if (fastStretch_) {
            StretchRow(row, sourceCount, scaled.data(), outCount, rowBits);
        } else if (direct) {
            shrinker_->ReduceRow(row, scaled.data());
        } else if (!shrinker_->PushRow(row, scaled.data())) {
            return false;
        }
        row = scaled.data();
        rowBits = workBits_;
    }
    // The row's own bytes: a plug-in's rows carry no padding, a bitmap's rows do.
    const size_t rowBytes = size_t((int64_t(outCount) * rowBits + 7) / 8);
    // Five pixels at 24 bits have 15 bytes of their own and a stride of 16. Only the 15 are read
    // from the row; the rest is filled with zeros, since a plug-in's buffer may end there.
    const size_t stride = size_t(DibStride(outCount, rowBits));
    std::vector<uint8_t> corrected;
    if (gamma_ && bits > 8) {
        // The correction works on a copy, because `row` may still point into the decoder's strip,
        // which is not the job's to change.
        corrected.assign(row, row + rowBytes);
        corrected.resize(stride, 0);
        if (rowBits == 24) gamma_->Apply24InPlace(corrected.data(), outCount);
        else if (rowBits == 32) gamma_->Apply32InPlace(corrected.data(), outCount);
        else if (rowBits == 16) gamma_->Apply555(corrected.data(), corrected.data(), outCount);
        row = corrected.data();
    }
    if (builder_) {
        // The row that is counted and the row that is stored are the same bytes, so the second
        // pass looks up just the colours that the builder has seen.
        builder_->PrescanRow(row);
        std::memcpy(intermediate_->GetScanLine(intermediate_->MemoryRowOf(rowNumber)), row, rowBytes);
    }
    if (reducer_) {
        reducer_->QuantizeRow(row, out, rowNumber);
    } else {
        std::memcpy(out, row, rowBytes);
        std::memset(out + rowBytes, 0, stride - rowBytes);
    }
    return true;
}

void DecodeJob::StoreRow(int y, const uint8_t* row) {
    // `y` counts from the top of the picture; MemoryRowOf turns it into the row in memory, so
    // callers need not know whether the output is top-down.
    std::memcpy(output_->GetScanLine(output_->MemoryRowOf(y)), row, output_->GetBytesPerLine());
}

// Offers one source row to the output and returns how many output rows it filled. 0 is normal when
// scaling: the shrinker is still gathering, or the fast stretch has no use for this source row.
int DecodeJob::PlaceRow(const uint8_t* data, int sourceRow) {
    const bool bottomFirst = header_.flags & IDP_STRIP_BOTTOM_FIRST;
    int placed = 0;
    std::vector<uint8_t> out(output_->GetBytesPerLine() + 16);
    while (rowsDone_ < outHeight_) {
        // The output row counted from the top.
        const int y = bottomFirst ? outHeight_ - rowsDone_ - 1 : rowsDone_;
        // The fast stretch takes one source row for each output row and ignores the others. From
        // 10 rows to 4, the output rows 0 to 3 come from source rows 0, 3, 5 and 8, as MulDiv
        // rounds to the nearest.
        if (fastStretch_ && std::min(header_.height - 1, MulDiv(y, header_.height, outHeight_)) != sourceRow) break;
        if (!ProcessRow(data, header_.width, outWidth_, out.data(), y, false)) break;
        StoreRow(y, out.data());
        ++rowsDone_;
        ++placed;
        if (!fastStretch_) break;
    }
    return placed;
}

int DecodeJob::PlaceColumn(const uint8_t* data) {
    // Step takes this -1 as the end of the columns and not as an error. StartPage gives column
    // pages the source's size, so one source column is one output column.
    if (rowsDone_ >= outWidth_) return -1;
    const int x = (header_.flags & IDP_STRIP_LEFT_FIRST) ? rowsDone_ : outWidth_ - rowsDone_ - 1;
    const int bpp = BytesPerPixel(header_.bitsPerPixel);
    if (header_.bitsPerPixel < 8) return -2;
    CDIB& target = builder_ ? *intermediate_ : *output_;
    // The column runs from the bottom row up.
    for (int i = 0; i < outHeight_; ++i) {
        const int y = outHeight_ - 1 - i;
        uint8_t pixel[4] = {};
        std::memcpy(pixel, data + size_t(i) * bpp, size_t(bpp));
        uint8_t out[8] = {};
        const uint8_t* value = pixel;
        if (reducer_) {
            reducer_->QuantizeRow(pixel, out, y, 0, 0);
            value = out;
        } else if (builder_) {
            builder_->PrescanRow(pixel);
        }
        std::memcpy(target.GetScanLine(target.MemoryRowOf(y)) + size_t(x) * BytesPerPixel(target.GetBitCount()), value,
                    size_t(BytesPerPixel(target.GetBitCount())));
    }
    ++rowsDone_;
    return 1;
}

int DecodeJob::PlaceInterlaced(const uint8_t* data, int sourceRow) {
    // Row 50 of 200 lands in row 25 of 100. Several source rows can share an output row, and the
    // one that arrives last stays.
    const int y = int(int64_t(sourceRow) * outHeight_ / header_.height);
    std::vector<uint8_t> out(output_->GetBytesPerLine() + 16);
    ProcessRow(data, header_.width, outWidth_, out.data(), y, true);
    StoreRow(y, out.data());
    // A row is counted the first time only, so rowsDone_ remains the number of different output
    // rows filled.
    if (!interlacedRows_[size_t(y)]) {
        interlacedRows_[size_t(y)] = 1;
        ++rowsDone_;
    }
    return 1;
}

// Ends the gathering of colours and puts the builder's palette in place of the one the first pass
// used. It must not run before the last source row is stored, and it sets rowsDone_ back to 0
// because the rows are now written again from intermediate_.
void DecodeJob::StartPass2() {
    builder_->FinishPrescan();
    RGBQUAD map[256] = {};
    const int count = builder_->GetColorMap(map);
    if (gamma_) gamma_->ApplyToQuads(map, count);
    BITMAPINFO* info = output_->GetBitmapInfo();
    std::memcpy(output_->GetPalette(), map, size_t(count) * 4);
    info->bmiHeader.biClrUsed = info->bmiHeader.biClrImportant = DWORD(count);
    // A palette that was released through TakePalette belongs to its caller and is left alone; the
    // new one is the job's again.
    if (ownsPalette_ && palette_) DeletePalette(palette_);
    palette_ = CreatePaletteFromColors(map, count);
    ownsPalette_ = palette_ != nullptr;
    pass_ = 2;
    rowsDone_ = 0;
    decoded_ = {};
}

// Moves the page on by up to `steps` strips and reports the areas that changed. `outRects` needs
// room for `steps` entries when rows come in any order, and for one otherwise. In the second pass
// a call writes a single row, whatever `steps` says.
int DecodeJob::Step(int steps, int* outCount, RECT* outRects) {
    const bool report = outCount && outRects;
    if (report) *outCount = 0;
    if (metafileOnly_) return 0;
    // The first call after the last strip begins the second pass and writes its first row at once.
    if (passes_ == 2 && pass_ == 1 && progress_ >= kComplete) StartPass2();
    if (pass_ == 2) {
        if (rowsDone_ >= outHeight_) return -2;
        const int y = rowsDone_;
        builder_->QuantizeRow(intermediate_->GetScanLine(intermediate_->MemoryRowOf(y)),
                              output_->GetScanLine(output_->MemoryRowOf(y)), outWidth_);
        ++rowsDone_;
        decoded_ = {0, 0, outWidth_, rowsDone_};
        if (report) {
            *outCount = 1;
            // Single rows are reported as they are written; the last one reports the whole
            // picture, so views draw every row with the final palette.
            outRects[0] = rowsDone_ == outHeight_ ? RECT{0, 0, outWidth_, outHeight_} : RECT{0, y, outWidth_, y + 1};
        }
        return 0;
    }

    // One order flag alone has to be left here: a header with none or with two of them matches no
    // branch below and ends in -2.
    const uint32_t order = header_.flags & 0x1F;
    const int start = rowsDone_;
    int rc = 0;
    int reported = 0;
    for (int s = 0; s < steps && progress_ < kComplete; ++s) {
        IDP_Strip strip{};
        rc = NextStrip(strip);
        if (rc < 0) break;
        const int total = std::max(1, strip.rowsTotal);
        // The decoder's count is clamped before it is scaled, and `total` is at least 1, so
        // progress stays within 0 to 10000. 25 of 200 rows give 1250.
        progress_ = std::clamp(MulDiv(std::clamp(strip.rowsDone, 0, total), kComplete, total), 0, kComplete);
        overall_ = strip.progressDenominator > 0
                       ? std::clamp(MulDiv(strip.progressNumerator, kComplete, strip.progressDenominator), 0, kComplete)
                       : progress_;
        // A strip without any area carries progress only, and still uses up one of the steps.
        if (strip.left == strip.right && strip.top == strip.bottom) continue;
        // The strip's edges serve as row numbers from here on, so they are held against the
        // header's size before anything is placed.
        if (!strip.data || strip.left < 0 || strip.left > strip.right || strip.right > header_.width || strip.top < 0 ||
            strip.top > strip.bottom || strip.bottom > header_.height) {
            rc = -2;
            break;
        }
        int placed = 0;
        if (order == IDP_STRIP_TOP_FIRST || order == IDP_STRIP_BOTTOM_FIRST) {
            placed = PlaceRow(strip.data, strip.top);
            // The last strip completes every output row the scaler still holds.
            for (int guard = 2 * outHeight_ + 4; shrinker_ && progress_ >= kComplete && rowsDone_ < outHeight_ && guard > 0;
                 --guard)
                placed += PlaceRow(strip.data, strip.top);
        } else if (order == IDP_STRIP_LEFT_FIRST || order == IDP_STRIP_RIGHT_FIRST) {
            placed = PlaceColumn(strip.data);
        } else if (order == IDP_STRIP_ANY_ORDER) {
            placed = PlaceInterlaced(strip.data, strip.top);
            const int y = int(int64_t(strip.top) * outHeight_ / header_.height);
            // Rows in any order do not form one block, so each gets a rectangle of its own.
            if (report && reported < steps) outRects[reported++] = {0, y, outWidth_, y + 1};
        } else {
            rc = -2;
            break;
        }
        if (placed < 0) {
            // -1 says that all columns are already placed, which ends the call without an error;
            // other negative values are passed on.
            rc = placed == -1 ? 0 : placed;
            break;
        }
    }
    // The shrinker keeps the last output rows until it has seen the last source row.
    const int n = rowsDone_;
    const int w = outWidth_, h = outHeight_;
    switch (order) {
        case IDP_STRIP_TOP_FIRST:
            if (report && n > start) outRects[(*outCount)++] = {0, start, w, n};
            decoded_ = {0, 0, w, n};
            break;
        case IDP_STRIP_BOTTOM_FIRST:
            // Rows filled from the bottom are counted from the lower edge: with h = 100, start =
            // 10 and n = 15 the new area reaches from row 85 to row 90.
            if (report && n > start) outRects[(*outCount)++] = {0, h - n, w, h - start};
            decoded_ = {0, h - n, w, h};
            break;
        case IDP_STRIP_LEFT_FIRST:
            if (report && n > start) outRects[(*outCount)++] = {start, 0, n, h};
            decoded_ = {0, 0, n, h};
            break;
        case IDP_STRIP_RIGHT_FIRST:
            if (report && n > start) outRects[(*outCount)++] = {w - n, 0, w - start, h};
            decoded_ = {w - n, 0, w, h};
            break;
        case IDP_STRIP_ANY_ORDER:
            if (report) *outCount = reported;
            // Filled rows may lie anywhere, so the whole picture counts as decoded from the first
            // call on, including rows that have not arrived yet.
            decoded_ = {0, 0, w, h};
            break;
        default:
            break;
    }
    return rc;
}

int DecodeJob::GetProgress(bool overall) const {
    if (metafileOnly_) return kComplete;
    // With two passes each takes half of the scale: 8000 in the first pass is reported as 4000,
    // and 25 of 100 rows in the second as 5000 + 1250 = 6250. `overall` makes no difference there.
    if (passes_ == 2) return pass_ == 2 ? kHalf + MulDiv(rowsDone_, kHalf, std::max(1, outHeight_)) : progress_ / 2;
    return overall ? overall_ : progress_;
}
