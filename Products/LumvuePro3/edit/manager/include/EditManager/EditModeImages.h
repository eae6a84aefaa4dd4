// The edit manager's edit mode, its first part: the working image and the images made from it
// (display conversion, thumbnail, histograms, selection mask, feathered mask, scaled copies), the
// blend options, the state the filter dialogs and previews share, and the plumbing of every run
// (the busy flag, the progress callback and pump, the filter host's timers). The windows it works
// with are reached through small interfaces, so that it builds and is tested without a display.
// The filter dialogs (FilterDialogs.h), the previews and timers (EditMode.h), develop mode
// (DevelopMode.h) build on it in that order, and the owner (EditMgr.h) ends them.
#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Edit/ApplySettings.h"
#include "Edit/EditStepHistory.h"
#include "Edit/FilterBase.h"
#include "Edit/FilterCB.h"
#include "Edit/PreviewRenderRecord.h"
#include "Edit/RegionUndoStack.h"
#include "EditManager/EditSeams.h"
#include "Effects/ImageHistogram.h"
#include "Foundation/DeltaTimer.h"
#include "Viewer/EditManager.h"

class CCachedScaledImageFactory;
class CFeatheredMask;
class CFilterGrid;
class CFilterRegistry;
struct CPreviewStep;

class CEditModeImages : public IFilterCB, public IEditManager, public IEditStepHistory {
public:
    // The timers, all on the filter host dialog's window.
    enum Timer {
        kTimerPreview = 1, kTimerApply = 2, kTimerCloseDialog = 4, kTimerBlendPreview = 5, kTimerPrevious = 6,
        kTimerNext = 7, kTimerGoTo = 8, kTimerSaveAs = 9, kTimerCopySettings = 10, kTimerOpenItem = 12,
        kTimerPlusKeyCommand = 13, kTimerMinusKeyCommand = 14, kTimerMultiplyKeyCommand = 15,
        kTimerDivideKeyCommand = 16, kTimerGeometry = 17, kTimerRefreshTools = 18, kTimerOutline = 19
    };
    // The edit-mode page's menu commands.
    static constexpr int kPageSaveAsCommand = 27224, kPageSendCopyCommand = 27228, kPageSaveCommand = 27398;
    static constexpr int kOutlineDelayMs = 300;
    static constexpr int kFastRunMs = 150;    // runs shorter than this neither report nor pump
    static constexpr int kReportGapMs = 5;    // at most one report in this time
    static constexpr int kThumbnailSide = 250;
    static constexpr int kFeatherProgressText = 26089;
    static constexpr int kSavedMessage = 27416;
    static constexpr int kRepairBrushTool = 24;

    ~CEditModeImages() override;
    CEditModeImages(const CEditModeImages&) = delete;
    CEditModeImages& operator=(const CEditModeImages&) = delete;

    int Initialize(IEditCanvas* view, IEditPanelPages* panel, IFilterHostDialog* filterHost, IHostAppCB* host, int mode,
                   const void* show);
    void SetDialogFactory(FilterDialogFactory factory) { m_factory = std::move(factory); }
    // The warning box of the dialogs' framework ("Not implemented yet!").
    void SetWarningBox(std::function<void(const wchar_t*)> show) { m_warning = std::move(show); }
    // Lets the waiting paint, timer and progress events through while a filter runs.
    void SetMessagePump(std::function<void()> pump) { m_pump = std::move(pump); }
    // The preview bar's after view, filtered beside the main view while the bar is shown.
    void SetPreviewBarView(IEditCanvas* view) { m_barView = view; }
    // The develop page's answer whether a demosaic pass can run, and the develop run state's
    // demosaic cell (pixels across and down), until develop mode's images land.
    void SetDemosaicSource(std::function<int()> canDemosaic, int cellWidth, int cellHeight) {
        m_developCanDemosaic = std::move(canDemosaic), m_demosaicCell = {cellWidth, cellHeight};
    }

    // IEditManager: the viewer frame's calls.
    void Prepare(IHostAppCB* host, bool runsToEnd) override;
    void SetDisplayFlags(int first, int second) override { m_displayFlags = {first, second}; }
    void HoldRedraw(bool hold) override;
    bool IsBusy() override { return m_busy != 0; }
    bool RefusesNewSource() override { return m_busy != 0; }
    bool WantsSizedDevelopDecode() override { return false; }
    bool MayEndEditMode() override { return m_busy == 0; }
    void SetWorkingImage(const CImagePtr& image) override;
    void ClearImages() override { ClearImage(); }
    void SetEditViewZoom(double factor) override { m_zoom = factor; }
    int GetEditViewZoomPercent() override { return int(m_zoom * 100 + 0.5); }
    double GetEditViewScale() override { return GetViewScale(); }
    void ApplyEditViewFit(int) override {}

    // IFilterCB: the dialogs' calls.
    void GetDisplayImage(CDIBPtr* out, int convert) override;
    void SetHostValue(int value) override { m_hostValue = value; }
    int GetHostValue() override { return m_hostValue; }
    int GetReservedValue() override { return m_reservedValue; }
    int GetMode() override { return m_mode; }
    const void* GetHistogram(const CDIBPtr& image) override;
    void SetOwnerFrame(void* frame) override { m_ownerFrame = frame; }
    void* GetOwnerFrame() override { return m_ownerFrame; }
    IHostAppCB* GetHost() override { return m_host; }
    CFilterRegistry* GetFilterRegistry() override { return m_registry.get(); }
    int GetRegistryValue() override { return m_registryValue; }
    void SetToolValue(int value) override { m_toolValue = value; }
    double GetViewScale() override { return 1.0; }
    void ClearSelection() override;
    void SetUseSelection(int on) override;
    void SetFeatherRadius(int radius) override { m_blend->featherRadius = radius; }
    // The user's selection in the working image's geometry: the manager's own mask; a host that
    // keeps the selection elsewhere (the viewer's canvas) gives its own. Empty for none.
    virtual CDIBPtr UserSelection() { return m_selectionMask; }

    // Own operations.
    void SetImage(const ImageRecord& record);
    int ClearImage();
    int FitSelectionMask(const CDIBPtr& image);
    void PumpMessages();
    // The tools' hand-over: the working image, and a new one made current without a step.
    CDIBPtr GetCurrentImage() override { return m_working; }
    void SetImage(const CDIBPtr& image) override;
    CDIBPtr GetThumbnail();
    void SetBlendMode(int mode) { m_blend->blendMode = mode; }
    void SetOpacity(int opacity) { m_blend->opacity = opacity; }
    void SetSuppressPanel(int on) { m_suppressPanel = on; }
    int IsCompareOnOpen() const { return m_compareOnOpen; }
    void SetSuppressFiltering(int on);
    // The progress callback of every run; the context is the manager.
    static int ProgressCallback(void* context, int done, int total);

    // State the frame, the dialogs and the tests read.
    const CDIBPtr& GetWorkingImage() const { return m_working; }
    const CDIBPtr& GetSelectionMask() const { return m_selectionMask; }
    IFilterBase* GetOpenFilter() const { return m_filter.get(); }
    const FilterInfo& GetFilterInfo() const { return m_filterInfo; }
    const CApplySettings& GetBlendOptions() const { return *m_blend; }
    int IsDemosaicPass() const { return m_demosaicPass; }
    int GetAbortRequest() const { return m_abortRequest; }
    const CFeatheredMask* GetFeatheredMask() const { return m_featheredMask.get(); }
    const CCachedScaledImageFactory* GetScaledImageFactory() const { return m_scaledFactory.get(); }
    int GetPixelFormat() const { return m_pixelFormat; }
    // How often the work of a timer ran (for the frame's traces and the tests).
    int TimerRuns(int timer) const { return timer >= 0 && timer < 20 ? m_timerRuns[size_t(timer)] : 0; }

protected:
    CEditModeImages();
    // The open dialog goes (the owner's end, before its parts do): it may still call back while
    // it closes, and a derived manager's canvas may be gone by now, so nothing reaches the view.
    void CloseOpenDialogForGood();
    // What a run of the open dialog is handed, for GetSelectionForRun: the image's size and the
    // part of it the run works on. Set for the length of one run.
    struct RunGeometry {
        bool active = false;
        int width = 0, height = 0;
        RECT part{};
    };
    struct RunGeometryScope {
        RunGeometryScope(CEditModeImages& manager, int width, int height, RECT part) : manager(manager) {
            manager.m_runGeometry = {true, width, height, part};
        }
        ~RunGeometryScope() { manager.m_runGeometry = {}; }
        CEditModeImages& manager;
    };
    // Runs `run` with the busy flag set; the timers that came meanwhile run once afterwards.
    template <class Run> std::invoke_result_t<Run&> RunBusy(Run run) {
        m_busy = 1;
        m_progressClock.Restart();
        m_progressClock.SetMark();
        struct Idle {
            CEditModeImages& manager;
            ~Idle() { manager.m_busy = 0; }
        } idle{*this};
        return run();
    }
    // An 8-bit mask of the image's size with every pixel selected.
    static CDIBPtr FullMask(const CDIBPtr& image);
    // The preview caches describe nothing shown any more.
    void ForgetPreviews();
    void SetHostTimer(int timer, int milliseconds);
    void KillHostTimer(int timer);
    void InvalidateHistograms();
    void ShowWorkingImage();
    void Warn(const wchar_t* text);
    std::unique_ptr<CApplySettings> m_blend;
    int32_t m_reservedValue = 0;
    IEditCanvas* m_view = nullptr;
    IEditPanelPages* m_panel = nullptr;
    IFilterHostDialog* m_filterHost = nullptr;
    std::unique_ptr<IFilterBase> m_filter;
    std::unique_ptr<CFilterGrid> m_grid;
    FilterInfo m_filterInfo{};
    IHostAppCB* m_host = nullptr;
    int32_t m_barWantsFiltering = 1;
    int32_t m_mainWantsFiltering = 1;
    std::unique_ptr<CCachedScaledImageFactory> m_scaledFactory;
    CDIBPtr m_working;
    CDIBPtr m_display;
    CDIBPtr m_selectionMask;
    CDIBPtr m_thumbnail;
    int32_t m_abortRequest = 0;
    int32_t m_busy = 0;
    int32_t m_fastPass = 0;
    int32_t m_suppressFiltering = 0;
    unsigned m_imagesCleared = 0;  // how often the images were let go, for a host ending the edit mid-apply
    int32_t m_pumping = 0;
    int32_t m_highQualityCancelled = 0;
    int32_t m_previewDelay = 10;
    DeltaTimer m_progressClock;
    int32_t m_reportProgress = 1;
    int32_t m_previewsDisabled = 0;
    int32_t m_singlePage = 0, m_keepCompare = 1;
    std::array<int32_t, 4> m_buttonStates{1, 1, 1, 1};  // SW_SHOWNORMAL
    int32_t m_compareOnOpen = 0;
    int32_t m_pixelFormat = 0;
    int32_t m_unblendedResult = 0;
    int32_t m_hostValue = 0;
    int32_t m_mode = 0;
    std::array<ImageHistogram, 3> m_histograms;
    int32_t m_histogramToggle = 0;
    void* m_ownerFrame = nullptr;
    std::unique_ptr<CFilterRegistry> m_registry;
    int32_t m_dialogArgument = 0;
    int32_t m_registryValue = 0;
    int32_t m_toolValue = 0;
    int32_t m_cancelPreview = 0;
    int32_t m_suppressPanel = 0;
    CRegionUndoStack m_undoHistory;
    int32_t m_undoBalance = 0;
    CDIBPtr m_imageBeforeFilter;
    int32_t m_reopenEffects = 0;
    int32_t m_enabled = 1;
    CPreviewRenderRecord m_mainCache;
    CPreviewRenderRecord m_barCache;
    std::unique_ptr<CPreviewStep> m_reduction;
    int32_t m_demosaicPass = 0;
    std::array<int32_t, 5> m_developFlags{};  // image option, RAW working image, proxy, RAW image, reduced source
    CDIBPtr m_developedCache;
    std::unique_ptr<CFeatheredMask> m_featheredMask;
    int32_t m_nextImageArgument = 0;
    int32_t m_openItemArgument = 0;
    std::wstring m_rememberedGroup;
    int32_t m_rememberedArgument = 0;
    // Not in the dialogs' view of the manager: its bindings to the program.
    // A dialog replaced while its filter still runs: kept until timer 4 finds the manager idle.
    std::unique_ptr<IFilterBase> m_retiredFilter;
    FilterDialogFactory m_factory;
    std::function<void(const wchar_t*)> m_warning;
    std::function<void()> m_pump;
    std::bitset<20> m_deferredTimers;
    std::array<int, 20> m_timerRuns{};
    std::array<int, 2> m_displayFlags{};
    double m_zoom = 1.0;
    int32_t m_refreshSuspended = 0;
    IEditCanvas* m_barView = nullptr;
    std::function<int()> m_developCanDemosaic;
    std::array<int, 2> m_demosaicCell{1, 1};
    // Which view and area the developed image cache was made for (it stands in only there).
    IEditCanvas* m_developedFor = nullptr;
    RECT m_developedRect{};
    int32_t m_basicPassRunning = 0;
    int32_t m_previewRunning = 0;
    std::vector<std::wstring> m_passLaps;
    RunGeometry m_runGeometry;
    // The open dialog asked for the selection: a new selection makes its preview again.
    int32_t m_selectionRead = 0;
    // The frame's switch to edit mode waits for timer 18.
    int32_t m_switchToEditPending = 0;
};
