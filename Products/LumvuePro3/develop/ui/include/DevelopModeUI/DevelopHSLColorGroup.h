// The Tune tab's advanced HSL group: saturation, brightness and hue changed per hue. Each of its
// three tabs has a curve over the hue circle, an offset slider that lifts or lowers the whole curve
// and eight colour sliders, each a bell around one hue; the curve and the sliders compose the curve
// the develop settings carry. A drag up or down on the picture moves the two colour sliders nearest
// to the hue under the pointer. The arithmetic lives in DevelopMode/DevelopHslModel.h.
#pragma once

#include <array>

#include "DevelopMode/DevelopHslModel.h"
#include "DevelopModeUI/DevelopGroup.h"

class CCurveControl;
class CSafeFancySlider;
class CTabCtrlSetGroupColors;

class CDevelopHSLColorGroup : public CDevelopGroup {
public:
    static constexpr int kTemplate = 27380, kTabStrip = 27383, kCurve = 27381, kDragToolId = 27379;
    static constexpr std::array<int, kAdvancedHslTabs> kOffsetSliders{7560, 7561, 7562};
    static constexpr std::array<int, kAdvancedHslTabs> kFirstColourSlider{3650, 3660, 3670};
    static constexpr int kCurveWidth = 240, kCurveHeight = 120;

    CDevelopHSLColorGroup();
    ~CDevelopHSLColorGroup() override;
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void GetSelection(DevelopGroupSelection& out) override;
    void GetTitle(std::wstring& out) override;
    void* ActivateTool(bool on) override;
    void Update(int code, void* data) override;

    int GetCurrentTab() const { return m_tab; }
    CTabCtrlSetGroupColors* GetTabStrip() const { return m_tabs; }
    CCurveControl* GetCurve() const { return m_curve; }
    CSafeFancySlider* GetOffsetSlider(int tab) const { return m_offsets[size_t(tab)]; }
    CSafeFancySlider* GetColourSlider(int tab, int anchor) const { return m_colours[size_t(tab)][size_t(anchor)]; }
    const DevelopHslModel& Model() const { return m_model; }

private:
    void ResetCurves();
    // The control's curve of the current tab sampled and read back, and the tab composed.
    void Compose();
    void ShowTab(int tab);
    void OnSliderChanged(wxWindow* slider);
    void OnCurveEdited();
    // The sliders show the model's values without reporting.
    void LoadSliders(int tab);
    void MoveFromDrag(int which, int dy);

    DevelopHslModel m_model;
    int m_tab = 0;
    CTabCtrlSetGroupColors* m_tabs = nullptr;
    CCurveControl* m_curve = nullptr;
    std::array<CSafeFancySlider*, kAdvancedHslTabs> m_offsets{};
    std::array<std::array<CSafeFancySlider*, kAdvancedHslBands>, kAdvancedHslTabs> m_colours{};
    // The drag: the two anchors and their sliders' positions when it began.
    BandPick m_pick;
    std::array<int, 2> m_pickStart{};
    bool m_quiet = false;        // values set from code: the sliders' and the curve's reports are not changes
};
