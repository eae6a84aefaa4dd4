/*
 * Decodes one document at a time on a background thread, in small steps so that a stop request or
 * a raised interrupt takes effect between them. The request is built from the view's facts, stored
 * in m_displayInfo and copied when a run starts. Each run has a number, which is handed to the
 * finished callback with the result.
 */
#include "Viewer/DecodeWorker.h"

#include <cmath>

#include "Viewer/DecodeInterrupt.h"
#include "Viewer/ViewerDocument.h"

ImageLoadOptions BuildBackgroundDecodeRequest(const BackgroundDecodeFacts& facts) {
    ImageLoadOptions request;
    request.width = request.height = 0;
    // The later cases override the earlier ones: fit area, then zoomed size, then full size for
    // the magnifier. A width of 4000 at zoom 0.25 asks for 1000.
    if (facts.fitMode >= 1 && facts.fitMode <= 3) {
        request.width = facts.areaWidth;
        request.height = facts.areaHeight;
    }
    if (facts.fitMode == 4 || facts.panLock) {
        request.width = int32_t(std::lround(facts.imageWidth * facts.zoom));
        request.height = int32_t(std::lround(facts.imageHeight * facts.zoom));
    }
    if (facts.magnifierVisible) {
        request.width = facts.imageWidth;
        request.height = facts.imageHeight;
    }
    int depth = 24;
    // A histogram or survey always gets 24 bits. Otherwise the screen decides: 15 becomes 16, 32
    // becomes 24, and an unknown depth 0.
    if (!facts.histogramOrSurveyVisible) {
        depth = facts.screenDepth.value_or(0);
        if (depth == 15) depth = 16;
        if (depth > 24) depth = 24;
    }
    request.bitsPerPixel = depth;
    request.paletteMode = depth == 8 ? facts.dither8 : depth == 16 ? facts.dither16 : 0;
    request.allPages = facts.sequence ? 1 : 0;
    request.decodeMode = 1;
    return request;
}

DecodeWorker::DecodeWorker(Finished finished) : m_finished(std::move(finished)) {}

DecodeWorker::~DecodeWorker() { Stop(); }

uint64_t DecodeWorker::Start(IViewerDocument* document, const DecodeInterrupt* interrupt) {
    // Joins the previous run first, so two runs never overlap.
    Stop();
    if (!document) return 0;
    m_document = document;
    const uint64_t run = ++m_run;
    m_steps.store(0, std::memory_order_relaxed);
    m_thread = std::jthread([this, document, request = m_displayInfo, interrupt, run](std::stop_token stop) {
        const int result = Run(stop, document, request, interrupt, m_steps);
        // Runs on the worker thread, also after a stopped run, so the callback must not call Stop,
        // which would join its own thread.
        if (m_finished) m_finished(run, result);
    });
    m_stop = m_thread.get_stop_source();
    return run;
}

void DecodeWorker::Stop() {
    if (!m_thread.joinable()) return;
    m_thread.request_stop();
    // After the join the worker no longer touches the document, so the caller may release it.
    m_thread.join();
    m_thread = std::jthread();
    m_document = nullptr;
}

int DecodeWorker::Run(std::stop_token stop, IViewerDocument* document, ImageLoadOptions request,
                      const DecodeInterrupt* interrupt, std::atomic<uint64_t>& steps) {
    if (document->GetFileWidth() == 0) return 0;
    if (document->IsDecodeComplete()) {
        document->FinishDecode(0);
        return 1;
    }
    if (document->IsRawImage() && !document->HasDevelopSettings()) request.decodeMode = kDecodeModeRawWithoutSettings;
    auto stopped = [&] { return stop.stop_requested() || (interrupt && interrupt->IsRaised()); };
    if (document->BeginDecode(request)) {
        while (!document->IsDecodeComplete() && !stopped()) {
            steps.fetch_add(1, std::memory_order_relaxed);
            if (!document->ContinueDecode(kDecodeStepUnits)) break;
        }
    }
    // Reached after a stop, a failed begin or a failed step as well; only a complete decode
    // returns 1.
    document->FinishDecode(1);
    return document->IsDecodeComplete() ? 1 : 0;
}
