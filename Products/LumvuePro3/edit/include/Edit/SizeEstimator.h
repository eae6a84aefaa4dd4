// How large a picture's file would be: the picture is encoded through the codec plug-in's worker
// in its own format, or as JPEG when that fails, into an anonymous file that is measured and
// closed, so no scratch file is named, synced to the disc or left behind by a stop or a crash.
// The resize page runs it on a worker that a render, a new estimate or the page's end stops; the
// encoder and the resampler poll its keep-going flag.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

// 'J', 'P', 'G' packed into an integer.
inline constexpr uint32_t kJpegFormatTag = 4673610;

// The bytes of `image` written as `formatTag`, else as JPEG; -1 when both fail or `progress`
// stopped the work.
int64_t MeasureEncodedSize(const CDIBPtr& image, uint32_t formatTag, PixelProgressFunc progress, void* context);

// The estimate for `source` resized to width x height (at least 3 a side): above 6,000,000
// pixels a copy of half the sides is measured and the size taken four times.
int64_t EstimateResizedSize(const CDIBPtr& source, uint32_t formatTag, int width, int height,
                            PixelProgressFunc progress, void* context);

// One estimate at a time on a worker thread of its own.
class CSizeEstimate {
public:
    // Called on the worker: `done` with the bytes (-1 failed or stopped); `tick` at most every
    // 100 ms while the work runs, for a spinner.
    using Done = std::function<void(int64_t bytes)>;
    using Tick = std::function<void()>;

    CSizeEstimate() = default;
    CSizeEstimate(const CSizeEstimate&) = delete;
    CSizeEstimate& operator=(const CSizeEstimate&) = delete;
    ~CSizeEstimate() { Stop(); }

    // Stops a running estimate first.
    void Start(CDIBPtr source, uint32_t formatTag, SIZE target, Done done, Tick tick = {});
    // Asks the work to end and waits for the worker, which the next progress call ends.
    void Stop();
    // Asks the work to end without waiting (a render on the page thread).
    void Cancel() { m_keepGoing = false; }
    bool IsRunning() const { return m_running; }
    bool IsWanted() const { return m_keepGoing; }

private:
    static int Progress(void* self, int done, int total);

    std::atomic<bool> m_keepGoing{false};
    std::atomic<bool> m_running{false};
    std::chrono::steady_clock::time_point m_lastTick;
    Tick m_tick;
    std::thread m_worker;
};
