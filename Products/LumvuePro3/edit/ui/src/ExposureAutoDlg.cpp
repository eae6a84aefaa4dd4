/*
 * Offers automatic exposure correction with a strength slider, three modes and a switch for the
 * exposure warning. The controls write into m_state, Refresh0 asks the host for a new preview, and
 * RenderFilteredImage computes the result from m_state and the host's histogram. ShowState goes
 * the other way and sets the controls from m_state after a reset or a loaded preset. m_quiet is
 * raised while code moves the controls, so that their notices do not count as user changes. The
 * warning state is also stored outside the page and is read again on activation.
 */
#include "EditUI/ExposureAutoDlg.h"

#include <wx/stattext.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/VykRadioButton.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Effects/ImageHistogram.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24, kRadio = 22;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CExposureAutoDlg::CExposureAutoDlg() : CTabFilterPage(kTemplate) {}

CExposureAutoDlg::~CExposureAutoDlg() = default;

bool CExposureAutoDlg::SupportsFormat(int pixelFormat) {
    return pixelFormat == PF_RGB24 || pixelFormat == PF_RGB48 || pixelFormat == PF_GRAY8;
}

int CExposureAutoDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

CVykRadioButton* CExposureAutoDlg::GetModeButton(int mode) const {
    // Null for a mode out of range, and also for one whose button has not been made yet.
    return mode >= 0 && mode < int(m_modes.size()) ? m_modes[size_t(mode)] : nullptr;
}

// With no host or no source image the answer is false, so the colour mode stays available.
bool CExposureAutoDlg::SourceIsGrey() const {
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    return !source.IsNull() && source->IsGrayscale();
}

void CExposureAutoDlg::OnInitDialog() {
    // Keeps the slider's notices from changing the state or asking for previews until the page is
    // complete.
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    m_warning = new CVykButtonST;
    m_strength = new CSafeFancySlider;
    m_strength->wxWindow::Create(this, kStrength, wxPoint(kLeft, top), wxSize(kWidth, 40));
    // InitFancySlider takes the caption from the label, so this has to come before it.
    m_strength->SetLabel(Text(kStrengthText));
    InitFancySlider(m_strength, kAutoStrengthMin, kAutoStrengthMax, kAutoStrengthDefault, kSliderLook);
    const wxSize size = m_strength->CalcSize();
    // The height is the one the slider works out for itself, and the next control is placed from
    // the real height. If the slider gives none, the 40 from its creation stands.
    if (size.y > 0) m_strength->SetSize(kWidth, size.y);
    m_strength->SetValue(kAutoStrengthDefault);
    top += m_strength->GetSize().y + kGap;

    // In the order of their ids; the first starts the group.
    for (auto [mode, id] : {std::pair{kAutoPerChannel, kPerChannel}, std::pair{kAutoLuminance, kLuminance},
                            std::pair{kAutoColour, kColour}}) {
        auto* radio = new CVykRadioButton;
        radio->Create(this, id, Text(UINT(id)), wxPoint(kLeft, top), wxSize(kWidth, kRadio),
                      id == kPerChannel ? wxRB_GROUP : 0);
        // Indexed by mode and not by the order of creation, so GetModeButton and ShowState can use
        // a mode as the index.
        m_modes[size_t(mode)] = radio;
        top += kRadio + 4;
    }
    // The loop has already left 4 below the last radio button; the 10 added here make up the usual
    // gap of 14.
    top += kGap - 4;

    m_warning->Create(this, kWarning, "", wxPoint(kLeft, top), wxSize(kButton, kButton), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    m_warningCaption = new wxStaticText(this, kWarningCaption, Text(kWarningCaption),
                                        wxPoint(kLeft + kButton + 6, top + 4), wxSize(kWidth - kButton - 80, 18));
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, top), wxSize(64, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CExposureAutoDlg::OnSliderChanged, this);
    Bind(wxEVT_RADIOBUTTON, &CExposureAutoDlg::OnModeClicked, this);
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        event.Skip();
        // After the button's own handler has turned its check.
        CallAfter([this] { OnWarningClicked(); });
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });

    m_state.mode = kAutoPerChannel;
    m_state.warning = ReadExposureWarningState();
    ShowState();
    // A grey image has no use for the colour mode here: its button is disabled, and the warning
    // switch is hidden together with its caption.
    if (SourceIsGrey()) {
        m_warning->Hide();
        m_warningCaption->Hide();
        m_modes[kAutoColour]->Enable(false);
    }
    // Lowered only now, so that opening the page asks for a single preview.
    m_quiet = false;
    Refresh0();
}

void CExposureAutoDlg::Refresh0() {
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

void CExposureAutoDlg::ShowState() {
    if (!m_strength) return;
    // The former value is put back instead of false, because OnInitDialog calls this while already
    // quiet and has to stay so.
    const bool quiet = m_quiet;
    m_quiet = true;
    m_strength->SetValue(m_state.strength);
    for (size_t mode = 0; mode < m_modes.size(); ++mode) m_modes[mode]->SetValue(int(mode) == m_state.mode);
    m_warning->SetCheck(m_state.warning);
    m_quiet = quiet;
}

void CExposureAutoDlg::OnSliderChanged(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    // The same event type carries other control messages as well; only a slider change made
    // outside quiet times goes further.
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet || !m_strength) return;
    m_state.strength = m_strength->GetValue();
    Refresh0();
}

void CExposureAutoDlg::OnModeClicked(wxCommandEvent& event) {
    event.Skip();
    for (size_t mode = 0; mode < m_modes.size(); ++mode)
        if (m_modes[mode] && event.GetEventObject() == m_modes[mode]) {
            // The state is changed first, as ShowState sets all three buttons from it.
            m_state.mode = int(mode);
            // Its own check, and the other two cleared.
            ShowState();
            Refresh0();
            return;
        }
}

void CExposureAutoDlg::OnWarningClicked() {
    if (!m_warning) return;
    m_state.warning = m_warning->GetCheck() ? 1 : 0;
    // Stored at once, so that whoever reads the shared state next gets this choice.
    StoreExposureWarningState(m_state.warning);
    Refresh0();
}

// Strength and mode go back to their defaults. The warning switch is left alone, being a stored
// preference and not part of the correction.
void CExposureAutoDlg::ResetControls() {
    m_state.strength = kAutoStrengthDefault;
    m_state.mode = kAutoPerChannel;
    ShowState();
    Refresh0();
}

void CExposureAutoDlg::OnActivate() {
    if (!m_warning) return;
    // The stored value may have changed since this page last read it. Only the switch is brought
    // up to date; no preview is requested here.
    m_state.warning = ReadExposureWarningState();
    m_warning->SetCheck(m_state.warning);
}

void CExposureAutoDlg::OnImageChanged() {
    // Checked for each new image, since the colour mode depends on whether the source is grey.
    if (m_modes[kAutoColour]) m_modes[kAutoColour]->Enable(!SourceIsGrey());
}

int CExposureAutoDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CExposureAutoDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

std::wstring CExposureAutoDlg::GetDescription() { return LoadResourceString(nullptr, kDescription); }

void CExposureAutoDlg::GetSettings(std::wstring& text) { text = WriteAutoExposureSettings(m_state); }

void CExposureAutoDlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    // The length is limited to the item's own buffer, so data without a terminator is not read
    // past its end.
    const std::wstring text(item->data.data(), wcsnlen(item->data.data(), item->data.size()));
    if (!ReadAutoExposureSettings(text, m_state)) return;  // not a settings text: the values stay
    // Does nothing while the controls do not exist yet; the loaded values are in m_state either
    // way.
    ShowState();
    Refresh0();
}

int CExposureAutoDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // Held in a member because the list is given a pointer into this text, which must stay valid
    // after the function returns.
    m_presetText = DefaultAutoExposurePreset();
    list->AddDefaultConfig({LoadResourceString(nullptr, kAutoExposurePresetName),
                            (m_presetText.size() + 1) * sizeof(wchar_t), m_presetText.c_str()});
    return 1;
}

int CExposureAutoDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                          PixelProgressFunc callback, void* context, int options) {
    // The host is needed as well as the images, since the histogram comes from it.
    if (!destination || source.IsNull() || !m_host) return 0;
    // Measured on the host's counts of the image being rendered (the sheet hands it to the page
    // before each render).
    const auto* histogram = static_cast<const ImageHistogram*>(m_host->GetHistogram(m_preview));
    // The correction is measured from these counts, so without them the render fails and the
    // destination is left untouched.
    if (!histogram) return 0;
    const int overlay = ExposureOverlayOn(options, m_state.warning) ? 1 : 0;
    *destination = RenderAutoExposure(source, m_state, histogram, callback, context, overlay, m_operations);
    // An empty result is reported as failure, not passed on as a finished image.
    return destination->IsNull() ? 0 : 1;
}
