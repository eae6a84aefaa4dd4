/*
 * Carries out the viewer's commands for zoom, panning, view tools, resampling and exposure
 * warnings. A command is offered first to the edit mode's tabs and then handled for the image
 * view; the update handler follows the same order. Zoom changes of the image view pass through
 * SetZoom, which brings the toolbar, view, status bar and survey bar into line and then restores
 * and records the pan position. The fit mode and pan lock in m_zoom steer this, and m_settingZoom
 * keeps the group's own scrolling from being taken for the user's. Option locks are held briefly
 * and released before a dialog runs or the view is redrawn.
 */
#include "ViewerUI/ViewerZoomGroup.h"

#include <algorithm>
#include <cmath>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/kbdstate.h>
#include <wx/time.h>

#include "Edit/ZoomLevels.h"
#include "EditUI/LayerView.h"
#include "EditUI/ViewTabManager.h"
#include "ImageLibUI/ImageView.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "Viewer/AutoAdvance.h"
#include "Viewer/EditManager.h"
#include "Viewer/ViewerModes.h"
#include "Viewer/ViewerRules.h"
#include "Viewer/ZoomSteps.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/VImageView.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerEditMode.h"
#include "ViewerUI/ZoomToDlg.h"

ViewerZoomGroup::ViewerZoomGroup(IViewerCommandHost& host) : m_host(host) {
    // Pan lock is saved but every start begins without it.
    if (m_host.Options()) m_zoom.mode = m_host.Options()->GetViewerOptions().Lock()->GetViewerZoomMode();
    // The frame owns the timer, so the ticks arrive there under this id and have to be passed on
    // to KeyScrollTick.
    m_keyScrollTimer.SetOwner(&m_host.Frame(), kTimerKeyScroll);
}

// Each command listed here has a case in both OnCommand and OnUpdate; a new one needs all three.
std::vector<ViewerCommandRange> ViewerZoomGroup::CommandRanges() const {
    return SingleCommands({kViewerActualSizeCommand, kViewerFitWidthCommand, kViewerFitHeightCommand,
                           kViewerFitWholeCommand, kViewerZoomInCommand, kViewerZoomOutCommand, kViewerZoomToCommand,
                           kViewerZoomToSelectionCommand, kViewerZoomRectangleCommand,
                           kViewerUnderExposureThresholdCommand, kViewerOverExposureThresholdCommand,
                           kViewerKeepZoomCommand, kViewerPanLockCommand, kViewerHandToolCommand,
                           kViewerSelectionToolCommand, kViewerZoomToolCommand, kViewerResampleCommand,
                           kViewerUnderExposureCommand, kViewerOverExposureCommand});
}

// Returns true for a command that belongs to this group even when it changes nothing, and false
// only for one it does not know.
bool ViewerZoomGroup::OnCommand(int command) {
    if (OnCanvasCommand(command)) return true;
    switch (command) {
        case kViewerActualSizeCommand:
            // The mode is set before SetZoom, which reads m_zoom to decide whether to restore the
            // pan.
            m_zoom.ChooseFit(kFitActualSize);
            SetZoom(1.0, true);
            UpdateZoomPane();
            return true;
        case kViewerFitWidthCommand: ChooseFit(kFitWidth); return true;
        case kViewerFitHeightCommand: ChooseFit(kFitHeight); return true;
        case kViewerFitWholeCommand: ChooseFit(kFitWhole); return true;
        case kViewerZoomInCommand:
        case kViewerZoomOutCommand:
            // At a zoom limit the command still counts as handled but does nothing.
            if (CanZoom(command == kViewerZoomInCommand)) ZoomStep(command == kViewerZoomInCommand);
            return true;
        case kViewerZoomToCommand: ZoomToDialog(); return true;
        case kViewerZoomToSelectionCommand: ZoomToSelection(); return true;
        case kViewerZoomRectangleCommand: StartZoomRectangle(); return true;
        case kViewerUnderExposureThresholdCommand:
        case kViewerOverExposureThresholdCommand: ExposureThresholdsDialog(); return true;
        case kViewerKeepZoomCommand: OnZoomKeep(); return true;
        case kViewerPanLockCommand: OnTogglePanLock(); return true;
        case kViewerHandToolCommand:
        case kViewerSelectionToolCommand:
        // The distance from the hand tool's command is the tool number, with the hand as 0, so the
        // ids of the three tools have to stay in this order without gaps.
        case kViewerZoomToolCommand: SetViewTool(command - kViewerHandToolCommand); return true;
        case kViewerResampleCommand: StepResampleLevel(); return true;
        case kViewerUnderExposureCommand:
        case kViewerOverExposureCommand: ToggleExposureWarning(command == kViewerOverExposureCommand); return true;
        default: return false;
    }
    return true;
}

// Returns false when there are no tabs, or for a command other than the four below, and OnCommand
// then treats it as one for the image view.
bool ViewerZoomGroup::OnCanvasCommand(int command) {
    CViewTabManager* tabs = m_host.EditMode().ViewTabs();
    if (!tabs) return false;
    int num = 1, den = 1;
    tabs->GetCurrentView()->GetZoom(&num, &den);
    // The views' zoom goes through their tab manager, which keeps them together and tells of it.
    auto zoomTo = [&](int level) {
        const ZoomLevel z = GetZoomLevel(level);
        tabs->SetZoom(z.num, z.den, TRUE, TRUE, FALSE);
    };
    // The mode records the user's choice as view mode's commands do, so that a resize of the
    // frame (a child shown in the tool row is one) does not fit a zoomed picture again.
    switch (command) {
        // The next level is looked up from the current fraction, so stepping also works from a
        // zoom that a fit has set.
        case kViewerZoomInCommand: zoomTo(ZoomLevelIn(num, den)), m_zoom.ZoomStepped(); break;
        case kViewerZoomOutCommand: zoomTo(ZoomLevelOut(num, den)), m_zoom.ZoomStepped(); break;
        case kViewerActualSizeCommand: zoomTo(kActualSizeZoomLevel), m_zoom.ChooseFit(kFitActualSize); break;
        case kViewerFitWholeCommand: tabs->ZoomToFit(3, FALSE), m_zoom.ChooseFit(kFitWhole); break;
        default: return false;
    }
    m_host.UpdateStatusBar();
    return true;
}

bool ViewerZoomGroup::OnCanvasUpdate(wxUpdateUIEvent& event) {
    CLayerView* canvas = m_host.EditMode().Canvas();
    const int command = event.GetId();
    // These are the same four commands that OnCanvasCommand takes; the rest fall through to the
    // image view's rules in OnUpdate.
    if (!canvas || (command != kViewerZoomInCommand && command != kViewerZoomOutCommand &&
                    command != kViewerActualSizeCommand && command != kViewerFitWholeCommand))
        return false;
    int num = 1, den = 1;
    canvas->GetZoom(&num, &den);
    const int level = FindZoomLevel(num, den);
    const bool shown = !canvas->GetImage().IsNull();
    switch (command) {
        // Levels run from 0 to kZoomLevelCount - 1, and zooming in or out is disabled at its own
        // end of that range.
        case kViewerZoomInCommand: event.Enable(shown && level < kZoomLevelCount - 1); break;
        case kViewerZoomOutCommand: event.Enable(shown && level != 0); break;
        case kViewerActualSizeCommand:
            event.Enable(shown);
            // Compares the two parts of the fraction, so 2/2 counts as actual size just as 1/1
            // does.
            event.Check(num == den);
            break;
        default:
            event.Enable(shown);
            // On the canvas, fitting is an action rather than a lasting state, so its entry is
            // never checked.
            event.Check(false);
            break;
    }
    return true;
}

bool ViewerZoomGroup::OnUpdate(wxUpdateUIEvent& event) {
    if (OnCanvasUpdate(event)) return true;
    const int command = event.GetId();
    switch (command) {
        case kViewerActualSizeCommand:
        case kViewerFitWidthCommand:
        case kViewerFitHeightCommand:
        case kViewerFitWholeCommand: {
            // Turns the command into its fit mode, so that the entry of the current mode is the
            // one checked.
            const int mode = command == kViewerActualSizeCommand ? kFitActualSize
                             : command == kViewerFitWidthCommand ? kFitWidth
                             : command == kViewerFitHeightCommand ? kFitHeight : kFitWhole;
            event.Enable(!m_host.PlugInViewShowsItem());
            event.Check(m_zoom.mode == mode);
            break;
        }
        case kViewerZoomInCommand:
        case kViewerZoomOutCommand: event.Enable(CanZoom(command == kViewerZoomInCommand)); break;
        case kViewerZoomToCommand: event.Enable(!m_host.PlugInViewShowsItem() && m_host.ShownDocument()); break;
        case kViewerZoomToSelectionCommand: {
            // Without a view the empty rectangle fails the width test below, which leaves the
            // command disabled.
            const RECT s = m_host.GetImageView() ? m_host.GetImageView()->GetSelection() : RECT{};
            event.Enable(!m_host.PlugInViewShowsItem() && m_host.GetImageView() && m_host.GetImageView()->GetImage() && s.right > s.left);
            break;
        }
        case kViewerUnderExposureThresholdCommand:
        case kViewerOverExposureThresholdCommand: event.Enable(true); break;
        // Without a picture there is nothing to draw a rectangle on.
        case kViewerZoomRectangleCommand:
            event.Enable(!m_host.PlugInViewShowsItem() && m_host.GetImageView() && m_host.GetImageView()->GetImage());
            break;
        case kViewerKeepZoomCommand:
            event.Enable(!m_host.PlugInViewShowsItem());
            event.Check(m_zoom.mode == kFitKeepZoom && !m_host.PlugInViewShowsItem());
            break;
        case kViewerPanLockCommand:
            event.Enable(!m_host.PlugInViewShowsItem());
            event.Check(m_zoom.panLock);
            break;
        case kViewerHandToolCommand:
        case kViewerSelectionToolCommand:
        case kViewerZoomToolCommand:
            event.Enable(!m_host.PlugInViewShowsItem());
            event.Check(!m_host.PlugInViewShowsItem() && m_host.GetVImageView() &&
                        m_host.GetVImageView()->GetTool() == command - kViewerHandToolCommand);
            break;
        case kViewerResampleCommand: event.Enable(!m_host.Modes().editMode); break;
        case kViewerUnderExposureCommand:
        case kViewerOverExposureCommand: {
            const bool loaded = m_host.GetImageView() && m_host.GetImageView()->GetImage();
            event.Enable(loaded && !m_host.PlugInViewShowsItem());
            // The check marks follow what the view is showing, not the saved options. Without a
            // view both warnings read as the defaults of ClippingMarks.
            const ClippingMarks& marks = m_host.GetImageView() ? m_host.GetImageView()->GetClippingMarks() : ClippingMarks{};
            event.Check(command == kViewerOverExposureCommand ? marks.highlights : marks.shadows);
            break;
        }
        default: return false;
    }
    return true;
}

// Without options this falls back to replicate resampling, which also keeps SetZoom from starting
// the refine timer.
int ViewerZoomGroup::DisplayResampling() const {
    return m_host.Options() ? m_host.Options()->GetDisplayOptions().Lock()->m_viewingResampleLevel : kReplicateResampling;
}

// Takes a factor, not a percentage: 1.5 means 150 percent. The last zoom is stored in both modes,
// because ApplyFit uses it again when the zoom is kept.
void ViewerZoomGroup::SetZoom(double zoom, bool) {
    m_lastZoom = zoom;
    ++m_zoomChanges;
    if (m_host.Modes().editMode && m_host.EditManager()) {
        // Edit mode shows the edit view: its tab manager takes the zoom, in ten-thousandths (cut,
        // past the binary noise that leaves 0.7 x 10000 just below 7000).
        m_host.EditManager()->SetEditViewZoom(std::trunc(zoom * 10000 + 1e-6) / 10000);
        m_host.UpdateStatusBar();
        return;
    }
    // The slider moves without notifying: no zoom comes back from it.
    if (m_host.ViewModeToolbar()) m_host.ViewModeToolbar()->SetZoom(zoom);
    if (m_host.GetImageView()) {
        m_settingZoom = true;  // the view's own move report is not a pan of the user's
        // Above 100 percent the view changes to replicate resampling before the zoom is set, and
        // the refine timer is started. If replicate is the chosen level anyway, there is nothing
        // to refine and no timer is needed.
        if (zoom > 1.0 && DisplayResampling() != kReplicateResampling) {
            m_host.GetImageView()->SetResampleMode(kReplicateResampling);
            m_host.StartTimer(kTimerRefineZoom, kRefineZoomMs);
        }
        m_host.GetImageView()->SetZoom(zoom);
        m_host.GetImageView()->PositionImageWindow();
        m_settingZoom = false;
    }
    // Has to follow the view's own SetZoom, since RestorePan works from the view's new zoom and
    // scroll limit.
    if (!m_zoom.fixedZoom) RestorePan();
    UpdateZoomPane();
    if (CSurveyBar* survey = m_host.ShownSurveyBar()) survey->SetZoom(ZoomPercentOf(zoom));
    // Stores the position the picture ended up at, unless pan lock holds the recorded one.
    RecordPan(false);
}

// Depends on the width, height and whole modes having adjoining values. An empty size means that
// the current mode does not fit to an area.
wxSize ViewerZoomGroup::GetFitArea() {
    return m_zoom.mode >= kFitWidth && m_zoom.mode <= kFitWhole ? m_host.ImageArea() : wxSize(0, 0);
}

// Applies the current mode and returns the image view on every path, which is null when there is
// none. It changes no mode itself, so ChooseFit has to set the mode first.
ImageView* ViewerZoomGroup::ApplyFit() {
    IViewerDocument* shown = m_host.ShownDocument();
    if (!shown || !m_host.GetImageView()) return m_host.GetImageView();
    if (m_host.Modes().editMode && m_host.EditManager()) {
        m_host.EditManager()->ApplyEditViewFit(m_zoom.mode);
        return m_host.GetImageView();
    }
    // A kept zoom needs no calculation: the last factor is applied again to the picture now shown.
    if (m_zoom.mode == kFitKeepZoom) {
        SetZoom(m_lastZoom, false);
        return m_host.GetImageView();
    }
    // The rotation is passed in so that the fit is worked out for the page as it is shown, not as
    // it is stored.
    const SIZE page = ShownPageSize(shown->GetFileWidth(), shown->GetFileHeight(), shown->GetRotation());
    const wxSize area = m_host.ImageArea();
    FitInput in;
    in.mode = m_zoom.mode;
    in.imageWidth = int(page.cx);
    in.imageHeight = int(page.cy);
    in.areaWidth = area.x;
    in.areaHeight = area.y;
    in.currentZoom = m_host.GetImageView()->GetZoom();
    if (m_host.Options()) {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        in.autoShrink = locked->GetViewerAutoShrink() != 0;
        in.autoZoom = locked->GetViewerAutoZoom() != 0;
    }
    // ComputeFitZoom may return no value, in which case the present zoom stays.
    if (const auto zoom = ComputeFitZoom(in)) SetZoom(*zoom, false);
    return m_host.GetImageView();
}

// True means that a fit was applied, not that the zoom changed.
bool ViewerZoomGroup::RefitImage() {
    // In edit mode the picture waits at view mode's zoom for the way back, which then paints at once.
    if (m_host.Modes().editMode || !m_zoom.RefitsOnResize() || !m_host.ShownDocument()) return false;
    ApplyFit();
    return true;
}

void ViewerZoomGroup::ChooseFit(int mode) {
    m_zoom.ChooseFit(mode);
    ApplyFit();
    // Needed even after ApplyFit, which can return without reaching SetZoom and its own update of
    // the status bar.
    UpdateZoomPane();
}

// Returns a factor. In develop mode an edit view at 50 percent with a scale of 0.5 gives 0.25.
// With no view at all the result is 1.0.
double ViewerZoomGroup::ShownZoom() const {
    // Edit mode: the edit view's percentage, times the preview's scale in develop mode.
    if (m_host.Modes().editMode && m_host.EditManager())
        return m_host.EditManager()->GetEditViewZoomPercent() * (m_host.Modes().developMode ? m_host.EditManager()->GetEditViewScale() : 1.0) / 100.0;
    return m_host.GetImageView() ? m_host.GetImageView()->GetZoom() : 1.0;
}

bool ViewerZoomGroup::CanZoom(bool in) const {
    if (!m_host.GetImageView() || !m_host.GetImageView()->GetImage() || m_host.PlugInViewShowsItem()) return false;
    const int percent = ZoomPercentOf(ShownZoom());
    // Compares whole percentages strictly, so at exactly the maximum zooming in is refused and at
    // exactly the minimum zooming out is.
    return in ? percent < GetMaxZoomPercent() : percent > GetMinZoomPercent();
}

// Does not test the zoom limits; the callers here ask CanZoom first. ZoomStepped comes after
// SetZoom, which still has to see the mode as it was before the step.
void ViewerZoomGroup::ZoomStep(bool in) {
    if (!m_host.GetImageView() || !m_host.GetImageView()->GetImage()) return;
    SetZoom(NextZoomPercent(ShownZoom(), in) / 100.0, true);
    RecordPan(false);
    m_zoom.ZoomStepped();
}

void ViewerZoomGroup::ZoomInAtPoint(POINT pressed) {
    if (!m_host.GetImageView() || !m_host.GetImageView()->GetImage()) return;
    wxWindow* window = m_host.GetImageView()->GetWindow();
    // The scroll position and zoom are read before the step, because SetZoom may scroll the view
    // too and the correction below needs both states.
    const POINT scrollBefore = m_host.GetImageView()->GetScrollPosition();
    const double zoomBefore = m_host.GetImageView()->GetZoom();
    // Freezing hides the position between the zoom and the corrective scroll. Each Freeze needs
    // its Thaw, so there must be no return between the two.
    if (window) window->Freeze();
    if (CanZoom(true)) ZoomStep(true);
    const SIZE client{m_host.ImageWindow()->GetClientSize().x, m_host.ImageWindow()->GetClientSize().y};
    // Works out the scroll that keeps the pressed point in place. At the maximum zoom the step is
    // left out, and the zoom before and after is then the same.
    const POINT move = ScrollToKeepPressedPoint(pressed, scrollBefore, zoomBefore, m_host.GetImageView()->GetScrollPosition(),
                                                m_host.GetImageView()->GetZoom(), client);
    m_host.GetImageView()->ScrollBy(int(move.x), int(move.y));
    if (window) {
        window->Thaw();
        window->Refresh(false);
        window->Update();
    }
    m_zoom.ZoomStepped();
}

void ViewerZoomGroup::ZoomToSelection() {
    if (!m_host.GetImageView() || !m_host.GetImageView()->GetImage()) return;
    // Copied before ClearSelection below, which discards the view's selection.
    const RECT selection = m_host.GetImageView()->GetSelection();
    if (selection.right <= selection.left || selection.bottom <= selection.top) return;
    // The view's selection is exclusive at its right and bottom.
    const RECT inclusive{selection.left, selection.top, selection.right - 1, selection.bottom - 1};
    m_host.GetImageView()->ClearSelection();
    if (m_zoomRectangle) {
        m_zoomRectangle = false;
        if (m_host.GetVImageView()) m_host.GetVImageView()->EndRectangleSelection();
    }
    const wxSize area = m_host.ImageArea();
    const auto zoom = ZoomForSelection(area.x, area.y, inclusive);
    // With no usable zoom the view keeps its zoom and position, though the selection is already
    // cleared.
    if (!zoom) return;
    SetZoom(*zoom, true);
    const wxSize client = m_host.ImageWindow()->GetClientSize();
    // Must follow SetZoom: the scroll limit read here has to be the one for the new zoom.
    const POINT target = ScrollToCentreSelection(inclusive, *zoom, SIZE{client.x, client.y}, m_host.GetImageView()->GetScrollLimit());
    if (m_host.GetVImageView()) m_host.GetVImageView()->ScrollToPosition(target);
    m_host.GetImageView()->PositionImageWindow();
    m_zoom.ZoomStepped();
}

// Only starts the wait for a rectangle. The zoom itself comes from FinishZoomRectangle once the
// selection is made, and a second call while waiting does nothing.
void ViewerZoomGroup::StartZoomRectangle() {
    if (m_zoomRectangle || !m_host.GetVImageView() || !m_host.GetVImageView()->GetWindow()) return;
    // A rectangle selection already under way (the selection tool's, or a drag holding the
    // mouse) ends instead.
    if (m_host.GetVImageView()->IsSelectionTool() || m_host.GetVImageView()->IsSelecting() || m_host.GetVImageView()->GetWindow()->HasCapture()) {
        m_host.GetVImageView()->ClearSelection();
        return;
    }
    m_host.GetVImageView()->BeginRectangleSelection();
    m_zoomRectangle = true;
}

void ViewerZoomGroup::FinishZoomRectangle() {
    if (!m_zoomRectangle) return;
    // For a selection of some size this call has already ended the rectangle mode, so
    // EndRectangleSelection below is reached a second time.
    ZoomToSelection();
    // A selection too small to zoom to still ends the mode.
    m_zoomRectangle = false;
    if (m_host.GetVImageView()) m_host.GetVImageView()->EndRectangleSelection();
}

// The zoom comes in tenths of a percent: 1255 is 125.5 percent, a factor of 1.255. The previous
// zoom is handed to m_zoom only outside develop mode.
void ViewerZoomGroup::SetZoomTenths(int tenths, double previous) {
    if (!m_host.Modes().developMode) m_zoom.ZoomFromSurvey(previous);
    SetZoom(tenths / 10.0 / 100.0, false);
}

void ViewerZoomGroup::OnZoomKeep() {
    if (m_zoom.KeepZoom()) {
        // A read-ahead decoded for the old fit is decoded again for the kept zoom.
        m_host.Advance().ReadAhead();
        UpdateZoomPane();
    }
}

void ViewerZoomGroup::OnTogglePanLock() {
    if (m_host.Modes().editMode) return;
    // Has to be worked out before TogglePanLock changes m_zoom. It is true only when the lock is
    // being switched on while the zoom is kept.
    const bool keepZoom = !m_zoom.panLock && m_zoom.mode == kFitKeepZoom;
    m_zoom.TogglePanLock();
    if (keepZoom) OnZoomKeep();
    // Saved, though every start reads it as off.
    if (m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->m_panLock = m_zoom.panLock ? 1 : 0;
    // Forced, because a lock just switched on would otherwise stop the very position it is meant
    // to hold from being recorded.
    RecordPan(true);
    m_host.UpdateStatusBar();  // the zoom pane's "*"
}

void ViewerZoomGroup::ZoomToDialog() {
    if (!m_host.GetImageView() || !m_host.ShownDocument()) return;
    CZoomToDlg dialog(&m_host.Frame());
    const int mode = m_zoom.mode;
    // Modes other than the three fits, a kept zoom among them, open the dialog on its percentage
    // choice.
    dialog.SetChoice(mode == kFitWidth ? kZoomChoiceWidth : mode == kFitHeight ? kZoomChoiceHeight
                     : mode == kFitWhole ? kZoomChoiceWhole : kZoomChoicePercent);
    dialog.SetZoom(m_host.GetImageView()->GetZoom());
    dialog.SetKeepZoom(mode == kFitKeepZoom);
    const int answer = m_host.RunModal(dialog);
    if (answer != wxID_OK) return;
    switch (dialog.GetChoice()) {
        case kZoomChoiceWidth: ChooseFit(kFitWidth); break;
        case kZoomChoiceHeight: ChooseFit(kFitHeight); break;
        case kZoomChoiceWhole: ChooseFit(kFitWhole); break;
        default:
            // Choosing a mode first and marking the zoom as stepped afterwards treats a typed
            // percentage like a zoom step the user made.
            m_zoom.ChooseFit(kFitActualSize);
            SetZoom(dialog.GetZoom(), true);
            m_zoom.ZoomStepped();
            break;
    }
    // Comes after the choice has been applied, so that the zoom kept is the new one.
    if (dialog.GetKeepZoom()) OnZoomKeep();
    UpdateZoomPane();
}

// While pan lock is on, only a forced call replaces m_pan, so RestorePan keeps bringing pictures
// to the locked position.
void ViewerZoomGroup::RecordPan(bool forced) {
    if (m_zoom.panLock && !forced) return;
    IViewerDocument* shown = m_host.ShownDocument();
    if (!shown || !m_host.GetImageView()) return;
    PanFacts facts;
    facts.hasImage = m_host.GetImageView()->GetImage() != nullptr;
    facts.shownPage = ShownPageSize(shown->GetFileWidth(), shown->GetFileHeight(), shown->GetRotation());
    facts.zoom = m_host.GetImageView()->GetZoom();
    facts.scroll = m_host.GetImageView()->GetScrollPosition();
    facts.limit = m_host.GetImageView()->GetScrollLimit();
    m_pan = RecordPanPosition(facts);
}

// Turns the recorded position into a relative scroll for the picture now shown, so the view must
// already have its new zoom.
void ViewerZoomGroup::RestorePan() {
    IViewerDocument* shown = m_host.ShownDocument();
    if (!shown || !m_host.GetImageView() || !m_host.GetImageView()->GetImage()) return;
    const SIZE page = ShownPageSize(shown->GetFileWidth(), shown->GetFileHeight(), shown->GetRotation());
    const POINT move = RestorePanScroll(m_pan, page, m_host.GetImageView()->GetZoom(), m_host.GetImageView()->GetScrollPosition(),
                                        m_host.GetImageView()->GetScrollLimit());
    // Without the flag this scroll would come back through OnImageViewMoved and be recorded as the
    // user's. It is a plain flag and not a count; SetZoom clears its own use of it before calling
    // here.
    m_settingZoom = true;
    m_host.GetImageView()->ScrollBy(int(move.x), int(move.y));
    m_settingZoom = false;
}

// Moves the group makes itself under m_settingZoom are ignored. Others are recorded, and a visible
// survey bar follows by a timer instead of on every move.
void ViewerZoomGroup::OnImageViewMoved() {
    if (m_settingZoom) return;
    RecordPan(false);
    if (m_host.ShownSurveyBar()) m_host.StartTimer(kTimerSurveyZoom, 100);
}

void ViewerZoomGroup::UpdateZoomPane() { m_host.UpdateStatusBar(); }

void ViewerZoomGroup::SetViewTool(int tool) {
    if (!m_host.GetVImageView()) return;
    // A zoom rectangle still awaited gives way to the chosen tool.
    if (m_zoomRectangle) {
        // The awaited rectangle is ended before SetTool, so that ending it cannot undo the tool
        // just chosen.
        m_zoomRectangle = false;
        m_host.GetVImageView()->EndRectangleSelection();
    }
    m_host.GetVImageView()->SetTool(tool);
    if (m_host.Options()) m_host.Options()->GetViewerOptions().Lock()->m_viewTool = tool;
}

void ViewerZoomGroup::StepResampleLevel() {
    if (m_host.Modes().editMode || !m_host.Options()) return;
    int level = 0;
    {
        auto display = m_host.Options()->GetDisplayOptions();
        auto locked = display.Lock();
        const int now = locked->m_viewingResampleLevel;
        // The levels go round as 2, 1, 0 and back to 2; an unexpected stored value also leads to
        // 2.
        level = now == 0 ? 2 : now == 2 ? 1 : now == 1 ? 0 : 2;
        locked->m_viewingResampleLevel = level;
    }
    if (m_host.GetImageView()) {
        m_host.GetImageView()->SetResampleMode(level);
        if (wxWindow* window = m_host.GetImageView()->GetWindow()) window->Refresh(false);
    }
}

// Copies the saved warnings and thresholds to the view, collecting them under the lock and sending
// them after it is released. It does not redraw the view itself.
void ViewerZoomGroup::ApplyClippingMarks() {
    if (!m_host.GetImageView() || !m_host.Options()) return;
    ClippingMarks marks;
    {
        auto viewer = m_host.Options()->GetViewerOptions();
        auto locked = viewer.Lock();
        marks.shadows = locked->m_ueWarning != 0;
        marks.highlights = locked->m_oeWarning != 0;
        marks.shadowThreshold = locked->m_ueThreshold;
        marks.highlightThreshold = locked->m_oeThreshold;
    }
    m_host.GetImageView()->SetClippingMarks(marks);
}

void ViewerZoomGroup::ToggleExposureWarning(bool over) {
    if (!m_host.Options()) return;
    bool on = false;
    {
        auto viewer = m_host.Options()->GetViewerOptions();
        auto locked = viewer.Lock();
        // The reference points into the locked options, so it must not be used outside this block.
        // Any value other than 0 counts as on: 0 becomes 1, and both 1 and 3 become 0.
        int& flag = over ? locked->m_oeWarning : locked->m_ueWarning;
        flag = flag ? 0 : 1;
        on = flag != 0;
    }
    // The view keeps its thresholds: those a thresholds dialog sent last stay after a cancel.
    if (m_host.GetImageView()) {
        ClippingMarks marks = m_host.GetImageView()->GetClippingMarks();
        (over ? marks.highlights : marks.shadows) = on;
        m_host.GetImageView()->SetClippingMarks(marks);
        m_host.GetImageView()->Redraw();
    }
    // The viewer options are saved at once.
    m_host.Options()->GetViewerOptions().Lock()->Save();
}

// The dialog starts from the saved values. On OK only the two thresholds are read back from it;
// they are stored, sent to the view and then saved.
void ViewerZoomGroup::ExposureThresholdsDialog() {
    if (!m_host.Options()) return;
    CExposureWarningThresholdDlg dialog(&m_host.Frame(), this, m_host.Resources());
    {
        auto viewer = m_host.Options()->GetViewerOptions();
        auto locked = viewer.Lock();
        dialog.SetDarkThreshold(locked->m_ueThreshold);
        dialog.SetBrightThreshold(locked->m_oeThreshold);
        dialog.SetDarkWarning(locked->m_ueWarning != 0);
        dialog.SetBrightWarning(locked->m_oeWarning != 0);
    }
    // The options lock has ended by now. The dialog was given this group, whose exposure handlers
    // lock the same options while the modal loop runs.
    const int answer = m_host.RunModal(dialog);
    if (answer != wxID_OK) return;
    {
        auto viewer = m_host.Options()->GetViewerOptions();
        auto locked = viewer.Lock();
        locked->m_ueThreshold = dialog.GetDarkThreshold();
        locked->m_oeThreshold = dialog.GetBrightThreshold();
    }
    OnExposureThresholds(dialog.GetDarkThreshold(), dialog.GetBrightThreshold());
    m_host.Options()->GetViewerOptions().Lock()->Save();
}

void ViewerZoomGroup::OnExposureWarningCommand(int command) {
    if (command == kViewerUnderExposureCommand || command == kViewerOverExposureCommand)
        ToggleExposureWarning(command == kViewerOverExposureCommand);
}

// Starts from the view's current marks, so the warnings stay on or off as they were. The options
// are not touched here; storing the thresholds is left to the caller.
void ViewerZoomGroup::OnExposureThresholds(int dark, int bright) {
    if (!m_host.GetImageView()) return;
    ClippingMarks marks = m_host.GetImageView()->GetClippingMarks();
    marks.shadowThreshold = dark;
    marks.highlightThreshold = bright;
    m_host.GetImageView()->SetClippingMarks(marks);
    m_host.GetImageView()->Redraw();
}

// Does nothing while the timer runs, so pressing a further key does not restart the rhythm.
void ViewerZoomGroup::StartKeyScrolling() {
    if (!m_keys.Any() || m_keyScrollTimer.IsRunning()) return;
    int refresh = 60;
    const int display = wxDisplay::GetFromWindow(&m_host.Frame());
    if (display != wxNOT_FOUND) {
        const int rate = wxDisplay(unsigned(display)).GetCurrentMode().refresh;
        // A display mode can report a rate of 0 when it is unknown; 60 then stays in force and the
        // division below remains valid.
        if (rate > 0) refresh = rate;
    }
    // The first tick runs at once, so scrolling does not wait for the first timer period.
    KeyScrollTick(uint32_t(wxGetLocalTimeMillis().GetLo()));
    // 60 Hz gives 16 ms and 144 Hz gives 6; the minimum of 1 covers rates above 1000.
    m_keyScrollTimer.Start(std::max(1, 1000 / refresh));
}

void ViewerZoomGroup::StopKeyScrolling() {
    // The keys are cleared first because Step below is given the same set and has to find it
    // empty.
    m_keys.Clear();
    m_keyScrollTimer.Stop();
    m_scroller.Step(m_keys, 0, SIZE{}, false, false);  // forgets the timing
}

// Ends the scrolling by itself once no key is held or the view is gone, so a late tick does no
// harm.
void ViewerZoomGroup::KeyScrollTick(uint32_t nowMs) {
    if (!m_keys.Any() || !m_host.GetImageView()) {
        StopKeyScrolling();
        return;
    }
    const wxSize client = m_host.ImageWindow()->GetClientSize();
    // Shift and Control are read afresh on every tick, so pressing or releasing one during a
    // scroll takes effect at the next step.
    const POINT step = m_scroller.Step(m_keys, nowMs, SIZE{client.x, client.y}, wxGetKeyState(WXK_SHIFT),
                                       wxGetKeyState(WXK_CONTROL));
    // m_settingZoom is not set here: a key scroll is the user's own pan and is to be recorded as
    // one.
    m_host.GetImageView()->ScrollBy(int(step.x), int(step.y));
    // The frame paints now, once per refresh.
    if (wxWindow* window = m_host.GetImageView()->GetWindow()) window->Update();
}
