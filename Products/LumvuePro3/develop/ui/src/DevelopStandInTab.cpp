#include "DevelopModeUI/DevelopStandInTab.h"

#include <algorithm>
#include <cmath>

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "Chrome/UiColorScheme.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "ControlsUI/ButtonST.h"
#include "DevelopModeUI/GeometryGroups.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

std::vector<int> GroupsOf(int place) {
    switch (place) {
        case kTuneTab:
            return {kDevelopGroupExposure,    kDevelopGroupHighlightRecovery, kDevelopGroupContrast,
                    kDevelopGroupFillLight,   kDevelopGroupSaturation,        kDevelopGroupWhiteBalance,
                    kDevelopGroupColorProfile, kDevelopGroupToneCurves,       kDevelopGroupCameraCurves,
                    kDevelopGroupLighting,    kDevelopGroupAdvancedHSL};
        case kDetailTab: return {kDevelopGroupSharpening, kDevelopGroupNoiseReduction, kDevelopGroupChromaticAberration};
        case kGeometryTab:
            return {kDevelopGroupLensDistortion, kDevelopGroupRotation, kDevelopGroupPerspective, kDevelopGroupCrop};
        default: return {};
    }
}

}  // namespace

// The tab's one group: its sliders with their values, in the column's colours.
class CDevelopStandInGroup : public CDevelopGroup {
public:
    explicit CDevelopStandInGroup(const CDevelopStandInTab::Group& spec) : m_spec(spec) {}

    bool Create(wxWindow* parent) {
        if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
        SetLabel(m_spec.title);
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (size_t i = 0; i < m_spec.controls.size(); ++i) {
            const CDevelopStandInTab::Control& control = m_spec.controls[i];
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            auto* label = new wxStaticText(this, wxID_ANY, control.label);
            auto* value = new wxStaticText(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
            row->Add(label, 1, wxALIGN_CENTER_VERTICAL);
            row->Add(value, 0, wxALIGN_CENTER_VERTICAL);
            auto* slider = new wxSlider(this, wxID_ANY, 0, control.minimum, control.maximum);
            slider->Bind(wxEVT_SLIDER, [this, i](wxCommandEvent&) { OnSlider(i); });
            column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
            column->Add(slider, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
            m_sliders.push_back(slider);
            m_values.push_back(value);
        }
        column->AddSpacer(6);
        SetSizer(column);
        ApplyColours(false);
        SetClientSize(256, column->GetMinSize().y);
        return true;
    }

    void WriteParams(CDevelopParams& out) override {
        // Only controls moved away from what the settings hold write: a slider left alone keeps
        // the setting as loaded.
        for (size_t i = 0; i < m_spec.controls.size() && i < m_sliders.size(); ++i)
            if (m_sliders[i]->GetValue() != m_spec.controls[i].read(out))
                m_spec.controls[i].write(out, m_sliders[i]->GetValue());
        out.*m_spec.active = m_active;
    }

    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override {
        if (selection && !Owns(*selection)) return;
        const int recording = m_recording;
        m_recording = 0;
        for (size_t i = 0; i < m_spec.controls.size() && i < m_sliders.size(); ++i) {
            const int value = m_spec.controls[i].read(in);
            m_sliders[i]->SetValue(value);  // no event: only the user's moves become steps
            m_values[i]->SetLabel(wxString::Format("%d", value));
        }
        m_active = in.*m_spec.active ? 1 : 0;
        m_recording = recording;
        Layout();
        if (GetContainer()) GetContainer()->Refresh(false);
        RefreshDefaultState();
    }

    void GetSelection(DevelopGroupSelection& out) override {
        out.SetAll(false);
        for (int group : m_spec.owned) out.chosen[size_t(group)] = true;
    }

    wxSlider* Slider(size_t index) const { return index < m_sliders.size() ? m_sliders[index] : nullptr; }

    void OnSlider(size_t index) {
        m_values[index]->SetLabel(wxString::Format("%d", m_sliders[index]->GetValue()));
        Layout();
        // Moving a control switches its group on; the one change below records both.
        if (m_recording && !m_active) {
            m_active = 1;
            if (GetContainer()) GetContainer()->Refresh(false);
        }
        NotifyChanged(kApplyPreview);
    }

private:
    bool Owns(const DevelopGroupSelection& selection) const {
        for (int group : m_spec.owned)
            if (selection.chosen[size_t(group)]) return true;
        return false;
    }

    CDevelopStandInTab::Group m_spec;
    std::vector<wxSlider*> m_sliders;
    std::vector<wxStaticText*> m_values;
};

CDevelopStandInTab::Group CDevelopStandInTab::GroupOf(int place) {
    using P = CDevelopParams;
    switch (place) {
        case kTuneTab:
            return {L"Exposure",
                    {kDevelopGroupExposure, kDevelopGroupContrast, kDevelopGroupSaturation},
                    &P::exposureActive,
                    {
                        {L"Exposure", -300, 300, [](const P& p) { return int(std::lround(p.exposure * 100)); },
                         [](P& p, int v) { p.exposure = v / 100.0; }},
                        {L"Contrast", -100, 100, [](const P& p) { return p.contrast; },
                         [](P& p, int v) { p.contrast = v, p.contrastAsShot = 0; }},
                        {L"Saturation", -100, 100, [](const P& p) { return p.saturation; },
                         [](P& p, int v) { p.saturation = v; }},
                    }};
        case kDetailTab:
            return {L"Sharpening",
                    {kDevelopGroupSharpening},
                    &P::sharpenActive,
                    {{L"Sharpening", 0, 500, [](const P& p) { return p.sharpenAmount; },
                      [](P& p, int v) { p.sharpenAmount = v, p.sharpenAsShot = 0; }}}};
        case kGeometryTab:
            return {L"", {}, &P::rotationActive, {}};  // its own groups: AddGeometryGroups
        default: return {L"", {}, &P::exposureActive, {}};
    }
}

CDevelopStandInTab::CDevelopStandInTab(int place, std::wstring title)
    : m_place(place), m_title(std::move(title)), m_spec(GroupOf(place)) {}

CDevelopStandInTab::~CDevelopStandInTab() {
    // The column's expand states outlive the tab's window.
    if (m_container) m_container->SaveExpandStates();
}

bool CDevelopStandInTab::Create(wxWindow* parent) {
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)) return false;
    SetBackgroundColour(Colour(EditModeColors().panelBack));
    m_container = new CDevelopGroupContainerCtrl;
    if (!m_container->Create(this)) return false;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_container, 1, wxEXPAND);
    SetSizer(sizer);
    if (!m_spec.controls.empty()) {
        m_group = new CDevelopStandInGroup(m_spec);
        if (!m_group->Create(m_container)) return false;
        m_group->SetCallback(m_callback);
        m_group->SetDialogs(m_dialogs);
        m_container->AddGroup(m_group);
        m_container->LoadExpandStates();
    }
    if (m_place == kGeometryTab) {
        m_geometryGroups = AddGeometryGroups(m_container);
        for (CDevelopGroup* group : m_geometryGroups) group->SetCallback(m_callback), group->SetDialogs(m_dialogs);
        m_container->LoadExpandStates();
    }
    if (m_callback) m_container->SetAutoCollapse(m_callback->GetAutoCollapse());
    return true;
}

void CDevelopStandInTab::SetCallback(IDevelopCallback* callback) {
    CDevelopTab::SetCallback(callback);
    if (m_group) m_group->SetCallback(callback);
    for (CDevelopGroup* group : m_geometryGroups) group->SetCallback(callback);
}

CDevelopGroup* CDevelopStandInTab::GetGroup() const { return m_group; }

wxSlider* CDevelopStandInTab::GetSlider(size_t index) const { return m_group ? m_group->Slider(index) : nullptr; }

wxWindow* CDevelopStandInTab::GetFocusTarget() const {
    if (wxSlider* slider = GetSlider(0)) return slider;
    if (m_geometryGroups.empty()) return nullptr;
    auto* rotate = dynamic_cast<CDevelopRotateGroup*>(m_geometryGroups[std::min<size_t>(1, m_geometryGroups.size() - 1)]);
    return rotate ? rotate->GetButton(CDevelopRotateGroup::kRotateRight) : nullptr;
}

void CDevelopStandInTab::GetParams(CDevelopParams& out) {
    if (m_group) m_group->WriteParams(out);
    for (CDevelopGroup* group : m_geometryGroups) group->WriteParams(out);
}

void CDevelopStandInTab::SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (m_group) m_group->ReadParams(in, selection);
    for (CDevelopGroup* group : m_geometryGroups) group->ReadParams(in, selection);
}

void CDevelopStandInTab::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    for (int group : GroupsOf(m_place)) out.chosen[size_t(group)] = true;
}

void CDevelopStandInTab::OnNewImage() {
    if (m_container) m_container->NotifyNewImage();
}

void CDevelopStandInTab::OnImageReady() {
    if (m_container) m_container->NotifyImageReady();
}

void CDevelopStandInTab::SetAutoCollapse(int value, int collapseNow) {
    if (!m_container) return;
    m_container->SetAutoCollapse(value);
    if (value && collapseNow) m_container->CollapseToFit(0, 0);
}

bool CDevelopStandInTab::HasGroups() { return m_container && !m_container->GetGroups().empty(); }

void CDevelopStandInTab::ExpandAllGroups() {
    if (m_container) m_container->ExpandAll();
}

void CDevelopStandInTab::CollapseAllGroups() {
    if (m_container) m_container->CollapseAll();
}

void CDevelopStandInTab::MoveSlider(size_t index, int value) {
    wxSlider* slider = GetSlider(index);
    if (!slider) return;
    slider->SetValue(value);
    m_group->OnSlider(index);
}
