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

#include <wx/panel.h>

#include "DevelopMode/LightingRules.h"
#include "DevelopModeUI/DevelopGroup.h"

class CControlEvent;
class CDevelopLightingGroup;
class CFancySlider;
class CFlatComboBox;
class CLCELightEQCurveCtl;
class CVykButtonST;
class wxStaticText;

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
    IDevelopCallback* Callback() const;
    bool IsRecording() const;

    CDevelopLightingGroup* m_owner = nullptr;
};

// Until their own controls come, Simple and Advanced keep the settings of their mode as loaded,
// so that the lighting group reads and writes every mode whole.
class CDevelopLightingStubSubgroup : public CDevelopSubgroup {
public:
    explicit CDevelopLightingStubSubgroup(int mode) : m_mode(mode) {}
    bool Create(wxWindow* parent) override;
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;

private:
    int m_mode;
    CDevelopParams m_values;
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
    CDevelopLightingSubgroupLightEQ* GetLightEQ() const { return m_lightEQ; }
    CFlatComboBox* GetModeList() const { return m_modeList; }

private:
    CDevelopSubgroup* Current() const { return GetSubgroup(m_mode); }

    CFlatComboBox* m_modeList = nullptr;
    CDevelopLightingStubSubgroup* m_simple = nullptr;
    CDevelopLightingSubgroupLightEQ* m_lightEQ = nullptr;
    CDevelopLightingStubSubgroup* m_advanced = nullptr;
    std::array<CDevelopSubgroup*, lighting::kModeCount> m_subgroups{};
    int m_mode = -1;
};

// The registry's lighting values under the develop key.
int64_t ReadLightingRegistryValue(const wchar_t* name, DWORD defaultValue);
void WriteLightingRegistryValue(const wchar_t* name, DWORD value);
