/*
 * Builds a panel for editing curves and keeps its controls in step with m_model, which holds the
 * curve values. An edit arrives as a control notice, a text event or a spin step, is offered to
 * the model first, and is then shown in the other controls through LoadNodes, FillFields and
 * PlaceMarkers before Changed reports it. Values coming from outside take the opposite way:
 * ReadParams and the image handlers update the model, then RefreshControls and ShowSetControls
 * redraw the panel from it. Two guards keep these directions apart: m_loading drops the curve's
 * notices while nodes are being loaded, and the m_last texts tell the panel's own writing from
 * typing.
 */
#include "DevelopModeUI/DevelopCurvesGroup.h"

#include <cwchar>

#include <wx/settings.h>
#include <wx/stattext.h>

#include "Controls/edits/NumericBehavior.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/tone/CurveControl.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopTuneGroupSupport.h"
#include "EditUI/CurvePoints.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/TabCtrlSetColors.h"

namespace {

constexpr int kLeft = 8, kStrip = 10, kGap = 4, kRow = 22, kEdit = 52, kGammaWidth = 60, kSpin = CVykSpinButtonCtrl::kWidth;
// 8 + 10 + 4 = 22. The curve, the horizontal strip and the marker share this left edge and the
// width kCurveWidth, so a level stands at the same x in each; move them together.
constexpr int kCurveLeft = kLeft + kStrip + kGap;
constexpr int kBlackMarker = CHistogramMarkerState::kBlack, kGammaMarker = CHistogramMarkerState::kGrey,
              kWhiteMarker = CHistogramMarkerState::kWhite;

std::wstring TextOf(const wxTextCtrl* edit) { return edit ? edit->GetValue().ToStdWstring() : std::wstring(); }

// Reads the number at the start of the text and ignores what follows: "12abc" gives 12, while
// "abc" or an empty field gives nullopt. Callers can thus tell a missing number from a typed 0.
std::optional<int> IntegerOf(const std::wstring& text) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str()) return std::nullopt;
    // Clamped while still a long, so the narrowing to int keeps the value and OnSpin can add a
    // step without overflow.
    return int(std::clamp(value, -100000L, 100000L));
}

// Follows the same prefix rule as IntegerOf, so a half-typed "1." already counts as 1. The decimal
// separator is that of the C locale.
std::optional<double> RealOf(const std::wstring& text) {
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    return value;
}

}  // namespace

CDevelopCurvesGroup::CDevelopCurvesGroup() { RegisterCurveControlClass(); }

CDevelopCurvesGroup::~CDevelopCurvesGroup() = default;

void CDevelopCurvesGroup::GetTitle(std::wstring& out) { out = L"Curves"; }

// Lays the rows out from top to bottom, with y as the running offset. The handlers are bound after
// the controls they touch exist, and RefreshControls runs near the end because it writes to nearly
// all of them. The parent window destroys its children, so the raw pointers need no delete.
bool CDevelopCurvesGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
    SetLabel(Title());
    int y = 6;
    m_channelLabel = new wxStaticText(this, wxID_ANY, "Channel", wxPoint(kLeft, y + 4), wxSize(52, kRow));
    m_channelList = new CFlatComboBox;
    m_channelList->Create(this, kChannelList, wxPoint(kLeft + 52, y), wxSize(76, kRow + 2));
    for (const char* name : {"RGB", "Red", "Green", "Blue"}) m_channelList->Append(name);
    m_setLabel = new wxStaticText(this, wxID_ANY, "Set", wxPoint(kLeft + 134, y + 4), wxSize(24, kRow));
    m_setList = new CFlatComboBox;
    m_setList->Create(this, kSetList, wxPoint(kLeft + 158, y), wxSize(82, kRow + 2));
    for (const char* name : {"Tone", "Camera"}) m_setList->Append(name);
    y += kRow + 2 + kGap;

    m_vertical = new CGradientWindow;
    m_vertical->Create(this, kVerticalGradient, wxPoint(kLeft, y), wxSize(kStrip, kCurveHeight));
    m_vertical->SetVertical();
    m_curve = new CCurveControl(this, kCurve, wxPoint(kCurveLeft, y), wxSize(kCurveWidth, kCurveHeight));
    y += kCurveHeight + 2;
    m_horizontal = new CGradientWindow;
    m_horizontal->Create(this, kHorizontalGradient, wxPoint(kCurveLeft, y), wxSize(kCurveWidth, kStrip));
    m_horizontal->SetHorizontal();
    y += kStrip + 2;
    m_marker = new CHistogramMarker;
    m_marker->Create(this, kMarker, wxPoint(kCurveLeft, y), wxSize(kCurveWidth, 14));
    m_marker->SetMaximum(255);
    y += 14 + kGap;

    // Black and white with their spins under the strip's ends, captions above; gamma and the
    // automatic points below them.
    const int right = kCurveLeft + kCurveWidth - kEdit - kSpin;
    m_blackLabel = new wxStaticText(this, wxID_ANY, "Black", wxPoint(kCurveLeft, y), wxSize(kEdit + kSpin, 16));
    // Field plus spin end flush with the curve's right edge, because right is measured back from
    // there by their two widths.
    m_whiteLabel = new wxStaticText(this, wxID_ANY, "White", wxPoint(right, y), wxSize(kEdit + kSpin, 16));
    y += 16;
    // The callback carries the id of the edit to be stepped, not the spin's own id, since OnSpin
    // looks the field up with GetEdit.
    auto spin = [this](int id, int edit, int x, int top) {
        auto* s = new CVykSpinButtonCtrl(this, [this, edit](int step) { OnSpin(edit, step); });
        s->SetId(id);
        s->SetSize(wxRect(x, top, kSpin, kRow));
        s->SetArrowsEnabled(true, true);
        return s;
    };
    m_blackEdit = new CVykEdit(this, kBlackEdit, "0", wxPoint(kCurveLeft, y), wxSize(kEdit, kRow));
    m_blackSpin = spin(kBlackSpin, kBlackEdit, kCurveLeft + kEdit, y);
    m_whiteEdit = new CVykEdit(this, kWhiteEdit, "255", wxPoint(right, y), wxSize(kEdit, kRow));
    m_whiteSpin = spin(kWhiteSpin, kWhiteEdit, right + kEdit, y);
    y += kRow + kGap + 2;
    m_gammaLabel = new wxStaticText(this, wxID_ANY, "Gamma", wxPoint(kCurveLeft, y + 4), wxSize(50, 16));
    auto* gamma = new CAMSEditCtrl<CAMSNumericEdit>(2, 2);
    gamma->Create(this, kGammaEdit, "", wxPoint(kCurveLeft + 50, y), wxSize(kGammaWidth, kRow));
    gamma->Rules().AllowNegative(FALSE);
    gamma->Rules().SetStep(0.01);
    m_gammaEdit = gamma;
    m_gammaSpin = spin(kGammaSpin, kGammaEdit, kCurveLeft + 50 + kGammaWidth, y);
    m_automatic = new CVykButtonST;
    m_automatic->Create(this, kAutomatic, "Auto", wxPoint(kCurveLeft + kCurveWidth - 64, y), wxSize(64, 24));
    ApplyThemeToButton(m_automatic, 0, false);
    y += 24 + 6;

    // The edited set starts as the tone-curve defaults, shown master first.
    const wxSize client = m_curve->GetClientSize();
    m_model.SetControlSize(client.x, client.y);
    m_curve->Reset();
    m_curve->SetGamma(1.0);
    m_curve->ShowGamma(1);
    m_channelList->SetSelection(0);
    m_setList->SetSelection(0);
    // The control is given the address of the member. Later histograms are assigned into that same
    // member, so the address stays valid as long as the group lives.
    m_curve->SetHistogram(&m_histogram);
    m_curve->ShowHistogram(1);

    m_channelList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnChannelChanged(m_channelList->GetSelection()); });
    m_setList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSetChanged(m_setList->GetSelection(), true); });
    for (wxTextCtrl* edit : {static_cast<wxTextCtrl*>(m_blackEdit), static_cast<wxTextCtrl*>(m_gammaEdit),
                             static_cast<wxTextCtrl*>(m_whiteEdit)}) {
        const int id = edit->GetId();
        // SetValue raises this event as typing does, whereas ChangeValue does not. OnFieldLeft,
        // OnSpin and ResetField rely on the first, WriteField on the second.
        edit->Bind(wxEVT_TEXT, [this, id](wxCommandEvent& event) {
            event.Skip();
            OnFieldChanged(id);
        });
        // Skip lets the text control do its own focus handling, which wxWidgets needs for a native
        // control to work properly.
        edit->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
            event.Skip();
            OnFieldLeft(id);
        });
    }
    // The right button resets a value (the field or its spin); no menu opens.
    const std::pair<wxWindow*, int> resettable[] = {{m_blackEdit, kBlackEdit}, {m_blackSpin, kBlackEdit},
                                                    {m_whiteEdit, kWhiteEdit}, {m_whiteSpin, kWhiteEdit},
                                                    {m_gammaEdit, kGammaEdit}, {m_gammaSpin, kGammaEdit}};
    for (const auto& [window, id] : resettable) {
        // The init-capture id = id is needed because C++17 does not let a lambda capture a
        // structured binding by its plain name.
        window->Bind(wxEVT_RIGHT_DOWN, [this, id = id](wxMouseEvent&) { ResetField(id); });
        // Handling the event without Skip is what keeps the edit's built-in menu closed.
        window->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    }
    m_blackEdit->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { AutomaticPoints(kBlackMarker); });
    m_whiteEdit->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { AutomaticPoints(kWhiteMarker); });
    // 0 stands for both ends. AutomaticPoints leaves an end out only when the marker equals the
    // opposite one, so neither kBlackMarker nor kWhiteMarker may be 0.
    m_automatic->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AutomaticPoints(0); });
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Sender() == m_curve && notice.Message() == CCurveControl::CVN_CHANGED) {
            // LoadNodes and ReadParams set m_loading. Without this test, points put in by the
            // program could be stored again and reported as an edit by the user.
            if (m_loading) return;
            StoreNodesFromControl();
            Changed();
        } else if (notice.Sender() == m_marker) {
            // The second value packs the marker into its low word and the level into its high
            // word: 0x00800002 means marker 2 at level 128.
            OnMarker(notice.Message(), LOWORD(DWORD(notice.Second())), HIWORD(DWORD(notice.Second())));
        }
    });

    // Must come before the two loops below, which put system colours on the lists and the fields
    // over whatever the scheme has set.
    ApplyColours(false);
    for (CFlatComboBox* list : {m_channelList, m_setList}) {
        // Their fields keep the system's window colour whatever the scheme: so does their text.
        list->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        list->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    }
    for (wxTextCtrl* edit : {static_cast<wxTextCtrl*>(m_blackEdit), static_cast<wxTextCtrl*>(m_gammaEdit),
                             static_cast<wxTextCtrl*>(m_whiteEdit)}) {
        edit->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        edit->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    }
    // The final height is known only now that y has passed the last row; the 10 given to the base
    // class was a placeholder.
    SetClientSize(256, y);
    RefreshControls();
    ShowSetControls();
    develop_tune::AnnounceLayout(*this, m_curve);
    return true;
}

// Gives nullptr for an id that is not one of the three fields. OnFieldLeft and OnSpin write
// through the result, so they must be called with a field id, not a spin id.
wxTextCtrl* CDevelopCurvesGroup::GetEdit(int id) const {
    switch (id) {
    case kBlackEdit: return m_blackEdit;
    case kWhiteEdit: return m_whiteEdit;
    case kGammaEdit: return m_gammaEdit;
    default: return nullptr;
    }
}

CVykSpinButtonCtrl* CDevelopCurvesGroup::GetSpin(int id) const {
    switch (id) {
    case kBlackSpin: return m_blackSpin;
    case kWhiteSpin: return m_whiteSpin;
    case kGammaSpin: return m_gammaSpin;
    default: return nullptr;
    }
}

// Claims both curve sets whichever one is shown, after clearing the other choices. ReadParams
// accepts a selection that has either of the two.
void CDevelopCurvesGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[kDevelopGroupToneCurves] = out.chosen[kDevelopGroupCameraCurves] = true;
}

// The edit handlers call this last, when the model already holds the new value. A change of the
// shown set goes through NotifyChanged instead.
void CDevelopCurvesGroup::Changed() { develop_tune::ReportUserChange(*this, m_active); }

// ---- showing the model ---------------------------------------------------------------------------

void CDevelopCurvesGroup::LoadNodes() {
    // The old value is put back rather than false, because ReadParams calls this with m_loading
    // already set and its guard must last until its own end.
    const bool loading = m_loading;
    m_loading = true;
    const std::vector<CurvePoint> nodes = m_model.ShownNodes();
    // A curve without nodes (camera curves the page has not reported) shows the straight line.
    if (nodes.empty()) m_curve->Reset();
    else m_curve->SetPoints(CurvePairsOf(nodes));
    m_curve->SetGamma(m_model.Shown().gamma);
    m_curve->Refresh(false);
    m_loading = loading;
}

// The text is remembered before it is written, so a text event with the same content is recognised
// in OnFieldChanged and ignored. Equal text is not written again, which leaves the caret alone. An
// edit that is neither black nor white is taken as gamma.
void CDevelopCurvesGroup::WriteField(wxTextCtrl* edit, const std::wstring& text) {
    if (edit == m_blackEdit) m_lastBlack = text;
    else if (edit == m_whiteEdit) m_lastWhite = text;
    else m_lastGamma = text;
    if (TextOf(edit) != text) edit->ChangeValue(text);
}

void CDevelopCurvesGroup::FillFields() {
    const DevelopCurve& curve = m_model.Shown();
    WriteField(m_blackEdit, std::to_wstring(curve.blackPoint));
    WriteField(m_whiteEdit, std::to_wstring(curve.whitePoint));
    WriteField(m_gammaEdit, GammaText(curve.gamma));
}

void CDevelopCurvesGroup::PlaceMarkers() {
    const DevelopCurve& curve = m_model.Shown();
    m_marker->SetLevels(curve.blackPoint, curve.whitePoint, curve.gamma);
    m_marker->Refresh(false);
}

// Redraws the values from the model but leaves visibility alone. When the shown set, the raw state
// or greyscale may have changed, ShowSetControls has to be called as well.
void CDevelopCurvesGroup::RefreshControls() {
    const int code = m_model.ChannelCode();
    m_channelList->SetSelection(m_model.ChannelItem());
    m_setList->SetSelection(m_model.ShownSet());
    m_vertical->SetChannel(code);
    m_horizontal->SetChannel(code);
    m_vertical->Refresh(false);
    m_horizontal->Refresh(false);
    m_curve->SetChannel(code);
    LoadNodes();
    FillFields();
    PlaceMarkers();
}

// The level controls belong to the tone set, the channel list to the tone set of a colour image,
// and the set list to raw images. A greyscale raw image on the tone set therefore shows the set
// list and the levels but no channel list.
void CDevelopCurvesGroup::ShowSetControls() {
    const bool tone = m_model.ShownSet() == DevelopCurvesModel::kToneSet;
    const bool colour = !m_model.IsGreyscale();
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_blackEdit, m_whiteEdit, m_gammaEdit, m_blackSpin, m_whiteSpin,
                                                             m_gammaSpin, m_automatic, m_blackLabel, m_gammaLabel,
                                                             m_whiteLabel})
        window->Show(tone);
    m_channelList->Show(tone && colour);
    m_channelLabel->Show(tone && colour);
    const bool raw = IsRawImage();
    m_setList->Show(raw);
    m_setLabel->Show(raw);
    m_curve->ShowGamma(tone ? 1 : 0);
}

void CDevelopCurvesGroup::OnChannelChanged(int item) {
    if (!m_model.SelectChannelItem(item)) {
        // The model refused the item, so the list is turned back to the channel that is still
        // being edited.
        m_channelList->SetSelection(m_model.ChannelItem());
        return;
    }
    RefreshControls();
}

// OnImageReady passes notify as false, since that switch is not the user's. The run state flag is
// 1 for the camera set and 0 otherwise, taken from the model after the switch rather than from the
// argument.
void CDevelopCurvesGroup::OnSetChanged(int set, bool notify) {
    m_model.SelectSet(set);
    RefreshControls();
    ShowSetControls();
    if (m_callback) m_callback->SetRunStateFlag(m_model.ShownSet() == DevelopCurvesModel::kCameraSet ? 1 : 0);
    if (notify) NotifyChanged(kApplyForcedPreview);
}

// ---- the user's edits ---------------------------------------------------------------------------

void CDevelopCurvesGroup::StoreNodesFromControl() {
    // The control answers with the points its interpolator last loaded: sampling loads them.
    m_curve->Sample(2);
    m_model.StoreNodes(CurvePointsOf(m_curve->GetPoints()));
    // The master's end nodes are its black and white points.
    if (m_model.ChannelCode() == 3) {
        FillFields();
        PlaceMarkers();
    }
}

// Runs on each change of the text, so it meets half-typed values. One that cannot be read or that
// the model refuses changes nothing here; the text stays as typed until OnFieldLeft corrects it.
void CDevelopCurvesGroup::OnFieldChanged(int id) {
    if (m_loading) return;
    wxTextCtrl* edit = GetEdit(id);
    const std::wstring text = TextOf(edit);
    // The last text that was written by the panel or accepted from the user. Equal text brings
    // nothing new and must not be reported as another change.
    const std::wstring& own = id == kBlackEdit ? m_lastBlack : id == kWhiteEdit ? m_lastWhite : m_lastGamma;
    if (text == own) return;
    if (id == kGammaEdit) {
        const std::optional<double> value = RealOf(text);
        if (!value || !m_model.SetGamma(*value)) return;  // corrected when the field is left
        m_lastGamma = text;
        m_marker->SetGamma(*value);
        m_marker->Refresh(false);
        m_curve->SetGamma(*value);
        m_curve->Refresh(false);
        Changed();
        return;
    }
    const std::optional<int> value = IntegerOf(text);
    const bool black = id == kBlackEdit;
    if (!value || !(black ? m_model.SetBlack(*value) : m_model.SetWhite(*value))) return;
    (black ? m_lastBlack : m_lastWhite) = text;
    // The nodes are reloaded but FillFields is left out on purpose: typing "012" sets 12, and the
    // field must not be rewritten under the caret.
    LoadNodes();
    m_marker->SetMarker(black ? kBlackMarker : kWhiteMarker, *value);
    m_marker->Refresh(false);
    Changed();
}

// Gamma within its limits is left as typed. Otherwise a replacement is worked out from the number
// read, or from a fallback when there is none: 0 for gamma and black, 255 for white.
void CDevelopCurvesGroup::OnFieldLeft(int id) {
    wxTextCtrl* edit = GetEdit(id);
    const std::wstring text = TextOf(edit);
    std::wstring corrected;
    if (id == kGammaEdit) {
        const std::optional<double> value = RealOf(text);
        if (value && *value >= kMinCurveGamma && *value <= kMaxCurveGamma) return;
        corrected = GammaText(DevelopCurvesModel::CorrectedGamma(value.value_or(0)));
    } else {
        const std::optional<int> value = IntegerOf(text);
        const int level = value.value_or(id == kBlackEdit ? 0 : 255);
        corrected = std::to_wstring(id == kBlackEdit ? m_model.CorrectedBlack(level) : m_model.CorrectedWhite(level));
    }
    // The change handler applies the corrected text.
    if (corrected != text) edit->SetValue(corrected);
}

// Steps from the text in the field, not from the model, and does nothing when that text holds no
// number. The result is written with SetValue, so it takes the same way as typing.
void CDevelopCurvesGroup::OnSpin(int id, int step) {
    wxTextCtrl* edit = GetEdit(id);
    if (id == kGammaEdit) {
        const std::optional<double> value = RealOf(TextOf(edit));
        if (!value) return;
        if (const std::optional<double> spun = DevelopCurvesModel::SpunGamma(*value, step))
            edit->SetValue(GammaText(*spun));
        return;
    }
    const std::optional<int> value = IntegerOf(TextOf(edit));
    // At 255 a step of 1 gives 255 again, and OnFieldChanged ignores the repeated text. The clamp
    // covers the range only; the model may still refuse the level.
    if (value) edit->SetValue(std::to_wstring(std::clamp(*value + step, 0, 255)));
}

void CDevelopCurvesGroup::ResetField(int id) {
    if (id == kGammaEdit) {
        // The change handler applies it.
        m_gammaEdit->SetValue("1.0");
        return;
    }
    const bool black = id == kBlackEdit;
    // Only the end being reset gets a value, 0 for black or 255 for white. When the model returns
    // false, nothing is redrawn or reported.
    if (!m_model.SetLevels(black ? std::optional<int>(0) : std::nullopt, black ? std::nullopt : std::optional<int>(255)))
        return;
    LoadNodes();
    FillFields();
    PlaceMarkers();
    Changed();
}

void CDevelopCurvesGroup::OnMarker(int message, int marker, int level) {
    switch (message) {
    case CHistogramMarker::HMN_MOVED:
        if (marker == kGammaMarker) {
            // Shown with two decimals, and exactly that is kept.
            const double gamma = RoundedGamma(m_marker->GetGamma());
            // Clamped after rounding, so the rounded value cannot leave the limits. The field and
            // the curve then read gamma back from the model, and so show what it really holds.
            m_model.SetGamma(std::clamp(gamma, kMinCurveGamma, kMaxCurveGamma));
            WriteField(m_gammaEdit, GammaText(m_model.Shown().gamma));
            m_curve->SetGamma(m_model.Shown().gamma);
            m_curve->Refresh(false);
        } else if (marker == kBlackMarker || marker == kWhiteMarker) {
            const bool black = marker == kBlackMarker;
            if (!m_model.SetLevels(black ? std::optional<int>(level) : std::nullopt,
                                   black ? std::nullopt : std::optional<int>(level)))
                return;
            LoadNodes();
            FillFields();
        } else {
            // An unknown marker leaves without reaching Changed, so no edit is reported.
            return;
        }
        Changed();
        return;
    case CHistogramMarker::HMN_DBLCLK:
        // A double click on the gamma marker does nothing, as there is no automatic gamma here.
        if (marker == kBlackMarker || marker == kWhiteMarker) AutomaticPoints(marker);
        return;
    case CHistogramMarker::HMN_CONTEXTMENU:
        m_model.ResetLevels();
        LoadNodes();
        FillFields();
        PlaceMarkers();
        Changed();
        return;
    default: return;
    }
}

// Takes black and white levels from the histogram for the current channel. With found levels {12,
// 240}, the black marker passes on 12 alone, the white marker 240 alone, and 0 passes both. If
// none are found, the curves stay as they are.
void CDevelopCurvesGroup::AutomaticPoints(int marker) {
    const bool greyscale = m_callback && m_callback->IsGreyscale();
    const std::optional<std::array<int, 2>> levels = AutomaticLevels(m_histogram, m_model.ChannelCode(), greyscale);
    if (!levels) return;
    // Found levels go to the tone curves.
    const int shownSet = m_model.ShownSet();
    // SetLevels works on the set that is selected, so the tone set is selected just for that call.
    // The shown set is restored before the result is tested, so the early return cannot leave the
    // panel on another set.
    m_model.SelectSet(DevelopCurvesModel::kToneSet);
    const bool set = m_model.SetLevels(marker != kWhiteMarker ? std::optional<int>((*levels)[0]) : std::nullopt,
                                       marker != kBlackMarker ? std::optional<int>((*levels)[1]) : std::nullopt);
    m_model.SelectSet(shownSet);
    if (!set) return;
    RefreshControls();
    Changed();
}

// ---- settings and images ------------------------------------------------------------------------

void CDevelopCurvesGroup::WriteParams(CDevelopParams& out) { m_model.Write(out, m_active != 0); }

// Without a selection the curves are always read; with one, either of the two curve groups is
// enough.
void CDevelopCurvesGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[kDevelopGroupToneCurves] && !selection->chosen[kDevelopGroupCameraCurves]) return;
    const int recording = m_recording;
    // Recording is off while the values are loaded and is put back afterwards. LoadCameraCurves
    // and OnImageReady do the same around their own refreshes.
    m_recording = 0;
    m_loading = true;
    // Holds back painting until Thaw, so the many control updates appear as one.
    Freeze();
    const bool switched = m_model.Load(in, IsRawImage());
    RefreshControls();
    ShowSetControls();
    Thaw();
    m_loading = false;
    if (switched && m_callback) m_callback->SetRunStateFlag(0);
    // One flag covers both sets: with the tone curves active and the camera curves not, m_active
    // is 1, and WriteParams hands that single state to the model.
    m_active = in.toneCurvesActive || in.cameraCurvesActive ? 1 : 0;
    m_recording = recording;
    if (GetContainer()) GetContainer()->Refresh(false);
    RefreshDefaultState();
}

void CDevelopCurvesGroup::SetHistogram(const CHistogramSet& histogram) {
    // An unchanged histogram costs no repaint.
    if (histogram == m_histogram) return;
    m_histogram = histogram;
    m_curve->SetHistogram(&m_histogram);
    m_curve->ShowHistogram(1);
    m_curve->Refresh(false);
}

// Goes on only when there is a callback and the model accepts its camera data. The panel is then
// redrawn and the change announced without a preview.
void CDevelopCurvesGroup::LoadCameraCurves() {
    if (!m_callback || !m_model.TakeCameraToneData(m_callback->GetCameraToneData())) return;
    const int recording = m_recording;
    m_recording = 0;
    RefreshControls();
    NotifyChanged(kApplyWithoutPreview);
    m_recording = recording;
}

void CDevelopCurvesGroup::OnNewImage() {
    const CDevelopParams fresh;
    // Replaces the previous image's camera defaults with those of a fresh parameter set.
    // CameraDefaults must have room for as many curves as cameraCurves holds.
    std::copy(std::begin(fresh.cameraCurves), std::end(fresh.cameraCurves), m_model.CameraDefaults().begin());
    ShowSetControls();
}

void CDevelopCurvesGroup::OnImageReady() {
    // Asks for the camera data only while the first default curve has no nodes, so defaults
    // already taken are kept.
    if (m_callback && m_model.CameraDefaults()[0].nodeCount == 0) m_model.TakeCameraToneData(m_callback->GetCameraToneData());
    // The set list is hidden for an image that is not raw, so staying on the camera set would
    // leave the user no way back to the tone curves.
    if (!IsRawImage() && m_model.ShownSet() != DevelopCurvesModel::kToneSet) {
        const int recording = m_recording;
        m_recording = 0;
        OnSetChanged(DevelopCurvesModel::kToneSet, false);
        m_recording = recording;
    }
    // Cleared so that neither the curve's background nor AutomaticPoints uses the previous image's
    // counts before SetHistogram brings new ones.
    m_histogram = CHistogramSet();
    m_curve->SetHistogram(&m_histogram);
    // Has to precede ShowSetControls, which asks the model for greyscale to decide whether the
    // channel list appears.
    m_model.SetGreyscale(m_callback && m_callback->IsGreyscale());
    RefreshControls();
    ShowSetControls();
}
