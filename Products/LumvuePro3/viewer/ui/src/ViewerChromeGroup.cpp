/*
 * Switches the viewer frame in and out of full screen, shows and hides its bars and filmstrip,
 * paints its background and hides an idle pointer. Commands come in through OnCommand, and the
 * larger changes are run as lists of ChromeStep values: a planning function picks the steps from a
 * struct of facts, and the code here carries them out on the host's windows. The viewer options
 * are the shared memory between these runs: bar visibility, full screen mode and background are
 * written there and read back later. Pane changes made through ShowBar stay pending until the
 * docking manager's Update, so each path has to end in one.
 */
#include "ViewerUI/ViewerChromeGroup.h"

#include <cstdlib>

#include <wx/display.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PropertiesUI/PropertyBar2.h"
#include "Viewer/AutoAdvance.h"
#include "Viewer/Filmstrip.h"
#include "Viewer/ViewerModes.h"
#include "Viewer/ViewerRules.h"
#include "ViewerPanes/PaneRules.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "ViewerUI/ViewerZoomGroup.h"

namespace {
// The frame's placement is saved and read back under this one name, by savePlacement,
// restorePlacement and loadPlacement; a different name in one of them would lose the window's
// position.
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
constexpr int kHidePointerMs = 1000;
constexpr int kPointerSlack = 3;  // a hidden pointer comes back on a move of more than this
constexpr int kReapplyFullScreenMs = 100;
// The floating panes fade to 64 away from the pointer, to 255 over it; 25 % and 10 % a step.
constexpr int kFadeStart = 0, kFadeAway = 64, kFadeOver = 255, kFadeIn = 25, kFadeOut = 10;

// Scope guard of the frame's redraw: an early return never leaves it frozen.
struct Redraw {
    // Freeze and Thaw calls on a window are counted, so the guard may thaw only what was really
    // frozen.
    wxWindow* window;
    // Refers to the caller's flag instead of copying it: the freeze and thaw steps change the same
    // flag, and the guard sees the latest state. The flag must be declared before the guard so
    // that it outlives it.
    bool& frozen;
    ~Redraw() {
        if (frozen) window->Thaw();
        frozen = false;
    }
};
}  // namespace

ViewerChromeGroup::ViewerChromeGroup(IViewerCommandHost& host) : m_host(host) {}

ViewerChromeGroup::~ViewerChromeGroup() = default;

// The same seven commands are handled in OnCommand and OnUpdate; a command added here needs a case
// in both.
std::vector<ViewerCommandRange> ViewerChromeGroup::CommandRanges() const {
    return SingleCommands({kCommandFullScreen, kCommandLeaveFullScreen, kViewerStatusBarCommand, kViewerToolBarCommand,
                           kViewerFilmstripCommand, kViewerUseAsBackgroundCommand, kViewerRemoveBackgroundCommand});
}

// Returns false for a command that is not handled here, so the caller can tell the two apart.
bool ViewerChromeGroup::OnCommand(int command) {
    switch (command) {
        case kCommandFullScreen: OnToggleFullScreen(); return true;
        case kCommandLeaveFullScreen: OnExitFullScreen(); return true;
        case kViewerStatusBarCommand: OnToggleBar(kBarStatusbar); return true;
        case kViewerToolBarCommand: OnToggleBar(kBarToolbar); return true;
        case kViewerFilmstripCommand: OnToggleFilmstrip(); return true;
        case kViewerUseAsBackgroundCommand: UseAsBackground(); return true;
        case kViewerRemoveBackgroundCommand: RemoveBackground(); return true;
        default: return false;
    }
    return true;
}

// Enables and checks the menu entries from the live state of the windows rather than from the
// stored options, except for the background style, which has no window to ask.
bool ViewerChromeGroup::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    switch (command) {
        case kCommandFullScreen:
            event.Enable(!m_host.Modes().developMode);
            event.Check(m_host.Frame().IsFullScreen());
            break;
        case kCommandLeaveFullScreen: event.Enable(m_host.Frame().IsFullScreen() && !m_host.Modes().editMode); break;
        case kViewerStatusBarCommand:
        case kViewerToolBarCommand:
            event.Enable(!m_host.Modes().editMode);
            event.Check(IsBarShown(command == kViewerStatusBarCommand ? kBarStatusbar : kBarToolbar));
            break;
        case kViewerFilmstripCommand:
            event.Enable(!m_host.Frame().IsFullScreen());
            // The filmstrip may not exist yet; the check on the pointer comes first so that the
            // manager is not asked about a null window.
            event.Check(m_host.Filmstrip() && m_host.Manager().GetPane(m_host.Filmstrip()).IsShown());
            break;
        case kViewerUseAsBackgroundCommand: {
            Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
            // The picture must have a format and its decoding must be finished before it can be
            // chosen as the background.
            event.Enable(!m_host.Modes().editMode && image && image->GetFormatIDRaw() != 0 && !m_host.GetImageView()->IsDecodeThreadRunning());
            break;
        }
        case kViewerRemoveBackgroundCommand:
            // Style 2 is the picture background. With another style there is no picture to remove,
            // so the command is greyed.
            event.Enable(!m_host.Modes().editMode && m_host.Options() && m_host.Options()->GetViewerOptions().Lock()->GetViewerBackgroundStyle() == 2);
            break;
        default: return false;
    }
    return true;
}

// The status bar is asked directly because it is not a pane of the docking manager; the others go
// through PaneShown. An id without a case, the filmstrip's among them, reads as hidden.
bool ViewerChromeGroup::IsBarShown(int bar) const {
    switch (bar) {
        case kBarToolbar: return m_host.PaneShown(m_host.ViewModeToolbar());
        case kBarStatusbar: return m_host.StatusBar() && m_host.StatusBar()->IsShown();
        case kBarHistogram: return m_host.PaneShown(m_host.PaneWindow(kViewerHistogramCommand));
        case kBarSurvey: return m_host.PaneShown(m_host.PaneWindow(kViewerSurveyCommand));
        case kBarMagnifier: return m_host.PaneShown(m_host.PaneWindow(kViewerMagnifierCommand));
        case kBarProperties: return m_host.PaneShown(m_host.PropertyBar());
        case kBarPageView: return m_host.PaneShown(m_host.PageView());
        default: return false;
    }
}

// Shows or hides one bar without writing its stored entry. The status bar changes at once, while a
// pane is only marked and appears or goes at the next Manager().Update(), which is left to the
// caller so that several bars can be laid out together.
void ViewerChromeGroup::ShowBar(int bar, bool show) {
    if (bar == kBarStatusbar) {
        if (m_host.StatusBar() && m_host.StatusBar()->IsShown() != show) {
            m_host.StatusBar()->Show(show);
            // The status bar takes space from the frame's client area, so the frame has to lay
            // itself out again. The test above avoids this when nothing changes.
            m_host.Frame().SendSizeEvent();
        }
        return;
    }
    wxWindow* window = bar == kBarToolbar      ? static_cast<wxWindow*>(m_host.ViewModeToolbar())
                       : bar == kBarHistogram  ? static_cast<wxWindow*>(m_host.PaneWindow(kViewerHistogramCommand))
                       : bar == kBarSurvey     ? static_cast<wxWindow*>(m_host.PaneWindow(kViewerSurveyCommand))
                       : bar == kBarMagnifier  ? static_cast<wxWindow*>(m_host.PaneWindow(kViewerMagnifierCommand))
                       : bar == kBarProperties ? static_cast<wxWindow*>(m_host.PropertyBar())
                       : bar == kBarPageView   ? static_cast<wxWindow*>(m_host.PageView())
                                               : nullptr;
    if (!window) return;
    // GetPane answers an unknown window with a shared null entry; IsOk keeps that entry from being
    // changed.
    wxAuiPaneInfo& pane = m_host.Manager().GetPane(window);
    if (pane.IsOk()) pane.Show(show);
}

// ToggleBar decides from the modes and the current visibility whether to act, what to show and
// whether the choice is stored. It can thus change a bar on screen without touching the entry that
// is used later.
void ViewerChromeGroup::OnToggleBar(int bar) {
    const BarToggle toggle = ToggleBar(m_host.Modes().editMode, m_host.Frame().IsFullScreen(), IsBarShown(bar));
    if (!toggle.act) return;
    if (toggle.writeEntry && m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->SetPaneVisible(bar, toggle.show ? 1 : 0);
    ShowBar(bar, toggle.show);
    m_host.Manager().Update();
    // The text is refreshed once the bar is visible and laid out.
    if (bar == kBarStatusbar && toggle.show) m_host.UpdateStatusBar();
}

// Brings the filmstrip in line with its stored entry and the full screen state, then refills it.
// Without options the entry counts as 0. The selectMode value is only passed on to FillStrip.
void ViewerChromeGroup::UpdateFilmstrip(int selectMode) {
    if (!m_host.Filmstrip()) return;
    const int entry = m_host.Options() ? m_host.Options()->GetViewerOptions().Lock()->GetPaneVisible(kBarFilmstrip) : 0;
    wxAuiPaneInfo& pane = m_host.Manager().GetPane(m_host.Filmstrip());
    if (!FilmstripVisible(entry, m_host.Frame().IsFullScreen())) {
        // Clearing and laying out happen once, on the change from shown to hidden; later calls
        // with a hidden strip do nothing.
        if (pane.IsShown()) {
            pane.Hide();
            m_host.Filmstrip()->ClearStrip();
            m_host.Manager().Update();
        }
        return;
    }
    // A strip already shown at its height only takes the new list: the frame's layout stays.
    const int height = filmstrip::PaneHeight(m_filmstripExpanded);
    const bool appearing = !pane.IsShown();
    // Any one difference is enough: a strip that is hidden, in the other expansion state or at
    // another minimum height is laid out again. Afterwards all three agree, so the next call skips
    // the layout.
    if (appearing || m_host.Filmstrip()->IsExpanded() != m_filmstripExpanded || pane.min_size.y != height) {
        m_host.Filmstrip()->SetExpanded(m_filmstripExpanded);
        // A width of -1 leaves the width to the docking layout; just the height is fixed.
        pane.Show().MinSize(-1, height).BestSize(-1, height);
        m_host.Manager().Update();
    }
    // Filling and selecting the current item is no pick of the user's: nothing is shown again.
    if (CRawProcessFileList* strip = m_host.Filmstrip()->GetStrip()) {
        strip->SetFollow(false);
        // Filling adds to the strip's items: the old ones go first.
        m_host.Filmstrip()->ClearStrip();
        m_host.Filmstrip()->FillStrip(m_host.Images().Items(), selectMode);
        m_host.Filmstrip()->SelectStripItem(m_host.CurrentItem(), true);
        strip->SetFollow(true);
        // The fade belongs to the strip's appearance, so refilling a visible strip does not start
        // it again.
        if (appearing) m_host.Filmstrip()->StartFade();
    }
}

// Moves the selection to the current item without refilling the strip. Following is off meanwhile,
// as in UpdateFilmstrip, so this selection is not taken for the user's pick.
void ViewerChromeGroup::SelectInFilmstrip() {
    if (!m_host.Filmstrip() || !m_host.Manager().GetPane(m_host.Filmstrip()).IsShown()) return;
    CRawProcessFileList* strip = m_host.Filmstrip()->GetStrip();
    if (!strip) return;
    strip->SetFollow(false);
    m_host.Filmstrip()->SelectStripItem(m_host.CurrentItem(), true);
    strip->SetFollow(true);
}

// Stores the new state for later sessions and sizes the pane at once, even while it is hidden; it
// does not show the strip.
void ViewerChromeGroup::SetFilmstripExpanded(bool expanded) {
    m_filmstripExpanded = expanded;
    if (m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->m_showRawProcessingThumbs = expanded ? 1 : 0;
    if (m_host.Filmstrip()) {
        m_host.Filmstrip()->SetExpanded(expanded);
        const int height = filmstrip::PaneHeight(expanded);
        m_host.Manager().GetPane(m_host.Filmstrip()).MinSize(-1, height).BestSize(-1, height);
    }
    m_host.Manager().Update();
}

void ViewerChromeGroup::OnToggleFilmstrip() {
    if (!m_host.Options() || m_host.Frame().IsFullScreen()) return;
    // The new state is the opposite of what is on screen, not of the stored entry, so a strip that
    // is missing or hidden is asked to show.
    const bool show = !(m_host.Filmstrip() && m_host.Manager().GetPane(m_host.Filmstrip()).IsShown());
    {
        // The block ends the lock on the options before UpdateFilmstrip locks them again. The
        // entry has to be written by then, because UpdateFilmstrip decides from it.
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        locked->SetPaneVisible(kBarFilmstrip, show ? 1 : 0);
        // The expansion state is read back from the options when the strip is shown, so it comes
        // back as it was last set.
        if (show) m_filmstripExpanded = locked->m_showRawProcessingThumbs != 0;
    }
    // Develop mode gives 1, edit mode 2 and plain viewing 0; develop mode wins if both are set.
    UpdateFilmstrip(m_host.Modes().developMode ? 1 : m_host.Modes().editMode ? 2 : 0);
}

// Collects the facts before the first step, since the steps change the frame and the options they
// are read from. The lock is released at the end of its block because several steps lock the
// options themselves. Whether the bars are rearranged is up to arrangeBars: a reapply passes
// false, a switch by the user true.
void ViewerChromeGroup::SetFullScreen(bool enter, bool arrangeBars) {
    FullScreenFacts facts;
    facts.fullScreenNow = m_host.Frame().IsFullScreen();
    facts.arrangeBars = arrangeBars;
    facts.pointerHidden = m_pointerHidden;
    if (m_host.Options()) {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        facts.storedMode = locked->GetViewerFullScreenMode();
        facts.blankCursor = locked->GetViewerBlankCursor() != 0;
        facts.autoFade = locked->GetEnableAutoFadeFloatingWindows() != 0;
    }
    bool frozen = false;
    Redraw guard{&m_host.Frame(), frozen};
    for (ChromeStep step : PlanSetFullScreen(enter, facts)) RunChromeStep(step, enter, frozen);
    m_host.RefreshShortcuts();  // Escape's command follows the state
}

// Carries out one step. The order comes from the plan, and frozen carries the redraw state from
// one step to the next.
void ViewerChromeGroup::RunChromeStep(ChromeStep step, bool enter, bool& frozen) {
    // Without options a bar counts as visible, so leaving full screen cannot lose the toolbar or
    // status bar for want of an entry.
    auto entry = [this](int bar) { return m_host.Options() ? m_host.Options()->GetViewerOptions().Lock()->GetPaneVisible(bar) : 1; };
    switch (step) {
        // Keeps what is on screen as the entries that showPanesByEntries and showBarsByEntries
        // read later. It has to run before hideBars: after it the toolbar and status bar would be
        // stored as 0 and stay hidden on the way back.
        case ChromeStep::recordBars:
            if (!m_host.Options()) break;
            for (int bar : {kBarToolbar, kBarStatusbar, kBarHistogram, kBarMagnifier, kBarProperties, kBarSurvey}) {
                const bool shown = IsBarShown(bar);
                m_host.Options()->GetViewerOptions().Lock()->SetPaneVisible(bar, shown ? 1 : 0);
            }
            break;
        case ChromeStep::fadeOn:
        case ChromeStep::fadeOff:
            // The casts bring the different pane types to one base for the list. A missing pane
            // stays null through the cast and is skipped in the loop.
            for (CLumvueDockingControlBar* pane : {static_cast<CLumvueDockingControlBar*>(m_host.PropertyBar()),
                                                   static_cast<CLumvueDockingControlBar*>(m_host.PaneWindow(kViewerHistogramCommand)),
                                                   static_cast<CLumvueDockingControlBar*>(m_host.PaneWindow(kViewerSurveyCommand)),
                                                   static_cast<CLumvueDockingControlBar*>(m_host.PageView())})
                if (pane) pane->SetFade(step == ChromeStep::fadeOn, kFadeStart, kFadeAway, kFadeOver, kFadeIn, kFadeOut);
            break;
        // The stored mode is what PrepareShow and RestoreWindowAndShow read when the window is
        // shown next.
        case ChromeStep::writeMode:
            if (m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->SetViewerFullScreenMode(enter ? 1 : 0);
            break;
        // Belongs before the frame loses its caption or is sized to the monitor; otherwise the
        // full screen rectangle would be what restorePlacement brings back.
        case ChromeStep::savePlacement: SaveWindowPlacement(m_host.KeyPath().c_str(), kModeWndPos, &m_host.Frame()); break;
        case ChromeStep::freeze:
            // The flag keeps a repeated step from freezing twice, which a single Thaw would not
            // undo.
            if (!frozen) m_host.Frame().Freeze();
            frozen = true;
            break;
        case ChromeStep::setBackground: ApplyBackground(enter); break;
        // These styles drop just the border and the caption; the menu, the toolbar and the status
        // bar are hidden by hideBars.
        case ChromeStep::dropCaption: m_host.Frame().ShowFullScreen(true, wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION); break;
        case ChromeStep::restoreCaption: m_host.Frame().ShowFullScreen(false); break;
        // The menu bar is a docking pane here, so it is hidden through the manager, and the host
        // is told separately. Nothing but the status bar changes on screen before the next Update.
        case ChromeStep::hideBars:
            m_host.Manager().GetPane(m_host.MenuStrip()).Hide();
            m_host.SetMenuBarHidden(true);
            ShowBar(kBarStatusbar, false);
            ShowBar(kBarToolbar, false);
            // Its stored setting stays: leaving full screen shows it again.
            if (m_host.Filmstrip()) m_host.Manager().GetPane(m_host.Filmstrip()).Hide();
            break;
        case ChromeStep::showPanesByEntries:
            // Laid out once, with the picture's step.
            for (int bar : {kBarHistogram, kBarSurvey, kBarMagnifier, kBarProperties}) ShowBar(bar, entry(bar) != 0);
            break;
        case ChromeStep::startPointerTimer: m_host.StartTimer(kTimerHidePointer, kHidePointerMs); break;
        case ChromeStep::placeOverMonitor: {
            // The whole monitor the frame is on, not its work area; Wayland's compositor places
            // a full-screen window itself.
            const int index = wxDisplay::GetFromWindow(&m_host.Frame());
            // A frame that lies on no display gets the first one, index 0. The size is set only if
            // it differs, which spares a needless layout.
            const wxRect monitor = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
            if (m_host.Frame().GetRect() != monitor) m_host.Frame().SetSize(monitor);
            m_host.Frame().Raise();
            // The keys (Escape among them) go to the frame, not to a field of a pane that kept the focus.
            if (m_host.ImageWindow()) m_host.ImageWindow()->SetFocus();
            break;
        }
        case ChromeStep::restorePlacement: {
            const int show = RestoreModeWindowPlacement(m_host.KeyPath().c_str(), kModeWndPos, &m_host.Frame());
            // Not made visible here; a stored minimised state is shown as normal.
            if (m_host.Frame().IsShown()) ShowWindow(&m_host.Frame(), show == SW_SHOWMINIMIZED || show == SW_MINIMIZE ? SW_SHOWNORMAL : show);
            break;
        }
        case ChromeStep::showMenuBar:
            m_host.Manager().GetPane(m_host.MenuStrip()).Show();
            m_host.SetMenuBarHidden(false);
            break;
        case ChromeStep::showBarsByEntries:
            ShowBar(kBarStatusbar, entry(kBarStatusbar) != 0);
            ShowBar(kBarToolbar, entry(kBarToolbar) != 0);
            break;
        case ChromeStep::updateFilmstrip: UpdateFilmstrip(0); break;
        // Update applies the pending pane changes, then the size event makes the frame fit its
        // other contents, such as the status bar.
        case ChromeStep::relayout:
            m_host.Manager().Update();
            m_host.Frame().SendSizeEvent();
            break;
        case ChromeStep::thaw:
            if (frozen) m_host.Frame().Thaw();
            frozen = false;
            break;
        // The panes are laid out first, because the picture is positioned in the space they leave.
        case ChromeStep::repaintImage:
            m_host.Manager().Update();
            if (m_host.GetImageView() && m_host.GetImageView()->GetImage()) m_host.GetImageView()->PositionImageWindow();
            if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh();
            break;
        case ChromeStep::showPointer: ShowPointer(); break;
        case ChromeStep::invalidate: m_host.Frame().Refresh(); break;
        default: break;
    }
}

void ViewerChromeGroup::OnToggleFullScreen() {
    // Edit mode has its own full screen; develop mode none.
    if (m_host.Modes().editMode) return;
    SetFullScreen(!m_host.Frame().IsFullScreen(), true);
    // The space for the picture has changed, so a fit mode has to be worked out again; another
    // zoom is left as it is. The test relies on the fit modes lying together between kFitWidth and
    // kFitWhole.
    if (m_host.Zoom().State().mode >= kFitWidth && m_host.Zoom().State().mode <= kFitWhole) m_host.Zoom().ApplyFit();
}

// Only ever leaves full screen: in a normal window it does nothing, where OnToggleFullScreen would
// enter it.
void ViewerChromeGroup::OnExitFullScreen() {
    if (m_host.Modes().editMode || !m_host.Frame().IsFullScreen()) return;
    SetFullScreen(false, true);
    if (m_host.Zoom().State().mode >= kFitWidth && m_host.Zoom().State().mode <= kFitWhole) m_host.Zoom().ApplyFit();
}

// Gets the bars and the frame ready for showing, from the stored mode and whether the bar state is
// loaded. It handles its own few steps and passes those it shares with SetFullScreen to
// RunChromeStep.
void ViewerChromeGroup::PrepareShow(bool hideToolbarOnly) {
    PrepareShowFacts facts;
    facts.hideToolbarOnly = hideToolbarOnly;
    facts.storedMode = m_host.Options() ? m_host.Options()->GetViewerOptions().Lock()->GetViewerFullScreenMode() : 0;
    facts.barStateLoaded = m_host.BarStateLoaded();
    for (ChromeStep step : PlanPrepareShow(facts)) {
        switch (step) {
            case ChromeStep::hideToolbar: ShowBar(kBarToolbar, false); break;
            case ChromeStep::showWindow: m_host.Frame().Show(); break;
            case ChromeStep::showFloatingPanes:
                // The list is emptied after use, so these windows are shown once and a later call
                // does not bring back one closed since.
                for (wxWindow* window : m_listObjects) window->Show();
                m_listObjects.clear();
                break;
            case ChromeStep::enterFullScreen: SetFullScreen(true, true); break;
            case ChromeStep::startReapplyTimer: m_host.StartTimer(kTimerReapplyFullScreen, kReapplyFullScreenMs); break;
            case ChromeStep::showMenuBar:
            case ChromeStep::showBarsByEntries: {
                // RunChromeStep needs a flag, but neither of these two steps freezes the frame or
                // looks at the enter argument.
                bool frozen = false;
                RunChromeStep(step, false, frozen);
                break;
            }
            default: break;
        }
    }
    // ShowBar leaves the panes pending; this one call lays them out together.
    m_host.Manager().Update();
}

// Brings the window back with its placement, full screen state, zoom and status. The facts are
// taken before the plan runs, so later steps still work with the state found at the start.
void ViewerChromeGroup::RestoreWindowAndShow() {
    FirstShowFacts facts;
    if (m_host.Options()) {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        facts.panLock = m_host.Zoom().State().panLock;
        facts.storedMode = locked->GetViewerFullScreenMode();
    }
    facts.imageLoaded = m_host.GetImageView() && m_host.GetImageView()->GetImage();
    facts.minimised = m_host.Frame().IsIconized();
    facts.reapplyFlag = m_reapplyFullScreen;
    facts.fullScreenNow = m_host.Frame().IsFullScreen();
    facts.fitMode = m_host.Zoom().State().mode;
    // Used when no placement is loaded, for example because the frame is already visible;
    // loadPlacement replaces it with the stored command.
    int show = SW_SHOWMAXIMIZED;
    for (ChromeStep step : PlanRestoreWindowAndShow(facts)) {
        switch (step) {
            case ChromeStep::updateTitle: m_host.UpdateTitle(); break;
            case ChromeStep::loadPlacement:
                // Applied while hidden; the stored show command waits for the show step.
                if (!m_host.Frame().IsShown()) show = RestoreModeWindowPlacement(m_host.KeyPath().c_str(), kModeWndPos, &m_host.Frame());
                break;
            case ChromeStep::resetScroll:
                if (m_host.GetImageView() && m_host.GetImageView()->GetImage()) m_host.GetImageView()->ScrollTo(POINT{0, 0});
                break;
            case ChromeStep::restoreMinimised: m_host.Frame().Iconize(false); break;
            // The bars stay as they are, since the frame is already meant to be in full screen;
            // the switch below arranges them too.
            case ChromeStep::reapplyFullScreen: SetFullScreen(true, false); break;
            case ChromeStep::switchFullScreen: SetFullScreen(facts.storedMode != 0, true); break;
            case ChromeStep::clearReapply: m_reapplyFullScreen = false; break;
            case ChromeStep::applyAlwaysOnTop: m_host.ApplyAlwaysOnTop(); break;
            case ChromeStep::applyFit: m_host.Zoom().ApplyFit(); break;
            case ChromeStep::showWithStoredCommand:
                // In full screen the stored command is not used: a stored SW_SHOWMAXIMIZED, say,
                // becomes SW_SHOWNORMAL, so that it does not resize a frame already placed over
                // the monitor.
                if (!m_host.Frame().IsShown()) ShowWindow(&m_host.Frame(), m_host.Frame().IsFullScreen() ? SW_SHOWNORMAL : show);
                break;
            case ChromeStep::resetProgress:
                if (m_host.StatusBar()) m_host.StatusBar()->SetPaneProgress(kPaneLoadTime, -1, false);
                m_host.UpdateStatusBar();
                break;
            case ChromeStep::notifyFolderChanged: {
                // The message carries the current item and is moved into Notify, so it must not be
                // used after that call.
                auto changed = std::make_unique<FolderChangedUT>();
                changed->kind = kUpdateCurrentItemChanged;
                changed->entry = m_host.CurrentItem();
                m_host.Notify(std::move(changed));
                break;
            }
            default: break;
        }
    }
}

// Gives the view its colour and, for style 2, its picture. The options are read in a block of
// their own because LoadBackgroundImage locks them again. Without options both style and colour
// are 0.
void ViewerChromeGroup::ApplyBackground(bool fullScreen) {
    if (!m_host.GetImageView()) return;
    int style = 0;
    COLORREF chosen = 0;
    if (m_host.Options()) {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        style = locked->GetViewerBackgroundStyle();
        chosen = COLORREF(locked->GetViewerBackgroundColour());
    }
    m_host.GetImageView()->SetBackgroundColor(UiColour(ViewerBackColor(style, chosen, fullScreen, GetUiImageViewBackColor())));
    // The picture is loaded on first need. A load that fails leaves the pointer null, so the next
    // call tries the file again.
    if (style == 2 && !m_pBackgroundImage) LoadBackgroundImage();
    // A background file that is missing or cannot be read leaves the colour, without a message.
    Image* background = style == 2 && m_pBackgroundImage && !m_pBackgroundImage->DecodeFailed() ? m_pBackgroundImage.get() : nullptr;
    // The view gets a plain pointer while m_pBackgroundImage keeps the ownership; a null pointer
    // takes the picture away and leaves the colour.
    m_host.GetImageView()->SetBackgroundImage(background);
    if (wxWindow* window = m_host.GetImageView()->GetWindow()) window->Refresh(false);
    if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh(false);
}

void ViewerChromeGroup::LoadBackgroundImage() {
    // The view may still point at the old picture, so it is detached before the reset below
    // destroys it.
    if (m_host.GetImageView()) m_host.GetImageView()->SetBackgroundImage(nullptr);
    m_pBackgroundImage.reset();
    if (!m_host.Options()) return;
    auto options = m_host.Options()->GetViewerOptions();
    auto locked = options.Lock();
    // With another style or an empty path the function ends here with no picture, which is how
    // RemoveBackground frees the old one.
    if (locked->GetViewerBackgroundStyle() != 2 || locked->GetViewerBackgroundImage().empty()) return;
    auto image = std::make_unique<Image>(locked->GetViewerBackgroundImage().c_str());
    // A file without a positive width and height is not kept, and ApplyBackground then shows the
    // colour alone.
    if (image->GetFileWidth() > 0 && image->GetFileHeight() > 0) m_pBackgroundImage = std::move(image);
}

void ViewerChromeGroup::UseAsBackground() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    // The menu state can be out of date when the command arrives, so the conditions are tested
    // again here.
    if (m_host.Modes().editMode || !item || !m_host.GetImageView() || !m_host.GetImageView()->GetImage() || !m_host.Options()) return;
    {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        // Style and path are stored before the loading, because LoadBackgroundImage takes both
        // from the options. The old picture is replaced even if one is already loaded, which
        // ApplyBackground alone would not do.
        locked->SetViewerBackgroundStyle(2);
        locked->SetViewerBackgroundImage(item->GetPath());
    }
    LoadBackgroundImage();
    ApplyBackground(m_host.Frame().IsFullScreen());
}

void ViewerChromeGroup::RemoveBackground() {
    if (m_host.Modes().editMode || !m_host.Options()) return;
    // Only the style goes back to 0; the path of the picture stays in the options. The load that
    // follows sees the style and just drops the picture.
    m_host.Options()->GetViewerOptions().Lock()->SetViewerBackgroundStyle(0);
    LoadBackgroundImage();
    ApplyBackground(m_host.Frame().IsFullScreen());
}

void ViewerChromeGroup::OnDisplayChanged(wxDisplayChangedEvent& event) {
    // Lets the other handlers of the display change run as well.
    event.Skip();
    // The background is decoded at the display's size: it is read again for the new one.
    if (m_host.GetImageView()) m_host.GetImageView()->SetBackgroundImage(nullptr);
    if (m_pBackgroundImage) m_pBackgroundImage->Reset(false);
    ApplyBackground(m_host.Frame().IsFullScreen());
    m_host.Frame().Refresh();
    // A visible full screen frame is fitted to the new display at once. In the other cases the
    // flag is set, and RestoreWindowAndShow takes it into its plan when the window comes back.
    if (m_host.Frame().IsShown() && !m_host.Frame().IsIconized() && m_host.Frame().IsFullScreen())
        SetFullScreen(true, false);
    else
        m_reapplyFullScreen = true;
}

// Blanks the pointer only in full screen and only over the picture's windows, so it stays visible
// over a floating pane. If it is elsewhere, nothing is hidden and no timer is started here; the
// next mouse move does that.
void ViewerChromeGroup::HidePointer() {
    wxWindow* window = m_host.GetImageView() ? m_host.GetImageView()->GetWindow() : nullptr;
    if (!window || !m_host.Frame().IsFullScreen()) return;
    const wxPoint at = wxGetMousePosition();
    // Mouse position and rectangles are both in screen coordinates, so they can be compared
    // without conversion.
    const bool overImage = window->GetScreenRect().Contains(at) || (m_host.ImageWindow() && m_host.ImageWindow()->GetScreenRect().Contains(at));
    if (!overImage) return;
    window->SetCursor(wxCursor(wxCURSOR_BLANK));
    if (m_host.ImageWindow()) m_host.ImageWindow()->SetCursor(wxCursor(wxCURSOR_BLANK));
    m_pointerHidden = true;
    // OnViewerMouseMove measures from this point how far the pointer has moved.
    m_hiddenAt = at;
}

void ViewerChromeGroup::ShowPointer() {
    // Comes before the test, so a hide that is still waiting is cancelled even if the pointer is
    // visible now.
    m_host.StopTimer(kTimerHidePointer);
    if (!m_pointerHidden) return;
    m_pointerHidden = false;
    // A null cursor gives the window its default pointer back. Both windows were blanked in
    // HidePointer, so both are reset.
    if (m_host.GetImageView() && m_host.GetImageView()->GetWindow()) m_host.GetImageView()->GetWindow()->SetCursor(wxNullCursor);
    if (m_host.ImageWindow()) m_host.ImageWindow()->SetCursor(wxNullCursor);
}

// Shows a hidden pointer after a real move and starts the wait for hiding it again. Screen
// coordinates are used instead of the point passed in, because m_hiddenAt is kept in them.
void ViewerChromeGroup::OnViewerMouseMove(const wxPoint&, bool shift) {
    const wxPoint at = wxGetMousePosition();
    // Each axis is measured on its own from where the pointer was hidden. Hidden at (500, 300), it
    // stays hidden at (503, 303), since 3 is not more than 3, and comes back at (504, 300).
    if (m_pointerHidden && (std::abs(at.x - m_hiddenAt.x) > kPointerSlack || std::abs(at.y - m_hiddenAt.y) > kPointerSlack))
        ShowPointer();
    if (shift) m_host.ShowPixelInfo(at);
    // The advance in full screen: a pointer that did not move is no movement.
    if (m_host.Frame().IsFullScreen() && m_host.Advance().IsRunning()) {
        // Returns before the timer is touched, so move events without movement, as a changing
        // picture can cause, do not put off the hiding.
        if (at == m_lastAdvancePointer) return;
        m_lastAdvancePointer = at;
    }
    // Stopping and starting again gives every move a full 1000 ms, so the pointer goes only after
    // a second of rest. Outside full screen, or with the option off, the timer just stays stopped.
    m_host.StopTimer(kTimerHidePointer);
    const bool blank = m_host.Options() && m_host.Options()->GetViewerOptions().Lock()->GetViewerBlankCursor() != 0;
    if (m_host.Frame().IsFullScreen() && blank && !m_pointerHidden) m_host.StartTimer(kTimerHidePointer, kHidePointerMs);
}

// The middle button toggles full screen under the same edit mode rule as the command, and the
// event goes on to other handlers.
void ViewerChromeGroup::OnMiddleDown(wxMouseEvent& event) {
    OnToggleFullScreen();
    event.Skip();
}
