// The loader thread of an image view: it keeps a progressive decode going in time slices, yields
// while a paint is pending, and reports through a sink that only queues (it never touches a window).
#pragma once

#include "Win/WinTypes.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// One progressive decode; used by one thread at a time.
class IProgressiveDecode {
public:
    virtual ~IProgressiveDecode() = default;
    // Up to `steps` strips; `count` receives how many rectangles of `rects` changed.
    virtual bool Continue(int steps, int* count, RECT* rects) = 0;
    virtual bool IsComplete() = 0;
    // Ends the decode, keeping what was decoded.
    virtual void Finish() = 0;
    // Steps that decode the whole page in one call.
    virtual int WholePageSteps() = 0;
};

class Image;

// A document's progressive decode as the loader drives it (begun by the caller).
class ImageProgressiveDecode : public IProgressiveDecode {
public:
    explicit ImageProgressiveDecode(Image* image) : image_(image) {}
    bool Continue(int steps, int* count, RECT* rects) override;
    bool IsComplete() override;
    void Finish() override;
    int WholePageSteps() override;

private:
    Image* image_;
};

// Called on the loader thread: implementations queue the news for the user-interface thread.
class ILoaderSink {
public:
    virtual ~ILoaderSink() = default;
    virtual void DecodedRects(const RECT* rects, int count) = 0;
    virtual void DecodeStep() = 0;
    // True when a call completed the page; false when a call failed, was stopped or found it complete.
    virtual void DecodeEnded(bool completed) = 0;
};

struct DecodePacing {
    int firstSliceMs = 100;
    int laterSliceMs = 20;
    int stepTargetMs = 10;
};

inline constexpr int kMaxChangedRects = 1000;
// Step modes of Start: -1 timed slices, -2 the whole page in one call, else that many steps a call.
inline constexpr int kTimedSteps = -1;
inline constexpr int kWholePageSteps = -2;

// The steps of the next call, scaled so that one call lasts about the target time.
int AdaptDecodeSteps(int steps, int targetMs, int64_t elapsedUs);

// After a decode call: more to decode, the page completed, or the decode failed or was stopped.
enum class DecodeOutcome { More, Completed, Ended };

class DecodeLoader {
public:
    DecodeLoader() = default;
    ~DecodeLoader() { Stop(); }
    DecodeLoader(const DecodeLoader&) = delete;
    DecodeLoader& operator=(const DecodeLoader&) = delete;

    void SetPacing(const DecodePacing& pacing) { pacing_ = pacing; }
    // False when a loader runs already. The decode and the sink must outlive the thread (Stop joins).
    bool Start(IProgressiveDecode& decode, ILoaderSink& sink, int stepMode);
    // Asks the loader to stop between calls and joins it; the decode is the caller's again after it.
    void Stop();
    bool Running() const { return running_.load(); }
    bool StopRequested() const { return stopRequested_.load(); }

    // Paint pacing, from the user-interface thread: pending after an invalidation, done at paint.
    void MarkPaintPending();
    void PaintDone();

    // One decode call of up to `steps` strips (clamped to 1000) on the calling thread.
    static DecodeOutcome DecodeSteps(IProgressiveDecode& decode, ILoaderSink& sink, int steps);

private:
    void Run(IProgressiveDecode& decode, ILoaderSink& sink, int stepMode);
    // Decode calls until `milliseconds` are used up, the buffer is full or a call fails.
    DecodeOutcome DecodeForTime(IProgressiveDecode& decode, ILoaderSink& sink, int milliseconds);
    void WaitForPaint();

    DecodePacing pacing_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool paintPending_ = false;
    uint64_t paintsDone_ = 0;
    int stepsPerCall_ = 1;
    std::array<RECT, kMaxChangedRects> rects_{};
};
