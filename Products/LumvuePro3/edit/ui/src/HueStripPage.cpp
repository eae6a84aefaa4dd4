/*
 * Runs a colour page whose sliders are shown with two strips: a plain hue ramp and the same ramp
 * after the page's adjustment. A slider change is passed to TakeSliderValues, then the preview is
 * refreshed and the lower strip recomputed from the untouched ramp. In the other direction,
 * ShowState and ReportState move the sliders to match the stored state. m_quiet holds back
 * reactions while the page sets up or moves its own controls.
 */
#include "EditUI/HueStripPage.h"

#include <algorithm>

#include "ControlsUI/ControlEvents.h"
#include "Edit/PixelReaders.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kSliderGap = 4, kStripGap = 2;

}  // namespace

CHueStripPage::CHueStripPage(const ColourPageRow& row, std::vector<PageSliderRow> sliders)
    : CColourTabPage(row), m_rows(std::move(sliders)) {}

// m_rows and m_sliders run in parallel by index. Before OnInitDialog there are no sliders yet, so
// the second bound makes every id return null.
CSafeFancySlider* CHueStripPage::GetSlider(int id) const {
    for (size_t i = 0; i < m_rows.size() && i < m_sliders.size(); ++i)
        if (m_rows[i].id == id) return m_sliders[i];
    return nullptr;
}

void CHueStripPage::OnInitDialog() {
    m_quiet = true;
    // top is the next free height: each Make call lays out its controls from there and returns
    // where they end, so the calls must stay in visual order.
    int top = HasPresets() ? 60 : 10;
    top = MakeSliders(top) + kGap;
    top = MakeStrips(top) + kGap;
    top = MakePageControls(top);
    top = MakeResetButton(top);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kLeft));
    m_quiet = false;
    Refresh0();
    UpdateStrip();
}

int CHueStripPage::MakeSliders(int top) {
    // Values set before the window existed (a loaded text) survive its creation.
    const std::vector<int> values = StateInSliderOrder();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const PageSliderRow& row = m_rows[i];
        auto* slider = new CSafeFancySlider;
        slider->wxWindow::Create(this, row.id, wxPoint(kLeft, top), wxSize(kWidth, 40));
        slider->SetLabel(wxString(LoadResourceString(nullptr, row.caption)));
        InitFancySlider(slider, row.minimum, row.maximum, 0, kSliderLook);
        const wxSize size = slider->CalcSize();
        // The height of 40 was provisional; it remains if CalcSize gives none.
        if (size.y > 0) slider->SetSize(kWidth, size.y);
        slider->SetValue(i < values.size() ? values[i] : 0);
        top += slider->GetSize().y + kSliderGap;
        m_sliders.push_back(slider);
    }
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        // Skipped first, so that other handlers still see notices this page does not act on.
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet ||
            std::find(m_sliders.begin(), m_sliders.end(), notice.Sender()) == m_sliders.end())
            return;
        TakeSliderValues(SliderValues());
        Refresh0();
        UpdateStrip();
    });
    // The loop adds a gap after the last slider too. Two sliders 40 high starting at 10 bring top
    // to 98, and 94 is returned.
    return top - kSliderGap;
}

int CHueStripPage::MakeStrips(int top) {
    m_spectrumView = new CEditDIBView(this, kSpectrumView, wxPoint(kLeft, top), wxSize(kWidth, kStripHeight));
    top += kStripHeight + kStripGap;
    m_adjustedView = new CEditDIBView(this, kAdjustedView, wxPoint(kLeft, top), wxSize(kWidth, kStripHeight));
    const wxSize client = m_spectrumView->GetClientSize();
    // The ramp is made to the view's client size, so the view must exist first.
    CreateHueRamp(&m_spectrum, client.x, client.y);
    m_spectrumView->SetImage(m_spectrum);
    return top + kStripHeight;
}

std::vector<int> CHueStripPage::SliderValues() const {
    std::vector<int> values;
    for (const CSafeFancySlider* slider : m_sliders) values.push_back(slider->GetValue());
    return values;
}

void CHueStripPage::ShowState() {
    // The former value is restored rather than false, so a call made while the page is already
    // quiet does not end that.
    const bool quiet = m_quiet;
    m_quiet = true;
    ShowChangedSliders();
    m_quiet = quiet;
    Refresh0();
}

// Not quiet, unlike ShowState: three changed sliders mean three refreshes from the loop, where
// ShowState makes one at its end.
void CHueStripPage::ReportState() { ShowChangedSliders(); }

void CHueStripPage::ShowChangedSliders() {
    // Read once before the loop, so the targets stay fixed even if the state changes while the
    // sliders move.
    const std::vector<int> values = StateInSliderOrder();
    for (size_t i = 0; i < m_sliders.size() && i < values.size(); ++i) {
        if (m_sliders[i]->GetValue() == values[i]) continue;
        m_sliders[i]->SetValue(values[i]);
        Refresh0();  // nothing while quiet
        UpdateStrip();
    }
}

void CHueStripPage::UpdateStrip() {
    if (!m_adjustedView) return;
    // The view lets go of the old strip before it is released. If no new one can be made, the
    // strip stays empty.
    m_adjustedView->SetImage(CDIBPtr());
    m_adjusted.Release();
    ++m_stripUpdates;
    if (m_spectrum.IsNull()) return;
    m_adjusted = AdjustStrip(m_spectrum);
    if (!m_adjusted.IsNull()) m_adjustedView->SetImage(m_adjusted);
}
