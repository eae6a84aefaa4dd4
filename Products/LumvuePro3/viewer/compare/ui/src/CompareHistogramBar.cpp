/*
 * Shows a histogram plot above a strip of four channel check boxes and keeps both in step with the
 * comparison options. The pane holds on to the image it is given and makes plot and strip together
 * in CreateContent, so its other methods test m_display before they touch either. A click on a box
 * goes straight to the plot and is then written into the options. The pane reads those options
 * again when it is shown.
 */
#include "CompareUI/CompareHistogramBar.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Options/CompareOptions.h"
#include "ViewerPanes/PaneRules.h"

namespace {

const wchar_t* const kBoxTexts[4] = {L"R", L"G", L"B", L"L"};

// The index follows kBoxTexts and the box ids counted from kRed: 0 red, 1 green, 2 blue, 3 grey.
// There is no range check, so a caller passes 0 to 3. The pointer leads into the options, so a
// write through it changes the setting itself.
int* SwitchOf(CCompareOptions& o, int index) {
    int* switches[4] = {&o.m_histRed, &o.m_histGreen, &o.m_histBlue, &o.m_histGrey};
    return switches[index];
}

}  // namespace

CCompareHistogramSettingsWnd::CCompareHistogramSettingsWnd(wxWindow* parent, HistogramDisplay* display,
                                                           CCompareOptions* options)
    : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(0, kHeight)), m_display(display), m_options(options) {
    SetBackgroundColour(UiColour(GetUiColorEntry(156)));
    for (int i = 0; i < 4; ++i) {
        auto* box = new wxCheckBox(this, kRed + i, kBoxTexts[i]);
        box->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        // Without options just box 3, the grey channel, starts ticked, which matches the default
        // in ApplyHistogramOptions.
        box->SetValue(options ? *SwitchOf(*options, i) != 0 : i == 3);
        box->SetBackgroundColour(UiColour(GetUiColorEntry(156)));
        box->SetForegroundColour(UiColour(GetUiColorEntry(157)));
        m_boxes[size_t(i)] = box;
    }
    Bind(wxEVT_CHECKBOX, &CCompareHistogramSettingsWnd::OnBox, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
}

void CCompareHistogramSettingsWnd::Arrange() {
    for (int i = 0; i < 3; ++i) m_boxes[size_t(i)]->SetSize(40 * i, 0, 40, kHeight);
    // The last box takes what the three 40 pixel boxes leave: 80 pixels in a strip 200 wide. In a
    // strip 130 wide it still gets 40, and the strip's edge cuts it off.
    m_boxes[3]->SetSize(120, 0, std::max(40, GetClientSize().x - 120), kHeight);
}

// Reads the boxes rather than the options, so a click takes effect on the plot even when m_options
// is null.
void CCompareHistogramSettingsWnd::ApplyChoice() {
    const HistogramChannels c{m_boxes[0]->GetValue(), m_boxes[1]->GetValue(), m_boxes[2]->GetValue(),
                              m_boxes[3]->GetValue()};
    m_display->SetDisplay(HistogramChannelMode(c), c.red, c.green, c.blue, c.grey, nullptr, 1);
}

void CCompareHistogramSettingsWnd::OnBox(wxCommandEvent& event) {
    ApplyChoice();
    const int index = event.GetId() - kRed;
    // The constructor numbered the boxes kRed + i, so the difference is the switch's index. The
    // range test keeps a check box event with some other id from reading past the four switches.
    if (m_options && index >= 0 && index < 4) *SwitchOf(*m_options, index) = event.IsChecked() ? 1 : 0;
}

CCompareHistogramBar::CCompareHistogramBar(wxWindow* parent) : CViewerPane(parent, "CompareHistogram", kHelpContext) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Skipped first because the handler returns early while there is no content.
        event.Skip();
        if (!m_display) return;
        m_display->Show(event.IsShown());
        // Options changed while the pane was hidden reach the plot here.
        if (event.IsShown()) ApplyHistogramOptions();
        Arrange();
    });
}

void CCompareHistogramBar::CreateContent() {
    // A second call would otherwise put another plot and strip on top of the first pair.
    if (m_display) return;
    m_display = new HistogramDisplay(this, kDisplayId);
    auto& plot = m_display->Plot();
    plot.showFrame = false;
    plot.backgroundTop = GetUiColorEntry(153);
    plot.backgroundBottom = GetUiColorEntry(154);
    plot.marginLeft = 4, plot.marginTop = 2, plot.marginRight = 4, plot.marginBottom = 0;
    m_settings = new CCompareHistogramSettingsWnd(this, m_display, m_options);
    if (!m_image.IsNull()) m_display->SetImage(m_image);
    ApplyHistogramOptions();
    Route(m_display);
    Route(m_settings);
    Arrange();
}

void CCompareHistogramBar::ApplyHistogramOptions() {
    if (!m_display) return;
    const bool red = m_options && m_options->m_histRed, green = m_options && m_options->m_histGreen,
               blue = m_options && m_options->m_histBlue, grey = !m_options || m_options->m_histGrey;
    m_display->SetDisplay(3, red, green, blue, grey, nullptr, 1);
}

void CCompareHistogramBar::SetHistogramImage(const CDIBPtr& image) {
    // Kept for a content made later: a tab not shown yet has no display.
    m_image = image;
    if (m_display) m_display->SetImage(image);
}

void CCompareHistogramBar::Arrange() {
    if (!m_display) return;
    const wxSize size = GetClientSize();
    const int strip = CCompareHistogramSettingsWnd::kHeight;
    m_display->SetSize(0, 0, size.x, std::max(0, size.y - strip));
    // In a pane lower than the strip the plot gets height 0 and the strip starts at y 0, never
    // above the pane.
    m_settings->SetSize(0, std::max(0, size.y - strip), size.x, strip);
}
