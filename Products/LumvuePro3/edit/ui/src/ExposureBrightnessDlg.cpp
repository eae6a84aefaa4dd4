#include "EditUI/ExposureBrightnessDlg.h"

#include <wx/stattext.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CExposureBrightnessDlg::CExposureBrightnessDlg() : CTabFilterPage(kTemplate) {}

CExposureBrightnessDlg::~CExposureBrightnessDlg() = default;

bool CExposureBrightnessDlg::SupportsFormat(int pixelFormat) {
    return pixelFormat == PF_RGB24 || pixelFormat == PF_RGB48 || pixelFormat == PF_GRAY8;
}

int CExposureBrightnessDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CExposureBrightnessDlg::OnInitDialog() {
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    for (auto [slider, id, caption] : {std::tuple{&m_brightness, kBrightness, kBrightnessText},
                                       std::tuple{&m_contrast, kContrast, kContrastText},
                                       std::tuple{&m_fillLight, kFillLight, kFillLightText}}) {
        *slider = AddPageSlider(this, id, Text(caption), kBrightnessSliderMin, kBrightnessSliderMax, 0, kSliderLook,
                                kLeft, kWidth, top, kGap);
    }

    m_automatic = new CVykButtonST;
    m_automatic->Create(this, kAutomatic, "", wxPoint(kLeft, top), wxSize(kButton, kButton));
    ApplyThemeToPlainButton(m_automatic, kAutomaticIcon, kAutomaticTip, 16, 16);
    m_automatic->Enable(false);  // until the first preview has given an estimate
    m_warning = new CVykButtonST;
    m_warning->Create(this, kWarning, "", wxPoint(kLeft + kButton + 10, top), wxSize(kButton, kButton), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    m_warningCaption = new wxStaticText(this, kWarningCaption, Text(kWarningCaption),
                                        wxPoint(kLeft + 2 * kButton + 16, top + 4), wxSize(kWidth - 2 * kButton - 90, 18));
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, top), wxSize(64, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CExposureBrightnessDlg::OnSliderChanged, this);
    m_automatic->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyEstimate(); });
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        event.Skip();
        // After the button's own handler has turned its check.
        CallAfter([this] { OnWarningClicked(); });
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });

    m_state.warning = ReadExposureWarningState();
    m_warning->SetCheck(m_state.warning);
    ShowBrightnessCaption();
    // A grey picture shows no coloured warning marks.
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    if (!source.IsNull() && source->IsGrayscale()) {
        m_warning->Hide();
        m_warningCaption->Hide();
    }
    m_quiet = false;
    Refresh0();
}

void CExposureBrightnessDlg::Refresh0() {
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

CSafeFancySlider* CExposureBrightnessDlg::GetSlider(int id) const {
    switch (id) {
    case kBrightness: return m_brightness;
    case kContrast: return m_contrast;
    case kFillLight: return m_fillLight;
    default: return nullptr;
    }
}

void CExposureBrightnessDlg::ShowBrightnessCaption() {
    if (!m_brightness || !m_brightness->GetBitmapSlider()) return;
    m_brightness->GetBitmapSlider()->SetLabel(BrightnessCaption(Text(kBrightnessText).ToStdWstring(), m_state.brightness));
    m_brightness->GetBitmapSlider()->Refresh();
}

void CExposureBrightnessDlg::ShowState() {
    if (!m_brightness) return;
    m_quiet = true;
    m_brightness->SetValue(m_state.brightness);
    m_contrast->SetValue(m_state.contrast);
    m_fillLight->SetValue(m_state.fillLight);
    m_warning->SetCheck(m_state.warning);
    m_quiet = false;
    ShowBrightnessCaption();
}

void CExposureBrightnessDlg::OnSliderChanged(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet || !m_brightness) return;
    m_state.brightness = m_brightness->GetValue();
    m_state.contrast = m_contrast->GetValue();
    m_state.fillLight = m_fillLight->GetValue();
    ShowBrightnessCaption();
    Refresh0();
}

void CExposureBrightnessDlg::OnWarningClicked() {
    if (!m_warning) return;
    m_state.warning = m_warning->GetCheck() ? 1 : 0;
    StoreExposureWarningState(m_state.warning);
    Refresh0();
}

void CExposureBrightnessDlg::ApplyEstimate() {
    if (!m_estimate.Exists()) return;
    m_state = m_estimate.Apply(m_state);
    ShowState();
    Refresh0();
}

void CExposureBrightnessDlg::OnActivate() {
    if (!m_warning) return;
    m_state.warning = ReadExposureWarningState();
    m_warning->SetCheck(m_state.warning);
}

int CExposureBrightnessDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CExposureBrightnessDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

std::wstring CExposureBrightnessDlg::GetDescription() { return LoadResourceString(nullptr, kDescription); }

void CExposureBrightnessDlg::GetSettings(std::wstring& text) { text = WriteBrightnessSettings(m_state); }

void CExposureBrightnessDlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    const std::wstring text(item->data.data(), wcsnlen(item->data.data(), item->data.size()));
    if (!ReadBrightnessSettings(text, m_state)) return;  // not a settings text: the values stay
    ShowState();
    Refresh0();
}

int CExposureBrightnessDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    m_presetTexts = DefaultBrightnessPresets();
    for (size_t i = 0; i < m_presetTexts.size(); ++i)
        list->AddDefaultConfig({LoadResourceString(nullptr, kBrightnessPresetNames[i]),
                                (m_presetTexts[i].size() + 1) * sizeof(wchar_t), m_presetTexts[i].c_str()});
    return 1;
}

void CExposureBrightnessDlg::Reset() {
    m_state.brightness = m_state.contrast = m_state.fillLight = 0;
    ShowState();
    Refresh0();
}

int CExposureBrightnessDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                                PixelProgressFunc callback, void* context, int options) {
    if (!destination || source.IsNull()) return 0;
    // The estimate comes from the first preview, never from the whole picture being applied; until
    // then the automatic button stays off, and a failed try is made again at the next preview.
    if (!m_estimate.Exists() && ReadExposureRenderWords(options).warningsAllowed &&
        m_estimate.MakeOnce(source, callback, context) && m_automatic)
        m_automatic->Enable(true);
    const int overlay = ExposureOverlayOn(options, m_state.warning) ? 1 : 0;
    *destination = RenderBrightness(source, m_state, callback, context, overlay);
    return destination->IsNull() ? 0 : 1;
}
