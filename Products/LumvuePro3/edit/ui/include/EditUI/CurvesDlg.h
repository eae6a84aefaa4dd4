// The tone-curve page of the exposure group: four curves (composite, red, green, blue) edited one at
// a time in the curve control over the picture's histogram, sampled into lookup tables at the
// source's depth and rendered through the curves operation, with the exposure-warning overlay. The
// curves themselves, their settings text and the tables live in CurveSet (the curves operation);
// the control holds only the selected curve.
#pragma once

#include <string>

#include "CurvesOperation/CurveSet.h"
#include "EditUI/TabFilterPage.h"
#include "ImageLib/HistogramSet.h"

class CCurveControl;
class CFlatComboBox;
class CGradientWindow;
class CVykButtonST;
class CSurveyButton;
class wxCheckBox;
class wxPaintEvent;

class CCurvesDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26036;
    static constexpr int kCurve = 26491, kChannelCombo = 26492, kVerticalGradient = 26493,
                         kHorizontalGradient = 26494, kReset = 26495, kWarning = 26496, kShowHistogram = 26497;
    static constexpr UINT kTitleText = 26790, kSideCaption = 26815, kPresetName = 26685, kWarningTip = 26729,
                          kResetTip = 26121, kHistogramText = 26497;
    static constexpr UINT kCompositeText = 26634, kRedText = 26697, kGreenText = 26698, kBlueText = 26699;
    static constexpr int kWarningOnIcon = 27428, kWarningOffIcon = 27429;
    static constexpr uint32_t kTabFlags = 71, kTabKind = 325;
    // Where the side caption's centre stands.
    static constexpr int kCaptionX = 27;

    CCurvesDlg();
    ~CCurvesDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Reset() override;
    int HasEffect(int flag) override;
    void SetSourceImage(const CDIBPtr& image) override;
    void OnImageChanged() override;
    int GetHelpId() override { return 12140; }
    int HandlesEKey() override { return 1; }
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB.
    static bool SupportsFormat(int pixelFormat);

    // The page's state and controls, for the group and the tests.
    const CurveSet& GetCurves() const { return m_curves; }
    const CurveTables& GetTables() const { return m_tables; }
    int GetTableSize() const { return m_tableSize; }
    CCurveControl* GetCurveControl() const { return m_curve; }
    CFlatComboBox* GetChannelCombo() const { return m_channelCombo; }
    wxCheckBox* GetHistogramCheck() const { return m_showHistogram; }
    CVykButtonST* GetWarningButton() const { return m_warning; }
    CGradientWindow* GetGradient(bool vertical) const { return vertical ? m_vertical : m_horizontal; }
    // Selects a combo entry as the user does (0 composite, 1 red, 2 green, 3 blue).
    void SelectChannelEntry(int entry);

private:
    void Refresh0();
    int SourceTableSize() const;
    // The selected curve read back from the control: its table at the page's size (the source's
    // when it may change) and its nodes.
    void ReadCurveBack();
    // Every curve sampled at `tableSize`, then the selected one back in the control.
    void PushAllCurves(int tableSize);
    void RefreshHistogram(const CDIBPtr& image);
    void ShowChannel();
    void OnCurveChanged(wxEvent& event);
    void OnWarningClicked();
    void OnPaint(wxPaintEvent& event);

    CurveSet m_curves;
    CurveTables m_tables;
    int m_tableSize = 0;
    CHistogramSet m_histogram;
    std::wstring m_presetText;  // lives as long as the preset strip may read it

    CCurveControl* m_curve = nullptr;
    CFlatComboBox* m_channelCombo = nullptr;
    CGradientWindow* m_vertical = nullptr;
    CGradientWindow* m_horizontal = nullptr;
    wxCheckBox* m_showHistogram = nullptr;
    CVykButtonST* m_warning = nullptr;
    CSurveyButton* m_reset = nullptr;
};
