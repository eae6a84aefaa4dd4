/*
 * Sharpens or softens the picture with a single strength slider whose sign decides which. A slider
 * move is stored in m_state and Refresh0 asks the host for a preview; the host then calls
 * RenderFilteredImage, which renders from m_state. Presets and Reset write m_state first, then the
 * slider, then refresh. The host arrives through GetTabInfo, and until then no preview is
 * requested.
 */
#include "EditUI/SharpnessSimpleDlg.h"

#include "ControlsUI/ControlEvents.h"
#include "Edit/FilterCB.h"
#include "Edit/PresetList.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

namespace {
constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24;
}  // namespace

CSharpnessSimpleDlg::CSharpnessSimpleDlg() : CTabFilterPage(kTemplate) {}

CSharpnessSimpleDlg::~CSharpnessSimpleDlg() = default;

int CSharpnessSimpleDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CSharpnessSimpleDlg::OnInitDialog() {
    // Keeps the slider's handler and Refresh0 idle while the page is being built; it has to be
    // cleared before the Refresh0 at the end.
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    // The call moves top below the slider, which is where the reset button goes. The slider's
    // default is 0, the value that Reset puts back.
    m_strength = AddPageSlider(this, kStrength, wxString(), kSharpSimpleMin, kSharpSimpleMax, 0, kSliderLook, kLeft,
                               kWidth, top, kGap);
    m_reset = new CSurveyButton;
    // Aligned with the slider's right edge: 14 + 256 - 64 puts its left side at 206.
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, top), wxSize(64, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CSharpnessSimpleDlg::OnSliderChanged, this);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    m_state = SharpSimpleState{};
    m_quiet = false;
    Refresh0();
}

void CSharpnessSimpleDlg::Refresh0() {
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

void CSharpnessSimpleDlg::OnSliderChanged(wxEvent& event) {
    event.Skip();
    // The cast relies on this handler being bound to EVT_CONTROL_NOTIFY alone; binding it to
    // another event type would need a type check first.
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet || !m_strength) return;
    m_state.strength = m_strength->GetValue();
    Refresh0();
}

int CSharpnessSimpleDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, LimitTitle(LoadResourceString(nullptr, kTitleText)));
    return 1;
}

std::wstring CSharpnessSimpleDlg::GetTitle(int flag) {
    // Flag 0 gives the fixed title, any other flag a name by sign: a strength of -20 is named as
    // softening, while 30 and also 0 are named as sharpening.
    const UINT text = !flag ? kTitleText : m_state.strength >= 0 ? kSharpenText : kSoftenText;
    return LimitTitle(LoadResourceString(nullptr, text));
}

// Writes the text form that LoadSettings reads back through ReadSharpSimpleSettings, so the two
// formats must change together.
void CSharpnessSimpleDlg::GetSettings(std::wstring& text) { text = WriteSharpSimpleSettings(m_state); }

void CSharpnessSimpleDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadSharpSimpleSettings(PresetText(*item), m_state)) return;  // not a settings text: the value stays
    if (m_strength) m_strength->SetValue(m_state.strength);
    Refresh0();
}

int CSharpnessSimpleDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    return AddDefaultPresetArray(list, kSharpSimplePresetNames, m_presetTexts, DefaultSharpSimplePresets());
}

void CSharpnessSimpleDlg::Reset() {
    m_state = SharpSimpleState{};
    // The literal 0 has to match the strength in a fresh SharpSimpleState, or the slider and the
    // preview would disagree after a reset.
    if (m_strength) m_strength->SetValue(0);
    Refresh0();
}

// No filter is kept between calls, so each one renders from the source with the current strength.
// The rect plays no part in the rendering and goes to AnswerRender with the scale and the image
// size.
int CSharpnessSimpleDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                             int denominator, PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull()) return 0;
    *destination = RenderSharpSimple(source, m_state, numerator, denominator, callback, context);
    return AnswerRender(*destination, numerator, denominator, rect, int(source->GetImageSize()));
}
