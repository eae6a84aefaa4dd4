/*
 * Lays out and paints a pane that shows a small picture of the page above a strip with a zoom
 * slider. CreateContent makes the strip, UpdateSurvey makes the picture window when a picture is
 * first there to show, and Arrange places both. Zoom runs both ways: moving the slider calls the
 * host's ZoomTo, and SetZoom moves the slider to match a zoom set elsewhere.
 */
#include "ViewerPanesUI/SurveyBar.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/dcbuffer.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ImageLibUI/CompanionWindows.h"
#include "ImageLibUI/ImageView.h"
#include "ViewerPanes/PaneRules.h"

// Fits the picture into the pane above the strip and centres it, keeping its proportions. A 400 by
// 100 picture in a 200 by 300 pane with a strip of 50 has 250 rows to use, so the scale is
// min(0.5, 2.5) = 0.5 and the result is 200 by 50 at (0, 100).
wxRect SurveyPictureArea(const wxSize& pane, const wxSize& picture, int strip) {
    const int height = std::max(0, pane.y - strip);
    // With no picture size there is nothing to scale and the division below would fail, so the
    // whole area is given.
    if (picture.x <= 0 || picture.y <= 0 || pane.x <= 0 || height <= 0) return wxRect(0, 0, pane.x, height);
    const double scale = std::min(double(pane.x) / picture.x, double(height) / picture.y);
    const int w = std::max(1, int(std::lround(picture.x * scale)));
    // A very flat picture could round to no rows: 10000 by 10 at scale 0.02 gives 0.2, which is
    // raised to 1.
    const int h = std::max(1, int(std::lround(picture.y * scale)));
    return wxRect((pane.x - w) / 2, (height - h) / 2, w, h);
}

CSurveyWindowControls::CSurveyWindowControls(CViewerPane* pane)
    : wxWindow(pane, CSurveyBar::kControlsId, wxPoint(0, 0), wxSize(0, kHeight)), m_pane(pane) {
    m_slider = new wxSlider(this, kSlider, kSurveySliderMin, kSurveySliderMin, kSurveySliderMax);
    m_text = new wxStaticText(this, kText, SurveySliderText(kSurveySliderMin));
    m_text->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderMoved(); });
    m_slider->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        // Focus goes back to the viewer after the current event is done, so that the slider can
        // finish its own handling of the button first.
        CallAfter([this] { m_pane->ReturnFocus(); });
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Arrange();
        e.Skip();
    });
    // Comes after both children exist, because it colours whatever GetChildren returns.
    Recolour();
}

void CSurveyWindowControls::Arrange() {
    const int w = GetClientSize().x, h = GetClientSize().y;
    // The last 40 pixels are kept for the text: at a width of 200 the slider gets 160.
    m_slider->SetSize(0, h - kHeight, std::max(0, w - 40), kHeight);
    m_text->SetSize(w - 40, h - kHeight, 40, kHeight);
}

void CSurveyWindowControls::SetPosition(int pos) {
    m_slider->SetValue(pos);
    // The label is made from the value the slider now holds, so the two agree even if it did not
    // take pos as given.
    m_text->SetLabel(SurveySliderText(m_slider->GetValue()));
}

void CSurveyWindowControls::OnSliderMoved() {
    const int pos = m_slider->GetValue();
    m_text->SetLabel(SurveySliderText(pos));
    if (IViewerHost* host = m_pane->GetViewerHost()) host->ZoomTo(SurveyZoomFactor(pos), 1.0);
}

void CSurveyWindowControls::Recolour() {
    SetBackgroundColour(UiColour(GetUiSurveyControlsBackColor()));
    for (wxWindow* child : GetChildren()) {
        child->SetBackgroundColour(UiColour(GetUiSurveyControlsBackColor()));
        child->SetForegroundColour(UiColour(GetUiSurveyControlsTextColor()));
    }
    Refresh();
}

CSurveyBar::CSurveyBar(wxWindow* parent) : CViewerPane(parent, "Navigator", 11530) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        // Until CreateContent has run there is no strip, and the gradient covers the whole pane.
        const int strip = m_controls ? CSurveyWindowControls::kHeight : 0;
        DrawGradientFill(dc, wxRect(0, 0, size.x, std::max(0, size.y - strip)), UiColour(GetUiSurveyTopColor()),
                         UiColour(GetUiSurveyBottomColor()), false, false);
        if (strip) FillRectSolid(dc, wxRect(0, size.y - strip, size.x, strip), GetUiSurveyControlsBackColor());
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Arrange();
        e.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        if (m_controls) m_controls->Recolour();
        Refresh();
        e.Skip();
    });
}

void CSurveyBar::CreateContent() {
    // A second call must not make a second strip. The Arrange below is needed because size events
    // before this point found no controls and did nothing.
    if (m_controls) return;
    m_controls = new CSurveyWindowControls(this);
    Route(m_controls);
    Arrange();
    // A picture shown before the pane's first show is taken now.
    if (m_view && m_view->GetImage() && !m_view->IsDecodeThreadRunning()) UpdateSurvey();
}

void CSurveyBar::SetZoom(double percent) {
    if (m_controls) m_controls->SetPosition(SurveySliderPos(percent));
}

void CSurveyBar::UpdateSurvey() {
    Image* image = m_view ? m_view->GetImage() : nullptr;
    if (!m_controls || !image) return;
    if (!m_survey) {
        m_survey = CreateSurveyWindow(this);
        m_survey->SetView(m_view);
        Route(m_survey);
    }
    const CDIBPtr page = image->GetPageDIB();
    // A page without a picture gives a zero size, for which SurveyPictureArea returns the whole
    // area above the strip.
    m_pictureSize = page.IsNull() ? wxSize() : wxSize(page->GetWidth(), page->GetHeight());
    m_survey->SetPicture(page);
    Arrange();
}

void CSurveyBar::Arrange() {
    if (!m_controls) return;
    const wxSize size = GetClientSize();
    const int height = std::max(0, size.y - CSurveyWindowControls::kHeight);
    if (m_survey) m_survey->SetSize(SurveyPictureArea(size, m_pictureSize, CSurveyWindowControls::kHeight));
    m_controls->SetSize(0, height, size.x, CSurveyWindowControls::kHeight);
}
