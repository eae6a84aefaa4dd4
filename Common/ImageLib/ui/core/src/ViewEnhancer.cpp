/*
 * Runs one image filter over a picture on a worker thread and holds the result for the view. Start
 * records the geometry it ran for, so a repeated request reuses the result, and Stop forgets it.
 * The worker fills job_->result before it sets finished_, and GetResult reads the result only
 * after seeing that flag, so the two need no lock.
 */
#include "ImageViewCore/ViewEnhancer.h"

#include "Develop/UnsharpMask.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/FilterParams.h"

namespace {

constexpr int kRgb24 = 40;

int KeepRunning(void* data, int, int) { return static_cast<std::atomic<int>*>(data)->load(); }

CDIBPtr RunFilter(ViewEnhanceJob& job) {
    switch (job.filterType) {
    case ViewEnhancer::kConvolve: {
        static const int32_t kernel[9] = {0, -1, 0, -1, 8, -1, 0, -1, 0};
        CConvolveParams params;
        params.kernel = kernel;
        params.kernelSize = 3;
        params.divisor = 1;
        params.bias = 0;
        params.copyBorder = 1;
        params.progressFunc = KeepRunning;
        params.progressData = &job.keepRunning;
        return CConvolve().Run(job.source, params);
    }
    case ViewEnhancer::kNegative: {
        CNegativeParams params;
        params.progressFunc = KeepRunning;
        params.progressData = &job.keepRunning;
        return CNegative().Run(job.source, params);
    }
    case ViewEnhancer::kUnsharpMask: {
        CUnsharpMaskParams params;
        params.amount = 75;
        params.radius = 3;
        params.threshold = 10;
        params.progressFunc = KeepRunning;
        params.progressData = &job.keepRunning;
        return CUnsharpMask().Run(job.source, params);
    }
    default: return CDIBPtr();
    }
}

}  // namespace

ViewEnhancer::ViewEnhancer() : job_(std::make_unique<ViewEnhanceJob>()) {}

ViewEnhancer::~ViewEnhancer() { Stop(); }

void ViewEnhancer::SetEnabled(bool on) {
    enabled_ = on;
    if (!on)
        Stop();
}

void ViewEnhancer::Start(const CDIBPtr& picture, const RECT& destination, const RECT& source, int width, int height,
                         bool screenSized) {
    if (!enabled_)
        return;
    // The picture and the filter type are not compared, so a change of either takes effect only
    // after Stop or with new geometry. If the worker is still busy, nothing is called here, as it
    // calls ready itself.
    if (destination == destination_ && source == source_ && width == width_ && height == height_) {
        if (!GetResult().IsNull() && ready_)
            ready_();
        return;
    }
    if (picture.IsNull())
        return;
    // The worker uses the job without a lock, so it must be gone before the fields are refilled.
    StopThread();
    job_->source = picture;
    job_->keepRunning = 1;
    job_->ready = ready_;
    job_->filterType = filterType_;
    job_->result.Release();
    finished_ = false;
    thread_ = std::thread([job = job_.get(), finished = &finished_] { Work(*job, *finished); });
    destination_ = destination;
    source_ = source;
    width_ = width;
    height_ = height;
    screenSized_ = screenSized;
}

void ViewEnhancer::Work(ViewEnhanceJob& job, std::atomic<bool>& finished) {
    CDIBPtr result;
    if (!job.source.IsNull() && job.source->GetPixelFormat() == kRgb24)
        result = RunFilter(job);
    job.source.Release();
    // Read after the filter returns, so whatever a cancelled filter hands back is dropped.
    const bool stopped = job.keepRunning.load() == 0;
    if (!result.IsNull() && !stopped)
        job.result = result;
    // Set before ready, so that the callback can already fetch the picture through GetResult. It
    // runs on the worker and must not call Stop, which would join its own thread.
    finished = true;
    if (!job.result.IsNull() && job.ready)
        job.ready();
}

CDIBPtr ViewEnhancer::GetResult() const {
    if (!finished_.load())
        return CDIBPtr();
    return job_->result;
}

void ViewEnhancer::StopThread() {
    if (!thread_.joinable())
        return;
    job_->keepRunning = 0;
    thread_.join();
}

void ViewEnhancer::Stop() {
    StopThread();
    job_->result.Release();
    job_->source.Release();
    destination_ = source_ = RECT{};
    width_ = height_ = 0;
}
