#include "DevelopModeUI/DevelopStandInTab.h"

#include <cmath>

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "Chrome/UiColorScheme.h"
#include "DevelopMode/DevelopCallback.h"
#include "EditUI/EditThemedControls.h"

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

std::vector<CDevelopStandInTab::Control> CDevelopStandInTab::ControlsOf(int place) {
    using P = CDevelopParams;
    switch (place) {
        case kTuneTab:
            return {
                {L"Exposure", -300, 300, [](const P& p) { return int(std::lround(p.exposure * 100)); },
                 [](P& p, int v) { p.exposure = v / 100.0, p.exposureActive = 1; }},
                {L"Contrast", -100, 100, [](const P& p) { return p.contrast; },
                 [](P& p, int v) { p.contrast = v, p.contrastAsShot = 0, p.exposureActive = 1; }},
                {L"Saturation", -100, 100, [](const P& p) { return p.saturation; },
                 [](P& p, int v) { p.saturation = v, p.exposureActive = 1; }},
            };
        case kDetailTab:
            return {{L"Sharpening", 0, 500, [](const P& p) { return p.sharpenAmount; },
                     [](P& p, int v) { p.sharpenAmount = v, p.sharpenAsShot = 0, p.sharpenActive = v != 0; }}};
        case kGeometryTab:
            return {{L"Straighten", -450, 450, [](const P& p) { return int(std::lround(p.straightenAngle * 10)); },
                     [](P& p, int v) { p.straightenAngle = v / 10.0, p.rotationActive = 1; }}};
        default: return {};
    }
}

CDevelopStandInTab::CDevelopStandInTab(int place, std::wstring title)
    : m_place(place), m_title(std::move(title)), m_controls(ControlsOf(place)) {}

bool CDevelopStandInTab::Create(wxWindow* parent) {
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)) return false;
    const EditPanelColors& colours = GetEditPanelColors();
    SetBackgroundColour(Colour(colours.panelBack));
    SetForegroundColour(Colour(colours.panelText));
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const Control& control = m_controls[i];
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(this, wxID_ANY, control.label);
        auto* value = new wxStaticText(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
        label->SetForegroundColour(Colour(colours.panelText));
        value->SetForegroundColour(Colour(colours.panelText));
        row->Add(label, 1, wxALIGN_CENTER_VERTICAL);
        row->Add(value, 0, wxALIGN_CENTER_VERTICAL);
        auto* slider = new wxSlider(this, wxID_ANY, 0, control.minimum, control.maximum);
        slider->Bind(wxEVT_SLIDER, [this, i](wxCommandEvent&) { OnSlider(i); });
        column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        column->Add(slider, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
        m_sliders.push_back(slider);
        m_values.push_back(value);
    }
    SetSizer(column);
    return true;
}

void CDevelopStandInTab::GetParams(CDevelopParams& out) {
    // Only controls moved away from what the settings hold write: a slider left alone keeps the
    // setting as loaded (a group switched on stays on).
    for (size_t i = 0; i < m_controls.size() && i < m_sliders.size(); ++i)
        if (m_sliders[i]->GetValue() != m_controls[i].read(out)) m_controls[i].write(out, m_sliders[i]->GetValue());
}

void CDevelopStandInTab::SetParams(const CDevelopParams& in, const DevelopGroupSelection*) {
    for (size_t i = 0; i < m_controls.size() && i < m_sliders.size(); ++i) {
        const int value = m_controls[i].read(in);
        m_sliders[i]->SetValue(value);  // no event: only the user's moves become steps
        m_values[i]->SetLabel(wxString::Format("%d", value));
    }
    Layout();
}

void CDevelopStandInTab::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    for (int group : GroupsOf(m_place)) out.chosen[size_t(group)] = true;
}

void CDevelopStandInTab::MoveSlider(size_t index, int value) {
    if (index >= m_sliders.size()) return;
    m_sliders[index]->SetValue(value);
    OnSlider(index);
}

void CDevelopStandInTab::OnSlider(size_t index) {
    m_values[index]->SetLabel(wxString::Format("%d", m_sliders[index]->GetValue()));
    Layout();
    if (m_callback) m_callback->ApplyWithSnapshot(m_controls[index].label, kApplyPreview);
}
