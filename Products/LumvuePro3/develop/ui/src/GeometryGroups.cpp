/*
 * Builds the geometry part of the develop column: a rotation group with quarter turns, a
 * straighten slider and a line tool, and a table-driven slider group that serves both perspective
 * and lens distortion. User input first changes the group's own state, then the controls that show
 * it, and last calls NotifyChanged, so that WriteParams hands out the finished values. ReadParams
 * goes the other way and must not look like user input: m_loading silences the slider handlers and
 * m_recording is held at 0 meanwhile. The line tool runs on the view through m_callback and
 * reports its result back through Update.
 */
#include "DevelopModeUI/GeometryGroups.h"

#include <cmath>

#include <wx/stattext.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/ViewToolId.h"
#include "DevelopModeUI/DevelopCropGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "Foundation/TestEvents.h"

namespace {

// With a margin of 8 on both sides, 256 leaves 240 for the controls.
constexpr int kWidth = 256, kLeft = 8, kInner = kWidth - 2 * kLeft, kRow = 24, kGap = 6;
constexpr int kSliderLook = 33;
// The line tool's report of one step of the angle, in tenths (an int).
constexpr int kAngleStepEvent = 18;

// The four quarter-turn states as the state line names them.
const wchar_t* TurnName(int q) {
    // Values other than 1, 2 and -1 read as not turned, the same fallback ReadParams applies to
    // loaded settings.
    switch (q) {
        case 1: return L"Turned right";
        case 2: return L"Turned upside down";
        case -1: return L"Turned left";
        default: return L"Not turned";
    }
}

// The sign becomes a word, so -2.5 reads as 2.5° left and 2.5 as 2.5° right.
std::wstring AngleCaption(double a) {
    if (a == 0) return L"Straight";
    wchar_t text[64];
    std::swprintf(text, 64, L"%3.1f\u00B0 %ls", std::abs(a), a < 0 ? L"left" : L"right");
    return text;
}

}  // namespace

// The height of 10 is only a start value: y runs down the rows as they are made, and the client
// height is set from it at the end.
bool CDevelopRotateGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(kWidth, 10)))
        return false;
    SetLabel(L"Rotation");
    int y = kGap;
    // y is captured by reference, so each call places its button on the current row. The list kept
    // here is what GetButton searches.
    const auto button = [&](int id, const wchar_t* caption, int x, int width) {
        auto* b = new CVykButtonST;
        b->Create(this, id, caption, wxPoint(x, y), wxSize(width, kRow));
        m_buttons.push_back(b);
        return b;
    };
    button(kRotateLeft, L"\u21B6 Left", kLeft, 70)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RotateLeft(); });
    button(kRotateRight, L"Right \u21B7", kLeft + 76, 70)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RotateRight(); });
    m_turnText = new wxStaticText(this, kTurnState, TurnName(0), wxPoint(kLeft + 154, y + 4), wxSize(kInner - 154, kRow));
    y += kRow + kGap;
    m_slider = AddPageSlider(this, kStraighten, L"Straighten", -50, 50, 0, kSliderLook, kLeft, kInner, y, kGap);
    // Within the 240 of inner width this row holds the text at 0 to 64, the line button at 74 to
    // 126, minus five at 130 to 182 and plus five at 188 to 240. Widening one of them means moving
    // its neighbours.
    m_angleText = new wxStaticText(this, wxID_ANY, AngleCaption(0), wxPoint(kLeft, y), wxSize(kInner - 176, kRow));
    m_lineButton = new CVykButtonST;
    m_lineButton->Create(this, kLineTool, L"Line", wxPoint(kLeft + kInner - 166, y), wxSize(52, kRow), BS_CHECKBOX);
    m_lineButton->SetTooltipText(L"Draw a line along the horizon on the picture");
    m_buttons.push_back(m_lineButton);
    button(kMinusFive, L"\u22125\u00B0", kLeft + kInner - 110, 52)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MinusFive(); });
    button(kPlusFive, L"+5\u00B0", kLeft + kInner - 52, 52)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PlusFive(); });
    y += kRow + kGap;
    // Heard here, after the button has flipped its own check.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleLineTool(); }, kLineTool);
    // Skipping the event leaves it to other handlers too. The m_loading test keeps a value set by
    // ShowStraighten from coming back as a user's move.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        event.Skip();
        if (event.Message() == WM_FANCYSLIDER_CHANGED && !m_loading)
            MoveSlider(m_slider->GetValue());
    });
    ApplyColours(false);
    SetClientSize(kWidth, y);
    return true;
}

// Finds the line tool's button as well as the turn and step buttons; an unknown id, or a call
// before Create, gives null.
CVykButtonST* CDevelopRotateGroup::GetButton(int id) const {
    for (CVykButtonST* b : m_buttons)
        if (b->GetId() == id) return b;
    return nullptr;
}

// Brings slider and caption in line with m_straighten without reporting a change. The null tests
// let ReadParams call this before the controls exist.
void CDevelopRotateGroup::ShowStraighten() {
    m_loading = true;
    if (m_slider && m_slider->GetValue() != m_straighten.Slider()) m_slider->SetValue(m_straighten.Slider());
    m_loading = false;
    if (m_angleText) m_angleText->SetLabel(AngleCaption(m_straighten.Angle()));
}

// The last step of a user's change. The group is switched on before the notification, so that
// parameters written in response carry the new value and the active state together; with
// m_recording at 0 the switch stays as it was.
void CDevelopRotateGroup::Changed() {
    if (m_recording && !m_active) {
        m_active = 1;
        if (GetContainer()) GetContainer()->Refresh(false);
    }
    NotifyChanged(kApplyPreview);
}

// Needs Create to have run, since the state text is used without a null test.
void CDevelopRotateGroup::RotateLeft() {
    m_quarterTurns = TurnLeft(m_quarterTurns);
    m_turnText->SetLabel(TurnName(m_quarterTurns));
    Changed();
}

void CDevelopRotateGroup::RotateRight() {
    m_quarterTurns = TurnRight(m_quarterTurns);
    m_turnText->SetLabel(TurnName(m_quarterTurns));
    Changed();
}

void CDevelopRotateGroup::MinusFive() {
    m_straighten.MinusFive();
    // From here on WriteParams takes the angle from m_straighten instead of the loaded one;
    // without this flag the step would show but not be written.
    m_angleMoved = true;
    ShowStraighten();
    Changed();
}

void CDevelopRotateGroup::PlusFive() {
    m_straighten.PlusFive();
    m_angleMoved = true;
    ShowStraighten();
    Changed();
}

void CDevelopRotateGroup::MoveSlider(int value) {
    m_straighten.MoveSlider(value);
    m_angleMoved = true;
    ShowStraighten();
    Changed();
}

// ---- the line tool ------------------------------------------------------------------------------

void CDevelopRotateGroup::ToggleLineTool() {
    if (!m_lineButton) return;
    // The check has already flipped, so an unchecked button means the user has just left the tool.
    // Both ways are deferred until the click has been handled.
    if (!m_lineButton->GetCheck()) {
        CallAfter([this] { LeaveLineTool(); });
        return;
    }
    if (m_straighten.Angle() == 0) {
        CallAfter([this] { StartLineTool(); });
        return;
    }
    // The line is drawn on the picture as it was taken: it is rendered straight first, and the
    // tool starts once that picture is shown.
    m_straighten.Reset();
    // The reset counts as a moved angle, or WriteParams would still give the loaded one and the
    // picture would stay tilted under the line. NotifyChanged is called directly because this
    // preparation should not switch the group on.
    m_angleMoved = true;
    ShowStraighten();
    NotifyChanged(kApplyPreview);
    m_toolPending = true;
}

// Acts on one render per request: the flag is cleared first, so later renders do not start the
// tool again.
void CDevelopRotateGroup::OnImageRendered() {
    if (!m_toolPending) return;
    m_toolPending = false;
    CallAfter([this] { StartLineTool(); });
}

void CDevelopRotateGroup::StartLineTool() {
    if (!m_callback) return;
    uint32_t id[4];
    PackToolGuid(CRotateAngleTool::kId, id);
    m_callback->ActivateViewTool(id, nullptr);
    // The view is asked which tool it now has, as activation may not have brought up the line
    // tool. In that case the cast gives null and the button's check is taken back.
    auto* tool = dynamic_cast<CRotateAngleTool*>(static_cast<CSubject*>(m_callback->GetViewTool()));
    test_events::Event("develop line tool").Add("active", tool != nullptr);
    if (!tool) {
        if (m_lineButton) m_lineButton->SetCheck(0);
        return;
    }
    // Attaching makes this group an observer of the tool, which is how the drawn angle reaches
    // Update.
    tool->Attach(this);
    tool->SetActive(1);
    tool->SetCursorMode(2);
    if (m_lineButton) m_lineButton->SetCheck(1);
}

void CDevelopRotateGroup::LeaveLineTool() {
    if (!m_callback) return;
    // The tab puts its own tool (the crop rectangle) back and the picture is rendered again.
    m_callback->RefreshCurrentTab();
    m_callback->Apply(kApplyForcedPreview);
}

// Keeps the button's check in step with the view when the tool is changed from elsewhere; a null
// tool clears it.
void CDevelopRotateGroup::OnViewToolChanged(void* tool) {
    // A void pointer cannot be cast dynamically, so it goes through CSubject first. This holds
    // only if the caller's pointer was a CSubject pointer when it became void.
    const bool drawing = dynamic_cast<CRotateAngleTool*>(static_cast<CSubject*>(tool)) != nullptr;
    if (m_lineButton) m_lineButton->SetCheck(drawing ? 1 : 0);
}

// The kind decides the type behind data: a double for a finished line, an int for a step. Other
// kinds and null data are ignored.
void CDevelopRotateGroup::Update(int kind, void* data) {
    if (!data) return;
    if (kind == CRotateAngleTool::kAngleEvent) {
        const double line = *static_cast<const double*>(data);
        if (m_lineButton) m_lineButton->SetCheck(0);
        m_straighten.FromLine(line);
        m_angleMoved = true;
        ShowStraighten();
        // Angles are logged as whole tenths, so -2.5 becomes -25; the second is what m_straighten
        // made of the line.
        test_events::Event("develop straightened")
            .Add("lineTenths", int(std::lround(line * 10)))
            .Add("angleTenths", int(std::lround(m_straighten.Angle() * 10)));
        Changed();
        // The tool is still inside its own notification here, so it is replaced only after this
        // call has returned.
        CallAfter([this] { LeaveLineTool(); });
    } else if (kind == kAngleStepEvent) {
        m_straighten.Step(*static_cast<const int*>(data));
        m_angleMoved = true;
        ShowStraighten();
        Changed();
    }
}

void CDevelopRotateGroup::WriteParams(CDevelopParams& out) {
    out.rotationActive = m_active;
    out.rotate90 = m_quarterTurns;
    // An untouched angle goes back exactly as it was loaded, even if the controls cannot show it
    // precisely: 1.234 stays 1.234 until the user moves the angle.
    out.straightenAngle = m_angleMoved ? m_straighten.Angle() : m_loadedAngle;
}

// A null selection loads the group unconditionally; a selection that leaves rotation out changes
// nothing here.
void CDevelopRotateGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[size_t(kDevelopGroupRotation)]) return;
    const int recording = m_recording;
    m_recording = 0;
    // Only the three turned states are accepted, so a stored 3 loads as 0.
    m_quarterTurns = in.rotate90 == 1 || in.rotate90 == 2 || in.rotate90 == -1 ? in.rotate90 : 0;
    if (m_turnText) m_turnText->SetLabel(TurnName(m_quarterTurns));
    m_loadedAngle = in.straightenAngle;
    m_angleMoved = false;
    m_straighten.SetStraighten(in.straightenAngle);
    ShowStraighten();
    m_active = in.rotationActive ? 1 : 0;
    // The former value is put back rather than 1, so a load made while recording was already off
    // leaves it off.
    m_recording = recording;
    if (GetContainer()) GetContainer()->Refresh(false);
    RefreshDefaultState();
}

void CDevelopRotateGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[size_t(kDevelopGroupRotation)] = true;
}

// The member pointers tie the group to its fields in CDevelopParams, so a new slider group needs
// only a table and no new class.
CDevelopSliderGroup::CDevelopSliderGroup(std::wstring title, int owned, int32_t CDevelopParams::*active,
                                         std::vector<Slider> sliders)
    : m_title(std::move(title)), m_owned(owned), m_activeField(active), m_spec(std::move(sliders)) {}

bool CDevelopSliderGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(kWidth, 10)))
        return false;
    SetLabel(m_title);
    int y = kGap;
    // m_sliders gets one entry per m_spec entry in the same order; reading and writing pair them
    // by index.
    for (const Slider& s : m_spec)
        m_sliders.push_back(AddPageSlider(this, s.id, s.caption, -100, 100, 0, kSliderLook, kLeft, kInner, y, kGap));
    // One handler serves all the sliders and need not know which one moved, because WriteParams
    // collects every value.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        event.Skip();
        if (event.Message() == WM_FANCYSLIDER_CHANGED && !m_loading)
            OnSliderChanged();
    });
    ApplyColours(false);
    SetClientSize(kWidth, y);
    return true;
}

void CDevelopSliderGroup::OnSliderChanged() {
    if (m_recording && !m_active) {
        m_active = 1;
        if (GetContainer()) GetContainer()->Refresh(false);
    }
    NotifyChanged(kApplyPreview);
}

// Sets a slider from code as if the user had moved it. The handler is silenced during SetValue and
// the change is reported once afterwards; an index without a slider does nothing.
void CDevelopSliderGroup::MoveSlider(size_t index, int value) {
    if (CSafeFancySlider* slider = GetSlider(index)) {
        m_loading = true;
        slider->SetValue(value);
        m_loading = false;
        OnSliderChanged();
    }
}

void CDevelopSliderGroup::WriteParams(CDevelopParams& out) {
    // A slider shows the loaded value exactly (whole numbers), so writing it back keeps it.
    for (size_t i = 0; i < m_spec.size() && i < m_sliders.size(); ++i) out.*m_spec[i].value = m_sliders[i]->GetValue();
    out.*m_activeField = m_active;
}

void CDevelopSliderGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[size_t(m_owned)]) return;
    const int recording = m_recording;
    m_recording = 0;
    // Without this each SetValue could report a change while the later sliders still hold their
    // old values.
    m_loading = true;
    for (size_t i = 0; i < m_spec.size() && i < m_sliders.size(); ++i) m_sliders[i]->SetValue(in.*m_spec[i].value);
    m_loading = false;
    m_active = in.*m_activeField ? 1 : 0;
    m_recording = recording;
    if (GetContainer()) GetContainer()->Refresh(false);
    RefreshDefaultState();
}

void CDevelopSliderGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[size_t(m_owned)] = true;
}

// The table order is the order on the page and the index for MoveSlider: index 2 is the horizontal
// trapezoid, written to trapezoidH. The caller owns the group until Create gives it a parent
// window.
CDevelopSliderGroup* MakePerspectiveGroup() {
    using P = CDevelopParams;
    return new CDevelopSliderGroup(L"Perspective", kDevelopGroupPerspective, &P::perspectiveActive,
                                   {{27325, L"Vertical", &P::perspectiveVertical},
                                    {27323, L"Horizontal", &P::perspectiveHorizontal},
                                    {27324, L"Horizontal trapezoid", &P::trapezoidH},
                                    {27326, L"Vertical trapezoid", &P::trapezoidV}});
}

CDevelopSliderGroup* MakeLensDistortionGroup() {
    using P = CDevelopParams;
    return new CDevelopSliderGroup(L"Lens Distortion", kDevelopGroupLensDistortion, &P::lensActive,
                                   {{27321, L"Correction", &P::lensCorrection}});
}

// Groups appear in the column in the order they are added here. One that fails to be created is
// left out and the others go on, so a position in the result does not identify a group: without
// rotation, perspective moves from index 2 to 1. The returned pointers are for use only, as the
// parent window destroys its children.
std::vector<CDevelopGroup*> AddGeometryGroups(CDevelopGroupContainerCtrl* container) {
    std::vector<CDevelopGroup*> groups;
    CDevelopSliderGroup* lens = MakeLensDistortionGroup();
    auto* rotate = new CDevelopRotateGroup;
    CDevelopSliderGroup* perspective = MakePerspectiveGroup();
    auto* crop = new CDevelopCropGroup;
    const auto add = [&](CDevelopGroup* group, bool made) {
        if (made) groups.push_back(group);
        else delete group;  // no window: nothing owns it
    };
    add(lens, lens->Create(container));
    add(rotate, rotate->Create(container));
    add(perspective, perspective->Create(container));
    add(crop, crop->Create(container));
    for (CDevelopGroup* group : groups) container->AddGroup(group);
    return groups;
}
