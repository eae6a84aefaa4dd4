#include "EditUI/LCELightCurveDlg.h"

#include <algorithm>

#include <wx/utils.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "Edit/PresetList.h"
#include "EditUI/DragTool.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/LightCurveCtl.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

using namespace lce_render;

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24, kDisplayHeight = 120;
// The drag record's button and key flags.
constexpr int kLeftButton = 0x0001, kRightButton = 0x0002, kShiftKey = 0x0004;
// A drag on the picture moves a curve this many display units per pixel.
constexpr int kPictureDragUnits = 20;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

void ShowValue(CSafeFancySlider* slider, int value) {
    if (slider && slider->GetValue() != value) slider->SetValue(value);
}

bool IsFlat(const double* curve) { return std::all_of(curve, curve + 256, [](double v) { return v == 1.0; }); }

bool IsFlat(const CLCELightCurve& curve) {
    double a[256], b[256];
    curve.GetBrighteningCurve(a);
    curve.GetDarkeningCurve(b);
    return IsFlat(a) && IsFlat(b);
}

}  // namespace

CLCELightCurveDlg::CLCELightCurveDlg(int pixelFormat)
    : CTabFilterPage(kTemplate),
      m_pixelFormat(pixelFormat),
      m_render(std::make_unique<LceLightCurveRender>(m_frame, m_spareCurve)) {}

CLCELightCurveDlg::~CLCELightCurveDlg() = default;

CLCELightCurve& CLCELightCurveDlg::Curve() {
    return m_display ? static_cast<CLCELightCurve&>(*m_display) : m_spareCurve;
}

const CLCELightCurve& CLCELightCurveDlg::Curve() const {
    return m_display ? static_cast<const CLCELightCurve&>(*m_display) : m_spareCurve;
}

int CLCELightCurveDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CLCELightCurveDlg::OnInitDialog() {
    ++m_busy;
    int top = HasPresets() ? 60 : 10;
    const auto slider = [&](int id, int low, int high, int start) {
        return AddPageSlider(this, id, Text(UINT(id)), low, high, start, kSliderLook, kLeft, kWidth, top, kGap);
    };
    m_brighteningCompression = slider(kBrighteningCompression, 0, 100, 0);
    m_brighteningAmplitude = slider(kBrighteningAmplitude, 0, kAmplitudeMax, 100);
    m_darkeningCompression = slider(kDarkeningCompression, 0, 100, 0);
    m_darkeningAmplitude = slider(kDarkeningAmplitude, 0, kAmplitudeMax, 100);
    m_scale = slider(kScale, kScaleMin, kScaleMax, kScaleMax);
    m_contrast = slider(kContrast, -50, 50, 0);
    m_fillLight = slider(kFillLight, 0, 100, 0);
    m_baseCaptions = {Text(kBrighteningCompression).ToStdWstring(), Text(kDarkeningCompression).ToStdWstring()};

    m_warning = new CVykButtonST;
    m_warning->Create(this, kWarning, "", wxPoint(kLeft, top), wxSize(kButton, kButton), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    m_automatic = new CSurveyButton;
    m_automatic->Create(this, kAutomatic, "Auto", wxPoint(kLeft + kButton + 10, top), wxSize(56, kButton));
    if (IsThemed()) ApplyThemeToButton(m_automatic, kAutomaticTip, false);
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 56, top), wxSize(56, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    top += kButton + kGap;

    auto* placeholder = new wxWindow(this, kCurveDisplay, wxPoint(kLeft, top), wxSize(kWidth, kDisplayHeight));
    auto* display = new CLCELightCurveCtl;
    if (display->CreateInPlaceOf(placeholder, kCurveDisplay)) {
        m_display = display;
        m_display->SetInteractive(true);
        m_display->SetColorsFromScheme();
        m_display->FinishAnimation();
        m_render = std::make_unique<LceLightCurveRender>(m_frame, *m_display);
    } else {
        delete display;
    }
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kDisplayHeight + kLeft));

    // Until a render has analysed the picture there is nothing to build curves from.
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_automatic, m_brighteningCompression, m_brighteningAmplitude,
                                                        m_darkeningCompression, m_darkeningAmplitude, m_scale})
        w->Enable(false);
    UpdateCaptions();

    Bind(EVT_CONTROL_NOTIFY, &CLCELightCurveDlg::OnControl, this);
    m_automatic->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ProposeCurves(); });
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        event.Skip();
        // After the button's own handler has turned its check.
        CallAfter([this] {
            m_state.warning = m_warning->GetCheck() ? 1 : 0;
            Refresh();
        });
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    --m_busy;
    Refresh();
}

void CLCELightCurveDlg::Refresh() {
    if (m_host) m_host->UpdatePreview(0);
}

CSafeFancySlider* CLCELightCurveDlg::GetSlider(int id) const {
    switch (id) {
    case kBrighteningCompression: return m_brighteningCompression;
    case kBrighteningAmplitude: return m_brighteningAmplitude;
    case kDarkeningCompression: return m_darkeningCompression;
    case kDarkeningAmplitude: return m_darkeningAmplitude;
    case kScale: return m_scale;
    case kContrast: return m_contrast;
    case kFillLight: return m_fillLight;
    default: return nullptr;
    }
}

bool CLCELightCurveDlg::ControlDown() const {
    return m_controlKey >= 0 ? m_controlKey != 0 : wxGetKeyState(WXK_CONTROL);
}

bool CLCELightCurveDlg::AmplitudeKeyDown() const {
    return m_amplitudeKey >= 0 ? m_amplitudeKey != 0 : wxGetKeyState(wxKeyCode('A'));
}

void CLCELightCurveDlg::ShowState() {
    if (!m_scale) return;
    ++m_busy;
    ShowValue(m_brighteningCompression, m_state.brighteningCompression);
    ShowValue(m_brighteningAmplitude, m_state.brighteningAmplitude);
    ShowValue(m_darkeningCompression, m_state.darkeningCompression);
    ShowValue(m_darkeningAmplitude, m_state.darkeningAmplitude);
    ShowValue(m_scale, m_state.scale);
    ShowValue(m_contrast, m_state.contrast);
    ShowValue(m_fillLight, m_state.fillLight);
    m_warning->SetCheck(m_state.warning);
    --m_busy;
}

void CLCELightCurveDlg::UpdateCaptions() {
    if (!m_brighteningCompression) return;
    const std::wstring mark = LoadResourceString(nullptr, kManualMark);
    CSafeFancySlider* sliders[2] = {m_brighteningCompression, m_darkeningCompression};
    const int automatic[2] = {m_state.autoBrightening, m_state.autoDarkening};
    for (int i = 0; i < 2; ++i) {
        // The mark alone: the slider's long caption leaves no room after it.
        const wxString caption = automatic[i] ? m_baseCaptions[size_t(i)] : mark;
        if (sliders[i]->GetLabel() == caption) continue;  // no redraw for an unchanged caption
        sliders[i]->SetLabel(caption);
        sliders[i]->Refresh(false);
    }
}

// After a hand edit the amplitude sliders tell what the curves now amount to; with Ctrl held the
// curves are brought to the sliders instead.
void CLCELightCurveDlg::SyncFromCurves() {
    CLCELightCurve& curve = Curve();
    if (ControlDown()) {
        curve.ScaleBrighteningCurve(true, true, kBrighteningPrecision,
                                    BrighteningAmplitudeOfSlider(m_state.brighteningAmplitude));
        curve.ScaleDarkeningCurve(true, true, kDarkeningPrecision,
                                  DarkeningAmplitudeOfSlider(m_state.darkeningAmplitude));
        return;
    }
    // Without an analysis the curve has no amplitude to tell (it answers 0), nor has a flat one:
    // an edit of one side leaves the other side's slider where it was.
    double a[256], b[256];
    curve.GetBrighteningCurve(a);
    curve.GetDarkeningCurve(b);
    const double brightening = IsFlat(a) ? 0 : curve.GetBrighteningAmplitude(kBrighteningPrecision);
    const double darkening = IsFlat(b) ? 0 : curve.GetDarkeningAmplitude(kDarkeningPrecision);
    if (brightening > 0) m_state.brighteningAmplitude = SliderOfBrighteningAmplitude(brightening);
    if (darkening > 0) m_state.darkeningAmplitude = SliderOfDarkeningAmplitude(darkening);
    ShowState();
}

void CLCELightCurveDlg::BuildSides(bool brighten, bool darken) {
    if (brighten) BuildLightCurveSide(Curve(), m_state, false);
    if (darken) BuildLightCurveSide(Curve(), m_state, true);
}

// The first analysis has given the curve its histograms: the automatic curves follow them, and a
// text that asked for the picture's own compression gets it now. Curves shaped by hand stay.
void CLCELightCurveDlg::BuildFromAnalysis() {
    const CLCELightCurve& curve = Curve();
    if (m_brighteningFromPicture && m_state.autoBrightening)
        m_state.brighteningCompression = SliderOfCompression(curve.GetAutomaticBrighteningCompression());
    if (m_darkeningFromPicture && m_state.autoDarkening)
        m_state.darkeningCompression = SliderOfCompression(curve.GetAutomaticDarkeningCompression());
    m_brighteningFromPicture = m_darkeningFromPicture = false;
    ShowState();
    BuildSides(m_state.autoBrightening != 0, m_state.autoDarkening != 0);
}

// A tone chosen on the display or the picture: with Ctrl the curve gets a bump there by hand,
// else the compression that suits the tone and the automatic curve from it.
bool CLCELightCurveDlg::ApplyTone(bool darkening, int tone) {
    CLCELightCurve& curve = Curve();
    int& automatic = darkening ? m_state.autoDarkening : m_state.autoBrightening;
    if (ControlDown()) {
        if (darkening) curve.ShapeDarkeningCurveAtTone(tone, kDarkeningPrecision);
        else curve.ShapeBrighteningCurveAtTone(tone, kBrighteningPrecision);
        SyncFromCurves();
        automatic = 0;
    } else {
        const double k =
            darkening ? curve.CompressionForDarkeningTone(tone, kDarkeningPrecision,
                                                          DarkeningAmplitudeOfSlider(m_state.darkeningAmplitude))
                      : curve.CompressionForBrighteningTone(tone, kBrighteningPrecision,
                                                            BrighteningAmplitudeOfSlider(m_state.brighteningAmplitude));
        if (k < 0) return false;
        LceLightCurveState tried = m_state;
        (darkening ? tried.darkeningCompression : tried.brighteningCompression) = SliderOfCompression(k);
        (darkening ? tried.autoDarkening : tried.autoBrightening) = 1;
        if (!BuildLightCurveSide(curve, tried, darkening)) return false;
        m_state = tried;
        ShowState();
    }
    Refresh();
    return true;
}

void CLCELightCurveDlg::ProposeCurves() {
    CLCELightCurve& curve = Curve();
    m_state.brighteningAmplitude = m_state.darkeningAmplitude = 100;
    const double k = std::max(curve.GetAutomaticBrighteningCompression(kBrighteningPrecision), 0.0);
    m_state.brighteningCompression = SliderOfCompression(k);
    curve.BuildAutomaticBrighteningCurve(k, kBrighteningPrecision, BrighteningAmplitudeOfSlider(100),
                                         kLightCurveProposalBands);
    m_state.darkeningCompression = 0;
    curve.BuildAutomaticDarkeningCurve(0, kDarkeningPrecision, DarkeningAmplitudeOfSlider(100),
                                       kLightCurveProposalBands);
    m_state.autoBrightening = m_state.autoDarkening = 1;
    ShowState();
    Refresh();
}

void CLCELightCurveDlg::MoveAmplitude(bool darkening, int by) {
    CSafeFancySlider* slider = darkening ? m_darkeningAmplitude : m_brighteningAmplitude;
    int& value = darkening ? m_state.darkeningAmplitude : m_state.brighteningAmplitude;
    const int moved = std::clamp(value + by, 0, kAmplitudeMax);
    if (moved == value) return;
    value = moved;
    ShowState();
    if (slider) SliderMoved(slider->GetId());
}

void CLCELightCurveDlg::SliderMoved(int id) {
    switch (id) {
    case kBrighteningCompression:
        m_state.autoBrightening = 1;
        BuildSides(true, false);
        break;
    case kDarkeningCompression:
        m_state.autoDarkening = 1;
        BuildSides(false, true);
        break;
    case kBrighteningAmplitude: BuildSides(true, false); break;
    case kDarkeningAmplitude: BuildSides(false, true); break;
    case kScale:
    case kContrast:
    case kFillLight: break;
    default: return;
    }
    Refresh();
}

void CLCELightCurveDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    switch (notice.Message()) {
    case CLCELightCurveCtl::kEditMessage: {
        // The user shaped a curve on the display.
        (notice.First() ? m_state.autoDarkening : m_state.autoBrightening) = 0;
        SyncFromCurves();
        Refresh();
        return;
    }
    case CLCELightCurveCtl::kBrighteningLevelMessage:
    case CLCELightCurveCtl::kDarkeningLevelMessage:
        ApplyTone(notice.Message() == CLCELightCurveCtl::kDarkeningLevelMessage, int(notice.First()));
        return;
    default: break;
    }
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_busy || !m_scale) return;
    const wxWindow* sender = notice.Sender();
    if (!sender) return;
    m_state.brighteningCompression = m_brighteningCompression->GetValue();
    m_state.brighteningAmplitude = m_brighteningAmplitude->GetValue();
    m_state.darkeningCompression = m_darkeningCompression->GetValue();
    m_state.darkeningAmplitude = m_darkeningAmplitude->GetValue();
    m_state.scale = m_scale->GetValue();
    m_state.contrast = m_contrast->GetValue();
    m_state.fillLight = m_fillLight->GetValue();
    SliderMoved(sender->GetId());
}

int CLCELightCurveDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, LimitTitle(LoadResourceString(nullptr, kTabTitle)));
    return 1;
}

std::wstring CLCELightCurveDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

void CLCELightCurveDlg::GetSettings(std::wstring& text) { text = WriteLightCurveSettings(m_state, Curve()); }

void CLCELightCurveDlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    LightCurveText read;
    if (!ReadLightCurveSettings(PresetText(*item), read)) return;  // not a settings text: the values stay
    CLCELightCurve& curve = Curve();
    m_state = read.state;
    m_render->SetLastScale(m_state.scale);
    curve.SetBrighteningCurve(read.brightening.data());
    curve.SetDarkeningCurve(read.darkening.data());
    const LceLightCurveState stored = m_state;
    ++m_busy;
    SyncFromCurves();
    // Automatic sides follow their stored sliders, not what the stored curve amounts to.
    if (stored.autoBrightening) m_state.brighteningAmplitude = stored.brighteningAmplitude;
    if (stored.autoDarkening) m_state.darkeningAmplitude = stored.darkeningAmplitude;
    m_brighteningFromPicture = read.brighteningFromPicture;
    m_darkeningFromPicture = read.darkeningFromPicture;
    // Before the first analysis the stored curves show; that analysis builds the automatic ones.
    if (!m_render->AnalysisPending()) BuildFromAnalysis();
    else ShowState();
    --m_busy;
    Refresh();
}

int CLCELightCurveDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    static constexpr unsigned kNames[1] = {kPresetName};
    m_presetText = DefaultLightCurvePreset();
    AddDefaultPresetTexts(list, kNames, &m_presetText, 1);
    return 1;
}

void CLCELightCurveDlg::Reset() {
    const int warning = m_state.warning;
    m_state = LceLightCurveState{};
    m_state.warning = warning;  // the toggle is a way of looking, not a value to reset
    Curve().ResetBrightening();
    Curve().ResetDarkening();
    BuildSides(true, true);
    ShowState();
    Refresh();
}

int CLCELightCurveDlg::HasEffect(int) {
    return !IsFlat(Curve()) || m_state.contrast != 0 || m_state.fillLight != 0 ? 1 : 0;
}

void CLCELightCurveDlg::OnActivate() {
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

void CLCELightCurveDlg::Update(int code, void* data) {
    if (code != CDragTool::kDragEvent || !data) return;
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    const bool left = drag.flags & kLeftButton, shift = drag.flags & kShiftKey;
    const bool pressDarkens = (drag.flags & kRightButton) || shift;
    const auto tonesAt = [this](const DragToolPoint& at) { return m_frame.TonesAt(at.nx, at.ny); };
    CLCELightCurve& curve = Curve();
    switch (drag.kind) {
    case kDragStarted: curve.SaveCurves(); break;
    case kDragReleased: curve.ClearSaved(); break;
    case kDragMoved: {
        const auto tones = tonesAt(drag.start);
        if (!tones) break;
        if (m_display) m_display->SetMarkers(tones->brightening, tones->darkening);
        if (AmplitudeKeyDown()) {
            curve.ClearSaved();
            const int rise = m_lastY - drag.current.point.y;
            MoveAmplitude(pressDarkens, pressDarkens ? -rise : rise);
            curve.SaveCurves();
            break;
        }
        const int tone = pressDarkens ? tones->darkening : tones->brightening;
        if (m_display)
            m_display->AdjustCurveAtTone(pressDarkens, tone,
                                         (drag.start.point.y - drag.current.point.y) * kPictureDragUnits);
        (pressDarkens ? m_state.autoDarkening : m_state.autoBrightening) = 0;
        SyncFromCurves();
        Refresh();
        break;
    }
    case kDragHover: {
        const auto tones = tonesAt(drag.current);
        if (!m_display) break;
        if (tones) m_display->SetMarkers(tones->brightening, tones->darkening);
        else m_display->ClearMarkers();
        break;
    }
    case kDragWheel: {
        const auto tones = tonesAt(drag.current);
        if (!tones) break;
        if (AmplitudeKeyDown()) {
            MoveAmplitude(shift, drag.wheelDelta < 1 ? -1 : 1);
            break;
        }
        if (m_display) m_display->AdjustCurveAtTone(shift, shift ? tones->darkening : tones->brightening, drag.wheelDelta);
        (shift ? m_state.autoDarkening : m_state.autoBrightening) = 0;
        SyncFromCurves();
        Refresh();
        break;
    }
    case kDragDoubleClick: {
        const auto tones = tonesAt(drag.start);
        if (!tones) break;
        if (pressDarkens) ApplyTone(true, tones->darkening);
        else if (left) ApplyTone(false, tones->brightening);
        break;
    }
    default: break;
    }
    m_lastY = drag.current.point.y;
}

int CLCELightCurveDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                           int denominator, PixelProgressFunc callback, void* context, int options) {
    UpdateCaptions();
    const int result = m_render->Render(*this, m_state, source, destination, rect, numerator, denominator, callback,
                                        context, options);
    if (result && m_display)
        m_display->SetDisplayHistograms(m_render->BrighteningTones().data(), m_render->DarkeningTones().data());
    if (m_render->FirstAnalysisDone())
        CallAfter([this] {
            BuildFromAnalysis();
            Refresh();
        });
    if (result && m_scale)
        for (wxWindow* w : std::initializer_list<wxWindow*>{m_automatic, m_brighteningCompression,
                                                            m_brighteningAmplitude, m_darkeningCompression,
                                                            m_darkeningAmplitude, m_scale})
            w->Enable(true);
    return result;
}
