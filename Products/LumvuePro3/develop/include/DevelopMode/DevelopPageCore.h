// Develop mode's logic: the settings of the image being developed (current, previous, original),
// the RAW data the edit manager hands over, the develop processor that renders the preview and
// the final image, the undo history, IDevelopCallback for the tabs and groups, and the commands
// of the page's menu. The window (DevelopModeUI's CDevelopPage) shows the header buttons and the
// tabs and hands its tabs in; everything here runs without one.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopStorage.h"
#include "DevelopMode/DevelopTab.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "DevelopProcessor/DevelopRunState.h"
#include "ImageLib/HistogramSet.h"

class IFilterCB;

// String ids of the page's status texts.
inline constexpr unsigned kCopiedText = 27281, kPastedText = 27275, kResetToOriginalText = 27274,
                          kResetAllText = 27409, kLastUsedAppliedText = 26127, kPresetAppliedText = 27272,
                          kPresetSaveFailedText = 27410;
inline constexpr double kStatusSeconds = 2.0;

// What the window does for the page's logic.
class IDevelopPageWindow {
public:
    virtual ~IDevelopPageWindow() = default;
    // Selects the tab as a click on it would.
    virtual void SelectTab(int index) = 0;
    // The image of each tab item: 1 for a tab whose groups differ from neutral.
    virtual void SetTabMarks(const std::array<int, kTabPlaces>& marks) = 0;
    // Posts the current tab's refresh to the page (after a render).
    virtual void PostRefreshTab() = 0;
    // The wait cursor around work the user waits for.
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

class DevelopPageCore : public IDevelopCallback {
public:
    DevelopPageCore();
    ~DevelopPageCore() override;
    DevelopPageCore(const DevelopPageCore&) = delete;
    DevelopPageCore& operator=(const DevelopPageCore&) = delete;

    // ---- what the page is connected to -----------------------------------------------------
    void SetHost(IFilterCB* host) { m_host = host; }
    IFilterCB* GetHost() const { return m_host; }
    void SetWindow(IDevelopPageWindow* window) { m_window = window; }
    void SetStorage(IDevelopSettingsStorage* storage) { m_storage = storage; }
    void SetDialogs(IDevelopCommandDialogs* dialogs) { m_dialogs = dialogs; }
    IDevelopCommandDialogs* GetDialogs() const { return m_dialogs; }
    // The tab at a place (not owned; null leaves the place empty).
    void SetTab(int place, CDevelopTab* tab);
    CDevelopTab* GetTab(int place) const { return place >= 0 && place < kTabPlaces ? m_tabs[size_t(place)] : nullptr; }
    CDevelopTab* CurrentTab() const { return GetTab(m_currentTab); }
    int GetCurrentTab() const { return m_currentTab; }

    // ---- IDevelopCallback ------------------------------------------------------------------
    void GetParams(CDevelopParams& out) override;
    void SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void Apply(int mode) override;
    void ApplyWithSnapshot(const std::wstring& label, int mode) override;
    bool IsRAW() override;
    bool IsGreyscale() override;
    void ActivateViewTool(const uint32_t classId[4], void* argument) override;
    void NotifyViewToolChanged() override;
    void* GetViewTool() override;
    void DeactivateViewTool() override;
    void RefreshCurrentTab() override;
    const RAWDecodeData* GetRAWDecodeData() override { return &m_runState.rawData; }
    const DevelopCurve* GetCameraToneData() override { return m_haveCameraCurves ? m_cameraCurves : nullptr; }
    void SetRunStateFlag(int value) override { m_runState.cameraCurvesShown = value; }
    int GetAsShotWhiteBalance(void* record) override;
    bool GetAsShotMultipliers(double out[4]) override;
    void GetSourceImage(CDIBPtr& out) override;
    int RenderDetailPreview(int* status) override;
    bool GetProcessedSize(int& width, int& height) override;
    bool SampleLevels(double x, double y, int& first, int& second) override;
    bool GetLightingHistograms(const int32_t** black, const int32_t** white) override {
        return m_processor->GetLocalHistograms(black, white) != 0;
    }
    void GetOriginalParams(CDevelopParams& out) override { out = m_originalParams; }
    void ShowStatusMessage(const std::wstring& text, double seconds) override;
    void HideStatusMessage() override;
    void Undo() override;
    void Redo() override;
    void Snapshot(int kind, const std::wstring& label) override;
    int MapSourceOutline(const CDevelopParams& params, std::vector<POINT>& outline) override;
    void GetDevelopedSize(int out[2]) override;
    int GetAutoCollapse() override { return m_autoCollapse; }
    void SetAutoCollapse(int value, int apply) override;
    void GetViewImage(CDIBPtr& out) override;
    void SelectTab(int index) override;
    bool IsPreviewIdle() override;
    int ConvertRawSample(const uint16_t sample[4], uint8_t out[3]) override;
    bool IsAtDefault(const DevelopGroupSelection* selection, int ignoreEnables) override;

    // ---- the edit manager's and the viewer's calls -----------------------------------------
    // The preview: `options` is the edit manager's quality (0 a quick render, 1 the refinement).
    // False when nothing was rendered (also while a render of this page runs): the edit manager
    // keeps the preview it shows.
    bool RenderFilteredImage(const CDIBPtr& source, CDIBPtr* result, RECT rect, int numerator, int denominator,
                             int options);
    // The full-resolution developed image of `fullImage`; `scale` is the view's.
    CDIBPtr GetDevelopedImage(const CDIBPtr& fullImage, const CDIBPtr& previewSource, double scale,
                              PixelProgressFunc progress, void* context);
    void SetRAWDecodeData(const IDP_RawInfo* record, const float* multipliers, const wchar_t* curvesText);
    void SetCameraValues(double contrast, double vibrance, double sharpening, double noise);
    void ApplyCameraDefaults(CDevelopParams& p);
    bool NeedsGeometry();
    void GetOutputSize(int out[2], int width, int height, int anyTab);
    bool IsTuneOnRAW();
    void ClearProcessorCaches() { m_processor->Reset(); }
    bool SaveLastUsedSettings();
    bool IsModified() const;
    int GetRenderStatus() const { return m_renderStatus; }
    void SetShowProcessed(int value);

    // The image lifecycle.
    void ResetForNewImage();
    // An image's stored develop settings (text of the settings document; empty: neutral).
    void OpenSettings(const std::wstring& text);
    void OnNewImageArrived();
    void ResetToNeutral();
    // The settings text of every group.
    std::wstring GetSettingsText();

    // Dialog initialisation's part: the history starts, the auto-collapse value is read.
    void Initialize();
    // A tab window shown for the first time loads the current settings.
    void LoadTabOnFirstShow(int place);
    // The selection leaves the current tab / the new one is current.
    void OnTabChanging();
    void OnTabChanged(int place);

    void UpdateUndoRedoTexts();
    bool GetUndoText(std::wstring& out) const { return m_undo.GetUndoText(out); }
    void ExpandAllGroups();
    void CollapseAllGroups();

    // ---- the commands of the develop menu --------------------------------------------------
    void CopySettings();
    bool PasteSettings();
    void SavePreset();
    void ManagePresets();
    void ResetToOriginal();
    void ResetAll();
    void ApplyLastUsedSettings();
    void ApplyPreset(const std::wstring& name);
    bool CanPaste();
    bool HasLastUsedSettings();
    std::vector<std::wstring> PresetNames();
    bool IsPresetCurrent(const std::wstring& name);

    // State the window and the tests read.
    const CDevelopParams& CurrentParams() const { return m_currentParams; }
    const CDevelopParams& PreviousParams() const { return m_previousParams; }
    const CDevelopParams& OriginalParams() const { return m_originalParams; }
    const CDevelopUndoManager& History() const { return m_undo; }
    const CDevelopRunState& RunState() const { return m_runState; }
    const std::array<int, kTabPlaces>& TabMarks() const { return m_tabMarks; }
    CDevelopProcessor& Processor() { return *m_processor; }
    bool IsBusy() const { return m_busy != 0; }
    int GetShowProcessed() const { return m_showProcessed; }
    bool IsGeometryPending() const { return m_geometryPending != 0; }
    const DevelopGroupSelection& RememberedSelection() const { return m_selection; }
    const std::wstring& RememberedPresetName() const { return m_presetName; }

protected:
    // The page's processor runs here; the tests replace it to run something meanwhile.
    virtual CDIBPtr RunProcessor(CDevelopProcessor& processor, const CDIBPtr& source, const CDevelopParams& params);

private:
    bool HasEditManagerRaw();
    // The run state's RAW part for a render of the edit manager's RAW source.
    void CopyRawInto(CDevelopRunState& state, bool withCurvesFlag) const;
    void UpdateTabMarks();
    void UpdateTuneHistograms();
    void UpdateUnprocessedHistograms(const CDIBPtr& preview);
    void ApplyDisplayProfile(const CDevelopParams& next);
    void ApplyGeometryToSource();
    // Loads a command's settings and records its state as `kind`.
    void ApplyCommand(const CDevelopParams& params, const DevelopGroupSelection* groups, int kind,
                      const std::wstring& label, const std::wstring& message);

    IFilterCB* m_host = nullptr;
    IDevelopPageWindow* m_window = nullptr;
    IDevelopSettingsStorage* m_storage = nullptr;
    IDevelopCommandDialogs* m_dialogs = nullptr;
    std::unique_ptr<CRegistryDevelopStorage> m_registry;
    std::array<CDevelopTab*, kTabPlaces> m_tabs{};
    std::array<int, kTabPlaces> m_tabMarks{};

    std::unique_ptr<CDevelopProcessor> m_processor;
    CDevelopParams m_currentParams, m_previousParams, m_originalParams;
    CDevelopUndoManager m_undo;
    CDevelopRunState m_runState;
    DevelopCurve m_cameraCurves[4];
    // The camera's as-shot contrast, vibrance, sharpening and noise reduction, each times 100.
    std::array<int, 4> m_cameraValues{};

    int m_suspendApply = 0;
    int m_geometryPending = 0;
    int m_renderStatus = 3;
    int m_haveMultipliers = 0, m_haveDecodeRecord = 0, m_haveCameraCurves = 0;
    int m_sourceWidth = 0, m_sourceHeight = 0;
    int m_showProcessed = 1;
    int m_haveUnprocessedHistograms = 0;
    CHistogramSet m_unprocessedHistograms;
    double m_unprocessedBlack = 0, m_unprocessedWhite = 0;
    std::wstring m_presetName;
    DevelopGroupSelection m_selection;
    int m_busy = 0;
    int m_autoCollapse = 1;
    int m_currentTab = kTuneTab;
    CDIBPtr m_lastSource;
    // The Geometry tab's last render: the picture turned and corrected but not cut, the frame the
    // crop's fractions are taken in.
    CDIBPtr m_geometryRender;
    int m_imageReady = 0;
    // The display profile last handed to the view (none at first).
    bool m_viewProfileOn = false;
    std::wstring m_viewProfile;
};
