/*
 * Edits the picture's lighting in one of three modes, each a panel that turns its sliders, curve
 * edits and drags on the picture into settings. The group shows one panel and writes that panel's
 * values, but loads a record into all three before it selects the mode. A user's change updates
 * the panel first and then either switches the group on, which reports it, or notifies the group,
 * so it is reported once. m_busy counts nested slider moves made by code, whose notices the panels
 * ignore. The automatic curves work from level histograms, which a panel fetches after a render
 * and when it is shown.
 */
#include "DevelopModeUI/DevelopLightingGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DragTool.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/LightCurveCtl.h"
#include "EditUI/ViewToolCursors.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"
#include "Foundation/DeltaTimer.h"

using namespace lighting;

namespace {

// The usable width is 256 - 2 * 8 = 240, which the sliders, the list and the curve displays share.
constexpr int kWidth = 256, kMargin = 8, kInner = kWidth - 2 * kMargin;
constexpr int kAmountLayout = 33, kBandLayout = 9;
constexpr unsigned kSimpleCursor = 27035;
// Edits on the picture reach as far along the levels as the display's own.
const double kCurveEditWidth = light_curve_view::PictureInput().editWidth;  // the simple subgroup's cursor over the picture
constexpr int kBandWidth = 24, kBandReach = 103;  // band sliders: 24 wide, 101 high, 2 from the display
constexpr int kCurveHeight = 110;
constexpr int kListHeight = 24;
// The precisions of the automatic bands (clip fractions).
constexpr double kBrighteningTolerance = 0.01, kDarkeningTolerance = 0.001;


// Sliders of the band layout keep the rectangle they are given. Others take the height they
// calculate for themselves, which is why callers move their y by GetSize().y and not by the height
// they asked for.
CFancySlider* MakeSlider(wxWindow* parent, int id, const wxRect& rect, const std::wstring& caption, int minimum,
                         int maximum, int layout) {
    auto* slider = new CFancySlider;
    slider->wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize());
    slider->SetLabel(caption);
    InitFancySlider(slider, minimum, maximum, 0, layout);
    if (layout != kBandLayout) {
        const wxSize size = slider->CalcSize();
        // A calculated height of zero or less leaves the requested one in place.
        if (size.y > 0) slider->SetSize(rect.width, size.y);
    }
    return slider;
}

// Sets a slider from code: the page's own notifications are swallowed by the busy counter.
void SetSlider(CFancySlider* slider, int position) {
    // A null slider is accepted, as band slots beyond the band count are empty. An unchanged
    // position is skipped, so no needless move is made.
    if (slider && slider->GetValue() != position) slider->SetPosition(position);
}

// A list's field keeps the system's text on the system's field whatever the panel around it shows.
void KeepFieldColours(wxWindow* list) {
    list->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    list->SetOwnBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

const std::wstring& ManualMark() {
    // Built at the first call and kept, so the text is looked up once.
    static const std::wstring mark =
        L" (" + DevelopText(CDevelopLightingSubgroupLightEQ::kManualText, L"manual") + L")";
    return mark;
}

}  // namespace

// Gives the default when the key cannot be opened. The number comes back unchecked; callers pass
// it to ResolveMode or ResolveBandCount to get one they can use.
int64_t ReadLightingRegistryValue(const wchar_t* name, DWORD defaultValue) {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) != 0) return defaultValue;
    // The stored four bytes are a signed number: -1 is out of range, not four billion.
    return int32_t(key.GetDWORD(name, defaultValue));
}

void WriteLightingRegistryValue(const wchar_t* name, DWORD value) {
    RegistryKey key;
    // If the key cannot be opened the choice is dropped silently: it holds for this session but is
    // not remembered.
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == 0) key.SetDWORD(name, value);
}

// ---- the subgroup base --------------------------------------------------------------------------

bool CDevelopSubgroup::CreatePanel(wxWindow* parent, const wxSize& size) {
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxBORDER_NONE)) return false;
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
    return true;
}

void CDevelopSubgroup::SetGroupActive(bool on) {
    // Without an owner the panel has no group to switch, so the call does nothing; the other calls
    // to the group follow the same rule.
    if (m_owner) m_owner->SetActive(on);
}

void CDevelopSubgroup::NotifyGroup() {
    if (m_owner) m_owner->NotifyChanged(kApplyPreview);
}

IDevelopCallback* CDevelopSubgroup::Callback() const { return m_owner ? m_owner->GetCallback() : nullptr; }

bool CDevelopSubgroup::IsRecording() const { return m_owner && m_owner->IsRecording(); }

// Returns false, and leaves the curve with what it had, unless the callback delivers both
// histograms. The callback hands them out black first, while the curve is given white first.
bool CDevelopSubgroup::GiveLevelHistograms(CLCELightCurve& curve) {
    IDevelopCallback* callback = Callback();
    const int32_t *black = nullptr, *white = nullptr;
    if (!callback || !callback->GetLightingHistograms(&black, &white) || !black || !white) return false;
    // The counts are never negative: the analysis reads them as unsigned.
    curve.SetHistograms(reinterpret_cast<const uint32_t*>(white), reinterpret_cast<const uint32_t*>(black));
    return true;
}

// Returns true when switching the group on has already reported the change. Callers must notify
// the group themselves on false, which they also get while loading or when the group was on
// before.
bool CDevelopSubgroup::SwitchGroupOnAfterUserChange(bool loading) {
    if (loading || !m_owner || m_owner->IsActive()) return false;
    SetGroupActive(true);
    return true;
}

// Moves the picture's drag tool to this panel or gives it up. The caller's held pointer names the
// tool being observed, and is changed here so that it follows each switch.
void* CDevelopSubgroup::TakeDragTool(bool on, IObserver* observer, CSubject*& held, const wxCursor& cursor,
                                     const ToolInfo& hint) {
    IDevelopCallback* callback = Callback();
    if (!callback) return nullptr;
    if (!on) {
        // The held pointer is followed only while the observer is still registered with it.
        // Detaching comes before the view drops its tool, while the pointer can still be used.
        if (observer->IsAttachedTo(held)) held->Detach(observer);
        held = nullptr;
        callback->DeactivateViewTool();
        return nullptr;
    }
    const ToolGuid& id = CDragTool::kId;
    // The identifier is packed into four words with the lower bytes first: data4[0] takes the
    // lowest eight bits of the third word and data4[7] the highest eight of the fourth.
    const uint32_t classId[4] = {id.data1, uint32_t(id.data2) | uint32_t(id.data3) << 16,
                                 uint32_t(id.data4[0]) | uint32_t(id.data4[1]) << 8 | uint32_t(id.data4[2]) << 16 |
                                     uint32_t(id.data4[3]) << 24,
                                 uint32_t(id.data4[4]) | uint32_t(id.data4[5]) << 8 | uint32_t(id.data4[6]) << 16 |
                                     uint32_t(id.data4[7]) << 24};
    callback->ActivateViewTool(classId, const_cast<ToolInfo*>(&hint));
    auto* subject = static_cast<CSubject*>(callback->GetViewTool());
    auto* drag = dynamic_cast<CDragTool*>(subject);
    // If the view ends up with some other tool, it is returned without being observed, and held
    // stays as it was.
    if (!drag) return subject;
    // The old tool is left before the new one is joined; otherwise drags on both would reach this
    // panel.
    if (held != subject && observer->IsAttachedTo(held)) held->Detach(observer);
    if (!observer->IsAttachedTo(subject)) subject->Attach(observer);
    held = subject;
    drag->SetDragThreshold(1, 1);
    drag->SetToolCursor(cursor);
    // Told last, once held is set, because a panel's OnViewToolChanged may compare the new tool
    // with the one it holds.
    callback->NotifyViewToolChanged();
    return subject;
}

void CDevelopSubgroup::ShowSliderCaption(CFancySlider* slider, const std::wstring& caption, int& busy) {
    // The usual case is an unchanged caption, which must not cost a new range and a repaint after
    // every slider step.
    if (!slider || slider->GetLabel().ToStdWstring() == caption) return;
    // The caption comes with the range, which puts the slider at its default: it stays where it is.
    const float minimum = slider->Core().Minimum(), maximum = slider->Core().Maximum();
    const int position = slider->GetValue();
    const wxString text(caption);
    // The counter belongs to the calling panel: while it is raised, putting the position back is
    // not taken for a user's move.
    ++busy;
    slider->SetLabel(text);
    slider->SetRangeAndDefault(minimum, maximum, kKeepDefault, &text);
    slider->SetPosition(position);
    --busy;
}

// ---- Simple -------------------------------------------------------------------------------------

CDevelopLightingSubgroupSimple::CDevelopLightingSubgroupSimple() : m_cursor(LoadIconCursor(kSimpleCursor, 8, 8)) {
    // If the cursor cannot be loaded, the system's cross stands in for it.
    if (!m_cursor.IsOk()) m_cursor = wxCursor(wxCURSOR_CROSS);
}

CDevelopLightingSubgroupSimple::~CDevelopLightingSubgroupSimple() = default;

bool CDevelopLightingSubgroupSimple::Create(wxWindow* parent) {
    if (!CreatePanel(parent, wxSize(kWidth, 10))) return false;
    int y = 2;
    // The order matters: it fills m_sliders, which the rest of the class indexes with kShadows,
    // kMidtones and kHighlights.
    const std::pair<int, const wchar_t*> zones[3] = {
        {kShadowsSlider, L"Shadows"}, {kMidtonesSlider, L"Midtones"}, {kHighlightsSlider, L"Highlights"}};
    for (size_t i = 0; i < m_sliders.size(); ++i) {
        m_sliders[i] = MakeSlider(this, zones[i].first, wxRect(kMargin, y, kInner, 40), zones[i].second, -100, 100,
                                  kAmountLayout);
        y += m_sliders[i]->GetSize().y + 2;
    }
    y += 4;
    m_autoButton = new CVykButtonST;
    m_autoButton->Create(this, kAutoButton, L"Auto", wxPoint(kMargin + kInner - 80, y), wxSize(80, kListHeight));
    ApplyThemeToButton(m_autoButton, 0, false);
    // The picture's drag tool takes its place when the group is the current one: its button
    // stays hidden and only shows the tool's state.
    m_toolButton = new wxToggleButton(this, kToolButton, wxString(), wxPoint(kMargin, y), wxSize(16, 16));
    m_toolButton->SetToolTip(DevelopText(kToolTip, L"Drag on the picture"));
    m_toolButton->Hide();
    SetClientSize(kWidth, y + kListHeight + 6);

    m_curve.SetPerceptual(1);
    Bind(EVT_CONTROL_NOTIFY, &CDevelopLightingSubgroupSimple::OnControl, this);
    m_autoButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunAuto(); });
    m_toolButton->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        // The click toggled the button already: the tool sets it as it comes or goes.
        const bool on = m_toolButton->GetValue();
        m_toolButton->SetValue(!on);
        ActivateTool(on);
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // The group passes a finished render to the current panel alone, so a panel that was
        // hidden fetches the histograms when it appears.
        if (event.IsShown()) OnImageRendered();
        event.Skip();
    });
    return true;
}

// An index outside the three zones gives null.
CFancySlider* CDevelopLightingSubgroupSimple::GetSlider(int zone) const {
    return zone >= 0 && zone < int(m_sliders.size()) ? m_sliders[size_t(zone)] : nullptr;
}

void CDevelopLightingSubgroupSimple::WriteParams(CDevelopParams& out) {
    out.shadows = ZoneValueOfSlider(m_sliders[kShadows]->GetValue());
    out.midtones = ZoneValueOfSlider(m_sliders[kMidtones]->GetValue());
    out.highlights = ZoneValueOfSlider(m_sliders[kHighlights]->GetValue());
    // The processor builds this mode's curves from the three values.
    out.storedCurves = 0;
}

void CDevelopLightingSubgroupSimple::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[size_t(kDevelopGroupLighting)]) return;
    // The sliders move with the counter raised, so OnControl neither switches the group on nor
    // reports a loaded record as an edit.
    ++m_busy;
    SetSlider(m_sliders[kShadows], SliderOfZoneValue(in.shadows));
    SetSlider(m_sliders[kMidtones], SliderOfZoneValue(in.midtones));
    SetSlider(m_sliders[kHighlights], SliderOfZoneValue(in.highlights));
    --m_busy;
}

void CDevelopLightingSubgroupSimple::OnImageRendered() { GiveLevelHistograms(m_curve); }

// Takes proposed zone values, moves the three sliders silently and reports once. Halves go
// upwards: 0.256 becomes floor(25.6 + 0.5) = 26 and -0.256 becomes floor(-25.6 + 0.5) = -26, while
// 1.3 is held at 100.
void CDevelopLightingSubgroupSimple::SetZones(double shadows, double midtones, double highlights) {
    // A proposal is rounded, unlike a stored value, which loads truncated.
    auto position = [](double v) { return std::clamp(int(std::floor(v * 100 + 0.5)), -100, 100); };
    ++m_busy;
    SetSlider(m_sliders[kShadows], position(shadows));
    SetSlider(m_sliders[kMidtones], position(midtones));
    SetSlider(m_sliders[kHighlights], position(highlights));
    --m_busy;
    // False as the argument marks this as a user's change, so a group that is off comes on.
    if (!SwitchGroupOnAfterUserChange(false)) NotifyGroup();
}

void CDevelopLightingSubgroupSimple::RunAuto() {
    double shadows = 0, midtones = 0, highlights = 0;
    // Without a proposal from the curve the sliders stay and nothing is reported.
    if (m_curve.ProposeZoneValues(&shadows, &midtones, &highlights)) SetZones(shadows, midtones, highlights);
}

// Starts from the present slider values and lets the curve change them for the given levels. A
// level of -1 marks a side that was not asked for.
void CDevelopLightingSubgroupSimple::AdjustToLevels(int darkLevel, int brightLevel) {
    double shadows = ZoneValueOfSlider(m_sliders[kShadows]->GetValue());
    double midtones = ZoneValueOfSlider(m_sliders[kMidtones]->GetValue());
    double highlights = ZoneValueOfSlider(m_sliders[kHighlights]->GetValue());
    if (m_curve.AdjustZonesToTones(darkLevel, brightLevel, &shadows, &midtones, &highlights))
        SetZones(shadows, midtones, highlights);
}

void* CDevelopLightingSubgroupSimple::ActivateTool(bool on) {
    static const ToolInfo kHint{27390, 27391, kToolImage};
    // The hidden button is set first, so it shows the requested state while the view exchanges its
    // tools.
    m_toolButton->SetValue(on);
    return TakeDragTool(on, this, m_tool, m_cursor, kHint);
}

void CDevelopLightingSubgroupSimple::OnViewToolChanged(void* tool) {
    auto* drag = dynamic_cast<CDragTool*>(static_cast<CSubject*>(tool));
    // A drag tool is not enough: it must be the one this panel holds, or the button stays off.
    m_toolButton->SetValue(drag && drag == static_cast<CSubject*>(m_tool));
}

void CDevelopLightingSubgroupSimple::Update(int code, void* data) {
    IDevelopCallback* callback = Callback();
    if (code != CDragTool::kDragEvent || !data || !callback) return;
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    int brightening = 0, darkening = 0;
    // A point for which the callback has no levels, such as one it cannot sample, leaves the zones
    // alone.
    if (!callback->SampleLevels(drag.current.nx, drag.current.ny, brightening, darkening)) return;
    const bool left = drag.flags & 1, right = drag.flags & 2;
    if (drag.kind == kDragMoved || drag.kind == kDragPressed) {
        // The left button works on the bright level and the right one on the dark level; both
        // together adjust both. With the left button alone over a brightening level of 180 the
        // call is (-1, 180).
        if (left || right) AdjustToLevels(right ? darkening : -1, left ? brightening : -1);
    } else if (drag.kind == kDragDoubleClick) {
        // A double click uses both levels, whichever button made it.
        AdjustToLevels(darkening, brightening);
    }
}

void CDevelopLightingSubgroupSimple::OnControl(CControlEvent& event) {
    if (event.Message() != WM_FANCYSLIDER_CHANGED || m_busy) return;
    // Notices from senders other than the three sliders are ignored.
    if (std::find(m_sliders.begin(), m_sliders.end(), event.Sender()) == m_sliders.end()) return;
    // While the group is not recording, a move does not switch it on, but the group is still
    // notified.
    if (!SwitchGroupOnAfterUserChange(!IsRecording())) NotifyGroup();
}

// ---- Advanced -----------------------------------------------------------------------------------

CDevelopLightingSubgroupAdvanced::CDevelopLightingSubgroupAdvanced() = default;

CDevelopLightingSubgroupAdvanced::~CDevelopLightingSubgroupAdvanced() = default;

bool CDevelopLightingSubgroupAdvanced::Create(wxWindow* parent) {
    if (!CreatePanel(parent, wxSize(kWidth, 10))) return false;
    int y = 2;
    m_captions[0] = L"Brightening";
    m_captions[1] = L"Darkening";
    // Adds a full-width slider and moves y below the height it really took, so the four stack
    // without fixed positions.
    auto add = [&](int id, const std::wstring& caption, int maximum) {
        CFancySlider* slider = MakeSlider(this, id, wxRect(kMargin, y, kInner, 40), caption, 0, maximum, kAmountLayout);
        y += slider->GetSize().y + 2;
        return slider;
    };
    m_bComp = add(kBrighteningComp, m_captions[0], 100);
    m_bAmp = add(kBrighteningAmp, L"Brightening amplification", 200);
    m_dComp = add(kDarkeningComp, m_captions[1], 100);
    m_dAmp = add(kDarkeningAmp, L"Darkening amplification", 200);
    // Amplification runs from 0 to 200 and starts at 100. The handler is bound further down, so
    // these moves need no raised counter.
    SetSlider(m_bAmp, 100);
    SetSlider(m_dAmp, 100);
    y += 4;
    m_autoButton = new CVykButtonST;
    m_autoButton->Create(this, kAutoButton, L"Auto", wxPoint(kMargin + kInner - 80, y), wxSize(80, kListHeight));
    ApplyThemeToButton(m_autoButton, 0, false);
    y += kListHeight + 6;
    // The plain window only marks the place and size; the curve display is then created in its
    // stead. If that fails, so does the panel, and the group's Create with it.
    auto* placeholder = new wxWindow(this, kCurveDisplay, wxPoint(kMargin, y), wxSize(kInner, kCurveHeight));
    m_curve = new CLCELightCurveCtl;
    if (!m_curve->CreateInPlaceOf(placeholder, kCurveDisplay)) return false;
    m_curve->SetMaxBrighteningFac(3.5);
    m_curve->SetMaxDarkeningFac(1.5);
    m_curve->SetInteractive(true);
    m_curve->SetColorsFromScheme();
    m_curve->FinishAnimation();
    SetClientSize(kWidth, y + kCurveHeight + 4);
    UpdateCaptions();

    Bind(EVT_CONTROL_NOTIFY, &CDevelopLightingSubgroupAdvanced::OnControl, this);
    m_autoButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunAuto(); });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) OnImageRendered();
        event.Skip();
    });
    return true;
}

// OnControl uses this to check that a sender is one of this panel's sliders and not another window
// with the same number.
CFancySlider* CDevelopLightingSubgroupAdvanced::GetSlider(int id) const {
    switch (id) {
        case kBrighteningComp: return m_bComp;
        case kBrighteningAmp: return m_bAmp;
        case kDarkeningComp: return m_dComp;
        case kDarkeningAmp: return m_dAmp;
        default: return nullptr;
    }
}

// The values come from the two side records, not from the sliders, so the records must be up to
// date whenever a change is reported.
void CDevelopLightingSubgroupAdvanced::WriteParams(CDevelopParams& out) {
    out.brighteningComp = CompressionOfSlider(m_brightening.compression);
    out.darkeningComp = CompressionOfSlider(m_darkening.compression);
    out.brighteningAmp = AmplificationOfSlider(m_brightening.amplification, false);
    out.darkeningAmp = AmplificationOfSlider(m_darkening.amplification, true);
    out.advancedAutoBrighten = m_brightening.automatic;
    out.advancedAutoDarken = m_darkening.automatic;
    m_curve->GetBrighteningCurve(out.brighteningCurve);
    m_curve->GetDarkeningCurve(out.darkeningCurve);
    // Marks the two curves as part of the record; ReadParams restores them only with this mark and
    // the advanced mode.
    out.storedCurves = 1;
}

void CDevelopLightingSubgroupAdvanced::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[size_t(kDevelopGroupLighting)]) return;
    m_brightening.compression = SliderOfCompression(in.brighteningComp);
    m_darkening.compression = SliderOfCompression(in.darkeningComp);
    m_brightening.amplification = SliderOfAmplification(in.brighteningAmp, false);
    m_darkening.amplification = SliderOfAmplification(in.darkeningAmp, true);
    m_brightening.automatic = in.advancedAutoBrighten ? 1 : 0;
    m_darkening.automatic = in.advancedAutoDarken ? 1 : 0;
    // Both sides are shown from the records just filled. The curves are restored afterwards and
    // not rebuilt from the amounts, so edits made by hand survive loading.
    ShowSide(false);
    ShowSide(true);
    // Only this mode's own curves come back; another mode's record gives neutral ones.
    if (in.storedCurves && in.lightingMode == kAdvancedMode) {
        m_curve->SetBrighteningCurve(in.brighteningCurve);
        m_curve->SetDarkeningCurve(in.darkeningCurve);
    } else {
        m_curve->ResetBrightening();
        m_curve->ResetDarkening();
    }
    UpdateCaptions();
}

void CDevelopLightingSubgroupAdvanced::OnImageRendered() {
    m_curve->SetShowBrightening(true);
    m_curve->SetShowDarkening(true);
    GiveLevelHistograms(*m_curve);
}

// A new picture leaves the amounts and curves of this mode as they are.
void CDevelopLightingSubgroupAdvanced::OnNewImage() {}

void* CDevelopLightingSubgroupAdvanced::ActivateTool(bool on) {
    static const ToolInfo kHint{27390, 27391, CDevelopLightingSubgroupSimple::kToolImage};
    return TakeDragTool(on, this, m_tool, m_curve->GetCurveCursor(), kHint);
}

// Copies one side's record to its two sliders. The raised counter keeps OnControl from treating
// that as a move and running a step again.
void CDevelopLightingSubgroupAdvanced::ShowSide(bool darkening) {
    const AdvancedSide& side = Side(darkening);
    ++m_busy;
    SetSlider(darkening ? m_dComp : m_bComp, side.compression);
    SetSlider(darkening ? m_dAmp : m_bAmp, side.amplification);
    --m_busy;
}

// Carries out one step on one side's curve with the amounts in its record, so callers change the
// record first. The level matters for a bump alone. The sliders are shown again afterwards, even
// when there was no step.
void CDevelopLightingSubgroupAdvanced::RunStep(bool darkening, CurveStep step, int level) {
    const AdvancedSide& side = Side(darkening);
    const double tolerance = darkening ? kAdvancedDarkeningTolerance : kAdvancedBrighteningTolerance;
    const double c = CompressionOfSlider(side.compression);
    const double a = AmplificationOfSlider(side.amplification, darkening);
    switch (step) {
        case CurveStep::kBuild:
            if (darkening) m_curve->BuildAutomaticDarkeningCurve(c, tolerance, a, kAdvancedCurveSteps);
            else m_curve->BuildAutomaticBrighteningCurve(c, tolerance, a, kAdvancedCurveSteps);
            break;
        case CurveStep::kRescale:
            if (darkening) m_curve->ScaleDarkeningCurve(true, true, tolerance, a);
            else m_curve->ScaleBrighteningCurve(true, true, tolerance, a);
            break;
        case CurveStep::kBump:
            if (darkening) m_curve->ShapeDarkeningCurveAtTone(level, tolerance);
            else m_curve->ShapeBrighteningCurveAtTone(level, tolerance);
            // A bump changes the curve's shape and so its amplification, which has to be brought
            // back in line with the record.
            Synchronise();
            break;
        case CurveStep::kNone: break;
    }
    ShowSide(darkening);
}

// Brings curves and amplification sliders together. With Ctrl the sliders win and both curves are
// rescaled to them; without it the sliders follow the curves. Rescaling does not come back here,
// so a bump that calls this with Ctrl down does not loop.
void CDevelopLightingSubgroupAdvanced::Synchronise() {
    if (CtrlDown()) {
        RunStep(false, CurveStep::kRescale);
        RunStep(true, CurveStep::kRescale);
        return;
    }
    // The amplifications the curves now have; without an analysis there are none to read.
    const double brightening = m_curve->GetBrighteningAmplitude(kAdvancedBrighteningTolerance);
    const double darkening = m_curve->GetDarkeningAmplitude(kAdvancedDarkeningTolerance);
    // A result that is not finite or not positive leaves the record's amplification alone; the
    // same holds for the other side.
    if (std::isfinite(brightening) && brightening > 0)
        m_brightening.amplification = SliderOfAmplification(brightening, false);
    if (std::isfinite(darkening) && darkening > 0)
        m_darkening.amplification = SliderOfAmplification(darkening, true);
    ShowSide(false);
    ShowSide(true);
}

// A side that is not automatic carries the manual mark behind its caption.
void CDevelopLightingSubgroupAdvanced::UpdateCaptions() {
    const std::wstring& manual = ManualMark();
    ShowSliderCaption(m_bComp, m_captions[0] + (m_brightening.automatic ? L"" : manual), m_busy);
    ShowSliderCaption(m_dComp, m_captions[1] + (m_darkening.automatic ? L"" : manual), m_busy);
}

// The last step of each user action in this mode. Captions are refreshed whether the group was
// just switched on or not, as a side may have turned manual.
void CDevelopLightingSubgroupAdvanced::AfterChange() {
    const bool reported = SwitchGroupOnAfterUserChange(!IsRecording());
    UpdateCaptions();
    if (!reported) NotifyGroup();
}

// The brightening side is finished before the darkening suggestion is asked for. Both sides are
// changed before AfterChange, so the picture is reported once.
void CDevelopLightingSubgroupAdvanced::RunAuto() {
    const double b = m_curve->GetAutomaticBrighteningCompression(kAdvancedBrighteningTolerance);
    RunStep(false, AutomaticCompression(m_brightening, b));
    const double d = m_curve->GetAutomaticDarkeningCompression(kAdvancedDarkeningTolerance);
    // The argument is worked out before RunStep starts, so the step already sees what the
    // suggestion did to the side.
    RunStep(true, AutomaticCompression(m_darkening, d));
    AfterChange();
}

void CDevelopLightingSubgroupAdvanced::PickLevel(bool darkening, int level) {
    const bool ctrl = CtrlDown();
    // The namespace has to be spelled out, as this method has the same name and would hide the
    // function. The function chooses the step for the level and the Ctrl state, and RunStep
    // carries it out.
    RunStep(darkening, lighting::PickLevel(SideOf(darkening), level, ctrl), level);
    AfterChange();
}

void CDevelopLightingSubgroupAdvanced::OnHandEdit(bool darkening) {
    Synchronise();
    MarkHandEdited(SideOf(darkening));
    AfterChange();
}

// Shared by real slider notices and by drags and wheel turns made with the A key, so the two act
// alike.
void CDevelopLightingSubgroupAdvanced::MoveSlider(int id, int position) {
    const bool darkening = id == kDarkeningComp || id == kDarkeningAmp;
    AdvancedSide& side = SideOf(darkening);
    // RunStep receives no position: the new amount reaches it through the side, which is why the
    // Move call comes first.
    const CurveStep step = id == kBrighteningComp || id == kDarkeningComp ? MoveCompression(side, position)
                                                                           : MoveAmplification(side, position);
    RunStep(darkening, step);
    AfterChange();
}

// A value of zero or more in m_ctrlKey overrides the keyboard; a negative one asks for the real
// key. AKeyDown works the same way.
bool CDevelopLightingSubgroupAdvanced::CtrlDown() const {
    return m_ctrlKey >= 0 ? m_ctrlKey != 0 : wxGetKeyState(WXK_CONTROL);
}

bool CDevelopLightingSubgroupAdvanced::AKeyDown() const {
    return m_aKey >= 0 ? m_aKey != 0 : wxGetKeyState(wxKeyCode('A'));
}

// Turns gestures on the picture into curve edits. The right button or Shift chooses the darkening
// side, and A changes the amplification instead of the curve at one level.
void CDevelopLightingSubgroupAdvanced::Update(int code, void* data) {
    IDevelopCallback* callback = Callback();
    if (code != CDragTool::kDragEvent || !data || !callback) return;
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    const bool left = drag.flags & 1, darkeningSide = (drag.flags & 2) || (drag.flags & 4);
    const bool shift = drag.flags & 4;
    int s = 0, r = 0;  // the brightening and darkening levels
    auto sample = [&](const DragToolPoint& at) { return callback->SampleLevels(at.nx, at.ny, s, r); };
    switch (drag.kind) {
        // The curves are kept at the press, because each later move is applied to them afresh.
        case kDragStarted: m_curve->SaveCurves(); break;
        case kDragMoved:
            // The level comes from where the drag began, so the whole drag edits the tone that was
            // pressed and not the ones it passes over.
            if (!sample(drag.start)) break;
            m_curve->SetMarkers(s, r);
            if (!AKeyDown()) {
                // The curve as the press kept it, changed by the whole way the pointer went.
                const int amount = (drag.start.point.y - drag.current.point.y) * 20;
                if (darkeningSide) m_curve->EditPoint(-1, 0, r, -amount, kCurveEditWidth);
                else m_curve->EditPoint(s, amount, -1, 0, kCurveEditWidth);
                Synchronise();
                MarkHandEdited(SideOf(darkeningSide));
                AfterChange();
            } else {
                // The kept curves are dropped before the amplification changes them and saved
                // again afterwards, so they become the new base for the drag.
                m_curve->ClearSaved();
                // Here the travel counts from the last event, since the amplification has already
                // taken up the earlier moves. Three pixels up turn 100 into 103 for brightening
                // and into 97 for darkening, held within 0 to 200.
                const int dy = m_previous.y - drag.current.point.y;
                if (darkeningSide) MoveSlider(kDarkeningAmp, std::clamp(m_darkening.amplification - dy, 0, 200));
                else MoveSlider(kBrighteningAmp, std::clamp(m_brightening.amplification + dy, 0, 200));
                m_curve->SaveCurves();
            }
            break;
        // The curve as it now stands is the result; the kept copy is no longer needed.
        case kDragReleased: m_curve->ClearSaved(); break;
        case kDragHover:
            if (sample(drag.current)) m_curve->SetMarkers(s, r);
            else m_curve->ClearMarkers();
            break;
        case kDragWheel:
            if (!sample(drag.current)) break;
            if (AKeyDown()) {
                // A wheel turn counts as one step whatever its size: 120 gives 1 and -120 gives
                // -1.
                const int step = drag.wheelDelta < 1 ? -1 : 1;
                if (shift) MoveSlider(kDarkeningAmp, std::clamp(m_darkening.amplification + step, 0, 200));
                else MoveSlider(kBrighteningAmp, std::clamp(m_brightening.amplification + step, 0, 200));
            } else {
                // The wheel's own delta is the amount, negated for darkening as in a drag. No
                // saved curve is involved, so each turn builds on the one before.
                if (shift) m_curve->EditPoint(-1, 0, r, -drag.wheelDelta, kCurveEditWidth);
                else m_curve->EditPoint(s, drag.wheelDelta, -1, 0, kCurveEditWidth);
                MarkHandEdited(SideOf(shift));
                Synchronise();
                AfterChange();
            }
            break;
        case kDragDoubleClick:
            if (!sample(drag.start)) break;
            // The two tests are separate: a left double click with Shift down picks the level on
            // both sides.
            if (darkeningSide) PickLevel(true, r);
            if (left) PickLevel(false, s);
            break;
        default: break;
    }
    // Kept for every kind of event that gets this far, so the next A drag measures from the latest
    // pointer position.
    m_previous = drag.current.point;
}

void CDevelopLightingSubgroupAdvanced::OnControl(CControlEvent& event) {
    // Edits made in the display itself have already changed the curve, so the panel only brings
    // its amounts and captions into line. A first value other than zero means darkening.
    if (event.Message() == CLCELightCurveCtl::kEditMessage) {
        OnHandEdit(event.First() != 0);
        return;
    }
    if (event.Message() == CLCELightCurveCtl::kBrighteningLevelMessage ||
        event.Message() == CLCELightCurveCtl::kDarkeningLevelMessage) {
        PickLevel(event.Message() == CLCELightCurveCtl::kDarkeningLevelMessage, int(event.First()));
        return;
    }
    if (event.Message() != WM_FANCYSLIDER_CHANGED || m_busy || !event.Sender()) return;
    const int id = event.Sender()->GetId();
    // Both the number and the window must match, so a notice from a child with another number is
    // left alone.
    if (GetSlider(id) != event.Sender()) return;
    MoveSlider(id, static_cast<CFancySlider*>(event.Sender())->GetValue());
}

// ---- LightEQ ------------------------------------------------------------------------------------

CDevelopLightingSubgroupLightEQ::CDevelopLightingSubgroupLightEQ() = default;

// The observer's own destructor leaves the tool, when it is still alive.
CDevelopLightingSubgroupLightEQ::~CDevelopLightingSubgroupLightEQ() = default;

bool CDevelopLightingSubgroupLightEQ::Create(wxWindow* parent) {
    if (!CreatePanel(parent, wxSize(kWidth, 10))) return false;
    int y = 2;
    m_baseCaptions[0] = L"Brightening";
    m_baseCaptions[1] = L"Darkening";
    m_brighteningSlider = MakeSlider(this, kBrighteningSlider, wxRect(kMargin, y, kInner, 40), m_baseCaptions[0], 0,
                                     100, kAmountLayout);
    y += m_brighteningSlider->GetSize().y + 2;
    m_darkeningSlider = MakeSlider(this, kDarkeningSlider, wxRect(kMargin, y, kInner, 40), m_baseCaptions[1], 0, 100,
                                   kAmountLayout);
    y += m_darkeningSlider->GetSize().y + 6;

    m_bandCountList = new CFlatComboBox;
    m_bandCountList->Create(this, kBandCountList, wxPoint(kMargin, y), wxSize(120, kListHeight));
    KeepFieldColours(m_bandCountList);
    // Entries stand in the order of kListedBandCounts. The list deals in entry numbers and the
    // panel in band counts, so BandCountOfEntry and EntryOfBandCount translate between them.
    for (int count : kListedBandCounts) m_bandCountList->Append(wxString::Format("%d bands", count));
    m_autoButton = new CVykButtonST;
    m_autoButton->Create(this, kAutoButton, L"Auto",
                         wxPoint(kMargin + kInner - 80, y), wxSize(80, kListHeight));
    ApplyThemeToButton(m_autoButton, 0, false);
    // Leaves 24 + 103 + 4 = 131 below the list's top, so that the brightening sliders fit between
    // the list and the display.
    y += kListHeight + kBandReach + 4;

    // The display takes the place the template gives it.
    auto* placeholder = new wxWindow(this, kCurveDisplay, wxPoint(kMargin, y), wxSize(kInner, kCurveHeight));
    m_curve = new CLCELightEQCurveCtl;
    if (!m_curve->CreateInPlaceOf(placeholder, kCurveDisplay)) return false;
    m_curve->SaveCurves();
    m_curve->SetAutoRescale(false);
    m_curve->SetInteractive(true);
    m_curve->SetColorsFromScheme();
    m_curve->SetBrighteningScale(4.0);
    m_curve->SetDarkeningScale(2.8);
    m_curve->SetMaxBrighteningFac(3.5);
    m_curve->SetMaxDarkeningFac(1.5);
    m_curve->FinishAnimation();
    // The same reach is added below the display for the darkening sliders.
    SetClientSize(kWidth, y + kCurveHeight + kBandReach + 4);
    // Comes after the display exists, as the band sliders are placed around its rectangle.
    LayoutBands();
    UpdateCaptions();

    Bind(EVT_CONTROL_NOTIFY, &CDevelopLightingSubgroupLightEQ::OnControl, this);
    m_bandCountList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        SetBandCount(BandCountOfEntry(m_bandCountList->GetSelection()));
    });
    m_autoButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunAutoAmounts(); });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) OnImageRendered();
        event.Skip();
    });
    return true;
}

// May return null inside the range too: slots at or above the present band count are empty.
CFancySlider* CDevelopLightingSubgroupLightEQ::GetBandSlider(bool darkening, int band) const {
    if (band < 0 || band >= kMostBands) return nullptr;
    return (darkening ? m_darkeningBands : m_brighteningBands)[size_t(band)];
}

// Matches the band sliders to m_bandCount: it creates missing ones, moves those that exist,
// removes the surplus and shows the stored values. It ends by giving the same values to the
// display.
void CDevelopLightingSubgroupLightEQ::LayoutBands() {
    ++m_busy;
    m_bandCountList->SetSelection(EntryOfBandCount(m_bandCount));
    const wxRect display = m_curve->GetRect();
    // Spreads the sliders so that the last one ends within the display. At a width of 240, ten
    // bands give (240 - 24) / 9 = 24 and eight give 216 / 7 = 30, rounded down. There must be at
    // least two bands, or this divides by zero.
    const int step = (display.width - kBandWidth) / (m_bandCount - 1);
    for (int i = 0; i < kMostBands; ++i) {
        for (bool darkening : {false, true}) {
            CFancySlider*& slider = (darkening ? m_darkeningBands : m_brighteningBands)[size_t(i)];
            if (i >= m_bandCount) {
                if (slider) slider->Destroy();
                // The slot is cleared at once, because other methods take a pointer that is not
                // null for a living slider.
                slider = nullptr;
                continue;
            }
            // GetBottom is the last row inside the display, so adding 3 leaves two rows free.
            // Above it, the slider starts 103 higher and is 101 tall, which leaves the same gap.
            const wxRect rect(display.x + i * step, darkening ? display.GetBottom() + 3 : display.y - kBandReach,
                              kBandWidth, kBandReach - 2);
            if (!slider) {
                // Darkening runs from -100 to 0 on its slider while its stored value lies between
                // 0 and 1; BandSliderOf and BandOfSlider convert between the two.
                slider = MakeSlider(this, (darkening ? kFirstDarkeningBand : kFirstBrighteningBand) + i, rect, L"",
                                    darkening ? -100 : 0, darkening ? 0 : 100, kBandLayout);
            } else {
                slider->SetSize(rect);
            }
            const BandSet& bands = darkening ? m_darkening : m_brightening;
            SetSlider(slider, BandSliderOf(bands.values[size_t(i)], darkening));
        }
    }
    ApplyBandsToCurve();
    --m_busy;
}

// The display draws from the band values, so each change to them must be followed by this call.
// The limits are read back from the display and not repeated here.
void CDevelopLightingSubgroupLightEQ::ApplyBandsToCurve() {
    m_curve->SetEqualiserPoints(m_bandCount, m_brightening.values.data(), m_darkening.values.data(),
                                m_curve->MaxBrighteningFac(), m_curve->MaxDarkeningFac());
}

// Takes over both sides whichever slider moved; empty slots keep their value.
void CDevelopLightingSubgroupLightEQ::ReadBandsFromSliders() {
    for (int i = 0; i < m_bandCount; ++i) {
        if (m_brighteningBands[size_t(i)])
            m_brightening.values[size_t(i)] = BandOfSlider(m_brighteningBands[size_t(i)]->GetValue(), false);
        if (m_darkeningBands[size_t(i)])
            m_darkening.values[size_t(i)] = BandOfSlider(m_darkeningBands[size_t(i)]->GetValue(), true);
    }
}

void CDevelopLightingSubgroupLightEQ::UpdateCaptions() {
    const CFancySlider* sliders[2] = {m_brighteningSlider, m_darkeningSlider};
    const int autos[2] = {m_brightenAuto, m_darkenAuto};
    for (int i = 0; i < 2; ++i)
        ShowSliderCaption(const_cast<CFancySlider*>(sliders[i]), m_baseCaptions[i] + (autos[i] ? L"" : ManualMark()),
                          m_busy);
}

// Must be called after the counter has been lowered again: while m_busy is raised the change
// counts as loading and would not switch the group on.
void CDevelopLightingSubgroupLightEQ::AfterUserChange() {
    // Switching the group on reports the change already: one user action, one step and one render.
    const bool reported = SwitchGroupOnAfterUserChange(m_busy != 0);
    UpdateCaptions();
    if (!reported) NotifyGroup();
    // The band values are put together as text for the program tests only when those are running.
    if (test_events::Enabled()) {
        std::string brightening, darkening;
        for (int i = 0; i < m_bandCount; ++i) {
            brightening += (i ? "," : "") + std::to_string(BandSliderOf(m_brightening.values[size_t(i)], false));
            darkening += (i ? "," : "") + std::to_string(BandSliderOf(m_darkening.values[size_t(i)], true));
        }
        test_events::Event("lighting bands").Add("brightening", brightening).Add("darkening", darkening);
    }
}

// Works out the bands of the chosen sides from their amount sliders. It moves band sliders, so
// callers raise m_busy around it. A side whose curve cannot be built, or was not asked for, keeps
// its bands.
void CDevelopLightingSubgroupLightEQ::SetSlidersAutomatically(bool brighten, bool darken) {
    DeltaTimer timer(L"SetSlidersAutomatically");
    double values[kMostBands];
    if (brighten && m_curve->BuildAutomaticBrighteningCurve(AmountOfSlider(m_brighteningSlider->GetValue()),
                                                            kBrighteningTolerance, 1.0, m_bandCount, values)) {
        for (int i = 0; i < m_bandCount; ++i) {
            // Stored bands stay between 0 and 1 whatever the builder returns.
            m_brightening.values[size_t(i)] = std::clamp(values[i], 0.0, 1.0);
            SetSlider(m_brighteningBands[size_t(i)], BandSliderOf(values[i], false));
        }
    }
    if (darken && m_curve->BuildAutomaticDarkeningCurve(AmountOfSlider(m_darkeningSlider->GetValue()),
                                                        kDarkeningTolerance, 1.0, m_bandCount, values)) {
        for (int i = 0; i < m_bandCount; ++i) {
            m_darkening.values[size_t(i)] = std::clamp(values[i], 0.0, 1.0);
            SetSlider(m_darkeningBands[size_t(i)], BandSliderOf(values[i], true));
        }
    }
    // The builders leave curves of their own shape: the display shows the equaliser's.
    ApplyBandsToCurve();
    // The caller reports the change once: a second report would render the picture twice.
}

void CDevelopLightingSubgroupLightEQ::WriteParams(CDevelopParams& out) {
    out.eqBrightening = AmountOfSlider(m_brighteningSlider->GetValue());
    out.eqDarkening = AmountOfSlider(m_darkeningSlider->GetValue());
    out.eqAutoBrighten = m_brightenAuto;
    out.eqAutoDarken = m_darkenAuto;
    out.numEQPoints = m_bandCount;
    // Exactly as many values as bands: the reader counts the arrays only then.
    std::fill(std::begin(out.brighteningEQPoints), std::end(out.brighteningEQPoints), 0.0);
    std::fill(std::begin(out.darkeningEQPoints), std::end(out.darkeningEQPoints), 0.0);
    std::copy_n(m_brightening.values.begin(), m_bandCount, out.brighteningEQPoints);
    std::copy_n(m_darkening.values.begin(), m_bandCount, out.darkeningEQPoints);
    m_curve->GetBrighteningCurve(out.brighteningCurve);
    m_curve->GetDarkeningCurve(out.darkeningCurve);
    out.storedCurves = 1;
}

void CDevelopLightingSubgroupLightEQ::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[size_t(kDevelopGroupLighting)]) return;
    m_bandCount = ResolveBandCount(in.numEQPoints, ReadLightingRegistryValue(CDevelopLightingGroup::kBandCountValue,
                                                                             kDefaultBandCount));
    m_brightening = {};
    m_darkening = {};
    // Start values are set along with the present ones, so an edit that follows measures from what
    // was loaded.
    for (int i = 0; i < m_bandCount; ++i) {
        m_brightening.values[size_t(i)] = m_brightening.start[size_t(i)] =
            std::clamp(in.brighteningEQPoints[i], 0.0, 1.0);
        m_darkening.values[size_t(i)] = m_darkening.start[size_t(i)] = std::clamp(in.darkeningEQPoints[i], 0.0, 1.0);
    }
    // Sliders for the new band count must exist before anything moves them. This call also draws
    // the curves from the bands, so the stored curves have to be set after it.
    LayoutBands();
    ++m_busy;
    SetSlider(m_brighteningSlider, SliderOfAmount(in.eqBrightening));
    SetSlider(m_darkeningSlider, SliderOfAmount(in.eqDarkening));
    m_brightenAuto = in.eqAutoBrighten ? 1 : 0;
    m_darkenAuto = in.eqAutoDarken ? 1 : 0;
    if (in.storedCurves) {
        m_curve->SetBrighteningCurve(in.brighteningCurve);
        m_curve->SetDarkeningCurve(in.darkeningCurve);
    } else {
        // Without stored curves the bands are worked out from the loaded amounts, as far as the
        // curves can be built.
        SetSlidersAutomatically(true, true);
    }
    UpdateCaptions();
    --m_busy;
}

void CDevelopLightingSubgroupLightEQ::OnImageRendered() { GiveLevelHistograms(*m_curve); }

// Clears the two curves; the bands and amounts keep their values.
void CDevelopLightingSubgroupLightEQ::OnNewImage() {
    m_curve->ResetBrightening();
    m_curve->ResetDarkening();
}

void* CDevelopLightingSubgroupLightEQ::ActivateTool(bool on) {
    static const ToolInfo kHint{kToolId, kToolId, 0};
    return TakeDragTool(on, this, m_tool, m_curve->GetCurveCursor(), kHint);
}

// Translates gestures on the picture into the same edit records that the display sends, so
// OnLightCurveEdit holds the rules for both.
void CDevelopLightingSubgroupLightEQ::Update(int code, void* data) {
    IDevelopCallback* callback = Callback();
    if (code != CDragTool::kDragEvent || !data || !callback) return;
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    const bool left = drag.flags & 1, right = drag.flags & 2, shift = drag.flags & 4;
    int s = 0, r = 0;  // the brightening and darkening levels under the point
    auto sample = [&](const DragToolPoint& at) { return callback->SampleLevels(at.nx, at.ny, s, r); };
    LightCurveEdit edit;
    switch (drag.kind) {
        case kDragStarted:
            edit.kind = LightCurveEdit::kBegin;
            OnLightCurveEdit(edit);
            break;
        case kDragMoved:
            // As the level comes from the start of the drag, the same tone is edited however far
            // the pointer travels.
            if (!sample(drag.start)) break;
            m_curve->SetMarkers(s, r);
            edit.kind = LightCurveEdit::kDragStep;
            if (right || shift) {
                // Downward travel is positive for darkening and upward travel for brightening: y
                // from 100 to 130 gives a darkening delta of 30, and y from 100 to 70 a
                // brightening delta of 30.
                edit.darkening = 1, edit.level = r, edit.delta = drag.current.point.y - drag.start.point.y;
            } else if (left) {
                edit.level = s, edit.delta = drag.start.point.y - drag.current.point.y;
            } else {
                // A move with neither button nor Shift edits nothing.
                break;
            }
            OnLightCurveEdit(edit);
            break;
        case kDragReleased:
            edit.kind = LightCurveEdit::kEnd;
            OnLightCurveEdit(edit);
            break;
        case kDragHover:
            if (sample(drag.current)) m_curve->SetMarkers(s, r);
            else m_curve->ClearMarkers();
            // Between drags the start values follow the present ones, so the next edit has a fresh
            // base.
            m_brightening.start = m_brightening.values;
            m_darkening.start = m_darkening.values;
            break;
        case kDragWheel:
            if (!sample(drag.current)) break;
            edit.kind = LightCurveEdit::kWheelStep;
            edit.darkening = shift ? 1 : 0;
            edit.level = shift ? r : s;
            // Shift turns the direction round: a turn up gives 1 for brightening and -1 for
            // darkening, a turn down the reverse.
            edit.delta = (drag.wheelDelta > 0) == !shift ? 1 : -1;
            OnLightCurveEdit(edit);
            break;
        case kDragDoubleClick:
            if (!sample(drag.start)) break;
            // The level must belong to the side that is set, so both arguments use the same test.
            SetAmountFromLevel(right || shift, right || shift ? r : s);
            break;
        default: break;
    }
}

bool CDevelopLightingSubgroupLightEQ::AllBandsKeyDown() const {
    // A value of zero or more overrides the keyboard; a negative one reads the A key.
    if (m_allBandsKey >= 0) return m_allBandsKey != 0;
    return wxGetKeyState(wxKeyCode('A'));
}

// The meeting point for edits from the display and from the picture. Beginning and ending only
// renew the start values; a drag or wheel step changes one side's bands, moves its sliders, marks
// it manual and redraws the curves.
void CDevelopLightingSubgroupLightEQ::OnLightCurveEdit(const LightCurveEdit& edit) {
    if (edit.kind == LightCurveEdit::kBegin || edit.kind == LightCurveEdit::kEnd) {
        m_brightening.start = m_brightening.values;
        m_darkening.start = m_darkening.values;
        return;
    }
    if (edit.kind == LightCurveEdit::kSetAmount) {
        SetAmountFromLevel(edit.darkening != 0, edit.level);
        return;
    }
    if (edit.kind != LightCurveEdit::kDragStep && edit.kind != LightCurveEdit::kWheelStep) return;
    BandSet& bands = edit.darkening ? m_darkening : m_brightening;
    // A wheel step has no beginning of its own, so it starts from the values as they are.
    if (edit.kind == LightCurveEdit::kWheelStep) bands.start = bands.values;
    ++m_busy;
    EditBands(bands, m_bandCount, edit.level, edit.delta, AllBandsKeyDown());
    for (int i = 0; i < m_bandCount; ++i)
        SetSlider(GetBandSlider(edit.darkening != 0, i), BandSliderOf(bands.values[size_t(i)], edit.darkening != 0));
    // A wheel step builds on the last one; a drag always measures from where it began.
    if (edit.kind == LightCurveEdit::kWheelStep) bands.start = bands.values;
    (edit.darkening ? m_darkenAuto : m_brightenAuto) = 0;
    ApplyBandsToCurve();
    // Lowered before the change is reported, as AfterUserChange takes a raised counter for
    // loading.
    --m_busy;
    AfterUserChange();
}

// Sets one side's amount to suit the level and works out that side's bands again, which also ends
// its manual state. The other side keeps its bands.
void CDevelopLightingSubgroupLightEQ::SetAmountFromLevel(bool darkening, int level) {
    ++m_busy;
    SetSlider(darkening ? m_darkeningSlider : m_brighteningSlider, AmountSliderAtLevel(level, darkening));
    (darkening ? m_darkenAuto : m_brightenAuto) = 1;
    SetSlidersAutomatically(!darkening, darkening);
    --m_busy;
    AfterUserChange();
}

// A new count drops the old bands, which no longer match the levels. Sides in automatic mode are
// worked out again; a manual side starts at zero. Choosing the present count returns at once, so
// hand-made bands are not lost.
void CDevelopLightingSubgroupLightEQ::SetBandCount(int count) {
    if (count == m_bandCount) return;
    // Two is the least that LayoutBands can spread, and kMostBands is what the arrays hold.
    m_bandCount = std::clamp(count, 2, kMostBands);
    for (BandSet* bands : {&m_brightening, &m_darkening}) {
        std::fill_n(bands->values.begin(), m_bandCount, 0.0);
        std::fill_n(bands->start.begin(), m_bandCount, 0.0);
    }
    LayoutBands();
    ++m_busy;
    SetSlidersAutomatically(m_brightenAuto != 0, m_darkenAuto != 0);
    --m_busy;
    AfterUserChange();
    // Remembered as the count ReadParams offers next to the record's own.
    WriteLightingRegistryValue(CDevelopLightingGroup::kBandCountValue, DWORD(m_bandCount));
}

void CDevelopLightingSubgroupLightEQ::RunAutoAmounts() {
    // Both suggestions are read before either side is rebuilt, so the first change cannot affect
    // the second.
    const double b = m_curve->GetAutomaticBrighteningCompression(kBrighteningTolerance);
    const double d = m_curve->GetAutomaticDarkeningCompression(kDarkeningTolerance);
    ++m_busy;
    // Without an analysis the suggestions are negative: the amounts stay.
    if (b >= 0) SetSlider(m_brighteningSlider, std::clamp(int(std::lround(std::fabs(b) * 100)), 0, 100));
    // The darkening suggestion is halved before it becomes a percentage: 1.2 gives 60, while a
    // brightening suggestion of 0.35 gives 35.
    if (d >= 0) SetSlider(m_darkeningSlider, std::clamp(int(std::lround(std::fabs(d / 2) * 100)), 0, 100));
    m_brightenAuto = m_darkenAuto = 1;
    SetSlidersAutomatically(true, true);
    --m_busy;
    AfterUserChange();
}

// Sorts the notices: edit records, levels picked in the display, then slider moves. Moving an
// amount rebuilds that side's bands; moving a band makes its side manual.
void CDevelopLightingSubgroupLightEQ::OnControl(CControlEvent& event) {
    if (event.Message() == CLCELightCurveCtl::kEditMessage) {
        // Only the record form: the plain form after each step repeats what the record said.
        if (const auto* edit = static_cast<const LightCurveEdit*>(event.GetClientData())) OnLightCurveEdit(*edit);
        return;
    }
    if (event.Message() == CLCELightCurveCtl::kBrighteningLevelMessage ||
        event.Message() == CLCELightCurveCtl::kDarkeningLevelMessage) {
        SetAmountFromLevel(event.Message() == CLCELightCurveCtl::kDarkeningLevelMessage, int(event.First()));
        return;
    }
    if (event.Message() != WM_FANCYSLIDER_CHANGED || m_busy) return;
    wxWindow* sender = event.Sender();
    if (sender == m_brighteningSlider || sender == m_darkeningSlider) {
        const bool darkening = sender == m_darkeningSlider;
        ++m_busy;
        (darkening ? m_darkenAuto : m_brightenAuto) = 1;
        SetSlidersAutomatically(!darkening, darkening);
        --m_busy;
        AfterUserChange();
        return;
    }
    const bool brighteningBand = std::find(m_brighteningBands.begin(), m_brighteningBands.end(), sender) !=
                                 m_brighteningBands.end();
    const bool darkeningBand =
        std::find(m_darkeningBands.begin(), m_darkeningBands.end(), sender) != m_darkeningBands.end();
    // The sender test is needed because empty band slots are null, so a null sender would be found
    // among them.
    if (!sender || (!brighteningBand && !darkeningBand)) return;
    ReadBandsFromSliders();
    (darkeningBand ? m_darkenAuto : m_brightenAuto) = 0;
    ApplyBandsToCurve();
    AfterUserChange();
}

// ---- the group ----------------------------------------------------------------------------------

CDevelopLightingGroup::CDevelopLightingGroup() = default;

CDevelopLightingGroup::~CDevelopLightingGroup() = default;

bool CDevelopLightingGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(kWidth, 40))) return false;
    SetLabel(L"Lighting");
    // The list sits on a panel of its own: the group gives its direct children the column's
    // text colour, which the list's white field would hide.
    auto* header = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kListHeight + 6));
    m_modeList = new CFlatComboBox;
    m_modeList->Create(header, kModeList, wxPoint(kMargin, 6), wxSize(kInner, kListHeight));
    KeepFieldColours(m_modeList);
    // The order of the names, of m_subgroups and of the mode numbers must agree, as a list entry
    // is used directly as a mode.
    for (const wchar_t* name : {L"Simple", L"LightEQ", L"Advanced"}) m_modeList->Append(name);
    m_simple = new CDevelopLightingSubgroupSimple;
    m_lightEQ = new CDevelopLightingSubgroupLightEQ;
    m_advanced = new CDevelopLightingSubgroupAdvanced;
    m_subgroups = {m_simple, m_lightEQ, m_advanced};
    for (CDevelopSubgroup* subgroup : m_subgroups) {
        // The owner is set before creation, since a panel reaches the callback and the group
        // through it alone.
        subgroup->SetOwner(this);
        if (!subgroup->Create(this)) return false;
        subgroup->Hide();
    }
    ApplyColours(false);
    const int recording = m_recording;
    m_recording = 0;
    // An index outside the modes asks for the remembered one. Recording is off, as the first mode
    // shown is not the user's change.
    SelectMode(-1);
    m_modeList->SetSelection(m_mode);
    m_recording = recording;
    m_modeList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChooseMode(m_modeList->GetSelection()); });
    // The list's entries are on screen (a program test's keys wait for this).
    m_modeList->Bind(wxEVT_COMBOBOX_DROPDOWN, [](wxCommandEvent& event) {
        test_events::Event("lighting list opened");
        event.Skip();
    });
    // Opened by its caption: the tests learn where its controls now show.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) NoteState();
        event.Skip();
    });
    return true;
}

CDevelopSubgroup* CDevelopLightingGroup::GetSubgroup(int mode) const {
    return mode >= 0 && mode < kModeCount ? m_subgroups[size_t(mode)] : nullptr;
}

// Shows the panel of a mode and fits the group's height to it. The present mode returns at once,
// without a new layout or notice. The choice is not stored here, so loading a record does not
// change the remembered mode.
void CDevelopLightingGroup::SelectMode(int index) {
    if (index < 0 || index >= kModeCount) index = ResolveMode(index, ReadLightingRegistryValue(kModeValue, 0));
    if (index == m_mode) return;
    m_mode = index;
    CDevelopSubgroup* current = Current();
    // The header is 30 high, so its last row is 29 and the panel starts at 29 + 1 + 2 = 32.
    const int top = m_modeList->GetParent()->GetRect().GetBottom() + 1 + 2;
    ResizeGroup(GetClientSize().x, top + current->GetClientSize().y + 2);
    current->Move(0, top);
    // Showing the new panel also makes it fetch the histograms, through its own show handler.
    for (CDevelopSubgroup* subgroup : m_subgroups) subgroup->Show(subgroup == current);
    // The new subgroup takes the drag tool over, and takes it up when the group is the current one.
    const bool isCurrent = GetContainer() && GetContainer()->GetCurrentGroup() == this;
    if (m_callback && (isCurrent || dynamic_cast<CDragTool*>(static_cast<CSubject*>(m_callback->GetViewTool()))))
        ActivateTool(true);
    NotifyChanged(kApplyPreview);
}

// The way in for the user's own choice: it selects the mode and, unlike SelectMode, remembers it
// for later.
void CDevelopLightingGroup::ChooseMode(int index) {
    if (index < 0 || index >= kModeCount) return;
    SelectMode(index);
    WriteLightingRegistryValue(kModeValue, DWORD(index));
    int width = 0, height = 0;
    // Without a processed size from the callback, the two modes that work with curves ask for a
    // forced preview.
    if (index != kSimpleMode && m_callback && !m_callback->GetProcessedSize(width, height))
        NotifyChanged(kApplyForcedPreview);
}

void CDevelopLightingGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[size_t(kDevelopGroupLighting)] = true;
}

void CDevelopLightingGroup::WriteParams(CDevelopParams& out) {
    out.lightingActive = m_active;
    out.lightingMode = m_mode;
    out.localContrast = 0;  // the older form's response curves never come back
    // Only the shown mode writes its values, so its mark for stored curves is the one that goes
    // with the mode number.
    if (CDevelopSubgroup* current = Current()) current->WriteParams(out);
}

void CDevelopLightingGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[size_t(kDevelopGroupLighting)]) return;
    const int recording = m_recording;
    m_recording = 0;
    // All three panels load the record, so a later change of mode shows its values and not those
    // of an earlier picture.
    for (CDevelopSubgroup* subgroup : m_subgroups) subgroup->ReadParams(in, selection);
    // The mode is selected after the panels are filled, so the panel that appears already holds
    // the loaded values.
    SelectMode(in.lightingMode);
    m_modeList->SetSelection(m_mode);
    SetActive(in.lightingActive != 0);
    m_recording = recording;
    RefreshDefaultState();
}

void CDevelopLightingGroup::OnNewImage() {
    // Hidden panels are told too, since one of them may keep curves of the previous picture.
    for (CDevelopSubgroup* subgroup : m_subgroups) subgroup->OnNewImage();
}

void* CDevelopLightingGroup::ActivateTool(bool on) {
    CDevelopSubgroup* current = Current();
    return current ? current->ActivateTool(on) : nullptr;
}

void CDevelopLightingGroup::OnViewToolChanged(void* tool) {
    if (CDevelopSubgroup* current = Current()) current->OnViewToolChanged(tool);
}

void CDevelopLightingGroup::OnImageRendered() {
    // Hidden panels are left out here and catch up when they are shown.
    if (CDevelopSubgroup* current = Current()) current->OnImageRendered();
    NoteState();
}

// Tells the program tests the mode, the state and where the controls stand; does nothing in normal
// use.
void CDevelopLightingGroup::NoteState() {
    if (!test_events::Enabled()) return;
    const wxPoint list = WindowCentreInFrame(m_modeList), display = VisibleCentreInFrame(m_lightEQ->GetCurveDisplay());
    // The number box of the shown subgroup's first slider: the simple one's shadows, the advanced
    // one's brightening (LightEQ has none).
    CFancySlider* first = m_mode == 0   ? m_simple->GetSlider(CDevelopLightingSubgroupSimple::kShadows)
                          : m_mode == 2 ? m_advanced->GetSlider(CDevelopLightingSubgroupAdvanced::kBrighteningComp)
                                        : nullptr;
    // A mode without such a box, or a box not yet made, is given as 0, 0.
    const wxPoint edit = first && first->GetEdit() ? VisibleCentreInFrame(first->GetEdit()) : wxPoint();
    test_events::Event("lighting group")
        .Add("mode", m_mode)
        .Add("active", m_active != 0)
        .Add("modeX", list.x)
        .Add("modeY", list.y)
        .Add("displayX", display.x)
        .Add("displayY", display.y)
        .Add("editX", edit.x)
        .Add("editY", edit.y);
}
