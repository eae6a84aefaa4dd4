#include "EditUI/NoiseRemoveDlg.h"

#include <algorithm>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/VykRadioButton.h"
#include "Edit/FilterCB.h"
#include "Edit/PresetList.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24, kRadio = 22;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The radios by method code, as the page shows them top to bottom by id.
constexpr std::array<int, 5> kMethodRadios = {CNoiseRemoveDlg::kDespeckle, CNoiseRemoveDlg::kMedianSquare,
                                              CNoiseRemoveDlg::kMedianUpright, CNoiseRemoveDlg::kMedianDiagonal,
                                              CNoiseRemoveDlg::kPyramid};

}  // namespace

CNoiseRemoveDlg::CNoiseRemoveDlg(int pixelFormat) : CTabFilterPage(kTemplate), m_pixelFormat(pixelFormat) {}

CNoiseRemoveDlg::~CNoiseRemoveDlg() = default;

int CNoiseRemoveDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

CVykRadioButton* CNoiseRemoveDlg::GetMethodButton(int method) const {
    return method >= 0 && method < int(m_methods.size()) ? m_methods[size_t(method)] : nullptr;
}

void CNoiseRemoveDlg::OnInitDialog() {
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    for (int id = kDespeckle; id <= kPyramid; ++id) {
        auto* radio = new CVykRadioButton;
        radio->Create(this, id, Text(UINT(id)), wxPoint(kLeft, top), wxSize(kWidth, kRadio),
                      id == kDespeckle ? wxRB_GROUP : 0);
        const auto code = std::find(kMethodRadios.begin(), kMethodRadios.end(), id) - kMethodRadios.begin();
        m_methods[size_t(code)] = radio;
        top += kRadio + 4;
    }
    top += kGap - 4;
    m_luminance = AddPageSlider(this, kLuminance, Text(kLuminanceText), kNoiseStrengthMin, kNoiseStrengthMax,
                                kNoiseStrengthDefault, kSliderLook, kLeft, kWidth, top, kGap);
    int below = top;
    m_colour = AddPageSlider(this, kColour, Text(kColourText), kNoiseStrengthMin, kNoiseStrengthMax,
                             kNoiseStrengthDefault, kSliderLook, kLeft, kWidth, below, kGap);
    // A grey picture has no colour noise to remove; the hidden value still goes into the texts.
    if (m_pixelFormat & kGreyFormatBit) m_colour->Hide();
    else top = below;
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, top), wxSize(64, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CNoiseRemoveDlg::OnSliderChanged, this);
    Bind(wxEVT_RADIOBUTTON, &CNoiseRemoveDlg::OnMethodClicked, this);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });

    m_state = NoiseRemoveState{};
    ShowState();
    m_quiet = false;
    Refresh0();
}

void CNoiseRemoveDlg::Refresh0() {
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

void CNoiseRemoveDlg::ShowState() {
    if (!m_luminance) return;
    const bool quiet = m_quiet;
    m_quiet = true;
    for (size_t method = 0; method < m_methods.size(); ++method) m_methods[method]->SetValue(int(method) == m_state.method);
    m_luminance->SetValue(m_state.luminance);
    m_colour->SetValue(m_state.colour);
    m_luminance->Enable(m_state.UsesStrengths());
    m_colour->Enable(m_state.UsesStrengths());
    m_quiet = quiet;
}

void CNoiseRemoveDlg::OnSliderChanged(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet || !m_luminance) return;
    m_state.luminance = m_luminance->GetValue();
    m_state.colour = m_colour->GetValue();
    Refresh0();
}

void CNoiseRemoveDlg::OnMethodClicked(wxCommandEvent& event) {
    const auto radio = std::find(kMethodRadios.begin(), kMethodRadios.end(), event.GetId());
    if (radio == kMethodRadios.end() || m_quiet) return;
    m_state.method = int(radio - kMethodRadios.begin());
    ShowState();
    Refresh0();
}

int CNoiseRemoveDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CNoiseRemoveDlg::GetTitle(int flag) {
    const UINT text = flag && m_state.method == kNoiseDespeckle ? kDetailedTitleText : kTitleText;
    return LimitTitle(LoadResourceString(nullptr, text));
}

void CNoiseRemoveDlg::GetSettings(std::wstring& text) { text = WriteNoiseRemoveSettings(m_state); }

void CNoiseRemoveDlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    const std::wstring text = PresetText(*item);
    if (!ReadNoiseRemoveSettings(text, m_state)) return;  // not a settings text: the values stay
    ShowState();
    Refresh0();
}

int CNoiseRemoveDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    m_presetText = DefaultNoiseRemovePreset();
    AddDefaultPresetTexts(list, &kNoiseRemovePresetName, &m_presetText, 1);
    return 1;
}

void CNoiseRemoveDlg::Reset() {
    m_state = NoiseRemoveState{};
    ShowState();
    Refresh0();
}

int CNoiseRemoveDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                         int denominator, PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull()) return 0;
    *destination = RenderNoiseRemove(source, m_state, numerator, denominator, callback, context);
    return AnswerRender(*destination, numerator, denominator, rect, int(source->GetImageSize()));
}
