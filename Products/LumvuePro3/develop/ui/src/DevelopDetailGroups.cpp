/*
 * Builds a develop group from a table of slider rows and carries values between the sliders and
 * CDevelopParams. m_block describes the rows and the params members they belong to, m_sliders
 * holds the controls in the same order, and m_values turns positions into params and back. User
 * moves come in through OnControl and end in NotifyChanged, while ReadParams loads with recording
 * off.
 */
#include "DevelopModeUI/DevelopDetailGroups.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "EditUI/EditThemedControls.h"

namespace {

constexpr int kLeft = 6, kTop = 4, kGap = 2, kSliderWidth = 244, kSliderHeight = 44;

}  // namespace

CDevelopDetailSliderGroup::CDevelopDetailSliderGroup(const DetailSliderBlock& block)
    : m_block(block), m_values(block) {}

bool CDevelopDetailSliderGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
    SetLabel(m_block.title);
    int y = kTop;
    for (const DetailSlider& row : m_block.sliders) {
        auto* slider = new CFancySlider;
        slider->wxWindow::Create(this, row.controlId, wxPoint(kLeft, y), wxSize(kSliderWidth, kSliderHeight));
        slider->SetLabel(row.caption);
        InitFancySlider(slider, row.minimum, row.maximum, row.defaultPosition, kSliderLook);
        const wxSize size = slider->CalcSize();
        if (size.y > 0) slider->SetSize(kSliderWidth, size.y);
        m_sliders.push_back(slider);
        y += slider->GetSize().y + kGap;
    }
    // y already includes the gap after the last slider. Two sliders 44 high end at 4 + 46 + 46 =
    // 96, which makes the group 100 high.
    SetClientSize(256, y + kTop);
    ApplyColours(false);
    Bind(EVT_CONTROL_NOTIFY, &CDevelopDetailSliderGroup::OnControl, this);
    OnInitDialog();
    return true;
}

CFancySlider* CDevelopDetailSliderGroup::GetSlider(int controlId) const {
    // m_sliders is still shorter than the block while Create runs, so the second bound yields null
    // for a row not built yet.
    for (size_t i = 0; i < m_block.sliders.size() && i < m_sliders.size(); ++i)
        if (m_block.sliders[i].controlId == controlId) return m_sliders[i];
    return nullptr;
}

void CDevelopDetailSliderGroup::WriteParams(CDevelopParams& out) {
    std::vector<int> positions;
    for (CFancySlider* slider : m_sliders) positions.push_back(slider->GetValue());
    m_values.Write(positions, out);
    out.*m_block.active = m_active;
    out.*m_block.asShot = m_asShot;
}

// A null selection means everything; a selection without this group leaves it untouched. Recording
// is zero while values are loaded, so the changes made here are applied without an undo snapshot.
void CDevelopDetailSliderGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[size_t(m_block.selectionGroup)]) return;
    const int recording = m_recording;
    m_recording = 0;
    const std::vector<int> positions = m_values.Load(in);
    bool changed = false;
    for (size_t i = 0; i < positions.size() && i < m_sliders.size(); ++i) {
        changed |= m_sliders[i]->GetValue() != positions[i];
        m_sliders[i]->SetPosition(positions[i]);
    }
    // A slider that shows a new value re-applies, as its own report of the value would.
    if (changed) NotifyChanged(kApplyPreview);
    m_asShot = in.*m_block.asShot;
    SetActive(in.*m_block.active != 0);
    m_recording = recording;
    RefreshDefaultState();
}

void CDevelopDetailSliderGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[size_t(m_block.selectionGroup)] = true;
}

void CDevelopDetailSliderGroup::Reset() {
    // The flag is set after the base call, so it ends as 1 whatever that call loads.
    CDevelopGroup::Reset();
    m_asShot = 1;
}

void CDevelopDetailSliderGroup::OnControl(CControlEvent& event) {
    event.Skip();
    if (event.Message() != WM_FANCYSLIDER_CHANGED) return;
    for (size_t i = 0; i < m_sliders.size(); ++i)
        if (event.Sender() == m_sliders[i]) m_values.Moved(i);
    m_asShot = 0;
    // Moving a control switches its group on; the one change below records both.
    if (m_recording && !m_active) {
        // Set directly, because SetActive would call NotifyChanged itself and take a snapshot of
        // its own.
        m_active = 1;
        if (m_container) m_container->Refresh(false);
    }
    NotifyChanged(kApplyPreview);
}

void CDevelopNoiseReductionGroup::OnInitDialog() {
    // Create calls this last, once the sliders exist.
    if (m_callback) OnImageReady();
}

void CDevelopNoiseReductionGroup::OnImageReady() {
    if (CFancySlider* colour = GetSlider(kColor)) colour->Enable(!(m_callback && m_callback->IsGreyscale()));
}
