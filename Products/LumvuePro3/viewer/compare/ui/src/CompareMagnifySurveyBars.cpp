/*
 * Binds the magnifier pane to the comparison's options and runs the survey pane, which stacks a
 * small picture of the page above a zoom slider. The slider strip is made with the pane's content,
 * while the survey window waits until UpdateSurvey finds a view with an image. A slider move goes
 * out to the host as a percentage; a zoom set elsewhere comes in through SetZoomPercent and just
 * moves slider and label. A new picture reaches the pane by way of UpdateSurvey.
 */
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
#include "ViewerPanesUI/SurveyBar.h"

// ---- magnifier -------------------------------------------------------------------------------

CCompareMagnifyBar::CCompareMagnifyBar(wxWindow* parent) : CMagnifyBar(parent, "CompareMagnifier", kHelpContext) {}

// The pointers lead to the options' own fields, not to copies, so the options must live as long as
// the base class uses them. With null options m_fixed is still handed over.
void CCompareMagnifyBar::SetOptions(CCompareOptions* options) {
    SetKeeping(options ? MagnifierKeeping{&options->m_magnifyingGlassPower, &options->m_magnifyingGlassSmoothing, &m_fixed}
                       : MagnifierKeeping{nullptr, nullptr, &m_fixed});
}

// ---- survey ----------------------------------------------------------------------------------

CCompareSurveyWindowControls::CCompareSurveyWindowControls(wxWindow* parent, ICompareHost* host)
    : wxWindow(parent, CCompareSurveyBar::kControlsId, wxPoint(0, 0), wxSize(0, kHeight)), m_host(host) {
    m_slider = new wxSlider(this, kSlider, kSurveySliderMin, kSurveySliderMin, kSurveySliderMax);
    m_text = new wxStaticText(this, kText, wxString());
    SetBackgroundColour(UiColour(GetUiSurveyControlsBackColor()));
    // The children at this point are the slider and the label, so both get font and colours; a
    // child made after the loop would miss them.
    for (wxWindow* child : GetChildren()) {
        child->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        child->SetBackgroundColour(UiColour(GetUiSurveyControlsBackColor()));
        child->SetForegroundColour(UiColour(GetUiSurveyControlsTextColor()));
    }
    ShowZoom();
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderMoved(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const int w = GetClientSize().x, h = GetClientSize().y;
        // The label keeps the right 40 pixels and the slider gets the rest, 160 in a strip 200
        // wide. The limit at 0 covers a strip narrower than the label.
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
    // Setting a wxSlider from code sends no slider event, so the host is not called back with a
    // zoom it has just given. The label has to be renewed by hand for the same reason.
    m_slider->SetValue(SurveySliderPos(percent));
    ShowZoom();
}

void CCompareSurveyWindowControls::OnSliderMoved() {
    ShowZoom();
    // One slider step is ten percent: position 15 asks the host for 150.
    if (m_host) m_host->OnSurveyZoom(m_slider->GetValue() * 10);
}

CCompareSurveyBar::CCompareSurveyBar(wxWindow* parent) : CViewerPane(parent, "CompareSurvey", kHelpContext) {
    // Leaves the background to the paint handler below, as wxAutoBufferedPaintDC requires, so that
    // handler has to fill the whole client area.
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
    // Stored before EnsureContent because CreateContent passes m_host to the strip. The SetHost
    // call below serves a strip that was made earlier with another host.
    m_host = host;
    EnsureContent();
    m_controls->SetHost(host);
    UpdateSurvey();
}

void CCompareSurveyBar::SetSurveyView(ImageView* view) {
    m_view = view;
    // Done here as well as in UpdateSurvey, which returns before its own SetView when the new view
    // is null or has no image.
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
    // Set before Arrange, which hands this size to SurveyPictureArea; a null page counts as 0 by
    // 0.
    m_pictureSize = page.IsNull() ? wxSize() : wxSize(page->GetWidth(), page->GetHeight());
    m_survey->SetPicture(page);
    m_view->ShowSurveyWindow(m_survey);
    Arrange();
}

void CCompareSurveyBar::Arrange() {
    if (!m_controls) return;
    const wxSize size = GetClientSize();
    const int height = std::max(0, size.y - CCompareSurveyWindowControls::kHeight);
    if (m_survey) m_survey->SetSize(SurveyPictureArea(size, m_pictureSize, CCompareSurveyWindowControls::kHeight));
    m_controls->SetSize(0, height, size.x, CCompareSurveyWindowControls::kHeight);
}
