// The frame record of one open catalog: its browser, viewer and online frames, of which one is
// shown at a time, and the catalog's data manager. The viewer and online frames come with their
// subsystems.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/frame.h>

#include "BrowserNavigation/ModeReturnState.h"

class CBrowseAndScanManager;
class CBrowser;
class CDataManager;
class CImageCache;

struct CBrowserViewerTreo {
    CBrowser* m_pBrowser = nullptr;
    wxFrame* m_pViewer = nullptr;
    wxFrame* m_pOnline = nullptr;
    CDataManager* m_pDataManager = nullptr;  // owned by the application
    // The record's two browse-and-scan managers over its data manager (the browser frame asks
    // the first); made with the record, gone when it closes.
    std::shared_ptr<CBrowseAndScanManager> m_browseManagers[2];
    // The record's thumbnail cache, which its frames show from; made with the record.
    std::shared_ptr<CImageCache> m_imageCache;
    // In the application's window registry; 0 for a frame that is not there.
    uint32_t m_browserWindowId = 0;
    uint32_t m_viewerWindowId = 0;
    // What carries the browser's look to the other modes and back; made with the record.
    std::shared_ptr<ModeReturnState> m_modeReturn = std::make_shared<ModeReturnState>();
};
