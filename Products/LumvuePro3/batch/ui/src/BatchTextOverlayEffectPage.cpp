/*
 * Edits the blend mode, drop shadow, bevel and distortion of a text overlay or its box. All
 * distortions share two sliders, an angle and a check box, which SetUpEffect arranges for the one
 * chosen. Their values live in m_cache, indexed like OverlayEffectTable, so the controls must be
 * copied there by CacheEffect before StoreEffect can write them to a record. LoadEffect goes the
 * other way, filling the cache and then the controls. User changes end in Changed, which calls the
 * owner's callback unless m_filling is set.
 */
#include "BatchUI/BatchTextOverlayEffectPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "Controls/sliders/FancySliderCore.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/choosers/AngleControl.h"
#include "EditUI/FilterControls.h"

namespace {

// The blend modes from "normal" (4) to "luminosity" (18), in list order.
const wchar_t* const kBlendTexts[] = {L"Normal",     L"Screen",     L"Multiply",   L"Dodge",      L"Burn",
                                      L"Overlay",    L"Difference", L"Darken",     L"Lighten",    L"Hard light",
                                      L"Soft light", L"Hue",        L"Saturation", L"Color",      L"Luminosity"};
// List positions and stored modes differ by this offset: Multiply is at position 2 and stored as
// 6. The order of kBlendTexts therefore decides which mode is saved.
constexpr int kFirstBlendMode = 4;

// Before a record is loaded the page shows each distortion's own start values.
constexpr std::array<OverlayEffectValues, 11> kCacheStart{{{300, 300, 0, 0}, {200, 200, 0, 0}, {20, 0, 0, 0},
                                                          {400, 0, 0, 0}, {200, 200, 0, 0}, {6, 20, 0, 0},
                                                          {100, 40, 0, 0}, {40, 0, 0, 0}, {40, 50, 0, 0},
                                                          {10, 10, 0, 0}, {27, 99, 0, 0}}};

}  // namespace

// The parent must not be null, since its colours are read at once. An empty callback is allowed;
// Changed tests it before calling.
CDialogBatchProcessTextOverlayEffectBase::CDialogBatchProcessTextOverlayEffectBase(wxWindow* parent, bool forBox,
                                                                                   std::function<void()> changed)
    : wxPanel(parent, wxID_ANY), m_forBox(forBox), m_changed(std::move(changed)), m_cache(kCacheStart) {
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* blendRow = new wxBoxSizer(wxHORIZONTAL);
    blendRow->Add(new wxStaticText(m_body, wxID_ANY, L"Blend mode:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_blend = new wxChoice(m_body, kBlend);
    for (const wchar_t* text : kBlendTexts) m_blend->Append(text);
    m_blend->SetSelection(0);
    blendRow->Add(m_blend, 1);
    top->Add(blendRow, 0, wxEXPAND | wxALL, 8);

    // Returns the angle control, and its caption too if a pointer is given. Only the distortion's
    // angle needs that, because its caption is hidden along with the control.
    const auto angleRow = [&](wxSizer* sizer, int id, wxStaticText** label) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* caption = new wxStaticText(m_body, wxID_ANY, L"Angle:");
        row->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        auto* angle = new CAngleControl(m_body, id, wxDefaultPosition, wxSize(40, 40));
        row->Add(angle, 0);
        sizer->Add(row, 0, wxLEFT | wxTOP, 8);
        if (label) *label = caption;
        return angle;
    };
    m_shadow = new wxCheckBox(m_body, kShadow, L"Drop shadow");
    top->Add(m_shadow, 0, wxLEFT | wxRIGHT, 8);
    m_shadowDistance = AddTabSlider(m_body, top, kShadowDistance, BatchText(26905), 0, 50, 20);
    m_shadowOpacity = AddTabSlider(m_body, top, kShadowOpacity, BatchText(26906), 1, 100, 100);
    m_shadowBlur = AddTabSlider(m_body, top, kShadowBlur, BatchText(26912), 1, 100, 12);
    m_shadowAngle = angleRow(top, kShadowAngle, nullptr);

    m_bevel = new wxCheckBox(m_body, kBevel, L"Bevel");
    top->Add(m_bevel, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_bevelSize = AddTabSlider(m_body, top, kBevelSize, BatchText(26910), 1, 50, 10);
    m_bevelElevation = AddTabSlider(m_body, top, kBevelElevation, BatchText(26740), 1, 50, 40);
    m_bevelStrength = AddTabSlider(m_body, top, kBevelStrength, BatchText(26746), 1, 20, 15);
    m_bevelAngle = angleRow(top, kBevelAngle, nullptr);

    m_distortion = new wxCheckBox(m_body, kDistortion, L"Distortion");
    top->Add(m_distortion, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_effectList = new wxChoice(m_body, kEffectList);
    for (const OverlayEffectControls& entry : OverlayEffectTable()) m_effectList->Append(BatchText(entry.title));
    top->Add(m_effectList, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    // Caption and range are provisional for these two shared sliders; SetUpEffect replaces both
    // for a distortion that uses them.
    m_first = AddTabSlider(m_body, top, kFirstValue, L"", 0, 1000, 300);
    m_second = AddTabSlider(m_body, top, kSecondValue, L"", 0, 1000, 300);
    m_effectAngle = angleRow(top, kEffectAngle, &m_angleLabel);
    m_effectCheck = new wxCheckBox(m_body, kEffectCheck, L"");
    top->Add(m_effectCheck, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);

    // The first distortion is shown from the start.
    m_filling = true;
    ChooseEffect(0);
    m_distortion->SetValue(false);
    m_filling = false;
    FitTabBody(m_body);

    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        wxWindow* sender = event.Sender();
        // A notification without a sender gets wxID_ANY, so it is not taken for one of the
        // controls below.
        const int id = sender ? sender->GetId() : wxID_ANY;
        if (event.Message() == CAngleControl::ACN_ANGLE) return ReportAngle(id, int(event.First()));
        if (event.Message() != WM_FANCYSLIDER_CHANGED) return event.Skip();
        if (id == kFirstValue || id == kSecondValue) {
            // Moving a slider ticks the box of its group, so the new value takes effect without a
            // separate click. The shadow and bevel branches do the same.
            m_distortion->SetValue(true);
            // Cached before Changed is called, as the callback may store the page and StoreEffect
            // takes distortion values from the cache, not from the sliders.
            CacheEffect();
        } else if (id == kShadowDistance || id == kShadowOpacity || id == kShadowBlur) {
            m_shadow->SetValue(true);
        } else if (id == kBevelSize || id == kBevelElevation || id == kBevelStrength) {
            m_bevel->SetValue(true);
        }
        Changed();
    });
    m_effectList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseEffect(m_effectList->GetSelection()); });
    m_effectCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_distortion->SetValue(true);
        CacheEffect();
        Changed();
    });
    for (wxCheckBox* box : {m_shadow, m_bevel, m_distortion})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Changed(); });
    m_blend->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Changed(); });
    // LoadEffect holds back the callback while it fills the controls, so the reset has to be
    // reported here.
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ResetControls();
        Changed();
    });
}

CSafeFancySlider* CDialogBatchProcessTextOverlayEffectBase::GetSlider(int id) const {
    for (CSafeFancySlider* slider : {m_shadowDistance, m_shadowOpacity, m_shadowBlur, m_bevelSize, m_bevelElevation,
                                     m_bevelStrength, m_first, m_second})
        if (slider->GetId() == id) return slider;
    return nullptr;
}

// Null for an id that is not one of the three group boxes.
wxCheckBox* CDialogBatchProcessTextOverlayEffectBase::GetEnableBox(int id) const {
    return id == kShadow ? m_shadow : id == kBevel ? m_bevel : id == kDistortion ? m_distortion : nullptr;
}

void CDialogBatchProcessTextOverlayEffectBase::Changed() {
    if (!m_filling && m_changed) m_changed();
}

// Ignores an index outside the table, including the -1 of an empty selection. Choosing an entry
// also switches distortion on, even if it is the one already shown.
void CDialogBatchProcessTextOverlayEffectBase::ChooseEffect(int index) {
    if (index < 0 || index >= int(OverlayEffectTable().size())) return;
    m_effectList->SetSelection(index);
    m_distortion->SetValue(true);
    // The controls are rebuilt only for a different distortion. Values of the previous one stay in
    // the cache and return when it is chosen again.
    if (index != m_current) {
        m_current = index;
        SetUpEffect(index);
    }
    Changed();
}

// Shows only the controls the distortion uses and fills them from the cache. An index outside the
// table hides them all.
void CDialogBatchProcessTextOverlayEffectBase::SetUpEffect(int index) {
    const bool known = index >= 0 && index < int(OverlayEffectTable().size());
    const OverlayEffectControls* entry = known ? &OverlayEffectTable()[size_t(index)] : nullptr;
    // The conditional yields a copy, kept alive by the reference, so a write to m_cache during the
    // calls below does not change the values being shown.
    const OverlayEffectValues& values = known ? m_cache[size_t(index)] : OverlayEffectValues{};
    const auto setUp = [](CSafeFancySlider* slider, const OverlayEffectSlider* control, int value) {
        // A caption of 0 marks a control that the distortion does not have.
        const bool shown = control && control->caption != 0;
        if (shown) {
            const wxString caption = BatchText(control->caption);
            // The range is set before the value because distortions share the slider. With the
            // starting cache, going from the first entry to the third takes the first value from
            // 300 to 20.
            slider->SetRangeAndDefault(float(control->minimum), float(control->maximum), float(value), &caption);
            slider->SetValue(value);
        }
        slider->Show(shown);
    };
    setUp(m_first, entry ? &entry->first : nullptr, values.first);
    setUp(m_second, entry ? &entry->second : nullptr, values.second);
    const bool angle = entry && entry->angle;
    m_angleLabel->Show(angle);
    m_effectAngle->Show(angle);
    if (angle) m_effectAngle->SetAngle(values.angle);
    const bool check = entry && entry->checkCaption != 0;
    m_effectCheck->Show(check);
    if (check) {
        m_effectCheck->SetLabel(BatchText(entry->checkCaption));
        m_effectCheck->SetValue(values.check != 0);
    }
    // The set of visible controls has changed, so the scrolling body is laid out again.
    FitTabBody(m_body);
}

// Copies only the controls the current distortion uses. The hidden ones may still hold another
// distortion's values, which must not get into this entry.
void CDialogBatchProcessTextOverlayEffectBase::CacheEffect() {
    if (m_current < 0 || m_current >= int(OverlayEffectTable().size())) return;
    const OverlayEffectControls& entry = OverlayEffectTable()[size_t(m_current)];
    OverlayEffectValues& values = m_cache[size_t(m_current)];
    if (entry.first.caption) values.first = m_first->GetValue();
    if (entry.second.caption) values.second = m_second->GetValue();
    if (entry.angle) values.angle = m_effectAngle->GetAngle();
    if (entry.checkCaption) values.check = m_effectCheck->GetValue() ? 1 : 0;
}

void CDialogBatchProcessTextOverlayEffectBase::ReportAngle(int controlId, int degrees) {
    if (controlId == kShadowAngle) {
        m_shadow->SetValue(true);
    } else if (controlId == kBevelAngle) {
        // The converted bevel angle is kept apart from the control, and StoreEffect writes this
        // value. The shadow angle has no such copy and is read from its control when storing.
        m_bevelAngleValue = BevelAngleOf(degrees);
        m_bevel->SetValue(true);
    } else if (controlId == kEffectAngle) {
        CacheEffect();
        m_distortion->SetValue(true);
    }
    Changed();
}

// Fills the page from a record without reporting a change. The cache is read for all distortions
// first, as SetUpEffect takes its values from there.
void CDialogBatchProcessTextOverlayEffectBase::LoadEffect(const CBatchTextOverlayEffect& effect) {
    m_filling = true;
    const CBatchOverlayEffects& effects = effect.GetEffects();
    for (size_t i = 0; i < m_cache.size(); ++i) m_cache[i] = ReadOverlayEffect(effects, int(i));
    const CBatchOverlayShadow& shadow = effect.GetShadow();
    m_shadowDistance->SetValue(shadow.GetDistance());
    m_shadowOpacity->SetValue(shadow.GetOpacity());
    m_shadowBlur->SetValue(shadow.GetBlur());
    m_shadowAngle->SetAngle(shadow.GetAngle());
    const CBatchOverlayBevel& bevel = effect.GetBevel();
    m_bevelSize->SetValue(bevel.GetBevel());
    m_bevelElevation->SetValue(bevel.GetElevation());
    m_bevelStrength->SetValue(bevel.GetStrength());
    m_bevelAngleValue = BevelAngleOf(bevel.GetAngle());
    m_bevelAngle->SetAngle(m_bevelAngleValue);
    // An option no distortion has leaves the one shown as it is.
    if (const int index = OverlayEffectIndexOfOption(effects.GetEffect()); index >= 0) {
        m_current = index;
        m_effectList->SetSelection(index);
    }
    SetUpEffect(m_current);
    // Mode 4 selects position 0 and mode 18 position 14; a mode outside the list leaves the
    // selection as it was.
    const int blend = effect.GetBlendMode() - kFirstBlendMode;
    if (blend >= 0 && blend < int(m_blend->GetCount())) m_blend->SetSelection(blend);
    // The boxes are set last. A slider or angle notification ticks its box even while m_filling is
    // set, so one that arrives during the fill could otherwise leave a group switched on.
    m_shadow->SetValue(shadow.GetApply() != 0);
    m_bevel->SetValue(bevel.GetApply() != 0);
    m_distortion->SetValue(effects.GetApply() != 0);
    m_filling = false;
}

// Shadow and bevel values are written even when their boxes are clear, so a group that is switched
// off keeps its settings.
void CDialogBatchProcessTextOverlayEffectBase::StoreEffect(CBatchTextOverlayEffect& effect) const {
    effect.SetBlendMode(m_blend->GetSelection() + kFirstBlendMode);
    CBatchOverlayShadow& shadow = effect.GetShadow();
    shadow.SetApply(m_shadow->GetValue() ? 1 : 0);
    shadow.SetDistance(m_shadowDistance->GetValue());
    shadow.SetOpacity(m_shadowOpacity->GetValue());
    shadow.SetBlur(m_shadowBlur->GetValue());
    shadow.SetAngle(m_shadowAngle->GetAngle());
    CBatchOverlayBevel& bevel = effect.GetBevel();
    bevel.SetApply(m_bevel->GetValue() ? 1 : 0);
    bevel.SetBevel(m_bevelSize->GetValue());
    bevel.SetElevation(m_bevelElevation->GetValue());
    bevel.SetStrength(m_bevelStrength->GetValue());
    bevel.SetAngle(m_bevelAngleValue);
    CBatchOverlayEffects& effects = effect.GetEffects();
    effects.SetApply(m_distortion->GetValue() ? 1 : 0);
    if (m_current >= 0 && m_current < int(OverlayEffectTable().size())) {
        effects.SetEffect(OverlayEffectTable()[size_t(m_current)].option);
        // Only the chosen distortion's values: the others keep what the record holds.
        WriteOverlayEffect(effects, m_current, m_cache[size_t(m_current)]);
    }
}

// Loads a newly constructed record, so the defaults come from the record classes; m_forBox picks
// the box's or the text's.
void CDialogBatchProcessTextOverlayEffectBase::ResetControls() {
    if (m_forBox)
        LoadEffect(CBatchTextOverlayBoxEffect());
    else
        LoadEffect(CBatchTextOverlayTextEffect());
}
