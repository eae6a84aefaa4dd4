#include "Options/ViewerOptions.h"

#include <cstddef>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"

namespace {

// Every DWORD of the group but the pan lock, with its default on Load and whether
// SetDefaults resets it (to that default, except the filmstrip, below).
struct Value {
    const wchar_t* name;
    int CViewerOptions::*member;
    int load;
    bool reset;
};

const Value kValues[] = {
    {L"ViewerAlwaysOnTop", &CViewerOptions::m_alwaysOnTop, 0, true},
    {L"ViewerAutoShrink", &CViewerOptions::m_autoShrink, 1, true},
    {L"ViewerAutoZoom", &CViewerOptions::m_autoZoom, 0, true},
    {L"ViewerStickyZoom", &CViewerOptions::m_stickyZoom, 0, true},
    {L"ViewerFullScreenMode", &CViewerOptions::m_fullScreenMode, 0, true},
    {L"ViewerBlankCursor", &CViewerOptions::m_blankCursor, 1, true},
    {L"ViewerExitAfterDelete", &CViewerOptions::m_exitAfterDelete, 0, true},
    {L"ViewerShowFullPath", &CViewerOptions::m_showFullPath, 0, true},
    {L"ViewerViewAll", &CViewerOptions::m_viewAll, 1, true},
    {L"ViewerBackgroundStyle", &CViewerOptions::m_backgroundStyle, 0, true},
    {L"ViewerBackgroundColour", &CViewerOptions::m_backgroundColour, 0, true},
    {L"ViewerZoomMode", &CViewerOptions::m_zoomMode, 3, true},
    {L"ViewerStartupMode", &CViewerOptions::m_startupMode, 1, true},
    {L"ViewerDropTargetMode", &CViewerOptions::m_dropTargetMode, 2, true},
    {L"ViewerSyncShowNewImmed", &CViewerOptions::m_syncShowNewImmed, 1, false},
    {L"ViewerSyncIgnoreOpen", &CViewerOptions::m_syncIgnoreOpen, 1, false},
    {L"ViewerSyncSort", &CViewerOptions::m_syncSort, 1, false},
    {L"ViewerShowPlaceHolder", &CViewerOptions::m_showPlaceHolder, 1, true},
    {L"ViewerSharpen", &CViewerOptions::m_sharpen, 0, true},
    {L"ViewerSSFlipDelay", &CViewerOptions::m_ssFlipDelay, 2000, false},
    {L"ViewerSSWrap", &CViewerOptions::m_ssWrap, 1, false},
    {L"ViewerSSReadAhead", &CViewerOptions::m_ssReadAhead, 1, true},
    {L"ViewerSSCacheBehind", &CViewerOptions::m_ssCacheBehind, 1, true},
    {L"ViewerSSPlayAudio", &CViewerOptions::m_ssPlayAudio, 1, false},
    {L"ViewerAutoFlipReady", &CViewerOptions::m_autoFlipReady, 1, false},
    {L"ViewerSSAuto", &CViewerOptions::m_ssAuto, 1, false},
    {L"ViewerSSSequenceMode", &CViewerOptions::m_ssSequenceMode, 0, false},
    {L"MagnifyingGlassPower", &CViewerOptions::m_magnifyingGlassPower, 4, false},
    {L"MagnifyingGlassSmoothing", &CViewerOptions::m_magnifyingGlassSmoothing, 1, false},
    {L"MagnifyingGlassFixed", &CViewerOptions::m_magnifyingGlassFixed, 1, false},
    {L"ShowRawProcessingThumbs", &CViewerOptions::m_showRawProcessingThumbs, 1, false},
    {L"HistRed", &CViewerOptions::m_histRed, 1, false},
    {L"HistGreen", &CViewerOptions::m_histGreen, 1, false},
    {L"HistBlue", &CViewerOptions::m_histBlue, 1, false},
    {L"HistGrey", &CViewerOptions::m_histGrey, 0, false},
    {L"ShowHistValues", &CViewerOptions::m_showHistValues, 1, false},
    {L"DecodeThreadInitialQuanta", &CViewerOptions::m_decodeThreadInitialQuanta, 20, true},
    {L"DecodeThreadPaintQuanta", &CViewerOptions::m_decodeThreadPaintQuanta, 10, true},
    {L"DecodeThreadStepQuanta", &CViewerOptions::m_decodeThreadStepQuanta, 10, true},
    {L"ViewTool", &CViewerOptions::m_viewTool, 0, true},
    {L"ViewerUEWarning", &CViewerOptions::m_ueWarning, 0, true},
    {L"ViewerOEWarning", &CViewerOptions::m_oeWarning, 0, true},
    {L"ViewerUEThreshold", &CViewerOptions::m_ueThreshold, 5, true},
    {L"ViewerOEThreshold", &CViewerOptions::m_oeThreshold, 250, true},
    {L"UseSnapvu", &CViewerOptions::m_useSnapvu, 1, true},
    {L"EnableAutoFadeFloatingWindows", &CViewerOptions::m_enableAutoFadeFloatingWindows, 0, true},
};

// The window parts: toolbar, status bar and page view keep their values on SetDefaults.
constexpr struct {
    const wchar_t* name;
    int load;
    int reset;  // -1: left as it is
} kPanes[CViewerOptions::kPaneCount] = {
    {L"ViewerShowToolbar", 1, -1},  {L"ViewerShowStatusbar", 1, -1}, {L"ViewerShowPageView", 1, -1},
    {L"ViewerShowHistogram", 0, 0}, {L"ViewerShowSurvey", 0, 0},     {L"ViewerShowMagnify", 0, 0},
    {L"ViewerShowProperties", 0, 0}, {L"ViewerShowFilmstrip", 1, 0},
};

}  // namespace

CViewerOptions::CViewerOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

void CViewerOptions::Load() {
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Read(v.name, this->*v.member, v.load);
    for (int i = 0; i < kPaneCount; ++i) key.Read(kPanes[i].name, m_panes[i], kPanes[i].load);
    m_backgroundImage = key.String(L"ViewerBackgroundImage");
    m_panLock = 0;  // the pan lock always starts off, whatever was saved
}

void CViewerOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Put(v.name, this->*v.member);
    for (int i = 0; i < kPaneCount; ++i) key.Put(kPanes[i].name, m_panes[i]);
    key.Put(L"ViewerPanLock", m_panLock);
    key.Put(L"ViewerBackgroundImage", m_backgroundImage);
}

void CViewerOptions::SetDefaults() {
    for (const Value& v : kValues) {
        if (v.reset) this->*v.member = v.load;
    }
    for (int i = 0; i < kPaneCount; ++i) {
        if (kPanes[i].reset >= 0) m_panes[i] = kPanes[i].reset;
    }
    m_backgroundImage.clear();
    m_panLock = 0;
}

int CViewerOptions::GetPaneVisible(int index) const { return index >= 0 && index < kPaneCount ? m_panes[index] : 0; }

void CViewerOptions::SetPaneVisible(int index, int value) {
    if (index >= 0 && index < kPaneCount) m_panes[index] = value;
}
