/*
 * Builds one develop tab for a given place as a panel around a group container, and carries
 * settings between its groups and the page. Create picks the groups by m_place and collects them
 * in m_groups; settings, rendered results, callbacks and tool changes are then passed along that
 * list. Typed pointers such as m_exposure or m_preview refer to groups that some places lack, so
 * they are tested before use. A move by the user goes from slider to group to NotifyChanged, while
 * loading settings fills the sliders with recording switched off.
 */
#include "DevelopModeUI/DevelopStandInTab.h"

#include <algorithm>
#include <cmath>

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopAdvancedColorGroup.h"
#include "DevelopModeUI/DevelopColorGroup.h"
#include "DevelopModeUI/DevelopCurvesGroup.h"
#include "DevelopModeUI/DevelopDetailGroups.h"
#include "DevelopModeUI/DevelopExposureGroup.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopLightingGroup.h"
#include "DevelopModeUI/DevelopPreviewGroup.h"
#include "DevelopModeUI/GeometryGroups.h"
#include "DevelopModeUI/DevelopHSLColorGroup.h"
#include "DevelopModeUI/DevelopHistogramGroup.h"
#include "EditUI/FilterControls.h"

namespace {

// A COLORREF keeps red in its lowest byte, so the channels are taken apart by macro: 0x00336699
// becomes red 0x99, green 0x66, blue 0x33.
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// These are ids of settings, not of visible groups: the tune place covers eleven ids with seven
// groups on screen. An unknown place covers none, which leaves its selection empty.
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

    // The height of 10 is provisional; the last step replaces it with what the rows need. Rows are
    // built in the order of m_spec.controls, so one index finds a control's description, its
    // slider and its value text.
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
            // The index is captured by value because i changes as the loop goes on. The slider is
            // a child of this group, so the captured pointer stays valid for as long as the slider
            // can send events.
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

    // The comparison is made against out itself, so out has to arrive holding the current
    // settings. With 12 stored, a slider still at 12 writes nothing and one moved to 15 writes 15.
    // The active flag is written in either case.
    void WriteParams(CDevelopParams& out) override {
        // Only controls moved away from what the settings hold write: a slider left alone keeps
        // the setting as loaded.
        for (size_t i = 0; i < m_spec.controls.size() && i < m_sliders.size(); ++i)
            if (m_sliders[i]->GetValue() != m_spec.controls[i].read(out))
                m_spec.controls[i].write(out, m_sliders[i]->GetValue());
        out.*m_spec.active = m_active;
    }

    // A null selection loads everything. Otherwise one chosen id among the owned ones is enough to
    // reload all the sliders, and with none chosen the group keeps its state.
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override {
        if (selection && !Owns(*selection)) return;
        // The earlier value is put back at the end rather than a plain 1, so a caller that had
        // already switched recording off finds it still off.
        const int recording = m_recording;
        m_recording = 0;
        for (size_t i = 0; i < m_spec.controls.size() && i < m_sliders.size(); ++i) {
            const int value = m_spec.controls[i].read(in);
            m_sliders[i]->SetValue(value);  // no event: only the user's moves become steps
            m_values[i]->SetLabel(wxString::Format("%d", value));
        }
        m_active = in.*m_spec.active ? 1 : 0;
        m_recording = recording;
        // The value text may have changed width, for instance from "5" to "-100", and the row has
        // to make room for it.
        Layout();
        if (GetContainer()) GetContainer()->Refresh(false);
        RefreshDefaultState();
    }

    void GetSelection(DevelopGroupSelection& out) override {
        out.SetAll(false);
        for (int group : m_spec.owned) out.chosen[size_t(group)] = true;
    }

    wxSlider* Slider(size_t index) const { return index < m_sliders.size() ? m_sliders[index] : nullptr; }

    // Reached from the slider's event and from the tab's MoveSlider. The index is used unchecked,
    // so callers have to pass one that Slider accepts.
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
    // One shared id is enough. A group that owns no ids answers false, so ReadParams skips it for
    // every selection except a null one.
    bool Owns(const DevelopGroupSelection& selection) const {
        for (int group : m_spec.owned)
            if (selection.chosen[size_t(group)]) return true;
        return false;
    }

    CDevelopStandInTab::Group m_spec;
    // Filled in step with m_values, one entry per control. The windows belong to the group as
    // their wx parent and go with it, so these pointers are not deleted here.
    std::vector<wxSlider*> m_sliders;
    std::vector<wxStaticText*> m_values;
};

// The member pointer names the flag in the settings that a slider group built from this
// description would switch. An empty control list makes Create build no such group.
CDevelopStandInTab::Group CDevelopStandInTab::GroupOf(int place) {
    using P = CDevelopParams;
    switch (place) {
        case kGeometryTab:
            return {L"", {}, &P::rotationActive, {}};  // its own groups: AddGeometryGroups
        default: return {L"", {}, &P::exposureActive, {}};
    }
}

CDevelopStandInTab::CDevelopStandInTab(int place, std::wstring title)
    : m_place(place), m_title(std::move(title)), m_spec(GroupOf(place)) {}

// wx deletes child windows in the base class destructor, which runs after this body, so the
// container can still be asked here.
CDevelopStandInTab::~CDevelopStandInTab() {
    // The column's expand states outlive the tab's window.
    if (m_container) m_container->SaveExpandStates();
}

// The order matters: the container comes before the groups that use it as parent, and the expand
// states are loaded when the groups are in the column. A false result means the tab must not be
// used.
bool CDevelopStandInTab::Create(wxWindow* parent) {
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)) return false;
    SetBackgroundColour(Colour(EditModeColors().panelBack));
    m_container = new CDevelopGroupContainerCtrl;
    if (!m_container->Create(this)) return false;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_container, 1, wxEXPAND);
    SetSizer(sizer);
    if (m_place == kTuneTab) {
        m_histogram = new CDevelopHistogramGroup;
        m_exposure = new CDevelopExposureGroup;
        m_color = new CDevelopColorGroup;
        // The callback is set before Create, so a group can already reach it while it builds its
        // controls.
        for (CDevelopGroup* group : std::initializer_list<CDevelopGroup*>{m_histogram, m_exposure, m_color})
            group->SetCallback(m_callback), m_groups.push_back(group);
        if (!m_histogram->Create(m_container)) return false;
        if (!m_exposure->Create(m_container)) return false;
        if (!m_color->Create(m_container)) return false;
        // A group that fails here is left out and the tab carries on, unlike the three above,
        // whose failure ends Create.
        AddColumnGroup<CDevelopLightingGroup>();
        m_curves = AddColumnGroup<CDevelopCurvesGroup>();
        AddColumnGroup<CDevelopAdvancedColorGroup>();
        AddColumnGroup<CDevelopHSLColorGroup>();
    } else if (m_place == kDetailTab) {
        m_preview = AddColumnGroup<CDevelopPreviewGroup>();
        m_sharpening = AddColumnGroup<CDevelopSharpeningGroup>();
        m_noiseReduction = AddColumnGroup<CDevelopNoiseReductionGroup>();
        // AddColumnGroup reports failure as null; for this place all three groups are required.
        if (!m_preview || !m_sharpening || !m_noiseReduction) return false;
    } else if (!m_spec.controls.empty()) {
        m_group = new CDevelopStandInGroup(m_spec);
        m_group->SetCallback(m_callback);
        if (!m_group->Create(m_container)) return false;
        m_groups.push_back(m_group);
    }
    // The order of m_groups becomes the order in the column. The dialogs are handed out here
    // because AddColumnGroup sets the callback alone.
    for (CDevelopGroup* group : m_groups) {
        group->SetDialogs(m_dialogs);
        m_container->AddGroup(group);
    }
    // AddGeometryGroups receives the container itself, so its groups are wired and listed after
    // the loop above and do not pass through this tab's AddGroup call.
    if (m_place == kGeometryTab)
        for (CDevelopGroup* group : AddGeometryGroups(m_container)) {
            group->SetCallback(m_callback), group->SetDialogs(m_dialogs);
            m_groups.push_back(group);
        }
    if (!m_groups.empty()) m_container->LoadExpandStates();
    if (m_callback) m_container->SetAutoCollapse(m_callback->GetAutoCollapse());
    return true;
}

template <class Group>
Group* CDevelopStandInTab::AddColumnGroup() {
    // A group is listed in m_groups after its Create has succeeded. A failed one is destroyed at
    // once and null returned, so the loops over the list do not meet it.
    auto* group = new Group;
    group->SetCallback(m_callback);
    if (!group->Create(m_container)) {
        group->Destroy();
        return nullptr;
    }
    m_groups.push_back(group);
    return group;
}

// Serves groups that exist already; those made later take m_callback during Create, so the
// callback may be set before or after the tab is built.
void CDevelopStandInTab::SetCallback(IDevelopCallback* callback) {
    CDevelopTab::SetCallback(callback);
    for (CDevelopGroup* group : m_groups) group->SetCallback(callback);
}

CDevelopGroup* CDevelopStandInTab::GetGroup() const {
    if (m_exposure) return m_exposure;
    return m_group;
}

namespace {

// The exposure group's sliders in the order the stand-in groups list theirs.
constexpr int kExposureSliders[] = {CDevelopExposureGroup::kExposure, CDevelopExposureGroup::kContrast,
                                    CDevelopExposureGroup::kVibrance, CDevelopExposureGroup::kHighlightRecovery,
                                    CDevelopExposureGroup::kFillLight};

}  // namespace

// On the tune place the index follows kExposureSliders: 0 is exposure, 2 is vibrance, and 5 is
// past the end and gives null. The window returned is the bitmap slider inside the fancy one.
wxWindow* CDevelopStandInTab::GetSlider(size_t index) const {
    if (m_exposure) {
        CSafeFancySlider* slider = index < std::size(kExposureSliders) ? m_exposure->GetSlider(kExposureSliders[index]) : nullptr;
        return slider ? static_cast<wxWindow*>(slider->GetBitmapSlider()) : nullptr;
    }
    return m_group ? m_group->Slider(index) : nullptr;
}

wxWindow* CDevelopStandInTab::GetFocusTarget() const {
    if (wxWindow* slider = GetSlider(0)) return slider;
    if (m_place != kGeometryTab || m_groups.empty()) return nullptr;
    // The rotation group is expected second. With four groups the index is 1; with a single one it
    // falls to 0, and the cast gives null if another kind of group stands there.
    auto* rotate = dynamic_cast<CDevelopRotateGroup*>(m_groups[std::min<size_t>(1, m_groups.size() - 1)]);
    return rotate ? rotate->GetButton(CDevelopRotateGroup::kRotateRight) : nullptr;
}

// The groups write into the same object one after another and may leave fields alone, so out
// should come in with the current settings.
void CDevelopStandInTab::GetParams(CDevelopParams& out) {
    for (CDevelopGroup* group : m_groups) group->WriteParams(out);
}

void CDevelopStandInTab::SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    for (CDevelopGroup* group : m_groups) group->ReadParams(in, selection);
}

void CDevelopStandInTab::SetHistograms(const CHistogramSet& curves, const CHistogramSet& histogram) {
    if (m_histogram) m_histogram->SetHistogramData(&histogram);
    if (m_curves) m_curves->SetHistogram(curves);
}

void CDevelopStandInTab::OnCameraCurvesChanged() {
    if (m_curves) m_curves->LoadCameraCurves();
}

void CDevelopStandInTab::SetHistogramValues(double black, double white) {
    if (m_histogram) m_histogram->ShowClipping(black, white);
}

// Without a colour group the base class answers, and its result says whether the two values were
// filled in.
bool CDevelopStandInTab::GetAsShotTemperature(int& temperature, int& tint) {
    if (!m_color) return CDevelopTab::GetAsShotTemperature(temperature, tint);
    temperature = m_color->AsShot().kelvin;
    tint = m_color->AsShot().tint;
    return true;
}

void CDevelopStandInTab::Refresh() {
    // After each render of the page: the groups read what it produced.
    for (CDevelopGroup* group : m_groups) group->OnImageRendered();
}

void CDevelopStandInTab::OnViewToolChanged(void* tool) {
    for (CDevelopGroup* group : m_groups) group->OnViewToolChanged(tool);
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

// The setting is passed on in either case; groups close at once when both arguments are nonzero.
// Without a main group, pane group 0 is the one kept open.
void CDevelopStandInTab::SetAutoCollapse(int value, int collapseNow) {
    if (!m_container) return;
    m_container->SetAutoCollapse(value);
    // The tab's first group of settings stays open: the others close to make room for it.
    if (value && collapseNow) m_container->CollapseToFit(GetGroup() ? m_container->PaneGroupOf(GetGroup()) : 0, 0);
}

bool CDevelopStandInTab::HasGroups() { return m_container && !m_container->GetGroups().empty(); }

void CDevelopStandInTab::ExpandAllGroups() {
    if (m_container) m_container->ExpandAll();
}

void CDevelopStandInTab::CollapseAllGroups() {
    if (m_container) m_container->CollapseAll();
}

// Imitates a move by the user. Setting a value does not count as one by itself, so the exposure
// slider's change message is sent by hand here, and for a plain wxSlider, whose SetValue raises no
// event, OnSlider is called directly.
void CDevelopStandInTab::MoveSlider(size_t index, int value) {
    if (m_exposure) {
        if (index >= std::size(kExposureSliders)) return;
        CSafeFancySlider* slider = m_exposure->GetSlider(kExposureSliders[index]);
        slider->SetValue(value);
        CControlEvent moved(WM_FANCYSLIDER_CHANGED, slider);
        NotifyOwner(moved);
        return;
    }
    auto* slider = m_group ? m_group->Slider(index) : nullptr;
    if (!slider) return;
    slider->SetValue(value);
    m_group->OnSlider(index);
}

// ---- the Detail tab's 1:1 preview ----------------------------------------------------------------

void CDevelopStandInTab::Activate(int on) {
    m_active = on != 0;
    if (m_preview) m_preview->ActivateTool(on != 0);
}

void CDevelopStandInTab::OnRefresh() {
    if (m_preview) m_preview->ActivateTool(true);
}

bool CDevelopStandInTab::GetPreviewRect(RECT& rect) { return m_preview && m_preview->GetPreviewRect(rect); }

int CDevelopStandInTab::SetDetailPreview(const CDIBPtr& image) { return m_preview ? m_preview->SetPreviewImage(image) : 0; }

// An empty image pointer takes the old picture out of the preview while the group itself stays.
void CDevelopStandInTab::ClearDetailPreview() {
    if (m_preview) m_preview->SetPreviewImage(CDIBPtr());
}
