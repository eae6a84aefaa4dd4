// The image viewer: window behaviour, zoom, background, slide show, panes,
// magnifier, histogram, exposure warnings and decoding quanta. Unlike every other
// group it does not save itself when deleted: only an explicit Save writes it.
#pragma once

#include "Options/OptionsTemplate.h"

// Holds the viewer's settings as public members, with three ways to reach them. Simple switches
// and modes have a getter and setter generated by a macro, the window parts go through two indexed
// methods, and the remaining values are used directly. The setters change memory only. Code that
// wants a change to outlive the object must therefore call Save before deleting it.
class CViewerOptions : public COptionsTemplate {
public:
    // Sets the length of the pane array, and the valid indexes run from 0 to 7. A new window part
    // needs this count, the initialiser of the array and the index list below changed together.
    static constexpr int kPaneCount = 8;

    explicit CViewerOptions(std::wstring keyPath);
    ~CViewerOptions() override = default;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // Window parts: 0 toolbar, 1 status bar, 2 page view, 3 histogram, 4 survey,
    // 5 magnifier, 6 properties, 7 filmstrip; other indexes read 0 and take nothing.
    int GetPaneVisible(int index) const;
    void SetPaneVisible(int index, int value);

// Writes one getter and setter pair for an int member. With ViewerZoomMode and m_zoomMode it
// yields GetViewerZoomMode and SetViewerZoomMode. The setter stores whatever it is given, so
// limits are up to the caller. The macro is undefined after the list so that it does not leak into
// files that include this header.
#define LUMVUE_VIEWER_ACCESSOR(Name, member) \
    int Get##Name() const { return member; } \
    void Set##Name(int v) { member = v; }
    // The first argument is pasted as it stands, so the Viewer prefix belongs to the argument; the
    // last two entries leave it out and their methods have none.
    LUMVUE_VIEWER_ACCESSOR(ViewerAlwaysOnTop, m_alwaysOnTop)
    LUMVUE_VIEWER_ACCESSOR(ViewerAutoShrink, m_autoShrink)
    LUMVUE_VIEWER_ACCESSOR(ViewerAutoZoom, m_autoZoom)
    LUMVUE_VIEWER_ACCESSOR(ViewerStickyZoom, m_stickyZoom)
    LUMVUE_VIEWER_ACCESSOR(ViewerFullScreenMode, m_fullScreenMode)
    LUMVUE_VIEWER_ACCESSOR(ViewerBlankCursor, m_blankCursor)
    LUMVUE_VIEWER_ACCESSOR(ViewerExitAfterDelete, m_exitAfterDelete)
    LUMVUE_VIEWER_ACCESSOR(ViewerShowFullPath, m_showFullPath)
    LUMVUE_VIEWER_ACCESSOR(ViewerViewAll, m_viewAll)
    LUMVUE_VIEWER_ACCESSOR(ViewerBackgroundStyle, m_backgroundStyle)
    LUMVUE_VIEWER_ACCESSOR(ViewerBackgroundColour, m_backgroundColour)
    LUMVUE_VIEWER_ACCESSOR(ViewerZoomMode, m_zoomMode)
    LUMVUE_VIEWER_ACCESSOR(ViewerStartupMode, m_startupMode)
    LUMVUE_VIEWER_ACCESSOR(ViewerDropTargetMode, m_dropTargetMode)
    LUMVUE_VIEWER_ACCESSOR(ViewerShowPlaceHolder, m_showPlaceHolder)
    LUMVUE_VIEWER_ACCESSOR(ViewerSharpen, m_sharpen)
    LUMVUE_VIEWER_ACCESSOR(ViewerSSFlipDelay, m_ssFlipDelay)
    LUMVUE_VIEWER_ACCESSOR(ViewerSSWrap, m_ssWrap)
    LUMVUE_VIEWER_ACCESSOR(ViewerSSReadAhead, m_ssReadAhead)
    LUMVUE_VIEWER_ACCESSOR(ViewerSSCacheBehind, m_ssCacheBehind)
    LUMVUE_VIEWER_ACCESSOR(ViewerSSPlayAudio, m_ssPlayAudio)
    LUMVUE_VIEWER_ACCESSOR(ViewerAutoFlipReady, m_autoFlipReady)
    LUMVUE_VIEWER_ACCESSOR(ViewerSSAuto, m_ssAuto)
    LUMVUE_VIEWER_ACCESSOR(ViewerSSSequenceMode, m_ssSequenceMode)
    LUMVUE_VIEWER_ACCESSOR(UseSnapvu, m_useSnapvu)
    LUMVUE_VIEWER_ACCESSOR(EnableAutoFadeFloatingWindows, m_enableAutoFadeFloatingWindows)
#undef LUMVUE_VIEWER_ACCESSOR
    std::wstring GetViewerBackgroundImage() const { return m_backgroundImage; }
    void SetViewerBackgroundImage(std::wstring path) { m_backgroundImage = std::move(path); }

    int m_alwaysOnTop = 0;
    int m_autoShrink = 1;
    int m_autoZoom = 0;
    int m_stickyZoom = 0;
    int m_fullScreenMode = 0;
    int m_blankCursor = 1;
    int m_exitAfterDelete = 0;
    int m_showFullPath = 0;
    int m_viewAll = 1;
    std::wstring m_backgroundImage;
    int m_backgroundStyle = 0;
    int m_backgroundColour = 0;
    int m_zoomMode = 3;
    int m_startupMode = 1;
    int m_dropTargetMode = 2;
    // This member and the three sync switches after it have no accessors, so their users read and
    // write them directly.
    int m_panLock = 0;
    int m_syncShowNewImmed = 1;
    int m_syncIgnoreOpen = 1;
    int m_syncSort = 1;
    int m_showPlaceHolder = 1;
    int m_sharpen = 0;
    int m_ssFlipDelay = 2000;
    int m_ssWrap = 1;
    int m_ssReadAhead = 1;
    int m_ssCacheBehind = 1;
    int m_ssPlayAudio = 1;
    int m_autoFlipReady = 1;
    int m_ssAuto = 1;
    int m_ssSequenceMode = 0;
    // In index order this shows the toolbar, status bar, page view and filmstrip, and hides the
    // histogram, survey, magnifier and properties. Reordering the entries would change which part
    // each value belongs to.
    int m_panes[kPaneCount] = {1, 1, 1, 0, 0, 0, 0, 1};
    int m_magnifyingGlassPower = 4;
    int m_magnifyingGlassSmoothing = 1;
    int m_magnifyingGlassFixed = 1;
    int m_showRawProcessingThumbs = 1;
    int m_histRed = 1;
    int m_histGreen = 1;
    int m_histBlue = 1;
    int m_histGrey = 0;
    int m_showHistValues = 1;
    int m_decodeThreadInitialQuanta = 20;
    int m_decodeThreadPaintQuanta = 10;
    int m_decodeThreadStepQuanta = 10;
    int m_viewTool = 0;
    int m_ueWarning = 0;
    int m_oeWarning = 0;
    // The thresholds are kept apart from the two warning switches, so turning a warning off does
    // not lose its limit.
    int m_ueThreshold = 5;
    int m_oeThreshold = 250;
    int m_useSnapvu = 1;
    int m_enableAutoFadeFloatingWindows = 0;
};
