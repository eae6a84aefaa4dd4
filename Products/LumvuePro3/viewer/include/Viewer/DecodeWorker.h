// The viewer frame's one decode worker: it decodes a document in steps of 8 units on its own
// thread, polls its stop between steps and reports once at the end. It never owns or frees the
// document; the frame frees documents on its own thread, after the worker was joined.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "ImageDocument/ImageLoadOptions.h"

class DecodeInterrupt;
class IViewerDocument;

// What the decode request of a read-ahead is made from.
struct BackgroundDecodeFacts {
    int fitMode = 0;                   // "ViewerZoomMode": 0 100 %, 1 to 3 fit, 4 fixed zoom
    int areaWidth = 0, areaHeight = 0; // the image area
    bool panLock = false;              // the run-time pan lock
    double zoom = 1.0;                 // the image view's zoom
    int imageWidth = 0, imageHeight = 0;  // the read-ahead document's size
    bool magnifierVisible = false;
    bool histogramOrSurveyVisible = false;
    std::optional<int> screenDepth;    // unset: no screen to ask
    int dither8 = 1, dither16 = 1;     // "Dither8", "Dither16"
    bool sequence = false;             // the document's pages form a sequence
};
// The request the worker hands to the document: the target size by fit mode (zoomed size for a
// fixed zoom or the pan lock, the image's own size while the magnifier shows), the depth, the
// dither of 8- and 16-bit screens, and decode mode 1.
ImageLoadOptions BuildBackgroundDecodeRequest(const BackgroundDecodeFacts& facts);

inline constexpr int kDecodeStepUnits = 8;
inline constexpr int kDecodeModeRawWithoutSettings = 4;

class DecodeWorker {
public:
    // Called on the worker thread when a run ends: its number and 1 when the document is now
    // completely decoded, else 0. It may only post (the document is the frame's again once the
    // frame has joined the worker).
    using Finished = std::function<void(uint64_t run, int result)>;

    explicit DecodeWorker(Finished finished);
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Stops a run that still goes, then decodes `document` with m_displayInfo. `interrupt`, when
    // given, stops the run as the stop does. The run's number; 0 without a document.
    uint64_t Start(IViewerDocument* document, const DecodeInterrupt* interrupt = nullptr);
    // Asks the run to stop before its next step and joins it. Nothing without a run.
    void Stop();
    // A run was started and not joined yet (it may have ended and posted already).
    bool HasThread() const { return m_thread.joinable(); }
    // The document of that run; only the frame's thread asks.
    IViewerDocument* Document() const { return HasThread() ? m_document : nullptr; }
    uint64_t CurrentRun() const { return m_run; }

    // Filled by the starter before Start; the run takes a copy.
    ImageLoadOptions m_displayInfo;

    // Steps the run has taken (for the stop-latency checks).
    uint64_t StepsTaken() const { return m_steps.load(std::memory_order_relaxed); }
    // The last run was asked to stop; any thread may ask while that run goes (the stop-latency
    // checks let a held step go only once the stop was asked, not after a guessed delay).
    bool StopRequested() const { return m_stop.stop_requested(); }

private:
    static int Run(std::stop_token stop, IViewerDocument* document, ImageLoadOptions request,
                   const DecodeInterrupt* interrupt, std::atomic<uint64_t>& steps);

    Finished m_finished;
    IViewerDocument* m_document = nullptr;
    uint64_t m_run = 0;
    std::atomic<uint64_t> m_steps{0};
    std::stop_source m_stop{std::nostopstate};  // shares the run's stop state
    std::jthread m_thread;  // last: joined before the members it uses go
};
