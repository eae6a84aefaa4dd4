/*
 * Saves a picture, with the other pages of its document where the format takes several, under a
 * chosen name and format. SaveImageAs drives a CSaveAsSession through target, metadata check,
 * picture and writing, and the first step to return 0 ends the save. The order matters: the check
 * sets the format flags and encoder options that the picture step reads, and that step sets the
 * picture, pages and metadata that are written. Questions and messages go through a process-wide
 * set of callbacks guarded by a mutex.
 */
#include "ImageSaving/SaveAs.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ImageDocument/DevelopProcessing.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageOps/GeometryOps.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kJPG = PI_FORMAT_ID('J', 'P', 'G', 0);
constexpr uint32_t kTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');
constexpr UINT kNotWritten = 3408, kNoPicture = 3411, kNoAudio = 3414, kReadOnly = 3418, kNoProfile = 3420;
constexpr size_t kMaxPath = 260;

std::mutex uiLock;
SaveAsUi ui;

// Returns a copy so that the lock is released before a callback runs; a callback that called
// SetSaveAsUi under the lock would block on itself.
SaveAsUi CurrentUi() {
    std::lock_guard<std::mutex> hold(uiLock);
    return ui;
}

CPlugInManager* Manager() { return GetImagePlugInManager(); }

// A dot inside a folder name does not count: "a.b/c" has no extension, while "a/b.tar.gz" gives
// "gz" without the dot.
std::wstring ExtensionOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// The lookup also reports which of the encoder's formats matched, and that index picks the record.
// The record belongs to the encoder, so callers must not free it.
const IEP_FormatInfo* FormatRecord(uint32_t formatId) {
    int index = -1;
    IE_PlugIn* encoder = Manager() ? Manager()->FindEncoderByFormat(formatId, &index) : nullptr;
    if (!encoder || index < 0 || index >= encoder->GetFormatCount()) return nullptr;
    return &encoder->GetFormats()[size_t(index)];
}

// With no confirm callback installed the answer is yes, so a save without a user interface goes
// on.
bool Confirm(const CSaveAsRequest& request, UINT message) {
    const SaveAsUi current = CurrentUi();
    return current.confirm ? current.confirm(request, message) : true;
}

void Report(const CSaveAsRequest& request, UINT message) {
    const SaveAsUi current = CurrentUi();
    if (current.report) current.report(request, message);
}

void CopyText(PI_CHAR16* out, const wchar_t* text) {
    const std::u16string units = win::WideToUtf16(text ? text : L"");
    // One unit is held back for the closing zero, so a longer text is cut.
    const size_t n = std::min<size_t>(units.size(), IDP_TEXT_UNITS - 1);
    std::memcpy(out, units.data(), n * sizeof(PI_CHAR16));
    out[n] = 0;
}

}  // namespace

void SetSaveAsUi(SaveAsUi next) {
    std::lock_guard<std::mutex> hold(uiLock);
    ui = std::move(next);
}

// The options are released with free here and in ChooseTarget, so whoever sets them must allocate
// with malloc or its kin.
CSaveAsRequest::~CSaveAsRequest() { std::free(options); }

// Widens a 56-byte encoder block to 64 bytes: the first 52 bytes are copied, the leading size
// field becomes 64 and the address of `camera` goes in at offset 56. A null block or one of
// another size gives null. Only the address is stored, so `camera` must outlive every use of the
// block.
std::unique_ptr<uint8_t[]> MakeRawEncoderBlock(const void* block, const IDP_RawInfo* camera) {
    uint32_t size = 0;
    if (!block || (std::memcpy(&size, block, 4), size != 56)) return nullptr;
    auto out = std::make_unique<uint8_t[]>(64);
    std::memset(out.get(), 0, 64);
    std::memcpy(out.get(), block, 52);
    const uint32_t newSize = 64;
    std::memcpy(out.get(), &newSize, 4);
    std::memcpy(out.get() + 56, &camera, sizeof camera);
    return out;
}

// PrepareImage leaves exactly one reference in `metadata_`, whether it was taken over or added,
// and this releases it.
CSaveAsSession::~CSaveAsSession() {
    if (metadata_) metadata_->Release();
}

int CSaveAsSession::ChooseTarget() {
    CSaveAsRequest& r = request_;
    // Options belong to one format, and the format may change below. Clearing the pointer prevents
    // a second free and lets CheckMetadataSupport load a fresh block.
    std::free(r.options);
    r.options = nullptr;
    CPlugInManager* manager = Manager();
    if (!manager) return 0;
    IE_PlugIn* encoder = r.FormatId() ? manager->FindEncoderByFormat(r.FormatId()) : nullptr;
    // A missing or unknown format falls back to the document's own.
    if (!encoder && r.document) {
        r.settings.formatId = r.document->GetFormatID();
        encoder = manager->FindEncoderByFormat(r.FormatId());
    }
    const std::wstring extension = ExtensionOf(r.path);
    if (!encoder) {
        int index = -1;
        IE_PlugIn* byExtension = extension.empty() ? nullptr : manager->FindEncoderByExtension(extension.c_str(), &index);
        // A silent save without a usable format lets the path decide, unless the extension leads
        // to the DNG encoder or the RAW plug-in.
        if (r.silent && byExtension && index >= 0 && index < byExtension->GetFormatCount() &&
            !IsDngEncoderPlugIn(byExtension) && !IsRawDecoderPlugIn(byExtension)) {
            r.settings.formatId = byExtension->GetFormats()[size_t(index)].formatId;
            fileTitle_ = FileNameOf(r.path);
            return 1;
        }
        r.settings.formatId = kJPG;
        r.silent = 0;
    } else if (IsDngEncoderPlugIn(encoder) || IsRawDecoderPlugIn(encoder)) {
        r.settings.formatId = kJPG;
        r.silent = 0;
    }
    // The path's extension follows the format.
    if (encoder && !extension.empty()) {
        uint32_t pathFormat = 0;
        int index = -1;
        IE_PlugIn* byExtension = manager->FindEncoderByExtension(extension.c_str(), &index);
        // Both spellings count as TIFF, so a path ending in "tif" or "tiff" keeps its ending when
        // TIFF is the format.
        if (SameText(extension, L"tif") || SameText(extension, L"tiff")) pathFormat = IsRawDecoderPlugIn(byExtension) ? 0 : kTIFF;
        else if (byExtension && index >= 0 && index < byExtension->GetFormatCount())
            pathFormat = byExtension->GetFormats()[size_t(index)].formatId;
        wchar_t wanted[16] = {};
        // Only the characters after the dot are replaced: "photo.png" saved as JPG keeps "photo."
        // and gets the manager's extension for JPG. A path without an extension is left as it is.
        if (pathFormat != r.FormatId() && manager->GetFormatExtension(r.FormatId(), wanted, 16) && wanted[0])
            r.path = r.path.substr(0, r.path.size() - extension.size()) + wanted;
    }
    if (r.silent) {
        fileTitle_ = FileNameOf(r.path);
        return 1;
    }
    const SaveAsUi current = CurrentUi();
    // Without a chooseFile callback a save that is not silent ends here with 0.
    if (!current.chooseFile || !current.chooseFile(r)) return 0;
    if (r.path.size() > kMaxPath) r.path.resize(kMaxPath);
    // Only a choice made in the dialog keeps the date: silent saves leave the written file's own.
    keptDate_.reset();
    struct stat source {};
    // The date is read now because the source may be the very file that is overwritten;
    // WriteImageFile applies it at the end.
    if (r.settings.keepDate && r.sourcePath && ::stat(win::WideToUtf8(r.sourcePath).c_str(), &source) == 0)
        keptDate_ = source.st_mtim;
    fileTitle_ = FileNameOf(r.path);
    const std::string narrow = win::WideToUtf8(r.path);
    // An existing file that cannot be written is refused before any decoding starts; a file that
    // does not exist yet passes.
    if (::access(narrow.c_str(), F_OK) == 0 && ::access(narrow.c_str(), W_OK) != 0) {
        Report(r, kReadOnly);
        return 0;
    }
    return 1;
}

int CSaveAsSession::CheckMetadataSupport() {
    CSaveAsRequest& r = request_;
    IE_PlugIn* encoder = Manager() ? Manager()->FindEncoderByFormat(r.FormatId()) : nullptr;
    if (!encoder) return 0;
    // The page's list arrives with a reference of its own, released below before the first return
    // that follows.
    CMetadataList* page = r.document ? r.document->GetPageMetadata(r.page) : nullptr;
    auto holds = [&](const MetadataKind& kind) {
        return (page && HasItemOfType(page, kind)) || (r.metadata && HasItemOfType(r.metadata, kind));
    };
    // Each question is asked only if the picture holds such an item and the format cannot store
    // it. A "no" to the first skips the second and ends the save.
    bool go = true;
    if (holds(md::kAudio) && !encoder->SupportsMetadata(r.FormatId(), md::kAudio)) go = Confirm(r, kNoAudio);
    if (go && holds(md::kColorProfile) && !encoder->SupportsMetadata(r.FormatId(), md::kColorProfile))
        go = Confirm(r, kNoProfile);
    if (page) page->Release();
    if (!go) return 0;
    if (const IEP_FormatInfo* record = FormatRecord(r.FormatId())) {
        multiPage_ = (record->flags & IEP_FORMAT_PAGES) != 0;
        rawFormat_ = (record->flags & IEP_FORMAT_RAW) != 0;
    }
    // ChooseTarget cleared the options, so a block found here was set during the file choice and
    // wins over the stored settings.
    if (!r.options) r.options = LoadEncoderSettings(r.registryKey, r.dialogName, r.FormatId(), HKEY_CURRENT_USER);
    return 1;
}

int CSaveAsSession::PrepareImage() {
    CSaveAsRequest& r = request_;
    if (r.document) {
        // A second image over the same source takes the settings and the decoding, which keeps
        // them off the caller's document.
        Image working(r.document->GetSource(), false);
        // A raw picture that is already decoded is developed directly, with no decoding here.
        if (r.rawPicture.IsNull() == false) {
            ApplyDevelopProcessing(picture_, r.rawPicture, r.developFlag, r.developFactors, r.rawInfo,
                                   r.developName.c_str(), r.developSettings.c_str(), nullptr, nullptr);
        } else {
            if (const wchar_t* settings = r.document->GetDevelopSettings())
                working.SetDevelopSettings(settings, int(std::wcslen(settings)));
            ImageLoadOptions options;
            // A RAW target gets 64-bit pixels even when high depth was not asked for; other saves
            // without it decode to 24 bits.
            options.bitsPerPixel = r.highDepth || rawFormat_ ? 64 : 24;
            options.highBitDepth = r.highDepth || rawFormat_ ? 1 : 0;
            options.decodeMode = rawFormat_ ? 5 : r.decodeMode;
            if (working.SetCurrentPage(r.page) < 0 || !working.Decode(options)) return 0;
            picture_ = working.GetPageBestDIB(r.page);
        }
        if (picture_.IsNull()) return 0;
        if (rawFormat_ && r.options) {
            // The camera record travels by address: in a working block, never in the stored one.
            cameraRecord_ = std::make_unique<IDP_RawInfo>();
            if (const IDP_RawInfo* raw = r.document->GetRawInfo()) *cameraRecord_ = *raw;
            else InitRawInfo(*cameraRecord_);
            // Height goes first, then width. Both are set after the copy or the defaults, so the
            // values of the page being saved replace what was there.
            cameraRecord_->cameraValues[0] = r.document->GetHeight(r.page);
            cameraRecord_->cameraValues[1] = r.document->GetWidth(r.page);
            if (ExifMetadata* exif = r.document->GetExifMetadata(r.page)) {
                // EXIF tag 271 is the camera's make and 272 its model; a tag without text is
                // stored as an empty string.
                if (const ExifMetadataItem* make = exif->FindEntry(271)) CopyText(cameraRecord_->texts[0], win::Utf8ToWide(make->GetAsciiText() ? make->GetAsciiText() : "").c_str());
                if (const ExifMetadataItem* model = exif->FindEntry(272)) CopyText(cameraRecord_->texts[1], win::Utf8ToWide(model->GetAsciiText() ? model->GetAsciiText() : "").c_str());
            }
            CopyText(cameraRecord_->texts[2], r.sourcePath);
            // The block holds the address of `cameraRecord_`, so both are session members and last
            // until the pages are written.
            rawBlock_ = MakeRawEncoderBlock(r.options, cameraRecord_.get());
        }
        CMetadataList* page = r.document->GetPageMetadata(r.page);
        if (r.metadata) {
            // This must be worked out before the merge, which can bring in the page's profile. If
            // the request has none and mergePageProfile is 0, the profile the merge added is taken
            // out again.
            const bool chosenProfile = !r.mergePageProfile && !HasItemOfType(r.metadata, md::kColorProfile);
            if (page) MergeMissingItems(r.metadata, page);
            if (chosenProfile) r.metadata->RemoveItemsOfType(md::kColorProfile);
            metadata_ = r.metadata;
            // The request keeps its own reference, so the session needs another for its destructor
            // to release. In the branch below the page's reference is simply taken over.
            metadata_->AddRef();
            if (page) page->Release();
        } else {
            metadata_ = page;
        }
        pages_ = r.document;
    } else {
        picture_ = r.picture;
        metadata_ = r.metadata;
        if (metadata_) metadata_->AddRef();
        if (r.sourcePath) {
            // `pageDocument_` owns the image opened for the other pages, while `pages_` is a plain
            // pointer that may also refer to the caller's document.
            pageDocument_ = std::make_unique<Image>(r.sourcePath);
            pages_ = pageDocument_.get();
        }
    }
    // The crop applies to `picture_` alone; pages decoded later in WriteImageFile are not cropped.
    // An empty crop result leaves the picture as it was.
    if (r.cropRect && !picture_.IsNull()) {
        CImagePtr cropped;
        CropDIB(cropped, picture_, *r.cropRect);
        if (!cropped.IsNull()) picture_ = cropped.GetDIB();
    }
    return 1;
}

int CSaveAsSession::WriteImageFile() {
    CSaveAsRequest& r = request_;
    if (picture_.IsNull()) {
        Report(r, kNoPicture);
        return 0;
    }
    int pageCount = pages_ ? pages_->GetPageCount() : 1;
    if (!multiPage_) pageCount = 1;
    if (pageCount <= 0) return 0;
    CImageSaver saver;
    if (saver.Open(r.FormatId(), r.path.c_str()) != 0) {
        Report(r, kNotWritten);
        return 0;
    }
    // When the list came with the request, these removals change that shared list and not a copy.
    if (metadata_ && !r.embedProfile) metadata_->RemoveItemsOfType(md::kColorProfile);
    // The colour profile is absent from this list because embedProfile alone decides about it.
    if (metadata_ && !r.keepMetadata)
        for (const MetadataKind& kind : {md::kExif, md::kIptc, md::kXmp, md::kAudio, md::kText, md::kResolution})
            metadata_->RemoveItemsOfType(kind);
    for (int i = 0; i < pageCount; ++i) {
        CDIBPtr picture = picture_;
        // The page being saved uses the prepared picture with its edits; the others are decoded
        // afresh at high depth.
        if (i != r.page && pages_) {
            ImageLoadOptions options;
            options.bitsPerPixel = 64;
            options.highBitDepth = 1;
            options.decodeMode = r.decodeMode;
            if (pages_->SetCurrentPage(i) < 0 || !pages_->Decode(options)) {
                Report(r, kNotWritten);
                return 0;
            }
            picture = pages_->GetPageBestDIB(i);
            pages_->Reset(false);
        }
        if (picture.IsNull()) {
            Report(r, kNotWritten);
            return 0;
        }
        IEP_PageW record{};
        record.header = picture->GetBitmapInfo();
        record.bits = picture->GetBits();
        record.pixelFormat = picture->GetPixelFormat();
        // Metadata travels with the first page only, and not at all when both the profile and the
        // rest are unwanted.
        if (i == 0 && metadata_ && (r.embedProfile || r.keepMetadata)) {
            record.flags = IEP_PAGE_METADATA;
            record.metadata = metadata_;
        }
        if (saver.WritePage(i, 1, &record, EncoderBlock(), nullptr, nullptr) != 0) {
            Report(r, kNotWritten);
            return 0;
        }
    }
    // The loop may have moved the document to other pages, so the caller's page is selected again.
    if (r.document) r.document->SetCurrentPage(r.page);
    // The unedited version is kept only when the picture's own file is overwritten.
    const bool ownFile = r.sourcePath && (SameText(r.sourcePath, r.path) || SameText(ExtensionOf(r.sourcePath), L"lnk"));
    if (!ownFile) r.originals = nullptr;
    // A save can still fail here after every page was accepted, so this result counts as much as
    // those of WritePage.
    if (saver.Close(nullptr, nullptr, 0, r.originals, r.originalsArgument) != 0) {
        Report(r, kNotWritten);
        return 0;
    }
    // The date is set after Close, since writing the file would change it again. UTIME_OMIT leaves
    // the access time alone.
    if (keptDate_) {
        // The picture is written whole; a date that cannot be set leaves it with its own.
        const timespec times[2] = {{0, UTIME_OMIT}, *keptDate_};
        ::utimensat(AT_FDCWD, win::WideToUtf8(r.path).c_str(), times, 0);
    }
    return 1;
}

int SaveImageAs(CSaveAsRequest* request) {
    if (!request) return 0;
    CSaveAsSession session(*request);
    if (!session.ChooseTarget()) return 0;
    // The chain stops at the first step that returns 0, so a later step never runs on state an
    // earlier one failed to set up.
    return session.CheckMetadataSupport() && session.PrepareImage() && session.WriteImageFile() ? 1 : 0;
}
