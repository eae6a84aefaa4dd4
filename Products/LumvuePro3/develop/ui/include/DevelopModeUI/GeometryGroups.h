// Three groups of the Geometry tab: rotation (quarter turns, the straighten angle as five-degree
// steps plus a fine slider, the ±5° buttons, a line drawn along a horizon on the picture), perspective (four sliders) and lens distortion (one
// slider). Their arithmetic is DevelopMode/GeometryGroupsModel.h. Each change is one undo step
// named by the group; values loaded from code record none and are written back as they were
// loaded until the user moves the control.
#pragma once

#include <string>
#include <vector>

#include "DevelopMode/GeometryGroupsModel.h"
#include "DevelopModeUI/DevelopGroup.h"

class CSafeFancySlider;
class CVykButtonST;
class CDevelopGroupContainerCtrl;
class wxStaticText;

class CDevelopRotateGroup : public CDevelopGroup {
public:
    static constexpr int kTemplate = 27322;
    static constexpr int kRotateLeft = 27331, kRotateRight = 27332, kTurnState = 27336, kStraighten = 27337,
                         kMinusFive = 27338, kPlusFive = 27339, kLineTool = 27335;

    bool Create(wxWindow* parent);
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void GetSelection(DevelopGroupSelection& out) override;
    void OnBecameCurrent() override {}
    void OnViewToolChanged(void* tool) override;
    void OnImageRendered() override;
    // The line tool's reports: a drawn line's angle, and a step of the angle in tenths.
    void Update(int kind, void* data) override;

    void RotateLeft();
    void RotateRight();
    void MinusFive();
    void PlusFive();
    // The slider as the user moves it.
    void MoveSlider(int value);
    // The line tool's button as the user clicks it: down starts drawing a line on the picture
    // (after the picture is rendered straight again when it was straightened), up leaves it.
    void ToggleLineTool();

    int QuarterTurns() const { return m_quarterTurns; }
    const StraightenModel& Straighten() const { return m_straighten; }
    CSafeFancySlider* GetSlider() const { return m_slider; }
    wxStaticText* GetTurnText() const { return m_turnText; }
    CVykButtonST* GetButton(int id) const;

private:
    void ShowStraighten();
    void Changed();
    void StartLineTool();
    void LeaveLineTool();

    int m_quarterTurns = 0;
    bool m_toolPending = false;
    StraightenModel m_straighten;
    double m_loadedAngle = 0;
    bool m_angleMoved = false;
    bool m_loading = false;
    CSafeFancySlider* m_slider = nullptr;
    wxStaticText* m_turnText = nullptr;
    wxStaticText* m_angleText = nullptr;
    CVykButtonST* m_lineButton = nullptr;
    std::vector<CVykButtonST*> m_buttons;
};

// A group of sliders that each show one int setting of the record.
class CDevelopSliderGroup : public CDevelopGroup {
public:
    struct Slider {
        int id;
        std::wstring caption;
        int32_t CDevelopParams::*value;
    };
    CDevelopSliderGroup(std::wstring title, int owned, int32_t CDevelopParams::*active, std::vector<Slider> sliders);

    bool Create(wxWindow* parent);
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void GetSelection(DevelopGroupSelection& out) override;
    void OnBecameCurrent() override {}

    CSafeFancySlider* GetSlider(size_t index) const { return index < m_sliders.size() ? m_sliders[index] : nullptr; }
    void MoveSlider(size_t index, int value);

private:
    void OnSliderChanged();

    std::wstring m_title;
    int m_owned;
    int32_t CDevelopParams::*m_activeField;
    std::vector<Slider> m_spec;
    std::vector<CSafeFancySlider*> m_sliders;
    bool m_loading = false;
};

// Perspective (template 27318) and lens distortion (27316).
CDevelopSliderGroup* MakePerspectiveGroup();
CDevelopSliderGroup* MakeLensDistortionGroup();

// The Geometry tab's groups in their column, in the tab's order: lens distortion, rotation,
// perspective, crop. The groups are the container's windows.
std::vector<CDevelopGroup*> AddGeometryGroups(CDevelopGroupContainerCtrl* container);
