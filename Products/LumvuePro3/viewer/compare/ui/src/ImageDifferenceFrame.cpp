/*
 * Shows the computed difference of two pictures in a frame with a side panel for the kind of
 * difference, its amplification, a legend, statistics and both histograms. The panel holds the
 * user's choices and calls the frame's ShowDifference when the kind or the slider changes; the
 * frame asks the panel back for the kind, computes the picture and repaints the view. The
 * comparison window is disabled from the frame's construction until Create fails or the frame is
 * closed. SetImages only stores a pair, so ShowDifference and ComputeStatistics have to be called
 * after it for the picture and the figures.
 */
#include "CompareUI/ImageDifferenceFrame.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "Chrome/UiColorScheme.h"
#include "Compare/DifferenceTexts.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"
#include "ImageLibUI/DrawDIB.h"
#include "ImageOps/PairOps.h"

namespace {

// A plain coloured square.
wxWindow* Swatch(wxWindow* parent, int id, const wxColour& colour) {
    auto* swatch = new wxWindow(parent, id, wxDefaultPosition, wxSize(14, 14));
    swatch->SetBackgroundColour(colour);
    return swatch;
}

// Unpacks 0xRRGGBB: 0x102030 gives red 16, green 32 and blue 48.
wxColour Colour(unsigned rgb) { return wxColour((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

std::wstring ResourceOr(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

}  // namespace

CImageDifferencingDlg::CImageDifferencingDlg(CImageDifferenceFrame* frame)
    : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(240, -1), wxTAB_TRAVERSAL, "ImageDifferencingDlg"),
      m_frame(frame) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Difference:"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
    m_kind = new wxChoice(this, kKindBox);
    for (const wchar_t* kind : {L"Hue", L"Saturation", L"Luminosity", L"Colour Channels"}) m_kind->Append(kind);
    m_kind->SetSelection(0);
    sizer->Add(m_kind, 0, wxEXPAND | wxALL, 8);
    m_sliderLabel = new wxStaticText(this, wxID_ANY, L"Amplification:");
    sizer->Add(m_sliderLabel, 0, wxLEFT | wxRIGHT, 8);
    m_slider = new wxSlider(this, wxID_ANY, 1, kDifferenceMinAmplification, kDifferenceMaxAmplification,
                            wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL | wxSL_VALUE_LABEL);
    sizer->Add(m_slider, 0, wxEXPAND | wxALL, 8);
    // The swatch and text pointers come in by reference, so the lambda fills the panel's own
    // members. The texts start empty and get their words from UpdateLegend, through the
    // KindChanged call at the end.
    const auto legendRow = [&](wxWindow*& swatch, int swatchId, const wxColour& colour, wxStaticText*& text, int id) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        swatch = Swatch(this, swatchId, colour);
        row->Add(swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        text = new wxStaticText(this, id, L"");
        row->Add(text, 1, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    };
    legendRow(m_swatch1, kSwatch1, *wxRED, m_legend1, kLegend1);
    legendRow(m_swatch2, kSwatch2, *wxGREEN, m_legend2, kLegend2);
    sizer->AddSpacer(12);
    // These three stay empty until SetStatistics runs.
    for (auto [text, id] : {std::pair{&m_hue, kHueText}, {&m_luminosity, kLuminosityText}, {&m_saturation, kSaturationText}}) {
        *text = new wxStaticText(this, id, L"");
        sizer->Add(*text, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    }
    // Both pictures' histograms in the chosen channel, between its bright and dark colour.
    sizer->AddSpacer(12);
    auto* channelRow = new wxBoxSizer(wxHORIZONTAL);
    m_channel = new wxChoice(this, kChannelBox);
    // HistogramChannelOfEntry turns the index of an entry into a channel, so the order here, with
    // B before G, has to stay in step with it.
    for (const std::wstring& entry : {ResourceOr(82, L"Grey"), ResourceOr(756, L"R"), ResourceOr(758, L"B"), ResourceOr(757, L"G")})
        m_channel->Append(entry);
    m_channel->SetSelection(0);
    channelRow->Add(m_channel, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_bright = Swatch(this, kBrightSwatch, *wxLIGHT_GREY);
    m_dark = Swatch(this, kDarkSwatch, *wxLIGHT_GREY);
    channelRow->Add(m_bright, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    channelRow->Add(m_dark, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(channelRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_histogram = new HistogramDisplay(this, kHistogram, wxDefaultPosition, wxSize(-1, 120));
    m_histogram->EnableSelection(1);
    m_histogram->SetCompareMode(1);
    // The comparison's histogram ground, as its histogram pane draws it.
    m_histogram->Plot().backgroundTop = GetUiColorEntry(153);
    m_histogram->Plot().backgroundBottom = GetUiColorEntry(154);
    sizer->Add(m_histogram, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    SetHistogramChannel(kHistogramGrey);
    m_channel->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetHistogramChannel(GetHistogramChannel()); });
    m_kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { KindChanged(); });
    // The picture follows the slider while it moves.
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { m_frame->ShowDifference(GetAmplification()); });
    // Comes last because KindChanged touches the slider, the swatches and the legend texts. Its
    // ShowDifference call returns at once here, since the frame's m_dialog is not set until this
    // constructor has finished.
    KindChanged();
}

int CImageDifferencingDlg::GetDifferenceKind() const {
    // Only the kind of the request is used; the amplification is a valid filler.
    return DifferenceRequestOf(m_kind->GetSelection(), kDifferenceMinAmplification).kind;
}

void CImageDifferencingDlg::SetDifferenceKind(int kind) {
    // The kind serves directly as the index of the entry, so the entries must keep the order of
    // the kind constants. Setting a selection from code sends no wxEVT_CHOICE, hence the explicit
    // KindChanged.
    m_kind->SetSelection(std::clamp(kind, kDifferenceHue, kDifferenceChannels));
    KindChanged();
}

int CImageDifferencingDlg::GetAmplification() const { return m_slider->GetValue(); }
void CImageDifferencingDlg::SetAmplification(int amplification) {
    // Moving the slider from code sends no wxEVT_SLIDER, so the picture keeps its old
    // amplification until the next ShowDifference.
    m_slider->SetValue(std::clamp(amplification, kDifferenceMinAmplification, kDifferenceMaxAmplification));
}

void CImageDifferencingDlg::SetStatistics(float saturation, float luminosity, float hue) {
    m_saturation->SetLabel(SaturationDifferenceText(saturation));
    m_luminosity->SetLabel(LuminosityDifferenceText(luminosity));
    m_hue->SetLabel(HueDifferenceText(hue));
    Layout();
}

int CImageDifferencingDlg::GetHistogramChannel() const { return HistogramChannelOfEntry(m_channel->GetSelection()); }

// Recolours the two swatches and switches the display to one channel, the flags being comparisons
// of which at most one holds. The channel box is not moved, so a later SetImages goes back to the
// channel of the box.
void CImageDifferencingDlg::SetHistogramChannel(int channel) {
    const auto [bright, dark] = HistogramChannelColours(channel);
    m_bright->SetBackgroundColour(Colour(bright));
    m_dark->SetBackgroundColour(Colour(dark));
    m_histogram->SetDisplay(channel, channel == kHistogramRed, channel == kHistogramGreen, channel == kHistogramBlue,
                            channel == kHistogramGrey, nullptr, 1);
    Refresh();
}

void CImageDifferencingDlg::SetImages(const CDIBPtr& first, const CDIBPtr& second) {
    m_histogram->SetImages(first, second);
    SetHistogramChannel(GetHistogramChannel());
}

void CImageDifferencingDlg::UpdateLegend() {
    const auto [first, second] = DifferenceLegend(GetDifferenceKind());
    m_legend1->SetLabel(first);
    m_legend2->SetLabel(second);
    // Wrap breaks the label it finds, so it has to follow SetLabel. Of the panel's 240 pixels, 16
    // go to the row's borders and 20 to the swatch and its gap, which leaves 204 for a text
    // wrapped at 190.
    m_legend1->Wrap(190);
    m_legend2->Wrap(190);
}

void CImageDifferencingDlg::KindChanged() {
    const int kind = GetDifferenceKind();
    UpdateLegend();
    // An amplified kind has the slider and one black swatch; the others have no slider and a red
    // and a green swatch.
    const bool amplified = DifferenceUsesAmplification(kind);
    m_slider->Show(amplified);
    m_sliderLabel->Show(amplified);
    m_swatch1->SetBackgroundColour(amplified ? *wxBLACK : *wxRED);
    m_swatch2->Show(!amplified);
    Layout();
    Refresh();
    // A hidden slider keeps its value, so the amplification survives a change to another kind and
    // back.
    m_frame->ShowDifference(GetAmplification());
}

// ---- the frame -----------------------------------------------------------------------------

CImageDifferenceFrame::CImageDifferenceFrame(wxWindow* comparison) : m_comparison(comparison) {
    // Takes effect before Create runs, so both the failure path of Create and OnClose have to undo
    // it.
    if (m_comparison) m_comparison->Disable();
}

CImageDifferenceFrame::~CImageDifferenceFrame() = default;

bool CImageDifferenceFrame::Create() {
    // The flag is read and cleared together, so it fails one call and no more; the test below then
    // skips the making of the window altogether.
    const bool fail = s_failNextCreate;
    s_failNextCreate = false;
    if (fail || !wxFrame::Create(m_comparison, wxID_ANY, L"Difference Images", wxDefaultPosition, wxSize(900, 600),
                                 wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT)) {
        // Nothing else would give the comparison window its input back.
        if (m_comparison) m_comparison->Enable();
        return false;
    }
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(m_comparison)) SetIcons(top->GetIcons());
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view = new wxWindow(this, wxID_ANY);
    // OnPaint draws through wxAutoBufferedPaintDC, which requires this background style on the
    // window it paints.
    m_view->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view->Bind(wxEVT_PAINT, &CImageDifferenceFrame::OnPaint, this);
    m_dialog = new CImageDifferencingDlg(this);
    Bind(wxEVT_SIZE, &CImageDifferenceFrame::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &CImageDifferenceFrame::OnClose, this);
    return true;
}

bool CImageDifferenceFrame::SetImages(const CDIBPtr& first, const CDIBPtr& second) {
    // A refused pair changes nothing: the earlier pictures stay in the frame and in the panel's
    // histogram. The null tests must come first, as the sizes are read through both pointers.
    if (first.IsNull() || second.IsNull() ||
        !CanShowDifference(first->GetWidth(), first->GetHeight(), first->GetBitCount(), second->GetWidth(),
                           second->GetHeight(), second->GetBitCount()))
        return false;
    m_first = first;
    m_second = second;
    if (m_dialog) m_dialog->SetImages(first, second);
    return true;
}

void CImageDifferenceFrame::SetImageNames(const std::wstring& first, const std::wstring& second) {
    SetTitle(DifferenceTitle(first, second));
}

void CImageDifferenceFrame::ComputeStatistics() {
    if (m_first.IsNull() || m_second.IsNull() || !m_dialog) return;
    float saturation = 0, lightness = 0, hue = 0;
    // Three floats in a row can be swapped without a compile error: the order saturation,
    // lightness, hue is also that of SetStatistics.
    CompareImageHSL(&m_first->GetBitmapInfo()->bmiHeader, m_first->GetBits(), &m_second->GetBitmapInfo()->bmiHeader,
                    m_second->GetBits(), &saturation, &lightness, &hue);
    m_dialog->SetStatistics(saturation, lightness, hue);
}

void CImageDifferenceFrame::ShowDifference(int amplification) {
    if (m_first.IsNull() || m_second.IsNull() || !m_dialog) return;
    CDIBPtr made;
    // A pair the routine cannot fill leaves the picture shown as it was.
    const DifferenceRequest request = DifferenceRequestOf(m_dialog->GetDifferenceKind(), amplification);
    if (!MakeDifferenceImage(made, m_first, m_second, request.amplification, request.kind).IsNull())
        m_difference = made;
    if (m_view) m_view->Refresh();
}

void CImageDifferenceFrame::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_view);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_difference.IsNull()) return;
    // The picture fitted into the view, centred, never enlarged.
    const wxSize area = m_view->GetClientSize();
    // The tighter side decides, and 1.0 caps the scale. A 2000 x 1000 picture in a 500 x 400 view
    // gets min(1, 0.25, 0.4) = 0.25, so it is drawn 500 x 250 at x 0, y 75.
    const double scale = std::min({1.0, double(area.x) / m_difference->GetWidth(),
                                   double(area.y) / m_difference->GetHeight()});
    // A very flat picture or an empty view could scale a side down to 0; one pixel is the least
    // drawn.
    const int w = std::max(1, int(m_difference->GetWidth() * scale)), h = std::max(1, int(m_difference->GetHeight() * scale));
    const int x = (area.x - w) / 2, y = (area.y - h) / 2;
    DrawDIB(m_difference, dc, RECT{x, y, x + w, y + h});
}

void CImageDifferenceFrame::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    const int side = m_dialog ? m_dialog->GetBestSize().x : 0;
    if (m_view) m_view->SetSize(0, 0, std::max(0, client.x - side), client.y);
    // The panel keeps its best width at the right edge. With a width of 240, a client area of 900
    // leaves 660 for the view; one of 200 leaves the view 0 and puts the panel at -40, cutting off
    // its left part.
    if (m_dialog) m_dialog->SetSize(client.x - side, 0, side, client.y);
    event.Skip();
}

void CImageDifferenceFrame::OnClose(wxCloseEvent&) {
    if (m_comparison) {
        // Enabled before this frame goes away, because a disabled window can't take the focus
        // given next.
        m_comparison->Enable();
        m_comparison->SetFocus();
    }
    // Destroy puts off the deletion of a frame, so it may be called from the frame's own event
    // handler.
    Destroy();
}
