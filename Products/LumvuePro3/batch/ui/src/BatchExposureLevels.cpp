// The levels sub-page of the batch exposure tab.
#include <algorithm>

#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "BatchOperations/BatchExposure.h"
#include "BatchUI/BatchProcessExposure.h"
#include "BatchWizard/BatchExposureRules.h"
#include "Controls/edits/NumericBehavior.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/edits/VykEdit.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/EditViewTool.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SmallFilterDialogs.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/TabCtrlSetColors.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"
#include "ImageOps/OperationNames.h"
#include "LevelsOperationUI/LevelsPageView.h"

namespace {

using Page = CDialogBatchProcessExposureLevels;

constexpr int kLeft = 8, kRow = 22, kEdit = 52, kSpin = CVykSpinButtonCtrl::kWidth;
// The edits in the order of the page's array, with their spins.
constexpr std::array<int, 5> kEditIds{Page::kBlackEdit, Page::kGammaEdit, Page::kWhiteEdit, Page::kBlackClipEdit,
                                      Page::kWhiteClipEdit};
// Spin i belongs to edit i of kEditIds; the spin lambda in OnInitDialog takes both ids by the same
// index, so the two arrays must keep the same order.
constexpr std::array<int, 5> kSpinIds{Page::kBlackSpin, Page::kGammaSpin, Page::kWhiteSpin, Page::kBlackClipSpin,
                                      Page::kWhiteClipSpin};
// The same five ids as a structure, for the shared levels helpers that bind, write and step the
// edits.
constexpr LevelsEditIds kLevelsEditIds{Page::kBlackEdit, Page::kGammaEdit, Page::kWhiteEdit, Page::kBlackClipEdit,
                                       Page::kWhiteClipEdit};

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CDialogBatchProcessExposureLevels::CDialogBatchProcessExposureLevels(CDialogBatchProcessExposure* container)
    : CBatchExposureSubPage(kTemplate, container) {
    m_levels.tolerance = kBatchLevelsTolerance;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The swatch starts in the button face colour. The bytes are stored blue, green, red, the
    // order in which Update receives a picked colour.
    m_picked = {face.Blue(), face.Green(), face.Red()};
}

std::wstring CDialogBatchProcessExposureLevels::LoadTitle(int) { return Text(kTitle).ToStdWstring(); }

// Finds the edit by its position in kEditIds. An id that is not in the list gives null, which
// WriteEdit checks for.
wxTextCtrl* CDialogBatchProcessExposureLevels::GetEdit(int id) const {
    for (size_t i = 0; i < kEditIds.size(); ++i)
        if (kEditIds[i] == id) return m_edits[i];
    return nullptr;
}

// Pickers are numbered from 1, so picker 1 is button 0; a number outside 1 to 3 gives null.
CVykButtonST* CDialogBatchProcessExposureLevels::GetPickerButton(int picker) const {
    return picker >= 1 && picker <= 3 ? m_pickerButtons[size_t(picker - 1)] : nullptr;
}

void CDialogBatchProcessExposureLevels::OnInitDialog() {
    // Holds back the preview requests that depend on ready until every control exists and has its
    // first values.
    ready = 0;
    // Left: the channel, the histogram with its markers and the picked colour; right: the
    // eyedroppers, the points and the clip percentages, the commands.
    const int width = ColumnWidth(), right = 2 * kLeft + width;
    m_channelCombo = new wxChoice(this, kChannelCombo, wxPoint(kLeft, 4), wxSize(120, 26));
    // Luminance must stay the first entry: the selection of item 0 below and in Reset is paired
    // with kLevelsLuminance in the state.
    for (auto [text, channel] : {std::pair{kLuminanceText, kLevelsLuminance}, std::pair{kRedText, kLevelsRed},
                                 std::pair{kGreenText, kLevelsGreen}, std::pair{kBlueText, kLevelsBlue}})
        m_channelCombo->Append(Text(text), reinterpret_cast<void*>(intptr_t(channel)));
    m_channelCombo->SetSelection(0);
    m_levels.channel = kLevelsLuminance;
    // The left column is stacked by fixed offsets: the histogram ends at 34 + 68 = 102, where the
    // marker starts with the same left edge and width, so a marker stands under its level.
    m_histogram = new HistogramDisplay(this, kHistogram, wxPoint(kLeft, 34), wxSize(width, 68));
    m_marker = new CHistogramMarker;
    m_marker->Create(this, kMarker, wxPoint(kLeft, 102), wxSize(width, 14));
    m_marker->SetMaximum(255);
    m_swatch = new wxWindow(this, kSwatch, wxPoint(kLeft, 120), wxSize(width, kRow));
    // wxAutoBufferedPaintDC needs this background style, since the paint handler draws the whole
    // window itself.
    m_swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_swatch);
        PaintSwatch(dc);
    });

    const int pickerIds[3] = {kBlackPicker, kGreyPicker, kWhitePicker};
    for (int i = 0; i < 3; ++i) {
        auto* button = new CVykButtonST;
        button->Create(this, pickerIds[i], "", wxPoint(right + i * 28, 4), wxSize(24, 24), BS_CHECKBOX);
        ApplyThemeToIconButton(button, kPickerIcons[size_t(i)], kPickerTips[size_t(i)], true, 16, 16);
        // Skipping the event lets the button's own handler run as well. The index is captured by
        // value because the deferred call runs after the loop has ended.
        button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent& event) {
            event.Skip();
            // After the button's own handler turned its check: the page decides what shows pressed.
            CallAfter([this, i] { OnPickerClicked(i + 1); });
        });
        m_pickerButtons[size_t(i)] = button;
    }
    // One index selects the spin's id and the edit it steps, so a caller passes the position from
    // kEditIds. The parent window owns the new control.
    auto spin = [this](size_t index, int x, int row) {
        auto* s = new CVykSpinButtonCtrl(this, [this, index](int step) { OnSpin(kEditIds[index], step); });
        s->SetId(kSpinIds[index]);
        s->SetSize(wxRect(x, row, kSpin, kRow));
        s->SetThemed(IsThemed());
        s->SetArrowsEnabled(true, true);
    };
    // Builds the edits that take fractions: negative input is refused and one step is 0.01.
    // ChangeValue sets the first text without sending a text event.
    auto decimalEdit = [this](int id, const wxString& text, int x, int row) {
        auto* edit = new CAMSEditCtrl<CAMSNumericEdit>(9, 4);
        edit->Create(this, id, "", wxPoint(x, row), wxSize(kEdit, kRow));
        edit->Rules().AllowNegative(FALSE);
        edit->Rules().SetStep(0.01);
        edit->ChangeValue(text);
        return edit;
    };
    // Black and white side by side, the gamma under them, the clip percentages under their points.
    const int pair = kEdit + 2 + kSpin, second = right + std::max(width - pair, pair + 4);
    int y = 34;
    // The array slots follow kEditIds and not the layout on screen: white is slot 2 beside black,
    // and gamma is slot 1 although it is created last.
    m_edits[0] = new CVykEdit(this, kBlackEdit, "0", wxPoint(right, y), wxSize(kEdit, kRow));
    spin(0, right + kEdit + 2, y);
    m_edits[2] = new CVykEdit(this, kWhiteEdit, "255", wxPoint(second, y), wxSize(kEdit, kRow));
    spin(2, second + kEdit + 2, y);
    y += kRow + 4;
    m_edits[3] = decimalEdit(kBlackClipEdit, "0.00", right, y);
    spin(3, right + kEdit + 2, y);
    m_edits[4] = decimalEdit(kWhiteClipEdit, "0.00", second, y);
    spin(4, second + kEdit + 2, y);
    y += kRow + 4;
    // Half the distance between the two columns centres the gamma pair under them.
    m_edits[1] = decimalEdit(kGammaEdit, "1.00", right + (second - right) / 2, y);
    spin(1, right + (second - right) / 2 + kEdit + 2, y);
    // Brings the command row level with the swatch in the left column.
    y = 120;

    auto* automatic = new CVykButtonST;
    automatic->Create(this, kAutomatic, "Auto", wxPoint(right, y), wxSize(56, 24));
    ApplyThemeToButton(automatic, 0, false);
    automatic->SetMenu(kAutomaticMenu, this);
    AddWarningButton(kWarning, right + 60, y);
    auto* reset = new CSurveyButton;
    reset->Create(this, kReset, "Reset", wxPoint(second + pair - 64, y), wxSize(64, 24));
    ApplyThemeToButton(reset, 26121, false);
    // Measured from the second column, which can reach past the column width when the page is
    // narrow.
    SetMinSize(wxSize(second + pair + kLeft, y + 24 + 4));

    m_channelCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowChannel(); });
    // The helper gets the edits through GetEdit and reports two moments: each change of text,
    // which applies a valid value at once, and the loss of focus, which corrects the text.
    BindLevelsEdits(kLevelsEditIds, [this](int id) { return GetEdit(id); }, [this](int id) { OnEditChanged(id); },
                    [this](int id) { OnEditLeft(id); });
    Bind(EVT_CONTROL_NOTIFY, &CDialogBatchProcessExposureLevels::OnMarker, this);
    // Binds the whole id range, so the ids of the automatic commands must lie between kPerChannel
    // and kTolerance. RunAutomaticCommand ignores an id it doesn't know.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunAutomaticCommand(event.GetId()); }, kPerChannel, kTolerance);
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });

    SourceImageChanged();
    ready = 1;
}

// Null before the histogram control exists. OnEditChanged also tests the result before it works
// out a percentage or a point.
const CHistogramSet* CDialogBatchProcessExposureLevels::Counts() const {
    return m_histogram ? m_histogram->GetHistogramSet() : nullptr;
}

// Unlike the curves page, this one hands the picture over at every call, even a null one. SetImage
// has to come first, because UpdateClipping reads its counts from the histogram control.
void CDialogBatchProcessExposureLevels::SourceImageChanged() {
    if (!m_histogram) return;
    CDIBPtr preview;
    if (m_host) m_host->GetDisplayImage(&preview, 0);
    if (!preview.IsNull() && preview->GetPixelFormat() == PF_RGB48) preview = ConvertImage48To24(preview);
    m_histogram->SetImage(preview);
    UpdateDisplay();
    UpdateClipping();
    PlaceMarkers();
    Refresh();
}

void CDialogBatchProcessExposureLevels::UpdateDisplay() {
    if (m_histogram) ShowLevelsHistogram(*m_histogram, m_levels, m_levels.channel, true);
}

// Remembers the text it writes, so that OnEditChanged can tell the page's own text from a typed
// one. Gamma has no remembered text, as no other edit is derived from it.
void CDialogBatchProcessExposureLevels::WriteEdit(int id, const std::wstring& text) {
    wxTextCtrl* edit = GetEdit(id);
    if (!edit) return;
    edit->ChangeValue(text);
    switch (id) {
    case kBlackEdit: m_lastBlack = text; break;
    case kWhiteEdit: m_lastWhite = text; break;
    case kBlackClipEdit: m_lastBlackClip = text; break;
    case kWhiteClipEdit: m_lastWhiteClip = text; break;
    default: break;
    }
}

void CDialogBatchProcessExposureLevels::UpdateClipping() {
    // The edits are created after the histogram, so this test covers a call made before they
    // exist.
    if (!m_edits[0]) return;
    // The former flag is restored rather than cleared, so a caller that has already silenced the
    // edits keeps them silent.
    const bool quiet = m_quietEdits;
    m_quietEdits = true;
    WriteLevelsEdits(m_levels, size_t(m_levels.channel), Counts(), kLevelsEditIds,
                     [this](int id, const std::wstring& text) { WriteEdit(id, text); });
    m_quietEdits = quiet;
}

void CDialogBatchProcessExposureLevels::PlaceMarkers() {
    if (m_marker) PlaceLevelsMarkers(*m_marker, m_levels, size_t(m_levels.channel));
}

// The edits, the histogram and the markers show one channel at a time, all read from
// m_levels.channel, so that is set before any of them is updated. No preview is requested for a
// mere change of view.
void CDialogBatchProcessExposureLevels::ShowChannel() {
    m_levels.channel = m_channelCombo->GetSelection() == wxNOT_FOUND ? kLevelsLuminance
                                                                     : int(GetComboSelectedData(m_channelCombo));
    UpdateDisplay();
    UpdateClipping();
    PlaceMarkers();
}

void CDialogBatchProcessExposureLevels::LoadFromOperation(CBatchProOperation* operation, int initial) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure || !m_channelCombo) return;
    ready = 0;
    // The channel comes with the levels, so the combo is selected after this and the edits and
    // markers are written last.
    LoadLevels(*exposure, m_levels);
    SetWarning(m_levels.warning != 0);
    SelectComboByData(m_channelCombo, m_levels.channel);
    // The tab is shown again: its preview may be another picture now.
    if (!initial) SourceImageChanged();
    // On an initial load SourceImageChanged is skipped, and these three calls alone bring the
    // loaded levels to the screen.
    UpdateClipping();
    UpdateDisplay();
    PlaceMarkers();
    ready = 1;
}

void CDialogBatchProcessExposureLevels::StoreToOperation(CBatchProOperation* operation) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure) return;
    // Until now the warning setting lives in its button; it is copied into the state so that
    // StoreLevels writes everything from one place.
    m_levels.warning = GetWarning() ? 1 : 0;
    StoreLevels(m_levels, *exposure);
}

// Applies typed text to the current channel as soon as it is valid. A text that can't be used
// leaves the state alone and stays in the edit, so half-typed numbers are possible; OnEditLeft
// settles them.
void CDialogBatchProcessExposureLevels::OnEditChanged(int id) {
    // Text written by the page itself, or changed while the page is hidden, must not count as
    // input.
    if (m_quietEdits || !IsShownOnScreen()) return;
    const int c = m_levels.channel;
    const std::wstring text = LevelsEditText(GetEdit(id));
    switch (id) {
    case kBlackEdit:
    case kWhiteEdit: {
        const bool black = id == kBlackEdit;
        // Text equal to what the page last wrote is no new input. Without this, a written
        // percentage could be turned back into a point and shift the level it came from.
        if (text == (black ? m_lastBlack : m_lastWhite)) return;
        const std::optional<int> value = ParseLevel(text);
        // A value that crosses the other point waits for the focus to leave.
        if (!value || !(black ? m_levels.AcceptsBlack(*value) : m_levels.AcceptsWhite(*value))) return;
        black ? m_levels.SetBlack(c, *value) : m_levels.SetWhite(c, *value);
        // The point and its clip percentage describe the same cut, so moving one rewrites the
        // other. This happens under the quiet flag, so the two edits don't answer each other in
        // turn.
        if (const CHistogramSet* counts = Counts()) {
            m_quietEdits = true;
            black ? WriteEdit(kBlackClipEdit, FormatDecimal(m_levels.PercentBelowBlack(*counts)))
                  : WriteEdit(kWhiteClipEdit, FormatDecimal(m_levels.PercentAboveWhite(*counts)));
            m_quietEdits = false;
        }
        break;
    }
    // Gamma has no partner edit, so it only has to parse and lie within the accepted range.
    case kGammaEdit: {
        const std::optional<double> value = ParseDecimal(text);
        if (!value || !LevelsState::AcceptsGamma(*value)) return;
        m_levels.SetGamma(c, *value);
        break;
    }
    // The two clip edits work the other way round: the percentage is given and the level is looked
    // up in the histogram counts. Without counts, or when no level is found, nothing changes.
    default: {
        const bool black = id == kBlackClipEdit;
        if (text == (black ? m_lastBlackClip : m_lastWhiteClip)) return;
        const std::optional<double> value = ParseDecimal(text);
        const CHistogramSet* counts = Counts();
        if (!value || !counts) return;
        const std::optional<int> point = black ? m_levels.BlackForClip(*counts, *value) : m_levels.WhiteForClip(*counts, *value);
        if (!point) return;
        black ? m_levels.SetBlack(c, *point) : m_levels.SetWhite(c, *point);
        m_quietEdits = true;
        // The level is read back from the state, so the edit shows what is in force rather than
        // what was asked for.
        WriteEdit(black ? kBlackEdit : kWhiteEdit, FormatLevel(black ? m_levels.black[size_t(c)] : m_levels.white[size_t(c)]));
        m_quietEdits = false;
        break;
    }
    }
    PlaceMarkers();
    UpdateDisplay();
    if (ready) RefreshPreview();
}

// Replaces text that can't stand once the focus leaves. An unreadable level or gamma falls back to
// the value in force, an unreadable percentage to 0: with black at 12, an emptied black edit falls
// back to 12. The comparison is between texts, so a valid number written in another form is
// rewritten too.
void CDialogBatchProcessExposureLevels::OnEditLeft(int id) {
    if (m_quietEdits) return;
    const size_t c = size_t(m_levels.channel);
    const std::wstring text = LevelsEditText(GetEdit(id));
    std::wstring corrected;
    switch (id) {
    case kBlackEdit: corrected = FormatLevel(m_levels.ClampBlack(ParseLevel(text).value_or(m_levels.black[c]))); break;
    case kWhiteEdit: corrected = FormatLevel(m_levels.ClampWhite(ParseLevel(text).value_or(m_levels.white[c]))); break;
    case kGammaEdit: corrected = FormatDecimal(LevelsState::ClampGamma(ParseDecimal(text).value_or(m_levels.gamma[c]))); break;
    default: corrected = FormatDecimal(LevelsState::ClampPercent(ParseDecimal(text).value_or(0))); break;
    }
    // The corrected text goes through the rules as typed text does.
    if (corrected != text) GetEdit(id)->SetValue(corrected);
}

// A step goes to the edits rather than to the levels, with the edit looked up by id.
void CDialogBatchProcessExposureLevels::OnSpin(int id, int step) {
    SpinLevelsEdit(kLevelsEditIds, id, step, [this](int edit) { return GetEdit(edit); });
}

void CDialogBatchProcessExposureLevels::OnMarker(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != CHistogramMarker::HMN_MOVED || notice.Sender() != m_marker) return;
    // Both values are packed into one number, the marker in the low word and its level in the high
    // word: 0x00800001 means marker 1 at level 128.
    const int which = LOWORD(DWORD(notice.Second())), level = HIWORD(DWORD(notice.Second()));
    // The gamma is taken from the marker control as well. The markers aren't placed again
    // afterwards, since they are where the change came from.
    m_levels.ApplyMarker(which, level, m_marker->GetGamma());
    UpdateClipping();
    UpdateDisplay();
    RefreshPreview();
}

void CDialogBatchProcessExposureLevels::OnActivate() {
    if (!m_host) return;
    m_host->CreateTool(CColorSelectTool::kId, nullptr);
    CSubject* tool = static_cast<CSubject*>(m_host->GetTool());
    if (tool) {
        // From here on the tool reports its picks to Update.
        tool->Attach(this);
        m_tool = tool;
        if (auto* view = dynamic_cast<CEditViewTool*>(tool)) view->SetValue(3);
    }
    // Without a tool on the preview the eyedroppers could pick nothing: they wait disabled.
    for (CVykButtonST* button : m_pickerButtons)
        if (button) button->Enable(tool != nullptr);
    // Activation starts with no eyedropper chosen, so the state and the three checks are cleared
    // together.
    m_pickers = {};
    for (CVykButtonST* button : m_pickerButtons)
        if (button) button->SetCheck(0);
}

void CDialogBatchProcessExposureLevels::OnPickerClicked(int picker) {
    // The click rules decide which picker is pressed and which mode results; a mode of 0 means
    // that none is active.
    const int mode = m_pickers.Click(picker);
    // All three checks are written from the rules, which overrides the toggle the clicked button
    // made itself and releases the other two.
    for (int i = 0; i < 3; ++i)
        if (m_pickerButtons[size_t(i)]) m_pickerButtons[size_t(i)]->SetCheck(m_pickers.Pressed() == i + 1 ? 1 : 0);
    if (mode && m_marker) m_marker->SetFocus();
    if (auto* tool = dynamic_cast<CEditViewTool*>(GetTool())) tool->SetState(mode);
    if (ready) RefreshPreview();
}

// Called by the tool the page is attached to. A pick counts only while an eyedropper is active,
// and data must then point to at least three bytes in the order blue, green, red.
void CDialogBatchProcessExposureLevels::Update(int code, void* data) {
    if (code != CColorSelectTool::kPickedEvent || !data || !m_pickers.active) return;
    const auto* bgr = static_cast<const unsigned char*>(data);
    ApplyBatchPick(m_levels, m_pickers.active, bgr);
    // The bytes are copied, so the swatch can be painted later without the tool's buffer.
    m_picked = {bgr[0], bgr[1], bgr[2]};
    if (m_swatch) m_swatch->Refresh(false);
    // A pick can change the levels, so histogram, edits and markers are all written anew from the
    // state.
    UpdateDisplay();
    UpdateClipping();
    PlaceMarkers();
    if (ready) RefreshPreview();
}

void CDialogBatchProcessExposureLevels::PaintSwatch(wxDC& dc) {
    PaintLevelsSwatch(dc, *this, m_swatch->GetClientSize(), m_picked);
}

void CDialogBatchProcessExposureLevels::RunAutomaticCommand(int command) {
    // The tolerance command needs no picture, so it is handled before the preview is fetched.
    if (command == kTolerance) {
        RunToleranceDialog();
        return;
    }
    CDIBPtr preview;
    if (m_host) m_host->GetDisplayImage(&preview, 0);
    if (preview.IsNull()) return;  // no histogram: nothing changes
    // The routines get the picture in its own depth, not the 24-bit copy used for the histogram.
    // The flag tells the apply step which depth the points refer to.
    const bool sixteen = preview->GetPixelFormat() == PF_RGB48;
    const double t = m_levels.tolerance;
    std::array<int, 3> blacks{}, whites{};  // red, green, blue
    bool done = false;
    switch (command) {
    case kPerChannel:
        // The && applies the points only after the routine has succeeded. The arrays are filled in
        // the order red, green, blue, and the tolerance serves for both ends.
        done = AutoLevelsPerChannel(preview, t, t, &blacks[0], &whites[0], &blacks[1], &whites[1], &blacks[2], &whites[2]) &&
               m_levels.ApplyChannelPoints(blacks, whites, sixteen, false);
        break;
    case kColourLevels:
        done = AutoColorLevels(preview, nullptr, t, t, &blacks[0], &whites[0], &blacks[1], &whites[1], &blacks[2],
                               &whites[2]) &&
               m_levels.ApplyChannelPoints(blacks, whites, sixteen, true);
        break;
    case kContrastLevels: {
        int black = 0, white = 0;
        // Contrast finds a single pair of points for the whole picture, which goes to luminance
        // instead of the three colours.
        done = AutoContrastLevels(preview, nullptr, t, t, &black, &white) &&
               m_levels.ApplyLuminancePoints(black, white, sixteen);
        break;
    }
    default: return;
    }
    if (!done) return;  // a failed routine, or points that would cross, change nothing
    // The combo follows the channel in the state, so that both agree after the points were
    // applied.
    SelectComboByData(m_channelCombo, m_levels.channel);
    UpdateDisplay();
    UpdateClipping();
    PlaceMarkers();
}

void CDialogBatchProcessExposureLevels::RunToleranceDialog() {
    double tolerance = m_levels.tolerance;
    bool ok = false;
    // A runner, if one is set, takes the place of the modal dialog: it gets the tolerance by
    // reference and returns whether to accept it.
    if (m_toleranceRunner) {
        ok = m_toleranceRunner(tolerance);
    } else {
        CExposureLevelsToleranceDlg dialog;
        dialog.SetMaximum(100);
        dialog.SetTolerance(tolerance);
        if (dialog.Create(this) && dialog.ShowModal() == wxID_OK) {
            tolerance = dialog.GetTolerance();
            ok = true;
        }
    }
    // Written as a negated range so that a value which is not a number is refused too, as every
    // comparison with it is false.
    if (!ok || !(tolerance >= 0 && tolerance <= 100)) return;
    // Kept in the state because the automatic commands read it from there on their next run.
    m_levels.tolerance = tolerance;
    // Both clip edits take the tolerance, whose rules then move the current channel's points.
    GetEdit(kBlackClipEdit)->SetValue(FormatDecimal(tolerance));
    GetEdit(kWhiteClipEdit)->SetValue(FormatDecimal(tolerance));
    UpdateDisplay();
    UpdateClipping();
}

void CDialogBatchProcessExposureLevels::ResetValues() {
    m_levels.Reset();
    const bool quiet = m_quietEdits;
    // Silences the edits so that the three texts don't run through OnEditChanged one by one
    // against levels that are already reset.
    m_quietEdits = true;
    WriteEdit(kBlackEdit, L"0");
    WriteEdit(kWhiteEdit, L"255");
    WriteEdit(kGammaEdit, L"1.00");
    m_quietEdits = quiet;
    // Reset calls this with ready at 0 and makes its own request at the end, so only one is sent.
    if (ready) RefreshPreview();
}

void CDialogBatchProcessExposureLevels::Reset() {
    if (!m_channelCombo) return;
    ready = 0;
    ClearWarnings();
    m_channelCombo->SetSelection(0);
    // Set together with the combo and before the updates below, which show whichever channel the
    // state names.
    m_levels.channel = kLevelsLuminance;
    ResetValues();
    UpdateClipping();
    UpdateDisplay();
    PlaceMarkers();
    RefreshPreview();
    ready = 1;
}
