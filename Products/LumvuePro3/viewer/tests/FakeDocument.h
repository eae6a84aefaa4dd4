// A document with scripted decode steps, and a frame stand-in, for the slot, worker and advance
// tests. Every live fake is counted, so that a test sees what was freed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Viewer/ViewerDocuments.h"

inline std::atomic<int> g_liveFakes{0};

class FakeDocument : public IViewerDocument {
public:
    explicit FakeDocument(std::wstring path = L"/pictures/a.jpg", int steps = 4) : path(std::move(path)), totalSteps(steps) {
        ++g_liveFakes;
    }
    ~FakeDocument() override { --g_liveFakes; }

    std::wstring GetFilePath() const override { return path; }
    int GetErrorCode() const override { return error; }
    int GetPageCount() override { return pages; }
    int GetCurrentPage() const override { return page; }
    bool IsSequence() override { return sequence; }
    int GetWidth() override { return present.width; }
    int GetHeight() override { return present.height; }
    int GetFileWidth() override { return fileWidth; }
    int GetFileHeight() override { return fileHeight; }
    int GetRotation() const override { return rotation; }
    int GetPageBitDepth() override { return pageDepth; }
    PresentPicture GetPresentPicture() const override { return present; }
    bool IsPageDecoded() const override { return decoded; }
    bool IsPageDecodedFullSize() override { return decoded && fullSize; }
    double GetDecodeScale() override { return scale; }
    bool IsRawImage() override { return raw; }
    bool HasDevelopSettings() const override { return !developSettings.empty(); }
    void SetDevelopSettings(const std::wstring& xml) override { developSettings = xml; ++developSettingsGiven; }
    bool HasAlternativeSource() const override { return alternative; }
    bool IsKeptOriginal() const override { return keptOriginal; }
    bool IsDecoding() const override { return decoding; }
    // During a decode the step count decides; outside one, the decoded flag does. A page decoded
    // earlier therefore counts as incomplete again while a new decode runs.
    bool IsDecodeComplete() const override { return decoding ? stepsDone >= totalSteps : decoded; }
    // Restarts the step count but leaves the decoded flag alone, so an earlier result stays marked
    // until Reset.
    bool BeginDecode(const ImageLoadOptions& request) override {
        lastRequest = request;
        ++begins;
        decoding = true;
        stepsDone = 0;
        return true;
    }
    // One call is one step, whatever the units, which are only recorded. The start is signalled
    // before the hold, so a waiting test knows the worker is inside the step.
    bool ContinueDecode(int units) override {
        lastUnits = units;
        stepStarted.store(true);
        // The flag is tested again under the lock by the wait, so a release that comes between the
        // two tests is not missed.
        if (holdSteps) {
            std::unique_lock lock(gateLock);
            gate.wait(lock, [&] { return !holdSteps.load(); });
        }
        // Compared with the steps already done: a value of 2 lets two steps pass and fails the
        // third. Checked after the hold, so a test can still set it while the step waits.
        if (failAtStep >= 0 && stepsDone == failAtStep) return false;
        ++stepsDone;
        return true;
    }
    // The page becomes decoded only when all steps were done: with 4 steps and 3 done it stays as
    // it was. The result is 0 either way, so it does not show a decode that was cut short.
    int FinishDecode(int) override {
        if (decoding && stepsDone >= totalSteps) decoded = true;
        decoding = false;
        return 0;
    }
    // Drops the decoded page only; a running decode and its step count are not touched.
    void Reset() override {
        ++resets;
        decoded = false;
    }
    // Notified under the lock: the step cannot go on (and the document be freed) before the
    // releasing thread has let go of it.
    void Release() {
        std::lock_guard lock(gateLock);
        holdSteps = false;
        gate.notify_all();
    }

    std::wstring path;
    int error = 0, pages = 1, page = 0, rotation = 0, pageDepth = 24;
    int fileWidth = 600, fileHeight = 400;
    bool sequence = false, raw = false, alternative = false, keptOriginal = false, fullSize = true;
    bool decoded = false, decoding = false;
    double scale = 1.0;
    PresentPicture present;
    std::wstring developSettings;
    int developSettingsGiven = 0;
    int totalSteps, stepsDone = 0, failAtStep = -1, lastUnits = 0, begins = 0, resets = 0;
    ImageLoadOptions lastRequest;
    // Atomic because the test and the worker use them at the same time. stepStarted is not set
    // back by a new decode, so it marks the first step of the document's life.
    std::atomic<bool> holdSteps{false}, stepStarted{false};
    std::mutex gateLock;
    std::condition_variable gate;
};

// A decoded page of `width` x `height` at `depth` bits.
inline FakeDocument* Decoded(FakeDocument* document, int width = 600, int height = 400, int depth = 24) {
    document->decoded = true;
    document->present = {width, height, depth};
    return document;
}

class FakeFrame : public IViewerDocumentsHost {
public:
    bool IsEditMode() const override { return editMode; }
    bool ReadAheadEnabled() const override { return readAhead; }
    bool CacheBehindEnabled() const override { return cacheBehind; }
    int FitMode() const override { return fitMode; }
    void GetImageArea(int& width, int& height) const override { width = areaWidth, height = areaHeight; }
    // The null check matters because a cleared view is null too, and a null document would
    // otherwise count as shown.
    bool ImageViewShows(const IViewerDocument* document) const override { return document && document == viewShows; }
    void ClearImageView() override {
        viewShows = nullptr;
        ++viewClears;
    }
    void StopViewDecode() override { ++viewStops; }
    CBackgroundDecoder* BackgroundDecoder() const override { return decoder; }

    bool editMode = false, readAhead = true, cacheBehind = true;
    int fitMode = 3, areaWidth = 300, areaHeight = 200;
    const IViewerDocument* viewShows = nullptr;
    int viewClears = 0, viewStops = 0;
    CBackgroundDecoder* decoder = nullptr;
};

// The worker's reports as the frame's queue would hold them.
class FinishQueue {
public:
    // The returned function keeps a pointer to this queue, so the queue must outlive the worker
    // that calls it.
    DecodeWorker::Finished Sink() {
        return [this](uint64_t run, int result) {
            std::lock_guard lock(m_lock);
            m_reports.emplace_back(run, result);
            m_arrived.notify_all();
        };
    }
    // Waits for the report of `run` and returns its result (-1 when none came within 10 s).
    int WaitFor(uint64_t run) {
        std::unique_lock lock(m_lock);
        int result = -1;
        m_arrived.wait_for(lock, std::chrono::seconds(10), [&] {
            // The comma stores the result and then returns true; the first report of the run wins.
            for (auto& [r, value] : m_reports)
                if (r == run) return result = value, true;
            return false;
        });
        return result;
    }
    size_t Count() {
        std::lock_guard lock(m_lock);
        return m_reports.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<std::pair<uint64_t, int>> m_reports;
};

// Spins until the worker is inside a step of `document` (a failure after 10 s).
inline void WaitUntilStepping(FakeDocument& document) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!document.stepStarted.load()) {
        if (std::chrono::steady_clock::now() > deadline) {
            // Records a failure without ending the test, so the caller carries on after the
            // return.
            ADD_FAILURE() << "the worker never stepped";
            return;
        }
        std::this_thread::yield();
    }
}
