/*
 * Lets the user pick a kind of blur and set its strength, centre, direction or angle, and renders
 * the picture with those values. The choices live in m_state: handlers write a control's value
 * into it and call Refresh0, and the host's render later reads it in RenderWithKeptFilter. Traffic
 * the other way, after a preset, a reset or a picked point, goes through ShowState, which copies
 * m_state into the controls with m_quiet set so that the handlers don't answer. KindChanged then
 * fits the visible controls, the point tool's mode and the tab's information to the kind.
 */
#include "EditUI/SharpnessBlurDlg.h"

#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/VykRadioButton.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "EditUI/ControlGroupWrappers.h"
#include "Edit/FilterCB.h"
#include "Edit/PresetList.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/EditViewTool.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "Effects/StreakEffects.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24, kRadio = 22, kCaption = 18, kDial = 64;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CSharpnessBlurDlg::CSharpnessBlurDlg()
    : CSharpnessPageView(kTemplate, {kTitleText, kTitleText, kDescriptionText, kTabFlags, kTabKind},
                         std::make_unique<CLinearBlur>()) {}

CSharpnessBlurDlg::~CSharpnessBlurDlg() = default;

void CSharpnessBlurDlg::SetLinearFilter(std::unique_ptr<CImageFilter> filter) { SetKeptFilter(std::move(filter)); }

CAngleCtrlBlock* CSharpnessBlurDlg::GetAngleBlock() const { return m_angle ? m_angle->GetBlock() : nullptr; }

wxWindow* CSharpnessBlurDlg::GetSpinButton(bool clockwise) const {
    return clockwise ? static_cast<wxWindow*>(m_spinClockwise) : m_spinCounter;
}

wxWindow* CSharpnessBlurDlg::GetZoomButton(bool in) const { return in ? m_zoomIn : m_zoomOut; }

void CSharpnessBlurDlg::OnInitDialog() {
    // Held until the controls and m_state agree: while it is set the handlers return early and
    // Refresh0 asks for no preview.
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    m_kind = new CFlatComboBox;
    m_kind->Create(this, kKind, wxPoint(kLeft, top), wxSize(kWidth, kButton));
    if (!IsThemed()) m_kind->SetFlat(false);
    // Its field keeps the system's window colour whatever the scheme: so does its text.
    m_kind->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // The order of the names is the kind's number: the selected index goes to ChooseKind as it is,
    // and GetTitle indexes the same table by kind.
    for (UINT name : kBlurKindNames) m_kind->Append(Text(name));
    top += kButton + kGap;
    m_strength = AddPageSlider(this, kStrength, Text(kStrengthText), 1, kBlurStrengthMax[kBlurGaussian],
                               kBlurStrengthStart[kBlurGaussian], kSliderLook, kLeft, kWidth, top, kGap);
    // The kinds' own controls share the place below the strength: one set shows at a time.
    const int own = top;
    m_centreCaption = new wxStaticText(this, kCentreCaption, Text(kCentreCaption), wxPoint(kLeft, top),
                                       wxSize(kWidth, kCaption));
    top += kCaption + 4;
    m_horizontal = AddPageSlider(this, kHorizontal, Text(kHorizontalText), 0, kBlurCentreMax, 500, kSliderLook, kLeft,
                                 kWidth, top, kGap);
    m_vertical = AddPageSlider(this, kVertical, Text(kVerticalText), 0, kBlurCentreMax, 500, kSliderLook, kLeft,
                               kWidth, top, kGap);
    // wxRB_GROUP on the first button of each pair starts a new group, so choosing a zoom direction
    // doesn't clear the spin direction.
    m_spinClockwise = new wxRadioButton(this, kSpinClockwise, Text(kSpinClockwise), wxPoint(kLeft, top),
                                        wxSize(kWidth / 2, kRadio), wxRB_GROUP);
    m_spinCounter = new wxRadioButton(this, kSpinCounter, Text(kSpinCounter), wxPoint(kLeft + kWidth / 2, top),
                                      wxSize(kWidth / 2, kRadio));
    // The zoom pair lies exactly on the spin pair, since top has not moved in between. KindChanged
    // shows at most one of the two pairs.
    m_zoomIn = new CVykRadioButton;
    m_zoomIn->Create(this, kZoomIn, Text(kZoomIn), wxPoint(kLeft, top), wxSize(kWidth / 2, kRadio), wxRB_GROUP);
    m_zoomOut = new CVykRadioButton;
    m_zoomOut->Create(this, kZoomOut, Text(kZoomOut), wxPoint(kLeft + kWidth / 2, top), wxSize(kWidth / 2, kRadio));
    top += kRadio + kGap;
    // The end of the taller set of controls. The reset button and the minimum size hang on it, so
    // they stay put when the kind changes.
    const int bottom = top;

    m_angle = std::make_unique<CAngleCtrlWrapper>();
    m_angle->Configure(Text(kAngleText), 0);
    // Placed at own, over the centre caption and sliders, which KindChanged hides when the dial is
    // the set in use.
    m_angle->Create(this, wxRect(kLeft, own, kWidth, kDial), kAngle);

    AddResetButton(kReset, kLeft + kWidth, bottom, kButton, kResetTip);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, bottom + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CSharpnessBlurDlg::OnControl, this);
    // Text events travel up from child windows. They are bound here so that OnControl can offer
    // them to the angle block.
    Bind(wxEVT_TEXT, &CSharpnessBlurDlg::OnControl, this);
    Bind(wxEVT_RADIOBUTTON, &CSharpnessBlurDlg::OnRadio, this);
    m_kind->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (!m_quiet) ChooseKind(m_kind->GetSelection());
    });

    // The state comes first because both calls below read it, and m_quiet is cleared before
    // Refresh0, which would otherwise do nothing.
    m_state = BlurState{};
    ShowState();
    KindChanged();
    m_quiet = false;
    Refresh0();
}

// Copies m_state into the controls and never the reverse. It asks for no preview; callers do that
// once, after it returns.
void CSharpnessBlurDlg::ShowState() {
    if (!m_strength) return;
    // The earlier value is restored at the end rather than false, so a call from OnInitDialog
    // leaves the page quiet until its setup is done.
    const bool quiet = m_quiet;
    m_quiet = true;
    m_kind->SetSelection(m_state.HasKind() ? m_state.kind : wxNOT_FOUND);
    // The range goes in before the value because it differs from kind to kind. The default is the
    // kind's starting strength, or the current strength when no kind is chosen, as there is then
    // no table entry to index.
    m_strength->SetRangeAndDefault(float(m_state.strengthMin), float(m_state.strengthMax),
                                   float(m_state.HasKind() ? kBlurStrengthStart[size_t(m_state.kind)] : m_state.strength));
    m_strength->SetValue(m_state.strength);
    m_horizontal->SetValue(m_state.horizontal);
    m_vertical->SetValue(m_state.vertical);
    m_spinClockwise->SetValue(m_state.spinClockwise != 0);
    m_spinCounter->SetValue(m_state.spinClockwise == 0);
    m_zoomIn->SetValue(m_state.zoomIn != 0);
    m_zoomOut->SetValue(m_state.zoomIn == 0);
    m_angle->SetAngle(m_state.angle, true, true);
    m_quiet = quiet;
}

// Call it after m_state.kind changes. Visibility is set even without a host; the tool, tab
// information and overlay are touched only when there is one.
void CSharpnessBlurDlg::KindChanged() {
    const int k = m_state.kind;
    const bool centred = m_state.UsesCentre();
    for (wxWindow* w : {static_cast<wxWindow*>(m_centreCaption), static_cast<wxWindow*>(m_horizontal),
                        static_cast<wxWindow*>(m_vertical)})
        w->Show(centred);
    m_spinClockwise->Show(k == kBlurSpin);
    m_spinCounter->Show(k == kBlurSpin);
    m_zoomIn->Show(k == kBlurZoom);
    m_zoomOut->Show(k == kBlurZoom);
    const bool linear = k == kBlurLinear;
    m_angle->Show(linear);
    if (!m_host) return;
    // The dynamic_cast gives null when there is no tool or another sort of tool is active, and the
    // mode is then left alone. OnActivate sets the same mode on a newly attached tool.
    if (auto* tool = dynamic_cast<CEditViewTool*>(static_cast<CSubject*>(m_host->GetTool())))
        tool->SetMode(centred ? 1 : 0);
    FilterInfo info;
    // GetTitle(0) gives the page's fixed title, so the tab is not renamed after the chosen kind.
    FillTabInfo(&info, kKindFlags, k == kBlurSpin || k == kBlurZoom ? kCentredKind : kPlainKind, GetTitle(0));
    m_host->SetFilterInfo(info, 0);
    // Without a kind nothing renders: the view must not go on showing the last kind's preview as
    // if it were the page's.
    if (!m_state.HasKind()) m_host->ClearViewOverlay();
}

// SelectBlurKind must run first: the range, the visible controls and the preview all follow from
// the state it changes.
void CSharpnessBlurDlg::ChooseKind(int kind) {
    SelectBlurKind(m_state, kind);
    ShowState();
    KindChanged();
    Refresh0();
}

void CSharpnessBlurDlg::OnControl(wxEvent& event) {
    event.Skip();
    // Values set by ShowState also end here if they raise notifications; without the m_quiet test
    // a half-copied set of sliders would be read back into m_state.
    if (!m_strength || m_quiet) return;
    // The angle block gets the first look, text events included, and a true answer means that
    // nothing is left to do here.
    if (m_angle && m_angle->OnParentMessage(event)) return;
    // Must stay ahead of the cast: this handler is bound to wxEVT_TEXT too, and such an event is
    // no CControlEvent.
    if (event.GetEventType() != EVT_CONTROL_NOTIFY) return;
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() == CAngleCtrlBlock::kAngleChanged) {
        // Brings the angle into 0 to 359. For example, -90 becomes 270 % 360 = 270, and 360
        // becomes 720 % 360 = 0.
        m_state.angle = (m_angle->GetAngle(true) + 360) % 360;
    } else if (notice.Message() == WM_FANCYSLIDER_CHANGED) {
        // The three sliders are read whichever one moved. A hidden one still holds what ShowState
        // gave it, so reading it changes nothing.
        m_state.strength = m_strength->GetValue();
        m_state.horizontal = m_horizontal->GetValue();
        m_state.vertical = m_vertical->GetValue();
        // Takes the strength from the state, so it has to follow the assignment above.
        KeepBlurStrength(m_state);
    } else {
        return;
    }
    Refresh0();
}

void CSharpnessBlurDlg::OnRadio(wxCommandEvent& event) {
    if (m_quiet) return;
    switch (event.GetId()) {
    case kSpinClockwise: m_state.spinClockwise = 1; break;
    case kSpinCounter: m_state.spinClockwise = 0; break;
    case kZoomIn: m_state.zoomIn = 1; break;
    case kZoomOut: m_state.zoomIn = 0; break;
    // A radio button with another id changes no setting and so causes no new preview.
    default: return;
    }
    Refresh0();
}

// A flag other than 0 asks for the name of the chosen kind, for instance entry 2 of the table for
// kind 2. With flag 0, or with no kind chosen, the page's own title is returned.
std::wstring CSharpnessBlurDlg::GetTitle(int flag) {
    const UINT text = flag && m_state.HasKind() ? kBlurKindNames[size_t(m_state.kind)] : kTitleText;
    return LimitTitle(LoadResourceString(nullptr, text));
}

int CSharpnessBlurDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    return AddDefaultPresetArray(list, kBlurPresetNames, m_presetTexts, DefaultBlurPresets());
}

// The base class calls this after reading a preset or resetting, and calls Refresh0 itself
// afterwards, so no preview is requested here.
void CSharpnessBlurDlg::ShowSettings() {
    ShowState();
    KindChanged();
}

void CSharpnessBlurDlg::OnActivate() {
    // AttachPointTool asks the host for a tool anew, so the mode that KindChanged gave an earlier
    // one has to be set again.
    if (auto* view = dynamic_cast<CEditViewTool*>(AttachPointTool())) view->SetMode(m_state.UsesCentre() ? 1 : 0);
}

// For a point event, data holds two doubles, x then y. If PickBlurCentre returns false, neither
// the controls nor the preview are touched; otherwise the sliders move quietly to the picked
// centre and one preview follows.
void CSharpnessBlurDlg::Update(int code, void* data) {
    if (code != CPointSelectTool::kPointEvent || !data) return;
    const auto* xy = static_cast<const double*>(data);
    if (!PickBlurCentre(m_state, xy[0], xy[1])) return;
    ShowState();
    Refresh0();
}

// Called by the base class's RenderFilteredImage, whose keep flag tells whether this request
// matches the last one. The settings are read from m_state at the time of the render.
CDIBPtr CSharpnessBlurDlg::RenderWithKeptFilter(CImageFilter& linear, bool keep, const CDIBPtr& source, int numerator,
                                                int denominator, PixelProgressFunc callback, void* context) {
    return RenderBlur(linear, keep, source, m_state, numerator, denominator, callback, context);
}
