// A develop tab's window until the tabs' own windows come: a group column holding the tab's
// control groups. The Tune tab's column holds the histogram, exposure and white-balance groups;
// the Detail and Geometry tabs hold one stand-in group of labelled sliders (sharpening,
// straightening), each change one undo step named by the group's title.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "DevelopMode/DevelopTab.h"

class CDevelopCurvesGroup;
class CDevelopGroupContainerCtrl;
class CDevelopNoiseReductionGroup;
class CDevelopPreviewGroup;
class CDevelopSharpeningGroup;
class CDevelopGroup;
class CDevelopExposureGroup;
class CDevelopColorGroup;
class CDevelopHistogramGroup;
class CDevelopStandInGroup;
class IDevelopCommandDialogs;
class wxSlider;

class CDevelopStandInTab : public wxPanel, public CDevelopTab {
public:
    // One slider: its label, range and the setting it shows (scaled integers).
    struct Control {
        std::wstring label;
        int minimum, maximum;
        std::function<int(const CDevelopParams&)> read;
        std::function<void(CDevelopParams&, int)> write;
    };
    // The tab's group: its title, the settings' groups it owns and its on/off setting.
    struct Group {
        std::wstring title;
        std::vector<int> owned;
        int32_t CDevelopParams::*active;
        std::vector<Control> controls;
    };

    CDevelopStandInTab(int place, std::wstring title);
    ~CDevelopStandInTab() override;
    bool Create(wxWindow* parent);

    void SetCallback(IDevelopCallback* callback) override;
    void SetDialogs(IDevelopCommandDialogs* dialogs) { m_dialogs = dialogs; }
    std::wstring GetTitle() override { return m_title; }
    void GetParams(CDevelopParams& out) override;
    void SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void GetSelection(DevelopGroupSelection& out) override;
    void Activate(int on) override;
    void OnNewImage() override;
    void OnImageReady() override;
    void SetAutoCollapse(int value, int collapseNow) override;
    bool HasGroups() override;
    void ExpandAllGroups() override;
    void CollapseAllGroups() override;
    void SetHistograms(const CHistogramSet& curves, const CHistogramSet& histogram) override;
    void SetHistogramValues(double black, double white) override;
    bool GetAsShotTemperature(int& temperature, int& tint) override;
    void OnCameraCurvesChanged() override;
    using wxPanel::Refresh;
    void Refresh() override;
    // The Detail tab's 1:1 preview: its region, the image rendered for it, its tool.
    void OnRefresh() override;
    bool GetPreviewRect(RECT& rect) override;
    int SetDetailPreview(const CDIBPtr& image) override;
    void ClearDetailPreview() override;
    CDevelopPreviewGroup* GetPreviewGroup() const { return m_preview; }
    CDevelopSharpeningGroup* GetSharpeningGroup() const { return m_sharpening; }
    CDevelopNoiseReductionGroup* GetNoiseReductionGroup() const { return m_noiseReduction; }
    void OnViewToolChanged(void* tool) override;

    int GetPlace() const { return m_place; }
    // The first group's sliders (the exposure group's on the Tune tab): the window a pointer
    // drags, and a user's move of one to a value.
    wxWindow* GetSlider(size_t index) const;
    // A control of the tab's column that takes the focus: the first slider, on the Geometry tab
    // the rotation group's turn button.
    wxWindow* GetFocusTarget() const;
    CDevelopGroupContainerCtrl* GetContainer() const { return m_container; }
    // The first group with settings.
    CDevelopGroup* GetGroup() const;
    const std::vector<CDevelopGroup*>& GetGroups() const { return m_groups; }
    template <class Group>
    Group* FindGroup() const {
        for (CDevelopGroup* group : m_groups)
            if (auto* found = dynamic_cast<Group*>(group)) return found;
        return nullptr;
    }
    void MoveSlider(size_t index, int value);
    CDevelopExposureGroup* GetExposureGroup() const { return m_exposure; }
    CDevelopColorGroup* GetColorGroup() const { return m_color; }
    CDevelopHistogramGroup* GetHistogramGroup() const { return m_histogram; }

    static Group GroupOf(int place);

private:
    // A group of the tab's column made and added below those before it.
    template <class Group>
    Group* AddColumnGroup();

    int m_place;
    std::wstring m_title;
    Group m_spec;
    CDevelopGroupContainerCtrl* m_container = nullptr;
    CDevelopStandInGroup* m_group = nullptr;
    std::vector<CDevelopGroup*> m_groups;  // the column's, top to bottom
    CDevelopHistogramGroup* m_histogram = nullptr;
    CDevelopExposureGroup* m_exposure = nullptr;
    CDevelopColorGroup* m_color = nullptr;
    CDevelopCurvesGroup* m_curves = nullptr;
    CDevelopPreviewGroup* m_preview = nullptr;
    CDevelopSharpeningGroup* m_sharpening = nullptr;
    CDevelopNoiseReductionGroup* m_noiseReduction = nullptr;
    IDevelopCommandDialogs* m_dialogs = nullptr;
    bool m_active = false;
};
