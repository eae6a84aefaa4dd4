// The read-ahead cache: while the user looks at one picture, the one most likely shown next is
// decoded on a worker and handed to its entry. The decoded pages of four entries around the
// current one are kept; the others are dropped at once. One worker at a time; it ends after each
// burst of work and holds shared ownership of what it uses, so that no thread is ever killed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Foundation/ThreadLib.h"
#include "GlimvexViewer/FileTable.h"
#include "ImageDocument/ImageLoadOptions.h"

class Image;

namespace glimvex {

class CRACBImageCachingManager;

// The view's side of the cache. Both run under the view lock.
// Drops the decoded pages of the entry at `index` (nothing below 0).
void ReleaseCachedImage(IViewTable& view, int index);
// Hands `image` to the entry at `index` when that entry still has `path`, is not the current one
// and is not decoding: 1 when the entry took it, else 0 (the caller keeps it).
int StoreReadAheadImage(IViewTable& view, Image* image, int index, const std::wstring& path);

// The four indexes whose decoded pages stay: current, ahead, behind and second behind.
class CRAKeepSet {
public:
    // Direction 0 forward, 1 backward. Evicts the old indexes no longer kept; returns ahead.
    int Update(IViewTable& view, int index, int count, int direction, bool wrap);
    bool Holds(int index) const;
    int current = -1, ahead = -1, behind = -1, secondBehind = -1;
};

// One decode: its own picture over the entry's path.
class CRAJob {
public:
    enum State { kNew = 0, kBegun = 1, kContinued = 2, kFinished = 3 };
    CRAJob(const std::wstring& path, int index, const IViewTable::Display& display, bool embedded);
    ~CRAJob();
    CRAJob(const CRAJob&) = delete;
    CRAJob& operator=(const CRAJob&) = delete;

    int index;
    std::wstring path;
    ImageLoadOptions request;
    std::unique_ptr<Image> image;
    bool embedded;
    int state = kNew;
    bool complete = false;
};

// Shared by the manager and its worker: the manager lock and the manager while it lives.
struct CRAManagerLink {
    std::mutex lock;
    CRACBImageCachingManager* manager = nullptr;
};

class CRAThreadControl : public CThreadControlBase {
public:
    static constexpr UINT kMessage = 0x0400 + 99;  // given to the base, never posted
    enum State { kNotStarted = 0, kRunning = 1, kEnded = 2 };

    CRAThreadControl(IViewTable& view, std::shared_ptr<CRAManagerLink> link, bool embedded);
    ~CRAThreadControl() override;

    bool IsRunning() const override;
    bool IsStopRequested() const override;
    void Finish() override;
    void Begin() override;
    void Resume() override;

    // A new job for the file at `index`: true when the worker must be started for it.
    bool QueueJob(const std::wstring& path, int index);
    std::unique_ptr<CRAJob> TakeJob();
    void RequestStop(uintptr_t result, bool signal);
    // The worker's end of a burst: ends the control when no job waits or a stop was asked.
    bool FinishWhenIdle();
    int GetState() const;
    bool HasPendingJob() const;
    bool SignalOnExit() const;

    IViewTable& view;
    const std::shared_ptr<CRAManagerLink> link;
    const bool embedded;
    std::atomic<uint32_t> threadId{0};
    ThreadLib::Semaphore endSignal{0, 1};

private:
    mutable std::mutex lock_;
    std::unique_ptr<CRAJob> first_, pending_;
    int32_t signalOnExit_ = 0;
    int32_t state_ = kNotStarted;
};

class CRACBImageCachingManager {
public:
    static constexpr uint32_t kEndWaitMs = 3000;

    explicit CRACBImageCachingManager(IViewTable& view);
    virtual ~CRACBImageCachingManager();
    CRACBImageCachingManager(const CRACBImageCachingManager&) = delete;
    CRACBImageCachingManager& operator=(const CRACBImageCachingManager&) = delete;

    void ReadAhead(int index, int count, int direction, bool wrap);
    bool IsBusy() const;
    void Stop();
    CRAKeepSet GetKeepSet() const;
    // Workers started so far.
    int WorkersStarted() const { return workersStarted_; }

    // On the worker: one job decoded; true when it was complete and the manager took it.
    static bool RunJob(CRAThreadControl& control);
    // Under the manager lock.
    int StoreJob(std::unique_ptr<CRAJob> job);
    void ThreadEnded(CRAThreadControl* control);

private:
    static uint32_t ReadAheadThreadMain(void* data);
    bool StartWorker(const std::shared_ptr<CRAThreadControl>& control);

    IViewTable& view_;
    CRAKeepSet keep_;
    std::shared_ptr<CRAManagerLink> link_;
    std::shared_ptr<CRAThreadControl> control_;
    int workersStarted_ = 0;
};

}  // namespace glimvex
