/*
 * Decodes a picture in slices on a worker thread and reports each slice to a sink. Start launches
 * Run, which repeatedly waits for a pending paint, decodes one slice by step count or by time, and
 * passes on the changed rectangles until the decode completes, fails or is stopped.
 * MarkPaintPending and PaintDone pace that loop through mutex_ and wake_. ImageProgressiveDecode
 * adapts a document image to the interface the loop drives.
 */
#include "ImageViewCore/DecodeLoader.h"

#include "ImageDocument/Image.h"

#include "ImageViewCore/ViewGeometry.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t ElapsedUs(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count();
}

}  // namespace

int AdaptDecodeSteps(int steps, int targetMs, int64_t elapsedUs) {
    // A call too short to measure doubles the steps, except above 2^29, where doubling could
    // overflow an int.
    if (elapsedUs <= 0)
        return steps > (1 << 29) ? steps : steps * 2;
    // Steps scale by target time over measured time: 10 steps that took 50000 us against a 20 ms
    // target become 4. The result stays between 1 and 2^30.
    const int64_t scaled = int64_t(steps) * targetMs * 1000 / elapsedUs;
    return scaled > 0 ? static_cast<int>(std::min<int64_t>(scaled, 1 << 30)) : 1;
}

bool DecodeLoader::Start(IProgressiveDecode& decode, ILoaderSink& sink, int stepMode) {
    if (running_.load())
        return false;
    // A worker that ran to its end is still joinable, and assigning to a joinable std::thread
    // terminates the program.
    if (thread_.joinable())
        thread_.join();
    // Set before the thread exists, because Run clears it at its end; setting it afterwards could
    // overwrite the false of a quick worker.
    running_ = true;
    stopRequested_ = false;
    {
        std::lock_guard lock(mutex_);
        paintPending_ = false;
    }
    // The worker holds references only, so decode and sink must outlive it, until Stop returns or
    // a later Start has joined it.
    thread_ = std::thread([this, &decode, &sink, stepMode] { Run(decode, sink, stepMode); });
    return true;
}

void DecodeLoader::Stop() {
    {
        // The flag is set under the mutex so that WaitForPaint cannot test it, miss the
        // notification and then sleep. The sink must not call Stop from its callbacks, since the
        // worker would then join itself.
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    running_ = false;
}

void DecodeLoader::MarkPaintPending() {
    std::lock_guard lock(mutex_);
    paintPending_ = true;
}

void DecodeLoader::PaintDone() {
    {
        std::lock_guard lock(mutex_);
        paintPending_ = false;
        ++paintsDone_;
    }
    wake_.notify_all();
}

void DecodeLoader::WaitForPaint() {
    std::unique_lock lock(mutex_);
    // Any paint since we began waiting lets the loader go on, even when the next one is pending already.
    const uint64_t seen = paintsDone_;
    // The timeout bounds the wait, so a paint that never comes slows decoding to one slice per 30
    // ms but does not halt it.
    if (paintPending_)
        wake_.wait_for(lock, std::chrono::milliseconds(30),
                       [this, seen] { return paintsDone_ != seen || stopRequested_.load(); });
}

DecodeOutcome DecodeLoader::DecodeSteps(IProgressiveDecode& decode, ILoaderSink& sink, int steps) {
    std::vector<RECT> rects(kMaxChangedRects);
    int count = 0;
    const bool ok = decode.Continue(ClampDecodeSteps(steps), &count, rects.data());
    sink.DecodeStep();
    if (count > 0)
        sink.DecodedRects(rects.data(), std::min(count, kMaxChangedRects));
    // Completion is tested before the return value, so a last call that completes the picture
    // counts as success even if it returned false.
    if (decode.IsComplete()) {
        decode.Finish();
        sink.DecodeEnded(true);
        return DecodeOutcome::Completed;
    }
    if (ok)
        return DecodeOutcome::More;
    decode.Finish();
    sink.DecodeEnded(false);
    return DecodeOutcome::Ended;
}

DecodeOutcome DecodeLoader::DecodeForTime(IProgressiveDecode& decode, ILoaderSink& sink, int milliseconds) {
    const auto start = Clock::now();
    int total = 0;
    bool ok = true;
    while (!stopRequested_.load()) {
        const auto step = Clock::now();
        int count = 0;
        // Each call asks for no more steps than there are free slots in rects_, and the slice ends
        // once the slots are full. stepsPerCall_ is a member, so the pace learned in one slice
        // carries over to the next.
        const int n = std::min(stepsPerCall_, kMaxChangedRects - total);
        ok = decode.Continue(n, &count, rects_.data() + total);
        total += std::clamp(count, 0, kMaxChangedRects - total);
        if (!ok || total == kMaxChangedRects)
            break;
        stepsPerCall_ = AdaptDecodeSteps(stepsPerCall_, pacing_.stepTargetMs, ElapsedUs(step));
        if (ElapsedUs(start) >= int64_t(milliseconds) * 1000 || decode.IsComplete())
            break;
    }
    sink.DecodeStep();
    if (total > 0)
        sink.DecodedRects(rects_.data(), total);
    if (decode.IsComplete()) {
        decode.Finish();
        sink.DecodeEnded(true);
        return DecodeOutcome::Completed;
    }
    if (ok && !stopRequested_.load())
        return DecodeOutcome::More;
    decode.Finish();
    sink.DecodeEnded(false);
    return DecodeOutcome::Ended;
}

void DecodeLoader::Run(IProgressiveDecode& decode, ILoaderSink& sink, int stepMode) {
    const bool timed = stepMode == kTimedSteps;
    stepsPerCall_ = timed ? 1 : stepMode == kWholePageSteps ? decode.WholePageSteps() : stepMode;
    if (decode.IsComplete()) {
        decode.Finish();
        sink.DecodeEnded(false);
    } else if (!stopRequested_.load()) {
        int budget = pacing_.firstSliceMs;
        for (;;) {
            WaitForPaint();
            if (stopRequested_.load()) {
                decode.Finish();
                sink.DecodeEnded(false);
                break;
            }
            const DecodeOutcome outcome =
                timed ? DecodeForTime(decode, sink, budget) : DecodeSteps(decode, sink, stepsPerCall_);
            if (outcome != DecodeOutcome::More)
                break;
            // Only the first timed slice uses firstSliceMs; a decode by step count ignores the
            // budget.
            budget = pacing_.laterSliceMs;
        }
    }
    running_ = false;
}

bool ImageProgressiveDecode::Continue(int steps, int* count, RECT* rects) {
    return image_->ContinueDecode(steps, count, rects);
}

// An image that is no longer decoding also counts as complete, which keeps the loop from
// continuing on it.
bool ImageProgressiveDecode::IsComplete() { return !image_->IsDecoding() || image_->IsDecodeComplete(); }

void ImageProgressiveDecode::Finish() {
    if (image_->IsDecoding())
        image_->FinishDecode(0);
}

int ImageProgressiveDecode::WholePageSteps() { return std::max(1, image_->GetFileHeight()); }
