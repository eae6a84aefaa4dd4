/*
 * Sharpens the picture with an unsharp mask and shows a detail of it at full size beside the
 * host's preview. Amount, radius, threshold and the soft threshold box are kept in m_state, and a
 * change of any of them refreshes both the preview and the detail. The two are rendered
 * separately: the preview through RenderWithKeptFilter with the base class's filter, the detail by
 * DetailPreviewPanel with a filter of its own. A point picked in the view reaches Update, which
 * moves the detail there.
 */
#include "EditUI/SharpnessUnsharpMaskDlg.h"

#include <wx/checkbox.h>
#include <wx/statbox.h>

#include "ControlsUI/ControlEvents.h"
#include "Develop/UnsharpMask.h"
#include "Edit/FilterCB.h"
#include "Edit/PresetList.h"
#include "EditUI/DetailPreviewPanel.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24, kBox = 22, kDetailHeight = 200;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CSharpnessUnsharpMaskDlg::CSharpnessUnsharpMaskDlg()
    : CSharpnessPageView(kTemplate, {kTabText, kTitleText, kDescriptionText, kTabFlags, kTabKind},
                         std::make_unique<CUnsharpMask>()) {}

CSharpnessUnsharpMaskDlg::~CSharpnessUnsharpMaskDlg() = default;

// Replaces the filter behind the host's preview; the detail panel goes on using the one it was
// given in OnInitDialog.
void CSharpnessUnsharpMaskDlg::SetFilter(std::unique_ptr<CImageFilter> filter) { SetKeptFilter(std::move(filter)); }

void CSharpnessUnsharpMaskDlg::OnInitDialog() {
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    m_amount = AddPageSlider(this, kAmount, Text(kAmountText), kUnsharpAmountMin, kUnsharpAmountMax,
                             kUnsharpAmountDefault, kSliderLook, kLeft, kWidth, top, kGap);
    m_radius = AddPageSlider(this, kRadius, Text(kRadiusText), kUnsharpRadiusMin, kUnsharpRadiusMax,
                             kUnsharpRadiusDefault, kSliderLook, kLeft, kWidth, top, kGap);
    m_threshold = AddPageSlider(this, kThreshold, Text(kThresholdText), kUnsharpThresholdMin, kUnsharpThresholdMax,
                                kUnsharpThresholdDefault, kSliderLook, kLeft, kWidth, top, kGap);
    // A box that can be unchecked, where the template has a radio button drawn as one.
    m_soft = new wxCheckBox(this, kSoftThreshold, Text(kSoftThresholdText), wxPoint(kLeft, top), wxSize(kWidth, kBox));
    top += kBox + kGap;
    m_frame = new wxStaticBox(this, kDetailFrame, wxString(), wxPoint(kLeft, top), wxSize(kWidth, kDetailHeight));
    m_detail = new DetailPreviewPanel;
    // The panel gets its own mask object, so drawing the detail doesn't disturb what the page's
    // filter keeps between two preview renders.
    m_detail->Create(this, m_frame, std::make_unique<CUnsharpMask>());
    top += kDetailHeight + 24;  // the hint under the frame
    AddResetButton(kReset, kLeft + kWidth, top, kButton, 0);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CSharpnessUnsharpMaskDlg::OnControl, this);
    // The box raises a checkbox event rather than the sliders' notification, so it needs its own
    // handler, which does the same two updates.
    m_soft->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_quiet) return;
        m_state.softThreshold = m_soft->GetValue() ? 1 : 0;
        Refresh0();
        RenderDetail();
    });

    m_state = UnsharpState{};
    // The controls are filled while the page is still quiet, so the single Refresh0 below stands
    // for the whole setup.
    ShowSettings();
    m_quiet = false;
    Refresh0();
}

// Copies m_state into the controls. The guard covers a call made before OnInitDialog has built
// them.
void CSharpnessUnsharpMaskDlg::ShowSettings() {
    if (!m_amount) return;
    // Saved and restored, not simply cleared, because OnInitDialog calls this while it is still
    // holding the page quiet.
    const bool quiet = m_quiet;
    m_quiet = true;
    m_amount->SetValue(m_state.amount);
    m_radius->SetValue(m_state.radius);
    m_threshold->SetValue(m_state.threshold);
    m_soft->SetValue(m_state.softThreshold != 0);
    m_quiet = quiet;
}

void CSharpnessUnsharpMaskDlg::RenderDetail() {
    // The detail is the picture at 1:1: the radius as the user set it.
    if (m_detail) m_detail->Update(UnsharpParams(m_state, 1, 1));
}

void CSharpnessUnsharpMaskDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    // Ignores other notifications, and those raised while ShowSettings is setting the sliders one
    // after another: reading them back then would overwrite settings not yet shown.
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet || !m_amount) return;
    // All the sliders are read whichever one moved, as the unmoved ones already match m_state.
    m_state.amount = m_amount->GetValue();
    m_state.radius = m_radius->GetValue();
    m_state.threshold = m_threshold->GetValue();
    Refresh0();
    // The host's preview doesn't cover the detail panel, so it is redrawn separately after each
    // change.
    RenderDetail();
}

int CSharpnessUnsharpMaskDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    return AddDefaultPresetArray(list, kUnsharpPresetNames, m_presetTexts, DefaultUnsharpPresets());
}

void CSharpnessUnsharpMaskDlg::OnActivate() {
    // The detail starts at the middle of what the view shows.
    if (auto* point = dynamic_cast<CPointSelectTool*>(AttachPointTool())) point->PickCentre();
}

// Answers a picked point by moving the detail. No setting changes, so the host's preview is not
// requested again.
void CSharpnessUnsharpMaskDlg::Update(int code, void* data) {
    if (code != CPointSelectTool::kPointEvent || !data || !m_host || !m_detail) return;
    CDIBPtr image;
    // Fetched for each point, so the panel works on the picture the host has now and not on one
    // from an earlier pick.
    m_host->GetSourceImage(&image);
    if (image.IsNull()) return;  // no picture in the view: nothing to show
    const auto* xy = static_cast<const double*>(data);
    // The picked x and y are turned into a pixel of the source with the help of its width and
    // height, since the panel wants whole pixel positions.
    const POINT pixel = DetailPixelOfPoint(xy[0], xy[1], image->GetWidth(), image->GetHeight());
    // The point goes in before RenderDetail, which passes on just the mask's parameters and draws
    // at the place set here.
    m_detail->SetPoint(image, pixel.x, pixel.y);
    RenderDetail();
}

CDIBPtr CSharpnessUnsharpMaskDlg::RenderWithKeptFilter(CImageFilter& filter, bool keep, const CDIBPtr& source,
                                                       int numerator, int denominator, PixelProgressFunc callback,
                                                       void* context) {
    // Unlike RenderDetail, which always uses 1 and 1, this passes on the scale of the host's
    // request as numerator and denominator.
    return RenderUnsharp(filter, keep, source, m_state, numerator, denominator, callback, context);
}
