/*
 * Edits saturation, brightness and hue by colour, with three tabs sharing one curve control.
 * m_model keeps a record for each tab, while the control and the strip show the tab that m_tab
 * names. A slider change is read into that record and shifts the curve; Compose then samples the
 * control back into the record and redraws the reference line, and the change is reported last.
 * Loading and resetting pass the tabs through the same control in the order 2, 1, 0, with m_quiet
 * set so that the page ignores the notices its own moves cause.
 */
#include "DevelopModeUI/DevelopHSLColorGroup.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/tone/CurveControl.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopTuneGroupSupport.h"
#include "EditUI/CurvePoints.h"
#include "EditUI/DragTool.h"
#include "EditUI/FilterControls.h"
#include "EditUI/TabCtrlSetColors.h"

namespace {

constexpr int kLeft = 8, kWidth = 240, kGap = 4;
constexpr int kPositionMin = -100, kPositionMax = 100, kValueMin = -128, kValueMax = 128;
// The light look with its caption for the offset sliders, the small one with its value for the
// colour sliders, in two columns of four under the curve.
constexpr int kOffsetLook = 0, kColourLook = 1, kColourRows = 4, kColourColumn = 120, kColourRowHeight = 22;
// Saturation, Brightness, Hue, as the edit mode's HSL page names its tabs.
constexpr unsigned kTabTexts[kAdvancedHslTabs] = {26648, 26667, 26642};
const wchar_t* const kTabFallbacks[kAdvancedHslTabs] = {L"Saturation", L"Brightness", L"Hue"};

// The class identifier as the page's view-tool call takes it.
std::array<uint32_t, 4> ClassIdOf(const ToolGuid& guid) {
    // The second word holds data2 in its low half and data3 in its high half: 0x1234 and 0x5678
    // give 0x56781234.
    std::array<uint32_t, 4> id{guid.data1, uint32_t(guid.data2) | uint32_t(guid.data3) << 16, 0, 0};
    // The eight trailing bytes fill the last two words from the low end: byte 5 goes to word 2 + 5
    // / 4 = 3, shifted left by 8 * (5 % 4) = 8 bits.
    for (int i = 0; i < 8; ++i) id[size_t(2 + i / 4)] |= uint32_t(guid.data4[i]) << (8 * (i % 4));
    return id;
}

}  // namespace

// The model works with the same curve size that Create gives the control, so both must keep using
// these two constants.
CDevelopHSLColorGroup::CDevelopHSLColorGroup() { m_model.SetControlSize(kCurveWidth, kCurveHeight); }

CDevelopHSLColorGroup::~CDevelopHSLColorGroup() = default;

void CDevelopHSLColorGroup::GetTitle(std::wstring& out) { out = L"Advanced HSL"; }

bool CDevelopHSLColorGroup::Create(wxWindow* parent) {
    // The height of 10 is provisional; the real one is set once the last row of sliders has been
    // placed.
    if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
    SetLabel(Title());
    int top = kGap;
    m_tabs = new CTabCtrlSetGroupColors(this, kTabStrip, wxPoint(kLeft, top), wxSize(kWidth, 24));
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab)
        m_tabs->InsertItem(tab, DevelopText(kTabTexts[tab], kTabFallbacks[tab]));
    m_tabs->SetCurSel(0);
    m_tabs->Bind(EVT_TAB_SELCHANGE, [this](wxCommandEvent&) { ShowTab(m_tabs->GetCurSel()); });
    top += 24 + kGap;
    int curveTop = top;
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        // A fresh copy of top for each tab puts the three offset sliders at the same place, where
        // ShowTab shows one of them.
        int sliderTop = top;
        m_offsets[size_t(tab)] = AddPageSlider(this, kOffsetSliders[size_t(tab)], DevelopText(kTabTexts[tab], kTabFallbacks[tab]),
                                               kPositionMin, kPositionMax, 0, kOffsetLook, kLeft, kWidth, sliderTop, kGap);
        curveTop = sliderTop;
    }
    m_curve = new CCurveControl(this, kCurve, wxPoint(kLeft, curveTop), wxSize(kCurveWidth, kCurveHeight));
    m_curve->ShowHistogram(0);
    m_curve->ShowMarker(1);
    m_curve->ShowReference(1);
    const int colourTop = curveTop + kCurveHeight + 6;
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab)
        for (int k = 0; k < kAdvancedHslBands; ++k) {
            // Bands fill the first column before the second: k = 5 gives row 5 % 4 = 1 and column
            // 5 / 4 = 1, so the slider stands 22 below the first row and at x = 8 + 120 = 128.
            int sliderTop = colourTop + kColourRowHeight * (k % kColourRows);
            m_colours[size_t(tab)][size_t(k)] =
                AddPageSlider(this, kFirstColourSlider[size_t(tab)] + k, wxString(), kPositionMin, kPositionMax, 0,
                              kColourLook, kLeft + kColourColumn * (k / kColourRows), kColourColumn - kGap, sliderTop, 0);
        }
    // The user sees -100..100; the settings hold -128..128.
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        m_offsets[size_t(tab)]->SetValueRange(kValueMin, kValueMax);
        for (CSafeFancySlider* slider : m_colours[size_t(tab)]) slider->SetValueRange(kValueMin, kValueMax);
    }
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        // Skipping comes before the m_quiet test, so other handlers still get the notices that
        // this page ignores.
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (m_quiet) return;
        if (notice.Message() == WM_FANCYSLIDER_CHANGED) OnSliderChanged(notice.Sender());
        else if (notice.Message() == CCurveControl::CVN_CHANGED && notice.Sender() == m_curve) OnCurveEdited();
    });
    ApplyColours(false);
    SetClientSize(256, colourTop + kColourRowHeight * kColourRows + kGap);
    // ResetCurves ends by reporting a user change, so recording is off while the new page is
    // filled and then goes back to its earlier value.
    const int recording = m_recording;
    m_recording = 0;
    ResetCurves();
    m_recording = recording;
    develop_tune::AnnounceLayout(*this, m_curve);
    return true;
}

void CDevelopHSLColorGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[kDevelopGroupAdvancedHSL] = true;
}

// Works on the tab in m_tab and takes for granted that the control shows that tab's curve; callers
// that walk the tabs must set both first.
void CDevelopHSLColorGroup::Compose() {
    if (!m_curve) return;
    DevelopHslTab& tab = m_model.Tab(m_tab);
    const std::vector<int> sampled = m_curve->Sample(kHueTableSize);
    // Copies no more than the shorter of the two lengths, so a short sample leaves the end of the
    // table as it was.
    std::copy_n(sampled.begin(), std::min(sampled.size(), tab.samples.size()), tab.samples.begin());
    tab.nodes = CurvePointsOf(m_curve->GetPoints());
    m_model.Compose(m_tab);
    m_curve->SetReference(tab.composed.data());
}

// The earlier m_quiet is put back instead of false, because ResetCurves and ReadParams call this
// while they are still silent themselves.
void CDevelopHSLColorGroup::LoadSliders(int tab) {
    const bool quiet = m_quiet;
    m_quiet = true;
    const DevelopHslTab& t = m_model.Tab(tab);
    // SetValue is given a slider position, so the stored number is converted here, while
    // OnSliderChanged stores what GetValue returns as it is.
    m_offsets[size_t(tab)]->SetValue(SliderPositionOfStored(t.offset));
    for (int k = 0; k < kAdvancedHslBands; ++k)
        m_colours[size_t(tab)][size_t(k)]->SetValue(SliderPositionOfStored(t.bands[size_t(k)]));
    m_quiet = quiet;
}

// An index outside the tabs, or a call before the curve exists, changes nothing.
void CDevelopHSLColorGroup::ShowTab(int tab) {
    if (tab < 0 || tab >= kAdvancedHslTabs || !m_curve) return;
    Freeze();
    m_tab = tab;
    // The strip is moved only when it differs, as it already stands right when its own change
    // event led here.
    if (m_tabs->GetCurSel() != tab) m_tabs->SetCurSel(tab);
    const bool quiet = m_quiet;
    m_quiet = true;
    const DevelopHslTab& t = m_model.Tab(tab);
    m_curve->SetBackground(tab + 1);
    m_curve->SetPoints(CurvePairsOf(t.nodes));
    // The nodes already stand where the offset slider put them.
    m_curve->SetOffsetOnly(t.offset);
    m_curve->SetReference(t.composed.data());
    m_quiet = quiet;
    for (int other = 0; other < kAdvancedHslTabs; ++other) {
        m_offsets[size_t(other)]->Show(other == tab);
        for (CSafeFancySlider* slider : m_colours[size_t(other)]) slider->Show(other == tab);
    }
    Thaw();
    Refresh();
}

void CDevelopHSLColorGroup::ResetCurves() {
    const bool quiet = m_quiet;
    m_quiet = true;
    for (int tab : {2, 1, 0}) {
        DevelopHslTab& t = m_model.Tab(tab);
        t.offset = 0;
        t.bands = {};
        m_curve->SetBackground(tab + 1);
        m_curve->Reset();
        // Compose writes into the tab m_tab names, so m_tab moves on after the control was reset
        // and before the call.
        m_tab = tab;
        Compose();
        LoadSliders(tab);
    }
    ShowTab(0);
    m_quiet = quiet;
    // One report covers the three tabs.
    develop_tune::ReportUserChange(*this, m_active);
}

// Reads the offset and every band of the shown tab again, whichever slider is passed. Update
// relies on this: it moves two bands silently and then calls once.
void CDevelopHSLColorGroup::OnSliderChanged(wxWindow* slider) {
    DevelopHslTab& tab = m_model.Tab(m_tab);
    tab.offset = m_offsets[size_t(m_tab)]->GetValue();
    for (int k = 0; k < kAdvancedHslBands; ++k) tab.bands[size_t(k)] = m_colours[size_t(m_tab)][size_t(k)]->GetValue();
    // The offset slider lifts the shown curve by its value in pixels; the control's report of that
    // move is part of this change.
    m_quiet = true;
    m_curve->SetOffset(tab.offset);
    m_quiet = false;
    // Sampling follows the shift, so the record's nodes and samples include the new offset.
    Compose();
    develop_tune::ReportUserChange(*this, m_active);
}

void CDevelopHSLColorGroup::OnCurveEdited() {
    Compose();
    develop_tune::ReportUserChange(*this, m_active);
}

void CDevelopHSLColorGroup::WriteParams(CDevelopParams& out) { m_model.Write(out, m_active != 0); }

void CDevelopHSLColorGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    // A null selection means that nothing is filtered out; otherwise the group must be chosen.
    if (selection && !selection->chosen[kDevelopGroupAdvancedHSL]) return;
    const int recording = m_recording;
    m_recording = 0;
    // LoadSliders and ShowTab restore the value they find, so the page stays silent until the load
    // is over.
    m_quiet = true;
    Freeze();
    m_model.Load(in);
    // Each tab's nodes through the control, which samples them; the saturation tab is shown last.
    for (int tab : {2, 1, 0}) {
        m_tab = tab;
        m_curve->SetBackground(tab + 1);
        m_curve->SetPoints(CurvePairsOf(m_model.Tab(tab).nodes));
        m_curve->SetOffsetOnly(m_model.Tab(tab).offset);
        Compose();
        LoadSliders(tab);
    }
    ShowTab(0);
    Thaw();
    m_quiet = false;
    m_active = in.hslActive ? 1 : 0;
    m_recording = recording;
    if (GetContainer()) GetContainer()->Refresh(false);
    RefreshDefaultState();
}

void* CDevelopHSLColorGroup::ActivateTool(bool on) {
    if (!m_callback) return nullptr;
    auto* current = static_cast<CSubject*>(m_callback->GetViewTool());
    // Nothing is done if the view is already in the wanted state. With on false, a tool of another
    // kind counts as such and is left in place.
    if ((dynamic_cast<CDragTool*>(current) != nullptr) == on) return current;
    if (!on) {
        m_callback->DeactivateViewTool();
        return nullptr;
    }
    static constexpr ToolInfo kHint{0, 0, kDragToolId};
    const std::array<uint32_t, 4> id = ClassIdOf(CDragTool::kId);
    m_callback->ActivateViewTool(id.data(), const_cast<ToolInfo*>(&kHint));
    // The tool is asked for again after activation; if the view has no drag tool then, there is
    // nothing to observe.
    auto* drag = dynamic_cast<CDragTool*>(static_cast<CSubject*>(m_callback->GetViewTool()));
    if (!drag) return nullptr;
    // The view may hand out a tool this page already observes, and a second attachment is avoided.
    if (!IsAttachedTo(drag)) drag->Attach(this);
    drag->SetDragThreshold(1, 1);
    drag->SetToolCursor(wxCursor(wxCURSOR_SIZENS));
    m_callback->NotifyViewToolChanged();
    return drag;
}

// Starts from the position kept at the press and applies the whole travel with the band's weight,
// so repeated moves do not pile up. A negative anchor means that this half of the pick has no
// band.
void CDevelopHSLColorGroup::MoveFromDrag(int which, int dy) {
    const int anchor = which == 0 ? m_pick.first : m_pick.second;
    if (anchor < 0) return;
    const double weight = which == 0 ? m_pick.firstWeight : m_pick.secondWeight;
    m_colours[size_t(m_tab)][size_t(anchor)]->SetValue(DraggedBandValue(m_pickStart[size_t(which)], dy, weight));
}

void CDevelopHSLColorGroup::Update(int code, void* data) {
    if (code != CDragTool::kDragEvent || !data || !m_callback || !m_curve) return;
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    CDIBPtr view;
    m_callback->GetViewImage(view);
    // The hue is read at the pointer for each event, but the bands are picked at the start alone:
    // a drag keeps its bands when it crosses other colours.
    const double hue = HueUnderPointer(view, drag.current.nx, drag.current.ny);
    switch (drag.kind) {
    case kDragStarted:
        m_pick = PickBands(hue);
        for (int which : {0, 1}) {
            const int anchor = which == 0 ? m_pick.first : m_pick.second;
            m_pickStart[size_t(which)] = anchor < 0 ? 0 : SliderPositionOfStored(m_model.Tab(m_tab).bands[size_t(anchor)]);
        }
        break;
    case kDragMoved: {
        if (m_pick.first < 0) break;
        // Upward travel is positive: from y = 200 to y = 170 gives 30.
        const int dy = drag.start.point.y - drag.current.point.y;
        m_quiet = true;
        MoveFromDrag(0, dy);
        MoveFromDrag(1, dy);
        m_quiet = false;
        // As the sliders' own report would: the curve follows and the picture renders once.
        OnSliderChanged(m_colours[size_t(m_tab)][size_t(m_pick.first)]);
        break;
    }
    // A negative hue is shown at 0.
    case kDragHover: m_curve->SetMarkerPos(float(std::max(0.0, hue))); break;
    default: break;
    }
}
