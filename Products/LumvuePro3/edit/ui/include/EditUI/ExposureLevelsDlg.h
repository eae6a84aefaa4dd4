// The levels page of the exposure group: black point, white point and gamma of the luminance or of
// each colour channel, typed, spun, dragged on the markers under the histogram or picked from the
// picture with three eyedroppers through the colour-select tool; the share of pixels each point
// clips; three automatic settings with a clipping tolerance kept per user. The rules live in
// LevelsState (the levels operation); this window shows them and renders through that operation.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "EditUI/TabFilterPage.h"
#include "LevelsOperation/LevelsState.h"

class CAMSEditWindow;
class CFlatComboBox;
class CHistogramMarker;
class CSurveyButton;
class CVykButtonST;
class CVykEdit;
class CVykSpinButtonCtrl;
class HistogramDisplay;
class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class CExposureLevelsDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26014;
    static constexpr int kChannelCombo = 26350, kBlackEdit = 26313, kWhiteEdit = 26323, kGammaEdit = 26319,
                         kBlackClipEdit = 26326, kWhiteClipEdit = 26328;
    static constexpr int kBlackSpin = 26330, kWhiteSpin = 26339, kGammaSpin = 26335, kBlackClipSpin = 26342,
                         kWhiteClipSpin = 26348;
    static constexpr int kHistogram = 26349, kMarkerPlaceholder = 26389, kMarker = 26608;
    static constexpr int kBlackPicker = 26359, kGreyPicker = 26360, kWhitePicker = 26361, kSwatch = 26968;
    static constexpr int kCurveCheck = 26408, kAutomatic = 26362, kReset = 26430, kWarning = 26496;
    static constexpr UINT kTitleText = 26631, kDescription = 26751, kLuminanceText = 26696, kRedText = 26697,
                          kGreenText = 26698, kBlueText = 26699, kResetTip = 26121, kWarningTip = 26729;
    static constexpr UINT kRedLabel = 26965, kGreenLabel = 26969, kBlueLabel = 26968, kCurveCheckText = 26408;
    static constexpr std::array<UINT, 3> kPresetNames{26671, 26672, 26673};
    static constexpr std::array<int, 3> kPickerIcons{26100, 26104, 26101};
    static constexpr std::array<UINT, 3> kPickerTips{26281, 26282, 26280};
    static constexpr int kAutomaticMenu = 26205;
    static constexpr int kDarkestBrightest = 26250, kPerChannel = 26251, kLuminanceRange = 26252, kTolerance = 26253;
    static constexpr int kWarningOnIcon = 27428, kWarningOffIcon = 27429;
    static constexpr uint32_t kTabFlags = 71, kTabKind = 325;

    CExposureLevelsDlg();
    ~CExposureLevelsDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Reset() override;
    int HasEffect(int flag) override;
    void SetSourceImage(const CDIBPtr& image) override;
    void OnImageChanged() override;
    int GetHelpId() override { return 12120; }
    int HandlesEKey() override { return 1; }
    void Update(int code, void* data) override;
    static bool SupportsFormat(int pixelFormat);

    // An automatic-levels menu command (26250 to 26253), as the menu sends it.
    void RunAutomaticCommand(int command);
    // Runs the tolerance dialog: true with the new tolerance on OK. By default the dialog runs
    // modally; tests answer it themselves.
    void SetToleranceDialogRunner(std::function<bool(double& tolerance)> runner) { m_toleranceRunner = std::move(runner); }

    const LevelsState& GetState() const { return m_state; }
    const LevelsEyedroppers& GetEyedroppers() const { return m_eyedroppers; }
    CFlatComboBox* GetChannelCombo() const { return m_channelCombo; }
    wxTextCtrl* GetEdit(int id) const;
    HistogramDisplay* GetHistogram() const { return m_histogram; }
    CHistogramMarker* GetMarker() const { return m_marker; }
    CVykButtonST* GetPickerButton(int picker) const;
    wxWindow* GetSwatch() const { return m_swatch; }
    // The picked colour: blue, green, red.
    const std::array<unsigned char, 3>& GetSwatchColour() const { return m_swatchColour; }

private:
    void Refresh0();
    int Channel() const { return m_state.channel; }
    void UpdateHistogramWindow();
    // Writes black, white, gamma and both clip percentages of the current channel into the edits.
    void UpdateEdits();
    void WriteEdit(int id, const std::wstring& text);
    void PlaceMarkers();
    // The histogram window, the edits and the markers from the state.
    void ShowState();
    void SelectEntry(int entry);
    void OnEditChanged(int id);
    void OnEditLeft(int id);
    void OnSpin(int id, int step);
    void OnMarker(wxEvent& event);
    void OnPickerClicked(int picker);
    void ShowPickerButtons();
    void OnWarningClicked();
    void PaintSwatch(wxDC& dc);
    void RunToleranceDialog();
    const CHistogramSet* Counts() const;

    LevelsState m_state;
    LevelsEyedroppers m_eyedroppers;
    // The texts the page itself last wrote into the black, black-clip, white and white-clip edits.
    std::wstring m_lastBlack, m_lastBlackClip, m_lastWhite, m_lastWhiteClip;
    int m_blackGuard = 1, m_whiteGuard = 1;
    int m_refreshGuard = 0;  // 1 while edit notifications may act
    std::array<unsigned char, 3> m_swatchColour{};
    std::array<std::wstring, 3> m_presetTexts;
    std::function<bool(double& tolerance)> m_toleranceRunner;

    CFlatComboBox* m_channelCombo = nullptr;
    CVykEdit* m_blackEdit = nullptr;
    CVykEdit* m_whiteEdit = nullptr;
    CAMSEditWindow* m_gammaEdit = nullptr;
    CAMSEditWindow* m_blackClipEdit = nullptr;
    CAMSEditWindow* m_whiteClipEdit = nullptr;
    std::array<CVykSpinButtonCtrl*, 5> m_spins{};
    HistogramDisplay* m_histogram = nullptr;
    CHistogramMarker* m_marker = nullptr;
    std::array<CVykButtonST*, 3> m_pickers{};
    wxWindow* m_swatch = nullptr;
    wxCheckBox* m_curveCheck = nullptr;
    CVykButtonST* m_automatic = nullptr;
    CSurveyButton* m_reset = nullptr;
    CVykButtonST* m_warning = nullptr;
};
