/*
 * Resamples one picture at a time on a worker thread of a shared instance and keeps the result for
 * the owner that asked. Start cancels and joins the previous run; the worker polls keepRunning_
 * through the progress callback, stores its result under mutex_ and calls ready, after which the
 * owner collects it once with TakeResult. Owner pointers are only compared, so StopFor leaves
 * another owner's work alone.
 */
#include "ImageViewCore/SurveyResampler.h"

#include "Develop/Resample.h"
#include "ImageLib/FilterParams.h"

namespace {

int KeepRunning(void* data, int, int) { return static_cast<std::atomic<int>*>(data)->load(); }

}  // namespace

SurveyResampler& SurveyResampler::Instance() {
    static SurveyResampler instance;
    return instance;
}

SurveyResampler::~SurveyResampler() { Stop(); }

void SurveyResampler::Start(const CDIBPtr& source, int width, int height, const void* owner,
                            std::function<void()> ready) {
    Stop();
    if (source.IsNull() || width <= 0 || height <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        owner_ = owner;
    }
    keepRunning_ = 1;
    running_ = true;
    thread_ = std::thread(&SurveyResampler::Work, this, source, width, height, std::move(ready));
}

void SurveyResampler::Work(CDIBPtr source, int width, int height, std::function<void()> ready) {
    CResampleParams params;
    params.width = width;
    params.height = height;
    params.method = 5;
    params.progressFunc = KeepRunning;
    params.progressData = &keepRunning_;
    CDIBPtr result = CResample().Run(source, params);
    source.Release();
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!result.IsNull() && keepRunning_.load()) {
            result_ = result;
            done = true;
        }
    }
    // Cleared before ready is called, because TakeResult returns nothing while running_ is set.
    running_ = false;
    if (done && ready)
        ready();
}

void SurveyResampler::Stop() {
    keepRunning_ = 0;
    // Joined before the mutex is taken, since the worker needs that mutex to finish. The ready
    // callback runs on the worker and so must not call Start or Stop.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    result_.Release();
    owner_ = nullptr;
}

void SurveyResampler::StopFor(const void* owner) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (owner_ != owner)
            return;
    }
    Stop();
}

CDIBPtr SurveyResampler::TakeResult(const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != owner || running_.load())
        return CDIBPtr();
    CDIBPtr result = result_;
    result_.Release();
    return result;
}
