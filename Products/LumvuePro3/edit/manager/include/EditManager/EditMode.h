// The edit manager's previews and timers: every change of the open dialog asks for a preview,
// which the timers run on as little of the image as the view needs; the host commands posted on
// the timers wait for a run's end. Filters run on the user-interface thread; while one runs
// (busy), timer work that must not re-enter it is deferred until the run has ended. It completes
// edit mode over the filter dialogs (FilterDialogs.h); develop mode (DevelopMode.h) builds on it.
#pragma once

#include <string>
#include <vector>

#include "EditManager/FilterDialogs.h"

class CEditMode : public CEditDialogs {
public:
    // IEditManager: the viewer frame's calls that previews and timers answer.
    // The frame's switch from develop to edit mode, refused while busy, comes again on timer 18
    // once the run has ended.
    void RearmSwitchTimer() override;
    void ApplyOpenFilter() override { ScheduleApply(); }
    void Refresh() override { UpdatePreview(1); }

    // IFilterCB: the dialogs' calls; the host commands they post wait on the host's timers.
    int UpdatePreview(int restart) override;
    void PostPrevious() override { PostHostTimer(kTimerPrevious, 25, true); }
    void PostNext() override { PostHostTimer(kTimerNext, 25, true); }
    void PostGoTo(int index) override { m_nextImageArgument = index, PostHostTimer(kTimerGoTo, 25, true); }
    void PostSaveAs() override { PostHostTimer(kTimerSaveAs, 50, true); }
    void PostCopySettingsToHost() override { PostHostTimer(kTimerCopySettings, 50, true); }
    void PostOpenItem(int item) override { m_openItemArgument = item, PostHostTimer(kTimerOpenItem, 25, true); }
    void PostPlusKeyCommand() override { PostHostTimer(kTimerPlusKeyCommand, 25, false); }
    void PostMinusKeyCommand() override { PostHostTimer(kTimerMinusKeyCommand, 25, false); }
    void PostMultiplyKeyCommand() override { PostHostTimer(kTimerMultiplyKeyCommand, 25, false); }
    void PostDivideKeyCommand() override { PostHostTimer(kTimerDivideKeyCommand, 25, false); }
    // The selection over the image the running render was handed, or over the working image
    // outside a render (the selection as UserSelection gives it, resized and cut to match).
    void GetSelectionForRun(CDIBPtr* out) override;
    // The selection changed where the manager does not keep it: a preview that read it is made
    // again.
    void SelectionChanged();

    // Own operations.
    void FilterImage(int timer) override;
    void ScheduleApply();
    // The filter host dialog's apply: timer 2 (timer 3 is the second apply, which nothing runs yet).
    void ScheduleApply(int) override { ScheduleApply(); }
    void ScheduleRefreshTools();
    int RequestPreview(int main, int bar, int clear, int restart) override;
    int RefreshPreview(int main, int bar);
    // One filtering pass for one view; mode 0x1 records it in the view's preview cache, 0x2 lets
    // the developed image cache serve the run. 1 when a preview was shown.
    int FilterView(IEditCanvas* view, int visibleOnly, int highQuality, int mode);
    // The steps of a pass, public for the tests of their arithmetic.
    // The source of a view's preview and the rectangle on it (in: the view's visible part).
    CDIBPtr GetPreviewSource(RECT& rect, IEditCanvas* view, int clip);
    // The working image reduced to the zoom (and by the reduction factor with adapt), and with
    // needMask the selection reduced alike; rect is mapped.
    CDIBPtr GetScaledSource(RECT& rect, int num, int den, int adapt, int needMask, CDIBPtr* mask);
    // The rectangle grown by 3 pixels within the image and snapped outwards to the demosaic
    // grid; offset is the requested area's corner inside the result.
    RECT AlignToDemosaicGrid(RECT rect, int imageHeight, int imageWidth, POINT* offset) const;
    int CanDemosaic();
    // Blurs the mask by the feather radius times scale; 0 when the blur failed or was stopped.
    int FeatherMask(CDIBPtr& mask, double scale, PixelProgressFunc progress, void* context);
    void CheckFeatherCache(IEditCanvas* view);
    void UpdateHistogram();
    // After the view scrolled: a new preview for the part now shown, unless refreshes are
    // suspended (the manager swaps images) or the second view stands in for the main one.
    int RefreshAfterScroll(int main, int second);
    void SetRefreshSuspended(int suspended) { m_refreshSuspended = suspended; }
    int IsRefreshSuspended() const { return m_refreshSuspended; }

    // State the frame, the dialogs and the tests read.
    int GetPreviewDelay() const { return m_previewDelay; }
    const CPreviewStep& GetReductionController() const { return *m_reduction; }
    CPreviewStep& ReductionController() { return *m_reduction; }
    int GetMainWantsFiltering() const { return m_mainWantsFiltering; }
    int GetBarWantsFiltering() const { return m_barWantsFiltering; }
    // The laps of the last preview passes, as traced ("Basic Quality", "High  Quality", ...).
    const std::vector<std::wstring>& GetPassLaps() const { return m_passLaps; }

protected:
    CEditMode() = default;
    // Timer 17, develop mode's: a finished geometry run is looked for.
    virtual void RunGeometryTimer() = 0;
    // Timer 9: the host's Save As of the edited or the developed picture, which saving makes.
    virtual void RunSaveAs() = 0;
    void RunDeferredTimers() override;
    void DispatchTimer(int timer);
    void PostHostTimer(int timer, int milliseconds, bool cancelPreview);
    void RunHostTimer(int timer);
    void RunPreviewPasses();
    void RunBlendPreview();
    int FilterViewBusy(IEditCanvas* view, int visibleOnly, int highQuality, int mode);
    // Whether the view's cache asks for a new run at the view's present area.
    bool NeedsRefilter(const CPreviewRenderRecord& cache, IEditCanvas* view, const std::wstring& settings);
    std::wstring SettingsText();
    void Lap(DeltaTimer& timer, const wchar_t* note);
};
