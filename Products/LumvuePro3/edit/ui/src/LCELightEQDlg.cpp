#include "EditUI/LCELightEQDlg.h"

#include <algorithm>
#include <cmath>

#include <wx/settings.h>
#include <wx/utils.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/PresetList.h"
#include "EditUI/DragTool.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/LCESimple2Dlg.h"
#include "EditUI/LightCurveCtl.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

using namespace light_eq;
using light_curve_view::LightCurveEdit;

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24, kListWidth = 96;
constexpr int kBandReach = 103, kDisplayHeight = 110;
// The drag record's button and key flags.
constexpr int kLeftButton = 0x0001, kRightButton = 0x0002, kShiftKey = 0x0004;
// The precisions (clip fractions) of the automatic strengths.
constexpr double kBrighteningPrecision = 0.01, kDarkeningPrecision = 0.001;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

int EntryOfCount(int count) {
    const auto at = std::find(kBandCounts.begin(), kBandCounts.end(), count);
    return at == kBandCounts.end() ? wxNOT_FOUND : int(at - kBandCounts.begin());
}

// Entries 0, 1, 3 and 4 are 2, 3, 7 and 9 bands; anything else is five.
int CountOfEntry(int entry) { return entry >= 0 && entry < int(kBandCounts.size()) ? kBandCounts[size_t(entry)] : 5; }

void SetSlider(CFancySlider* slider, int position) {
    if (slider && slider->GetValue() != position) slider->SetPosition(position);
}

}  // namespace

CLCELightEQDlg::CLCELightEQDlg(int pixelFormat)
    : CTabFilterPage(kTemplate),
      m_pixelFormat(pixelFormat),
      m_render(std::make_unique<lce_render::LceLightEqRender>(m_frame, m_spareCurve)) {}

CLCELightEQDlg::~CLCELightEQDlg() = default;

CLCELightCurve& CLCELightEQDlg::Curve() { return m_display ? static_cast<CLCELightCurve&>(*m_display) : m_spareCurve; }

int CLCELightEQDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CLCELightEQDlg::OnInitDialog() {
    ++m_busy;
    int top = HasPresets() ? 60 : 10;
    const auto slider = [&](int id, int low, int high) {
        return AddPageSlider(this, id, Text(UINT(id)), low, high, 0, kSliderLook, kLeft, kWidth, top, kGap);
    };
    m_brighteningStrength = slider(kBrighteningStrength, 0, 100);
    m_darkeningStrength = slider(kDarkeningStrength, 0, 100);
    m_contrast = slider(kContrast, -50, 50);
    m_fillLight = slider(kFillLight, 0, 100);
    m_baseCaptions = {Text(kBrighteningStrength).ToStdWstring(), Text(kDarkeningStrength).ToStdWstring()};

    m_bandCountList = new CFlatComboBox;
    m_bandCountList->Create(this, kBandCountList, wxPoint(kLeft, top), wxSize(kListWidth, kButton));
    for (int count : kBandCounts) m_bandCountList->Append(wxString::Format("%d bands", count));
    m_bandCountList->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_bandCountList->SetOwnBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    int x = kLeft + kListWidth + 10;
    m_warning = new CVykButtonST;
    m_warning->Create(this, kWarning, "", wxPoint(x, top), wxSize(kButton, kButton), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    x += kButton + 10;
    m_automatic = new CSurveyButton;
    m_automatic->Create(this, kAutomatic, "Auto", wxPoint(x, top), wxSize(56, kButton));
    if (IsThemed()) ApplyThemeToButton(m_automatic, kAutomaticTip, false);
    m_automatic->Enable(false);  // until a render has analysed the picture
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 56, top), wxSize(56, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    top += kButton + kBandReach + 4;

    auto* placeholder = new wxWindow(this, kCurveDisplay, wxPoint(kLeft, top), wxSize(kWidth, kDisplayHeight));
    auto* display = new CLCELightEQCurveCtl;
    if (display->CreateInPlaceOf(placeholder, kCurveDisplay)) {
        m_display = display;
        m_display->SaveCurves();
        m_display->SetAutoRescale(false);
        m_display->SetInteractive(true);
        m_display->SetColorsFromScheme();
        m_display->SetBrighteningScale(4.0);
        m_display->SetDarkeningScale(2.8);
        m_display->SetMaxBrighteningFac(lce_render::kLightEqBrighteningWeight);
        m_display->SetMaxDarkeningFac(lce_render::kLightEqDarkeningWeight);
        m_display->FinishAnimation();
        m_render = std::make_unique<lce_render::LceLightEqRender>(m_frame, *m_display);
    } else {
        delete display;
    }
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kDisplayHeight + kBandReach + kLeft));

    m_settings.bands.count = ReadStoredBandCount(m_settings.bands.count);
    LayoutBands();
    UpdateCaptions();

    Bind(EVT_CONTROL_NOTIFY, &CLCELightEQDlg::OnControl, this);
    m_bandCountList->Bind(wxEVT_COMBOBOX,
                          [this](wxCommandEvent&) { SetBandCount(CountOfEntry(m_bandCountList->GetSelection())); });
    m_automatic->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ProposeStrengths(); });
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        event.Skip();
        // After the button's own handler has turned its check.
        CallAfter([this] {
            m_settings.warning = m_warning->GetCheck() ? 1 : 0;
            Refresh();
        });
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    --m_busy;
    Refresh();
}

void CLCELightEQDlg::Refresh() {
    if (m_host) m_host->UpdatePreview(0);
}

CSafeFancySlider* CLCELightEQDlg::GetSlider(int id) const {
    switch (id) {
    case kBrighteningStrength: return m_brighteningStrength;
    case kDarkeningStrength: return m_darkeningStrength;
    case kContrast: return m_contrast;
    case kFillLight: return m_fillLight;
    default: return nullptr;
    }
}

CFancySlider* CLCELightEQDlg::GetBandSlider(bool darkening, int band) const {
    if (band < 0 || band >= kMostBands) return nullptr;
    return (darkening ? m_darkeningBands : m_brighteningBands)[size_t(band)];
}

void CLCELightEQDlg::LayoutBands() {
    if (!m_display) return;
    ++m_busy;
    const int count = m_settings.bands.count;
    m_bandCountList->SetSelection(EntryOfCount(count));
    const wxRect shown = m_display->GetRect();
    const RECT display{shown.x, shown.y, shown.x + shown.width, shown.y + shown.height};
    for (bool darkening : {false, true}) {
        auto& sliders = darkening ? m_darkeningBands : m_brighteningBands;
        for (int i = 0; i < kMostBands; ++i) {
            CFancySlider*& slider = sliders[size_t(i)];
            if (i >= count) {
                if (slider) slider->Destroy();
                slider = nullptr;
                continue;
            }
            const RECT r = BandSliderRect(display, i, count, darkening);
            const wxRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            if (!slider) {
                slider = new CFancySlider;
                slider->wxWindow::Create(this, (darkening ? kFirstDarkeningBand : kFirstBrighteningBand) + i,
                                         rect.GetPosition(), rect.GetSize());
                InitFancySlider(slider, darkening ? -100 : 0, darkening ? 0 : 100, 0, kBandLook);
                slider->Show();
            } else {
                slider->SetSize(rect);
            }
        }
    }
    ShowBands();
    --m_busy;
}

void CLCELightEQDlg::ShowBands() {
    ++m_busy;
    const LightEqBands& bands = m_settings.bands;
    for (int i = 0; i < bands.count; ++i) {
        SetSlider(m_brighteningBands[size_t(i)], BandSliderOf(bands.brightening.values[size_t(i)], false));
        SetSlider(m_darkeningBands[size_t(i)], BandSliderOf(bands.darkening.values[size_t(i)], true));
    }
    if (m_display)
        m_display->SetEqualiserPoints(bands.count, bands.brightening.values.data(), bands.darkening.values.data(),
                                      lce_render::kLightEqBrighteningWeight, lce_render::kLightEqDarkeningWeight);
    --m_busy;
}

void CLCELightEQDlg::UpdateCaptions() {
    if (!m_brighteningStrength) return;
    const std::wstring mark = LoadResourceString(nullptr, kManualMark);
    CSafeFancySlider* sliders[2] = {m_brighteningStrength, m_darkeningStrength};
    const int automatic[2] = {m_settings.bands.autoBrightening, m_settings.bands.autoDarkening};
    for (int i = 0; i < 2; ++i) {
        const wxString caption = StrengthCaption(m_baseCaptions[size_t(i)], automatic[i], mark);
        if (sliders[i]->GetLabel() == caption) continue;  // no redraw for an unchanged caption
        sliders[i]->SetLabel(caption);
        sliders[i]->Refresh(false);
    }
}

void CLCELightEQDlg::BuildBands(bool brighten, bool darken) {
    lce_render::BuildAutomaticBands(Curve(), m_settings, brighten, darken);
    ShowBands();
}

void CLCELightEQDlg::SetBandCount(int count) {
    if (m_settings.bands.SetCount(count)) {
        LayoutBands();
        Refresh();
    }
    StoreBandCount(m_settings.bands.count);
}

void CLCELightEQDlg::ProposeStrengths() {
    const CLCELightCurve& curve = Curve();
    const double b = curve.GetAutomaticBrighteningCompression(kBrighteningPrecision);
    const double d = curve.GetAutomaticDarkeningCompression(kDarkeningPrecision);
    ++m_busy;
    m_settings.brighteningStrength = std::clamp(int(std::trunc(std::fabs(b) * 100 + 0.5)), 0, 100);
    m_settings.darkeningStrength = std::clamp(int(std::trunc(std::fabs(d / 2) * 100 + 0.5)), 0, 100);
    m_brighteningStrength->SetValue(m_settings.brighteningStrength);
    m_darkeningStrength->SetValue(m_settings.darkeningStrength);
    m_settings.bands.autoBrightening = m_settings.bands.autoDarkening = 1;
    BuildBands(true, true);
    LayoutBands();
    --m_busy;
    Refresh();
}

void CLCELightEQDlg::SetStrengthFromLevel(bool darkening, int level) {
    ++m_busy;
    const int strength = StrengthAtLevel(level, darkening);
    (darkening ? m_settings.darkeningStrength : m_settings.brighteningStrength) = strength;
    (darkening ? m_darkeningStrength : m_brighteningStrength)->SetValue(strength);
    (darkening ? m_settings.bands.autoDarkening : m_settings.bands.autoBrightening) = 1;
    BuildBands(!darkening, darkening);
    --m_busy;
    Refresh();
}

bool CLCELightEQDlg::AllBandsKeyDown() const {
    if (m_allBandsKey >= 0) return m_allBandsKey != 0;
    return wxGetKeyState(wxKeyCode('A'));
}

void CLCELightEQDlg::ApplyEdit(const LightCurveEdit& edit) {
    if (edit.kind == LightCurveEdit::kSetAmount) {
        SetStrengthFromLevel(edit.darkening != 0, edit.level);
        return;
    }
    if (!m_settings.bands.Apply(edit, AllBandsKeyDown())) return;
    ShowBands();
    Refresh();
}

void CLCELightEQDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() == CLCELightCurveCtl::kEditMessage) {
        // Only the record form: the plain one after each step repeats what the record said.
        if (const auto* edit = static_cast<const LightCurveEdit*>(notice.GetClientData())) ApplyEdit(*edit);
        return;
    }
    if (notice.Message() == CLCELightCurveCtl::kBrighteningLevelMessage ||
        notice.Message() == CLCELightCurveCtl::kDarkeningLevelMessage) {
        SetStrengthFromLevel(notice.Message() == CLCELightCurveCtl::kDarkeningLevelMessage, int(notice.First()));
        return;
    }
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_busy || !m_brighteningStrength) return;
    const wxWindow* sender = notice.Sender();
    const int id = sender ? sender->GetId() : 0;
    LightEqBands& bands = m_settings.bands;
    if (id == kBrighteningStrength || id == kDarkeningStrength) {
        const bool darkening = id == kDarkeningStrength;
        (darkening ? m_settings.darkeningStrength : m_settings.brighteningStrength) =
            (darkening ? m_darkeningStrength : m_brighteningStrength)->GetValue();
        ++m_busy;
        BuildBands(!darkening, darkening);
        --m_busy;
    } else if (id == kContrast || id == kFillLight) {
        m_settings.contrast = m_contrast->GetValue();
        m_settings.fillLight = m_fillLight->GetValue();
    } else if (id >= kFirstBrighteningBand && id < kFirstDarkeningBand + kMostBands) {
        for (int i = 0; i < bands.count; ++i) {
            if (m_brighteningBands[size_t(i)])
                bands.brightening.values[size_t(i)] = BandOfSlider(m_brighteningBands[size_t(i)]->GetValue(), false);
            if (m_darkeningBands[size_t(i)])
                bands.darkening.values[size_t(i)] = BandOfSlider(m_darkeningBands[size_t(i)]->GetValue(), true);
        }
        (id < kFirstDarkeningBand ? bands.autoBrightening : bands.autoDarkening) = 0;
        ShowBands();
    } else {
        return;
    }
    Refresh();
}

int CLCELightEQDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, LimitTitle(LoadResourceString(nullptr, kTabTitle)));
    return 1;
}

std::wstring CLCELightEQDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

void CLCELightEQDlg::GetSettings(std::wstring& text) { text = WriteLceSettings(m_settings); }

void CLCELightEQDlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    if (!ReadLceSettings(PresetText(*item), m_settings)) return;  // not a settings text: the values stay
    ++m_busy;
    if (m_contrast) {
        m_contrast->SetValue(m_settings.contrast);
        m_fillLight->SetValue(m_settings.fillLight);
        m_warning->SetCheck(m_settings.warning);
    }
    // Flagged sides follow the strength sliders as they stand, not the stored bands.
    if (m_settings.bands.autoBrightening || m_settings.bands.autoDarkening)
        BuildBands(m_settings.bands.autoBrightening != 0, m_settings.bands.autoDarkening != 0);
    LayoutBands();
    --m_busy;
    Refresh();
}

void CLCELightEQDlg::Reset() {
    const int count = m_settings.bands.count;
    m_settings = LceSettings{};
    m_settings.bands.count = count;
    ++m_busy;
    for (CSafeFancySlider* slider : {m_brighteningStrength, m_darkeningStrength, m_contrast, m_fillLight})
        if (slider) slider->SetValue(0);
    if (m_warning) m_warning->SetCheck(0);
    LayoutBands();
    --m_busy;
    Refresh();
}

int CLCELightEQDlg::HasEffect(int) {
    const LightEqBands& bands = m_settings.bands;
    for (int i = 0; i < bands.count; ++i)
        if (bands.brightening.values[size_t(i)] != 0 || bands.darkening.values[size_t(i)] != 0) return 1;
    return m_settings.contrast != 0 || m_settings.fillLight != 0 ? 1 : 0;
}

void CLCELightEQDlg::OnActivate() {
    if (!m_host) return;
    m_host->CreateTool(CDragTool::kId, &kToolHint);
    auto* tool = static_cast<CSubject*>(m_host->GetTool());
    if (!tool) return;
    tool->Attach(this);
    m_tool = tool;
    if (auto* drag = dynamic_cast<CDragTool*>(tool)) {
        drag->SetDragThreshold(1, 1);
        if (m_display) drag->SetToolCursor(m_display->GetCurveCursor());
    }
}

void CLCELightEQDlg::Update(int code, void* data) {
    if (code != CDragTool::kDragEvent || !data) return;
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    const bool left = drag.flags & kLeftButton, right = drag.flags & kRightButton, shift = drag.flags & kShiftKey;
    const bool darken = right || shift;
    const auto tonesAt = [this](const DragToolPoint& at) { return m_frame.TonesAt(at.nx, at.ny); };
    LightCurveEdit edit;
    switch (drag.kind) {
    case kDragStarted:
    case kDragReleased:
        edit.kind = drag.kind == kDragStarted ? LightCurveEdit::kBegin : LightCurveEdit::kEnd;
        ApplyEdit(edit);
        break;
    case kDragMoved: {
        const auto tones = tonesAt(drag.start);
        if (!tones) break;
        if (m_display) m_display->SetMarkers(tones->brightening, tones->darkening);
        if (!left && !darken) break;
        edit.kind = LightCurveEdit::kDragStep;
        edit.darkening = darken ? 1 : 0;
        edit.level = darken ? tones->darkening : tones->brightening;
        edit.delta = darken ? drag.current.point.y - drag.start.point.y : drag.start.point.y - drag.current.point.y;
        ApplyEdit(edit);
        break;
    }
    case kDragHover: {
        const auto tones = tonesAt(drag.current);
        if (m_display) {
            if (tones) m_display->SetMarkers(tones->brightening, tones->darkening);
            else m_display->ClearMarkers();
        }
        edit.kind = LightCurveEdit::kBegin;
        ApplyEdit(edit);
        break;
    }
    case kDragWheel: {
        const auto tones = tonesAt(drag.current);
        if (!tones) break;
        edit.kind = LightCurveEdit::kWheelStep;
        edit.darkening = shift ? 1 : 0;
        edit.level = shift ? tones->darkening : tones->brightening;
        edit.delta = (drag.wheelDelta > 0) == !shift ? 1 : -1;
        ApplyEdit(edit);
        break;
    }
    case kDragDoubleClick: {
        const auto tones = tonesAt(drag.start);
        if (tones) SetStrengthFromLevel(darken, darken ? tones->darkening : tones->brightening);
        break;
    }
    default: break;
    }
}

int CLCELightEQDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                        int denominator, PixelProgressFunc callback, void* context, int options) {
    UpdateCaptions();
    const int result =
        m_render->Render(*this, m_settings, source, destination, rect, numerator, denominator, callback, context, options);
    if (result && m_automatic) m_automatic->Enable(true);
    return result;
}
