#include "EditUI/AdvancedHSLDlg.h"

#include <algorithm>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/tone/CurveControl.h"
#include "Edit/FilterCB.h"
#include "EditEngines/Vibrance.h"
#include "EditUI/CurvePoints.h"
#include "EditUI/DlgPopupSliders.h"
#include "EditUI/DragTool.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/TabCtrlSetColors.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr int kSliderMin = -100, kSliderMax = 100, kStoredMin = -128, kStoredMax = 128;
// Our fancy slider draws its looks across: the main and vibrance sliders take the light look
// (the page's kSliderLook), the bands the small one that shows its value, in two columns of four
// under the curve.
constexpr int kBandLook = 1;
constexpr int kCurveWidth = 256, kCurveHeight = 200;
constexpr int kBandRows = 4, kBandColumn = 128, kBandRowHeight = 22;

}  // namespace

CAdvancedHSLDlg::CAdvancedHSLDlg()
    : CColourTabPage(ColourPage("CAdvancedHSLDlg")), m_filter(std::make_unique<CVibrance>()) {}

CAdvancedHSLDlg::~CAdvancedHSLDlg() = default;

bool CAdvancedHSLDlg::SupportsFormat(int pixelFormat) {
    return ColourPageSupportsFormat(ColourPage("CAdvancedHSLDlg"), pixelFormat);
}

CSafeFancySlider* CAdvancedHSLDlg::MakeSlider(int id, wxPoint at, wxSize size, int look, UINT caption) {
    auto* slider = new CSafeFancySlider;
    slider->wxWindow::Create(this, id, at, size);
    if (caption) slider->SetLabel(wxString(LoadResourceString(nullptr, caption)));
    InitFancySlider(slider, kSliderMin, kSliderMax, 0, look);
    // The user sees -100..100; the page reads the engine's -128..128.
    slider->SetValueRange(kStoredMin, kStoredMax);
    const wxSize wanted = slider->CalcSize();
    slider->SetSize(size.x > 0 ? size.x : wanted.x, wanted.y > 0 ? wanted.y : size.y);
    return slider;
}

void CAdvancedHSLDlg::OnInitDialog() {
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    // The ">" button takes the end of the vibrance slider's row.
    m_vibrance = MakeSlider(kVibrance, wxPoint(kLeft, top), wxSize(kWidth - kButton - 4, 24), kSliderLook, kVibranceText);
    m_avoidanceButton = new CSurveyButton;
    m_avoidanceButton->Create(this, kAvoidanceButton, L">", wxPoint(kLeft + kWidth - kButton, top),
                              wxSize(kButton, std::max(kButton, m_vibrance->GetSize().y)));
    if (IsThemed()) ApplyThemeToButton(m_avoidanceButton, kAvoidanceTip, false);
    else m_avoidanceButton->SetToolTip(wxString(LoadResourceString(nullptr, kAvoidanceTip)));
    m_avoidanceButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenAvoidancePopup(); });
    // Told when the button first shows on the screen and whenever it moves there.
    m_avoidanceButton->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        event.Skip();
        const wxRect onScreen = m_avoidanceButton->GetScreenRect();
        if (onScreen == m_toldAvoidanceButton) return;
        m_toldAvoidanceButton = onScreen;
        test_events::Event("avoidance button shown")
            .Add("x", onScreen.x)
            .Add("y", onScreen.y)
            .Add("width", onScreen.width)
            .Add("height", onScreen.height);
    });
    top += std::max(m_vibrance->GetSize().y, m_avoidanceButton->GetSize().y) + kGap;
    m_tabs = new CTabCtrlSetGroupColors(this, kTabStrip, wxPoint(kLeft, top), wxSize(kWidth, 28));
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) m_tabs->InsertItem(tab, LoadResourceString(nullptr, kTabTexts[tab]));
    m_tabs->SetCurSel(0);
    m_tabs->Bind(EVT_TAB_SELCHANGE, [this](wxCommandEvent&) { ShowTab(m_tabs->GetCurSel()); });
    top += 28 + 4;
    // Each tab's main slider, captioned with its tab, in one place.
    int curveTop = top;
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        m_main[tab] = MakeSlider(kMainSliders[tab], wxPoint(kLeft, top), wxSize(kWidth, 24), kSliderLook, kTabTexts[tab]);
        curveTop = top + m_main[tab]->GetSize().y + 4;
    }
    m_curve = new CCurveControl(this, kCurve, wxPoint(kLeft, curveTop), wxSize(kCurveWidth, kCurveHeight));
    m_curve->ShowHistogram(0);
    m_curve->ShowMarker(1);
    m_curve->ShowReference(1);
    const int bandTop = curveTop + kCurveHeight + 6;
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab)
        for (int band = 0; band < kAdvancedHslBands; ++band)
            m_bands[tab][band] = MakeSlider(
                kFirstBandSlider[tab] + band,
                wxPoint(kLeft + kBandColumn * (band / kBandRows), bandTop + kBandRowHeight * (band % kBandRows)),
                wxSize(-1, -1), kBandLook, 0);
    const int bottom = MakeResetButton(bandTop + kBandRowHeight * kBandRows + kGap);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, bottom + kLeft));
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Message() == WM_FANCYSLIDER_CHANGED && !m_quiet)
            OnSliderChanged(dynamic_cast<wxWindow*>(notice.Sender()));
        else if (notice.Message() == CCurveControl::CVN_CHANGED && notice.Sender() == m_curve && !m_movingCurve)
            OnCurveChanged();
        else if (notice.Message() == CDlgPopupSliders::kChanged && notice.Sender() == m_avoidancePopup.get() &&
                 SetAvoidanceValue(m_settings.avoidance, int(notice.First()), int(notice.Second())))
            Refresh0();
    });
    ResetControls();
    m_quiet = false;
    Refresh0();
}

HueTable& CAdvancedHSLDlg::TableOf(int tab) {
    return tab == 0 ? m_tables.saturation : tab == 1 ? m_tables.brightness : m_tables.hue;
}

void CAdvancedHSLDlg::UpdateTable(int tab) {
    if (!m_curve) return;
    const std::vector<int> sampled = m_curve->Sample(kHueTableSize);
    HueTable sample{};
    std::copy_n(sampled.begin(), std::min(sampled.size(), sample.size()), sample.begin());
    m_settings.nodes[tab] = CurvePointsOf(m_curve->GetPoints());
    TableOf(tab) = CombinedHueTable(m_settings.bands[tab], sample, m_curve->GetSize().x);
    if (tab == m_tab) m_curve->SetReference(TableOf(tab).data());
}

void CAdvancedHSLDlg::OnSliderChanged(wxWindow* sender) {
    if (!sender) return;
    m_settings.vibrance = m_vibrance->GetValue();
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        m_settings.mainValues[tab] = m_main[tab]->GetValue();
        for (int band = 0; band < kAdvancedHslBands; ++band)
            m_settings.bands[tab][band] = m_bands[tab][band]->GetValue();
    }
    // The main slider lifts the shown curve by its value in pixels.
    m_movingCurve = true;
    m_curve->SetOffset(m_settings.mainValues[m_tab]);
    m_movingCurve = false;
    UpdateTable(m_tab);
    Refresh0();
}

void CAdvancedHSLDlg::OnCurveChanged() {
    UpdateTable(m_tab);
    Refresh0();
}

void CAdvancedHSLDlg::ShowTab(int tab) {
    if (tab < 0 || tab >= kAdvancedHslTabs || !m_curve) return;
    m_tab = tab;
    if (m_tabs->GetCurSel() != tab) m_tabs->SetCurSel(tab);
    m_curve->SetBackground(tab + 1);
    m_curve->SetPoints(CurvePairsOf(m_settings.nodes[tab]));
    // The nodes already stand where the main slider put them.
    m_curve->SetOffsetOnly(m_settings.mainValues[tab]);
    for (int other = 0; other < kAdvancedHslTabs; ++other) {
        m_main[other]->Show(other == tab);
        for (CSafeFancySlider* band : m_bands[other]) band->Show(other == tab);
    }
    m_curve->SetReference(TableOf(tab).data());
    Refresh0();
}

void CAdvancedHSLDlg::SelectTab(int tab) { ShowTab(tab); }

void CAdvancedHSLDlg::ShowSliders() {
    const bool quiet = m_quiet;
    m_quiet = true;
    m_vibrance->SetValue(SliderPositionOfStored(m_settings.vibrance));
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        m_main[tab]->SetValue(SliderPositionOfStored(m_settings.mainValues[tab]));
        for (int band = 0; band < kAdvancedHslBands; ++band)
            m_bands[tab][band]->SetValue(SliderPositionOfStored(m_settings.bands[tab][band]));
    }
    m_quiet = quiet;
}

void CAdvancedHSLDlg::ResetControls() {
    m_tables = {};
    const int shown = m_tab;
    m_settings.mainValues = {};
    m_settings.bands = {};
    m_settings.vibrance = 0;
    for (int tab = kAdvancedHslTabs - 1; tab >= 0; --tab) {
        // Flat at mid-height, offset 0.
        m_tab = tab;
        m_curve->SetBackground(tab + 1);
        m_curve->Reset();
        UpdateTable(tab);
    }
    ShowSliders();
    const bool quiet = m_quiet;
    m_quiet = true;
    ShowTab(shown);
    m_quiet = quiet;
    Refresh0();
}

int CAdvancedHSLDlg::HasEffect(int) {
    if (m_settings.vibrance != 0) return 1;
    for (const HueTable* table : {&m_tables.saturation, &m_tables.brightness, &m_tables.hue})
        for (int32_t entry : *table)
            if (entry != 128) return 1;
    return 0;
}

void CAdvancedHSLDlg::OnImageChanged() { m_filter->SetKeepState(0); }

void CAdvancedHSLDlg::GetSettings(std::wstring& text) {
    if (m_curve) {
        m_settings.controlWidth = m_curve->GetClientSize().x;
        m_settings.controlHeight = m_curve->GetClientSize().y;
    }
    text = WriteAdvancedHslSettings(m_settings);
}

void CAdvancedHSLDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadAdvancedHslSettings(TextOf(*item), m_settings)) return;  // refused: the page stays
    if (!m_curve) return;
    const bool quiet = m_quiet;
    m_quiet = true;
    ShowSliders();
    for (int tab : {1, 2, 0}) {
        ShowTab(tab);
        UpdateTable(tab);
    }
    m_quiet = quiet;
    Refresh0();
}

void CAdvancedHSLDlg::OnActivate() {
    if (auto* drag = dynamic_cast<CDragTool*>(ObserveViewTool(CDragTool::kId, &kToolHint)))
        drag->SetDragThreshold(1, 1);
}

void CAdvancedHSLDlg::OpenAvoidancePopup() {
    if (m_avoidancePopup) m_avoidancePopup->Destroy();
    std::vector<CDlgPopupSliders::Slider> sliders;
    for (size_t i = 0; i < kAvoidanceSliders.size(); ++i)
        sliders.push_back({wxString(LoadResourceString(nullptr, kAvoidanceTexts[i])), kAvoidanceSliders[i],
                           kAvoidanceMin, kAvoidanceMax, AvoidanceValue(m_settings.avoidance, kAvoidanceSliders[i])});
    m_avoidancePopup = new CDlgPopupSliders(this, kAvoidancePopupId, std::move(sliders));
    m_avoidancePopup->ShowFor(m_avoidanceButton);
    const wxRect at = m_avoidancePopup->GetScreenRect();
    test_events::Event("avoidance popup shown")
        .Add("skinStrength", m_settings.avoidance.skinStrength)
        .Add("lipStrength", m_settings.avoidance.lipStrength)
        .Add("skinRange", m_settings.avoidance.skinRange)
        .Add("lipRange", m_settings.avoidance.lipRange)
        .Add("x", at.x)
        .Add("y", at.y)
        .Add("width", at.width)
        .Add("height", at.height);
}

void CAdvancedHSLDlg::SetBandFromDrag(int which, int dy) {
    const int band = which == 0 ? m_pick.first : m_pick.second;
    if (band < 0) return;
    const double weight = which == 0 ? m_pick.firstWeight : m_pick.secondWeight;
    m_bands[m_tab][band]->SetValue(DraggedBandValue(m_pickStart[which], dy, weight));
}

void CAdvancedHSLDlg::Update(int code, void* data) {
    if (code != CDragTool::kDragEvent || !data || !m_host || !m_curve) return;
    const auto& drag = *static_cast<const DragToolEvent*>(data);
    CDIBPtr source;
    m_host->GetSourceImage(&source);
    const double hue = HueUnderPointer(source, drag.current.nx, drag.current.ny);
    switch (drag.kind) {
    case kDragStarted:
        m_pick = PickBands(hue);
        for (int which : {0, 1}) {
            const int band = which == 0 ? m_pick.first : m_pick.second;
            m_pickStart[which] = band < 0 ? 0 : SliderPositionOfStored(m_settings.bands[m_tab][band]);
        }
        break;
    case kDragMoved: {
        if (m_pick.first < 0) break;
        const int dy = drag.start.point.y - drag.current.point.y;
        const bool quiet = m_quiet;
        m_quiet = true;
        SetBandFromDrag(0, dy);
        SetBandFromDrag(1, dy);
        m_quiet = quiet;
        // As the sliders' own report would: the tables follow and the picture renders once.
        OnSliderChanged(m_bands[m_tab][m_pick.first]);
        break;
    }
    case kDragHover: m_curve->SetMarkerPos(float(std::max(0.0, hue))); break;
    default: break;
    }
}

int CAdvancedHSLDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                         int denominator, PixelProgressFunc, void*, int) {
    if (!destination || source.IsNull()) return 0;
    const int sourceKey = source->GetPixelFormat();
    m_filter->SetKeepState(IsSameRenderRequest(numerator, denominator, rect, sourceKey) ? 1 : 0);
    const CVibranceParams params =
        AdvancedHslRecord(m_tables, m_settings.vibrance, m_settings.avoidance, m_engineTables);
    *destination = m_filter->Run(source, params);
    return AnswerRender(*destination, numerator, denominator, rect, sourceKey);
}
