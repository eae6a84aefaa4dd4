// Progressive decoding of a document: the loader thread begins, continues and finishes a
// decode while views paint the page's display picture, which is the job's output itself.
#include "ImageDocument/Image.h"

#include "Win/WinTime.h"

// Starts a decode, and refuses while another job exists. After success the caller repeats
// ContinueDecode and ends with FinishDecode, which frees the job and closes the decoder.
bool Image::BeginDecode(const ImageLoadOptions& options) {
    if (job_) return false;
    options_ = std::make_unique<ImageLoadOptions>(options);
    decodeMode_ = options.decodeMode;
    if (options.allPages) {
        for (int i = 0; i < pages_.GetCount(); ++i) ReleasePage(i);
    } else {
        ReleasePage(-1);
    }
    lastError_ = 0;
    // Holds the start tick while the decode runs; FinishDecode turns it into the elapsed time.
    decodeTime_ = uint32_t(GetTickCount64());
    const int rc = OpenDecoder();
    if (rc < 0) {
        lastError_ = rc;
        CloseDecoder();
        decodeTime_ = 0;
        return false;
    }
    job_ = std::make_unique<DecodeJob>(decoder_, handle_);
    return StartDecodePage();
}

bool Image::StartDecodePage() {
    if (!job_) return false;
    // The page record must be read first, as the settings are built for it and the results are
    // stored in it.
    const int rc = ReadPageInfo(currentPage_);
    if (rc < 0) {
        // Failing to read a later page is how an all-pages decode finds its end, so only page 0
        // records the error.
        if (currentPage_ == 0) lastError_ = rc;
        return false;
    }
    DecodeSettings settings = BuildSettings(currentPage_, true);
    lastError_ = job_->StartPage(settings);
    TakeDevelopResults(job_->Settings());
    IImage::Page* p = pages_.GetAt(currentPage_);
    if (lastError_ < 0) {
        FinishDecode(1);
        return false;
    }
    p->display = job_->GetOutput();
    // Palette and metafile are only borrowed here and still belong to the job, hence the cleared
    // ownership flags. MovePictures takes them over later.
    p->palette = job_->TakePalette(false);
    p->metafile = job_->TakeMetafile(false);
    p->flags &= ~(kPageOwnsPalette | kPageOwnsMetafile | kPageDecoded);
    if (p->metafile) p->flags |= kPageScalable;
    const uint32_t hf = job_->HeaderFlags();
    if (hf & IDP_STRIP_PROP2) p->flags |= kPageProperty2;
    if (hf & IDP_STRIP_PROP4) p->flags |= kPageProperty4;
    if (hf & IDP_STRIP_PROP8) p->flags |= kPageProperty8;
    if (!p->display.IsNull()) {
        p->width = p->display->GetWidth();
        p->height = p->display->GetHeight();
        p->bitsPerPixel = p->display->GetBitCount();
    } else {
        // Without an output bitmap the size comes from the settings and the depth is taken as 24.
        p->width = settings.width;
        p->height = settings.height;
        p->bitsPerPixel = 24;
    }
    PublishPages();
    return true;
}

// Must run before the job is destroyed, since it moves ownership of the palette and metafile from
// the job to the page. Handles the job does not return leave the page's fields as they were.
void Image::MovePictures(IImage::Page& p, bool fromOutput) {
    // A page start that failed has dropped its output; the page keeps what it shows.
    if (fromOutput && !job_->GetOutput().IsNull()) p.display = job_->GetOutput();
    if (HPALETTE palette = job_->TakePalette(true)) {
        p.palette = palette;
        p.flags |= kPageOwnsPalette;
    }
    if (HENHMETAFILE metafile = job_->TakeMetafile(true)) {
        p.metafile = metafile;
        p.flags |= kPageOwnsMetafile;
    }
}

bool Image::ContinueDecode(int steps, int* outCount, RECT* outRects) {
    if (!job_) {
        lastError_ = kImageNothingOpen;
        return false;
    }
    lastError_ = job_->Step(steps, outCount, outRects);
    // A progress of 10000 means the page is finished; below that the caller has to step again.
    if (lastError_ < 0 || job_->GetProgress(false) < 10000) return lastError_ == 0;

    IImage::Page* p = pages_.GetAt(currentPage_);
    MovePictures(*p, true);
    p->flags |= kPageDecoded;
    p->autoRotated = job_->IsAutoRotated();
    PublishPages();
    // A single-page job stays open here until FinishDecode is called.
    if (!options_ || !options_->allPages) return true;

    ++currentPage_;
    if (!StartDecodePage()) {
        --currentPage_;
        // Drops the record added for the page that failed to start. If pages 0 to 2 decoded and 3
        // failed, currentPage_ is back at 2, a fourth record is deleted and the page count becomes
        // 3.
        if (pages_.GetCount() > currentPage_ + 1) pages_.DeleteAt(pages_.GetCount() - 1);
        info_.pageCount = pages_.GetCount();
        FinishDecode(0);
        lastError_ = 0;
        PublishPages();
    }
    return true;
}

int Image::FinishDecode(int mayBeIncomplete) {
    if (!job_) return kImageNothingOpen;
    IImage::Page* p = pages_.GetAt(currentPage_);
    if (p) {
        MovePictures(*p, true);
        if (mayBeIncomplete && job_->GetProgress(false) < 10000) {
            p->flags &= ~kPageDecoded;
        } else {
            p->flags |= kPageDecoded;
        }
        p->autoRotated = job_->IsAutoRotated();
    }
    // Unsigned subtraction stays right when the 32-bit tick wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    decodeTime_ = uint32_t(GetTickCount64()) - decodeTime_;
    const uint32_t elapsed = decodeTime_;
    // The job was built on the decoder and its handle, so it goes before they are closed.
    job_.reset();
    CloseDecoder();
    decodeTime_ = elapsed;
    PublishPages();
    return 1;
}

int Image::GetDecodeProgress() const {
    if (job_) return job_->GetProgress(options_ && options_->allPages);
    const IImage::Page* p = GetPage(-1);
    return p && (p->flags & kPageDecoded) ? 10000 : 0;
}

bool Image::IsDecodeComplete() const {
    if (job_ && options_) {
        // An all-pages decode is complete only when the finished page is also the last one in the
        // list.
        return job_->GetProgress(false) == 10000 && (!options_->allPages || currentPage_ == pages_.GetCount() - 1);
    }
    const IImage::Page* p = GetPage(-1);
    return p && (p->flags & kPageDecoded);
}

RECT Image::GetDecodedRect() const {
    if (job_) return job_->GetDecodedRect();
    const IImage::Page* p = GetPage(-1);
    // With no job running, the whole page counts as decoded; without a page record the rectangle
    // is empty.
    if (p) return {0, 0, p->width, p->height};
    return {};
}
