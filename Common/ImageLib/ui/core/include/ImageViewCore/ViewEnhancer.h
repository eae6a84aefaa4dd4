// Replaces what a view drew from a reduced picture by a filtered copy: one filter (by default an
// unsharp mask) runs on a worker thread of its own, and the view repaints when the result is ready.
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Shared by the enhancer and its worker: the worker reads the source and writes the result; the
// keep-running flag is the only field both touch while it runs.
struct ViewEnhanceJob {
    CDIBPtr source;
    std::atomic<int> keepRunning{1};
    CDIBPtr result;
    int filterType = 2;
    std::function<void()> ready;
};

class ViewEnhancer {
public:
    // Filter types: 0 edge-enhancing convolution, 1 negative, 2 unsharp mask, 3 vibrance. Vibrance
    // waits for the develop pipeline's vibrance engine, so it is not offered yet.
    static constexpr int kConvolve = 0, kNegative = 1, kUnsharpMask = 2, kVibrance = 3;
    static bool Offers(int type) { return type >= kConvolve && type <= kUnsharpMask; }

    ViewEnhancer();
    ~ViewEnhancer();
    ViewEnhancer(const ViewEnhancer&) = delete;
    ViewEnhancer& operator=(const ViewEnhancer&) = delete;

    // Called on the worker thread when a result is ready: it only queues a repaint.
    void SetReadyCallback(std::function<void()> ready) { ready_ = std::move(ready); }
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled_; }
    // A type not offered leaves the type as it was.
    void SetFilterType(int type) {
        if (Offers(type)) filterType_ = type;
    }
    int GetFilterType() const { return filterType_; }

    // Filters `picture` unless this very job ran already (then it tells the view again at once).
    void Start(const CDIBPtr& picture, const RECT& destination, const RECT& source, int width, int height,
               bool screenSized);
    // Empty while the worker runs; the finished result otherwise.
    CDIBPtr GetResult() const;
    bool IsWorking() const { return thread_.joinable() && !finished_.load(); }
    bool ScreenSized() const { return screenSized_; }
    RECT Destination() const { return destination_; }
    RECT Source() const { return source_; }

    // Stops the worker through the keep-running flag and joins it.
    void StopThread();
    // StopThread, then forgets both pictures and the last job.
    void Stop();

private:
    static void Work(ViewEnhanceJob& job, std::atomic<bool>& finished);

    std::unique_ptr<ViewEnhanceJob> job_;
    std::thread thread_;
    std::atomic<bool> finished_{true};
    std::function<void()> ready_;
    bool screenSized_ = false;
    RECT destination_{}, source_{};
    int width_ = 0, height_ = 0;
    int filterType_ = kUnsharpMask;
    bool enabled_ = false;
};

