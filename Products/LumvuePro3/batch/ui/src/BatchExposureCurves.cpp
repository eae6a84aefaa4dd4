// The curves sub-page of the batch exposure tab.
#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>

#include "BatchOperations/BatchExposure.h"
#include "BatchUI/BatchProcessExposure.h"
#include "BatchWizard/BatchExposureRules.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/tone/CurveControl.h"
#include "Edit/FilterCB.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/EditThemedControls.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"

namespace {

// The curve right of its output strip, the input strip under it, the channel row and the switches.
constexpr int kLeft = 8, kTop = 4, kCurveLeft = 36, kStrip = 10, kGap = 3, kRow = 24;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The lists keep their order and length here; the fitting of outside data to the control happens
// earlier, in LoadFromOperation.
std::vector<CCurveState::Pair> ToControl(const BatchCurvePoints& points) {
    std::vector<CCurveState::Pair> pairs;
    for (const BatchCurvePoint& point : points) pairs.push_back({point.x, point.y});
    return pairs;
}

}  // namespace

// The window class has to be registered before OnInitDialog creates the curve control, so it is
// done as soon as the page exists.
CDialogBatchProcessExposureCurves::CDialogBatchProcessExposureCurves(CDialogBatchProcessExposure* container)
    : CBatchExposureSubPage(kTemplate, container) {
    RegisterCurveControlClass();
}

std::wstring CDialogBatchProcessExposureCurves::LoadTitle(int) { return Text(kTitle).ToStdWstring(); }

void CDialogBatchProcessExposureCurves::OnInitDialog() {
    // While ready is 0, ShowChannel and the change handler skip RefreshPreview, so building the
    // page asks for no render of half-made controls.
    ready = 0;
    // The curve fills the left column under the tab strip, with the output strip left of it and
    // the input strip below; the channel and the switches stand in the right column.
    const int width = ColumnWidth(), right = 2 * kLeft + width;
    // The margins, gap and strip take 23 pixels, so a page 200 high leaves 177 for the curve, if
    // kControlHeight allows it. A page lower than 103 still gets 80, and SetMinSize below counts
    // that height in.
    const int height = std::clamp(PageHeight() - 2 * kTop - kGap - kStrip - 2, 80, CurveSet::kControlHeight);
    // The curve starts at 36 instead of 8, so it is 28 pixels narrower than the column: a column
    // of 250 leaves 222, or kControlWidth if that is less.
    const int curveLeft = kCurveLeft, curveWidth = std::min(width + kLeft - curveLeft, CurveSet::kControlWidth);
    m_vertical = new CGradientWindow;
    // The strip begins at 36 - 3 - 10 = 23, which leaves the pixels left of it for the rotated
    // caption painted at x = 2.
    m_vertical->Create(this, kVerticalGradient, wxPoint(curveLeft - kGap - kStrip, kTop), wxSize(kStrip, height));
    m_curve = new CCurveControl(this, kCurve, wxPoint(curveLeft, kTop), wxSize(curveWidth, height));
    m_horizontal = new CGradientWindow;
    m_horizontal->Create(this, kHorizontalGradient, wxPoint(curveLeft, kTop + height + kGap), wxSize(curveWidth, kStrip));
    m_vertical->SetVertical();
    m_horizontal->SetHorizontal();

    int y = kTop;
    m_channelCombo = new wxChoice(this, kChannelCombo, wxPoint(right, y), wxSize(110, kRow + 2));
    // The channel number travels as the item's client data and comes back through CurrentChannel.
    // Composite must stay first, because Reset and an initial load return to it with
    // SetSelection(0).
    for (auto [text, channel] : {std::pair{kRGBText, kCurveComposite}, std::pair{kRedText, kCurveRed},
                                 std::pair{kGreenText, kCurveGreen}, std::pair{kBlueText, kCurveBlue}})
        m_channelCombo->Append(Text(text), reinterpret_cast<void*>(intptr_t(channel)));
    m_channelCombo->SetSelection(0);
    y += kRow + 10;
    m_showHistogram = new wxCheckBox(this, kShowHistogram, Text(kHistogramText), wxPoint(right, y), wxSize(width, kRow));
    m_showHistogram->SetValue(true);
    y += kRow + 10;
    AddWarningButton(kWarning, right, y);
    auto* reset = new CSurveyButton;
    reset->Create(this, kReset, "Reset", wxPoint(right + width - 64, y), wxSize(64, kRow));
    ApplyThemeToButton(reset, 26121, false);
    SetMinSize(wxSize(right + width + kLeft, kTop + height + kGap + kStrip + 4));

    m_curve->ShowHistogram(1);
    m_curve->SetHistogram(&m_histogramSet);
    // The control starts straight: every curve starts as its straight line.
    for (int channel : {kCurveRed, kCurveGreen, kCurveBlue, kCurveComposite}) CaptureChannel(channel);
    // The four lists must be captured before this call, since ShowChannel writes the stored list
    // back into the control.
    ShowChannel();

    // Other controls send the same event type, so sender and message are both checked. The edited
    // points are captured even while ready is 0; only the preview request is held back.
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Sender() != m_curve || notice.Message() != CCurveControl::CVN_CHANGED) return;
        CaptureChannel(CurrentChannel());
        if (ready) RefreshPreview();
    });
    m_channelCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowChannel(); });
    m_showHistogram->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_curve->ShowHistogram(m_showHistogram->GetValue() ? 1 : 0);
        m_curve->Refresh();
        if (ready) RefreshPreview();
        Refresh();
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        // Read upwards beside the output strip.
        const wxSize extent = dc.GetTextExtent(Text(kAxisCaption));
        // Text turned by 90 degrees runs upwards from its start point, so the start lies half the
        // text length below the middle. With the curve's bottom at 181 and a text 60 long it
        // starts at 120 and ends at 60, centred on 90.
        dc.DrawRotatedText(Text(kAxisCaption), 2, (m_curve->GetPosition().y + m_curve->GetSize().y + extent.x) / 2, 90);
    });

    SourceImageChanged();
    ready = 1;
}

// With nothing selected there is no client data to read, so the composite channel stands in.
int CDialogBatchProcessExposureCurves::CurrentChannel() const {
    return m_channelCombo->GetSelection() == wxNOT_FOUND ? kCurveComposite : int(GetComboSelectedData(m_channelCombo));
}

// Stores whatever the control holds now under the given channel. The caller must make sure that
// those points belong there: the change handler passes the selected channel, StraightenAll passes
// all four after a reset.
void CDialogBatchProcessExposureCurves::CaptureChannel(int channel) {
    // The mask keeps the index within 0 to 3.
    BatchCurvePoints& points = m_points[size_t(channel & 3)];
    points.clear();
    for (const CCurveState::Pair& pair : m_curve->GetPoints()) points.push_back({pair[0], pair[1]});
}

void CDialogBatchProcessExposureCurves::ShowChannel() {
    const int channel = CurrentChannel();
    m_vertical->SetChannel(channel);
    m_horizontal->SetChannel(channel);
    // The control is loaded from m_points, which holds all four lists. Edits are captured at each
    // change notice, so switching channels needs no saving step first.
    m_curve->SetPoints(ToControl(m_points[size_t(channel)]));
    m_curve->SetChannel(channel);
    m_curve->Refresh();
    m_vertical->Refresh();
    m_horizontal->Refresh();
    if (ready) RefreshPreview();
}

// May be called before OnInitDialog has built the controls, hence the check of m_curve.
void CDialogBatchProcessExposureCurves::SourceImageChanged() {
    if (!m_curve) return;
    CDIBPtr preview;
    if (m_host) m_host->GetDisplayImage(&preview, 0);
    // Without a picture, and for the picture already counted, the histogram stays as it is.
    if (preview.IsNull() || preview.IsSameBlock(m_histogramSource)) return;
    // The host's own picture is remembered, not the 24-bit conversion, because the next call
    // compares against what the host delivers.
    m_histogramSource = preview;
    m_histogramSet.Compute(preview->GetPixelFormat() == PF_RGB48 ? ConvertImage48To24(preview) : preview);
    ++m_histogramCounts;
    m_curve->SetHistogram(&m_histogramSet);
    m_curve->Refresh();
    Refresh();
}

// Straightens the control once and copies that line into every channel. Channel combo and strips
// are untouched, so callers follow up with ShowChannel.
void CDialogBatchProcessExposureCurves::StraightenAll() {
    m_curve->Reset();
    for (int channel : {kCurveRed, kCurveGreen, kCurveBlue, kCurveComposite}) CaptureChannel(channel);
}

void CDialogBatchProcessExposureCurves::LoadFromOperation(CBatchProOperation* operation, int initial) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure || !m_curve) return;
    ready = 0;
    SetWarning(exposure->GetCurveWarning() != 0);
    m_showHistogram->SetValue(exposure->GetShowHistogram() != 0);
    m_curve->ShowHistogram(exposure->GetShowHistogram() ? 1 : 0);
    // Lists from a preset file are outside data: fit them to the control before it draws them.
    const wxSize client = m_curve->GetClientSize();
    for (int channel : {kCurveRed, kCurveGreen, kCurveBlue, kCurveComposite})
        m_points[size_t(channel)] =
            SanitizeCurvePoints(exposure->GetCurvePoints(ExposureRecordIndex(channel)), client.x, client.y);
    // The record stores a code of its own for the channel; StoreToOperation translates back with
    // CurveCodeOfChannel.
    SelectComboByData(m_channelCombo, CurveChannelOfCode(exposure->GetCurveChannel()));
    ShowChannel();
    // An initial load ends on the defaults: what was just read from the record is replaced by
    // straight curves, no warning, a visible histogram and the first channel.
    if (initial) {
        StraightenAll();
        SetWarning(false);
        m_showHistogram->SetValue(true);
        m_curve->ShowHistogram(1);
        m_channelCombo->SetSelection(0);
        ShowChannel();
    } else {
        SourceImageChanged();
    }
    ready = 1;
}

// Writes all four channels, not only the one on show, so m_points must be current for each of
// them.
void CDialogBatchProcessExposureCurves::StoreToOperation(CBatchProOperation* operation) {
    CBatchExposure* exposure = Exposure(operation);
    if (!exposure || !m_curve) return;
    exposure->SetCurveWarning(GetWarning() ? 1 : 0);
    exposure->SetShowHistogram(m_showHistogram->GetValue() ? 1 : 0);
    exposure->SetCurveChannel(CurveCodeOfChannel(CurrentChannel()));
    // Each list is replaced whole under the record's lock; a render reads its own copy.
    for (int channel : {kCurveComposite, kCurveRed, kCurveGreen, kCurveBlue})
        exposure->SetCurvePoints(ExposureRecordIndex(channel), m_points[size_t(channel)]);
    // The size of the control goes into the record together with the points that were set in it.
    const wxSize client = m_curve->GetClientSize();
    exposure->SetControlWidth(client.x);
    exposure->SetControlHeight(client.y);
}

void CDialogBatchProcessExposureCurves::Reset() {
    if (!m_curve) return;
    // ShowChannel makes no preview request while ready is 0, so the one explicit request at the
    // end covers the whole reset.
    ready = 0;
    StraightenAll();
    ClearWarnings();
    m_showHistogram->SetValue(true);
    m_curve->ShowHistogram(1);
    m_channelCombo->SetSelection(0);
    ShowChannel();
    RefreshPreview();
    ready = 1;
}
