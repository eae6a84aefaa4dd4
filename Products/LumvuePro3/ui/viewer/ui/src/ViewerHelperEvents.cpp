/*
 * Each method packs its result into a new CViewerHelperEvent and queues it for m_target, which
 * handles it later from its event loop. wxQueueEvent takes ownership of the event and may be
 * called from a worker thread.
 */
#include "ViewerHelpersUI/ViewerHelperEvents.h"

wxDEFINE_EVENT(EVT_VIEWER_HELPER, CViewerHelperEvent);

void CViewerEventPoster::OnDecodeFinished(uint64_t generation) {
    auto* event = new CViewerHelperEvent(EVT_VIEWER_HELPER, kDecodeFinishedEvent);
    event->generation = generation;
    wxQueueEvent(m_target, event);
}

void CViewerEventPoster::OnReadAhead(uint64_t generation, std::unique_ptr<Image> image) {
    auto* event = new CViewerHelperEvent(EVT_VIEWER_HELPER, kReadAheadEvent);
    event->generation = generation;
    event->image = std::move(image);
    wxQueueEvent(m_target, event);
}

void CViewerEventPoster::OnFolderList(int message, std::unique_ptr<CDirRefTable> list) {
    auto* event = new CViewerHelperEvent(EVT_VIEWER_HELPER, message);
    event->list = std::move(list);
    wxQueueEvent(m_target, event);
}
