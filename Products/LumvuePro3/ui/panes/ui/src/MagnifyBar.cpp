/*
 * A docked magnifier: a glass above a strip with a power slider and two boxes. CMagnifyBar holds
 * one MagnifierSettings record, and the strip changes it through UpdateGlass, which passes it on
 * to the image view and the glass window and repaints. User choices are written through the
 * pointers in MagnifierKeeping, which lead into the viewer options, so those options must outlive
 * the pane. SetViewerOptions belongs before CreateContent, since the strip reads the stored values
 * while it is built.
 */
#include "ViewerPanesUI/MagnifyBar.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "ChromeUI/UiDrawing.h"
#include "ImageLibUI/ImageView.h"
#include "Options/ViewerOptions.h"
#include "ViewerPanes/PaneRules.h"

CMagnifySettingsWnd::CMagnifySettingsWnd(CMagnifyBar* pane, const MagnifierKeeping& keeping)
    : wxWindow(pane, CMagnifyBar::kSettingsId, wxPoint(0, 0), wxSize(0, kHeight)), m_pane(pane), m_keeping(keeping) {
    m_slider = new wxSlider(this, kPower, kMagnifierMin, kMagnifierMin, kMagnifierMax);
    m_label = new wxStaticText(this, kLabel, pane->PaneString(773, L"Magnification"));
    m_powerText = new wxStaticText(this, kPowerText, wxString());
    m_smoothing = new wxCheckBox(this, kSmoothing, pane->PaneString(716, L"Smooth"));
    m_fixed = new wxCheckBox(this, kFixed, pane->PaneString(817, L"Fixed"));
    for (wxWindow* child : GetChildren()) child->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    // A stored power below the slider's range shows at its minimum.
    m_slider->SetValue(MagnifierSliderPos(keeping.power ? *keeping.power : kMagnifierMin));
    // Setting a wx control from code sends no event, so each start value is passed to the glass by
    // hand. Where nothing is stored, the power is the minimum and both boxes are ticked.
    ApplyPower();
    m_smoothing->SetValue(keeping.smoothing ? *keeping.smoothing != 0 : true);
    ApplySmoothing();
    m_fixed->SetValue(keeping.fixed ? *keeping.fixed != 0 : true);
    m_pane->UpdateGlass([this](MagnifierSettings& s) { s.applyViewZoom = GlassRelativeValue(m_fixed->GetValue()) != 0; });

    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderMoved(); });
    m_smoothing->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSmoothingClicked(); });
    m_fixed->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFixedClicked(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Arrange();
        e.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        FillRectSolid(dc, wxRect(GetClientSize()), GetUiMagnifierSettingsBackColor());
    });
    Recolour();
}

// Laid out from the right edge: in a strip 300 wide the slider ends at 175, the power text spans
// 175 to 225 and the boxes take the last 75. The slider and label widths stop at 0, because wx
// reads a width of -1 as a default and not as a size.
void CMagnifySettingsWnd::Arrange() {
    const int w = GetClientSize().x, h = GetClientSize().y;
    m_label->SetSize(7, 0, std::max(0, w - 7), 20);
    m_fixed->SetSize(w - 75, 0, 75, 30);
    m_slider->SetSize(0, h - 30, std::max(0, w - 125), 30);
    m_powerText->SetSize(w - 125, h - 30, 50, 30);
    m_smoothing->SetSize(w - 75, h - 26, 75, 30);
}

// The slider counts in tenths: position 25 means a magnification of 2.5. Nothing is stored here;
// only OnSliderMoved writes the power to the options.
void CMagnifySettingsWnd::ApplyPower() {
    const int pos = m_slider->GetValue();
    m_pane->UpdateGlass([pos](MagnifierSettings& s) { s.magnification = pos / 10.0; });
    m_powerText->SetLabel(MagnifierPowerText(pos));
}

void CMagnifySettingsWnd::ApplySmoothing() {
    const bool smooth = m_smoothing->GetValue();
    m_pane->UpdateGlass([smooth](MagnifierSettings& s) { s.smoothing = GlassSmoothingValue(smooth); });
}

void CMagnifySettingsWnd::OnSliderMoved() {
    ApplyPower();
    // The stored value is the slider position in tenths, not the factor.
    if (m_keeping.power) *m_keeping.power = m_slider->GetValue();
    m_pane->ReturnFocus();
}

void CMagnifySettingsWnd::OnSmoothingClicked() {
    ApplySmoothing();
    if (m_keeping.smoothing) *m_keeping.smoothing = m_smoothing->GetValue() ? 1 : 0;
    m_pane->ReturnFocus();
}

void CMagnifySettingsWnd::OnFixedClicked() {
    const bool fixed = m_fixed->GetValue();
    m_pane->UpdateGlass([fixed](MagnifierSettings& s) { s.applyViewZoom = GlassRelativeValue(fixed) != 0; });
    if (m_keeping.fixed) *m_keeping.fixed = fixed ? 1 : 0;
    // This call also returns the focus to the viewer, so the handler needs no ReturnFocus of its
    // own.
    OnSmoothingClicked();  // the glass gets the smoothing state again
}

// An unchanged position means no step is left, and the glass is not touched. Otherwise ApplyPower
// must follow, since moving the slider from code sends no slider event.
void CMagnifySettingsWnd::ZoomIn() {
    const int pos = m_slider->GetValue(), next = MagnifierZoomIn(pos);
    if (next == pos) return;
    m_slider->SetValue(next);
    ApplyPower();
}

void CMagnifySettingsWnd::ZoomOut() {
    const int pos = m_slider->GetValue(), next = MagnifierZoomOut(pos);
    if (next == pos) return;
    m_slider->SetValue(next);
    ApplyPower();
}

void CMagnifySettingsWnd::Recolour() {
    SetBackgroundColour(UiColour(GetUiMagnifierSettingsBackColor()));
    for (wxWindow* child : GetChildren()) {
        child->SetBackgroundColour(UiColour(GetUiMagnifierSettingsBackColor()));
        child->SetForegroundColour(UiColour(GetUiMagnifierSettingsTextColor()));
    }
    Refresh();
}

CMagnifyBar::CMagnifyBar(wxWindow* parent, const char* name, unsigned helpContext)
    : CViewerPane(parent, name, helpContext) {
    m_glass.docked = true;
    m_glass.shape = 0;
    m_glass.magnification = 1.0;
    // Holds only until Arrange replaces it with a size taken from the pane.
    m_glass.lensSize = 300;
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Arrange();
        e.Skip();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        Arrange();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        if (m_settings) m_settings->Recolour();
        RefreshGlass();
        e.Skip();
    });
}

// Without an image view the pane gets only its strip. The glass is made before the strip because
// the strip's constructor already calls UpdateGlass with the start values. A set m_settings marks
// the content as built, and Arrange waits for it.
void CMagnifyBar::CreateContent() {
    if (m_settings) return;
    if (m_view) {
        m_glassWindow = CreateMagnifierWindow(this);
        m_view->SetMagnifierWindow(m_glassWindow);
        m_view->SetMagnifierSettings(m_glass);
        m_view->EnableMagnifier(true);  // it hands the glass the view's document when it may be read
        Route(m_glassWindow);
    }
    m_settings = new CMagnifySettingsWnd(this, m_keeping);
    Route(m_settings);
    Arrange();
}

// Null options clear the pointers; a strip built after that starts from its defaults and stores
// nothing.
void CMagnifyBar::SetViewerOptions(CViewerOptions* options) {
    m_keeping = options ? MagnifierKeeping{&options->m_magnifyingGlassPower, &options->m_magnifyingGlassSmoothing,
                                           &options->m_magnifyingGlassFixed}
                        : MagnifierKeeping{};
}

void CMagnifyBar::UpdateGlass(const std::function<void(MagnifierSettings&)>& change) {
    change(m_glass);
    if (m_view) m_view->SetMagnifierSettings(m_glass);
    if (m_glassWindow) {
        // The size is read before and set again after SetSettings, so the docked layout holds
        // whatever the new settings do to the window.
        const wxSize size = m_glassWindow->GetSize();
        m_glassWindow->SetSettings(m_glass);
        m_glassWindow->SetSize(size);
    }
    RefreshGlass();
}

void CMagnifyBar::RefreshGlass() {
    if (m_glassWindow) {
        m_glassWindow->Refresh(false);
        // Paints at once and does not wait for the event loop, so the glass keeps up while the
        // slider is dragged.
        m_glassWindow->Update();
    }
}

void CMagnifyBar::ZoomIn() {
    if (m_settings) m_settings->ZoomIn();
}

void CMagnifyBar::ZoomOut() {
    if (m_settings) m_settings->ZoomOut();
}

void CMagnifyBar::Arrange() {
    if (!m_settings) return;
    const wxSize size = GetClientSize();
    const int glassHeight = std::max(0, size.y - CMagnifySettingsWnd::kHeight);
    if (m_glassWindow) {
        // The lens takes the longer side: a glass area 200 wide and 320 high gives 320, so it is
        // not smaller than the window in either direction. The window's own size is set after the
        // settings, as in UpdateGlass.
        m_glass.lensSize = std::max(size.x, glassHeight);
        m_glassWindow->SetSettings(m_glass);
        m_glassWindow->SetSize(0, 0, size.x, glassHeight);
    }
    m_settings->SetSize(0, glassHeight, size.x, CMagnifySettingsWnd::kHeight);
}
