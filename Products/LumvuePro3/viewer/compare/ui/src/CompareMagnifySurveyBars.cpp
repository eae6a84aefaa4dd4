#include "CompareUI/CompareMagnifySurveyBars.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Compare/ICompareHost.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIB.h"
#include "ImageLibUI/ImageView.h"
#include "Options/CompareOptions.h"
#include "ViewerPanes/PaneRules.h"

// ---- magnifier -------------------------------------------------------------------------------

CCompareMagnifySettingsWnd::CCompareMagnifySettingsWnd(
    wxWindow* parent, CCompareOptions* options,
    std::function<void(const std::function<void(MagnifierSettings&)>&)> changeGlass)
    : wxWindow(parent, CCompareMagnifyBar::kSettingsId, wxPoint(0, 0), wxSize(0, kHeight)),
      m_options(options), m_changeGlass(std::move(changeGlass)) {
    auto* pane = dynamic_cast<CViewerPane*>(parent);
    const auto text = [pane](unsigned id, const wchar_t* fallback) {
        return pane ? pane->PaneString(id, fallback) : wxString(fallback);
    };
    m_slider = new wxSlider(this, kPower, kMagnifierMin, kMagnifierMin, kMagnifierMax);
    m_label = new wxStaticText(this, kLabel, text(773, L"Magnification"));
    m_powerText = new wxStaticText(this, kPowerText, wxString());
    m_smoothing = new wxCheckBox(this, kSmoothing, text(716, L"Smooth"));
    m_fixed = new wxCheckBox(this, kFixed, text(817, L"Fixed"));
    SetBackgroundColour(UiColour(GetUiMagnifierSettingsBackColor()));
    for (wxWindow* child : GetChildren()) {
        child->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        child->SetBackgroundColour(UiColour(GetUiMagnifierSettingsBackColor()));
        child->SetForegroundColour(UiColour(GetUiMagnifierSettingsTextColor()));
    }
    // A stored power below the slider's range shows at its minimum.
    m_slider->SetValue(MagnifierSliderPos(options ? options->m_magnifyingGlassPower : kMagnifierMin));
    ShowPower();
    m_smoothing->SetValue(options ? options->m_magnifyingGlassSmoothing != 0 : true);
    const bool smooth = m_smoothing->GetValue();
    m_changeGlass([smooth](MagnifierSettings& s) { s.smoothing = GlassSmoothingValue(smooth); });
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderMoved(); });
    m_smoothing->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSmoothingClicked(); });
    m_fixed->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFixedClicked(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
}

void CCompareMagnifySettingsWnd::Arrange() {
    const int w = GetClientSize().x, h = GetClientSize().y;
    m_slider->SetSize(0, h - 30, std::max(0, w - 125), 30);
    m_powerText->SetSize(w - 125, h - 30, 50, 30);
    m_smoothing->SetSize(w - 75, h - 26, 75, 30);
    m_fixed->SetSize(w - 75, 0, 75, 30);
    m_label->SetSize(0, 0, w, 20);
}

void CCompareMagnifySettingsWnd::ShowPower() {
    const int position = m_slider->GetValue();
    m_changeGlass([position](MagnifierSettings& s) { s.magnification = position / 10.0; });
    m_powerText->SetLabel(MagnifierPowerText(position));
}

void CCompareMagnifySettingsWnd::OnSliderMoved() {
    ShowPower();
    if (m_options) m_options->m_magnifyingGlassPower = m_slider->GetValue();
}

void CCompareMagnifySettingsWnd::OnSmoothingClicked() {
    const bool smooth = m_smoothing->GetValue();
    m_changeGlass([smooth](MagnifierSettings& s) { s.smoothing = GlassSmoothingValue(smooth); });
    if (m_options) m_options->m_magnifyingGlassSmoothing = smooth ? 1 : 0;
}

void CCompareMagnifySettingsWnd::OnFixedClicked() {
    const bool fixed = m_fixed->GetValue();
    m_changeGlass([fixed](MagnifierSettings& s) { s.applyViewZoom = GlassRelativeValue(fixed) != 0; });
    OnSmoothingClicked();
}

void CCompareMagnifySettingsWnd::StepUp() {
    const int position = m_slider->GetValue(), next = MagnifierZoomIn(position);
    if (next == position) return;
    m_slider->SetValue(next);
    ShowPower();
}

void CCompareMagnifySettingsWnd::StepDown() {
    const int position = m_slider->GetValue(), next = MagnifierZoomOut(position);
    if (next == position) return;
    m_slider->SetValue(next);
    ShowPower();
}

CCompareMagnifyBar::CCompareMagnifyBar(wxWindow* parent) : CViewerPane(parent, "CompareMagnifier", kHelpContext) {
    // The glass docked in the pane: a rectangle, smoothed, at 1.0 and 300 pixels.
    m_glass.shape = 0;
    m_glass.smoothing = 1;
    m_glass.docked = true;
    m_glass.magnification = 1.0;
    m_glass.lensSize = 300;
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        Arrange();
    });
}

void CCompareMagnifyBar::CreateContent() {
    if (m_settings) return;
    if (m_view) {
        m_glassWindow = CreateMagnifierWindow(this);
        m_view->SetMagnifierWindow(m_glassWindow);
        m_view->SetMagnifierSettings(m_glass);
        m_view->EnableMagnifier(true);
        m_glassWindow->SetDocument(m_view->GetImage());
        Route(m_glassWindow);
    }
    m_settings = new CCompareMagnifySettingsWnd(this, m_options,
                                                [this](const auto& change) { ChangeGlass(change); });
    Route(m_settings);
    Arrange();
}

void CCompareMagnifyBar::ChangeGlass(const std::function<void(MagnifierSettings&)>& change) {
    change(m_glass);
    if (m_view) m_view->SetMagnifierSettings(m_glass);
    if (m_glassWindow) m_glassWindow->SetSettings(m_glass);
    RedrawMagnifier();
}

void CCompareMagnifyBar::RedrawMagnifier() {
    if (!m_glassWindow) return;
    m_glassWindow->Refresh(false);
    m_glassWindow->Update();
}

void CCompareMagnifyBar::MagnifyStepUp() {
    if (m_settings) m_settings->StepUp();
}

void CCompareMagnifyBar::MagnifyStepDown() {
    if (m_settings) m_settings->StepDown();
}

void CCompareMagnifyBar::Arrange() {
    if (!m_settings) return;
    const wxSize size = GetClientSize();
    const int glassHeight = std::max(0, size.y - CCompareMagnifySettingsWnd::kHeight);
    if (m_glassWindow) m_glassWindow->SetSize(0, 0, size.x, glassHeight);
    m_settings->SetSize(0, glassHeight, size.x, CCompareMagnifySettingsWnd::kHeight);
}

// ---- survey ----------------------------------------------------------------------------------

CCompareSurveyWindowControls::CCompareSurveyWindowControls(wxWindow* parent, ICompareHost* host)
    : wxWindow(parent, CCompareSurveyBar::kControlsId, wxPoint(0, 0), wxSize(0, kHeight)), m_host(host) {
    m_slider = new wxSlider(this, kSlider, kSurveySliderMin, kSurveySliderMin, kSurveySliderMax);
    m_text = new wxStaticText(this, kText, wxString());
    SetBackgroundColour(UiColour(GetUiSurveyControlsBackColor()));
    for (wxWindow* child : GetChildren()) {
        child->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        child->SetBackgroundColour(UiColour(GetUiSurveyControlsBackColor()));
        child->SetForegroundColour(UiColour(GetUiSurveyControlsTextColor()));
    }
    ShowZoom();
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderMoved(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const int w = GetClientSize().x, h = GetClientSize().y;
        m_slider->SetSize(0, h - kHeight, std::max(0, w - 40), kHeight);
        m_text->SetSize(w - 40, h - kHeight, 40, kHeight);
        event.Skip();
    });
    // The wheel goes to the pane, which routes it as the other panes do.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (wxWindow* pane = GetParent()) pane->GetEventHandler()->ProcessEvent(event);
    });
}

void CCompareSurveyWindowControls::ShowZoom() { m_text->SetLabel(SurveySliderText(m_slider->GetValue())); }

void CCompareSurveyWindowControls::SetZoomPercent(int percent) {
    m_slider->SetValue(SurveySliderPos(percent));
    ShowZoom();
}

void CCompareSurveyWindowControls::OnSliderMoved() {
    ShowZoom();
    if (m_host) m_host->OnSurveyZoom(m_slider->GetValue() * 10);
}

CCompareSurveyBar::CCompareSurveyBar(wxWindow* parent) : CViewerPane(parent, "CompareSurvey", kHelpContext) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
        dc.Clear();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
}

void CCompareSurveyBar::SetSurvey(ImageView* view, ICompareHost* host) {
    m_view = view;
    m_host = host;
    EnsureContent();
    m_controls->SetHost(host);
    UpdateSurvey();
}

void CCompareSurveyBar::SetSurveyView(ImageView* view) {
    m_view = view;
    if (m_survey) m_survey->SetView(view);
    UpdateSurvey();
}

void CCompareSurveyBar::CreateContent() {
    if (m_controls) return;
    m_controls = new CCompareSurveyWindowControls(this, m_host);
    Route(m_controls);
    Arrange();
}

void CCompareSurveyBar::SetZoomPercent(int percent) {
    if (m_controls) m_controls->SetZoomPercent(percent);
}

void CCompareSurveyBar::UpdateSurvey() {
    Image* image = m_view ? m_view->GetImage() : nullptr;
    if (!m_controls || !image) return;
    if (!m_survey) {
        m_survey = CreateSurveyWindow(this);
        Route(m_survey);
    }
    m_survey->SetView(m_view);
    const CDIBPtr page = image->GetPageDIB();
    m_pictureSize = page.IsNull() ? wxSize() : wxSize(page->GetWidth(), page->GetHeight());
    m_survey->SetPicture(page);
    m_view->ShowSurveyWindow(m_survey);
    Arrange();
}

void CCompareSurveyBar::Arrange() {
    if (!m_controls) return;
    const wxSize size = GetClientSize();
    const int height = std::max(0, size.y - CCompareSurveyWindowControls::kHeight);
    if (m_survey) {
        // The picture keeps its shape, fitted into the area above the strip.
        wxRect area(0, 0, size.x, height);
        if (m_pictureSize.x > 0 && m_pictureSize.y > 0 && size.x > 0 && height > 0) {
            const double scale = std::min(double(size.x) / m_pictureSize.x, double(height) / m_pictureSize.y);
            const int w = std::max(1, int(std::lround(m_pictureSize.x * scale)));
            const int h = std::max(1, int(std::lround(m_pictureSize.y * scale)));
            area = wxRect((size.x - w) / 2, (height - h) / 2, w, h);
        }
        m_survey->SetSize(area);
    }
    m_controls->SetSize(0, height, size.x, CCompareSurveyWindowControls::kHeight);
}
