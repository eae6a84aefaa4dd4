// Edit mode's previews and timers: the timers that defer them, and the passes that run the open
// dialog's filter on as little of the image as the view needs.
#include "EditManager/EditMode.h"

#include <algorithm>
#include <cstring>

#include "Edit/CachedScaledImageFactory.h"
#include "Edit/FeatheredMask.h"
#include "Edit/PagePresets.h"
#include "Edit/PreviewStep.h"
#include "EditEngines/MaskBlur.h"
#include "Foundation/TestEvents.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/OperationNames.h"
#include "Viewer/HostCallbacks.h"
#include "Win/MulDiv.h"
#include "Win/TextCodec.h"

namespace {

// Turns requests for a preview into timers, and timers into filter runs whose result is shown in
// the main view or the preview bar. RequestPreview compares the dialog's settings and the view's
// area with the record of the last render and arms a timer if a new run is needed; DispatchTimer
// receives it and starts the passes through FilterView. Because a run pumps messages, requests and
// timers can arrive in the middle of it: m_busy, m_abortRequest, m_cancelPreview and
// m_highQualityCancelled carry that state. GetPreviewSource and GetScaledSource bring the picture
// and the visible rectangle into the same pixels.
constexpr int kDemosaicMargin = 3;

bool IsDevelopGroup(const IFilterBase& dialog) { return dialog.GetGroup() == L"DEVELOP"; }

// The rectangle within the image, right and bottom one pixel further (still within it): the
// view's visible part rounds its last column and row down.
RECT ClampGrown(RECT rect, int width, int height) {
    rect.left = std::clamp(int(rect.left), 0, width);
    rect.top = std::clamp(int(rect.top), 0, height);
    // In an image 100 wide a right side of 99 becomes 100, and one of 100 or more stays 100. The
    // clamp comes before the added pixel, so even a huge coordinate cannot overflow.
    rect.right = std::min(std::clamp(int(rect.right), 0, width) + 1, width);
    rect.bottom = std::min(std::clamp(int(rect.bottom), 0, height) + 1, height);
    return rect;
}

// A rectangle that covers the whole image returns the source itself, not a copy, so the caller may
// then share its pixels. Callers test the result for null before they use it.
CDIBPtr Crop(const CDIBPtr& source, const RECT& rect) {
    if (source.IsNull()) return {};
    if (rect == source->GetRect()) return source;
    CImagePtr cropped;
    CropDIB(cropped, source, rect);
    return cropped.GetDIB();
}

RECT Offset(RECT rect, int dx, int dy) { return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy}; }

}  // namespace

// ---- scheduling ---------------------------------------------------------------------------------

int CEditMode::UpdatePreview(int restart) {
    // Set before any return, so that a staged preview in progress sees it between its passes and
    // gives up the remaining ones. RunPreviewPasses clears it when it starts.
    m_highQualityCancelled = 1;
    if (!m_filter) return 0;
    // A change while a filter runs stops the run at its next progress call and schedules the
    // preview of the new setting, which would otherwise be lost after a single-pass run.
    if (m_busy) {
        if (!m_previewsDisabled) RequestPreview(1, 1, 0, 0);
        return 0;
    }
    // The outline would cover the changing preview. It is hidden at once and comes back by its own
    // timer 100 ms after the last change.
    if (m_view && m_view->IsOutlineShown()) {
        m_view->ShowOutline(0);
        SetHostTimer(kTimerOutline, 100);
    }
    if (m_host) m_host->SelectWorkingTab();
    if (!m_previewsDisabled) RequestPreview(1, 1, 0, restart);
    return 1;
}

// The dialog's settings as one string, which serves as the key for comparing renders. The text
// ends at the first null character, or at the end of the buffer if there is none.
std::wstring CEditMode::SettingsText() {
    if (!m_filter) return {};
    CPresetItem item;
    m_filter->StoreSettings(&item, 0);
    return std::wstring(item.data.begin(), std::find(item.data.begin(), item.data.end(), L'\0'));
}

// Rebuilds the description that FilterViewBusy records after a render (settings, flags, area,
// zoom) for the view as it stands now, and lets the record compare the two.
bool CEditMode::NeedsRefilter(const CPreviewRenderRecord& cache, IEditCanvas* view, const std::wstring& settings) {
    RECT rect = view->GetVisibleImageRect();
    int num = 1, den = 1;
    view->GetZoom(&num, &den);
    // Called for its effect on rect: it moves the visible part from image pixels to those of the
    // source a full-quality pass would use. Without it, a zoomed-out view would be compared in the
    // wrong units.
    GetPreviewSource(rect, view, 1);
    const uint32_t run = m_filterInfo.runFlags;
    const int visibleOnly = (run & FilterInfo::kRunVisiblePart) ? 1 : 0;
    const int reduced = num < den && (run & FilterInfo::kRunReducedCopy) && !(run & FilterInfo::kRunWholeSource);
    return cache.NeedsRender(settings, visibleOnly, reduced, rect.left, rect.top, rect.right, rect.bottom,
                             double(num) / den) != 0;
}

// Decides which views need a new run and arms the matching timer; no filter runs in here. Returns
// 1 if a timer was armed. With restart set the records are not consulted, so a run follows even
// where nothing seems to have changed.
int CEditMode::RequestPreview(int main, int bar, int clear, int restart) {
    if (!m_enabled || !m_filter) return 0;
    // Outside mode 1 the caller's choice of views is overridden and both are considered.
    if (m_mode != 1) main = bar = 1;
    if (restart) m_abortRequest = 0;
    if (!m_filter->ManagesApplyButton() && m_filterHost) m_filterHost->EnableApply(m_filter->HasChanges(0) ? 1 : 0);
    const std::wstring settings = SettingsText();
    const bool cached = !restart && !m_previewsDisabled && !m_working.IsNull();
    if (main && m_view && cached && !NeedsRefilter(m_mainCache, m_view, settings)) {
        main = 0;
        // The view's record already matches the current settings, so a basic pass still in
        // progress has nothing to add and is stopped.
        if (m_busy && m_basicPassRunning) m_abortRequest = 1;
    }
    const bool barShown = m_barView && m_barView->IsViewVisible();
    if (bar && barShown && cached && !NeedsRefilter(m_barCache, m_barView, settings)) bar = 0;
    if (clear) {
        // With clear set the stale preview is taken down now; otherwise it stays on screen until
        // the new one replaces it.
        if (main && m_view) m_view->SetPreviewImage(CDIBPtr());
        if (bar && m_barView && (m_filterInfo.runFlags & FilterInfo::kRunVisiblePart))
            m_barView->SetPreviewImage(CDIBPtr());
    }
    // Only a bar that still needs its run is filtered with the next preview.
    m_barWantsFiltering = bar && barShown ? 1 : 0;
    if (main || m_barWantsFiltering) {
        m_mainWantsFiltering = main;
        // A run in progress stops at its next progress call. The timer fires again until that run
        // has ended, and then the new preview starts.
        m_abortRequest = m_busy ? 1 : 0;
        SetHostTimer(kTimerPreview, m_previewDelay);
        return 1;
    }
    // Reached when neither view needs filtering. If only the blend options differ, the shorter
    // route through RunBlendPreview can blend the stored result anew.
    if (m_mode != 1 && m_blend->Changed()) {
        if (m_busy) m_abortRequest = 1;
        SetHostTimer(kTimerBlendPreview, m_previewDelay);
        return 1;
    }
    return 0;
}

int CEditMode::RefreshPreview(int main, int bar) {
    if (m_previewsDisabled) return 0;
    return RequestPreview(main, bar, 1, 0);
}

// The pending preview is dropped and a running one told to stop, so that the apply need not wait
// for a picture about to be replaced. If the run is still going when the timer fires,
// DispatchTimer leaves the timer armed.
void CEditMode::ScheduleApply() {
    KillHostTimer(kTimerPreview);
    m_abortRequest = 1;
    SetHostTimer(kTimerApply, m_previewDelay);
}

void CEditMode::ScheduleRefreshTools() {
    // Makes ProgressCallback end a running preview at its next call, so the tools are refreshed
    // soon. RunHostTimer clears the flag when the work is done.
    m_cancelPreview = 1;
    SetHostTimer(kTimerRefreshTools, 25);
}

void CEditMode::RearmSwitchTimer() {
    // The flag outlasts the timer: RunHostTimer reads it after refreshing the tools and makes the
    // switch then.
    m_switchToEditPending = 1;
    ScheduleRefreshTools();
}

int CEditMode::RefreshAfterScroll(int main, int second) {
    if (m_refreshSuspended) return 0;
    if (IViewTabNavigation* tabs = m_host ? m_host->GetViewTabNavigation() : nullptr; tabs && tabs->ShowsSecondView())
        return 0;
    // Passes clear as 0, so the old preview stays visible while the newly scrolled-in part is
    // computed.
    return RequestPreview(main, second, 0, 0);
}

void CEditMode::PostHostTimer(int timer, int milliseconds, bool cancelPreview) {
    if (cancelPreview || m_busy) m_cancelPreview = 1;
    SetHostTimer(timer, milliseconds);
}

// ---- the timers ---------------------------------------------------------------------------------

void CEditMode::FilterImage(int timer) {
    // A timer delivered while ProgressCallback pumps messages enters here again, inside the outer
    // call. The inner call finds m_busy set and leaves the deferred timers to the outer one.
    DispatchTimer(timer);
    // Deferred work runs once the whole operation has ended, not between a run and its result.
    if (!m_busy) RunDeferredTimers();
}

// Host timers repeat until killed. A branch that returns without KillHostTimer therefore means
// "try again later", and one that kills the timer first runs its work once.
void CEditMode::DispatchTimer(int timer) {
    switch (timer) {
    case kTimerPreview:
        if (m_previewsDisabled || (m_filterInfo.runFlags & FilterInfo::kRunNoPreview)) {
            KillHostTimer(timer);
            return;
        }
        // While a run goes on, or between two passes while the queue is pumped, the preview
        // comes later: the timer keeps firing.
        if (m_busy) {
            m_abortRequest = 1;
            return;
        }
        if (m_pumping) return;
        // Killed before the work, not after: RunPreviewPasses can end in UpdatePreview, which arms
        // this same timer again, and a later kill would lose that request.
        KillHostTimer(timer);
        if (m_filter) RunPreviewPasses();
        return;
    case kTimerBlendPreview:
        if (m_busy) {
            m_abortRequest = 1;
            return;
        }
        KillHostTimer(timer);
        RunBlendPreview();
        return;
    case kTimerApply:
        if (m_busy) {
            m_abortRequest = 1;
            return;
        }
        KillHostTimer(timer);
        // A dialog of the develop group stays open after its apply, so a fresh preview follows the
        // commit. The filter is tested again because the commit may have closed it.
        if (m_filter && IsDevelopGroup(*m_filter)) {
            Commit(1, 0);
            if (m_filter) UpdatePreview(1);
        } else {
            ApplyFilter(0);
        }
        return;
    case kTimerCloseDialog:
        if (m_busy) return;  // fires again once the run has ended
        KillHostTimer(timer);
        if (m_retiredFilter) {
            // Only the replaced dialog closes; the one opened meanwhile stays.
            m_retiredFilter->OnClosing();
            m_retiredFilter.reset();
        } else {
            DestroyFilterDialog();
        }
        // The flag is cleared before the group opens, so that the next dialog to close does not
        // open it once more.
        if (m_reopenEffects) m_reopenEffects = 0, OpenFilterGroup(L"EFFECTS", -1, 0, 0);
        return;
    case kTimerOutline:
        KillHostTimer(timer);
        ++m_timerRuns[size_t(timer)];
        // Does not wait for a run to end, as the branches that start or commit a filter do; it
        // only draws the outline again.
        if (m_view) m_view->ShowOutline(1);
        return;
    case kTimerGeometry:
        // A run is waited for.
        if (m_busy) return;
        RunGeometryTimer();
        return;
    default:
        // Checked before the number is used as an index into m_timerRuns and m_deferredTimers.
        if (timer < 1 || timer > kTimerOutline) return;
        KillHostTimer(timer);
        if (timer < kTimerPrevious) return;  // timer 3: no work of the manager's
        // Work that must not run inside a filter run waits for its end, once however often it came.
        if (m_busy) {
            m_deferredTimers.set(size_t(timer));
            return;
        }
        RunHostTimer(timer);
    }
}

// Carries out a host command, either straight from DispatchTimer or, if a run was in progress,
// from RunDeferredTimers afterwards.
void CEditMode::RunHostTimer(int timer) {
    ++m_timerRuns[size_t(timer)];
    m_cancelPreview = 0;  // the command it made room for runs now
    if (!m_host) return;
    switch (timer) {
    case kTimerPrevious: m_host->Previous(); break;
    case kTimerNext: m_host->Next(); break;
    case kTimerGoTo: m_host->GoTo(m_nextImageArgument); break;
    case kTimerRefreshTools:
        // The pending flag below is cleared before the switch is made, so a RearmSwitchTimer
        // called during the switch is kept for the next timer.
        m_host->RefreshEditTools();
        // A switch to edit mode the frame could not make during a run is made now.
        if (m_switchToEditPending) m_switchToEditPending = 0, SwitchDevelopToEdit();
        break;
    // The host asks where (its save dialog) and writes the edited or the developed picture.
    case kTimerSaveAs: RunSaveAs(); break;
    // Saving the develop result, handing its settings over, opening an item and the view tab
    // manager's commands come with develop mode's images and the view tabs.
    default: break;
    }
}

void CEditMode::RunDeferredTimers() {
    // Copied and emptied before the loop: a command may start a run that defers further timers,
    // and clearing afterwards would drop them. The commands run in the order of their timer
    // numbers, not of their arrival.
    const std::bitset<20> deferred = m_deferredTimers;
    m_deferredTimers.reset();
    for (int timer = kTimerPrevious; timer <= kTimerRefreshTools; ++timer)
        if (deferred.test(size_t(timer))) RunHostTimer(timer);
}

// Besides the trace, the note is kept in m_passLaps, so the list shows which passes the last
// preview went through and in what order.
void CEditMode::Lap(DeltaTimer& timer, const wchar_t* note) {
    m_passLaps.emplace_back(note);
    timer.Trace(note, true, true);
}

// Filters the bar first, then the main view. A staged filter gets a quick basic pass, then a
// high-quality pass and a demosaic pass where they apply; the others get one pass at full quality.
// Between stages the queue is pumped, so a newer setting can end the sequence early.
void CEditMode::RunPreviewPasses() {
    ++m_timerRuns[kTimerPreview];
    m_passLaps.clear();
    const uint32_t run = m_filterInfo.runFlags;
    if ((m_filterInfo.flags & FilterInfo::kPreviewBarToo) && m_barWantsFiltering && m_barView) {
        const int report = m_reportProgress;
        // Silenced for the bar's run only, unless the filter wants progress there; the saved value
        // is put back for the main view.
        if (!(m_filterInfo.flags & FilterInfo::kProgressOnBar)) m_reportProgress = 0;
        FilterView(m_barView, 1, 1, 1);
        m_reportProgress = report;
    }
    // The bar's run may have pumped messages, so the dialog can be gone by now, or a newer request
    // may have changed what the main view needs.
    if (m_abortRequest || !m_mainWantsFiltering || !m_filter) return;
    if (m_host) m_host->BeginProgress(0, L"");
    // An adaptive filter gains nothing from stages while blending, because FilterViewBusy then
    // does not reduce the step and the first pass would already be the full one.
    const bool staged = (run & FilterInfo::kRunHighQualityPass) ||
                        ((run & FilterInfo::kRunAdaptive) && !m_blend->IsBlended());
    if (!staged) {
        if (FilterView(m_view, 1, 1, 1)) UpdateHistogram();
        if (m_host) m_host->EndProgress();
        return;
    }
    // Kept to tell, after a pump, whether the same dialog is still open.
    IFilterBase* const dialog = m_filter.get();
    DeltaTimer passes(L"CEditMgr::FilterImage");
    m_highQualityCancelled = 0;
    const int quality = dialog->GetQualityMode();
    // Between passes the queue is pumped; a dialog closed meanwhile ends the passes.
    auto pumpUnlessFinal = [&] {
        // Quality mode 2 goes from pass to pass without pumping in between.
        if (quality == 2) return true;
        PumpMessages();
        Lap(passes, L"Pump Messages");
        return m_filter.get() == dialog;
    };
    // Tells RequestPreview that the run in progress is the basic one, which it may stop when the
    // settings return to those already shown.
    m_basicPassRunning = 1;
    const int basic = FilterView(m_view, 1, 0, 1);
    m_basicPassRunning = 0;
    Lap(passes, L"Basic Quality");
    // A basic pass that showed nothing ends the sequence, except in quality modes 1 and 2, which
    // still try the better passes.
    const bool skipHighQuality = !basic && quality != 1 && quality != 2;
    if (dialog->WantsHistogram() && m_host && m_host->IsHistogramPaneVisible()) {
        UpdateHistogram();
        Lap(passes, L"Histogram    ");
    }
    // After a basic pass at step 1 the picture already has its full size, so a filter that is only
    // adaptive needs no second pass. At step 2 it ran on half the width and height, and the second
    // pass supplies the detail.
    const bool wantsHighQuality = (run & FilterInfo::kRunHighQualityPass) || m_reduction->GetStep() > 1;
    bool ended = false;
    if (!skipHighQuality && !m_highQualityCancelled && wantsHighQuality) {
        // The cancel flag is tested again after the pump, because the messages handled there may
        // include a change of setting.
        if (!pumpUnlessFinal()) ended = true;
        else if (!m_highQualityCancelled) {
            // Lets ProgressCallback report and pump from the beginning of the pass, without the
            // grace period it gives short runs.
            m_fastPass = 1;
            const int done = FilterView(m_view, 1, 1, 0);
            if (done || quality == 2) Lap(passes, L"High  Quality");
            else Lap(passes, L"High  Quality (CANCELLED)");
        }
    }
    if (!ended && (quality == 1 || quality == 2) && (run & FilterInfo::kRunDemosaicPass) && CanDemosaic() &&
        !m_highQualityCancelled) {
        if (!pumpUnlessFinal()) {
            ended = true;
        } else {
            if (m_host) m_host->StepProgress(0, 100);
            // The progress bar is set back to zero above and then left alone: the demosaic pass
            // does not report.
            m_reportProgress = 0;
            m_demosaicPass = 1;
            m_fastPass = 1;
            const int done = FilterView(m_view, 1, 1, 0);
            Lap(passes, done ? L"Demosaiked   " : L"Demosaiked (CANCELLED)");
            m_demosaicPass = 0;
            m_reportProgress = 1;
        }
    }
    m_fastPass = 0;
    // A restart, because the basic pass may have recorded the settings already; an ordinary
    // request could then find nothing to do and leave the view at basic quality.
    if (!ended && m_highQualityCancelled) UpdatePreview(1);
    if (m_host) m_host->EndProgress();
}

// Mode 2 asks for the stored filter result, so a change of opacity or blend mode need not run the
// filter again. If the main view could not be served, an ordinary preview is requested.
void CEditMode::RunBlendPreview() {
    ++m_timerRuns[kTimerBlendPreview];
    if ((m_filterInfo.flags & FilterInfo::kPreviewBarToo) && m_barView && m_barView->IsViewVisible())
        FilterView(m_barView, 1, 1, 1);
    if (!FilterView(m_view, 1, 1, 2)) UpdatePreview(0);
}

// ---- sources --------------------------------------------------------------------------------

CDIBPtr CEditMode::GetPreviewSource(RECT& rect, IEditCanvas* view, int clip) {
    // The rectangle comes in as image pixels and leaves as pixels of the returned source. With
    // clip 0 the source is the working image at full size and the rectangle all of it.
    if (m_working.IsNull() || !view) return {};
    int num = 1, den = 1;
    view->GetZoom(&num, &den);
    CDIBPtr source;
    if (num < den && (m_filterInfo.runFlags & FilterInfo::kRunReducedCopy) && clip) {
        source = GetScaledSource(rect, num, den, 0, 0, nullptr);
    } else {
        source = m_working;
        rect = ClampGrown(rect, m_working->GetWidth(), m_working->GetHeight());
    }
    // A filter that cannot run on the visible part alone is given the whole source, and the
    // rectangle has to say so.
    if (!source.IsNull() && (!(m_filterInfo.runFlags & FilterInfo::kRunVisiblePart) || !clip)) rect = source->GetRect();
    return source;
}

// Returns a copy of the working image at view size and converts rect to its pixels. A 4000 x 3000
// image at zoom 1:4 gives 1000 x 750, and with adapt at step 2 it gives 500 x 375. A visible part
// from column 800 to 1600 then becomes 100 to 201, with the extra column on the right.
CDIBPtr CEditMode::GetScaledSource(RECT& rect, int num, int den, int adapt, int needMask, CDIBPtr* mask) {
    if (m_working.IsNull() || !m_scaledFactory) return {};
    const int imageWidth = m_working->GetWidth(), imageHeight = m_working->GetHeight();
    int width = MulDiv(imageWidth, num, den), height = MulDiv(imageHeight, num, den);
    if (adapt) {
        width /= m_reduction->GetStep();
        height /= m_reduction->GetStep();
    }
    width = std::max(width, 1), height = std::max(height, 1);
    const uint32_t run = m_filterInfo.runFlags;
    // Set before GetScaledImage, which makes the copy: filters that take 16 bits get the
    // high-quality one.
    m_scaledFactory->m_highQuality = (run & FilterInfo::kRunTakes16Bit) ? 1 : 0;
    CDIBPtr copy = m_scaledFactory->GetScaledImage(width, height, (run & FilterInfo::kRunTakes16Bit) ? 0 : 1);
    if (copy.IsNull()) return {};
    copy->SetName(L"EditMgr.ScaledDIB");
    if (mask) {
        // Emptied first, so the caller gets a null mask when there is no selection or the resize
        // fails.
        mask->Release();
        // Made also while a feathered mask is kept: that one fits only the view it was made for,
        // and the preview bar's view needs the selection at its own size.
        if (needMask && !m_selectionMask.IsNull()) {
            CImagePtr reduced;
            ResizeDIB(reduced, m_selectionMask, width, height, 3);
            *mask = reduced.GetDIB();
            if (!mask->IsNull()) (*mask)->SetName(L"EditMgr.MaskDIB");
        }
    }
    // Scaled by the copy's real size and not by num and den, so that rounding and the adaptive
    // step are included.
    RECT mapped{MulDiv(rect.left, width, imageWidth), MulDiv(rect.top, height, imageHeight),
                MulDiv(rect.right, width, imageWidth), MulDiv(rect.bottom, height, imageHeight)};
    mapped.left = std::clamp(int(mapped.left), 0, width);
    mapped.top = std::clamp(int(mapped.top), 0, height);
    mapped.right = std::min(std::clamp(int(mapped.right), 0, width) + 1, width);
    mapped.bottom = std::min(std::clamp(int(mapped.bottom), 0, height) + 1, height);
    rect = mapped;
    return copy;
}

// Widens the area by the margin and then outward to whole cells of twice m_demosaicCell, so each
// crop starts at the same phase of the pattern. With a cell of 2, left 10 becomes 7 and then 6,
// and the offset is 4. In an image 25 wide, right 24 becomes 25, then 26, and is cut back to 25.
RECT CEditMode::AlignToDemosaicGrid(RECT rect, int imageHeight, int imageWidth, POINT* offset) const {
    const RECT requested = rect;
    rect.left = std::max(0, int(rect.left) - kDemosaicMargin);
    rect.top = std::max(0, int(rect.top) - kDemosaicMargin);
    rect.right = std::min(imageWidth, int(rect.right) + kDemosaicMargin);
    rect.bottom = std::min(imageHeight, int(rect.bottom) + kDemosaicMargin);
    const int cellX = 2 * std::max(1, m_demosaicCell[0]), cellY = 2 * std::max(1, m_demosaicCell[1]);
    rect.left -= rect.left % cellX;
    rect.top -= rect.top % cellY;
    rect.right = (rect.right + cellX - 1) / cellX * cellX;
    rect.bottom = (rect.bottom + cellY - 1) / cellY * cellY;
    // Snapped past an image side that is no multiple of the cell, the crop would be refused
    // and every preview at that edge would fail: the side itself is the limit.
    rect.right = std::min(imageWidth, int(rect.right));
    rect.bottom = std::min(imageHeight, int(rect.bottom));
    if (offset) *offset = {requested.left - rect.left, requested.top - rect.top};
    return rect;
}

int CEditMode::CanDemosaic() {
    // SetImage sets these two flags for a proxy and for a reduced source; neither is demosaiced.
    // Without a callback the answer is no as well.
    if (m_developFlags[2] || m_developFlags[4]) return 0;
    return m_developCanDemosaic ? m_developCanDemosaic() : 0;
}

// ---- the selection for a preview ------------------------------------------------------------------

int CEditMode::FeatherMask(CDIBPtr& mask, double scale, PixelProgressFunc progress, void* context) {
    const int setting = m_blend->featherRadius;
    // The radius is given for the full image, so it shrinks with a reduced source: 10 at scale
    // 0.25 becomes 2. A setting of 3 becomes 0, and the mask passes through unchanged, which
    // counts as success.
    const int radius = scale < 1 ? int(setting * scale) : setting;
    if (radius < 1) return 1;
    CMaskBlur blur;
    CMaskBlurParams params;
    params.radius = radius;
    params.progressFunc = progress;
    params.progressData = context;
    CDIBPtr feathered = blur.Run(mask, params);
    // A blur that yields nothing returns 0 and leaves the caller's mask as it was.
    if (feathered.IsNull()) return 0;
    mask = feathered;
    m_featheredMask = std::make_unique<CFeatheredMask>(feathered);
    // The unscaled setting is stored, since later checks compare it with m_blend->featherRadius.
    m_featheredMask->SetRadius(setting);
    return 1;
}

// Drops the kept feathered mask unless the area, zoom, radius and size are still those it was made
// for. The comparison uses the main view's last record, so it must run before a new render is
// recorded.
void CEditMode::CheckFeatherCache(IEditCanvas* view) {
    if (!m_featheredMask || !view) return;
    RECT rect = view->GetVisibleImageRect();
    int num = 1, den = 1;
    view->GetZoom(&num, &den);
    GetPreviewSource(rect, view, 1);
    const CDIBPtr cached = m_featheredMask->GetMask();
    const bool keep = !cached.IsNull() && !m_mainCache.ViewChanged(rect, double(num) / den) &&
                      m_featheredMask->GetRadius() == m_blend->featherRadius &&
                      cached->GetWidth() == rect.right - rect.left && cached->GetHeight() == rect.bottom - rect.top;
    if (!keep) m_featheredMask.reset();
}

void CEditMode::GetSelectionForRun(CDIBPtr* out) {
    if (!out) return;
    out->Release();
    // Noted even if there is no selection to return: from now on the filter's result depends on
    // it, and SelectionChanged has to react.
    m_selectionRead = 1;
    if (!m_blend->useSelection || m_working.IsNull()) return;
    CDIBPtr selection = UserSelection();
    if (selection.IsNull()) return;
    int width = m_working->GetWidth(), height = m_working->GetHeight();
    RECT part = m_working->GetRect();
    // During a run the selection is matched to the source of that run. For a 1000 x 750 copy of a
    // 4000 x 3000 image, the selection is resized to 1000 x 750 and then cut to the part being
    // filtered.
    if (m_runGeometry.active) width = m_runGeometry.width, height = m_runGeometry.height, part = m_runGeometry.part;
    if (selection->GetWidth() != width || selection->GetHeight() != height) {
        CImagePtr resized;
        ResizeDIB(resized, selection, width, height, 3);
        selection = resized.GetDIB();
        if (selection.IsNull()) return;
    }
    *out = Crop(selection, part);
}

void CEditMode::SelectionChanged() {
    // A filter that has not asked for the selection gives the same result whatever is selected, so
    // no new run is needed.
    if (!m_filter || !m_selectionRead) return;
    ForgetPreviews();
    // The stored result was computed with the old selection, and a blend preview would otherwise
    // reuse it.
    m_developedCache.Release();
    UpdatePreview(1);
}

// ---- one pass -----------------------------------------------------------------------------------

int CEditMode::FilterView(IEditCanvas* view, int visibleOnly, int highQuality, int mode) {
    // Runs one pass and returns 1 if a preview reached the view. Bit 1 of mode records the render
    // for later comparison; bit 2 allows the stored filter result to be used.
    if (m_suppressFiltering || !view || !m_filter || m_working.IsNull()) return 0;
    const bool outlineOff = m_view && m_view->IsOutlineShown();
    if (outlineOff) m_view->ShowOutline(0);
    const int shown = RunBusy([&] { return FilterViewBusy(view, visibleOnly, highQuality, mode); });
    // Armed whether or not the pass succeeded; otherwise a stopped run would leave the outline
    // hidden.
    if (outlineOff) SetHostTimer(kTimerOutline, kOutlineDelayMs);
    return shown;
}

// Chooses a source, runs the filter on as small a part as its flags allow, and shows the result
// directly or blended through the selection. Each return of 0 leaves the view's previous picture
// in place.
int CEditMode::FilterViewBusy(IEditCanvas* view, int visibleOnly, int highQuality, int mode) {
    // A stop meant for an earlier run must not end this one at its first progress call.
    m_abortRequest = 0;
    // Lets ProgressCallback tell a preview, which makes way for commands, from a commit. The
    // destructor clears the flag on each way out.
    struct Previewing {
        int32_t& flag;
        explicit Previewing(int32_t& f) : flag(f) { flag = 1; }
        ~Previewing() { flag = 0; }
    } previewing(m_previewRunning);
    CheckFeatherCache(view);
    IFilterBase* const dialog = m_filter.get();
    const uint32_t run = m_filterInfo.runFlags;
    const bool respectsMask = !(m_filterInfo.flags & FilterInfo::kIgnoresMask);
    // A selection the filter must not see sits out the pass, and comes back at its end.
    CDIBPtr takenOut;
    if (!m_selectionMask.IsNull() && (!m_blend->useSelection || !respectsMask)) takenOut = m_selectionMask;
    struct PutBack {
        CEditMode& manager;
        CDIBPtr mask;
        ~PutBack() {
            if (!mask.IsNull()) manager.m_selectionMask = mask;
        }
    } putBack{*this, takenOut};
    if (!takenOut.IsNull()) m_selectionMask.Release();
    const bool hasMask = !m_selectionMask.IsNull();
    const bool blending = m_blend->IsBlended();
    // Without a selection the blend options still have to apply, so the result goes through a mask
    // that selects everything.
    const bool fullMask = blending && respectsMask && !hasMask;

    int num = 1, den = 1;
    view->GetZoom(&num, &den);
    const bool visible = (run & FilterInfo::kRunVisiblePart) && visibleOnly;
    const bool reducedAllowed = (run & FilterInfo::kRunReducedCopy) && visibleOnly;
    // The step is reduced in the basic pass only, and not where a mask or a blend is involved.
    const bool adapt = (run & FilterInfo::kRunAdaptive) && !highQuality && !blending && !hasMask;
    if (m_reduction->ZoomChanged(num, den)) m_reduction->ResetStep();

    // The source, and the selection in the source's geometry.
    RECT rect = view->GetVisibleImageRect();
    CDIBPtr source, mask;
    bool reduced = false;
    // Read before AdaptStep may change it, because the scale handed to the view further down must
    // fit the copy made here.
    const int factor = adapt ? m_reduction->GetStep() : 1;
    if (num < den && reducedAllowed && !(run & FilterInfo::kRunWholeSource)) {
        source = GetScaledSource(rect, num, den, adapt ? 1 : 0, hasMask ? 1 : 0, &mask);
        reduced = true;
    } else {
        GetDisplayImage(&source, (run & FilterInfo::kRunTakes16Bit) ? 0 : 1);
        if (!source.IsNull()) rect = ClampGrown(rect, source->GetWidth(), source->GetHeight());
        mask = m_selectionMask;
    }
    if (source.IsNull()) return 0;
    // The uncropped source and mask are kept: the run's geometry, the blend's base and the
    // feathering all need them after source has been cut.
    const CDIBPtr wholeSource = source;
    const CDIBPtr wholeMask = mask;
    const RECT requested = visible ? rect : source->GetRect();
    RECT runRect = requested;
    // A filter with kRunWholeSource keeps the full picture and learns from runRect which part is
    // wanted; the others receive just the crop.
    if (visible && !(run & FilterInfo::kRunWholeSource)) {
        if (CanDemosaic()) runRect = AlignToDemosaicGrid(rect, source->GetHeight(), source->GetWidth(), nullptr);
        source = Crop(wholeSource, runRect);
        if (source.IsNull()) return 0;
    } else if (!visible) {
        rect = runRect = source->GetRect();
    }

    // Zooming in adds no pixels to the source, so 2:1 is passed to the filter as 1:1, while 1:2 is
    // passed as it is.
    const int runNum = num > den ? 1 : num, runDen = num > den ? 1 : den;
    m_progressClock.Restart();
    m_progressClock.SetMark();
    dialog->SetSourceImage(source);
    CDIBPtr result;
    int done = 0;
    // The stored result serves only the same view, the same area and a source of the same size.
    const bool fromCache = (mode & 2) && !m_developedCache.IsNull() && m_developedFor == view &&
                           m_developedRect == runRect && m_developedCache->GetSize() == source->GetSize();
    const bool aligned = !(runRect == requested);
    if (fromCache) {
        result = m_developedCache;
        done = 1;
    } else {
        // Describes the run for GetSelectionForRun, so that a filter asking for the selection gets
        // it cut like its source.
        RunGeometryScope geometry(*this, wholeSource->GetWidth(), wholeSource->GetHeight(), runRect);
        done = dialog->Run(source, &result, runRect, runNum, runDen, &ProgressCallback, this,
                           highQuality ? 1 : 0);
    }
    const int elapsed = m_progressClock.ElapsedMs();
    // The dialog replaced meanwhile, or a run that failed or was stopped, leaves the view's
    // previous preview in place.
    if (!done || result.IsNull() || m_filter.get() != dialog) {
        if (adapt) m_reduction->AdaptStep(elapsed, num, den, 1);
        // The stop has been obeyed; left set, it would also stop the preview now scheduled.
        m_abortRequest = 0;
        return 0;
    }
    // Stored before the crop below, so it belongs to runRect and not to requested. Results at a
    // larger step are left out, being smaller than the full preview.
    if (respectsMask && !fromCache && m_reduction->GetStep() == 1) {
        m_developedCache = result;
        m_developedFor = view;
        m_developedRect = runRect;
    }
    // For example, with requested.left 10 and runRect.left 6 the crop begins at column 4 of the
    // result.
    if (aligned) {
        // Cropped back to the area asked for.
        result = Crop(result, Offset(requested, -int(runRect.left), -int(runRect.top)));
        if (result.IsNull()) return 0;
    } else if (fromCache) {
        result = GetDIBManager()->CopyDIB(result);
        if (result.IsNull()) return 0;
    }
    if (adapt && m_reduction->GetStep() == 1) m_reduction->AdaptStep(elapsed, num, den, 0);
    if (mode & 1) {
        CPreviewRenderRecord& cache = view == m_barView ? m_barCache : m_mainCache;
        const bool sameSize = wholeSource->GetSize() == m_working->GetSize();
        cache.SetRender(SettingsText(), visible ? 1 : 0, reduced ? 1 : 0, requested.left, requested.top,
                        requested.right, requested.bottom, double(num) / den, sameSize && !visible ? 1 : 0,
                        reduced ? 1 : 0);
    }
    // What the run was, for a test watching the started program: which view, the settings it
    // showed, whether it ran on the reduced copy and on the visible part only (the area in the
    // source's pixels), the adaptive step, the pass and whether the last render served it.
    if (test_events::Enabled())
        test_events::Event("filter preview")
            .Add("view", view == m_barView ? "bar" : "main")
            .Add("settings", win::WideToUtf8(SettingsText()))
            .Add("reduced", reduced)
            .Add("visible", visible)
            .Add("step", factor)
            .Add("sourceWidth", wholeSource->GetWidth())
            .Add("sourceHeight", wholeSource->GetHeight())
            .Add("left", int(requested.left))
            .Add("top", int(requested.top))
            .Add("right", int(requested.right))
            .Add("bottom", int(requested.bottom))
            .Add("highQuality", highQuality != 0)
            .Add("cached", fromCache);
    // Where the result lands: its first column and row, and its pixels for each image pixel.
    const int fullWidth = requested.left == 0 ? 1 : 0, fullHeight = requested.top == 0 ? 1 : 0;
    // The view is told how many result pixels stand for an image pixel: zoom 1:4 at step 2 gives
    // 1/8, so a 4000-pixel image corresponds to a 500-pixel copy.
    const int shownNum = reduced ? num : 1, shownDen = reduced ? den * factor : 1;
    if (!fullMask && m_selectionMask.IsNull()) {
        view->ShowPreview(result, fullWidth, fullHeight, shownNum, shownDen);
        m_blend->Commit();
        return 1;
    }

    // Through the selection (or a full mask while blending without one).
    const CDIBPtr base = Crop(wholeSource, requested);
    if (base.IsNull()) return 0;
    const CDIBPtr kept = m_featheredMask ? m_featheredMask->GetMask() : CDIBPtr();
    const bool keptFits = !kept.IsNull() && m_featheredMask->GetRadius() == m_blend->featherRadius &&
                          kept->GetSize() == base->GetSize();
    CDIBPtr through;
    if (fullMask) {
        through = FullMask(result);
        if (!through.IsNull()) through->SetName(L"EditMgr.MaskDIB");
    } else if (m_unblendedResult) {
        through = Crop(wholeMask, requested);
    } else if (m_blend->featherRadius > 0 && !keptFits) {
        // The whole selection is feathered and then cut, so that the preview's edges blur as the
        // commit's do; the scale is the source's own to the image.
        CDIBPtr feathered = wholeMask;
        if (feathered.IsNull()) return 0;
        // For a copy 1000 wide of an image 4000 wide this is 0.25, so the blur looks as wide as it
        // will on the full image.
        const double scale = double(wholeSource->GetWidth()) / m_working->GetWidth();
        if (!FeatherMask(feathered, scale, &ProgressCallback, this)) return 0;
        through = Crop(feathered, requested);
        if (through.IsNull()) return 0;
        // Replaces the mask of the whole source that FeatherMask has just stored. The reuse test
        // compares sizes with the visible area, so the cut piece is the one to keep.
        m_featheredMask = std::make_unique<CFeatheredMask>(through);
        m_featheredMask->SetRadius(m_blend->featherRadius);
    } else if (keptFits) {
        through = kept;
    } else if (!wholeMask.IsNull() && wholeMask->GetSize() == wholeSource->GetSize()) {
        through = Crop(wholeMask, requested);
    }
    // The blend works pixel by pixel, so a missing mask or one of another size ends the pass.
    if (through.IsNull() || !(through->GetSize() == result->GetSize())) return 0;
    CImagePtr blended;
    if (m_unblendedResult) {
        // An unblended result is laid through the selection onto an empty image with default
        // options, so no source picture shows around it.
        const CDIBPtr empty = GetDIBManager()->CreateDIB(result->GetWidth(), result->GetHeight(), result->GetBitCount());
        if (empty.IsNull()) return 0;
        blended = BlendThroughMask(empty, through, result, CDIBPtr(), CompositeParams{});
    } else {
        CompositeParams blend;
        blend.mode = m_blend->blendMode;
        blend.opacity = m_blend->opacity;
        blended = BlendThroughMask(base, through, result, CDIBPtr(), blend);
        m_blend->Commit();
    }
    if (blended.IsNull()) return 0;
    view->ShowPreview(blended.GetDIB(), fullWidth, fullHeight, shownNum, shownDen);
    return 1;
}

// Runs the filter on the thumbnail rather than the picture, and only if the dialog wants a
// histogram and its pane is visible.
void CEditMode::UpdateHistogram() {
    if (!m_filter || !m_filter->WantsHistogram() || !m_host || !m_host->IsHistogramPaneVisible()) return;
    const CDIBPtr thumbnail = GetThumbnail();
    if (thumbnail.IsNull()) return;
    const int report = m_reportProgress;
    m_reportProgress = 0;
    CDIBPtr result;
    m_filter->SetSourceImage(thumbnail);
    RunGeometryScope geometry(*this, thumbnail->GetWidth(), thumbnail->GetHeight(), thumbnail->GetRect());
    // No progress callback is passed, so this run neither pumps messages nor can be stopped.
    const int done = m_filter->Run(thumbnail, &result, thumbnail->GetRect(), 1, 1, nullptr, nullptr, 0);
    m_reportProgress = report;
    if (done && !result.IsNull()) m_host->UpdateHistogram(result, 1);
}
