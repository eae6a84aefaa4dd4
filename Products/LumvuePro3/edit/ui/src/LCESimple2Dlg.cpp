/*
 * Runs a filter page with three zone sliders, an automatic button, a warning toggle and a reset
 * button, all backed by m_state. A preset, a click on the picture, the automatic button or a reset
 * changes m_state first; ShowState then copies it to the controls and Refresh asks the host for a
 * new preview. A moved slider goes the other way, from the controls into m_state.
 * RenderFilteredImage hands m_state to m_render and enables the automatic button once no analysis
 * is pending. No preview can be requested before GetTabInfo has supplied the host.
 */
#include "EditUI/LCESimple2Dlg.h"

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/PresetList.h"
#include "EditUI/DragTool.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/PixelFormat.h"

using namespace lce_render;

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CLCESimple2Dlg::CLCESimple2Dlg(int pixelFormat) : CTabFilterPage(kTemplate), m_pixelFormat(pixelFormat) {}

CLCESimple2Dlg::~CLCESimple2Dlg() = default;

bool CLCESimple2Dlg::SupportsFormat(int pixelFormat) {
    return pixelFormat == PF_RGB24 || pixelFormat == PF_RGB48 || pixelFormat == PF_GRAY8 || pixelFormat == PF_GRAY16;
}

int CLCESimple2Dlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CLCESimple2Dlg::OnInitDialog() {
    // Holds back previews while the page is being built; the single Refresh at the end asks for
    // the first one.
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    // The three zones share one range and start at 0, the value HasEffect treats as no change.
    for (auto [slider, id] : {std::pair{&m_shadows, kShadows}, std::pair{&m_midtones, kMidtones},
                              std::pair{&m_highlights, kHighlights}})
        *slider = AddPageSlider(this, id, Text(UINT(id)), kZoneMin, kZoneMax, 0, kSliderLook, kLeft, kWidth, top, kGap);

    m_automatic = new CVykButtonST;
    m_automatic->Create(this, kAutomatic, "", wxPoint(kLeft, top), wxSize(kButton, kButton));
    ApplyThemeToPlainButton(m_automatic, kAutomaticIcon, kAutomaticTip, 16, 16);
    m_automatic->Enable(false);  // until the first analysis has given the curve its histograms
    m_warning = new CVykButtonST;
    m_warning->Create(this, kWarning, "", wxPoint(kLeft + kButton + 10, top), wxSize(kButton, kButton), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    m_reset = new CSurveyButton;
    // Ends flush with the column: 14 + 256 - 64 = 206, and 206 + 64 = 270. The minimum width set
    // below adds the same margin of 14 again and comes to 284.
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, top), wxSize(64, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CLCESimple2Dlg::OnSliderChanged, this);
    m_automatic->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ProposeValues(); });
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // Passes the click on to the button's own handler, which the deferred read below depends
        // on.
        event.Skip();
        // After the button's own handler has turned its check.
        CallAfter([this] {
            m_state.warning = m_warning->GetCheck() ? 1 : 0;
            Refresh(0);
        });
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    m_quiet = false;
    Refresh(0);
}

// Does nothing while m_quiet is set or while there is no host. The restart value reaches the host
// unchanged: 1 after settings are loaded, 0 for the other changes made on this page.
void CLCESimple2Dlg::Refresh(int restart) {
    if (!m_quiet && m_host) m_host->UpdatePreview(restart);
}

CSafeFancySlider* CLCESimple2Dlg::GetSlider(int id) const {
    switch (id) {
    case kShadows: return m_shadows;
    case kMidtones: return m_midtones;
    case kHighlights: return m_highlights;
    default: return nullptr;
    }
}

// Copies m_state to the controls, or does nothing while the sliders do not exist. m_quiet matters
// here: a change notice sent by the first SetValue would make OnSliderChanged read the two sliders
// not yet set and overwrite their new values in m_state with the old ones.
void CLCESimple2Dlg::ShowState() {
    if (!m_shadows) return;
    m_quiet = true;
    m_shadows->SetValue(m_state.shadows);
    m_midtones->SetValue(m_state.midtones);
    m_highlights->SetValue(m_state.highlights);
    m_warning->SetCheck(m_state.warning);
    m_quiet = false;
}

void CLCESimple2Dlg::OnSliderChanged(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet || !m_shadows) return;
    // All three are read whichever slider moved, so the notice need not say which one it came
    // from.
    m_state.shadows = m_shadows->GetValue();
    m_state.midtones = m_midtones->GetValue();
    m_state.highlights = m_highlights->GetValue();
    Refresh(0);
}

void CLCESimple2Dlg::ProposeValues() {
    // When no proposal can be made, the controls and the preview stay as they are.
    if (!ProposeZones(m_curve, m_state)) return;
    ShowState();
    Refresh(0);
}

int CLCESimple2Dlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, LimitTitle(LoadResourceString(nullptr, kTabTitle)));
    return 1;
}

std::wstring CLCESimple2Dlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

void CLCESimple2Dlg::GetSettings(std::wstring& text) { text = WriteLceSimpleSettings(m_state); }

void CLCESimple2Dlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    if (!ReadLceSimpleSettings(PresetText(*item), m_state)) return;  // not a settings text: the values stay
    ShowState();
    Refresh(1);
}

int CLCESimple2Dlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // Kept in a member because the list is given a pointer into this storage; it stays valid after
    // the call until the member is filled again or the page goes away.
    m_presetTexts = DefaultLceSimplePresets();
    AddDefaultPresetTexts(list, kLceSimplePresetNames, m_presetTexts.data(), m_presetTexts.size());
    return 1;
}

void CLCESimple2Dlg::Reset() {
    const int warning = m_state.warning;
    m_state = LceSimpleState{};
    m_state.warning = warning;  // the toggle is a way of looking, not a value to reset
    ShowState();
    Refresh(0);
}

// The warning toggle does not count: with all three zones at 0 the answer is 0 even while the
// warning is on.
int CLCESimple2Dlg::HasEffect(int) {
    return m_state.shadows != 0 || m_state.midtones != 0 || m_state.highlights != 0 ? 1 : 0;
}

void CLCESimple2Dlg::OnActivate() {
    if (!m_host) return;
    m_host->CreateTool(CDragTool::kId, &kToolHint);
    auto* tool = static_cast<CSubject*>(m_host->GetTool());
    if (!tool) return;
    // From here on the tool reports to this page, and its drag events arrive in Update.
    tool->Attach(this);
    m_tool = tool;
    // The threshold is set only when the host's tool really is a CDragTool; another kind of tool
    // stays attached without it.
    if (auto* drag = dynamic_cast<CDragTool*>(tool)) drag->SetDragThreshold(1, 1);
}

// Turns a drag on the picture into new zone values: m_frame gives the tones at the drag's current
// point and ClickOnTones works them into m_state. A point without tones, or a click that
// ClickOnTones does not accept, changes neither controls nor preview.
void CLCESimple2Dlg::Update(int code, void* data) {
    if (code != CDragTool::kDragEvent || !data) return;
    // The check of the code above is what justifies this cast, since data arrives without a type.
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    const auto tones = m_frame.TonesAt(drag.current.nx, drag.current.ny);
    if (!tones) return;
    if (!ClickOnTones(m_curve, m_state, *tones, drag.kind, drag.flags)) return;
    ShowState();
    Refresh(0);
}

int CLCESimple2Dlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                        int denominator, PixelProgressFunc callback, void* context, int options) {
    const int result =
        m_render.Render(*this, m_state, source, destination, rect, numerator, denominator, callback, context, options);
    // The button is tested because a render can be asked for without the dialog having been built.
    // Nothing here disables it again once it is on.
    if (m_automatic && !m_render.AnalysisPending()) m_automatic->Enable(true);
    return result;
}
