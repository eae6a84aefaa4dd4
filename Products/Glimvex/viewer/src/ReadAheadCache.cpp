/*
 * Decodes the neighbour of the current image on a worker thread and hands the finished picture to
 * the view's table. ReadAhead moves the keep set, queues a job on the thread control and starts a
 * worker if none runs; the worker takes jobs until FinishWhenIdle ends it. Manager and worker meet
 * only through the shared link, whose lock guards control_ and keep_ and whose manager pointer
 * becomes null when the manager goes. Where locks nest, the link's lock is taken first, then the
 * view's or the control's.
 */
#include "GlimvexViewer/ReadAheadCache.h"

#include <algorithm>

#include "GlimvexApp/ViewerSettings.h"
#include "ImageDocument/Image.h"

namespace glimvex {

// The Image object stays in its entry; it is only reset and turned back to page 0. Negative
// indexes and rows without entry or image are skipped.
void ReleaseCachedImage(IViewTable& view, int index) {
    if (index < 0) return;
    std::lock_guard lock(view.ViewLock());
    CFileSysEntry* entry = view.Entries().GetAt(index);
    if (!entry) return;
    if (Image* image = entry->GetImage()) {
        image->Reset(false);
        image->SetCurrentPage(0);
    }
}

// A result of 0 means the table did not take the image, so the caller still owns it.
int StoreReadAheadImage(IViewTable& view, Image* image, int index, const std::wstring& path) {
    if (!image) return 0;
    std::lock_guard lock(view.ViewLock());
    if (index == view.GetCurrentIndex()) return 0;
    CFileSysEntry* entry = view.Entries().GetAt(index);
    // A refresh may have moved another file to this index: only the job's own file takes it.
    if (!entry || entry->GetPath() != path) return 0;
    // An image that is being decoded must not be replaced under the code that decodes it.
    if (Image* held = entry->GetImage(); held && held->IsDecoding()) return 0;
    return entry->SetImage(image);
}

// Direction 0 looks forward and 1 backward. At index 4 of 5 going forward, wrapping gives ahead 0,
// behind 3, second 2; without wrapping, ahead stays at 4.
int CRAKeepSet::Update(IViewTable& view, int index, int count, int direction, bool wrap) {
    const int last = count - 1;
    int newAhead = 0, newBehind = 0, newSecond = 0;
    if (direction == 0) {
        newAhead = index + 1 > last ? (wrap ? 0 : last) : index + 1;
        newBehind = index - 1 < 0 ? (wrap ? last : 0) : index - 1;
        newSecond = std::max(index - 2 < 0 ? (wrap ? count - 2 : 0) : index - 2, 0);
    } else if (direction == 1) {
        newAhead = index - 1 < 0 ? (wrap ? last : 0) : index - 1;
        newBehind = index + 1 > last ? (wrap ? 0 : last) : index + 1;
        newSecond = std::min(index + 2 > last ? (wrap ? 1 : last) : index + 2, last);
    }
    // Old indexes are compared with the whole new set, not slot by slot, so a picture that only
    // changes its role stays decoded. Stepping forward from 4 to 5 turns {4, 5, 3, 2} into {5, 6,
    // 4, 3}, and only 2 is released.
    const int kept[] = {index, newAhead, newBehind, newSecond};
    for (int old : {current, ahead, behind, secondBehind})
        if (std::find(std::begin(kept), std::end(kept), old) == std::end(kept)) ReleaseCachedImage(view, old);
    current = index;
    ahead = newAhead;
    behind = newBehind;
    secondBehind = newSecond;
    return ahead;
}

bool CRAKeepSet::Holds(int index) const {
    return index == current || index == ahead || index == behind || index == secondBehind;
}

// The job owns its image until the table takes it. The decode size is the display's when pictures
// are fitted to the window, else the file's own.
CRAJob::CRAJob(const std::wstring& jobPath, int jobIndex, const IViewTable::Display& display, bool preview)
    : index(jobIndex), path(jobPath), image(std::make_unique<Image>(jobPath.c_str())), embedded(preview) {
    const ViewerSettings& settings = ViewerSettings::Instance();
    if (settings.AutoFitWindow) {
        request.width = display.width;
        request.height = display.height;
    } else {
        request.width = image->GetFileWidth(-1);
        request.height = image->GetFileHeight(-1);
    }
    if (embedded) request.decodeMode = 4;
    request.bitsPerPixel = display.depth;
    request.paletteMode = display.depth == 8 ? settings.DitherMode8 : display.depth == 16 ? settings.DitherMode16 : 0;
    request.allPages = image->IsAnimated() && !settings.DisableAnim ? 1 : 0;
    request.gamma = settings.GammaEnable ? settings.GammaFactor : 1.0;
}

CRAJob::~CRAJob() = default;

// The shared link keeps the lock alive for a worker that outlasts the manager. The view is used
// only in QueueJob, which the manager calls, so such a worker does not reach it through the
// control.
CRAThreadControl::CRAThreadControl(IViewTable& owner, std::shared_ptr<CRAManagerLink> managerLink, bool preview)
    : CThreadControlBase(nullptr, kMessage), view(owner), link(std::move(managerLink)), embedded(preview) {}

CRAThreadControl::~CRAThreadControl() = default;

bool CRAThreadControl::IsRunning() const { return idle_.load(std::memory_order_acquire) == 0; }

// Reads the atomic without taking lock_, because FinishWhenIdle calls this while it holds that
// lock.
bool CRAThreadControl::IsStopRequested() const { return keepGoing_.load(std::memory_order_acquire) == 0; }

void CRAThreadControl::Finish() {
    std::lock_guard lock(lock_);
    idle_.store(1, std::memory_order_release);
    state_ = kEnded;
}

// Leaves keepGoing_ alone, so a stop requested before the worker gets going still counts.
void CRAThreadControl::Begin() {
    std::lock_guard lock(lock_);
    idle_.store(0, std::memory_order_release);
    state_ = kRunning;
}

void CRAThreadControl::Resume() {
    std::lock_guard lock(lock_);
    keepGoing_.store(1, std::memory_order_release);
    idle_.store(0, std::memory_order_release);
    state_ = kRunning;
}

// Returns true only when the caller must start a worker for the first job. A running worker gets
// the job as pending, replacing one that still waits, so only the latest request survives; an
// ended control drops it.
bool CRAThreadControl::QueueJob(const std::wstring& path, int index) {
    // Built before the lock is taken, since it asks the view for its display and the file for its
    // size.
    auto job = std::make_unique<CRAJob>(path, index, view.GetDisplay(), embedded);
    std::lock_guard lock(lock_);
    switch (state_) {
    case kRunning: pending_ = std::move(job); return false;
    case kEnded: return false;
    default:
        if (first_) {
            pending_ = std::move(job);
            return false;
        }
        first_ = std::move(job);
        return true;
    }
}

std::unique_ptr<CRAJob> CRAThreadControl::TakeJob() {
    std::lock_guard lock(lock_);
    if (first_) return std::move(first_);
    return std::move(pending_);
}

void CRAThreadControl::RequestStop(uintptr_t result, bool signal) {
    std::lock_guard lock(lock_);
    if (state_ == kEnded) return;
    // The result is stored before the flag, so a thread that sees the stop also sees its result.
    result_.store(result, std::memory_order_release);
    keepGoing_.store(0, std::memory_order_release);
    signalOnExit_ = signal ? 1 : 0;
}

bool CRAThreadControl::FinishWhenIdle() {
    // Checked and ended in one hold: a job queued meanwhile would otherwise wait for no worker.
    std::lock_guard lock(lock_);
    // A stop ends the worker even when a job is still waiting.
    if (!IsStopRequested() && (first_ || pending_)) return false;
    idle_.store(1, std::memory_order_release);
    state_ = kEnded;
    return true;
}

int CRAThreadControl::GetState() const {
    std::lock_guard lock(lock_);
    return state_;
}

bool CRAThreadControl::HasPendingJob() const {
    std::lock_guard lock(lock_);
    return pending_ != nullptr;
}

bool CRAThreadControl::SignalOnExit() const {
    std::lock_guard lock(lock_);
    return signalOnExit_ != 0;
}

CRACBImageCachingManager::CRACBImageCachingManager(IViewTable& view)
    : view_(view), link_(std::make_shared<CRAManagerLink>()) {
    link_->manager = this;
}

CRACBImageCachingManager::~CRACBImageCachingManager() {
    std::shared_ptr<CRAThreadControl> control;
    {
        // The lock is given up before the wait below: a worker that has just completed a picture
        // needs it to get to its end.
        std::lock_guard lock(link_->lock);
        control = std::move(control_);
        if (control) {
            ThreadLib::SetPriority(control->threadId.load(), 3);
            control->RequestStop(0, true);
        }
    }
    // A worker that started signals its end; one that ended already has nothing to signal.
    if (control && control->GetState() != CRAThreadControl::kEnded) control->endSignal.WaitFor(kEndWaitMs);
    // Should the wait end first, the worker owns its control and job and finds no manager here.
    std::lock_guard lock(link_->lock);
    link_->manager = nullptr;
}

void CRACBImageCachingManager::ReadAhead(int index, int count, int direction, bool wrap) {
    const ViewerSettings& settings = ViewerSettings::Instance();
    if (!settings.ReadAhead || index < 0 || count < 2) return;
    int ahead = 0;
    {
        std::lock_guard lock(link_->lock);
        ahead = keep_.Update(view_, index, count, direction, wrap);
    }
    std::wstring path;
    bool embedded = false;
    {
        std::lock_guard lock(view_.ViewLock());
        CFileSysEntry* entry = view_.Entries().GetAt(ahead);
        if (!entry) return;
        if (Image* image = entry->GetImage(); image && (image->IsPageDecoded(-1) || image->IsDecoding())) return;
        embedded = settings.UseEmbeddedJPEGInRAW && entry->IsRawFile() && entry->IsRawExtension();
        // The path is copied because the entry may go once the view lock is released;
        // StoreReadAheadImage compares it again later.
        path = entry->GetPath();
    }
    std::lock_guard lock(link_->lock);
    // If the worker ends just before the first queueing, the second pass sees kEnded, makes a new
    // control and queues the job there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!control_ || control_->GetState() == CRAThreadControl::kEnded)
            control_ = std::make_shared<CRAThreadControl>(view_, link_, embedded);
        if (control_->QueueJob(path, ahead)) {
            StartWorker(control_);
            return;
        }
        // Queued unless the worker ended between the state test and the queueing.
        if (control_->GetState() != CRAThreadControl::kEnded) return;
    }
}

// The caller holds the link's lock. The heap copy of the pointer carries shared ownership through
// the thread's void argument, and the thread deletes it.
bool CRACBImageCachingManager::StartWorker(const std::shared_ptr<CRAThreadControl>& control) {
    auto* owned = new std::shared_ptr<CRAThreadControl>(control);
    const uint32_t tid = ThreadLib::CreateSuspendedThread(&CRACBImageCachingManager::ReadAheadThreadMain, owned, 1);
    if (!tid) {
        delete owned;
        // Without this the control would keep its first job, and later ones would wait for a
        // worker that never comes. The parameter may refer to control_ itself, so it must not be
        // used after the reset.
        control_.reset();
        return false;
    }
    control->threadId.store(tid);
    // Busy from here on, so that waiting callers never see it idle before the worker has begun.
    control->Begin();
    ++workersStarted_;
    ThreadLib::SetPriority(tid, 2);
    ThreadLib::StartThread(tid);
    return true;
}

uint32_t CRACBImageCachingManager::ReadAheadThreadMain(void* data) {
    // This reference keeps the control alive after the manager has dropped its own. Declared
    // before the lock below, it also outlives that lock's release.
    const std::shared_ptr<CRAThreadControl> control = std::move(*static_cast<std::shared_ptr<CRAThreadControl>*>(data));
    delete static_cast<std::shared_ptr<CRAThreadControl>*>(data);
    control->Begin();
    for (;;) {
        RunJob(*control);
        if (control->FinishWhenIdle()) break;
        control->Resume();
    }
    // The manager's destructor has already taken the control out of control_, so the signal
    // replaces ThreadEnded.
    if (control->SignalOnExit()) {
        control->endSignal.Release();
        return 0;
    }
    std::lock_guard lock(control->link->lock);
    if (control->link->manager) control->link->manager->ThreadEnded(control.get());
    return 1;
}

namespace {

// The context is the control that RunJob stores as progressContext.
int32_t AnswerStop(void* context, int32_t, int32_t) {
    // 0 ends the step at once, also inside a decoder's worker process.
    return static_cast<const CRAThreadControl*>(context)->IsStopRequested() ? 0 : 1;
}

}  // namespace

// Returns true only if the table took the picture. On every other path the job's unique_ptr frees
// the image.
bool CRACBImageCachingManager::RunJob(CRAThreadControl& control) {
    std::unique_ptr<CRAJob> job = control.TakeJob();
    if (!job) return false;
    bool result = false;
    try {
        Image& image = *job->image;
        if (image.GetWidth(-1) <= 0) return false;
        if (image.IsDecodeComplete() || control.IsStopRequested()) {
            image.FinishDecode(0);
            job->state = CRAJob::kFinished;
            job->complete = image.IsDecodeComplete();
            return false;
        }
        job->request.progress = &AnswerStop;
        job->request.progressContext = &control;
        job->state = CRAJob::kBegun;
        if (!image.BeginDecode(job->request) || control.IsStopRequested()) {
            image.FinishDecode(1);
            job->state = CRAJob::kFinished;
            return false;
        }
        for (;;) {
            // A stop also sets result here, which is why the test after the loop asks for a
            // complete decode too.
            if (image.IsDecodeComplete() || control.IsStopRequested()) {
                result = true;
                image.FinishDecode(1);
                break;
            }
            job->state = CRAJob::kContinued;
            int count = 0;
            RECT rects[8];
            if (!image.ContinueDecode(8, &count, rects) || control.IsStopRequested()) {
                image.FinishDecode(1);
                break;
            }
        }
        job->state = CRAJob::kFinished;
        job->complete = image.IsDecodeComplete();
    } catch (...) {
        return false;
    }
    if (!result || !job->complete) return false;
    // Held until StoreJob has returned, so the manager cannot clear the link between the test and
    // the call.
    std::lock_guard lock(control.link->lock);
    if (!control.link->manager) return false;
    return control.link->manager->StoreJob(std::move(job)) == 1;
}

// Needs the link's lock for keep_. The user may have moved on during the decode, and then the
// picture is dropped.
int CRACBImageCachingManager::StoreJob(std::unique_ptr<CRAJob> job) {
    if (!job || !keep_.Holds(job->index)) return 0;
    if (!StoreReadAheadImage(view_, job->image.get(), job->index, job->path)) return 0;
    job->image.release();  // the entry owns it now
    return 1;
}

void CRACBImageCachingManager::ThreadEnded(CRAThreadControl* control) {
    // ReadAhead may already have replaced an ended control, and the new one must stay.
    if (control_.get() == control) control_.reset();
}

bool CRACBImageCachingManager::IsBusy() const {
    std::lock_guard lock(link_->lock);
    return control_ && control_->IsRunning();
}

// Does not wait: the worker notices the flag at its next check and then removes its control
// through ThreadEnded.
void CRACBImageCachingManager::Stop() {
    std::lock_guard lock(link_->lock);
    if (control_) control_->RequestStop(0, false);
}

CRAKeepSet CRACBImageCachingManager::GetKeepSet() const {
    std::lock_guard lock(link_->lock);
    return keep_;
}

}  // namespace glimvex
