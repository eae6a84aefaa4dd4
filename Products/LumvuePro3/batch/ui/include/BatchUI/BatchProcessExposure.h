// The exposure operation's tab: a container whose four sub-pages (brightness, levels, automatic
// exposure, curves) all edit the one exposure record. The sub-page selected when the settings are
// stored decides which adjustment the run applies; the others store their values too, so that
// switching back finds them. The four warning buttons show one switch. The value rules live in
// BatchWizard/BatchExposureRules.h.
#pragma once

#include <array>
#include <functional>

#include "BatchOperations/BatchCubicCurve.h"
#include "BatchUI/BatchSubPageContainer.h"
#include "BatchUI/TabFilterPageEx.h"
#include "ImageLib/HistogramSet.h"
#include "LevelsOperation/LevelsState.h"

class CBatchExposure;
class CCurveControl;
class CDialogBatchProcessExposure;
class CFancySlider;
class CGradientWindow;
class CHistogramMarker;
class CVykButtonST;
class HistogramDisplay;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxRadioButton;
class wxTextCtrl;

// What the four sub-pages share: the container, the warning button and the help topic.
class CBatchExposureSubPage : public CTabFilterPageEx {
public:
    static constexpr int kHelpTopic = 12410;
    static constexpr int kWarningIcon = 26111;

    CBatchExposureSubPage(int templateId, CDialogBatchProcessExposure* container)
        : CTabFilterPageEx(templateId), m_container(container) {}
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    int GetHelpContextId() override { return kHelpTopic; }
    // Only the levels page has a view tool: the others leave the host's tool alone.
    void OnDeactivate() override {}
    // The warning button's state, without a notification.
    void SetWarning(bool on);
    bool GetWarning() const;
    CVykButtonST* GetWarningButton() const { return m_warning; }

protected:
    // Each of the page's two columns, and the height the notebook leaves the page.
    int ColumnWidth() const;
    int PageHeight() const;
    // The warning button at (x, y), pressed on all four sub-pages at once.
    void AddWarningButton(int id, int x, int y);
    // Asks the host for a new preview, when the page is not filling its controls.
    void RefreshPreview();
    // Turns the warning off on all four sub-pages.
    void ClearWarnings();
    static CBatchExposure* Exposure(CBatchProOperation* operation);

    CDialogBatchProcessExposure* m_container;
    CVykButtonST* m_warning = nullptr;
};

class CDialogBatchProcessExposureBright : public CBatchExposureSubPage {
public:
    static constexpr int kTemplate = 10762;
    static constexpr UINT kTitle = 26632;
    static constexpr int kExposureSlider = 10875, kContrastSlider = 10872, kFillLightSlider = 10876,
                         kBrightnessSlider = 10871, kGammaSlider = 10873, kReset = 10874, kWarning = 10869;
    // The program's texts hold "Brightness" under 27018 and "Size" under 26737: the exposure slider
    // takes the operation's own name and the brightness slider 27018.
    static constexpr UINT kExposureCaption = 10631, kContrastCaption = 26799, kFillLightCaption = 27216,
                          kBrightnessCaption = 27018, kGammaCaption = 26800;

    explicit CDialogBatchProcessExposureBright(CDialogBatchProcessExposure* container)
        : CBatchExposureSubPage(kTemplate, container) {}
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    CFancySlider* GetSlider(int id) const;
    void Reset() override;

private:
    void UpdateCaptions();

    CFancySlider* m_exposure = nullptr;
    CFancySlider* m_contrast = nullptr;
    CFancySlider* m_fillLight = nullptr;
    CFancySlider* m_brightness = nullptr;
    CFancySlider* m_gamma = nullptr;
};

class CDialogBatchProcessExposureAuto : public CBatchExposureSubPage {
public:
    static constexpr int kTemplate = 10606;
    static constexpr UINT kTitle = 26633, kStrengthCaption = 26746;
    static constexpr int kStrengthSlider = 10862, kContrastAndColour = 10863, kContrastOnly = 10864, kReset = 10865,
                         kWarning = 10868;

    explicit CDialogBatchProcessExposureAuto(CDialogBatchProcessExposure* container)
        : CBatchExposureSubPage(kTemplate, container) {}
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    void Reset() override;
    CFancySlider* GetStrengthSlider() const { return m_strength; }
    wxRadioButton* GetRadio(bool contrastOnly) const { return contrastOnly ? m_contrastOnly : m_contrastAndColour; }

private:
    CFancySlider* m_strength = nullptr;
    wxRadioButton* m_contrastAndColour = nullptr;
    wxRadioButton* m_contrastOnly = nullptr;
};

class CDialogBatchProcessExposureLevels : public CBatchExposureSubPage {
public:
    static constexpr int kTemplate = 10810;
    static constexpr UINT kTitle = 26631;
    static constexpr int kHistogram = 10891, kMarker = 26608, kChannelCombo = 10892, kBlackEdit = 10881,
                         kGammaEdit = 10882, kWhiteEdit = 10883, kBlackClipEdit = 10884, kWhiteClipEdit = 10885;
    static constexpr int kBlackSpin = 10886, kGammaSpin = 10887, kWhiteSpin = 10888, kBlackClipSpin = 10889,
                         kWhiteClipSpin = 10890;
    static constexpr int kBlackPicker = 10893, kGreyPicker = 10894, kWhitePicker = 10895, kAutomatic = 10896,
                         kSwatch = 10903, kWarning = 10877, kReset = 10875;
    static constexpr UINT kLuminanceText = 26696, kRedText = 26697, kGreenText = 26698, kBlueText = 26699;
    static constexpr UINT kRedLabel = 26965, kGreenLabel = 26969, kBlueLabel = 26968;
    static constexpr std::array<int, 3> kPickerIcons{26100, 26104, 26101};
    static constexpr std::array<UINT, 3> kPickerTips{26280, 26281, 26282};
    static constexpr int kAutomaticMenu = 26205;
    static constexpr int kPerChannel = 26250, kColourLevels = 26251, kContrastLevels = 26252, kTolerance = 26253;

    explicit CDialogBatchProcessExposureLevels(CDialogBatchProcessExposure* container);
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    void OnActivate() override;
    void OnDeactivate() override { ReleaseViewTool(); }
    void SourceImageChanged() override;
    void RefreshViewTool() override { ResetValues(); }
    void Reset() override;
    // The colour-select tool's update: (1, blue green red) for a clicked pixel of the preview.
    void Update(int code, void* data) override;

    // An automatic command (26250 to 26253) as the menu sends it.
    void RunAutomaticCommand(int command);
    // The tolerance dialog; tests answer it themselves.
    void SetToleranceDialogRunner(std::function<bool(double& tolerance)> runner) { m_toleranceRunner = std::move(runner); }

    const LevelsState& GetLevels() const { return m_levels; }
    const LevelsEyedroppers& GetEyedroppers() const { return m_pickers; }
    wxTextCtrl* GetEdit(int id) const;
    wxChoice* GetChannelCombo() const { return m_channelCombo; }
    CVykButtonST* GetPickerButton(int picker) const;
    CHistogramMarker* GetMarker() const { return m_marker; }
    HistogramDisplay* GetHistogram() const { return m_histogram; }
    const std::array<unsigned char, 3>& GetPickedColour() const { return m_picked; }

private:
    void ResetValues();
    void UpdateDisplay();
    void UpdateClipping();
    void PlaceMarkers();
    void ShowChannel();
    void WriteEdit(int id, const std::wstring& text);
    void OnEditChanged(int id);
    void OnEditLeft(int id);
    void OnSpin(int id, int step);
    void OnMarker(wxEvent& event);
    void OnPickerClicked(int picker);
    void PaintSwatch(wxDC& dc);
    void RunToleranceDialog();
    const CHistogramSet* Counts() const;

    LevelsState m_levels;
    LevelsEyedroppers m_pickers;
    std::array<unsigned char, 3> m_picked{};  // blue, green, red
    std::wstring m_lastBlack, m_lastWhite, m_lastBlackClip, m_lastWhiteClip;
    bool m_quietEdits = false;  // while the page writes the edits itself
    std::function<bool(double& tolerance)> m_toleranceRunner;

    HistogramDisplay* m_histogram = nullptr;
    CHistogramMarker* m_marker = nullptr;
    wxChoice* m_channelCombo = nullptr;
    std::array<wxTextCtrl*, 5> m_edits{};  // black, gamma, white, black clip, white clip
    std::array<CVykButtonST*, 3> m_pickerButtons{};
    wxWindow* m_swatch = nullptr;
};

class CDialogBatchProcessExposureCurves : public CBatchExposureSubPage {
public:
    static constexpr int kTemplate = 10811;
    static constexpr UINT kTitle = 26790, kAxisCaption = 26815, kHistogramText = 26497;
    static constexpr int kCurve = 10898, kChannelCombo = 10899, kVerticalGradient = 10900,
                         kHorizontalGradient = 10901, kShowHistogram = 10902, kWarning = 10878, kReset = 10880;
    static constexpr UINT kRGBText = 12085, kRedText = 12086, kGreenText = 12087, kBlueText = 12088;

    explicit CDialogBatchProcessExposureCurves(CDialogBatchProcessExposure* container);
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    void SourceImageChanged() override;
    void Reset() override;

    CCurveControl* GetCurveControl() const { return m_curve; }
    wxChoice* GetChannelCombo() const { return m_channelCombo; }
    wxCheckBox* GetHistogramCheck() const { return m_showHistogram; }
    const BatchCurvePoints& GetPoints(int channel) const { return m_points[size_t(channel & 3)]; }
    const CHistogramSet& GetHistogramSet() const { return m_histogramSet; }
    // How many times the histogram was counted: only when the preview's picture changes.
    int GetHistogramCounts() const { return m_histogramCounts; }

private:
    void CaptureChannel(int channel);
    void ShowChannel();
    void StraightenAll();
    int CurrentChannel() const;

    std::array<BatchCurvePoints, 4> m_points;  // by curve channel: red, blue, green, RGB
    CHistogramSet m_histogramSet;
    CDIBPtr m_histogramSource;  // the picture the histogram was counted from
    int m_histogramCounts = 0;

    CCurveControl* m_curve = nullptr;
    CGradientWindow* m_vertical = nullptr;
    CGradientWindow* m_horizontal = nullptr;
    wxChoice* m_channelCombo = nullptr;
    wxCheckBox* m_showHistogram = nullptr;
};

class CDialogBatchProcessExposure : public CBatchSubPageContainer {
public:
    static constexpr int kTemplate = 10761;
    static constexpr UINT kTitle = 10631;
    static constexpr int kHelpTopic = 1650;
    static constexpr int kTabs = 10814;

    CDialogBatchProcessExposure();
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelpTopic; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void SourceImageChanged() override;

    // Every sub-page's warning button on or off, without notifications.
    void SetExposureWarning(bool on);

    CDialogBatchProcessExposureBright* GetBrightPage() const { return m_bright; }
    CDialogBatchProcessExposureLevels* GetLevelsPage() const { return m_levels; }
    CDialogBatchProcessExposureAuto* GetAutoPage() const { return m_auto; }
    CDialogBatchProcessExposureCurves* GetCurvesPage() const { return m_curves; }

private:
    std::array<CBatchExposureSubPage*, 4> Pages() const { return {m_bright, m_levels, m_auto, m_curves}; }

    CDialogBatchProcessExposureBright* m_bright;
    CDialogBatchProcessExposureLevels* m_levels;
    CDialogBatchProcessExposureAuto* m_auto;
    CDialogBatchProcessExposureCurves* m_curves;
};

// Registers the tab under its class name for the main page's tab map.
void RegisterBatchExposureTab();
