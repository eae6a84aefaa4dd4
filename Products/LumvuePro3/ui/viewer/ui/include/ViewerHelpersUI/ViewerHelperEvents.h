// The helpers' results as events to the viewer window: 1025 a folder list, 1176 a finished decode,
// 1177 a read-ahead image. An event owns what it carries; a dropped event frees it.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/event.h>

#include "Data/DirRefTable.h"
#include "ImageDocument/Image.h"
#include "ViewerHelpers/BackgroundDecoder.h"
#include "ViewerHelpers/FolderWatcher.h"

class CViewerHelperEvent : public wxEvent {
public:
    CViewerHelperEvent(wxEventType type, int id) : wxEvent(id, type) {}
    wxEvent* Clone() const override { return new CViewerHelperEvent(*this); }

    uint64_t generation = 0;              // decode events: compare with CBackgroundDecoder::IsCurrent
    std::shared_ptr<Image> image;         // 1177
    std::shared_ptr<CDirRefTable> list;   // 1025
};

wxDECLARE_EVENT(EVT_VIEWER_HELPER, CViewerHelperEvent);

// Posts the decoder's and the watcher's results to a window, from whatever thread they come.
class CViewerEventPoster : public IBackgroundDecodeSink, public IFolderListSink {
public:
    explicit CViewerEventPoster(wxEvtHandler* target) : m_target(target) {}
    void OnDecodeFinished(uint64_t generation) override;
    void OnReadAhead(uint64_t generation, std::unique_ptr<Image> image) override;
    void OnFolderList(int message, std::unique_ptr<CDirRefTable> list) override;

private:
    wxEvtHandler* m_target;
};
