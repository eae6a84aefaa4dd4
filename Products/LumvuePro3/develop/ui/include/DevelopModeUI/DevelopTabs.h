// The develop page's three tabs as windows: Tune (histogram above exposure, colour, lighting,
// HSL, curves and advanced colour), Detail (the 1:1 preview above sharpening and noise
// reduction) and Geometry (lens distortion, rotation, perspective, crop). Each tab shows a row
// of small buttons — its own toggles on the left; undo, redo, help and the tab menu on the right
// — an optional panel below it and the column of its control groups. It passes the page's
// requests on to its groups and runs the tab-wide commands (copy, paste, presets, reset, the
// opening and the last used settings) on its own groups only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "DevelopMode/DevelopTab.h"
#include "DevelopModeUI/DevelopSettingsMenu.h"

class CDevelopAdvancedColorGroup;
class CDevelopColorGroup;
class CDevelopCropGroup;
class CDevelopCurvesGroup;
class CDevelopExposureGroup;
class CDevelopGroup;
class CDevelopGroupContainerCtrl;
class CDevelopHSLColorGroup;
class CDevelopHistogramGroup;
class CDevelopLightingGroup;
class CDevelopNoiseReductionGroup;
class CDevelopPreviewGroup;
class CDevelopRotateGroup;
class CDevelopSharpeningGroup;
class CDevelopSliderGroup;
class CGeometryCropTool;
class CVykButtonST;
class IDevelopCommandDialogs;
class wxMenu;

// Where the tabs keep their toggles' states.
inline constexpr wchar_t kDevelopTabSettingsKey[] = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop";

class CDevelopTabWindow : public wxPanel, public CDevelopTab, private IDevelopSettingsOwner {
public:
    static constexpr int kUndoButton = 26391, kRedoButton = 26392, kHelpButton = 26410, kMenuButton = 27307;
    static constexpr unsigned kMenuId = 27371;
    static constexpr int kRowHeight = 20, kButtonSize = 20;
    static constexpr unsigned kResetAllText = 27273;

    // A left toggle of the button row and the registry value that keeps its state.
    struct ToggleSpec {
        int id;
        unsigned checkedIcon, uncheckedIcon, tooltip;
        const wchar_t* value;  // null: a push button, kept nowhere
        int defaultState;
    };

    ~CDevelopTabWindow() override;

    // The window, its column, its buttons, its groups and its toggles; false when the window or
    // its column could not be made (a group that could not be made is left out).
    bool Create(wxWindow* parent);
    void SetDialogs(IDevelopCommandDialogs* dialogs);

    // CDevelopTab.
    void SetCallback(IDevelopCallback* callback) override;
    std::wstring GetTitle() override { return m_title; }
    void GetParams(CDevelopParams& out) override;
    void SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnNewImage() override;
    void OnImageReady() override;
    void Activate(int on) override;
    void Refresh() override;
    // The toolkit's repaint, called with its arguments; Refresh() without them is this class's own.
    void Refresh(bool eraseBackground, const wxRect* rect = nullptr) override { wxPanel::Refresh(eraseBackground, rect); }
    void SetUndoRedo(bool canUndo, const std::wstring& undo, bool canRedo, const std::wstring& redo) override;
    void SetAutoCollapse(int value, int collapseNow) override;
    bool HasGroups() override;
    void ExpandAllGroups() override;
    void CollapseAllGroups() override;

    virtual int GetHelpId() const = 0;
    // The neutral settings for the tab's groups, one undo step.
    virtual void ResetAll();
    void ShowHelp();

    // The tab menu as it would open now, and its command carried out.
    std::unique_ptr<wxMenu> BuildTabMenu();
    void RunTabCommand(int command) { m_menu.Run(command); }
    const std::wstring& GetPresetName() const { return m_menu.LastPresetName(); }

    CDevelopGroupContainerCtrl* GetContainer() const { return m_container; }
    CVykButtonST* GetButton(int id) const;
    // The tab's groups in the order they write, load and refresh.
    const std::vector<CDevelopGroup*>& GetGroups() const { return m_groups; }
    template <class Group>
    Group* FindGroup() const {
        for (CDevelopGroup* group : m_groups)
            if (auto* found = dynamic_cast<Group*>(group)) return found;
        return nullptr;
    }
    // The column's first group.
    CDevelopGroup* GetGroup() const;
    // A control of the column that takes the focus.
    virtual wxWindow* GetFocusTarget() const;
    int GetTopOffset() const { return m_topOffset; }
    bool NeedsRefresh() const { return m_needsRefresh; }

protected:
    CDevelopTabWindow(unsigned titleId, const wchar_t* fallbackTitle);

    // The subclass's groups: made, kept in writing order in `m_groups` and added to the column.
    virtual void CreateGroups() = 0;
    virtual std::vector<ToggleSpec> Toggles() const { return {}; }
    // Places the panel below the button row and sets the top offset.
    virtual void PlacePanel(int /*width*/) {}
    virtual void OnToggle(int /*id*/) {}
    // A group made with the tab's page and dialogs; null (and nothing kept) when it fails.
    template <class Group>
    Group* MakeGroup(wxWindow* parent);
    CVykButtonST* GetToggle(int id) const;
    void Relayout();

    std::vector<CDevelopGroup*> m_groups;
    CDevelopGroupContainerCtrl* m_container = nullptr;
    int m_topOffset = 0;

private:
    // IDevelopSettingsOwner: the tab menu works on the tab's groups.
    std::wstring SettingsOwnerTitle() override { return m_title; }
    void SettingsOwnerSelection(DevelopGroupSelection& out) override { GetSelection(out); }
    void WriteOwnerParams(CDevelopParams& out) override { GetParams(out); }
    void LoadOwnerParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void ResetOwner() override { ResetAll(); }
    IDevelopCallback* SettingsOwnerCallback() override { return m_callback; }
    IDevelopCommandDialogs* SettingsOwnerDialogs() override { return m_dialogs; }

    void CreateButtons();
    void CreateToggles();
    void SaveToggles() const;
    void OnButton(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    std::wstring m_title;
    std::array<CVykButtonST*, 4> m_buttons{};
    std::vector<std::pair<ToggleSpec, CVykButtonST*>> m_toggles;
    IDevelopCommandDialogs* m_dialogs = nullptr;
    CDevelopSettingsMenu m_menu;
    bool m_needsRefresh = false;
};

class CDevelopTuneTab : public CDevelopTabWindow {
public:
    static constexpr unsigned kTitle = 27260;
    static constexpr int kHelpId = 12000;
    static constexpr int kHistogramToggle = 26349, kClippingToggle = 26496;

    CDevelopTuneTab();
    int GetHelpId() const override { return kHelpId; }
    void GetSelection(DevelopGroupSelection& out) override;
    void OnNewImage() override;
    void OnImageReady() override;
    void OnViewToolChanged(void* tool) override;
    void OnKey(int key, int pressed) override;
    void ResetAll() override;

    bool IsClippingShown() override;
    void SetHistograms(const CHistogramSet& curves, const CHistogramSet& histogram) override;
    void SetHistogramValues(double black, double white) override;
    bool GetAsShotTemperature(int& temperature, int& tint) override;
    void OnCameraCurvesChanged() override;

    CDevelopHistogramGroup* GetHistogramGroup() const { return m_histogram; }
    CDevelopExposureGroup* GetExposureGroup() const { return m_exposure; }
    CDevelopColorGroup* GetColorGroup() const { return m_color; }
    // The exposure group's sliders (exposure, contrast, vibrance, highlight recovery, fill light):
    // the window a pointer drags, and a user's move of one to a value.
    wxWindow* GetSlider(size_t index) const;
    void MoveSlider(size_t index, int value);
    wxWindow* GetFocusTarget() const override;

protected:
    void CreateGroups() override;
    std::vector<ToggleSpec> Toggles() const override;
    void PlacePanel(int width) override;
    void OnToggle(int id) override;

private:
    // The column's groups for the picture: a grey one has no colour of its own to balance.
    std::vector<CDevelopGroup*> ArrangementFor(bool greyscale) const;
    void Arrange();

    CDevelopHistogramGroup* m_histogram = nullptr;
    CDevelopExposureGroup* m_exposure = nullptr;
    CDevelopColorGroup* m_color = nullptr;
    CDevelopLightingGroup* m_lighting = nullptr;
    CDevelopHSLColorGroup* m_hsl = nullptr;
    CDevelopCurvesGroup* m_curves = nullptr;
    CDevelopAdvancedColorGroup* m_advanced = nullptr;
    int m_clippingState = 0;  // the user's own choice; E inverts the button while held
};

class CDevelopDetailTab : public CDevelopTabWindow {
public:
    static constexpr unsigned kTitle = 27261;
    static constexpr int kHelpId = 12010;
    static constexpr int kPreviewToggle = 26411;

    CDevelopDetailTab();
    int GetHelpId() const override { return kHelpId; }
    void GetSelection(DevelopGroupSelection& out) override;
    void OnNewImage() override;
    void OnImageReady() override;
    void OnRefresh() override;
    bool GetPreviewRect(RECT& rect) override;
    int SetDetailPreview(const CDIBPtr& image) override;
    void ClearDetailPreview() override;

    CDevelopPreviewGroup* GetPreviewGroup() const { return m_preview; }
    CDevelopSharpeningGroup* GetSharpeningGroup() const { return m_sharpening; }
    CDevelopNoiseReductionGroup* GetNoiseReductionGroup() const { return m_noiseReduction; }

protected:
    void CreateGroups() override;
    std::vector<ToggleSpec> Toggles() const override;
    void PlacePanel(int width) override;
    void OnToggle(int id) override;

private:
    CDevelopPreviewGroup* m_preview = nullptr;
    CDevelopSharpeningGroup* m_sharpening = nullptr;
    CDevelopNoiseReductionGroup* m_noiseReduction = nullptr;
};

class CDevelopGeometryTab : public CDevelopTabWindow {
public:
    static constexpr unsigned kTitle = 27262;
    static constexpr int kHelpId = 12020;
    static constexpr int kGridToggle = 27190, kHideOverlayButton = 100;
    static constexpr int kOverlayMessage = 1124;  // WM_USER + 100: the hide button pressed or released

    CDevelopGeometryTab();
    int GetHelpId() const override { return kHelpId; }
    void GetSelection(DevelopGroupSelection& out) override;
    void OnRefresh() override;
    void OnViewToolChanged(void* tool) override;
    void OnKey(int key, int pressed) override;

    CDevelopRotateGroup* GetRotateGroup() const { return m_rotate; }
    CDevelopCropGroup* GetCropGroup() const { return m_crop; }
    wxWindow* GetFocusTarget() const override;

protected:
    void CreateGroups() override;
    std::vector<ToggleSpec> Toggles() const override;
    void OnToggle(int id) override;

private:
    CGeometryCropTool* CropTool() const;
    void ShowGrid();

    CDevelopSliderGroup* m_lens = nullptr;
    CDevelopRotateGroup* m_rotate = nullptr;
    CDevelopSliderGroup* m_perspective = nullptr;
    CDevelopCropGroup* m_crop = nullptr;
};
