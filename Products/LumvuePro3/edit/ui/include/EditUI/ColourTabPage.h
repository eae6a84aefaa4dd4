// What the colour group's pages have in common on the screen: their row of the colour pages'
// table answers the tab information, title, help id and pixel formats; the strength slider and
// the reset button are made and themed alike; and a change asks the host for one render.
#pragma once

#include <string>

#include "Edit/ColourPages.h"
#include "EditUI/TabFilterPage.h"

class CSafeFancySlider;
class CSurveyButton;

class CColourTabPage : public CTabFilterPage {
public:
    static constexpr int kStrength = 26351, kReset = 26430;
    static constexpr UINT kStrengthText = 26746, kResetTip = 26121;
    // The filter pages' light slider look, themed or not: the dark look 33 would put the slider's
    // black caption on a dark channel.
    static constexpr int kSliderLook = 0;

    explicit CColourTabPage(const ColourPageRow& row);

    int CreatePage(wxWindow* parent) override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    std::wstring GetTitle(int flag) override;
    int GetHelpId() override { return m_row.helpId; }

    CSafeFancySlider* GetStrengthSlider() const { return m_strength; }
    CSurveyButton* GetResetButton() const { return m_reset; }

protected:
    static constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24;

    // The strength slider at `top`; its bottom.
    int MakeStrengthSlider(int top, int minimum, int maximum, int defaultValue);
    // The reset button right-aligned at `top`, calling the page's ResetControls; its bottom.
    int MakeResetButton(int top);
    virtual void ResetControls() = 0;
    virtual void OnStrengthChanged(int strength) = 0;
    // Asks the host for one render unless the page is setting its own controls.
    void Refresh0();
    // Sets the slider without the render its change would ask for.
    void ShowStrength(int strength);
    // Asks the host for the view tool `id` and observes it while the page is active; the tool, or
    // null without a host or a tool.
    CSubject* ObserveViewTool(ToolGuid id, const ToolInfo* hint);
    // The text a preset item carries, up to its terminator.
    static std::wstring TextOf(const CPresetItem& item);

    const ColourPageRow& m_row;
    CSafeFancySlider* m_strength = nullptr;
    CSurveyButton* m_reset = nullptr;
    bool m_quiet = false;
};
