#include "Edit/SizeEstimator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "Develop/Resample.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"
#include "ImageSaving/ImageSaver.h"
#include "PlugIns/PlugInManager.h"
#include "PlugIns/WorkerPool.h"

namespace {

constexpr int64_t kHalvingPixels = 6000000;

struct ProgressRelay {
    PixelProgressFunc progress;
    void* context;
    static int32_t Report(void* self, int32_t position, int32_t range) {
        const auto* relay = static_cast<const ProgressRelay*>(self);
        return relay->progress ? relay->progress(relay->context, position, range) : 1;
    }
};

bool Stopped(PixelProgressFunc progress, void* context) { return progress && !progress(context, 0, 1); }

// The copy of a 24-bit picture, in memory that is not cleared first: the resample writes every
// pixel of it, and clearing 18 MB (a 24 MP target's halved copy) costs about a millisecond of the
// estimate. Only the rows' padding is cleared. Null for other pictures: the resample then makes
// its own.
CDIBPtr UnclearedCopy(const CDIBPtr& source, int width, int height) {
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager || source->GetBitCount() != 24)
        return {};
    const uint64_t stride = (uint64_t(width) * 24 + 31) / 32 * 4;
    auto* bits = static_cast<uint8_t*>(std::malloc(size_t(stride * uint64_t(height))));
    if (!bits)
        return {};
    CDIBPtr copy = manager->CreateDIB(width, source->IsTopDown() ? -height : height, 24, 0, nullptr, bits);
    if (copy.IsNull() || copy->GetBits() != bits || copy->GetBytesPerLine() != stride) {
        if (copy.IsNull())
            std::free(bits);
        return {};
    }
    const size_t used = size_t(width) * 3;
    if (used < stride)
        for (int y = 0; y < height; ++y)
            std::memset(bits + stride * uint64_t(y) + used, 0, size_t(stride) - used);
    return copy;
}

// The same copy with its rows in the request segment of the plug-in worker that will encode it:
// resampled there in place, the 18 MB of a 24 MP target's halved copy need not be copied in
// again. Null when no worker serves (the plug-ins run in the program, or the copy is too large
// for the segment); `reserved` then stays empty.
CDIBPtr CopyInWorker(const CDIBPtr& source, int width, int height, std::optional<ReservedWorker>& reserved) {
    CDIBManagerPtr manager = GetDIBManager();
    CPlugInManager* plugIns = GetImagePlugInManager();
    WorkerPool* pool = plugIns ? plugIns->GetWorkerPool() : nullptr;
    if (!manager || !pool || source->GetBitCount() != 24)
        return {};
    const uint64_t stride = (uint64_t(width) * 24 + 31) / 32 * 4;
    reserved.emplace(pool, stride * uint64_t(height));
    uint8_t* bits = reserved->Buffer();
    CDIBPtr copy = bits ? manager->CreateDIB(width, source->IsTopDown() ? -height : height, 24, 0, nullptr, bits)
                        : CDIBPtr();
    // A fresh image of its own over the segment's bytes, which it must not free.
    if (copy.IsNull() || copy->GetBits() != bits || copy->GetBytesPerLine() != stride || !copy->IsOwner()) {
        copy.Release();
        reserved.reset();
        return {};
    }
    copy->Detach();
    const size_t used = size_t(width) * 3;
    if (used < stride)
        for (int y = 0; y < height; ++y)
            std::memset(bits + stride * uint64_t(y) + used, 0, size_t(stride) - used);
    return copy;
}

}  // namespace

int64_t MeasureEncodedSize(const CDIBPtr& image, uint32_t formatTag, PixelProgressFunc progress, void* context) {
    if (image.IsNull())
        return -1;
    ProgressRelay relay{progress, context};
    // No callback when nobody listens: an encoder in a worker process waits at every report for
    // the program's answer.
    const PI_ProgressCallback report = progress ? &ProgressRelay::Report : nullptr;
    uint64_t bytes = 0;
    int result = EncodedSizeOfDIB(image, formatTag, nullptr, report, &relay, bytes);
    if (result != 0 && formatTag != kJpegFormatTag && !Stopped(progress, context))
        result = EncodedSizeOfDIB(image, kJpegFormatTag, nullptr, report, &relay, bytes);
    return result == 0 ? int64_t(bytes) : -1;
}

int64_t EstimateResizedSize(const CDIBPtr& source, uint32_t formatTag, int width, int height,
                            PixelProgressFunc progress, void* context) {
    if (source.IsNull())
        return -1;
    width = std::max(width, 3);
    height = std::max(height, 3);
    int factor = 1;
    if (int64_t(width) * height > kHalvingPixels) {
        width /= 2;
        height /= 2;
        factor = 4;
    }
    CResampleParams params;
    params.width = width;
    params.height = height;
    params.method = 0;
    params.progressFunc = progress;
    params.progressData = context;
    // Declared before the copy, which lives in its segment and must go first.
    std::optional<ReservedWorker> reserved;
    params.destination = CopyInWorker(source, width, height, reserved);
    if (params.destination.IsNull())
        params.destination = UnclearedCopy(source, width, height);
    params.endRow = height;  // the whole copy, written into the destination
    CResample resample;
    CDIBPtr copy = resample.Run(source, params);
    params.destination.Release();
    if (copy.IsNull() || Stopped(progress, context))
        return -1;
    const int64_t bytes = MeasureEncodedSize(copy, formatTag, progress, context);
    copy.Release();
    return bytes < 0 ? -1 : bytes * factor;
}

int CSizeEstimate::Progress(void* self, int, int) {
    auto* estimate = static_cast<CSizeEstimate*>(self);
    if (!estimate->m_keepGoing)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (estimate->m_tick && now - estimate->m_lastTick >= std::chrono::milliseconds(100)) {
        estimate->m_lastTick = now;
        estimate->m_tick();
    }
    return 1;
}

void CSizeEstimate::Start(CDIBPtr source, uint32_t formatTag, SIZE target, Done done, Tick tick) {
    Stop();
    m_keepGoing = true;
    m_running = true;
    m_tick = std::move(tick);
    m_lastTick = std::chrono::steady_clock::now();
    m_worker = std::thread([this, source = std::move(source), formatTag, target, done = std::move(done)] {
        const int64_t bytes = EstimateResizedSize(source, formatTag, int(target.cx), int(target.cy), &Progress, this);
        const bool wanted = m_keepGoing;
        m_running = false;
        if (done)
            done(wanted ? bytes : -1);
    });
}

void CSizeEstimate::Stop() {
    m_keepGoing = false;
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
}
