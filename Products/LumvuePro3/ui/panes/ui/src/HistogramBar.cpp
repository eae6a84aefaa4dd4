/*
 * Shows an image's histogram with a strip of four channel boxes under it. A click on a box goes to
 * the display first, then into the viewer options if there are any, and the focus returns to the
 * viewer. The content is built once, by CreateContent or the first SetImage, and until then the
 * pane's size, show and colour handlers find no display to work on. Showing the pane also tells
 * the viewer window and loads the channels from the options again.
 */
#include "ViewerPanesUI/HistogramBar.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/dcbuffer.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/DrawingHelpers.h"
#include "Options/ViewerOptions.h"

namespace {

const wchar_t* const kBoxTexts[4] = {L"Red", L"Green", L"Blue", L"Grey"};
constexpr int kBoxWidth = 40;

// The option behind a box id. The ids must run from kRed to kGrey in the order of the array, so
// kRed gives index 0. There is no range check here; callers keep to those ids.
int* OptionOf(CViewerOptions& o, int id) {
    int* values[4] = {&o.m_histRed, &o.m_histGreen, &o.m_histBlue, &o.m_histGrey};
    return values[id - CHistogramSettingsWnd::kRed];
}

}  // namespace

// The boxes start from the stored options; without options red, green and blue are on and grey is
// off. Nothing goes to the display yet: the pane calls ApplyChoice once the strip exists.
CHistogramSettingsWnd::CHistogramSettingsWnd(wxWindow* parent, HistogramDisplay* display, CViewerOptions* options,
                                             CViewerPane* pane)
    : wxWindow(parent, CHistogramBar::kSettingsId, wxPoint(0, 0), wxSize(0, kHeight)),
      m_display(display), m_options(options), m_pane(pane) {
    for (int id = kRed; id <= kGrey; ++id) {
        // The caption ids run in step with the boxes: the third box, Blue, asks for text 12074 and
        // falls back to its entry in kBoxTexts.
        wxCheckBox* box = new wxCheckBox(this, id, pane->PaneString(12072 + (id - kRed), kBoxTexts[id - kRed]));
        box->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        box->SetValue(options ? *OptionOf(*options, id) != 0 : id != kGrey);
        m_boxes[id - kRed] = box;
    }
    Bind(wxEVT_CHECKBOX, &CHistogramSettingsWnd::OnBox, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Arrange();
        e.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        FillRectSolid(dc, wxRect(GetClientSize()), GetUiHistogramSettingsBackColor());
    });
    Recolour();
}

HistogramChannels CHistogramSettingsWnd::Channels() const {
    return {m_boxes[0]->GetValue(), m_boxes[1]->GetValue(), m_boxes[2]->GetValue(), m_boxes[3]->GetValue()};
}

void CHistogramSettingsWnd::ApplyChoice() {
    const HistogramChannels c = Channels();
    m_display->SetDisplay(HistogramChannelMode(c), c.red, c.green, c.blue, c.grey, nullptr, 1);
}

void CHistogramSettingsWnd::Arrange() {
    // Each box is 40 pixels, or as wide as its caption needs where the font asks for more.
    int widths[4], total = 0;
    for (int i = 0; i < 4; ++i) total += widths[i] = std::max(kBoxWidth, m_boxes[i]->GetBestSize().x);
    const int width = GetClientSize().x;
    int x = HistogramStripIndent(width, total);
    for (int i = 0; i < 3; ++i) {
        m_boxes[i]->SetSize(x, 0, widths[i], kHeight);
        x += widths[i];
    }
    // The last box also takes the space up to the right edge. With four 40 pixel boxes starting at
    // x = 10 in a strip 200 wide, it begins at 130 and becomes 70 wide. In a strip too narrow for
    // all of them it keeps its own width and is cut off.
    m_boxes[3]->SetSize(x, 0, std::max(widths[3], width - x), kHeight);
}

// The display gets the state of all four boxes, but only the clicked channel is written to the
// options, as 1 or 0.
void CHistogramSettingsWnd::OnBox(wxCommandEvent& event) {
    ApplyChoice();
    if (m_options && event.GetId() >= kRed && event.GetId() <= kGrey)
        *OptionOf(*m_options, event.GetId()) = event.IsChecked() ? 1 : 0;
    m_pane->ReturnFocus();
}

void CHistogramSettingsWnd::Recolour() {
    SetBackgroundColour(UiColour(GetUiHistogramSettingsBackColor()));
    for (wxCheckBox* box : m_boxes) {
        box->SetBackgroundColour(UiColour(GetUiHistogramSettingsBackColor()));
        box->SetForegroundColour(UiColour(GetUiHistogramSettingsTextColor()));
    }
    Refresh();
}

CHistogramBar::CHistogramBar(wxWindow* parent, bool createContentAtOnce) : CViewerPane(parent, "Histogram", 11510) {
    // wxAutoBufferedPaintDC needs this style; the paint handler then covers the whole client area
    // itself, with no separate erase before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        DrawGradientFill(dc, wxRect(GetClientSize()), UiColour(GetUiHistogramTopColor()),
                         UiColour(GetUiHistogramBottomColor()), false, false);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Arrange();
        e.Skip();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        // Before CreateContent there is nothing to show or hide, and the viewer is not told
        // either.
        if (!m_display) return;
        m_display->Show(e.IsShown());
        if (IViewerHost* host = GetViewerHost(); host && host->GetViewerWindow()) {
            wxCommandEvent shown(EVT_VIEWER_PANE_SHOWN, kPaneShownId);
            shown.SetInt(e.IsShown() ? 1 : 0);
            shown.SetEventObject(this);
            host->GetViewerWindow()->GetEventHandler()->ProcessEvent(shown);
        }
        if (e.IsShown()) {
            // The options are read anew on each showing, so channels changed there while the pane
            // was hidden reach the display. Without options the defaults of HistogramChannels
            // apply.
            HistogramChannels c;
            if (m_options) c = {m_options->m_histRed != 0, m_options->m_histGreen != 0, m_options->m_histBlue != 0,
                                m_options->m_histGrey != 0};
            m_display->SetDisplay(3, c.red, c.green, c.blue, c.grey, nullptr, 1);
        }
        Arrange();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        Recolour();
        e.Skip();
    });
    if (createContentAtOnce) CreateContent();
}

// Does nothing after the first call. The display comes first because the strip is handed its
// pointer, and the strip reads its start values from m_options as they are now.
void CHistogramBar::CreateContent() {
    if (m_display) return;
    m_display = new HistogramDisplay(this, kDisplayId);
    auto& plot = m_display->Plot();
    plot.marginLeft = 5, plot.marginTop = 5, plot.marginRight = 5, plot.marginBottom = 2;
    m_settings = new CHistogramSettingsWnd(this, m_display, m_options, this);
    // The channels of the boxes from the start: a pane shown with the frame gets no show event.
    m_settings->ApplyChoice();
    Route(m_display);
    Route(m_settings);
    Recolour();
    Arrange();
}

// The strip keeps its fixed height at the bottom and the display gets the rest. In a pane lower
// than the strip the display's height is 0 and the strip starts at y = 0.
void CHistogramBar::Arrange() {
    if (!m_display) return;
    const wxSize size = GetClientSize();
    m_display->SetSize(0, 0, size.x, std::max(0, size.y - CHistogramSettingsWnd::kHeight));
    m_settings->SetSize(0, std::max(0, size.y - CHistogramSettingsWnd::kHeight), size.x, CHistogramSettingsWnd::kHeight);
}

// The plot holds its own colour values, so they have to be assigned again after a change of
// colours; a refresh alone would draw the old ones.
void CHistogramBar::Recolour() {
    if (m_display) {
        auto& plot = m_display->Plot();
        plot.backgroundTop = GetUiHistogramTopColor();
        plot.backgroundBottom = GetUiHistogramBottomColor();
        plot.textColor = GetUiHistogramTextColor();
        m_display->Refresh();
    }
    if (m_settings) m_settings->Recolour();
    Refresh();
}

void CHistogramBar::SetImage(const CDIBPtr& image) {
    CreateContent();
    m_display->SetImage(image);
}

void CHistogramBar::InvalidateDisplay() {
    if (m_display) m_display->Refresh();
}
