// A develop tab's window until the tabs' own control groups come: a group column holding one
// group of the tab's main settings as labelled sliders, each change one undo step named by the
// group's title, so that develop mode changes the picture. The Tune tab's group holds exposure,
// contrast and saturation, the Detail tab's sharpening. The Geometry tab holds its own groups.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "DevelopMode/DevelopTab.h"

class CDevelopGroupContainerCtrl;
class CDevelopGroup;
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
    void Activate(int on) override { m_active = on != 0; }
    void OnNewImage() override;
    void OnImageReady() override;
    void SetAutoCollapse(int value, int collapseNow) override;
    bool HasGroups() override;
    void ExpandAllGroups() override;
    void CollapseAllGroups() override;

    int GetPlace() const { return m_place; }
    size_t GetControlCount() const { return m_spec.controls.size(); }
    wxSlider* GetSlider(size_t index) const;
    // A control of the tab's column that takes the focus: the first slider.
    wxWindow* GetFocusTarget() const;
    // The Geometry tab's own groups (lens distortion, rotation, perspective).
    const std::vector<CDevelopGroup*>& GetGeometryGroups() const { return m_geometryGroups; }
    CDevelopGroupContainerCtrl* GetContainer() const { return m_container; }
    CDevelopGroup* GetGroup() const;
    // A user's move of a slider: the value shown and the change applied.
    void MoveSlider(size_t index, int value);

    static Group GroupOf(int place);

private:
    int m_place;
    std::wstring m_title;
    Group m_spec;
    CDevelopGroupContainerCtrl* m_container = nullptr;
    CDevelopStandInGroup* m_group = nullptr;
    std::vector<CDevelopGroup*> m_geometryGroups;
    IDevelopCommandDialogs* m_dialogs = nullptr;
    bool m_active = false;
};
