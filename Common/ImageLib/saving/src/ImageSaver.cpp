/*
 * Writes an image file page by page through an encoder plug-in into a temporary file, which takes
 * the target's name only when Close succeeds. Opening picks the encoder and, when an existing
 * file's pages are to be carried over, also opens that file as a source. Each page, new or carried
 * over, has its pixels converted for the encoder and is then encoded, either within a plug-in
 * session or as the single page of a file. Close carries over the remaining old pages, ends the
 * session and replaces the target; Abort and the destructor drop the temporary file instead.
 */
#include "ImageSaving/ImageSaver.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "Metadata/MetadataList.h"
#include "PixelChoice.h"
#include "ImageSaving/TargetWriter.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace {

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }

// Uses lstat, so a symbolic link counts as existing even when it points nowhere.
bool Exists(const std::wstring& path) {
    struct stat st;
    return ::lstat(Narrow(path).c_str(), &st) == 0;
}

}  // namespace

CImageSaver::CImageSaver() = default;

CImageSaver::~CImageSaver() { Abort(); }

int CImageSaver::Open(uint32_t formatId, const wchar_t* path) { return OpenTarget(formatId, path, true); }

int CImageSaver::OpenReplacing(uint32_t formatId, const wchar_t* path) { return OpenTarget(formatId, path, false); }

// Results: 0 open; -7 null path; -6 a save is already under way; -1 no encoder; -8 no temporary
// file; -4 the existing file cannot be read; -5 the encoder refused, its code being in lastError_.
// After -5 the target is still held, so Abort has to come before another open.
int CImageSaver::OpenTarget(uint32_t formatId, const wchar_t* path, bool carryOver) {
    if (!path) return -7;
    if (session_ || sessionMode_ || !target_.empty()) return -6;
    formatIndex_ = -1;
    lastError_ = 0;
    pagesWritten_ = pagesEncoded_ = 0;
    replacesFile_ = Exists(path);
    // Decides how pages are taken later: a new file gets just the pages handed in, otherwise the
    // old file's pages fill the places around them.
    newFile_ = !carryOver || !replacesFile_;
    keepTimes_ = carryOver;
    CPlugInManager* manager = GetImagePlugInManager();
    encoder_ = manager ? manager->FindEncoderByFormat(formatId, &formatIndex_) : nullptr;
    if (!encoder_) return -1;
    target_ = path;
    output_ = std::make_unique<saving::TargetWriter>();
    if (!output_->Open(target_)) {
        output_.reset();
        target_.clear();
        return -8;
    }
    outputPath_ = output_->EncoderPath();
    // The old file can still be read here and during the whole save, because the encoder writes to
    // the temporary file.
    if (!newFile_) {
        copySource_ = std::make_unique<Image>(target_.c_str());
        const int read = copySource_->ReadAllPageInfo();
        if (read < 0 || copySource_->GetPageCount() <= 0) {
            lastError_ = read < 0 ? read : copySource_->GetLastError();
            copySource_.reset();
            output_.reset();
            target_.clear();
            return -4;
        }
    }
    // The record keeps a bare pointer into outputPath_, so that string must not change while pages
    // are being encoded.
    targetRecord_ = {0, formatId, outputPath_.c_str()};
    info_ = {0, 1};
    const int32_t r = encoder_->ImageEncodeStartW(1, &targetRecord_, &info_, &session_);
    if (r == 0) {
        sessionMode_ = session_ != nullptr;
        return 0;
    }
    session_ = nullptr;
    if (r == PI_E_NOT_SUPPORTED) return 0;  // no session entry: single pages through ImageEncode
    lastError_ = r;
    return -5;
}

// Over an existing file the given page takes the place of the old one. Page 2 of a five-page file:
// pages 0 and 1 are copied, the new page is encoded, pagesWritten_ becomes 3, and Close copies
// pages 3 and 4. Pages therefore have to come in ascending order.
int CImageSaver::WritePage(int page, int mode, const IEP_PageW* record, const void* block,
                           PI_ProgressCallback progress, void* context, int) {
    if (!record) return -7;
    if (target_.empty()) return -2;
    if (!newFile_) {
        while (pagesWritten_ < page)
            if (int r = CopyNextPage(progress, context); r) return r;
    } else if (mode != 1 || page > pagesEncoded_) {
        // A new file allows no gaps: with two pages encoded, page 2 is accepted and page 3 answers
        // -6.
        return -6;
    }
    const int r = EncodePage(record, block, progress, context);
    if (r == 0) ++pagesWritten_;
    return r;
}

int CImageSaver::EncodePage(const IEP_PageW* record, const void* block, PI_ProgressCallback progress,
                            void* context) {
    // Without a session one encoder call makes the whole file, so a second page is refused.
    if (!session_ && pagesEncoded_ > 0) return -2;
    if (!encoder_ || !record) return -5;
    // Progress runs over two stages: stage 0 is the pixel conversion, stage 1 the encoding.
    SaveProgressStage stage{progress, context, 0, 2};
    saving::ConvertedPixels pixels;
    int32_t plugIn = 0;
    const uint32_t formatId = targetRecord_.formatId;
    if (int r = saving::ConvertForEncoder(encoder_, formatId, block, static_cast<const BITMAPINFO*>(record->header),
                                          record->bits, stage, pixels, plugIn);
        r) {
        if (r == -5) lastError_ = plugIn;
        return r;
    }
    // A copy of the caller's record keeps its flags and metadata while the pixel fields point into
    // `pixels`, which has to live until the encoder returns.
    IEP_PageW page = *record;
    page.header = pixels.header;
    page.bits = pixels.bits;
    page.pixelFormat = pixels.pixelFormat;
    stage.stage = 1;
    const IEP_Progress progressRecord = saving::ProgressRecord(stage);
    const IEP_Progress* listened = saving::Listened(stage, progressRecord);
    lastError_ = session_ ? encoder_->ImageEncodePageW(session_, pagesEncoded_, block, &page, listened)
                          : encoder_->ImageEncodeW(&targetRecord_, block, &info_, &page, listened);
    // The caller sees -5; the plug-in's own code stays in lastError_.
    if (lastError_) return -5;
    ++pagesEncoded_;
    return 0;
}

int CImageSaver::CopyNextPage(PI_ProgressCallback progress, void* context) {
    if (!copySource_) return -4;
    Image& source = *copySource_;
    const int page = pagesWritten_;
    // The page keeps its depth (16 bits per channel, alpha, palette) and its metadata.
    ImageLoadOptions options;
    // Clamped to 8 to 32 bits: a 1-bit page is asked for at 8, a 48-bit page at 32, with
    // highBitDepth asking for its extra depth.
    options.bitsPerPixel = std::max(8, std::min(32, source.GetPageBitsPerPixel(page)));
    options.paletteMode = 3;
    options.highBitDepth = source.IsPageHighBitDepth(page) ? 1 : 0;
    options.progress = progress;
    options.progressContext = context;
    if (source.SetCurrentPage(page) < 0 || !source.Decode(options)) {
        lastError_ = source.GetLastError();
        return -4;
    }
    const CDIBPtr picture = source.GetPageBestDIB(page);
    if (picture.IsNull()) {
        lastError_ = source.GetLastError();
        return -4;
    }
    IEP_PageW record{};
    record.header = picture->GetBitmapInfo();
    record.bits = picture->GetBits();
    record.pixelFormat = picture->GetPixelFormat();
    CMetadataList* metadata = source.GetPageMetadata(page);
    if (metadata) {
        record.flags |= IEP_PAGE_METADATA;
        record.metadata = metadata;
    }
    const int r = EncodePage(&record, nullptr, progress, context);
    // Released only after encoding, since the record holds the bare pointer.
    if (metadata) metadata->Release();
    source.Reset(false);
    if (r == 0) ++pagesWritten_;
    return r;
}

// `page` numbers both the target's page and the image page whose metadata goes along. An image
// that is already decoded is used as it stands.
int CImageSaver::WritePageFromImage(int page, int mode, Image* image, const void* block,
                                    PI_ProgressCallback progress, void* context) {
    if (!image) return -7;
    if (target_.empty()) return -2;
    // The same test as in WritePage, made early so that a refused page costs no decoding.
    if (newFile_ && (mode != 1 || page > pagesEncoded_)) return -6;
    if (!image->IsPageDecoded()) {
        ImageLoadOptions options;
        options.progress = progress;
        options.progressContext = context;
        if (!image->Decode(options)) return -4;
    }
    const CDIBPtr picture = image->GetPageDIB();
    if (picture.IsNull()) return -4;
    IEP_PageW record{};
    record.header = picture->GetBitmapInfo();
    record.bits = picture->GetBits();
    record.pixelFormat = picture->GetPixelFormat();
    CMetadataList* metadata = image->GetPageMetadata(page);
    if (metadata) {
        record.flags |= IEP_PAGE_METADATA;
        record.metadata = metadata;
    }
    const int r = WritePage(page, mode, &record, block, progress, context, 1);
    if (metadata) metadata->Release();
    return r;
}

// Answers 0 when the target was replaced, -6 when nothing is open, -4 or another copying error, -5
// when the encoder cannot finish, -9 when the target appeared meanwhile and may not be replaced,
// and -8 for a discard, a refusal by `originals` or another failed replacement.
int CImageSaver::Close(PI_ProgressCallback progress, void* context, int discard, CClientFinalize* originals,
                       int argument) {
    if (target_.empty()) return -6;
    int outcome = 0;
    if (copySource_) {
        const int pages = copySource_->GetPageCount();
        while (!discard && pagesWritten_ < pages)
            if ((outcome = CopyNextPage(progress, context)) != 0) break;
        copySource_.reset();
    }
    // The session is ended even for a discard or after a failed copy. An earlier copying error
    // keeps precedence over one from finishing.
    if (session_) {
        SaveProgressStage stage{progress, context, 1, 2};
        const IEP_Progress record = saving::ProgressRecord(stage);
        lastError_ = encoder_->ImageEncodeFinish(session_, saving::Listened(stage, record));
        session_ = nullptr;
        if (lastError_ && outcome == 0) outcome = -5;
    }
    sessionMode_ = false;
    if (discard || outcome != 0) {
        DeleteOutput();
        return discard ? -8 : outcome;
    }
    // `originals` is asked only when a file stood at the target at opening time; a new file has no
    // original to keep.
    const bool keep = replacesFile_ && originals;
    if (keep && !originals->BeforeFileChange(target_, argument != 0))
        return -8;  // the Abort that follows removes the temporary file
    if (int r = ReplaceTarget(); r) {
        DeleteOutput();
        return r;
    }
    // Reported only after the replacement succeeded, and before target_ is cleared because the
    // call needs the name.
    if (keep) originals->AfterFileChange(target_);
    target_.clear();
    return 0;
}

// Does nothing when no save is open, so it may be called repeatedly and after a successful Close.
// Dropping an open save answers -8, the discard result of Close.
int CImageSaver::Abort() {
    if (target_.empty() && !session_) return 0;
    return Close(nullptr, nullptr, 1, nullptr, 0);
}

std::wstring CImageSaver::GetOutputPath() const { return output_ ? output_->EncoderPath() : std::wstring(); }

std::wstring CImageSaver::GetTemporaryPath() const { return output_ ? output_->TemporaryPath() : std::wstring(); }

// Removes the temporary file and forgets the target; the target stays as it was.
void CImageSaver::DeleteOutput() {
    output_.reset();
    outputPath_.clear();
    target_.clear();
}

// A replaced target keeps its permission bits and its times.
int CImageSaver::ReplaceTarget() {
    bool exists = false;
    const bool done =
        output_ && output_->Commit(keepTimes_, hasModified_ ? &modified_ : nullptr, replaceTarget_, &exists);
    output_.reset();
    outputPath_.clear();
    // `exists` separates a target that appeared while replacing was off (-9) from other failures
    // (-8).
    return done ? 0 : exists ? -9 : -8;
}

// Takes effect at the replacement in Close, so it has to be set before that. Opening does not
// reset it: the rule stays for later saves with the same object. The time is copied, and null
// clears an earlier one.
void CImageSaver::SetCommitRule(bool replace, const timespec* modified) {
    replaceTarget_ = replace;
    hasModified_ = modified != nullptr;
    if (modified) modified_ = *modified;
}
