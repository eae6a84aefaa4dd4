// The survey windows' background resampling: one worker for the whole process, so that starting
// one stops the one that runs. The worker reads and writes only this object; the window that asked
// is told through its ready callback and takes the result on its own thread.
#pragma once

#include "ImageLib/DIB.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class SurveyResampler {
public:
    static SurveyResampler& Instance();
    SurveyResampler() = default;
    ~SurveyResampler();
    SurveyResampler(const SurveyResampler&) = delete;
    SurveyResampler& operator=(const SurveyResampler&) = delete;

    // Resamples `source` to width x height (Lanczos-3) for `owner`, after stopping a running job;
    // `ready` runs on the worker once a result exists (it should only queue an event).
    void Start(const CDIBPtr& source, int width, int height, const void* owner, std::function<void()> ready);
    // Stops the running job through its keep-running flag and joins it; its result is dropped.
    void Stop();
    // Stops the job when it is `owner`'s (a window going away stops only its own).
    void StopFor(const void* owner);
    // The finished result for `owner`, handed over once; empty while running or for another owner.
    CDIBPtr TakeResult(const void* owner);
    bool IsRunning() const { return running_.load(); }

private:
    void Work(CDIBPtr source, int width, int height, std::function<void()> ready);

    std::mutex mutex_;  // guards result_ and owner_ against the worker's hand-over
    std::thread thread_;
    std::atomic<int> keepRunning_{0};
    std::atomic<bool> running_{false};
    CDIBPtr result_;
    const void* owner_ = nullptr;
};
