#include "EditUI/ExposureLevelsDlg.h"

#include <cwchar>

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Controls/edits/NumericBehavior.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/edits/VykEdit.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/EditViewTool.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SmallFilterDialogs.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/TabCtrlSetColors.h"
#include "Foundation/ResourceModule.h"
#include "Effects/ImageHistogram.h"
#include "ImageOps/OperationNames.h"
#include "LevelsOperation/LevelsRender.h"
#include "LevelsOperationUI/LevelsPageView.h"

namespace {

constexpr int kLeft = 14, kWidth = 256, kRow = 22, kEdit = 52, kSpin = CVykSpinButtonCtrl::kWidth;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The edits in the order of the spin buttons' array.
constexpr std::array<int, 5> kSpinEdits{CExposureLevelsDlg::kBlackEdit, CExposureLevelsDlg::kWhiteEdit,
                                        CExposureLevelsDlg::kGammaEdit, CExposureLevelsDlg::kBlackClipEdit,
                                        CExposureLevelsDlg::kWhiteClipEdit};
constexpr std::array<int, 5> kSpinIds{CExposureLevelsDlg::kBlackSpin, CExposureLevelsDlg::kWhiteSpin,
                                      CExposureLevelsDlg::kGammaSpin, CExposureLevelsDlg::kBlackClipSpin,
                                      CExposureLevelsDlg::kWhiteClipSpin};
constexpr LevelsEditIds kEditIds{CExposureLevelsDlg::kBlackEdit, CExposureLevelsDlg::kGammaEdit,
                                 CExposureLevelsDlg::kWhiteEdit, CExposureLevelsDlg::kBlackClipEdit,
                                 CExposureLevelsDlg::kWhiteClipEdit};

}  // namespace

CExposureLevelsDlg::CExposureLevelsDlg() : CTabFilterPage(kTemplate) {
    m_state.tolerance = LevelsState::kDefaultTolerance;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    m_swatchColour = {face.Blue(), face.Green(), face.Red()};
}

CExposureLevelsDlg::~CExposureLevelsDlg() = default;

bool CExposureLevelsDlg::SupportsFormat(int pixelFormat) { return pixelFormat == PF_RGB24 || pixelFormat == PF_RGB48; }

int CExposureLevelsDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

wxTextCtrl* CExposureLevelsDlg::GetEdit(int id) const {
    switch (id) {
    case kBlackEdit: return m_blackEdit;
    case kWhiteEdit: return m_whiteEdit;
    case kGammaEdit: return m_gammaEdit;
    case kBlackClipEdit: return m_blackClipEdit;
    case kWhiteClipEdit: return m_whiteClipEdit;
    default: return nullptr;
    }
}

CVykButtonST* CExposureLevelsDlg::GetPickerButton(int picker) const {
    return picker >= 1 && picker <= 3 ? m_pickers[size_t(picker - 1)] : nullptr;
}

void CExposureLevelsDlg::OnInitDialog() {
    int y = HasPresets() ? 60 : 10;

    // Channel and eyedroppers.
    m_channelCombo = new CFlatComboBox;
    m_channelCombo->Create(this, kChannelCombo, wxPoint(kLeft, y), wxSize(120, 24));
    if (!IsThemed()) m_channelCombo->SetFlat(false);
    // Its field keeps the system's window colour whatever the scheme: so does its text.
    m_channelCombo->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (UINT id : {kLuminanceText, kRedText, kGreenText, kBlueText}) m_channelCombo->Append(Text(id));
    const int pickerIds[3] = {kBlackPicker, kGreyPicker, kWhitePicker};
    for (int i = 0; i < 3; ++i) {
        auto* button = new CVykButtonST;
        button->Create(this, pickerIds[i], "", wxPoint(kLeft + kWidth - (3 - i) * 28, y), wxSize(24, 24), BS_CHECKBOX);
        ApplyThemeToIconButton(button, kPickerIcons[size_t(i)], kPickerTips[size_t(i)], true, 16, 16);
        button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent& event) {
            event.Skip();
            // After the button's own handler turned its check: the page decides what shows pressed.
            CallAfter([this, i] { OnPickerClicked(i + 1); });
        });
        m_pickers[size_t(i)] = button;
    }
    y += 32;

    // Histogram and markers.
    m_histogram = new HistogramDisplay(this, kHistogram, wxPoint(kLeft, y), wxSize(kWidth, 100));
    y += 100;
    m_marker = new CHistogramMarker;
    m_marker->Create(this, kMarker, wxPoint(kLeft, y), wxSize(kWidth, 14));
    m_marker->SetMaximum(255);
    y += 20;

    // Black, gamma and white with their spins; the clip percentages under black and white.
    auto spin = [this](size_t index, int x, int row) {
        auto* s = new CVykSpinButtonCtrl(this, [this, index](int step) { OnSpin(kSpinEdits[index], step); });
        s->SetId(kSpinIds[index]);
        s->SetSize(wxRect(x, row, kSpin, kRow));
        s->SetThemed(IsThemed());
        s->SetArrowsEnabled(true, true);
        m_spins[index] = s;
    };
    auto decimalEdit = [this](int id, const wxString& text, int x, int row) {
        auto* edit = new CAMSEditCtrl<CAMSNumericEdit>(2, 2);
        // The rules read the window's text: they are set once the window exists.
        edit->Create(this, id, "", wxPoint(x, row), wxSize(kEdit, kRow));
        edit->Rules().AllowNegative(FALSE);
        edit->Rules().SetStep(0.01);
        edit->ChangeValue(text);
        return edit;
    };
    const int middle = kLeft + (kWidth - kEdit - kSpin) / 2, right = kLeft + kWidth - kEdit - kSpin;
    m_blackEdit = new CVykEdit(this, kBlackEdit, "0", wxPoint(kLeft, y), wxSize(kEdit, kRow));
    spin(0, kLeft + kEdit + 2, y);
    m_gammaEdit = decimalEdit(kGammaEdit, "1.00", middle, y);
    spin(2, middle + kEdit + 2, y);
    m_whiteEdit = new CVykEdit(this, kWhiteEdit, "255", wxPoint(right, y), wxSize(kEdit, kRow));
    spin(1, right + kEdit + 2, y);
    y += kRow + 6;
    m_blackClipEdit = decimalEdit(kBlackClipEdit, "0.00", kLeft, y);
    spin(3, kLeft + kEdit + 2, y);
    m_whiteClipEdit = decimalEdit(kWhiteClipEdit, "0.00", right, y);
    spin(4, right + kEdit + 2, y);
    y += kRow + 8;

    // The swatch of the picked colour and the levels-curve switch.
    m_swatch = new wxWindow(this, kSwatch, wxPoint(kLeft, y), wxSize(kWidth, kRow));
    m_swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_swatch);
        PaintSwatch(dc);
    });
    y += kRow + 6;
    m_curveCheck = new wxCheckBox(this, kCurveCheck, Text(kCurveCheckText), wxPoint(kLeft, y), wxSize(kWidth, kRow));
    y += kRow + 8;

    // Automatic menu, warning and reset.
    m_automatic = new CVykButtonST;
    m_automatic->Create(this, kAutomatic, "Auto", wxPoint(kLeft, y), wxSize(64, 24));
    if (IsThemed()) ApplyThemeToButton(m_automatic, 0, false);
    m_automatic->SetMenu(kAutomaticMenu, this);
    m_warning = new CVykButtonST;
    m_warning->Create(this, kWarning, "", wxPoint(kLeft + 72, y), wxSize(24, 24), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, y), wxSize(64, 24));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + 24 + kLeft));

    // Events.
    m_channelCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { SelectEntry(m_channelCombo->GetSelection()); });
    BindLevelsEdits(kEditIds, [this](int id) { return GetEdit(id); }, [this](int id) { OnEditChanged(id); },
                    [this](int id) { OnEditLeft(id); });
    Bind(EVT_CONTROL_NOTIFY, &CExposureLevelsDlg::OnMarker, this);
    m_curveCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateHistogramWindow(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunAutomaticCommand(event.GetId()); }, kDarkestBrightest, kTolerance);
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        event.Skip();
        CallAfter([this] { OnWarningClicked(); });
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_refreshGuard = 0;
        m_channelCombo->SetSelection(0);
        m_state.channel = kLevelsLuminance;
        Reset();
    });

    // The first picture.
    m_channelCombo->SetSelection(0);
    m_state.channel = kLevelsLuminance;
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    if (!source.IsNull()) m_histogram->SetImage(source);
    m_refreshGuard = 0;
    ShowState();
    m_refreshGuard = 1;
    m_state.warning = ReadExposureWarningState();
    m_warning->SetCheck(m_state.warning);
    m_state.tolerance = ReadExposureTolerance();
}

void CExposureLevelsDlg::Refresh0() {
    if (m_host) m_host->UpdatePreview(0);
}

const CHistogramSet* CExposureLevelsDlg::Counts() const { return m_histogram ? m_histogram->GetHistogramSet() : nullptr; }

void CExposureLevelsDlg::UpdateHistogramWindow() {
    if (m_histogram) ShowLevelsHistogram(*m_histogram, m_state, Channel(), m_curveCheck && m_curveCheck->GetValue());
}

void CExposureLevelsDlg::WriteEdit(int id, const std::wstring& text) {
    if (wxTextCtrl* edit = GetEdit(id)) edit->ChangeValue(text);
    switch (id) {
    case kBlackEdit: m_lastBlack = LevelsEditText(m_blackEdit); break;
    case kWhiteEdit: m_lastWhite = LevelsEditText(m_whiteEdit); break;
    case kBlackClipEdit: m_lastBlackClip = LevelsEditText(m_blackClipEdit); break;
    case kWhiteClipEdit: m_lastWhiteClip = LevelsEditText(m_whiteClipEdit); break;
    default: break;
    }
}

void CExposureLevelsDlg::UpdateEdits() {
    if (!m_blackEdit) return;
    const int guard = m_refreshGuard;
    m_refreshGuard = 0;
    WriteLevelsEdits(m_state, size_t(Channel()), Counts(), kEditIds,
                     [this](int id, const std::wstring& text) { WriteEdit(id, text); });
    m_refreshGuard = guard;
}

void CExposureLevelsDlg::ShowState() {
    UpdateHistogramWindow();
    UpdateEdits();
    PlaceMarkers();
}

void CExposureLevelsDlg::PlaceMarkers() {
    if (m_marker) PlaceLevelsMarkers(*m_marker, m_state, size_t(Channel()));
}

void CExposureLevelsDlg::SelectEntry(int entry) {
    if (!m_channelCombo || entry < 0 || entry >= int(m_channelCombo->GetCount())) return;
    m_channelCombo->SetSelection(entry);
    m_state.channel = ToneChannelOfText(m_channelCombo->GetString(unsigned(entry)).ToStdWstring(),
                                        Text(kRedText).ToStdWstring(), Text(kGreenText).ToStdWstring(),
                                        Text(kBlueText).ToStdWstring());
    ShowState();
    Refresh0();
}

void CExposureLevelsDlg::OnEditChanged(int id) {
    if (!m_blackEdit) return;
    const size_t c = size_t(Channel());
    const std::wstring text = LevelsEditText(GetEdit(id));
    switch (id) {
    case kBlackEdit: {
        if (!m_refreshGuard || text == m_lastBlack) return;
        const std::optional<int> b = ParseLevel(text);
        if (!b || !m_state.AcceptsBlack(*b)) return;  // waits for the focus to leave
        m_blackGuard = 0;
        m_state.SetBlack(int(c), *b);
        if (const CHistogramSet* counts = Counts())
            WriteEdit(kBlackClipEdit, FormatDecimal(m_state.PercentBelowBlack(*counts)));
        m_blackGuard = 1;
        break;
    }
    case kWhiteEdit: {
        if (!m_refreshGuard || text == m_lastWhite) return;
        const std::optional<int> w = ParseLevel(text);
        if (!w || !m_state.AcceptsWhite(*w)) return;
        m_whiteGuard = 0;
        m_state.SetWhite(int(c), *w);
        if (const CHistogramSet* counts = Counts())
            WriteEdit(kWhiteClipEdit, FormatDecimal(m_state.PercentAboveWhite(*counts)));
        m_whiteGuard = 1;
        break;
    }
    case kGammaEdit: {
        if (!m_refreshGuard) return;
        const std::optional<double> g = ParseDecimal(text);
        if (!g || !LevelsState::AcceptsGamma(*g)) return;
        m_state.SetGamma(int(c), *g);
        break;
    }
    case kBlackClipEdit:
    case kWhiteClipEdit: {
        const bool black = id == kBlackClipEdit;
        if (!m_refreshGuard || text == (black ? m_lastBlackClip : m_lastWhiteClip)) return;
        const std::optional<double> x = ParseDecimal(text);
        const CHistogramSet* counts = Counts();
        if (!x || !counts) return;
        const std::optional<int> point = black ? m_state.BlackForClip(*counts, *x) : m_state.WhiteForClip(*counts, *x);
        if (!point) return;
        black ? m_state.SetBlack(int(c), *point) : m_state.SetWhite(int(c), *point);
        const int guard = m_refreshGuard;
        m_refreshGuard = 0;
        WriteEdit(black ? kBlackEdit : kWhiteEdit, FormatLevel(black ? m_state.black[c] : m_state.white[c]));
        m_refreshGuard = guard;
        break;
    }
    default: return;
    }
    PlaceMarkers();
    UpdateHistogramWindow();
    Refresh0();
}

void CExposureLevelsDlg::OnEditLeft(int id) {
    if (!m_blackEdit) return;
    const size_t c = size_t(Channel());
    const std::wstring text = LevelsEditText(GetEdit(id));
    const int guard = m_refreshGuard;
    m_refreshGuard = 0;
    switch (id) {
    case kBlackEdit:
    case kWhiteEdit: {
        const bool black = id == kBlackEdit;
        const int point = black ? m_state.black[c] : m_state.white[c];
        const int typed = ParseLevel(text).value_or(point);
        const int clamped = black ? m_state.ClampBlack(typed) : m_state.ClampWhite(typed);
        black ? m_state.SetBlack(int(c), clamped) : m_state.SetWhite(int(c), clamped);
        WriteEdit(id, FormatLevel(clamped));
        m_refreshGuard = guard;
        if (clamped != point) {
            ShowState();
            Refresh0();
        }
        return;
    }
    case kGammaEdit: {
        const double g = LevelsState::ClampGamma(ParseDecimal(text).value_or(m_state.gamma[c]));
        WriteEdit(id, FormatDecimal(g));
        break;
    }
    default: {
        const double p = LevelsState::ClampPercent(ParseDecimal(text).value_or(0));
        WriteEdit(id, FormatDecimal(p));
        break;
    }
    }
    m_refreshGuard = guard;
    // The clamped text goes through the change rules as typed text would.
    OnEditChanged(id);
}

void CExposureLevelsDlg::OnSpin(int id, int step) {
    SpinLevelsEdit(kEditIds, id, step, [this](int edit) { return GetEdit(edit); });
}

void CExposureLevelsDlg::OnMarker(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != CHistogramMarker::HMN_MOVED || event.GetEventObject() != m_marker) return;
    const int which = LOWORD(DWORD(notice.Second())), level = HIWORD(DWORD(notice.Second()));
    m_state.ApplyMarker(which, level, m_marker->GetGamma());
    UpdateEdits();
    if (which == kWhitePicker || which == kBlackPicker) PlaceMarkers();
    UpdateHistogramWindow();
    Refresh0();
}

void CExposureLevelsDlg::ShowPickerButtons() {
    for (int i = 0; i < 3; ++i)
        if (m_pickers[size_t(i)]) m_pickers[size_t(i)]->SetCheck(m_eyedroppers.Pressed() == i + 1 ? 1 : 0);
}

void CExposureLevelsDlg::OnPickerClicked(int picker) {
    const int mode = m_eyedroppers.Click(picker);
    ShowPickerButtons();
    if (mode && m_channelCombo) m_channelCombo->SetFocus();
    if (m_host)
        if (auto* tool = dynamic_cast<CEditViewTool*>(static_cast<CSubject*>(m_host->GetTool()))) tool->SetState(mode);
    Refresh0();
}

void CExposureLevelsDlg::Update(int code, void* data) {
    if (!data) return;
    const auto* bgr = static_cast<const unsigned char*>(data);
    if (code == CColorSelectTool::kHoverEvent) {
        if (auto* tool = dynamic_cast<CColorSelectTool*>(GetTool())) tool->SetColourValues(bgr[2], bgr[1], bgr[0]);
        return;
    }
    if (code != CColorSelectTool::kPickedEvent || !m_eyedroppers.active) return;
    m_state.ApplyPick(m_eyedroppers.active, m_channelCombo ? m_channelCombo->GetSelection() : 0, bgr);
    m_swatchColour = {bgr[0], bgr[1], bgr[2]};
    if (m_swatch) m_swatch->Refresh(false);
    ShowState();
    Refresh0();
}

void CExposureLevelsDlg::PaintSwatch(wxDC& dc) { PaintLevelsSwatch(dc, *this, m_swatch->GetClientSize(), m_swatchColour); }

void CExposureLevelsDlg::OnWarningClicked() {
    if (!m_warning) return;
    m_state.warning = m_warning->GetCheck() ? 1 : 0;
    StoreExposureWarningState(m_state.warning);
    Refresh0();
}

void CExposureLevelsDlg::RunAutomaticCommand(int command) {
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    if (command == kTolerance) {
        RunToleranceDialog();
        return;
    }
    if (source.IsNull()) return;
    const BITMAPINFOHEADER* header = &source->GetBitmapInfo()->bmiHeader;
    const bool sixteen = source->GetPixelFormat() == PF_RGB48;
    const double t = m_state.tolerance;
    std::array<int, 3> blacks{}, whites{};  // red, green, blue
    bool done = false;
    switch (command) {
    case kDarkestBrightest:
        done = AutoLevelsDarkestBrightest(header, source->GetBits(), &blacks[0], &whites[0], &blacks[1], &whites[1],
                                          &blacks[2], &whites[2], t, t) &&
               m_state.ApplyChannelPoints(blacks, whites, sixteen, false);
        break;
    case kPerChannel: {
        const auto* counts = m_host ? static_cast<const ImageHistogram*>(m_host->GetHistogram(source)) : nullptr;
        done = counts &&
               AutoLevelsChannelRanges(header, source->GetBits(), &blacks[0], &whites[0], &blacks[1], &whites[1],
                                       &blacks[2], &whites[2], counts, t, t, nullptr, nullptr) &&
               m_state.ApplyChannelPoints(blacks, whites, sixteen, true);
        break;
    }
    case kLuminanceRange: {
        const auto* counts = m_host ? static_cast<const ImageHistogram*>(m_host->GetHistogram(source)) : nullptr;
        int black = 0, white = 0;
        done = counts && AutoLevelsLuminanceRange(header, source->GetBits(), &black, &white, counts, t, t, nullptr, nullptr) &&
               m_state.ApplyLuminancePoints(black, white, sixteen);
        break;
    }
    default: return;
    }
    if (!done) return;  // a failed or crossing result changes nothing
    m_refreshGuard = 0;
    m_channelCombo->SetSelection(LevelsEntryOfChannel(m_state.channel));
    ShowState();
    m_refreshGuard = 1;
    Refresh0();
}

void CExposureLevelsDlg::RunToleranceDialog() {
    double tolerance = m_state.tolerance;
    bool ok = false;
    if (m_toleranceRunner) {
        ok = m_toleranceRunner(tolerance);
    } else {
        CExposureLevelsToleranceDlg dialog;
        dialog.SetMaximum(int(LevelsState::kMaxTolerance));
        dialog.SetTolerance(tolerance);
        if (dialog.Create(this) && dialog.ShowModal() == wxID_OK) {
            tolerance = dialog.GetTolerance();
            ok = true;
        }
    }
    if (!ok || !(tolerance >= 0 && tolerance <= LevelsState::kMaxTolerance)) return;
    m_state.tolerance = tolerance;
    StoreExposureTolerance(tolerance);
    // Both clip edits take the tolerance, which moves the current channel's points to match.
    m_refreshGuard = 1;
    GetEdit(kBlackClipEdit)->SetValue(FormatDecimal(tolerance));
    GetEdit(kWhiteClipEdit)->SetValue(FormatDecimal(tolerance));
}

void CExposureLevelsDlg::SetSourceImage(const CDIBPtr& image) {
    if (m_histogram && !image.IsNull()) m_histogram->SetImage(image);
}

void CExposureLevelsDlg::OnImageChanged() {
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    SetSourceImage(source);
    UpdateEdits();
}

void CExposureLevelsDlg::OnActivate() {
    if (!m_host || !m_warning) return;
    m_host->CreateTool(CColorSelectTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
        // Picks arrive as three bytes, whatever the picture's depth.
        if (auto* view = dynamic_cast<CEditViewTool*>(tool)) view->SetValue(3);
    }
    m_state.warning = ReadExposureWarningState();
    m_warning->SetCheck(m_state.warning);
    m_state.tolerance = ReadExposureTolerance();
    m_eyedroppers = {};
    ShowPickerButtons();
    OnImageChanged();
}

int CExposureLevelsDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CExposureLevelsDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

std::wstring CExposureLevelsDlg::GetDescription() { return LoadResourceString(nullptr, kDescription); }

void CExposureLevelsDlg::GetSettings(std::wstring& text) { text = WriteLevelsSettings(m_state); }

void CExposureLevelsDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !m_channelCombo) return;
    const std::wstring text(item->data.data(), wcsnlen(item->data.data(), item->data.size()));
    if (!ReadLevelsSettings(text, m_state)) return;
    m_refreshGuard = 0;
    m_channelCombo->SetSelection(LevelsEntryOfChannel(m_state.channel));
    m_warning->SetCheck(m_state.warning);
    ShowState();
    m_refreshGuard = 1;
    Refresh0();
}

int CExposureLevelsDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    m_presetTexts = DefaultLevelsPresets();
    for (size_t i = 0; i < m_presetTexts.size(); ++i)
        list->AddDefaultConfig({LoadResourceString(nullptr, kPresetNames[i]),
                                (m_presetTexts[i].size() + 1) * sizeof(wchar_t), m_presetTexts[i].c_str()});
    return 1;
}

void CExposureLevelsDlg::Reset() {
    if (!m_blackEdit) return;
    const int guard = m_refreshGuard;
    m_refreshGuard = 0;
    m_state.Reset();
    WriteEdit(kBlackEdit, L"0");
    WriteEdit(kWhiteEdit, L"255");
    WriteEdit(kGammaEdit, L"1.00");
    ShowState();
    m_refreshGuard = guard ? guard : 1;
    Refresh0();
}

int CExposureLevelsDlg::HasEffect(int) { return m_state.HasEffect() ? 1 : 0; }

int CExposureLevelsDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                            int denominator, PixelProgressFunc callback, void* context, int options) {
    if (!destination || source.IsNull() || !SupportsFormat(source->GetPixelFormat())) return 0;
    // Only the current mode renders: the luminance record, or the three colour records.
    *destination = RenderLevels(m_state, source, rect, {numerator, denominator}, {callback, context},
                                ExposureOverlayOn(options, m_state.warning) ? 1 : 0);
    return destination->IsNull() ? 0 : 1;
}
