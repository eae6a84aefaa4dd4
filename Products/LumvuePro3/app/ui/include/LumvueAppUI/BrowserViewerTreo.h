// The frame record of one open catalog: its browser, viewer and online frames, of which one is
// shown at a time. The viewer and online frames come with their subsystems.
#pragma once

#include <cstdint>

#include <wx/frame.h>

class CBrowser;

struct CBrowserViewerTreo {
    CBrowser* m_pBrowser = nullptr;
    wxFrame* m_pViewer = nullptr;
    wxFrame* m_pOnline = nullptr;
    uint32_t m_browserWindowId = 0;  // in the application's window registry
};
