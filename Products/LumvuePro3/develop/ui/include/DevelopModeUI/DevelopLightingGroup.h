// The Tune tab's lighting group: it brightens shadows and darkens highlights by the brightening
// and darkening light curves of local contrast enhancement. A mode list switches between three
// subgroups (Simple, LightEQ, Advanced); only the current one is shown, and only it writes its
// settings. The LightEQ subgroup is a light equaliser: two amounts that fill 2 to 9 bands
// automatically, the bands as two rows of small sliders around the curve display, and edits by
// dragging, the wheel and double-clicks on the display or on the picture (the drag tool).
#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/cursor.h>
#include <wx/panel.h>

#include "DevelopMode/LightingRules.h"
#include "Develop/LCELightCurve.h"
#include "DevelopModeUI/DevelopGroup.h"

class CControlEvent;
class CDevelopLightingGroup;
class CFancySlider;
class CFlatComboBox;
class CLCELightCurveCtl;
class CLCELightEQCurveCtl;
class CVykButtonST;
class wxStaticText;
class wxToggleButton;
struct ToolInfo;

// A subgroup of the lighting group: a panel of the group that reads and writes the settings of
// its mode and reaches the page through the group.
class CDevelopSubgroup : public wxPanel {
public:
    void SetOwner(CDevelopLightingGroup* owner) { m_owner = owner; }
    CDevelopLightingGroup* GetOwner() const { return m_owner; }

    virtual bool Create(wxWindow* parent) = 0;
    virtual void WriteParams(CDevelopParams& out) = 0;
    virtual void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) = 0;
    virtual void OnImageRendered() {}
    virtual void* ActivateTool(bool /*on*/) { return nullptr; }
    virtual void OnViewToolChanged(void* /*tool*/) {}
    virtual void OnNewImage() {}

protected:
    bool CreatePanel(wxWindow* parent, const wxSize& size);
    void SetGroupActive(bool on);
    void NotifyGroup();
    // The level statistics of the page's last render into `curve`; false without them.
    bool GiveLevelHistograms(CLCELightCurve& curve);
    // After a change by the user (not while loading): switches an inactive group on, which
    // reports the change itself; true when it did, and the caller then reports nothing more.
    bool SwitchGroupOnAfterUserChange(bool loading);
    // Takes the develop view's drag tool up for `observer` with `cursor` (`on`), or gives it back;
    // `held` is the tool the observer is attached to. The tool, or null.
    void* TakeDragTool(bool on, IObserver* observer, CSubject*& held, const wxCursor& cursor, const ToolInfo& hint);
    // Sets a slider's caption with its range kept, and its position.
    void ShowSliderCaption(CFancySlider* slider, const std::wstring& caption, int& busy);
    IDevelopCallback* Callback() const;
    bool IsRecording() const;

    CDevelopLightingGroup* m_owner = nullptr;
};

// Shadows, midtones and highlights: three sliders, the image's proposal (the automatic button),
// and clicks and drags on the picture that lift or lower the tones under the pointer. The curves
// follow from the three values: the subgroup stores none.
class CDevelopLightingSubgroupSimple : public CDevelopSubgroup, public IObserver {
public:
    static constexpr int kShadowsSlider = 27299, kMidtonesSlider = 27302, kHighlightsSlider = 27301,
                         kAutoButton = 27304, kToolButton = 27327, kToolImage = 27241, kToolTip = 26125;
    static constexpr int kShadows = 0, kMidtones = 1, kHighlights = 2;

    CDevelopLightingSubgroupSimple();
    ~CDevelopLightingSubgroupSimple() override;
    bool Create(wxWindow* parent) override;
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnImageRendered() override;
    void* ActivateTool(bool on) override;
    void OnViewToolChanged(void* tool) override;
    // The drag tool's events.
    void Update(int code, void* data) override;

    // The image's proposal; nothing without an analysis.
    void RunAuto();
    CFancySlider* GetSlider(int zone) const;
    CVykButtonST* GetAutoButton() const { return m_autoButton; }
    wxToggleButton* GetToolButton() const { return m_toolButton; }

private:
    void AdjustToLevels(int darkLevel, int brightLevel);
    void SetZones(double shadows, double midtones, double highlights);
    void OnControl(CControlEvent& event);

    std::array<CFancySlider*, 3> m_sliders{};
    CVykButtonST* m_autoButton = nullptr;
    wxToggleButton* m_toolButton = nullptr;
    CLCELightCurve m_curve;  // the analysis only: the processor builds the curves
    wxCursor m_cursor;
    int m_busy = 0;
    CSubject* m_tool = nullptr;
};

// The brightening and the darkening curve, each from a compression and an amplification slider,
// the automatic button, picks, drags and wheel turns on the picture, or edits on the curve display
// itself; a curve edited by hand stays as it is until its compression, a pick or the automatic
// button builds it again, and its compression slider says so meanwhile.
class CDevelopLightingSubgroupAdvanced : public CDevelopSubgroup, public IObserver {
public:
    static constexpr int kBrighteningComp = 27166, kBrighteningAmp = 27167, kDarkeningComp = 27168,
                         kDarkeningAmp = 27169, kAutoButton = 27304, kCurveDisplay = 27096, kToolId = 27327;

    CDevelopLightingSubgroupAdvanced();
    ~CDevelopLightingSubgroupAdvanced() override;
    bool Create(wxWindow* parent) override;
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnImageRendered() override;
    void* ActivateTool(bool on) override;
    void OnNewImage() override;
    void Update(int code, void* data) override;

    void RunAuto();
    // A level picked for brightening or darkening (the display's double-click, a click on the picture).
    void PickLevel(bool darkening, int level);
    // The display's curve was edited by hand.
    void OnHandEdit(bool darkening);

    const lighting::AdvancedSide& Side(bool darkening) const { return darkening ? m_darkening : m_brightening; }
    CFancySlider* GetSlider(int id) const;
    CLCELightCurveCtl* GetCurveDisplay() const { return m_curve; }
    CVykButtonST* GetAutoButton() const { return m_autoButton; }
    // Whether Ctrl and the A key are down (a test holds them without a keyboard; -1: the keyboard's).
    void SetKeyOverrides(int ctrl, int aKey) { m_ctrlKey = ctrl, m_aKey = aKey; }

private:
    lighting::AdvancedSide& SideOf(bool darkening) { return darkening ? m_darkening : m_brightening; }
    void RunStep(bool darkening, lighting::CurveStep step, int level = -1);
    void ShowSide(bool darkening);
    void Synchronise();
    void UpdateCaptions();
    void AfterChange();
    void MoveSlider(int id, int position);
    bool CtrlDown() const;
    bool AKeyDown() const;
    void OnControl(CControlEvent& event);

    CFancySlider* m_bComp = nullptr;
    CFancySlider* m_bAmp = nullptr;
    CFancySlider* m_dComp = nullptr;
    CFancySlider* m_dAmp = nullptr;
    CVykButtonST* m_autoButton = nullptr;
    CLCELightCurveCtl* m_curve = nullptr;
    std::wstring m_captions[2];  // of B and D as the layout gives them
    lighting::AdvancedSide m_brightening{false}, m_darkening{true};
    int m_busy = 0;
    int m_ctrlKey = -1, m_aKey = -1;
    POINT m_previous{};  // the last drag event's position
    CSubject* m_tool = nullptr;
};

class CDevelopLightingSubgroupLightEQ : public CDevelopSubgroup, public IObserver {
public:
    static constexpr int kBrighteningSlider = 27299, kDarkeningSlider = 27301, kCurveDisplay = 27096,
                         kBandCountList = 27281, kAutoButton = 27304, kFirstBrighteningBand = 26977,
                         kFirstDarkeningBand = 26986, kToolId = 27327, kManualText = 27203;

    CDevelopLightingSubgroupLightEQ();
    ~CDevelopLightingSubgroupLightEQ() override;
    bool Create(wxWindow* parent) override;
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnImageRendered() override;
    void* ActivateTool(bool on) override;
    void OnNewImage() override;
    // The drag tool's events.
    void Update(int code, void* data) override;

    // The curve display's edit records and level messages, as the display sends them.
    void OnLightCurveEdit(const lighting::LightCurveEdit& edit);
    void SetAmountFromLevel(bool darkening, int level);
    void SetBandCount(int count);
    void RunAutoAmounts();

    int GetBandCount() const { return m_bandCount; }
    const lighting::BandSet& Bands(bool darkening) const { return darkening ? m_darkening : m_brightening; }
    bool IsAuto(bool darkening) const { return (darkening ? m_darkenAuto : m_brightenAuto) != 0; }
    CFancySlider* GetAmountSlider(bool darkening) const { return darkening ? m_darkeningSlider : m_brighteningSlider; }
    CFancySlider* GetBandSlider(bool darkening, int band) const;
    CFlatComboBox* GetBandCountList() const { return m_bandCountList; }
    CLCELightEQCurveCtl* GetCurveDisplay() const { return m_curve; }
    CVykButtonST* GetAutoButton() const { return m_autoButton; }
    // Whether the A key is down (a test holds it without a keyboard).
    void SetAllBandsKeyOverride(int state) { m_allBandsKey = state; }

private:
    void LayoutBands();
    void SetSlidersAutomatically(bool brighten, bool darken);
    void UpdateCaptions();
    void ApplyBandsToCurve();
    void ReadBandsFromSliders();
    void AfterUserChange();
    bool AllBandsKeyDown() const;
    void OnControl(CControlEvent& event);

    CFancySlider* m_brighteningSlider = nullptr;
    CFancySlider* m_darkeningSlider = nullptr;
    CLCELightEQCurveCtl* m_curve = nullptr;
    CFlatComboBox* m_bandCountList = nullptr;
    CVykButtonST* m_autoButton = nullptr;
    std::wstring m_baseCaptions[2];
    std::array<CFancySlider*, lighting::kMostBands> m_brighteningBands{};
    std::array<CFancySlider*, lighting::kMostBands> m_darkeningBands{};
    int m_busy = 0;
    int m_bandCount = lighting::kDefaultBandCount;
    lighting::BandSet m_brightening, m_darkening;
    int m_brightenAuto = 1, m_darkenAuto = 1;
    int m_allBandsKey = -1;  // -1: the keyboard's state
    CSubject* m_tool = nullptr;
};

class CDevelopLightingGroup : public CDevelopGroup {
public:
    static constexpr int kModeList = 27326;
    // The last mode chosen and the last band count, under the develop key.
    static constexpr wchar_t kModeValue[] = L"Lighting.Mode";
    static constexpr wchar_t kBandCountValue[] = L"LightEQ.NumPoints";

    CDevelopLightingGroup();
    ~CDevelopLightingGroup() override;
    bool Create(wxWindow* parent);

    void GetSelection(DevelopGroupSelection& out) override;
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnNewImage() override;
    void* ActivateTool(bool on) override;
    void OnViewToolChanged(void* tool) override;
    void OnImageRendered() override;
    // The test event of the mode and where the list and the display show.
    void NoteState();

    // The mode as the list would choose it (-1: the registry's last one); the user's choice also
    // writes the registry and asks for a processed image when it has none.
    void SelectMode(int index);
    void ChooseMode(int index);
    int GetMode() const { return m_mode; }
    CDevelopSubgroup* GetSubgroup(int mode) const;
    CDevelopLightingSubgroupSimple* GetSimple() const { return m_simple; }
    CDevelopLightingSubgroupLightEQ* GetLightEQ() const { return m_lightEQ; }
    CDevelopLightingSubgroupAdvanced* GetAdvanced() const { return m_advanced; }
    CFlatComboBox* GetModeList() const { return m_modeList; }

private:
    CDevelopSubgroup* Current() const { return GetSubgroup(m_mode); }

    CFlatComboBox* m_modeList = nullptr;
    CDevelopLightingSubgroupSimple* m_simple = nullptr;
    CDevelopLightingSubgroupLightEQ* m_lightEQ = nullptr;
    CDevelopLightingSubgroupAdvanced* m_advanced = nullptr;
    std::array<CDevelopSubgroup*, lighting::kModeCount> m_subgroups{};
    int m_mode = -1;
};

// The registry's lighting values under the develop key.
int64_t ReadLightingRegistryValue(const wchar_t* name, DWORD defaultValue);
void WriteLightingRegistryValue(const wchar_t* name, DWORD value);
