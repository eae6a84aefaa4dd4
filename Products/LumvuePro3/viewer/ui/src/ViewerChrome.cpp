// The viewer frame around its picture: full screen, the bars and their commands, the picture's
// background, the hidden pointer, the status bar with its date and progress panes, the title and
// the panes' show and hide commands.
#include <algorithm>
#include <array>
#include <filesystem>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Data/IconRef.h"
#include "Data/ItemQueries.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PropertiesUI/PropertyBar2.h"
#include "ViewerPanes/PaneRules.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "ViewerUI/Viewer.h"
#include "ImageLib/DIB.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

namespace {
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
constexpr const char* kBottomToolbarName = "Bottom Toolbar";
constexpr int kHidePointerMs = 1000;
constexpr int kPointerSlack = 3;  // a hidden pointer comes back on a move of more than this
constexpr int kStatusDateMs = 300;
constexpr int kReapplyFullScreenMs = 100;
// The floating panes fade to 64 away from the pointer, to 255 over it; 25 % and 10 % a step.
constexpr int kFadeStart = 0, kFadeAway = 64, kFadeOver = 255, kFadeIn = 25, kFadeOut = 10;
constexpr unsigned kNoDateString = 860;
constexpr unsigned kDateLabelStrings[] = {17059, 17060, 17061, 17074, 861};
constexpr unsigned kColourLabelStrings[] = {756, 757, 758};

std::wstring Text(unsigned id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? fallback : text;
}

// Scope guard of the frame's redraw: an early return never leaves it frozen.
struct Redraw {
    wxWindow* window;
    bool& frozen;
    ~Redraw() {
        if (frozen) window->Thaw();
        frozen = false;
    }
};
}  // namespace

// ---- Bars ------------------------------------------------------------------------------------

bool Viewer::PaneShown(wxWindow* pane) const {
    return pane && const_cast<wxAuiManager&>(m_manager).GetPane(pane).IsOk() &&
           const_cast<wxAuiManager&>(m_manager).GetPane(pane).IsShown();
}

bool Viewer::IsBarShown(int bar) const {
    switch (bar) {
        case kBarToolbar: return PaneShown(m_wndViewModeToolbar);
        case kBarStatusbar: return m_pStatusBar && m_pStatusBar->IsShown();
        case kBarHistogram: return PaneShown(m_wndHistogramBar);
        case kBarSurvey: return PaneShown(m_wndSurveyBar);
        case kBarMagnifier: return PaneShown(m_wndMagnifyBar);
        case kBarProperties: return PaneShown(m_pPropertyBar);
        case kBarPageView: return PaneShown(m_wndPageView);
        default: return false;
    }
}

void Viewer::ShowBar(int bar, bool show) {
    if (bar == kBarStatusbar) {
        if (m_pStatusBar && m_pStatusBar->IsShown() != show) {
            m_pStatusBar->Show(show);
            SendSizeEvent();
        }
        return;
    }
    wxWindow* window = bar == kBarToolbar      ? static_cast<wxWindow*>(m_wndViewModeToolbar)
                       : bar == kBarHistogram  ? static_cast<wxWindow*>(m_wndHistogramBar)
                       : bar == kBarSurvey     ? static_cast<wxWindow*>(m_wndSurveyBar)
                       : bar == kBarMagnifier  ? static_cast<wxWindow*>(m_wndMagnifyBar)
                       : bar == kBarProperties ? static_cast<wxWindow*>(m_pPropertyBar)
                       : bar == kBarPageView   ? static_cast<wxWindow*>(m_wndPageView)
                                               : nullptr;
    if (!window) return;
    wxAuiPaneInfo& pane = m_manager.GetPane(window);
    if (pane.IsOk()) pane.Show(show);
}

void Viewer::OnToggleBar(int bar) {
    const BarToggle toggle = ToggleBar(m_bEditMode, IsFullScreen(), IsBarShown(bar));
    if (!toggle.act) return;
    if (toggle.writeEntry && m_pOptions) m_pOptions->GetViewerOptions().Lock()->SetPaneVisible(bar, toggle.show ? 1 : 0);
    ShowBar(bar, toggle.show);
    m_manager.Update();
    if (bar == kBarStatusbar && toggle.show) UpdateStatusBar();
}

bool Viewer::OnPaneClosed(wxWindow* pane) {
    if (pane && pane == m_wndViewModeToolbar && m_pOptions) m_pOptions->GetViewerOptions().Lock()->SetPaneVisible(kBarToolbar, 0);
    if (pane && pane == m_wndPageView) m_wndPageView->OnPaneClosed();
    return true;
}

void Viewer::UpdateFilmstrip(int selectMode) {
    if (!m_wndFilmstrip) return;
    const int entry = m_pOptions ? m_pOptions->GetViewerOptions().Lock()->GetPaneVisible(kBarFilmstrip) : 0;
    wxAuiPaneInfo& pane = m_manager.GetPane(m_wndFilmstrip);
    if (!FilmstripVisible(entry, IsFullScreen())) {
        if (pane.IsShown()) {
            pane.Hide();
            m_wndFilmstrip->ClearStrip();
            m_manager.Update();
        }
        return;
    }
    // A strip already shown at its height only takes the new list: the frame's layout stays.
    const int height = filmstrip::PaneHeight(m_filmstripExpanded);
    const bool appearing = !pane.IsShown();
    if (appearing || m_wndFilmstrip->IsExpanded() != m_filmstripExpanded || pane.min_size.y != height) {
        m_wndFilmstrip->SetExpanded(m_filmstripExpanded);
        pane.Show().MinSize(-1, height).BestSize(-1, height);
        m_manager.Update();
    }
    // Filling and selecting the current item is no pick of the user's: nothing is shown again.
    if (CRawProcessFileList* strip = m_wndFilmstrip->GetStrip()) {
        strip->SetFollow(false);
        // Filling adds to the strip's items: the old ones go first.
        m_wndFilmstrip->ClearStrip();
        m_wndFilmstrip->FillStrip(m_list.Items(), selectMode);
        m_wndFilmstrip->SelectStripItem(GetCurrentDirEntry(), true);
        strip->SetFollow(true);
        if (appearing) m_wndFilmstrip->StartFade();
    }
}

void Viewer::SelectInFilmstrip() {
    if (!m_wndFilmstrip || !m_manager.GetPane(m_wndFilmstrip).IsShown()) return;
    CRawProcessFileList* strip = m_wndFilmstrip->GetStrip();
    if (!strip) return;
    strip->SetFollow(false);
    m_wndFilmstrip->SelectStripItem(GetCurrentDirEntry(), true);
    strip->SetFollow(true);
}

void Viewer::ReleaseImageCache() {
    if (m_wndFilmstrip) m_wndFilmstrip->DeleteStrip();
    m_pImageCache = nullptr;
}

void Viewer::SetFilmstripExpanded(bool expanded) {
    m_filmstripExpanded = expanded;
    if (m_pOptions) m_pOptions->GetViewerOptions().Lock()->m_showRawProcessingThumbs = expanded ? 1 : 0;
    if (m_wndFilmstrip) {
        m_wndFilmstrip->SetExpanded(expanded);
        const int height = filmstrip::PaneHeight(expanded);
        m_manager.GetPane(m_wndFilmstrip).MinSize(-1, height).BestSize(-1, height);
    }
    m_manager.Update();
}

void Viewer::OnToggleFilmstrip() {
    if (!m_pOptions || IsFullScreen()) return;
    const bool show = !(m_wndFilmstrip && m_manager.GetPane(m_wndFilmstrip).IsShown());
    {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        locked->SetPaneVisible(kBarFilmstrip, show ? 1 : 0);
        if (show) m_filmstripExpanded = locked->m_showRawProcessingThumbs != 0;
    }
    UpdateFilmstrip(m_bDevelopMode ? 1 : m_bEditMode ? 2 : 0);
}

// ---- Full screen -----------------------------------------------------------------------------

void Viewer::SetFullScreen(bool enter, bool arrangeBars) {
    FullScreenFacts facts;
    facts.fullScreenNow = IsFullScreen();
    facts.arrangeBars = arrangeBars;
    facts.pointerHidden = m_pointerHidden;
    if (m_pOptions) {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        facts.storedMode = locked->GetViewerFullScreenMode();
        facts.blankCursor = locked->GetViewerBlankCursor() != 0;
        facts.autoFade = locked->GetEnableAutoFadeFloatingWindows() != 0;
    }
    bool frozen = false;
    Redraw guard{this, frozen};
    for (ChromeStep step : PlanSetFullScreen(enter, facts)) RunChromeStep(step, enter, frozen);
    SetShortcuts(m_shortcuts);  // Escape's command follows the state
}

void Viewer::RunChromeStep(ChromeStep step, bool enter, bool& frozen) {
    auto entry = [this](int bar) { return m_pOptions ? m_pOptions->GetViewerOptions().Lock()->GetPaneVisible(bar) : 1; };
    switch (step) {
        case ChromeStep::recordBars:
            if (!m_pOptions) break;
            for (int bar : {kBarToolbar, kBarStatusbar, kBarHistogram, kBarMagnifier, kBarProperties, kBarSurvey}) {
                const bool shown = IsBarShown(bar);
                m_pOptions->GetViewerOptions().Lock()->SetPaneVisible(bar, shown ? 1 : 0);
            }
            break;
        case ChromeStep::fadeOn:
        case ChromeStep::fadeOff:
            for (CLumvueDockingControlBar* pane : {static_cast<CLumvueDockingControlBar*>(m_pPropertyBar),
                                                   static_cast<CLumvueDockingControlBar*>(m_wndHistogramBar),
                                                   static_cast<CLumvueDockingControlBar*>(m_wndSurveyBar),
                                                   static_cast<CLumvueDockingControlBar*>(m_wndPageView)})
                if (pane) pane->SetFade(step == ChromeStep::fadeOn, kFadeStart, kFadeAway, kFadeOver, kFadeIn, kFadeOut);
            break;
        case ChromeStep::writeMode:
            if (m_pOptions) m_pOptions->GetViewerOptions().Lock()->SetViewerFullScreenMode(enter ? 1 : 0);
            break;
        case ChromeStep::savePlacement: SaveWindowPlacement(m_keyPath.c_str(), kModeWndPos, this); break;
        case ChromeStep::freeze:
            if (!frozen) Freeze();
            frozen = true;
            break;
        case ChromeStep::setBackground: ApplyBackground(enter); break;
        case ChromeStep::dropCaption: ShowFullScreen(true, wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION); break;
        case ChromeStep::restoreCaption: ShowFullScreen(false); break;
        case ChromeStep::hideBars:
            m_manager.GetPane(m_wndMenuBar).Hide();
            m_bMenuBarHidden = true;
            ShowBar(kBarStatusbar, false);
            ShowBar(kBarToolbar, false);
            // Its stored setting stays: leaving full screen shows it again.
            if (m_wndFilmstrip) m_manager.GetPane(m_wndFilmstrip).Hide();
            break;
        case ChromeStep::showPanesByEntries:
            // Laid out once, with the picture's step.
            for (int bar : {kBarHistogram, kBarSurvey, kBarMagnifier, kBarProperties}) ShowBar(bar, entry(bar) != 0);
            break;
        case ChromeStep::startPointerTimer: StartTimer(kTimerHidePointer, kHidePointerMs); break;
        case ChromeStep::placeOverMonitor: {
            // The whole monitor the frame is on, not its work area; Wayland's compositor places
            // a full-screen window itself.
            const int index = wxDisplay::GetFromWindow(this);
            const wxRect monitor = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
            if (GetRect() != monitor) SetSize(monitor);
            Raise();
            // The keys (Escape among them) go to the frame, not to a field of a pane that kept the focus.
            if (m_wndImageView) m_wndImageView->SetFocus();
            break;
        }
        case ChromeStep::restorePlacement: {
            const int show = RestoreModeWindowPlacement(m_keyPath.c_str(), kModeWndPos, this);
            // Not made visible here; a stored minimised state is shown as normal.
            if (IsShown()) ShowWindow(this, show == SW_SHOWMINIMIZED || show == SW_MINIMIZE ? SW_SHOWNORMAL : show);
            break;
        }
        case ChromeStep::showMenuBar:
            m_manager.GetPane(m_wndMenuBar).Show();
            m_bMenuBarHidden = false;
            break;
        case ChromeStep::showBarsByEntries:
            ShowBar(kBarStatusbar, entry(kBarStatusbar) != 0);
            ShowBar(kBarToolbar, entry(kBarToolbar) != 0);
            break;
        case ChromeStep::updateFilmstrip: UpdateFilmstrip(0); break;
        case ChromeStep::relayout:
            m_manager.Update();
            SendSizeEvent();
            break;
        case ChromeStep::thaw:
            if (frozen) Thaw();
            frozen = false;
            break;
        case ChromeStep::repaintImage:
            m_manager.Update();
            if (m_pImageView && m_pImageView->GetImage()) m_pImageView->PositionImageWindow();
            if (m_wndImageView) m_wndImageView->Refresh();
            break;
        case ChromeStep::showPointer: ShowPointer(); break;
        case ChromeStep::invalidate: Refresh(); break;
        default: break;
    }
}

void Viewer::OnToggleFullScreen() {
    // Edit mode has its own full screen; develop mode none.
    if (m_bEditMode) return;
    SetFullScreen(!IsFullScreen(), true);
    if (m_zoomCommands->State().mode >= kFitWidth && m_zoomCommands->State().mode <= kFitWhole) m_zoomCommands->ApplyFit();
}

void Viewer::OnExitFullScreen() {
    if (m_bEditMode || !IsFullScreen()) return;
    SetFullScreen(false, true);
    if (m_zoomCommands->State().mode >= kFitWidth && m_zoomCommands->State().mode <= kFitWhole) m_zoomCommands->ApplyFit();
}

void Viewer::PrepareShow(bool hideToolbarOnly) {
    PrepareShowFacts facts;
    facts.hideToolbarOnly = hideToolbarOnly;
    facts.storedMode = m_pOptions ? m_pOptions->GetViewerOptions().Lock()->GetViewerFullScreenMode() : 0;
    facts.barStateLoaded = m_bBarStateLoaded;
    for (ChromeStep step : PlanPrepareShow(facts)) {
        switch (step) {
            case ChromeStep::hideToolbar: ShowBar(kBarToolbar, false); break;
            case ChromeStep::showWindow: Show(); break;
            case ChromeStep::showFloatingPanes:
                for (wxWindow* window : m_listObjects) window->Show();
                m_listObjects.clear();
                break;
            case ChromeStep::enterFullScreen: SetFullScreen(true, true); break;
            case ChromeStep::startReapplyTimer: StartTimer(kTimerReapplyFullScreen, kReapplyFullScreenMs); break;
            case ChromeStep::showMenuBar:
            case ChromeStep::showBarsByEntries: {
                bool frozen = false;
                RunChromeStep(step, false, frozen);
                break;
            }
            default: break;
        }
    }
    m_manager.Update();
}

void Viewer::RestoreWindowAndShow() {
    FirstShowFacts facts;
    if (m_pOptions) {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        facts.panLock = m_zoomCommands->State().panLock;
        facts.storedMode = locked->GetViewerFullScreenMode();
    }
    facts.imageLoaded = m_pImageView && m_pImageView->GetImage();
    facts.minimised = IsIconized();
    facts.reapplyFlag = m_reapplyFullScreen;
    facts.fullScreenNow = IsFullScreen();
    facts.fitMode = m_zoomCommands->State().mode;
    int show = SW_SHOWMAXIMIZED;
    for (ChromeStep step : PlanRestoreWindowAndShow(facts)) {
        switch (step) {
            case ChromeStep::updateTitle: UpdateTitle(); break;
            case ChromeStep::loadPlacement:
                // Applied while hidden; the stored show command waits for the show step.
                if (!IsShown()) show = RestoreModeWindowPlacement(m_keyPath.c_str(), kModeWndPos, this);
                break;
            case ChromeStep::resetScroll:
                if (m_pImageView && m_pImageView->GetImage()) m_pImageView->ScrollTo(POINT{0, 0});
                break;
            case ChromeStep::restoreMinimised: Iconize(false); break;
            case ChromeStep::reapplyFullScreen: SetFullScreen(true, false); break;
            case ChromeStep::switchFullScreen: SetFullScreen(facts.storedMode != 0, true); break;
            case ChromeStep::clearReapply: m_reapplyFullScreen = false; break;
            case ChromeStep::applyAlwaysOnTop: ApplyAlwaysOnTop(); break;
            case ChromeStep::applyFit: m_zoomCommands->ApplyFit(); break;
            case ChromeStep::showWithStoredCommand:
                if (!IsShown()) ShowWindow(this, IsFullScreen() ? SW_SHOWNORMAL : show);
                break;
            case ChromeStep::resetProgress:
                if (m_pStatusBar) m_pStatusBar->SetPaneProgress(kPaneLoadTime, -1, false);
                UpdateStatusBar();
                break;
            case ChromeStep::notifyFolderChanged: {
                auto changed = std::make_unique<FolderChangedUT>();
                changed->kind = kUpdateCurrentItemChanged;
                changed->entry = GetCurrentDirEntry();
                Notify(std::move(changed));
                break;
            }
            default: break;
        }
    }
}

// ---- Background ------------------------------------------------------------------------------

void Viewer::ApplyBackground(bool fullScreen) {
    if (!m_pImageView) return;
    int style = 0;
    COLORREF chosen = 0;
    if (m_pOptions) {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        style = locked->GetViewerBackgroundStyle();
        chosen = COLORREF(locked->GetViewerBackgroundColour());
    }
    m_pImageView->SetBackgroundColor(UiColour(ViewerBackColor(style, chosen, fullScreen, GetUiImageViewBackColor())));
    if (style == 2 && !m_pBackgroundImage) LoadBackgroundImage();
    // A background file that is missing or cannot be read leaves the colour, without a message.
    Image* background = style == 2 && m_pBackgroundImage && !m_pBackgroundImage->DecodeFailed() ? m_pBackgroundImage.get() : nullptr;
    m_pImageView->SetBackgroundImage(background);
    if (wxWindow* window = m_pImageView->GetWindow()) window->Refresh(false);
    if (m_wndImageView) m_wndImageView->Refresh(false);
}

void Viewer::LoadBackgroundImage() {
    if (m_pImageView) m_pImageView->SetBackgroundImage(nullptr);
    m_pBackgroundImage.reset();
    if (!m_pOptions) return;
    auto options = m_pOptions->GetViewerOptions();
    auto locked = options.Lock();
    if (locked->GetViewerBackgroundStyle() != 2 || locked->GetViewerBackgroundImage().empty()) return;
    auto image = std::make_unique<Image>(locked->GetViewerBackgroundImage().c_str());
    if (image->GetFileWidth() > 0 && image->GetFileHeight() > 0) m_pBackgroundImage = std::move(image);
}

void Viewer::UseAsBackground() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (m_bEditMode || !item || !m_pImageView || !m_pImageView->GetImage() || !m_pOptions) return;
    {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        locked->SetViewerBackgroundStyle(2);
        locked->SetViewerBackgroundImage(item->GetPath());
    }
    LoadBackgroundImage();
    ApplyBackground(IsFullScreen());
}

void Viewer::RemoveBackground() {
    if (m_bEditMode || !m_pOptions) return;
    m_pOptions->GetViewerOptions().Lock()->SetViewerBackgroundStyle(0);
    LoadBackgroundImage();
    ApplyBackground(IsFullScreen());
}

void Viewer::OnDisplayChanged(wxDisplayChangedEvent& event) {
    event.Skip();
    // The background is decoded at the display's size: it is read again for the new one.
    if (m_pImageView) m_pImageView->SetBackgroundImage(nullptr);
    if (m_pBackgroundImage) m_pBackgroundImage->Reset(false);
    ApplyBackground(IsFullScreen());
    Refresh();
    if (IsShown() && !IsIconized() && IsFullScreen())
        SetFullScreen(true, false);
    else
        m_reapplyFullScreen = true;
}

// ---- Pointer and mouse -----------------------------------------------------------------------

void Viewer::HidePointer() {
    wxWindow* window = m_pImageView ? m_pImageView->GetWindow() : nullptr;
    if (!window || !IsFullScreen()) return;
    const wxPoint at = wxGetMousePosition();
    const bool overImage = window->GetScreenRect().Contains(at) || (m_wndImageView && m_wndImageView->GetScreenRect().Contains(at));
    if (!overImage) return;
    window->SetCursor(wxCursor(wxCURSOR_BLANK));
    if (m_wndImageView) m_wndImageView->SetCursor(wxCursor(wxCURSOR_BLANK));
    m_pointerHidden = true;
    m_hiddenAt = at;
}

void Viewer::ShowPointer() {
    if (auto it = m_timers.find(kTimerHidePointer); it != m_timers.end()) it->second->Stop();
    if (!m_pointerHidden) return;
    m_pointerHidden = false;
    if (m_pImageView && m_pImageView->GetWindow()) m_pImageView->GetWindow()->SetCursor(wxNullCursor);
    if (m_wndImageView) m_wndImageView->SetCursor(wxNullCursor);
}

void Viewer::OnViewerMouseMove(const wxPoint&, bool shift) {
    const wxPoint at = wxGetMousePosition();
    if (m_pointerHidden && (std::abs(at.x - m_hiddenAt.x) > kPointerSlack || std::abs(at.y - m_hiddenAt.y) > kPointerSlack))
        ShowPointer();
    if (shift) ShowPixelInfo(at);
    // The advance in full screen: a pointer that did not move is no movement.
    if (IsFullScreen() && m_advance->IsRunning()) {
        if (at == m_lastAdvancePointer) return;
        m_lastAdvancePointer = at;
    }
    if (auto it = m_timers.find(kTimerHidePointer); it != m_timers.end()) it->second->Stop();
    const bool blank = m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetViewerBlankCursor() != 0;
    if (IsFullScreen() && blank && !m_pointerHidden) StartTimer(kTimerHidePointer, kHidePointerMs);
}

void Viewer::OnMiddleDown(wxMouseEvent& event) {
    OnToggleFullScreen();
    event.Skip();
}

void Viewer::ShowPixelInfo(const wxPoint& screen) {
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    wxWindow* window = m_pImageView ? m_pImageView->GetWindow() : nullptr;
    if (!image || !window || image->GetWidth() <= 0 || !m_pStatusBar || !m_pStatusBar->IsShown()) return;
    wxString text;
    const RECT selection = m_pImageView->GetSelection();
    if (selection.right > selection.left) {
        text = wxString::Format("(%dx%d)", int(selection.right - selection.left), int(selection.bottom - selection.top));
    } else {
        const wxPoint client = window->ScreenToClient(screen);
        const POINT scroll = m_pImageView->GetScrollPosition();
        const double zoom = std::max(m_pImageView->GetZoom(), 1e-6);
        const int x = int((client.x + scroll.x) / zoom), y = int((client.y + scroll.y) / zoom);
        const CDIBPtr dib = image->GetPageDIB(m_pImageView->GetShownPage());
        if (dib.IsNull() || x < 0 || y < 0 || x >= dib->GetWidth() || y >= dib->GetHeight()) return;
        uint8_t bgr[3] = {};
        dib->GetPixelRGB(x, y, bgr);
        const COLORREF colour = RGB(bgr[2], bgr[1], bgr[0]);
        text = wxString::Format("(%d,%d) - %s: %d %s: %d %s: %d", x, y, Text(kColourLabelStrings[0], L"R"),
                                int(GetRValue(colour)), Text(kColourLabelStrings[1], L"G"), int(GetGValue(colour)),
                                Text(kColourLabelStrings[2], L"B"), int(GetBValue(colour)));
    }
    wxClientDC dc(m_pStatusBar);
    dc.SetFont(m_pStatusBar->GetFont());
    std::vector<int> widths(size_t(m_pStatusBar->GetFieldsCount()));
    for (int i = 0; i < m_pStatusBar->GetFieldsCount(); ++i) widths[size_t(i)] = m_pStatusBar->GetStatusWidth(i);
    if (int(widths.size()) > kPaneCaption) widths[kPaneCaption] = dc.GetTextExtent(text).x + 10;
    m_pStatusBar->SetStatusWidths(int(widths.size()), widths.data());
    m_pStatusBar->SetPaneBorderless(kPaneCaption, false);
    m_pStatusBar->SetStatusText(text, kPaneCaption);
}

void Viewer::OnFrameKeyUp(wxKeyEvent& event) {
    if (!IsShown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_SHIFT: UpdateLoadProgress(); break;
        case WXK_CONTROL: break;  // the view updates its pointer on its own key handling
        case 'P':
            m_pHeld = false;
            UpdateStatusBar();
            break;
        default: event.Skip(); break;
    }
}

// ---- Status bar and title --------------------------------------------------------------------

ViewerStatusFacts Viewer::StatusFacts() {
    ViewerStatusFacts f;
    f.count = m_list.GetCount();
    f.current = m_list.Current();
    DirEntryRefCountPtr item = GetCurrentDirEntry();
    // A shortcut's facts are its target's.
    if (item && item->IsShortcut())
        if (DirEntryRefCountPtr target = item->ResolveShortcut(false, true)) item = target;
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    f.hasItem = item != nullptr;
    if (item) {
        f.name = item->GetName();
        f.path = item->GetPath();
        // Level 3 is what the item knows; level 5 reads the file.
        f.sizeAt = [item](int level) -> int64_t {
            if (level == 3) return int64_t(item->GetFileSize());
            std::error_code error;
            const auto bytes = std::filesystem::file_size(win::PathOfWide(item->GetPath()), error);
            return error ? 0 : int64_t(bytes);
        };
    }
    if (m_pOptions) {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        f.showFullPath = locked->GetViewerShowFullPath() != 0;
    }
    f.pHeld = m_pHeld;
    f.developSession = m_bDevelopMode;
    f.developMode = m_bDevelopMode;
    f.pageFlag7 = image && (image->GetPageInfoFlags() & 0x80) != 0;
    f.hasImage = image != nullptr;
    if (image) {
        f.loadStatus = image->DecodeFailed() ? image->GetLastError() ? image->GetLastError() : -1 : 0;
        if (f.loadStatus == 0) {
            Image::FormatImageDescription(f.description, f.path.c_str(), image->GetFormatIDRaw(), image->GetFileWidth(),
                                          image->GetFileHeight(), image->GetPageBitsPerPixel(), image->GetPageCount(),
                                          false, false, true);
        } else {
            wchar_t error[80] = {};
            image->GetErrorText(nullptr, error, int(std::size(error)));
            f.errorText = error;
        }
        const bool ended = !m_pImageView->IsDecodeThreadRunning() && image->IsDecodeComplete();
        f.decodeTimeMs = ended ? image->GetDecodeTime() : 0;
        f.zoom = m_pImageView->GetZoom();
    }
    f.displayable = !PlugInViewShowsItem();
    f.plugInViewShowsItem = PlugInViewShowsItem();
    f.zoomLocked = m_zoomCommands->State().mode == kFitKeepZoom || m_zoomCommands->State().panLock;
    f.dateText = m_dateText;
    f.caption = m_captionText;
    return f;
}

void Viewer::UpdateStatusBar() {
    if (!m_pStatusBar || !m_pStatusBar->IsShown()) return;
    // The date pane's width comes from its text: the text is brought up to date first.
    if (GetCurrentDirEntry() && m_dateDisplayActive) {
        if (auto it = m_timers.find(kTimerStatusDate); it != m_timers.end()) it->second->Stop();
        m_dateText = StatusDateText();
    }
    ViewerStatusFacts facts = StatusFacts();
    // The type icon is looked up again only when the extension changes.
    const std::wstring path = facts.path;
    auto extension = [](const std::wstring& p) {
        std::wstring e = win::WideOfPath(win::PathOfWide(p).extension());
        std::transform(e.begin(), e.end(), e.begin(), ::towlower);
        return e;
    };
    if (facts.hasItem && extension(path) != extension(m_iconPath)) {
        m_typeIcon = wxBitmap();
        if (const DirEntryRefCountPtr item = GetCurrentDirEntry()) {
            const IconRef ref = item->GetIcon(false);
            if (!ref.themeName.empty()) m_typeIcon = wxArtProvider::GetBitmap(wxString(ref.themeName), wxART_OTHER, wxSize(16, 16));
        }
        m_iconPath = path;
    }
    if (!facts.hasItem) m_typeIcon = wxBitmap();
    facts.iconWidth = m_typeIcon.IsOk() ? m_typeIcon.GetWidth() : 0;
    auto measure = m_measure;
    std::optional<wxClientDC> dc;
    const wxFont font = m_pStatusBar->GetFont();
    if (!measure) {
        // A step changes few texts: each width is measured once for the bar's font.
        if (!(font == m_measuredFont)) {
            m_measured.clear();
            m_measuredFont = font;
        }
        measure = [this, &dc, &font](const std::wstring& text) {
            if (const auto it = m_measured.find(text); it != m_measured.end()) return it->second;
            if (!dc) {
                dc.emplace(m_pStatusBar);
                dc->SetFont(font);
            }
            if (m_measured.size() > 256) m_measured.clear();
            return m_measured[text] = dc->GetTextExtent(text).x;
        };
    }
    const int reserved = m_pStatusBar->Indicators().PaneWidth();
    m_statusLayout = BuildViewerStatus(facts, m_statusStrings, measure, m_pStatusBar->GetClientSize().x, reserved);
    const ViewerStatusLayout& l = m_statusLayout;

    const int progress = m_pStatusBar->GetPaneProgressPos();
    std::vector<int> ids(std::begin(kViewerStatusIndicatorIds), std::end(kViewerStatusIndicatorIds));
    ids[kPaneStretch] = CLumvueStatusBar::kIndicatorPane;
    if (m_pStatusBar->GetFieldsCount() != kViewerStatusPanes) {
        m_pStatusBar->SetPanes(ids, std::vector<int>(l.widths.begin(), l.widths.end()));
    } else {
        std::vector<int> widths(l.widths.begin(), l.widths.end());
        widths[kPaneStretch] = reserved;
        bool same = true;
        for (int pane = 0; pane < kViewerStatusPanes && same; ++pane) same = m_pStatusBar->GetStatusWidth(pane) == widths[size_t(pane)];
        if (!same) m_pStatusBar->SetStatusWidths(int(widths.size()), widths.data());
    }
    // The progress bar stays only while the shown picture still decodes.
    const bool decoded = !m_pImageView || !m_pImageView->GetImage() ||
                         (!m_pImageView->IsDecodeThreadRunning() && m_pImageView->GetImage()->IsDecodeComplete());
    if ((decoded && !m_bDevelopMode) || l.progressOff) {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, -1, false);
    } else {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, kLoadProgressRange, false);
        m_pStatusBar->SetPaneProgressPos(progress);
    }
    if (l.progressOff) m_dateDisplayActive = true;
    for (int pane = 0; pane < kViewerStatusPanes; ++pane) {
        m_pStatusBar->SetPaneBorderless(pane, l.borderless[size_t(pane)]);
        if (pane != kPaneStretch) m_pStatusBar->SetStatusText(l.texts[size_t(pane)], pane);
    }
    m_pStatusBar->SetPaneTip(kPaneCaption, l.captionTip);
    const wxBitmap* shownIcon = m_pStatusBar->PaneIcon(kPaneName);
    if ((shownIcon == nullptr) == m_typeIcon.IsOk() || (shownIcon && !shownIcon->IsSameAs(m_typeIcon)))
        m_pStatusBar->SetPaneIcon(kPaneName, m_typeIcon);
}

void Viewer::UpdateStatusDate() {
    if (auto it = m_timers.find(kTimerStatusDate); it != m_timers.end()) it->second->Stop();
    const std::wstring text = StatusDateText();
    if (text == m_dateText) return;
    // A longer or shorter text needs its pane laid out anew, not only written into the old one.
    m_dateText = text;
    UpdateStatusBar();
}

std::wstring Viewer::StatusDateText() const {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    int type = 0;
    if (m_pOptions) type = m_pOptions->GetBrowserOptions().Lock()->m_statusbarDateType;
    std::wstring text;
    if (type >= 0 && type < int(std::size(kDateLabelStrings))) {
        static const wchar_t* const fallbacks[] = {L"Taken", L"Modified", L"Created", L"Added", L"Accessed"};
        text = Text(kDateLabelStrings[type], fallbacks[type]);
    }
    text += L": ";
    int64_t when = 0;
    if (item) {
        const std::array<int64_t, 5> dates = itemquery::StatusDates(*item.GetPointer());
        if (type >= 0 && type < int(dates.size())) when = dates[size_t(type)];
    }
    wchar_t formatted[256] = {};
    const FILETIME stamp = U64ToFileTime(uint64_t(when) * kFileTimeTicksPerSecond + kFileTimeUnixEpoch);
    if (when > 0 && FormatFileTime(stamp, formatted, int(std::size(formatted)), TRUE, TRUE) > 0)
        text += formatted;
    else
        text += Text(kNoDateString, L"Not available");
    return text;
}

void Viewer::UpdateLoadProgress() {
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    if (!m_pStatusBar) return;
    const bool shift = wxGetKeyState(WXK_SHIFT);
    if (!image) {
        if (shift)
            m_pStatusBar->SetPaneProgress(kPaneLoadTime, -1, false);
        else
            UpdateStatusBar();
        return;
    }
    const bool decoding = m_pImageView->IsDecodeThreadRunning() || !image->IsDecodeComplete();
    if (!m_pStatusBar->IsShown() || !decoding) {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, -1, false);
        return;
    }
    // What the view was told of its decode: the document itself belongs to the loader thread.
    const LoadProgressStep step =
        NextLoadProgress(m_pImageView->GetDecodedRows(), m_pImageView->GetPictureHeight(), m_pStatusBar->GetPaneProgressPos());
    if (step.enable) {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, kLoadProgressRange, true);
        m_pStatusBar->SetPaneProgressPos(0);
    }
    if (!step.position) return;
    m_pStatusBar->SetPaneProgressPos(*step.position);
    m_pStatusBar->Update();
}

void Viewer::UpdateTitle() {
    ViewerStatusFacts facts = StatusFacts();
    SetTitle(ViewerTitle(facts, m_statusStrings));
}

// ---- Panes -----------------------------------------------------------------------------------

void Viewer::SyncPageView() {
    if (!m_wndPageView) return;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    PageViewFacts facts;
    facts.showsCurrentItem = item && m_wndPageView->IsShowingItem(item);
    facts.autoAdvanceRunning = m_advance->IsRunning();
    facts.pageCount = image ? image->GetPageCount() : 0;
    facts.animation = image && image->IsAnimated();
    facts.plugInViewShowsItem = PlugInViewShowsItem();
    facts.editMode = m_bEditMode;
    switch (SyncPageViewRule(facts)) {
        case PageViewSync::selectPage:
            if (m_pImageView) m_wndPageView->SelectPage(m_pImageView->GetShownPage());
            return;
        case PageViewSync::fillAndShowByOption: {
            m_wndPageView->ClearPages();
            const bool show = m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetPaneVisible(kBarPageView) != 0;
            wxAuiPaneInfo& pane = m_manager.GetPane(m_wndPageView);
            pane.Show(show);
            if (pane.IsFloating()) pane.Dock();
            m_manager.Update();
            m_wndPageView->LoadPages(item);
            if (m_pImageView) m_wndPageView->SelectPage(m_pImageView->GetShownPage());
            return;
        }
        case PageViewSync::hide:
            m_wndPageView->ClearPages();
            if (PaneShown(m_wndPageView)) {
                m_manager.GetPane(m_wndPageView).Hide();
                m_manager.Update();
            }
            return;
    }
}
