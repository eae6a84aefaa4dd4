/*
 * Decodes one image at a time on a worker thread while the viewer keeps its own copy. Start opens
 * the source's file again, fills in the job's parameters and launches Run, which decodes and then
 * calls the sink: a read-ahead image is handed over, any other stays in the job for TakeImage.
 * Both threads share the job; its lock covers the image and path, its atomics carry the state, and
 * the worker owns the image while `busy` is set. Cancel joins the worker, so it must come before
 * the job's parameters are rewritten.
 */
#include "ViewerHelpers/BackgroundDecoder.h"

#include <pthread.h>

#include "Foundation/DeltaTimer.h"
#include "ImageDocument/ImageSource.h"

namespace {

class DocumentBackend : public IBackgroundDecodeBackend {
public:
    std::unique_ptr<Image> Open(const std::wstring& path) override { return std::make_unique<Image>(path.c_str()); }
    bool Decode(Image& image, const ImageLoadOptions& options) override { return image.Decode(options); }
};

}  // namespace

IBackgroundDecodeBackend& DefaultDecodeBackend() {
    static DocumentBackend backend;
    return backend;
}

// Empty when the image has no source or its source's name is not a file.
std::wstring ImageFilePath(Image& image) {
    ImageSource* source = image.GetSource();
    int notAFile = 0;
    const wchar_t* name = source ? source->GetName(&notAFile) : nullptr;
    return name && !notAFile ? std::wstring(name) : std::wstring();
}

CBackgroundDecoder::CBackgroundDecoder(IBackgroundDecodeBackend& backend)
    : m_backend(backend), m_pJob(std::make_unique<Job>()), m_job(m_pJob.get()) {
    ImageLoadOptions& params = m_job->params;
    params.bitsPerPixel = 24;
    params.gamma = 1.0;
    params.decoderOption4 = 1;
}

// A std::thread destroyed while joinable ends the process, and Run uses this object to its last
// line, so the worker is joined first.
CBackgroundDecoder::~CBackgroundDecoder() { Cancel(); }

// Returns 0 once Cancel has cleared `running`; this is how a cancel reaches a decode under way.
int32_t CBackgroundDecoder::Progress(void* context, int32_t, int32_t) {
    return static_cast<Job*>(context)->running.load(std::memory_order_acquire);
}

bool CBackgroundDecoder::HasImage() const {
    if (IsBusy()) return false;
    std::lock_guard lock(m_job->lock);
    return m_job->image && m_job->image->IsPageDecoded(-1);
}

// Matches the same object or another one opened from the same file. The path is copied out so that
// the lock is not held while the other image is asked for its name; without a path only the
// pointer counts.
bool CBackgroundDecoder::IsDecoding(Image* image) const {
    if (!image || !IsBusy()) return false;
    std::wstring jobPath;
    {
        std::lock_guard lock(m_job->lock);
        if (!m_job->image) return false;
        if (m_job->image.get() == image) return true;
        jobPath = m_job->path;
    }
    return !jobPath.empty() && ImageFilePath(*image) == jobPath;
}

// A finished or held result turns the request away, while a decode still running is cancelled and
// replaced.
void CBackgroundDecoder::Start(uint32_t flags, Image* source, IBackgroundDecodeSink* sink, int width, int height) {
    if (!m_bEnabled || !source || IsDone() || HasImage()) return;
    const int pageMode = flags & kDecodePageMode2 ? 2 : 1;
    if (source->IsPageDecoded(-1) && source->GetDecodeMode() == pageMode) return;
    m_nFlags = flags;
    // Joins the old worker before the parameters, which it reads without a lock, are rewritten,
    // and leaves m_hThread free to take a new thread.
    Cancel();

    const std::wstring path = ImageFilePath(*source);
    std::unique_ptr<Image> image = m_backend.Open(path);
    if (!image) return;
    ImageLoadOptions& params = m_job->params;
    const bool readAhead = flags & kDecodeReadAhead;
    // The file's own size: the source may hold its page decoded smaller (for the window's area).
    const bool ownSize = image->GetWidth(-1) > 0 && image->GetHeight(-1) > 0;
    // Read-ahead uses the caller's size. Otherwise a 6000 by 4000 file that the source holds at
    // 1500 by 1000 is decoded at 6000 by 4000; the source's size serves only when the new copy
    // reports none.
    params.width = readAhead ? width : ownSize ? image->GetWidth(-1) : source->GetWidth(-1);
    params.height = readAhead ? height : ownSize ? image->GetHeight(-1) : source->GetHeight(-1);
    params.bitsPerPixel = flags & kDecode24Bits ? 24 : 64;
    params.paletteMode = 0;
    params.gamma = 1.0;
    params.topDown = params.fastScaling = params.fixedPalette = params.allPages = 0;
    params.renderMetafiles = 1;
    params.decoderOption4 = flags & kDecodeOption1 ? 1 : 0;
    params.decodeMode = pageMode;
    params.progress = &CBackgroundDecoder::Progress;
    params.progressContext = m_job;
    params.highBitDepth = flags & kDecode24Bits ? 0 : 1;
    params.decoderOption8 = flags & kDecodeOption2 ? 1.0f : 0.0f;
    // The request only needs to be set: the document asks nothing of what it points to.
    static int developInformation = 0;
    params.developInfoRequest = flags & kDecodeDevelopInformation ? &developInformation : nullptr;
    m_job->sink = sink;
    m_job->flags.store(flags, std::memory_order_release);

    if ((flags & kDecodeCopyParameters) && source->GetDevelopSettings()) {
        const std::wstring text = source->GetDevelopSettings();
        image->SetDevelopSettings(text.c_str(), int(text.size()));
    }
    {
        std::lock_guard lock(m_job->lock);
        m_job->image = std::move(image);
        m_job->path = path;
    }
    // The number goes out with the sink calls, so a late event can be told from the current job; 0
    // stands for no job.
    m_generation = ++m_nextGeneration;
    // Set before the thread exists: set inside Run, they would leave a moment in which the job
    // looks idle and its image could be taken.
    m_job->done.store(0, std::memory_order_release);
    m_job->running.store(1, std::memory_order_release);
    m_job->busy.store(1, std::memory_order_release);
    m_hThread = std::thread(&CBackgroundDecoder::Run, this, m_generation);
}

void CBackgroundDecoder::Run(uint64_t generation) {
    // "BackgroundDecoder" as far as Linux keeps a thread's name (15 characters).
    pthread_setname_np(pthread_self(), "BackgroundDecod");
    DeltaTimer timer(L"BackgroundDecoder");
    Job& job = *m_job;
    Image* image;
    {
        std::lock_guard lock(job.lock);
        image = job.image.get();
    }
    // The worker owns the image until `busy` drops: nobody else frees or replaces it meanwhile.
    if (image->IsDecoding()) image->FinishDecode(1);
    const bool ok = m_backend.Decode(*image, job.params);
    std::unique_ptr<Image> readAheadResult;
    bool finished = false;
    // A decode that succeeds after a cancel is dropped like a failed one.
    if (ok && job.running.load(std::memory_order_acquire)) {
        if (job.flags.load(std::memory_order_acquire) & kDecodeReadAhead) {
            std::lock_guard lock(job.lock);
            // The image leaves the job and `done` stays 0, so a delivered read-ahead does not turn
            // the next Start away.
            readAheadResult = std::move(job.image);
            job.path.clear();
        } else {
            job.done.store(1, std::memory_order_release);
        }
        finished = true;
    } else {
        // After a failure or cancel the sink hears nothing.
        std::lock_guard lock(job.lock);
        job.image.reset();
        job.path.clear();
    }
    // The image is the viewer's from here on, so that it can take it when the event arrives.
    job.busy.store(0, std::memory_order_release);
    // Runs on the worker thread, so the sink must not call Cancel from here: the thread would join
    // itself. Cancel clears the sink only after its join, so the pointer holds through these
    // calls.
    if (finished && job.sink) {
        if (readAheadResult) job.sink->OnReadAhead(generation, std::move(readAheadResult));
        else job.sink->OnDecodeFinished(generation);
    }
}

// Clears `running` before the join so that the decode can end early. The join also waits for a
// sink call in progress.
void CBackgroundDecoder::Cancel() {
    if (m_hThread.joinable()) {
        m_job->running.store(0, std::memory_order_release);
        m_hThread.join();
    }
    m_job->busy.store(0, std::memory_order_release);
    // Queued events of this job stay queued; their generation is no longer current.
    m_generation = 0;
    {
        std::lock_guard lock(m_job->lock);
        m_job->image.reset();
        m_job->path.clear();
    }
    m_job->sink = nullptr;
    m_job->done.store(0, std::memory_order_release);
    m_job->running.store(0, std::memory_order_release);
    m_job->flags.store(0, std::memory_order_release);
}

// Leaves `done` as it is; ClearState resets that.
std::unique_ptr<Image> CBackgroundDecoder::TakeImage() {
    if (IsBusy()) return nullptr;
    std::lock_guard lock(m_job->lock);
    m_job->path.clear();
    return std::move(m_job->image);
}

// While a decode is busy the call changes nothing, and the image passed in is destroyed.
void CBackgroundDecoder::SetImage(std::unique_ptr<Image> image) {
    if (IsBusy()) return;
    std::lock_guard lock(m_job->lock);
    m_job->image = std::move(image);
    m_job->path = m_job->image ? ImageFilePath(*m_job->image) : std::wstring();
}

// Keeps the image. During a decode, clearing `running` asks it to stop, as Cancel does, but
// without waiting.
void CBackgroundDecoder::ClearState() {
    m_job->done.store(0, std::memory_order_release);
    m_job->running.store(0, std::memory_order_release);
}
